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
#include "TalmerProjectSettings.h"
#include "TestEngine.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

TALMER_DEFINE_ALLOCATION_COUNTER()
TALMER_LINK_MODULE(Talmer)

namespace
{
	// An engine with the plugin started and one player on the gameplay map at 1920 x 1080, as a
	// game has it when its settings open; shut down at the end of the scope.
	class FSettingsBench
	{
	public:
		explicit FSettingsBench(benchmark::State& State)
		{
			FTestEngineOptions Options;
			if (!FTestEngine::Get().Boot(Options))
			{
				State.SkipWithError("The core did not boot");
				return;
			}
			bBooted = true;
			FModuleManager::Get().LoadModule(TEXT("Talmer"));
			FGameTestOptions Game;
			Game.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
			if (!FGameTestEngine::Get().Start(Game))
			{
				State.SkipWithError("The engine did not start");
				return;
			}
			bStarted = true;
			FUITestHelpers::EnsureUI();
			if (FSlateApplication::IsInitialized())
			{
				FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
			}
			UGameInstance* GameInstance = FGameTestEngine::Get().GetGameInstance();
			Menu = GameInstance ? UTalmerMenuSubsystem::GetForPlayerController(GameInstance->GetFirstLocalPlayerController()) : nullptr;
			if (Menu == nullptr)
			{
				State.SkipWithError("No menu subsystem");
			}
		}

		~FSettingsBench()
		{
			if (bStarted)
			{
				FGameTestEngine::Get().Stop();
			}
			if (bBooted)
			{
				FModuleManager::Get().UnloadModule(TEXT("Talmer"));
				FTestEngine::Get().Shutdown();
			}
		}

		// Lets transitions end, so a closed screen reaches the pool.
		void Settle() { FGameTestEngine::Get().TickFrames(30); }

		UTalmerMenuSubsystem* Menu = nullptr;

	private:
		bool bBooted = false;
		bool bStarted = false;
	};
}

// Opening with the tree built from scratch: the pool is off, and each opened screen is closed
// again outside the timing.
static void BM_SettingsOpenCold(benchmark::State& State)
{
	FSettingsBench Bench(State);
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

// Opening the screen kept in the pool: its tree stays, its tabs and rows are made again.
static void BM_SettingsOpenPooled(benchmark::State& State)
{
	FSettingsBench Bench(State);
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

// One whole engine frame with the settings open and nothing changing (input, widget tick, layout
// and paint), then the heap allocations of such warm frames.
static void BM_SettingsIdleFrame(benchmark::State& State)
{
	FSettingsBench Bench(State);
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
