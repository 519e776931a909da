// Cost of drawing the level under the interface: the world pass alone at 1920 x 1080 for the
// demo's gameplay view (the pawn's camera in the walled yard) and for the menu level (the menu
// camera over its garden of shapes), on one core and in bands on the worker threads, and a whole
// menu frame (tick, widgets, world, interface) while the menu camera drifts.
#include "Camera/PlayerCameraManager.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Rendering/SceneRenderer.h"
#include "TestEngine.h"
#include "UITestHelpers.h"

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

	void MeasureWorldPass(benchmark::State& State, const TCHAR* Map, bool bParallel)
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
		const UWorld* World = FGameTestEngine::Get().GetWorld();
		Renderer.Render(World, Views, 1920, 1080);
		for (auto _ : State)
		{
			Renderer.Invalidate();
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

static void BM_WorldPass_MenuLevel_Banded(benchmark::State& State)
{
	MeasureWorldPass(State, TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"), true);
}
BENCHMARK(BM_WorldPass_MenuLevel_Banded)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame of the windowed demo's menu: the camera drifts every frame, so the world and the
// interface over it are drawn anew each time.
static void BM_MenuFrame_DriftingCamera(benchmark::State& State)
{
	if (!StartIn(State, TEXT("/Talmer/Examples/Maps/Talmer_MainMenu")))
	{
		return;
	}
	FSlateApplication& Application = FSlateApplication::Get();
	int64 Painted = 0;
	for (auto _ : State)
	{
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
		Application.RenderFrame();
		Painted += Application.GetLastRepaint().PaintedPixels;
	}
	State.counters["painted px/frame"] = benchmark::Counter((double)Painted, benchmark::Counter::kAvgIterations);
	Stop();
}
BENCHMARK(BM_MenuFrame_DriftingCamera)->Unit(benchmark::kMillisecond);
