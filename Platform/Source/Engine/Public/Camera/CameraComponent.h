#pragma once

#include "Camera/CameraTypes.h"
#include "Components/SceneComponent.h"
#include "CoreMinimal.h"

#include "CameraComponent.generated.h"

// A camera on an actor. When the actor is the view target, the camera manager takes its view
// from the first active camera component.
UCLASS()
class ENGINE_API UCameraComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UCameraComponent();

	// The view of this camera; with bUsePawnControlRotation the component first turns to the
	// owning pawn's view rotation.
	virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);

	void SetFieldOfView(float InFieldOfView) { FieldOfView = InFieldOfView; }
	float GetFieldOfView() const { return FieldOfView; }
	void SetAspectRatio(float InAspectRatio) { AspectRatio = InAspectRatio; }
	void SetConstraintAspectRatio(bool bInConstrainAspectRatio) { bConstrainAspectRatio = bInConstrainAspectRatio; }

	// Horizontal field of view in degrees.
	UPROPERTY(EditAnywhere, meta = (ClampMin = 5, ClampMax = 170))
	float FieldOfView = 90.f;

	UPROPERTY(EditAnywhere)
	float AspectRatio = 1.777778f;

	UPROPERTY(EditAnywhere)
	bool bConstrainAspectRatio = false;

	UPROPERTY(EditAnywhere)
	bool bUsePawnControlRotation = false;

	UPROPERTY(EditAnywhere)
	float OrthoWidth = 512.f;

	UPROPERTY(EditAnywhere)
	float PostProcessBlendWeight = 1.f;
};
