#pragma once

#include "Templates/SharedPointer.h"

class SWidget;

// The widget that stands in an empty slot: no size, draws nothing, never a parent.
class SNullWidget
{
public:
	static TSharedRef<SWidget> NullWidget;
};
