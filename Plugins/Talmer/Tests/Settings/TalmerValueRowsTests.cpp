// The audio, accessibility and controls rows: each reads and writes one setting value, and shows
// the option that is in force.
#include "Framework/Application/SlateApplication.h"
#include "Internationalization/Internationalization.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Settings/Rows/TalmerAccessibilitySetting.h"
#include "Settings/Rows/TalmerAudioSetting.h"
#include "Settings/Rows/TalmerControlsSetting.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "TalmerSettingRowsTestTypes.h"

#include <utility>

namespace
{
	using namespace TalmerSettingIds;
	using A = ETalmerAccessibilitySetting;
	using C = ETalmerControlsSetting;

	// Builds single rows without a screen around them. With bWithSettings the row works on the
	// fixture's settings; without it the row is a bare template, which must still answer with
	// sensible values and leave the settings untouched.
	class FTalmerValueRowsTest : public FTalmerSettingRowsTest
	{
	protected:
		UTalmerSetting_Audio* Audio(ETalmerAudioChannel Channel, bool bWithSettings = true)
		{
			UTalmerSetting_Audio* Row = MakeRow<UTalmerSetting_Audio>(bWithSettings);
			Row->Channel = Channel;
			return Row;
		}
		UTalmerSetting_Accessibility* Access(ETalmerAccessibilitySetting Setting, bool bWithSettings = true)
		{
			UTalmerSetting_Accessibility* Row = MakeRow<UTalmerSetting_Accessibility>(bWithSettings);
			Row->Setting = Setting;
			return Row;
		}
		UTalmerSetting_Controls* Controls(ETalmerControlsSetting Setting, bool bWithSettings = true)
		{
			UTalmerSetting_Controls* Row = MakeRow<UTalmerSetting_Controls>(bWithSettings);
			Row->Setting = Setting;
			return Row;
		}
	};
}

TEST_F(FTalmerValueRowsTest, VolumesReadTheirDefaultStoreClampedAndResetToTheBuiltInDefault)
{
	struct FCase
	{
		ETalmerAudioChannel Channel;
		FName Id;
		const char* Label;
		float Default;
	};
	// Music and interface sounds start at 0.8 and the other channels at 1, so a row reading the
	// wrong channel's default is noticed.
	const FCase Cases[] = {
		{ETalmerAudioChannel::Master, AudioMaster, "Master Volume", 1.f},
		{ETalmerAudioChannel::Music, AudioMusic, "Music", 0.8f},
		{ETalmerAudioChannel::Effects, AudioEffects, "Sound Effects", 1.f},
		{ETalmerAudioChannel::Dialogue, AudioDialogue, "Dialogue", 1.f},
		{ETalmerAudioChannel::Interface, AudioInterface, "Interface Sounds", 0.8f},
	};
	for (const FCase& Case : Cases)
	{
		UTalmerSetting_Audio* Row = Audio(Case.Channel);
		EXPECT_EQ(Shown(Row->GetLabel()), Case.Label);
		EXPECT_EQ(Row->GetSettingType(), ETalmerSettingType::Slider);
		EXPECT_FLOAT_EQ(Row->GetNumber(), Case.Default) << Case.Label;
		Row->SetNumber(1.2f);
		// 1.2 is stored as 1 and -0.1 below as 0: volumes are clamped when written, unlike the
		// accessibility and controls rows. The fallback -1 would appear if the row had written to
		// another id.
		EXPECT_EQ(Settings->GetValue(Case.Id, -1.f), 1.f) << Case.Label;
		Row->SetNumber(-0.1f);
		EXPECT_EQ(Settings->GetValue(Case.Id, -1.f), 0.f) << Case.Label;
		Row->StepValue(1);
		// The step starts from the stored 0, so this is exactly one step of 0.05.
		EXPECT_FLOAT_EQ(Row->GetNumber(), 0.05f) << Case.Label;
		Row->ResetToDefault();
		EXPECT_FLOAT_EQ(Settings->GetValue(Case.Id, -1.f), Case.Default) << Case.Label;
		EXPECT_TRUE(Settings->HasValue(Case.Id)) << "a reset stores the default";
	}
	EXPECT_EQ(Shown(Audio(ETalmerAudioChannel::Music)->FormatNumber(0.8f)), "80%");

	// A template without the subsystem reads full volume and changes nothing.
	UTalmerSetting_Audio* Template = Audio(ETalmerAudioChannel::Music, false);
	// The template reads 1 although the music default is 0.8, so a bare volume row does not look
	// its channel's default up.
	EXPECT_EQ(Template->GetNumber(), 1.f);
	Template->SetNumber(0.2f);
	// Still the 0.8 stored by the reset in the loop; the template's 0.2 went nowhere.
	EXPECT_FLOAT_EQ(Settings->GetValue(AudioMusic, -1.f), 0.8f);

	// A channel byte outside the enumeration moves the master volume, as the library's volume calls
	// do, instead of a setting nobody reads.
	Audio((ETalmerAudioChannel)9)->SetNumber(0.3f);
	EXPECT_FLOAT_EQ(Settings->GetValue(AudioMaster, -1.f), 0.3f);
}

