/*
 * Presents the further display, audio, controls, game and accessibility options as settings rows,
 * with the Setting member choosing which. A static table gives each row its type, texts and
 * preview flag. Choice rows translate between the option's position and the stored number through
 * GetValueList, since options the engine cannot offer are left out and the two then differ.
 * GetOptions builds its labels from the same list, so labels, positions and stored numbers must be
 * changed together. Values live in the settings subsystem, and a missing one is replaced by what
 * the subsystem derives as the default.
 */
#include "Settings/Rows/TalmerExtraSetting.h"

#include "Engine/Engine.h"
#include "GameFramework/GameUserSettings.h"
#include "HAL/IConsoleManager.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Sound/AudioSettings.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	const TCHAR* const ForwardShadingVariable = TEXT("r.ForwardShading");
	// MSAA needs forward shading; TSR (4) is a method of the engine that no row offers.
	const TCHAR* const AntiAliasingNames[] = {TEXT("FXAA"), TEXT("TAA"), TEXT("MSAA"), TEXT("TSR")};
	// Last position of the three text sizes; GetValueList and GetOptions have to agree with it.
	constexpr int32 LargestTextSize = 2;

	// What the table holds about a row. The texts are ids to be looked up when asked for, so they
	// follow the current language.
	struct FExtraRow
	{
		ETalmerSettingType Type;
		const TCHAR* Label;
		const TCHAR* Description;
		bool bPreviewsScene;
	};

	// The enum's number is the index, so the table must keep the enum's order: an entry put in the
	// wrong place would give the rows after it the type and texts of their neighbours. Null for a
	// value past the end, which IsAvailable uses to keep such a row away.
	const FExtraRow* FindRow(ETalmerExtraSetting Setting)
	{
		using T = ETalmerSettingType;
		static const FExtraRow Rows[] = {
			{T::Toggle, TEXT("Set.MotionBlur"), TEXT("Desc.MotionBlur"), true},
			{T::Choice, TEXT("Set.AAMethod"), TEXT("Desc.AAMethod"), true},
			{T::Toggle, TEXT("Set.HDR"), TEXT("Desc.HDR"), false},
			{T::Choice, TEXT("Set.Upscaler"), TEXT("Desc.Upscaler"), true},
			{T::Toggle, TEXT("Set.FrameGeneration"), TEXT("Desc.FrameGeneration"), true},
			{T::Choice, TEXT("Set.AudioQuality"), TEXT("Desc.AudioQuality"), false},
			{T::Choice, TEXT("Set.AudioDevice"), TEXT("Desc.AudioDevice"), false},
			{T::Toggle, TEXT("Set.InvertLookX"), TEXT("Desc.InvertLookX"), false},
			{T::Slider, TEXT("Set.StickDeadZone"), TEXT("Desc.StickDeadZone"), false},
			{T::Toggle, TEXT("Set.ShowHUD"), TEXT("Desc.ShowHUD"), false},
			{T::Toggle, TEXT("Set.ShowCrosshair"), TEXT("Desc.ShowCrosshair"), false},
			{T::Toggle, TEXT("Set.ShowHints"), TEXT("Desc.ShowHints"), false},
			{T::Slider, TEXT("Set.SafeZone"), TEXT("Desc.SafeZone"), false},
			{T::Toggle, TEXT("Set.HighContrast"), TEXT("Desc.HighContrast"), false},
			{T::Choice, TEXT("Set.TextSize"), TEXT("Desc.TextSize"), false},
			{T::Toggle, TEXT("Set.HoldToConfirm"), TEXT("Desc.HoldToConfirm"), false},
			{T::Toggle, TEXT("Set.SpeakerNames"), TEXT("Desc.SpeakerNames"), false},
			{T::Toggle, TEXT("Set.SpeakerColors"), TEXT("Desc.SpeakerColors"), false},
		};
		const int32 Index = (int32)Setting;
		return Index < (int32)UE_ARRAY_COUNT(Rows) ? &Rows[Index] : nullptr;
	}

	// The test for whether the running engine has a feature: a plugin or engine part that is not
	// loaded has not registered its variables. An empty name counts as missing without a lookup.
	bool HasConsoleVariable(const FString& Name)
	{
		return !Name.IsEmpty() && IConsoleManager::Get().FindConsoleVariable(*Name) != nullptr;
	}

	// Read from the project's audio settings; the quality row takes its options and its
	// availability from this number.
	int32 GetAudioQualityLevelCount()
	{
		return GetDefault<UAudioSettings>()->QualityLevels.Num();
	}
}

