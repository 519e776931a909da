/*
 * Presents one accessibility option as a settings row, with the Setting member choosing which.
 * That member selects the id under which the value is stored, the kind of row (toggle, choice or
 * slider), its range or options, and its texts. Every value is kept as a float in the settings
 * subsystem: sliders go through SetNumber and GetNumber, toggles and choices through SetIndex and
 * GetIndex, where the option's position is the number stored. Reads without a subsystem fall back
 * to defaults and writes are dropped.
 */
#include "Settings/Rows/TalmerAccessibilitySetting.h"

#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Text/TalmerText.h"

namespace
{
	// Highest option positions of the two choice rows. They must follow the lists in GetOptions,
	// which have four entries each, 0 to 3.
	constexpr int32 LargestSubtitleSize = 3;
	constexpr int32 LastColorVisionMode = 3;

	// Flags are stored as floats and split at the middle: 0.5 is still off, 0.51 is on.
	bool IsSet(float Value)
	{
		return Value > 0.5f;
	}

	// The colour-vision mode the filter applies for a stored value: a mode it does not know is
	// normal vision, which the row shows as Off.
	int32 GetModeInForce(float Value)
	{
		const int32 Mode = FMath::RoundToInt(Value);
		// Unlike a clamp, this sends values beyond the end to 0: 3 stays 3, but 7 becomes 0 and
		// not 3.
		return Mode >= 1 && Mode <= LastColorVisionMode ? Mode : 0;
	}

	struct FAccessibilityTexts
	{
		const TCHAR* Label;
		const TCHAR* Description;
	};

	// The enum's number is the index into the table, so the entries must stand in the order of the
	// enum's values. A value past the end gives null, which the callers turn into empty text.
	const FAccessibilityTexts* FindTexts(ETalmerAccessibilitySetting Setting)
	{
		static const FAccessibilityTexts Texts[] = {
			{TEXT("Set.Subtitles"), TEXT("Desc.Subtitles")},
			{TEXT("Set.SubtitleSize"), TEXT("Desc.SubtitleSize")},
			{TEXT("Set.SubtitleBackground"), TEXT("Desc.SubtitleBackground")},
			{TEXT("Set.ColorVision"), TEXT("Desc.ColorVision")},
			{TEXT("Set.ColorVisionStrength"), TEXT("Desc.ColorVisionStrength")},
			{TEXT("Set.UiScale"), TEXT("Desc.UiScale")},
			{TEXT("Set.CameraShake"), TEXT("Desc.CameraShake")},
			{TEXT("Set.ReduceMotion"), TEXT("Desc.ReduceMotion")},
		};
		const int32 Index = (int32)Setting;
		return Index < (int32)UE_ARRAY_COUNT(Texts) ? &Texts[Index] : nullptr;
	}
}

UTalmerSetting_Accessibility::UTalmerSetting_Accessibility()
	: Setting(ETalmerAccessibilitySetting::Subtitles)
{
}

FName UTalmerSetting_Accessibility::GetSettingId(ETalmerAccessibilitySetting InSetting)
{
	using namespace TalmerSettingIds;
	switch (InSetting)
	{
		case ETalmerAccessibilitySetting::Subtitles:
			return AccessibilitySubtitles;
		case ETalmerAccessibilitySetting::SubtitleSize:
			return AccessibilitySubtitleSize;
		case ETalmerAccessibilitySetting::SubtitleBackground:
			return AccessibilitySubtitleBackground;
		case ETalmerAccessibilitySetting::ColorVisionMode:
			return AccessibilityColorVision;
		case ETalmerAccessibilitySetting::ColorVisionStrength:
			return AccessibilityColorVisionStrength;
		case ETalmerAccessibilitySetting::InterfaceScale:
			return AccessibilityInterfaceScale;
		case ETalmerAccessibilitySetting::CameraShake:
			return AccessibilityCameraShake;
		case ETalmerAccessibilitySetting::ReduceMotion:
			return AccessibilityReduceMotion;
		default:
			// A value outside the enum has no id.
			return NAME_None;
	}
}

float UTalmerSetting_Accessibility::GetBuiltInDefault() const
{
	// Stays 0 if the lookup has nothing to write for the id.
	float Default = 0.f;
	UTalmerSettingsSubsystem::FindBuiltInDefault(GetSettingId(Setting), Default);
	return Default;
}

void UTalmerSetting_Accessibility::ResetToDefault_Implementation()
{
	if (Settings)
	{
		// Stores the default as an explicit value instead of removing the stored one.
		Settings->SetValue(GetSettingId(Setting), GetBuiltInDefault());
	}
}

void UTalmerSetting_Accessibility::GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const
{
	switch (Setting)
	{
		// 0.75 to 1.5 in steps of 0.05 makes 15 steps. The other sliders without a case of their
		// own, subtitle background and camera shake, use the inherited range.
		case ETalmerAccessibilitySetting::InterfaceScale:
			OutMin = 0.75f;
			OutMax = 1.5f;
			OutStep = 0.05f;
			break;
		case ETalmerAccessibilitySetting::ColorVisionStrength:
			OutMin = 0.f;
			OutMax = 1.f;
			OutStep = 0.1f;
			break;
		default:
			Super::GetRange_Implementation(OutMin, OutMax, OutStep);
			break;
	}
}

