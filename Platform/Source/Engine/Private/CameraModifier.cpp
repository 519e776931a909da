/*
 * Blends changes into a camera view by a weight, Alpha, that climbs to 1 in normal use and falls
 * to 0 while a disable is pending. The base ModifyCamera updates Alpha, mixes in the proposed
 * view, and completes a pending disable once the weight is gone. The shake modifier replaces that
 * with a pass over its active shakes, giving each the weight as a scale, and drops finished shakes
 * afterwards.
 */
#include "Camera/CameraModifier.h"

#include "Camera/CameraModifier_CameraShake.h"
#include "Camera/CameraShakeBase.h"
#include "Camera/PlayerCameraManager.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

UCameraModifier::UCameraModifier()
{
}

void UCameraModifier::AddedToCamera(APlayerCameraManager* Camera)
{
	CameraOwner = Camera;
}

bool UCameraModifier::ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV)
{
	UpdateAlpha(DeltaTime);

	FVector NewViewLocation = InOutPOV.Location;
	FRotator NewViewRotation = InOutPOV.Rotation;
	float NewFOV = InOutPOV.FOV;
	BlueprintModifyCamera(DeltaTime, InOutPOV.Location, InOutPOV.Rotation, InOutPOV.FOV, NewViewLocation, NewViewRotation, NewFOV);
	// Alpha scales the change, not the view: location 100, proposal 120 and Alpha 0.25 give 105.
	InOutPOV.Location = InOutPOV.Location + (NewViewLocation - InOutPOV.Location) * Alpha;
	// Normalizing the difference takes the short way round: yaw 170 to -170 is a turn of 20
	// degrees, not -340.
	InOutPOV.Rotation = InOutPOV.Rotation + (NewViewRotation - InOutPOV.Rotation).GetNormalized() * Alpha;
	InOutPOV.FOV = FMath::Lerp(InOutPOV.FOV, NewFOV, Alpha);

	if (bPendingDisable && Alpha <= 0.f)
	{
		DisableModifier(true);
	}
	return false;
}

void UCameraModifier::BlueprintModifyCamera_Implementation(float DeltaTime, FVector ViewLocation, FRotator ViewRotation, float FOV, FVector& NewViewLocation, FRotator& NewViewRotation, float& NewFOV)
{
	NewViewLocation = ViewLocation;
	NewViewRotation = ViewRotation;
	NewFOV = FOV;
}

void UCameraModifier::EnableModifier()
{
	// Alpha is left alone, so enabling during a fade-out climbs again from the current weight.
	bDisabled = false;
	bPendingDisable = false;
}

void UCameraModifier::DisableModifier(bool bImmediate)
{
	if (bImmediate)
	{
		bDisabled = true;
		bPendingDisable = false;
	}
	else if (!bDisabled)
	{
		// Only a mark: ModifyCamera must keep running until Alpha reaches zero, and it then sets
		// bDisabled.
		bPendingDisable = true;
	}
}

void UCameraModifier::ToggleModifier()
{
	if (bDisabled)
	{
		EnableModifier();
	}
	else
	{
		DisableModifier();
	}
}

float UCameraModifier::GetTargetAlpha()
{
	return bPendingDisable ? 0.f : 1.f;
}

void UCameraModifier::UpdateAlpha(float DeltaTime)
{
	const float TargetAlpha = GetTargetAlpha();
	const float BlendTime = (TargetAlpha == 0.f) ? AlphaOutTime : AlphaInTime;
	// Without a blend time the weight jumps to its target, which also keeps the divisions below
	// away from zero. Otherwise the time is that of a full ramp: AlphaOutTime 0.5 and DeltaTime
	// 0.1 take 0.2 off Alpha.
	if (BlendTime <= 0.f)
	{
		Alpha = TargetAlpha;
	}
	else if (Alpha > TargetAlpha)
	{
		Alpha = FMath::Max(Alpha - DeltaTime / BlendTime, TargetAlpha);
	}
	else
	{
		Alpha = FMath::Min(Alpha + DeltaTime / BlendTime, TargetAlpha);
	}
}

