#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateImageBrush.h"
#include "Fonts/FontMeasure.h"
#include "Misc/App.h"
#include "Misc/Paths.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateDamageTracker.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Styling/CoreStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
	const FLinearColor Backdrop(0.02f, 0.02f, 0.03f, 1.f);

	struct FRenderFixture : public ::testing::Test
	{
		FSlateWindowElementList List;
		FSlateSoftwareRenderer Renderer;
		FSlateFrameBuffer Frame;

		void Render(int32 Width, int32 Height, const FLinearColor& Clear = Backdrop)
		{
			Frame.Resize(Width, Height);
			Frame.Clear(Clear);
			Renderer.DrawWindow(List, Frame);
		}

		static FPaintGeometry Box(float X, float Y, float W, float H) { return FPaintGeometry(FVector2D(X, Y), FVector2D(W, H), 1.f); }

		static FPaintGeometry Transformed(const FSlateRenderTransform& Transform, float W, float H)
		{
			return FPaintGeometry(FSlateLayoutTransform(), Transform, FVector2D(W, H), true);
		}
	};

	bool Near(const FColor& A, const FColor& B, int32 Tolerance = 2)
	{
		return FMath::Abs(A.R - B.R) <= Tolerance && FMath::Abs(A.G - B.G) <= Tolerance && FMath::Abs(A.B - B.B) <= Tolerance;
	}

	// Pixels that differ between two frames of one size; a frame of another size differs whole.
	// The span kernels' tiers this processor can run, each to be compared with the plain loops.
	struct FKernelTier
	{
		FSlateSoftwareRenderer::EKernels Kernels;
		const char* Name;
	};
	TArray<FKernelTier> KernelTiers()
	{
		TArray<FKernelTier> Tiers;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
		__builtin_cpu_init();
		if (__builtin_cpu_supports("avx512bw"))
		{
			Tiers.Add({FSlateSoftwareRenderer::EKernels::Widest, "512-bit"});
		}
#endif
		Tiers.Add({FSlateSoftwareRenderer::EKernels::Avx2, "256-bit"});
		Tiers.Add({FSlateSoftwareRenderer::EKernels::Plain, "plain"});
		return Tiers;
	}

	int32 CountDifferentPixels(const TArray<FColor>& A, const TArray<FColor>& B)
	{
		if (A.Num() != B.Num())
		{
			return FMath::Max(A.Num(), B.Num());
		}
		int32 Different = 0;
		for (int32 I = 0; I < A.Num(); ++I)
		{
			Different += A[I] == B[I] ? 0 : 1;
		}
		return Different;
	}

	// Each step painted by Kept for a few frames must give what a renderer that never saw the steps
	// gives. True once Kept held any line of text, so a caller can tell its steps showed something.
	template <typename TStep, size_t NumSteps, typename TPaint>
	bool ExpectKeptTextGivesFreshPixels(FSlateSoftwareRenderer& Kept, const TStep (&Steps)[NumSteps], int32 Frames, TPaint&& Paint)
	{
		bool bKept = false;
		for (const TStep& Step : Steps)
		{
			FSlateSoftwareRenderer Fresh;
			const TArray<FColor> Expected = Paint(Fresh, Step);
			for (int32 Frame = 0; Frame < Frames; ++Frame)
			{
				EXPECT_EQ(CountDifferentPixels(Paint(Kept, Step), Expected), 0) << Step.What << ", frame " << Frame;
				bKept |= Kept.GetKeptTextMemoryBytes() > 0;
			}
		}
		return bKept;
	}

	// 16x16: red 4-pixel corners, green edges, blue middle.
	TSharedPtr<FSlateTextureData> MakeNineSliceTexture()
	{
		TArray<FColor> Pixels;
		for (int32 Y = 0; Y < 16; ++Y)
		{
			for (int32 X = 0; X < 16; ++X)
			{
				const bool bEdgeX = X < 4 || X >= 12;
				const bool bEdgeY = Y < 4 || Y >= 12;
				Pixels.Add(bEdgeX && bEdgeY ? FColor::Red : (bEdgeX || bEdgeY ? FColor::Green : FColor::Blue));
			}
		}
		return MakeShared<FSlateTextureData>(16, 16, Pixels);
	}

	// 32x32, translucent in steps along each row: a glow to blow up over a frame.
	TSharedPtr<FSlateTextureData> MakeGlowTexture()
	{
		TArray<FColor> Pixels;
		for (int32 I = 0; I < 32 * 32; ++I)
		{
			Pixels.Add(FColor((uint8)(I * 3), (uint8)(I / 32 * 8), 120, (uint8)(I % 32 * 8)));
		}
		return MakeShared<FSlateTextureData>(32, 32, Pixels);
	}

	// 32x32 of colours that change every pixel: a backdrop under which a pixel drawn or left
	// out where it must not be shows.
	TSharedPtr<FSlateTextureData> MakeBusyTexture()
	{
		TArray<FColor> Pixels;
		for (int32 Y = 0; Y < 32; ++Y)
		{
			for (int32 X = 0; X < 32; ++X)
			{
				Pixels.Add(FColor((uint8)(X * 8), (uint8)(Y * 8), (uint8)((X ^ Y) * 8), 255));
			}
		}
		return MakeShared<FSlateTextureData>(32, 32, Pixels);
	}

	// 32x32 white, a rounded box's texture: opaque in the middle, quarter circles of Radius around
	// a square of Inset pixels to each side of the centre, their rims antialiased.
	TSharedPtr<FSlateTextureData> MakeRoundedTexture(float Inset, float Radius)
	{
		TArray<FColor> Pixels;
		for (int32 Y = 0; Y < 32; ++Y)
		{
			for (int32 X = 0; X < 32; ++X)
			{
				const float DX = FMath::Max(FMath::Abs((float)X + 0.5f - 16.f) - Inset, 0.f);
				const float DY = FMath::Max(FMath::Abs((float)Y + 0.5f - 16.f) - Inset, 0.f);
				const float Coverage = FMath::Clamp(Radius + 0.5f - FMath::Sqrt(DX * DX + DY * DY), 0.f, 1.f);
				Pixels.Add(FColor(255, 255, 255, (uint8)FMath::RoundToInt(Coverage * 255.f)));
			}
		}
		return MakeShared<FSlateTextureData>(32, 32, Pixels);
	}

	const FSlateColorBrush White(FLinearColor::White);
}

TEST_F(FRenderFixture, UprightBoxesCoverPixelsByTheirCentres)
{
	FSlateDrawElement::MakeBox(List, 0, Box(10.f, 10.f, 20.f, 10.f), &White, ESlateDrawEffect::None, FLinearColor::Red);
	// Ends half-way across pixel 44: that pixel's centre is outside.
	FSlateDrawElement::MakeBox(List, 0, Box(40.4f, 10.f, 4.4f, 10.f), &White, ESlateDrawEffect::None, FLinearColor::Green);
	Render(64, 32);
	EXPECT_EQ(Frame.GetPixel(10, 10), FColor::Red);
	EXPECT_EQ(Frame.GetPixel(29, 19), FColor::Red);
	EXPECT_NE(Frame.GetPixel(30, 10), FColor::Red);
	EXPECT_NE(Frame.GetPixel(9, 10), FColor::Red);
	EXPECT_NE(Frame.GetPixel(10, 20), FColor::Red);
	EXPECT_EQ(Frame.GetPixel(40, 12), FColor::Green);
	EXPECT_EQ(Frame.GetPixel(44, 12), FColor::Green);
	EXPECT_NE(Frame.GetPixel(45, 12), FColor::Green);
}

TEST_F(FRenderFixture, BlendingHappensInLinearSpaceAndOpacityMultiplies)
{
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 8.f, 8.f), &White, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 1.f, 0.5f));
	// Opacity handed down the tree multiplies into the tint: 0.5 * 0.5.
	FSlateDrawElement::MakeBox(List, 0, Box(8.f, 0.f, 8.f, 8.f), &White, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 1.f, 0.5f * 0.5f));
	// A vertical-stripe gradient runs along X, interpolated in linear space too.
	const TArray<FSlateGradientStop> Stops = {FSlateGradientStop(FVector2D(0.f, 0.f), FLinearColor::Black), FSlateGradientStop(FVector2D(16.f, 0.f), FLinearColor::White)};
	FSlateDrawElement::MakeGradient(List, 0, Box(0.f, 8.f, 16.f, 4.f), Stops, Orient_Vertical);
	Render(16, 12, FLinearColor::Black);
	// Half of linear white over black is 0.5 linear, which is 188 in sRGB (not 128).
	EXPECT_TRUE(Near(Frame.GetPixel(2, 2), FColor(188, 188, 188), 1)) << Frame.GetPixel(2, 2).ToString().ToUtf8();
	EXPECT_TRUE(Near(Frame.GetPixel(10, 2), FColor(137, 137, 137), 1)) << Frame.GetPixel(10, 2).ToString().ToUtf8();
	// Pixel 7's centre is at 7.5 of 16: linear 0.469, which is 182 in sRGB.
	EXPECT_TRUE(Near(Frame.GetPixel(7, 9), FColor(182, 182, 182), 1)) << Frame.GetPixel(7, 9).ToString().ToUtf8();
	EXPECT_LT(Frame.GetPixel(1, 9).R, Frame.GetPixel(14, 9).R);
	EXPECT_EQ(Frame.GetPixel(7, 8), Frame.GetPixel(7, 11));
}

TEST_F(FRenderFixture, HigherLayersDrawOverLowerWhateverTheOrderOfMaking)
{
	FSlateDrawElement::MakeBox(List, 5, Box(0.f, 0.f, 10.f, 10.f), &White, ESlateDrawEffect::None, FLinearColor::Blue);
	FSlateDrawElement::MakeBox(List, 1, Box(0.f, 0.f, 10.f, 10.f), &White, ESlateDrawEffect::None, FLinearColor::Red);
	FSlateDrawElement::MakeBox(List, 5, Box(5.f, 0.f, 5.f, 10.f), &White, ESlateDrawEffect::None, FLinearColor::Green);
	Render(10, 10);
	EXPECT_EQ(Frame.GetPixel(2, 2), FColor::Blue);
	EXPECT_EQ(Frame.GetPixel(7, 2), FColor::Green);
}

TEST_F(FRenderFixture, ClipsNestUprightAndTransformed)
{
	List.PushClip(FSlateClippingZone(FSlateRect(10.f, 10.f, 50.f, 50.f)));
	List.PushClip(FSlateClippingZone(FSlateRect(30.f, 0.f, 100.f, 100.f)));
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 64.f, 64.f), &White, ESlateDrawEffect::None, FLinearColor::Red);
	List.PopClip();
	List.PopClip();
	// A diamond: the 20x20 square turned 45 degrees about its centre (42, 42).
	const FSlateRenderTransform Diamond = MakeRenderTransformAboutPivot(FSlateRenderTransform::MakeRotation(45.f), FVector2D(20.f, 20.f), FVector2D(0.5f, 0.5f))
											  .Concatenate(FSlateRenderTransform(FVector2D(32.f, 32.f)));
	List.PushClip(FSlateClippingZone(Transformed(Diamond, 20.f, 20.f)));
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 64.f, 64.f), &White, ESlateDrawEffect::None, FLinearColor::Green);
	List.PopClip();
	EXPECT_EQ(List.GetClipStackDepth(), 0);
	Render(64, 64);

	EXPECT_EQ(Frame.GetPixel(35, 15), FColor::Red);
	EXPECT_NE(Frame.GetPixel(25, 15), FColor::Red);
	EXPECT_NE(Frame.GetPixel(35, 55), FColor::Red);
	EXPECT_EQ(Frame.GetPixel(42, 42), FColor::Green);
	EXPECT_EQ(Frame.GetPixel(42, 30), FColor::Green);
	// Inside the diamond's bounding box but outside the diamond.
	EXPECT_NE(Frame.GetPixel(34, 34), FColor::Green);
	EXPECT_NE(Frame.GetPixel(51, 51), FColor::Green);
}

TEST_F(FRenderFixture, RotatedQuadFollowsItsTransformWithSoftEdges)
{
	const FSlateRenderTransform Rotation = MakeRenderTransformAboutPivot(FSlateRenderTransform::MakeRotation(30.f), FVector2D(40.f, 10.f), FVector2D(0.5f, 0.5f))
											   .Concatenate(FSlateRenderTransform(FVector2D(12.f, 27.f)));
	FSlateDrawElement::MakeBox(List, 0, Transformed(Rotation, 40.f, 10.f), &White, ESlateDrawEffect::None, FLinearColor::White);
	Render(64, 64, FLinearColor::Black);
	const FVector2D Centre = Rotation.TransformPoint(FVector2D(20.f, 5.f));
	EXPECT_EQ(Frame.GetPixel((int32)Centre.X, (int32)Centre.Y), FColor::White);
	const FVector2D AlongAxis = Rotation.TransformPoint(FVector2D(36.f, 5.f));
	EXPECT_EQ(Frame.GetPixel((int32)AlongAxis.X, (int32)AlongAxis.Y), FColor::White);
	// The upright box's corner is not covered once it turns.
	const FVector2D UprightCorner(13.f, 28.f);
	EXPECT_EQ(Frame.GetPixel((int32)UprightCorner.X, (int32)UprightCorner.Y), FColor::Black);
	int32 Partial = 0;
	for (const FColor& P : Frame.GetPixels())
	{
		Partial += (P.R > 10 && P.R < 245) ? 1 : 0;
	}
	EXPECT_GT(Partial, 40);
}

TEST_F(FRenderFixture, NineSliceKeepsCornersAndStretchesTheMiddle)
{
	const FSlateBoxBrush BoxBrush(MakeNineSliceTexture(), FMargin(0.25f));
	const FSlateBorderBrush BorderBrush(MakeNineSliceTexture(), FMargin(0.25f));
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 64.f, 32.f), &BoxBrush);
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 40.f, 64.f, 32.f), &BorderBrush);
	Render(64, 80, FLinearColor::Black);
	// Corners stay 4 pixels (the image is drawn at its 16 pixel size).
	EXPECT_TRUE(Near(Frame.GetPixel(1, 1), FColor::Red));
	EXPECT_TRUE(Near(Frame.GetPixel(62, 30), FColor::Red));
	EXPECT_TRUE(Near(Frame.GetPixel(32, 1), FColor::Green));
	EXPECT_TRUE(Near(Frame.GetPixel(1, 16), FColor::Green));
	EXPECT_TRUE(Near(Frame.GetPixel(32, 16), FColor::Blue));
	EXPECT_TRUE(Near(Frame.GetPixel(8, 8), FColor::Blue));
	// The border brush leaves its middle alone.
	EXPECT_TRUE(Near(Frame.GetPixel(1, 41), FColor::Red));
	EXPECT_EQ(Frame.GetPixel(32, 56), FColor::Black);
}

TEST_F(FRenderFixture, ImageBrushesStretchOrTile)
{
	FSlateImageBrush Stretched(MakeNineSliceTexture(), FVector2D(16.f, 16.f));
	FSlateImageBrush Tiled = Stretched;
	Tiled.Tiling = ESlateBrushTileType::Horizontal;
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 64.f, 16.f), &Stretched);
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 20.f, 64.f, 16.f), &Tiled);
	Render(64, 40, FLinearColor::Black);
	// Stretched four times: the 4-pixel corner becomes 16 pixels wide.
	EXPECT_TRUE(Near(Frame.GetPixel(10, 1), FColor::Red));
	EXPECT_TRUE(Near(Frame.GetPixel(32, 8), FColor::Blue));
	// Tiled: every 16 pixels the corner comes round again.
	EXPECT_TRUE(Near(Frame.GetPixel(10, 21), FColor::Green));
	EXPECT_TRUE(Near(Frame.GetPixel(17, 21), FColor::Red));
	EXPECT_TRUE(Near(Frame.GetPixel(49, 21), FColor::Red));
}

// Upright textured boxes on whole pixels take an integer path of their own; under a clip that is
// a quad (a skewed one holding the whole frame) the same boxes take the general path, sampled in
// floats pixel by pixel. The two must agree, whatever the slicing, scale, alpha or span length.
TEST_F(FRenderFixture, UprightTexturedBoxesMatchTheGeneralPath)
{
	// Soft-edged: alpha falls off towards the rim, so partial coverage meets every path.
	TArray<FColor> SoftPixels;
	for (int32 Y = 0; Y < 24; ++Y)
	{
		for (int32 X = 0; X < 24; ++X)
		{
			const float D = FMath::Sqrt(FMath::Square((float)X + 0.5f - 12.f) + FMath::Square((float)Y + 0.5f - 12.f));
			SoftPixels.Add(FColor((uint8)(40 + X * 8), (uint8)(200 - Y * 6), 120, (uint8)FMath::Clamp(FMath::RoundToInt((12.5f - D) * 90.f), 0, 255)));
		}
	}
	const TSharedPtr<FSlateTextureData> Soft = MakeShared<FSlateTextureData>(24, 24, SoftPixels);
	const TSharedPtr<FSlateTextureData> Sliced = MakeNineSliceTexture();
	const FSlateBoxBrush SoftBox(Soft, FMargin(0.5f));
	const FSlateBoxBrush SlicedBox(Sliced, FMargin(0.25f));
	const FSlateBorderBrush SlicedBorder(Sliced, FMargin(0.25f));
	const FSlateImageBrush SoftImage(Soft, FVector2D(24.f, 24.f));
	const FSlateImageBrush SlicedImage(Sliced, FVector2D(16.f, 16.f));
	struct FCase
	{
		const char* What;
		const FSlateBrush* Brush;
		float X, Y, W, H;
		FLinearColor Tint;
	};
	const FCase Cases[] = {
		{"nine-slice, long sides", &SoftBox, 3.f, 5.f, 80.f, 60.f, FLinearColor::White},
		{"nine-slice, short sides, translucent", &SoftBox, 10.2f, 7.7f, 30.f, 26.f, FLinearColor(0.5f, 0.8f, 1.f, 0.6f)},
		{"nine-slice of flat pieces", &SlicedBox, 2.f, 2.f, 90.f, 41.f, FLinearColor(1.f, 1.f, 1.f, 0.8f)},
		{"border", &SlicedBorder, 6.f, 4.f, 70.f, 50.f, FLinearColor::White},
		{"picture at its own size", &SoftImage, 20.4f, 30.6f, 24.f, 24.f, FLinearColor::White},
		{"picture at its own size on whole pixels", &SoftImage, 20.f, 30.f, 24.f, 24.f, FLinearColor(0.7f, 1.f, 0.9f, 0.9f)},
		{"picture enlarged", &SoftImage, 1.f, 1.f, 93.f, 70.f, FLinearColor(1.f, 0.9f, 0.8f, 0.7f)},
		{"picture shrunk", &SlicedImage, 40.f, 40.f, 11.f, 9.f, FLinearColor::White},
	};
	const FSlateClippingZone Quad(FVector2D(-100.f, -100.f), FVector2D(300.f, -100.5f), FVector2D(-100.f, 300.f), FVector2D(300.f, 300.f));
	for (const FCase& Case : Cases)
	{
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(Case.X, Case.Y, Case.W, Case.H), Case.Brush, ESlateDrawEffect::None, Case.Tint);
		Render(96, 80);
		const FSlateFrameBuffer Fast = Frame;
		List.ResetElementList();
		List.PushClip(Quad);
		FSlateDrawElement::MakeBox(List, 0, Box(Case.X, Case.Y, Case.W, Case.H), Case.Brush, ESlateDrawEffect::None, Case.Tint);
		List.PopClip();
		Render(96, 80);
		const FSlateImageDifference Difference = CompareFrames(Fast, Frame, 2);
		EXPECT_EQ(Difference.PixelsOverTolerance, 0) << Case.What << ": largest difference " << Difference.MaxChannelDelta;
	}
}

