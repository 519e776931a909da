// The video rows on a display the test sets up: what they offer and show, and how their changes
// reach the engine's game user settings and the screen.
#include "Engine/DisplayModel.h"
#include "Scalability.h"
#include "Settings/Rows/TalmerVideoSetting.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "TalmerSettingRowsTestTypes.h"

namespace
{
	using V = ETalmerVideoSetting;

	const FIntPoint Desktop(2560, 1440);

	// A 2560 x 1440 desktop whose fullscreen modes are 720p, 1080p and 1440p; the game started in
	// windowed fullscreen.
	class FTalmerVideoSettingTest : public FTalmerSettingRowsTest
	{
	protected:
		void SetUp() override
		{
			FTalmerSettingRowsTest::SetUp();
			// A fatal failure in the base SetUp only returns from that function, so without this
			// check the display would be set up over a half-made fixture.
			if (HasFatalFailure())
			{
				return;
			}
			FDisplayModel::Get().SetDesktopResolution(Desktop);
			FDisplayModel::Get().SetSupportedFullscreenResolutions({{1280, 720}, {1920, 1080}, {2560, 1440}});
			ASSERT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::WindowedFullscreen);
		}

		// Passing false gives a row without the screen's settings, a template as the brightness
		// and auto-detect tests need it. The setting is assigned only after the row is made.
		UTalmerSetting_Video* Row(ETalmerVideoSetting Setting, bool bWithSettings = true)
		{
			UTalmerSetting_Video* Made = MakeRow<UTalmerSetting_Video>(bWithSettings);
			Made->Setting = Setting;
			return Made;
		}
	};
}

TEST_F(FTalmerVideoSettingTest, FrameRateLimitsShowTheNearestEntryOrUnlimited)
{
	UTalmerSetting_Video* Limit = Row(V::FrameRateLimit);
	const std::vector<std::string> Offered = {"30 FPS", "60 FPS", "90 FPS", "120 FPS", "144 FPS", "165 FPS", "240 FPS", "Unlimited"};
	EXPECT_EQ(Shown(Limit->GetOptions()), Offered);
	// An empty project list falls back to the same eight.
	Project()->FrameRateLimits.Empty();
	EXPECT_EQ(Shown(Limit->GetOptions()), Offered);

	struct FCase
	{
		TArray<int32> ProjectLimits;
		float EngineLimit;
		int32 Shown;
	};
	// A limit matches an entry it lies close to: 59.6 is 0.4 below 60 and gives index 1, 144.4 is
	// 0.4 above 144 and gives index 4. 75 lies 15 from both 60 and 90, which is too far, so it
	// matches neither.
	const FCase Cases[] = {
		{{}, 59.6f, 1},
		{{}, 144.4f, 4},
		{{}, 0.f, 7},
		// Not in the list: no limit is the entry shown.
		{{}, 75.f, 7},
		// Not in a list without an unlimited entry: the first.
		{{30, 60}, 75.f, 0},
	};
	for (const FCase& Case : Cases)
	{
		// An empty list in a case brings back the eight built-in entries, so index 7 is Unlimited
		// there.
		Project()->FrameRateLimits = Case.ProjectLimits;
		UserSettings->SetFrameRateLimit(Case.EngineLimit);
		EXPECT_EQ(Limit->GetIndex(), Case.Shown) << Case.EngineLimit;
	}

	// Choosing previews at once and makes the screen refresh its rows.
	Project()->FrameRateLimits = {30, -5, 144};
	// The list keeps its order and the negative entry its place: index 2 is 144, and index 1, the
	// -5, is offered as Unlimited and stored as 0.
	Limit->SetIndex(2);
	EXPECT_EQ(UserSettings->GetFrameRateLimit(), 144.f);
	EXPECT_EQ(FDisplayModel::Get().GetFrameRateLimit(), 144.f);
	EXPECT_EQ(Listener->CountNone(), 1);
	EXPECT_EQ(Shown(Limit->GetOptions()[1]), "Unlimited");
	Limit->SetIndex(1);
	EXPECT_EQ(UserSettings->GetFrameRateLimit(), 0.f);
	Limit->SetIndex(7);
	EXPECT_EQ(UserSettings->GetFrameRateLimit(), 0.f) << "an index outside the list changes nothing";
}