AActor* UCameraModifier::GetViewTarget() const
{
	return CameraOwner ? CameraOwner->GetViewTarget() : nullptr;
}

UCameraModifier_CameraShake::UCameraModifier_CameraShake()
{
	Priority = 127;
}

UCameraShakeBase* UCameraModifier_CameraShake::AddCameraShake(TSubclassOf<UCameraShakeBase> NewShake, float Scale, ECameraShakePlaySpace PlaySpace, FRotator UserPlaySpaceRot)
{
	if (!NewShake || NewShake->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	const UCameraShakeBase* Defaults = Cast<UCameraShakeBase>(NewShake->GetDefaultObject());
	if (Defaults && Defaults->bSingleInstance)
	{
		for (UCameraShakeBase* Active : ActiveShakes)
		{
			// The class must match exactly. The running shake is restarted with the new scale and
			// space instead of a second one being stacked on it.
			if (Active && Active->GetClass() == NewShake.Get())
			{
				Active->StartShake(CameraOwner, Scale * SplitScreenShakeScale, PlaySpace, UserPlaySpaceRot);
				return Active;
			}
		}
	}
	UCameraShakeBase* Shake = NewObject<UCameraShakeBase>(this, NewShake.Get());
	if (!Shake)
	{
		return nullptr;
	}
	Shake->StartShake(CameraOwner, Scale * SplitScreenShakeScale, PlaySpace, UserPlaySpaceRot);
	ActiveShakes.Add(Shake);
	return Shake;
}

void UCameraModifier_CameraShake::RemoveCameraShake(UCameraShakeBase* ShakeInst, bool bImmediately)
{
	// Walks backwards so that RemoveAt does not shift entries still to be visited.
	for (int32 Index = ActiveShakes.Num() - 1; Index >= 0; --Index)
	{
		if (ActiveShakes[Index] == ShakeInst)
		{
			ShakeInst->StopShake(bImmediately);
			// A shake stopped softly stays in the list, since ModifyCamera has to go on updating
			// it through its fade-out.
			if (bImmediately)
			{
				ActiveShakes.RemoveAt(Index);
			}
		}
	}
}

void UCameraModifier_CameraShake::RemoveAllCameraShakesOfClass(TSubclassOf<UCameraShakeBase> ShakeClass, bool bImmediately)
{
	for (int32 Index = ActiveShakes.Num() - 1; Index >= 0; --Index)
	{
		UCameraShakeBase* Shake = ActiveShakes[Index];
		if (Shake && ShakeClass && Shake->IsA(ShakeClass))
		{
			Shake->StopShake(bImmediately);
			if (bImmediately)
			{
				ActiveShakes.RemoveAt(Index);
			}
		}
	}
}

void UCameraModifier_CameraShake::RemoveAllCameraShakes(bool bImmediately)
{
	for (UCameraShakeBase* Shake : ActiveShakes)
	{
		if (Shake)
		{
			Shake->StopShake(bImmediately);
		}
	}
	if (bImmediately)
	{
		ActiveShakes.Empty();
	}
}

bool UCameraModifier_CameraShake::ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV)
{
	UpdateAlpha(DeltaTime);
	if (bPendingDisable && Alpha <= 0.f)
	{
		DisableModifier(true);
	}
	// Each shake works on the view as the shakes before it left it.
	for (UCameraShakeBase* Shake : ActiveShakes)
	{
		if (Shake && !Shake->IsFinished())
		{
			Shake->UpdateAndApplyCameraShake(DeltaTime, Alpha, InOutPOV);
		}
	}
	// Finished shakes are removed in a second pass because the loop above must not have its array
	// changed under it.
	for (int32 Index = ActiveShakes.Num() - 1; Index >= 0; --Index)
	{
		if (!ActiveShakes[Index] || ActiveShakes[Index]->IsFinished())
		{
			ActiveShakes.RemoveAt(Index);
		}
	}
	return false;
}
