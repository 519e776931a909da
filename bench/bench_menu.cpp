// Cost of the screen stack of one local player: pushing a screen cold and from the pool, one
// frame of the menu subsystem's upkeep (the core ticker) with three screens open, the heap
// allocations of a warm frame with those screens, the resident memory with menus open, and what a
// thousand opens and closes leave behind.

#include "AllocationCounter.h"
#include "BenchMemory.h"
#include "BenchMenuTypes.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Border.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Containers/Ticker.h"
#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerMainMenu.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Modules/ModuleManager.h"
#include "Null/NullApplication.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerBenchGame.h"
#include "TalmerProjectSettings.h"
#include "TestEngine.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/SWindow.h"
#include "Widgets/TalmerButton.h"

#include <benchmark/benchmark.h>

#include <chrono>

TALMER_DEFINE_ALLOCATION_COUNTER()
TALMER_LINK_MODULE(Talmer)

namespace
{
	// While it lives, every frame is rendered into a window, as the windowed game's are.
	struct FFramesIntoAWindow
	{
		FFramesIntoAWindow()
		{
			FSlateApplication::Get().GetRootWindow()->SetNativeWindow(Window);
			FSlateApplication::Get().SetRenderEveryFrame(true);
		}
		~FFramesIntoAWindow()
		{
			FSlateApplication::Get().SetCoarseBlursWhileMoving(false);
			FSlateApplication::Get().SetRenderEveryFrame(false);
			FSlateApplication::Get().GetRootWindow()->SetNativeWindow(nullptr);
		}
		const TSharedPtr<FNullWindow> Window = MakeShared<FNullWindow>();
	};

	// Closes the screens pushed over the first Count.
	void PopScreensOver(UTalmerMenuSubsystem& Menu, int32 Count)
	{
		while (Menu.GetScreens().Num() > Count)
		{
			Menu.PopScreen(Menu.GetScreens().Last());
		}
	}
}

// A push that builds the screen's tree: the pool is off, and each pushed screen is closed again
// (outside the timing) so the stack stays short.
static void BM_MenuPushCold(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = false;
	for (auto _ : State)
	{
		UTalmerScreen* Screen = Bench.Menu->PushScreen(UBenchMenuScreen::StaticClass());
		benchmark::DoNotOptimize(Screen);
		State.PauseTiming();
		Bench.Menu->PopScreen(Screen);
		Bench.Settle();
		CollectGarbage();
		State.ResumeTiming();
	}
}
BENCHMARK(BM_MenuPushCold)->Unit(benchmark::kMicrosecond);

// A push that takes a closed screen of the class from the pool.
static void BM_MenuPushPooled(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	Bench.Menu->PopScreen(Bench.Menu->PushScreen(UBenchMenuScreen::StaticClass()));
	Bench.Settle();
	for (auto _ : State)
	{
		UTalmerScreen* Screen = Bench.Menu->PushScreen(UBenchMenuScreen::StaticClass());
		benchmark::DoNotOptimize(Screen);
		State.PauseTiming();
		Bench.Menu->PopScreen(Screen);
		Bench.Settle();
		State.ResumeTiming();
	}
	State.counters["pooled"] = Bench.Menu->GetPooledScreens().Num();
}
BENCHMARK(BM_MenuPushPooled)->Unit(benchmark::kMicrosecond);

// One run of the core ticker (the menu subsystem's upkeep and whatever else ticks there) with
// three screens open and nothing changing; then a whole warm engine frame's allocations and the
// resident memory with those menus open.
static void BM_MenuUpkeepThreeScreens(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	Bench.Menu->PushScreen(UBenchMenuScreen::StaticClass());
	Bench.Menu->PushScreen(UBenchOtherScreen::StaticClass());
	Bench.Menu->PushScreen(UBenchMenuScreen::StaticClass());
	Bench.Settle();
	for (auto _ : State)
	{
		FTSTicker::GetCoreTicker().Tick(1.f / 60.f);
	}
	int64 Frames = 0;
	const FAllocationCounter::FScope AllocationScope;
	for (int32 Frame = 0; Frame < 120; ++Frame)
	{
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
		++Frames;
	}
	State.counters["warm_frame_allocs"] = (double)AllocationScope.GetAllocations() / (double)Frames;
	State.counters["resident_mb"] = ResidentMegabytes();
	State.counters["screens"] = Bench.Menu->GetScreens().Num();
}
BENCHMARK(BM_MenuUpkeepThreeScreens)->Unit(benchmark::kMicrosecond);

