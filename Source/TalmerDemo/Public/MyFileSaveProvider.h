#pragma once

#include "CoreMinimal.h"
#include "Save/TalmerSaveProvider.h"
#include "UObject/Object.h"

#include "MyFileSaveProvider.generated.h"

// Keeps each save as two files of its own in Saved/MySaves: "<id>.txt" with the level's package
// name and the pawn's position on two lines, and "<id>.png" with the thumbnail. It stores nothing
// else, so it raises no record events and moves the pawn back itself once the level has arrived.
UCLASS()
class UMyFileSaveProvider : public UObject, public ITalmerSaveProvider
{
	GENERATED_BODY()

public:
	// The longest id a save may have; longer ones are refused rather than cut.
	static constexpr int32 MaxSlotIdLength = 64;

	static FString GetSaveFolder();

	// ITalmerSaveProvider
	bool DeleteSlot_Implementation(APlayerController* Player, const FString& SlotId) override;
	bool LoadFromSlot_Implementation(APlayerController* Player, const FString& SlotId) override;
	bool SaveToSlot_Implementation(APlayerController* Player, const FString& SlotId) override;
	bool CanSave_Implementation(APlayerController* Player) override;
	TArray<FTalmerSaveSlot> ListSaves_Implementation(APlayerController* Player) override;

private:
	// Ids become file names: only a plain name stays inside the save folder.
	static bool IsPlainSlotId(const FString& SlotId);
	static FString GetFilePath(const FString& SlotId, const TCHAR* Extension);
	static FString FindFreeSlotId();

	UFUNCTION()
	void HandleLoadingFinished(FString Level);

	FVector PendingLocation = FVector::ZeroVector;
	// The loading that LoadFromSlot started, by its level: the position belongs there only.
	FString PendingLevel;
	bool bHasPendingLocation = false;
};
