/*
 * Keeps a model of the display in memory: the desktop size, the fullscreen sizes on offer, and the
 * video mode in force. ApplyVideoMode turns a requested size and window mode into one the model
 * allows and records it, drawing on the same list that GetSupportedFullscreenResolutions reports.
 * All state sits in the single instance returned by Get, so tests start from ResetForTests.
 */
#include "Engine/DisplayModel.h"

#include <algorithm>

namespace
{
	// The sizes a monitor or a window chooser commonly offers.
	const FIntPoint CommonResolutions[] = {
		{640, 480},
		{800, 600},
		{1024, 768},
		{1280, 720},
		{1280, 800},
		{1280, 1024},
		{1366, 768},
		{1440, 900},
		{1600, 900},
		{1680, 1050},
		{1920, 1080},
		{1920, 1200},
		{2560, 1080},
		{2560, 1440},
		{3440, 1440},
		{3840, 2160},
	};

	void SortAndUnique(TArray<FIntPoint>& Resolutions)
	{
		Resolutions.Sort([](const FIntPoint& A, const FIntPoint& B)
						 { return A.X != B.X ? A.X < B.X : A.Y < B.Y; });
		// Sorting has put equal sizes side by side, so comparing neighbours is enough. Walking
		// from the end keeps the indexes still to be visited valid after a removal.
		for (int32 Index = Resolutions.Num() - 1; Index > 0; --Index)
		{
			if (Resolutions[Index] == Resolutions[Index - 1])
			{
				Resolutions.RemoveAt(Index);
			}
		}
	}

	// Squared distance between two sizes taken as points, not a difference in area. 1600x1000 to
	// 1680x1050 gives 80*80 + 50*50 = 8900. The 64-bit type keeps the squares of large sizes from
	// overflowing.
	int64 AreaDistance(const FIntPoint& A, const FIntPoint& B)
	{
		const int64 DX = (int64)A.X - B.X;
		const int64 DY = (int64)A.Y - B.Y;
		return DX * DX + DY * DY;
	}
}

FDisplayModel& FDisplayModel::Get()
{
	static FDisplayModel Instance;
	return Instance;
}

void FDisplayModel::ResetForTests()
{
	DesktopResolution = FIntPoint(1920, 1080);
	SupportedResolutions.Empty();
	bSupportedResolutionsSet = false;
	bHDRSupported = false;
	// Copied from the desktop size, so it has to follow that assignment.
	CurrentResolution = DesktopResolution;
	CurrentWindowMode = EWindowMode::WindowedFullscreen;
	VideoModeChangeCount = 0;
	bVSync = false;
	FrameRateLimit = 0.0f;
	bHDREnabled = false;
	HDRDisplayNits = 1000;
}

void FDisplayModel::SetDesktopResolution(FIntPoint InResolution)
{
	DesktopResolution = FIntPoint(FMath::Max(1, InResolution.X), FMath::Max(1, InResolution.Y));
	if (CurrentWindowMode == EWindowMode::WindowedFullscreen)
	{
		// A borderless window follows the desktop it covers.
		CurrentResolution = DesktopResolution;
	}
}

void FDisplayModel::SetSupportedFullscreenResolutions(const TArray<FIntPoint>& InResolutions)
{
	SupportedResolutions.Empty();
	for (const FIntPoint& Resolution : InResolutions)
	{
		if (Resolution.X > 0 && Resolution.Y > 0)
		{
			SupportedResolutions.Add(Resolution);
		}
	}
	SortAndUnique(SupportedResolutions);
	bSupportedResolutionsSet = true;
}

TArray<FIntPoint> FDisplayModel::GetSupportedFullscreenResolutions() const
{
	// The flag, not the list's length, decides: a list that was set but held no valid size is
	// returned empty instead of falling back to the common sizes.
	if (bSupportedResolutionsSet)
	{
		return SupportedResolutions;
	}
	TArray<FIntPoint> Result;
	for (const FIntPoint& Resolution : CommonResolutions)
	{
		if (Resolution.X <= DesktopResolution.X && Resolution.Y <= DesktopResolution.Y)
		{
			Result.Add(Resolution);
		}
	}
	// The desktop's own size is offered even when it is not a common one. On a 1366x768 desktop it
	// is already in the list, and SortAndUnique drops the second copy.
	Result.Add(DesktopResolution);
	SortAndUnique(Result);
	return Result;
}

TArray<FIntPoint> FDisplayModel::GetConvenientWindowedResolutions() const
{
	// A window as large as the desktop would hide its own frame; only smaller sizes are offered.
	TArray<FIntPoint> Result;
	for (const FIntPoint& Resolution : CommonResolutions)
	{
		if (Resolution.X < DesktopResolution.X && Resolution.Y < DesktopResolution.Y)
		{
			Result.Add(Resolution);
		}
	}
	SortAndUnique(Result);
	return Result;
}

FIntPoint FDisplayModel::ApplyVideoMode(FIntPoint InResolution, EWindowMode::Type InWindowMode)
{
	FIntPoint Result = InResolution;
	if (InWindowMode == EWindowMode::WindowedFullscreen || Result.X <= 0 || Result.Y <= 0)
	{
		Result = DesktopResolution;
	}
	if (InWindowMode == EWindowMode::Fullscreen)
	{
		const TArray<FIntPoint> Modes = GetSupportedFullscreenResolutions();
		if (Modes.Num() > 0 && !Modes.Contains(Result))
		{
			FIntPoint Nearest = Modes[0];
			for (const FIntPoint& Mode : Modes)
			{
				// The strict comparison keeps the earlier, smaller mode on a tie. On a 1920x1080
				// desktop with the common sizes, 1600x1000 becomes 1680x1050 (8900), not 1600x900
				// (10000).
				if (AreaDistance(Mode, Result) < AreaDistance(Nearest, Result))
				{
					Nearest = Mode;
				}
			}
			Result = Nearest;
		}
	}
	else if (InWindowMode == EWindowMode::Windowed)
	{
		// Each axis is limited by itself: 2560x1000 on a 1920x1080 desktop becomes 1920x1000.
		Result.X = FMath::Min(Result.X, DesktopResolution.X);
		Result.Y = FMath::Min(Result.Y, DesktopResolution.Y);
	}
	if (Result != CurrentResolution || InWindowMode != CurrentWindowMode)
	{
		++VideoModeChangeCount;
	}
	CurrentResolution = Result;
	CurrentWindowMode = InWindowMode == EWindowMode::NumWindowModes ? EWindowMode::Windowed : InWindowMode;
	return Result;
}

void FDisplayModel::SetHDREnabled(bool bInEnabled, int32 InDisplayNits)
{
	// Support is checked at the time of the call; the nits are stored even when HDR stays off.
	bHDREnabled = bInEnabled && bHDRSupported;
	HDRDisplayNits = InDisplayNits;
}
