#include "Components/HorizontalBox.h"

#include "Components/HorizontalBoxSlot.h"
#include "Templates/Casts.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SBoxPanel.h"

void UHorizontalBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// The Slate slots die with the Slate box, whether or not the children are released.
	for (UPanelSlot* Each : Slots)
	{
		if (Each && !bReleaseChildren)
		{
			Each->ReleaseSlateResources(false);
		}
	}
	MyBox.Reset();
}

TSharedRef<SWidget> UHorizontalBox::RebuildWidget()
{
	MyBox = SNew(SHorizontalBox);
	RebuildSlateSlots();
	return MyBox.ToSharedRef();
}

UClass* UHorizontalBox::GetSlotClass() const
{
	return UHorizontalBoxSlot::StaticClass();
}

void UHorizontalBox::OnSlotAdded(UPanelSlot* InSlot)
{
	if (!MyBox)
	{
		return;
	}
	// Slate keeps its own order: a child inserted before others means building the slots again.
	if (Slots.Num() > 0 && Slots.Last() == InSlot)
	{
		CastChecked<UHorizontalBoxSlot>(InSlot)->BuildSlot(MyBox.ToSharedRef());
	}
	else
	{
		RebuildSlateSlots();
	}
}

void UHorizontalBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyBox && InSlot->Content)
	{
		if (TSharedPtr<SWidget> Child = InSlot->Content->GetCachedWidget())
		{
			MyBox->RemoveSlot(Child.ToSharedRef());
		}
	}
}

void UHorizontalBox::RebuildSlateSlots()
{
	MyBox->ClearChildren();
	for (UPanelSlot* Each : Slots)
	{
		if (UHorizontalBoxSlot* BoxSlot = Cast<UHorizontalBoxSlot>(Each))
		{
			BoxSlot->BuildSlot(MyBox.ToSharedRef());
		}
	}
}
