/*
 * Works out the view a player sees and keeps it in CameraCachePOV for the getters. UpdateCamera
 * picks the view target, UpdateViewTarget derives a view from it and runs the camera modifiers
 * over the result, and during a transition the outgoing and incoming views are mixed.
 * SetViewTarget only sets up a cut or a blend; the new view appears with the next UpdateCamera.
 * InitializeFor has to come first to supply the owning controller and a first view. Camera shakes
 * go through one cached modifier, and without it those calls do nothing.
 */
#include "Camera/PlayerCameraManager.h"

#include "Camera/CameraComponent.h"
#include "Camera/CameraModifier.h"
#include "Camera/CameraModifier_CameraShake.h"
#include "Camera/CameraShakeBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

APlayerCameraManager::APlayerCameraManager()
{
	// The view is made by the controller's UpdateCameraManager, not by a tick of its own.
	PrimaryActorTick.bCanEverTick = false;
}

void APlayerCameraManager::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	// Guards against a second call, which would add the default modifiers again.
	if (bModifiersInitialized)
	{
		return;
	}
	bModifiersInitialized = true;
	CachedCameraShakeMod = Cast<UCameraModifier_CameraShake>(AddNewCameraModifier(UCameraModifier_CameraShake::StaticClass()));
	for (const TSubclassOf<UCameraModifier>& ModifierClass : DefaultModifiers)
	{
		AddNewCameraModifier(ModifierClass);
	}
}

void APlayerCameraManager::InitializeFor(APlayerController* PC)
{
	PCOwner = PC;
	// Filled in before SetViewTarget, which copies the cached view into the new target.
	CameraCachePOV.FOV = DefaultFOV;
	CameraCachePOV.DesiredFOV = DefaultFOV;
	CameraCachePOV.AspectRatio = DefaultAspectRatio;
	SetViewTarget(PC);
	// A first view right away, so the camera is never read before it was made.
	UpdateCamera(0.f);
}

UCameraModifier* APlayerCameraManager::AddNewCameraModifier(TSubclassOf<UCameraModifier> ModifierClass)
{
	if (!ModifierClass || ModifierClass->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	UCameraModifier* NewModifier = NewObject<UCameraModifier>(this, ModifierClass.Get());
	if (!NewModifier)
	{
		return nullptr;
	}
	NewModifier->AddedToCamera(this);
	// The list can turn the modifier down, and the caller then gets null even though an object was
	// made.
	return AddCameraModifierToList(NewModifier) ? NewModifier : nullptr;
}

// Keeps the list in ascending priority, the order in which ApplyCameraModifiers runs it. A
// newcomer goes before others of equal priority: adding 5 to priorities 1, 5, 9 places it at index
// 1.
bool APlayerCameraManager::AddCameraModifierToList(UCameraModifier* NewModifier)
{
	if (!NewModifier)
	{
		return false;
	}
	int32 BestIndex = ModifierList.Num();
	for (int32 Index = 0; Index < ModifierList.Num(); ++Index)
	{
		UCameraModifier* Existing = ModifierList[Index];
		if (!Existing)
		{
			continue;
		}
		if (Existing == NewModifier)
		{
			return false;
		}
		if (NewModifier->Priority <= Existing->Priority)
		{
			// An exclusive newcomer is refused when its priority is already taken.
			if (NewModifier->bExclusive && NewModifier->Priority == Existing->Priority)
			{
				return false;
			}
			BestIndex = Index;
			break;
		}
	}
	ModifierList.Insert(NewModifier, BestIndex);
	return true;
}

UCameraModifier* APlayerCameraManager::FindCameraModifierByClass(TSubclassOf<UCameraModifier> ModifierClass)
{
	for (UCameraModifier* Modifier : ModifierList)
	{
		if (Modifier && ModifierClass && Modifier->IsA(ModifierClass))
		{
			return Modifier;
		}
	}
	return nullptr;
}

bool APlayerCameraManager::RemoveCameraModifier(UCameraModifier* ModifierToRemove)
{
	if (!ModifierToRemove)
	{
		return false;
	}
	const bool bRemoved = ModifierList.RemoveSingle(ModifierToRemove) > 0;
	// The shake functions use this pointer without looking at the list, so it must be cleared
	// along with the entry.
	if (ModifierToRemove == CachedCameraShakeMod)
	{
		CachedCameraShakeMod = nullptr;
	}
	return bRemoved;
}

// The shake modifier goes too, so StartCameraShake returns null from here on.
void APlayerCameraManager::ClearCameraModifiers()
{
	ModifierList.Empty();
	CachedCameraShakeMod = nullptr;
}

void APlayerCameraManager::ApplyCameraModifiers(float DeltaTime, FMinimalViewInfo& InOutPOV)
{
	// A modifier may add or remove others while it runs; this frame uses the list as it was.
	const TArraySnapshotStorage<TObjectPtr<UCameraModifier>>::FScope Modifiers(ModifierSnapshot, ModifierList);
	for (UCameraModifier* Modifier : Modifiers)
	{
		// An earlier modifier may have destroyed or disabled this one since the snapshot was
		// taken.
		if (IsValid(Modifier) && !Modifier->IsDisabled())
		{
			// Returning true ends the chain, so modifiers with a higher priority number are
			// skipped for this view.
			if (Modifier->ModifyCamera(DeltaTime, InOutPOV))
			{
				break;
			}
		}
	}
}

UCameraShakeBase* APlayerCameraManager::StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, float Scale, ECameraShakePlaySpace PlaySpace, FRotator UserPlaySpaceRot)
{
	if (!ShakeClass || !CachedCameraShakeMod)
	{
		return nullptr;
	}
	return CachedCameraShakeMod->AddCameraShake(ShakeClass, Scale, PlaySpace, UserPlaySpaceRot);
}

