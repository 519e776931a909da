#pragma once

#include "Camera/CameraModifier.h"
#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"

#include "CameraModifier_CameraShake.generated.h"

class UCameraShakeBase;

// The camera manager's own modifier that plays its camera shakes (priority 127, added when the
// manager is made).
UCLASS()
class ENGINE_API UCameraModifier_CameraShake : public UCameraModifier
{
	GENERATED_BODY()

public:
	UCameraModifier_CameraShake();

	virtual UCameraShakeBase* AddCameraShake(TSubclassOf<UCameraShakeBase> NewShake, float Scale, ECameraShakePlaySpace PlaySpace = ECameraShakePlaySpace::CameraLocal, FRotator UserPlaySpaceRot = FRotator::ZeroRotator);
	virtual void RemoveCameraShake(UCameraShakeBase* ShakeInst, bool bImmediately = true);
	virtual void RemoveAllCameraShakesOfClass(TSubclassOf<UCameraShakeBase> ShakeClass, bool bImmediately = true);
	virtual void RemoveAllCameraShakes(bool bImmediately = true);
	const TArray<TObjectPtr<UCameraShakeBase>>& GetActiveShakes() const { return ActiveShakes; }

	// UCameraModifier
	bool ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV) override;

	// Scales every shake this modifier plays.
	UPROPERTY(EditAnywhere)
	float SplitScreenShakeScale = 1.f;

private:
	UPROPERTY(Transient)
	TArray<TObjectPtr<UCameraShakeBase>> ActiveShakes;
};
