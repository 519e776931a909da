// Cost of the widget kit when it animates: a frame (widget tick, layout and paint into the element
// list) of the main menu's column of buttons while their highlight moves, and the heap
// allocations such a frame makes once warm (which should be none).

#include "AllocationCounter.h"
#include "BenchMenuTypes.h"
#include "Blueprint/WidgetTree.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Modules/ModuleManager.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TestEngine.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <benchmark/benchmark.h>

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
