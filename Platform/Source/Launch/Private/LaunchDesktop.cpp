/*
 * Asks SDL for the first display's desktop size and its mode sizes, without duplicates and ordered
 * by area.
 */
#include "LaunchDesktop.h"

#include <SDL.h>

bool LaunchDesktop::Query(FIntPoint& OutDesktopResolution, TArray<FIntPoint>& OutFullscreenModes)
{
	OutFullscreenModes.Reset();
	if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetNumVideoDisplays() < 1)
	{
		return false;
	}
	SDL_DisplayMode Desktop;
	if (SDL_GetDesktopDisplayMode(0, &Desktop) != 0 || Desktop.w <= 0 || Desktop.h <= 0)
	{
		return false;
	}
	OutDesktopResolution = FIntPoint(Desktop.w, Desktop.h);
	// A negative result on error skips the loop, so the call still succeeds with an empty list.
	const int32 NumModes = SDL_GetNumDisplayModes(0);
	for (int32 Index = 0; Index < NumModes; ++Index)
	{
		SDL_DisplayMode Mode;
		if (SDL_GetDisplayMode(0, Index, &Mode) == 0 && Mode.w > 0 && Mode.h > 0)
		{
			// The same size is listed once per refresh rate and pixel format.
			const FIntPoint Size(Mode.w, Mode.h);
			if (!OutFullscreenModes.Contains(Size))
			{
				OutFullscreenModes.Add(Size);
			}
		}
	}
	// Equal areas order by width: 1440x1000 precedes 1600x900. The int64 products avoid overflow.
	OutFullscreenModes.Sort([](const FIntPoint& A, const FIntPoint& B)
							{ return A.X * (int64)A.Y < B.X * (int64)B.Y || (A.X * (int64)A.Y == B.X * (int64)B.Y && A.X < B.X); });
	return true;
}
