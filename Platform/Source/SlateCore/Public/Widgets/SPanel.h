#pragma once

#include "Widgets/SWidget.h"

// A widget with any number of children in slots. Painting draws the arranged children in order,
// each on a layer above the one before, skipping those entirely outside the culling rect.
class SPanel : public SWidget
{
protected:
	// SWidget
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	// Paints already-arranged children (for panels that arrange in their own way before drawing).
	int32 PaintArrangedChildren(const FPaintArgs& Args, const FArrangedChildren& ArrangedChildren, const FSlateRect& MyCullingRect,
								FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const;

	// Reused by every paint, so painting a steady tree allocates nothing.
	mutable FArrangedChildren PaintArrangedChildrenCache{EVisibility::Visible};
};
