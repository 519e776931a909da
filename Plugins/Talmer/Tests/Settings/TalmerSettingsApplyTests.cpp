// How setting values reach the engine: at start, on every write, and through the settings ticker.
#include "AudioDevice.h"
#include "Engine/DisplayModel.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "GameTestEngine.h"
#include "HAL/IConsoleManager.h"
#include "Internationalization/Internationalization.h"
#include "Kismet/GameplayStatics.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Scalability.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "Sound/SoundClass.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
	using namespace TalmerSettingIds;

	// Must match the SettingId of the ExtraVolumes entry in ConfigureOptions. That entry is what
	// ties this id to the SC_Ambience class, so a rename has to be made in both places.
	const FName AmbienceVolume(TEXT("Audio.Ambience"));

	// ConfigureGame registers these variables with the value 7. The settings write 0 or 1 to them,
	// so a 7 read back means the variable was left alone or has been given back.
	const TCHAR* const SharpUpscale = TEXT("r.Test.SharpUpscale");
	const TCHAR* const SmoothUpscale = TEXT("r.Test.SmoothUpscale");
	const TCHAR* const FastUpscale = TEXT("r.Test.FastUpscale");
	// Listed by two upscalers: the later entry decides its value.
	const TCHAR* const SharedUpscale = TEXT("r.Test.UpscaleShared");
	// Frame generation writes the same value to each listed variable the console knows, so these
	// two are expected to change together.
	const TCHAR* const FrameGen = TEXT("r.Test.FrameGen");
	const TCHAR* const FrameGenLatency = TEXT("r.Test.FrameGenLatency");

	// Failure messages and string comparisons go through gtest, which prints std::string as
	// readable text.
	std::string Utf8(const FString& Text)
	{
		return Text.ToUtf8();
	}

	// An unregistered variable yields a text no test expects, so a missing name shows up as a
	// failed comparison and not as a null dereference.
	FString GetVariable(const TCHAR* Name)
	{
		const IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name);
		return Variable ? Variable->GetString() : FString(TEXT("<none>"));
	}

	// An object path names the package and then the asset inside it, for example
	// /Game/Audio/SC_Music.SC_Music. The asset files themselves are added in ConfigureOptions.
	USoundClass* LoadClass(const TCHAR* Name)
	{
		return LoadObject<USoundClass>(nullptr, *FString::Printf(TEXT("/Game/Audio/%s.%s"), Name, Name));
	}

	FAudioDevice& MainDevice()
	{
		return *FAudioDeviceManager::Get().GetMainAudioDevice();
	}

	// A game with sound classes for every channel and a project volume, three upscalers and
	// frame-generation variables the "renderer" knows, two audio quality levels, an engine interface
	// scale of 1.25 and project input with its own axis configuration. StoreAtStart fills the user
	// settings record in its save slot before the game starts.
	class FTalmerSettingsApplyTest : public FTalmerGameTestBase
	{
	protected:
		// Derived fixtures that override this call it first and then add their own options, so the
		// project set up here is the same in every test of the document.
		void ConfigureOptions(FTestEngineOptions& Options) override
		{
			// The order of the Upscalers entries matters, because the stored value counts them
			// from 1: 1 is Sharp, 2 is Smooth, 3 is Fast, and 0 switches them off. The last
			// frame-generation name is not registered in ConfigureGame, which checks that an
			// unknown name does not keep the others from being set.
			Options.ProjectIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\n"
													  "MusicSoundClass=/Game/Audio/SC_Music.SC_Music\n"
													  "SfxSoundClass=/Game/Audio/SC_Effects.SC_Effects\n"
													  "VoiceSoundClass=/Game/Audio/SC_Voice.SC_Voice\n"
													  "UiSoundClass=/Game/Audio/SC_Interface.SC_Interface\n"
													  "+ExtraVolumes=(SettingId=\"Audio.Ambience\",SoundClass=/Game/Audio/SC_Ambience.SC_Ambience)\n"
													  "+Upscalers=(DisplayName=INVTEXT(\"Sharp\"),ConsoleVariables=(\"r.Test.SharpUpscale\"))\n"
													  "+Upscalers=(DisplayName=INVTEXT(\"Smooth\"),ConsoleVariables=(\"r.Test.SmoothUpscale\",\"r.Test.UpscaleShared\"))\n"
													  "+Upscalers=(DisplayName=INVTEXT(\"Fast\"),ConsoleVariables=(\"r.Test.UpscaleShared\",\"r.Test.FastUpscale\"))\n"
													  "+FrameGenerationVariables=r.Test.FrameGen\n"
													  "+FrameGenerationVariables=r.Test.FrameGenLatency\n"
													  "+FrameGenerationVariables=r.Test.NotARealVariable\n"));
			// The two quality levels differ in MaxChannels, so the channel count of the device
			// tells which one is active: 16 for level 0, 48 for level 1. A scale other than 1
			// shows whether the player's scale multiplies the engine's or replaces it.
			Options.ProjectIni.Add(TEXT("Engine"), TEXT("[/Script/Engine.UserInterfaceSettings]\nApplicationScale=1.25\n"
														"[/Script/Engine.AudioSettings]\n"
														"+QualityLevels=(DisplayName=INVTEXT(\"Low\"),MaxChannels=16)\n"
														"+QualityLevels=(DisplayName=INVTEXT(\"High\"),MaxChannels=48)\n"));
			// The two configured axes start from different values on purpose: MouseY is inverted
			// with sensitivity 0.5, Gamepad_RightY is not inverted and has its own dead zone and
			// exponent. The results then show which properties are multiplied, flipped, replaced
			// or kept.
			Options.ProjectIni.Add(TEXT("Input"), TEXT("[/Script/Engine.InputSettings]\n"
													   "+ActionMappings=(ActionName=\"Jump\",Key=SpaceBar)\n"
													   "+AxisMappings=(AxisName=\"Turn\",Scale=1.000000,Key=MouseX)\n"
													   "+AxisConfig=(AxisKeyName=\"MouseY\",AxisProperties=(DeadZone=0.0,Sensitivity=0.5,Exponent=1.0,bInvert=True))\n"
													   "+AxisConfig=(AxisKeyName=\"Gamepad_RightY\",AxisProperties=(DeadZone=0.25,Sensitivity=2.0,Exponent=3.0,bInvert=False))\n"));
			for (const TCHAR* Name : {TEXT("SC_Music"), TEXT("SC_Effects"), TEXT("SC_Voice"), TEXT("SC_Interface"), TEXT("SC_Ambience"), TEXT("SC_Default")})
			{
				Options.ProjectFiles.Add(FString::Printf(TEXT("Content/Audio/%s.uasset"), Name), TEXT("[Asset]\nClass=/Script/Engine.SoundClass\n"));
			}
		}

		// What is prepared here has to exist before the game instance starts, because the settings
		// read their record and touch the renderer and console variables during that start.
		void ConfigureGame(FGameTestOptions& Options) override
		{
			Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
			// As when the game is launched, the UI (and its renderer) exists before the game instance.
			if (!FSlateApplication::IsInitialized())
			{
				FSlateApplication::Create();
			}
			IConsoleManager& Console = IConsoleManager::Get();
			for (const TCHAR* Name : {SharpUpscale, SmoothUpscale, FastUpscale, SharedUpscale, FrameGen, FrameGenLatency})
			{
				// The initial 7 differs from both values the settings write, so a restored
				// variable cannot be mistaken for one that was switched on or off.
				Console.RegisterConsoleVariable(Name, 7, TEXT("test variable"));
			}
			UTalmerUserSettingsSave* Record = NewObject<UTalmerUserSettingsSave>();
			StoreAtStart(*Record);
			// An empty record is not saved, so a fixture that does not override StoreAtStart
			// begins without a record written here.
			if (Record->Values.Num() > 0 || Record->Strings.Num() > 0)
			{
				// Slot name and user index have to be the ones the settings load from. With
				// another slot the start tests would see defaults in place of the stored values.
				ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Record, TEXT("TalmerSettings"), 0));
			}
		}

		virtual void StoreAtStart(UTalmerUserSettingsSave& Record) {}

		void SetUp() override
		{
			// A fatal assertion leaves just the function it is in, so a failure in the base set-up
			// has to be checked for here. Otherwise the lines below would use a game instance that
			// may not exist.
			FTalmerGameTestBase::SetUp();
			if (HasFatalFailure())
			{
				return;
			}
			Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
			ASSERT_NE(Settings, nullptr);
		}

		UPlayerInput* GetPlayerInput() const
		{
			APlayerController* Controller = GetPlayerController(0);
			return Controller ? Controller->PlayerInput.Get() : nullptr;
		}

		// Returns the axis properties as the player's input holds them now, after project
		// configuration and player settings were combined.
		FInputAxisProperties GetAxis(const FKey& Key) const
		{
			FInputAxisProperties Properties;
			// No configured dead zone is negative, so a -1 in the result means nothing was read,
			// for instance because there is no player input.
			Properties.DeadZone = -1.f;
			if (UPlayerInput* Input = GetPlayerInput())
			{
				Input->GetAxisProperties(Key, Properties);
			}
			return Properties;
		}

		UTalmerSettingsSubsystem* Settings = nullptr;
	};

	// Starts the game with a value stored for most settings and with saved engine display
	// settings, so a test can tell what start-up alone puts in force.
	class FTalmerSettingsStartTest : public FTalmerSettingsApplyTest
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& Options) override
		{
			FTalmerSettingsApplyTest::ConfigureOptions(Options);
			// The version has to be the current one, since the engine discards saved user settings
			// of another version and goes back to defaults. FullscreenMode 2 is windowed mode.
			Options.UserIni.Add(TEXT("GameUserSettings"), FString::Printf(TEXT("[/Script/Engine.GameUserSettings]\nVersion=%u\nResolutionSizeX=1280\nResolutionSizeY=720\n"
																			   "FullscreenMode=2\nbUseVSync=True\n[ScalabilityGroups]\nsg.ShadowQuality=1\n"),
																		  UGameUserSettings::CurrentVersion));
		}

		// The six volumes all differ, so a volume sent to the wrong sound class is noticed.
		// Choices and switches are stored as floats too; the language is text and goes into the
		// separate Strings map.
		void StoreAtStart(UTalmerUserSettingsSave& Record) override
		{
			Record.Values.Add(DisplayBrightness, 0.8f);
			Record.Values.Add(AccessibilityColorVision, 2.f);
			Record.Values.Add(AccessibilityColorVisionStrength, 0.46f);
			Record.Values.Add(AccessibilityInterfaceScale, 1.5f);
			Record.Values.Add(AccessibilitySafeZone, 0.9f);
			Record.Values.Add(AccessibilityTextSize, 2.f);
			Record.Values.Add(AccessibilityHighContrast, 1.f);
			Record.Values.Add(DisplayMotionBlur, 0.f);
			Record.Values.Add(DisplayAntiAliasingMethod, 1.f);
			Record.Values.Add(DisplayUpscaler, 2.f);
			Record.Values.Add(DisplayFrameGeneration, 1.f);
			Record.Values.Add(AudioQuality, 1.f);
			Record.Values.Add(AudioMaster, 0.5f);
			Record.Values.Add(AudioMusic, 0.25f);
			Record.Values.Add(AudioEffects, 0.75f);
			Record.Values.Add(AudioDialogue, 0.6f);
			Record.Values.Add(AudioInterface, 0.4f);
			Record.Values.Add(AmbienceVolume, 0.3f);
			Record.Values.Add(ControlsMouseSensitivity, 2.f);
			Record.Values.Add(ControlsInvertLook, 1.f);
			Record.Values.Add(ControlsStickDeadZone, 0.35f);
			Record.Values.Add(ControlsVibration, 0.f);
			Record.Strings.Add(GameLanguage, TEXT("de"));
		}
	};

	// The command line asks for French and the record for German, so the current culture tells
	// which of the two won.
	class FTalmerSettingsCommandLineCultureTest : public FTalmerSettingsApplyTest
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& Options) override
		{
			FTalmerSettingsApplyTest::ConfigureOptions(Options);
			Options.CommandLine = TEXT("-TalmerSkipIntro culture=fr");
		}
		void StoreAtStart(UTalmerUserSettingsSave& Record) override { Record.Strings.Add(GameLanguage, TEXT("de")); }
	};
}

