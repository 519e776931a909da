#pragma once

#include "CoreMinimal.h"
#include "Save/TalmerSaveProvider.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

#include "TalmerDefaultSaveProvider.generated.h"

class UTalmerSaveGame;
class UTexture2D;

// Saves in the engine's save-game slots of user 0: numbered slots SlotPrefix + "00" up to the
// project's MaxSaveSlots, and SlotPrefix + "Auto" for the autosave.
UCLASS(BlueprintType, Blueprintable)
class TALMER_API UTalmerDefaultSaveProvider : public UObject, public ITalmerSaveProvider
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString SlotPrefix = TEXT("Talmer_Save_");

	FString GetSlotName(int32 Index) const;
	FString GetAutosaveSlotName() const;

	// Whether a slot id may become a storage slot: a plain name that cannot reach outside the save
	// folder, hide itself, or stand for the player's settings record.
	bool IsUsableSlotName(const FString& SlotName) const;

	// The record in the slot when it is a whole, readable save of this framework; null otherwise.
	static UTalmerSaveGame* ReadRecord(const FString& SlotName);

	// ITalmerSaveProvider
	bool DeleteSlot_Implementation(APlayerController* Player, const FString& SlotId) override;
	bool LoadFromSlot_Implementation(APlayerController* Player, const FString& SlotId) override;
	bool SaveToSlot_Implementation(APlayerController* Player, const FString& SlotId) override;
	bool CanSave_Implementation(APlayerController* Player) override;
	TArray<FTalmerSaveSlot> ListSaves_Implementation(APlayerController* Player) override;

private:
	// The picture bytes a slot held at the last list, decoded once, and their texture while
	// something still uses it: menus list on every refresh, and decoding every thumbnail again
	// costs more than all the rest of a list, also after the textures of the last list were
	// collected (a menu opened afresh). The bytes are compared each time, so a changed slot is
	// decoded afresh. About 330 KB a listed slot; a slot no longer listed lets its pixels go.
	struct FListedThumbnail
	{
		TArray<uint8> Png;
		// Empty when the bytes are not a picture the thumbnails accept.
		TArray<uint8> Pixels;
		int32 Width = 0;
		int32 Height = 0;
		TWeakObjectPtr<UTexture2D> Texture;
	};
	UTexture2D* GetThumbnail(const FString& SlotName, TArray<uint8>&& Png);

	TMap<FString, FListedThumbnail> ListedThumbnails;
};