// Long runs are blended eight pixels at a time, with the frame's colours looked up however the
// processor does that best, and sampled two at a time; a run of one pixel takes the plain way.
// Over a backdrop holding every byte in every channel, both must give the same pixels.
TEST_F(FRenderFixture, RunsBlendedEightAtATimeGiveThePixelsOfOneAtATime)
{
	constexpr int32 W = 256;
	constexpr int32 H = 48;
	TArray<FColor> Under;
	TArray<FColor> Over;
	for (int32 Y = 0; Y < H; ++Y)
	{
		for (int32 X = 0; X < W; ++X)
		{
			Under.Add(FColor((uint8)X, (uint8)(X * 7 + Y * 3), (uint8)(255 - X + Y * 5), 255));
			Over.Add(FColor((uint8)(X * 3 + Y), (uint8)(Y * 5), (uint8)(X ^ Y), (uint8)((X * 11 + Y * 13) % 256)));
		}
	}
	const FSlateImageBrush UnderBrush(MakeShared<FSlateTextureData>(W, H, Under), FVector2D((float)W, (float)H));
	const FSlateImageBrush OverBrush(MakeShared<FSlateTextureData>(W, H, Over), FVector2D((float)W, (float)H));
	// Nine-sliced and shrunk like the last: a flat left side, then texels that change from pixel
	// to pixel but start with the side's colour, so a row is a run of one colour beside a span.
	TArray<FColor> SlicedTexels;
	for (int32 Y = 0; Y < 40; ++Y)
	{
		for (int32 X = 0; X < 40; ++X)
		{
			SlicedTexels.Add(X < 12 ? FColor(200, 60, 30, 180) : FColor((uint8)(X * 7 + Y * 3), (uint8)(Y * 11), (uint8)((X ^ Y) * 5), (uint8)((X * 13 + Y * 7) % 256)));
		}
	}
	FSlateBoxBrush SlicedBrush(MakeShared<FSlateTextureData>(40, 40, SlicedTexels), FMargin(0.25f));
	SlicedBrush.ImageSize = FVector2D(32.f, 32.f);
	auto Draw = [&](bool bOneColumnAtATime)
	{
		List.ResetElementList();
		// The backdrop, opaque at its own size, holds its bytes exactly.
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, (float)W, 4.f * H), &UnderBrush);
		for (int32 Column = 0; Column < (bOneColumnAtATime ? W : 1); ++Column)
		{
			if (bOneColumnAtATime)
			{
				List.PushClip(FSlateClippingZone(FSlateRect((float)Column, 0.f, (float)Column + 1.f, 4.f * H)));
			}
			FSlateDrawElement::MakeBox(List, 1, Box(0.f, 0.f, (float)W, (float)H), &OverBrush, ESlateDrawEffect::None, FLinearColor(1.f, 0.8f, 0.9f, 0.85f));
			FSlateDrawElement::MakeBox(List, 1, Box(0.f, (float)H, (float)W, (float)H), &White, ESlateDrawEffect::None, FLinearColor(0.9f, 0.3f, 0.6f, 0.45f));
			// Smaller than its texture, each pixel sampled from four texels; 1.25 texels a pixel, so a
			// column alone is sampled where the whole run samples it.
			FSlateDrawElement::MakeBox(List, 1, Box(0.f, 2.f * H, 204.8f, 30.f), &OverBrush, ESlateDrawEffect::None, FLinearColor(0.9f, 0.7f, 1.f, 0.8f));
			for (int32 K = 0; K < 7; ++K)
			{
				FSlateDrawElement::MakeBox(List, 1, Box(K * 36.f, 3.f * H + 4.f, 32.f, 32.f), &SlicedBrush, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 1.f, 0.75f));
			}
			if (bOneColumnAtATime)
			{
				List.PopClip();
			}
		}
		Render(W, 4 * H);
		return Frame.GetPixels();
	};
	const TArray<FColor> Runs = Draw(false);
	const TArray<FColor> Single = Draw(true);
	EXPECT_EQ(CountDifferentPixels(Runs, Single), 0);
}

// What a later opaque box paints over is left out of the boxes before it. Drawn one element at a
// time (a draw of part of the list looks for no covers), the same list must give the same pixels:
// soft corners and translucent or almost opaque boxes are no covers, a rim soft along the sides
// too covers no more than the opaque pixels inside it, at sizes that shrink and enlarge it, a clip
// cuts one down, a row may hold more covers than are looked at, and a box may be hidden whole.
TEST_F(FRenderFixture, BoxesUnderLaterOpaqueBoxesGiveThePixelsOfEveryBoxDrawn)
{
	constexpr int32 W = 320;
	constexpr int32 H = 160;
	const FSlateImageBrush BusyBrush(MakeBusyTexture(), FVector2D(32.f, 32.f));
	FSlateBoxBrush Rounded(MakeRoundedTexture(4.f, 12.f), FMargin(0.5f));
	Rounded.ImageSize = FVector2D(24.f, 24.f);
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12.f);
	List.ResetElementList();
	// A busy backdrop, so a pixel left out where it must not be shows.
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, (float)W, (float)H), &BusyBrush);
	for (int32 I = 0; I < 40; ++I)
	{
		const float Alpha = I % 5 == 0 ? 0.6f : (I % 7 == 0 ? 0.999f : 1.f);
		FSlateDrawElement::MakeBox(List, 1, Box((float)((I * 37) % 260), (float)((I * 23) % 110), 30.f + (float)((I * 13) % 50), 28.f + (float)((I * 7) % 30)), &Rounded,
								   ESlateDrawEffect::None, FLinearColor(0.1f + 0.02f * (float)I, 0.3f, 0.5f, Alpha));
	}
	// Rims soft all round, a pixel or two wide along the sides, shrunk, as they are and enlarged.
	const TSharedPtr<FSlateTextureData> SoftRim = MakeRoundedTexture(0.f, 15.3f);
	FSlateBoxBrush SoftRims[3] = {FSlateBoxBrush(SoftRim, FMargin(0.5f)), FSlateBoxBrush(SoftRim, FMargin(0.5f)), FSlateBoxBrush(SoftRim, FMargin(0.5f))};
	const float RimSizes[3] = {20.f, 32.f, 44.f};
	for (int32 I = 0; I < 30; ++I)
	{
		SoftRims[I % 3].ImageSize = FVector2D(RimSizes[I % 3], RimSizes[I % 3]);
		FSlateDrawElement::MakeBox(List, 1, Box((float)((I * 53) % 250) + 0.3f * (float)(I % 4), (float)((I * 29) % 100), 50.f + (float)((I * 17) % 40), 46.f + (float)((I * 11) % 30)),
								   &SoftRims[I % 3], ESlateDrawEffect::None, FLinearColor(0.9f - 0.02f * (float)I, 0.2f + 0.02f * (float)I, 0.6f, 1.f));
	}
	// Solid boxes under the covers, opaque and translucent.
	FSlateDrawElement::MakeBox(List, 1, Box(10.f, 100.f, 300.f, 40.f), &White, ESlateDrawEffect::None, FLinearColor(0.7f, 0.6f, 0.2f, 1.f));
	FSlateDrawElement::MakeBox(List, 1, Box(0.f, 30.f, 320.f, 100.f), &White, ESlateDrawEffect::None, FLinearColor(0.2f, 0.9f, 0.4f, 0.5f));
	// Text between the boxes and what covers them, and a solid box over both.
	FSlateDrawElement::MakeText(List, 2, Box(20.f, 60.f, 200.f, 20.f), FString(TEXT("Under a cover")), Font, ESlateDrawEffect::None, FLinearColor::White);
	FSlateDrawElement::MakeBox(List, 3, Box(40.f, 62.f, 60.f, 10.f), &White, ESlateDrawEffect::None, FLinearColor(0.9f, 0.2f, 0.1f, 1.f));
	// Pictures hiding some boxes whole, one of them cut by a clip.
	FSlateDrawElement::MakeBox(List, 3, Box(200.f, 90.f, 120.f, 70.f), &BusyBrush);
	List.PushClip(FSlateClippingZone(FSlateRect(0.f, 0.f, 150.f, 120.f)));
	FSlateDrawElement::MakeBox(List, 3, Box(100.f, 0.f, 120.f, 60.f), &BusyBrush);
	List.PopClip();
	// Many narrow covers across the same rows.
	for (int32 I = 0; I < 24; ++I)
	{
		FSlateDrawElement::MakeBox(List, 4, Box(4.f + (float)I * 13.f, 120.f, 7.f, 30.f), &BusyBrush);
	}
	// Translucent boxes over a flat panel: filled as the one colour they make only where nothing
	// else was drawn between them and the panel, and only inside it.
	const auto Solid = [this](int32 Layer, float X, float Y, float BW, float BH, float Alpha)
	{ FSlateDrawElement::MakeBox(List, Layer, Box(X, Y, BW, BH), &White, ESlateDrawEffect::None, FLinearColor(0.3f + X / 400.f, 0.5f, 0.2f + Y / 300.f, Alpha)); };
	Solid(5, 4.f, 4.f, 150.f, 70.f, 1.f);
	Solid(6, 10.f, 10.f, 40.f, 30.f, 0.5f);
	FSlateDrawElement::MakeText(List, 6, Box(60.f, 12.f, 80.f, 20.f), FString(TEXT("Between")), Font, ESlateDrawEffect::None, FLinearColor::White);
	Solid(6, 100.f, 45.f, 30.f, 20.f, 0.5f);
	// Over the text; over a translucent box over the panel; half over that box; sticking out.
	Solid(7, 60.f, 10.f, 40.f, 30.f, 0.4f);
	Solid(7, 12.f, 14.f, 20.f, 12.f, 0.3f);
	Solid(7, 110.f, 50.f, 30.f, 20.f, 0.5f);
	Solid(7, 140.f, 40.f, 30.f, 20.f, 0.5f);
	// An opaque box over part of them.
	Solid(8, 20.f, 20.f, 8.f, 30.f, 1.f);
	Render(W, H);
	const TArray<FColor> Covered = Frame.GetPixels();

	Frame.Clear(Backdrop);
	const FSlatePixelRect Whole(0, 0, W, H);
	const TArray<FSlateDrawElement>& Elements = List.GetDrawElements();
	TArray<uint64> Keys;
	for (int32 I = 0; I < Elements.Num(); ++I)
	{
		Keys.Add(FSlateDamageTracker::GetSortKey(Elements[I].GetLayer(), I));
	}
	Keys.Sort();
	FSlateSoftwareRenderer OneByOne;
	for (const uint64 Key : Keys)
	{
		OneByOne.DrawElements(List, Frame, Whole, Key, Key);
	}
	const TArray<FColor> Every = Frame.GetPixels();
	EXPECT_EQ(CountDifferentPixels(Covered, Every), 0);
}

// A rounded box drawn again where it was meets the covers it met the frame before only while the
// covers are the same: a box over it that moves, goes, comes back or gains a cover drawn before it
// must leave the pixels a fresh renderer draws, frame after frame.
TEST_F(FRenderFixture, AKeptRoundedBoxFindsItsCoversAgainWhenTheyChange)
{
	FSlateBoxBrush Rounded(MakeRoundedTexture(0.f, 15.3f), FMargin(0.5f));
	Rounded.ImageSize = FVector2D(24.f, 24.f);
	const FSlateImageBrush BusyBrush(MakeBusyTexture(), FVector2D(32.f, 32.f));
	struct FStep
	{
		const char* What;
		// The opaque box over the rounded one (none at a width of 0), and whether an opaque box
		// is drawn before the rounded one.
		float CoverX, CoverW;
		bool bCoverBefore;
	};
	const FStep Steps[] = {
		{"a cover over the left half", 10.f, 60.f, false},
		{"the same again", 10.f, 60.f, false},
		{"the cover moved right", 60.f, 60.f, false},
		{"the cover gone", 0.f, 0.f, false},
		{"the cover back", 10.f, 60.f, false},
		{"a cover drawn before it", 10.f, 60.f, true},
		{"the rounded box hidden whole", 0.f, 200.f, false},
		{"uncovered again", 0.f, 0.f, false},
	};
	auto Build = [&](const FStep& Step)
	{
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 200.f, 100.f), &BusyBrush);
		if (Step.bCoverBefore)
		{
			FSlateDrawElement::MakeBox(List, 1, Box(30.f, 5.f, 40.f, 40.f), &White, ESlateDrawEffect::None, FLinearColor(0.2f, 0.7f, 0.3f, 1.f));
		}
		FSlateDrawElement::MakeBox(List, 2, Box(20.3f, 10.f, 150.f, 70.f), &Rounded, ESlateDrawEffect::None, FLinearColor(0.8f, 0.3f, 0.1f, 1.f));
		if (Step.CoverW > 0.f)
		{
			FSlateDrawElement::MakeBox(List, 3, Box(Step.CoverX, 0.f, Step.CoverW, 100.f), &Rounded, ESlateDrawEffect::None, FLinearColor(0.1f, 0.3f, 0.9f, 1.f));
		}
	};
	for (const FStep& Step : Steps)
	{
		Build(Step);
		Render(200, 100);
		const TArray<FColor> Kept = Frame.GetPixels();
		FSlateSoftwareRenderer Fresh;
		Frame.Clear(Backdrop);
		Fresh.DrawWindow(List, Frame);
		EXPECT_EQ(CountDifferentPixels(Kept, Frame.GetPixels()), 0) << Step.What;
	}
}

// Rounded boxes are drawn a row at a time as runs of one colour beside the few texels of their
// soft rims. A box cut to one column at a time is drawn a pixel at a time; over a busy picture,
// every pixel of each kind of rounded box must come out the same: corners of no size, of one
// pixel, of fractions of a pixel and wider than half the box, a border, translucent and almost
// opaque tints, a clip through the box and edges off whole pixels.
TEST_F(FRenderFixture, RoundedBoxesDrawnInRunsGiveThePixelsOfOneColumnAtATime)
{
	constexpr int32 W = 240;
	constexpr int32 H = 120;
	const FSlateImageBrush BusyBrush(MakeBusyTexture(), FVector2D(32.f, 32.f));
	// Quarter circles of the full half side.
	const TSharedPtr<FSlateTextureData> CornerTexture = MakeRoundedTexture(0.f, 16.f);
	struct FCase
	{
		float X, Y, W, H;
		// The corner's radius in pixels.
		float Radius;
		float Alpha;
		bool bBorder;
		bool bClipped;
	};
	const FCase Cases[] = {
		{4.f, 4.f, 50.f, 30.f, 12.f, 1.f, false, false},
		{60.f, 4.f, 50.f, 30.f, 0.f, 1.f, false, false},
		{116.f, 4.f, 50.f, 30.f, 1.f, 0.7f, false, false},
		{172.f, 4.f, 60.f, 30.f, 2.5f, 1.f, false, false},
		{4.f, 40.f, 40.f, 20.f, 30.f, 1.f, false, false},
		{50.f, 40.f, 60.f, 34.f, 9.f, 0.6f, true, false},
		{116.3f, 40.6f, 50.4f, 30.2f, 7.75f, 0.999f, false, false},
		{172.f, 40.f, 60.f, 40.f, 14.f, 0.85f, false, true},
		{4.5f, 80.5f, 110.f, 34.f, 16.f, 0.4f, false, false},
		{120.f, 78.f, 110.f, 38.f, 11.f, 1.f, true, false},
	};
	TArray<FSlateBrush> Brushes;
	for (const FCase& Case : Cases)
	{
		FSlateBrush& Brush = Brushes.AddDefaulted_GetRef();
		Brush.DrawAs = Case.bBorder ? ESlateBrushDrawType::Border : ESlateBrushDrawType::Box;
		Brush.SetTextureData(CornerTexture);
		Brush.Margin = FMargin(0.5f);
		Brush.ImageSize = FVector2D(2.f * Case.Radius, 2.f * Case.Radius);
	}
	auto Draw = [&](bool bOneColumnAtATime)
	{
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, (float)W, (float)H), &BusyBrush);
		for (int32 Column = 0; Column < (bOneColumnAtATime ? W : 1); ++Column)
		{
			if (bOneColumnAtATime)
			{
				List.PushClip(FSlateClippingZone(FSlateRect((float)Column, 0.f, (float)Column + 1.f, (float)H)));
			}
			for (int32 I = 0; I < (int32)UE_ARRAY_COUNT(Cases); ++I)
			{
				const FCase& Case = Cases[I];
				if (Case.bClipped)
				{
					List.PushClip(FSlateClippingZone(FSlateRect(Case.X + 13.f, Case.Y + 5.f, Case.X + Case.W + 20.f, Case.Y + Case.H - 9.f)));
				}
				FSlateDrawElement::MakeBox(List, 1, Box(Case.X, Case.Y, Case.W, Case.H), &Brushes[I], ESlateDrawEffect::None,
										   FLinearColor(0.2f + 0.05f * (float)I, 0.4f, 0.7f, Case.Alpha));
				if (Case.bClipped)
				{
					List.PopClip();
				}
			}
			if (bOneColumnAtATime)
			{
				List.PopClip();
			}
		}
		Render(W, H);
		return Frame.GetPixels();
	};
	const TArray<FColor> Runs = Draw(false);
	const TArray<FColor> Single = Draw(true);
	EXPECT_EQ(CountDifferentPixels(Runs, Single), 0);
	// The boxes were drawn: a corner's outside shows the picture, its middle the tint.
	const FColor Middle = Runs[20 * W + 29];
	const FColor Outside = Runs[4 * W + 4];
	EXPECT_NE(Middle, Outside);
}

