#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Layout/Margin.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"

class SWidget;

// The children of a widget, as layout, painting and event routing walk them.
class FChildren
{
public:
	explicit FChildren(SWidget* InOwner)
		: OwningWidget(InOwner)
	{
	}
	virtual ~FChildren() = default;
	FChildren(const FChildren&) = delete;
	FChildren& operator=(const FChildren&) = delete;

	virtual int32 Num() const = 0;
	virtual TSharedRef<SWidget> GetChildAt(int32 Index) = 0;
	virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const = 0;
	// Plain pointer access for the per-frame walks, which must not touch reference counts.
	virtual SWidget* GetChildPtrAt(int32 Index) const = 0;

	SWidget& GetOwner() const { return *OwningWidget; }

protected:
	SWidget* OwningWidget;
};

// For widgets that never have children.
class FNoChildren : public FChildren
{
public:
	FNoChildren()
		: FChildren(nullptr)
	{
	}
	int32 Num() const override { return 0; }
	TSharedRef<SWidget> GetChildAt(int32 Index) override;
	TSharedRef<const SWidget> GetChildAt(int32 Index) const override;
	SWidget* GetChildPtrAt(int32 Index) const override { return nullptr; }

	static FNoChildren NoChildrenInstance;
};

// One child widget held by a slot of a panel, with the panel it belongs to. The child's parent is
// set as soon as both are known, so focus and event paths can walk up from any widget.
class FSlotBase
{
public:
	FSlotBase();
	virtual ~FSlotBase();
	FSlotBase(const FSlotBase&) = delete;
	FSlotBase& operator=(const FSlotBase&) = delete;

	void AttachWidget(const TSharedRef<SWidget>& InWidget);
	// Puts the null widget in its place; returns the old child.
	TSharedPtr<SWidget> DetachWidget();
	const TSharedRef<SWidget>& GetWidget() const { return Widget; }
	SWidget* GetOwnerWidget() const { return SlotOwner; }
	void SetOwner(SWidget* InOwner);

protected:
	// Layout of the owner must be computed again (a slot property changed).
	void InvalidateOwner() const;

private:
	SWidget* SlotOwner = nullptr;
	TSharedRef<SWidget> Widget;
};

template <typename SlotType>
class TSlotBase : public FSlotBase
{
public:
	SlotType& operator[](const TSharedRef<SWidget>& InChildWidget)
	{
		AttachWidget(InChildWidget);
		return static_cast<SlotType&>(*this);
	}
	SlotType& Expose(SlotType*& OutVarToInit)
	{
		OutVarToInit = static_cast<SlotType*>(this);
		return static_cast<SlotType&>(*this);
	}
};

// Alignment and padding, the parts of a slot most panels share.
template <typename SlotType>
class TBasicLayoutWidgetSlot : public TSlotBase<SlotType>
{
public:
	TBasicLayoutWidgetSlot() = default;
	TBasicLayoutWidgetSlot(EHorizontalAlignment InHAlign, EVerticalAlignment InVAlign)
		: HAlignment(InHAlign), VAlignment(InVAlign)
	{
	}

	SlotType& HAlign(EHorizontalAlignment InAlignment)
	{
		SetHorizontalAlignment(InAlignment);
		return static_cast<SlotType&>(*this);
	}
	SlotType& VAlign(EVerticalAlignment InAlignment)
	{
		SetVerticalAlignment(InAlignment);
		return static_cast<SlotType&>(*this);
	}
	SlotType& Padding(const FMargin& InPadding)
	{
		SetPadding(InPadding);
		return static_cast<SlotType&>(*this);
	}
	SlotType& Padding(float Uniform) { return Padding(FMargin(Uniform)); }
	SlotType& Padding(float Horizontal, float Vertical) { return Padding(FMargin(Horizontal, Vertical)); }
	SlotType& Padding(float Left, float Top, float Right, float Bottom) { return Padding(FMargin(Left, Top, Right, Bottom)); }

	void SetHorizontalAlignment(EHorizontalAlignment InAlignment)
	{
		if (HAlignment != InAlignment)
		{
			HAlignment = InAlignment;
			this->InvalidateOwner();
		}
	}
	void SetVerticalAlignment(EVerticalAlignment InAlignment)
	{
		if (VAlignment != InAlignment)
		{
			VAlignment = InAlignment;
			this->InvalidateOwner();
		}
	}
	void SetPadding(const FMargin& InPadding)
	{
		if (SlotPadding != InPadding)
		{
			SlotPadding = InPadding;
			this->InvalidateOwner();
		}
	}
	EHorizontalAlignment GetHorizontalAlignment() const { return HAlignment; }
	EVerticalAlignment GetVerticalAlignment() const { return VAlignment; }
	const FMargin& GetPadding() const { return SlotPadding; }

