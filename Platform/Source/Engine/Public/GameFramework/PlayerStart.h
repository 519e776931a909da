#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Info.h"

#include "PlayerStart.generated.h"

// Where the game mode spawns players' pawns. A tag lets URLs pick one ("?Portal" / StartSpot).
UCLASS()
class ENGINE_API APlayerStart : public AInfo
{
	GENERATED_BODY()

public:
	APlayerStart();

	UPROPERTY(EditAnywhere)
	FName PlayerStartTag;
};
