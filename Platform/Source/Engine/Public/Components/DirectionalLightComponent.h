#pragma once

#include "Components/SceneComponent.h"
#include "CoreMinimal.h"
#include "Math/Color.h"

#include "DirectionalLightComponent.generated.h"

// Light from far away (the sun): it shines along the component's forward vector, so pitching it
// down lights the tops of things.
UCLASS()
class ENGINE_API UDirectionalLightComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UDirectionalLightComponent();

	// The direction the light travels in, in the world.
	FVector GetDirection() const { return GetForwardVector(); }
	void SetIntensity(float NewIntensity) { Intensity = NewIntensity; }
	void SetLightColor(const FLinearColor& NewLightColor);

	// The sun's usual brightness is 10: a surface facing such a light shows its full colour.
	UPROPERTY(EditAnywhere)
	float Intensity = 10.f;

	UPROPERTY(EditAnywhere)
	FColor LightColor = FColor(255, 255, 255, 255);
};