// Everything checked before the TickSeconds call must come from start-up alone. Ticking earlier
// would hide a setting that is applied too late, and would break the two checks that the volumes
// are still at 1.
TEST_F(FTalmerSettingsStartTest, StoredValuesAreInForceBeforeAnyScreenAndVolumesFromTheFirstTick)
{
	// The engine's own display settings, and ours over them.
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), FIntPoint(1280, 720));
	EXPECT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::Windowed);
	EXPECT_TRUE(FDisplayModel::Get().IsVSyncEnabled());
	EXPECT_EQ(Scalability::GetQualityLevels().ShadowQuality, 1);
	// Display gamma is 1.7 plus the brightness: 1.7 + 0.8 = 2.5.
	EXPECT_FLOAT_EQ(GEngine->DisplayGamma, 2.5f);
	// The engine's scale times the player's: 1.25 * 1.5 = 1.875.
	EXPECT_FLOAT_EQ(GetDefault<UUserInterfaceSettings>()->ApplicationScale, 1.875f);
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("de"));

	const FSlateSoftwareRenderer* Renderer = FSlateApplication::Get().GetSoftwareRenderer();
	ASSERT_NE(Renderer, nullptr);
	EXPECT_EQ(Renderer->GetColorVisionDeficiencyType(), EColorVisionDeficiency::Deuteranope);
	// Severity is a whole number from 0 to 10, so the stored strength 0.46 becomes 4.6 and is
	// rounded to 5.
	EXPECT_EQ(Renderer->GetColorVisionDeficiencySeverity(), 5);
	EXPECT_TRUE(Renderer->GetCorrectDeficiency());
	// The filter is meant to help the player, so the correction is shown as it is and not with the
	// deficiency simulated on top of it.
	EXPECT_FALSE(Renderer->GetShowCorrectionWithDeficiency());

	EXPECT_FLOAT_EQ(TalmerUI::GetSafeZone(), 0.9f);
	// Text size 2 enlarges the base style by 1.3, and the result is rounded because font sizes are
	// whole numbers here.
	EXPECT_EQ(TalmerUI::GetStyle()->BodySize, FMath::RoundToInt(TalmerUI::GetBaseStyle()->BodySize * 1.3f));
	EXPECT_EQ(TalmerUI::GetStyle()->Text, FLinearColor(1.f, 1.f, 1.f, 1.f)) << "high contrast";

	struct FVariableCase
	{
		const TCHAR* Name;
		const TCHAR* Expected;
	};
	// The stored upscaler is 2, Smooth. Walking the list in order, Sharp gets 0, Smooth and the
	// shared variable get 1, then Fast sets the shared variable and its own to 0. That is why the
	// shared one ends at 0 although Smooth lists it.
	const FVariableCase Variables[] = {
		// A number variable shows a number's text.
		{TEXT("r.MotionBlur.Amount"), TEXT("0.0")},
		{TEXT("r.DefaultFeature.AntiAliasing"), TEXT("1")},
		{SharpUpscale, TEXT("0")},
		{SmoothUpscale, TEXT("1")},
		{SharedUpscale, TEXT("0")},
		{FastUpscale, TEXT("0")},
		{FrameGen, TEXT("1")},
		{FrameGenLatency, TEXT("1")},
	};
	for (const FVariableCase& Case : Variables)
	{
		EXPECT_EQ(GetVariable(Case.Name), Case.Expected) << Utf8(Case.Name);
		// A console variable ignores a write of lower priority than its last one. With code
		// priority, a later scalability or project-setting write cannot undo the player's choice.
		EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable(Case.Name)->GetSetBy(), ECVF_SetByCode) << Utf8(Case.Name);
	}
	EXPECT_EQ(GEngine->GetGameUserSettings()->GetAudioQualityLevel(), 1);
	EXPECT_EQ(MainDevice().GetMaxChannels(), 48);

	// No world was pushed into yet: until the first tick the engine's own volumes are heard.
	USoundClass* Music = LoadClass(TEXT("SC_Music"));
	ASSERT_NE(Music, nullptr);
	// The stored master volume is 0.5 and the stored music volume 0.25, so a 1 here shows that
	// neither has been pushed.
	EXPECT_FLOAT_EQ(MainDevice().GetTransientMasterVolume(), 1.f);
	EXPECT_FLOAT_EQ(MainDevice().GetMixVolumeForClass(Music), 1.f);

	// A quarter of a second is enough for the settings ticker to make its first visit, which
	// pushes the volumes and configures the player's input.
	TickSeconds(0.25);
	EXPECT_FLOAT_EQ(MainDevice().GetTransientMasterVolume(), 0.5f);
	struct FVolumeCase
	{
		const TCHAR* SoundClass;
		float Expected;
	};
	// The first four classes come from the project's fixed channels, SC_Ambience from its
	// ExtraVolumes list; both kinds have to arrive in the same mix.
	const FVolumeCase Volumes[] = {
		{TEXT("SC_Music"), 0.25f}, {TEXT("SC_Effects"), 0.75f}, {TEXT("SC_Voice"), 0.6f}, {TEXT("SC_Interface"), 0.4f}, {TEXT("SC_Ambience"), 0.3f}};
	for (const FVolumeCase& Case : Volumes)
	{
		EXPECT_FLOAT_EQ(MainDevice().GetMixVolumeForClass(LoadClass(Case.SoundClass)), Case.Expected) << Utf8(Case.SoundClass);
	}

	// The first tick also gave the player their controls: the project's axis configuration times
	// the player's sensitivity, its invert flag flipped by the player's, dead zones on gamepad keys.
	const FInputAxisProperties MouseX = GetAxis(EKeys::MouseX);
	// The project has no entry for MouseX, so the player's sensitivity of 2 applies to a base of
	// 1. The stored invert option concerns the vertical axis and leaves this one alone, and the
	// stick dead zone does not touch a mouse axis.
	EXPECT_FLOAT_EQ(MouseX.Sensitivity, 2.f);
	EXPECT_FALSE(MouseX.bInvert);
	EXPECT_FLOAT_EQ(MouseX.DeadZone, 0.f);
	const FInputAxisProperties MouseY = GetAxis(EKeys::MouseY);
	// The project's 0.5 times the player's 2 gives 1.
	EXPECT_FLOAT_EQ(MouseY.Sensitivity, 1.f);
	EXPECT_FALSE(MouseY.bInvert) << "the project inverts, and so does the player";
	const FInputAxisProperties RightY = GetAxis(EKeys::Gamepad_RightY);
	// The mouse sensitivity of 2 must not leak into the gamepad: it would give 4. No gamepad
	// sensitivity is stored, so the project's 2 stays.
	EXPECT_FLOAT_EQ(RightY.Sensitivity, 2.f);
	EXPECT_TRUE(RightY.bInvert);
	// The dead zone replaces the project's 0.25 and is not multiplied with it.
	EXPECT_FLOAT_EQ(RightY.DeadZone, 0.35f);
	EXPECT_FLOAT_EQ(RightY.Exponent, 3.f) << "the curve stays the project's";
	EXPECT_FLOAT_EQ(GetAxis(EKeys::Gamepad_LeftX).Sensitivity, 1.f);
	// The dead zone also reaches a stick axis that the project does not configure.
	EXPECT_FLOAT_EQ(GetAxis(EKeys::Gamepad_LeftX).DeadZone, 0.35f);
	EXPECT_FALSE(GetPlayerController(0)->bForceFeedbackEnabled);
}

