#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

#include "DirectionalLight.generated.h"

class UDirectionalLightComponent;

// The level's sun: an actor whose root is its light component, turned by the actor's rotation.
UCLASS()
class ENGINE_API ADirectionalLight : public AActor
{
	GENERATED_BODY()

public:
	ADirectionalLight();

	UDirectionalLightComponent* GetComponent() const { return LightComponent; }

	UPROPERTY(VisibleAnywhere)
	TObjectPtr<UDirectionalLightComponent> LightComponent;
};
