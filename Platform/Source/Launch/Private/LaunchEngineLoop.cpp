#include "LaunchEngineLoop.h"

#include "AudioDevice.h"
#include "CoreGlobals.h"
#include "Engine/DisplayModel.h"
#include "Engine/Engine.h"
#include "EngineAudioOutput.h"
#include "Framework/Application/SlateApplication.h"
#include "GenericPlatform/GenericApplication.h"
#include "GenericPlatform/GenericWindow.h"
#include "HAL/PlatformApplication.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Internationalization/Internationalization.h"
#include "LaunchDesktop.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "MoviePlayer.h"
#include "Null/NullApplication.h"
#include "Rendering/SceneRenderer.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Rendering/SlateViewportScene.h"
#include "UMGModule.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UnrealClient.h"
#include "Widgets/SWindow.h"

#include <SDL.h>
#include <malloc.h>

DEFINE_LOG_CATEGORY_STATIC(LogLaunch, Log, All);

// The UI module plugs itself into the engine's frame; the launch layer is what brings it into
// every program that runs the engine.
TALMER_LINK_MODULE(UMG)

namespace
{
	// The pace when neither a limit is set nor the display says how fast it refreshes.
	constexpr float DefaultFrameRate = 60.0f;
	// The longest an idle window sleeps without a message: timers, the sound queue and anything
	// that starts moving by itself are looked at this often.
	constexpr double IdleWakeSeconds = 0.1;
	// Handing freed heap pages back takes a few milliseconds (about 3 after a settings screen).
	constexpr double HeapTrimSlackSeconds = 0.005;
}

FLaunchLoop::FLaunchLoop() = default;

FLaunchLoop::~FLaunchLoop()
{
	Exit();
}

ELaunchMode FLaunchLoop::ParseMode(const TCHAR* CommandLine, ELaunchMode Default)
{
	// "-headless" and "--headless" alike.
	if (FParse::Param(CommandLine, TEXT("headless")) || FParse::Param(CommandLine, TEXT("-headless")) || FParse::Param(CommandLine, TEXT("nullrhi")))
	{
		return ELaunchMode::Headless;
	}
	return Default;
}

double FLaunchLoop::ParseSeconds(const TCHAR* CommandLine, double Default)
{
	double Seconds = 0.0;
	if (FParse::Value(CommandLine, TEXT("Seconds="), Seconds) && Seconds > 0.0)
	{
		return Seconds;
	}
	return Default;
}