UTalmerSetting_Extra::UTalmerSetting_Extra()
	: Setting(ETalmerExtraSetting::MotionBlur)
{
}

FName UTalmerSetting_Extra::GetSettingId(ETalmerExtraSetting InSetting)
{
	using namespace TalmerSettingIds;
	switch (InSetting)
	{
		case ETalmerExtraSetting::MotionBlur:
			return DisplayMotionBlur;
		case ETalmerExtraSetting::AntiAliasingMethod:
			return DisplayAntiAliasingMethod;
		case ETalmerExtraSetting::HDROutput:
			return DisplayHDR;
		case ETalmerExtraSetting::Upscaler:
			return DisplayUpscaler;
		case ETalmerExtraSetting::FrameGeneration:
			return DisplayFrameGeneration;
		case ETalmerExtraSetting::AudioQuality:
			return AudioQuality;
		case ETalmerExtraSetting::AudioOutputDevice:
			return AudioOutputDevice;
		case ETalmerExtraSetting::InvertLookX:
			return ControlsInvertLookX;
		case ETalmerExtraSetting::StickDeadZone:
			return ControlsStickDeadZone;
		case ETalmerExtraSetting::ShowHUD:
			return GameShowHUD;
		case ETalmerExtraSetting::ShowCrosshair:
			return GameShowCrosshair;
		case ETalmerExtraSetting::ShowHints:
			return GameShowHints;
		case ETalmerExtraSetting::SafeZone:
			return AccessibilitySafeZone;
		case ETalmerExtraSetting::HighContrast:
			return AccessibilityHighContrast;
		case ETalmerExtraSetting::TextSize:
			return AccessibilityTextSize;
		case ETalmerExtraSetting::HoldToConfirm:
			return AccessibilityHoldToConfirm;
		case ETalmerExtraSetting::SpeakerNames:
			return AccessibilitySpeakerNames;
		case ETalmerExtraSetting::SpeakerColors:
			return AccessibilitySpeakerColors;
		default:
			return NAME_None;
	}
}

// The stored numbers of the upscalers on offer: 0 for the engine's default, otherwise the position
// in the project's list plus one. With three entries of which only the second is present, the
// result is {0, 2}. Numbers stay tied to the project's list, so one missing upscaler does not
// shift the others, but reordering that list changes what a saved number means.
TArray<int32> UTalmerSetting_Extra::GetUpscalerValues()
{
	TArray<int32> Values = {0};
	const TArray<FTalmerUpscalerOption>& Upscalers = UTalmerProjectSettings::Get()->Upscalers;
	for (int32 Index = 0; Index < Upscalers.Num(); ++Index)
	{
		// An upscaler the running engine lacks cannot be switched on, so it is not offered.
		if (Upscalers[Index].ConsoleVariables.ContainsByPredicate(&HasConsoleVariable))
		{
			Values.Add(Index + 1);
		}
	}
	return Values;
}

// Stored numbers of a choice row in the order they are shown. SetIndex reads it from position to
// number and GetIndex from number to position. Empty for toggles, sliders and the output device,
// which the callers treat separately.
TArray<int32> UTalmerSetting_Extra::GetValueList() const
{
	switch (Setting)
	{
		case ETalmerExtraSetting::AntiAliasingMethod:
		{
			// Off, FXAA and TAA, with AntiAliasingNames starting at 1.
			TArray<int32> Values = {0, 1, 2};
			const IConsoleVariable* ForwardShading = IConsoleManager::Get().FindConsoleVariable(ForwardShadingVariable);
			// The variable is looked up on every call, and a missing one counts as forward shading
			// being off.
			if (ForwardShading && ForwardShading->GetInt() != 0)
			{
				Values.Add(3);
			}
			return Values;
		}
		case ETalmerExtraSetting::Upscaler:
			return GetUpscalerValues();
		case ETalmerExtraSetting::AudioQuality:
		{
			TArray<int32> Values;
			for (int32 Level = 0; Level < GetAudioQualityLevelCount(); ++Level)
			{
				Values.Add(Level);
			}
			return Values;
		}
		case ETalmerExtraSetting::TextSize:
			return {0, 1, 2};
		default:
			return {};
	}
}

// The stored number, or the subsystem's default for the id if there is none. Not limited or
// rounded here: GetIndex does that for the choice rows.
float UTalmerSetting_Extra::GetCurrentValue() const
{
	const FName Id = GetSettingId(Setting);
	return Settings ? Settings->GetValue(Id, Settings->GetEngineDefault(Id)) : 0.f;
}

