// Cost of the widget kit when it animates: a frame (widget tick, layout and paint into the element
// list) of the main menu's column of buttons while their highlight moves, and the heap
// allocations such a frame makes once warm (which should be none). Then what settled widgets
// cost: an idle frame of a list screen of 10, 100 and 1000 rows (which should not grow with the
// rows), and the pointer moving from one button of the main menu to another (which should not
// touch the heap).

#include "AllocationCounter.h"
#include "BenchMenuTypes.h"
#include "Blueprint/WidgetTree.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerMainMenu.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Modules/ModuleManager.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerBenchGame.h"
#include "TestEngine.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <benchmark/benchmark.h>
#include <chrono>

TALMER_DEFINE_ALLOCATION_COUNTER()
TALMER_LINK_MODULE(Talmer)

static void BM_MainMenuButtonsAnimatingHighlight(benchmark::State& State)
{
	FTestEngineOptions Options;
	if (!FTestEngine::Get().Boot(Options))
	{
		State.SkipWithError("The core did not boot");
		return;
	}
	FModuleManager::Get().LoadModule(TEXT("Talmer"));
	FGameTestOptions Game;
	Game.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	if (!FGameTestEngine::Get().Start(Game))
	{
		State.SkipWithError("The engine did not start");
		FModuleManager::Get().UnloadModule(TEXT("Talmer"));
		FTestEngine::Get().Shutdown();
		return;
	}
	FUITestHelpers::EnsureUI();
	FSlateApplication& App = FSlateApplication::Get();
	App.SetViewportSize(FVector2D(1920.f, 1080.f));
	UGameInstance* GameInstance = FGameTestEngine::Get().GetGameInstance();
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(GameInstance->GetFirstLocalPlayerController());
	UTalmerScreen* Screen = Menu ? Menu->PushScreen(UBenchButtonMenuScreen::StaticClass()) : nullptr;
	if (!Screen)
	{
		State.SkipWithError("No menu screen");
	}
	else
	{
		// A slow highlight keeps every frame of the run animating between two hover moves.
		const_cast<UTalmerStyle*>(TalmerUI::GetStyle())->HighlightSpeed = 0.05f;
		FGameTestEngine::Get().TickFrames(60);
		int32 Hovered = 0;
		auto HoverNext = [&]()
		{
			Hovered = (Hovered + 1) % UBenchButtonMenuScreen::NumButtons;
			FUITestHelpers::HoverWidget(Screen->WidgetTree->FindWidget(FName(UBenchButtonMenuScreen::ButtonNames[Hovered])));
		};
		HoverNext();
		for (int32 Warm = 0; Warm < 30; ++Warm)
		{
			App.TickAndDrawWidgets(1.f / 60.f);
		}
		int64 Frames = 0;
		int64 Allocations = 0;
		for (auto _ : State)
		{
			if (Frames % 120 == 119)
			{
				State.PauseTiming();
				HoverNext();
				App.TickAndDrawWidgets(1.f / 60.f);
				State.ResumeTiming();
			}
			const FAllocationCounter::FScope Scope;
			App.TickAndDrawWidgets(1.f / 60.f);
			Allocations += Scope.GetAllocations();
			++Frames;
		}
		State.counters["buttons"] = UBenchButtonMenuScreen::NumButtons;
		State.counters["allocs_per_frame"] = Frames > 0 ? (double)Allocations / (double)Frames : 0.0;
	}
	FGameTestEngine::Get().Stop();
	FModuleManager::Get().UnloadModule(TEXT("Talmer"));
	FTestEngine::Get().Shutdown();
}
BENCHMARK(BM_MainMenuButtonsAnimatingHighlight)->Unit(benchmark::kMicrosecond);

// One whole engine frame with a list screen of Arg rows open and nothing changing, once its
// transition, focus and first layouts are over; then the heap allocations of such frames. Only a
// screenful of the rows can be seen, so the frame should cost the same for 100 rows as for 10.
static void BM_IdleFrameWithRows(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	UBenchRowsScreen::NumRows = (int32)State.range(0);
	if (!Bench.Menu->PushScreen(UBenchRowsScreen::StaticClass()))
	{
		State.SkipWithError("No list screen");
		return;
	}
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
	// Read before the counters are written: the first write of a counter allocates its entry.
	const double WarmFrameAllocs = (double)AllocationScope.GetAllocations() / (double)Frames;
	// The frames above include the engine's periodic collection, which grows with the objects the
	// rows make whether they are seen or not: one collection, timed apart, says what it adds.
	const int32 NumObjects = GetNumLiveObjects();
	const auto CollectionStart = std::chrono::steady_clock::now();
	CollectGarbage(RF_Standalone, true);
	const double CollectionMicroseconds = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - CollectionStart).count();
	// The idle frame of 10 rows is what 100 and 1000 should cost too.
	State.counters["rows"] = (double)State.range(0);
	State.counters["warm_frame_allocs"] = WarmFrameAllocs;
	State.counters["objects"] = (double)NumObjects;
	State.counters["collection_us"] = CollectionMicroseconds;
}
BENCHMARK(BM_IdleFrameWithRows)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The pointer moving from one entry button of the main menu to another (the event's routing, the
// hover change on both buttons and the hover sound), the frames between moves left out of the
// timing so each button's highlight settles. allocs_per_move should be 0.
static void BM_PointerMoveBetweenButtons(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	UTalmerMainMenu* MainMenu = Cast<UTalmerMainMenu>(Bench.Menu->PushScreen(UTalmerMainMenu::StaticClass()));
	UTalmerButton* Buttons[2] = {MainMenu ? MainMenu->GetEntryButton(TEXT("NewGameButton")) : nullptr,
								 MainMenu ? MainMenu->GetEntryButton(TEXT("SettingsButton")) : nullptr};
	if (!Buttons[0] || !Buttons[1])
	{
		State.SkipWithError("No main menu buttons");
		return;
	}
	Bench.Settle();
	int64 Moves = 0;
	auto Move = [&]()
	{
		FUITestHelpers::HoverWidget(Buttons[Moves % 2]);
		++Moves;
	};
	// The first moves between the two shape what a move keeps (paths, the sound's record).
	for (int32 Warm = 0; Warm < 8; ++Warm)
	{
		Move();
		FGameTestEngine::Get().TickFrames(12);
	}
	int64 Allocations = 0;
	for (auto _ : State)
	{
		const FAllocationCounter::FScope Scope;
		Move();
		Allocations += Scope.GetAllocations();
		State.PauseTiming();
		FGameTestEngine::Get().TickFrames(12);
		State.ResumeTiming();
	}
	State.counters["allocs_per_move"] = State.iterations() > 0 ? (double)Allocations / (double)State.iterations() : 0.0;
	State.counters["target_allocs"] = 0.0;
}
BENCHMARK(BM_PointerMoveBetweenButtons)->Unit(benchmark::kMicrosecond);