void APlayerCameraManager::StopCameraShake(UCameraShakeBase* ShakeInstance, bool bImmediately)
{
	if (ShakeInstance && CachedCameraShakeMod)
	{
		CachedCameraShakeMod->RemoveCameraShake(ShakeInstance, bImmediately);
	}
}

void APlayerCameraManager::StopAllInstancesOfCameraShake(TSubclassOf<UCameraShakeBase> Shake, bool bImmediately)
{
	if (CachedCameraShakeMod)
	{
		CachedCameraShakeMod->RemoveAllCameraShakesOfClass(Shake, bImmediately);
	}
}

void APlayerCameraManager::StopAllCameraShakes(bool bImmediately)
{
	if (CachedCameraShakeMod)
	{
		CachedCameraShakeMod->RemoveAllCameraShakes(bImmediately);
	}
}

// A null or destroyed target falls back to the owning controller; with no controller either, the
// call is ignored.
void APlayerCameraManager::SetViewTarget(AActor* NewViewTarget, FViewTargetTransitionParams TransitionParams)
{
	if (!IsValid(NewViewTarget))
	{
		NewViewTarget = PCOwner;
	}
	if (!NewViewTarget)
	{
		return;
	}
	if (TransitionParams.BlendTime <= 0.f)
	{
		// A cut: no blend, and any blend running ends here.
		if (ViewTarget.Target.Get() != NewViewTarget)
		{
			ViewTarget.Target = NewViewTarget;
			// Holds the last view until the next UpdateCamera computes one for the new target.
			ViewTarget.POV = CameraCachePOV;
		}
		PendingViewTarget.Target = nullptr;
		BlendTimeToGo = 0.f;
		return;
	}
	// Already blending there, or already there with no blend running. Starting again would reset
	// the blend time.
	if (PendingViewTarget.Target.Get() == NewViewTarget || (!PendingViewTarget.Target.IsValid() && ViewTarget.Target.Get() == NewViewTarget))
	{
		return;
	}
	// Blending away from where the camera is now (which may be a blend already).
	if (PendingViewTarget.Target.IsValid())
	{
		// Interrupting a blend from A to B makes B the outgoing target, holding the current mix as
		// its view. With bLockOutgoing set, that mix is what the new blend starts from.
		ViewTarget = PendingViewTarget;
		ViewTarget.POV = CameraCachePOV;
	}
	PendingViewTarget.Target = NewViewTarget;
	PendingViewTarget.POV = CameraCachePOV;
	BlendParams = TransitionParams;
	BlendTimeToGo = TransitionParams.BlendTime;
}

// While a blend is running this is still the outgoing target; GetPendingViewTarget gives the
// incoming one.
AActor* APlayerCameraManager::GetViewTarget() const
{
	if (PendingViewTarget.Target.IsValid() && BlendParams.bLockOutgoing && BlendTimeToGo <= 0.f)
	{
		return PendingViewTarget.Target.Get();
	}
	return ViewTarget.Target.Get();
}

AActor* APlayerCameraManager::GetPendingViewTarget() const
{
	return PendingViewTarget.Target.Get();
}

