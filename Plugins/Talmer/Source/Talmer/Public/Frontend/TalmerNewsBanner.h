#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerNewsItem.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerNewsBanner.generated.h"

class UHorizontalBox;
class UImage;
class UTextBlock;

// A small card that a screen places to show the news one item at a time: it moves on every
// NewsRotateSeconds while the pointer is not over it, and a left click opens the news screen at
// the item shown. It follows the news subsystem's revision and collapses while there is no news.
UCLASS()
class TALMER_API UTalmerNewsBanner : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	// Shows the next item at once and restarts the rotation timer.
	UFUNCTION(BlueprintCallable)
	void NextItem();

	// Shows the item at Index, wrapped into the list (-1 is the last item).
	void ShowItem(int32 Index);

	int32 GetCurrentItem() const { return CurrentItem; }
	float GetHoverAmount() const { return HoverAmount; }
	int32 GetItemCount() const { return Items.Num(); }

	UPROPERTY(Transient)
	TObjectPtr<UImage> Picture;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> TagText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient)
	TObjectPtr<UHorizontalBox> Dots;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Outline;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

private:
	void RefreshItems();
	void UpdateDots();

	TArray<FTalmerNewsItem> Items;
	int32 CurrentItem = -1;
	float RotateElapsed = 0.f;
	float HoverAmount = 0.f;
	bool bHovered = false;
	int32 ItemsRevision = 0;
	// The list has been taken at least once; until then ShowItem must read it whatever the revision.
	bool bItemsTaken = false;
};
