#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "Player.generated.h"

class APlayerController;

// Someone who plays: a local player here (remote players come with networking).
UCLASS(transient)
class ENGINE_API UPlayer : public UObject
{
	GENERATED_BODY()

public:
	// The controller this player drives in the current world, null between worlds.
	APlayerController* GetPlayerController(const UWorld* InWorld = nullptr) const;
	// Called by the game mode when it hands this player its controller.
	virtual void SetPlayerController(APlayerController* InController);

	// The controller lives in its world; this reference is cleared when it is destroyed.
	UPROPERTY(Transient)
	APlayerController* PlayerController = nullptr;
};