	EHorizontalAlignment HAlignment = HAlign_Fill;
	EVerticalAlignment VAlignment = VAlign_Fill;
	FMargin SlotPadding;
};

// The one child of a compound widget, its own children list.
class FSimpleSlot : public TBasicLayoutWidgetSlot<FSimpleSlot>, public FChildren
{
public:
	explicit FSimpleSlot(SWidget* InOwner)
		: FChildren(InOwner)
	{
		SetOwner(InOwner);
	}

	int32 Num() const override { return 1; }
	TSharedRef<SWidget> GetChildAt(int32 Index) override { return GetWidget(); }
	TSharedRef<const SWidget> GetChildAt(int32 Index) const override { return GetWidget(); }
	SWidget* GetChildPtrAt(int32 Index) const override { return &GetWidget().Get(); }
};

// The slots of a panel, owned by it, in order.
template <typename SlotType>
class TPanelChildren : public FChildren
{
public:
	explicit TPanelChildren(SWidget* InOwner)
		: FChildren(InOwner)
	{
	}

	int32 Num() const override { return Slots.Num(); }
	TSharedRef<SWidget> GetChildAt(int32 Index) override { return Slots[Index]->GetWidget(); }
	TSharedRef<const SWidget> GetChildAt(int32 Index) const override { return Slots[Index]->GetWidget(); }
	SWidget* GetChildPtrAt(int32 Index) const override { return &Slots[Index]->GetWidget().Get(); }

	SlotType& operator[](int32 Index) { return *Slots[Index]; }
	const SlotType& operator[](int32 Index) const { return *Slots[Index]; }
	bool IsValidIndex(int32 Index) const { return Slots.IsValidIndex(Index); }

	// Takes ownership; returns the slot's index.
	int32 Add(SlotType* Slot) { return Insert(Slot, Slots.Num()); }
	int32 Insert(SlotType* Slot, int32 Index)
	{
		Slot->SetOwner(OwningWidget);
		Index = Index < 0 || Index > Slots.Num() ? Slots.Num() : Index;
		Slots.Insert(TUniquePtr<SlotType>(Slot), Index);
		InvalidateOwningWidget();
		return Index;
	}
	void AddSlots(TArray<TUniquePtr<SlotType>>& InSlots)
	{
		for (TUniquePtr<SlotType>& Slot : InSlots)
		{
			Add(Slot.release());
		}
		InSlots.Reset();
	}
	void RemoveAt(int32 Index)
	{
		if (Slots.IsValidIndex(Index))
		{
			Slots[Index]->DetachWidget();
			Slots.RemoveAt(Index);
			InvalidateOwningWidget();
		}
	}
	// Index of the slot holding the widget, INDEX_NONE when none does.
	int32 Find(const SWidget* Widget) const
	{
		for (int32 Index = 0; Index < Slots.Num(); ++Index)
		{
			if (&Slots[Index]->GetWidget().Get() == Widget)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	int32 Remove(const TSharedRef<SWidget>& Widget)
	{
		const int32 Index = Find(&Widget.Get());
		RemoveAt(Index);
		return Index;
	}
	void Empty()
	{
		for (TUniquePtr<SlotType>& Slot : Slots)
		{
			Slot->DetachWidget();
		}
		Slots.Reset();
		InvalidateOwningWidget();
	}
	// Reorders the slots (by z-order, say); stable for equal keys.
	template <typename PredicateType>
	void StableSort(PredicateType Predicate)
	{
		Slots.StableSort([&](const TUniquePtr<SlotType>& A, const TUniquePtr<SlotType>& B)
						 { return Predicate(*A, *B); });
	}

	~TPanelChildren() override
	{
		for (TUniquePtr<SlotType>& Slot : Slots)
		{
			Slot->DetachWidget();
		}
	}

private:
	void InvalidateOwningWidget();

	TArray<TUniquePtr<SlotType>> Slots;
};

// Children without slot properties (a window's layers, say).
class FSlotlessChildren : public FChildren
{
public:
	explicit FSlotlessChildren(SWidget* InOwner)
		: FChildren(InOwner)
	{
	}
	~FSlotlessChildren() override;

	int32 Num() const override { return Widgets.Num(); }
	TSharedRef<SWidget> GetChildAt(int32 Index) override { return Widgets[Index]; }
	TSharedRef<const SWidget> GetChildAt(int32 Index) const override { return Widgets[Index]; }
	SWidget* GetChildPtrAt(int32 Index) const override { return &Widgets[Index].Get(); }

	void Add(const TSharedRef<SWidget>& Widget);
	int32 Remove(const TSharedRef<SWidget>& Widget);
	void Empty();

private:
	TArray<TSharedRef<SWidget>> Widgets;
};

void InvalidateWidgetLayout(SWidget* Widget);

template <typename SlotType>
void TPanelChildren<SlotType>::InvalidateOwningWidget()
{
	InvalidateWidgetLayout(OwningWidget);
}
