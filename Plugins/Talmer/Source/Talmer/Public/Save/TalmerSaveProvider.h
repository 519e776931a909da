#pragma once

#include "CoreMinimal.h"
#include "Save/TalmerSaveSlot.h"
#include "UObject/Interface.h"

#include "TalmerSaveProvider.generated.h"

class APlayerController;

// Where saves are kept. Only the save subsystem calls a provider, through the Execute_ dispatch,
// so a visual script's implementation wins over the native one.
UINTERFACE(BlueprintType, Blueprintable)
class TALMER_API UTalmerSaveProvider : public UInterface
{
	GENERATED_BODY()
};

class TALMER_API ITalmerSaveProvider
{
	GENERATED_BODY()

public:
	// True when the storage reports the save removed.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
	bool DeleteSlot(APlayerController* Player, const FString& SlotId);

	// Reads the save, hands it to the save subsystem as the pending load and starts the travel to
	// its level; true only when the travel was started.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
	bool LoadFromSlot(APlayerController* Player, const FString& SlotId);

	// Stores the current game under SlotId: empty picks a free slot, "Autosave" the autosave slot.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
	bool SaveToSlot(APlayerController* Player, const FString& SlotId);

	UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
	bool CanSave(APlayerController* Player);

	// Every readable save, newest first.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
	TArray<FTalmerSaveSlot> ListSaves(APlayerController* Player);
};
