/*
 * Checks how the UI style in use is worked out and cached. The path in the project settings picks
 * the base style, or a built-in default if it loads none. GetStyle returns that base itself until
 * a preset or an accessibility option applies, and then a copy with the preset, the high contrast
 * colours and the text scale worked in. A version counter helps to tell when the copy has to be
 * remade. The override, the options and the version outlive the engine, so the game fixture resets
 * them before the engine starts and after it stops.
 */
#include "GameTestEngine.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestBoot.h"
#include "TalmerProjectSettings.h"
#include "TalmerStyleTestUtils.h"
#include "TestEngine.h"
#include "UObject/Package.h"
#include "UObject/UObjectIterator.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace TalmerStyleTest;

namespace
{
	const TCHAR* const ProjectStylePath = TEXT("/Game/UI/DA_Test_Style.DA_Test_Style");

	// A steady count between two calls shows that GetStyle left no further style object in the
	// transient package, where the built-in default lives too.
	int32 CountStylesInTransientPackage()
	{
		int32 Count = 0;
		for (TObjectIterator<UTalmerStyle> It; It; ++It)
		{
			if (It->GetOuter() == GetTransientPackage())
			{
				++Count;
			}
		}
		return Count;
	}

	void SetConfiguredStylePath(const TCHAR* Path)
	{
		GetMutableDefault<UTalmerProjectSettings>()->Style = FSoftObjectPath(Path);
	}
}

// A game without a map: the engine's asset loader runs, the Talmer plugin's content is mounted,
// and the project's style can be given as a data asset file.
class FTalmerEffectiveStyleTest : public FTalmerGameTestBase
{
protected:
	// Text of the project's style asset; empty leaves the project with the plugin's own style.
	FString ProjectStyleText;

	// The project files are fixed here, before a test body runs, so a fixture has to fill in
	// ProjectStyleText in its constructor; setting it in the test would come too late.
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		if (!ProjectStyleText.IsEmpty())
		{
			Options.ProjectIni.Add(TEXT("Game"), FString(TEXT("[/Script/Talmer.TalmerProjectSettings]\nStyle=")) + ProjectStylePath + TEXT("\n"));
			// /Game is the project's Content folder, so this file name has to match
			// ProjectStylePath; with a mismatch the style would not load and the built-in default
			// would take its place.
			Options.ProjectFiles.Add(TEXT("Content/UI/DA_Test_Style.uasset"), FString(TEXT("[Asset]\nClass=/Script/Talmer.TalmerStyle\n")) + ProjectStyleText);
		}
	}

	void SetUp() override
	{
		TalmerUI::ResetStyleState();
		FTalmerGameTestBase::SetUp();
	}
	void TearDown() override
	{
		FTalmerGameTestBase::TearDown();
		TalmerUI::ResetStyleState();
	}
};

class FTalmerDarkSciFiStyleTest : public FTalmerEffectiveStyleTest
{
protected:
	FTalmerDarkSciFiStyleTest() { ProjectStyleText = TEXT("Preset=DarkSciFi\nBodySize=20\n"); }
};

class FTalmerFantasyStyleTest : public FTalmerEffectiveStyleTest
{
protected:
	FTalmerFantasyStyleTest() { ProjectStyleText = TEXT("Preset=Fantasy\nMainMenuLayout=BottomBar\nAccent=(R=0.5,G=0.25,B=0.125,A=1.0)\n"); }
};

