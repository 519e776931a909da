#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"

#include "TalmerControlsSetting.generated.h"

UENUM(BlueprintType)
enum class ETalmerControlsSetting : uint8
{
	MouseSensitivity = 0,
	InvertLook = 1,
	GamepadSensitivity = 2,
	Vibration = 3,
	ButtonPrompts = 4,
	HoldOrToggle = 5,
};

// Look sensitivity and inversion, vibration, the gamepad prompt style and hold-or-toggle, each an
// ordinary setting value; the settings subsystem puts the look and vibration settings into every
// player's input, the prompts and the example character read theirs when they need them.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_Controls : public UTalmerSetting
{
	GENERATED_BODY()

public:
	UTalmerSetting_Controls();

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	ETalmerControlsSetting Setting;

	// The setting id of a row; None for a value outside the settings.
	static FName GetSettingId(ETalmerControlsSetting InSetting);

	// UTalmerSetting
	void ResetToDefault_Implementation() override;
	FText FormatNumber_Implementation(float Value) const override;
	void GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const override;
	void SetNumber_Implementation(float Value) override;
	float GetNumber_Implementation() const override;
	void SetIndex_Implementation(int32 Index) override;
	int32 GetIndex_Implementation() const override;
	TArray<FText> GetOptions_Implementation() const override;
	ETalmerSettingType GetSettingType_Implementation() const override;
	FText DefaultLabel() const override;
	FText DefaultDescription() const override;
};
