/*
 * Stacks children top to bottom; size, padding and alignment belong to each child's
 * UVerticalBoxSlot, so the box has no settings of its own.
 */
#pragma once

#include "Components/PanelWidget.h"
#include "CoreMinimal.h"
#include "VerticalBox.generated.h"

class SVerticalBox;
class UVerticalBoxSlot;

// Children in a vertical line, in child order.
UCLASS()
class UMG_API UVerticalBox : public UPanelWidget
{
	GENERATED_BODY()

public:
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;
	// UPanelWidget
	UClass* GetSlotClass() const override;
	void OnSlotAdded(UPanelSlot* InSlot) override;
	void OnSlotRemoved(UPanelSlot* InSlot) override;

private:
	void RebuildSlateSlots();

	// Set only while the Slate box is built.
	TSharedPtr<SVerticalBox> MyBox;
};
