#include "Components/VerticalBox.h"

#include "Components/VerticalBoxSlot.h"
#include "Templates/Casts.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SBoxPanel.h"

void UVerticalBox::ReleaseSlateResources(bool bReleaseChildren)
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

TSharedRef<SWidget> UVerticalBox::RebuildWidget()
{
	MyBox = SNew(SVerticalBox);
	RebuildSlateSlots();
	return MyBox.ToSharedRef();
}

UClass* UVerticalBox::GetSlotClass() const
{
	return UVerticalBoxSlot::StaticClass();
}

void UVerticalBox::OnSlotAdded(UPanelSlot* InSlot)
{
	if (!MyBox)
	{
		return;
	}
	// Slate keeps its own order: a child inserted before others means building the slots again.
	if (Slots.Num() > 0 && Slots.Last() == InSlot)
	{
		CastChecked<UVerticalBoxSlot>(InSlot)->BuildSlot(MyBox.ToSharedRef());
	}
	else
	{
		RebuildSlateSlots();
	}
}

void UVerticalBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyBox && InSlot->Content)
	{
		if (TSharedPtr<SWidget> Child = InSlot->Content->GetCachedWidget())
		{
			MyBox->RemoveSlot(Child.ToSharedRef());
		}
	}
}

void UVerticalBox::RebuildSlateSlots()
{
	MyBox->ClearChildren();
	for (UPanelSlot* Each : Slots)
	{
		if (UVerticalBoxSlot* BoxSlot = Cast<UVerticalBoxSlot>(Each))
		{
			BoxSlot->BuildSlot(MyBox.ToSharedRef());
		}
	}
}