// After the first tick the mix is in place, and each write has to change it directly: no further
// tick is run before the checks.
TEST_F(FTalmerSettingsStartTest, WritesBetweenTicksChangeThePushedMixAndTheDevice)
{
	TickSeconds(0.25);
	USoundClass* Music = LoadClass(TEXT("SC_Music"));
	Settings->SetValue(AudioMusic, 0.9f);
	EXPECT_FLOAT_EQ(MainDevice().GetMixVolumeForClass(Music), 0.9f);
	Settings->SetValue(AudioMusic, 3.f);
	EXPECT_FLOAT_EQ(MainDevice().GetMixVolumeForClass(Music), 1.f) << "clamped where used";
	// Clearing removes the stored value, so the setting's own default of 0.8 is heard, not the
	// 0.25 the game was started with.
	Settings->ClearValue(AudioMusic);
	EXPECT_FLOAT_EQ(MainDevice().GetMixVolumeForClass(Music), 0.8f) << "the default";
	Settings->SetValue(AmbienceVolume, 0.f);
	EXPECT_FLOAT_EQ(MainDevice().GetMixVolumeForClass(LoadClass(TEXT("SC_Ambience"))), 0.f);
	// A negative volume is clamped to 0, which mutes the game.
	Settings->SetValue(AudioMaster, -1.f);
	EXPECT_FLOAT_EQ(MainDevice().GetTransientMasterVolume(), 0.f);
}

