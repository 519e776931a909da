// Per-frame cost of the widget layer: tick, prepass, arrange and paint (into the element list,
// without rasterising) of a 300-widget screen when nothing changes between frames.

#include "Brushes/SlateColorBrush.h"
#include "Framework/Application/SlateApplication.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SWindow.h"
#include "Widgets/Text/STextBlock.h"

#include <benchmark/benchmark.h>

namespace
{
	// 50 rows of border > row > (image, text, box > text, spacer image): 6 widgets a row.
	TSharedRef<SWidget> MakeScreen(const FSlateBrush& Brush, const FSlateFontInfo& Font, const FText& Live)
	{
		TSharedRef<SVerticalBox> Column = SNew(SVerticalBox);
		for (int32 Row = 0; Row < 50; ++Row)
		{
			// The brush is held by address and the lambda captures Live by reference, so both must
			// outlive the tree. The label's text is fixed, while the value's text is bound and
			// asked for again through the lambda, even though it stays the same.
			Column->AddSlot().AutoHeight()[SNew(SBorder).BorderImage(&Brush).Padding(2.f)[SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[SNew(SImage).Image(&Brush)] +
																						  SHorizontalBox::Slot().FillWidth(1.f)[SNew(STextBlock).Font(Font).Text(FText::FromString(TEXT("Option label")))] +
																						  SHorizontalBox::Slot().AutoWidth()[SNew(SBox).WidthOverride(80.f)[SNew(STextBlock).Font(Font).Text_Lambda([&Live]
																																																	{ return Live; })]]]];
		}
		return Column;
	}
}

static void BM_SlateSteadyFrame300Widgets(benchmark::State& State)
{
	FSlateApplication& App = FSlateApplication::Create();
	App.SetViewportSize(FVector2D(1920.f, 1080.f));
	const FSlateColorBrush Brush(FLinearColor(0.2f, 0.2f, 0.25f, 1.f));
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12.f);
	const FText Live = FText::AsCultureInvariant(FString(TEXT("42")));
	App.GetRootWindow()->SetContent(MakeScreen(Brush, Font, Live));
	// Three untimed frames first, so the work of a first layout and paint stays out of the figure.
	for (int32 Warm = 0; Warm < 3; ++Warm)
	{
		App.TickAndDrawWidgets(1.f / 60.f);
	}
	for (auto _ : State)
	{
		App.TickAndDrawWidgets(1.f / 60.f);
		// Reading the element count gives the painted list a use the compiler can't drop.
		benchmark::DoNotOptimize(App.GetDrawElements().GetDrawElements().Num());
	}
	// A fixed sum, 6 * 50 + 2 = 302, not a count of the tree: change it along with MakeScreen.
	State.counters["widgets"] = 6 * 50 + 2;
	// Comes while Brush and Live still exist, because the widgets refer to these locals.
	FSlateApplication::Shutdown();
}
BENCHMARK(BM_SlateSteadyFrame300Widgets)->Unit(benchmark::kMicrosecond);
