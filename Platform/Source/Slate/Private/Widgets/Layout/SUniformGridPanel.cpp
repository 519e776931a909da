/*
 * Places children in a grid whose cells all have one size, set by the most demanding child.
 * ComputeDesiredSize finds that cell and also leaves the grid's extent in NumColumns and NumRows.
 * OnArrangeChildren divides the allotted size by those counts, so a desired size pass has to come
 * before arranging. The attribute setters recompute volatility and invalidate layout.
 */
#include "Widgets/Layout/SUniformGridPanel.h"

#include "Layout/LayoutUtils.h"

SUniformGridPanel::SUniformGridPanel()
	: Children(this)
{
	SetCanTick(false);
}

void SUniformGridPanel::Construct(const FArguments& InArgs)
{
	SlotPadding = InArgs._SlotPadding;
	MinDesiredSlotWidth = InArgs._MinDesiredSlotWidth;
	MinDesiredSlotHeight = InArgs._MinDesiredSlotHeight;
	// One bound attribute is enough to make the panel volatile, so each setter has to test all
	// three again, not just the one it changes.
	SetVolatile(SlotPadding.IsBound() || MinDesiredSlotWidth.IsBound() || MinDesiredSlotHeight.IsBound());
	Children.AddSlots(InArgs.Slots);
}

SUniformGridPanel::FSlot& SUniformGridPanel::AddSlot(int32 Column, int32 Row)
{
	FSlot* Slot = new FSlot(Column, Row);
	Children.Add(Slot);
	return *Slot;
}

bool SUniformGridPanel::RemoveSlot(const TSharedRef<SWidget>& SlotWidget)
{
	return Children.Remove(SlotWidget) != INDEX_NONE;
}

void SUniformGridPanel::ClearChildren()
{
	Children.Empty();
}

void SUniformGridPanel::SetSlotPadding(const TAttribute<FMargin>& InPadding)
{
	SlotPadding = InPadding;
	SetVolatile(SlotPadding.IsBound() || MinDesiredSlotWidth.IsBound() || MinDesiredSlotHeight.IsBound());
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SUniformGridPanel::SetMinDesiredSlotWidth(const TAttribute<float>& InWidth)
{
	MinDesiredSlotWidth = InWidth;
	SetVolatile(SlotPadding.IsBound() || MinDesiredSlotWidth.IsBound() || MinDesiredSlotHeight.IsBound());
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SUniformGridPanel::SetMinDesiredSlotHeight(const TAttribute<float>& InHeight)
{
	MinDesiredSlotHeight = InHeight;
	SetVolatile(SlotPadding.IsBound() || MinDesiredSlotWidth.IsBound() || MinDesiredSlotHeight.IsBound());
	Invalidate(EInvalidateWidgetReason::Layout);
}

FVector2D SUniformGridPanel::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const FMargin Padding = SlotPadding.Get();
	// The minimums are compared with padded child sizes, so they bound the whole cell, padding
	// included.
	FVector2D Cell(MinDesiredSlotWidth.Get(), MinDesiredSlotHeight.Get());
	NumColumns = 0;
	NumRows = 0;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		const SWidget& Child = Slot.GetWidget().Get();
		if (Child.GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		// Counts come from the highest occupied index, so gaps count: children in columns 0 and 2
		// give three columns. With cells of 40 by 35 and one row, the result is 120 by 35.
		NumColumns = FMath::Max(NumColumns, Slot.Column + 1);
		NumRows = FMath::Max(NumRows, Slot.Row + 1);
		Cell = FVector2D::Max(Cell, Child.GetDesiredSize() + Padding.GetDesiredSize());
	}
	return FVector2D(Cell.X * NumColumns, Cell.Y * NumRows);
}

void SUniformGridPanel::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	// Zero counts mean no visible child was measured; returning here also avoids dividing by zero
	// below.
	if (NumColumns == 0 || NumRows == 0)
	{
		return;
	}
	const FMargin Padding = SlotPadding.Get();
	const FVector2D Cell = AllottedGeometry.GetLocalSize() / FVector2D((float)NumColumns, (float)NumRows);
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		const TSharedRef<SWidget>& Child = Slot.GetWidget();
		const EVisibility ChildVisibility = Child->GetVisibility();
		// A child the list does not accept is left out, but its cell stays empty rather than being
		// closed up.
		if (ChildVisibility == EVisibility::Collapsed || !ArrangedChildren.Accepts(ChildVisibility))
		{
			continue;
		}
		const FVector2D Desired = Child->GetDesiredSize();
		const FAlignmentArrangeResult X = AlignChild(Orient_Horizontal, Cell.X, Desired.X, Padding, (uint8)Slot.GetHorizontalAlignment());
		const FAlignmentArrangeResult Y = AlignChild(Orient_Vertical, Cell.Y, Desired.Y, Padding, (uint8)Slot.GetVerticalAlignment());
		// The alignment offsets are relative to the cell, so the cell's own origin is added to
		// them.
		const FVector2D CellOrigin(Cell.X * Slot.Column, Cell.Y * Slot.Row);
		ArrangedChildren.AddWidget(ChildVisibility,
								   FArrangedWidget(Child, AllottedGeometry.MakeChild(Child, CellOrigin + FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size))));
	}
}
