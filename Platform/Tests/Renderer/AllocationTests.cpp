/*
 * Draws a small frame of box, text, lines and blur, measures some text with it, and checks that a
 * warmed-up repeat allocates nothing. Brush, font, strings, element list, renderer and frame
 * buffer are made once outside the lambda, so the counted run reuses them. Wrapping is held to a
 * looser rule: it may allocate its result but must not miss the shaping cache again.
 */
#include "AllocationCounter.h"
#include "Brushes/SlateColorBrush.h"
#include "Fonts/FontMeasure.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Styling/CoreStyle.h"

#include <gtest/gtest.h>

TALMER_DEFINE_ALLOCATION_COUNTER()

TEST(RendererAllocations, WarmFramesAndRepeatedMeasuresAllocateNothing)
{
	const FSlateColorBrush White(FLinearColor::White);
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12.f);
	const FString Label(TEXT("Continue"));
	const FString Long(TEXT("A longer line that wraps across the width of a small panel"));
	const TArray<FVector2D> Points = {FVector2D(0.f, 0.f), FVector2D(30.f, 10.f)};
	FSlateWindowElementList List;
	FSlateSoftwareRenderer Renderer;
	Renderer.SetColorVisionDeficiencyType(EColorVisionDeficiency::Protanope, 6, true, false);
	FSlateFrameBuffer Frame(200, 100);
	TSharedRef<FSlateFontMeasure> Measure = Renderer.GetFontMeasureService();

	auto Frame1 = [&]()
	{
		// Empties the list kept from the run before; otherwise elements would pile up with each
		// frame.
		List.ResetElementList();
		List.PushClip(FSlateClippingZone(FSlateRect(0.f, 0.f, 150.f, 90.f)));
		FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(4.f, 4.f), FVector2D(100.f, 40.f), 1.f), &White, ESlateDrawEffect::None,
								   FLinearColor(0.2f, 0.3f, 0.4f, 0.7f));
		FSlateDrawElement::MakeText(List, 1, FPaintGeometry(FVector2D(8.f, 8.f), FVector2D(100.f, 20.f), 1.f), Label, Font);
		FSlateDrawElement::MakeLines(List, 1, FPaintGeometry(FVector2D(8.f, 50.f), FVector2D(40.f, 20.f), 1.f), Points);
		FSlateDrawElement::MakeBlur(List, 2, FPaintGeometry(FVector2D(20.f, 20.f), FVector2D(40.f, 40.f), 1.f), 2.f);
		List.PopClip();
		Renderer.DrawWindow(List, Frame);
		// Adding the three measures lets one comparison cover them all; the sum has no meaning of
		// its own.
		return Measure->Measure(Label, Font).X + Measure->GetMaxCharacterHeight(Font) + Measure->FindCharacterIndexAtOffset(Label, Font, 20);
	};
	const float Warm = Frame1();
	Frame1();

	// Opened after two runs, so what those allocate is not counted.
	const FAllocationCounter::FScope Allocations;
	// A total of zero would make the zero expected below prove nothing.
	ASSERT_GT(FAllocationCounter::Get().GetAllocations(), 0) << "the counting allocator is not in use";
	EXPECT_EQ(Frame1(), Warm);
	EXPECT_EQ(Allocations.GetAllocations(), 0);

	// Wrapping returns its lines in a new array, but shapes nothing new the second time.
	Measure->WrapText(Long, Font, 120.f);
	// Taken after a first wrap, so misses from that one are already included.
	const FFontCacheStats Stats = FSlateFontCache::Get().GetStats();
	const FWrappedText Wrapped = Measure->WrapText(Long, Font, 120.f);
	EXPECT_GT(Wrapped.Lines.Num(), 1);
	EXPECT_EQ(FSlateFontCache::Get().GetStats().ShapeMisses, Stats.ShapeMisses);
}
