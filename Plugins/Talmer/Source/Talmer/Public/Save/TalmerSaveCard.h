#pragma once

#include "CoreMinimal.h"
#include "Save/TalmerSaveSlot.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerPressableCard.h"

#include "TalmerSaveCard.generated.h"

class UImage;
class UTalmerSaveScreen;
class UTextBlock;

// One save on the save screen, or the card that makes a new save. It activates on release (click,
// Enter, space or the gamepad's bottom face button), so a key held until it repeats cancels.
UCLASS()
class TALMER_API UTalmerSaveCard : public UTalmerPressableCard
{
	GENERATED_BODY()

public:
	UTalmerSaveCard();

	void Setup(UTalmerSaveScreen* InOwnerScreen, const FTalmerSaveSlot& InSlot, bool bInNewSlot);

	bool IsNewSlot() const { return bNewSlot; }
	float GetHighlightAlpha() const { return GetHighlightAmount(); }

	// Playtime as the cards show it: "Play time 59:59", "Play time 1:02:05".
	static FText FormatPlayTime(float Seconds);
	// The stored local time as it was, in the culture's medium date and short time.
	static FText FormatSaveDate(const FDateTime& Timestamp);

	UPROPERTY(Transient)
	TObjectPtr<UImage> Thumbnail;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> PlusText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> NameText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> DetailsText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> DateText;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FTalmerSaveSlot SlotInfo;

protected:
	// UTalmerPressableCard
	void HandleActivated() override;
	void HandleCardFocused() override;

	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

private:
	TWeakObjectPtr<UTalmerSaveScreen> OwnerScreen;
	bool bNewSlot = false;
};
