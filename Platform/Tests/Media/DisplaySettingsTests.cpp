/*
 * Checks how user settings travel from a chosen value to the display model, the scalability
 * console variables and the ini file. A setter changes just the settings object, an apply call
 * pushes the choice out, and confirming or saving are steps of their own, so the tests compare
 * both sides between the steps. Tests that need another command line or ini reboot the engine with
 * new options, then reset the display model before making settings. Out-of-range input is checked
 * for the value it ends up as.
 */
#include "Engine/DisplayModel.h"
#include "GameFramework/GameUserSettings.h"
#include "HAL/IConsoleManager.h"
#include "Kismet/KismetSystemLibrary.h"
#include "MediaTestSupport.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Scalability.h"
#include "Sound/AudioSettings.h"

namespace
{
	class FGameUserSettingsTest : public FMediaTestBase
	{
	protected:
		// Loads with a forced reload, so the object reflects the ini of the current boot. Nothing
		// reaches the display until a test applies it.
		UGameUserSettings* MakeSettings()
		{
			UGameUserSettings* Settings = NewObject<UGameUserSettings>();
			Settings->LoadSettings(true);
			return Settings;
		}

		// Reads the saved file from disk rather than the config in memory; a file that cannot be
		// read gives empty text and fails the checks on it.
		FString ReadUserIni() const
		{
			FString Text;
			FFileHelper::LoadFileToString(Text, *(FPaths::ProjectSavedDir() + TEXT("Config/Linux/GameUserSettings.ini")));
			return Text;
		}
	};

	// A variable that is not registered gives INDEX_NONE, which is -1 and so differs from the
	// levels 0 and 1 the tests expect.
	int32 ConsoleInt(const TCHAR* Name)
	{
		IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name);
		return Variable ? Variable->GetInt() : INDEX_NONE;
	}
}

// Walks one set of choices through the two halves of applying and checks after each which values
// the display has taken over.
TEST_F(FGameUserSettingsTest, ChoicesReachTheDisplayOnlyWhenApplied)
{
	FDisplayModel& Display = FDisplayModel::Get();
	UGameUserSettings* Settings = MakeSettings();
	// Brings display and settings to the same state, so what is dirty later comes from the setters
	// below.
	Settings->ApplySettings(false);
	ASSERT_EQ(Display.GetCurrentResolution(), FIntPoint(1920, 1080));
	ASSERT_EQ(Display.GetCurrentWindowMode(), EWindowMode::WindowedFullscreen);
	EXPECT_FALSE(Settings->IsDirty());

	Settings->SetScreenResolution(FIntPoint(1280, 720));
	Settings->SetFullscreenMode(EWindowMode::Windowed);
	Settings->SetVSyncEnabled(true);
	Settings->SetFrameRateLimit(60.0f);
	EXPECT_EQ(Settings->GetScreenResolution(), FIntPoint(1280, 720));
	EXPECT_EQ(Display.GetCurrentResolution(), FIntPoint(1920, 1080));
	EXPECT_EQ(Display.GetCurrentWindowMode(), EWindowMode::WindowedFullscreen);
	EXPECT_FALSE(Display.IsVSyncEnabled());
	EXPECT_TRUE(Settings->IsScreenResolutionDirty());
	EXPECT_TRUE(Settings->IsFullscreenModeDirty());
	EXPECT_TRUE(Settings->IsVSyncDirty());

	Settings->ApplyNonResolutionSettings();
	EXPECT_TRUE(Display.IsVSyncEnabled());
	EXPECT_EQ(Display.GetFrameRateLimit(), 60.0f);
	EXPECT_EQ(Display.GetCurrentResolution(), FIntPoint(1920, 1080));
	// Resolution and window mode are still pending, so the settings stay dirty as a whole.
	EXPECT_TRUE(Settings->IsDirty());

	// Compared as a difference, since the first apply may already have counted. Size and mode both
	// change below, yet must make one video mode change.
	const int32 ChangesBefore = Display.GetVideoModeChangeCount();
	Settings->ApplyResolutionSettings(false);
	EXPECT_EQ(Display.GetCurrentResolution(), FIntPoint(1280, 720));
	EXPECT_EQ(Display.GetCurrentWindowMode(), EWindowMode::Windowed);
	EXPECT_EQ(Display.GetVideoModeChangeCount(), ChangesBefore + 1);
	EXPECT_FALSE(Settings->IsDirty());
	// Applying is not confirming.
	EXPECT_EQ(Settings->GetLastConfirmedScreenResolution(), FIntPoint(1920, 1080));
}

