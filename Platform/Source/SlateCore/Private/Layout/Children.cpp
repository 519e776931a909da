/*
 * Keeps the link between a container and its children in step. Putting a widget into an owned slot
 * or list points its parent link at the owner, marks the owner's layout as stale and tells the one
 * registered listener; taking it out through Remove or Empty undoes the link and reports in the
 * same way. Slots without content hold the shared null widget, so the slot code can call through
 * its reference without a null test.
 */
#include "Layout/Children.h"

#include "Layout/ChildrenChanges.h"

#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

FNoChildren FNoChildren::NoChildrenInstance;

namespace
{
	SlateChildrenChanges::FListener ChildrenListener = nullptr;
}

void SlateChildrenChanges::SetListener(FListener InListener)
{
	ChildrenListener = InListener;
}

void SlateChildrenChanges::Notify(const SWidget* Owner)
{
	// Callers such as SetOwner and Empty pass their owner on unchecked, so a null owner has to be
	// accepted here and means nobody is told.
	if (ChildrenListener && Owner)
	{
		ChildrenListener(*Owner);
	}
}

TSharedRef<SWidget> FNoChildren::GetChildAt(int32 Index)
{
	return SNullWidget::NullWidget;
}

TSharedRef<const SWidget> FNoChildren::GetChildAt(int32 Index) const
{
	return SNullWidget::NullWidget;
}

FSlotBase::FSlotBase()
	: Widget(SNullWidget::NullWidget)
{
}

FSlotBase::~FSlotBase()
{
	if (SlotOwner)
	{
		Widget->ConditionallyDetatchParentWidget(SlotOwner);
	}
}

namespace
{
	// Only an owner already held by a shared pointer can be pointed at weakly; one still being
	// constructed hands its parent link out when its slot gets an owner or content later.
	void AssignParentIfShared(SWidget& Child, SWidget* Owner)
	{
		if (Owner && !Owner->weak_from_this().expired())
		{
			Child.AssignParentWidget(Owner->AsShared().ToSharedPtr());
		}
	}
}

void FSlotBase::AttachWidget(const TSharedRef<SWidget>& InWidget)
{
	// The old content must lose its parent link before the reference is overwritten, as nothing
	// reaches it afterwards.
	DetachWidget();
	Widget = InWidget;
	if (SlotOwner)
	{
		AssignParentIfShared(Widget.Get(), SlotOwner);
		SlotOwner->Invalidate(EInvalidateWidgetReason::Layout);
		SlateChildrenChanges::Notify(SlotOwner);
	}
}

TSharedPtr<SWidget> FSlotBase::DetachWidget()
{
	// Holds the old widget alive once the slot lets go of it. An empty slot hands back the null
	// widget, not a null pointer.
	TSharedPtr<SWidget> Old = Widget.ToSharedPtr();
	if (SlotOwner)
	{
		Widget->ConditionallyDetatchParentWidget(SlotOwner);
		if (&Widget.Get() != &SNullWidget::NullWidget.Get())
		{
			SlateChildrenChanges::Notify(SlotOwner);
		}
	}
	Widget = SNullWidget::NullWidget;
	return Old;
}

void FSlotBase::SetOwner(SWidget* InOwner)
{
	SlotOwner = InOwner;
	// Content put in before the slot had an owner gets its parent link here.
	AssignParentIfShared(Widget.Get(), SlotOwner);
	SlateChildrenChanges::Notify(SlotOwner);
}

void FSlotBase::InvalidateOwner() const
{
	if (SlotOwner)
	{
		SlotOwner->Invalidate(EInvalidateWidgetReason::Layout);
	}
}

FSlotlessChildren::~FSlotlessChildren()
{
	for (const TSharedRef<SWidget>& Widget : Widgets)
	{
		Widget->ConditionallyDetatchParentWidget(OwningWidget);
	}
}

void FSlotlessChildren::Add(const TSharedRef<SWidget>& Widget)
{
	Widgets.Add(Widget);
	if (OwningWidget)
	{
		AssignParentIfShared(Widget.Get(), OwningWidget);
		OwningWidget->Invalidate(EInvalidateWidgetReason::Layout);
		SlateChildrenChanges::Notify(OwningWidget);
	}
}

int32 FSlotlessChildren::Remove(const TSharedRef<SWidget>& Widget)
{
	for (int32 Index = 0; Index < Widgets.Num(); ++Index)
	{
		// Matches by address and takes out the first match only; a widget added twice stays listed
		// once.
		if (&Widgets[Index].Get() == &Widget.Get())
		{
			Widget->ConditionallyDetatchParentWidget(OwningWidget);
			Widgets.RemoveAt(Index);
			InvalidateWidgetLayout(OwningWidget);
			SlateChildrenChanges::Notify(OwningWidget);
			return Index;
		}
	}
	return INDEX_NONE;
}

void FSlotlessChildren::Empty()
{
	for (const TSharedRef<SWidget>& Widget : Widgets)
	{
		Widget->ConditionallyDetatchParentWidget(OwningWidget);
	}
	Widgets.Reset();
	InvalidateWidgetLayout(OwningWidget);
	SlateChildrenChanges::Notify(OwningWidget);
}

void InvalidateWidgetLayout(SWidget* Widget)
{
	if (Widget)
	{
		Widget->Invalidate(EInvalidateWidgetReason::Layout);
	}
}
