#pragma once

#include "Components/SceneComponent.h"
#include "CoreMinimal.h"

#include "CapsuleComponent.generated.h"

// An upright capsule: the collision shape of a character, standing on its lowest point
// (HalfHeight below its centre). Only its size is kept; there is no collision here.
UCLASS()
class ENGINE_API UCapsuleComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UCapsuleComponent();

	// The half height never goes below the radius (the capsule would turn inside out).
	void InitCapsuleSize(float InRadius, float InHalfHeight);
	void SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps = true);
	void SetCapsuleHalfHeight(float HalfHeight, bool bUpdateOverlaps = true);
	void SetCapsuleRadius(float Radius, bool bUpdateOverlaps = true);
	float GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
	float GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
	float GetScaledCapsuleHalfHeight() const;
	float GetScaledCapsuleRadius() const;

private:
	UPROPERTY(EditAnywhere)
	float CapsuleHalfHeight = 44.f;

	UPROPERTY(EditAnywhere)
	float CapsuleRadius = 22.f;
};
