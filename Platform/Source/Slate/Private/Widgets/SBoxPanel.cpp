/*
 * Lines children up along one axis, which Orientation picks for both measuring and arranging.
 * ComputeDesiredSize adds lengths along the axis and takes the largest size across it.
 * OnArrangeChildren makes two passes: the first totals the fixed space and the fill weights, the
 * second hands out slot sizes and moves an offset forward. Both passes have to skip the same
 * children and clamp auto slots alike, or the shares would not match the space.
 */
#include "Widgets/SBoxPanel.h"

#include "Layout/LayoutUtils.h"

SBoxPanel::SBoxPanel(EOrientation InOrientation)
	: Children(this), Orientation(InOrientation)
{
	SetCanTick(false);
}

// Passes INDEX_NONE as the position, so Children.Insert decides where the slot goes.
SBoxPanel::FSlot& SBoxPanel::AddSlot()
{
	return InsertSlot(INDEX_NONE);
}

SBoxPanel::FSlot& SBoxPanel::InsertSlot(int32 Index)
{
	FSlot* Slot = new FSlot();
	Children.Insert(Slot, Index);
	return *Slot;
}

int32 SBoxPanel::RemoveSlot(const TSharedRef<SWidget>& SlotWidget)
{
	return Children.Remove(SlotWidget);
}

void SBoxPanel::ClearChildren()
{
	Children.Empty();
}

namespace
{
	// A maximum of zero or less means no limit: a size of 80 becomes 50 under a maximum of 50, but
	// stays 80 under 0.
	float ClampToMax(float Size, float MaxSize)
	{
		return MaxSize > 0.f ? FMath::Min(Size, MaxSize) : Size;
	}
}

// The size rule plays no part here, so a fill slot asks for its child's desired length just as an
// auto slot does. Two horizontal children of 30x10 and 50x20, each with padding of 5 on all sides,
// give 100 by 30.
FVector2D SBoxPanel::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const bool bHorizontal = Orientation == Orient_Horizontal;
	float Along = 0.f;
	float Across = 0.f;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		const SWidget& Child = Slot.GetWidget().Get();
		if (Child.GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FVector2D Desired = Child.GetDesiredSize();
		const FMargin& Padding = Slot.GetPadding();
		// The maximum limits the child's length only; padding is added on top of it.
		Along += ClampToMax(bHorizontal ? Desired.X : Desired.Y, Slot.GetMaxSize()) + Padding.GetTotalSpaceAlong(Orientation);
		Across = FMath::Max(Across, (bHorizontal ? Desired.Y : Desired.X) + Padding.GetTotalSpaceAlong(bHorizontal ? Orient_Vertical : Orient_Horizontal));
	}
	return bHorizontal ? FVector2D(Along, Across) : FVector2D(Across, Along);
}

void SBoxPanel::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const bool bHorizontal = Orientation == Orient_Horizontal;
	const EOrientation Cross = bHorizontal ? Orient_Vertical : Orient_Horizontal;
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const float AllottedAlong = bHorizontal ? Allotted.X : Allotted.Y;
	const float AllottedAcross = bHorizontal ? Allotted.Y : Allotted.X;

	// What the auto slots and every padding take; the rest is shared by the fill slots.
	float FixedTotal = 0.f;
	float FillWeights = 0.f;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		const SWidget& Child = Slot.GetWidget().Get();
		if (Child.GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		// Padding counts as fixed for fill slots too, so weights divide only the space left for
		// content.
		FixedTotal += Slot.GetPadding().GetTotalSpaceAlong(Orientation);
		if (Slot.GetSizeRule() == FSlot::ESizeRule::Auto)
		{
			const FVector2D Desired = Child.GetDesiredSize();
			FixedTotal += ClampToMax(bHorizontal ? Desired.X : Desired.Y, Slot.GetMaxSize());
		}
		else
		{
			FillWeights += Slot.GetFillWeight();
		}
	}
	// When the fixed part exceeds the allotted length, fill slots get zero; auto slots are not
	// shrunk, so they can run past the end.
	const float FillSpace = FMath::Max(0.f, AllottedAlong - FixedTotal);

	float Offset = 0.f;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		const TSharedRef<SWidget>& Child = Slot.GetWidget();
		const EVisibility ChildVisibility = Child->GetVisibility();
		if (ChildVisibility == EVisibility::Collapsed)
		{
			continue;
		}
		const FMargin& Padding = Slot.GetPadding();
		const FVector2D Desired = Child->GetDesiredSize();
		float SlotSize = 0.f;
		if (Slot.GetSizeRule() == FSlot::ESizeRule::Auto)
		{
			SlotSize = ClampToMax(bHorizontal ? Desired.X : Desired.Y, Slot.GetMaxSize());
		}
		else
		{
			// With 300 allotted, 100 fixed and weights 1 and 3, the slots get 50 and 150. Shares
			// are not recomputed when a maximum cuts one down, so the others do not grow. The test
			// on FillWeights avoids dividing by zero.
			SlotSize = FillWeights > 0.f ? ClampToMax(FillSpace * Slot.GetFillWeight() / FillWeights, Slot.GetMaxSize()) : 0.f;
		}
		const float PrePadding = bHorizontal ? Padding.Left : Padding.Top;
		const float PostPadding = bHorizontal ? Padding.Right : Padding.Bottom;
		const uint8 CrossAlignment = bHorizontal ? (uint8)Slot.GetVerticalAlignment() : (uint8)Slot.GetHorizontalAlignment();
		const uint8 AlongAlignment = bHorizontal ? (uint8)Slot.GetHorizontalAlignment() : (uint8)Slot.GetVerticalAlignment();
		const FAlignmentArrangeResult AcrossResult = AlignChild(Cross, AllottedAcross, bHorizontal ? Desired.Y : Desired.X, Padding, CrossAlignment);
		// Inside its slot a child may be narrower than the slot along the axis too.
		const FAlignmentArrangeResult AlongResult =
			AlignChildOnAxis(SlotSize + PrePadding + PostPadding, bHorizontal ? Desired.X : Desired.Y, PrePadding, PostPadding, AlongAlignment);

		const FVector2D ChildOffset = bHorizontal ? FVector2D(Offset + AlongResult.Offset, AcrossResult.Offset) : FVector2D(AcrossResult.Offset, Offset + AlongResult.Offset);
		const FVector2D ChildSize = bHorizontal ? FVector2D(AlongResult.Size, AcrossResult.Size) : FVector2D(AcrossResult.Size, AlongResult.Size);
		AddArrangedChild(ArrangedChildren, ChildVisibility, Child, AllottedGeometry.MakeChild(Child, ChildOffset, ChildSize));
		// Moves on by the slot's full extent, not the child's aligned size, so alignment inside
		// one slot never shifts the next. Hidden children hold their place as well.
		Offset += SlotSize + PrePadding + PostPadding;
	}
}
