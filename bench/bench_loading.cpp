// Cost of one frame with the loading widget up at 1920 x 1080: the engine frame on the game
// thread while a loading waits (the shown progress gliding, the spinner turning and the tip text set every
// frame), and the movie thread's paint of the code-built screen during a blocking load.

#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "GameTestEngine.h"
#include "HAL/PlatformTime.h"
#include "Loading/STalmerLoadingScreen.h"
#include "Loading/TalmerLoadingSettings.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "MoviePlayer.h"
#include "TalmerBenchGame.h"

#include <benchmark/benchmark.h>

TALMER_LINK_MODULE(Talmer)

namespace
{
	UTalmerLoadingSubsystem* BeginEndlessLoading()
	{
		UGameInstance* GameInstance = FGameTestEngine::Get().GetGameInstance();
		UTalmerLoadingSubsystem* Loading = GameInstance ? GameInstance->GetSubsystem<UTalmerLoadingSubsystem>() : nullptr;
		if (!Loading)
		{
			return nullptr;
		}
		// The loading must outlast every iteration, so nothing ends it on its own.
		const_cast<UTalmerLoadingSettings*>(UTalmerLoadingSettings::Get())->MaxWaitTime = 1e9f;
		Loading->BeginLoading(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"), false);
		Loading->SetProgress(0.3f);
		return Loading;
	}
}

// Argument 1: the frame is also rasterised, as a windowed game's game thread does each frame.
static void BM_LoadingScreenFrame(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetRenderEveryFrame(State.range(0) != 0);
	}
	UTalmerLoadingSubsystem* Loading = Bench.Menu ? BeginEndlessLoading() : nullptr;
	if (!Loading || !Loading->Widget)
	{
		State.SkipWithError("No loading widget");
		return;
	}
	FGameTestEngine::Get().TickFrames(30);
	int64 Frames = 0;
	for (auto _ : State)
	{
		// A rise every second frame keeps the bar and percentage moving, as during a preload.
		if ((++Frames & 1) == 0)
		{
			Loading->SetProgress(FMath::Min(0.3f + 0.0001f * (float)Frames, 0.99f));
		}
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
	}
}
BENCHMARK(BM_LoadingScreenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the movie thread spends on one frame of the code-built screen at 1920 x 1080.
static void BM_MovieLoadingScreenPaint(benchmark::State& State)
{
	FMenuBench Bench(State);
	UTalmerLoadingSubsystem* Loading = Bench.Menu ? BeginEndlessLoading() : nullptr;
	if (!Loading)
	{
		State.SkipWithError("No loading subsystem");
		return;
	}
	const TSharedRef<STalmerLoadingScreen> Screen = SNew(STalmerLoadingScreen).State(Loading->GetSharedScreenState());
	FLoadingScreenPainter Painter;
	double Time = 0.0;
	for (auto _ : State)
	{
		Time += 1.0 / 60.0;
		Painter.Paint(*Screen, FIntPoint(1920, 1080), Time, 1.f / 60.f);
		benchmark::DoNotOptimize(Painter.GetFrame().GetData());
	}
}
BENCHMARK(BM_MovieLoadingScreenPaint)->Unit(benchmark::kMicrosecond);