bool FLaunchLoop::PreInit(const FLaunchParams& InParams)
{
	// Frames, kept backdrops and decoded pictures are megabytes each and come and go with screens.
	// The C library raises its threshold for mapping a block of its own after the first such block
	// is freed, so from then on they come from the heap and stay resident once freed (about 50 MB in
	// the demo). A fixed threshold gives every large block back to the system when it is freed.
	mallopt(M_MMAP_THRESHOLD, 1 << 20);
	// Each thread that allocates (decoders, audio, the renderer's workers) would otherwise get a
	// heap of its own, whose freed pages stay resident apart from the main one's: a few megabytes
	// in the demo. They allocate little, so sharing one heap costs them next to nothing.
	mallopt(M_ARENA_MAX, 1);
	if (bPreInitialized)
	{
		Exit();
	}
	Params = InParams;
	if (!Params.CommandLine.IsEmpty())
	{
		FCommandLine::Set(*Params.CommandLine);
	}
	if (!Params.ProjectDir.IsEmpty())
	{
		FString Dir = Params.ProjectDir;
		if (!Dir.EndsWith(TEXT("/")))
		{
			Dir += TEXT("/");
		}
		FPaths::SetProjectDir(Dir);
	}
	if (!Params.ProjectName.IsEmpty())
	{
		FApp::SetProjectName(*Params.ProjectName);
	}
	const TCHAR* CommandLine = FCommandLine::Get();
	Params.Mode = ParseMode(CommandLine, Params.Mode);
	Params.MaxSeconds = ParseSeconds(CommandLine, Params.MaxSeconds);
	FString FrameLogFile;
	if (FParse::Value(CommandLine, TEXT("FrameLog="), FrameLogFile) && !FrameLogFile.IsEmpty())
	{
		Params.FrameLogFile = FrameLogFile;
	}
	Params.bRecordFrames = Params.bRecordFrames || !Params.FrameLogFile.IsEmpty() || FParse::Param(CommandLine, TEXT("FrameLog"));
	WrittenFrameLogFile.Reset();

	if (!FPaths::DirectoryExists(FPaths::ProjectDir()))
	{
		UE_LOG(LogLaunch, Error, TEXT("The project directory %s does not exist"), *FPaths::ProjectDir());
		return false;
	}
	// The project's layers (and its plugins') as they are on disk now; a missing file is an empty
	// layer, so this always succeeds.
	FConfigCacheIni::InitializeConfigSystem(FConfigCacheIni::MakeDirsForProject(FPaths::ProjectDir()));
	bConfigOwned = true;
	FInternationalization::Get().InitializeCultureFromConfig();

	// The platform and the UI exist before any module starts, so that the UI module finds the
	// Slate application over the real platform rather than making a headless one.
	CreatePlatform();
	FModuleManager::Get().LoadModule(FName(TEXT("UMG")));
	for (const FName& Module : Params.GameModules)
	{
		if (FModuleManager::Get().LoadModule(Module) == nullptr)
		{
			UE_LOG(LogLaunch, Warning, TEXT("Module %s is not part of this program"), *Module.ToString());
		}
	}
	bPreInitialized = true;
	return true;
}

void FLaunchLoop::CreatePlatform()
{
	const bool bAllowWindow = Params.Mode != ELaunchMode::Headless;
	if (!bAllowWindow && FSlateApplication::IsInitialized() && FSlateApplication::Get().GetPlatformApplication())
	{
		// Headless over whatever UI is already there (widgets made early stay).
		PlatformApplication = FSlateApplication::Get().GetPlatformApplication();
		bWindowed = false;
		return;
	}
	PlatformApplication = FPlatformApplication::Create(bAllowWindow).ToSharedPtr();
	bWindowed = dynamic_cast<FNullApplication*>(PlatformApplication.Get()) == nullptr;
	if (Params.Mode == ELaunchMode::Windowed && !bWindowed)
	{
		UE_LOG(LogLaunch, Warning, TEXT("No display could be opened; running headless"));
	}
	if (bWindowed)
	{
		FIntPoint Desktop;
		TArray<FIntPoint> Modes;
		if (LaunchDesktop::Query(Desktop, Modes))
		{
			FDisplayModel::Get().SetDesktopResolution(Desktop);
			if (Modes.Num() > 0)
			{
				FDisplayModel::Get().SetSupportedFullscreenResolutions(Modes);
			}
		}
	}
	if (FSlateApplication::IsInitialized() && FSlateApplication::Get().GetPlatformApplication() == PlatformApplication)
	{
		return;
	}
	if (FSlateApplication::IsInitialized())
	{
		UE_LOG(LogLaunch, Log, TEXT("The UI was made over another platform; it is made again over this one"));
	}
	FSlateApplication::Create(PlatformApplication.ToSharedRef());
}

