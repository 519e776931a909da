/*
 * Runs windows, cursor, input, gamepads and sound on top of SDL. PumpMessages drains the SDL queue
 * and ProcessEvent sorts each event into calls on MessageHandler, while Tick repeats held gamepad
 * buttons and tops up the sound queue. A window gets its native side in InitializeWindow and shows
 * frames either through an X11 presenter or through an SDL renderer with one streaming texture,
 * changing from the first to the second if the presenter fails. Native objects are released in
 * dependency order, and the application shuts SDL down last.
 */
#include "SDL/SDLApplication.h"

#include "Containers/StringConv.h"
#include "GenericPlatform/InputKeyManager.h"
#include "HAL/PlatformAudioOutput.h"
#include "Logging/LogMacros.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>
#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogSDLApplication, Log, All);

namespace
{
	// True from the constructor until the end of the destructor. It keeps a second application
	// from being created meanwhile and tells callers of IsActive whether SDL may be used.
	bool GSDLApplicationActive = false;

	FString SDLError()
	{
		return FString(SDL_GetError());
	}

	// A variable that is set but empty counts as not set.
	bool IsEnvironmentSet(const char* Name)
	{
		const char* Value = std::getenv(Name);
		return Value && Value[0] != '\0';
	}

	// SDL has fewer shapes than the engine, so several types share one; a type with no case of its
	// own gets the arrow.
	SDL_SystemCursor ToSystemCursor(EMouseCursor::Type Type)
	{
		switch (Type)
		{
			case EMouseCursor::TextEditBeam:
				return SDL_SYSTEM_CURSOR_IBEAM;
			case EMouseCursor::ResizeLeftRight:
				return SDL_SYSTEM_CURSOR_SIZEWE;
			case EMouseCursor::ResizeUpDown:
				return SDL_SYSTEM_CURSOR_SIZENS;
			case EMouseCursor::ResizeSouthEast:
				return SDL_SYSTEM_CURSOR_SIZENWSE;
			case EMouseCursor::ResizeSouthWest:
				return SDL_SYSTEM_CURSOR_SIZENESW;
			case EMouseCursor::CardinalCross:
				return SDL_SYSTEM_CURSOR_SIZEALL;
			case EMouseCursor::Crosshairs:
			case EMouseCursor::EyeDropper:
				return SDL_SYSTEM_CURSOR_CROSSHAIR;
			case EMouseCursor::Hand:
			case EMouseCursor::GrabHand:
			case EMouseCursor::GrabHandClosed:
				return SDL_SYSTEM_CURSOR_HAND;
			case EMouseCursor::SlashedCircle:
				return SDL_SYSTEM_CURSOR_NO;
			default:
				return SDL_SYSTEM_CURSOR_ARROW;
		}
	}
}

// FSDLCursor

void FSDLCursor::ReleaseSystemCursors()
{
	for (auto& Pair : SystemCursors)
	{
		SDL_FreeCursor(Pair.Value);
	}
	SystemCursors.Empty();
	// Forgotten as well, because the destructor has destroyed the windows by this time and
	// SetPosition must not warp into one of them.
	DefaultWindow = nullptr;
}

FVector2D FSDLCursor::GetPosition() const
{
	int X = 0;
	int Y = 0;
	SDL_GetMouseState(&X, &Y);
	return FVector2D((float)X, (float)Y);
}

void FSDLCursor::SetPosition(const int32 X, const int32 Y)
{
	// Warping needs a window to measure from: the one under the mouse, or else the default window.
	// With neither, the call does nothing.
	SDL_Window* Target = SDL_GetMouseFocus();
	if (!Target)
	{
		Target = DefaultWindow;
	}
	if (Target)
	{
		SDL_WarpMouseInWindow(Target, X, Y);
	}
}

void FSDLCursor::SetType(const EMouseCursor::Type InNewCursor)
{
	Type = InNewCursor;
	if (Type != EMouseCursor::None)
	{
		const SDL_SystemCursor SystemCursor = ToSystemCursor(Type);
		// Cursors are cached by system shape rather than by engine type, so Hand and GrabHand
		// share one object. Cursor is a reference into the map: a created cursor is stored at
		// once, and a failed creation leaves null there, so the next request tries again.
		SDL_Cursor*& Cursor = SystemCursors.FindOrAdd((int32)SystemCursor);
		if (!Cursor)
		{
			Cursor = SDL_CreateSystemCursor(SystemCursor);
		}
		if (Cursor)
		{
			SDL_SetCursor(Cursor);
		}
	}
	// None selects no shape, but the type has changed, so visibility is worked out again in either
	// case.
	ApplyVisibility();
}

void FSDLCursor::Show(bool bShow)
{
	bIsShown = bShow;
	ApplyVisibility();
}

void FSDLCursor::ApplyVisibility()
{
	SDL_ShowCursor(IsShown() ? SDL_ENABLE : SDL_DISABLE);
}

// FSDLWindow

FSDLWindow::~FSDLWindow()
{
	// ReleaseNative clears every handle it frees, so after an earlier Destroy this finds nothing
	// left to do.
	ReleaseNative();
}

