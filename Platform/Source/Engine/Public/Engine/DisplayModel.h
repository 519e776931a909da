#pragma once

#include "CoreMinimal.h"
#include "GenericPlatform/GenericWindowDefinition.h"
#include "Math/IntPoint.h"

// The display as the game sees it: the desktop, the modes it offers and the video mode in force.
// Game user settings only change it when applied, so what is here is what a player would see on
// screen. Headless by default; a windowed host would mirror the applied state onto its window.
// Tests set the desktop and the offered modes, and read the applied state.
class ENGINE_API FDisplayModel
{
public:
	static FDisplayModel& Get();

	// The desktop; changing it does not move the applied mode.
	void SetDesktopResolution(FIntPoint InResolution);
	FIntPoint GetDesktopResolution() const { return DesktopResolution; }

	// Modes the display can switch to in fullscreen, smallest first. Unless set, the common
	// modes no larger than the desktop, and the desktop itself.
	void SetSupportedFullscreenResolutions(const TArray<FIntPoint>& InResolutions);
	TArray<FIntPoint> GetSupportedFullscreenResolutions() const;
	// Common window sizes that fit inside the desktop, smallest first.
	TArray<FIntPoint> GetConvenientWindowedResolutions() const;

	void SetHDRSupported(bool bInSupported) { bHDRSupported = bInSupported; }
	bool IsHDRSupported() const { return bHDRSupported; }

	// Applies a video mode and returns the mode that took effect: windowed fullscreen always
	// covers the desktop; fullscreen takes the nearest offered mode; a window is at most the
	// desktop's size. A zero size means the desktop.
	FIntPoint ApplyVideoMode(FIntPoint InResolution, EWindowMode::Type InWindowMode);
	FIntPoint GetCurrentResolution() const { return CurrentResolution; }
	EWindowMode::Type GetCurrentWindowMode() const { return CurrentWindowMode; }
	// How often a video mode was applied; a window would have flickered this many times.
	int32 GetVideoModeChangeCount() const { return VideoModeChangeCount; }

	void SetVSyncEnabled(bool bInVSync) { bVSync = bInVSync; }
	bool IsVSyncEnabled() const { return bVSync; }
	// Frames per second, 0 for no limit.
	void SetFrameRateLimit(float InLimit) { FrameRateLimit = InLimit; }
	float GetFrameRateLimit() const { return FrameRateLimit; }
	void SetHDREnabled(bool bInEnabled, int32 InDisplayNits);
	bool IsHDREnabled() const { return bHDREnabled; }
	int32 GetHDRDisplayNits() const { return HDRDisplayNits; }

	// Desktop 1920 x 1080 in windowed fullscreen, no HDR, nothing applied yet.
	void ResetForTests();

	FDisplayModel() { ResetForTests(); }

private:
	FIntPoint DesktopResolution;
	TArray<FIntPoint> SupportedResolutions;
	bool bSupportedResolutionsSet = false;
	bool bHDRSupported = false;

	FIntPoint CurrentResolution;
	EWindowMode::Type CurrentWindowMode = EWindowMode::WindowedFullscreen;
	int32 VideoModeChangeCount = 0;
	bool bVSync = false;
	float FrameRateLimit = 0.0f;
	bool bHDREnabled = false;
	int32 HDRDisplayNits = 1000;
};
