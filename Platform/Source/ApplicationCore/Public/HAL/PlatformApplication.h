#pragma once

#include "GenericPlatform/GenericApplication.h"
#include "Templates/SharedPointer.h"

struct FPlatformApplication
{
	// The windowed host when bAllowWindow and a display can be opened (DISPLAY or WAYLAND_DISPLAY
	// set and the video system starts), else the headless application. Never null.
	static TSharedRef<GenericApplication> Create(bool bAllowWindow);
};