// Answers true only when the window has a way to show frames. If neither presenter nor renderer
// can be made, the native window is released again, so a failure leaves no half-built window
// behind.
bool FSDLWindow::CreateNative(const FGenericWindowDefinition& InDefinition, bool bShowImmediately)
{
	Initialize(InDefinition);
	// A zero or negative size in the definition becomes 1, so the native window has a valid size.
	Definition.Width = FMath::Max(Definition.Width, 1);
	Definition.Height = FMath::Max(Definition.Height, 1);

	const bool bWindowed = Definition.WindowMode == EWindowMode::Windowed;
	const Uint32 Flags = (bShowImmediately ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) | (bWindowed ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS);
	Window = SDL_CreateWindow(TCHAR_TO_UTF8(*Definition.Title), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Definition.Width, Definition.Height, Flags);
	if (!Window)
	{
		UE_LOG(LogSDLApplication, Warning, TEXT("Could not create a window: %s"), *SDLError());
		return false;
	}
	if (!bWindowed)
	{
		// The window was created with the definition's size; this stretches it over its display
		// before a presenter or renderer is attached.
		ApplyWindowMode();
	}
	// The X11 presenter is tried unless the hint is exactly "renderer". Where none can be created,
	// the pointer stays empty and the renderer is used instead.
	const char* Presenter = SDL_GetHint(TALMER_HINT_FRAME_PRESENTER);
	if (!Presenter || std::strcmp(Presenter, "renderer") != 0)
	{
		X11Presenter = FX11FramePresenter::Create(Window);
	}
	if (X11Presenter)
	{
		UE_LOG(LogSDLApplication, Log, TEXT("Frames reach the window straight through X11, changed rectangles only"));
	}
	else if (!CreateRenderer())
	{
		ReleaseNative();
		return false;
	}
	// SDL events name their window by this id, and FindWindow matches on it.
	WindowId = SDL_GetWindowID(Window);
	bIsVisible = bShowImmediately;
	return true;
}

bool FSDLWindow::CreateRenderer()
{
	// Index -1 lets SDL choose the first driver that fits, and no flags means that accelerated
	// drivers are preferred.
	Renderer = SDL_CreateRenderer(Window, -1, 0);
	if (!Renderer)
	{
		// Displays without an accelerated path still take the software renderer.
		Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
	}
	if (!Renderer)
	{
		UE_LOG(LogSDLApplication, Warning, TEXT("Could not create a renderer: %s"), *SDLError());
		return false;
	}
	SDL_RendererInfo Info = {};
	if (SDL_GetRendererInfo(Renderer, &Info) == 0 && Info.name)
	{
		UE_LOG(LogSDLApplication, Log, TEXT("Frames reach the window through the %s renderer"), *FString(Info.name));
	}
	// SetVSyncEnabled can only reach a renderer that exists. A choice made earlier, or while the
	// X11 presenter was in use, takes effect here.
	if (bVSyncEnabled)
	{
		SDL_RenderSetVSync(Renderer, 1);
	}
	return true;
}

void FSDLWindow::ReleaseNative()
{
	// Its image belongs to the window's connection and goes first.
	X11Presenter.reset();
	// The texture belongs to the renderer and the renderer to the window, so they go from the
	// inside out. Destroying a renderer also frees its textures, and the texture pointer would
	// then be stale.
	if (Texture)
	{
		SDL_DestroyTexture(Texture);
		Texture = nullptr;
	}
	if (Renderer)
	{
		SDL_DestroyRenderer(Renderer);
		Renderer = nullptr;
	}
	if (Window)
	{
		SDL_DestroyWindow(Window);
		Window = nullptr;
	}
}

void FSDLWindow::ApplyWindowMode()
{
	if (!Window)
	{
		return;
	}
	// Both fullscreen modes are a borderless window over the whole display rather than the
	// windowing system's fullscreen state: that state is carried out by a window manager, and
	// without one (or with one that ignores it) the window keeps its old size while the library
	// reports the new one, so the frame is laid out for a size the player never sees.
	if (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN)
	{
		SDL_SetWindowFullscreen(Window, 0);
	}
	if (Definition.WindowMode == EWindowMode::Windowed)
	{
		SDL_SetWindowBordered(Window, SDL_TRUE);
		SDL_SetWindowResizable(Window, SDL_TRUE);
		// The definition holds the last positive size asked for, including one given while
		// fullscreen, so leaving fullscreen returns to that size.
		SDL_SetWindowSize(Window, Definition.Width, Definition.Height);
		return;
	}
	// If the display's bounds cannot be read, these starting values stand, and the window goes to
	// the origin with the definition's size. An unknown display index of -1 is raised to 0, the
	// first display.
	SDL_Rect Bounds = {0, 0, Definition.Width, Definition.Height};
	SDL_GetDisplayBounds(FMath::Max(SDL_GetWindowDisplayIndex(Window), 0), &Bounds);
	SDL_SetWindowResizable(Window, SDL_FALSE);
	SDL_SetWindowBordered(Window, SDL_FALSE);
	SDL_SetWindowPosition(Window, Bounds.x, Bounds.y);
	SDL_SetWindowSize(Window, Bounds.w, Bounds.h);
}

void FSDLWindow::ReshapeWindow(int32 X, int32 Y, int32 Width, int32 Height)
{
	// The base call comes first so that the wanted size is remembered even without a native window
	// or while fullscreen. It ignores sizes that are not positive, as the check below does.
	FGenericWindow::ReshapeWindow(X, Y, Width, Height);
	if (!Window || Width <= 0 || Height <= 0)
	{
		return;
	}
	if (Definition.WindowMode == EWindowMode::Windowed)
	{
		SDL_SetWindowSize(Window, Width, Height);
		SDL_SetWindowPosition(Window, X, Y);
		return;
	}
	// Fullscreen always covers the display.
	ApplyWindowMode();
}

