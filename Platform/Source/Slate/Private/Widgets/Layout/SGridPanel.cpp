/*
 * Lays children out in columns and rows whose sizes come from the largest child share in each,
 * with fill coefficients dividing up the space left over. Children is kept sorted by layer, both
 * at construction and on each later insertion, because its order decides drawing. Measuring and
 * arranging both rebuild ColumnSizes and RowSizes from the children; arranging then overwrites the
 * filled entries with their share of the allotted space. Those arrays are scratch state shared by
 * the two passes, so their contents depend on which ran last.
 */
#include "Widgets/Layout/SGridPanel.h"

#include "Layout/LayoutUtils.h"

SGridPanel::SGridPanel()
	: Children(this)
{
	SetCanTick(false);
}

void SGridPanel::Construct(const FArguments& InArgs)
{
	ColumnFill = InArgs._FillColumns;
	RowFill = InArgs._FillRows;
	// Layers decide drawing order; within a layer the order of adding.
	Children.AddSlots(InArgs.Slots);
	Children.StableSort([](const FSlot& A, const FSlot& B)
						{ return A.Layer < B.Layer; });
}

SGridPanel::FSlot& SGridPanel::AddSlot(int32 Column, int32 Row, int32 Layer)
{
	FSlot* Slot = new FSlot(Column, Row, Layer);
	int32 Index = Children.Num();
	// Walks back past higher layers only, so a new slot lands after those of its own layer,
	// matching the stable sort in Construct. With layers 0, 0, 1, 2, a new layer 1 goes in at
	// index 3.
	while (Index > 0 && Children[Index - 1].Layer > Layer)
	{
		--Index;
	}
	Children.Insert(Slot, Index);
	return *Slot;
}

bool SGridPanel::RemoveSlot(const TSharedRef<SWidget>& SlotWidget)
{
	return Children.Remove(SlotWidget) != INDEX_NONE;
}

void SGridPanel::ClearChildren()
{
	Children.Empty();
}