TEST_F(FTalmerEffectiveStyleTest, ThePluginsStyleIsUsedAsItIsUntilSomethingIsApplied)
{
	EXPECT_EQ(TalmerUI::GetStyleVersion(), 1);

	const UTalmerStyle* Base = TalmerUI::GetBaseStyle();
	ASSERT_NE(Base, nullptr);
	EXPECT_EQ(Base->GetPathName(), FString(TEXT("/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style")));
	EXPECT_EQ(Base->Preset, ETalmerStylePreset::Custom);
	EXPECT_EQ(Base->BodySize, 18);
	EXPECT_TRUE(ColorsMatch(Base->Accent, Hex(TEXT("E9A93B"), 1.f)));

	// Counted after GetBaseStyle, so a style made by that first call does not count as a new one.
	const int32 StylesBefore = CountStylesInTransientPackage();
	for (int32 Call = 0; Call < 100; ++Call)
	{
		ASSERT_EQ(TalmerUI::GetStyle(), Base);
	}
	EXPECT_EQ(CountStylesInTransientPackage(), StylesBefore);
	EXPECT_EQ(TalmerUI::GetFont(ETalmerFont::Body).Size, 18.f);
}

TEST_F(FTalmerEffectiveStyleTest, AStyleSettingThatLoadsNoStyleFallsBackToTheBuiltInDefault)
{
	// This asset exists but its class is no style, so the fallback is tested for a wrong type as
	// well as for a missing file and an empty path.
	ASSERT_TRUE(Engine().WriteProjectFile(TEXT("Content/UI/DA_NotAStyle.uasset"), TEXT("[Asset]\nClass=/Script/Engine.SoundClass\n")));
	const TCHAR* const Paths[] = {
		TEXT("/Game/UI/DA_Missing.DA_Missing"),
		TEXT("/Game/UI/DA_NotAStyle.DA_NotAStyle"),
		TEXT(""),
	};
	for (const TCHAR* Path : Paths)
	{
		SCOPED_TRACE(FString(Path).ToUtf8());
		SetConfiguredStylePath(Path);
		const UTalmerStyle* Style = TalmerUI::GetBaseStyle();
		ASSERT_NE(Style, nullptr);
		EXPECT_EQ(Style->GetFName(), FName(TEXT("TalmerDefaultStyle")));
		EXPECT_EQ(Style->GetOuter(), GetTransientPackage());
		EXPECT_EQ(TalmerUI::GetStyle(), Style);
	}

	// The path is followed when it changes again.
	SetConfiguredStylePath(TEXT("/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style"));
	EXPECT_EQ(TalmerUI::GetBaseStyle()->GetFName(), FName(TEXT("DA_Talmer_Style")));
}

TEST_F(FTalmerDarkSciFiStyleTest, AnAssetsPresetShowsInTheEffectiveStyleWhileTheAssetKeepsIt)
{
	const UTalmerStyle* Asset = TalmerUI::GetBaseStyle();
	ASSERT_NE(Asset, nullptr);
	// Stops here if the file did not load; the checks below would otherwise run on the fallback
	// style.
	ASSERT_EQ(Asset->GetPathName(), FString(ProjectStylePath));

	const UTalmerStyle* Effective = TalmerUI::GetStyle();
	ASSERT_NE(Effective, nullptr);
	EXPECT_NE(Effective, Asset);
	// The copy reads Custom although the asset names a preset, because the preset's values are
	// already written into it. The body size of 20 comes from the file, since this preset leaves
	// it alone.
	EXPECT_EQ(Effective->Preset, ETalmerStylePreset::Custom);
	EXPECT_TRUE(ColorsMatch(Effective->Accent, Hex(TEXT("2EE6FF"), 1.f)));
	EXPECT_TRUE(ColorsMatch(Effective->Background, Hex(TEXT("04080E"), 0.95f)));
	EXPECT_EQ(Effective->TransitionEasing, ETalmerEasing::Exponential);
	EXPECT_EQ(Effective->BodySize, 20);

	EXPECT_EQ(Asset->Preset, ETalmerStylePreset::DarkSciFi);
	EXPECT_TRUE(ColorsMatch(Asset->Accent, Hex(TEXT("E9A93B"), 1.f)));
	// A preset in the asset itself is no change of the version.
	EXPECT_EQ(TalmerUI::GetStyleVersion(), 1);
}

