/*
 * Stores a grid child's cell and alignment and mirrors them into its Slate slot. BuildSlot adds
 * the Slate slot, attaches the child and then synchronizes through the setters.
 */
#include "Components/UniformGridSlot.h"

#include "Components/Widget.h"

void UUniformGridSlot::SetRow(int32 InRow)
{
	// Negative rows are clamped, so -3 is stored as 0.
	Row = FMath::Max(0, InRow);
	// Row is a plain value on the Slate slot, so the owner's layout must be invalidated by hand,
	// and only when the row really changes.
	if (SlateSlot && SlateSlot->Row != Row)
	{
		SlateSlot->Row = Row;
		InvalidateWidgetLayout(SlateSlot->GetOwnerWidget());
	}
}

void UUniformGridSlot::SetColumn(int32 InColumn)
{
	Column = FMath::Max(0, InColumn);
	if (SlateSlot && SlateSlot->Column != Column)
	{
		SlateSlot->Column = Column;
		InvalidateWidgetLayout(SlateSlot->GetOwnerWidget());
	}
}

void UUniformGridSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetHorizontalAlignment(InHorizontalAlignment);
	}
}

void UUniformGridSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetVerticalAlignment(InVerticalAlignment);
	}
}

void UUniformGridSlot::BuildSlot(const TSharedRef<SUniformGridPanel>& InGrid)
{
	// AddSlot takes the column before the row. The clamp is repeated for values that were stored
	// without passing through SetRow or SetColumn.
	SlateSlot = &InGrid->AddSlot(FMath::Max(0, Column), FMath::Max(0, Row));
	SlateSlot->AttachWidget(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UUniformGridSlot::SynchronizeProperties()
{
	SetRow(Row);
	SetColumn(Column);
	SetHorizontalAlignment(HorizontalAlignment);
	SetVerticalAlignment(VerticalAlignment);
}

void UUniformGridSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	SlateSlot = nullptr;
}
