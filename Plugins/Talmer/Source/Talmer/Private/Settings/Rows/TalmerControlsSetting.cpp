/*
 * Presents one controls option as a settings row: the two sensitivities as sliders, button prompts
 * and hold-or-toggle as two-way choices, and look inversion and vibration as toggles. The Setting
 * member selects the id, the type and the texts, and the values are floats in the settings
 * subsystem. Sliders use GetNumber and SetNumber, the other rows GetIndex and SetIndex. Key
 * bindings are not handled here.
 */
#include "Settings/Rows/TalmerControlsSetting.h"

#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Text/TalmerText.h"

namespace
{
	// Used by GetNumber when nothing is stored or there is no subsystem; 1 is the neutral factor.
	constexpr float DefaultSensitivity = 1.f;

	struct FControlsTexts
	{
		const TCHAR* Label;
		const TCHAR* Description;
	};

	// Looks the texts up by the enum's number, so the table must keep the order of the enum's
	// values, and a new value needs its entry at the same position. Past the end the result is
	// null and the row has empty texts.
	const FControlsTexts* FindTexts(ETalmerControlsSetting Setting)
	{
		static const FControlsTexts Texts[] = {
			{TEXT("Set.MouseSensitivity"), TEXT("Desc.MouseSensitivity")},
			{TEXT("Set.InvertLook"), TEXT("Desc.InvertLook")},
			{TEXT("Set.GamepadSensitivity"), TEXT("Desc.GamepadSensitivity")},
			{TEXT("Set.Vibration"), TEXT("Desc.Vibration")},
			{TEXT("Set.ButtonPrompts"), TEXT("Desc.ButtonPrompts")},
			{TEXT("Set.HoldOrToggle"), TEXT("Desc.HoldOrToggle")},
		};
		const int32 Index = (int32)Setting;
		return Index < (int32)UE_ARRAY_COUNT(Texts) ? &Texts[Index] : nullptr;
	}
}

UTalmerSetting_Controls::UTalmerSetting_Controls()
	: Setting(ETalmerControlsSetting::MouseSensitivity)
{
}

FName UTalmerSetting_Controls::GetSettingId(ETalmerControlsSetting InSetting)
{
	using namespace TalmerSettingIds;
	switch (InSetting)
	{
		case ETalmerControlsSetting::MouseSensitivity:
			return ControlsMouseSensitivity;
		case ETalmerControlsSetting::InvertLook:
			return ControlsInvertLook;
		case ETalmerControlsSetting::GamepadSensitivity:
			return ControlsGamepadSensitivity;
		case ETalmerControlsSetting::Vibration:
			return ControlsVibration;
		case ETalmerControlsSetting::ButtonPrompts:
			return ControlsButtonPrompts;
		case ETalmerControlsSetting::HoldOrToggle:
			return ControlsToggleMode;
		default:
			// A value outside the enum maps to no id, in step with the empty texts from FindTexts.
			return NAME_None;
	}
}

void UTalmerSetting_Controls::ResetToDefault_Implementation()
{
	if (!Settings)
	{
		return;
	}
	// The prompt style's default is the style's preferred gamepad, which the subsystem answers.
	const FName Id = GetSettingId(Setting);
	float Default = 0.f;
	UTalmerSettingsSubsystem::FindBuiltInDefault(Id, Default);
	// Written as a normal value, so after a reset the default stands in the store like a choice of
	// the player's.
	Settings->SetValue(Id, Default);
}

FText UTalmerSetting_Controls::FormatNumber_Implementation(float Value) const
{
	return TalmerText::FormatValue(Value, ETalmerValueFormat::Decimal);
}

void UTalmerSetting_Controls::GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const
{
	// Serves both sensitivity sliders, the only rows here with a range. The lower end is above 0,
	// so the slider cannot switch looking around off; 0.1 to 3 in steps of 0.1 makes 29 steps.
	OutMin = 0.1f;
	OutMax = 3.f;
	OutStep = 0.1f;
}

void UTalmerSetting_Controls::SetNumber_Implementation(float Value)
{
	// Stored as given: the player input takes the sensitivity clamped to what it accepts.
	if (Settings)
	{
		Settings->SetValue(GetSettingId(Setting), Value);
	}
}

float UTalmerSetting_Controls::GetNumber_Implementation() const
{
	return Settings ? Settings->GetValue(GetSettingId(Setting), DefaultSensitivity) : DefaultSensitivity;
}

void UTalmerSetting_Controls::SetIndex_Implementation(int32 Index)
{
	if (Settings)
	{
		// The position in GetOptions is the stored number: for hold-or-toggle, 0 is hold and 1 is
		// toggle.
		Settings->SetValue(GetSettingId(Setting), (float)Index);
	}
}

int32 UTalmerSetting_Controls::GetIndex_Implementation() const
{
	if (!Settings)
	{
		return 0;
	}
	const FName Id = GetSettingId(Setting);
	// The fallback is the id's built-in default and not DefaultSensitivity, so a flag that was
	// never touched shows the state it starts with.
	float Default = 0.f;
	UTalmerSettingsSubsystem::FindBuiltInDefault(Id, Default);
	const float Value = Settings->GetValue(Id, Default);
	switch (Setting)
	{
		case ETalmerControlsSetting::InvertLook:
		case ETalmerControlsSetting::Vibration:
		case ETalmerControlsSetting::ButtonPrompts:
		case ETalmerControlsSetting::HoldOrToggle:
			// Every reader of these ids takes them as flags; the option shown is the one in force, also
			// for a number stored outside the two options.
			return Value > 0.5f ? 1 : 0;
		default:
			// Reached by the sensitivities, which are drawn as sliders and use GetNumber for their
			// value.
			return FMath::RoundToInt(Value);
	}
}

// Both lists have two entries because GetIndex returns only 0 or 1 for these rows; a third entry
// could be stored but would never show as selected.
TArray<FText> UTalmerSetting_Controls::GetOptions_Implementation() const
{
	switch (Setting)
	{
		case ETalmerControlsSetting::ButtonPrompts:
			// The platforms' own names, the same in every language.
			return {FText::AsCultureInvariant(TEXT("Xbox")), FText::AsCultureInvariant(TEXT("PlayStation"))};
		case ETalmerControlsSetting::HoldOrToggle:
			return {TalmerText::Get(TEXT("Value.Hold")), TalmerText::Get(TEXT("Value.Toggle"))};
		default:
			return Super::GetOptions_Implementation();
	}
}

ETalmerSettingType UTalmerSetting_Controls::GetSettingType_Implementation() const
{
	switch (Setting)
	{
		case ETalmerControlsSetting::MouseSensitivity:
		case ETalmerControlsSetting::GamepadSensitivity:
			return ETalmerSettingType::Slider;
		case ETalmerControlsSetting::ButtonPrompts:
		case ETalmerControlsSetting::HoldOrToggle:
			return ETalmerSettingType::Choice;
		default:
			// Look inversion and vibration end up here.
			return ETalmerSettingType::Toggle;
	}
}

FText UTalmerSetting_Controls::DefaultLabel() const
{
	const FControlsTexts* Texts = FindTexts(Setting);
	return Texts ? TalmerText::Get(Texts->Label) : FText::GetEmpty();
}

FText UTalmerSetting_Controls::DefaultDescription() const
{
	const FControlsTexts* Texts = FindTexts(Setting);
	return Texts ? TalmerText::Get(Texts->Description) : FText::GetEmpty();
}
