#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "GenericPlatform/GenericWindowDefinition.h"
#include "Templates/SharedPointer.h"

// What a window should look like when it is made.
struct FGenericWindowDefinition
{
	FString Title;
	// Client area in pixels; for windowed fullscreen the desktop's size is used instead.
	int32 Width = 1280;
	int32 Height = 720;
	// A windowed window can also be resized by the player.
	EWindowMode::Type WindowMode = EWindowMode::Windowed;
};

// Byte order of one pixel in memory.
enum class EFramePixelFormat : uint8
{
	// The renderer's frame (FColor): blue, green, red, alpha.
	BGRA8,
	RGBA8,
};

// Part of a frame, in pixels.
struct FFrameRegion
{
	int32 X = 0;
	int32 Y = 0;
	int32 Width = 0;
	int32 Height = 0;

	FFrameRegion() = default;
	FFrameRegion(int32 InX, int32 InY, int32 InWidth, int32 InHeight)
		: X(InX), Y(InY), Width(InWidth), Height(InHeight)
	{
	}
	bool IsEmpty() const { return Width <= 0 || Height <= 0; }
	bool operator==(const FFrameRegion& O) const { return X == O.X && Y == O.Y && Width == O.Width && Height == O.Height; }
};

// A top-level window of the platform application. The base class keeps the definition and the
// state asked for, so a headless window still answers what mode and size it has.
class FGenericWindow : public TSharedFromThis<FGenericWindow>
{
public:
	virtual ~FGenericWindow() = default;

	virtual void Initialize(const FGenericWindowDefinition& InDefinition) { Definition = InDefinition; }
	const FGenericWindowDefinition& GetDefinition() const { return Definition; }

	// Moves and resizes the client area. Only a windowed window honours the position.
	virtual void ReshapeWindow(int32 X, int32 Y, int32 Width, int32 Height);
	virtual void SetWindowMode(EWindowMode::Type InNewWindowMode) { Definition.WindowMode = InNewWindowMode; }
	EWindowMode::Type GetWindowMode() const { return Definition.WindowMode; }
	// The client area's size now (the desktop's size in windowed fullscreen).
	virtual void GetClientSize(int32& OutWidth, int32& OutHeight) const;
	virtual void SetTitle(const FString& InTitle) { Definition.Title = InTitle; }

	virtual void Show() { bIsVisible = true; }
	virtual void Hide() { bIsVisible = false; }
	bool IsVisible() const { return bIsVisible; }
	// Releases the native window; the object stays valid and does nothing afterwards.
	virtual void Destroy()
	{
		bIsDestroyed = true;
		bIsVisible = false;
	}
	bool IsDestroyed() const { return bIsDestroyed; }

	// Shows one frame: Height rows of Width pixels, StrideBytes apart. A frame of another size than
	// the window is stretched to it. False (and nothing shown) for missing pixels, a size below 1 or
	// a stride shorter than a row.
	bool Present(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, EFramePixelFormat Format = EFramePixelFormat::BGRA8)
	{
		return PresentRegion(Pixels, Width, Height, StrideBytes, FFrameRegion(0, 0, Width, Height), Format);
	}
	// The same for a frame of which only Changed differs from the frame presented before (of the
	// same size): only that part needs to reach the screen. Changed is cut to the frame; false when
	// nothing of it is left.
	virtual bool PresentRegion(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, const FFrameRegion& Changed,
							   EFramePixelFormat Format = EFramePixelFormat::BGRA8);

	// Memory the window shows from, where a frame of Width x Height (BGRA8, rows Width pixels
	// apart) can be drawn straight into it and then shown with PresentInPlace, sparing the copy a
	// present makes; null where the window has none (or not for that size). OutbHoldsLastFrame:
	// it holds the frame presented last, so only what changed need be drawn again.
	virtual void* GetFrameInPlace(int32 Width, int32 Height, bool& bOutHoldsLastFrame)
	{
		bOutHoldsLastFrame = false;
		return nullptr;
	}
	// Shows Changed of the frame drawn into GetFrameInPlace's memory (cut to the frame); false
	// when nothing of it is left or the window has no such memory.
	virtual bool PresentInPlace(const FFrameRegion& Changed) { return false; }

	// Whether presenting waits for the display's next refresh.
	virtual void SetVSyncEnabled(bool bEnable) { bVSyncEnabled = bEnable; }
	bool IsVSyncEnabled() const { return bVSyncEnabled; }
	// Refreshes a second of the display the window is on; 0 when unknown.
	virtual float GetDisplayRefreshRate() const { return 0.f; }

	// The native handle (an X11 window id on Linux); null for a window that has none.
	virtual void* GetOSWindowHandle() const { return nullptr; }

	int32 GetPresentedFrameCount() const { return PresentedFrameCount; }
	// The part of the frame the last present carried (cut to the frame).
	const FFrameRegion& GetLastPresentedRegion() const { return LastPresentedRegion; }

protected:
	static bool IsPresentable(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes);
	// Changed cut to a frame of that size.
	static FFrameRegion ClampRegion(const FFrameRegion& Changed, int32 Width, int32 Height);

	FGenericWindowDefinition Definition;
	FFrameRegion LastPresentedRegion;
	int32 PresentedFrameCount = 0;
	bool bVSyncEnabled = false;
	bool bIsVisible = false;
	bool bIsDestroyed = false;
};
