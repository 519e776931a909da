#pragma once

#include "Camera/CameraModifier.h"
#include "Camera/CameraShakeBase.h"
#include "CoreMinimal.h"

#include "TalmerCameraShakeTestTypes.generated.h"

// A shake that turns the camera 10 degrees to the side at a quarter of a second.
UCLASS()
class UTalmerTestYawShake : public UCameraShakeBase
{
	GENERATED_BODY()

public:
	UTalmerTestYawShake();
};

// The game's own modifier at the engine's default priority: it moves, widens and turns the view
// (across the half-turn seam when the view looks at 179 degrees).
UCLASS()
class UTalmerTestGameShakeModifier : public UCameraModifier
{
	GENERATED_BODY()

public:
	bool ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV) override
	{
		InOutPOV.Location += FVector(100.f, -40.f, 20.f);
		InOutPOV.FOV += 10.f;
		InOutPOV.Rotation.Yaw = FRotator::NormalizeAxis(InOutPOV.Rotation.Yaw + 2.f);
		return false;
	}
};
