#pragma once

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"

#include "MySaveDataComponent.generated.h"

class UTalmerSaveGame;

// Carries the game's live values into every record about to be stored and back out of every
// record loaded. Any actor of the game can hold it; it needs nothing but the save subsystem.
UCLASS(BlueprintType, Blueprintable, meta = (BlueprintSpawnableComponent))
class UMySaveDataComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UMySaveDataComponent();

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 Coins = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<FName> Inventory;

protected:
	// UActorComponent
	void BeginPlay() override;

	// Records of other classes belong to other games and stay as they are.
	UFUNCTION()
	void HandleBeforeSave(UTalmerSaveGame* SaveGame);

	UFUNCTION()
	void HandleAfterLoad(UTalmerSaveGame* SaveGame);
};