TEST_F(FTalmerVideoSettingTest, WindowedFullscreenOffersOnlyTheDesktopAndLocksTheResolution)
{
	UTalmerSetting_Video* Resolution = Row(V::Resolution);
	UTalmerSetting_Video* Mode = Row(V::WindowMode);
	// With a stored size other than the desktop, the checks below show that the row offers and
	// shows the desktop without writing it to the user settings.
	UserSettings->SetScreenResolution(FIntPoint(1280, 720));
	EXPECT_EQ(Shown(Resolution->GetOptions()), (std::vector<std::string>{"2560 \u00D7 1440"}));
	EXPECT_EQ(Resolution->GetIndex(), 0);
	EXPECT_FALSE(Resolution->IsEditable());
	Resolution->StepValue(1);
	EXPECT_EQ(UserSettings->GetScreenResolution(), FIntPoint(1280, 720)) << "a locked row does not step";

	// Into fullscreen: the chosen resolution is among the display's modes and stays.
	Mode->SetIndex(0);
	// Index 0 is fullscreen, 1 is windowed fullscreen and 2 is windowed, the order of the row's
	// options.
	EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::Fullscreen);
	EXPECT_EQ(UserSettings->GetScreenResolution(), FIntPoint(1280, 720));
	EXPECT_EQ(Shown(Resolution->GetOptions()), (std::vector<std::string>{"1280 \u00D7 720", "1920 \u00D7 1080", "2560 \u00D7 1440"}));
	EXPECT_EQ(Resolution->GetIndex(), 0);
	EXPECT_TRUE(Resolution->IsEditable());
	Resolution->StepValue(1);
	EXPECT_EQ(UserSettings->GetScreenResolution(), FIntPoint(1920, 1080));
	EXPECT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::WindowedFullscreen) << "resolution and mode wait for the apply";

	// Back to windowed fullscreen: the desktop is stored with the mode, and both take effect with
	// the screen's apply.
	Settings->BeginEdit();
	// The mode starts as windowed with 1920 x 1080 stored, so the desktop size read after the next
	// line can only come from choosing windowed fullscreen.
	UserSettings->SetFullscreenMode(EWindowMode::Windowed);
	Mode->SetIndex(1);
	EXPECT_EQ(UserSettings->GetScreenResolution(), Desktop);
	EXPECT_EQ(Mode->GetIndex(), 1);
	Settings->ApplyChanges();
	EXPECT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::WindowedFullscreen);
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), Desktop);
}

