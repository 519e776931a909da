/*
 * Keeps a grid's fill coefficients and child slots in the UMG widget and mirrors them into a Slate
 * grid that exists between RebuildWidget and ReleaseSlateResources. The fill setters store a value
 * first and forward it if the Slate grid exists, so values set earlier reach it later through
 * SynchronizeProperties. Children arrive through the slot hooks, and each slot builds its own
 * Slate cell.
 */
#include "Components/GridPanel.h"

#include "Components/GridSlot.h"
#include "Templates/Casts.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SGridPanel.h"

UGridSlot* UGridPanel::AddChildToGrid(UWidget* Content, int32 InRow, int32 InColumn)
{
	// AddChild gives null for null content or for the panel itself, and the cast passes that null
	// on to the caller.
	UGridSlot* GridSlot = Cast<UGridSlot>(AddChild(Content));
	if (GridSlot)
	{
		GridSlot->SetRow(InRow);
		GridSlot->SetColumn(InColumn);
	}
	return GridSlot;
}

void UGridPanel::SetColumnFill(int32 ColumnIndex, float Coefficient)
{
	if (ColumnIndex < 0)
	{
		return;
	}
	// Skipped columns are padded with 0: setting index 2 to 1.5 on an empty array stores {0, 0,
	// 1.5}.
	while (ColumnFill.Num() <= ColumnIndex)
	{
		ColumnFill.Add(0.f);
	}
	ColumnFill[ColumnIndex] = Coefficient;
	if (MyGridPanel)
	{
		MyGridPanel->SetColumnFill(ColumnIndex, Coefficient);
	}
}

void UGridPanel::SetRowFill(int32 RowIndex, float Coefficient)
{
	if (RowIndex < 0)
	{
		return;
	}
	while (RowFill.Num() <= RowIndex)
	{
		RowFill.Add(0.f);
	}
	RowFill[RowIndex] = Coefficient;
	if (MyGridPanel)
	{
		MyGridPanel->SetRowFill(RowIndex, Coefficient);
	}
}

void UGridPanel::PushFill()
{
	// Clearing first drops coefficients that the arrays no longer hold. The caller must have
	// checked MyGridPanel.
	MyGridPanel->ClearFill();
	for (int32 Index = 0; Index < ColumnFill.Num(); ++Index)
	{
		MyGridPanel->SetColumnFill(Index, ColumnFill[Index]);
	}
	for (int32 Index = 0; Index < RowFill.Num(); ++Index)
	{
		MyGridPanel->SetRowFill(Index, RowFill[Index]);
	}
}

TSharedRef<SWidget> UGridPanel::RebuildWidget()
{
	MyGridPanel = SNew(SGridPanel);
	RebuildSlateSlots();
	return MyGridPanel.ToSharedRef();
}

void UGridPanel::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyGridPanel)
	{
		PushFill();
	}
}

void UGridPanel::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	for (UPanelSlot* Each : Slots)
	{
		if (Each && !bReleaseChildren)
		{
			Each->ReleaseSlateResources(false);
		}
	}
	MyGridPanel.Reset();
}

UClass* UGridPanel::GetSlotClass() const
{
	return UGridSlot::StaticClass();
}

void UGridPanel::OnSlotAdded(UPanelSlot* InSlot)
{
	if (!MyGridPanel)
	{
		return;
	}
	// Slate keeps its own order (which decides drawing and focus order): rebuild for an insertion.
	if (Slots.Num() > 0 && Slots.Last() == InSlot)
	{
		CastChecked<UGridSlot>(InSlot)->BuildSlot(MyGridPanel.ToSharedRef());
	}
	else
	{
		RebuildSlateSlots();
	}
}

void UGridPanel::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyGridPanel && InSlot->Content)
	{
		if (TSharedPtr<SWidget> Child = InSlot->Content->GetCachedWidget())
		{
			MyGridPanel->RemoveSlot(Child.ToSharedRef());
		}
	}
}

void UGridPanel::RebuildSlateSlots()
{
	// BuildSlot always adds a cell, so the old ones must go first or children would appear twice.
	MyGridPanel->ClearChildren();
	for (UPanelSlot* Each : Slots)
	{
		if (UGridSlot* GridSlot = Cast<UGridSlot>(Each))
		{
			GridSlot->BuildSlot(MyGridPanel.ToSharedRef());
		}
	}
}
