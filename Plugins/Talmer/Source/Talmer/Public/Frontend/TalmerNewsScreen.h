#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerNewsItem.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerNewsScreen.generated.h"

class UImage;
class UTalmerButton;
class UTextBlock;
class UVerticalBox;

// The news: a card per item on the left, the selected item's picture, texts and link on the
// right. It opens at the item its player's menu asked for and follows the news subsystem's
// revision, so a late feed or a downloaded picture shows without reopening.
UCLASS()
class TALMER_API UTalmerNewsScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerNewsScreen();

	// Shows that item's details; ignored outside the list.
	UFUNCTION(BlueprintCallable)
	void SelectItem(int32 Index);

	// Refills Items and the cards from the news.
	void RebuildList();

	// The item the screen was asked to open at (selected when it is in the list).
	int32 GetCurrentItem() const { return InitialItem; }
	int32 GetSelectedIndex() const { return SelectedIndex; }
	const TArray<FTalmerNewsItem>& GetItems() const { return Items; }

	// UTalmerScreen
	UWidget* GetDefaultFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	bool ShouldRebuildForLook() const override { return true; }

	UPROPERTY(Transient)
	TObjectPtr<UVerticalBox> CardList;

	UPROPERTY(Transient)
	TObjectPtr<UImage> DetailImage;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> DetailTag;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> DetailTitle;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> DetailBody;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> LinkButton;

	// One per card, in list order.
	UPROPERTY(Transient)
	TArray<TObjectPtr<UTalmerButton>> ItemButtons;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	void OpenLink();
	UTalmerButton* GetCardAt(int32 Index) const;

	int32 InitialItem = 0;
	TArray<FTalmerNewsItem> Items;
	int32 SelectedIndex = 0;
	int32 ItemsRevision = 0;
};
