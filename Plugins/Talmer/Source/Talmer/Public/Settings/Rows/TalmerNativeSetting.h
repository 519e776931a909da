#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Templates/Function.h"

#include "TalmerNativeSetting.generated.h"

// A row whose behaviour its creator supplies as functions, so a screen can show values that do
// not live in the settings subsystem (the choices of a game to host, say) in ordinary setting rows.
// Label and description are exactly DisplayName and Description. Unbound functions give no options,
// index 0, value 0, a whole-number text, and ignore changes. Made in code, never saved.
UCLASS(Transient, BlueprintType, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_Native : public UTalmerSetting
{
	GENERATED_BODY()

public:
	UTalmerSetting_Native();

	ETalmerSettingType Type;
	TFunction<TArray<FText>()> GetOptionsFunc;
	TFunction<int32()> GetIndexFunc;
	TFunction<void(int32)> SetIndexFunc;
	TFunction<float()> GetNumberFunc;
	// Receives values inside Min..Max only.
	TFunction<void(float)> SetNumberFunc;
	TFunction<FText(float)> FormatNumberFunc;
	TFunction<bool()> IsEditableFunc;
	float Min;
	float Max;
	float Step;

	// UTalmerSetting
	ETalmerSettingType GetSettingType_Implementation() const override;
	FText GetLabel_Implementation() const override;
	FText GetDescriptionText_Implementation() const override;
	TArray<FText> GetOptions_Implementation() const override;
	int32 GetIndex_Implementation() const override;
	void SetIndex_Implementation(int32 Index) override;
	float GetNumber_Implementation() const override;
	void SetNumber_Implementation(float Value) override;
	void GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const override;
	FText FormatNumber_Implementation(float Value) const override;
	bool IsEditable_Implementation() const override;
};