TEST_F(FTalmerFantasyStyleTest, ACustomOverrideShowsTheAssetsOwnPaletteAndTheOverridesLayout)
{
	// Overriding with Custom switches off the asset's own Fantasy preset, which brings out the
	// accent from the file; the layout comes from the override and not from the file's BottomBar.
	TalmerUI::SetPresetOverride(ETalmerStylePreset::Custom, ETalmerMainMenuLayout::Centered);
	const UTalmerStyle* Overridden = TalmerUI::GetStyle();
	EXPECT_TRUE(ColorsMatch(Overridden->Accent, FLinearColor(0.5f, 0.25f, 0.125f, 1.f)));
	EXPECT_EQ(Overridden->MainMenuLayout, ETalmerMainMenuLayout::Centered);

	TalmerUI::SetPresetOverride(ETalmerStylePreset::Minimal, ETalmerMainMenuLayout::LeftColumn);
	EXPECT_TRUE(ColorsMatch(TalmerUI::GetStyle()->Accent, Hex(TEXT("FFFFFF"), 1.f)));
	EXPECT_EQ(TalmerUI::GetStyle()->MainMenuLayout, ETalmerMainMenuLayout::LeftColumn);

	// Without the override the asset's own preset and layout are back.
	TalmerUI::ClearPresetOverride();
	EXPECT_TRUE(ColorsMatch(TalmerUI::GetStyle()->Accent, Hex(TEXT("D9A441"), 1.f)));
	EXPECT_EQ(TalmerUI::GetStyle()->MainMenuLayout, ETalmerMainMenuLayout::BottomBar);
	// Starting from 1, two overrides and one clear make 4.
	EXPECT_EQ(TalmerUI::GetStyleVersion(), 4);
}

TEST_F(FTalmerEffectiveStyleTest, TheVersionRisesOnlyWhenTheOverrideOrTheOptionsChange)
{
	struct FStep
	{
		const char* What;
		TFunction<void()> Act;
		int32 Version;
	};
	// The steps run in order on one shared state, so each expected version builds on the step
	// before. Options are compared after clamping: 5 is stored as 2, so asking for 3 next changes
	// nothing. NaN counts as the default of 1 and is a change here, because 2 and 0.5 were stored.
	// Setting an override raises the version even if it is the same one, 8 to 9, while clearing
	// counts only if one is set.
	const FStep Steps[] = {
		{"nothing set yet", [] {}, 1},
		{"the options as they are", []
		 { TalmerUI::SetAccessibilityOptions(false, 1.f, 1.f); },
		 1},
		{"a change below the tolerance", []
		 { TalmerUI::SetAccessibilityOptions(false, 1.f + 1e-9f, 1.f); },
		 1},
		{"clearing an override that is not set", []
		 { TalmerUI::ClearPresetOverride(); },
		 1},
		{"high contrast on", []
		 { TalmerUI::SetAccessibilityOptions(true, 1.f, 1.f); },
		 2},
		{"high contrast on again", []
		 { TalmerUI::SetAccessibilityOptions(true, 1.f, 1.f); },
		 2},
		{"a larger text", []
		 { TalmerUI::SetAccessibilityOptions(true, 1.15f, 1.f); },
		 3},
		{"a smaller safe zone", []
		 { TalmerUI::SetAccessibilityOptions(true, 1.15f, 0.9f); },
		 4},
		{"text scale 5, stored as 2", []
		 { TalmerUI::SetAccessibilityOptions(true, 5.f, 0.9f); },
		 5},
		{"text scale 3, also 2", []
		 { TalmerUI::SetAccessibilityOptions(true, 3.f, 0.9f); },
		 5},
		{"safe zone 0.2, stored as 0.5", []
		 { TalmerUI::SetAccessibilityOptions(true, 2.f, 0.2f); },
		 6},
		{"safe zone 0.1, also 0.5", []
		 { TalmerUI::SetAccessibilityOptions(true, 2.f, 0.1f); },
		 6},
		{"no number at all", []
		 { TalmerUI::SetAccessibilityOptions(true, NAN, NAN); },
		 7},
		{"a preset override", []
		 { TalmerUI::SetPresetOverride(ETalmerStylePreset::Clean, ETalmerMainMenuLayout::LeftColumn); },
		 8},
		{"the same override again", []
		 { TalmerUI::SetPresetOverride(ETalmerStylePreset::Clean, ETalmerMainMenuLayout::LeftColumn); },
		 9},
		{"clearing it", []
		 { TalmerUI::ClearPresetOverride(); },
		 10},
		{"clearing it again", []
		 { TalmerUI::ClearPresetOverride(); },
		 10},
	};
	for (const FStep& Step : Steps)
	{
		Step.Act();
		EXPECT_EQ(TalmerUI::GetStyleVersion(), Step.Version) << Step.What;
	}
	EXPECT_FLOAT_EQ(TalmerUI::GetSafeZone(), 1.f) << "a value that is no number reads as the default";
}