bool FLaunchLoop::Init()
{
	if (bEngineInitialized)
	{
		return true;
	}
	if (!bPreInitialized && !PreInit(Params))
	{
		return false;
	}
	// A window shows the world as it happens; headless, the virtual clock makes a run exact and
	// as fast as the machine allows.
	FEngineLoopParams EngineParams = Params.Engine;
	const bool bVirtualClock = !bWindowed && !Params.bRealClock;
	FPlatformTime::SetVirtualClock(bVirtualClock);
	EngineParams.bFixedStep = bVirtualClock;
	if (!FEngineLoop::Get().Init(EngineParams))
	{
		UE_LOG(LogLaunch, Error, TEXT("The engine did not start"));
		return false;
	}
	bEngineInitialized = true;
	FUMGModule::EnsureEngineHooks();
	ProcessInputHandle = FEngineFrameHooks::ProcessInput.AddRaw(this, &FLaunchLoop::HandleProcessInput);
	WindowCloseHandle = FSlateApplication::Get().OnWindowCloseRequested().AddRaw(this, &FLaunchLoop::HandleWindowCloseRequested);

	OpenWindow();
	StartAudio();
	StartLoadingScreenPresents();

	RunSeconds = Params.MaxSeconds > 0.0 ? Params.MaxSeconds : (bWindowed ? 0.0 : Params.HeadlessSeconds);
	FrameCount = 0;
	IdleWaitCount = 0;
	NextFrameTime = 0.0;
	FrameLog.Reset();
	bIdle = false;
	ElapsedSeconds = 0.0;
	ScreenshotFilename.Reset();
	bScreenshotRequested = false;
	bWindowClosed = false;
	UE_LOG(LogLaunch, Log, TEXT("Running %s"), bWindowed ? TEXT("in a window") : TEXT("headless"));
	return true;
}

void FLaunchLoop::OpenWindow()
{
	FSlateApplication& Application = FSlateApplication::Get();
	if (!bWindowed)
	{
		// Without a display the level is drawn for a screenshot now and then: the buffers its bands
		// drew in would sit through the interface drawn over it (the blur of a screen at its
		// largest) and until the next shot.
		FSceneRenderer::SetDefaultKeepsBandBuffers(false);
		FollowVideoMode(true);
		return;
	}
	const FDisplayModel& Display = FDisplayModel::Get();
	FIntPoint Resolution = Display.GetCurrentResolution();
	if (Resolution.X <= 0 || Resolution.Y <= 0)
	{
		Resolution = Display.GetDesktopResolution();
	}
	FGenericWindowDefinition Definition;
	Definition.Title = Params.WindowTitle.IsEmpty() ? FString(FApp::GetProjectName()) : Params.WindowTitle;
	Definition.Width = Resolution.X;
	Definition.Height = Resolution.Y;
	Definition.WindowMode = Display.GetCurrentWindowMode();
	Window = PlatformApplication->MakeWindow().ToSharedPtr();
	PlatformApplication->InitializeWindow(Window.ToSharedRef(), Definition, nullptr, true);

	Window->SetVSyncEnabled(Display.IsVSyncEnabled());
	// A blur made anew each frame over a moving level frees its scratch (blocks just under the
	// mapping threshold) at the heap's top every frame: handed back at once, the next frame would
	// fault every page of them in again. They stay for the next frame to take; the wait between
	// frames trims the heap when the renderer lets go of more.
	mallopt(M_TRIM_THRESHOLD, 4 << 20);
	// Slate renders every frame and presents it in the window itself.
	Application.GetRootWindow()->SetNativeWindow(Window);
	Application.SetRenderEveryFrame(true);
	// A frame on the display is seen for a moment: a blur made anew on the way somewhere (the first
	// frame of a screen fading in over one) need not cost more than the frames after it.
	Application.SetCoarseBlursWhileMoving(true);
	// A still menu over a drifting level is then one pass a picture, not every widget drawn again.
	Application.SetKeepInterfaceLayer(true);
	// The level is drawn again for a camera that moved by a pixel of the screen or more: a menu
	// camera drifting slowly would otherwise have every frame drawn whole for motion nobody sees.
	FSceneRenderer::SetDefaultMotionTolerance(1.f);
	int32 Width = 0;
	int32 Height = 0;
	Window->GetClientSize(Width, Height);
	if (Width > 0 && Height > 0)
	{
		Application.SetViewportSize(FVector2D((float)Width, (float)Height));
	}
	SeenVideoModeChanges = Display.GetVideoModeChangeCount();
}