// The settings screen (its backdrop blurred) with a confirmation dialog held open over it for ten
// seconds of frames, every frame rendered into a window as the windowed game does: resident memory
// with the settings screen alone, with the dialog open, and once the dialog closed again, beside
// what the renderer holds for the blur and for kept pictures. The blur's share should stay its
// kept backdrop and scratch, the same whether the dialog is open or not.
static void BM_MenuMemoryBlurredDialogHeldOpen(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	FSlateApplication& App = FSlateApplication::Get();
	const FSlateSoftwareRenderer* Renderer = App.GetSoftwareRenderer();
	if (!Renderer)
	{
		State.SkipWithError("No software renderer");
		return;
	}
	const double ResidentBooted = ResidentMegabytes();
	Bench.Menu->OpenSettings();
	const FFramesIntoAWindow IntoAWindow;
	FGameTestEngine::Get().TickFrames(120);
	const double ResidentSettings = ResidentMegabytes();
	const double BlurSettings = (double)Renderer->GetBlurMemoryBytes();

	const int32 Frames = 600;
	double PeakResident = 0.0;
	double PeakBlur = 0.0;
	const uint64 RepaintsBefore = App.GetNumRepaints();
	for (auto _ : State)
	{
		Bench.Menu->ShowConfirm(FText::FromString(TEXT("Discard changes?")), FText::FromString(TEXT("Your changes to the settings will be lost.")),
								FText::FromString(TEXT("Discard")), true, [] {});
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			FGameTestEngine::Get().TickOnce(1.0 / 60.0);
			if (Frame % 60 == 59)
			{
				PeakResident = FMath::Max(PeakResident, ResidentMegabytes());
				PeakBlur = FMath::Max(PeakBlur, (double)Renderer->GetBlurMemoryBytes());
			}
		}
	}
	const double Repaints = (double)(App.GetNumRepaints() - RepaintsBefore);
	const double BlurDialog = (double)Renderer->GetBlurMemoryBytes();
	const double KeptPictures = (double)Renderer->GetKeptPictureMemoryBytes();
	Bench.Menu->PopScreen(Bench.Menu->GetScreens().Last());
	FGameTestEngine::Get().TickFrames(60);

	constexpr double Megabyte = 1024.0 * 1024.0;
	State.counters["resident_mb_booted"] = ResidentBooted;
	State.counters["resident_mb_settings"] = ResidentSettings;
	State.counters["resident_mb_dialog_peak"] = PeakResident;
	State.counters["resident_mb_dialog_closed"] = ResidentMegabytes();
	State.counters["blur_mb_settings"] = BlurSettings / Megabyte;
	State.counters["blur_mb_dialog_peak"] = PeakBlur / Megabyte;
	State.counters["blur_mb_dialog_end"] = BlurDialog / Megabyte;
	State.counters["kept_pictures_mb"] = KeptPictures / Megabyte;
	State.counters["paints_per_frame"] = Repaints / ((double)State.iterations() * Frames);
	State.counters["screens"] = Bench.Menu->GetScreens().Num();
}
BENCHMARK(BM_MenuMemoryBlurredDialogHeldOpen)->Unit(benchmark::kMillisecond)->Iterations(1);

