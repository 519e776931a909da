#pragma once

#include "Camera/CameraModifier.h"
#include "Camera/CameraTypes.h"
#include "CoreMinimal.h"

#include "TalmerCameraShakeScaleBegin.generated.h"

// Runs just before the engine's camera-shake modifier and records the view as it was, so that
// UTalmerCameraShakeScaleEnd can scale whatever the shakes did to it.
UCLASS()
class TALMER_API UTalmerCameraShakeScaleBegin : public UCameraModifier
{
	GENERATED_BODY()

public:
	UTalmerCameraShakeScaleBegin();

	// UCameraModifier
	bool ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV) override;

	FMinimalViewInfo SavedView;
	bool bHasView = false;
};
