#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"

#include "TalmerPersistenceTestTypes.generated.h"

// Another game's record in the settings slot: a valid save game, just not the settings.
UCLASS()
class UTalmerForeignSave : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Score = 0;
};