// Separates three states: chosen, applied and confirmed. Reverting copies the confirmed mode into
// the choice, and a further apply is needed to show it.
TEST_F(FGameUserSettingsTest, RevertGoesBackToTheConfirmedMode)
{
	FDisplayModel& Display = FDisplayModel::Get();
	UGameUserSettings* Settings = MakeSettings();
	Settings->SetScreenResolution(FIntPoint(1280, 720));
	Settings->SetFullscreenMode(EWindowMode::Windowed);
	Settings->ApplyResolutionSettings(false);
	// Makes 1280x720 windowed the mode to go back to; the 1600x900 mode applied below is never
	// confirmed.
	Settings->ConfirmVideoMode();

	Settings->SetScreenResolution(FIntPoint(1600, 900));
	Settings->SetFullscreenMode(EWindowMode::Fullscreen);
	Settings->SetVSyncEnabled(true);
	Settings->ApplySettings(false);
	ASSERT_EQ(Display.GetCurrentResolution(), FIntPoint(1600, 900));
	ASSERT_EQ(Display.GetCurrentWindowMode(), EWindowMode::Fullscreen);

	Settings->RevertVideoMode();
	EXPECT_EQ(Settings->GetScreenResolution(), FIntPoint(1280, 720));
	EXPECT_EQ(Settings->GetFullscreenMode(), EWindowMode::Windowed);
	EXPECT_EQ(Display.GetCurrentResolution(), FIntPoint(1600, 900)) << "reverting only chooses";
	Settings->ApplyResolutionSettings(false);
	EXPECT_EQ(Display.GetCurrentResolution(), FIntPoint(1280, 720));
	EXPECT_EQ(Display.GetCurrentWindowMode(), EWindowMode::Windowed);
	EXPECT_TRUE(Settings->IsVSyncEnabled()) << "only resolution and window mode go back";
}

TEST_F(FGameUserSettingsTest, VideoModesTheDisplayCanShow)
{
	FDisplayModel& Display = FDisplayModel::Get();
	Display.SetDesktopResolution(FIntPoint(2560, 1440));
	Display.SetSupportedFullscreenResolutions({{1280, 720}, {1920, 1080}, {2560, 1440}});
	struct FCase
	{
		FIntPoint Requested;
		EWindowMode::Type Mode;
		FIntPoint Shown;
	};
	// A fullscreen window takes the desktop size whatever was asked. Fullscreen picks a supported
	// size, so 1900x1000 becomes 1920x1080. A window keeps its size if it fits, is cut to the
	// desktop if larger, and gets the desktop size for 0x0.
	const FCase Cases[] = {
		{{1280, 720}, EWindowMode::WindowedFullscreen, {2560, 1440}},
		{{1920, 1080}, EWindowMode::Fullscreen, {1920, 1080}},
		{{1900, 1000}, EWindowMode::Fullscreen, {1920, 1080}},
		{{1000, 700}, EWindowMode::Windowed, {1000, 700}},
		{{4000, 3000}, EWindowMode::Windowed, {2560, 1440}},
		{{0, 0}, EWindowMode::Windowed, {2560, 1440}},
	};
	// One settings object serves all cases, so each must set both size and mode.
	UGameUserSettings* Settings = MakeSettings();
	for (const FCase& Case : Cases)
	{
		Settings->SetScreenResolution(Case.Requested);
		Settings->SetFullscreenMode(Case.Mode);
		Settings->ApplyResolutionSettings(false);
		EXPECT_EQ(Display.GetCurrentResolution(), Case.Shown) << Case.Requested.X << "x" << Case.Requested.Y << " mode " << (int32)Case.Mode;
		EXPECT_EQ(Display.GetCurrentWindowMode(), Case.Mode);
	}

	TArray<FIntPoint> Fullscreen;
	EXPECT_TRUE(UKismetSystemLibrary::GetSupportedFullscreenResolutions(Fullscreen));
	EXPECT_EQ(Fullscreen, (TArray<FIntPoint>{{1280, 720}, {1920, 1080}, {2560, 1440}}));
	TArray<FIntPoint> Windowed;
	EXPECT_TRUE(UKismetSystemLibrary::GetConvenientWindowedResolutions(Windowed));
	ASSERT_GT(Windowed.Num(), 0);
	for (const FIntPoint& Size : Windowed)
	{
		// Convenient window sizes stay strictly below the 2560x1440 desktop in both directions.
		EXPECT_LT(Size.X, 2560);
		EXPECT_LT(Size.Y, 1440);
	}
}

