#pragma once

#include "CoreMinimal.h"
#include "Save/TalmerSaveSlot.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerSaveScreen.generated.h"

class UImage;
class UScrollBox;
class UTalmerSaveCard;
class UTextBlock;

// The save and load screen with its slot cards; one class for both ways. Saves are listed newest
// first beside a large preview of the selected one; in save mode a card for a new save heads the
// list while a numbered slot is free.
UCLASS()
class TALMER_API UTalmerSaveScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerSaveScreen();

	// Saving when true, loading when false; set before the screen is shown.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bSaveMode = false;

	// Rebuilds the cards from the save subsystem.
	UFUNCTION(BlueprintCallable)
	void Refresh();

	void ShowPreview(UTalmerSaveCard* Card);
	void ActivateCard(UTalmerSaveCard* Card);
	UTalmerSaveCard* GetSelectedCard() const;

	// UTalmerScreen
	UWidget* GetDefaultFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient)
	TObjectPtr<UScrollBox> SlotList;

	UPROPERTY(Transient)
	TObjectPtr<UImage> PreviewImage;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> PreviewName;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> PreviewDetails;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> EmptyText;

	UPROPERTY(Transient)
	TArray<TObjectPtr<UTalmerSaveCard>> Cards;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

private:
	void AddCard(const FTalmerSaveSlot& Slot, bool bNewSlot);
	// Whether "New Save" can succeed: a numbered slot below MaxSaveSlots holds nothing. Counting
	// listed saves would miss an unreadable file that still takes its slot.
	bool HasFreeNumberedSlot() const;
	void SaveInto(const FString& SlotId);
	void LoadInto(const FString& SlotId);
	void HandleDeleteConfirmed(const FString& SlotId);
	bool IsSaveCardSelected() const;

	TWeakObjectPtr<UTalmerSaveCard> SelectedCard;
};
