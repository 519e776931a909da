// The extra rows: the engine features they offer only where the engine has them, the values their
// options stand for, and resets that give the engine its own value back.
#include "Engine/DisplayModel.h"
#include "HAL/IConsoleManager.h"
#include "Settings/Rows/TalmerExtraSetting.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "TalmerSettingRowsTestTypes.h"

namespace
{
	using namespace TalmerSettingIds;
	using E = ETalmerExtraSetting;

	FString GetVariable(const TCHAR* Name)
	{
		const IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name);
		return Variable ? Variable->GetString() : FString(TEXT("<none>"));
	}

	// Builds an audio quality level with just a display name, as culture-invariant text that does
	// not change with the language.
	FAudioQualitySettings Level(const TCHAR* Name)
	{
		FAudioQualitySettings Settings;
		Settings.DisplayName = FText::AsCultureInvariant(Name);
		return Settings;
	}

	// Console variables live in one manager for the whole process, so the fixture remembers those
	// it adds and takes them out again after the test. Rows are made through Row, with or without
	// the settings subsystem behind them.
	class FTalmerExtraSettingTest : public FTalmerSettingRowsTest
	{
	protected:
		void TearDown() override
		{
			for (const FString& Name : Registered)
			{
				// False drops the variable's state as well, so a later registration under the same
				// name starts from its own default.
				IConsoleManager::Get().UnregisterConsoleObject(*Name, false);
			}
			FTalmerSettingRowsTest::TearDown();
		}

		// A variable a test registers stands for an engine that has the feature; the next test's
		// engine may not have it, so it goes with the test.
		IConsoleVariable* RegisterVariable(const TCHAR* Name, const TCHAR* Help)
		{
			// The lookup has to come before the registration. A variable that already existed is
			// not noted, so TearDown leaves it registered.
			if (IConsoleManager::Get().FindConsoleVariable(Name) == nullptr)
			{
				Registered.Add(Name);
			}
			return IConsoleManager::Get().RegisterConsoleVariable(Name, 0, Help);
		}

		// Names of the variables that did not exist before the test registered them; TearDown
		// unregisters exactly these.
		TArray<FString> Registered;

		UTalmerSetting_Extra* Row(ETalmerExtraSetting Setting, bool bWithSettings = true)
		{
			// With bWithSettings false the row has no subsystem behind it, the state the last test
			// checks.
			UTalmerSetting_Extra* Made = MakeRow<UTalmerSetting_Extra>(bWithSettings);
			Made->Setting = Setting;
			return Made;
		}
	};
}

TEST_F(FTalmerExtraSettingTest, EveryRowHasItsKindLabelAndDescription)
{
	struct FCase
	{
		ETalmerExtraSetting Setting;
		FName Id;
		ETalmerSettingType Type;
		const char* Label;
		bool bPreviews;
	};
	// The last column is what PreviewsScene must return: among these rows just motion blur, the
	// anti-aliasing method, the upscaler and frame generation say yes.
	const FCase Cases[] = {
		{E::MotionBlur, DisplayMotionBlur, ETalmerSettingType::Toggle, "Motion Blur", true},
		{E::AntiAliasingMethod, DisplayAntiAliasingMethod, ETalmerSettingType::Choice, "Anti-Aliasing Method", true},
		{E::HDROutput, DisplayHDR, ETalmerSettingType::Toggle, "HDR Output", false},
		{E::Upscaler, DisplayUpscaler, ETalmerSettingType::Choice, "Upscaler", true},
		{E::FrameGeneration, DisplayFrameGeneration, ETalmerSettingType::Toggle, "Frame Generation", true},
		{E::AudioQuality, AudioQuality, ETalmerSettingType::Choice, "Audio Quality", false},
		{E::AudioOutputDevice, AudioOutputDevice, ETalmerSettingType::Choice, "Audio Output", false},
		{E::InvertLookX, ControlsInvertLookX, ETalmerSettingType::Toggle, "Invert Horizontal Look", false},
		{E::StickDeadZone, ControlsStickDeadZone, ETalmerSettingType::Slider, "Stick Dead Zone", false},
		{E::ShowHUD, GameShowHUD, ETalmerSettingType::Toggle, "Show HUD", false},
		{E::ShowCrosshair, GameShowCrosshair, ETalmerSettingType::Toggle, "Show Crosshair", false},
		{E::ShowHints, GameShowHints, ETalmerSettingType::Toggle, "Show Hints", false},
		{E::SafeZone, AccessibilitySafeZone, ETalmerSettingType::Slider, "Screen Safe Zone", false},
		{E::HighContrast, AccessibilityHighContrast, ETalmerSettingType::Toggle, "High Contrast", false},
		{E::TextSize, AccessibilityTextSize, ETalmerSettingType::Choice, "Text Size", false},
		{E::HoldToConfirm, AccessibilityHoldToConfirm, ETalmerSettingType::Toggle, "Hold to Confirm", false},
		{E::SpeakerNames, AccessibilitySpeakerNames, ETalmerSettingType::Toggle, "Speaker Names", false},
		{E::SpeakerColors, AccessibilitySpeakerColors, ETalmerSettingType::Toggle, "Speaker Colours", false},
	};
	for (const FCase& Case : Cases)
	{
		UTalmerSetting_Extra* Made = Row(Case.Setting);
		// The id comes from a static function that takes the setting, so it can be asked for
		// without making a row.
		EXPECT_EQ(UTalmerSetting_Extra::GetSettingId(Case.Setting), Case.Id) << Case.Label;
		EXPECT_EQ(Made->GetSettingType(), Case.Type) << Case.Label;
		EXPECT_EQ(Shown(Made->GetLabel()), Case.Label);
		EXPECT_FALSE(Made->GetDescriptionText().IsEmpty()) << Case.Label;
		EXPECT_EQ(Made->PreviewsScene(), Case.bPreviews) << Case.Label;
	}
	// 200 is none of the settings listed above. Such a row gives no id and no label and is not
	// available, instead of failing.
	UTalmerSetting_Extra* Unknown = Row((ETalmerExtraSetting)200);
	EXPECT_TRUE(UTalmerSetting_Extra::GetSettingId(Unknown->Setting).IsNone());
	EXPECT_TRUE(Unknown->GetLabel().IsEmpty());
	EXPECT_FALSE(Unknown->IsAvailable());
}