TEST_F(FTalmerEffectiveStyleTest, TextScaleGrowsFontsAndOnlyFromAboutOnePointZeroFiveTheHeights)
{
	struct FCase
	{
		float TextScale;
		int32 Title;
		int32 Body;
		int32 Small;
		float RowHeight;
		float MenuButtonHeight;
	};
	// The base sizes are 72, 18 and 15, and the heights 56 and 58. Fonts grow by the text scale
	// itself, heights by 0.95 times it but at least by 1, so 1.05 gives 0.9975 and leaves them.
	// Results are rounded to whole numbers, as in 69.16 to 69.
	const FCase Cases[] = {
		{1.3f, 94, 23, 20, 69.f, 72.f},   // 93.6 up, 23.4 down, 19.5 up; 56 x 1.235 = 69.16, 58 x 1.235 = 71.63
		{1.15f, 83, 21, 17, 61.f, 63.f},  // 82.8, 20.7, 17.25; 56 x 1.0925 = 61.18, 58 x 1.0925 = 63.37
		{1.05f, 76, 19, 16, 56.f, 58.f},  // 75.6, 18.9, 15.75; 0.95 x 1.05 < 1: heights stay
		{5.f, 144, 36, 30, 106.f, 110.f}, // stored as 2: 56 x 1.9 = 106.4, 58 x 1.9 = 110.2
		{0.5f, 54, 14, 11, 56.f, 58.f},   // stored as 0.75: 13.5 rounds up, 11.25 down; heights never shrink
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.TextScale);
		TalmerUI::SetAccessibilityOptions(false, Case.TextScale, 1.f);
		const UTalmerStyle* Style = TalmerUI::GetStyle();
		EXPECT_EQ(Style->TitleSize, Case.Title);
		EXPECT_EQ(Style->BodySize, Case.Body);
		EXPECT_EQ(Style->SmallSize, Case.Small);
		EXPECT_FLOAT_EQ(Style->RowHeight, Case.RowHeight);
		EXPECT_FLOAT_EQ(Style->MenuButtonHeight, Case.MenuButtonHeight);
		EXPECT_FLOAT_EQ(TalmerUI::GetFont(ETalmerFont::Body).Size, (float)Case.Body);
		// The configured style keeps its sizes.
		EXPECT_EQ(TalmerUI::GetBaseStyle()->BodySize, 18);
	}

	// Products that land on a half round up, although the float scale falls a hair short of it.
	ASSERT_TRUE(Engine().WriteProjectFile(TEXT("Content/UI/DA_Halves.uasset"), TEXT("[Asset]\nClass=/Script/Talmer.TalmerStyle\nBodySize=10\nLabelSize=30\n")));
	SetConfiguredStylePath(TEXT("/Game/UI/DA_Halves.DA_Halves"));
	// 10 x 1.05 is 10.5 and 30 x 1.15 is 34.5, but 1.05 and 1.15 as floats lie slightly below
	// those values, so plain rounding of the exact product would give 10 and 34 instead of 11 and
	// 35.
	TalmerUI::SetAccessibilityOptions(false, 1.05f, 1.f);
	EXPECT_EQ(TalmerUI::GetStyle()->BodySize, 11);
	TalmerUI::SetAccessibilityOptions(false, 1.15f, 1.f);
	EXPECT_EQ(TalmerUI::GetStyle()->LabelSize, 35);
}