// Rounded boxes whose middle rows are worked out once and whose corner rows are kept from box to
// box and frame to frame give the pixels of the general path, frame after frame: corners shrunk,
// at their texels' size and enlarged, off whole pixels, wider than half the box, cut by clips,
// partly under later opaque boxes, drawn in bands and split into rows by threads; more corner
// colours than are kept; a texture changed in place; and boxes the shortcut must leave alone.
TEST_F(FRenderFixture, RoundedBoxesFromKeptRowsGiveThePixelsOfTheGeneralPath)
{
	constexpr int32 W = 480;
	constexpr int32 H = 360;
	const FSlateImageBrush BusyBrush(MakeBusyTexture(), FVector2D(32.f, 32.f));
	const TSharedPtr<FSlateTextureData> Quarter = MakeRoundedTexture(0.f, 16.f);
	const TSharedPtr<FSlateTextureData> Inset = MakeRoundedTexture(4.f, 12.f);
	// A middle that changes along its rows: never the shortcut's.
	const TSharedPtr<FSlateTextureData> Busy = MakeBusyTexture();
	struct FCase
	{
		float X, Y, W, H;
		float Radius;
		const TSharedPtr<FSlateTextureData>* Texture;
		float Alpha;
		bool bClipped;
	};
	const FCase Cases[] = {
		{4.f, 4.f, 120.f, 50.f, 12.f, &Quarter, 1.f, false},
		{130.f, 4.f, 120.f, 50.f, 16.f, &Quarter, 0.7f, false},
		{256.f, 4.f, 120.f, 50.f, 22.f, &Quarter, 1.f, false},
		{4.3f, 60.6f, 101.4f, 41.2f, 7.75f, &Inset, 0.999f, false},
		{110.f, 60.f, 60.f, 30.f, 40.f, &Quarter, 1.f, false},
		{180.f, 60.f, 140.f, 70.f, 14.f, &Inset, 0.85f, true},
		{330.f, 60.f, 140.f, 70.f, 1.f, &Quarter, 0.5f, false},
		{4.f, 140.f, 100.f, 60.f, 12.f, &Busy, 1.f, false},
		// Big enough to be split into rows drawn by several threads.
		{40.f, 20.f, 420.f, 330.f, 18.f, &Quarter, 0.6f, false},
	};
	TArray<FSlateBrush> Brushes;
	for (const FCase& Case : Cases)
	{
		FSlateBrush& Brush = Brushes.AddDefaulted_GetRef();
		Brush.DrawAs = ESlateBrushDrawType::Box;
		Brush.SetTextureData(*Case.Texture);
		Brush.Margin = FMargin(0.5f);
		Brush.ImageSize = FVector2D(2.f * Case.Radius, 2.f * Case.Radius);
	}
	FSlateBrush Small;
	Small.DrawAs = ESlateBrushDrawType::Box;
	Small.SetTextureData(Quarter);
	Small.Margin = FMargin(0.5f);
	Small.ImageSize = FVector2D(12.f, 12.f);
	auto Draw = [&](FSlateSoftwareRenderer& With, bool bShortcut, int32 Step)
	{
		FSlateSoftwareRenderer::SetRoundedBoxShortcut(bShortcut);
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, (float)W, (float)H), &BusyBrush);
		for (int32 I = 0; I < (int32)UE_ARRAY_COUNT(Cases); ++I)
		{
			const FCase& Case = Cases[I];
			if (Case.bClipped)
			{
				List.PushClip(FSlateClippingZone(FSlateRect(Case.X + 9.f, Case.Y + 3.f, Case.X + Case.W + 20.f, Case.Y + Case.H - (Step == 3 ? 1.f : 7.f))));
			}
			FSlateDrawElement::MakeBox(List, 1 + I % 2, Box(Case.X + (float)(Step % 2), Case.Y, Case.W, Case.H), &Brushes[I], ESlateDrawEffect::None,
									   FLinearColor(0.2f + 0.05f * (float)I + (Step == 3 && !Case.bClipped ? 0.1f : 0.f), 0.4f, 0.7f, Case.Alpha));
			if (Case.bClipped)
			{
				List.PopClip();
			}
		}
		// More boxes and corner colours than are kept, over and under each other, in the last frame.
		for (int32 I = 0; I < (Step == 3 ? 1100 : 0); ++I)
		{
			FSlateDrawElement::MakeBox(List, 3, Box((float)((I * 53) % 440), 200.f + (float)((I * 29) % 140), 30.f + (float)(I % 13), 16.f + (float)(I % 7)), &Small,
									   ESlateDrawEffect::None, FLinearColor((float)(I % 300) / 300.f, 0.5f, 0.3f, I % 3 == 0 ? 0.8f : 1.f));
		}
		// Opaque boxes over parts of them.
		FSlateDrawElement::MakeBox(List, 4, Box(60.f, 30.f, 90.f, 200.f), &White, ESlateDrawEffect::None, FLinearColor(0.9f, 0.8f, 0.1f, 1.f));
		FSlateDrawElement::MakeBox(List, 4, Box(300.f, 100.f, 120.f, 40.f), &BusyBrush);
		Frame.Resize(W, H);
		Frame.Clear(Backdrop);
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	FSlateSoftwareRenderer OneThread;
	OneThread.SetElementBands(1);
	FSlateSoftwareRenderer* Renderers[] = {&Renderer, &OneThread};
	// Frames moved by a pixel and back find the boxes and corners kept by the frame before; in the
	// last one, boxes where the second's were take other colours or another clip.
	for (int32 Step = 0; Step < 4; ++Step)
	{
		if (Step == 2)
		{
			// The same texture, other texels: what was kept of its corners is not.
			for (FColor& Texel : Quarter->EditPixels())
			{
				Texel.R = (uint8)(Texel.R / 2);
			}
		}
		for (FSlateSoftwareRenderer* With : Renderers)
		{
			const TArray<FColor> Kept = Draw(*With, true, Step);
			const TArray<FColor> General = Draw(*With, false, Step);
			EXPECT_EQ(CountDifferentPixels(Kept, General), 0) << "frame " << Step << (With == &OneThread ? " on one thread" : " in bands");
		}
	}
	FSlateSoftwareRenderer::SetRoundedBoxShortcut(true);
	// The boxes were drawn: a corner's outside shows the backdrop, the middle the tint.
	const TArray<FColor> Last = Draw(Renderer, true, 0);
	EXPECT_NE(Last[10 * W + 60], Last[4 * W + 4]);
}

// Glyph pixels over one colour take their blend from a table of that colour's blends; a glyph
// row cut to one pixel (a clip one column wide) is blended on its own. Over flat panels, a
// picture and the text before, both must give the same pixels.
TEST_F(FRenderFixture, TextBlendedThroughTablesGivesThePixelsOfOneAtATime)
{
	constexpr int32 W = 160;
	constexpr int32 H = 64;
	TArray<FColor> Busy;
	for (int32 I = 0; I < 40 * 20; ++I)
	{
		Busy.Add(FColor((uint8)(I * 7), (uint8)(I / 40 * 13), (uint8)(I * 3), 255));
	}
	const FSlateImageBrush BusyBrush(MakeShared<FSlateTextureData>(40, 20, Busy), FVector2D(40.f, 20.f));
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12.f);
	FSlateFontInfo Outlined = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 14.f);
	Outlined.OutlineSettings = FFontOutlineSettings(1, FLinearColor(0.1f, 0.f, 0.2f, 0.8f));
	// Glyphs pushed into each other ink the same pixels: each is blended over the one before.
	FSlateFontInfo Tight = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 12.f);
	Tight.LetterSpacing = -400;
	auto Draw = [&](bool bOneColumnAtATime)
	{
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 80.f, (float)H), &White, ESlateDrawEffect::None, FLinearColor(0.2f, 0.3f, 0.5f, 1.f));
		FSlateDrawElement::MakeBox(List, 0, Box(80.f, 0.f, 80.f, (float)H), &White, ESlateDrawEffect::None, FLinearColor(0.8f, 0.7f, 0.1f, 1.f));
		FSlateDrawElement::MakeBox(List, 0, Box(100.f, 36.f, 40.f, 20.f), &BusyBrush);
		for (int32 Column = 0; Column < (bOneColumnAtATime ? W : 1); ++Column)
		{
			if (bOneColumnAtATime)
			{
				List.PushClip(FSlateClippingZone(FSlateRect((float)Column, 0.f, (float)Column + 1.f, (float)H)));
			}
			FSlateDrawElement::MakeText(List, 1, Box(4.f, 2.f, 150.f, 20.f), FString(TEXT("Wavy fjord quiz")), Font, ESlateDrawEffect::None, FLinearColor::White);
			FSlateDrawElement::MakeText(List, 1, Box(30.f, 20.f, 150.f, 20.f), FString(TEXT("AVAST ye")), Outlined, ESlateDrawEffect::None, FLinearColor(1.f, 0.4f, 0.3f, 0.7f));
			FSlateDrawElement::MakeText(List, 2, Box(60.f, 38.f, 100.f, 20.f), FString(TEXT("over pixels")), Font, ESlateDrawEffect::None, FLinearColor(0.1f, 1.f, 0.6f, 0.9f));
			FSlateDrawElement::MakeText(List, 2, Box(2.f, 44.f, 100.f, 20.f), FString(TEXT("WWmmoo")), Tight, ESlateDrawEffect::None, FLinearColor(0.9f, 0.9f, 1.f, 0.8f));
			if (bOneColumnAtATime)
			{
				List.PopClip();
			}
		}
		Render(W, H);
		return Frame.GetPixels();
	};
	const TArray<FColor> Runs = Draw(false);
	const TArray<FColor> Single = Draw(true);
	// Lines drawn again where they were take their coverage from the last frame's.
	const TArray<FColor> Again = Draw(false);
	EXPECT_EQ(CountDifferentPixels(Runs, Single), 0);
	EXPECT_EQ(CountDifferentPixels(Runs, Again), 0);
}

// A line's coverage is kept from one frame to the next where it stays: text that moves, changes
// or goes must give the pixels a renderer that never saw it gives.
TEST_F(FRenderFixture, KeptLinesOfTextGiveThePixelsOfFreshOnes)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12.f);
	struct FStep
	{
		const char* What;
		float X;
		float Y;
		const TCHAR* Text;
	};
	const FStep Steps[] = {
		{"first frame", 10.f, 8.f, TEXT("Volume 80")},
		{"the same again", 10.f, 8.f, TEXT("Volume 80")},
		{"moved by a pixel", 11.f, 8.f, TEXT("Volume 80")},
		{"moved by part of a pixel", 11.4f, 8.6f, TEXT("Volume 80")},
		{"changed in place", 11.4f, 8.6f, TEXT("Volume 85")},
		{"back where it was", 10.f, 8.f, TEXT("Volume 80")},
	};
	auto Paint = [&](FSlateSoftwareRenderer& With, const FStep& Step)
	{
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 50.f, 32.f), &White, ESlateDrawEffect::None, FLinearColor(0.3f, 0.1f, 0.2f, 1.f));
		FSlateDrawElement::MakeText(List, 1, Box(Step.X, Step.Y, 100.f, 20.f), FString(Step.Text), Font, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 0.9f, 0.95f));
		Frame.Resize(96, 32);
		Frame.Clear(Backdrop);
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	for (const FStep& Step : Steps)
	{
		const TArray<FColor> Kept = Paint(Renderer, Step);
		FSlateSoftwareRenderer Fresh;
		const TArray<FColor> New = Paint(Fresh, Step);
		EXPECT_EQ(CountDifferentPixels(Kept, New), 0) << Step.What;
	}
}

// A line over a picture keeps the pixels under its ink and those it left once they held still:
// drawn again over the same pixels it copies them back; over anything else (the picture or the
// frame under a translucent one changed, the line moved, recoloured, clipped otherwise) it must
// give the pixels a renderer that never saw it gives, however many frames it stays so.
TEST_F(FRenderFixture, TextKeptOverAPictureGivesThePixelsOfFreshText)
{
	const FSlateImageBrush Busy(MakeBusyTexture(), FVector2D(32.f, 32.f));
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12.f);
	FSlateFontInfo Outlined = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 12.f);
	Outlined.OutlineSettings = FFontOutlineSettings(1, FLinearColor(0.1f, 0.f, 0.2f, 0.8f));
	struct FStep
	{
		const char* What;
		FLinearColor Under = FLinearColor(1.f, 1.f, 1.f, 1.f);
		FLinearColor Clear = Backdrop;
		FLinearColor Ink = FLinearColor(1.f, 1.f, 0.9f, 0.95f);
		float X = 6.f;
		float ClipRight = 120.f;
		// A patch under the lower rows of the second line only: when it alone changes, the rows
		// above it are still what the line left.
		FLinearColor Patch = FLinearColor(0.2f, 0.5f, 0.3f, 1.f);
	};
	FStep Steps[10];
	Steps[0].What = "first frames";
	Steps[1].What = "the picture tinted";
	Steps[1].Under = FLinearColor(0.6f, 1.f, 0.8f, 1.f);
	Steps[2].What = "a translucent picture";
	Steps[2].Under = FLinearColor(1.f, 1.f, 1.f, 0.5f);
	Steps[3].What = "the frame under the translucent picture changed";
	Steps[3].Under = Steps[2].Under;
	Steps[3].Clear = FLinearColor(0.4f, 0.1f, 0.1f, 1.f);
	Steps[4].What = "recoloured";
	Steps[4].Ink = FLinearColor(0.1f, 0.9f, 1.f, 0.7f);
	Steps[5].What = "moved by a pixel";
	Steps[5].X = 7.f;
	Steps[6].What = "clipped";
	Steps[6].ClipRight = 50.f;
	Steps[7].What = "a dark line";
	Steps[7].Ink = FLinearColor(0.f, 0.f, 0.05f, 1.f);
	Steps[8].What = "only what lies under its lower rows changed";
	Steps[8].Ink = Steps[7].Ink;
	Steps[8].Patch = FLinearColor(0.7f, 0.2f, 0.3f, 1.f);
	Steps[9].What = "back as it was";
	auto Paint = [&](FSlateSoftwareRenderer& With, const FStep& Step)
	{
		List.ResetElementList();
		// The label starts over a flat panel and runs onto the picture.
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 40.f, 40.f), &White, ESlateDrawEffect::None, FLinearColor(0.3f, 0.1f, 0.2f, 1.f));
		FSlateDrawElement::MakeBox(List, 0, Box(30.f, 0.f, 90.f, 40.f), &Busy, ESlateDrawEffect::None, Step.Under);
		FSlateDrawElement::MakeBox(List, 0, Box(60.f, 32.f, 30.f, 8.f), &White, ESlateDrawEffect::None, Step.Patch);
		List.PushClip(FSlateClippingZone(FSlateRect(0.f, 0.f, Step.ClipRight, 40.f)));
		FSlateDrawElement::MakeText(List, 1, Box(Step.X, 2.f, 110.f, 20.f), FString(TEXT("Wavy fjord quiz")), Font, ESlateDrawEffect::None, Step.Ink);
		FSlateDrawElement::MakeText(List, 1, Box(Step.X + 4.f, 20.f, 110.f, 20.f), FString(TEXT("AVAST ye")), Outlined, ESlateDrawEffect::None, Step.Ink);
		List.PopClip();
		Frame.Resize(128, 40);
		Frame.Clear(Step.Clear);
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	// Three frames: one to see it is over a picture, one to see what is under held still, and one
	// drawn from what was kept.
	EXPECT_TRUE(ExpectKeptTextGivesFreshPixels(Renderer, Steps, 3, Paint)) << "no line was kept: the steps show nothing";
	// Lines not drawn any more let go of what they kept.
	List.ResetElementList();
	Render(128, 40);
	EXPECT_EQ(Renderer.GetKeptTextMemoryBytes(), (SIZE_T)0);
}

// A screen of many labels followed by one of a few: the room the many took goes with them, in
// one thread and in bands, and the many drawn again come out as a renderer that never saw them
// draws them.
TEST_F(FRenderFixture, LinesOfAScreenGoneLetGoOfTheirRoom)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10.f);
	const auto PaintLabels = [&](FSlateSoftwareRenderer& With, int32 Count)
	{
		List.ResetElementList();
		for (int32 I = 0; I < Count; ++I)
		{
			FSlateDrawElement::MakeText(List, 0, Box((float)(I % 16) * 80.f, (float)(I / 16) * 14.f, 78.f, 14.f), FString::Printf(TEXT("Row %d"), I), Font,
										ESlateDrawEffect::None, FLinearColor::White);
		}
		Frame.Resize(1280, 720);
		Frame.Clear(Backdrop);
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	for (const int32 Bands : {1, 4})
	{
		FSlateSoftwareRenderer Kept;
		Kept.SetElementBands(Bands);
		PaintLabels(Kept, 800);
		const SIZE_T Many = Kept.GetHeldMemoryBytes();
		PaintLabels(Kept, 2);
		PaintLabels(Kept, 2);
		EXPECT_LT(Kept.GetHeldMemoryBytes() * 4, Many) << Bands << " band(s): held " << Many << " bytes for 800 labels";
		FSlateSoftwareRenderer Fresh;
		Fresh.SetElementBands(Bands);
		const TArray<FColor> Expected = PaintLabels(Fresh, 800);
		EXPECT_EQ(CountDifferentPixels(PaintLabels(Kept, 800), Expected), 0) << Bands << " band(s)";
	}
}

// A label on a panel of one colour (its descender rows too narrow for the panel colour's table)
// is kept by that colour alone: the panel recoloured, or only
// the part under its lower rows, must give the pixels a renderer that never saw it gives.
TEST_F(FRenderFixture, TextKeptOverOneColourGivesThePixelsOfFreshText)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12.f);
	struct FStep
	{
		const char* What;
		FLinearColor Panel;
		FLinearColor Patch;
	};
	const FLinearColor Teal(0.1f, 0.4f, 0.45f, 1.f);
	const FStep Steps[] = {
		{"first frames", Teal, Teal},
		{"the panel recoloured", FLinearColor(0.5f, 0.2f, 0.1f, 1.f), FLinearColor(0.5f, 0.2f, 0.1f, 1.f)},
		{"only what lies under its lower rows changed", FLinearColor(0.5f, 0.2f, 0.1f, 1.f), FLinearColor(0.9f, 0.8f, 0.1f, 1.f)},
		{"back as it was", Teal, Teal},
	};
	auto Paint = [&](FSlateSoftwareRenderer& With, const FStep& Step)
	{
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 120.f, 32.f), &White, ESlateDrawEffect::None, Step.Panel);
		FSlateDrawElement::MakeBox(List, 0, Box(50.f, 14.f, 40.f, 18.f), &White, ESlateDrawEffect::None, Step.Patch);
		FSlateDrawElement::MakeText(List, 1, Box(6.f, 4.f, 110.f, 20.f), FString(TEXT("Volume up")), Font, ESlateDrawEffect::None,
									FLinearColor(1.f, 1.f, 0.9f, 0.95f));
		Frame.Resize(128, 32);
		Frame.Clear(Backdrop);
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	EXPECT_TRUE(ExpectKeptTextGivesFreshPixels(Renderer, Steps, 4, Paint)) << "no line was kept: the steps show nothing";
}

// Lines are found again by their characters, font, size, spacing and place: each of lines that
// share all but one of these, drawn together, gives the pixels it gives drawn alone by a renderer
// that never saw the others, also once one of them moved and once more lines went through the
// renderer than it keeps.
TEST_F(FRenderFixture, TextFoundAgainByWhatItIsMadeOfGivesThePixelsOfEachLineDrawnAlone)
{
	struct FLine
	{
		const TCHAR* Text;
		const TCHAR* Typeface;
		float Size;
		int32 Spacing;
	};
	const FLine Lines[] = {
		{TEXT("Volume 80"), TEXT("Regular"), 12.f, 0},
		{TEXT("Volume 80"), TEXT("Regular"), 13.f, 0},
		{TEXT("Volume 80"), TEXT("Regular"), 12.f, 250},
		{TEXT("Volume 80"), TEXT("Bold"), 12.f, 0},
		{TEXT("Volume 08"), TEXT("Regular"), 12.f, 0},
		{TEXT("Volume 8"), TEXT("Regular"), 12.f, 0},
		{TEXT("Volume 80 and more"), TEXT("Regular"), 12.f, 0},
		{TEXT("Volume\n80"), TEXT("Regular"), 12.f, 0},
	};
	constexpr int32 Band = 44;
	constexpr int32 NumLines = UE_ARRAY_COUNT(Lines);
	// Shift moves the last line along its row, the lines before it staying where they were.
	auto Paint = [&](FSlateSoftwareRenderer& With, int32 Only, float Shift)
	{
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 160.f, (float)(Band * NumLines)), &White, ESlateDrawEffect::None, FLinearColor(0.1f, 0.3f, 0.4f, 1.f));
		for (int32 I = 0; I < NumLines; ++I)
		{
			if (Only < 0 || Only == I)
			{
				FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(Lines[I].Typeface), Lines[I].Size);
				Font.LetterSpacing = Lines[I].Spacing;
				const float X = I == NumLines - 1 ? 4.f + Shift : 4.f;
				FSlateDrawElement::MakeText(List, 1, Box(X, (float)(I * Band + 2), 150.f - Shift, 40.f), FString(Lines[I].Text), Font, ESlateDrawEffect::None,
											FLinearColor(1.f, 0.95f, 0.8f, 1.f));
			}
		}
		Frame.Resize(160, Band * NumLines);
		Frame.Clear(Backdrop);
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	constexpr float Moved = 7.f;
	TArray<TArray<FColor>> Alone;
	for (int32 I = 0; I < NumLines; ++I)
	{
		FSlateSoftwareRenderer Fresh;
		Alone.Add(Paint(Fresh, I, 0.f));
	}
	FSlateSoftwareRenderer Fresh;
	const TArray<FColor> LastMoved = Paint(Fresh, NumLines - 1, Moved);
	auto ExpectEachAsAlone = [&](const char* When, float Shift = 0.f)
	{
		const TArray<FColor> Together = Paint(Renderer, -1, Shift);
		for (int32 I = 0; I < NumLines; ++I)
		{
			const TArray<FColor>& Expected = Shift != 0.f && I == NumLines - 1 ? LastMoved : Alone[I];
			int32 Different = 0;
			for (int32 P = I * Band * 160; P < (I + 1) * Band * 160; ++P)
			{
				Different += Together[P] == Expected[P] ? 0 : 1;
			}
			EXPECT_EQ(Different, 0) << "line " << I << ", " << When;
		}
	};
	ExpectEachAsAlone("first frame");
	ExpectEachAsAlone("drawn again");
	ExpectEachAsAlone("the last line moved", Moved);
	ExpectEachAsAlone("the last line back");
	// Two frames of labels never seen, more of them than the renderer keeps lines.
	const FSlateFontInfo Small = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 9.f);
	for (int32 Flood = 0; Flood < 2; ++Flood)
	{
		List.ResetElementList();
		for (int32 Label = 0; Label < 2500; ++Label)
		{
			FSlateDrawElement::MakeText(List, 0, Box(2.f, 2.f, 60.f, 20.f), FString::Printf(TEXT("Label %d-%d"), Flood, Label), Small, ESlateDrawEffect::None,
										FLinearColor::White);
		}
		Frame.Resize(64, 24);
		Renderer.DrawWindow(List, Frame);
	}
	ExpectEachAsAlone("after the flood of labels");
}

