#include "Components/Overlay.h"

#include "Components/OverlaySlot.h"
#include "Templates/Casts.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SOverlay.h"

void UOverlay::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// The Slate slots die with the Slate overlay, whether or not the children are released.
	for (UPanelSlot* Each : Slots)
	{
		if (Each && !bReleaseChildren)
		{
			Each->ReleaseSlateResources(false);
		}
	}
	MyOverlay.Reset();
}

TSharedRef<SWidget> UOverlay::RebuildWidget()
{
	MyOverlay = SNew(SOverlay);
	RebuildSlateSlots();
	return MyOverlay.ToSharedRef();
}

UClass* UOverlay::GetSlotClass() const
{
	return UOverlaySlot::StaticClass();
}

void UOverlay::OnSlotAdded(UPanelSlot* InSlot)
{
	if (!MyOverlay)
	{
		return;
	}
	// Slate keeps its own order: a child inserted before others means building the slots again.
	if (Slots.Num() > 0 && Slots.Last() == InSlot)
	{
		CastChecked<UOverlaySlot>(InSlot)->BuildSlot(MyOverlay.ToSharedRef());
	}
	else
	{
		RebuildSlateSlots();
	}
}

void UOverlay::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyOverlay && InSlot->Content)
	{
		if (TSharedPtr<SWidget> Child = InSlot->Content->GetCachedWidget())
		{
			MyOverlay->RemoveSlot(Child.ToSharedRef());
		}
	}
}

void UOverlay::RebuildSlateSlots()
{
	MyOverlay->ClearChildren();
	for (UPanelSlot* Each : Slots)
	{
		if (UOverlaySlot* OverlaySlot = Cast<UOverlaySlot>(Each))
		{
			OverlaySlot->BuildSlot(MyOverlay.ToSharedRef());
		}
	}
}
