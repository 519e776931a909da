/*
 * Boots a game engine on ini text supplied by the fixture and checks that the display, scalability
 * and interface settings took effect, then exercises console variables, quitting, subtitles and
 * culture changes on the running engine. The fixture's two Configure methods supply the options,
 * and the tests read the result without applying the stored settings themselves. Console
 * variables, the subtitle manager and the config cache are reached through global accessors, so a
 * change made there lives outside the fixture object.
 */
#include "CoreGlobals.h"
#include "Engine/DisplayModel.h"
#include "Engine/Engine.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "GameFramework/GameUserSettings.h"
#include "GameTestEngine.h"
#include "HAL/IConsoleManager.h"
#include "Internationalization/Text.h"
#include "Kismet/KismetInternationalizationLibrary.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/EngineMediaTestReset.h"
#include "SubtitleManager.h"

namespace
{
	class FEngineSettingsTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& InOutOptions) override
		{
			// The version comes from the class constant, so the stored text stays current when
			// that number changes. FullscreenMode=2 is the value the first test reads back as
			// EWindowMode::Windowed.
			InOutOptions.UserIni.Add(TEXT("GameUserSettings"), FString::Printf(
																   TEXT("[/Script/Engine.GameUserSettings]\nVersion=%u\nResolutionSizeX=1280\nResolutionSizeY=720\nFullscreenMode=2\nbUseVSync=True\n[ScalabilityGroups]\nsg.ShadowQuality=1\n"),
																   UGameUserSettings::CurrentVersion));
			InOutOptions.ProjectIni.Add(TEXT("Engine"), TEXT("[/Script/Engine.UserInterfaceSettings]\nRenderFocusRule=Never\nApplicationScale=1.25\n"));
		}
		void ConfigureGame(FGameTestOptions& InOutOptions) override { InOutOptions.Map = TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"); }
		void SetUp() override
		{
			// Goes before the base SetUp, which brings up the engine; a reset afterwards could
			// undo the settings the tests look for.
			ResetEngineMediaForTests();
			FTalmerGameTestBase::SetUp();
		}
	};
}

TEST_F(FEngineSettingsTest, EngineStartsInTheStoredDisplayMode)
{
	UGameUserSettings* Settings = UGameUserSettings::GetGameUserSettings();
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings, GEngine->GetGameUserSettings());
	EXPECT_EQ(Settings->GetScreenResolution(), FIntPoint(1280, 720));
	// The test never applies the settings, so the display model can only match if start-up passed
	// them on.
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), FIntPoint(1280, 720));
	EXPECT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::Windowed);
	EXPECT_TRUE(FDisplayModel::Get().IsVSyncEnabled());
	EXPECT_EQ(Scalability::GetQualityLevels().ShadowQuality, 1);
	// Loading stored values must not count as a change still to be saved.
	EXPECT_FALSE(Settings->IsDirty());
	EXPECT_FLOAT_EQ(GEngine->DisplayGamma, 2.2f);
}

TEST_F(FEngineSettingsTest, InterfaceSettingsComeFromTheEngineIni)
{
	const UUserInterfaceSettings* Interface = GetDefault<UUserInterfaceSettings>();
	EXPECT_EQ(Interface->RenderFocusRule, ERenderFocusRule::Never);
	EXPECT_FLOAT_EQ(Interface->ApplicationScale, 1.25f);
}

TEST_F(FEngineSettingsTest, RendererVariablesExistFromTheStartAndTakeCodeSettings)
{
	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* Default;
		const TCHAR* Changed;
	};
	const FCase Cases[] = {
		{TEXT("r.MotionBlurQuality"), TEXT("4"), TEXT("0")},
		{TEXT("r.MotionBlur.Amount"), TEXT("-1.0"), TEXT("0.0")},
		{TEXT("r.DefaultFeature.AntiAliasing"), TEXT("2"), TEXT("1")},
	};
	for (const FCase& Case : Cases)
	{
		IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Case.Name);
		ASSERT_NE(Variable, nullptr) << FString(Case.Name).ToUtf8();
		// Values are compared as text, so -1.0 has to come back in that form and not as -1.
		EXPECT_EQ(Variable->GetString(), Case.Default) << FString(Case.Name).ToUtf8();
		Variable->Set(Case.Changed, ECVF_SetByCode);
		EXPECT_EQ(Variable->GetString(), Case.Changed) << FString(Case.Name).ToUtf8();
		EXPECT_EQ(Variable->GetSetBy(), ECVF_SetByCode);
	}
}

TEST_F(FEngineSettingsTest, QuitGameEndsTheLoop)
{
	EXPECT_FALSE(IsEngineExitRequested());
	UKismetSystemLibrary::QuitGame(GetWorld(), GetPlayerController(), EQuitPreference::Quit, false);
	EXPECT_TRUE(IsEngineExitRequested());
}

TEST_F(FEngineSettingsTest, SubtitleLinesReachTheirListeners)
{
	TArray<FString> Lines;
	FSubtitleManager* Manager = FSubtitleManager::GetSubtitleManager();
	ASSERT_NE(Manager, nullptr);
	EXPECT_EQ(Manager, FSubtitleManager::GetSubtitleManager());
	// The lambda holds a reference to the local Lines, so the handle has to be removed before this
	// test returns.
	const FDelegateHandle Handle = Manager->OnSetSubtitleText().AddLambda([&Lines](const FText& Text)
																		  { Lines.Add(Text.ToString()); });
	Manager->OnSetSubtitleText().Broadcast(FText::FromString(TEXT("Hello there.")));
	// Empty text is delivered like any other and adds the second, empty entry.
	Manager->OnSetSubtitleText().Broadcast(FText::GetEmpty());
	Manager->OnSetSubtitleText().Remove(Handle);
	Manager->OnSetSubtitleText().Broadcast(FText::FromString(TEXT("unheard")));
	EXPECT_EQ(Lines, (TArray<FString>{TEXT("Hello there."), TEXT("")}));
}

TEST_F(FEngineSettingsTest, CultureSwitchAndItsSaving)
{
	// An unknown culture is refused even when saving is asked for.
	EXPECT_FALSE(UKismetInternationalizationLibrary::SetCurrentCulture(TEXT("xx-Nowhere"), true));
	ASSERT_TRUE(UKismetInternationalizationLibrary::SetCurrentCulture(TEXT("de"), false));
	EXPECT_EQ(UKismetInternationalizationLibrary::GetCurrentCulture(), TEXT("de"));
	FString Saved;
	// Passes when the key is missing or holds another culture; only a stored "de" fails.
	EXPECT_FALSE(GConfig->GetString(TEXT("Internationalization"), TEXT("Culture"), Saved, GGameUserSettingsIni) && Saved == TEXT("de"));

	ASSERT_TRUE(UKismetInternationalizationLibrary::SetCurrentCulture(TEXT("fr"), true));
	EXPECT_EQ(UKismetInternationalizationLibrary::GetCurrentCulture(), TEXT("fr"));
	EXPECT_TRUE(GConfig->GetString(TEXT("Internationalization"), TEXT("Culture"), Saved, GGameUserSettingsIni));
	EXPECT_EQ(Saved, TEXT("fr"));
}