TEST_F(FRenderFixture, TextInksInsideItsMeasuredBox)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 18.f);
	const FVector2D Size = Renderer.GetFontMeasureService()->Measure(TEXT("Hello"), Font);
	FSlateDrawElement::MakeText(List, 0, Box(10.f, 10.f, Size.X, Size.Y), FString(TEXT("Hello")), Font, ESlateDrawEffect::None, FLinearColor::White);
	Render(128, 64, FLinearColor::Black);
	int32 Inked = 0;
	int32 Outside = 0;
	for (int32 Y = 0; Y < 64; ++Y)
	{
		for (int32 X = 0; X < 128; ++X)
		{
			if (Frame.GetPixel(X, Y).R > 0)
			{
				const bool bInside = X >= 9 && X <= 10 + Size.X + 1 && Y >= 9 && Y <= 10 + Size.Y;
				(bInside ? Inked : Outside)++;
			}
		}
	}
	EXPECT_GT(Inked, 150);
	EXPECT_EQ(Outside, 0);
}

TEST_F(FRenderFixture, BackgroundBlurSoftensOnlyWhatIsBelowItsRect)
{
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 32.f, 64.f), &White, ESlateDrawEffect::None, FLinearColor::White);
	FSlateDrawElement::MakeBlur(List, 1, Box(16.f, 16.f, 32.f, 32.f), 4.f);
	Render(64, 64, FLinearColor::Black);
	// Outside the blur the edge stays sharp.
	EXPECT_EQ(Frame.GetPixel(31, 8), FColor::White);
	EXPECT_EQ(Frame.GetPixel(32, 8), FColor::Black);
	// Inside it the edge becomes a ramp.
	const FColor Left = Frame.GetPixel(29, 32);
	const FColor Right = Frame.GetPixel(34, 32);
	EXPECT_LT(Left.R, 255);
	EXPECT_GT(Left.R, Right.R);
	EXPECT_GT(Right.R, 0);
}

// A blurred backdrop is kept from frame to frame, so every change under it must make it again:
// each case draws a first scene, then a changed one with the same renderer, and the second frame
// must be exactly what a renderer that never saw the first draws.
TEST_F(FRenderFixture, AKeptBlurIsRemadeWhenAnythingUnderItChanges)
{
	const TSharedPtr<FSlateTextureData> Texture = MakeNineSliceTexture();
	const FSlateImageBrush Picture(Texture, FVector2D(16.f, 16.f));
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10.f);
	struct FScene
	{
		FLinearColor Clear = Backdrop;
		FLinearColor Tint = FLinearColor(1.f, 0.6f, 0.1f, 1.f);
		float StripeX = 20.f;
		const TCHAR* Label = TEXT("Sound");
		FColor PictureCorner = FColor::Red;
		float Strength = 4.f;
	};
	auto Draw = [&](FSlateSoftwareRenderer& With, const FScene& Scene)
	{
		if (!(Texture->GetPixels()[0] == Scene.PictureCorner))
		{
			Texture->EditPixels()[0] = Scene.PictureCorner;
		}
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(Scene.StripeX, 10.f, 6.f, 40.f), &White, ESlateDrawEffect::None, Scene.Tint);
		FSlateDrawElement::MakeBox(List, 0, Box(43.f, 43.f, 16.f, 16.f), &Picture);
		FSlateDrawElement::MakeText(List, 0, Box(8.f, 40.f, 60.f, 20.f), FString(Scene.Label), Font);
		// Beside the blur, and a smaller blur reaching out of the big one: both are seen however
		// the big one is kept.
		FSlateDrawElement::MakeBox(List, 0, Box(61.f, 0.f, 3.f, 64.f), &White, ESlateDrawEffect::None, Scene.Tint);
		FSlateDrawElement::MakeBlur(List, 1, Box(40.f, 40.f, 24.f, 24.f), 2.f);
		FSlateDrawElement::MakeBox(List, 1, Box(10.f, 12.f, 20.f, 8.f), &White, ESlateDrawEffect::None, FLinearColor(0.2f, 0.9f, 0.4f, 0.5f));
		FSlateDrawElement::MakeBlur(List, 2, Box(4.f, 4.f, 56.f, 56.f), Scene.Strength);
		// Above the blur: not under it, so no reason to blur again, but drawn every frame.
		FSlateDrawElement::MakeBox(List, 3, Box(50.f, 50.f, 10.f, 10.f), &White, ESlateDrawEffect::None, Scene.Tint);
		Frame.Resize(64, 64);
		Frame.Clear(Scene.Clear);
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	struct FCase
	{
		const char* What;
		FScene Changed;
	};
	const FScene Still;
	FCase Cases[] = {
		{"nothing changed", Still},
		{"a colour under it", Still},
		{"a place under it", Still},
		{"a text under it", Still},
		{"a picture's pixels under it", Still},
		{"the colour the frame was cleared to", Still},
		{"the strength", Still},
	};
	Cases[1].Changed.Tint = FLinearColor(0.1f, 0.6f, 1.f, 1.f);
	Cases[2].Changed.StripeX = 24.f;
	Cases[3].Changed.Label = TEXT("Sounds");
	Cases[4].Changed.PictureCorner = FColor::White;
	Cases[5].Changed.Clear = FLinearColor(0.5f, 0.1f, 0.1f, 1.f);
	Cases[6].Changed.Strength = 6.f;
	// A renderer told that its caller draws again once still (a window's) also blurs coarsely
	// whenever it makes a blur anew: first drawn, or over changed pixels.
	for (const bool bCoarseWhileMoving : {false, true})
	{
		for (const FCase& Case : Cases)
		{
			SCOPED_TRACE(bCoarseWhileMoving ? "coarse while moving" : "in full at once");
			FSlateSoftwareRenderer Fresh;
			const TArray<FColor> Expected = Draw(Fresh, Case.Changed);
			FSlateSoftwareRenderer Kept;
			Kept.SetCoarseBlursWhileMoving(bCoarseWhileMoving);
			TArray<FColor> First = Draw(Kept, Still);
			if (bCoarseWhileMoving)
			{
				EXPECT_EQ(Kept.GetReducedBlursMade(), 2u) << "a new blur is made in full at once";
				const uint32 ReducedBefore = Kept.GetReducedBlursMade();
				First = Draw(Kept, Still);
				EXPECT_EQ(Kept.GetReducedBlursMade(), ReducedBefore) << "a blur drawn again over the same pixels stays coarse";
			}
			const TArray<FColor> Second = Draw(Kept, Case.Changed);
			if (Case.Changed.Strength != Still.Strength || (bCoarseWhileMoving && &Case != &Cases[0]))
			{
				// A strength on its way somewhere is blurred coarsely for its one frame; held still,
				// it is made in full.
				const FSlateFrameBuffer Coarse = Frame;
				Draw(Fresh, Case.Changed);
				// Hard stripes a few pixels wide under it are the worst case for the coarse one, and
				// the more so the weaker the blur: about a sixth of the range at strength 4.
				const FSlateImageDifference Difference = CompareFrames(Coarse, Frame, Case.Changed.Strength >= 6.f ? 16 : 40);
				EXPECT_EQ(Difference.PixelsOverTolerance, 0) << Case.What << ": the coarse frame is off by up to " << Difference.MaxChannelDelta;
				EXPECT_TRUE(Draw(Kept, Case.Changed) == Expected) << Case.What << ": held still";
				continue;
			}
			EXPECT_TRUE(Second == Expected) << Case.What;
			if (&Case != &Cases[0])
			{
				EXPECT_FALSE(First == Expected) << Case.What << ": the change shows";
			}
		}
	}
}

// A picture blown up over most of the frame keeps its samples and the pixels it made, and copies of
// an opaque picture share the pixels they make; whatever changes under them or about them, the next
// frame is the one a renderer drawing them afresh makes.
TEST_F(FRenderFixture, KeptPicturesAreRedrawnWhenTheyOrWhatIsUnderThemChange)
{
	TArray<FColor> GlowPixels;
	for (int32 Y = 0; Y < 32; ++Y)
	{
		for (int32 X = 0; X < 32; ++X)
		{
			GlowPixels.Add(FColor((uint8)(255 - X * 4), (uint8)(Y * 8), 200, (uint8)((X + Y) * 4)));
		}
	}
	const TSharedPtr<FSlateTextureData> Texture = MakeShared<FSlateTextureData>(32, 32, GlowPixels);
	const FSlateImageBrush Glow(Texture, FVector2D(32.f, 32.f));
	TArray<FColor> PhotoPixels;
	for (int32 I = 0; I < 40 * 30; ++I)
	{
		PhotoPixels.Add(FColor((uint8)(I * 7), (uint8)(I / 40 * 8), (uint8)(I % 40 * 6), 255));
	}
	const TSharedPtr<FSlateTextureData> PhotoTexture = MakeShared<FSlateTextureData>(40, 30, PhotoPixels);
	const FSlateImageBrush Photo(PhotoTexture, FVector2D(40.f, 30.f));
	struct FScene
	{
		FLinearColor Clear = Backdrop;
		FLinearColor Under = FLinearColor(0.3f, 0.5f, 0.9f, 1.f);
		float UnderX = 100.f;
		float UnderH = 300.f;
		FLinearColor Tint = FLinearColor(1.f, 0.7f, 0.3f, 0.1f);
		float GlowX = 10.f;
		FColor Texel = FColor(255, 0, 200, 0);
		FColor PhotoTexel = FColor(10, 20, 30, 255);
		FLinearColor PhotoTint = FLinearColor::White;
		float PhotoW = 100.f;
	};
	// A clip off the upright (a hair) sends everything down the general path, which keeps nothing.
	const FSlateClippingZone Tilted(FVector2D(-100.f, -100.f), FVector2D(900.f, -100.5f), FVector2D(-100.f, 700.f), FVector2D(900.f, 700.f));
	auto Draw = [&](FSlateSoftwareRenderer& With, const FScene& Scene, bool bGeneral = false)
	{
		if (!(Texture->GetPixels()[0] == Scene.Texel))
		{
			Texture->EditPixels()[0] = Scene.Texel;
		}
		if (!(PhotoTexture->GetPixels()[41] == Scene.PhotoTexel))
		{
			PhotoTexture->EditPixels()[41] = Scene.PhotoTexel;
		}
		List.ResetElementList();
		if (bGeneral)
		{
			List.PushClip(Tilted);
		}
		FSlateDrawElement::MakeBox(List, 0, Box(Scene.UnderX, 40.f, 120.f, Scene.UnderH), &White, ESlateDrawEffect::None, Scene.Under);
		// Over the box, beside it and half over it.
		for (const float X : {110.f, 300.f, 180.f})
		{
			FSlateDrawElement::MakeBox(List, 0, Box(X, 100.f + X * 0.5f, Scene.PhotoW, 75.f), &Photo, ESlateDrawEffect::None, Scene.PhotoTint);
		}
		FSlateDrawElement::MakeBox(List, 1, Box(Scene.GlowX, 6.f, 620.f, 470.f), &Glow, ESlateDrawEffect::None, Scene.Tint);
		if (bGeneral)
		{
			List.PopClip();
		}
		Frame.Resize(640, 480);
		Frame.Clear(Scene.Clear);
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	struct FCase
	{
		const char* What;
		FScene Changed;
	};
	const FScene Still;
	FCase Cases[] = {
		{"nothing changed", Still},
		{"a colour under it", Still},
		{"a place under it", Still},
		{"the colour the frame was cleared to", Still},
		{"its tint", Still},
		{"its place", Still},
		{"its texture's pixels", Still},
		{"an opaque picture's pixels", Still},
		{"an opaque picture made translucent", Still},
		{"an opaque picture's tint", Still},
		{"an opaque picture's size", Still},
	};
	Cases[1].Changed.Under = FLinearColor(0.9f, 0.2f, 0.1f, 1.f);
	Cases[2].Changed.UnderX = 101.f;
	Cases[3].Changed.Clear = FLinearColor(0.5f, 0.1f, 0.1f, 1.f);
	Cases[4].Changed.Tint = FLinearColor(1.f, 0.7f, 0.3f, 0.3f);
	Cases[5].Changed.GlowX = 11.f;
	Cases[6].Changed.Texel = FColor(0, 255, 0, 255);
	Cases[7].Changed.PhotoTexel = FColor(250, 240, 230, 255);
	Cases[8].Changed.PhotoTexel = FColor(250, 240, 230, 100);
	Cases[9].Changed.PhotoTint = FLinearColor(1.f, 0.5f, 1.f, 1.f);
	Cases[10].Changed.PhotoW = 101.f;
	for (const FCase& Case : Cases)
	{
		FSlateSoftwareRenderer General;
		Draw(General, Case.Changed, true);
		const FSlateFrameBuffer Reference = Frame;
		FSlateSoftwareRenderer Fresh;
		const TArray<FColor> Expected = Draw(Fresh, Case.Changed);
		FSlateSoftwareRenderer Kept;
		const TArray<FColor> First = Draw(Kept, Still);
		EXPECT_TRUE(Draw(Kept, Still) == First) << Case.What << ": drawn again from what was kept";
		EXPECT_TRUE(Draw(Kept, Case.Changed) == Expected) << Case.What;
		const FSlateImageDifference Difference = CompareFrames(Reference, Frame, 2);
		EXPECT_EQ(Difference.PixelsOverTolerance, 0) << Case.What << ": unlike the general path by up to " << Difference.MaxChannelDelta;
		if (&Case != &Cases[0])
		{
			EXPECT_FALSE(First == Expected) << Case.What << ": the change shows";
			// And back: what was kept for the old scene is not taken for the new one's.
			FSlateSoftwareRenderer Again;
			EXPECT_TRUE(Draw(Kept, Still) == Draw(Again, Still)) << Case.What << ": back as it was";
		}
	}

	// Under a frame that changes, holds still a while and changes again (all of it, the rows of
	// one box, or rows of one colour that a box grows into partway along), every frame is still the
	// fresh one: what a row made over the pixels of one frame is never taken for another's.
	FScene Cleared = Still;
	Cleared.Clear = FLinearColor(0.5f, 0.1f, 0.1f, 1.f);
	FScene Moved = Still;
	Moved.UnderX = 140.f;
	FScene Longer = Still;
	Longer.UnderH = 420.f;
	const FScene* Sequence[] = {&Still, &Cleared, &Cleared, &Cleared, &Still, &Still, &Still, &Moved, &Moved, &Still, &Cleared, &Moved, &Moved, &Moved, &Still, &Still, &Still, &Longer, &Longer, &Still};
	FSlateSoftwareRenderer Kept;
	int32 Index = 0;
	for (const FScene* Scene : Sequence)
	{
		FSlateSoftwareRenderer Fresh;
		const TArray<FColor> Expected = Draw(Fresh, *Scene);
		EXPECT_TRUE(Draw(Kept, *Scene) == Expected) << "frame " << Index;
		++Index;
	}
}

// What a renderer worked out of a texture's texels one frame (whether a big picture is opaque,
// and so hides what lies under it) holds the next only while the texels are the same: a picture
// made translucent in places, and opaque again, shows what is under it just as a fresh renderer
// draws it, whole or stretched.
TEST_F(FRenderFixture, APictureOpaqueOneFrameAndNotTheNextShowsWhatIsUnderIt)
{
	const FSlateColorBrush White(FLinearColor::White);
	TArray<FColor> Texels;
	for (int32 I = 0; I < 80 * 80; ++I)
	{
		Texels.Add(FColor((uint8)(I * 3), (uint8)(I / 80 * 3), (uint8)(I % 80 * 3), 255));
	}
	const TSharedPtr<FSlateTextureData> Texture = MakeShared<FSlateTextureData>(80, 80, Texels);
	const FSlateImageBrush Picture(Texture, FVector2D(80.f, 80.f));
	struct FCase
	{
		const char* What;
		float Size;
	};
	const FCase Cases[] = {{"whole", 80.f}, {"stretched", 200.f}};
	for (const FCase& Case : Cases)
	{
		auto Draw = [&](FSlateSoftwareRenderer& With)
		{
			List.ResetElementList();
			FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 300.f, 300.f), &White, ESlateDrawEffect::None, FLinearColor::Green);
			FSlateDrawElement::MakeBox(List, 1, Box(20.f, 30.f, Case.Size, Case.Size), &Picture);
			Frame.Resize(320, 320);
			Frame.Clear(Backdrop);
			With.DrawWindow(List, Frame);
			return Frame.GetPixels();
		};
		FSlateSoftwareRenderer Kept;
		const uint8 Alphas[] = {255, 255, 40, 40, 255, 0, 255};
		for (int32 Step = 0; Step < (int32)UE_ARRAY_COUNT(Alphas); ++Step)
		{
			if (Texture->GetPixels()[3 * 80 + 5].A != Alphas[Step])
			{
				TArray<FColor>& Edited = Texture->EditPixels();
				for (int32 I = 0; I < 80 * 80; I += 7)
				{
					Edited[I].A = Alphas[Step];
				}
			}
			FSlateSoftwareRenderer Fresh;
			const TArray<FColor> Expected = Draw(Fresh);
			EXPECT_TRUE(Draw(Kept) == Expected) << Case.What << ", step " << Step;
		}
	}
}