TEST_F(FTalmerValueRowsTest, AccessibilityRowsReadAndWriteTheirIds)
{
	struct FCase
	{
		ETalmerAccessibilitySetting Setting;
		FName Id;
		ETalmerSettingType Type;
		float Default;
		float Min;
		float Max;
		float Step;
	};
	// Toggles and choices answer GetRange as well, with 0 to 1 in steps of 0.05. Colour vision
	// strength differs by its step of 0.1 and interface scale by its ends, 0.75 and 1.5.
	const FCase Cases[] = {
		{A::Subtitles, AccessibilitySubtitles, ETalmerSettingType::Toggle, 1.f, 0.f, 1.f, 0.05f},
		{A::SubtitleSize, AccessibilitySubtitleSize, ETalmerSettingType::Choice, 1.f, 0.f, 1.f, 0.05f},
		{A::SubtitleBackground, AccessibilitySubtitleBackground, ETalmerSettingType::Slider, 0.6f, 0.f, 1.f, 0.05f},
		{A::ColorVisionMode, AccessibilityColorVision, ETalmerSettingType::Choice, 0.f, 0.f, 1.f, 0.05f},
		{A::ColorVisionStrength, AccessibilityColorVisionStrength, ETalmerSettingType::Slider, 1.f, 0.f, 1.f, 0.1f},
		{A::InterfaceScale, AccessibilityInterfaceScale, ETalmerSettingType::Slider, 1.f, 0.75f, 1.5f, 0.05f},
		{A::CameraShake, AccessibilityCameraShake, ETalmerSettingType::Slider, 1.f, 0.f, 1.f, 0.05f},
		{A::ReduceMotion, AccessibilityReduceMotion, ETalmerSettingType::Toggle, 0.f, 0.f, 1.f, 0.05f},
	};
	for (const FCase& Case : Cases)
	{
		UTalmerSetting_Accessibility* Row = Access(Case.Setting);
		const int32 What = (int32)Case.Setting;
		EXPECT_EQ(Row->GetSettingType(), Case.Type) << What;
		EXPECT_FLOAT_EQ(Row->GetNumber(), Case.Default) << What;
		// Bare accessibility rows do return the default of their own setting, for example 0.6 for
		// the subtitle background.
		EXPECT_FLOAT_EQ(Access(Case.Setting, false)->GetNumber(), Case.Default) << What;
		float Min = 0.f, Max = 0.f, Step = 0.f;
		Row->GetRange(Min, Max, Step);
		EXPECT_FLOAT_EQ(Min, Case.Min) << What;
		EXPECT_FLOAT_EQ(Max, Case.Max) << What;
		EXPECT_FLOAT_EQ(Step, Case.Step) << What;
		EXPECT_FALSE(Row->GetLabel().IsEmpty()) << What;
		EXPECT_FALSE(Row->GetDescriptionText().IsEmpty()) << What;

		// Numbers are stored as given; the readers clamp.
		Row->SetNumber(2.5f);
		// 2.5 lies above the maximum of each row in the table and is stored all the same, so code
		// that reads these values has to cope with numbers outside the range.
		EXPECT_EQ(Settings->GetValue(Case.Id, -1.f), 2.5f) << What;
		Row->SetIndex(1);
		EXPECT_EQ(Settings->GetValue(Case.Id, -1.f), 1.f) << What;
		Row->ResetToDefault();
		EXPECT_FLOAT_EQ(Settings->GetValue(Case.Id, -1.f), Case.Default) << What;
	}
	EXPECT_EQ(Shown(Access(A::SubtitleSize)->GetOptions()), (std::vector<std::string>{"Small", "Medium", "Large", "Extra Large"}));
	EXPECT_EQ(Shown(Access(A::ColorVisionMode)->GetOptions()), (std::vector<std::string>{"Off", "Protanopia", "Deuteranopia", "Tritanopia"}));
	EXPECT_EQ(Shown(Access(A::ReduceMotion)->GetOptions()), (std::vector<std::string>{"Off", "On"}));
}