void SGridPanel::SetColumnFill(int32 ColumnId, float Coefficient)
{
	if (ColumnId >= 0)
	{
		if (ColumnFill.Num() <= ColumnId)
		{
			ColumnFill.SetNum(ColumnId + 1);
		}
		// Negative coefficients become zero, which DistributeSizes treats as a column kept at its
		// desired size.
		ColumnFill[ColumnId] = FMath::Max(0.f, Coefficient);
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

void SGridPanel::SetRowFill(int32 RowId, float Coefficient)
{
	if (RowId >= 0)
	{
		if (RowFill.Num() <= RowId)
		{
			RowFill.SetNum(RowId + 1);
		}
		RowFill[RowId] = FMath::Max(0.f, Coefficient);
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

void SGridPanel::ClearFill()
{
	ColumnFill.Reset();
	RowFill.Reset();
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SGridPanel::ComputeDesiredCellSizes(TArray<float>& OutColumns, TArray<float>& OutRows) const
{
	OutColumns.Reset();
	OutRows.Reset();
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		// This first pass looks at collapsed children as well, so their cells exist with no size
		// of their own. It must finish before the second pass, which indexes both arrays without a
		// bounds check.
		const int32 LastColumn = Slot.Column + Slot.ColumnSpanValue;
		const int32 LastRow = Slot.Row + Slot.RowSpanValue;
		if (OutColumns.Num() < LastColumn)
		{
			OutColumns.SetNum(LastColumn);
		}
		if (OutRows.Num() < LastRow)
		{
			OutRows.SetNum(LastRow);
		}
	}
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		const SWidget& Child = Slot.GetWidget().Get();
		if (Child.GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		// A spanning child shares its size evenly among the cells it covers.
		const FVector2D Desired = Child.GetDesiredSize() + Slot.GetPadding().GetDesiredSize();
		// Spans are divisors and must be at least 1. A child 100 wide over two columns asks 50 of
		// each; if another child already made the first column 80, the pair ends up 130 wide.
		const float PerColumn = Desired.X / Slot.ColumnSpanValue;
		const float PerRow = Desired.Y / Slot.RowSpanValue;
		for (int32 Column = Slot.Column; Column < Slot.Column + Slot.ColumnSpanValue; ++Column)
		{
			OutColumns[Column] = FMath::Max(OutColumns[Column], PerColumn);
		}
		for (int32 Row = Slot.Row; Row < Slot.Row + Slot.RowSpanValue; ++Row)
		{
			OutRows[Row] = FMath::Max(OutRows[Row], PerRow);
		}
	}
}

// Sizes holds desired sizes on entry. Entries with a positive coefficient lose theirs and split
// what the fixed ones leave: sizes 100, 50, 30 with fill 0, 1, 3 and 500 allotted leave 400,
// giving 100, 100, 300. Coefficients beyond the last entry are ignored.
void SGridPanel::DistributeSizes(TArray<float>& Sizes, const TArray<float>& Fill, float Allotted)
{
	float Fixed = 0.f;
	float TotalFill = 0.f;
	for (int32 Index = 0; Index < Sizes.Num(); ++Index)
	{
		const float Coefficient = Fill.IsValidIndex(Index) ? Fill[Index] : 0.f;
		if (Coefficient > 0.f)
		{
			TotalFill += Coefficient;
		}
		else
		{
			Fixed += Sizes[Index];
		}
	}
	// With nothing to fill, the desired sizes stand and any spare space stays unused; this also
	// keeps the division below from meeting zero.
	if (TotalFill <= 0.f)
	{
		return;
	}
	const float Remaining = FMath::Max(0.f, Allotted - Fixed);
	for (int32 Index = 0; Index < Sizes.Num(); ++Index)
	{
		const float Coefficient = Fill.IsValidIndex(Index) ? Fill[Index] : 0.f;
		if (Coefficient > 0.f)
		{
			Sizes[Index] = Remaining * Coefficient / TotalFill;
		}
	}
}

FVector2D SGridPanel::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	ComputeDesiredCellSizes(ColumnSizes, RowSizes);
	FVector2D Total = FVector2D::ZeroVector;
	for (const float Width : ColumnSizes)
	{
		Total.X += Width;
	}
	for (const float Height : RowSizes)
	{
		Total.Y += Height;
	}
	return Total;
}

void SGridPanel::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	// The desired sizes of the prepass, shared out again for the space given now.
	TArray<float>& Columns = ColumnSizes;
	TArray<float>& Rows = RowSizes;
	// Recomputed because an earlier arrange left distributed sizes in these arrays.
	ComputeDesiredCellSizes(Columns, Rows);
	DistributeSizes(Columns, ColumnFill, AllottedGeometry.GetLocalSize().X);
	DistributeSizes(Rows, RowFill, AllottedGeometry.GetLocalSize().Y);

	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		const TSharedRef<SWidget>& Child = Slot.GetWidget();
		const EVisibility ChildVisibility = Child->GetVisibility();
		if (ChildVisibility == EVisibility::Collapsed || !ArrangedChildren.Accepts(ChildVisibility))
		{
			continue;
		}
		FVector2D CellOrigin = FVector2D::ZeroVector;
		FVector2D CellSize = FVector2D::ZeroVector;
		// Columns before the slot add to its origin, those it covers to its size: widths 100, 50,
		// 200 with column 1 and span 2 give origin 100 and size 250.
		for (int32 Column = 0; Column < Slot.Column + Slot.ColumnSpanValue && Column < Columns.Num(); ++Column)
		{
			(Column < Slot.Column ? CellOrigin.X : CellSize.X) += Columns[Column];
		}
		for (int32 Row = 0; Row < Slot.Row + Slot.RowSpanValue && Row < Rows.Num(); ++Row)
		{
			(Row < Slot.Row ? CellOrigin.Y : CellSize.Y) += Rows[Row];
		}
		const FVector2D Desired = Child->GetDesiredSize();
		const FAlignmentArrangeResult X = AlignChild(Orient_Horizontal, CellSize.X, Desired.X, Slot.GetPadding(), (uint8)Slot.GetHorizontalAlignment());
		const FAlignmentArrangeResult Y = AlignChild(Orient_Vertical, CellSize.Y, Desired.Y, Slot.GetPadding(), (uint8)Slot.GetVerticalAlignment());
		// The nudge shifts the child after alignment and leaves its size alone.
		ArrangedChildren.AddWidget(ChildVisibility, FArrangedWidget(Child, AllottedGeometry.MakeChild(Child, CellOrigin + FVector2D(X.Offset, Y.Offset) + Slot.NudgeValue,
																									  FVector2D(X.Size, Y.Size))));
	}
}
