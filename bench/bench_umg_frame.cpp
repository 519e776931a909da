// Per-frame cost of the UMG layer on a running engine: Slate tick (UMG widgets' ticks included),
// prepass, arrange and paint into the element list of a 300-widget UMG screen when nothing changes
// between frames, and the heap allocations such a frame makes (which should be none).

#include "AllocationCounter.h"
#include "Components/Border.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "GameTestEngine.h"
#include "Styling/CoreStyle.h"
#include "Templates/Casts.h"
#include "TestEngine.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

TALMER_DEFINE_ALLOCATION_COUNTER()

namespace
{
	// 50 rows of border > row > (image, label, value, image) under one column: 6 widgets a row,
	// small enough that every row is on the 1080 pixel screen (nothing is culled).
	UVerticalBox* MakeScreen(UObject* Outer, int32& OutWidgets)
	{
		const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 9.f);
		UVerticalBox* Column = NewObject<UVerticalBox>(Outer);
		OutWidgets = 1;
		for (int32 Row = 0; Row < 50; ++Row)
		{
			UBorder* Border = NewObject<UBorder>(Outer);
			Border->SetBrushColor(FLinearColor(0.2f, 0.2f, 0.25f, 1.f));
			UHorizontalBox* Line = NewObject<UHorizontalBox>(Outer);
			UImage* Icon = NewObject<UImage>(Outer);
			Icon->SetDesiredSizeOverride(FVector2D(16.f, 16.f));
			UTextBlock* Label = NewObject<UTextBlock>(Outer);
			Label->SetFont(Font);
			Label->SetText(FText::FromString(FString::Printf(TEXT("Option label %d"), Row)));
			UTextBlock* Value = NewObject<UTextBlock>(Outer);
			Value->SetFont(Font);
			Value->SetText(FText::FromString(TEXT("42")));
			UImage* Arrow = NewObject<UImage>(Outer);
			Arrow->SetDesiredSizeOverride(FVector2D(8.f, 16.f));
			Line->AddChild(Icon);
			if (UHorizontalBoxSlot* LabelSlot = Cast<UHorizontalBoxSlot>(Line->AddChild(Label)))
			{
				LabelSlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
			}
			Line->AddChild(Value);
			Line->AddChild(Arrow);
			Border->AddChild(Line);
			Column->AddChild(Border);
			OutWidgets += 6;
		}
		return Column;
	}
}

static void BM_UMGSteadyFrame300Widgets(benchmark::State& State)
{
	FTestEngineOptions Options;
	if (!FTestEngine::Get().Boot(Options))
	{
		State.SkipWithError("The core did not boot");
		return;
	}
	FGameTestOptions Game;
	Game.NumLocalPlayers = 1;
	if (!FGameTestEngine::Get().Start(Game))
	{
		State.SkipWithError("The engine did not start");
		FTestEngine::Get().Shutdown();
		return;
	}
	FUITestHelpers::EnsureUI();
	UGameViewportClient* Viewport = UGameViewportClient::Get();
	if (!Viewport || !FSlateApplication::IsInitialized())
	{
		State.SkipWithError("The UI did not start");
		FGameTestEngine::Get().Stop();
		FTestEngine::Get().Shutdown();
		return;
	}
	FSlateApplication& App = FSlateApplication::Get();
	App.SetViewportSize(FVector2D(1920.f, 1080.f));
	int32 NumWidgets = 0;
	UVerticalBox* Screen = MakeScreen(Viewport, NumWidgets);
	Screen->AddToRoot();
	Viewport->AddViewportWidgetContent(Screen->TakeWidget(), 10);

	// Settle first: the first frames measure text and size the element storage.
	FGameTestEngine::Get().TickFrames(5);
	for (int32 Warm = 0; Warm < 3; ++Warm)
	{
		App.TickAndDrawWidgets(1.f / 60.f);
	}
	int64 Frames = 0;
	const FAllocationCounter::FScope AllocationScope;
	for (auto _ : State)
	{
		App.TickAndDrawWidgets(1.f / 60.f);
		benchmark::DoNotOptimize(App.GetDrawElements().GetDrawElements().Num());
		++Frames;
	}
	const int64 Allocations = AllocationScope.GetAllocations();
	State.counters["umg_widgets"] = NumWidgets;
	State.counters["allocs_per_frame"] = Frames > 0 ? (double)Allocations / (double)Frames : 0.0;
	// Each row draws its border, two images and two texts.
	State.counters["draw_elements"] = App.GetDrawElements().GetDrawElements().Num();

	Viewport->RemoveViewportWidgetContent(Screen->TakeWidget());
	Screen->RemoveFromRoot();
	FGameTestEngine::Get().Stop();
	FTestEngine::Get().Shutdown();
}
BENCHMARK(BM_UMGSteadyFrame300Widgets)->Unit(benchmark::kMicrosecond);