// A glow fading in with its screen changes every frame: its samples would be written and read
// back once only, so none are kept until it holds still; then they are, and a later fade keeps
// their storage for the next still frame rather than giving it back.
TEST_F(FRenderFixture, APictureIsKeptOnlyOnceItHoldsStill)
{
	const FSlateImageBrush Glow(MakeGlowTexture(), FVector2D(32.f, 32.f));
	FSlateSoftwareRenderer Kept;
	auto Draw = [&](FSlateSoftwareRenderer& With, float Opacity)
	{
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 640.f, 480.f), &Glow, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 1.f, Opacity));
		Frame.Resize(640, 480);
		Frame.Clear(Backdrop);
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	auto Fresh = [&](float Opacity)
	{
		FSlateSoftwareRenderer Renderer;
		return Draw(Renderer, Opacity);
	};
	const float Fade[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
	for (const float Opacity : Fade)
	{
		EXPECT_TRUE(Draw(Kept, Opacity) == Fresh(Opacity)) << Opacity;
		EXPECT_EQ(Kept.GetKeptPictureMemoryBytes(), (SIZE_T)0) << "kept while fading in, at " << Opacity;
	}
	EXPECT_TRUE(Draw(Kept, 0.9f) == Fresh(0.9f));
	const SIZE_T Held = Kept.GetKeptPictureMemoryBytes();
	// One row of samples at the texture's width (32 texels) for each of the 480 rows drawn.
	EXPECT_GE(Held, (SIZE_T)480 * 32 * 8) << "not kept once still";
	EXPECT_TRUE(Draw(Kept, 0.9f) == Fresh(0.9f)) << "drawn from what was kept";
	for (const float Opacity : {0.6f, 0.2f})
	{
		EXPECT_TRUE(Draw(Kept, Opacity) == Fresh(Opacity)) << Opacity;
		EXPECT_EQ(Kept.GetKeptPictureMemoryBytes(), Held) << "the storage went with the fade, at " << Opacity;
	}
	EXPECT_TRUE(Draw(Kept, 0.2f) == Fresh(0.2f));
	EXPECT_TRUE(Draw(Kept, 0.2f) == Fresh(0.2f)) << "drawn from what was kept after the fade";
	EXPECT_EQ(Kept.GetKeptPictureMemoryBytes(), Held);
}

// A texture's 16-bit linear copy holds, for every alpha and every encoded channel, the channel made
// linear and premultiplied and rounded to 16 bits, in blue, green, red, alpha order; asked for again
// it is the copy made the first time.
TEST(FSlateTextureDataTest, TheLinearCopyIsEveryChannelMadeLinearAndPremultiplied)
{
	TArray<FColor> Pixels;
	for (int32 Alpha = 0; Alpha < 256; ++Alpha)
	{
		for (int32 Channel = 0; Channel < 256; ++Channel)
		{
			Pixels.Add(FColor((uint8)Channel, (uint8)(255 - Channel), (uint8)(Channel * 7), (uint8)Alpha));
		}
	}
	const FSlateTextureData Texture(256, 256, Pixels);
	const uint16* Linear = Texture.GetLinearPremultiplied16();
	ASSERT_NE(Linear, nullptr);
	auto Expected = [](uint8 Encoded, uint8 Alpha)
	{ return (uint16)FMath::Clamp((int32)(FLinearColor::GetSRGBChannel(Encoded) * ((float)Alpha / 255.f) * 65535.f + 0.5f), 0, 65535); };
	int32 Wrong = 0;
	for (int32 I = 0; I < Pixels.Num(); ++I)
	{
		const FColor& C = Pixels[I];
		const uint16 Want[4] = {Expected(C.B, C.A), Expected(C.G, C.A), Expected(C.R, C.A), (uint16)(C.A * 257)};
		Wrong += std::memcmp(Linear + (int64)I * 4, Want, sizeof(Want)) != 0 ? 1 : 0;
	}
	EXPECT_EQ(Wrong, 0);
	EXPECT_EQ(Texture.GetLinearPremultiplied16(), Linear);
}

// A glow kept from one frame to the next is blended straight from its kept samples, and one new
// this frame (as a fading glow is every frame) straight from the samples it makes: over dark
// pixels and bright ones, a dimmed picture, pixels of any alpha or all opaque and a backdrop of one
// colour, blown up a long way or a little, at widths that end inside a group of pixels taken at
// once, tinted or colourless, faint or at about half, it must give what sampling it again and
// blending the span gives.
TEST_F(FRenderFixture, AKeptGlowBlendsAsTheSpanBlendDoes)
{
	const FSlateImageBrush Glow(MakeGlowTexture(), FVector2D(32.f, 32.f));
	// Wide enough to be blown up only a little across a frame.
	TArray<FColor> WidePixels;
	for (int32 I = 0; I < 512 * 16; ++I)
	{
		const uint32 Hash = (uint32)I * 2246822519u;
		WidePixels.Add(FColor((uint8)(Hash >> 24), (uint8)(Hash >> 16), (uint8)(Hash >> 8), (uint8)(I % 512 / 2)));
	}
	const FSlateImageBrush Wide(MakeShared<FSlateTextureData>(512, 16, WidePixels), FVector2D(512.f, 16.f));
	struct FCase
	{
		float X, W, H;
		FLinearColor Tint;
		const FSlateBrush* Brush;
		// A picture of opaque pixels only, as a game's frame under a screen is, but for one
		// translucent pixel in some groups.
		bool bOpaque = false;
		// A picture dimmed as a backdrop under a screen is, every colour byte below 128 but for
		// one pixel in some groups.
		bool bDim = false;
	};
	const FCase Cases[] = {
		{0.f, 640.f, 480.f, FLinearColor(1.f, 1.f, 1.f, 1.f), &Glow},
		{3.f, 613.f, 440.f, FLinearColor(0.81f, 0.4f, 0.04f, 0.08f), &Glow},
		{1.f, 600.f, 440.f, FLinearColor(0.2f, 0.6f, 1.f, 0.7f), &Wide},
		{2.f, 637.f, 450.f, FLinearColor(0.f, 0.f, 0.f, 0.6f), &Glow},
		{0.f, 629.f, 470.f, FLinearColor(0.81f, 0.4f, 0.04f, 0.08f), &Glow, true},
		{5.f, 611.f, 460.f, FLinearColor(0.2f, 0.6f, 1.f, 0.7f), &Wide, true},
		// Tinted to half, whose samples may reach 32768, and just below, whose samples of a picture
		// with steep steps all stay under it.
		{0.f, 640.f, 480.f, FLinearColor(1.f, 1.f, 1.f, 0.5f), &Glow},
		{4.f, 636.f, 470.f, FLinearColor(1.f, 1.f, 1.f, 0.49f), &Wide},
		{0.f, 629.f, 470.f, FLinearColor(0.81f, 0.4f, 0.04f, 0.08f), &Glow, true, true},
	};
	auto Draw = [this](const FCase& Case, FSlateSoftwareRenderer& With)
	{
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(Case.X, 0.f, Case.W, Case.H), Case.Brush, ESlateDrawEffect::None, Case.Tint);
		Frame.Resize(640, 480);
		FColor* Picture = Frame.GetData();
		for (int32 I = 0; I < 640 * 480; ++I)
		{
			// Dark and bright bands of every alpha above a backdrop of one colour; just above it,
			// rows of that colour only at the first of every eight pixels from the picture's edge.
			const uint32 Hash = (uint32)I * 2654435761u;
			const uint8 Level = (uint8)(I / 640 % 64 < 32 ? Hash >> 27 : Hash >> 24);
			const bool bBackdrop = I / 640 >= 400 || (I / 640 >= 370 && (I % 640 - (int32)Case.X) % 8 == 0);
			const uint8 Alpha = Case.bOpaque ? (I % 997 == 0 ? (uint8)(Hash >> 3) : 255) : (uint8)(Hash >> 3);
			const uint8 Dim = Case.bDim && I % 991 != 0 ? 0x7f : 0xff;
			Picture[I] = bBackdrop ? FColor(30, 40, 50, 255) : FColor(Level & Dim, (uint8)(Level ^ (Hash >> 16)) & Dim, (uint8)(Hash >> 8) & Dim, Alpha);
		}
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	for (const FCase& Case : Cases)
	{
		FSlateSoftwareRenderer::SetTableBlendKernels(false);
		FSlateSoftwareRenderer::SetSpanKernels(FSlateSoftwareRenderer::EKernels::Plain);
		FSlateSoftwareRenderer Plain;
		TArray<FColor> Expected = Draw(Case, Plain);
		Expected = Draw(Case, Plain);
		// The span blends of every tier against the plain loops first, over the same picture.
		for (const FKernelTier& Tier : KernelTiers())
		{
			FSlateSoftwareRenderer::SetSpanKernels(Tier.Kernels);
			FSlateSoftwareRenderer Spans;
			EXPECT_EQ(CountDifferentPixels(Draw(Case, Spans), Expected), 0) << Tier.Name << " spans: " << Case.W << "x" << Case.H << " at alpha " << Case.Tint.A;
		}
		FSlateSoftwareRenderer::SetSpanKernels(FSlateSoftwareRenderer::EKernels::Widest);
		FSlateSoftwareRenderer::SetTableBlendKernels(true);
		FSlateSoftwareRenderer Kept;
		for (int32 Pass = 0; Pass < 3; ++Pass)
		{
			const TArray<FColor> Got = Draw(Case, Kept);
			EXPECT_EQ(CountDifferentPixels(Got, Expected), 0) << Case.W << "x" << Case.H << " at alpha " << Case.Tint.A << ", frame " << Pass;
		}
		EXPECT_GT(Kept.GetKeptPictureMemoryBytes(), (SIZE_T)0) << Case.W << "x" << Case.H << ": not kept, the case shows nothing";
	}
}

// A picture tinted black (a vignette) has samples of no colour and keeps only their alpha: drawn
// from it, over the backdrop it was made on and over another, it gives the pixels a fresh draw
// does, and a coloured picture's storage taken over for it shrinks to what it needs.
TEST_F(FRenderFixture, AColourlessPictureKeepsOnlyItsAlphaAndDrawsTheSame)
{
	const FSlateImageBrush Glow(MakeGlowTexture(), FVector2D(32.f, 32.f));
	const FLinearColor White(1.f, 1.f, 1.f, 0.6f);
	const FLinearColor Black(0.f, 0.f, 0.f, 0.6f);
	const FLinearColor OtherBackdrop(0.7f, 0.2f, 0.4f, 1.f);
	FSlateSoftwareRenderer Kept;
	auto Draw = [&](FSlateSoftwareRenderer& With, const FLinearColor& Tint, const FLinearColor& Under)
	{
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 640.f, 480.f), &Glow, ESlateDrawEffect::None, Tint);
		Frame.Resize(640, 480);
		Frame.Clear(Under);
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	auto Fresh = [&](const FLinearColor& Tint, const FLinearColor& Under)
	{
		FSlateSoftwareRenderer Renderer;
		return Draw(Renderer, Tint, Under);
	};
	// What is kept is at the texture's resolution across (32 texels), one row for each row drawn.
	const SIZE_T Samples = (SIZE_T)480 * 32;
	struct FCase
	{
		const char* What;
		FLinearColor Tint;
		SIZE_T MinBytes;
		SIZE_T MaxBytes;
	};
	// White first, so the black one takes over storage made for four channels.
	const FCase Cases[] = {{"white", White, Samples * 8, Samples * 9}, {"black", Black, Samples * 2, Samples * 3}};
	for (const FCase& Case : Cases)
	{
		for (int32 Frame = 0; Frame < 3; ++Frame)
		{
			EXPECT_TRUE(Draw(Kept, Case.Tint, Backdrop) == Fresh(Case.Tint, Backdrop)) << Case.What << " frame " << Frame;
		}
		EXPECT_GE(Kept.GetKeptPictureMemoryBytes(), Case.MinBytes) << Case.What << ": not kept";
		EXPECT_LT(Kept.GetKeptPictureMemoryBytes(), Case.MaxBytes) << Case.What << ": holds more than its samples need";
		EXPECT_TRUE(Draw(Kept, Case.Tint, OtherBackdrop) == Fresh(Case.Tint, OtherBackdrop)) << Case.What << ": over another backdrop";
		EXPECT_GE(Kept.GetKeptPictureMemoryBytes(), Case.MinBytes) << Case.What << ": let go over another backdrop";
	}
}

// A blur over pixels of one colour gives that colour back without being made, and keeps only the
// colour; one pixel of another colour anywhere under it, in a row a thread checks or one checked before any is woken,
// and it is blurred.
TEST_F(FRenderFixture, ABlurOverOneColourIsThatColourUnlessAnyPixelDiffers)
{
	struct FCase
	{
		const char* What;
		int32 X;
		int32 Y;
	};
	const FCase Cases[] = {
		{"none", -1, -1},
		{"the first pixel", 0, 0},
		{"the second row", 150, 1},
		{"the middle", 150, 100},
		{"the last pixel", 299, 199},
	};
	const FLinearColor Under(0.3f, 0.5f, 0.2f, 1.f);
	for (const bool bCoarse : {false, true})
	{
		for (const FCase& Case : Cases)
		{
			FSlateSoftwareRenderer Blurring;
			Blurring.SetCoarseBlursWhileMoving(bCoarse);
			List.ResetElementList();
			if (Case.X >= 0)
			{
				FSlateDrawElement::MakeBox(List, 0, Box((float)Case.X, (float)Case.Y, 1.f, 1.f), &White);
			}
			FSlateDrawElement::MakeBlur(List, 1, Box(0.f, 0.f, 300.f, 200.f), 6.f);
			Frame.Resize(300, 200);
			Frame.Clear(Under);
			const FColor Flat = Frame.GetPixels()[0];
			Blurring.DrawWindow(List, Frame);
			const TArray<FColor>& Pixels = Frame.GetPixels();
			if (Case.X < 0)
			{
				int32 Changed = 0;
				for (const FColor& Pixel : Pixels)
				{
					Changed += Pixel == Flat ? 0 : 1;
				}
				EXPECT_EQ(Changed, 0) << (bCoarse ? "coarse" : "full");
				if (!bCoarse)
				{
					// Kept as its one colour, not as a copy of the area; drawn again from that, and put
					// back in part as a window does around a change over it.
					EXPECT_EQ(Blurring.GetBlurMemoryBytes(), (SIZE_T)0);
					Frame.Clear(Under);
					Blurring.DrawWindow(List, Frame);
					EXPECT_TRUE(Frame.GetPixels()[0] == Flat && Frame.GetPixels()[Pixels.Num() - 1] == Flat);
					ASSERT_TRUE(Blurring.HoldsShownBlur(FSlatePixelRect(0, 0, 300, 200)));
					Frame.Clear(FLinearColor::Black);
					const FColor Black = Frame.GetPixel(0, 0);
					EXPECT_TRUE(Blurring.PasteShownBlur(Frame, FSlatePixelRect(10, 10, 60, 40)));
					EXPECT_TRUE(Frame.GetPixel(10, 10) == Flat && Frame.GetPixel(59, 39) == Flat);
					EXPECT_TRUE(Frame.GetPixel(60, 39) == Black && Frame.GetPixel(59, 40) == Black && Frame.GetPixel(9, 10) == Black);
				}
				continue;
			}
			const FColor Odd = Pixels[Case.Y * 300 + Case.X];
			EXPECT_FALSE(Odd == Flat) << Case.What << (bCoarse ? ", coarse" : ", full") << ": the odd pixel was filled over";
			EXPECT_FALSE(Odd == FColor::White) << Case.What << (bCoarse ? ", coarse" : ", full") << ": not blurred";
			const int32 FarX = Case.X < 150 ? 299 : 0;
			const int32 FarY = Case.Y < 100 ? 199 : 0;
			EXPECT_TRUE(Pixels[FarY * 300 + FarX] == Flat) << Case.What << ": far from the odd pixel";
		}
	}
}

// The blur's wide-vector loops stand for plain ones and must give the same bytes: over a picture
// with no two neighbours alike (alpha included), at odd and even sizes and offsets whose rows end
// inside a group the wide loops take at once, at strengths whose windows reach past a short region
// or are too wide to be passed a few rows apart, kept and made for a frame only; and over ramps
// that run through every level from black to white, so that every step of the encode is met,
// opaque in part so that the alpha of an opaque blur and of one just short of it are met too.
TEST_F(FRenderFixture, ABlursWideLoopsGiveThePlainLoopsPixels)
{
	struct FCase
	{
		float X, Y, W, H, Strength;
		bool bRamps = false;
		// The ramps' rows opaque down to the middle, fading below: a blur opaque in its upper part,
		// its alpha crossing the last level into translucent ones further down.
		bool bOpaqueTop = false;
	};
	const FCase Cases[] = {
		{3.f, 5.f, 203.f, 117.f, 6.f},
		{0.f, 0.f, 240.f, 140.f, 12.f},
		{1.f, 2.f, 9.f, 7.f, 5.f},
		{2.f, 1.f, 6.f, 5.f, 4.f},
		{7.f, 3.f, 14.f, 11.f, 3.f},
		{4.f, 9.f, 123.f, 61.f, 1.5f},
		{0.f, 0.f, 240.f, 140.f, 4.f, true},
		{5.f, 3.f, 231.f, 133.f, 9.f, true},
		// Fewer rows than the passes' windows reach, windows that need more rows kept between the
		// passes down a block, and windows too wide to be kept a few rows each.
		{2.f, 4.f, 236.f, 9.f, 12.f},
		{0.f, 0.f, 240.f, 140.f, 40.f},
		{0.f, 0.f, 240.f, 140.f, 150.f},
		{0.f, 0.f, 240.f, 140.f, 6.f, true, true},
		{3.f, 1.f, 229.f, 131.f, 12.f, true, true},
	};
	using EKernels = FSlateSoftwareRenderer::EKernels;
	auto Draw = [this](const FCase& Case, bool bCoarse, EKernels Kernels)
	{
		FSlateSoftwareRenderer::SetBlurKernels(Kernels);
		FSlateSoftwareRenderer Renderer;
		Renderer.SetCoarseBlursWhileMoving(bCoarse);
		List.ResetElementList();
		FSlateDrawElement::MakeBlur(List, 1, Box(Case.X, Case.Y, Case.W, Case.H), Case.Strength);
		Frame.Resize(240, 140);
		FColor* Picture = Frame.GetData();
		for (int32 I = 0; I < 240 * 140; ++I)
		{
			const uint32 Hash = (uint32)I * 2654435761u;
			// Each row a ramp up and down across its width, rows apart by a level or two.
			const uint8 Ramp = (uint8)FMath::Min(255, (I % 240 < 128 ? I % 240 * 2 : (239 - I % 240) * 2 + 17) + I / 240 % 3);
			const uint8 Alpha = Case.bOpaqueTop && I / 240 < 70 ? 255 : (uint8)(255 - I / 240 + (Case.bOpaqueTop ? 70 : 0));
			Picture[I] = Case.bRamps ? FColor(Ramp, (uint8)(255 - Ramp), (uint8)(Ramp / 2 + 64), Alpha) : FColor((uint8)(Hash >> 24), (uint8)(Hash >> 16), (uint8)(Hash >> 8), (uint8)(Hash >> 3));
		}
		Renderer.DrawWindow(List, Frame);
		TArray<FColor> Pixels = Frame.GetPixels();
		// Put back from what was kept, as a window does around a change over it.
		if (Renderer.HoldsShownBlur(FSlatePixelRect((int32)Case.X, (int32)Case.Y, (int32)(Case.X + Case.W), (int32)(Case.Y + Case.H))))
		{
			Frame.Clear(FLinearColor::Black);
			EXPECT_TRUE(Renderer.PasteShownBlur(Frame, FSlatePixelRect((int32)Case.X, (int32)Case.Y, (int32)(Case.X + Case.W), (int32)(Case.Y + Case.H))));
			Pixels.Append(Frame.GetPixels());
		}
		FSlateSoftwareRenderer::SetBlurKernels(EKernels::Widest);
		return Pixels;
	};
	// The 256-bit loops everywhere; the widest only where they are more than those.
	TArray<EKernels> Tiers = {EKernels::Avx2};
#if defined(__x86_64__)
	if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
	{
		Tiers.Add(EKernels::Widest);
	}
#endif
	for (const bool bCoarse : {false, true})
	{
		for (const FCase& Case : Cases)
		{
			const TArray<FColor> Plain = Draw(Case, bCoarse, EKernels::Plain);
			for (const EKernels Tier : Tiers)
			{
				const TArray<FColor> Wide = Draw(Case, bCoarse, Tier);
				ASSERT_EQ(Wide.Num(), Plain.Num());
				EXPECT_EQ(CountDifferentPixels(Wide, Plain), 0) << Case.W << "x" << Case.H << " at strength " << Case.Strength << (bCoarse ? ", coarse" : ", kept")
																<< (Tier == EKernels::Avx2 ? ", 256-bit loops" : ", widest loops");
			}
		}
	}
}

