#pragma once

#include "CoreMinimal.h"
#include "Math/IntPoint.h"

// What the desktop of the windowed host offers. Asked of the windowing library directly because
// the platform application does not report it; only meaningful while a windowed host runs.
namespace LaunchDesktop
{
	// False when no video system is running (headless).
	bool Query(FIntPoint& OutDesktopResolution, TArray<FIntPoint>& OutFullscreenModes);
}
