/*
 * Records the save subsystem's events as short strings in the order they fire, and fills a game's
 * own record just before it is saved.
 */
#include "TalmerSaveTestTypes.h"

#include "Save/TalmerSaveSubsystem.h"
#include "Templates/Casts.h"

void UTalmerSaveEventLog::Listen(UTalmerSaveSubsystem* Saves)
{
	// Dynamic delegates hold their object only weakly, so the root set keeps the log alive.
	AddToRoot();
	Saves->OnBeforeSave.AddDynamic(this, &UTalmerSaveEventLog::HandleBeforeSave);
	Saves->OnAfterLoad.AddDynamic(this, &UTalmerSaveEventLog::HandleAfterLoad);
	Saves->OnAfterSave.AddDynamic(this, &UTalmerSaveEventLog::HandleAfterSave);
	Saves->OnLoadSlot.AddDynamic(this, &UTalmerSaveEventLog::HandleLoadSlot);
}

void UTalmerSaveEventLog::HandleBeforeSave(UTalmerSaveGame* SaveGame)
{
	Events.Add(TEXT("before save"));
	// Other record classes skip this; with CoinsToSave 7 the inventory becomes Lamp and Key 7.
	if (UTalmerTestGameSave* Own = Cast<UTalmerTestGameSave>(SaveGame))
	{
		Own->Coins = CoinsToSave;
		Own->Inventory = {TEXT("Lamp"), FString::Printf(TEXT("Key %d"), CoinsToSave)};
	}
}

void UTalmerSaveEventLog::HandleAfterLoad(UTalmerSaveGame* SaveGame)
{
	Events.Add(TEXT("after load"));
	Loaded.Add(SaveGame);
}

void UTalmerSaveEventLog::HandleAfterSave(FString SlotId, bool bSuccess)
{
	Events.Add(FString::Printf(TEXT("saved %s %s"), *SlotId, bSuccess ? TEXT("ok") : TEXT("failed")));
}

void UTalmerSaveEventLog::HandleLoadSlot(FString SlotId)
{
	Events.Add(TEXT("load ") + SlotId);
}