// Applies the same choice twice, and only the flag passed to the apply call decides whether the
// command line wins.
TEST_F(FGameUserSettingsTest, CommandLineOverridesWinWhenAsked)
{
	FTestEngineOptions Options;
	Options.CommandLine = TEXT("-ResX=800 -ResY=600 -Windowed");
	Reboot(Options);
	// The display model is reset after the reboot, so the first check starts from its default
	// mode.
	FDisplayModel::Get().ResetForTests();
	UGameUserSettings* Settings = MakeSettings();
	Settings->SetScreenResolution(FIntPoint(1280, 720));
	Settings->SetFullscreenMode(EWindowMode::Fullscreen);
	Settings->ApplyResolutionSettings(false);
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), FIntPoint(1280, 720));
	Settings->ApplyResolutionSettings(true);
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), FIntPoint(800, 600));
	EXPECT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::Windowed);
	EXPECT_EQ(Settings->GetScreenResolution(), FIntPoint(1280, 720)) << "the stored choice stays";
}

// Runs the same checks for each quality group through member pointers, then checks the overall
// level built from them.
TEST_F(FGameUserSettingsTest, ScalabilityGroupsAndOverallLevel)
{
	UGameUserSettings* Settings = MakeSettings();
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 3);

	// Ties a console variable to its setter and getter; a wrong pairing would show as a change in
	// another group.
	struct FGroup
	{
		const TCHAR* ConsoleName;
		void (UGameUserSettings::*Set)(int32);
		int32 (UGameUserSettings::*Get)() const;
	};
	const FGroup Groups[] = {
		{TEXT("sg.ViewDistanceQuality"), &UGameUserSettings::SetViewDistanceQuality, &UGameUserSettings::GetViewDistanceQuality},
		{TEXT("sg.AntiAliasingQuality"), &UGameUserSettings::SetAntiAliasingQuality, &UGameUserSettings::GetAntiAliasingQuality},
		{TEXT("sg.ShadowQuality"), &UGameUserSettings::SetShadowQuality, &UGameUserSettings::GetShadowQuality},
		{TEXT("sg.PostProcessQuality"), &UGameUserSettings::SetPostProcessingQuality, &UGameUserSettings::GetPostProcessingQuality},
		{TEXT("sg.TextureQuality"), &UGameUserSettings::SetTextureQuality, &UGameUserSettings::GetTextureQuality},
		{TEXT("sg.EffectsQuality"), &UGameUserSettings::SetVisualEffectQuality, &UGameUserSettings::GetVisualEffectQuality},
		{TEXT("sg.FoliageQuality"), &UGameUserSettings::SetFoliageQuality, &UGameUserSettings::GetFoliageQuality},
		{TEXT("sg.ShadingQuality"), &UGameUserSettings::SetShadingQuality, &UGameUserSettings::GetShadingQuality},
	};
	for (const FGroup& Group : Groups)
	{
		// Puts the groups back on a common level, which also clears the 4 that the previous round
		// left in its group.
		Settings->SetOverallScalabilityLevel(2);
		(Settings->*Group.Set)(0);
		EXPECT_EQ((Settings->*Group.Get)(), 0) << FString(Group.ConsoleName);
		// There is no single overall level once one group differs, which is reported as -1.
		EXPECT_EQ(Settings->GetOverallScalabilityLevel(), -1) << FString(Group.ConsoleName) << " makes a custom mix";
		for (const FGroup& Other : Groups)
		{
			// Compares addresses, so the group just changed is skipped and the others are held to
			// 2.
			if (&Other != &Group)
			{
				EXPECT_EQ((Settings->*Other.Get)(), 2) << FString(Group.ConsoleName) << " changed " << FString(Other.ConsoleName);
			}
		}
		Settings->ApplyNonResolutionSettings();
		EXPECT_EQ(ConsoleInt(Group.ConsoleName), 0) << FString(Group.ConsoleName);
		(Settings->*Group.Set)(9);
		// The request for 9 is cut to 4. This is checked on the settings alone, as the apply came
		// before it.
		EXPECT_EQ((Settings->*Group.Get)(), 4) << "levels stop at cinematic";
	}

	Settings->SetOverallScalabilityLevel(1);
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 1);
	// The last apply in the loop left one group at 0 and the others at 2, so level 1 can only
	// appear after the next apply.
	EXPECT_NE(Scalability::GetQualityLevels().GetSingleQualityLevel(), 1) << "not applied yet";
	Settings->ApplyNonResolutionSettings();
	EXPECT_EQ(Scalability::GetQualityLevels().GetSingleQualityLevel(), 1);
	EXPECT_EQ(ConsoleInt(TEXT("sg.ShadingQuality")), 1);
	// Negative levels are raised to 0 and do not turn into the -1 that stands for a mix.
	Settings->SetOverallScalabilityLevel(-3);
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 0);
}

