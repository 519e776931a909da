#pragma once

#include "Widgets/SWidget.h"

// A widget without children (text, images, spacers).
class SLeafWidget : public SWidget
{
public:
	// SWidget
	FChildren* GetChildren() override { return &FNoChildren::NoChildrenInstance; }

protected:
	// SWidget
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override {}
};
