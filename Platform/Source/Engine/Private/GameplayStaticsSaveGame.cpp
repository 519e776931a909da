/*
 * Carries save games between live objects, byte arrays and named slots. Saving turns the object
 * into bytes and then writes the bytes to a slot; loading takes the same path backwards. The slot
 * calls are built on the memory calls, so a change to the byte format belongs in the serializer
 * and not here.
 */
#include "Containers/Ticker.h"
#include "GameFramework/SaveGame.h"
#include "Kismet/GameplayStatics.h"
#include "SaveGameSlots.h"
#include "Serialization/SaveGameArchive.h"
#include "UObject/UObjectGlobals.h"

USaveGame* UGameplayStatics::CreateSaveGameObject(TSubclassOf<USaveGame> SaveGameClass)
{
	UClass* Class = SaveGameClass.Get();
	// An abstract class cannot be instantiated, and a class outside USaveGame would make the typed
	// NewObject below invalid.
	if (Class == nullptr || Class->HasAnyClassFlags(CLASS_Abstract) || !Class->IsChildOf(USaveGame::StaticClass()))
	{
		return nullptr;
	}
	// The transient package does not keep the object alive, so the caller must hold a reference to
	// it.
	return NewObject<USaveGame>(GetTransientPackage(), Class);
}

bool UGameplayStatics::SaveGameToMemory(USaveGame* SaveGameObject, TArray<uint8>& OutSaveData)
{
	// Emptied first, so that a null object leaves no stale bytes behind.
	OutSaveData.Empty();
	return SaveGameObject != nullptr && FSaveGameSerializer::SaveToMemory(SaveGameObject, OutSaveData);
}

USaveGame* UGameplayStatics::LoadGameFromMemory(const TArray<uint8>& InSaveData)
{
	// An empty record goes to the reader too, so it is reported as the header it lacks.
	return Cast<USaveGame>(FSaveGameSerializer::LoadFromMemory(InSaveData, USaveGame::StaticClass(), GetTransientPackage()));
}

bool UGameplayStatics::SaveGameToSlot(USaveGame* SaveGameObject, const FString& SlotName, const int32 UserIndex)
{
	if (!SaveGameSlots::IsValidSlotName(SlotName))
	{
		return false;
	}
	TArray<uint8> Bytes;
	// A failed serialization ends the expression, so the slot is not touched.
	return SaveGameToMemory(SaveGameObject, Bytes) && SaveGameSlots::SaveBytes(Bytes, SlotName);
}

void UGameplayStatics::AsyncSaveGameToSlot(USaveGame* SaveGameObject, const FString& SlotName, const int32 UserIndex, FAsyncSaveGameToSlotDelegate SavedDelegate)
{
	// The write is finished before this method returns; only the report is delayed.
	const bool bSaved = SaveGameToSlot(SaveGameObject, SlotName, UserIndex);
	if (!SavedDelegate.IsBound())
	{
		return;
	}
	// Callers expect to hear back later, as when the write happens in the background.
	FTSTicker::GetCoreTicker().AddTicker(TEXT("AsyncSaveGameToSlot"), 0.0f, [SavedDelegate, SlotName, UserIndex, bSaved](float)
										 {
		SavedDelegate.ExecuteIfBound(SlotName, UserIndex, bSaved);
		// Returning false removes the ticker, so the delegate fires once.
		return false; });
}

bool UGameplayStatics::SaveDataToSlot(const TArray<uint8>& InSaveData, const FString& SlotName, const int32 UserIndex)
{
	return SaveGameSlots::SaveBytes(InSaveData, SlotName);
}

bool UGameplayStatics::LoadDataFromSlot(TArray<uint8>& OutSaveData, const FString& SlotName, const int32 UserIndex)
{
	return SaveGameSlots::LoadBytes(SlotName, OutSaveData);
}

USaveGame* UGameplayStatics::LoadGameFromSlot(const FString& SlotName, const int32 UserIndex)
{
	TArray<uint8> Bytes;
	if (!SaveGameSlots::LoadBytes(SlotName, Bytes))
	{
		return nullptr;
	}
	return LoadGameFromMemory(Bytes);
}

bool UGameplayStatics::DoesSaveGameExist(const FString& SlotName, const int32 UserIndex)
{
	return SaveGameSlots::DoesSlotExist(SlotName);
}

bool UGameplayStatics::GetSaveGameTimeStamp(const FString& SlotName, const int32 UserIndex, FDateTime& OutTimeStamp)
{
	return SaveGameSlots::GetSlotTimeStamp(SlotName, OutTimeStamp);
}

bool UGameplayStatics::DeleteGameInSlot(const FString& SlotName, const int32 UserIndex)
{
	return SaveGameSlots::DeleteSlot(SlotName);
}