TEST_F(FTalmerVideoSettingTest, ResolutionListsPerModeAlwaysHoldTheCurrentResolution)
{
	UTalmerSetting_Video* Resolution = Row(V::Resolution);
	// Shown is the expected index; -1 marks a case whose full list is not fixed, so only the order
	// and the presence of the current size are checked.
	struct FCase
	{
		const char* What;
		EWindowMode::Type Mode;
		TArray<FIntPoint> FullscreenModes;
		FIntPoint Current;
		std::vector<std::string> Offered;
		int32 Shown;
	};
	// In the second case the display reports 1920 x 1080 twice and out of order; the row sorts the
	// sizes, drops the repeat and puts 1600 x 900 between the two left, at index 1. In the third
	// no entry matches 0 x 900, and the index falls back to 0.
	const FCase Cases[] = {
		{"a window size the list lacks is added in order", EWindowMode::Windowed, {}, {1000, 700}, {}, -1},
		{"a fullscreen mode the display lacks is added", EWindowMode::Fullscreen, {{1920, 1080}, {1280, 720}, {1920, 1080}}, {1600, 900}, {"1280 \u00D7 720", "1600 \u00D7 900", "1920 \u00D7 1080"}, 1},
		{"a zero-sized current resolution is not offered", EWindowMode::Fullscreen, {{1280, 720}}, {0, 900}, {"1280 \u00D7 720"}, 0},
		{"nothing reported and nothing current: no options", EWindowMode::Fullscreen, {{0, 0}}, {0, 0}, {}, 0},
	};
	for (const FCase& Case : Cases)
	{
		// An empty list here means that the display keeps the modes it already has; a display
		// without usable modes is tested with a single 0 x 0 entry.
		if (Case.FullscreenModes.Num() > 0)
		{
			FDisplayModel::Get().SetSupportedFullscreenResolutions(Case.FullscreenModes);
		}
		UserSettings->SetFullscreenMode(Case.Mode);
		UserSettings->SetScreenResolution(Case.Current);
		const TArray<FIntPoint> Resolutions = UTalmerSetting_Video::GetResolutions();
		// Width decides the order and height breaks ties. The comparison is strict, so a size
		// listed twice fails it too.
		for (int32 Index = 1; Index < Resolutions.Num(); ++Index)
		{
			const FIntPoint& A = Resolutions[Index - 1];
			const FIntPoint& B = Resolutions[Index];
			EXPECT_TRUE(A.X < B.X || (A.X == B.X && A.Y < B.Y)) << Case.What;
		}
		if (Case.Shown < 0)
		{
			EXPECT_TRUE(Resolutions.Contains(Case.Current)) << Case.What;
			EXPECT_EQ(Resolution->GetIndex(), Resolutions.Find(Case.Current)) << Case.What;
			continue;
		}
		EXPECT_EQ(Shown(Resolution->GetOptions()), Case.Offered) << Case.What;
		EXPECT_EQ(Resolution->GetIndex(), Case.Shown) << Case.What;
	}
	// Without options the row does not step.
	Resolution->StepValue(1);
	// This relies on the last case still being in force, with no usable mode and 0 x 0 stored; a
	// case added after it would change what is tested.
	EXPECT_EQ(UserSettings->GetScreenResolution(), FIntPoint(0, 0));
}

TEST_F(FTalmerVideoSettingTest, FullscreenReplacesAZeroSizedResolutionByTheLargestMode)
{
	UserSettings->SetFullscreenMode(EWindowMode::Windowed);
	UserSettings->SetScreenResolution(FIntPoint(0, 720));
	Row(V::WindowMode)->SetIndex(0);
	EXPECT_EQ(UserSettings->GetScreenResolution(), Desktop);

	// A negative index is fullscreen too; windowed changes nothing but the mode.
	UserSettings->SetFullscreenMode(EWindowMode::Windowed);
	// The window mode row clamps its index: -4 becomes 0, fullscreen, and 9 becomes 2, windowed.
	// The frame rate row differs, since it ignores an index outside its list.
	Row(V::WindowMode)->SetIndex(-4);
	EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::Fullscreen);
	Row(V::WindowMode)->SetIndex(9);
	EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::Windowed);
	EXPECT_EQ(UserSettings->GetScreenResolution(), Desktop);
}

TEST_F(FTalmerVideoSettingTest, ResolutionScaleReadsAsTheScreenPercentageOfTheEngineRange)
{
	UTalmerSetting_Video* Scale = Row(V::ResolutionScale);
	struct FCase
	{
		float Min;
		float Max;
		float Value;
		const char* Text;
	};
	// The text is Min + (Max - Min) x Value: 50 + 50 x 0.5 = 75. The last two ranges, one reversed
	// and one empty, are replaced by 0 to 100, so 0.25 reads as 25%.
	const FCase Cases[] = {
		{50.f, 100.f, 1.f, "100%"},
		{50.f, 100.f, 0.f, "50%"},
		{50.f, 100.f, 0.5f, "75%"},
		// An unusable range counts as 0 to 100.
		{80.f, 60.f, 0.5f, "50%"},
		{70.f, 70.f, 0.25f, "25%"},
	};
	for (const FCase& Case : Cases)
	{
		Scalability::SetResolutionScaleRange(Case.Min, Case.Max);
		EXPECT_EQ(Shown(Scale->FormatNumber(Case.Value)), Case.Text) << Case.Min << ".." << Case.Max << " at " << Case.Value;
	}

	// The last case left 70 to 70 behind in the engine, and the 97.5 expected below needs 50 to
	// 100.
	Scalability::SetResolutionScaleRange(50.f, 100.f);
	float Min = 0.f, Max = 0.f, Step = 0.f;
	// The slider runs from 0 to 1, not from 50 to 100; a step of 0.05 is 2.5 points of screen
	// percentage in this range.
	Scale->GetRange(Min, Max, Step);
	EXPECT_EQ(Min, 0.f);
	EXPECT_EQ(Max, 1.f);
	EXPECT_FLOAT_EQ(Step, 0.05f);
	// Values outside 0 to 1 are clamped, 1.5 to 1 here and -2 to 0 below, so the step that follows
	// starts from 1.
	Scale->SetNumber(1.5f);
	EXPECT_EQ(Scale->GetNumber(), 1.f);
	Scale->StepValue(-1);
	EXPECT_FLOAT_EQ(Scale->GetNumber(), 0.95f);
	// Previewed at once: the engine renders at the new percentage.
	EXPECT_FLOAT_EQ(Scalability::GetQualityLevels().ResolutionQuality, 97.5f);
	Scale->SetNumber(-2.f);
	EXPECT_EQ(Scale->GetNumber(), 0.f);
	Scale->ResetToDefault();
	EXPECT_EQ(Scale->GetNumber(), 1.f);
	EXPECT_TRUE(Scale->PreviewsScene());
}

