#pragma once

#include "CoreMinimal.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

class SWidget;

enum EMoviePlaybackType
{
	MT_Normal = 0,
	MT_Looped,
	MT_LoadingLoop,
	MT_MAX
};

// What to show during the next blocking map load.
struct MOVIEPLAYER_API FLoadingScreenAttributes
{
	// Something to show: a widget or a movie.
	bool IsValid() const { return WidgetLoadingScreen.IsValid() || MoviePaths.Num() > 0; }

	TSharedPtr<SWidget> WidgetLoadingScreen;
	// Movies are not played by this platform's loading screen; the widget is shown in their place.
	TArray<FString> MoviePaths;
	// Real seconds the screen stays at least, even when the load is quicker (capped at 10 s).
	float MinimumLoadingScreenDisplayTime = -1.f;
	bool bAutoCompleteWhenLoadingCompletes = true;
	bool bMoviesAreSkippable = true;
	// Waits for StopMovie after the load. Nothing can call it while the game thread waits (no
	// input reaches the loading screen here), so this only keeps the minimum display time.
	bool bWaitForManualStop = false;
	bool bAllowInEarlyStartup = false;
	bool bAllowEngineTick = false;
	EMoviePlaybackType PlaybackType = MT_Normal;
};

// Paints a widget tree on its own with a software renderer of its own: the loading screen's
// drawing, apart from the UI application's frame.
class MOVIEPLAYER_API FLoadingScreenPainter
{
public:
	// Prepass, paint (ticking the widgets on the way) and rasterise at Size pixels, the widgets laid
	// out at LayoutScale pixels per unit.
	void Paint(SWidget& Widget, FIntPoint Size, double CurrentTime, float DeltaTime, float LayoutScale = 1.f);
	const FSlateFrameBuffer& GetFrame() const { return Frame; }
	FSlateFrameBuffer& GetFrame() { return Frame; }
	// What the renderer kept to paint the next frame quickly goes; the last frame stays.
	void ReleaseMemory();
	// The last frame goes too.
	void ReleaseFrame();

private:
	FSlateSoftwareRenderer Renderer;
	FSlateWindowElementList Elements;
	FSlateFrameBuffer Frame;
	uint64 FrameNumber = 0;
};

// The loading screen of blocking map loads. A PreLoadMap listener hands it a widget with
// SetupLoadingScreen; when the load starts (FEngineLoadingHooks::BlockingLoadStarted) a second
// thread paints that widget about 60 times a second until the load ends
// (BlockingLoadFinished), and the thread is joined before LoadMap goes on. The set-up is used for
// one load.
//
// What runs on the movie thread: the widget tree's SlatePrepass, Tick and Paint, and the getters of
// its attributes. Safe there:
// - widgets made for the loading screen and not in the UI application's window, given to
//   SetupLoadingScreen and not touched by the game thread until the load is over;
// - attributes bound to functions that read data shared through thread-safe shared pointers and
//   written with atomics (a progress value), or constant after the set-up (texts, brushes);
// - text (the glyph cache is locked), boxes, borders, overlays, progress bars, images of colour
//   or of image files, and images of a texture that something on the game thread keeps
//   referenced for the whole load (its pixels are copied once, under a lock, and kept).
// Not safe there: anything of FSlateApplication (focus, hover, mouse capture, WasPaintedLastFrame,
// widget paths), adding or removing children, making or destroying widgets, and reading UObjects
// in attribute functions (a UMG widget, a texture's properties) while the game thread changes or
// collects them. Hover, focus and input are never given to the loading screen.
class MOVIEPLAYER_API IGameMoviePlayer
{
public:
	virtual ~IGameMoviePlayer() = default;

	// False on the command line switch -nomovie (servers and tools start with it).
	virtual bool IsMovieEnabled() const = 0;
	virtual void SetupLoadingScreen(const FLoadingScreenAttributes& InLoadingScreenAttributes) = 0;
	virtual bool LoadingScreenIsPrepared() const = 0;
	// Starts the loading screen's thread with the set-up; false when disabled, when nothing was set
	// up or when it already plays.
	virtual bool PlayMovie() = 0;
	// Asks the screen to end; WaitForMovieToFinish joins it.
	virtual void StopMovie() = 0;
	// Waits for the minimum display time, stops the thread and joins it; the set-up is let go.
	virtual void WaitForMovieToFinish(bool bEnterLoadingLoop = false) = 0;
	virtual bool IsLoadingFinished() const = 0;
	virtual bool IsMovieCurrentlyPlaying() const = 0;

	// Called on the movie thread with each painted frame (a windowed host puts it on the screen).
	// Set or cleared only while nothing plays.
	virtual void SetFramePresenter(TFunction<void(const FSlateFrameBuffer&)> InPresenter) = 0;
	// Pixels painted; the UI application's viewport size when it runs, else 1280 x 720.
	virtual void SetPaintSizeOverride(FIntPoint InSize) = 0;
	// Frames painted in the current or last blocking load (or playback outside a load), and the
	// real seconds the last playback lasted.
	virtual int32 GetNumPaints() const = 0;
	virtual double GetLastPlaybackSeconds() const = 0;
	// The last frame painted, once the thread has been joined (game thread).
	virtual const FSlateFrameBuffer& GetLastFrame() const = 0;
	// Lets go of the last frame's pixels (a whole screen's worth, otherwise held until the next
	// load) once whoever wanted it has read it; GetLastFrame is empty after. Game thread, while
	// nothing plays.
	virtual void ReleaseLastFrame() = 0;
};

// The process's movie player, made on first use (it then follows every blocking load).
MOVIEPLAYER_API IGameMoviePlayer* GetMoviePlayer();
MOVIEPLAYER_API IGameMoviePlayer& GetMoviePlayerRef();
MOVIEPLAYER_API bool IsMoviePlayerEnabled();
