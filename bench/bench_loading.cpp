// Cost of one frame with the loading widget up at 1920 x 1080: the engine frame on the game
// thread while a loading waits (the shown progress gliding, the spinner turning and the tip text set every
// frame), and the movie thread's paint of the code-built screen during a blocking load; and what
// the process holds while that screen paints.

#include "BenchMemory.h"
#include "Engine/Engine.h"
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

#include <atomic>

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

// A travel behind the loading screen from the settings screen with a confirmation dialog over it
// (a blurred backdrop and the menu's stretched background, all kept by the UI's renderer), every
// frame rendered as a windowed game does. Resident memory before the travel and at its peak while
// the movie thread paints (sampled from that thread's frames), and what the UI's renderer holds
// meanwhile: the game thread draws nothing during the load, so it should hold nothing then.
static void BM_LoadingMemoryDuringBlockingLoad(benchmark::State& State)
{
	FMenuBench Bench(State);
	UGameInstance* GameInstance = FGameTestEngine::Get().GetGameInstance();
	UTalmerLoadingSubsystem* Loading = GameInstance ? GameInstance->GetSubsystem<UTalmerLoadingSubsystem>() : nullptr;
	FSlateApplication* App = FSlateApplication::IsInitialized() ? &FSlateApplication::Get() : nullptr;
	const FSlateSoftwareRenderer* Renderer = App ? App->GetSoftwareRenderer() : nullptr;
	if (!Bench.Menu || !Loading || !Renderer)
	{
		State.SkipWithError("No menu, loading subsystem or renderer");
		return;
	}
	App->SetRenderEveryFrame(true);
	FEngineLoadingHooks::SimulatedBlockingSeconds = 0.5;
	constexpr double Megabyte = 1024.0 * 1024.0;
	double ResidentBefore = 0.0;
	double UIKeptBefore = 0.0;
	std::atomic<double> PeakDuringLoad{0.0};
	std::atomic<double> UIKeptDuringLoad{0.0};
	GetMoviePlayer()->SetFramePresenter([&](const FSlateFrameBuffer&)
										{
		PeakDuringLoad.store(FMath::Max(PeakDuringLoad.load(), ResidentMegabytes()));
		// The game thread is held in the load: nothing of its renderer changes meanwhile.
		UIKeptDuringLoad.store((double)(Renderer->GetBlurMemoryBytes() + Renderer->GetKeptPictureMemoryBytes()) / Megabyte); });
	int32 Paints = 0;
	for (auto _ : State)
	{
		Bench.Menu->OpenSettings();
		Bench.Menu->ShowConfirm(FText::FromString(TEXT("Leave?")), FText::FromString(TEXT("Your changes will be lost.")), FText::FromString(TEXT("Leave")), true, [] {});
		FGameTestEngine::Get().TickFrames(90);
		ResidentBefore = ResidentMegabytes();
		UIKeptBefore = (double)(Renderer->GetBlurMemoryBytes() + Renderer->GetKeptPictureMemoryBytes()) / Megabyte;
		Loading->OpenLevel(TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"), FString());
		for (int32 Frame = 0; Frame < 600 && Loading->IsLoading(); ++Frame)
		{
			FGameTestEngine::Get().TickOnce(1.0 / 60.0);
		}
		Paints = GetMoviePlayer()->GetNumPaints();
	}
	GetMoviePlayer()->SetFramePresenter(nullptr);
	FEngineLoadingHooks::SimulatedBlockingSeconds = 0.0;
	App->SetRenderEveryFrame(false);
	if (Paints == 0)
	{
		State.SkipWithError("The loading screen did not paint during the load");
		return;
	}
	State.counters["resident_mb_before_load"] = ResidentBefore;
	State.counters["resident_mb_peak_during_load"] = PeakDuringLoad.load();
	State.counters["ui_renderer_kept_mb_before_load"] = UIKeptBefore;
	State.counters["ui_renderer_kept_mb_during_load"] = UIKeptDuringLoad.load();
	State.counters["movie_paints"] = Paints;
}
BENCHMARK(BM_LoadingMemoryDuringBlockingLoad)->Unit(benchmark::kMillisecond)->Iterations(1);
