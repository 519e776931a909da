/*
 * Places each child by anchors, given as fractions of the canvas, and by offsets from them. On an
 * axis where the anchors are stretched, the offsets act as margins on both sides; otherwise they
 * give a position and, unless the slot sizes itself, a size. The order of Children doubles as the
 * z-order, so arranging simply walks the list.
 */
#include "Widgets/Layout/SConstraintCanvas.h"

#include "Layout/ChildrenChanges.h"

SConstraintCanvas::SConstraintCanvas()
	: Children(this)
{
	SetCanTick(false);
}

void SConstraintCanvas::Construct(const FArguments& InArgs)
{
	Children.AddSlots(InArgs.Slots);
	SortByZOrder();
}

// The slot goes to the end of the list whatever its z-order, because the caller sets its values
// through the returned reference afterwards. SortByZOrder has to run once they are set.
SConstraintCanvas::FSlot& SConstraintCanvas::AddSlot()
{
	FSlot* Slot = new FSlot();
	Children.Add(Slot);
	return *Slot;
}

int32 SConstraintCanvas::RemoveSlot(const TSharedRef<SWidget>& SlotWidget)
{
	return Children.Remove(SlotWidget);
}

void SConstraintCanvas::ClearChildren()
{
	Children.Empty();
}

void SConstraintCanvas::SortByZOrder()
{
	// Stable, so slots of equal z-order keep the order they already had.
	Children.StableSort([](const FSlot& A, const FSlot& B)
						{ return A.ZOrderValue < B.ZOrderValue; });
	Invalidate(EInvalidateWidgetReason::Layout);
	// The order of the children is part of the tree's shape.
	SlateChildrenChanges::Notify(this);
}

FVector2D SConstraintCanvas::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	FVector2D Result = FVector2D::ZeroVector;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		const SWidget& Child = Slot.GetWidget().Get();
		if (Child.GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FVector2D Size = Slot.bAutoSize ? Child.GetDesiredSize() : FVector2D(Slot.OffsetAttr.Right, Slot.OffsetAttr.Bottom);
		// Right is a margin on a stretched axis and a width otherwise: Left 10 and Right 20 ask
		// for 30 either way, but an auto-sized child 200 wide at a point anchor asks for 210.
		const float Width = Slot.AnchorsAttr.IsStretchedHorizontal() ? Slot.OffsetAttr.Left + Slot.OffsetAttr.Right : Slot.OffsetAttr.Left + Size.X;
		const float Height = Slot.AnchorsAttr.IsStretchedVertical() ? Slot.OffsetAttr.Top + Slot.OffsetAttr.Bottom : Slot.OffsetAttr.Top + Size.Y;
		Result = FVector2D::Max(Result, FVector2D(Width, Height));
	}
	return Result;
}

void SConstraintCanvas::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	// Slots are kept in z-order, so arranging in order paints and hit-tests by z-order.
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		const TSharedRef<SWidget>& Child = Slot.GetWidget();
		const EVisibility ChildVisibility = Child->GetVisibility();
		if (!ArrangedChildren.Accepts(ChildVisibility))
		{
			continue;
		}
		const FMargin& Offset = Slot.OffsetAttr;
		const FAnchors& Anchors = Slot.AnchorsAttr;
		const FVector2D AnchorMin = Allotted * Anchors.Minimum;
		const FVector2D AnchorMax = Allotted * Anchors.Maximum;
		const FVector2D Size = Slot.bAutoSize ? Child->GetDesiredSize() : FVector2D(Offset.Right, Offset.Bottom);

		FVector2D Position;
		FVector2D LocalSize;
		if (Anchors.IsStretchedHorizontal())
		{
			// On a canvas 1000 wide with anchors 0 to 1, Left 10 and Right 20 give position 10 and
			// width 970. Margins wider than the span give zero, not a negative size.
			Position.X = AnchorMin.X + Offset.Left;
			LocalSize.X = FMath::Max(0.f, AnchorMax.X - Offset.Right - Position.X);
		}
		else
		{
			LocalSize.X = Size.X;
			// Alignment picks the point of the child that sits on the anchor: anchor 0.5 of 1000,
			// width 200 and alignment 0.5 give 500 - 100 = 400.
			Position.X = AnchorMin.X + Offset.Left - LocalSize.X * Slot.AlignmentAttr.X;
		}
		if (Anchors.IsStretchedVertical())
		{
			Position.Y = AnchorMin.Y + Offset.Top;
			LocalSize.Y = FMath::Max(0.f, AnchorMax.Y - Offset.Bottom - Position.Y);
		}
		else
		{
			LocalSize.Y = Size.Y;
			Position.Y = AnchorMin.Y + Offset.Top - LocalSize.Y * Slot.AlignmentAttr.Y;
		}
		ArrangedChildren.AddWidget(ChildVisibility, FArrangedWidget(Child, AllottedGeometry.MakeChild(Child, Position, LocalSize)));
	}
}
