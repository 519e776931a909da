/*
 * Plays a camera shake: UCameraShakeBase holds the scale, the play space and the active flag, and
 * leaves timing and motion to its root pattern. On an update the pattern turns elapsed time into a
 * blend weight and its oscillators into offsets, which the shake adds to the view. StartShake has
 * to come first, as it resets the pattern's clock and the oscillator phases.
 */
#include "Camera/CameraShakeBase.h"

#include "Camera/PlayerCameraManager.h"
#include "Math/UnrealMathUtility.h"

#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"
#include <random>

UCameraShakeBase* UCameraShakePattern::GetShakeInstance() const
{
	return GetTypedOuter<UCameraShakeBase>();
}

void USimpleCameraShakePattern::StartShakePattern()
{
	ElapsedTime = 0.f;
	// Negative means no fade-out was requested; otherwise this holds the elapsed time at which it
	// began.
	BlendingOutFrom = -1.f;
	bIsPlaying = true;
}

bool USimpleCameraShakePattern::IsFinished() const
{
	return !bIsPlaying;
}

void USimpleCameraShakePattern::StopShakePattern(bool bImmediately)
{
	if (bImmediately || BlendOutTime <= 0.f)
	{
		bIsPlaying = false;
	}
	else if (BlendingOutFrom < 0.f)
	{
		// Only the first request sets the start, so repeated stops do not prolong the fade.
		BlendingOutFrom = ElapsedTime;
	}
}

bool USimpleCameraShakePattern::UpdateTime(float DeltaTime, float& OutBlendWeight)
{
	if (!bIsPlaying)
	{
		OutBlendWeight = 0.f;
		return false;
	}
	ElapsedTime += DeltaTime;
	OutBlendWeight = 1.f;
	if (BlendInTime > 0.f && ElapsedTime < BlendInTime)
	{
		OutBlendWeight = ElapsedTime / BlendInTime;
	}
	// A requested stop takes the place of Duration. With BlendOutTime 0.2 and a stop at 1.0, the
	// weight at 1.05 is 0.75 and play ends at 1.2.
	if (BlendingOutFrom >= 0.f)
	{
		const float OutTime = ElapsedTime - BlendingOutFrom;
		if (OutTime >= BlendOutTime)
		{
			bIsPlaying = false;
			OutBlendWeight = 0.f;
			return false;
		}
		// The minimum keeps a stop during the blend-in from raising the weight above what the
		// blend-in allows.
		OutBlendWeight = FMath::Min(OutBlendWeight, 1.f - OutTime / BlendOutTime);
	}
	else if (Duration > 0.f)
	{
		// Reached only with a positive Duration; otherwise the shake runs until it is stopped.
		// With Duration 1 and BlendOutTime 0.2, the weight at 0.9 is 0.5.
		if (ElapsedTime >= Duration)
		{
			bIsPlaying = false;
			OutBlendWeight = 0.f;
			return false;
		}
		if (BlendOutTime > 0.f && ElapsedTime > Duration - BlendOutTime)
		{
			OutBlendWeight = FMath::Min(OutBlendWeight, (Duration - ElapsedTime) / BlendOutTime);
		}
	}
	return true;
}

float FWaveOscillator::Initialize(float& OutInitialOffset) const
{
	if (InitialOffsetType == EInitialWaveOscillatorOffsetType::Random)
	{
		// One generator serves every oscillator, and its fixed seed makes the sequence of random
		// phases repeat from run to run.
		static std::minstd_rand Generator(0x5eed);
		OutInitialOffset = std::uniform_real_distribution<float>(0.f, 2.f * PI)(Generator);
	}
	else
	{
		OutInitialOffset = 0.f;
	}
	return Amplitude * FMath::Sin(OutInitialOffset);
}

float FWaveOscillator::Update(float DeltaTime, float AmplitudeMultiplier, float FrequencyMultiplier, float& InOutCurrentOffset) const
{
	if (Amplitude == 0.f)
	{
		return 0.f;
	}
	// The phase lives with the caller, so the oscillator itself stays const. Frequency counts full
	// cycles: 2 with a DeltaTime of 0.125 advances a quarter cycle, where the sine goes from 0 to
	// 1.
	InOutCurrentOffset += DeltaTime * Frequency * FrequencyMultiplier * (2.f * PI);
	return Amplitude * AmplitudeMultiplier * FMath::Sin(InOutCurrentOffset);
}

UWaveOscillatorCameraShakePattern::UWaveOscillatorCameraShakePattern()
{
	FWaveOscillator* Waves[] = {&X, &Y, &Z, &Pitch, &Yaw, &Roll, &FOV};
	for (FWaveOscillator* Wave : Waves)
	{
		// With zero amplitude Update returns early, so an axis stays still until it is given a
		// value.
		Wave->Amplitude = 0.f;
		Wave->InitialOffsetType = EInitialWaveOscillatorOffsetType::Zero;
	}
	LocationAmplitudeMultiplier = 1.f;
	RotationAmplitudeMultiplier = 1.f;
}

