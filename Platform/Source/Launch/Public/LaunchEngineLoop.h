#pragma once

#include "CoreMinimal.h"
#include "Delegates/IDelegateInstance.h"
#include "Engine/EngineLoop.h"
#include "Templates/SharedPointer.h"

#include <atomic>

class FEngineAudioOutput;
class FGenericWindow;
class GenericApplication;

// How the program meets the player.
enum class ELaunchMode : uint8
{
	// A window when a display can be opened, headless otherwise. -headless or -nullrhi on the
	// command line force headless.
	Auto,
	Windowed,
	Headless,
};

struct FLaunchParams
{
	// Set as the process command line when not empty (switches below are read from the process
	// command line either way).
	FString CommandLine;
	// Empty: the project directory already set (FPaths::ProjectDir).
	FString ProjectDir;
	// Empty: the name already set (FApp::GetProjectName).
	FString ProjectName;
	// Loaded after the UI module and before the engine boots (the game's own module).
	TArray<FName> GameModules;
	ELaunchMode Mode = ELaunchMode::Auto;
	// Empty: the project's name.
	FString WindowTitle;
	// The map, game instance and players. In a windowed run the clock is real and frames measure
	// it; headless runs step the virtual clock by FixedStep and never sleep.
	FEngineLoopParams Engine;
	// Run() ends after this much game time; 0 runs until the engine is asked to exit. Headless
	// runs always end (HeadlessSeconds when this is 0). -Seconds=N on the command line sets it.
	double MaxSeconds = 0.0;
	// Headless runs that talk to another process (a server and its clients) keep the real clock
	// and measure their frames: the other side does not step with this one.
	bool bRealClock = false;
	double HeadlessSeconds = 3.0;
	// Run() ends after this many frames (0: no bound).
	int64 MaxFrames = 0;
	// Each frame is noted in the frame log (GetFrameLog), the most recent MaxFrameLog of them.
	// -FrameLog on the command line turns it on; -FrameLog=<file> also names the file Exit writes
	// it to, one comma-separated line a frame (a relative name is under the project's Saved/Logs).
	bool bRecordFrames = false;
	int32 MaxFrameLog = 4096;
	FString FrameLogFile;
	// Headless: a picture of the viewport after this much game time (earlier when the run is
	// shorter), written under Saved/Screenshots/ by this name. Empty name: no picture.
	FString HeadlessScreenshotName = TEXT("Launch");
	double HeadlessScreenshotSeconds = 2.0;
};

// One frame as the loop ran it, in real time.
struct FLaunchFrameRecord
{
	int64 Frame = 0;
	// When the frame began and how long it worked (pacing and idle sleep left out).
	double StartSeconds = 0.0;
	double WorkSeconds = 0.0;
	// Pixels drawn again, and whether the frame reached the window.
	int64 PaintedPixels = 0;
	bool bPresented = false;
};

// The engine as a program runs it, on top of FEngineLoop: the command line, project, config,
// culture and modules (the UI among them) come first; then the platform application (a window
// when there is a display), the Slate application as its message handler, the engine boot, the
// window at the resolution and window mode of the game user settings, and sound out of the
// engine's audio device.
//
// Each frame: the engine frame (the platform's input is pumped and the platform ticked in the
// engine's input stage, the UI paints and renders into the window what changed), then the window
// follows any newly applied video mode and vertical sync, then, in a windowed run only, the loop
// paces itself: frames keep to the beat of the frame-rate limit, or of the display's refresh
// when there is none; and when a frame changed nothing on screen, the loop sleeps until the next
// platform message (or a tenth of a second at most) instead, so an idle menu costs almost nothing
// and input that wakes it is handled by the very next frame. It ends when the engine is asked to
// exit or the player closes the window.
//
// In a windowed run the loading screen of a blocking map load reaches the window too: its frames
// are presented from the movie thread while the game thread waits in the load (see
// StartLoadingScreenPresents for why that is safe), and the frame after the load presents the
// UI's frame whole.
class LAUNCH_API FLaunchLoop
{
public:
	FLaunchLoop();
	~FLaunchLoop();
	FLaunchLoop(const FLaunchLoop&) = delete;
	FLaunchLoop& operator=(const FLaunchLoop&) = delete;