// Each id the settings put in force reaches the engine on its own write, not only together with
// the others at start.
TEST_F(FTalmerSettingsStartTest, EachIdTakesEffectOnItsOwnWrite)
{
	// Volumes and controls arrive with the ticker's first visit. Ticking first makes the probes
	// begin from the stored start values.
	TickSeconds(0.25);
	const UTalmerStyle* Base = TalmerUI::GetBaseStyle();
	ASSERT_NE(Base, nullptr);
	// Probe is a function and not a value, because it is called twice: once before the write and
	// once after it. Switches are turned into 1 or 0 so that one float comparison serves every
	// case.
	struct FCase
	{
		FName Id;
		float Value;
		TFunction<float()> Probe;
		float Expected;
	};
	// The style probes ask for the style anew at each call, so they also see a style that was
	// rebuilt by the write. The cases share one running game, and a value written by one case
	// stays in force for the next.
	const FCase Cases[] = {
		{ControlsMouseSensitivity, 3.f, [&]
		 { return GetAxis(EKeys::MouseX).Sensitivity; },
		 3.f},
		// The project inverts the mouse's Y axis; the player no longer does.
		{ControlsInvertLook, 0.f, [&]
		 { return GetAxis(EKeys::MouseY).bInvert ? 1.f : 0.f; },
		 1.f},
		{ControlsStickDeadZone, 0.5f, [&]
		 { return GetAxis(EKeys::Gamepad_LeftX).DeadZone; },
		 0.5f},
		{AudioEffects, 0.2f, [&]
		 { return MainDevice().GetMixVolumeForClass(LoadClass(TEXT("SC_Effects"))); },
		 0.2f},
		{AudioDialogue, 0.3f, [&]
		 { return MainDevice().GetMixVolumeForClass(LoadClass(TEXT("SC_Voice"))); },
		 0.3f},
		{AudioInterface, 0.1f, [&]
		 { return MainDevice().GetMixVolumeForClass(LoadClass(TEXT("SC_Interface"))); },
		 0.1f},
		{AccessibilityTextSize, 0.f, []
		 { return (float)TalmerUI::GetStyle()->BodySize; },
		 (float)Base->BodySize},
		{AccessibilityHighContrast, 0.f, []
		 { return TalmerUI::GetStyle()->Text == TalmerUI::GetBaseStyle()->Text ? 1.f : 0.f; },
		 1.f},
	};
	for (const FCase& Case : Cases)
	{
		// If the expected value were already there, the check after the write would prove nothing.
		// For the stick dead zone, the start left 0.35 and the write has to bring 0.5.
		ASSERT_NE(Case.Probe(), Case.Expected) << Utf8(Case.Id.ToString()) << ": the start left it elsewhere";
		Settings->SetValue(Case.Id, Case.Value);
		EXPECT_FLOAT_EQ(Case.Probe(), Case.Expected) << Utf8(Case.Id.ToString());
	}
}

