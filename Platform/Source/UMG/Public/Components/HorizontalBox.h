/*
 * Sets its children side by side through a Slate box that is built from the panel's slots.
 */
#pragma once

#include "Components/PanelWidget.h"
#include "CoreMinimal.h"
#include "HorizontalBox.generated.h"

class SHorizontalBox;
class UHorizontalBoxSlot;

// Children in a horizontal line, in child order.
UCLASS()
class UMG_API UHorizontalBox : public UPanelWidget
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
	// Child order is screen order, so the Slate slots have to follow the order of Slots.
	void RebuildSlateSlots();

	TSharedPtr<SHorizontalBox> MyBox;
};