void FLaunchLoop::FollowVideoMode(bool bForce)
{
	const FDisplayModel& Display = FDisplayModel::Get();
	const int32 Changes = Display.GetVideoModeChangeCount();
	if (!bForce && Changes == SeenVideoModeChanges)
	{
		return;
	}
	SeenVideoModeChanges = Changes;
	FIntPoint Resolution = Display.GetCurrentResolution();
	if (Resolution.X <= 0 || Resolution.Y <= 0)
	{
		Resolution = Display.GetDesktopResolution();
	}
	FSlateApplication& Application = FSlateApplication::Get();
	if (!Window)
	{
		Application.SetViewportSize(FVector2D((float)Resolution.X, (float)Resolution.Y));
		return;
	}
	Window->SetWindowMode(Display.GetCurrentWindowMode());
	Window->ReshapeWindow(0, 0, Resolution.X, Resolution.Y);
	// The platform also reports the new size when it has settled (OnSizeChanged); this keeps the
	// very next frame at the right size where the change took effect at once.
	int32 Width = 0;
	int32 Height = 0;
	Window->GetClientSize(Width, Height);
	if (Width > 0 && Height > 0)
	{
		Application.SetViewportSize(FVector2D((float)Width, (float)Height));
	}
}

void FLaunchLoop::StartAudio()
{
	// Headless runs make no sound: the null platform has no output to pull.
	if (!bWindowed)
	{
		return;
	}
	AudioOutput = MakeShared<FEngineAudioOutput>().ToSharedPtr();
	if (FAudioDeviceHandle Device = FAudioDeviceManager::Get().GetMainAudioDevice())
	{
		Device->SetOutputSink(AudioOutput);
	}
	PlatformApplication->SetAudioOutputSource(AudioOutput);
}

void FLaunchLoop::StopAudio()
{
	if (!AudioOutput)
	{
		return;
	}
	if (PlatformApplication)
	{
		PlatformApplication->SetAudioOutputSource(nullptr);
	}
	if (FAudioDeviceHandle Device = FAudioDeviceManager::Get().GetMainAudioDevice())
	{
		if (Device->GetOutputSink() == TSharedPtr<IAudioOutputSink>(AudioOutput))
		{
			Device->SetOutputSink(nullptr);
		}
	}
	AudioOutput.Reset();
}

// The window's renderer is the windowing library's, which wants its calls from one thread at a
// time and, where it draws through a GL context, from the thread that context is current on. The
// loading screen's frames come from the movie thread while the game thread is blocked in LoadMap,
// between the two load hooks, and touches nothing of the window system: so the movie thread
// presents them itself. The game thread lets go of the context before the load starts (the movie
// thread starts inside it), the movie thread lets go after each present, and the game thread's
// next render takes the context back. A window that takes its frames straight through X11 has no
// context, and its connection is the library's: the same one-thread-at-a-time rule keeps it sound.
void FLaunchLoop::StartLoadingScreenPresents()
{
	if (!bWindowed || !Window)
	{
		return;
	}
	PreLoadMapHandle = FCoreUObjectDelegates::PreLoadMap.AddLambda([](const FString&)
																   { SDL_GL_MakeCurrent(nullptr, nullptr); });
	TSharedPtr<FGenericWindow> PresentWindow = Window;
	std::atomic<bool>* Presented = &bLoadingScreenPresented;
	GetMoviePlayerRef().SetFramePresenter([PresentWindow, Presented](const FSlateFrameBuffer& Frame)
										  {
		if (PresentWindow->Present(Frame.GetData(), Frame.GetWidth(), Frame.GetHeight(), Frame.GetWidth() * 4))
		{
			Presented->store(true);
		}
		SDL_GL_MakeCurrent(nullptr, nullptr); });
	bLoadingScreenPresents = true;
}