// This fixture stores no record, so the settings begin at their defaults, and no tick is run
// between a write and its check.
TEST_F(FTalmerSettingsApplyTest, EachWriteTakesEffectAtOnce)
{
	// Brightness is the display gamma, 1.7 plus the clamped value.
	struct FGammaCase
	{
		float Value;
		float Gamma;
	};
	// The value is clamped to 0..1 before it is added: 0.5 gives 2.2, 2 counts as 1 and gives 2.7,
	// and -1 counts as 0 and gives 1.7.
	for (const FGammaCase& Case : {FGammaCase{0.5f, 2.2f}, FGammaCase{2.f, 2.7f}, FGammaCase{-1.f, 1.7f}, FGammaCase{0.25f, 1.95f}})
	{
		Settings->SetValue(DisplayBrightness, Case.Value);
		EXPECT_FLOAT_EQ(GEngine->DisplayGamma, Case.Gamma) << Case.Value;
	}

	// The colour-vision filter always corrects; normal vision sends no severity.
	struct FVisionCase
	{
		float Mode;
		float Strength;
		EColorVisionDeficiency Type;
		int32 Severity;
	};
	// The mode is rounded, so 3.4 is 3, Tritanope. An unknown mode such as 7 means normal vision
	// and is not clamped to the nearest mode. Strength is clamped to 0..1 and then multiplied by
	// 10: 3 gives 10, -0.5 gives 0.
	const FVisionCase Visions[] = {
		{2.f, 0.46f, EColorVisionDeficiency::Deuteranope, 5},
		{1.f, 1.f, EColorVisionDeficiency::Protanope, 10},
		{3.4f, 3.f, EColorVisionDeficiency::Tritanope, 10},
		{1.f, -0.5f, EColorVisionDeficiency::Protanope, 0},
		{0.f, 1.f, EColorVisionDeficiency::NormalVision, 0},
		{7.f, 1.f, EColorVisionDeficiency::NormalVision, 0},
	};
	const FSlateSoftwareRenderer* Renderer = FSlateApplication::Get().GetSoftwareRenderer();
	ASSERT_NE(Renderer, nullptr);
	for (const FVisionCase& Case : Visions)
	{
		// Either id makes the filter follow both values.
		Settings->SetValue(AccessibilityColorVision, Case.Mode);
		Settings->SetValue(AccessibilityColorVisionStrength, Case.Strength);
		EXPECT_EQ(Renderer->GetColorVisionDeficiencyType(), Case.Type) << Case.Mode;
		EXPECT_EQ(Renderer->GetColorVisionDeficiencySeverity(), Case.Severity) << Case.Mode << " " << Case.Strength;
		EXPECT_TRUE(Renderer->GetCorrectDeficiency());
	}

	// The interface scale multiplies the engine's own, and the viewport's widgets are laid out at
	// it (at 1080 lines the resolution adds nothing).
	FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
	// The case type is reused here, with Gamma holding the expected scale. The player's scale is
	// limited to 0.5..2 before it is multiplied by 1.25: 3 gives 2 * 1.25 = 2.5, and 0.2 gives 0.5
	// * 1.25 = 0.625.
	for (const FGammaCase& Case : {FGammaCase{3.f, 2.5f}, FGammaCase{0.2f, 0.625f}, FGammaCase{1.f, 1.25f}})
	{
		Settings->SetValue(AccessibilityInterfaceScale, Case.Value);
		EXPECT_FLOAT_EQ(GetDefault<UUserInterfaceSettings>()->ApplicationScale, Case.Gamma) << Case.Value;
		EXPECT_NEAR(FUITestHelpers::GetViewportScale(), Case.Gamma, 1e-4f) << Case.Value;
	}

	// Style options move the style version on; an id the engine knows nothing of changes nothing.
	const int32 Version = TalmerUI::GetStyleVersion();
	Settings->SetValue(AccessibilitySafeZone, 0.85f);
	EXPECT_FLOAT_EQ(TalmerUI::GetSafeZone(), 0.85f);
	EXPECT_GT(TalmerUI::GetStyleVersion(), Version);
	const TArray<FConsoleVariableSetRecord> SetsBefore = IConsoleManager::Get().GetSetLog();
	// Counting entries in the set log also catches a write that leaves a variable at the value it
	// already had, which comparing values would miss.
	Settings->SetValue(GameFieldOfView, 100.f);
	Settings->SetValue(FName(TEXT("MyGame.GoreLevel")), 2.f);
	EXPECT_EQ(IConsoleManager::Get().GetSetLog().Num(), SetsBefore.Num());

	// Controls reach the player at once, not only on the ticker's first visit.
	Settings->SetValue(ControlsGamepadSensitivity, 0.01f);
	Settings->SetValue(ControlsInvertLookX, 1.f);
	// The sensitivity 0.01 is raised to the lower limit of 0.05, so the stick cannot be made
	// useless. The horizontal invert option covers both the stick and the mouse.
	EXPECT_FLOAT_EQ(GetAxis(EKeys::Gamepad_RightX).Sensitivity, 0.05f);
	EXPECT_TRUE(GetAxis(EKeys::Gamepad_RightX).bInvert);
	EXPECT_TRUE(GetAxis(EKeys::MouseX).bInvert);
	Settings->SetValue(ControlsVibration, 0.f);
	EXPECT_FALSE(GetPlayerController(0)->bForceFeedbackEnabled);
	// Vibration is on by default, so removing the stored 0 switches force feedback on again.
	Settings->ClearValue(ControlsVibration);
	EXPECT_TRUE(GetPlayerController(0)->bForceFeedbackEnabled);
}

