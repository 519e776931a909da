#pragma once

#include "CoreMinimal.h"
#include "GenericPlatform/GenericWindowDefinition.h"
#include "Math/IntPoint.h"
#include "Scalability.h"
#include "UObject/Object.h"

#include "GameUserSettings.generated.h"

// The player's video, quality and audio-quality choices, kept in GameUserSettings.ini of the user
// config ([/Script/Engine.GameUserSettings], the quality groups in [ScalabilityGroups]).
//
// Setters only record a choice; nothing reaches the display until it is applied
// (ApplyResolutionSettings for resolution and window mode, ApplyNonResolutionSettings for the
// rest, ApplySettings for both and a save). The applied state is the display model's
// (FDisplayModel) and the quality levels in force (Scalability::GetQualityLevels); IsDirty tells
// whether the two differ.
UCLASS(config = GameUserSettings, configdonotcheckdefaults)
class ENGINE_API UGameUserSettings : public UObject
{
	GENERATED_BODY()

public:
	UGameUserSettings();

	// The engine's settings object; null while there is no engine.
	static UGameUserSettings* GetGameUserSettings();
	// Makes the engine's settings object: loaded from the user config and applied to the display
	// without saving, as a game starts. Called once by the engine.
	static UGameUserSettings* CreateForEngine(UObject* Outer);

	// Applying
	UFUNCTION(BlueprintCallable)
	virtual void ApplySettings(bool bCheckForCommandLineOverrides);
	UFUNCTION(BlueprintCallable)
	virtual void ApplyNonResolutionSettings();
	// With bCheckForCommandLineOverrides, -ResX=, -ResY=, -Fullscreen and -Windowed on the
	// command line win over the stored choice (without changing it).
	UFUNCTION(BlueprintCallable)
	void ApplyResolutionSettings(bool bCheckForCommandLineOverrides);
	// The applied video mode becomes the one to fall back to.
	UFUNCTION(BlueprintCallable)
	virtual void ConfirmVideoMode();
	// Chooses the last confirmed resolution and window mode again (not applied).
	UFUNCTION(BlueprintCallable)
	void RevertVideoMode();
	UFUNCTION(BlueprintCallable)
	virtual void SetToDefaults();
	// Brings out-of-range or outdated values back to something the display can show.
	UFUNCTION(BlueprintCallable)
	virtual void ValidateSettings();
	UFUNCTION(BlueprintCallable)
	virtual void SaveSettings();
	UFUNCTION(BlueprintCallable)
	virtual void LoadSettings(bool bForceReload = false);
	// Forgets unapplied choices: takes the applied state as the choice.
	UFUNCTION(BlueprintCallable)
	void ResetToCurrentSettings();

	// Set versus applied
	UFUNCTION(BlueprintPure)
	bool IsDirty() const;
	UFUNCTION(BlueprintPure)
	bool IsScreenResolutionDirty() const;
	UFUNCTION(BlueprintPure)
	bool IsFullscreenModeDirty() const;
	UFUNCTION(BlueprintPure)
	bool IsVSyncDirty() const;

	// Resolution and window mode
	UFUNCTION(BlueprintCallable)
	void SetScreenResolution(FIntPoint Resolution);
	UFUNCTION(BlueprintPure)
	FIntPoint GetScreenResolution() const;
	UFUNCTION(BlueprintPure)
	FIntPoint GetLastConfirmedScreenResolution() const;
	UFUNCTION(BlueprintPure)
	FIntPoint GetDesktopResolution() const;
	static FIntPoint GetDefaultResolution();
	UFUNCTION(BlueprintCallable)
	void SetFullscreenMode(EWindowMode::Type InFullscreenMode);
	UFUNCTION(BlueprintPure)
	EWindowMode::Type GetFullscreenMode() const;
	UFUNCTION(BlueprintPure)
	EWindowMode::Type GetLastConfirmedFullscreenMode() const;
	static EWindowMode::Type GetDefaultWindowMode() { return EWindowMode::WindowedFullscreen; }

	// Frame pacing
	UFUNCTION(BlueprintCallable)
	void SetVSyncEnabled(bool bEnable);
	UFUNCTION(BlueprintPure)
	bool IsVSyncEnabled() const;
	// Frames per second; 0 or less for no limit.
	UFUNCTION(BlueprintCallable)
	void SetFrameRateLimit(float NewLimit);
	UFUNCTION(BlueprintPure)
	float GetFrameRateLimit() const;

	// Resolution scale: a screen percentage inside Scalability::GetResolutionScaleRange, or the same
	// as 0..1 ("normalised"). Values outside are clamped.
	UFUNCTION(BlueprintCallable)
	void SetResolutionScaleValueEx(float NewScaleValue);
	UFUNCTION(BlueprintCallable)
	void SetResolutionScaleNormalized(float NewScaleNormalized);
	UFUNCTION(BlueprintPure)
	void GetResolutionScaleInformationEx(float& CurrentScaleNormalized, float& CurrentScaleValue, float& MinScaleValue, float& MaxScaleValue) const;
	UFUNCTION(BlueprintPure)
	float GetResolutionScaleNormalized() const;

