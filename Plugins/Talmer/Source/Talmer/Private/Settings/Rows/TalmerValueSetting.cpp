/*
 * Keeps one setting row's number in the settings subsystem under the row's Id and offers it both
 * as a slider value and as an option index. The setters and the reset all end in StoreValue, which
 * writes first and then raises OnValueChanged. Reads fall back to DefaultValue while there is no
 * subsystem.
 */
#include "Settings/Rows/TalmerValueSetting.h"

#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Text/TalmerText.h"

UTalmerSetting_Value::UTalmerSetting_Value()
	: Type(ETalmerSettingType::Slider), DefaultValue(0.f), Min(0.f), Max(1.f), StepSize(0.05f), Format(ETalmerValueFormat::Percent)
{
}

ETalmerSettingType UTalmerSetting_Value::GetSettingType_Implementation() const
{
	return Type;
}

TArray<FText> UTalmerSetting_Value::GetOptions_Implementation() const
{
	return Options.Num() > 0 ? Options : Super::GetOptions_Implementation();
}

void UTalmerSetting_Value::GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const
{
	OutMin = Min;
	OutMax = Max;
	OutStep = StepSize;
}

FText UTalmerSetting_Value::FormatNumber_Implementation(float Value) const
{
	return TalmerText::FormatValue(Value, Format);
}

float UTalmerSetting_Value::GetNumber_Implementation() const
{
	return Settings ? Settings->GetValue(Id, DefaultValue) : DefaultValue;
}

int32 UTalmerSetting_Value::GetIndex_Implementation() const
{
	// An index is stored as a float, 2 as 2.0, so it is rounded on the way back, not truncated.
	return FMath::RoundToInt(GetNumber());
}

void UTalmerSetting_Value::SetNumber_Implementation(float Value)
{
	// Stored as given: the readers of the id clamp where they use it.
	StoreValue(Value);
}

void UTalmerSetting_Value::SetIndex_Implementation(int32 Index)
{
	StoreValue((float)Index);
}

void UTalmerSetting_Value::ResetToDefault_Implementation()
{
	StoreValue(DefaultValue);
}

void UTalmerSetting_Value::StoreValue(float Value)
{
	if (!Settings)
	{
		// OnValueChanged is skipped too, since nothing was stored.
		return;
	}
	Settings->SetValue(Id, Value);
	OnValueChanged(Value);
}
