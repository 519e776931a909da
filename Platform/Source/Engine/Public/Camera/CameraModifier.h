#pragma once

#include "Camera/CameraTypes.h"
#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "CameraModifier.generated.h"

class AActor;
class APlayerCameraManager;

// A step of a camera manager's view update. The manager runs its modifiers every frame in
// ascending Priority (a lower number runs earlier); one whose ModifyCamera returns true stops
// the ones after it. A modifier fades in over AlphaInTime and out over AlphaOutTime, and its
// changes are blended into the view by that alpha.
UCLASS()
class ENGINE_API UCameraModifier : public UObject
{
	GENERATED_BODY()

public:
	UCameraModifier();

	// Changes the view. The default updates the alpha, asks BlueprintModifyCamera for the new
	// location, rotation and field of view, blends them in by Alpha and lets later modifiers run.
	virtual bool ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV);

	// The view change of this modifier; the default leaves the view as it is.
	UFUNCTION(BlueprintNativeEvent)
	void BlueprintModifyCamera(float DeltaTime, FVector ViewLocation, FRotator ViewRotation, float FOV, FVector& NewViewLocation, FRotator& NewViewRotation, float& NewFOV);

	virtual void AddedToCamera(APlayerCameraManager* Camera);
	virtual void EnableModifier();
	// Immediately, or by fading out first.
	virtual void DisableModifier(bool bImmediate = false);
	virtual bool IsDisabled() const { return bDisabled; }
	virtual void ToggleModifier();
	virtual void UpdateAlpha(float DeltaTime);
	virtual float GetTargetAlpha();
	AActor* GetViewTarget() const;
	APlayerCameraManager* GetCameraOwner() const { return CameraOwner; }

	UPROPERTY(EditAnywhere)
	uint8 Priority = 127;

	// An exclusive modifier is not added next to another of the same priority.
	UPROPERTY(EditAnywhere)
	bool bExclusive = false;

	UPROPERTY(EditAnywhere)
	float AlphaInTime = 0.f;

	UPROPERTY(EditAnywhere)
	float AlphaOutTime = 0.f;

	UPROPERTY(Transient)
	float Alpha = 0.f;

	UPROPERTY(Transient)
	bool bDisabled = false;

	UPROPERTY(Transient)
	bool bPendingDisable = false;

protected:
	UPROPERTY(Transient)
	TObjectPtr<APlayerCameraManager> CameraOwner;
};
