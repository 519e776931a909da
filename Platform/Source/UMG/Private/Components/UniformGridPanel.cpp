/*
 * Places children in a grid of equal cells by keeping an SUniformGridPanel in step with the
 * panel's Slots array. RebuildWidget creates the Slate panel and fills it from Slots; after that,
 * additions and removals are applied to the live panel. Row and column belong to the slot objects,
 * while cell padding and minimum cell size belong to the panel.
 */
#include "Components/UniformGridPanel.h"

#include "Components/UniformGridSlot.h"
#include "Templates/Casts.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SUniformGridPanel.h"

UUniformGridSlot* UUniformGridPanel::AddChildToUniformGrid(UWidget* Content, int32 InRow, int32 InColumn)
{
	// The child is added first because row and column live on the slot that AddChild creates. If
	// no grid slot comes back, the caller gets null.
	UUniformGridSlot* GridSlot = Cast<UUniformGridSlot>(AddChild(Content));
	if (GridSlot)
	{
		GridSlot->SetRow(InRow);
		GridSlot->SetColumn(InColumn);
	}
	return GridSlot;
}

void UUniformGridPanel::SetSlotPadding(const FMargin& InSlotPadding)
{
	SlotPadding = InSlotPadding;
	if (MyUniformGridPanel)
	{
		MyUniformGridPanel->SetSlotPadding(SlotPadding);
	}
}

void UUniformGridPanel::SetMinDesiredSlotWidth(float InMinDesiredSlotWidth)
{
	MinDesiredSlotWidth = InMinDesiredSlotWidth;
	if (MyUniformGridPanel)
	{
		MyUniformGridPanel->SetMinDesiredSlotWidth(MinDesiredSlotWidth);
	}
}

void UUniformGridPanel::SetMinDesiredSlotHeight(float InMinDesiredSlotHeight)
{
	MinDesiredSlotHeight = InMinDesiredSlotHeight;
	if (MyUniformGridPanel)
	{
		MyUniformGridPanel->SetMinDesiredSlotHeight(MinDesiredSlotHeight);
	}
}

TSharedRef<SWidget> UUniformGridPanel::RebuildWidget()
{
	MyUniformGridPanel = SNew(SUniformGridPanel);
	// MyUniformGridPanel must already be assigned, as the slots are built into it.
	RebuildSlateSlots();
	return MyUniformGridPanel.ToSharedRef();
}

void UUniformGridPanel::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MyUniformGridPanel)
	{
		return;
	}
	MyUniformGridPanel->SetSlotPadding(SlotPadding);
	MyUniformGridPanel->SetMinDesiredSlotWidth(MinDesiredSlotWidth);
	MyUniformGridPanel->SetMinDesiredSlotHeight(MinDesiredSlotHeight);
}

void UUniformGridPanel::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	for (UPanelSlot* Each : Slots)
	{
		// Slots of kept children still hold raw pointers into the Slate panel, so they have to be
		// told before it is dropped.
		if (Each && !bReleaseChildren)
		{
			Each->ReleaseSlateResources(false);
		}
	}
	MyUniformGridPanel.Reset();
}

UClass* UUniformGridPanel::GetSlotClass() const
{
	return UUniformGridSlot::StaticClass();
}

void UUniformGridPanel::OnSlotAdded(UPanelSlot* InSlot)
{
	if (!MyUniformGridPanel)
	{
		return;
	}
	// Slate keeps its own order (which decides drawing and focus order): rebuild for an insertion.
	if (Slots.Num() > 0 && Slots.Last() == InSlot)
	{
		CastChecked<UUniformGridSlot>(InSlot)->BuildSlot(MyUniformGridPanel.ToSharedRef());
	}
	else
	{
		RebuildSlateSlots();
	}
}

void UUniformGridPanel::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyUniformGridPanel && InSlot->Content)
	{
		// Slate finds the slot by its child widget. The cached widget is asked for because a child
		// that was never built has nothing to remove, and building one just for that would be
		// wasted.
		if (TSharedPtr<SWidget> Child = InSlot->Content->GetCachedWidget())
		{
			MyUniformGridPanel->RemoveSlot(Child.ToSharedRef());
		}
	}
}

void UUniformGridPanel::RebuildSlateSlots()
{
	// Callers must make sure the panel exists. Clearing comes first so that no child ends up in it
	// twice; each BuildSlot then replaces the slot's pointer to its old Slate slot.
	MyUniformGridPanel->ClearChildren();
	for (UPanelSlot* Each : Slots)
	{
		if (UUniformGridSlot* GridSlot = Cast<UUniformGridSlot>(Each))
		{
			GridSlot->BuildSlot(MyUniformGridPanel.ToSharedRef());
		}
	}
}
