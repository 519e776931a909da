#pragma once

#include "Camera/CameraModifier.h"
#include "CoreMinimal.h"

#include "TalmerCameraShakeScaleEnd.generated.h"

class UTalmerCameraShakeScaleBegin;

// Runs just after the engine's camera-shake modifier and pulls the shaken view back toward the view
// its Begin recorded by the inverse of "Accessibility.CameraShake": 1 keeps the shake, 0 cancels
// it. Every modifier between the two (the game's own at the default priority too) is scaled alike.
UCLASS()
class TALMER_API UTalmerCameraShakeScaleEnd : public UCameraModifier
{
	GENERATED_BODY()

public:
	UTalmerCameraShakeScaleEnd();

	// Installs a Begin and End pair on Camera unless it has an End already.
	static void InstallOn(APlayerCameraManager* Camera);

	// UCameraModifier
	bool ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV) override;

	UPROPERTY()
	TObjectPtr<UTalmerCameraShakeScaleBegin> Begin;
};