void FLaunchLoop::StopLoadingScreenPresents()
{
	if (!bLoadingScreenPresents)
	{
		return;
	}
	FCoreUObjectDelegates::PreLoadMap.Remove(PreLoadMapHandle);
	// Nothing plays here: a load and its movie thread are over before the loop's frame returns.
	GetMoviePlayerRef().SetFramePresenter(nullptr);
	bLoadingScreenPresents = false;
}

void FLaunchLoop::HandleProcessInput(float DeltaSeconds)
{
	// The UI module has pumped the platform's messages just before (its hook comes first); what
	// the platform does once a frame follows: held gamepad buttons repeat, the sound queue is
	// topped up.
	if (PlatformApplication)
	{
		PlatformApplication->Tick(DeltaSeconds);
	}
}

void FLaunchLoop::HandleWindowCloseRequested()
{
	bWindowClosed = true;
	RequestEngineExit(TEXT("The window was closed"));
}

bool FLaunchLoop::Tick()
{
	if (!bEngineInitialized)
	{
		return false;
	}
	const double FrameStart = FPlatformTime::Seconds();
	const bool bContinue = FEngineLoop::Get().Tick();
	// The window holds the loading screen's last frame, under which the UI's own frame only
	// presented what changed on its side: the whole frame goes up again.
	if (bLoadingScreenPresented.exchange(false) && FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().RenderFrame(ESlateRepaint::Full);
	}
	++FrameCount;
	ElapsedSeconds += FApp::GetDeltaTime();
	FollowVideoMode(false);
	UpdateHeadlessScreenshot();
	if (Params.bRecordFrames)
	{
		RecordFrame(FrameStart);
	}
	if (bContinue)
	{
		PaceFrame();
	}
	return bContinue && !IsEngineExitRequested();
}

void FLaunchLoop::RecordFrame(double FrameStart)
{
	FLaunchFrameRecord Record;
	Record.Frame = FrameCount;
	Record.StartSeconds = FrameStart;
	Record.WorkSeconds = FPlatformTime::Seconds() - FrameStart;
	if (FSlateApplication::IsInitialized())
	{
		Record.PaintedPixels = FSlateApplication::Get().GetLastRepaint().PaintedPixels;
		Record.bPresented = FSlateApplication::Get().GetLastRepaint().bPresented;
	}
	// The older half goes at once, so a full log costs one move every so many frames.
	const int32 Max = FMath::Max(Params.MaxFrameLog, 2);
	if (FrameLog.Num() >= Max)
	{
		FrameLog.RemoveAt(0, FrameLog.Num() - Max / 2);
	}
	FrameLog.Add(Record);
}

void FLaunchLoop::PrepareNextFrames()
{
	// Storage a coming frame would otherwise make (and fault in, page by page) in its own time;
	// after the trim, so that what was let go is gone before it comes.
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().PrepareBetweenFrames();
	}
}

double FLaunchLoop::GetFramePeriod() const
{
	float Rate = FDisplayModel::Get().GetFrameRateLimit();
	if (!(Rate > 0.0f) && Window)
	{
		Rate = Window->GetDisplayRefreshRate();
	}
	if (!(Rate > 0.0f))
	{
		Rate = DefaultFrameRate;
	}
	return 1.0 / (double)Rate;
}

