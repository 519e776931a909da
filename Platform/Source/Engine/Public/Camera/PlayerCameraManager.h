#pragma once

#include "Containers/ArraySnapshot.h"

#include "Camera/CameraTypes.h"
#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Templates/SubclassOf.h"

#include "PlayerCameraManager.generated.h"

class APlayerController;
class UCameraModifier;
class UCameraModifier_CameraShake;
class UCameraShakeBase;

// A view target with the view it gave last.
struct ENGINE_API FTViewTarget
{
	TWeakObjectPtr<AActor> Target;
	FMinimalViewInfo POV;
};

// Makes one player's view each frame (its controller's UpdateCameraManager, which the world
// calls after its other ticks, also while paused): the
// view target's view (its first active camera component, else a pawn's eyes with the control
// rotation, else the actor's own location and rotation), blended during a view-target change,
// then passed through the camera modifiers in ascending priority. The camera-shake modifier
// (priority 127) is there from the start and plays the shakes StartCameraShake starts.
UCLASS(notplaceable)
class ENGINE_API APlayerCameraManager : public AActor
{
	GENERATED_BODY()

public:
	APlayerCameraManager();

	virtual void InitializeFor(APlayerController* PC);
	APlayerController* GetOwningPlayerController() const { return PCOwner; }

	// Modifiers
	// Makes a modifier of the class and sorts it in by priority (before the first modifier of
	// the same or a higher number). Null for a null class or when the list refuses it.
	virtual UCameraModifier* AddNewCameraModifier(TSubclassOf<UCameraModifier> ModifierClass);
	virtual bool AddCameraModifierToList(UCameraModifier* NewModifier);
	// The first modifier that is of the class (or a subclass of it).
	virtual UCameraModifier* FindCameraModifierByClass(TSubclassOf<UCameraModifier> ModifierClass);
	virtual bool RemoveCameraModifier(UCameraModifier* ModifierToRemove);
	virtual void ClearCameraModifiers();
	const TArray<TObjectPtr<UCameraModifier>>& GetModifierList() const { return ModifierList; }
	virtual void ApplyCameraModifiers(float DeltaTime, FMinimalViewInfo& InOutPOV);

	// Shakes, played by the camera-shake modifier; the scale multiplies the shake's offsets.
	virtual UCameraShakeBase* StartCameraShake(TSubclassOf<UCameraShakeBase> ShakeClass, float Scale = 1.f, ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal, FRotator UserPlaySpaceRot = FRotator::ZeroRotator);
	virtual void StopCameraShake(UCameraShakeBase* ShakeInstance, bool bImmediately = true);
	virtual void StopAllInstancesOfCameraShake(TSubclassOf<UCameraShakeBase> Shake, bool bImmediately = true);
	virtual void StopAllCameraShakes(bool bImmediately = true);

	// View targets
	virtual void SetViewTarget(AActor* NewViewTarget, FViewTargetTransitionParams TransitionParams = FViewTargetTransitionParams());
	AActor* GetViewTarget() const;
	// The target being blended to, or null when no blend runs.
	AActor* GetPendingViewTarget() const;

	// The view
	virtual void UpdateCamera(float DeltaTime);
	const FMinimalViewInfo& GetCameraCacheView() const { return CameraCachePOV; }
	FVector GetCameraLocation() const { return CameraCachePOV.Location; }
	FRotator GetCameraRotation() const { return CameraCachePOV.Rotation; }
	void GetCameraViewPoint(FVector& OutCamLoc, FRotator& OutCamRot) const;
	float GetFOVAngle() const;
	// A locked field of view replaces the view target's.
	virtual void SetFOV(float NewFOV) { LockedFOV = NewFOV; }
	virtual void UnlockFOV() { LockedFOV = 0.f; }
	float GetLockedFOV() const { return LockedFOV; }
	// Keeps a view rotation's pitch inside ViewPitchMin..ViewPitchMax.
	virtual void LimitViewPitch(FRotator& ViewRotation, float InViewPitchMin, float InViewPitchMax);
	virtual void ProcessViewRotation(float DeltaTime, FRotator& OutViewRotation, FRotator& OutDeltaRot);

	// AActor
	void PostInitializeComponents() override;

	UPROPERTY(EditAnywhere)
	float DefaultFOV = 90.f;

	UPROPERTY(EditAnywhere)
	float DefaultAspectRatio = 1.33333f;

	UPROPERTY(EditAnywhere)
	float ViewPitchMin = -89.9f;

	UPROPERTY(EditAnywhere)
	float ViewPitchMax = 89.9f;

	// Modifiers every manager of this class starts with (after the camera-shake modifier).
	UPROPERTY(EditAnywhere)
	TArray<TSubclassOf<UCameraModifier>> DefaultModifiers;

	UPROPERTY(Transient)
	TObjectPtr<APlayerController> PCOwner;

protected:
	virtual void UpdateViewTarget(FTViewTarget& OutVT, float DeltaTime);

	UPROPERTY(Transient)
	TArray<TObjectPtr<UCameraModifier>> ModifierList;
	TArraySnapshotStorage<TObjectPtr<UCameraModifier>> ModifierSnapshot;

	UPROPERTY(Transient)
	TObjectPtr<UCameraModifier_CameraShake> CachedCameraShakeMod;

	FTViewTarget ViewTarget;
	FTViewTarget PendingViewTarget;
	FViewTargetTransitionParams BlendParams;
	float BlendTimeToGo = 0.f;
	FMinimalViewInfo CameraCachePOV;
	float LockedFOV = 0.f;
	bool bModifiersInitialized = false;
};