TEST_F(FTalmerVideoSettingTest, OverallQualityOffersCustomOnlyForAMix)
{
	UTalmerSetting_Video* Overall = Row(V::OverallQuality);
	UTalmerSetting_Video* Shadows = Row(V::Shadows);
	const std::vector<std::string> Five = {"Low", "Medium", "High", "Epic", "Cinematic"};
	EXPECT_EQ(Shown(Overall->GetOptions()), Five);
	EXPECT_EQ(Overall->GetIndex(), 3);

	// Moving one group away from the level of the others makes the mix. Custom is then appended as
	// index 5, after the five levels, so the indices of the levels do not shift.
	Shadows->SetIndex(1);
	EXPECT_EQ(UserSettings->GetShadowQuality(), 1);
	std::vector<std::string> Six = Five;
	Six.push_back("Custom");
	EXPECT_EQ(Shown(Overall->GetOptions()), Six);
	EXPECT_EQ(Overall->GetIndex(), 5);
	EXPECT_EQ(Shown(Shadows->GetOptions()), Five);

	// Choosing Custom keeps the mix.
	Overall->SetIndex(5);
	EXPECT_EQ(UserSettings->GetShadowQuality(), 1);
	EXPECT_EQ(UserSettings->GetTextureQuality(), 3);
	Overall->SetIndex(2);
	EXPECT_EQ(UserSettings->GetOverallScalabilityLevel(), 2);
	EXPECT_EQ(Shown(Overall->GetOptions()), Five);

	// Levels beyond the ends are clamped; resets choose Epic.
	Shadows->SetIndex(9);
	EXPECT_EQ(UserSettings->GetShadowQuality(), 4);
	Shadows->ResetToDefault();
	EXPECT_EQ(UserSettings->GetShadowQuality(), 3);
	// Low first, so that the reset has something to change and the Epic read afterwards comes from
	// it.
	Overall->SetIndex(0);
	Overall->ResetToDefault();
	EXPECT_EQ(UserSettings->GetOverallScalabilityLevel(), 3);
	EXPECT_EQ(Scalability::GetQualityLevels().TextureQuality, 3);
}