TEST_F(FTalmerValueRowsTest, InterfaceScaleStepsByFivePercentBetweenItsEnds)
{
	UTalmerSetting_Accessibility* Scale = Access(A::InterfaceScale);
	EXPECT_EQ(Shown(Scale->FormatNumber(Scale->GetNumber())), "100%");
	Settings->SetValue(AccessibilityInterfaceScale, 0.75f);
	// From 0.75 it takes 15 steps of 0.05 to reach 1.5. The other five press against the upper end
	// and must not move past it.
	for (int32 Step = 0; Step < 20; ++Step)
	{
		Scale->StepValue(1);
	}
	EXPECT_FLOAT_EQ(Scale->GetNumber(), 1.5f);
	Scale->StepValue(-1);
	// A single step down is enough to leave the end, which shows that the surplus steps were not
	// added up somewhere.
	EXPECT_FLOAT_EQ(Scale->GetNumber(), 1.45f);
	EXPECT_EQ(Shown(Scale->FormatNumber(Scale->GetNumber())), "145%");
}

TEST_F(FTalmerValueRowsTest, RowsThatRefineAnotherAreDimmedWhileItIsOff)
{
	UTalmerSetting_Accessibility* Size = Access(A::SubtitleSize);
	UTalmerSetting_Accessibility* Background = Access(A::SubtitleBackground);
	UTalmerSetting_Accessibility* Strength = Access(A::ColorVisionStrength);
	EXPECT_TRUE(Size->IsEditable());
	EXPECT_TRUE(Background->IsEditable());
	EXPECT_FALSE(Strength->IsEditable()) << "colour vision starts off";

	Access(A::Subtitles)->StepValue(1);
	// Subtitles start on, and a step to the right on a toggle goes round to off. The step to the
	// left further down switches them on again.
	EXPECT_EQ(Settings->GetValue(AccessibilitySubtitles, -1.f), 0.f);
	EXPECT_FALSE(Size->IsEditable());
	EXPECT_FALSE(Background->IsEditable());
	Size->StepValue(1);
	Background->StepValue(1);
	// Dimmed rows ignore steps completely. Nothing is stored, not even the default, so HasValue
	// stays false.
	EXPECT_FALSE(Settings->HasValue(AccessibilitySubtitleSize));
	EXPECT_FALSE(Settings->HasValue(AccessibilitySubtitleBackground));
	Access(A::Subtitles)->StepValue(-1);
	EXPECT_TRUE(Size->IsEditable());
	Size->StepValue(1);
	// The size starts at index 1, Medium, and the ignored step while dimmed left it there; one
	// step now gives 2.
	EXPECT_EQ(Size->GetIndex(), 2);

	Access(A::ColorVisionMode)->SetIndex(2);
	EXPECT_TRUE(Strength->IsEditable());
	// The strength follows the stored mode once rounded, as the filter rounds it.
	const std::pair<float, bool> Modes[] = {{0.f, false}, {0.49f, false}, {0.5f, true}, {1.f, true}, {3.f, true}, {7.f, true}, {-2.f, false}};
	// The edge is where rounding reaches 1: 0.49 becomes 0 and is off, 0.5 becomes 1 and is on. A
	// mode beyond the list, such as 7, still counts as on, and a negative one as off.
	for (const auto& [Mode, bEditable] : Modes)
	{
		Settings->SetValue(AccessibilityColorVision, Mode);
		EXPECT_EQ(Strength->IsEditable(), bEditable) << "mode " << Mode;
	}

	// Templates no screen prepared are dimmed where they depend on another value.
	EXPECT_FALSE(Access(A::SubtitleSize, false)->IsEditable());
	// Without settings the mode or the subtitle flag cannot be looked up, so dependent rows count
	// as not editable. Camera shake depends on no other value and stays editable.
	EXPECT_FALSE(Access(A::ColorVisionStrength, false)->IsEditable());
	EXPECT_TRUE(Access(A::CameraShake, false)->IsEditable());
}