TEST_F(FGameUserSettingsTest, ResolutionScaleNormalisedAndInPercent)
{
	UGameUserSettings* Settings = MakeSettings();
	float Normalized = 0.0f, Value = 0.0f, Min = 0.0f, Max = 0.0f;
	Settings->GetResolutionScaleInformationEx(Normalized, Value, Min, Max);
	EXPECT_EQ(Normalized, 1.0f);
	EXPECT_EQ(Value, 100.0f);
	EXPECT_EQ(Min, Scalability::MinResolutionScale);
	EXPECT_EQ(Max, Scalability::MaxResolutionScale);

	Settings->SetResolutionScaleNormalized(0.5f);
	Settings->GetResolutionScaleInformationEx(Normalized, Value, Min, Max);
	// The normalised value is a straight line between the ends of the range, so 0.5 lies at the
	// midpoint.
	EXPECT_FLOAT_EQ(Value, Min + (Max - Min) * 0.5f);
	EXPECT_FLOAT_EQ(Normalized, 0.5f);

	// Far above the range, so it is held at the maximum and reads as 1.
	Settings->SetResolutionScaleValueEx(1000.0f);
	EXPECT_EQ(Settings->GetResolutionScaleNormalized(), 1.0f);
	Settings->SetResolutionScaleValueEx(Min);
	EXPECT_EQ(Settings->GetResolutionScaleNormalized(), 0.0f);
	Settings->ApplyNonResolutionSettings();
	EXPECT_EQ(Scalability::GetQualityLevels().ResolutionQuality, Min);
}

TEST_F(FGameUserSettingsTest, ResolutionScaleFollowsThePlatformRange)
{
	UGameUserSettings* Settings = MakeSettings();
	// Set after the settings were loaded: the range is looked up when the scale is set or read,
	// not kept from loading.
	Scalability::SetResolutionScaleRange(50.0f, 100.0f);
	float Normalized = 0.0f, Value = 0.0f, Min = 0.0f, Max = 0.0f;
	Settings->SetResolutionScaleNormalized(0.0f);
	Settings->GetResolutionScaleInformationEx(Normalized, Value, Min, Max);
	EXPECT_EQ(Min, 50.0f);
	EXPECT_EQ(Max, 100.0f);
	EXPECT_EQ(Value, 50.0f);
	EXPECT_EQ(Normalized, 0.0f);
	Settings->SetResolutionScaleValueEx(20.0f);
	// 20 lies below the new minimum and is raised to 50, which reads as 0.
	EXPECT_EQ(Settings->GetResolutionScaleNormalized(), 0.0f);
	Settings->ApplyNonResolutionSettings();
	EXPECT_EQ(Scalability::GetQualityLevels().ResolutionQuality, 50.0f);

	// A range without room is reported as it is; the scale stays on its one value and reads as full.
	Scalability::SetResolutionScaleRange(80.0f, 60.0f);
	// Here the maximum of 60 lies below the minimum of 80. The scale stays at 80 whatever is
	// asked, and the normalised value is 1 instead of the result of dividing by a range with no
	// room.
	Settings->SetResolutionScaleNormalized(0.5f);
	Settings->GetResolutionScaleInformationEx(Normalized, Value, Min, Max);
	EXPECT_EQ(Min, 80.0f);
	EXPECT_EQ(Max, 60.0f);
	EXPECT_EQ(Value, 80.0f);
	EXPECT_EQ(Normalized, 1.0f);
}