bool UTalmerSetting_Extra::PreviewsScene_Implementation() const
{
	const FExtraRow* Row = FindRow(Setting);
	return Row && Row->bPreviewsScene;
}

bool UTalmerSetting_Extra::RequiresRestart_Implementation() const
{
	// The engine sizes its audio device by the quality level when the game starts.
	return bRequiresRestart || Setting == ETalmerExtraSetting::AudioQuality;
}

void UTalmerSetting_Extra::ResetToDefault_Implementation()
{
	// Cleared rather than set: the default is what the subsystem derives, which for some rows is
	// the engine's own value.
	if (Settings)
	{
		Settings->ClearValue(GetSettingId(Setting));
	}
}

FText UTalmerSetting_Extra::FormatNumber_Implementation(float Value) const
{
	return TalmerText::FormatValue(Value, ETalmerValueFormat::Percent);
}

void UTalmerSetting_Extra::GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const
{
	// The safe zone runs from 0.8 to 1 in 20 steps of 0.01. The range below it serves the stick's
	// dead zone, the other slider here, with 12 steps of 0.05; its top of 0.6 leaves part of the
	// stick's travel usable.
	if (Setting == ETalmerExtraSetting::SafeZone)
	{
		OutMin = 0.8f;
		OutMax = 1.f;
		OutStep = 0.01f;
		return;
	}
	OutMin = 0.f;
	OutMax = 0.6f;
	OutStep = 0.05f;
}

void UTalmerSetting_Extra::SetNumber_Implementation(float Value)
{
	if (!Settings)
	{
		return;
	}
	float Min = 0.f;
	float Max = 1.f;
	float Step = 0.05f;
	// Asked through the event and not the implementation, so a subclass that overrides the range
	// also moves the limits applied here.
	GetRange(Min, Max, Step);
	// Limited before storing: a safe zone of 0.5 is saved as 0.8, a dead zone of 0.75 as 0.6.
	Settings->SetValue(GetSettingId(Setting), Value < Min ? Min : FMath::Min(Value, Max));
}

float UTalmerSetting_Extra::GetNumber_Implementation() const
{
	return GetCurrentValue();
}

// Stores the option at a position. The output device comes first because it is kept as text;
// toggles come next because they have no value list; for the rest the list turns the position into
// the stored number.
void UTalmerSetting_Extra::SetIndex_Implementation(int32 Index)
{
	if (!Settings)
	{
		return;
	}
	const FName Id = GetSettingId(Setting);
	if (Setting == ETalmerExtraSetting::AudioOutputDevice)
	{
		// Only the system's default device is offered, and it is stored as the empty text.
		Settings->SetString(Id, FString());
		return;
	}
	if (GetSettingType() == ETalmerSettingType::Toggle)
	{
		Settings->SetValue(Id, Index != 0 ? 1.f : 0.f);
		return;
	}
	const TArray<int32> Values = GetValueList();
	// A position outside the list is ignored and the stored value stays. With upscalers {0, 2},
	// position 1 stores 2 and position 2 stores nothing.
	if (Values.IsValidIndex(Index))
	{
		Settings->SetValue(Id, (float)Values[Index]);
	}
}

// The way back from SetIndex: the position of the option for the stored number. Without a
// subsystem, and for the output device with its single option, that is the first one.
int32 UTalmerSetting_Extra::GetIndex_Implementation() const
{
	if (!Settings || Setting == ETalmerExtraSetting::AudioOutputDevice)
	{
		return 0;
	}
	const FName Id = GetSettingId(Setting);
	if (GetSettingType() == ETalmerSettingType::Toggle)
	{
		return Settings->GetValue(Id, 0.f) > 0.5f ? 1 : 0;
	}
	const TArray<int32> Values = GetValueList();
	int32 Value = FMath::RoundToInt(GetCurrentValue());
	// Their readers clamp these two into the options (text scale, the engine's quality levels), so
	// a number stored beyond the ends shows the end option that is in force.
	if (Setting == ETalmerExtraSetting::TextSize)
	{
		Value = FMath::Clamp(Value, 0, LargestTextSize);
	}
	else if (Setting == ETalmerExtraSetting::AudioQuality && Values.Num() > 0)
	{
		Value = FMath::Clamp(Value, 0, Values.Num() - 1);
	}
	// Find gives -1 for a number that is not on offer, which becomes position 0. A saved MSAA (3)
	// shows as Off once forward shading is disabled, and an upscaler that is gone shows as the
	// engine's default.
	return FMath::Max(Values.Find(Value), 0);
}

