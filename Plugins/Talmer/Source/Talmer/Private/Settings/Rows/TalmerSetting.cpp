/*
 * Gives a default answer to each question a settings row asks, so a derived setting overrides only
 * what its type needs. GetSettingType decides which answers count: options and index for choices
 * and toggles, range and number for sliders. StepValue and GetShownValue are built on those calls
 * and so work for derived settings unchanged. SetContext supplies the settings store and the
 * player that derived settings use.
 */
#include "Settings/Rows/TalmerSetting.h"

#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Text/TalmerText.h"

UTalmerSetting::UTalmerSetting()
	: bRequiresRestart(false), Dropdown(ETalmerDropdownMode::Auto)
{
}

bool UTalmerSetting::PreviewsScene_Implementation() const
{
	return false;
}

bool UTalmerSetting::RequiresRestart_Implementation() const
{
	return bRequiresRestart;
}

UTexture2D* UTalmerSetting::GetPreviewImage_Implementation() const
{
	const ETalmerSettingType Type = GetSettingType();
	if ((Type == ETalmerSettingType::Choice || Type == ETalmerSettingType::Toggle) && OptionImages.Num() > 0)
	{
		// An option that names a picture owns the preview, even when that picture fails to load.
		const int32 Index = GetIndex();
		if (OptionImages.IsValidIndex(Index) && !OptionImages[Index].IsNull())
		{
			// Loading blocks until the texture is in memory, so the first look at an option can
			// take a moment.
			return OptionImages[Index].LoadSynchronous();
		}
	}
	return PreviewImage.IsNull() ? nullptr : PreviewImage.LoadSynchronous();
}

void UTalmerSetting::ResetToDefault_Implementation()
{
}

FText UTalmerSetting::GetActionLabel_Implementation() const
{
	return TalmerText::Get(TEXT("Action.Run"));
}

void UTalmerSetting::Execute_Implementation()
{
}

FText UTalmerSetting::FormatNumber_Implementation(float Value) const
{
	return TalmerText::FormatValue(Value, ETalmerValueFormat::Percent);
}

void UTalmerSetting::GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const
{
	OutMin = 0.f;
	OutMax = 1.f;
	OutStep = 0.05f;
}

void UTalmerSetting::SetNumber_Implementation(float Value)
{
}

float UTalmerSetting::GetNumber_Implementation() const
{
	return 0.f;
}

void UTalmerSetting::SetIndex_Implementation(int32 Index)
{
}

int32 UTalmerSetting::GetIndex_Implementation() const
{
	return 0;
}

// The order is fixed by the other code: index 0 is off and 1 is on, as StepValue flips them and
// the row colours them.
TArray<FText> UTalmerSetting::GetOptions_Implementation() const
{
	return {TalmerText::Get(TEXT("Value.Off")), TalmerText::Get(TEXT("Value.On"))};
}

bool UTalmerSetting::IsEditable_Implementation() const
{
	return true;
}

bool UTalmerSetting::IsAvailable_Implementation() const
{
	return true;
}

FText UTalmerSetting::GetDescriptionText_Implementation() const
{
	return Description.IsEmpty() ? DefaultDescription() : Description;
}

FText UTalmerSetting::GetLabel_Implementation() const
{
	return DisplayName.IsEmpty() ? DefaultLabel() : DisplayName;
}

ETalmerSettingType UTalmerSetting::GetSettingType_Implementation() const
{
	return ETalmerSettingType::Header;
}

bool UTalmerSetting::GetBinding(FTalmerBindingId& OutBinding, FName& OutConflictGroup) const
{
	return false;
}

void UTalmerSetting::ExpandChildren(TArray<UTalmerSetting*>& OutChildren, UObject* Outer)
{
}

// Gives the value as a plain string that does not depend on the language: a slider at 0.5 gives
// "0.5", a choice its index. Types without a value give an empty string.
FString UTalmerSetting::GetShownValue() const
{
	switch (GetSettingType())
	{
		case ETalmerSettingType::Slider:
			return FString::SanitizeFloat(GetNumber(), 1);
		case ETalmerSettingType::Choice:
		case ETalmerSettingType::Toggle:
			return FString::FromInt(GetIndex());
		default:
			return FString();
	}
}

FText UTalmerSetting::DefaultLabel() const
{
	return FText::GetEmpty();
}

FText UTalmerSetting::DefaultDescription() const
{
	return FText::GetEmpty();
}

void UTalmerSetting::SetContext(UTalmerSettingsSubsystem* InSettings, APlayerController* InPlayer)
{
	Settings = InSettings;
	Player = InPlayer;
}

void UTalmerSetting::StepValue(int32 Direction)
{
	if (!IsEditable())
	{
		return;
	}
	switch (GetSettingType())
	{
		case ETalmerSettingType::Choice:
		{
			const int32 NumOptions = GetOptions().Num();
			if (NumOptions > 0)
			{
				// A true modulo: a step larger than the option count, either way, still lands on an option.
				const int64 Target = (int64)FMath::Max(GetIndex(), 0) + Direction;
				// C++ keeps the sign in a remainder, hence the added count: with 3 options, one
				// step back from 0 gives -1, then 2, the last option.
				const int64 Wrapped = ((Target % NumOptions) + NumOptions) % NumOptions;
				SetIndex((int32)Wrapped);
			}
			break;
		}
		case ETalmerSettingType::Toggle:
			// A toggle ignores the direction: either way flips it, and an index other than 0
			// counts as on.
			SetIndex(GetIndex() == 0 ? 1 : 0);
			break;
		case ETalmerSettingType::Slider:
		{
			float Min = 0.f;
			float Max = 1.f;
			float Step = 0.05f;
			GetRange(Min, Max, Step);
			// Without a step there is nothing to move by; snapping to Min would throw the value away.
			if (!(Step > 0.f))
			{
				break;
			}
			const float Value = GetNumber();
			// The value is first rounded to the nearest step counted from Min, so one lying
			// between steps returns to the grid. With Min 0 and Step 0.05, 0.52 counts as step 10,
			// and one step up gives 0.55.
			const float Steps = FMath::FloorToFloat((Value - Min) / FMath::Max(Step, 0.0001f) + 0.5f);
			const float New = (Steps + (float)Direction) * Step + Min;
			// Max can be reached even when it is off the grid: from 0.9 with Step 0.3 and Max 1,
			// the sum of 1.2 is held to 1.
			SetNumber(New < Min ? Min : FMath::Min(New, Max));
			break;
		}
		default:
			break;
	}
}
