#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"

#include "TalmerAccessibilitySetting.generated.h"

UENUM(BlueprintType)
enum class ETalmerAccessibilitySetting : uint8
{
	Subtitles = 0,
	SubtitleSize = 1,
	SubtitleBackground = 2,
	ColorVisionMode = 3,
	ColorVisionStrength = 4,
	InterfaceScale = 5,
	CameraShake = 6,
	ReduceMotion = 7,
};

// Subtitles, colour-vision correction, interface scale, camera shake and reduced motion, each an
// ordinary setting value that the settings subsystem and the widgets put into effect. The rows that
// only refine another (subtitle size and background, correction strength) are dimmed while that one
// is off.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_Accessibility : public UTalmerSetting
{
	GENERATED_BODY()

public:
	UTalmerSetting_Accessibility();

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	ETalmerAccessibilitySetting Setting;

	// The setting id of a row; None for a value outside the settings.
	static FName GetSettingId(ETalmerAccessibilitySetting InSetting);

	// UTalmerSetting
	void ResetToDefault_Implementation() override;
	void GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const override;
	void SetNumber_Implementation(float Value) override;
	float GetNumber_Implementation() const override;
	void SetIndex_Implementation(int32 Index) override;
	int32 GetIndex_Implementation() const override;
	TArray<FText> GetOptions_Implementation() const override;
	bool IsEditable_Implementation() const override;
	ETalmerSettingType GetSettingType_Implementation() const override;
	FText DefaultLabel() const override;
	FText DefaultDescription() const override;

private:
	float GetBuiltInDefault() const;
};