TEST_F(FTalmerSettingsApplyTest, ASettingWithoutStoredValueGivesTheEngineItsOwnValueBack)
{
	// The engine's values before the settings first touch them.
	IConsoleManager::Get().FindConsoleVariable(SmoothUpscale)->Set(TEXT("5"), ECVF_SetByProjectSetting);
	// These writes have to come before the first upscaler setting, because the settings remember
	// what a variable held when they first change it. Project-setting priority ranks below code,
	// so the settings can still overwrite it. The values 5, 4 and 7 show that each variable gets
	// its own value back.
	IConsoleManager::Get().FindConsoleVariable(FastUpscale)->Set(TEXT("4"), ECVF_SetByProjectSetting);
	// Read before any motion-blur write, as the value to expect after a clear. The table below
	// keeps a raw pointer into this string, so it must outlive the table.
	const FString EngineMotionBlur = GetVariable(TEXT("r.MotionBlur.Amount"));

	// Before the settings ever changed a variable there is nothing to give back.
	Settings->ClearValue(DisplayUpscaler);
	EXPECT_EQ(GetVariable(FastUpscale), TEXT("4"));
	EXPECT_EQ(GetVariable(SharpUpscale), TEXT("7"));

	// Set lists what the variables hold after the write, Restored what they hold after the value
	// is cleared again.
	struct FCase
	{
		FName Id;
		float Value;
		TArray<TPair<const TCHAR*, const TCHAR*>> Set;
		TArray<TPair<const TCHAR*, const TCHAR*>> Restored;
	};
	// The anti-aliasing value 3.4 is rounded to 3. For upscaler 3, Smooth first sets the shared
	// variable to 0 and then Fast sets it to 1, the reverse of what happens with upscaler 2. The
	// two upscaler cases run one after the other, so the second also shows that restoring works
	// more than once.
	const FCase Cases[] = {
		{DisplayMotionBlur, 0.f, {{TEXT("r.MotionBlur.Amount"), TEXT("0.0")}}, {{TEXT("r.MotionBlur.Amount"), *EngineMotionBlur}}},
		{DisplayAntiAliasingMethod, 3.4f, {{TEXT("r.DefaultFeature.AntiAliasing"), TEXT("3")}}, {{TEXT("r.DefaultFeature.AntiAliasing"), TEXT("2")}}},
		{DisplayUpscaler, 3.f, {{SharpUpscale, TEXT("0")}, {SmoothUpscale, TEXT("0")}, {SharedUpscale, TEXT("1")}, {FastUpscale, TEXT("1")}}, {{SharpUpscale, TEXT("7")}, {SmoothUpscale, TEXT("5")}, {SharedUpscale, TEXT("7")}, {FastUpscale, TEXT("4")}}},
		// Once stored, 0 switches every upscaler off.
		{DisplayUpscaler, 0.f, {{SharpUpscale, TEXT("0")}, {SmoothUpscale, TEXT("0")}, {SharedUpscale, TEXT("0")}, {FastUpscale, TEXT("0")}}, {{SmoothUpscale, TEXT("5")}}},
		{DisplayFrameGeneration, 1.f, {{FrameGen, TEXT("1")}, {FrameGenLatency, TEXT("1")}}, {{FrameGen, TEXT("7")}, {FrameGenLatency, TEXT("7")}}},
	};
	for (const FCase& Case : Cases)
	{
		Settings->SetValue(Case.Id, Case.Value);
		for (const TPair<const TCHAR*, const TCHAR*>& Expected : Case.Set)
		{
			EXPECT_EQ(GetVariable(Expected.Key), Expected.Value) << Utf8(Case.Id.ToString()) << " " << Utf8(Expected.Key);
		}
		Settings->ClearValue(Case.Id);
		for (const TPair<const TCHAR*, const TCHAR*>& Expected : Case.Restored)
		{
			EXPECT_EQ(GetVariable(Expected.Key), Expected.Value) << Utf8(Case.Id.ToString()) << " cleared " << Utf8(Expected.Key);
		}
	}

	// A motion-blur value of 1 asks for the engine's own too; the method read back is the engine's.
	Settings->SetValue(DisplayMotionBlur, 0.f);
	// The 0 written just before takes the variable away from the engine's value; without it this
	// write would have nothing to give back.
	Settings->SetValue(DisplayMotionBlur, 1.f);
	EXPECT_EQ(GetVariable(TEXT("r.MotionBlur.Amount")), EngineMotionBlur);
	EXPECT_EQ(Settings->GetEngineDefault(DisplayAntiAliasingMethod), 2.f);

	// What the engine had when the settings first changed a variable is what comes back, even when the
	// engine changed it since.
	Settings->SetValue(DisplayAntiAliasingMethod, 0.f);
	// Written with code priority, as a lower one would be ignored after the settings' own write.
	// The variable goes from 2 to 0 by the setting, to 1 by this line, and back to 2 by the clear.
	IConsoleManager::Get().FindConsoleVariable(TEXT("r.DefaultFeature.AntiAliasing"))->Set(TEXT("1"), ECVF_SetByCode);
	Settings->ClearValue(DisplayAntiAliasingMethod);
	EXPECT_EQ(GetVariable(TEXT("r.DefaultFeature.AntiAliasing")), TEXT("2"));
}

