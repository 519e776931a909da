#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "Level.generated.h"

class AActor;
class AWorldSettings;
class UWorld;

// The actors of one map inside a world. The world's persistent level holds what the map listed
// and everything spawned afterwards; its first actor is the world settings.
UCLASS()
class ENGINE_API ULevel : public UObject
{
	GENERATED_BODY()

public:
	UWorld* GetOwningWorld() const { return OwningWorld; }
	AWorldSettings* GetWorldSettings() const { return WorldSettings; }
	void SetWorldSettings(AWorldSettings* NewWorldSettings) { WorldSettings = NewWorldSettings; }
	// UObject
	UWorld* GetWorld() const override { return OwningWorld; }

	// In spawn order; destroyed actors leave the list when they are destroyed.
	UPROPERTY(Transient)
	TArray<TObjectPtr<AActor>> Actors;

	UPROPERTY(Transient)
	TObjectPtr<UWorld> OwningWorld;

	UPROPERTY(Transient)
	TObjectPtr<AWorldSettings> WorldSettings;

	// Shown in its world: the persistent level always, a streamed one once made visible.
	bool bIsVisible = false;
};