	// Everything before the engine; false when the project directory does not exist.
	bool PreInit(const FLaunchParams& InParams);
	// Boots the engine into its first map and opens the window. PreInit first when it has not run.
	bool Init();
	// One frame; false once the engine was asked to exit.
	bool Tick();
	// Frames until an exit request, the window closing or the run's bounds; headless runs write
	// their screenshot. Returns the process exit code (0 when the run went as asked).
	int32 Run();
	// Shuts the engine, the window, the UI and the platform down again.
	void Exit();

	bool IsWindowed() const { return bWindowed; }
	bool IsInitialized() const { return bEngineInitialized; }
	const FLaunchParams& GetParams() const { return Params; }
	TSharedPtr<GenericApplication> GetPlatformApplication() const { return PlatformApplication; }
	// The native window (null when headless).
	TSharedPtr<FGenericWindow> GetWindow() const { return Window; }
	TSharedPtr<FEngineAudioOutput> GetAudioOutput() const { return AudioOutput; }
	// Frames run and game time passed since Init.
	int64 GetFrameCount() const { return FrameCount; }
	double GetElapsedSeconds() const { return ElapsedSeconds; }
	// Whether the last frame changed nothing on screen (so the loop slept until a message), and
	// how often that happened.
	bool IsIdle() const { return bIdle; }
	int64 GetIdleWaitCount() const { return IdleWaitCount; }
	// The frames noted so far, oldest first (empty unless recording).
	// The file the frame log was written to by Exit, else empty.
	const FString& GetWrittenFrameLogFile() const { return WrittenFrameLogFile; }
	const TArray<FLaunchFrameRecord>& GetFrameLog() const { return FrameLog; }
	void ClearFrameLog() { FrameLog.Reset(); }
	// Seconds between two frames while something moves.
	double GetFramePeriod() const;
	// The headless picture once written, else empty.
	const FString& GetScreenshotFilename() const { return ScreenshotFilename; }

	// The launch switches of a command line: the mode (-headless, -nullrhi; -windowed is the
	// window mode and does not force a window) and the length of the run (-Seconds=N).
	static ELaunchMode ParseMode(const TCHAR* CommandLine, ELaunchMode Default);
	static double ParseSeconds(const TCHAR* CommandLine, double Default);

private:
	void CreatePlatform();
	void OpenWindow();
	// Makes the window (or the headless viewport) show the video mode the display model applied.
	void FollowVideoMode(bool bForce);
	void StartAudio();
	void StopAudio();
	// In a windowed run the loading screen of a blocking load is shown in the window.
	void StartLoadingScreenPresents();
	void StopLoadingScreenPresents();
	void PaceFrame();
	void PrepareNextFrames();
	void RecordFrame(double FrameStart);
	void WriteFrameLog();
	void UpdateHeadlessScreenshot();
	void WriteScreenshotNow();
	void HandleProcessInput(float DeltaSeconds);
	void HandleWindowCloseRequested();
	bool HasRunEnded() const;

	FLaunchParams Params;
	TSharedPtr<GenericApplication> PlatformApplication;
	TSharedPtr<FGenericWindow> Window;
	TSharedPtr<FEngineAudioOutput> AudioOutput;
	FDelegateHandle ProcessInputHandle;
	FDelegateHandle WindowCloseHandle;
	FDelegateHandle PreLoadMapHandle;
	FString ScreenshotFilename;
	TArray<FLaunchFrameRecord> FrameLog;
	FString WrittenFrameLogFile;
	double ElapsedSeconds = 0.0;
	double RunSeconds = 0.0;
	double NextFrameTime = 0.0;
	int64 FrameCount = 0;
	int64 IdleWaitCount = 0;
	int32 SeenVideoModeChanges = -1;
	bool bPreInitialized = false;
	bool bEngineInitialized = false;
	bool bWindowed = false;
	bool bConfigOwned = false;
	bool bScreenshotRequested = false;
	bool bWindowClosed = false;
	bool bIdle = false;
	bool bLoadingScreenPresents = false;
	// Set on the movie thread when one of its frames reached the window.
	std::atomic<bool> bLoadingScreenPresented{false};
};