TEST_F(FTalmerSettingsApplyTest, MotionBlurFallsBackToTheQualityVariable)
{
	// The variable has to be gone before the first motion-blur write, so that the settings find
	// just the quality variable to use.
	IConsoleManager::Get().UnregisterConsoleObject(TEXT("r.MotionBlur.Amount"));
	// The quality variable takes whole levels, so 0.2 ends up as 0, blur off. The 4 expected after
	// the clear is the level it had before.
	Settings->SetValue(DisplayMotionBlur, 0.2f);
	EXPECT_EQ(GetVariable(TEXT("r.MotionBlurQuality")), TEXT("0"));
	Settings->ClearValue(DisplayMotionBlur);
	EXPECT_EQ(GetVariable(TEXT("r.MotionBlurQuality")), TEXT("4"));
}

TEST_F(FTalmerSettingsApplyTest, AudioQualityAndHDRFollowTheStoredChoiceOnly)
{
	UGameUserSettings* UserSettings = GEngine->GetGameUserSettings();
	Settings->SetValue(AudioQuality, 1.f);
	EXPECT_EQ(UserSettings->GetAudioQualityLevel(), 1);
	EXPECT_EQ(MainDevice().GetMaxChannels(), 48);
	// Clearing goes back to level 0, and the device follows with that level's 16 channels.
	Settings->ClearValue(AudioQuality);
	EXPECT_EQ(UserSettings->GetAudioQualityLevel(), 0) << "the level found at start";
	EXPECT_EQ(MainDevice().GetMaxChannels(), 16);

	// Without a display that supports it, nothing asks for HDR.
	Settings->SetValue(DisplayHDR, 1.f);
	EXPECT_FALSE(UserSettings->IsHDREnabled());
	FDisplayModel::Get().SetHDRSupported(true);
	// The value is already 1 from the write above, so this also shows that writing an unchanged
	// value applies it again. The support flag alone switches nothing on.
	Settings->SetValue(DisplayHDR, 1.f);
	EXPECT_TRUE(UserSettings->IsHDREnabled());
	EXPECT_EQ(UserSettings->GetCurrentHDRDisplayNits(), 1000);
	// With no stored value HDR stays as it is.
	Settings->ClearValue(DisplayHDR);
	EXPECT_TRUE(UserSettings->IsHDREnabled());
	// A stored 0 is a choice and switches HDR off, unlike a missing value, which leaves it as it
	// was.
	Settings->SetValue(DisplayHDR, 0.f);
	EXPECT_FALSE(UserSettings->IsHDREnabled());
}

