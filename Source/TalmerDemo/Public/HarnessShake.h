#pragma once

#include "Camera/CameraShakeBase.h"
#include "CoreMinimal.h"

#include "HarnessShake.generated.h"

// Holds the view 40 units up along the camera's own Z axis, times the shake's scale, until the
// shake is stopped: a fixed offset shows at once whether a camera applies shakes, in which space
// and at which scale.
UCLASS()
class UHarnessShakePattern : public UCameraShakePattern
{
	GENERATED_BODY()

public:
	static constexpr float Lift = 40.f;

	// UCameraShakePattern
	void UpdateShakePattern(const FCameraShakeUpdateParams& Params, FCameraShakeUpdateResult& OutResult) override;
	bool IsFinished() const override { return false; }
};

UCLASS()
class UHarnessShake : public UCameraShakeBase
{
	GENERATED_BODY()

public:
	UHarnessShake();
};
