/*
 * Paints a panel's children in arranged order, stacking each above the layers the ones before it
 * used. OnPaint refills the shared cache of arranged children and passes it on.
 */
#include "Widgets/SPanel.h"

int32 SPanel::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
					  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	PaintArrangedChildrenCache.Reset();
	ArrangeChildren(AllottedGeometry, PaintArrangedChildrenCache);
	return PaintArrangedChildren(Args, PaintArrangedChildrenCache, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}

int32 SPanel::PaintArrangedChildren(const FPaintArgs& Args, const FArrangedChildren& ArrangedChildren, const FSlateRect& MyCullingRect,
									FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	int32 MaxLayerId = LayerId;
	for (const FArrangedWidget& Child : ArrangedChildren)
	{
		// Siblings share a layer base so that a later sibling draws above everything of an earlier one.
		const int32 ChildLayer = Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements, MaxLayerId + 1, InWidgetStyle, bParentEnabled);
		// From LayerId 5 the first child paints at 6; if it returns 8, the next starts at 9. A
		// culled child returns the layer it was given, so it still uses one up.
		MaxLayerId = FMath::Max(MaxLayerId, ChildLayer);
	}
	return MaxLayerId;
}
