/*
 * Stacks children over the same area, with the slots kept sorted by ascending ZOrder. Construct
 * and AddSlot keep that order as they insert, and AddSlot relies on it to find the highest ZOrder
 * at the end. The desired size is the largest padded child.
 */
#include "Widgets/SOverlay.h"

#include "Layout/LayoutUtils.h"

SOverlay::SOverlay()
	: Children(this)
{
	SetCanTick(false);
}

void SOverlay::Construct(const FArguments& InArgs)
{
	for (TUniquePtr<FOverlaySlot>& Slot : InArgs.Slots)
	{
		// Releasing hands the slot over to Children and leaves a null entry in the arguments,
		// which is why the array is reset after the loop.
		FOverlaySlot* Raw = Slot.release();
		const int32 ZOrder = Raw->ZOrder;
		int32 Index = Children.Num();
		// The strict comparison puts equal values after existing ones: into 0, 5, 5, a new 5 goes
		// to index 3 and a 3 goes to index 1.
		while (Index > 0 && Children[Index - 1].ZOrder > ZOrder)
		{
			--Index;
		}
		Children.Insert(Raw, Index);
	}
	InArgs.Slots.Reset();
}

SOverlay::FOverlaySlot& SOverlay::AddSlot(int32 ZOrder)
{
	if (ZOrder == INDEX_NONE)
	{
		// Without an explicit order the slot goes on top: after a last value of 5 it gets 6, and
		// in an empty overlay 0.
		ZOrder = Children.Num() > 0 ? Children[Children.Num() - 1].ZOrder + 1 : 0;
	}
	int32 Index = Children.Num();
	while (Index > 0 && Children[Index - 1].ZOrder > ZOrder)
	{
		--Index;
	}
	FOverlaySlot* Slot = new FOverlaySlot(ZOrder);
	Children.Insert(Slot, Index);
	return *Slot;
}

bool SOverlay::RemoveSlot(const TSharedRef<SWidget>& Widget)
{
	return Children.Remove(Widget) != INDEX_NONE;
}

// Removes only the first slot with this ZOrder; others that share it stay.
bool SOverlay::RemoveSlot(int32 ZOrder)
{
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		if (Children[Index].ZOrder == ZOrder)
		{
			Children.RemoveAt(Index);
			return true;
		}
	}
	return false;
}

void SOverlay::ClearChildren()
{
	Children.Empty();
}

FVector2D SOverlay::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	FVector2D MaxSize = FVector2D::ZeroVector;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FOverlaySlot& Slot = Children[Index];
		const SWidget& Child = Slot.GetWidget().Get();
		if (Child.GetVisibility() != EVisibility::Collapsed)
		{
			MaxSize = FVector2D::Max(MaxSize, Child.GetDesiredSize() + Slot.GetPadding().GetDesiredSize());
		}
	}
	return MaxSize;
}

void SOverlay::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FOverlaySlot& Slot = Children[Index];
		ArrangeSingleChild(AllottedGeometry, ArrangedChildren, Slot.GetWidget(), Slot.GetHorizontalAlignment(), Slot.GetVerticalAlignment(), Slot.GetPadding());
	}
}