// Measuring fills in the settings object, and a separate call applies the outcome to the engine.
TEST_F(FGameUserSettingsTest, HardwareBenchmarkChoosesWithoutApplying)
{
	struct FCase
	{
		float CPU;
		float GPU;
		int32 ViewDistance;
		int32 Shadow;
	};
	// View distance follows the CPU index and shadows follow the GPU index. The uneven rows prove
	// it: 10 and 300 give 0 and 3, 60 and 30 give 2 and 1.
	const FCase Cases[] = {
		{100.0f, 100.0f, 3, 3},
		{10.0f, 300.0f, 0, 3},
		{60.0f, 30.0f, 2, 1},
		{5.0f, 5.0f, 0, 0},
	};
	for (const FCase& Case : Cases)
	{
		Scalability::SetSimulatedBenchmarkIndices(Case.CPU, Case.GPU);
		UGameUserSettings* Settings = MakeSettings();
		Settings->ApplyNonResolutionSettings();
		// Taken after applying the loaded settings, so a difference after the benchmark could only
		// come from the benchmark.
		const Scalability::FQualityLevels Before = Scalability::GetQualityLevels();

		Settings->RunHardwareBenchmark(10, 1.0f, 1.0f);
		EXPECT_EQ(Settings->GetViewDistanceQuality(), Case.ViewDistance) << Case.CPU << "/" << Case.GPU;
		EXPECT_EQ(Settings->GetShadowQuality(), Case.Shadow) << Case.CPU << "/" << Case.GPU;
		EXPECT_EQ(Settings->GetLastCPUBenchmarkResult(), Case.CPU);
		EXPECT_EQ(Settings->GetLastGPUBenchmarkResult(), Case.GPU);
		EXPECT_TRUE(Scalability::GetQualityLevels() == Before) << "measuring applies nothing";

		Settings->ApplyHardwareBenchmarkResults();
		EXPECT_EQ(Scalability::GetQualityLevels().ShadowQuality, Case.Shadow);
		EXPECT_FALSE(Settings->IsDirty());
	}

	// The multipliers scale the measured machine.
	Scalability::SetSimulatedBenchmarkIndices(100.0f, 100.0f);
	UGameUserSettings* Settings = MakeSettings();
	// The last argument scales the GPU index: 100 x 0.1 = 10, which puts shadows at 0, while the
	// CPU stays at 100 and keeps view distance at 3.
	Settings->RunHardwareBenchmark(10, 1.0f, 0.1f);
	EXPECT_EQ(Settings->GetShadowQuality(), 0);
	EXPECT_EQ(Settings->GetViewDistanceQuality(), 3);
}

TEST_F(FGameUserSettingsTest, SavedSettingsComeBackUnapplied)
{
	UGameUserSettings* Settings = MakeSettings();
	Settings->SetScreenResolution(FIntPoint(1600, 900));
	Settings->SetFullscreenMode(EWindowMode::Fullscreen);
	Settings->SetVSyncEnabled(true);
	Settings->SetFrameRateLimit(144.0f);
	Settings->SetOverallScalabilityLevel(1);
	// Must follow the overall level, which sets the groups together and would overwrite the 4.
	Settings->SetShadowQuality(4);
	Settings->SetResolutionScaleNormalized(0.0f);
	// Saves without any apply call before it, so what is written is the choice and not the
	// display's state.
	Settings->SaveSettings();

	const FString Ini = ReadUserIni();
	EXPECT_TRUE(Ini.Contains(TEXT("[/Script/Engine.GameUserSettings]"))) << Ini;
	EXPECT_TRUE(Ini.Contains(TEXT("ResolutionSizeX=1600"))) << Ini;
	EXPECT_TRUE(Ini.Contains(TEXT("[ScalabilityGroups]"))) << Ini;
	EXPECT_TRUE(Ini.Contains(TEXT("sg.ShadowQuality=4"))) << Ini;

	// What the next start reads, from the file on disk.
	FTestEngineOptions Options;
	// Hands the saved text to the next boot as its user ini, so the values must survive the file
	// itself.
	Options.UserIni.Add(TEXT("GameUserSettings"), Ini);
	Reboot(Options);
	FDisplayModel::Get().ResetForTests();
	UGameUserSettings* Loaded = MakeSettings();
	EXPECT_EQ(Loaded->GetScreenResolution(), FIntPoint(1600, 900));
	EXPECT_EQ(Loaded->GetFullscreenMode(), EWindowMode::Fullscreen);
	EXPECT_TRUE(Loaded->IsVSyncEnabled());
	EXPECT_EQ(Loaded->GetFrameRateLimit(), 144.0f);
	EXPECT_EQ(Loaded->GetShadowQuality(), 4);
	// Texture quality was never set by itself; its 1 shows that the overall level was saved group
	// by group.
	EXPECT_EQ(Loaded->GetTextureQuality(), 1);
	EXPECT_EQ(Loaded->GetResolutionScaleNormalized(), 0.0f);
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), FIntPoint(1920, 1080)) << "loading applies nothing";
}

