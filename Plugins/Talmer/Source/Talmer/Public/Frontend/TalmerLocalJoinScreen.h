#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerLocalJoinScreen.generated.h"

class UHorizontalBox;
class UTextBlock;
struct FKey;

// Where local players join with their gamepads before a local game: each pad joins, picks a
// colour and gets ready; the first player starts, which makes one local player per extra pad and
// travels to the local-play map. Pads of players who have not joined have no menu of their own,
// so their keys arrive through the input pre-processor's join hook while this screen is on top.
// Only the first local player's stack may show it.
UCLASS()
class TALMER_API UTalmerLocalJoinScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerLocalJoinScreen();

	// Starts local play when every joined player is ready; otherwise an error toast.
	UFUNCTION(BlueprintCallable)
	void StartLocalGame();

	// Rebuilds the slot cards and the status line from the local-players subsystem.
	void RefreshSlots();

	// The join logic for one key press of controller ControllerId; true when the key is used up.
	bool HandleJoinKey(int32 ControllerId, const FKey& Key);

	// What the join hook runs: keys go to HandleJoinKey only while this screen is on top and not
	// closing, and repeats never do anything.
	bool FilterHookKey(int32 ControllerId, const FKey& Key, bool bIsRepeat);

	// UTalmerScreen
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;

	UPROPERTY(Transient)
	TObjectPtr<UHorizontalBox> SlotRow;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> StatusText;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeDestruct() override;

private:
	// Whether the owning player is the game instance's first local player.
	bool IsOwnedByFirstPlayer() const;
	void ResetToFirstPlayer();
	void AddSlotCard(int32 CardIndex, const struct FTalmerLocalSlot* Slot);
};