TEST_F(FTalmerExtraSettingTest, AntiAliasingOffersTheEngineMethodsAndResetGivesTheEngineItsOwn)
{
	UTalmerSetting_Extra* Method = Row(E::AntiAliasingMethod);
	EXPECT_EQ(Shown(Method->GetOptions()), (std::vector<std::string>{"Off", "FXAA", "TAA"}));
	// Nothing stored: the engine's own method, temporal.
	EXPECT_EQ(Method->GetIndex(), 2);
	EXPECT_EQ(Method->GetNumber(), 2.f);

	// Picking an option stores the engine's number for the method and sets its variable at once.
	// Index and number agree in this list: Off is 0, FXAA 1, TAA 2 and MSAA 3.
	Method->SetIndex(1);
	EXPECT_EQ(Settings->GetValue(DisplayAntiAliasingMethod, -1.f), 1.f);
	EXPECT_EQ(GetVariable(TEXT("r.DefaultFeature.AntiAliasing")).ToUtf8(), "1");
	// Resetting removes the stored value and also has to put the engine's variable back to 2;
	// removing alone would leave the 1 in force.
	Method->ResetToDefault();
	EXPECT_FALSE(Settings->HasValue(DisplayAntiAliasingMethod));
	EXPECT_EQ(GetVariable(TEXT("r.DefaultFeature.AntiAliasing")).ToUtf8(), "2");
	EXPECT_EQ(Method->GetIndex(), 2);

	// Forward shading brings MSAA; a method no option stands for shows the first.
	IConsoleVariable* Forward = RegisterVariable(TEXT("r.ForwardShading"), TEXT("Forward shading."));
	// The variable starts at 0, so registering it changes nothing yet; the fourth option appears
	// once it is set to 1.
	EXPECT_EQ(Method->GetOptions().Num(), 3);
	Forward->Set(1, ECVF_SetByConsole);
	EXPECT_EQ(Shown(Method->GetOptions()), (std::vector<std::string>{"Off", "FXAA", "TAA", "MSAA"}));
	Method->SetIndex(3);
	EXPECT_EQ(Settings->GetValue(DisplayAntiAliasingMethod, -1.f), 3.f);
	// Four options have the indices 0 to 3, so 4 is the first one outside.
	Method->SetIndex(4);
	EXPECT_EQ(Settings->GetValue(DisplayAntiAliasingMethod, -1.f), 3.f) << "an index outside the list stores nothing";
	Settings->SetValue(DisplayAntiAliasingMethod, 4.f);
	EXPECT_EQ(Method->GetIndex(), 0);
}

