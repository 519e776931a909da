/*
 * Flows children along one axis and breaks to a new line when the wrap size is exceeded. Flow
 * holds the whole algorithm: ComputeDesiredSize runs it with a callback that does nothing and
 * keeps the returned size, while OnArrangeChildren runs it with one that places widgets. The wrap
 * size is either PreferredSize or the length recorded by the last arrange. In the latter case
 * CacheVolatileState asks for another layout when that length has changed.
 */
#include "Widgets/Layout/SWrapBox.h"

#include "Layout/LayoutUtils.h"

SWrapBox::SWrapBox()
	: Children(this)
{
	SetCanTick(false);
}

void SWrapBox::Construct(const FArguments& InArgs)
{
	PreferredSize = InArgs._PreferredSize;
	InnerSlotPadding = InArgs._InnerSlotPadding;
	bUseAllottedSize = InArgs._UseAllottedSize;
	Orientation = InArgs._Orientation;
	SetVolatile(PreferredSize.IsBound());
	Children.AddSlots(InArgs.Slots);
}

SWrapBox::FSlot& SWrapBox::AddSlot()
{
	FSlot* Slot = new FSlot();
	Children.Add(Slot);
	return *Slot;
}

int32 SWrapBox::RemoveSlot(const TSharedRef<SWidget>& SlotWidget)
{
	return Children.Remove(SlotWidget);
}

void SWrapBox::ClearChildren()
{
	Children.Empty();
}