TEST_F(FTalmerVideoSettingTest, EveryCategoryReadsAndWritesItsOwnGroup)
{
	// Read is a pointer to the engine's getter for the group, so each row's write is checked
	// through the engine and not only through the row itself.
	struct FCase
	{
		ETalmerVideoSetting Setting;
		int32 (UGameUserSettings::*Read)() const;
	};
	const FCase Cases[] = {
		{V::ViewDistance, &UGameUserSettings::GetViewDistanceQuality},
		{V::AntiAliasing, &UGameUserSettings::GetAntiAliasingQuality},
		{V::Shadows, &UGameUserSettings::GetShadowQuality},
		{V::PostProcessing, &UGameUserSettings::GetPostProcessingQuality},
		{V::Textures, &UGameUserSettings::GetTextureQuality},
		{V::Effects, &UGameUserSettings::GetVisualEffectQuality},
		{V::Foliage, &UGameUserSettings::GetFoliageQuality},
		{V::Shading, &UGameUserSettings::GetShadingQuality},
	};
	for (const FCase& Case : Cases)
	{
		// All groups go back to 3 before each case, so a group lowered by the case before cannot
		// make the overall level -1.
		UserSettings->SetOverallScalabilityLevel(3);
		UTalmerSetting_Video* Category = Row(Case.Setting);
		Category->SetIndex(0);
		EXPECT_EQ((UserSettings->*Case.Read)(), 0) << (int32)Case.Setting;
		EXPECT_EQ(Category->GetIndex(), 0) << (int32)Case.Setting;
		// -1 stands for groups at different levels: had the row written all of them, this would
		// read 0.
		EXPECT_EQ(UserSettings->GetOverallScalabilityLevel(), -1) << "only this group moved: " << (int32)Case.Setting;
		EXPECT_TRUE(Category->IsAvailable());
		EXPECT_EQ(Shown(Category->GetDescriptionText()), "Higher quality looks better but needs a faster graphics card.");
	}
	// The engine has no such groups: never shown, and reading them gives the lowest level.
	for (const ETalmerVideoSetting Missing : {V::GlobalIllumination, V::Reflections})
	{
		EXPECT_FALSE(Row(Missing)->IsAvailable());
		EXPECT_EQ(Row(Missing)->GetIndex(), 0);
	}
}

TEST_F(FTalmerVideoSettingTest, WithoutLivePreviewChangesWaitForTheApply)
{
	Project()->bLiveGraphicsPreview = false;
	Settings->BeginEdit();
	Row(V::Shadows)->SetIndex(1);
	Row(V::VSync)->SetIndex(1);
	// Both changes are in the user settings by now; the live values stay at the old ones until
	// ApplyChanges.
	EXPECT_EQ(Scalability::GetQualityLevels().ShadowQuality, 3);
	EXPECT_FALSE(FDisplayModel::Get().IsVSyncEnabled());
	EXPECT_EQ(Listener->CountNone(), 2) << "the rows still refresh";
	Settings->ApplyChanges();
	EXPECT_EQ(Scalability::GetQualityLevels().ShadowQuality, 1);
	EXPECT_TRUE(FDisplayModel::Get().IsVSyncEnabled());
}

TEST_F(FTalmerVideoSettingTest, BrightnessIsASettingValueAndWorksWithoutTheScreen)
{
	// Without settings to read or write, the row shows the default of 0.5, and SetNumber and
	// ResetToDefault store nothing.
	UTalmerSetting_Video* Template = Row(V::Brightness, false);
	EXPECT_EQ(Template->GetNumber(), 0.5f);
	Template->SetNumber(0.9f);
	Template->ResetToDefault();
	EXPECT_FALSE(Settings->HasValue(TalmerSettingIds::DisplayBrightness));
	EXPECT_TRUE(Template->IsAvailable());

	UTalmerSetting_Video* Brightness = Row(V::Brightness);
	// Clamped to 1 before it is stored. The fallback of 0 passed to GetValue differs from the
	// expected value, so a missing entry fails the check.
	Brightness->SetNumber(1.4f);
	EXPECT_EQ(Settings->GetValue(TalmerSettingIds::DisplayBrightness, 0.f), 1.f);
	EXPECT_FLOAT_EQ(GEngine->DisplayGamma, 2.7f);
	EXPECT_EQ(Shown(Brightness->FormatNumber(0.25f)), "25%");
	Brightness->ResetToDefault();
	// The reset leaves 0.5 stored instead of removing the value; with nothing stored the fallback
	// of 0 would come back.
	EXPECT_EQ(Settings->GetValue(TalmerSettingIds::DisplayBrightness, 0.f), 0.5f);
	EXPECT_EQ(Listener->CountNone(), 0) << "an ordinary value announces its own id";
}

