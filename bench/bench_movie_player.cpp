// One paint of a loading screen by the movie player's thread at 1920x1080: prepass, paint and
// software rasterising of a full-screen background, a title, a tip and a progress bar. Target:
// under 8 ms, so the screen keeps well above 30 paints a second during a blocking load.

#include "Brushes/SlateColorBrush.h"
#include "MoviePlayer.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Notifications/SProgressBar.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

#include <atomic>
#include <benchmark/benchmark.h>

static void BM_MoviePlayerLoadingScreenPaint1080p(benchmark::State& State)
{
	const FSlateColorBrush Background(FLinearColor(0.05f, 0.06f, 0.09f, 1.f));
	const FSlateColorBrush Panel(FLinearColor(0.f, 0.f, 0.f, 0.6f));
	const FSlateFontInfo Title = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 40.f);
	const FSlateFontInfo Body = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 18.f);
	std::atomic<float> Progress{0.f};
	TSharedRef<SWidget> Screen =
		SNew(SOverlay) + SOverlay::Slot()[SNew(SBorder).BorderImage(&Background)] +
		SOverlay::Slot().VAlign(VAlign_Bottom)[SNew(SBorder).BorderImage(&Panel).Padding(FMargin(64.f, 32.f))
												   [SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[SNew(STextBlock).Font(Title).Text(FText::FromString(TEXT("Talmer Gameplay")))] +
													SVerticalBox::Slot().AutoHeight().Padding(0.f, 12.f)[SNew(STextBlock).Font(Body).Text(FText::FromString(TEXT("Every control can be changed in Settings, including mouse buttons and gamepad sticks.")))] +
													SVerticalBox::Slot().AutoHeight()[SNew(SBox).HeightOverride(12.f)[SNew(SProgressBar).Percent(TAttribute<TOptional<float>>::CreateLambda([&Progress]
																																															{ return TOptional<float>(Progress.load()); }))]]]];
	FLoadingScreenPainter Painter;
	double Time = 0.0;
	for (int32 Warm = 0; Warm < 3; ++Warm)
	{
		Painter.Paint(*Screen, FIntPoint(1920, 1080), Time, 1.f / 60.f);
	}
	for (auto _ : State)
	{
		Time += 1.0 / 60.0;
		Progress.store((float)FMath::Fmod(Time, 1.0));
		Painter.Paint(*Screen, FIntPoint(1920, 1080), Time, 1.f / 60.f);
		benchmark::DoNotOptimize(Painter.GetFrame().GetData());
	}
}
BENCHMARK(BM_MoviePlayerLoadingScreenPaint1080p)->Unit(benchmark::kMillisecond);
