/*
 * Sizes, arranges and paints a widget around the single child in its slot. Painting arranges the
 * child first, then hands it a style tinted by this widget, one layer up.
 */
#include "Widgets/SCompoundWidget.h"

#include "Layout/LayoutUtils.h"

SCompoundWidget::SCompoundWidget()
	: ChildSlot(this), ColorAndOpacity(FLinearColor::White)
{
}

FVector2D SCompoundWidget::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const SWidget& Child = ChildSlot.GetWidget().Get();
	// A collapsed child takes its padding with it, so the whole widget shrinks to zero.
	if (Child.GetVisibility() == EVisibility::Collapsed)
	{
		return FVector2D::ZeroVector;
	}
	return Child.GetDesiredSize() + ChildSlot.GetPadding().GetDesiredSize();
}

void SCompoundWidget::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	ArrangeSingleChild(AllottedGeometry, ArrangedChildren, ChildSlot.GetWidget(), ChildSlot.GetHorizontalAlignment(), ChildSlot.GetVerticalAlignment(),
					   ChildSlot.GetPadding());
}

int32 SCompoundWidget::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
							   int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	return PaintChildSlot(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}

int32 SCompoundWidget::PaintChildSlot(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
									  FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// The cache outlives the call, so without this reset entry 0 below could be the child of an
	// earlier paint.
	PaintArrangedChildrenCache.Reset();
	ArrangeChildren(AllottedGeometry, PaintArrangedChildrenCache);
	if (PaintArrangedChildrenCache.Num() == 0)
	{
		return LayerId;
	}
	FWidgetStyle ChildStyle = InWidgetStyle;
	ChildStyle.BlendColorAndOpacityTint(ColorAndOpacity.Get());
	// Resolved against the incoming style, not ChildStyle; when unset, the child keeps the
	// foreground it inherits.
	if (ForegroundColor.IsSet())
	{
		ChildStyle.SetForegroundColor(ForegroundColor.Get().GetColor(InWidgetStyle));
	}
	const FArrangedWidget& Child = PaintArrangedChildrenCache[0];
	// With LayerId 3 the child paints from 4, and its result is returned as the highest layer
	// used.
	return Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements, LayerId + 1, ChildStyle, bParentEnabled);
}