TEST_F(FTalmerExtraSettingTest, UpscalersAreOfferedOnlyWhereTheEngineHasTheirVariables)
{
	UTalmerSetting_Extra* Upscaler = Row(E::Upscaler);
	// The project's three upscalers, none of which this engine has.
	ASSERT_EQ(Project()->Upscalers.Num(), 3);
	EXPECT_FALSE(Upscaler->IsAvailable());
	// 0 stands for the engine default and stays in the list when no upscaler is available.
	EXPECT_EQ(UTalmerSetting_Extra::GetUpscalerValues(), (TArray<int32>{0}));

	RegisterVariable(TEXT("r.FidelityFX.FSR3.Enabled"), TEXT("Test upscaler."));
	EXPECT_TRUE(Upscaler->IsAvailable());
	EXPECT_EQ(Shown(Upscaler->GetOptions()), (std::vector<std::string>{"Default", "AMD FSR"}));
	EXPECT_EQ(Upscaler->GetIndex(), 0);
	// The index counts the options shown, while the stored value counts the project's list from
	// one. Option 1 here is the second project entry, so 2 is stored.
	Upscaler->SetIndex(1);
	EXPECT_EQ(Settings->GetValue(DisplayUpscaler, -1.f), 2.f) << "the second project upscaler";
	EXPECT_EQ(GetVariable(TEXT("r.FidelityFX.FSR3.Enabled")).ToUtf8(), "1");
	EXPECT_EQ(Upscaler->GetIndex(), 1);

	// One that becomes available later shows at once, in the project's order.
	RegisterVariable(TEXT("r.XeSS.Enabled"), TEXT("Test upscaler."));
	// The third project entry is registered before the first, yet the options keep the project's
	// order. The stored 2 is unchanged, but its index moves from 1 to 2 because another option now
	// stands before it.
	RegisterVariable(TEXT("r.NGX.DLSS.Enable"), TEXT("Test upscaler."));
	EXPECT_EQ(Shown(Upscaler->GetOptions()), (std::vector<std::string>{"Default", "NVIDIA DLSS", "AMD FSR", "Intel XeSS"}));
	EXPECT_EQ(Upscaler->GetIndex(), 2);
	// A stored upscaler that is no longer offered shows the engine default.
	Project()->Upscalers[1].ConsoleVariables = {TEXT(""), TEXT("r.Test.Missing")};
	// The second entry now names no variable that exists. The stored 2 has no option any more, so
	// index 0 is shown although two other upscalers are offered.
	EXPECT_EQ(Shown(Upscaler->GetOptions()), (std::vector<std::string>{"Default", "NVIDIA DLSS", "Intel XeSS"}));
	EXPECT_EQ(Upscaler->GetIndex(), 0);
}

TEST_F(FTalmerExtraSettingTest, FrameGenerationAndHDRNeedWhatTheySwitch)
{
	UTalmerSetting_Extra* FrameGeneration = Row(E::FrameGeneration);
	UTalmerSetting_Extra* HDR = Row(E::HDROutput);
	EXPECT_FALSE(FrameGeneration->IsAvailable());
	EXPECT_FALSE(HDR->IsAvailable());
	Project()->FrameGenerationVariables.Add(FString());
	EXPECT_FALSE(FrameGeneration->IsAvailable()) << "an empty name names nothing";
	// The project's settings already list this variable, so registering it is enough to make the
	// row available.
	RegisterVariable(TEXT("r.FidelityFX.FI.Enabled"), TEXT("Test frame generation."));
	EXPECT_TRUE(FrameGeneration->IsAvailable());
	// An index beyond the two states of a toggle counts as on and is stored as 1, so the 3 reaches
	// neither the settings nor the engine variable.
	FrameGeneration->SetIndex(3);
	EXPECT_EQ(Settings->GetValue(DisplayFrameGeneration, -1.f), 1.f);
	EXPECT_EQ(GetVariable(TEXT("r.FidelityFX.FI.Enabled")).ToUtf8(), "1");

	// HDR depends on what the display can do, not on a console variable, and switching it has to
	// reach the user settings.
	FDisplayModel::Get().SetHDRSupported(true);
	EXPECT_TRUE(HDR->IsAvailable());
	HDR->SetIndex(1);
	EXPECT_TRUE(UserSettings->IsHDREnabled());
	EXPECT_EQ(HDR->GetIndex(), 1);
}