// One whole engine frame with the main menu of a fresh project open. Argument 0: nothing moves
// but the news banner's clock; 1: the pointer moves between two entry buttons every 12 frames, so
// one highlight is always easing in and one out. Then the heap allocations of 120 such warm frames.
static void BM_MainMenuFrame(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	UTalmerMainMenu* MainMenu = Cast<UTalmerMainMenu>(Bench.Menu->PushScreen(UTalmerMainMenu::StaticClass()));
	if (!MainMenu)
	{
		State.SkipWithError("No main menu");
		return;
	}
	Bench.Settle();
	const bool bAnimate = State.range(0) != 0;
	UTalmerButton* Buttons[2] = {MainMenu->GetEntryButton(TEXT("NewGameButton")), MainMenu->GetEntryButton(TEXT("SettingsButton"))};
	int64 Frame = 0;
	auto Step = [&]()
	{
		if (bAnimate && Frame % 12 == 0)
		{
			FUITestHelpers::HoverWidget(Buttons[(Frame / 12) % 2]);
		}
		++Frame;
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
	};
	for (int32 Warm = 0; Warm < 120; ++Warm)
	{
		Step();
	}
	for (auto _ : State)
	{
		Step();
	}
	// The pointer moves themselves (the input's event path and the hover sound) are counted apart
	// from the frames, which must draw the easing without touching the heap.
	int64 FrameAllocations = 0;
	int64 MoveAllocations = 0;
	for (int32 Warm = 0; Warm < 120; ++Warm)
	{
		if (bAnimate && Frame % 12 == 0)
		{
			const FAllocationCounter::FScope MoveScope;
			FUITestHelpers::HoverWidget(Buttons[(Frame / 12) % 2]);
			MoveAllocations += MoveScope.GetAllocations();
		}
		++Frame;
		const FAllocationCounter::FScope FrameScope;
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
		FrameAllocations += FrameScope.GetAllocations();
	}
	State.counters["warm_frame_allocs"] = (double)FrameAllocations / 120.0;
	State.counters["allocs_per_move"] = bAnimate ? (double)MoveAllocations / 10.0 : 0.0;
}
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A confirmation opening and closing over the main menu at 1920 x 1080, every frame rendered into
// a window: each iteration is one frame of a 40-frame cycle, the dialog asked for on the first
// and closed on the twentieth, so most frames draw its fade and the dim over the whole screen.
// reused_elements_per_painted_frame: menu elements whose pixels were copied back, not drawn.
static void BM_MainMenuDialogFades(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu || !Bench.Menu->PushScreen(UTalmerMainMenu::StaticClass()))
	{
		State.SkipWithError("No main menu");
		return;
	}
	FSlateApplication& App = FSlateApplication::Get();
	const FSlateSoftwareRenderer* Renderer = App.GetSoftwareRenderer();
	if (!Renderer)
	{
		State.SkipWithError("No software renderer");
		return;
	}
	const FFramesIntoAWindow IntoAWindow;
	const int32 MenuScreens = Bench.Menu->GetScreens().Num();
	int64 Frame = 0;
	int64 PaintedFrames = 0;
	int64 Reused = 0;
	auto Step = [&]()
	{
		if (Frame % 40 == 0)
		{
			Bench.Menu->ShowConfirm(FText::FromString(TEXT("Quit the game?")), FText::FromString(TEXT("Any unsaved progress will be lost.")),
									FText::FromString(TEXT("Quit Game")), true, [] {});
		}
		else if (Frame % 40 == 20 && Bench.Menu->GetScreens().Num() > MenuScreens)
		{
			Bench.Menu->PopScreen(Bench.Menu->GetScreens().Last());
		}
		++Frame;
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
	};
	for (int32 Warm = 0; Warm < 80; ++Warm)
	{
		Step();
	}
	for (auto _ : State)
	{
		Step();
		const bool bPainted = App.GetLastRepaint().PaintedPixels > 0;
		PaintedFrames += bPainted ? 1 : 0;
		Reused += bPainted ? Renderer->GetElementsReusedLastDraw() : 0;
	}
	State.counters["painted_frames"] = Frame > 0 ? (double)PaintedFrames / (double)State.iterations() : 0.0;
	State.counters["reused_elements_per_painted_frame"] = PaintedFrames > 0 ? (double)Reused / (double)PaintedFrames : 0.0;
	State.counters["draw_elements"] = App.GetDrawElements().GetDrawElements().Num();
	PopScreensOver(*Bench.Menu, MenuScreens);
}
BENCHMARK(BM_MainMenuDialogFades)->Unit(benchmark::kMillisecond);

