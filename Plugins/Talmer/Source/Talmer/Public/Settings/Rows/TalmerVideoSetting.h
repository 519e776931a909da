#pragma once

#include "CoreMinimal.h"
#include "Math/IntPoint.h"
#include "Settings/Rows/TalmerSetting.h"

#include "TalmerVideoSetting.generated.h"

class UGameUserSettings;
class UTalmerSettingsSubsystem;

// The display and graphics settings a video row stands for. ViewDistance to Shading are the
// engine's scalability categories.
UENUM(BlueprintType)
enum class ETalmerVideoSetting : uint8
{
	Resolution = 0,
	WindowMode = 1,
	VSync = 2,
	FrameRateLimit = 3,
	ResolutionScale = 4,
	Brightness = 5,
	OverallQuality = 6,
	ViewDistance = 7,
	AntiAliasing = 8,
	Shadows = 9,
	GlobalIllumination = 10,
	Reflections = 11,
	PostProcessing = 12,
	Textures = 13,
	Effects = 14,
	Foliage = 15,
	Shading = 16,
	AutoDetect = 17,
};

// A display or graphics setting that the engine keeps in its game user settings. The row changes
// the engine's object directly; quality, scale, sync and frame limit show at once with the
// project's live preview, while resolution and window mode wait for the settings screen's apply
// (which offers to keep or revert them). Brightness is the exception: an ordinary setting value.
UCLASS(BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting_Video : public UTalmerSetting
{
	GENERATED_BODY()

public:
	UTalmerSetting_Video();

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	ETalmerVideoSetting Setting;

	// The resolutions a player may choose in the current window mode, smallest first and without
	// duplicates. The resolution in force is always among them (unless it has a zero side), so the
	// largest is the last; in windowed fullscreen only the desktop is offered.
	static TArray<FIntPoint> GetResolutions();
	// Frames per second to offer, 0 meaning no limit.
	static TArray<int32> GetFrameRateLimits();
	// Low to Cinematic, and Custom after them when asked.
	static TArray<FText> GetQualityNames(bool bWithCustom);
	// Sets one scalability category; other settings change nothing.
	static void SetQualityLevel(UGameUserSettings* UserSettings, ETalmerVideoSetting Category, int32 Level);
	// After every change: previews it (when the project wants live preview) and tells the rows to
	// refresh, since one change can move what others show (a window mode changes the resolutions).
	static void ApplyVideoChange(UTalmerSettingsSubsystem* InSettings);

	// UTalmerSetting
	bool PreviewsScene_Implementation() const override;
	void ResetToDefault_Implementation() override;
	void Execute_Implementation() override;
	FText FormatNumber_Implementation(float Value) const override;
	void SetNumber_Implementation(float Value) override;
	float GetNumber_Implementation() const override;
	void SetIndex_Implementation(int32 Index) override;
	int32 GetIndex_Implementation() const override;
	TArray<FText> GetOptions_Implementation() const override;
	bool IsEditable_Implementation() const override;
	bool IsAvailable_Implementation() const override;
	ETalmerSettingType GetSettingType_Implementation() const override;
	FText DefaultLabel() const override;
	FText DefaultDescription() const override;

private:
	bool IsQualityCategory() const;
	// The category's level as the engine's settings hold it (0 for a category the engine lacks).
	int32 GetQualityLevel(const UGameUserSettings& UserSettings) const;
};