TEST_F(FTalmerEffectiveStyleTest, HighContrastOnTheCleanPresetIsWhiteOnBlack)
{
	TalmerUI::SetPresetOverride(ETalmerStylePreset::Clean, ETalmerMainMenuLayout::LeftColumn);
	const UTalmerStyle* Clean = TalmerUI::GetStyle();
	EXPECT_TRUE(ColorsMatch(Clean->Background, Hex(TEXT("EEF1F5"), 0.97f)));
	EXPECT_TRUE(ColorsMatch(Clean->Text, Hex(TEXT("141922"), 1.f)));

	// High contrast wins over the override, which stays set underneath it.
	TalmerUI::SetAccessibilityOptions(true, 1.f, 1.f);
	const UTalmerStyle* Contrast = TalmerUI::GetStyle();
	EXPECT_TRUE(ColorsMatch(Contrast->Background, FLinearColor(0.f, 0.f, 0.f, 1.f)));
	EXPECT_TRUE(ColorsMatch(Contrast->Text, FLinearColor(1.f, 1.f, 1.f, 1.f)));
	EXPECT_TRUE(ColorsMatch(Contrast->Accent, FLinearColor(1.f, 0.85f, 0.f, 1.f)));
	EXPECT_TRUE(ColorsMatch(Contrast->Border, FLinearColor(1.f, 1.f, 1.f, 0.6f)));
	EXPECT_TRUE(ColorsMatch(Contrast->Backdrop, FLinearColor(0.f, 0.f, 0.f, 0.85f)));
	EXPECT_FLOAT_EQ(Contrast->BackgroundBlur, 0.f);
	// Danger keeps the preset's colour.
	EXPECT_TRUE(ColorsMatch(Contrast->Danger, Hex(TEXT("D23B3B"), 1.f)));
	// The sizes are untouched at a text scale of 1.
	EXPECT_EQ(Contrast->BodySize, 18);
	EXPECT_FLOAT_EQ(Contrast->RowHeight, 56.f);
}

TEST_F(FTalmerEffectiveStyleTest, TheCopyIsRemadeOnlyWhenTheVersionOrTheConfiguredStyleChanges)
{
	// An option has to apply first, otherwise GetStyle would return the base style and there would
	// be no copy to follow.
	TalmerUI::SetAccessibilityOptions(true, 1.f, 1.f);
	const UTalmerStyle* First = TalmerUI::GetStyle();
	ASSERT_NE(First, TalmerUI::GetBaseStyle());
	const int32 StylesWithCopy = CountStylesInTransientPackage();
	for (int32 Call = 0; Call < 100; ++Call)
	{
		ASSERT_EQ(TalmerUI::GetStyle(), First);
	}
	TalmerUI::SetAccessibilityOptions(true, 1.f, 1.f);
	EXPECT_EQ(TalmerUI::GetStyle(), First);
	EXPECT_EQ(CountStylesInTransientPackage(), StylesWithCopy);

	// The cache keeps its copy through collections; the copy it replaces is let go.
	CollectGarbage();
	EXPECT_EQ(TalmerUI::GetStyle(), First);
	// A weak pointer does not keep the old copy alive, so it can show that the cache has let go of
	// it.
	const TWeakObjectPtr<const UTalmerStyle> Replaced(First);
	TalmerUI::SetAccessibilityOptions(true, 1.3f, 1.f);
	// Fetched before the collection, so the new copy has taken the old one's place in the cache
	// when the collector runs. The old object has not been collected yet, so the two addresses can
	// be compared.
	const UTalmerStyle* Second = TalmerUI::GetStyle();
	EXPECT_NE(Second, First);
	EXPECT_EQ(Second->BodySize, 23);
	CollectGarbage();
	EXPECT_FALSE(Replaced.IsValid());
	EXPECT_EQ(TalmerUI::GetStyle(), Second);

	// Another configured style is copied afresh at the same version.
	ASSERT_TRUE(Engine().WriteProjectFile(TEXT("Content/UI/DA_Other.uasset"), TEXT("[Asset]\nClass=/Script/Talmer.TalmerStyle\nBodySize=30\n")));
	SetConfiguredStylePath(TEXT("/Game/UI/DA_Other.DA_Other"));
	const UTalmerStyle* Third = TalmerUI::GetStyle();
	EXPECT_NE(Third, Second);
	// 30 x 1.3 = 39: the text scale and the high contrast set earlier carry over to the new base
	// style.
	EXPECT_EQ(Third->BodySize, 39);
	EXPECT_TRUE(ColorsMatch(Third->Background, FLinearColor(0.f, 0.f, 0.f, 1.f)));
}