void FLaunchLoop::PaceFrame()
{
	// Only a window is watched in real time; a headless run never sleeps.
	if (!bWindowed || FPlatformTime::IsVirtualClock())
	{
		return;
	}
	if (Window && Window->IsVSyncEnabled() != FDisplayModel::Get().IsVSyncEnabled())
	{
		Window->SetVSyncEnabled(FDisplayModel::Get().IsVSyncEnabled());
	}
	const double Now = FPlatformTime::Seconds();
	const double Period = GetFramePeriod();
	// Frames keep to a steady beat; one that ran late starts the beat again from now rather than
	// rushing the next few to catch up, and the next frame starts at once: a full period's sleep
	// after a late frame would halve the rate of a screen that takes a little too long to draw.
	NextFrameTime += Period;
	if (NextFrameTime < Now)
	{
		NextFrameTime = Now;
	}
	else if (NextFrameTime > Now + Period)
	{
		NextFrameTime = Now + Period;
	}
	// Nothing on screen changed: nothing animates, so the loop sleeps until the player does
	// something (or a while has passed), and the frame that follows handles it at once. A level
	// whose camera moves by less than a pixel a frame changes nothing on screen for a few frames
	// but keeps its beat, or its picture would jump when it is drawn again.
	bIdle = false;
	if (FSlateApplication::IsInitialized())
	{
		const TSharedPtr<ISlateViewportScene>& Scene = FSlateApplication::Get().GetViewportScene();
		bIdle = FSlateApplication::Get().GetLastRepaint().PaintedPixels == 0 && !(Scene && Scene->IsPictureMoving());
	}
	if (bIdle && PlatformApplication)
	{
		FSlateSoftwareRenderer::TrimHeapIfAsked();
		PrepareNextFrames();
		++IdleWaitCount;
		PlatformApplication->WaitForMessages(IdleWakeSeconds);
		NextFrameTime = FPlatformTime::Seconds();
		return;
	}
	double Remaining = NextFrameTime - Now;
	// Memory the renderer let go of goes back to the system in a wait long enough to hold it.
	if (Remaining > HeapTrimSlackSeconds)
	{
		FSlateSoftwareRenderer::TrimHeapIfAsked();
		PrepareNextFrames();
		Remaining = NextFrameTime - FPlatformTime::Seconds();
	}
	if (Remaining > 0.0)
	{
		FPlatformProcess::Sleep((float)Remaining);
	}
}

void FLaunchLoop::UpdateHeadlessScreenshot()
{
	if (bWindowed || Params.HeadlessScreenshotName.IsEmpty() || !ScreenshotFilename.IsEmpty())
	{
		return;
	}
	if (bScreenshotRequested)
	{
		if (!FScreenshotRequest::IsScreenshotRequested())
		{
			ScreenshotFilename = FScreenshotRequest::GetLastScreenshotFilename();
			bScreenshotRequested = false;
			if (ScreenshotFilename.IsEmpty())
			{
				UE_LOG(LogLaunch, Warning, TEXT("The screenshot could not be written"));
			}
		}
		return;
	}
	// The shot is taken at the end of the frame after the request, so a bounded run asks for it
	// early enough to still see it written.
	const double Step = FMath::Max(Params.Engine.FixedStep, 1e-3);
	double DueSeconds = Params.HeadlessScreenshotSeconds;
	if (RunSeconds > 0.0)
	{
		DueSeconds = FMath::Min(DueSeconds, RunSeconds - 1.5 * Step);
	}
	const bool bDueByFrames = Params.MaxFrames > 0 && FrameCount >= Params.MaxFrames - 1;
	if (ElapsedSeconds + 1e-9 >= DueSeconds || bDueByFrames)
	{
		FScreenshotRequest::RequestScreenshot(Params.HeadlessScreenshotName, true, false);
		bScreenshotRequested = true;
	}
}

void FLaunchLoop::WriteScreenshotNow()
{
	// The run ended before the frame could serve the request (an early exit): the last painted
	// frame is written directly.
	if (FScreenshotRequest::IsScreenshotRequested())
	{
		FScreenshotRequest::Reset();
	}
	bScreenshotRequested = false;
	const FSlateFrameBuffer* Frame = FUMGModule::RenderCurrentFrame();
	if (Frame == nullptr)
	{
		return;
	}
	FString Filename = Params.HeadlessScreenshotName;
	if (FPaths::IsRelative(Filename))
	{
		Filename = FPaths::ScreenShotDir() + Filename;
	}
	if (!Filename.EndsWith(TEXT(".png")))
	{
		Filename += TEXT(".png");
	}
	if (Frame->SavePng(Filename))
	{
		ScreenshotFilename = Filename;
	}
}

