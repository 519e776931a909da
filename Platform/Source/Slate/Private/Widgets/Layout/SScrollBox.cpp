#include "Widgets/Layout/SScrollBox.h"

#include "Layout/LayoutUtils.h"
#include "Layout/WidgetPath.h"

#include <algorithm>

namespace
{
	// Slate units the view moves per notch of the mouse wheel.
	constexpr float WheelScrollAmount = 32.f;

	// The offset that shows content from Start to End (content space) as Destination asks.
	float OffsetShowing(float Start, float End, float Offset, float View, EDescendantScrollDestination Destination, float Padding)
	{
		switch (Destination)
		{
			case EDescendantScrollDestination::TopOrLeft:
				return Start - Padding;
			case EDescendantScrollDestination::Center:
				return (Start + End) * 0.5f - View * 0.5f;
			case EDescendantScrollDestination::BottomOrRight:
				return End + Padding - View;
			default:
				if (Start - Padding < Offset)
				{
					return Start - Padding;
				}
				if (End + Padding > Offset + View)
				{
					return End + Padding - View;
				}
				return Offset;
		}
	}
}

SScrollBox::SScrollBox()
	: Children(this)
{
	SetCanTick(false);
	Clipping = EWidgetClipping::ClipToBounds;
	// A list at rest (the usual state of a menu) draws its rows again rather than painting them.
	SetKeepsPaint(true);
}

void SScrollBox::Construct(const FArguments& InArgs)
{
	Style = InArgs._Style ? *InArgs._Style : FScrollBoxStyle();
	Orientation = InArgs._Orientation;
	ScrollBarVisibility = InArgs._ScrollBarVisibility;
	bScrollBarAlwaysVisible = InArgs._ScrollBarAlwaysVisible;
	ScrollBarThickness = InArgs._ScrollBarThickness;
	bConsumeMouseWheel = InArgs._ConsumeMouseWheel;
	NavigationScrollPadding = InArgs._NavigationScrollPadding;
	ScrollWhenFocusChanges = InArgs._ScrollWhenFocusChanges;
	bShowShadows = InArgs._ShowShadows;
	OnUserScrolled = InArgs._OnUserScrolled;
	if (InArgs._Clipping == EWidgetClipping::Inherit)
	{
		// A scroll box always clips what lies outside its view.
		Clipping = EWidgetClipping::ClipToBounds;
	}
	Children.AddSlots(InArgs.Slots);
}

SScrollBox::FSlot& SScrollBox::AddSlot()
{
	FSlot* Slot = new FSlot();
	Children.Add(Slot);
	return *Slot;
}

void SScrollBox::RemoveSlot(const TSharedRef<SWidget>& WidgetToRemove)
{
	Children.Remove(WidgetToRemove);
}

void SScrollBox::ClearChildren()
{
	Children.Empty();
}