void UWaveOscillatorCameraShakePattern::StartShakePattern()
{
	Super::StartShakePattern();
	// The order must match the CurrentOffsets indices in UpdateShakePattern: 0 to 2 location, 3 to
	// 5 rotation, 6 FOV.
	const FWaveOscillator* Waves[] = {&X, &Y, &Z, &Pitch, &Yaw, &Roll, &FOV};
	for (int32 Index = 0; Index < 7; ++Index)
	{
		Waves[Index]->Initialize(CurrentOffsets[Index]);
	}
}

void UWaveOscillatorCameraShakePattern::UpdateShakePattern(const FCameraShakeUpdateParams& Params, FCameraShakeUpdateResult& OutResult)
{
	float BlendWeight = 0.f;
	if (!UpdateTime(Params.DeltaTime, BlendWeight))
	{
		// Leaves OutResult as the caller passed it.
		return;
	}
	const float Scale = BlendWeight * Params.GetTotalScale();
	OutResult.Location.X = X.Update(Params.DeltaTime, LocationAmplitudeMultiplier, LocationFrequencyMultiplier, CurrentOffsets[0]) * Scale;
	OutResult.Location.Y = Y.Update(Params.DeltaTime, LocationAmplitudeMultiplier, LocationFrequencyMultiplier, CurrentOffsets[1]) * Scale;
	OutResult.Location.Z = Z.Update(Params.DeltaTime, LocationAmplitudeMultiplier, LocationFrequencyMultiplier, CurrentOffsets[2]) * Scale;
	OutResult.Rotation.Pitch = Pitch.Update(Params.DeltaTime, RotationAmplitudeMultiplier, RotationFrequencyMultiplier, CurrentOffsets[3]) * Scale;
	OutResult.Rotation.Yaw = Yaw.Update(Params.DeltaTime, RotationAmplitudeMultiplier, RotationFrequencyMultiplier, CurrentOffsets[4]) * Scale;
	OutResult.Rotation.Roll = Roll.Update(Params.DeltaTime, RotationAmplitudeMultiplier, RotationFrequencyMultiplier, CurrentOffsets[5]) * Scale;
	OutResult.FOV = FOV.Update(Params.DeltaTime, 1.f, 1.f, CurrentOffsets[6]) * Scale;
}

UCameraShakeBase::UCameraShakeBase()
{
}

void UCameraShakeBase::StartShake(APlayerCameraManager* Camera, float Scale, ECameraShakePlaySpace InPlaySpace, FRotator UserPlaySpaceRot)
{
	const UCameraShakeBase* Defaults = Cast<UCameraShakeBase>(GetClass()->GetDefaultObject());
	// The base scale comes from the class defaults because this instance's own value is
	// overwritten here. A default of 2 started with 0.5 gives 1 at each restart, where reading the
	// instance would shrink it every time.
	ShakeScale = Scale * (Defaults ? Defaults->ShakeScale : 1.f);
	PlaySpace = InPlaySpace;
	UserPlaySpaceRotation = UserPlaySpaceRot;
	CameraManager = Camera;
	bIsActive = true;
	if (RootShakePattern)
	{
		RootShakePattern->StartShakePattern();
	}
}

void UCameraShakeBase::UpdateAndApplyCameraShake(float DeltaTime, float Alpha, FMinimalViewInfo& InOutPOV)
{
	if (!bIsActive || !RootShakePattern)
	{
		return;
	}
	FCameraShakeUpdateParams Params;
	Params.DeltaTime = DeltaTime;
	Params.ShakeScale = ShakeScale;
	Params.DynamicScale = Alpha;
	Params.POV = InOutPOV;
	FCameraShakeUpdateResult Result;
	RootShakePattern->UpdateShakePattern(Params, Result);

	// The play space turns only the location offset. CameraLocal uses the view rotation from
	// before this shake's own rotation is added.
	switch (PlaySpace)
	{
		case ECameraShakePlaySpace::CameraLocal:
			InOutPOV.Location += InOutPOV.Rotation.RotateVector(Result.Location);
			break;
		case ECameraShakePlaySpace::World:
			InOutPOV.Location += Result.Location;
			break;
		case ECameraShakePlaySpace::UserDefined:
			InOutPOV.Location += UserPlaySpaceRotation.RotateVector(Result.Location);
			break;
	}
	InOutPOV.Rotation += Result.Rotation;
	InOutPOV.FOV += Result.FOV;

	if (RootShakePattern->IsFinished())
	{
		bIsActive = false;
	}
}

void UCameraShakeBase::StopShake(bool bImmediately)
{
	if (RootShakePattern)
	{
		RootShakePattern->StopShakePattern(bImmediately);
	}
	// A soft stop keeps the shake active so that updates can carry the fade-out to its end.
	// Without a pattern nothing can fade, so it ends at once.
	if (bImmediately || !RootShakePattern)
	{
		bIsActive = false;
	}
}

bool UCameraShakeBase::IsFinished() const
{
	return !bIsActive || !RootShakePattern || RootShakePattern->IsFinished();
}