bool FLaunchLoop::HasRunEnded() const
{
	if (bWindowClosed || IsEngineExitRequested())
	{
		return true;
	}
	if (Params.MaxFrames > 0 && FrameCount >= Params.MaxFrames)
	{
		return true;
	}
	// A little slack: the elapsed time is a sum of frame steps.
	return RunSeconds > 0.0 && ElapsedSeconds + 1e-6 >= RunSeconds;
}

int32 FLaunchLoop::Run()
{
	if (!bEngineInitialized && !Init())
	{
		return 1;
	}
	while (!HasRunEnded() && Tick())
	{
	}
	const bool bWantsScreenshot = !bWindowed && !Params.HeadlessScreenshotName.IsEmpty();
	if (bWantsScreenshot && ScreenshotFilename.IsEmpty())
	{
		WriteScreenshotNow();
	}
	if (bWantsScreenshot)
	{
		if (ScreenshotFilename.IsEmpty())
		{
			UE_LOG(LogLaunch, Error, TEXT("No screenshot was written"));
			return 1;
		}
		UE_LOG(LogLaunch, Log, TEXT("Screenshot: %s"), *ScreenshotFilename);
	}
	return 0;
}

void FLaunchLoop::WriteFrameLog()
{
	if (Params.FrameLogFile.IsEmpty() || FrameLog.Num() == 0)
	{
		return;
	}
	FString Filename = Params.FrameLogFile;
	if (FPaths::IsRelative(Filename))
	{
		Filename = FPaths::ProjectLogDir() + Filename;
	}
	// The last column is the machine's monotonic clock, so another program can place its own
	// moments (a key it typed) among the frames.
	FString Text = TEXT("frame,start_ms,work_ms,painted_pixels,presented,start_monotonic_s\n");
	const double Origin = FrameLog[0].StartSeconds;
	for (const FLaunchFrameRecord& Record : FrameLog)
	{
		Text += FString::Printf(TEXT("%lld,%.3f,%.3f,%lld,%d,%.6f\n"), (long long)Record.Frame, (Record.StartSeconds - Origin) * 1000.0, Record.WorkSeconds * 1000.0,
								(long long)Record.PaintedPixels, Record.bPresented ? 1 : 0, Record.StartSeconds);
	}
	if (FFileHelper::SaveStringToFile(Text, *Filename, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
	{
		WrittenFrameLogFile = Filename;
	}
	else
	{
		UE_LOG(LogLaunch, Warning, TEXT("The frame log could not be written to %s"), *Filename);
	}
}

void FLaunchLoop::Exit()
{
	if (bEngineInitialized)
	{
		WriteFrameLog();
		FEngineFrameHooks::ProcessInput.Remove(ProcessInputHandle);
		if (FSlateApplication::IsInitialized())
		{
			FSlateApplication::Get().OnWindowCloseRequested().Remove(WindowCloseHandle);
		}
		StopAudio();
		StopLoadingScreenPresents();
		FEngineLoop::Get().Exit();
		bEngineInitialized = false;
	}
	if (!bPreInitialized)
	{
		return;
	}
	if (bWindowed)
	{
		FSceneRenderer::SetDefaultMotionTolerance(0.f);
	}
	FSceneRenderer::SetDefaultKeepsBandBuffers(true);
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().GetRootWindow()->SetNativeWindow(nullptr);
	}
	if (Window)
	{
		Window->Destroy();
		Window.Reset();
	}
	// The UI lets go of the platform, and the platform (its window system with it) goes last.
	FSlateApplication::Shutdown();
	FModuleManager::Get().ShutdownAll();
	if (bConfigOwned)
	{
		FConfigCacheIni::TearDownConfigSystem();
		bConfigOwned = false;
	}
	PlatformApplication.Reset();
	bWindowed = false;
	bPreInitialized = false;
}
