#pragma once

#include "CoreMinimal.h"
#include "Save/TalmerSaveGame.h"
#include "Save/TalmerSaveProvider.h"
#include "TalmerProjectSettings.h"
#include "UObject/Object.h"

#include "TalmerSaveTestTypes.generated.h"

// A game's own record: what it adds must survive a save and a load.
UCLASS()
class UTalmerTestGameSave : public UTalmerSaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Coins = 0;

	UPROPERTY()
	TArray<FString> Inventory;
};

// A provider class that can never be made.
UCLASS(Abstract)
class UTalmerTestAbstractProvider : public UObject, public ITalmerSaveProvider
{
	GENERATED_BODY()
};

// A class a project might name by mistake: no provider at all.
UCLASS()
class UTalmerTestNotAProvider : public UObject
{
	GENERATED_BODY()
};

// Writes down what the save subsystem announces; a game's own data goes into its record here.
UCLASS()
class UTalmerSaveEventLog : public UObject
{
	GENERATED_BODY()

public:
	// Binds every event of Saves; the log is kept from collection until the test ends.
	void Listen(class UTalmerSaveSubsystem* Saves);

	UFUNCTION()
	void HandleBeforeSave(UTalmerSaveGame* SaveGame);

	UFUNCTION()
	void HandleAfterLoad(UTalmerSaveGame* SaveGame);

	UFUNCTION()
	void HandleAfterSave(FString SlotId, bool bSuccess);

	UFUNCTION()
	void HandleLoadSlot(FString SlotId);

	// What OnBeforeSave writes into a UTalmerTestGameSave.
	int32 CoinsToSave = 0;
	TArray<FString> Events;
	// The records OnAfterLoad brought, kept alive by the log.
	UPROPERTY()
	TArray<TObjectPtr<UTalmerSaveGame>> Loaded;
};

// Puts back the project's save settings a test changed, so tests that share a process stay apart.
struct FTalmerSaveSettingsGuard
{
	UTalmerProjectSettings* Settings = GetMutableDefault<UTalmerProjectSettings>();
	int32 MaxSaveSlots = Settings->MaxSaveSlots;
	TSoftClassPtr<UObject> SaveProviderClass = Settings->SaveProviderClass;
	TSoftClassPtr<UTalmerSaveGame> SaveGameClass = Settings->SaveGameClass;

	~FTalmerSaveSettingsGuard()
	{
		Settings->MaxSaveSlots = MaxSaveSlots;
		Settings->SaveProviderClass = SaveProviderClass;
		Settings->SaveGameClass = SaveGameClass;
	}
};
