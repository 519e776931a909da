/*
 * Takes up room in its parent's layout without drawing anything: the size attribute, fixed or
 * bound, is handed back unchanged as the desired size.
 */
#pragma once

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// Empty space of a given size.
class SSpacer : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SSpacer)
		: _Size(FVector2D::ZeroVector)
	{
	}
	SLATE_ATTRIBUTE(FVector2D, Size)
	SLATE_END_ARGS()

	SSpacer();
	void Construct(const FArguments& InArgs);
	void SetSize(const TAttribute<FVector2D>& InSize);
	FVector2D GetSize() const { return Size.Get(); }

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override { return Size.Get(); }
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override
	{
		// No element was added, so the layer passed in is still the highest one used.
		return LayerId;
	}

private:
	TAttribute<FVector2D> Size;
};