TEST_F(FTalmerEffectiveStyleTest, TheBuiltInStylesAreKeptAliveByTheirCaches)
{
	// With an empty path the base is the built-in default, so both styles tested here are objects
	// made in code that a collection would delete if the caches did not hold them.
	SetConfiguredStylePath(TEXT(""));
	const UTalmerStyle* Default = TalmerUI::GetBaseStyle();
	const TWeakObjectPtr<const UTalmerStyle> DefaultWeak(Default);
	TalmerUI::SetPresetOverride(ETalmerStylePreset::Fantasy, ETalmerMainMenuLayout::Centered);
	const TWeakObjectPtr<const UTalmerStyle> Copy(TalmerUI::GetStyle());

	CollectGarbage();

	EXPECT_TRUE(DefaultWeak.IsValid());
	EXPECT_TRUE(Copy.IsValid());
	EXPECT_EQ(TalmerUI::GetBaseStyle(), Default);
	EXPECT_EQ(TalmerUI::GetStyle(), Copy.Get());
}

// Without a game: the object system alone, torn down and booted again under the style state.
using FTalmerStyleStateTest = FTalmerTestBase;

TEST_F(FTalmerStyleStateTest, TheStateOutlivesATeardownOfTheObjectSystemSafely)
{
	// The fixture here is the plain base without the resets of FTalmerEffectiveStyleTest, so the
	// test resets the style state itself, at its start and again at its end.
	TalmerUI::ResetStyleState();
	TalmerUI::SetAccessibilityOptions(false, 1.3f, 0.9f);
	const UTalmerStyle* Before = TalmerUI::GetStyle();
	ASSERT_NE(Before, nullptr);
	EXPECT_EQ(Before->BodySize, 23);

	// Has to come before Reboot, as it applies to the next shutdown. Before points into the old
	// object system and must not be read after that.
	TalmerTestBoot::KeepProcessStateAtNextShutdown();
	Reboot(FTestEngineOptions());

	// Every style of the old object system is gone; new ones are made from the options kept.
	const UTalmerStyle* After = TalmerUI::GetStyle();
	ASSERT_NE(After, nullptr);
	EXPECT_TRUE(After->IsValidLowLevel());
	EXPECT_EQ(After->BodySize, 23);
	EXPECT_TRUE(TalmerUI::GetBaseStyle()->IsValidLowLevel());
	// One change of options since the reset gives 2; the reboot itself does not count as a change.
	EXPECT_EQ(TalmerUI::GetStyleVersion(), 2);

	TalmerUI::ResetStyleState();
	EXPECT_EQ(TalmerUI::GetStyleVersion(), 1);
	EXPECT_FLOAT_EQ(TalmerUI::GetSafeZone(), 1.f);
	EXPECT_EQ(TalmerUI::GetStyle(), TalmerUI::GetBaseStyle());
	EXPECT_EQ(TalmerUI::GetStyle()->BodySize, 18);
}