TEST_F(FTalmerValueRowsTest, AStoredChoiceOutsideTheOptionsShowsTheOptionInForce)
{
	const FSlateSoftwareRenderer* Renderer = FSlateApplication::Get().GetSoftwareRenderer();
	ASSERT_NE(Renderer, nullptr);
	struct FCase
	{
		const char* What;
		UTalmerSetting* Row;
		FName Id;
		float Stored;
		int32 Shown;
	};
	// Values outside the list are treated in three ways. Colour vision rounds, so 2.6 gives 3, and
	// falls back to 0 when the mode is unknown. Subtitle size is held at the nearest end, so 7
	// gives 3 and -2 gives 0. Flags are on above one half, so 0.5 itself is off and 4 is on.
	const FCase Cases[] = {
		{"unknown colour-vision mode is normal vision", Access(A::ColorVisionMode), AccessibilityColorVision, 7.f, 0},
		{"negative colour-vision mode is normal vision", Access(A::ColorVisionMode), AccessibilityColorVision, -2.f, 0},
		{"colour-vision mode rounds", Access(A::ColorVisionMode), AccessibilityColorVision, 2.6f, 3},
		{"subtitles larger than the largest", Access(A::SubtitleSize), AccessibilitySubtitleSize, 7.f, 3},
		{"subtitles smaller than the smallest", Access(A::SubtitleSize), AccessibilitySubtitleSize, -2.f, 0},
		{"a flag at one half is off", Access(A::Subtitles), AccessibilitySubtitles, 0.5f, 0},
		{"a flag above one is on", Access(A::ReduceMotion), AccessibilityReduceMotion, 4.f, 1},
		{"prompt style beyond the list", Controls(C::ButtonPrompts), ControlsButtonPrompts, 5.f, 1},
		{"hold-or-toggle at one half holds", Controls(C::HoldOrToggle), ControlsToggleMode, 0.5f, 0},
		{"inverted look stored as 3", Controls(C::InvertLook), ControlsInvertLook, 3.f, 1},
		{"vibration stored negative", Controls(C::Vibration), ControlsVibration, -1.f, 0},
	};
	for (const FCase& Case : Cases)
	{
		Settings->SetValue(Case.Id, Case.Stored);
		EXPECT_EQ(Case.Row->GetIndex(), Case.Shown) << Case.What;
		// The index is used to pick from the options, so it has to stay below their number
		// whatever is stored.
		EXPECT_LT(Case.Row->GetIndex(), Case.Row->GetOptions().Num()) << Case.What;
	}

	// What the engine and the readers do with the same numbers.
	Settings->SetValue(AccessibilityColorVision, 7.f);
	// The row shows Off for a stored 7, and the renderer really does run without a filter; the row
	// would mislead the player if the two disagreed.
	EXPECT_EQ(Renderer->GetColorVisionDeficiencyType(), EColorVisionDeficiency::NormalVision);
	Settings->SetValue(ControlsButtonPrompts, 5.f);
	EXPECT_EQ(Settings->GetGamepadStyle(), ETalmerGamepadStyle::PlayStation);
	Settings->SetValue(ControlsToggleMode, 0.5f);
	EXPECT_FALSE(Settings->IsToggleMode());

	// Stepping from a shown option moves to its neighbour.
	Settings->SetValue(AccessibilitySubtitles, 1.f);
	Settings->SetValue(AccessibilitySubtitleSize, 7.f);
	// Subtitles had to be switched on first: the table left them at 0.5, which counts as off, and
	// a dimmed row ignores steps. The stored 7 is shown as 3, so one step left stores 2 and not 6.
	Access(A::SubtitleSize)->StepValue(-1);
	EXPECT_EQ(Settings->GetValue(AccessibilitySubtitleSize, -1.f), 2.f);
}

