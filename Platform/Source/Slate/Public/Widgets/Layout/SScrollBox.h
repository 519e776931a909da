#pragma once

#include "Framework/SlateDelegates.h"
#include "Layout/Children.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// A list of slots stacked along one axis and shown through a window of the box's size, scrolled by
// an offset along that axis: the mouse wheel scrolls it, navigation between its children scrolls
// the newly focused one into view, and a thumb shows where the view is. The desired size is the
// content's, so a parent decides how much of it is shown.
class SScrollBox : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	};
	static FSlot& Slot() { return *new FSlot(); }

	SLATE_BEGIN_ARGS(SScrollBox)
		: _Style(nullptr), _Orientation(Orient_Vertical), _ScrollBarVisibility(EVisibility::Visible), _ScrollBarAlwaysVisible(false),
		  _ScrollBarThickness(FVector2D(8.f, 8.f)), _ConsumeMouseWheel(true), _AllowOverscroll(EAllowOverscroll::No), _NavigationScrollPadding(0.f),
		  _ScrollWhenFocusChanges(EScrollWhenFocusChanges::NoScroll), _ShowShadows(true)
	{
	}
	SLATE_SUPPORTS_SLOT(FSlot)
	SLATE_STYLE_ARGUMENT(FScrollBoxStyle, Style)
	SLATE_ARGUMENT(EOrientation, Orientation)
	SLATE_ARGUMENT(EVisibility, ScrollBarVisibility)
	SLATE_ARGUMENT(bool, ScrollBarAlwaysVisible)
	SLATE_ARGUMENT(FVector2D, ScrollBarThickness)
	SLATE_ARGUMENT(bool, ConsumeMouseWheel)
	SLATE_ARGUMENT(EAllowOverscroll, AllowOverscroll)
	SLATE_ARGUMENT(float, NavigationScrollPadding)
	SLATE_ARGUMENT(EScrollWhenFocusChanges, ScrollWhenFocusChanges)
	SLATE_ARGUMENT(bool, ShowShadows)
	SLATE_EVENT(FOnUserScrolled, OnUserScrolled)
	SLATE_END_ARGS()

	SScrollBox();
	void Construct(const FArguments& InArgs);

	FSlot& AddSlot();
	void RemoveSlot(const TSharedRef<SWidget>& WidgetToRemove);
	void ClearChildren();
	int32 NumSlots() const { return Children.Num(); }

	// The offset as it will be drawn: clamped to [0, GetScrollOffsetOfEnd()].
	float GetScrollOffset() const;
	// The largest offset: how far the content reaches past the view.
	float GetScrollOffsetOfEnd() const;
	// The size of the view along the axis, as of the last layout.
	float GetViewFraction() const;
	void SetScrollOffset(float NewScrollOffset);
	void ScrollToStart() { SetScrollOffset(0.f); }
	void ScrollToEnd() { SetScrollOffset(GetScrollOffsetOfEnd()); }
	// Scrolls so that the descendant is shown (where Destination says), keeping Padding around it.
	// False when the widget is not inside this box.
	bool ScrollDescendantIntoView(const TSharedPtr<SWidget>& WidgetToScrollIntoView, bool bInAnimateScroll = false,
								  EDescendantScrollDestination Destination = EDescendantScrollDestination::IntoView, float Padding = 0.f);

	EOrientation GetOrientation() const { return Orientation; }
	void SetOrientation(EOrientation InOrientation);
	void SetScrollBarVisibility(EVisibility InVisibility);
	void SetScrollBarAlwaysVisible(bool bInAlwaysVisible);
	void SetScrollBarThickness(const FVector2D& InThickness);
	void SetStyle(const FScrollBoxStyle* InStyle);
	void SetShowShadows(bool bInShowShadows);
	void SetConsumeMouseWheel(bool bInConsume) { bConsumeMouseWheel = bInConsume; }
	void SetScrollWhenFocusChanges(EScrollWhenFocusChanges InScroll) { ScrollWhenFocusChanges = InScroll; }
	void SetNavigationScrollPadding(float InPadding) { NavigationScrollPadding = InPadding; }
	// Whether the thumb is drawn this frame (content larger than the view, or always shown).
	bool IsScrollBarVisible() const;

	// SWidget
	FChildren* GetChildren() override { return &Children; }
	FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FNavigationReply OnNavigation(const FGeometry& MyGeometry, const FNavigationEvent& InNavigationEvent) override;
	void OnFocusChanging(const FWeakWidgetPath& PreviousFocusPath, const FWidgetPath& NewWidgetPath, const FFocusEvent& InFocusEvent) override;

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	float GetContentSize() const;
	float GetViewSize() const;
	// The first focusable widget (in tree order) inside a subtree, or null.
	static TSharedPtr<SWidget> FindFocusableIn(const TSharedRef<SWidget>& Root, bool bLast);
	struct FPendingIntoView;
	void ScrollPendingIntoView(const FPendingIntoView& Request) const;
	// Takes the view size from the allotted geometry and brings a pending widget into view: the
	// first step of every arrangement, whole or partial.
	void PrepareArrange(const FGeometry& AllottedGeometry) const;
	// Arranges the slots [FirstIndex, EndIndex), the first of which starts at Start (content space).
	void ArrangeSlots(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren, int32 FirstIndex, int32 EndIndex, float Start) const;

	TPanelChildren<FSlot> Children;
	FScrollBoxStyle Style;
	FOnUserScrolled OnUserScrolled;
	EOrientation Orientation = Orient_Vertical;
	EVisibility ScrollBarVisibility = EVisibility::Visible;
	FVector2D ScrollBarThickness = FVector2D(8.f, 8.f);
	EScrollWhenFocusChanges ScrollWhenFocusChanges = EScrollWhenFocusChanges::NoScroll;
	// Mutable: a descendant asked into view before the first layout is brought there by it.
	mutable float DesiredScrollOffset = 0.f;
	float NavigationScrollPadding = 0.f;
	bool bScrollBarAlwaysVisible = false;
	bool bConsumeMouseWheel = true;
	bool bShowShadows = true;
	// The view size the last layout had, so that offsets can be clamped between frames.
	mutable float LastViewSize = 0.f;
	// Asked before the box had a size to show anything in (focus landing in a list that was just
	// built): the first layout scrolls to it.
	struct FPendingIntoView
	{
		TWeakPtr<SWidget> Widget;
		EDescendantScrollDestination Destination = EDescendantScrollDestination::IntoView;
		float Padding = 0.f;
	};
	mutable TOptional<FPendingIntoView> PendingIntoView;
	// Where each slot starts along the axis in content space (one more entry than slots: the end),
	// as of the last desired size; painting looks up the slots in view here instead of arranging
	// every row of a long list each frame.
	mutable TArray<float> SlotStarts;
};