TEST_F(FTalmerVideoSettingTest, ResetsGoToTheEngineDefaults)
{
	// All four settings are moved off their defaults first, so the checks below can only pass
	// through the resets.
	UserSettings->SetFullscreenMode(EWindowMode::Windowed);
	UserSettings->SetScreenResolution(FIntPoint(1280, 720));
	UserSettings->SetVSyncEnabled(true);
	UserSettings->SetFrameRateLimit(60.f);
	Row(V::Resolution)->ResetToDefault();
	Row(V::WindowMode)->ResetToDefault();
	Row(V::VSync)->ResetToDefault();
	Row(V::FrameRateLimit)->ResetToDefault();
	EXPECT_EQ(UserSettings->GetScreenResolution(), Desktop);
	EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::WindowedFullscreen);
	EXPECT_FALSE(UserSettings->IsVSyncEnabled());
	EXPECT_EQ(UserSettings->GetFrameRateLimit(), 0.f);
	EXPECT_EQ(Listener->CountNone(), 4);
}

TEST_F(FTalmerVideoSettingTest, AutoDetectChoosesLevelsWithoutApplyingThem)
{
	UTalmerSetting_Video* Detect = Row(V::AutoDetect);
	EXPECT_EQ(Detect->GetSettingType(), ETalmerSettingType::Action);
	EXPECT_EQ(Shown(Detect->GetLabel()), "Auto-Detect Quality");
	// Fixed benchmark results make the detected level the same on every machine; these two put the
	// shadows at 1.
	Scalability::SetSimulatedBenchmarkIndices(100.f, 40.f);

	Row(V::AutoDetect, false)->Execute();
	EXPECT_EQ(UserSettings->GetShadowQuality(), 3) << "a template no screen prepared runs nothing";

	Detect->Execute();
	// The detected levels go into the user settings, 1 for shadows, while the engine stays at 3
	// until an apply, unlike a level chosen in a quality row.
	EXPECT_EQ(UserSettings->GetShadowQuality(), 1);
	EXPECT_EQ(Scalability::GetQualityLevels().ShadowQuality, 3);
	EXPECT_EQ(Listener->CountNone(), 1);
	// Other rows have no action.
	Row(V::Shadows)->Execute();
	EXPECT_EQ(Listener->CountNone(), 1);
}

TEST_F(FTalmerVideoSettingTest, KindsLabelsAndScenePreviewFollowTheSetting)
{
	struct FCase
	{
		ETalmerVideoSetting Setting;
		ETalmerSettingType Type;
		const char* Label;
		bool bPreviews;
	};
	// A null label means that only its presence is checked, not its wording.
	const FCase Cases[] = {
		{V::Resolution, ETalmerSettingType::Choice, "Resolution", false},
		{V::WindowMode, ETalmerSettingType::Choice, "Window Mode", false},
		{V::VSync, ETalmerSettingType::Toggle, "Vertical Sync", false},
		{V::FrameRateLimit, ETalmerSettingType::Choice, "Frame Rate Limit", false},
		{V::ResolutionScale, ETalmerSettingType::Slider, "Resolution Scale", true},
		{V::Brightness, ETalmerSettingType::Slider, "Brightness", true},
		{V::OverallQuality, ETalmerSettingType::Choice, "Overall Quality", true},
		{V::Shading, ETalmerSettingType::Choice, nullptr, true},
		{V::AutoDetect, ETalmerSettingType::Action, "Auto-Detect Quality", false},
	};
	for (const FCase& Case : Cases)
	{
		UTalmerSetting_Video* Made = Row(Case.Setting);
		EXPECT_EQ(Made->GetSettingType(), Case.Type) << (int32)Case.Setting;
		EXPECT_EQ(Made->PreviewsScene(), Case.bPreviews) << (int32)Case.Setting;
		EXPECT_FALSE(Made->GetLabel().IsEmpty()) << (int32)Case.Setting;
		EXPECT_FALSE(Made->GetDescriptionText().IsEmpty()) << (int32)Case.Setting;
		if (Case.Label)
		{
			EXPECT_EQ(Shown(Made->GetLabel()), Case.Label);
		}
	}
	EXPECT_EQ(Shown(Row(V::WindowMode)->GetOptions()), (std::vector<std::string>{"Fullscreen", "Borderless", "Windowed"}));
}
