#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "GenericPlatform/GenericApplication.h"
#include "SDL/SDLInput.h"
#include "SDL/X11FramePresenter.h"

#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
struct _SDL_GameController;
union SDL_Event;

// Set to "renderer" (as a hint, or as an environment variable of that name) to send frames
// through the windowing library's renderer even where the window could take them directly.
#define TALMER_HINT_FRAME_PRESENTER "TALMER_FRAME_PRESENTER"

class FSDLCursor : public ICursor
{
public:
	// ICursor
	virtual FVector2D GetPosition() const override;
	virtual void SetPosition(const int32 X, const int32 Y) override;
	virtual EMouseCursor::Type GetType() const override { return Type; }
	virtual void SetType(const EMouseCursor::Type InNewCursor) override;
	virtual void Show(bool bShow) override;
	virtual bool IsShown() const override { return bIsShown && Type != EMouseCursor::None; }

	// Where SetPosition warps to while no window has the mouse.
	void SetDefaultWindow(SDL_Window* InWindow) { DefaultWindow = InWindow; }
	// Before the video system shuts down; the cursor stays usable and makes new ones on demand.
	void ReleaseSystemCursors();

private:
	void ApplyVisibility();

	SDL_Window* DefaultWindow = nullptr;
	TMap<int32, SDL_Cursor*> SystemCursors;
	EMouseCursor::Type Type = EMouseCursor::Default;
	bool bIsShown = true;
};

class FSDLWindow : public FGenericWindow
{
public:
	~FSDLWindow();

	// False when the native window or its renderer cannot be made.
	bool CreateNative(const FGenericWindowDefinition& InDefinition, bool bShowImmediately);
	uint32 GetSDLWindowId() const { return WindowId; }
	SDL_Window* GetSDLWindow() const { return Window; }

	// FGenericWindow
	virtual void ReshapeWindow(int32 X, int32 Y, int32 Width, int32 Height) override;
	virtual void SetWindowMode(EWindowMode::Type InNewWindowMode) override;
	virtual void GetClientSize(int32& OutWidth, int32& OutHeight) const override;
	virtual void SetTitle(const FString& InTitle) override;
	virtual void Show() override;
	virtual void Hide() override;
	virtual void Destroy() override;
	virtual bool PresentRegion(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, const FFrameRegion& Changed,
							   EFramePixelFormat Format = EFramePixelFormat::BGRA8) override;
	virtual void* GetFrameInPlace(int32 Width, int32 Height, bool& bOutHoldsLastFrame) override;
	virtual bool PresentInPlace(const FFrameRegion& Changed) override;
	virtual void SetVSyncEnabled(bool bEnable) override;
	virtual float GetDisplayRefreshRate() const override;
	virtual void* GetOSWindowHandle() const override;

	// Shows the last frame again (the window was uncovered or changed size).
	void Refresh();
	// Which way frames take to this window now.
	EFramePresentPath GetPresentPath() const { return X11Presenter ? X11Presenter->GetPath() : EFramePresentPath::Renderer; }

private:
	void ApplyWindowMode();
	void ReleaseNative();
	bool CreateRenderer();
	bool EnsureTexture(int32 Width, int32 Height, EFramePixelFormat Format);
	bool PresentThroughRenderer(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, EFramePixelFormat Format);

	SDL_Window* Window = nullptr;
	// Frames go straight to the X11 window when it is one, else through the renderer.
	std::unique_ptr<FX11FramePresenter> X11Presenter;
	SDL_Renderer* Renderer = nullptr;
	SDL_Texture* Texture = nullptr;
	uint32 WindowId = 0;
	int32 TextureWidth = 0;
	int32 TextureHeight = 0;
	EFramePixelFormat TextureFormat = EFramePixelFormat::BGRA8;
};

// The windowed host: one window (or more), keyboard, mouse, gamepads and sound through the
// windowing library. Only made when a display can be opened.
class FSDLApplication : public GenericApplication
{
public:
	// Null when there is no display or the video system does not start.
	static TSharedPtr<FSDLApplication> CreateIfDisplayAvailable();
	// True while an instance lives (the clipboard and DPI queries then go to the desktop).
	static bool IsActive();

	~FSDLApplication();

	// GenericApplication
	virtual void PumpMessages(const float TimeDelta) override;
	virtual void WaitForMessages(double MaxSeconds) override;
	virtual void Tick(const float TimeDelta) override;
	virtual TSharedRef<FGenericWindow> MakeWindow() override;
	virtual void InitializeWindow(const TSharedRef<FGenericWindow>& Window, const FGenericWindowDefinition& InDefinition, const TSharedPtr<FGenericWindow>& InParent, const bool bShowImmediately) override;
	virtual FModifierKeysState GetModifierKeys() const override { return ModifierKeys; }
	virtual bool IsGamepadAttached() const override { return Controllers.Num() > 0; }
	virtual void SetHighPrecisionMouseMode(const bool bEnable, const TSharedPtr<FGenericWindow>& InWindow) override;
	virtual void SetAudioOutputSource(const TSharedPtr<IAudioOutputSource>& InSource) override;

private:
	FSDLApplication();

	void ProcessEvent(const SDL_Event& Event);
	void ProcessWindowEvent(const SDL_Event& Event);
	void ProcessKeyEvent(const SDL_Event& Event);
	void ProcessGamepadEvent(const SDL_Event& Event);
	void OpenController(int32 DeviceIndex);
	void CloseController(int32 InstanceId);
	TSharedPtr<FSDLWindow> FindWindow(uint32 WindowId) const;
	FVector2D GetCursorPos() const;

	void OpenAudio();
	void CloseAudio();
	void FeedAudio(float TimeDelta);

	TArray<TSharedRef<FSDLWindow>> Windows;
	TMap<int32, _SDL_GameController*> Controllers;
	FGamepadSlots GamepadSlots;
	FHeldGamepadButtons HeldButtons;
	FModifierKeysState ModifierKeys;
	TArray<float> AudioScratch;
	uint32 AudioDevice = 0;
	bool bGamepadsAvailable = false;
	bool bAudioInitialised = false;
};

// The native handle of a window (an X11 window id), null when the video driver has none.
void* GetSDLNativeWindowHandle(SDL_Window* Window);