void SWrapBox::SetInnerSlotPadding(const FVector2D& InPadding)
{
	InnerSlotPadding = InPadding;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SWrapBox::SetWrapSize(const TAttribute<float>& InWrapSize)
{
	PreferredSize = InWrapSize;
	SetVolatile(PreferredSize.IsBound());
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SWrapBox::SetUseAllottedSize(bool bInUseAllottedSize)
{
	bUseAllottedSize = bInUseAllottedSize;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SWrapBox::SetOrientation(EOrientation InOrientation)
{
	Orientation = InOrientation;
	Invalidate(EInvalidateWidgetReason::Layout);
}

// When the allotted size is used, a desired size pass sees the length from the previous arrange,
// not the one it is about to be given.
float SWrapBox::GetWrapSize() const
{
	return bUseAllottedSize ? LastAllottedSize : PreferredSize.Get();
}

void SWrapBox::CacheVolatileState()
{
	// Wrapping at the given size follows the size of the last layout.
	if (bUseAllottedSize && GetWrapSize() != WrapSizeOfLastLayout)
	{
		// Storing the new value before invalidating makes each change of size ask for layout once;
		// otherwise the comparison would stay true and invalidate on every call.
		WrapSizeOfLastLayout = GetWrapSize();
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

// Calls Place with index, cell origin and cell size for each child that is not collapsed, and
// returns the total size. A WrapSize of zero or less disables wrapping by length. For example,
// with a horizontal box, WrapSize 100, gaps of 5 and children 40x10, 40x20 and 30x10, the first
// line reaches 85; the third child would need 120, so it starts a line at 25, and the result is 85
// by 35.
template <typename PlaceType>
FVector2D SWrapBox::Flow(float WrapSize, PlaceType&& Place) const
{
	const bool bHorizontal = Orientation == Orient_Horizontal;
	const float Gap = bHorizontal ? InnerSlotPadding.X : InnerSlotPadding.Y;
	const float LineGap = bHorizontal ? InnerSlotPadding.Y : InnerSlotPadding.X;
	float Along = 0.f;
	float LineStart = 0.f;
	float LineThickness = 0.f;
	float MaxAlong = 0.f;
	bool bLineEmpty = true;
	// Index of the first child not yet placed; FinishLine moves it forward.
	int32 LineFirst = 0;

	// Children of one line are placed when the line is complete, so that they share its thickness
	// and the last fill slot can take the rest of the line.
	auto FinishLine = [&](int32 LineEnd)
	{
		float Cursor = 0.f;
		for (int32 Index = LineFirst; Index < LineEnd; ++Index)
		{
			const FSlot& Slot = Children[Index];
			const SWidget& Child = Slot.GetWidget().Get();
			if (Child.GetVisibility() == EVisibility::Collapsed)
			{
				continue;
			}
			const FVector2D Size = Child.GetDesiredSize() + Slot.GetPadding().GetDesiredSize();
			float Length = bHorizontal ? Size.X : Size.Y;
			if (Slot.bFillEmptySpace && WrapSize > 0.f)
			{
				// With WrapSize 100 and the cursor at 45, a fill slot of length 30 grows to 55.
				// The stretch is not added to MaxAlong, so it never enlarges the desired size.
				Length = FMath::Max(Length, WrapSize - Cursor);
			}
			Place(Index, bHorizontal ? FVector2D(Cursor, LineStart) : FVector2D(LineStart, Cursor),
				  bHorizontal ? FVector2D(Length, LineThickness) : FVector2D(LineThickness, Length));
			Cursor += Length + Gap;
		}
		LineFirst = LineEnd;
	};

	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		const SWidget& Child = Slot.GetWidget().Get();
		if (Child.GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FVector2D Size = Child.GetDesiredSize() + Slot.GetPadding().GetDesiredSize();
		const float Length = bHorizontal ? Size.X : Size.Y;
		const float Thickness = bHorizontal ? Size.Y : Size.X;
		const float Needed = bLineEmpty ? Length : Along + Gap + Length;
		// The first child of a line never breaks, so an oversized child does not leave an empty
		// line before it, and a forced break on the very first child does nothing. A child that
		// fits exactly stays on the line.
		if (!bLineEmpty && (Slot.bForceNewLine || (WrapSize > 0.f && Needed > WrapSize)))
		{
			// The finished line has to be placed before LineStart and LineThickness change,
			// because the lambda reads both by reference.
			FinishLine(Index);
			LineStart += LineThickness + LineGap;
			Along = Length;
			LineThickness = Thickness;
		}
		else
		{
			Along = Needed;
			LineThickness = FMath::Max(LineThickness, Thickness);
		}
		bLineEmpty = false;
		MaxAlong = FMath::Max(MaxAlong, Along);
	}
	// No later child triggers the last line, so it is placed here.
	FinishLine(Children.Num());
	const float TotalAcross = bLineEmpty ? 0.f : LineStart + LineThickness;
	return bHorizontal ? FVector2D(MaxAlong, TotalAcross) : FVector2D(TotalAcross, MaxAlong);
}

FVector2D SWrapBox::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	return Flow(GetWrapSize(), [](int32, const FVector2D&, const FVector2D&) {});
}

void SWrapBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	// Must be stored before GetWrapSize is called, so that this arrange wraps at the current
	// length.
	LastAllottedSize = Orientation == Orient_Horizontal ? Allotted.X : Allotted.Y;
	Flow(GetWrapSize(), [&](int32 Index, const FVector2D& CellOrigin, const FVector2D& CellSize)
		 {
		const FSlot& Slot = Children[Index];
		const TSharedRef<SWidget>& Child = Slot.GetWidget();
		const EVisibility ChildVisibility = Child->GetVisibility();
		// Flow has already reserved the cell, so a child that is not accepted still leaves its
		// space.
		if (!ArrangedChildren.Accepts(ChildVisibility))
		{
			return;
		}
		const FVector2D Desired = Child->GetDesiredSize();
		const FAlignmentArrangeResult X = AlignChild(Orient_Horizontal, CellSize.X, Desired.X, Slot.GetPadding(), (uint8)Slot.GetHorizontalAlignment());
		const FAlignmentArrangeResult Y = AlignChild(Orient_Vertical, CellSize.Y, Desired.Y, Slot.GetPadding(), (uint8)Slot.GetVerticalAlignment());
		ArrangedChildren.AddWidget(ChildVisibility,
								   FArrangedWidget(Child, AllottedGeometry.MakeChild(Child, CellOrigin + FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)))); });
}