// The settings screen opening over the main menu and closing again, half a second each, every
// frame rendered into a window as the windowed game does (the present itself aside): the wall time
// of the frames that drew much of the window (the screens' transitions), which a 60 Hz display
// needs under 16.7 ms. Argument 1 draws as a window does, a blur made anew while anything moves
// drawn coarse; 0 draws every still blur in full (a fading one is coarse in both).
static void BM_SettingsScreenOpensAndCloses(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu || !Bench.Menu->PushScreen(UTalmerMainMenu::StaticClass()))
	{
		State.SkipWithError("No main menu");
		return;
	}
	FSlateApplication& App = FSlateApplication::Get();
	const FFramesIntoAWindow IntoAWindow;
	App.SetCoarseBlursWhileMoving(State.range(0) != 0);
	const int32 MenuScreens = Bench.Menu->GetScreens().Num();
	const FVector2D Size = App.GetViewportSize();
	const int64 Much = (int64)(Size.X * Size.Y) / 4;
	double TransitionSeconds = 0.0;
	double SlowestSeconds = 0.0;
	int64 TransitionFrames = 0;
	const FSlateSoftwareRenderer* Renderer = App.GetSoftwareRenderer();
	auto Run = [&](bool bCount)
	{
		for (int32 Frame = 0; Frame < 30; ++Frame)
		{
			const auto Start = std::chrono::steady_clock::now();
			FGameTestEngine::Get().TickOnce(1.0 / 60.0);
			const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
			if (bCount && App.GetLastRepaint().PaintedPixels >= Much)
			{
				TransitionSeconds += Seconds;
				SlowestSeconds = FMath::Max(SlowestSeconds, Seconds);
				++TransitionFrames;
			}
		}
	};
	auto Cycle = [&](bool bCount)
	{
		Bench.Menu->OpenSettings();
		Run(bCount);
		PopScreensOver(*Bench.Menu, MenuScreens);
		Run(bCount);
	};
	// The first opening builds the screen and shapes its texts.
	Cycle(false);
	const uint32 BlursBefore = Renderer ? Renderer->GetBlursMade() : 0u;
	for (auto _ : State)
	{
		Cycle(true);
	}
	// The main menu fades out under the opening screen (and back in as it closes) while the
	// screen's blur is drawn under the main menu: what lies under both holds still, so the blur is
	// made about twice a cycle (coarse for the fade, in full once still), not with every frame.
	State.counters["blurs_made_per_cycle"] = Renderer ? (double)(Renderer->GetBlursMade() - BlursBefore) / (double)State.iterations() : 0.0;
	State.counters["transition_frames_per_cycle"] = (double)TransitionFrames / (double)State.iterations();
	State.counters["transition_frame_ms"] = TransitionFrames > 0 ? TransitionSeconds * 1000.0 / (double)TransitionFrames : 0.0;
	State.counters["slowest_frame_ms"] = SlowestSeconds * 1000.0;
}
BENCHMARK(BM_SettingsScreenOpensAndCloses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A thousand opens and closes of two screen classes after a warm-up: live objects and resident
// memory before and after (a leak shows as growth; the pool holds at most its bound).
static void BM_MenuThousandOpensAndCloses(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	auto Cycle = [&Bench](int32 Count)
	{
		for (int32 i = 0; i < Count; ++i)
		{
			UClass* Class = (i % 2) ? UBenchOtherScreen::StaticClass() : UBenchMenuScreen::StaticClass();
			UTalmerScreen* Screen = Bench.Menu->PushScreen(Class);
			FGameTestEngine::Get().TickOnce(1.0 / 60.0);
			Bench.Menu->PopScreen(Screen);
			FGameTestEngine::Get().TickFrames(20);
		}
		CollectGarbage();
	};
	for (auto _ : State)
	{
		Cycle(50);
		const int32 ObjectsBefore = GetNumLiveObjects();
		const double ResidentBefore = ResidentMegabytes();
		Cycle(1000);
		State.counters["live_objects_before"] = ObjectsBefore;
		State.counters["live_objects_after"] = GetNumLiveObjects();
		State.counters["resident_mb_before"] = ResidentBefore;
		State.counters["resident_mb_after"] = ResidentMegabytes();
	}
}
BENCHMARK(BM_MenuThousandOpensAndCloses)->Unit(benchmark::kMillisecond)->Iterations(1);