void FSDLWindow::SetWindowMode(EWindowMode::Type InNewWindowMode)
{
	// The mode may arrive as a converted integer; a value outside the enumeration leaves the
	// current mode in place.
	if (InNewWindowMode < 0 || InNewWindowMode >= EWindowMode::NumWindowModes)
	{
		return;
	}
	FGenericWindow::SetWindowMode(InNewWindowMode);
	ApplyWindowMode();
}

void FSDLWindow::GetClientSize(int32& OutWidth, int32& OutHeight) const
{
	int W = 0;
	int H = 0;
	// The renderer's output is measured in pixels, which can differ from the window's own units on
	// a high-density display.
	if (Renderer && SDL_GetRendererOutputSize(Renderer, &W, &H) == 0)
	{
		OutWidth = W;
		OutHeight = H;
		return;
	}
	if (X11Presenter && Window)
	{
		// An X11 window's size is its size in pixels.
		SDL_GetWindowSize(Window, &W, &H);
		OutWidth = W;
		OutHeight = H;
		return;
	}
	// With no native side, or when the renderer cannot answer, the size in the definition is
	// reported.
	FGenericWindow::GetClientSize(OutWidth, OutHeight);
}

void FSDLWindow::SetTitle(const FString& InTitle)
{
	// The base state is updated even when there is no native window, as in Show and Hide.
	FGenericWindow::SetTitle(InTitle);
	if (Window)
	{
		SDL_SetWindowTitle(Window, TCHAR_TO_UTF8(*InTitle));
	}
}

void FSDLWindow::Show()
{
	FGenericWindow::Show();
	if (Window)
	{
		SDL_ShowWindow(Window);
	}
}

void FSDLWindow::Hide()
{
	FGenericWindow::Hide();
	if (Window)
	{
		SDL_HideWindow(Window);
	}
}

void FSDLWindow::Destroy()
{
	FGenericWindow::Destroy();
	// Only the native side goes now. The object itself stays in the application's list until the
	// next PumpMessages drops it.
	ReleaseNative();
}

// Makes the streaming texture match the frame. It is reused while width, height and format are
// unchanged, and otherwise replaced by a new one whose contents are undefined, so the caller must
// then upload the whole frame.
bool FSDLWindow::EnsureTexture(int32 Width, int32 Height, EFramePixelFormat Format)
{
	if (Texture && TextureWidth == Width && TextureHeight == Height && TextureFormat == Format)
	{
		return true;
	}
	if (Texture)
	{
		SDL_DestroyTexture(Texture);
		Texture = nullptr;
	}
	// Packed formats named from the high byte down: ARGB8888 is B, G, R, A in memory on the
	// little-endian machines we run on, which is the renderer's frame as it is.
	const Uint32 SDLFormat = Format == EFramePixelFormat::BGRA8 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
	Texture = SDL_CreateTexture(Renderer, SDLFormat, SDL_TEXTUREACCESS_STREAMING, Width, Height);
	if (!Texture)
	{
		UE_LOG(LogSDLApplication, Warning, TEXT("Could not create a %dx%d frame texture: %s"), Width, Height, *SDLError());
		return false;
	}
	// The frame is opaque whatever its alpha says.
	SDL_SetTextureBlendMode(Texture, SDL_BLENDMODE_NONE);
	// Recorded only on success. After a failed creation Texture is null, so the next call tries
	// again whatever these fields say.
	TextureWidth = Width;
	TextureHeight = Height;
	TextureFormat = Format;
	return true;
}

bool FSDLWindow::PresentRegion(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, const FFrameRegion& Changed, EFramePixelFormat Format)
{
	// The base call validates the frame and stores the clamped region in LastPresentedRegion,
	// which both paths below read instead of Changed. It must therefore run before either of them.
	if ((!Renderer && !X11Presenter) || !FGenericWindow::PresentRegion(Pixels, Width, Height, StrideBytes, Changed, Format))
	{
		return false;
	}
	if (X11Presenter)
	{
		int WindowWidth = 0;
		int WindowHeight = 0;
		SDL_GetWindowSize(Window, &WindowWidth, &WindowHeight);
		FFrameRegion Carried;
		if (X11Presenter->Present(Pixels, Width, Height, StrideBytes, LastPresentedRegion, Format, WindowWidth, WindowHeight, Carried))
		{
			// The presenter reports the region it really carried, which replaces the requested one
			// in the record.
			LastPresentedRegion = Carried;
			return true;
		}
		// No image for this size: the renderer shows the frames from now on.
		UE_LOG(LogSDLApplication, Warning, TEXT("Frames cannot go straight to the window any more; they go through the renderer"));
		X11Presenter.reset();
		// Resetting the presenter makes the change permanent: later frames go directly to the
		// renderer. If that cannot be made either, both are empty and later calls are refused at
		// the top.
		if (!CreateRenderer())
		{
			return false;
		}
	}
	return PresentThroughRenderer(Pixels, Width, Height, StrideBytes, Format);
}