void SScrollBox::SetOrientation(EOrientation InOrientation)
{
	if (Orientation != InOrientation)
	{
		Orientation = InOrientation;
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

float SScrollBox::GetContentSize() const
{
	// Asked several times a frame: the size of the last prepass holds until a child is invalidated,
	// and adding it up again would walk every row of a long list each time.
	const FVector2D Desired = NeedsPrepass() ? ComputeDesiredSize(1.f) : GetDesiredSize();
	return Orientation == Orient_Vertical ? Desired.Y : Desired.X;
}

float SScrollBox::GetViewSize() const
{
	return LastViewSize;
}

float SScrollBox::GetScrollOffsetOfEnd() const
{
	return FMath::Max(0.f, GetContentSize() - GetViewSize());
}

float SScrollBox::GetScrollOffset() const
{
	return FMath::Clamp(DesiredScrollOffset, 0.f, GetScrollOffsetOfEnd());
}

float SScrollBox::GetViewFraction() const
{
	const float Content = GetContentSize();
	return Content > 0.f ? FMath::Min(1.f, GetViewSize() / Content) : 1.f;
}

void SScrollBox::SetScrollOffset(float NewScrollOffset)
{
	// Kept as asked; drawing clamps it, so an offset set before the first layout survives it. An
	// offset asked for after a widget was asked into view is the newer wish.
	const float NewOffset = FMath::Max(0.f, NewScrollOffset);
	if (NewOffset != DesiredScrollOffset || PendingIntoView.IsSet())
	{
		Invalidate(EInvalidateWidgetReason::Paint);
	}
	DesiredScrollOffset = NewOffset;
	PendingIntoView.Reset();
}

void SScrollBox::SetScrollBarVisibility(EVisibility InVisibility)
{
	if (ScrollBarVisibility != InVisibility)
	{
		ScrollBarVisibility = InVisibility;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
}

void SScrollBox::SetScrollBarAlwaysVisible(bool bInAlwaysVisible)
{
	if (bScrollBarAlwaysVisible != bInAlwaysVisible)
	{
		bScrollBarAlwaysVisible = bInAlwaysVisible;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
}

void SScrollBox::SetScrollBarThickness(const FVector2D& InThickness)
{
	if (ScrollBarThickness != InThickness)
	{
		ScrollBarThickness = InThickness;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
}

void SScrollBox::SetStyle(const FScrollBoxStyle* InStyle)
{
	Style = InStyle ? *InStyle : FScrollBoxStyle();
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SScrollBox::SetShowShadows(bool bInShowShadows)
{
	if (bShowShadows != bInShowShadows)
	{
		bShowShadows = bInShowShadows;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
}

bool SScrollBox::IsScrollBarVisible() const
{
	return ScrollBarVisibility.IsVisible() && (bScrollBarAlwaysVisible || GetScrollOffsetOfEnd() > 0.f);
}

bool SScrollBox::ScrollDescendantIntoView(const TSharedPtr<SWidget>& WidgetToScrollIntoView, bool bInAnimateScroll, EDescendantScrollDestination Destination,
										  float Padding)
{
	if (!WidgetToScrollIntoView || WidgetToScrollIntoView.Get() == this || !WidgetToScrollIntoView->IsDescendantOf(this))
	{
		return false;
	}
	if (LastViewSize <= 0.f)
	{
		// Nothing laid out to measure against yet: an offset worked out now would be from empty
		// geometry.
		PendingIntoView = FPendingIntoView{WidgetToScrollIntoView, Destination, Padding};
		Invalidate(EInvalidateWidgetReason::Paint);
		return true;
	}
	const FGeometry& MyGeometry = GetCachedGeometry();
	FGeometry WidgetGeometry;
	if (!FindChildGeometry(MyGeometry, WidgetToScrollIntoView.Get(), WidgetGeometry))
	{
		return false;
	}
	// The widget's extent in this box's local space, then in content space (offset added back).
	const FVector2D Start = MyGeometry.AbsoluteToLocal(WidgetGeometry.LocalToAbsolute(FVector2D::ZeroVector));
	const FVector2D End = MyGeometry.AbsoluteToLocal(WidgetGeometry.LocalToAbsolute(WidgetGeometry.GetLocalSize()));
	const bool bVertical = Orientation == Orient_Vertical;
	const float Offset = GetScrollOffset();
	const float WidgetStart = (bVertical ? FMath::Min(Start.Y, End.Y) : FMath::Min(Start.X, End.X)) + Offset;
	const float WidgetEnd = (bVertical ? FMath::Max(Start.Y, End.Y) : FMath::Max(Start.X, End.X)) + Offset;
	const float NewOffset = OffsetShowing(WidgetStart, WidgetEnd, Offset, GetViewSize(), Destination, Padding);
	SetScrollOffset(FMath::Clamp(NewOffset, 0.f, GetScrollOffsetOfEnd()));
	return true;
}

FReply SScrollBox::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	const float Before = GetScrollOffset();
	SetScrollOffset(FMath::Clamp(Before - MouseEvent.GetWheelDelta() * WheelScrollAmount, 0.f, GetScrollOffsetOfEnd()));
	const float After = GetScrollOffset();
	if (After != Before)
	{
		OnUserScrolled.ExecuteIfBound(After);
		return FReply::Handled();
	}
	return bConsumeMouseWheel && GetScrollOffsetOfEnd() > 0.f ? FReply::Handled() : FReply::Unhandled();
}

TSharedPtr<SWidget> SScrollBox::FindFocusableIn(const TSharedRef<SWidget>& Root, bool bLast)
{
	if (!Root->GetVisibility().IsVisible() || !Root->IsEnabled())
	{
		return TSharedPtr<SWidget>();
	}
	TSharedPtr<SWidget> Found = Root->SupportsKeyboardFocus() ? Root.ToSharedPtr() : TSharedPtr<SWidget>();
	if (Found && !bLast)
	{
		return Found;
	}
	FChildren* RootChildren = Root->GetChildren();
	const int32 Count = RootChildren ? RootChildren->Num() : 0;
	for (int32 Step = 0; Step < Count; ++Step)
	{
		const int32 Index = bLast ? Count - 1 - Step : Step;
		if (TSharedPtr<SWidget> Inner = FindFocusableIn(RootChildren->GetChildAt(Index), bLast))
		{
			return Inner;
		}
	}
	return Found;
}

FNavigationReply SScrollBox::OnNavigation(const FGeometry& MyGeometry, const FNavigationEvent& InNavigationEvent)
{
	const EUINavigation Direction = InNavigationEvent.GetNavigationType();
	const bool bVertical = Orientation == Orient_Vertical;
	const bool bForward = bVertical ? Direction == EUINavigation::Down : Direction == EUINavigation::Right;
	const bool bBackward = bVertical ? Direction == EUINavigation::Up : Direction == EUINavigation::Left;
	if (!bForward && !bBackward)
	{
		return SPanel::OnNavigation(MyGeometry, InNavigationEvent);
	}
	// Children scrolled out of view are not drawn, so the spatial search cannot see them: the
	// next slot along the axis that holds something focusable is the destination.
	int32 FocusedSlot = INDEX_NONE;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		if (Children[Index].GetWidget()->HasUserFocusedDescendants(InNavigationEvent.GetUserIndex()) ||
			Children[Index].GetWidget()->HasUserFocus(InNavigationEvent.GetUserIndex()).IsSet())
		{
			FocusedSlot = Index;
			break;
		}
	}
	if (FocusedSlot == INDEX_NONE)
	{
		return SPanel::OnNavigation(MyGeometry, InNavigationEvent);
	}
	const int32 Step = bForward ? 1 : -1;
	for (int32 Index = FocusedSlot + Step; Index >= 0 && Index < Children.Num(); Index += Step)
	{
		if (TSharedPtr<SWidget> Next = FindFocusableIn(Children[Index].GetWidget(), false))
		{
			return FNavigationReply::Explicit(Next);
		}
	}
	return SPanel::OnNavigation(MyGeometry, InNavigationEvent);
}

void SScrollBox::OnFocusChanging(const FWeakWidgetPath& PreviousFocusPath, const FWidgetPath& NewWidgetPath, const FFocusEvent& InFocusEvent)
{
	if (!NewWidgetPath.IsValid() || !NewWidgetPath.ContainsWidget(this))
	{
		return;
	}
	const TSharedRef<SWidget> NewFocus = NewWidgetPath.GetLastWidget();
	const bool bScroll = InFocusEvent.GetCause() == EFocusCause::Navigation || ScrollWhenFocusChanges != EScrollWhenFocusChanges::NoScroll;
	if (bScroll && &NewFocus.Get() != this)
	{
		ScrollDescendantIntoView(NewFocus.ToSharedPtr(), ScrollWhenFocusChanges == EScrollWhenFocusChanges::AnimatedScroll,
								 EDescendantScrollDestination::IntoView, NavigationScrollPadding);
	}
}

FVector2D SScrollBox::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const bool bVertical = Orientation == Orient_Vertical;
	float Along = 0.f;
	float Across = 0.f;
	SlotStarts.Reset(Children.Num() + 1);
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		SlotStarts.Add(Along);
		const FSlot& Slot = Children[Index];
		const SWidget& Child = Slot.GetWidget().Get();
		if (Child.GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		// Summed as arranging sums it, so that a slot's start is the same float either way.
		const FMargin& Padding = Slot.GetPadding();
		const FVector2D Desired = Child.GetDesiredSize();
		Along += (bVertical ? Desired.Y : Desired.X) + Padding.GetTotalSpaceAlong(Orientation);
		const FVector2D Padded = Desired + Padding.GetDesiredSize();
		Across = FMath::Max(Across, bVertical ? Padded.X : Padded.Y);
	}
	SlotStarts.Add(Along);
	return bVertical ? FVector2D(Across, Along) : FVector2D(Along, Across);
}

void SScrollBox::PrepareArrange(const FGeometry& AllottedGeometry) const
{
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	LastViewSize = Orientation == Orient_Vertical ? Allotted.Y : Allotted.X;
	if (PendingIntoView.IsSet() && LastViewSize > 0.f)
	{
		const FPendingIntoView Request = PendingIntoView.GetValue();
		PendingIntoView.Reset();
		ScrollPendingIntoView(Request);
	}
}

void SScrollBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	PrepareArrange(AllottedGeometry);
	ArrangeSlots(AllottedGeometry, ArrangedChildren, 0, Children.Num(), 0.f);
}

void SScrollBox::ArrangeSlots(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren, int32 FirstIndex, int32 EndIndex, float Start) const
{
	const bool bVertical = Orientation == Orient_Vertical;
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const float Offset = GetScrollOffset();
	for (int32 Index = FirstIndex; Index < EndIndex; ++Index)
	{
		const FSlot& Slot = Children[Index];
		const TSharedRef<SWidget>& Child = Slot.GetWidget();
		const EVisibility ChildVisibility = Child->GetVisibility();
		if (ChildVisibility == EVisibility::Collapsed)
		{
			continue;
		}
		const FMargin& Padding = Slot.GetPadding();
		const FVector2D Desired = Child->GetDesiredSize();
		const float SlotAlong = (bVertical ? Desired.Y : Desired.X) + Padding.GetTotalSpaceAlong(Orientation);
		const float Position = Start - Offset;
		if (bVertical)
		{
			const FAlignmentArrangeResult X = AlignChild(Orient_Horizontal, Allotted.X, Desired.X, Padding, (uint8)Slot.GetHorizontalAlignment());
			AddArrangedChild(ArrangedChildren, ChildVisibility, Child, AllottedGeometry.MakeChild(Child, FVector2D(X.Offset, Position + Padding.Top), FVector2D(X.Size, Desired.Y)));
		}
		else
		{
			const FAlignmentArrangeResult Y = AlignChild(Orient_Vertical, Allotted.Y, Desired.Y, Padding, (uint8)Slot.GetVerticalAlignment());
			AddArrangedChild(ArrangedChildren, ChildVisibility, Child, AllottedGeometry.MakeChild(Child, FVector2D(Position + Padding.Left, Y.Offset), FVector2D(Desired.X, Y.Size)));
		}
		Start += SlotAlong;
	}
}

void SScrollBox::ScrollPendingIntoView(const FPendingIntoView& Request) const
{
	const TSharedPtr<SWidget> Target = Request.Widget.Pin();
	if (!Target)
	{
		return;
	}
	// The slot holding the widget stands for it: its children have no geometry yet either.
	const bool bVertical = Orientation == Orient_Vertical;
	float Start = 0.f;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		const TSharedRef<SWidget>& Child = Slot.GetWidget();
		if (Child->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FMargin& Padding = Slot.GetPadding();
		const float Along = bVertical ? Child->GetDesiredSize().Y : Child->GetDesiredSize().X;
		const float Leading = bVertical ? Padding.Top : Padding.Left;
		if (&Child.Get() == Target.Get() || Target->IsDescendantOf(&Child.Get()))
		{
			const float Offset = GetScrollOffset();
			const float NewOffset = OffsetShowing(Start + Leading, Start + Leading + Along, Offset, LastViewSize, Request.Destination, Request.Padding);
			DesiredScrollOffset = FMath::Clamp(NewOffset, 0.f, GetScrollOffsetOfEnd());
			return;
		}
		Start += Along + Padding.GetTotalSpaceAlong(Orientation);
	}
}

int32 SScrollBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
						  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	PaintArrangedChildrenCache.Reset();
	PrepareArrange(AllottedGeometry);
	if (NeedsPrepass() || SlotStarts.Num() != Children.Num() + 1)
	{
		// The starts are from before a change to the rows: only a whole arrangement is right.
		ArrangeSlots(AllottedGeometry, PaintArrangedChildrenCache, 0, Children.Num(), 0.f);
	}
	else
	{
		// Only the rows near the view are arranged and visited, so an idle frame costs the same
		// for a thousand rows as for ten. A view's length to either side keeps a row that its own
		// render transform moves into view (a slide, a bounce) drawn as before; anything further
		// out would be culled by its own paint anyway.
		const float View = GetViewSize();
		const float WindowStart = GetScrollOffset() - View;
		const float WindowEnd = GetScrollOffset() + 2.f * View;
		const float* Starts = SlotStarts.GetData();
		// The first slot whose end reaches the window, then every slot that starts inside it.
		const int32 First = (int32)(std::lower_bound(Starts + 1, Starts + SlotStarts.Num(), WindowStart) - (Starts + 1));
		int32 End = First;
		while (End < Children.Num() && Starts[End] <= WindowEnd)
		{
			++End;
		}
		ArrangeSlots(AllottedGeometry, PaintArrangedChildrenCache, First, End, First < SlotStarts.Num() ? Starts[First] : 0.f);
	}
	// Each row keeps its paint: a list at rest draws its rows again instead of painting them, and a
	// row that changes is painted alone.
	int32 MaxLayer = PaintArrangedChildren(Args.WithPaintKept(true), PaintArrangedChildrenCache, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
	const bool bVertical = Orientation == Orient_Vertical;
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const float Offset = GetScrollOffset();
	const float End = GetScrollOffsetOfEnd();
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	const ESlateDrawEffect Effect = GetDrawEffect(bParentEnabled);

	if (bShowShadows)
	{
		const float Shadow = Style.ShadowSize;
		if (Offset > 0.f)
		{
			const FSlateBrush& Brush = bVertical ? Style.TopShadowBrush : Style.LeftShadowBrush;
			FSlateDrawElement::MakeBox(OutDrawElements, MaxLayer + 1, AllottedGeometry.ToPaintGeometry(FVector2D::ZeroVector, bVertical ? FVector2D(Size.X, Shadow) : FVector2D(Shadow, Size.Y)),
									   &Brush, Effect, Brush.GetTint(InWidgetStyle) * Tint);
		}
		if (Offset < End)
		{
			const FSlateBrush& Brush = bVertical ? Style.BottomShadowBrush : Style.RightShadowBrush;
			const FVector2D Position = bVertical ? FVector2D(0.f, Size.Y - Shadow) : FVector2D(Size.X - Shadow, 0.f);
			FSlateDrawElement::MakeBox(OutDrawElements, MaxLayer + 1, AllottedGeometry.ToPaintGeometry(Position, bVertical ? FVector2D(Size.X, Shadow) : FVector2D(Shadow, Size.Y)),
									   &Brush, Effect, Brush.GetTint(InWidgetStyle) * Tint);
		}
	}
	if (IsScrollBarVisible())
	{
		const float ViewFraction = GetViewFraction();
		const float Track = bVertical ? Size.Y : Size.X;
		const float ThumbLength = FMath::Max(Track * ViewFraction, 8.f);
		const float ThumbStart = End > 0.f ? (Track - ThumbLength) * (Offset / End) : 0.f;
		const FVector2D Position = bVertical ? FVector2D(Size.X - ScrollBarThickness.X, ThumbStart) : FVector2D(ThumbStart, Size.Y - ScrollBarThickness.Y);
		const FVector2D ThumbSize = bVertical ? FVector2D(ScrollBarThickness.X, ThumbLength) : FVector2D(ThumbLength, ScrollBarThickness.Y);
		const FScrollBarStyle& Bar = Style.BarStyle;
		FSlateDrawElement::MakeBox(OutDrawElements, MaxLayer + 2, AllottedGeometry.ToPaintGeometry(Position, ThumbSize), &Bar.ThumbBrush, Effect,
								   Bar.ThumbBrush.GetTint(InWidgetStyle) * Bar.ThumbColor * Tint);
		MaxLayer += 2;
	}
	return MaxLayer + 1;
}
