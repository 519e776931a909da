#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSetting.h"

#include "TalmerExtraSetting.generated.h"

UENUM(BlueprintType)
enum class ETalmerExtraSetting : uint8
{
	MotionBlur = 0,
	AntiAliasingMethod = 1,
	HDROutput = 2,
	Upscaler = 3,
	FrameGeneration = 4,
	AudioQuality = 5,
	AudioOutputDevice = 6,
	InvertLookX = 7,
	StickDeadZone = 8,
	ShowHUD = 9,
	ShowCrosshair = 10,
	ShowHints = 11,
	SafeZone = 12,
	HighContrast = 13,
	TextSize = 14,
	HoldToConfirm = 15,
	SpeakerNames = 16,
	SpeakerColors = 17,
};

// Further display, audio, control, HUD and accessibility settings that the settings subsystem puts
// into effect itself. A choice row stores a value of its value list (the engine's anti-aliasing
// method number, an upscaler's place in the project's list, an audio quality level), and its option
// index is that value's position. Rows for what the engine, the platform or the project does not
// offer here are not shown.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_Extra : public UTalmerSetting
{
	GENERATED_BODY()

public:
	UTalmerSetting_Extra();

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	ETalmerExtraSetting Setting;

	// The setting id of a row; None for a value outside the settings.
	static FName GetSettingId(ETalmerExtraSetting InSetting);

	// The values a choice row stores, by option; empty for the other rows. Built anew on every
	// call, so an upscaler that became available shows the next time the row is read.
	TArray<int32> GetValueList() const;
	// 0 (the engine's default) and k + 1 for every project upscaler k of which the running engine
	// has at least one console variable.
	static TArray<int32> GetUpscalerValues();

	// UTalmerSetting
	bool PreviewsScene_Implementation() const override;
	bool RequiresRestart_Implementation() const override;
	void ResetToDefault_Implementation() override;
	FText FormatNumber_Implementation(float Value) const override;
	void GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const override;
	void SetNumber_Implementation(float Value) override;
	float GetNumber_Implementation() const override;
	void SetIndex_Implementation(int32 Index) override;
	int32 GetIndex_Implementation() const override;
	TArray<FText> GetOptions_Implementation() const override;
	bool IsAvailable_Implementation() const override;
	ETalmerSettingType GetSettingType_Implementation() const override;
	FText DefaultLabel() const override;
	FText DefaultDescription() const override;

private:
	// The number the row stands for: the stored value, else the default the subsystem derives
	// (the engine's own for anti-aliasing and audio quality).
	float GetCurrentValue() const;
};
