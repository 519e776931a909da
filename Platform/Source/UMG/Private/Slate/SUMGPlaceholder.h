#pragma once

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// What a widget type without a Slate widget of its own builds: no size, draws nothing.
class SUMGPlaceholder : public SLeafWidget
{
public:
	SLATE_NO_ARGS(SUMGPlaceholder)

	void Construct(const FArguments& InArgs) {}

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float) const override { return FVector2D::ZeroVector; }
	int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId, const FWidgetStyle&, bool) const override
	{
		return LayerId;
	}
};