	// Quality: every group at once, or one group; levels 0 (low) to 4 (cinematic), clamped.
	UFUNCTION(BlueprintCallable)
	void SetOverallScalabilityLevel(int32 Value);
	// The common level of the groups, -1 when they differ.
	UFUNCTION(BlueprintPure)
	int32 GetOverallScalabilityLevel() const;
	UFUNCTION(BlueprintCallable)
	void SetViewDistanceQuality(int32 Value);
	UFUNCTION(BlueprintPure)
	int32 GetViewDistanceQuality() const;
	UFUNCTION(BlueprintCallable)
	void SetAntiAliasingQuality(int32 Value);
	UFUNCTION(BlueprintPure)
	int32 GetAntiAliasingQuality() const;
	UFUNCTION(BlueprintCallable)
	void SetShadowQuality(int32 Value);
	UFUNCTION(BlueprintPure)
	int32 GetShadowQuality() const;
	UFUNCTION(BlueprintCallable)
	void SetPostProcessingQuality(int32 Value);
	UFUNCTION(BlueprintPure)
	int32 GetPostProcessingQuality() const;
	UFUNCTION(BlueprintCallable)
	void SetTextureQuality(int32 Value);
	UFUNCTION(BlueprintPure)
	int32 GetTextureQuality() const;
	UFUNCTION(BlueprintCallable)
	void SetVisualEffectQuality(int32 Value);
	UFUNCTION(BlueprintPure)
	int32 GetVisualEffectQuality() const;
	UFUNCTION(BlueprintCallable)
	void SetFoliageQuality(int32 Value);
	UFUNCTION(BlueprintPure)
	int32 GetFoliageQuality() const;
	UFUNCTION(BlueprintCallable)
	void SetShadingQuality(int32 Value);
	UFUNCTION(BlueprintPure)
	int32 GetShadingQuality() const;
	const Scalability::FQualityLevels& GetQualityLevels() const { return ScalabilityQuality; }

	// Measures the machine (see Scalability::BenchmarkQualityLevels) and chooses the levels it
	// suggests; nothing is applied.
	UFUNCTION(BlueprintCallable)
	virtual void RunHardwareBenchmark(int32 WorkScale = 10, float CPUMultiplier = 1.0f, float GPUMultiplier = 1.0f);
	// Applies and saves the levels the last benchmark chose.
	UFUNCTION(BlueprintCallable)
	virtual void ApplyHardwareBenchmarkResults();
	UFUNCTION(BlueprintPure)
	float GetLastCPUBenchmarkResult() const { return LastCPUBenchmarkResult; }
	UFUNCTION(BlueprintPure)
	float GetLastGPUBenchmarkResult() const { return LastGPUBenchmarkResult; }

	// HDR output: switching takes effect at once on a display that supports it.
	UFUNCTION(BlueprintPure)
	bool SupportsHDRDisplayOutput() const;
	UFUNCTION(BlueprintCallable)
	void EnableHDRDisplayOutput(bool bEnable, int32 DisplayNits = 1000);
	UFUNCTION(BlueprintPure)
	bool IsHDREnabled() const;
	UFUNCTION(BlueprintPure)
	int32 GetCurrentHDRDisplayNits() const;

	UFUNCTION(BlueprintPure)
	int32 GetAudioQualityLevel() const { return AudioQualityLevel; }
	// Clamped to the audio settings' levels; the audio device follows at once.
	UFUNCTION(BlueprintCallable)
	void SetAudioQualityLevel(int32 QualityLevel);

	// Bumped when stored settings should be thrown away as outdated.
	static constexpr uint32 CurrentVersion = 5;

protected:
	UPROPERTY(Config)
	uint32 Version = 0;

	UPROPERTY(Config)
	bool bUseVSync = false;

	UPROPERTY(Config)
	uint32 ResolutionSizeX = 0;

	UPROPERTY(Config)
	uint32 ResolutionSizeY = 0;

	UPROPERTY(Config)
	uint32 LastUserConfirmedResolutionSizeX = 0;

	UPROPERTY(Config)
	uint32 LastUserConfirmedResolutionSizeY = 0;

	UPROPERTY(Config)
	int32 FullscreenMode = 1;

	UPROPERTY(Config)
	int32 LastConfirmedFullscreenMode = 1;

	UPROPERTY(Config)
	float FrameRateLimit = 0.0f;

	UPROPERTY(Config)
	int32 AudioQualityLevel = 0;

	UPROPERTY(Config)
	float LastCPUBenchmarkResult = -1.0f;

	UPROPERTY(Config)
	float LastGPUBenchmarkResult = -1.0f;

	UPROPERTY(Config)
	bool bUseHDRDisplayOutput = false;

	UPROPERTY(Config)
	int32 HDRDisplayOutputNits = 1000;

	// Kept in [ScalabilityGroups], not as a property.
	Scalability::FQualityLevels ScalabilityQuality;

private:
	void SetGroupQuality(int32 GroupIndex, int32 Value);
};
