/*
 * Owns the ordered list of slots that ties child widgets to a panel, independent of any Slate
 * widget. Additions go through InsertChildAt and removals through RemoveChildAt, which keep Slots,
 * the slot's Content and Parent, and the child's Slot in step. Derived panels mirror each change
 * into Slate through OnSlotAdded and OnSlotRemoved, and choose their slot type with GetSlotClass.
 */
#include "Components/PanelWidget.h"

#include "Logging/LogMacros.h"
#include "UObject/UObjectGlobals.h"

DEFINE_LOG_CATEGORY_STATIC(LogUMGPanel, Log, All);

UPanelSlot* UPanelWidget::AddChild(UWidget* Content)
{
	return InsertChildAt(Slots.Num(), Content);
}

UPanelSlot* UPanelWidget::InsertChildAt(int32 Index, UWidget* Content)
{
	if (!Content || Content == this)
	{
		return nullptr;
	}
	if (!CanAddMoreChildren())
	{
		UE_LOG(LogUMGPanel, Warning, TEXT("%s holds one child and has one already; %s was not added"), *GetName(), *Content->GetName());
		return nullptr;
	}
	// A widget is in one panel at a time.
	Content->RemoveFromParent();

	UClass* SlotClass = GetSlotClass();
	UPanelSlot* NewSlot = SlotClass ? NewObject<UPanelSlot>(this, SlotClass) : nullptr;
	if (!NewSlot)
	{
		return nullptr;
	}
	// The links and the array entry must be in place before OnSlotAdded, whose overrides read
	// Content and compare the slot with Slots.Last().
	NewSlot->Content = Content;
	NewSlot->Parent = this;
	Content->Slot = NewSlot;
	// Checked only now because RemoveFromParent may have shortened this very array: re-adding one
	// of 3 children passes index 3, 2 slots remain, and the index becomes 2, an append.
	Index = Index < 0 || Index > Slots.Num() ? Slots.Num() : Index;
	Slots.Insert(NewSlot, Index);
	OnSlotAdded(NewSlot);
	InvalidateLayoutAndVolatility();
	return NewSlot;
}

bool UPanelWidget::RemoveChildAt(int32 Index)
{
	if (!Slots.IsValidIndex(Index))
	{
		return false;
	}
	UPanelSlot* OldSlot = Slots[Index];
	Slots.RemoveAt(Index);
	if (!OldSlot)
	{
		// An empty entry has nothing to unlink, but taking it out still counts as a removal.
		return true;
	}
	// The Slate side goes first, while the child's Slate widget still exists to be found.
	OnSlotRemoved(OldSlot);
	OldSlot->ReleaseSlateResources(true);
	if (UWidget* Content = OldSlot->Content)
	{
		if (Content->Slot == OldSlot)
		{
			Content->Slot = nullptr;
		}
	}
	OldSlot->Content = nullptr;
	OldSlot->Parent = nullptr;
	InvalidateLayoutAndVolatility();
	return true;
}

bool UPanelWidget::RemoveChild(UWidget* Content)
{
	const int32 Index = GetChildIndex(Content);
	return Index != INDEX_NONE && RemoveChildAt(Index);
}

void UPanelWidget::ClearChildren()
{
	// Going backwards keeps the indices still to be visited valid as entries are removed.
	for (int32 Index = Slots.Num() - 1; Index >= 0; --Index)
	{
		RemoveChildAt(Index);
	}
}

UWidget* UPanelWidget::GetChildAt(int32 Index) const
{
	return Slots.IsValidIndex(Index) && Slots[Index] ? Slots[Index]->Content.Get() : nullptr;
}

TArray<UWidget*> UPanelWidget::GetAllChildren() const
{
	TArray<UWidget*> Result;
	Result.Reserve(Slots.Num());
	for (const TObjectPtr<UPanelSlot>& Each : Slots)
	{
		if (Each && Each->Content)
		{
			Result.Add(Each->Content.Get());
		}
	}
	return Result;
}

int32 UPanelWidget::GetChildIndex(const UWidget* Content) const
{
	if (!Content)
	{
		return INDEX_NONE;
	}
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		if (Slots[Index] && Slots[Index]->Content.Get() == Content)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

bool UPanelWidget::HasChild(UWidget* Content) const
{
	return GetChildIndex(Content) != INDEX_NONE;
}

void UPanelWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Without bReleaseChildren the slots are not visited here; panels whose slots point into Slate
	// release those themselves.
	if (bReleaseChildren)
	{
		for (const TObjectPtr<UPanelSlot>& Each : Slots)
		{
			if (Each)
			{
				Each->ReleaseSlateResources(true);
			}
		}
	}
}

UClass* UPanelWidget::GetSlotClass() const
{
	return UPanelSlot::StaticClass();
}
