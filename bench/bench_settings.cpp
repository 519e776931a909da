// Cost of the settings screen with the built-in layout: opening it cold (its tree built) and from
// the pool, and one idle engine frame with it open, with the heap allocations such a frame makes
// (a warm frame with nothing changing should make none).

#include "AllocationCounter.h"
#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Modules/ModuleManager.h"
#include "Settings/TalmerSettingsScreen.h"
#include "TalmerBenchGame.h"
#include "TalmerProjectSettings.h"
#include "TestEngine.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <chrono>

TALMER_DEFINE_ALLOCATION_COUNTER()
TALMER_LINK_MODULE(Talmer)

// Opening with the tree built from scratch: the pool is off, and each opened screen is closed
// again outside the timing.
static void BM_SettingsOpenCold(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = false;
	for (auto _ : State)
	{
		UTalmerScreen* Screen = Bench.Menu->OpenSettings();
		benchmark::DoNotOptimize(Screen);
		State.PauseTiming();
		Bench.Menu->PopScreen(Screen);
		Bench.Settle();
		CollectGarbage();
		State.ResumeTiming();
	}
}
BENCHMARK(BM_SettingsOpenCold)->Unit(benchmark::kMicrosecond);

// Opening the screen kept in the pool: its widget tree, its tab buttons and the rows of its first
// tab stay; its settings are made again and the rows set up for them.
static void BM_SettingsOpenPooled(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	Bench.Menu->PopScreen(Bench.Menu->OpenSettings());
	Bench.Settle();
	UTalmerScreen* First = nullptr;
	int64 Reused = 0;
	for (auto _ : State)
	{
		UTalmerScreen* Screen = Bench.Menu->OpenSettings();
		benchmark::DoNotOptimize(Screen);
		State.PauseTiming();
		Reused += (First == nullptr || Screen == First) ? 1 : 0;
		First = First ? First : Screen;
		Bench.Menu->PopScreen(Screen);
		Bench.Settle();
		// As the engine's steady collection would: each showing makes new rows and setting objects
		// in the kept screen, and the old ones are garbage.
		CollectGarbage();
		State.ResumeTiming();
	}
	State.counters["reused_share"] = State.iterations() > 0 ? (double)Reused / (double)State.iterations() : 0.0;
}
BENCHMARK(BM_SettingsOpenPooled)->Unit(benchmark::kMicrosecond);

// Cold and pooled opens taken in turn in one run, so both meet the same load on the machine:
// their times and the pooled open's share of the cold one (a kept screen should cost less).
static void BM_SettingsOpenPooledAgainstCold(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	auto OpenAndClose = [&Bench](double& Seconds)
	{
		const auto Start = std::chrono::steady_clock::now();
		UTalmerScreen* Screen = Bench.Menu->OpenSettings();
		Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
		benchmark::DoNotOptimize(Screen);
		Bench.Menu->PopScreen(Screen);
		Bench.Settle();
		CollectGarbage();
		return Screen;
	};
	// One closed screen waits in the pool; cold opens leave it there (the pool is off for them).
	double Unused = 0.0;
	Project->bPoolScreens = true;
	const UTalmerScreen* Kept = OpenAndClose(Unused);
	double ColdSeconds = 0.0;
	double PooledSeconds = 0.0;
	int64 Reused = 0;
	for (auto _ : State)
	{
		Project->bPoolScreens = false;
		OpenAndClose(ColdSeconds);
		Project->bPoolScreens = true;
		Reused += OpenAndClose(PooledSeconds) == Kept ? 1 : 0;
	}
	State.counters["reused_share"] = State.iterations() > 0 ? (double)Reused / (double)State.iterations() : 0.0;
	const double Runs = (double)FMath::Max<int64>(1, State.iterations());
	State.counters["cold_us"] = ColdSeconds / Runs * 1e6;
	State.counters["pooled_us"] = PooledSeconds / Runs * 1e6;
	State.counters["pooled_over_cold"] = ColdSeconds > 0.0 ? PooledSeconds / ColdSeconds : 0.0;
}
BENCHMARK(BM_SettingsOpenPooledAgainstCold)->Unit(benchmark::kMillisecond);

// One whole engine frame with the settings open and nothing changing (input, widget tick, layout
// and paint), then the heap allocations of such warm frames.
static void BM_SettingsIdleFrame(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	Bench.Menu->OpenSettings();
	// Transitions, focus, highlights and the first layouts are over well within two seconds.
	FGameTestEngine::Get().TickFrames(120);
	for (auto _ : State)
	{
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
	}
	int64 Frames = 0;
	const FAllocationCounter::FScope AllocationScope;
	for (int32 Frame = 0; Frame < 120; ++Frame)
	{
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
		++Frames;
	}
	State.counters["warm_frame_allocs"] = (double)AllocationScope.GetAllocations() / (double)Frames;
	State.counters["screens"] = Bench.Menu->GetScreens().Num();
}
BENCHMARK(BM_SettingsIdleFrame)->Unit(benchmark::kMicrosecond);