// Lends the X11 presenter's own frame memory for drawing, to be shown with PresentInPlace. On the
// renderer path the answer is null, and frames go through PresentRegion. The out flag is cleared
// first, so an early return never claims that the last frame is still there.
void* FSDLWindow::GetFrameInPlace(int32 Width, int32 Height, bool& bOutHoldsLastFrame)
{
	bOutHoldsLastFrame = false;
	if (!X11Presenter || bIsDestroyed || Width <= 0 || Height <= 0)
	{
		return nullptr;
	}
	int WindowWidth = 0;
	int WindowHeight = 0;
	// The presenter gets the window's current size next to the frame's, since the two need not
	// agree while a resize is under way.
	SDL_GetWindowSize(Window, &WindowWidth, &WindowHeight);
	return X11Presenter->GetFrameInPlace(Width, Height, WindowWidth, WindowHeight, bOutHoldsLastFrame);
}

bool FSDLWindow::PresentInPlace(const FFrameRegion& Changed)
{
	if (!X11Presenter || bIsDestroyed)
	{
		return false;
	}
	FFrameRegion Carried;
	if (!X11Presenter->PresentInPlace(Changed, Carried))
	{
		return false;
	}
	// This path does not pass through the base PresentRegion, so the region and the frame count
	// are kept up to date here.
	LastPresentedRegion = Carried;
	++PresentedFrameCount;
	return true;
}

bool FSDLWindow::PresentThroughRenderer(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, EFramePixelFormat Format)
{
	// A new texture holds nothing yet: it takes the whole frame.
	const bool bFresh = !Texture || TextureWidth != Width || TextureHeight != Height || TextureFormat != Format;
	// Whether the texture is new has to be decided before this call, which makes the stored size
	// and format match the frame.
	if (!EnsureTexture(Width, Height, Format))
	{
		return false;
	}
	if (bFresh)
	{
		// For example, a 10 by 10 change in the first 800 by 600 frame after a resize uploads all
		// 800 by 600 pixels; uploading only the change would leave the rest undefined.
		LastPresentedRegion = FFrameRegion(0, 0, Width, Height);
	}
	const FFrameRegion Region = LastPresentedRegion;
	// One upload of the changed rows and columns: the rest of the texture keeps the frame before.
	const SDL_Rect Rect = {Region.X, Region.Y, Region.Width, Region.Height};
	void* Locked = nullptr;
	int LockedPitch = 0;
	// Locked memory is for writing only and does not hold the old pixels, so every row of the
	// rectangle has to be filled before unlocking.
	if (SDL_LockTexture(Texture, &Rect, &Locked, &LockedPitch) != 0)
	{
		return false;
	}
	// Address of the region's first pixel. With X = 10, Y = 2 and a stride of 3200 bytes, it lies
	// 2 * 3200 + 10 * 4 = 6440 bytes in. The 64-bit products keep large frames from overflowing.
	const uint8* Source = static_cast<const uint8*>(Pixels) + (int64)Region.Y * StrideBytes + (int64)Region.X * 4;
	for (int32 Row = 0; Row < Region.Height; ++Row)
	{
		// The rows are copied one at a time because the texture's pitch and the source's stride
		// may differ; only Region.Width * 4 bytes of each row belong to the region.
		std::memcpy(static_cast<uint8*>(Locked) + (int64)Row * LockedPitch, Source + (int64)Row * StrideBytes, (size_t)Region.Width * 4);
	}
	SDL_UnlockTexture(Texture);
	Refresh();
	return true;
}

void FSDLWindow::Refresh()
{
	if (X11Presenter)
	{
		X11Presenter->Refresh();
		return;
	}
	// Before the first frame there is no texture, and so nothing to show again.
	if (!Renderer || !Texture)
	{
		return;
	}
	// The texture covers the whole window and replaces what was there, so nothing is cleared first.
	SDL_RenderCopy(Renderer, Texture, nullptr, nullptr);
	SDL_RenderPresent(Renderer);
}

void FSDLWindow::SetVSyncEnabled(bool bEnable)
{
	FGenericWindow::SetVSyncEnabled(bEnable);
	if (Renderer && SDL_RenderSetVSync(Renderer, bEnable ? 1 : 0) != 0)
	{
		UE_LOG(LogSDLApplication, Log, TEXT("The renderer cannot change vertical sync: %s"), *SDLError());
	}
}

// Asks for the window's own display mode first and the desktop's mode second, because a driver may
// report no rate for the first. Zero means that the rate is unknown.
float FSDLWindow::GetDisplayRefreshRate() const
{
	SDL_DisplayMode Mode = {};
	if (!Window || SDL_GetWindowDisplayMode(Window, &Mode) != 0 || Mode.refresh_rate <= 0)
	{
		SDL_DisplayMode Desktop = {};
		const int DisplayIndex = Window ? FMath::Max(SDL_GetWindowDisplayIndex(Window), 0) : 0;
		if (SDL_GetDesktopDisplayMode(DisplayIndex, &Desktop) != 0 || Desktop.refresh_rate <= 0)
		{
			return 0.f;
		}
		return (float)Desktop.refresh_rate;
	}
	return (float)Mode.refresh_rate;
}

void* FSDLWindow::GetOSWindowHandle() const
{
	return GetSDLNativeWindowHandle(Window);
}

// FSDLApplication

