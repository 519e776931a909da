#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

struct FPlatformApplicationMisc
{
	// The desktop clipboard while a window is open; without one, a clipboard of this process
	// alone, so copy and paste still work headless and in tests.
	static void ClipboardCopy(const TCHAR* Str);
	static void ClipboardPaste(FString& Dest);

	// How many physical pixels one 96 DPI pixel takes at a point of the desktop: 1 headless.
	static float GetDPIScaleFactorAtPoint(float X, float Y);
};