// Labels must come out in the same order and number as GetValueList, because a position chosen
// here is looked up there. The lists that can vary are therefore built by walking those values.
TArray<FText> UTalmerSetting_Extra::GetOptions_Implementation() const
{
	TArray<FText> Options;
	switch (Setting)
	{
		case ETalmerExtraSetting::AntiAliasingMethod:
			for (const int32 Value : GetValueList())
			{
				// The names start at number 1, hence the minus one: 3 picks the third name, MSAA,
				// and 0 has no name and reads Off.
				Options.Add(Value >= 1 && Value <= (int32)UE_ARRAY_COUNT(AntiAliasingNames) ? FText::AsCultureInvariant(AntiAliasingNames[Value - 1]) : TalmerText::Get(TEXT("Value.Off")));
			}
			return Options;
		case ETalmerExtraSetting::Upscaler:
		{
			const TArray<FTalmerUpscalerOption>& Upscalers = UTalmerProjectSettings::Get()->Upscalers;
			for (const int32 Value : GetValueList())
			{
				// Undoes the plus one of GetUpscalerValues to reach the project's entry; 0 is the
				// engine's default.
				Options.Add(Value >= 1 && Upscalers.IsValidIndex(Value - 1) ? Upscalers[Value - 1].DisplayName : TalmerText::Get(TEXT("Value.EngineDefault")));
			}
			return Options;
		}
		case ETalmerExtraSetting::AudioQuality:
		{
			const TArray<FAudioQualitySettings>& Levels = GetDefault<UAudioSettings>()->QualityLevels;
			for (const int32 Level : GetValueList())
			{
				const bool bNamed = Levels.IsValidIndex(Level) && !Levels[Level].DisplayName.IsEmpty();
				// A level without a name is counted from 1 for the player, so level 0 reads 1.
				Options.Add(bNamed ? Levels[Level].DisplayName : FText::AsNumber(Level + 1));
			}
			return Options;
		}
		case ETalmerExtraSetting::AudioOutputDevice:
			return {TalmerText::Get(TEXT("Value.SystemDefault"))};
		case ETalmerExtraSetting::TextSize:
			return {TalmerText::Get(TEXT("Value.Default")), TalmerText::Get(TEXT("Value.Large")), TalmerText::Get(TEXT("Value.Larger"))};
		default:
			return Super::GetOptions_Implementation();
	}
}

// Whether the row has anything to offer in this engine and project. Rows that depend on hardware,
// plugins or project settings are checked; the others need only an entry in the table.
bool UTalmerSetting_Extra::IsAvailable_Implementation() const
{
	switch (Setting)
	{
		case ETalmerExtraSetting::HDROutput:
		{
			// The engine object can be missing early or late in the program's life, in which case
			// HDR counts as unsupported.
			const UGameUserSettings* UserSettings = GEngine ? GEngine->GetGameUserSettings() : nullptr;
			return UserSettings && UserSettings->SupportsHDRDisplayOutput();
		}
		case ETalmerExtraSetting::Upscaler:
			// The engine's default is always in the list, so a choice exists only from two entries
			// on.
			return GetUpscalerValues().Num() > 1;
		case ETalmerExtraSetting::FrameGeneration:
			// Any one of the project's frame-generation variables is enough.
			return UTalmerProjectSettings::Get()->FrameGenerationVariables.ContainsByPredicate(&HasConsoleVariable);
		case ETalmerExtraSetting::AudioQuality:
			// A single level leaves nothing to choose.
			return GetAudioQualityLevelCount() > 1;
		case ETalmerExtraSetting::AudioOutputDevice:
			// No output device can be chosen yet; the row keeps its place for when one can.
			return false;
		default:
			// A setting outside the table stands for nothing.
			return FindRow(Setting) != nullptr;
	}
}

ETalmerSettingType UTalmerSetting_Extra::GetSettingType_Implementation() const
{
	const FExtraRow* Row = FindRow(Setting);
	// The toggle for an unknown setting is only a placeholder, as IsAvailable reports such a row
	// as not available.
	return Row ? Row->Type : ETalmerSettingType::Toggle;
}

FText UTalmerSetting_Extra::DefaultLabel() const
{
	const FExtraRow* Row = FindRow(Setting);
	return Row ? TalmerText::Get(Row->Label) : FText::GetEmpty();
}

FText UTalmerSetting_Extra::DefaultDescription() const
{
	const FExtraRow* Row = FindRow(Setting);
	return Row ? TalmerText::Get(Row->Description) : FText::GetEmpty();
}
