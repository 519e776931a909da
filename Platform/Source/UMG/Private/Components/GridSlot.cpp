/*
 * Stores one child's cell, span, layer, nudge, padding and alignment, and copies them to a Slate
 * slot once BuildSlot has made one. Until then, and after ReleaseSlateResources, SlateSlot is null
 * and the setters only record values. SlateSlot is a raw pointer into a slot owned by the Slate
 * grid, so it must be cleared before it can dangle.
 */
#include "Components/GridSlot.h"

#include "Components/Widget.h"

void UGridSlot::SetRow(int32 InRow)
{
	Row = FMath::Max(0, InRow);
	PushCell();
}

void UGridSlot::SetColumn(int32 InColumn)
{
	Column = FMath::Max(0, InColumn);
	PushCell();
}

void UGridSlot::SetRowSpan(int32 InRowSpan)
{
	// A span covers at least one cell, so 0 or a negative value becomes 1.
	RowSpan = FMath::Max(1, InRowSpan);
	PushCell();
}

void UGridSlot::SetColumnSpan(int32 InColumnSpan)
{
	ColumnSpan = FMath::Max(1, InColumnSpan);
	PushCell();
}

void UGridSlot::SetLayer(int32 InLayer)
{
	Layer = InLayer;
	PushCell();
}

void UGridSlot::SetNudge(const FVector2D& InNudge)
{
	Nudge = InNudge;
	PushCell();
}

void UGridSlot::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	if (SlateSlot)
	{
		SlateSlot->SetPadding(InPadding);
	}
}

void UGridSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetHorizontalAlignment(InHorizontalAlignment);
	}
}

void UGridSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetVerticalAlignment(InVerticalAlignment);
	}
}

void UGridSlot::PushCell()
{
	if (!SlateSlot)
	{
		return;
	}
	// Clamped again here, which also covers a field value that did not come through SetRow.
	SlateSlot->Row = FMath::Max(0, Row);
	SlateSlot->Column = FMath::Max(0, Column);
	SlateSlot->Layer = Layer;
	// The span and nudge setters invalidate the grid's layout for all the cell's values.
	SlateSlot->RowSpan(RowSpan);
	SlateSlot->ColumnSpan(ColumnSpan);
	SlateSlot->Nudge(Nudge);
}

void UGridSlot::BuildSlot(const TSharedRef<SGridPanel>& InGrid)
{
	// AddSlot takes the column before the row, the reverse of AddChildToGrid.
	SlateSlot = &InGrid->AddSlot(FMath::Max(0, Column), FMath::Max(0, Row), Layer);
	SlateSlot->AttachWidget(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UGridSlot::SynchronizeProperties()
{
	PushCell();
	SetPadding(Padding);
	SetHorizontalAlignment(HorizontalAlignment);
	SetVerticalAlignment(VerticalAlignment);
}

void UGridSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	SlateSlot = nullptr;
}
