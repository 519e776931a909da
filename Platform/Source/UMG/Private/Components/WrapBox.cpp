/*
 * Lays children out in lines that wrap, by keeping an SWrapBox in step with the panel's Slots
 * array. RebuildWidget creates the box and fills it from Slots, SynchronizeProperties pushes the
 * stored settings, and later additions and removals change the live box directly.
 */
#include "Components/WrapBox.h"

#include "Components/WrapBoxSlot.h"
#include "Templates/Casts.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SWrapBox.h"

void UWrapBox::SetInnerSlotPadding(const FVector2D& InPadding)
{
	InnerSlotPadding = InPadding;
	if (MyWrapBox)
	{
		MyWrapBox->SetInnerSlotPadding(InnerSlotPadding);
	}
}

void UWrapBox::SetWrapSize(float InWrapSize)
{
	WrapSize = InWrapSize;
	if (MyWrapBox)
	{
		MyWrapBox->SetWrapSize(WrapSize);
	}
}

void UWrapBox::SetExplicitWrapSize(bool bInExplicitWrapSize)
{
	bExplicitWrapSize = bInExplicitWrapSize;
	if (MyWrapBox)
	{
		// Slate's flag has the opposite sense: an explicit wrap size of true means the allotted
		// size is not used, and false lets the box wrap at the room it is given.
		MyWrapBox->SetUseAllottedSize(!bExplicitWrapSize);
	}
}

void UWrapBox::SetOrientation(EOrientation InOrientation)
{
	Orientation = InOrientation;
	if (MyWrapBox)
	{
		MyWrapBox->SetOrientation(Orientation);
	}
}

TSharedRef<SWidget> UWrapBox::RebuildWidget()
{
	MyWrapBox = SNew(SWrapBox);
	RebuildSlateSlots();
	return MyWrapBox.ToSharedRef();
}

void UWrapBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MyWrapBox)
	{
		return;
	}
	MyWrapBox->SetInnerSlotPadding(InnerSlotPadding);
	MyWrapBox->SetWrapSize(WrapSize);
	MyWrapBox->SetUseAllottedSize(!bExplicitWrapSize);
	MyWrapBox->SetOrientation(Orientation);
}

void UWrapBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	for (UPanelSlot* Each : Slots)
	{
		// Slots of kept children point into the SWrapBox, so they must let go before it is
		// dropped.
		if (Each && !bReleaseChildren)
		{
			Each->ReleaseSlateResources(false);
		}
	}
	MyWrapBox.Reset();
}

UClass* UWrapBox::GetSlotClass() const
{
	return UWrapBoxSlot::StaticClass();
}

void UWrapBox::OnSlotAdded(UPanelSlot* InSlot)
{
	if (!MyWrapBox)
	{
		return;
	}
	// Slate keeps its own order: a child inserted before others means building the slots again.
	if (Slots.Num() > 0 && Slots.Last() == InSlot)
	{
		CastChecked<UWrapBoxSlot>(InSlot)->BuildSlot(MyWrapBox.ToSharedRef());
	}
	else
	{
		RebuildSlateSlots();
	}
}

void UWrapBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyWrapBox && InSlot->Content)
	{
		// Removal goes by the child's Slate widget; a child that was never built has none, and
		// nothing is removed.
		if (TSharedPtr<SWidget> Child = InSlot->Content->GetCachedWidget())
		{
			MyWrapBox->RemoveSlot(Child.ToSharedRef());
		}
	}
}

void UWrapBox::RebuildSlateSlots()
{
	// Needs a live box, which both callers provide. Emptying it first keeps children from
	// appearing twice when an insertion triggers the rebuild.
	MyWrapBox->ClearChildren();
	for (UPanelSlot* Each : Slots)
	{
		if (UWrapBoxSlot* WrapSlot = Cast<UWrapBoxSlot>(Each))
		{
			WrapSlot->BuildSlot(MyWrapBox.ToSharedRef());
		}
	}
}