// Pictures drawn larger and smaller than their textures are sampled by wide kernels where the
// processor has them, and must give the plain loops' pixels: enlarged (each row blended between two
// texels per pixel) at every width up to a few vectors and past, at fractional offsets, translucent
// and opaque, drawn fresh and then from what is kept once they hold still; and shrunk.
TEST_F(FRenderFixture, PicturesSampledByTheWideKernelsGiveThePlainLoopsPixels)
{
	const FSlateImageBrush Glow(MakeGlowTexture(), FVector2D(32.f, 32.f));
	const FSlateImageBrush Busy(MakeBusyTexture(), FVector2D(32.f, 32.f));
	struct FCase
	{
		const FSlateBrush* Brush;
		float X, Y, W, H;
		FLinearColor Tint;
	};
	TArray<FCase> Cases;
	const FLinearColor Translucent(1.f, 0.9f, 0.8f, 0.7f);
	for (int32 W = 33; W <= 80; ++W)
	{
		Cases.Add({&Glow, 1.f + 0.37f * (float)(W % 5), 2.25f, (float)W, 45.f, Translucent});
		Cases.Add({&Busy, 0.5f, 1.f + 0.3f * (float)(W % 3), (float)W, 37.f, FLinearColor::White});
	}
	Cases.Add({&Glow, 3.3f, 5.7f, 203.f, 117.f, Translucent});
	Cases.Add({&Busy, 7.6f, 2.f, 301.f, 90.f, FLinearColor(0.5f, 1.f, 1.f, 1.f)});
	// Shrunk, each pixel from four texels of its own.
	for (int32 W = 1; W <= 31; W += 3)
	{
		Cases.Add({&Busy, 0.4f * (float)W, 1.5f, (float)W, 21.f, Translucent});
	}
	auto Draw = [this](const FCase& Case, bool bWide)
	{
		FSlateSoftwareRenderer::SetSamplingKernels(bWide);
		FSlateSoftwareRenderer With;
		TArray<FColor> Pixels;
		// The first frame samples afresh; later ones draw from what was kept.
		for (int32 Pass = 0; Pass < 3; ++Pass)
		{
			List.ResetElementList();
			FSlateDrawElement::MakeBox(List, 0, Box(Case.X, Case.Y, Case.W, Case.H), Case.Brush, ESlateDrawEffect::None, Case.Tint);
			Frame.Resize(320, 130);
			Frame.Clear(Backdrop);
			With.DrawWindow(List, Frame);
			Pixels.Append(Frame.GetPixels());
		}
		FSlateSoftwareRenderer::SetSamplingKernels(true);
		return Pixels;
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(CountDifferentPixels(Draw(Case, true), Draw(Case, false)), 0) << Case.W << "x" << Case.H << " at " << Case.X << ", " << Case.Y << (Case.Brush == &Glow ? ", glow" : ", busy");
	}
}

// A translucent tint laid over exactly a blur's pixels takes each row as the blur makes it: over a
// picture that changes from frame to frame and one that holds still (the blur kept), made at half
// and at full resolution, on one thread and in bands, it must give what the blur drawn and then the
// tint drawn over it give; and so must a tint a pixel short of the blur, one on fractional edges
// and an opaque one, which are drawn on their own.
TEST_F(FRenderFixture, ATintOverABlurGivesTheBlurAndThenTheTint)
{
	struct FArea
	{
		float X, Y, W, H;
	};
	struct FCase
	{
		FArea Blur;
		FArea Tint;
		float Strength;
		FLinearColor Colour;
		int32 Bands;
	};
	const FLinearColor Dim(0.003f, 0.004f, 0.007f, 0.93f);
	const FLinearColor Violet(0.5f, 0.2f, 0.8f, 0.4f);
	const FArea Whole{0.f, 0.f, 240.f, 140.f};
	const FArea Inside{13.f, 7.f, 200.f, 110.f};
	const FCase Cases[] = {
		{Whole, Whole, 12.f, Dim, 1},
		{Inside, Inside, 12.f, Violet, 1},
		{Inside, Inside, 3.f, Violet, 1},
		{Whole, Whole, 12.f, Dim, 4},
		{Inside, Inside, 3.f, Violet, 3},
		{Inside, FArea{14.f, 7.f, 199.f, 110.f}, 12.f, Violet, 1},
		{Inside, FArea{12.6f, 7.3f, 200.f, 110.f}, 12.f, Violet, 1},
		{Whole, Whole, 12.f, FLinearColor(0.2f, 0.3f, 0.4f, 1.f), 1},
	};
	auto Paint = [this](int32 Seed)
	{
		Frame.Resize(240, 140);
		FColor* Picture = Frame.GetData();
		for (int32 I = 0; I < 240 * 140; ++I)
		{
			const uint32 Hash = (uint32)(I + Seed * 7919) * 2654435761u;
			Picture[I] = FColor((uint8)(Hash >> 24), (uint8)(Hash >> 16), (uint8)(Hash >> 8), 255);
		}
	};
	auto AddBlur = [this](const FCase& Case)
	{ FSlateDrawElement::MakeBlur(List, 1, Box(Case.Blur.X, Case.Blur.Y, Case.Blur.W, Case.Blur.H), Case.Strength); };
	auto AddTint = [this](const FCase& Case)
	{ FSlateDrawElement::MakeBox(List, 2, Box(Case.Tint.X, Case.Tint.Y, Case.Tint.W, Case.Tint.H), &White, ESlateDrawEffect::None, Case.Colour); };
	for (const FCase& Case : Cases)
	{
		FSlateSoftwareRenderer Both;
		Both.SetElementBands(Case.Bands);
		// A picture, another, then the same again: the last blur is kept.
		for (const int32 Seed : {0, 1, 1})
		{
			FSlateSoftwareRenderer Blurring;
			FSlateSoftwareRenderer Tinting;
			Blurring.SetElementBands(Case.Bands);
			Tinting.SetElementBands(Case.Bands);
			Paint(Seed);
			List.ResetElementList();
			AddBlur(Case);
			Blurring.DrawWindow(List, Frame);
			List.ResetElementList();
			AddTint(Case);
			Tinting.DrawWindow(List, Frame);
			const TArray<FColor> Expected = Frame.GetPixels();
			Paint(Seed);
			List.ResetElementList();
			AddBlur(Case);
			AddTint(Case);
			Both.DrawWindow(List, Frame);
			EXPECT_EQ(CountDifferentPixels(Frame.GetPixels(), Expected), 0) << "blur at " << Case.Blur.X << " strength " << Case.Strength << ", tint at " << Case.Tint.X
																			<< " alpha " << Case.Colour.A << ", " << Case.Bands << " bands, picture " << Seed;
		}
	}
}

// A translucent colour over long runs goes through tables of what each byte becomes, made from
// the one-pixel blend once a run long enough for them comes: over a picture in which every byte
// of every channel (alpha too) occurs
// (and below it a backdrop of one colour, whose pixels repeat the result before them, but for a
// few that differ by one level), at
// run lengths on both sides of the table's threshold and of its wide steps, nearly clear and nearly
// opaque, flat and rounded, it must give the span blends' bytes; and so must a second frame, which
// finds the tables of the first.
TEST_F(FRenderFixture, ColoursBlendedThroughTablesGiveTheSpanBlendsPixels)
{
	const FSlateBoxBrush Rounded(MakeNineSliceTexture(), FMargin(0.25f));
	struct FCase
	{
		float X, W;
		FLinearColor Tint;
		bool bRounded;
	};
	const FCase Cases[] = {
		{0.f, 640.f, FLinearColor(0.01f, 0.02f, 0.05f, 0.93f), false},
		{3.f, 63.f, FLinearColor(1.f, 0.5f, 0.2f, 0.5f), false},
		{5.f, 64.f, FLinearColor(0.3f, 0.9f, 0.6f, 0.42f), false},
		{7.f, 81.f, FLinearColor(1.f, 1.f, 1.f, 0.003f), false},
		{1.f, 130.f, FLinearColor(0.2f, 0.1f, 0.9f, 0.997f), false},
		{2.f, 600.f, FLinearColor(0.8f, 0.8f, 0.1f, 0.18f), true},
		// Every count of pixels left over after the last step of eight, from an odd column.
		{9.f, 65.f, FLinearColor(0.6f, 0.3f, 0.7f, 0.61f), false},
		{11.f, 66.f, FLinearColor(0.6f, 0.3f, 0.7f, 0.61f), false},
		{13.f, 67.f, FLinearColor(0.6f, 0.3f, 0.7f, 0.61f), false},
		{15.f, 68.f, FLinearColor(0.6f, 0.3f, 0.7f, 0.61f), false},
		{17.f, 69.f, FLinearColor(0.6f, 0.3f, 0.7f, 0.61f), false},
		{19.f, 70.f, FLinearColor(0.6f, 0.3f, 0.7f, 0.61f), false},
		{21.f, 71.f, FLinearColor(0.6f, 0.3f, 0.7f, 0.61f), false},
	};
	auto Draw = [this](const FCase& Case, FSlateSoftwareRenderer& With, const FSlateBrush* Brush)
	{
		List.ResetElementList();
		// A row long enough to make the colour's tables, which the box's shorter rows then take.
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 600.f, 1.f), &White, ESlateDrawEffect::None, Case.Tint);
		FSlateDrawElement::MakeBox(List, 0, Box(Case.X, 1.f, Case.W, 50.f), Brush, ESlateDrawEffect::None, Case.Tint);
		Frame.Resize(640, 52);
		FColor* Picture = Frame.GetData();
		for (int32 I = 0; I < 640 * 52; ++I)
		{
			// The lower rows one colour, as a backdrop is; the first of them broken by one pixel in
			// every thirteen, which falls on each place of a step in turn.
			const bool bSpeck = I / 640 < 40 && I % 640 % 13 == 0;
			Picture[I] = I / 640 >= 30 ? (bSpeck ? FColor(41, 80, 120, 200) : FColor(40, 80, 120, 200))
									   : FColor((uint8)I, (uint8)(I * 7 + I / 640), (uint8)(I * 13 + 5), (uint8)(I * 3 + I / 640 * 11));
		}
		With.DrawWindow(List, Frame);
		return Frame.GetPixels();
	};
	for (const FCase& Case : Cases)
	{
		const FSlateBrush* Brush = Case.bRounded ? static_cast<const FSlateBrush*>(&Rounded) : &White;
		FSlateSoftwareRenderer::SetTableBlendKernels(false);
		FSlateSoftwareRenderer::SetSpanKernels(FSlateSoftwareRenderer::EKernels::Plain);
		FSlateSoftwareRenderer Plain;
		const TArray<FColor> Expected = Draw(Case, Plain, Brush);
		FSlateSoftwareRenderer::SetTableBlendKernels(true);
		for (const FKernelTier& Tier : KernelTiers())
		{
			FSlateSoftwareRenderer::SetSpanKernels(Tier.Kernels);
			FSlateSoftwareRenderer Tables;
			for (int32 Pass = 0; Pass < 2; ++Pass)
			{
				const TArray<FColor> Got = Draw(Case, Tables, Brush);
				EXPECT_EQ(CountDifferentPixels(Got, Expected), 0)
					<< Tier.Name << ": " << Case.W << " wide at alpha " << Case.Tint.A << (Case.bRounded ? ", rounded" : "") << ", frame " << Pass;
			}
			// And the tier's span blends with no tables at all.
			FSlateSoftwareRenderer::SetTableBlendKernels(false);
			FSlateSoftwareRenderer Spans;
			EXPECT_EQ(CountDifferentPixels(Draw(Case, Spans, Brush), Expected), 0)
				<< Tier.Name << " spans: " << Case.W << " wide at alpha " << Case.Tint.A << (Case.bRounded ? ", rounded" : "");
			FSlateSoftwareRenderer::SetTableBlendKernels(true);
		}
		FSlateSoftwareRenderer::SetSpanKernels(FSlateSoftwareRenderer::EKernels::Widest);
	}
}

// A blur over a whole screen holds a few megabytes only while some frame draws it; the frame after
// it closes lets them go.
TEST_F(FRenderFixture, BlurMemoryFollowsTheBlurredAreaAndGoesWithIt)
{
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 32.f, 600.f), &White);
	FSlateDrawElement::MakeBlur(List, 1, Box(0.f, 0.f, 800.f, 600.f), 8.f);
	Render(800, 600);
	const SIZE_T Bytes = Renderer.GetBlurMemoryBytes();
	// Kept at half resolution: four 16-bit channels for every 2 x 2 pixels.
	EXPECT_GE(Bytes, (SIZE_T)400 * 300 * 4 * sizeof(uint16)) << "the blurred samples are kept";
	// Four float channels of two whole-area buffers, as a float blur would hold.
	EXPECT_LT(Bytes, (SIZE_T)800 * 600 * 16 * 2 / 3);
	List.ResetElementList();
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 32.f, 600.f), &White);
	Render(800, 600);
	EXPECT_EQ(Renderer.GetBlurMemoryBytes(), (SIZE_T)0);
}

// A blur is blurred where its samples lie, through a few rows and a short ring for each band at
// work: one made over a whole screen holds little beside the samples it keeps, not a second copy
// of them, with the wide loops and with the plain ones.
TEST_F(FRenderFixture, AMadeBlurHoldsLittleBesideTheSamplesItKeeps)
{
	const SIZE_T Samples = (SIZE_T)400 * 300 * 4 * sizeof(uint16);
	for (const bool bWide : {true, false})
	{
		FSlateSoftwareRenderer::SetWideBlurKernels(bWide);
		FSlateSoftwareRenderer Blurring;
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 32.f, 600.f), &White);
		FSlateDrawElement::MakeBlur(List, 1, Box(0.f, 0.f, 800.f, 600.f), 8.f);
		Frame.Resize(800, 600);
		Frame.Clear(Backdrop);
		Blurring.DrawWindow(List, Frame);
		EXPECT_GE(Blurring.GetBlurMemoryBytes(), Samples) << (bWide ? "wide" : "plain");
		EXPECT_LT(Blurring.GetBlurMemoryBytes(), Samples + Samples / 4) << (bWide ? "wide" : "plain");
	}
	FSlateSoftwareRenderer::SetWideBlurKernels(true);
}

// The scratch a blur is made in serves the making only: a frame that takes every blur out of the
// kept backdrops holds their pixels and nothing more, and a renderer told to let go holds nothing
// yet draws the same picture again.
TEST_F(FRenderFixture, KeptBlursHoldNoScratchAndReleasedMemoryIsMadeAgain)
{
	const FSlateImageBrush Glow(MakeGlowTexture(), FVector2D(32.f, 32.f));
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 800.f, 600.f), &Glow);
	FSlateDrawElement::MakeBox(List, 1, Box(0.f, 0.f, 32.f, 600.f), &White);
	FSlateDrawElement::MakeBlur(List, 2, Box(100.f, 100.f, 600.f, 400.f), 8.f);
	Render(800, 600);
	const TArray<FColor> First = Frame.GetPixels();
	EXPECT_GE(Renderer.GetBlurMemoryBytes(), (SIZE_T)300 * 200 * 4 * sizeof(uint16)) << "made and kept";
	// A picture is kept once it is drawn the same two frames running.
	EXPECT_EQ(Renderer.GetKeptPictureMemoryBytes(), (SIZE_T)0) << "a picture seen once is kept";
	Render(800, 600);
	EXPECT_TRUE(Frame.GetPixels() == First);
	ASSERT_GT(Renderer.GetKeptPictureMemoryBytes(), (SIZE_T)0) << "the stretched picture is not kept: the case shows nothing";

	Render(800, 600);
	EXPECT_TRUE(Frame.GetPixels() == First);
	EXPECT_EQ(Renderer.GetBlurMemoryBytes(), (SIZE_T)300 * 200 * 4 * sizeof(uint16)) << "the kept backdrop's samples alone";

	Renderer.ReleaseMemory();
	EXPECT_EQ(Renderer.GetBlurMemoryBytes(), (SIZE_T)0);
	EXPECT_EQ(Renderer.GetKeptPictureMemoryBytes(), (SIZE_T)0);
	Render(800, 600);
	EXPECT_TRUE(Frame.GetPixels() == First);
}

// A window draws around its front-most blur in two parts (up to the blur, then what lies over
// it) and so never draws a whole frame. A blur that moves in with its screen, or whose strength
// rises as it fades in, must end up holding what a blur drawn only where and as it ends holds, not
// a backdrop for every place it passed through or scratch for the full-resolution blur it began as.
TEST_F(FRenderFixture, ABlurDrawnInPartsHoldsOnlyWhatItsLastFrameNeeds)
{
	struct FCase
	{
		const char* What;
		float MoveX;
		float FirstStrength;
		float StrengthStep;
	};
	const FCase Cases[] = {
		{"moving", 10.f, 8.f, 0.f},
		{"fading in", 0.f, 1.f, 1.f},
	};
	const FSlatePixelRect Whole(0, 0, 800, 600);
	auto DrawInParts = [&](FSlateSoftwareRenderer& With, float X, float Strength)
	{
		List.ResetElementList();
		// Under the blur wherever it goes: a blur of one colour needs no making.
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 800.f, 32.f), &White);
		FSlateDrawElement::MakeBlur(List, 1, Box(X, 0.f, 600.f, 500.f), Strength);
		FSlateDrawElement::MakeBox(List, 2, Box(100.f, 100.f, 50.f, 50.f), &White);
		const uint64 BlurKey = FSlateDamageTracker::GetSortKey(1, 1);
		Frame.Resize(800, 600);
		Frame.Clear(Backdrop);
		With.DrawElements(List, Frame, Whole, 0, BlurKey);
		With.DrawElements(List, Frame, Whole, BlurKey + 1, ~0ull);
	};
	for (const FCase& Case : Cases)
	{
		FSlateSoftwareRenderer Moved;
		const int32 Steps = 12;
		for (int32 Step = 0; Step < Steps; ++Step)
		{
			DrawInParts(Moved, Case.MoveX * (float)Step, Case.FirstStrength + Case.StrengthStep * (float)Step);
		}
		// A fade's last step is blurred coarsely: the window draws the frame after it once more.
		if (Case.StrengthStep != 0.f)
		{
			DrawInParts(Moved, Case.MoveX * (float)(Steps - 1), Case.FirstStrength + Case.StrengthStep * (float)(Steps - 1));
		}
		FSlateSoftwareRenderer Fresh;
		DrawInParts(Fresh, Case.MoveX * (float)(Steps - 1), Case.FirstStrength + Case.StrengthStep * (float)(Steps - 1));
		EXPECT_GE(Fresh.GetBlurMemoryBytes(), (SIZE_T)300 * 250 * 4 * sizeof(uint16)) << Case.What;
		EXPECT_EQ(Moved.GetBlurMemoryBytes(), Fresh.GetBlurMemoryBytes()) << Case.What;
	}
}

