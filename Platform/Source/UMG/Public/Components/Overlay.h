#pragma once

#include "Components/PanelWidget.h"
#include "CoreMinimal.h"
#include "Overlay.generated.h"

class SOverlay;
class UOverlaySlot;

// Children stacked in one area, later ones drawn above and hit before earlier ones.
UCLASS()
class UMG_API UOverlay : public UPanelWidget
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

	TSharedPtr<SOverlay> MyOverlay;
};
