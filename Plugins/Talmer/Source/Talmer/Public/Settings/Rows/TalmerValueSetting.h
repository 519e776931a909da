#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"

#include "TalmerValueSetting.generated.h"

// A number or a choice that a project stores under a setting id of its own choosing, with range,
// step, options and format set in the layout. Everything it shows is the settings subsystem's value
// of Id (DefaultValue while it has none, or while no subsystem is set).
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_Value : public UTalmerSetting
{
	GENERATED_BODY()

public:
	UTalmerSetting_Value();

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FName Id;

	// Choice, Toggle or Slider.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	ETalmerSettingType Type;

	// Empty: "Off" and "On".
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TArray<FText> Options;

	// What a reset stores and what reads give while nothing is stored.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	float DefaultValue;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	float Min;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	float Max;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	float StepSize;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	ETalmerValueFormat Format;

	// Raised after every change the row makes, with the number stored.
	UFUNCTION(BlueprintImplementableEvent)
	void OnValueChanged(float NewValue);

	// UTalmerSetting
	ETalmerSettingType GetSettingType_Implementation() const override;
	TArray<FText> GetOptions_Implementation() const override;
	void GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const override;
	FText FormatNumber_Implementation(float Value) const override;
	float GetNumber_Implementation() const override;
	int32 GetIndex_Implementation() const override;
	void SetNumber_Implementation(float Value) override;
	void SetIndex_Implementation(int32 Index) override;
	void ResetToDefault_Implementation() override;

private:
	void StoreValue(float Value);
};