void UTalmerSetting_Accessibility::SetNumber_Implementation(float Value)
{
	// Stored as given: the readers clamp where they use the value.
	if (Settings)
	{
		Settings->SetValue(GetSettingId(Setting), Value);
	}
}

float UTalmerSetting_Accessibility::GetNumber_Implementation() const
{
	return Settings ? Settings->GetValue(GetSettingId(Setting), GetBuiltInDefault()) : GetBuiltInDefault();
}

void UTalmerSetting_Accessibility::SetIndex_Implementation(int32 Index)
{
	if (Settings)
	{
		// The position itself is stored, so reordering the lists in GetOptions would change the
		// meaning of settings already saved.
		Settings->SetValue(GetSettingId(Setting), (float)Index);
	}
}

int32 UTalmerSetting_Accessibility::GetIndex_Implementation() const
{
	if (!Settings)
	{
		return 0;
	}
	// The option shown is the one in force, judged as the value's readers judge it; a value stored
	// outside the options (an edited settings file) must not show an option the game does not use.
	const float Value = GetNumber();
	switch (Setting)
	{
		case ETalmerAccessibilitySetting::Subtitles:
		case ETalmerAccessibilitySetting::ReduceMotion:
			return IsSet(Value) ? 1 : 0;
		case ETalmerAccessibilitySetting::SubtitleSize:
			// Too large a number means the largest size: 7 shows as 3 (extra large), and -2 shows
			// as 0 (small).
			return FMath::Clamp(FMath::RoundToInt(Value), 0, LargestSubtitleSize);
		case ETalmerAccessibilitySetting::ColorVisionMode:
			return GetModeInForce(Value);
		default:
			return FMath::RoundToInt(Value);
	}
}

// The order must match the stored numbers, as GetIndex returns a position in this list.
TArray<FText> UTalmerSetting_Accessibility::GetOptions_Implementation() const
{
	switch (Setting)
	{
		case ETalmerAccessibilitySetting::SubtitleSize:
			return {TalmerText::Get(TEXT("Value.SizeSmall")), TalmerText::Get(TEXT("Value.SizeMedium")), TalmerText::Get(TEXT("Value.SizeLarge")), TalmerText::Get(TEXT("Value.SizeExtraLarge"))};
		case ETalmerAccessibilitySetting::ColorVisionMode:
			return {TalmerText::Get(TEXT("Value.Off")), TalmerText::Get(TEXT("Value.Protanopia")), TalmerText::Get(TEXT("Value.Deuteranopia")), TalmerText::Get(TEXT("Value.Tritanopia"))};
		default:
			return Super::GetOptions_Implementation();
	}
}

// Rows that depend on another setting are greyed out by that setting's stored value, not by their
// own. Without a subsystem these dependent rows are not editable, while the others still report
// true.
bool UTalmerSetting_Accessibility::IsEditable_Implementation() const
{
	using namespace TalmerSettingIds;
	switch (Setting)
	{
		case ETalmerAccessibilitySetting::SubtitleSize:
		case ETalmerAccessibilitySetting::SubtitleBackground:
			// The fallback of 1 counts subtitles as on while nothing is stored, which leaves size
			// and background editable.
			return Settings && IsSet(Settings->GetValue(AccessibilitySubtitles, 1.f));
		case ETalmerAccessibilitySetting::ColorVisionStrength:
			// Judged on the rounded mode, as the filter rounds it: a stored 0.5 already corrects.
			return Settings && FMath::RoundToInt(Settings->GetValue(AccessibilityColorVision, 0.f)) > 0.5f;
		default:
			return true;
	}
}

ETalmerSettingType UTalmerSetting_Accessibility::GetSettingType_Implementation() const
{
	switch (Setting)
	{
		case ETalmerAccessibilitySetting::Subtitles:
		case ETalmerAccessibilitySetting::ReduceMotion:
			return ETalmerSettingType::Toggle;
		case ETalmerAccessibilitySetting::SubtitleSize:
		case ETalmerAccessibilitySetting::ColorVisionMode:
			return ETalmerSettingType::Choice;
		// Leaves subtitle background, colour-vision strength, interface scale and camera shake as
		// sliders.
		default:
			return ETalmerSettingType::Slider;
	}
}

FText UTalmerSetting_Accessibility::DefaultLabel() const
{
	const FAccessibilityTexts* Texts = FindTexts(Setting);
	return Texts ? TalmerText::Get(Texts->Label) : FText::GetEmpty();
}

FText UTalmerSetting_Accessibility::DefaultDescription() const
{
	const FAccessibilityTexts* Texts = FindTexts(Setting);
	return Texts ? TalmerText::Get(Texts->Description) : FText::GetEmpty();
}
