#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

#include "StaticMeshActor.generated.h"

class UStaticMeshComponent;

// What a level places to show one mesh: an actor whose root is its mesh component, so the actor's
// place, rotation and scale are the mesh's.
UCLASS()
class ENGINE_API AStaticMeshActor : public AActor
{
	GENERATED_BODY()

public:
	AStaticMeshActor();

	UStaticMeshComponent* GetStaticMeshComponent() const { return StaticMeshComponent; }

	UPROPERTY(VisibleAnywhere)
	TObjectPtr<UStaticMeshComponent> StaticMeshComponent;
};
