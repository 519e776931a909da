/*
 * Forwards a setting's reads and writes to callables held in its members, so one class can serve
 * many settings. Where a callable is not set, reads give a plain fallback (index 0, number 0, no
 * options, editable) and writes are dropped.
 */
#include "Settings/Rows/TalmerNativeSetting.h"

UTalmerSetting_Native::UTalmerSetting_Native()
	: Type(ETalmerSettingType::Choice), Min(0.f), Max(1.f), Step(1.f)
{
}

ETalmerSettingType UTalmerSetting_Native::GetSettingType_Implementation() const
{
	return Type;
}

FText UTalmerSetting_Native::GetLabel_Implementation() const
{
	return DisplayName;
}

FText UTalmerSetting_Native::GetDescriptionText_Implementation() const
{
	return Description;
}

TArray<FText> UTalmerSetting_Native::GetOptions_Implementation() const
{
	return GetOptionsFunc ? GetOptionsFunc() : TArray<FText>();
}

int32 UTalmerSetting_Native::GetIndex_Implementation() const
{
	return GetIndexFunc ? GetIndexFunc() : 0;
}

void UTalmerSetting_Native::SetIndex_Implementation(int32 Index)
{
	if (SetIndexFunc)
	{
		SetIndexFunc(Index);
	}
}

float UTalmerSetting_Native::GetNumber_Implementation() const
{
	return GetNumberFunc ? GetNumberFunc() : 0.f;
}

void UTalmerSetting_Native::SetNumber_Implementation(float Value)
{
	if (SetNumberFunc)
	{
		// The callable only gets numbers held to the range: with Min 0 and Max 1, 1.4 arrives as
		// 1.
		SetNumberFunc(Value < Min ? Min : FMath::Min(Value, Max));
	}
}

void UTalmerSetting_Native::GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const
{
	OutMin = Min;
	OutMax = Max;
	OutStep = Step;
}

FText UTalmerSetting_Native::FormatNumber_Implementation(float Value) const
{
	// Without a formatter the number is rounded to a whole one, so 0.4 shows as 0 and 0.6 as 1.
	return FormatNumberFunc ? FormatNumberFunc(Value) : FText::AsNumber(FMath::RoundToInt(Value));
}

bool UTalmerSetting_Native::IsEditable_Implementation() const
{
	return IsEditableFunc ? IsEditableFunc() : true;
}
