#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Types/TalmerSettingTypes.h"

#include "TalmerRowTestTypes.generated.h"

// A setting of any kind that keeps its value itself, so a test sees exactly what the row asked of
// it: the index or number written, the actions run, and whether it may change at all. Everything
// is reflected, so the screen's copy of a layout template carries it over.
UCLASS()
class UTalmerProbeSetting : public UTalmerSetting
{
	GENERATED_BODY()

public:
	UPROPERTY()
	ETalmerSettingType Kind = ETalmerSettingType::Choice;
	UPROPERTY()
	bool bEditable = true;
	UPROPERTY()
	TArray<FText> OptionTexts;
	UPROPERTY()
	int32 Index = 0;
	UPROPERTY()
	float Number = 0.f;
	UPROPERTY()
	float Min = 0.f;
	UPROPERTY()
	float Max = 1.f;
	UPROPERTY()
	float Step = 0.05f;
	UPROPERTY()
	int32 Executed = 0;

	// UTalmerSetting
	ETalmerSettingType GetSettingType_Implementation() const override { return Kind; }
	bool IsEditable_Implementation() const override { return bEditable; }
	TArray<FText> GetOptions_Implementation() const override { return OptionTexts; }
	int32 GetIndex_Implementation() const override { return Index; }
	void SetIndex_Implementation(int32 InIndex) override { Index = InIndex; }
	float GetNumber_Implementation() const override { return Number; }
	void SetNumber_Implementation(float Value) override { Number = Value; }
	void GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const override
	{
		OutMin = Min;
		OutMax = Max;
		OutStep = Step;
	}
	void Execute_Implementation() override { ++Executed; }
	FText GetActionLabel_Implementation() const override
	{
		// Only a row's refresh asks for the label, so the count is the refreshes this row saw.
		++ActionLabelReads;
		return FText::FromString(TEXT("Run it"));
	}
	FText GetLabel_Implementation() const override { return DisplayName; }

	mutable int32 ActionLabelReads = 0;
};