// A dialog fading in over a still screen shows its blur at full strength, blended over what lies
// beneath by its opacity: the blur is made coarse once for the fade (seen for a moment only, through
// the fading dialog), each frame of the fade is the two blended, and once the opacity holds still
// (at the end, or anywhere on the way) the blur is made in full, once, and the end is exactly the
// still blur. Whatever changes beneath makes it again.
TEST_F(FRenderFixture, AFadingBlurIsMadeOncePerChangeBeneathAndBlendedOverIt)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10.f);
	auto Draw = [&](FSlateSoftwareRenderer& With, float Opacity, float StripeX, bool bBlur = true)
	{
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(StripeX, 10.f, 12.f, 100.f), &White, ESlateDrawEffect::None, FLinearColor(1.f, 0.6f, 0.1f, 1.f));
		FSlateDrawElement::MakeText(List, 0, Box(8.f, 60.f, 100.f, 20.f), FString(TEXT("Controls")), Font);
		if (bBlur)
		{
			FSlateDrawElement::MakeBlur(List, 1, Box(0.f, 0.f, 128.f, 128.f), 6.f, Opacity);
		}
		// The dialog's own backdrop, fading with it.
		FSlateDrawElement::MakeBox(List, 2, Box(0.f, 0.f, 128.f, 128.f), &White, ESlateDrawEffect::None, FLinearColor(0.f, 0.f, 0.05f, 0.5f * Opacity));
		Frame.Resize(128, 128);
		Frame.Clear(Backdrop);
		With.DrawWindow(List, Frame);
		return Frame;
	};
	FSlateSoftwareRenderer Fading;
	const uint32 Before = Fading.GetBlursMade();
	const int32 Steps = 10;
	for (int32 Step = 1; Step <= Steps; ++Step)
	{
		const float Opacity = (float)Step / (float)Steps;
		const FSlateFrameBuffer Shown = Draw(Fading, Opacity, 20.f);
		if (Step == 5)
		{
			// Halfway: the sharp frame and the still blur, each under the half-faded backdrop,
			// about half and half (the backdrop over them is blended in linear light, so only
			// about).
			EXPECT_EQ(Fading.GetBlursMade() - Before, 1u) << "a frame of the fade made its blur again";
			FSlateSoftwareRenderer Other;
			const FSlateFrameBuffer Sharp = Draw(Other, Opacity, 20.f, false);
			const FSlateFrameBuffer Blurred = Draw(Other, 1.f, 20.f);
			// The same opacity a second frame running: held still, so made in full.
			const FSlateFrameBuffer Halfway = Draw(Fading, Opacity, 20.f);
			EXPECT_EQ(Fading.GetBlursMade() - Before, 2u);
			int32 Between = 0;
			for (int32 Y = 0; Y < 128; ++Y)
			{
				for (int32 X = 0; X < 128; ++X)
				{
					const int32 Low = FMath::Min(Sharp.GetPixel(X, Y).R, Blurred.GetPixel(X, Y).R);
					const int32 High = FMath::Max(Sharp.GetPixel(X, Y).R, Blurred.GetPixel(X, Y).R);
					Between += (Halfway.GetPixel(X, Y).R >= Low - 16 && Halfway.GetPixel(X, Y).R <= High + 16) ? 1 : 0;
				}
			}
			EXPECT_EQ(Between, 128 * 128);
			EXPECT_FALSE(Halfway.GetPixels() == Sharp.GetPixels());
			EXPECT_FALSE(Halfway.GetPixels() == Blurred.GetPixels());
		}
	}
	// Coarse for its first frame, in full once held, blended after that.
	EXPECT_EQ(Fading.GetBlursMade() - Before, 2u);
	const FSlateFrameBuffer End = Draw(Fading, 1.f, 20.f);
	FSlateSoftwareRenderer Fresh;
	const FSlateFrameBuffer Still = Draw(Fresh, 1.f, 20.f);
	EXPECT_TRUE(End.GetPixels() == Still.GetPixels());
	EXPECT_EQ(Fading.GetBlursMade() - Before, 2u);

	// Fading out again over the same pixels: nothing to make.
	for (int32 Step = Steps - 1; Step >= 1; --Step)
	{
		Draw(Fading, (float)Step / (float)Steps, 20.f);
	}
	EXPECT_EQ(Fading.GetBlursMade() - Before, 2u);
	// A screen beneath that moves while the blur fades: every frame's pixels beneath are new.
	const uint32 Held = Fading.GetBlursMade();
	for (int32 Step = 1; Step <= 4; ++Step)
	{
		Draw(Fading, (float)Step / 8.f, 20.f + 4.f * (float)Step);
	}
	EXPECT_EQ(Fading.GetBlursMade() - Held, 4u);
	// And once it holds still, the blur of the new pixels is made once and the end is the still
	// blur of them.
	const uint32 Moved = Fading.GetBlursMade();
	for (int32 Step = 5; Step <= 8; ++Step)
	{
		Draw(Fading, (float)Step / 8.f, 36.f);
	}
	EXPECT_LE(Fading.GetBlursMade() - Moved, 2u);
	FSlateSoftwareRenderer FreshMoved;
	EXPECT_TRUE(Draw(Fading, 1.f, 36.f).GetPixels() == Draw(FreshMoved, 1.f, 36.f).GetPixels());
}

// A dialog fading in over a menu: the menu's elements are the same every frame, so their pixels
// are copied back rather than drawn, and whatever changes beneath shows at once.
TEST_F(FRenderFixture, AnUnchangedStartOfTheListIsCopiedBackAndAChangeBeneathIsDrawn)
{
	const TSharedPtr<FSlateTextureData> Texture = MakeNineSliceTexture();
	const FSlateImageBrush Picture(Texture, FVector2D(16.f, 16.f));
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10.f);
	struct FScene
	{
		FLinearColor Clear = Backdrop;
		FColor PictureCorner = FColor::Red;
		FLinearColor Stripe = FLinearColor(1.f, 0.6f, 0.1f, 1.f);
		const TCHAR* Label = TEXT("Quit");
		// Below zero: no blur over the menu.
		float Blur = -1.f;
		float Dim = 0.2f;
		bool bDialog = true;
		FSlatePixelRect Region = FSlatePixelRect(0, 0, 64, 64);
	};
	auto Draw = [&](FSlateSoftwareRenderer& With, const FScene& Scene)
	{
		if (!(Texture->GetPixels()[0] == Scene.PictureCorner))
		{
			Texture->EditPixels()[0] = Scene.PictureCorner;
		}
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 64.f, 64.f), &Picture);
		FSlateDrawElement::MakeText(List, 0, Box(6.f, 30.f, 50.f, 20.f), FString(Scene.Label), Font);
		FSlateDrawElement::MakeBox(List, 0, Box(20.f, 4.f, 6.f, 56.f), &White, ESlateDrawEffect::None, Scene.Stripe);
		if (Scene.Blur >= 0.f)
		{
			FSlateDrawElement::MakeBlur(List, 1, Box(0.f, 0.f, 64.f, 64.f), Scene.Blur);
		}
		if (Scene.bDialog)
		{
			FSlateDrawElement::MakeBox(List, 2, Box(0.f, 0.f, 64.f, 64.f), &White, ESlateDrawEffect::None, FLinearColor(0.f, 0.f, 0.f, Scene.Dim));
			FSlateDrawElement::MakeBox(List, 3, Box(16.f, 20.f, 32.f, 24.f), &White, ESlateDrawEffect::None, FLinearColor(0.1f, 0.1f, 0.2f, Scene.Dim * 2.f));
		}
		Frame.Resize(64, 64);
		Frame.Clear(Scene.Clear);
		With.DrawClearedRegion(List, Frame, Scene.Region);
		return Frame.GetPixels();
	};
	FScene Start;
	Start.bDialog = false;
	FScene Fading;
	Fading.Dim = 0.3f;
	struct FCase
	{
		const char* What;
		FScene Next;
		int32 Reused;
	};
	FCase Cases[] = {
		{"the dim goes on", Fading, 3},
		{"the dialog closed", Fading, 3},
		{"a colour beneath", Fading, 0},
		{"a picture's pixels beneath", Fading, 0},
		{"a text beneath", Fading, 0},
		{"the colour the region was cleared to", Fading, 0},
		{"a region too small to keep", Fading, 0},
	};
	Cases[0].Next.Dim = 0.4f;
	Cases[1].Next.bDialog = false;
	Cases[2].Next.Stripe = FLinearColor(0.1f, 0.6f, 1.f, 1.f);
	Cases[3].Next.PictureCorner = FColor::White;
	Cases[4].Next.Label = TEXT("Quits");
	Cases[5].Next.Clear = FLinearColor(0.5f, 0.1f, 0.1f, 1.f);
	Cases[6].Next.Region = FSlatePixelRect(0, 0, 64, 20);
	for (const FCase& Case : Cases)
	{
		FSlateSoftwareRenderer Kept;
		Draw(Kept, Start);
		Draw(Kept, Fading);
		const TArray<FColor> Kept3 = Draw(Kept, Case.Next);
		EXPECT_EQ(Kept.GetElementsReusedLastDraw(), Case.Reused) << Case.What;
		// Still on screen, so still kept for the frame that draws it again.
		EXPECT_GT(Kept.GetKeptPictureMemoryBytes(), (SIZE_T)0) << Case.What << ": the picture beneath";
		FSlateSoftwareRenderer Fresh;
		EXPECT_TRUE(Kept3 == Draw(Fresh, Case.Next)) << Case.What;
		EXPECT_EQ(Fresh.GetElementsReusedLastDraw(), 0) << Case.What;
	}

	// A blur whose strength moves is drawn coarse for its frame, and redrawn in full once still:
	// the coarse pixels are never the ones copied back.
	FSlateSoftwareRenderer Kept;
	FScene Blurred = Start;
	for (const float Strength : {2.f, 3.f, 4.f})
	{
		Blurred.Blur = Strength;
		Blurred.bDialog = Strength > 2.f;
		Blurred.Dim = Strength / 10.f;
		Draw(Kept, Blurred);
	}
	Blurred.Dim = 0.5f;
	const TArray<FColor> Still = Draw(Kept, Blurred);
	EXPECT_EQ(Kept.GetElementsReusedLastDraw(), 3) << "the menu is kept, not the blur over it";
	FSlateSoftwareRenderer Fresh;
	EXPECT_TRUE(Still == Draw(Fresh, Blurred)) << "the blur held still is the full one";
	Blurred.Dim = 0.6f;
	const TArray<FColor> Later = Draw(Kept, Blurred);
	EXPECT_EQ(Kept.GetElementsReusedLastDraw(), 4) << "the full blur is kept with the menu";
	EXPECT_TRUE(Later == Draw(Fresh, Blurred));
	EXPECT_GT(Kept.GetReusedPixelMemoryBytes(), (SIZE_T)0);
	Kept.ReleaseMemory();
	EXPECT_EQ(Kept.GetReusedPixelMemoryBytes(), (SIZE_T)0);
}

// A frame big enough to be drawn in bands by several threads comes out as one thread draws it,
// and as it comes out drawn in strips too narrow to share out, frame after frame of a screen
// fading in: stretched pictures of every kind, flat boxes, text and a blur whose strength rises
// through the full, half and quarter resolution ways of making it (a strip would blur only
// itself, so the strips leave the blur out).
TEST_F(FRenderFixture, AFrameDrawnByManyThreadsIsTheFrameOneThreadDraws)
{
	// Rows alike (a gradient across), columns alike (a gradient down), or neither.
	enum class EAlike
	{
		Neither,
		Rows,
		Columns,
	};
	auto MakeTexture = [](int32 Width, int32 Height, EAlike Alike)
	{
		TArray<FColor> Texels;
		for (int32 Y = 0; Y < Height; ++Y)
		{
			for (int32 X = 0; X < Width; ++X)
			{
				const int32 U = Alike == EAlike::Columns ? 0 : X;
				const int32 V = Alike == EAlike::Rows ? 0 : Y;
				Texels.Add(FColor((uint8)(U * 7), (uint8)(V * 5), (uint8)((U ^ V) * 3), (uint8)(40 + (U * 3 + V) % 200)));
			}
		}
		return MakeShared<FSlateTextureData>(Width, Height, Texels);
	};
	const TSharedPtr<FSlateTextureData> Glow = MakeTexture(256, 256, EAlike::Neither);
	const TSharedPtr<FSlateTextureData> Across = MakeTexture(256, 4, EAlike::Rows);
	const TSharedPtr<FSlateTextureData> Down = MakeTexture(4, 256, EAlike::Columns);
	const TSharedPtr<FSlateTextureData> Panel = MakeNineSliceTexture();
	const FSlateImageBrush GlowBrush(Glow, FVector2D(256.f, 256.f));
	const FSlateImageBrush AcrossBrush(Across, FVector2D(256.f, 4.f));
	const FSlateImageBrush DownBrush(Down, FVector2D(4.f, 256.f));
	FSlateImageBrush PanelBrush(Panel, FVector2D(16.f, 16.f));
	PanelBrush.DrawAs = ESlateBrushDrawType::Box;
	PanelBrush.Margin = FMargin(0.25f);
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 24.f);
	auto Draw = [&](FSlateSoftwareRenderer& With, int32 Step, bool bBlur = true, int32 StripRows = 0)
	{
		const float Fade = (float)(Step + 1) / 4.f;
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 1920.f, 1080.f), &GlowBrush, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 1.f, Fade));
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 1251.f, 1080.f), &AcrossBrush, ESlateDrawEffect::None, FLinearColor(1.f, 0.9f, 0.8f, 1.f - Fade * 0.5f));
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 760.f, 1920.f, 320.f), &DownBrush);
		FSlateDrawElement::MakeText(List, 0, Box(100.f, 100.f, 900.f, 40.f), FString(TEXT("Settings and more settings")), Font);
		if (bBlur)
		{
			FSlateDrawElement::MakeBlur(List, 1, Box(0.f, 0.f, 1920.f, 1080.f), 2.f + Step * 4.f);
		}
		FSlateDrawElement::MakeBox(List, 2, Box(0.f, 0.f, 1920.f, 1080.f), &White, ESlateDrawEffect::None, FLinearColor(0.f, 0.f, 0.05f, 0.6f * Fade));
		FSlateDrawElement::MakeBox(List, 2, Box(300.f, 150.f, 1300.f, 800.f), &PanelBrush, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 1.f, Fade));
		FSlateDrawElement::MakeBox(List, 2, Box(100.f, 40.f, 1700.f, 1000.f), &GlowBrush, ESlateDrawEffect::None, FLinearColor(0.6f, 0.7f, 1.f, 0.1f * Fade));
		FSlateDrawElement::MakeText(List, 3, Box(360.f, 200.f, 800.f, 40.f), FString(TEXT("Graphics")), Font);
		Frame.Resize(1920, 1080);
		Frame.Clear(Backdrop);
		if (StripRows == 0)
		{
			With.DrawClearedRegion(List, Frame, FSlatePixelRect(0, 0, 1920, 1080));
		}
		for (int32 Y = 0; StripRows > 0 && Y < 1080; Y += StripRows)
		{
			With.DrawElements(List, Frame, FSlatePixelRect(0, Y, 1920, FMath::Min(Y + StripRows, 1080)), 0, ~0ull);
		}
		return Frame.GetPixels();
	};
	FSlateSoftwareRenderer Threaded;
	FSlateSoftwareRenderer Alone;
	FSlateSoftwareRenderer Banded;
	FSlateSoftwareRenderer Strips;
	for (int32 Step = 0; Step < 4; ++Step)
	{
		const TArray<FColor> Shared = Draw(Threaded, Step);
		FApp::SetUseThreadingForPerformance(false);
		const TArray<FColor> Single = Draw(Alone, Step);
		FApp::SetUseThreadingForPerformance(true);
		EXPECT_TRUE(Shared == Single) << "step " << Step;
		Draw(Banded, Step, false);
		const FSlateFrameBuffer Whole = Frame;
		Draw(Strips, Step, false, 8);
		const FSlateImageDifference Difference = CompareFrames(Whole, Frame, 0);
		EXPECT_EQ(Difference.PixelsOverTolerance, 0) << "step " << Step << " in strips, off by up to " << Difference.MaxChannelDelta;
	}
}

