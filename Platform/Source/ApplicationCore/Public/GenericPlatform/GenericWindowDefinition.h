#pragma once

#include "CoreTypes.h"

namespace EWindowMode
{
	enum Type
	{
		// The display switches to the window's resolution.
		Fullscreen,
		// A borderless window that covers the desktop at the desktop's resolution.
		WindowedFullscreen,
		Windowed,
		NumWindowModes
	};

	// Out-of-range values are taken as the nearest mode.
	inline Type ConvertIntToWindowMode(int32 InWindowMode)
	{
		return InWindowMode <= 0 ? Fullscreen : (InWindowMode == 1 ? WindowedFullscreen : Windowed);
	}
}