TEST_F(FTalmerSettingsApplyTest, BindingsReachEachPlayerAndRemovedOverridesGiveWayToTheProject)
{
	FTalmerBindingId Jump;
	Jump.Name = TEXT("Jump");
	// Asks for the player's input at each call, so it keeps working after the input object is
	// replaced below. The keys come in mapping order, and the comparisons depend on that order.
	auto JumpKeys = [this]()
	{
		TArray<FKey> Keys;
		for (const FInputActionKeyMapping& Mapping : GetPlayerInput()->ActionMappings)
		{
			if (Mapping.ActionName == TEXT("Jump"))
			{
				Keys.Add(Mapping.Key);
			}
		}
		return Keys;
	};
	// The key lookup dereferences the player input, so this has to hold before its first call.
	ASSERT_NE(GetPlayerInput(), nullptr);

	// A mapping the game added to a player input the settings have not met yet is left alone while
	// no override exists.
	GetPlayerInput()->AddActionMapping(FInputActionKeyMapping(TEXT("Jump"), EKeys::J));
	Settings->ApplyToPlayers();
	EXPECT_EQ(JumpKeys(), (TArray<FKey>{EKeys::SpaceBar, EKeys::J}));

	// The ticker configures the input (no override: nothing to lay over it), then overrides apply.
	TickSeconds(0.25);
	Settings->SetBinding(Jump, ETalmerBindingSlot::Primary, EKeys::K, 0);
	// Once an override exists, the action's mappings are rebuilt from the project's plus the
	// override. K takes the place of SpaceBar, and the J added by hand is gone.
	EXPECT_EQ(JumpKeys(), (TArray<FKey>{EKeys::K}));
	// Removing the last override returns a configured input to the project's mappings.
	Settings->SetBinding(Jump, ETalmerBindingSlot::Primary, EKeys::SpaceBar, 0);
	// Binding the key the project already uses leaves no override behind. J does not return,
	// because the project's mappings are restored and not the ones found earlier.
	EXPECT_EQ(JumpKeys(), (TArray<FKey>{EKeys::SpaceBar}));

	// A new controller's input gets the bindings within one tick of its appearance.
	Settings->SetBinding(Jump, ETalmerBindingSlot::Primary, EKeys::L, 0);
	APlayerController* Controller = GetPlayerController(0);
	// A fresh input object starts with the project's mappings and knows nothing of the override,
	// which the next check confirms before the ticker has seen it.
	Controller->PlayerInput = NewObject<UPlayerInput>(Controller);
	EXPECT_EQ(JumpKeys(), (TArray<FKey>{EKeys::SpaceBar}));
	TickSeconds(0.25);
	EXPECT_EQ(JumpKeys(), (TArray<FKey>{EKeys::L}));
}

TEST_F(FTalmerSettingsApplyTest, LanguageSwitchesAtOnceAndAnEmptyOneIsTheSystemLanguage)
{
	Settings->SetString(GameLanguage, TEXT("fr"));
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("fr"));
	Settings->SetString(GameLanguage, FString());
	// The system language of the test engine is English, which is what both an empty and a missing
	// language lead to.
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("en"));
	// Switching away from English first gives the clear something to change; otherwise the last
	// check would pass even if clearing did nothing.
	Settings->SetString(GameLanguage, TEXT("de"));
	Settings->ClearValue(GameLanguage);
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("en"));
}

// The language is tried at each point where it could be applied: at start, on a write, on a clear
// and when all settings are applied again.
TEST_F(FTalmerSettingsCommandLineCultureTest, TheCommandLineLanguageHoldsForTheWholeRun)
{
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("fr")) << "the stored language does not take effect at start";
	Settings->SetString(GameLanguage, TEXT("es"));
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("fr")) << "nor when written";
	Settings->ClearValue(GameLanguage);
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("fr")) << "nor when cleared";
	// Stored again because the clear removed it; without a stored language, applying all settings
	// would have nothing that could displace French.
	Settings->SetString(GameLanguage, TEXT("es"));
	Settings->ApplyAllSettings();
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("fr"));
}
