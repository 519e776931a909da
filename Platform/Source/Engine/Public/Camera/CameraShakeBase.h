#pragma once

#include "Camera/CameraTypes.h"
#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "CameraShakeBase.generated.h"

class APlayerCameraManager;
class UCameraShakeBase;

// What a shake pattern is handed each frame.
struct ENGINE_API FCameraShakeUpdateParams
{
	float DeltaTime = 0.f;
	// The shake's own scale times the scale it was started with.
	float ShakeScale = 1.f;
	// The camera-shake modifier's alpha.
	float DynamicScale = 1.f;
	FMinimalViewInfo POV;
	float GetTotalScale() const { return FMath::Max(ShakeScale * DynamicScale, 0.f); }
};

// What a shake pattern gives back: offsets added to the view (location in the play space).
struct ENGINE_API FCameraShakeUpdateResult
{
	FVector Location = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	float FOV = 0.f;
};

// The motion of a camera shake. A pattern is owned by its shake and asked for offsets each frame.
UCLASS(Abstract)
class ENGINE_API UCameraShakePattern : public UObject
{
	GENERATED_BODY()

public:
	UCameraShakeBase* GetShakeInstance() const;

	virtual void StartShakePattern() {}
	virtual void UpdateShakePattern(const FCameraShakeUpdateParams& Params, FCameraShakeUpdateResult& OutResult) {}
	virtual bool IsFinished() const { return true; }
	virtual void StopShakePattern(bool bImmediately) {}
	virtual void TeardownShakePattern() {}
};

// A pattern with a duration and blend-in and blend-out times; a duration of 0 or less shakes
// until stopped.
UCLASS(Abstract)
class ENGINE_API USimpleCameraShakePattern : public UCameraShakePattern
{
	GENERATED_BODY()

public:
	// UCameraShakePattern
	void StartShakePattern() override;
	bool IsFinished() const override;
	void StopShakePattern(bool bImmediately) override;

	UPROPERTY(EditAnywhere)
	float Duration = 1.f;

	UPROPERTY(EditAnywhere)
	float BlendInTime = 0.2f;

	UPROPERTY(EditAnywhere)
	float BlendOutTime = 0.2f;

protected:
	// Advances the pattern's time; false once it has run out. OutBlendWeight is the blend-in or
	// blend-out weight at the new time.
	bool UpdateTime(float DeltaTime, float& OutBlendWeight);

	float ElapsedTime = 0.f;
	bool bIsPlaying = false;
	// Set by a stop that is not immediate: the pattern blends out from here.
	float BlendingOutFrom = -1.f;
};

UENUM(BlueprintType)
enum class EInitialWaveOscillatorOffsetType : uint8
{
	// The wave starts at a random phase.
	Random,
	// The wave starts at zero.
	Zero,
};

// A sine wave: Amplitude × sin(2π × Frequency × t + offset).
USTRUCT(BlueprintType)
struct ENGINE_API FWaveOscillator
{
	GENERATED_BODY()

	// Initial phase for the offset type (0 for Zero).
	float Initialize(float& OutInitialOffset) const;
	// Advances the phase and returns the value there.
	float Update(float DeltaTime, float AmplitudeMultiplier, float FrequencyMultiplier, float& InOutCurrentOffset) const;

	UPROPERTY(EditAnywhere)
	float Amplitude = 1.f;

	// Cycles per second.
	UPROPERTY(EditAnywhere)
	float Frequency = 1.f;

	UPROPERTY(EditAnywhere)
	EInitialWaveOscillatorOffsetType InitialOffsetType = EInitialWaveOscillatorOffsetType::Random;
};

// Sine-wave shaking of location (camera-local X forward, Y right, Z up), rotation and field of
// view. Every wave starts at zero by default so a shake is the same every time it plays.
UCLASS()
class ENGINE_API UWaveOscillatorCameraShakePattern : public USimpleCameraShakePattern
{
	GENERATED_BODY()

public:
	UWaveOscillatorCameraShakePattern();

	// UCameraShakePattern
	void StartShakePattern() override;
	void UpdateShakePattern(const FCameraShakeUpdateParams& Params, FCameraShakeUpdateResult& OutResult) override;

	UPROPERTY(EditAnywhere)
	float LocationAmplitudeMultiplier = 1.f;

	UPROPERTY(EditAnywhere)
	float LocationFrequencyMultiplier = 1.f;

	UPROPERTY(EditAnywhere)
	FWaveOscillator X;

	UPROPERTY(EditAnywhere)
	FWaveOscillator Y;

	UPROPERTY(EditAnywhere)
	FWaveOscillator Z;

	UPROPERTY(EditAnywhere)
	float RotationAmplitudeMultiplier = 1.f;

	UPROPERTY(EditAnywhere)
	float RotationFrequencyMultiplier = 1.f;

	UPROPERTY(EditAnywhere)
	FWaveOscillator Pitch;

	UPROPERTY(EditAnywhere)
	FWaveOscillator Yaw;

	UPROPERTY(EditAnywhere)
	FWaveOscillator Roll;

	UPROPERTY(EditAnywhere)
	FWaveOscillator FOV;

private:
	float CurrentOffsets[7] = {};
};

// A camera shake: a root pattern that makes the motion, played by a camera manager at a scale.
// Subclasses pick and set up their pattern in the constructor (SetRootShakePattern or
// CreateDefaultSubobject into RootShakePattern).
UCLASS(Abstract)
class ENGINE_API UCameraShakeBase : public UObject
{
	GENERATED_BODY()

public:
	UCameraShakeBase();

	UCameraShakePattern* GetRootShakePattern() const { return RootShakePattern; }
	void SetRootShakePattern(UCameraShakePattern* InPattern) { RootShakePattern = InPattern; }
	template <class T>
	T* ChangeRootShakePattern()
	{
		T* Pattern = NewObject<T>(this);
		RootShakePattern = Pattern;
		return Pattern;
	}

	void StartShake(APlayerCameraManager* Camera, float Scale, ECameraShakePlaySpace InPlaySpace, FRotator UserPlaySpaceRot = FRotator::ZeroRotator);
	// Adds this frame's offsets to the view, scaled by ShakeScale and Alpha (the modifier's).
	void UpdateAndApplyCameraShake(float DeltaTime, float Alpha, FMinimalViewInfo& InOutPOV);
	void StopShake(bool bImmediately = true);
	bool IsFinished() const;
	bool IsActive() const { return bIsActive; }
	APlayerCameraManager* GetCameraManager() const { return CameraManager; }

	// The scale it was started with (times the class default of ShakeScale).
	UPROPERTY(Transient)
	float ShakeScale = 1.f;

	// Starting a single-instance shake while one of its class plays restarts that one.
	UPROPERTY(EditAnywhere)
	bool bSingleInstance = false;

	ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal;
	FRotator UserPlaySpaceRotation;

protected:
	UPROPERTY(EditAnywhere)
	TObjectPtr<UCameraShakePattern> RootShakePattern;

private:
	UPROPERTY(Transient)
	TObjectPtr<APlayerCameraManager> CameraManager;

	bool bIsActive = false;
};