TEST_F(FTalmerValueRowsTest, ControlsRowsReadWriteAndFormatTheirValues)
{
	struct FCase
	{
		ETalmerControlsSetting Setting;
		FName Id;
		ETalmerSettingType Type;
		int32 DefaultIndex;
	};
	// The index is the default value read as a whole number, so the two sensitivities of 1.0 give
	// 1 even though they are sliders.
	const FCase Cases[] = {
		{C::MouseSensitivity, ControlsMouseSensitivity, ETalmerSettingType::Slider, 1},
		{C::InvertLook, ControlsInvertLook, ETalmerSettingType::Toggle, 0},
		{C::GamepadSensitivity, ControlsGamepadSensitivity, ETalmerSettingType::Slider, 1},
		{C::Vibration, ControlsVibration, ETalmerSettingType::Toggle, 1},
		{C::ButtonPrompts, ControlsButtonPrompts, ETalmerSettingType::Choice, 0},
		{C::HoldOrToggle, ControlsToggleMode, ETalmerSettingType::Choice, 0},
	};
	for (const FCase& Case : Cases)
	{
		UTalmerSetting_Controls* Row = Controls(Case.Setting);
		const int32 What = (int32)Case.Setting;
		EXPECT_EQ(Row->GetSettingType(), Case.Type) << What;
		EXPECT_EQ(Row->GetIndex(), Case.DefaultIndex) << What;
		// A bare controls row gives index 0 for each setting, also where the default is 1, such as
		// vibration.
		EXPECT_EQ(Controls(Case.Setting, false)->GetIndex(), 0) << What;
		Row->SetIndex(1);
		EXPECT_EQ(Settings->GetValue(Case.Id, -1.f), 1.f) << What;
		Row->SetNumber(4.5f);
		EXPECT_EQ(Settings->GetValue(Case.Id, -1.f), 4.5f) << "stored unclamped: " << What;
		Row->ResetToDefault();
		float Default = -1.f;
		// The expected default comes from the built-in table, so changing a default there needs no
		// change here. Starting at -1 keeps an unfilled result from passing as a real default.
		ASSERT_TRUE(UTalmerSettingsSubsystem::FindBuiltInDefault(Case.Id, Default));
		EXPECT_EQ(Settings->GetValue(Case.Id, -1.f), Default) << What;
	}

	UTalmerSetting_Controls* Mouse = Controls(C::MouseSensitivity);
	EXPECT_EQ(Mouse->GetNumber(), 1.f);
	// The number of a bare mouse row is the neutral 1, while its index, checked in the loop, is 0.
	EXPECT_EQ(Controls(C::MouseSensitivity, false)->GetNumber(), 1.f);
	EXPECT_EQ(Shown(Mouse->FormatNumber(1.f)), "1.0");
	// Sensitivities are shown with one decimal, so 2.26 is rounded up to 2.3.
	EXPECT_EQ(Shown(Mouse->FormatNumber(2.26f)), "2.3");
	Settings->SetValue(ControlsMouseSensitivity, 3.f);
	Mouse->StepValue(1);
	// 3 is the upper end, so the step up changes nothing; the step down then takes off 0.1 and
	// gives 2.9.
	EXPECT_FLOAT_EQ(Mouse->GetNumber(), 3.f);
	Mouse->StepValue(-1);
	EXPECT_FLOAT_EQ(Mouse->GetNumber(), 2.9f);
}

TEST_F(FTalmerValueRowsTest, PromptNamesStayUntranslatedWhileTheOtherOptionsFollowTheLanguage)
{
	// The culture is set before the rows are created and asked for their texts. The assert stops
	// the test if German is unavailable, since the checks below would then compare against the
	// wrong language.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de")));
	EXPECT_EQ(Shown(Controls(C::ButtonPrompts)->GetOptions()), (std::vector<std::string>{"Xbox", "PlayStation"}));
	// This choice is the counterpart to the prompt names: its options and its label are both
	// translated, which proves that the language change took effect.
	EXPECT_EQ(Shown(Controls(C::HoldOrToggle)->GetOptions()), (std::vector<std::string>{"Halten", "Umschalten"}));
	EXPECT_EQ(Shown(Controls(C::HoldOrToggle)->GetLabel()), "Sprinten und Zielen");
}
