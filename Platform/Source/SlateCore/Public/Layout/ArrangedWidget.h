#pragma once

#include "CoreTypes.h"
#include "Layout/Geometry.h"
#include "Templates/SharedPointer.h"

class SWidget;

// A widget together with the geometry its parent arranged it in.
struct FArrangedWidget
{
	FGeometry Geometry;
	TSharedRef<SWidget> Widget;

	FArrangedWidget(TSharedRef<SWidget> InWidget, const FGeometry& InGeometry)
		: Geometry(InGeometry), Widget(std::move(InWidget))
	{
	}

	SWidget* GetWidgetPtr() const { return &Widget.Get(); }
	bool operator==(const FArrangedWidget& Other) const { return &Widget.Get() == &Other.Widget.Get(); }
};