TEST_F(FGameUserSettingsTest, OutdatedOrBrokenSettingsFallBackToDefaults)
{
	FTestEngineOptions Options;
	// Version 1 is not the current one, so the other values are ignored although each would be
	// valid.
	Options.UserIni.Add(TEXT("GameUserSettings"),
						TEXT("[/Script/Engine.GameUserSettings]\nVersion=1\nResolutionSizeX=640\nResolutionSizeY=480\nbUseVSync=True\n"));
	Reboot(Options);
	FDisplayModel::Get().ResetForTests();
	UGameUserSettings* Outdated = MakeSettings();
	EXPECT_EQ(Outdated->GetScreenResolution(), FIntPoint(1920, 1080));
	EXPECT_FALSE(Outdated->IsVSyncEnabled());

	// This time the version is right and the values are bad, so each is judged by itself.
	Options.UserIni.Add(TEXT("GameUserSettings"), FString::Printf(
													  TEXT("[/Script/Engine.GameUserSettings]\nVersion=%u\nResolutionSizeX=0\nResolutionSizeY=99999\nFullscreenMode=7\nFrameRateLimit=-5\n"), UGameUserSettings::CurrentVersion));
	Reboot(Options);
	FDisplayModel::Get().ResetForTests();
	UGameUserSettings* Broken = MakeSettings();
	// Neither 0 nor 99999 is usable, so the pair falls back to the default size.
	EXPECT_EQ(Broken->GetScreenResolution(), FIntPoint(1920, 1080));
	// An unknown mode number becomes Windowed, not the fullscreen window that the first test finds
	// by default.
	EXPECT_EQ(Broken->GetFullscreenMode(), EWindowMode::Windowed);
	// A negative limit becomes 0.
	EXPECT_EQ(Broken->GetFrameRateLimit(), 0.0f);
}

TEST_F(FGameUserSettingsTest, HdrOnlyWhereTheDisplayHasIt)
{
	UGameUserSettings* Settings = MakeSettings();
	EXPECT_FALSE(Settings->SupportsHDRDisplayOutput());
	// Without display support the request is dropped, in the settings as well as on the display.
	Settings->EnableHDRDisplayOutput(true, 1000);
	EXPECT_FALSE(Settings->IsHDREnabled());
	EXPECT_FALSE(FDisplayModel::Get().IsHDREnabled());

	FDisplayModel::Get().SetHDRSupported(true);
	// The request is made again because the refused one is not remembered.
	Settings->EnableHDRDisplayOutput(true, 1000);
	EXPECT_TRUE(Settings->IsHDREnabled());
	EXPECT_TRUE(FDisplayModel::Get().IsHDREnabled());
	EXPECT_EQ(Settings->GetCurrentHDRDisplayNits(), 1000);
}

TEST_F(FGameUserSettingsTest, AudioQualityWithinTheProjectLevels)
{
	FTestEngineOptions Options;
	// The leading plus signs append entries to the array, giving index 0 for Low and index 1 for
	// High.
	Options.ProjectIni.Add(TEXT("Engine"), TEXT("[/Script/Engine.AudioSettings]\n+QualityLevels=(DisplayName=NSLOCTEXT(\"\", \"Low\", \"Low\"),MaxChannels=16)\n+QualityLevels=(DisplayName=NSLOCTEXT(\"\", \"High\", \"High\"),MaxChannels=64)\n"));
	Reboot(Options);
	UAudioSettings* AudioSettings = GetMutableDefault<UAudioSettings>();
	// Reads the new ini into the default object, which the level checks below depend on.
	AudioSettings->LoadConfig();
	ASSERT_EQ(AudioSettings->QualityLevels.Num(), 2);
	EXPECT_EQ(AudioSettings->GetQualityLevelSettings(1).DisplayName.ToString(), TEXT("High"));
	// An index past the end gives the last level, here High with 64 channels.
	EXPECT_EQ(AudioSettings->GetQualityLevelSettings(7).MaxChannels, 64);

	UGameUserSettings* Settings = MakeSettings();
	Settings->SetAudioQualityLevel(1);
	EXPECT_EQ(Settings->GetAudioQualityLevel(), 1);
	Settings->SetAudioQualityLevel(5);
	// With two levels the highest index is 1, so 5 ends there; -1 below ends at 0.
	EXPECT_EQ(Settings->GetAudioQualityLevel(), 1);
	Settings->SetAudioQualityLevel(-1);
	EXPECT_EQ(Settings->GetAudioQualityLevel(), 0);
}