TEST_F(FTalmerExtraSettingTest, AudioQualityNamesTheEngineLevelsAndAlwaysAsksForARestart)
{
	UTalmerSetting_Extra* Quality = Row(E::AudioQuality);
	EXPECT_FALSE(Quality->IsAvailable()) << "the engine has one level only";
	EXPECT_TRUE(Quality->RequiresRestart());
	EXPECT_FALSE(Row(E::TextSize)->RequiresRestart());

	// Writing to the class default object puts the levels where code that reads the project's
	// audio settings finds them. The middle level is shown as 2, its position counted from one, in
	// place of a name.
	GetMutableDefault<UAudioSettings>()->QualityLevels = {Level(TEXT("Low")), Level(TEXT("")), Level(TEXT("High"))};
	EXPECT_TRUE(Quality->IsAvailable());
	EXPECT_EQ(Shown(Quality->GetOptions()), (std::vector<std::string>{"Low", "2", "High"}));
	// Nothing stored: the level the engine started with.
	EXPECT_EQ(Quality->GetIndex(), 0);
	Quality->SetIndex(2);
	EXPECT_EQ(Settings->GetValue(AudioQuality, -1.f), 2.f);
	EXPECT_EQ(UserSettings->GetAudioQualityLevel(), 2);

	// Beyond the top the engine uses its top level, and the row shows it.
	Settings->SetValue(AudioQuality, 9.f);
	// With three levels the top index is 2, so the stored 9 acts as 2.
	EXPECT_EQ(UserSettings->GetAudioQualityLevel(), 2);
	EXPECT_EQ(Quality->GetIndex(), 2);
	// Resetting has to change the engine's level too, back to the 0 it had before the row was
	// used.
	Quality->ResetToDefault();
	EXPECT_EQ(UserSettings->GetAudioQualityLevel(), 0);
	EXPECT_EQ(Quality->GetIndex(), 0);
}

TEST_F(FTalmerExtraSettingTest, TextSizeShowsTheScaleInForce)
{
	UTalmerSetting_Extra* TextSize = Row(E::TextSize);
	EXPECT_EQ(Shown(TextSize->GetOptions()), (std::vector<std::string>{"Default", "Large", "Larger"}));
	struct FCase
	{
		float Stored;
		int32 Shown;
		float Scale;
	};
	// A stored number is brought to an option by rounding and clamping: 0.5 goes up to 1, 5 is
	// held to 2 and -3 to 0. The text scale follows the same option, so the row shows the size in
	// use.
	const FCase Cases[] = {
		{0.f, 0, 1.f},
		{1.f, 1, 1.15f},
		{0.5f, 1, 1.15f},
		{2.f, 2, 1.3f},
		{5.f, 2, 1.3f},
		{-3.f, 0, 1.f},
	};
	for (const FCase& Case : Cases)
	{
		// The value goes straight into the settings, past the row's SetIndex, so numbers that are
		// no option index can be tried.
		Settings->SetValue(AccessibilityTextSize, Case.Stored);
		EXPECT_EQ(TextSize->GetIndex(), Case.Shown) << Case.Stored;
		EXPECT_FLOAT_EQ(Settings->GetTextScale(), Case.Scale) << Case.Stored;
	}
	TextSize->SetIndex(1);
	EXPECT_EQ(Settings->GetValue(AccessibilityTextSize, -1.f), 1.f);
	TextSize->StepValue(1);
	EXPECT_EQ(Settings->GetValue(AccessibilityTextSize, -1.f), 2.f);
}

