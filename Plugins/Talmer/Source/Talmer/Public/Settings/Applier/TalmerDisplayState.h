#pragma once

#include "CoreMinimal.h"
#include "Math/IntPoint.h"

// The display settings the engine keeps in its own game user settings, as they stood at one moment:
// what editing compares against and what a reverted display change returns to.
struct FTalmerDisplayState
{
	FIntPoint Resolution = FIntPoint(0, 0);
	// The engine's window mode as a number.
	int32 FullscreenMode = 0;
	bool bVSync = false;
	float FrameRateLimit = 0.f;
	float ResolutionScale = 1.f;
	// One level per quality group, in the engine's group order.
	TArray<int32> QualityLevels;
};
