#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

#include "Info.generated.h"

// An actor that holds information rather than being seen: game modes, game states, player
// states, world settings.
UCLASS(Abstract, notplaceable)
class ENGINE_API AInfo : public AActor
{
	GENERATED_BODY()

public:
	AInfo();
};