// Looks for a view in a fixed order: the first active camera component, a pawn's eyes, the
// controller's control rotation, then the actor's own transform. If the target is gone, the stored
// view stays as it was.
void APlayerCameraManager::UpdateViewTarget(FTViewTarget& OutVT, float DeltaTime)
{
	AActor* Target = OutVT.Target.Get();
	if (!Target)
	{
		return;
	}
	// Started afresh on each call, so what the modifiers add does not pile up on the previous
	// result.
	FMinimalViewInfo View;
	View.FOV = DefaultFOV;
	View.DesiredFOV = DefaultFOV;
	View.AspectRatio = DefaultAspectRatio;

	// Walked in place: the view is updated every frame, and a list of the cameras would be a new
	// allocation each time.
	UCameraComponent* ActiveCamera = nullptr;
	for (UActorComponent* Component : Target->GetComponents())
	{
		UCameraComponent* Camera = Cast<UCameraComponent>(Component);
		if (Camera && Camera->IsActive())
		{
			ActiveCamera = Camera;
			break;
		}
	}
	if (ActiveCamera)
	{
		ActiveCamera->GetCameraView(DeltaTime, View);
	}
	else if (const APawn* Pawn = Cast<APawn>(Target))
	{
		Pawn->GetActorEyesViewPoint(View.Location, View.Rotation);
	}
	else if (Target == PCOwner && PCOwner)
	{
		View.Location = PCOwner->GetActorLocation();
		View.Rotation = PCOwner->GetControlRotation();
	}
	else
	{
		View.Location = Target->GetActorLocation();
		View.Rotation = Target->GetActorRotation();
	}
	// Overrides the field of view of a camera component as well, but comes before the modifiers,
	// which can still change it.
	if (LockedFOV > 0.f)
	{
		View.FOV = LockedFOV;
	}
	OutVT.POV = View;
	ApplyCameraModifiers(DeltaTime, OutVT.POV);
}

void APlayerCameraManager::UpdateCamera(float DeltaTime)
{
	if (!ViewTarget.Target.IsValid())
	{
		// The manager itself is the last resort, so there is a target even without a controller.
		ViewTarget.Target = PCOwner ? static_cast<AActor*>(PCOwner) : static_cast<AActor*>(this);
	}
	// If the incoming target is destroyed during a blend, this test fails and the view goes back
	// to the outgoing target below.
	if (PendingViewTarget.Target.IsValid() && BlendTimeToGo > 0.f)
	{
		BlendTimeToGo = FMath::Max(BlendTimeToGo - DeltaTime, 0.f);
		// With bLockOutgoing the old view stays frozen at its last value; otherwise it keeps
		// following its target.
		FMinimalViewInfo Outgoing = ViewTarget.POV;
		if (!BlendParams.bLockOutgoing)
		{
			UpdateViewTarget(ViewTarget, DeltaTime);
			Outgoing = ViewTarget.POV;
		}
		UpdateViewTarget(PendingViewTarget, DeltaTime);
		// For a blend of 2 seconds with 1.5 left, Pct is 1 - 1.5 / 2 = 0.25; GetBlendAlpha then
		// turns this into the mixing weight.
		const float Pct = BlendParams.BlendTime > 0.f ? 1.f - BlendTimeToGo / BlendParams.BlendTime : 1.f;
		Outgoing.BlendViewInfo(PendingViewTarget.POV, BlendParams.GetBlendAlpha(Pct));
		CameraCachePOV = Outgoing;
		if (BlendTimeToGo <= 0.f)
		{
			// The blend is over, so the incoming target takes over and the next update follows the
			// plain path.
			ViewTarget = PendingViewTarget;
			PendingViewTarget.Target = nullptr;
		}
		return;
	}
	if (PendingViewTarget.Target.IsValid())
	{
		ViewTarget = PendingViewTarget;
		PendingViewTarget.Target = nullptr;
	}
	UpdateViewTarget(ViewTarget, DeltaTime);
	CameraCachePOV = ViewTarget.POV;
}

void APlayerCameraManager::GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const
{
	OutCamLoc = CameraCachePOV.Location;
	OutCamRot = CameraCachePOV.Rotation;
}

// A locked value applies at once, without waiting for the next UpdateCamera.
float APlayerCameraManager::GetFOVAngle() const
{
	return LockedFOV > 0.f ? LockedFOV : CameraCachePOV.FOV;
}

void APlayerCameraManager::LimitViewPitch(FRotator& ViewRotation, float InViewPitchMin, float InViewPitchMax)
{
	// The clamp works on angles, so with limits of -80 and 80 a pitch of 350 counts as -10 and
	// passes. The next line brings the result back into the range from 0 to 360.
	ViewRotation.Pitch = FMath::ClampAngle(ViewRotation.Pitch, InViewPitchMin, InViewPitchMax);
	ViewRotation.Pitch = FRotator::ClampAxis(ViewRotation.Pitch);
}

void APlayerCameraManager::ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRot)
{
	OutViewRotation += OutDeltaRot;
	// Cleared once applied, so the same input does not turn the view again next time.
	OutDeltaRot = FRotator::ZeroRotator;
	LimitViewPitch(OutViewRotation, ViewPitchMin, ViewPitchMax);
	OutViewRotation.Yaw = FRotator::ClampAxis(OutViewRotation.Yaw);
	// Roll is kept around zero, unlike yaw: 190 becomes -170, while a yaw of 370 becomes 10.
	OutViewRotation.Roll = FRotator::NormalizeAxis(OutViewRotation.Roll);
}