TEST_F(FTalmerExtraSettingTest, SlidersClampToTheirRangeWhenStored)
{
	struct FCase
	{
		ETalmerExtraSetting Setting;
		FName Id;
		float Requested;
		float Stored;
	};
	// The dead zone runs from 0 to 0.6 and the safe zone from 0.8 to 1. The 0.35 has to stay the
	// last dead zone case, because it is read back further down.
	const FCase Cases[] = {
		{E::StickDeadZone, ControlsStickDeadZone, 0.9f, 0.6f},
		{E::StickDeadZone, ControlsStickDeadZone, -0.2f, 0.f},
		{E::StickDeadZone, ControlsStickDeadZone, 0.35f, 0.35f},
		{E::SafeZone, AccessibilitySafeZone, 0.5f, 0.8f},
		{E::SafeZone, AccessibilitySafeZone, 1.2f, 1.f},
	};
	for (const FCase& Case : Cases)
	{
		Row(Case.Setting)->SetNumber(Case.Requested);
		// Reading the settings instead of the row shows that the stored number itself is within
		// the range, not just the one displayed.
		EXPECT_FLOAT_EQ(Settings->GetValue(Case.Id, -1.f), Case.Stored) << Case.Requested;
	}
	UTalmerSetting_Extra* SafeZone = Row(E::SafeZone);
	Settings->SetValue(AccessibilitySafeZone, 0.9f);
	// One step of the safe zone is 0.01, so 0.9 becomes 0.91.
	SafeZone->StepValue(1);
	EXPECT_FLOAT_EQ(SafeZone->GetNumber(), 0.91f);
	EXPECT_EQ(Shown(SafeZone->FormatNumber(0.91f)), "91%");
	// A new row reads the 0.35 the table stored last, since the value lives in the settings and
	// not in the row object.
	EXPECT_FLOAT_EQ(Row(E::StickDeadZone)->GetNumber(), 0.35f);
	SafeZone->ResetToDefault();
	EXPECT_FALSE(Settings->HasValue(AccessibilitySafeZone));
	EXPECT_EQ(SafeZone->GetNumber(), 1.f);
}

TEST_F(FTalmerExtraSettingTest, TogglesStoreFlagsAndResetRemovesTheStoredValue)
{
	UTalmerSetting_Extra* MotionBlur = Row(E::MotionBlur);
	EXPECT_EQ(MotionBlur->GetIndex(), 1) << "motion blur is on by default";
	// A toggle wraps around its two states: stepping up from on gives off.
	MotionBlur->StepValue(1);
	EXPECT_EQ(Settings->GetValue(DisplayMotionBlur, -1.f), 0.f);
	EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("r.MotionBlur.Amount"))->GetFloat(), 0.f);
	MotionBlur->ResetToDefault();
	EXPECT_FALSE(Settings->HasValue(DisplayMotionBlur));
	EXPECT_EQ(MotionBlur->GetIndex(), 1);

	UTalmerSetting_Extra* Crosshair = Row(E::ShowCrosshair);
	Crosshair->SetIndex(7);
	EXPECT_EQ(Settings->GetValue(GameShowCrosshair, -1.f), 1.f);
	Crosshair->SetIndex(0);
	EXPECT_FALSE(Settings->IsHUDElementVisible(ETalmerHUDElement::Crosshair));
	// Exactly 0.5 counts as off for a toggle, while the text size rounds the same number up to its
	// next option.
	Settings->SetValue(GameShowCrosshair, 0.5f);
	EXPECT_EQ(Crosshair->GetIndex(), 0);
}

TEST_F(FTalmerExtraSettingTest, TheOutputDeviceIsNeverShownAndStoresTheSystemDefault)
{
	UTalmerSetting_Extra* Device = Row(E::AudioOutputDevice);
	EXPECT_FALSE(Device->IsAvailable());
	EXPECT_EQ(Shown(Device->GetOptions()), (std::vector<std::string>{"System Default"}));
	// A device name in the settings is not matched to an option, as the system default is the only
	// one offered.
	Settings->SetString(AudioOutputDevice, TEXT("Speakers"));
	EXPECT_EQ(Device->GetIndex(), 0);
	Device->SetIndex(3);
	EXPECT_TRUE(Settings->HasValue(AudioOutputDevice));
	EXPECT_EQ(Settings->GetString(AudioOutputDevice, TEXT("<none>")).ToUtf8(), "");
}

TEST_F(FTalmerExtraSettingTest, WithoutTheSubsystemRowsShowZeroAndIgnoreChanges)
{
	// With the subsystem, motion blur and the safe zone read 1 when nothing is stored, so the
	// zeros show that those defaults are not used without it.
	for (const ETalmerExtraSetting Setting : {E::MotionBlur, E::AntiAliasingMethod, E::StickDeadZone, E::SafeZone, E::TextSize})
	{
		UTalmerSetting_Extra* Template = Row(Setting, false);
		EXPECT_EQ(Template->GetIndex(), 0) << (int32)Setting;
		EXPECT_EQ(Template->GetNumber(), 0.f) << (int32)Setting;
		// These calls have to return without a crash although there is nothing to write to.
		Template->SetIndex(1);
		Template->SetNumber(0.3f);
		Template->ResetToDefault();
	}
	// The fixture's own subsystem still exists, so a row that reached it some other way would
	// leave a notification or a stored value here.
	EXPECT_TRUE(Listener->Heard.IsEmpty());
	EXPECT_TRUE(Settings->GetSave()->Values.IsEmpty());
}