// A frame's elements drawn in bands of rows, each band by its own thread, make the frame one thread
// makes, to the bit, frame after frame (what each band keeps between frames included): bands
// thinner than a glyph or a corner, a blur between two runs of bands, covers over pictures, and
// damage drawn in parts or over a kept start of the list.
TEST_F(FRenderFixture, AFrameDrawnInBandsIsTheFrameOneThreadDraws)
{
	constexpr int32 W = 800;
	constexpr int32 H = 480;
	TArray<FColor> Texels;
	for (int32 Y = 0; Y < 64; ++Y)
	{
		for (int32 X = 0; X < 64; ++X)
		{
			Texels.Add(FColor((uint8)(X * 4), (uint8)(Y * 4), (uint8)((X ^ Y) * 4), (uint8)(30 + (X * 3 + Y) % 220)));
		}
	}
	const TSharedPtr<FSlateTextureData> Picture = MakeShared<FSlateTextureData>(64, 64, Texels);
	for (FColor& Texel : Texels)
	{
		Texel.A = 255;
	}
	const TSharedPtr<FSlateTextureData> Opaque = MakeShared<FSlateTextureData>(64, 64, Texels);
	const FSlateImageBrush PictureBrush(Picture, FVector2D(64.f, 64.f));
	const FSlateImageBrush OpaqueBrush(Opaque, FVector2D(64.f, 64.f));
	FSlateImageBrush TiledBrush = PictureBrush;
	TiledBrush.Tiling = ESlateBrushTileType::Both;
	const FSlateBoxBrush PanelBrush(MakeNineSliceTexture(), FMargin(0.25f));
	const FSlateBorderBrush BorderBrush(MakeNineSliceTexture(), FMargin(0.25f));
	FSlateBrush Rounded;
	Rounded.DrawAs = ESlateBrushDrawType::Box;
	Rounded.SetTextureData(MakeRoundedTexture(0.f, 16.f));
	Rounded.Margin = FMargin(0.5f);
	Rounded.ImageSize = FVector2D(26.f, 26.f);
	const FSlateFontInfo Big = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 40.f);
	FSlateFontInfo Small = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 11.f);
	Small.OutlineSettings = FFontOutlineSettings(1, FLinearColor::Black);

	// Frame is 0, 1, 2...: what moves between frames (a fade, a picture sliding) moves with it.
	auto Pictures = [&](int32 Step)
	{
		const float Fade = 0.4f + 0.2f * (float)FMath::Min(Step, 2);
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, (float)W, (float)H), &OpaqueBrush);
		FSlateDrawElement::MakeBox(List, 1, Box(-13.f, 7.f, 830.f, 455.f), &PictureBrush, ESlateDrawEffect::None, FLinearColor(1.f, 0.9f, 0.8f, Fade));
		FSlateDrawElement::MakeBox(List, 1, Box(40.f, 30.f + (float)Step, 64.f, 64.f), &PictureBrush);
		FSlateDrawElement::MakeBox(List, 1, Box(120.f, 21.f, 150.f, 97.f), &TiledBrush);
		FSlateDrawElement::MakeBox(List, 1, Box(300.f, 17.f, 37.f, 233.f), &PictureBrush, ESlateDrawEffect::None, FLinearColor(0.f, 0.f, 0.f, 0.7f));
		FSlateDrawElement::MakeBox(List, 2, Box(360.5f, 40.3f, 300.f, 190.7f), &PanelBrush, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 1.f, Fade));
		FSlateDrawElement::MakeBox(List, 2, Box(380.f, 250.f, 300.f, 130.f), &BorderBrush);
		FSlateDrawElement::MakeBox(List, 2, Box(30.f, 300.f, 250.f, 150.f), &Rounded, ESlateDrawEffect::None, FLinearColor(0.2f, 0.5f, 0.9f, 0.85f));
		const FSlateRenderTransform Spin = MakeRenderTransformAboutPivot(FSlateRenderTransform::MakeRotation(17.f), FVector2D(120.f, 60.f), FVector2D(0.5f, 0.5f))
											   .Concatenate(FSlateRenderTransform(FVector2D(600.f, 300.f)));
		FSlateDrawElement::MakeBox(List, 3, Transformed(Spin, 120.f, 60.f), &PictureBrush);
		const FSlateGradientStop Stops[] = {FSlateGradientStop(FVector2D(0.f, 0.f), FLinearColor(1.f, 0.f, 0.f, 0.5f)),
											FSlateGradientStop(FVector2D(0.f, 100.f), FLinearColor(0.f, 0.f, 1.f, 0.9f))};
		FSlateDrawElement::MakeGradient(List, 3, Box(700.f, 10.f, 80.f, 200.f), TArray<FSlateGradientStop>(Stops, 2), Orient_Horizontal);
		TArray<FVector2D> Points = {FVector2D(0.f, 0.f), FVector2D(200.f, 150.f), FVector2D(400.f, 20.f)};
		FSlateDrawElement::MakeLines(List, 3, Box(200.f, 200.f, 400.f, 200.f), Points, ESlateDrawEffect::None, FLinearColor(0.3f, 0.9f, 0.4f, 0.8f), true, 3.f);
	};
	auto Labels = [&](int32 Step)
	{
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, (float)W, (float)H), &White, ESlateDrawEffect::None, FLinearColor(0.05f, 0.06f, 0.1f, 1.f));
		FSlateDrawElement::MakeText(List, 1, Box(20.f, 3.f, 760.f, 60.f), FString(TEXT("Graphics & Sound")), Big);
		FSlateDrawElement::MakeText(List, 1, Box(20.f + (float)Step, 130.f, 760.f, 60.f), FString(TEXT("Quality: ultra")), Big, ESlateDrawEffect::None,
									FLinearColor(1.f, 0.8f, 0.2f, 1.f));
		for (int32 Row = 0; Row < 30; ++Row)
		{
			FSlateDrawElement::MakeBox(List, 1, Box(10.f + (float)(Row % 3) * 260.f, 200.f + (float)(Row / 3) * 27.f, 250.f, 25.f), &White, ESlateDrawEffect::None,
									   FLinearColor(0.1f + 0.02f * (float)Row, 0.1f, 0.2f, 1.f));
			FSlateDrawElement::MakeText(List, 2, Box(14.f + (float)(Row % 3) * 260.f, 202.f + (float)(Row / 3) * 27.f, 240.f, 20.f),
										FString::Printf(TEXT("Option %d — on"), Row), Small);
		}
	};
	// Labels over pictures, still from the second frame on: the last frames copy back what the
	// lines kept.
	auto Captions = [&](int32 Step)
	{
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, (float)W, (float)H), &OpaqueBrush);
		FSlateDrawElement::MakeBox(List, 1, Box(90.f + (float)FMath::Min(Step, 1) * 7.f, 60.f, 500.f, 300.f), &PictureBrush);
		FSlateDrawElement::MakeText(List, 2, Box(20.f, 3.f, 760.f, 60.f), FString(TEXT("Graphics & Sound")), Big);
		for (int32 Row = 0; Row < 30; ++Row)
		{
			FSlateDrawElement::MakeText(List, 2, Box(14.f + (float)(Row % 3) * 260.f, 90.f + (float)(Row / 3) * 37.f, 240.f, 20.f),
										FString::Printf(TEXT("Option %d — on"), Row), Small);
		}
	};
	// Opaque tiles over pictures: what they hide is left out, found through the grid of cells.
	auto Tiles = [&](int32 Step)
	{
		FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, (float)W, (float)H), &PictureBrush);
		for (int32 Tile = 0; Tile < 48; ++Tile)
		{
			FSlateDrawElement::MakeBox(List, 1, Box(5.f + (float)(Tile % 8) * 99.f, 3.f + (float)(Tile / 8) * 79.f + (float)Step, 90.f, 70.f), &White,
									   ESlateDrawEffect::None, FLinearColor(0.1f * (float)(Tile % 7), 0.3f, 0.1f * (float)(Tile % 5), 1.f));
			FSlateDrawElement::MakeBox(List, 2, Box(10.f + (float)(Tile % 8) * 99.f, 8.f + (float)(Tile / 8) * 79.f, 30.f, 30.f), &PictureBrush);
		}
	};
	auto Dialog = [&](int32 Step)
	{
		Pictures(Step);
		FSlateDrawElement::MakeBlur(List, 4, Box(0.f, 0.f, (float)W, (float)H), 4.f + (float)FMath::Min(Step, 1) * 4.f);
		FSlateDrawElement::MakeBox(List, 5, Box(0.f, 0.f, (float)W, (float)H), &White, ESlateDrawEffect::None, FLinearColor(0.f, 0.f, 0.05f, 0.5f));
		FSlateDrawElement::MakeBox(List, 5, Box(200.f, 100.f, 400.f, 280.f), &Rounded, ESlateDrawEffect::None, FLinearColor(0.1f, 0.1f, 0.2f, 0.9f));
		FSlateDrawElement::MakeText(List, 6, Box(220.f, 110.f, 360.f, 60.f), FString(TEXT("Paused")), Big);
		// A second, smaller blur over the first one's result.
		FSlateDrawElement::MakeBlur(List, 7, Box(230.f, 200.f, 300.f, 150.f), 3.f);
		FSlateDrawElement::MakeText(List, 8, Box(240.f, 220.f, 300.f, 20.f), FString(TEXT("Resume")), Small);
	};
	enum class EDraw
	{
		Whole,
		Cleared,
		// The elements inside a rectangle not starting on a band's edge, then the rest.
		Damage,
	};
	struct FCase
	{
		const char* What;
		TFunction<void(int32)> Scene;
		EDraw How;
		// Its last frames draw lines from what they kept, alone and in bands.
		bool bKeepsText = false;
	};
	const FCase Cases[] = {
		{"pictures, boxes and shapes", Pictures, EDraw::Whole},
		{"text", Labels, EDraw::Whole},
		{"text over pictures", Captions, EDraw::Whole, true},
		{"covers", Tiles, EDraw::Whole},
		{"blurs", Dialog, EDraw::Whole},
		{"a kept start of the list", Dialog, EDraw::Cleared},
		{"a kept start without blurs", Labels, EDraw::Cleared},
		{"damage", Pictures, EDraw::Damage},
		{"damaged text", Labels, EDraw::Damage},
		{"damaged text over pictures", Captions, EDraw::Damage},
		{"damage under a blur", Dialog, EDraw::Damage},
	};
	auto Draw = [&](FSlateSoftwareRenderer& With, const FCase& Case, int32 Step)
	{
		List.ResetElementList();
		Case.Scene(Step);
		Frame.Resize(W, H);
		Frame.Clear(Backdrop);
		switch (Case.How)
		{
			case EDraw::Whole:
				With.DrawElements(List, Frame);
				break;
			case EDraw::Cleared:
				With.DrawClearedRegion(List, Frame, FSlatePixelRect(0, 0, W, H));
				break;
			case EDraw::Damage:
				With.DrawElements(List, Frame, FSlatePixelRect(0, 0, W, H), 0, ~0ull);
				Frame.Clear(Backdrop);
				With.DrawElements(List, Frame, FSlatePixelRect(37, 51 + Step * 20, 611, 397), 0, ~0ull);
				With.DrawElements(List, Frame, FSlatePixelRect(0, 0, W, H), FSlateDamageTracker::GetSortKey(3, 0), ~0ull);
				break;
		}
		return Frame.GetPixels();
	};
	for (const FCase& Case : Cases)
	{
		for (const int32 Bands : {2, 7, 16})
		{
			FSlateSoftwareRenderer Alone;
			Alone.SetElementBands(1);
			FSlateSoftwareRenderer Banded;
			Banded.SetElementBands(Bands);
			for (int32 Step = 0; Step < 4; ++Step)
			{
				// Banded first: its threads are the first to ask for what textures and fonts make on
				// first use.
				const TArray<FColor> Actual = Draw(Banded, Case, Step);
				const TArray<FColor> Expected = Draw(Alone, Case, Step);
				int32 First = -1;
				for (int32 I = 0; I < Expected.Num() && First < 0; ++I)
				{
					First = Expected[I] == Actual[I] ? -1 : I;
				}
				EXPECT_EQ(CountDifferentPixels(Expected, Actual), 0) << Case.What << " in " << Bands << " bands, frame " << Step << ", first at (" << First % W << ", " << First / W << ")";
			}
			if (Case.bKeepsText)
			{
				EXPECT_GT(Alone.GetKeptTextMemoryBytes(), (SIZE_T)0) << Case.What << ": no line kept alone";
				EXPECT_GT(Banded.GetKeptTextMemoryBytes(), (SIZE_T)0) << Case.What << ": no line kept in " << Bands << " bands";
			}
		}
	}
}

TEST_F(FRenderFixture, ThickLinesAreDrawnAlongTheirPath)
{
	TArray<FVector2D> Points = {FVector2D(4.f, 4.f), FVector2D(60.f, 4.f), FVector2D(60.f, 60.f)};
	FSlateDrawElement::MakeLines(List, 0, Box(0.f, 0.f, 64.f, 64.f), Points, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 1.f, 0.5f), true, 3.f);
	Render(64, 64, FLinearColor::Black);
	EXPECT_TRUE(Near(Frame.GetPixel(30, 4), FColor(188, 188, 188), 2));
	EXPECT_TRUE(Near(Frame.GetPixel(60, 30), FColor(188, 188, 188), 2));
	// The joint is not drawn twice.
	EXPECT_TRUE(Near(Frame.GetPixel(60, 4), FColor(188, 188, 188), 2)) << Frame.GetPixel(60, 4).ToString().ToUtf8();
	EXPECT_EQ(Frame.GetPixel(30, 10), FColor::Black);
}

TEST_F(FRenderFixture, GammaAndColourVisionPassesChangePixelsAsSet)
{
	const FLinearColor Red(1.f, 0.f, 0.f);
	const FLinearColor Green(0.f, 1.f, 0.f);
	const FLinearColor Grey(0.2f, 0.2f, 0.2f);
	FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 1.f, 1.f), &White, ESlateDrawEffect::None, Red);
	FSlateDrawElement::MakeBox(List, 0, Box(1.f, 0.f, 1.f, 1.f), &White, ESlateDrawEffect::None, Green);
	FSlateDrawElement::MakeBox(List, 0, Box(2.f, 0.f, 1.f, 1.f), &White, ESlateDrawEffect::None, Grey);
	Render(3, 1);
	const FSlateFrameBuffer Plain = Frame;

	auto RenderWith = [this](float Gamma, EColorVisionDeficiency Type, int32 Severity, bool bCorrect)
	{
		Renderer.SetDisplayGamma(Gamma);
		Renderer.SetColorVisionDeficiencyType(Type, Severity, bCorrect, false);
		Render(3, 1);
		return Frame;
	};

	// The defaults and severity 0 change nothing.
	EXPECT_EQ(RenderWith(2.2f, EColorVisionDeficiency::NormalVision, 10, true).GetPixels(), Plain.GetPixels());
	EXPECT_EQ(RenderWith(2.2f, EColorVisionDeficiency::Deuteranope, 0, true).GetPixels(), Plain.GetPixels());

	// Gamma: c ^ (2.2 / gamma) on the encoded value; 1.0 darkens, 3.0 brightens.
	const uint8 GreyByte = Plain.GetPixel(2, 0).R;
	const FSlateFrameBuffer Dark = RenderWith(1.f, EColorVisionDeficiency::NormalVision, 0, false);
	EXPECT_NEAR(Dark.GetPixel(2, 0).R, FMath::RoundToInt(std::pow(GreyByte / 255.f, 2.2f) * 255.f), 1);
	EXPECT_GT(RenderWith(3.f, EColorVisionDeficiency::NormalVision, 0, false).GetPixel(2, 0).R, GreyByte);
	EXPECT_EQ(Dark.GetPixel(0, 0), Plain.GetPixel(0, 0));

	auto Distance = [](const FColor& A, const FColor& B)
	{ return FMath::Abs(A.R - B.R) + FMath::Abs(A.G - B.G) + FMath::Abs(A.B - B.B); };
	const int32 PlainDistance = Distance(Plain.GetPixel(0, 0), Plain.GetPixel(1, 0));

	// Simulated deuteranopia brings red and green together, more so at full severity; greys stay grey.
	const FSlateFrameBuffer Half = RenderWith(2.2f, EColorVisionDeficiency::Deuteranope, 5, false);
	const FSlateFrameBuffer Full = RenderWith(2.2f, EColorVisionDeficiency::Deuteranope, 10, false);
	EXPECT_LT(Distance(Half.GetPixel(0, 0), Half.GetPixel(1, 0)), PlainDistance);
	EXPECT_LT(Distance(Full.GetPixel(0, 0), Full.GetPixel(1, 0)), Distance(Half.GetPixel(0, 0), Half.GetPixel(1, 0)));
	EXPECT_TRUE(Near(Full.GetPixel(2, 0), Plain.GetPixel(2, 0), 1));

	// Correction for a deuteranope changes the red/green pair (not the grey), and seen through
	// the deficiency the corrected pair is further apart than the plain pair is.
	const FSlateFrameBuffer Corrected = RenderWith(2.2f, EColorVisionDeficiency::Deuteranope, 10, true);
	EXPECT_NE(Corrected.GetPixel(0, 0), Plain.GetPixel(0, 0));
	EXPECT_TRUE(Near(Corrected.GetPixel(2, 0), Plain.GetPixel(2, 0), 1));
	Renderer.SetColorVisionDeficiencyType(EColorVisionDeficiency::Deuteranope, 10, true, true);
	Render(3, 1);
	EXPECT_GT(Distance(Frame.GetPixel(0, 0), Frame.GetPixel(1, 0)), Distance(Full.GetPixel(0, 0), Full.GetPixel(1, 0)));

	// Protanopia and tritanopia are different filters.
	EXPECT_NE(RenderWith(2.2f, EColorVisionDeficiency::Protanope, 10, false).GetPixels(), Full.GetPixels());
	EXPECT_NE(RenderWith(2.2f, EColorVisionDeficiency::Tritanope, 10, false).GetPixels(), Full.GetPixels());
}

// The whole pipeline against a checked-in image. After an intended change to the renderer,
// regenerate with: TALMER_UPDATE_REFERENCES=1 ./RendererTests --gtest_filter='*Reference*'
TEST_F(FRenderFixture, SmallSceneMatchesTheReferenceImage)
{
	const FSlateColorBrush Panel(FLinearColor(0.1f, 0.12f, 0.2f, 1.f));
	const FSlateBoxBrush Frame9(MakeNineSliceTexture(), FMargin(0.25f));
	const FSlateFontInfo Title = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 14.f);
	FSlateFontInfo Body = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10.f);
	Body.OutlineSettings = FFontOutlineSettings(1, FLinearColor::Black);

	// Stripes under the blur so the blur has something to soften.
	for (int32 I = 0; I < 8; ++I)
	{
		FSlateDrawElement::MakeBox(List, 0, Box(100.f + I * 8.f, 70.f, 4.f, 40.f), &White, ESlateDrawEffect::None, FLinearColor(1.f, 0.6f, 0.1f, 1.f));
	}
	FSlateDrawElement::MakeBox(List, 1, Box(4.f, 4.f, 90.f, 60.f), &Panel);
	FSlateDrawElement::MakeBox(List, 2, Box(8.f, 8.f, 82.f, 24.f), &Frame9, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 1.f, 0.8f));
	FSlateDrawElement::MakeText(List, 3, Box(12.f, 10.f, 80.f, 20.f), FString(TEXT("Options")), Title, ESlateDrawEffect::None, FLinearColor::White);
	FSlateDrawElement::MakeText(List, 3, Box(8.f, 40.f, 80.f, 20.f), FString(reinterpret_cast<const char*>(u8"Größe › ▲ ✕")), Body,
								ESlateDrawEffect::None, FLinearColor(0.9f, 0.9f, 0.2f, 1.f));
	List.PushClip(FSlateClippingZone(FSlateRect(100.f, 8.f, 150.f, 40.f)));
	FSlateDrawElement::MakeBox(List, 2, Box(90.f, 0.f, 80.f, 30.f), &White, ESlateDrawEffect::None, FLinearColor(0.2f, 0.8f, 0.3f, 0.7f));
	List.PopClip();
	const FSlateRenderTransform Spin = MakeRenderTransformAboutPivot(FSlateRenderTransform::MakeRotation(20.f), FVector2D(30.f, 14.f), FVector2D(0.5f, 0.5f))
										   .Concatenate(FSlateRenderTransform(FVector2D(20.f, 80.f)));
	FSlateDrawElement::MakeBox(List, 2, Transformed(Spin, 30.f, 14.f), &White, ESlateDrawEffect::None, FLinearColor(0.8f, 0.2f, 0.6f, 1.f));
	FSlateDrawElement::MakeText(List, 3, Transformed(Spin, 30.f, 14.f), FString(TEXT("Go")), Body, ESlateDrawEffect::None, FLinearColor::White);
	FSlateDrawElement::MakeBlur(List, 4, Box(110.f, 76.f, 36.f, 28.f), 3.f);
	TArray<FVector2D> Points = {FVector2D(0.f, 0.f), FVector2D(40.f, 20.f), FVector2D(70.f, 5.f)};
	FSlateDrawElement::MakeLines(List, 5, Box(60.f, 90.f, 70.f, 25.f), Points, ESlateDrawEffect::None, FLinearColor(0.3f, 0.7f, 1.f, 1.f), true, 2.f);
	Render(160, 120);

	const FString Reference = FString(TALMER_RENDERER_REFERENCE_DIR) / TEXT("SmallScene.png");
	const char* Update = std::getenv("TALMER_UPDATE_REFERENCES");
	if (Update && std::string(Update) == "1")
	{
		ASSERT_TRUE(Frame.SavePng(Reference));
		GTEST_SKIP() << "reference rewritten: " << Reference.ToUtf8();
	}
	FSlateFrameBuffer Expected;
	ASSERT_TRUE(Expected.LoadPng(Reference)) << "missing " << Reference.ToUtf8() << "; run with TALMER_UPDATE_REFERENCES=1";
	const FSlateImageDifference Difference = CompareFrames(Frame, Expected, 8);
	EXPECT_TRUE(Difference.IsWithin(0.002)) << "max delta " << Difference.MaxChannelDelta << ", pixels over " << Difference.PixelsOverTolerance;

	// The comparison itself notices a real change.
	FSlateDrawElement::MakeBox(List, 9, Box(60.f, 20.f, 20.f, 20.f), &White, ESlateDrawEffect::None, FLinearColor::Red);
	Render(160, 120);
	EXPECT_FALSE(CompareFrames(Frame, Expected, 8).IsWithin(0.002));
}
