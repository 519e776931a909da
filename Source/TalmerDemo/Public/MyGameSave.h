#pragma once

#include "CoreMinimal.h"
#include "Save/TalmerSaveGame.h"

#include "MyGameSave.generated.h"

// The demo's own record: the framework's fields and the game's. A project that names this class
// as its SaveGameClass gets these two stored and restored with every save of the default provider.
UCLASS()
class UMyGameSave : public UTalmerSaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Coins = 0;

	// One name per item, in the game's order.
	UPROPERTY()
	TArray<FName> Inventory;
};
