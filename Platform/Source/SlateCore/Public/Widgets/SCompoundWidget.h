#pragma once

#include "Layout/Children.h"
#include "Math/Color.h"
#include "Styling/SlateColor.h"
#include "Widgets/SWidget.h"

// A widget made of one child (ChildSlot), with padding and alignment for it, a colour it tints
// everything by and the foreground colour it hands down.
class SCompoundWidget : public SWidget
{
public:
	// SWidget
	FChildren* GetChildren() override { return &ChildSlot; }

	const FLinearColor& GetColorAndOpacity() const { return ColorAndOpacity.Get(); }
	void SetColorAndOpacity(const TAttribute<FLinearColor>& InColorAndOpacity) { ColorAndOpacity = InColorAndOpacity; }
	void SetForegroundColor(const TAttribute<FSlateColor>& InForegroundColor) { ForegroundColor = InForegroundColor; }
	const FSlateColor& GetForegroundColor() const { return ForegroundColor.Get(); }

protected:
	SCompoundWidget();

	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	// Paints the child slot's widget (what OnPaint does after any drawing of the widget's own).
	int32 PaintChildSlot(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
						 int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const;

	FSimpleSlot ChildSlot;
	TAttribute<FLinearColor> ColorAndOpacity;
	// Unset: children keep the foreground colour of the parents.
	TAttribute<FSlateColor> ForegroundColor;

private:
	mutable FArrangedChildren PaintArrangedChildrenCache{EVisibility::Visible};
};