TSharedPtr<FSDLApplication> FSDLApplication::CreateIfDisplayAvailable()
{
	// SDL is not touched when an application is already active or when neither display variable is
	// set, so a machine without a display goes straight to the caller's fallback.
	if (GSDLApplicationActive || (!IsEnvironmentSet("DISPLAY") && !IsEnvironmentSet("WAYLAND_DISPLAY")))
	{
		return nullptr;
	}
	// SDL_MAIN_HANDLED says that the program has its own main, and SDL then expects this call
	// before it is initialised.
	SDL_SetMainReady();
	// Interrupts stay the process's business, not a quit event we might never read.
	SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
	// The click that focuses the window also counts as a click.
	SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
	// The hints have to be set before this point, since SDL reads the signal-handler hint while it
	// starts.
	if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
	{
		UE_LOG(LogSDLApplication, Log, TEXT("No display: %s"), *SDLError());
		return nullptr;
	}
	return TSharedPtr<FSDLApplication>(new FSDLApplication());
}

bool FSDLApplication::IsActive()
{
	return GSDLApplicationActive;
}

FSDLApplication::FSDLApplication()
	: GenericApplication(MakeShared<FSDLCursor>())
{
	GSDLApplicationActive = true;
	// Gamepads are optional: a failure is logged and the application runs on. The result is kept
	// so that the destructor only quits what was started.
	bGamepadsAvailable = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
	if (!bGamepadsAvailable)
	{
		UE_LOG(LogSDLApplication, Log, TEXT("No gamepad support: %s"), *SDLError());
	}
	// SDL sends SDL_TEXTINPUT only while text input is on, and typed characters reach OnKeyChar
	// through that event.
	SDL_StartTextInput();
}

FSDLApplication::~FSDLApplication()
{
	// Everything that uses a subsystem goes before the subsystem itself: the sound device, the
	// open pads, and then the windows and cursors that depend on video.
	CloseAudio();
	for (auto& Pair : Controllers)
	{
		SDL_GameControllerClose(Pair.Value);
	}
	Controllers.Empty();
	for (const TSharedRef<FSDLWindow>& Window : Windows)
	{
		Window->Destroy();
	}
	Windows.Empty();
	// System cursors must go before the video system does.
	static_cast<FSDLCursor*>(Cursor.Get())->ReleaseSystemCursors();
	if (bGamepadsAvailable)
	{
		SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
	}
	SDL_StopTextInput();
	SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
	SDL_Quit();
	// Cleared last, so a new application cannot be created while SDL is still shutting down.
	GSDLApplicationActive = false;
}

TSharedRef<FGenericWindow> FSDLApplication::MakeWindow()
{
	// The window has no native side yet and refuses frames until InitializeWindow has succeeded.
	return MakeShared<FSDLWindow>();
}

void FSDLApplication::InitializeWindow(const TSharedRef<FGenericWindow>& Window, const FGenericWindowDefinition& InDefinition, const TSharedPtr<FGenericWindow>& InParent, const bool bShowImmediately)
{
	// A window of another kind has no native side to create and gets the generic treatment.
	FSDLWindow* AsSDLWindow = dynamic_cast<FSDLWindow*>(&Window.Get());
	if (!AsSDLWindow)
	{
		GenericApplication::InitializeWindow(Window, InDefinition, InParent, bShowImmediately);
		return;
	}
	for (const TSharedRef<FSDLWindow>& Existing : Windows)
	{
		if (&Existing.Get() == AsSDLWindow)
		{
			// Already has its native window.
			return;
		}
	}
	TSharedRef<FSDLWindow> SDLWindow = StaticCastSharedRef<FSDLWindow>(Window);
	if (!SDLWindow->CreateNative(InDefinition, bShowImmediately))
	{
		// The window keeps its definition but shows nothing: Present answers false.
		SDLWindow->Destroy();
		return;
	}
	// Only windows whose native side exists are listed, so FindWindow can deliver events to them.
	// The newest one also becomes the cursor's fallback window.
	Windows.Add(SDLWindow);
	static_cast<FSDLCursor*>(Cursor.Get())->SetDefaultWindow(SDLWindow->GetSDLWindow());
}

TSharedPtr<FSDLWindow> FSDLApplication::FindWindow(uint32 WindowId) const
{
	for (const TSharedRef<FSDLWindow>& Window : Windows)
	{
		// Destroyed windows stay in the list until the next pump, so they are skipped here and
		// events still queued for them find no window.
		if (Window->GetSDLWindowId() == WindowId && !Window->IsDestroyed())
		{
			return Window;
		}
	}
	return nullptr;
}

FVector2D FSDLApplication::GetCursorPos() const
{
	return Cursor->GetPosition();
}

void FSDLApplication::SetHighPrecisionMouseMode(const bool bEnable, const TSharedPtr<FGenericWindow>& InWindow)
{
	GenericApplication::SetHighPrecisionMouseMode(bEnable, InWindow);
	// In relative mode SDL hides the cursor and keeps reporting movement after the pointer would
	// have met the edge of the screen.
	SDL_SetRelativeMouseMode(bEnable ? SDL_TRUE : SDL_FALSE);
}

void FSDLApplication::PumpMessages(const float TimeDelta)
{
	// Destroyed windows are dropped here rather than when destroyed, so no event refers to a
	// window that went away in the middle of a pump.
	for (int32 Index = Windows.Num() - 1; Index >= 0; --Index)
	{
		// The loop runs backwards so that removing an entry does not shift one that has not been
		// checked yet.
		if (Windows[Index]->IsDestroyed())
		{
			Windows.RemoveAt(Index);
		}
	}
	SDL_Event Event;
	while (SDL_PollEvent(&Event))
	{
		ProcessEvent(Event);
	}
}

