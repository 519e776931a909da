// Cost of drawing the level under the interface: the world pass alone at 1920 x 1080 for the
// demo's gameplay view (the pawn's camera in the walled yard) and for the menu level (the menu
// camera over its garden of shapes), on one core and in bands on the worker threads, and whole
// frames (tick, widgets, world, interface) of the main menu and of the settings screen over it
// while the menu camera drifts, with the most memory those frames and a shot with and without
// widgets take.
#include "BenchMemory.h"
#include "Camera/PlayerCameraManager.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenu.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Rendering/SceneRenderer.h"
#include "TestEngine.h"
#include "UITestHelpers.h"
#include "UnrealClient.h"

#include <benchmark/benchmark.h>

namespace
{
	bool StartIn(benchmark::State& State, const TCHAR* Map)
	{
		FTestEngineOptions Options;
		if (!FTestEngine::Get().Boot(Options))
		{
			State.SkipWithError("The core did not boot");
			return false;
		}
		FGameTestOptions Game;
		Game.Map = Map;
		if (!FGameTestEngine::Get().Start(Game) || FGameTestEngine::Get().GetWorld() == nullptr)
		{
			State.SkipWithError("The engine did not start in the level");
			FTestEngine::Get().Shutdown();
			return false;
		}
		FUITestHelpers::EnsureUI();
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		// The pawn lands and the menu camera takes the view in the first frames.
		FGameTestEngine::Get().TickFrames(30);
		return true;
	}

	void Stop()
	{
		FGameTestEngine::Get().Stop();
		FTestEngine::Get().Shutdown();
	}

	// Drifting moves the camera back and forth by a fraction of a unit each picture, as the menu
	// camera drifts between pictures; Noting has each picture note which blocks it changed.
	void MeasureWorldPass(benchmark::State& State, const TCHAR* Map, bool bParallel, bool bDrifting = false, bool bNoting = false)
	{
		if (!StartIn(State, Map))
		{
			return;
		}
		APlayerController* Controller = FGameTestEngine::Get().GetPlayerController();
		TArray<FSceneRenderView> Views;
		FSceneRenderView& View = Views.AddDefaulted_GetRef();
		View.View = Controller->PlayerCameraManager->GetCameraCacheView();
		View.X1 = 1920;
		View.Y1 = 1080;
		FSceneRenderer Renderer;
		Renderer.SetParallel(bParallel);
		Renderer.SetTracksChanges(bNoting);
		const UWorld* World = FGameTestEngine::Get().GetWorld();
		Renderer.Render(World, Views, 1920, 1080);
		const FVector Origin = View.View.Location;
		int64 Pictures = 0;
		for (auto _ : State)
		{
			Renderer.Invalidate();
			if (bDrifting)
			{
				View.View.Location = Origin + FVector(0.f, (Pictures++ % 2) ? 0.6f : 0.f, 0.f);
			}
			Renderer.Render(World, Views, 1920, 1080);
			benchmark::DoNotOptimize(Renderer.GetPixels().GetData());
		}
		State.counters["Mpixels/s"] = benchmark::Counter(1920.0 * 1080.0 / 1e6, benchmark::Counter::kIsIterationInvariantRate);
		Stop();
	}
}

// On one core: the figure the world pass is held to.
static void BM_WorldPass_GameplayView(benchmark::State& State)
{
	MeasureWorldPass(State, TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"), false);
}
BENCHMARK(BM_WorldPass_GameplayView)->Unit(benchmark::kMillisecond);

static void BM_WorldPass_MenuLevel(benchmark::State& State)
{
	MeasureWorldPass(State, TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"), false);
}
BENCHMARK(BM_WorldPass_MenuLevel)->Unit(benchmark::kMillisecond);

// In bands on the worker threads, as a frame draws it.
static void BM_WorldPass_GameplayView_Banded(benchmark::State& State)
{
	MeasureWorldPass(State, TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"), true);
}
BENCHMARK(BM_WorldPass_GameplayView_Banded)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pictures of a drifting camera, each noting where it changed from the last or not: what noting
// the changes costs the pass.
static void BM_WorldPass_MenuLevel_Drifting(benchmark::State& State)
{
	MeasureWorldPass(State, TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"), false, true, false);
}
BENCHMARK(BM_WorldPass_MenuLevel_Drifting)->Unit(benchmark::kMillisecond);

static void BM_WorldPass_MenuLevel_DriftingNoted(benchmark::State& State)
{
	MeasureWorldPass(State, TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"), false, true, true);
}
BENCHMARK(BM_WorldPass_MenuLevel_DriftingNoted)->Unit(benchmark::kMillisecond);

// As a windowed run draws the drifting menu camera: in bands, each picture noting its changes.
static void BM_WorldPass_MenuLevel_DriftingNotedBanded(benchmark::State& State)
{
	MeasureWorldPass(State, TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"), true, true, true);
}
BENCHMARK(BM_WorldPass_MenuLevel_DriftingNotedBanded)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

static void BM_WorldPass_MenuLevel_Banded(benchmark::State& State)
{
	MeasureWorldPass(State, TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"), true);
}
BENCHMARK(BM_WorldPass_MenuLevel_Banded)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Frames of a menu over the menu level: the camera drifts every frame, so the world and the
// interface over it are drawn anew each time. The settings screen blurs what is under it.
static void MeasureMenuFrames(benchmark::State& State, bool bSettings)
{
	if (!StartIn(State, TEXT("/Talmer/Examples/Maps/Talmer_MainMenu")))
	{
		return;
	}
	UTalmerMenuSubsystem* Menu = TalmerMenu::GetForPlayerController(FGameTestEngine::Get().GetPlayerController());
	if (Menu == nullptr || Menu->ShowMainMenu() == nullptr || (bSettings && TalmerMenu::OpenSettings(Menu) == nullptr))
	{
		State.SkipWithError("The menu did not open");
		Stop();
		return;
	}
	// Past the screens' transitions and the camera's glide.
	FGameTestEngine::Get().TickFrames(180);
	FSlateApplication& Application = FSlateApplication::Get();
	Application.SetCoarseBlursWhileMoving(true);
	int64 Painted = 0;
	const bool bPeakReset = ResetPeakResident();
	for (auto _ : State)
	{
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
		Application.RenderFrame();
		Painted += Application.GetLastRepaint().PaintedPixels;
	}
	State.counters["painted px/frame"] = benchmark::Counter((double)Painted, benchmark::Counter::kAvgIterations);
	// The demo's peak comes from such frames and the shots taken over them (a save's thumbnail is
	// one without widgets): each buffer a frame, a picture of the level or a shot holds at once.
	if (bPeakReset)
	{
		const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda([](int32, int32, const TArray<FColor>&) {});
		for (const bool bShowUI : {true, false})
		{
			FGameTestEngine::Get().TickOnce(1.0 / 60.0);
			Application.RenderFrame();
			FScreenshotRequest::RequestScreenshot(bShowUI, false);
			FGameTestEngine::Get().TickFrames(2);
		}
		UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
		State.counters["resident_mb_peak"] = PeakResidentMegabytes();
	}
	Stop();
}

static void BM_MainMenuFrame_DriftingCamera(benchmark::State& State)
{
	MeasureMenuFrames(State, false);
}
BENCHMARK(BM_MainMenuFrame_DriftingCamera)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_SettingsFrame_DriftingCamera(benchmark::State& State)
{
	MeasureMenuFrames(State, true);
}
BENCHMARK(BM_SettingsFrame_DriftingCamera)->Unit(benchmark::kMillisecond)->UseRealTime();