void FSDLApplication::WaitForMessages(double MaxSeconds)
{
	// The wait is limited to between 0 and 60 seconds before the conversion to int. The fraction
	// is cut off: 0.0167 s waits 16 ms, and anything under 1 ms returns at once.
	const int TimeoutMs = (int)FMath::Clamp(MaxSeconds * 1000.0, 0.0, 60000.0);
	if (TimeoutMs > 0)
	{
		// No event pointer: whatever woke us stays queued for the next pump.
		SDL_WaitEventTimeout(nullptr, TimeoutMs);
	}
}

void FSDLApplication::ProcessEvent(const SDL_Event& Event)
{
	switch (Event.type)
	{
		case SDL_WINDOWEVENT:
			ProcessWindowEvent(Event);
			break;
		case SDL_KEYDOWN:
		case SDL_KEYUP:
			ProcessKeyEvent(Event);
			break;
		case SDL_TEXTINPUT:
		{
			// One event can carry several characters as UTF-8. They are converted first, and each
			// resulting unit is sent as a separate, non-repeated character.
			const FUTF8ToTCHAR Text(Event.text.text);
			for (int32 Index = 0; Index < Text.Length(); ++Index)
			{
				MessageHandler->OnKeyChar(Text.Get()[Index], false);
			}
			break;
		}
		case SDL_MOUSEMOTION:
			if (bUsingHighPrecisionMouseInput)
			{
				MessageHandler->OnRawMouseMove(Event.motion.xrel, Event.motion.yrel);
			}
			else
			{
				MessageHandler->OnMouseMove();
			}
			break;
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
		{
			const EMouseButtons::Type Button = SDLInput::MouseButtonFromSDL(Event.button.button);
			if (Button == EMouseButtons::Invalid)
			{
				break;
			}
			const FVector2D Pos((float)Event.button.x, (float)Event.button.y);
			if (Event.type == SDL_MOUSEBUTTONUP)
			{
				MessageHandler->OnMouseUp(Button, Pos);
			}
			else if (Event.button.clicks >= 2 && Event.button.clicks % 2 == 0)
			{
				// SDL keeps counting quick clicks, so even counts are the second half of a pair:
				// clicks 1 to 4 arrive as down, double, down, double.
				MessageHandler->OnMouseDoubleClick(FindWindow(Event.button.windowID), Button, Pos);
			}
			else
			{
				MessageHandler->OnMouseDown(FindWindow(Event.button.windowID), Button, Pos);
			}
			break;
		}
		case SDL_MOUSEWHEEL:
		{
			float Delta = Event.wheel.preciseY;
			if (Event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
			{
				// A flipped direction means that the system has already reversed the sign;
				// negating it gives scrolling one meaning on every setup.
				Delta = -Delta;
			}
			// A purely horizontal scroll has no vertical part and is not reported.
			if (Delta != 0.0f)
			{
				MessageHandler->OnMouseWheel(Delta, GetCursorPos());
			}
			break;
		}
		case SDL_CONTROLLERDEVICEADDED:
		case SDL_CONTROLLERDEVICEREMOVED:
		case SDL_CONTROLLERBUTTONDOWN:
		case SDL_CONTROLLERBUTTONUP:
		case SDL_CONTROLLERAXISMOTION:
			ProcessGamepadEvent(Event);
			break;
		default:
			// SDL_QUIT follows the close of the last window, which was already told.
			break;
	}
}

void FSDLApplication::ProcessWindowEvent(const SDL_Event& Event)
{
	// Events for a window that is unknown or already destroyed are dropped.
	const TSharedPtr<FSDLWindow> Window = FindWindow(Event.window.windowID);
	if (!Window)
	{
		return;
	}
	switch (Event.window.event)
	{
		case SDL_WINDOWEVENT_SIZE_CHANGED:
		{
			int32 Width = 0;
			int32 Height = 0;
			// Asked of the window rather than taken from the event, whose numbers are in window
			// units and not always in pixels.
			Window->GetClientSize(Width, Height);
			MessageHandler->OnSizeChanged(Window.ToSharedRef(), Width, Height, false);
			break;
		}
		case SDL_WINDOWEVENT_EXPOSED:
			// Frames are only presented when something changed; an uncovered window needs the last one.
			Window->Refresh();
			break;
		case SDL_WINDOWEVENT_MINIMIZED:
			// Minimizing is reported as a size of 0 by 0 with the last argument true; ordinary
			// size changes pass false.
			MessageHandler->OnSizeChanged(Window.ToSharedRef(), 0, 0, true);
			break;
		case SDL_WINDOWEVENT_FOCUS_GAINED:
			MessageHandler->OnApplicationActivationChanged(true);
			break;
		case SDL_WINDOWEVENT_FOCUS_LOST:
			// The key-up of a modifier held while focus left never arrives.
			ModifierKeys = FModifierKeysState();
			MessageHandler->OnApplicationActivationChanged(false);
			break;
		case SDL_WINDOWEVENT_CLOSE:
			// The handler is only told; nothing here destroys the window.
			MessageHandler->OnWindowClose(Window.ToSharedRef());
			break;
		default:
			break;
	}
}

void FSDLApplication::ProcessKeyEvent(const SDL_Event& Event)
{
	// Zero stands for a key with no usable code, which is ignored altogether.
	const int32 KeyCode = SDLInput::KeyCodeFromEvent(Event.key.keysym.scancode, Event.key.keysym.sym);
	if (KeyCode == 0)
	{
		return;
	}
	const uint32 CharCode = FInputKeyManager::GetCharacterCode((uint32)KeyCode);
	const bool bIsRepeat = Event.key.repeat != 0;
	const bool bDown = Event.type == SDL_KEYDOWN;
	// Repeats must not reach the modifier state: Caps Lock toggles on every press it is given, so
	// holding it down would flip it again and again.
	if (!bIsRepeat)
	{
		// Updated before the handler is called, so code that reads the modifiers during OnKeyDown
		// or OnKeyUp sees this key included.
		ModifierKeys.SetKeyState(FInputKeyManager::Get().GetKeyFromCodes((uint32)KeyCode, CharCode), bDown);
	}
	if (!bDown)
	{
		MessageHandler->OnKeyUp(KeyCode, CharCode, false);
		return;
	}
	MessageHandler->OnKeyDown(KeyCode, CharCode, bIsRepeat);
	// Text input leaves out the characters of editing keys; other platforms deliver them.
	if (const TCHAR Control = SDLInput::ControlCharacterForKeyCode(KeyCode))
	{
		MessageHandler->OnKeyChar(Control, bIsRepeat);
	}
}

// DeviceIndex is only a position in SDL's current device list. The instance id stays with the pad
// while it is connected, so the maps and later events use that.
void FSDLApplication::OpenController(int32 DeviceIndex)
{
	if (!SDL_IsGameController(DeviceIndex))
	{
		return;
	}
	const SDL_JoystickID InstanceId = SDL_JoystickGetDeviceInstanceID(DeviceIndex);
	// A pad that is announced twice must not be opened again or take a second slot.
	if (Controllers.Contains(InstanceId))
	{
		return;
	}
	SDL_GameController* Controller = SDL_GameControllerOpen(DeviceIndex);
	if (!Controller)
	{
		UE_LOG(LogSDLApplication, Warning, TEXT("Could not open gamepad %d: %s"), DeviceIndex, *SDLError());
		return;
	}
	// The slot is taken only after the pad has opened, so a failure uses up no number. This
	// number, not SDL's id, is what the handler receives.
	const int32 ControllerId = GamepadSlots.Add(InstanceId);
	SDL_GameControllerSetPlayerIndex(Controller, ControllerId);
	Controllers.Add(InstanceId, Controller);
}

void FSDLApplication::CloseController(int32 InstanceId)
{
	SDL_GameController** Controller = Controllers.Find(InstanceId);
	if (!Controller)
	{
		return;
	}
	// The slot number is fetched while being given up, because the releases below still have to
	// name the controller they belong to.
	const int32 ControllerId = GamepadSlots.Remove(InstanceId);
	// Nothing stays pressed on a pad that went away.
	HeldButtons.ReleaseAll(ControllerId, [this](FName Key, int32 Id)
						   { MessageHandler->OnControllerButtonReleased(Key, Id, false); });
	// Controller points into the map, so it must be used before the entry is removed.
	SDL_GameControllerClose(*Controller);
	Controllers.Remove(InstanceId);
}

void FSDLApplication::ProcessGamepadEvent(const SDL_Event& Event)
{
	if (Event.type == SDL_CONTROLLERDEVICEADDED)
	{
		// The same field means different things: a device index when a pad is added, an instance
		// id when one is removed.
		OpenController(Event.cdevice.which);
		return;
	}
	if (Event.type == SDL_CONTROLLERDEVICEREMOVED)
	{
		CloseController(Event.cdevice.which);
		return;
	}
	const int32 InstanceId = Event.type == SDL_CONTROLLERAXISMOTION ? Event.caxis.which : Event.cbutton.which;
	const int32 ControllerId = GamepadSlots.Find(InstanceId);
	// Input from a pad that was never opened, or is already closed, has no slot and is dropped.
	if (ControllerId == INDEX_NONE)
	{
		return;
	}
	if (Event.type == SDL_CONTROLLERAXISMOTION)
	{
		const FName AxisKey = SDLInput::GamepadAxisKey(Event.caxis.axis);
		if (AxisKey == NAME_None)
		{
			return;
		}
		const float Value = SDLInput::GamepadAxisValue(Event.caxis.axis, Event.caxis.value);
		MessageHandler->OnControllerAnalog(AxisKey, ControllerId, Value);
		// A trigger is reported twice over: as an analog value on every motion, and as a button
		// once it passes the threshold.
		const FName TriggerKey = SDLInput::GamepadTriggerButtonKey(Event.caxis.axis);
		if (TriggerKey != NAME_None)
		{
			// Motion events keep arriving while a trigger moves, so each goes through HeldButtons,
			// and a press or release is sent only when that answers true. A value exactly on the
			// threshold counts as released.
			const bool bPulled = Value > SDLInput::TriggerPressThreshold;
			if (bPulled && HeldButtons.Press(TriggerKey, ControllerId))
			{
				MessageHandler->OnControllerButtonPressed(TriggerKey, ControllerId, false);
			}
			else if (!bPulled && HeldButtons.Release(TriggerKey, ControllerId))
			{
				MessageHandler->OnControllerButtonReleased(TriggerKey, ControllerId, false);
			}
		}
		return;
	}
	const FName ButtonKey = SDLInput::GamepadButtonKey(Event.cbutton.button);
	if (ButtonKey == NAME_None)
	{
		return;
	}
	if (Event.type == SDL_CONTROLLERBUTTONDOWN)
	{
		if (HeldButtons.Press(ButtonKey, ControllerId))
		{
			MessageHandler->OnControllerButtonPressed(ButtonKey, ControllerId, false);
		}
	}
	else if (HeldButtons.Release(ButtonKey, ControllerId))
	{
		MessageHandler->OnControllerButtonReleased(ButtonKey, ControllerId, false);
	}
}

void FSDLApplication::Tick(const float TimeDelta)
{
	// These presses carry true as their last argument to mark them as repeats; first presses from
	// ProcessGamepadEvent carry false.
	HeldButtons.Tick(TimeDelta, [this](FName Key, int32 ControllerId)
					 { MessageHandler->OnControllerButtonPressed(Key, ControllerId, true); });
	FeedAudio(TimeDelta);
}

void FSDLApplication::SetAudioOutputSource(const TSharedPtr<IAudioOutputSource>& InSource)
{
	GenericApplication::SetAudioOutputSource(InSource);
	// Swapping one source for another leaves the open device alone, and the next FeedAudio draws
	// from the new one. Removing the source closes the device.
	if (AudioSource && AudioDevice == 0)
	{
		OpenAudio();
	}
	else if (!AudioSource)
	{
		CloseAudio();
	}
}

void FSDLApplication::OpenAudio()
{
	if (!bAudioInitialised)
	{
		// On failure the flag stays false, so setting a source again makes another attempt.
		if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
		{
			UE_LOG(LogSDLApplication, Warning, TEXT("No sound output: %s"), *SDLError());
			return;
		}
		bAudioInitialised = true;
	}
	SDL_AudioSpec Wanted = {};
	Wanted.freq = IAudioOutputSource::SampleRate;
	Wanted.format = AUDIO_F32SYS;
	Wanted.channels = (Uint8)IAudioOutputSource::NumChannels;
	Wanted.samples = 1024;
	// No callback: samples are queued from the game thread, so the source is never called from
	// another thread. The library converts to whatever the device takes.
	Wanted.callback = nullptr;
	SDL_AudioSpec Obtained = {};
	AudioDevice = SDL_OpenAudioDevice(nullptr, 0, &Wanted, &Obtained, 0);
	if (AudioDevice == 0)
	{
		UE_LOG(LogSDLApplication, Warning, TEXT("Could not open the sound output: %s"), *SDLError());
		return;
	}
	// SDL opens devices paused; nothing would be heard without this.
	SDL_PauseAudioDevice(AudioDevice, 0);
}

void FSDLApplication::CloseAudio()
{
	if (AudioDevice != 0)
	{
		SDL_ClearQueuedAudio(AudioDevice);
		SDL_CloseAudioDevice(AudioDevice);
		AudioDevice = 0;
	}
	// Tracked apart from the device, because the subsystem may have started although no device
	// could be opened. It is quit only after the device is closed.
	if (bAudioInitialised)
	{
		SDL_QuitSubSystem(SDL_INIT_AUDIO);
		bAudioInitialised = false;
	}
}

void FSDLApplication::FeedAudio(float TimeDelta)
{
	if (AudioDevice == 0 || !AudioSource)
	{
		return;
	}
	// Keep about two frames (at least 50 ms, at most 250 ms) queued: enough to ride out an
	// uneven frame, little enough that a sound starts soon after the game asks for it.
	const double AheadSeconds = FMath::Clamp(2.0 * (double)TimeDelta, 0.05, 0.25);
	// At 60 frames a second, 2 * 0.0167 = 0.033 s is raised to 0.05; a frame of 0.1 s asks for
	// 0.2; a stall of one second is held to 0.25. A sound frame is one sample for each channel.
	const int32 TargetFrames = (int32)(AheadSeconds * IAudioOutputSource::SampleRate);
	const int32 BytesPerFrame = (int32)sizeof(float) * IAudioOutputSource::NumChannels;
	const int32 QueuedFrames = (int32)(SDL_GetQueuedAudioSize(AudioDevice) / (Uint32)BytesPerFrame);
	// Only the shortfall is generated, so short ticks do not pile up delay; when enough is queued,
	// the source is not called at all.
	const int32 MissingFrames = TargetFrames - QueuedFrames;
	if (MissingFrames <= 0)
	{
		return;
	}
	// The buffer is not cleared, so GenerateFrames has to write every sample of the frames it is
	// asked for.
	AudioScratch.SetNumUninitialized(MissingFrames * IAudioOutputSource::NumChannels);
	AudioSource->GenerateFrames(AudioScratch.GetData(), MissingFrames);
	for (float& Sample : AudioScratch)
	{
		// Sounds mixed together can exceed the range of the float format, which runs from -1 to 1.
		Sample = FMath::Clamp(Sample, -1.0f, 1.0f);
	}
	SDL_QueueAudio(AudioDevice, AudioScratch.GetData(), (Uint32)(MissingFrames * BytesPerFrame));
}
