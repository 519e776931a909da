// A kept layer of interface elements laid over a picture must show what drawing those elements
// over the picture shows: to the bit where they cover it whole or leave it bare, within a level a
// channel where they are translucent, and the same from every width of loop as from one pixel at a
// time.
#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateImageBrush.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Rendering/SlateLayerComposite.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Styling/CoreStyle.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
	// Not a multiple of eight wide, so every row ends in pixels the wide loops leave to the plain one.
	constexpr int32 Width = 203;
	constexpr int32 Height = 120;

	FPaintGeometry Box(float X, float Y, float W, float H)
	{
		return FPaintGeometry(FVector2D(X, Y), FVector2D(W, H), 1.f);
	}

	// Every byte in every channel somewhere, in steps and in noise, as a lit level has them.
	FSlateFrameBuffer MakePicture()
	{
		FSlateFrameBuffer Picture(Width, Height);
		uint32 Noise = 12345u;
		for (int32 Y = 0; Y < Height; ++Y)
		{
			for (int32 X = 0; X < Width; ++X)
			{
				Noise = Noise * 1664525u + 1013904223u;
				const uint8 Grain = (uint8)(Noise >> 24);
				Picture.SetPixel(X, Y, FColor((uint8)(X * 255 / (Width - 1)), (uint8)(Y * 255 / (Height - 1)), X % 3 == 0 ? Grain : (uint8)((X + Y) * 3), 255));
			}
		}
		return Picture;
	}

	TSharedPtr<FSlateTextureData> MakeTranslucentTexture(int32 Size)
	{
		TArray<FColor> Pixels;
		for (int32 I = 0; I < Size * Size; ++I)
		{
			Pixels.Add(FColor((uint8)(I * 7), (uint8)(I / Size * 9), 200, (uint8)(I % Size * 255 / (Size - 1))));
		}
		return MakeShared<FSlateTextureData>(Size, Size, Pixels);
	}
}

TEST(LayerComposite, ShowsWhatDrawingTheElementsOverThePictureShows)
{
	const FSlateColorBrush White(FLinearColor::White);
	const FSlateImageBrush Picture1x(MakeTranslucentTexture(40), FVector2D(40.f, 40.f));
	const FSlateImageBrush Glow(MakeTranslucentTexture(16), FVector2D(16.f, 16.f));
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 18.f);
	struct FCase
	{
		const char* What;
		std::function<void(FSlateWindowElementList&)> Make;
	};
	const FCase Cases[] = {
		{"translucent boxes, one over another", [&](FSlateWindowElementList& List)
		 {
			 FSlateDrawElement::MakeBox(List, 0, Box(0.f, 0.f, 150.f, 90.f), &White, ESlateDrawEffect::None, FLinearColor(0.f, 0.f, 0.f, 0.55f));
			 FSlateDrawElement::MakeBox(List, 1, Box(30.f, 20.f, 150.f, 90.f), &White, ESlateDrawEffect::None, FLinearColor(0.9f, 0.5f, 0.1f, 0.3f));
			 FSlateDrawElement::MakeBox(List, 2, Box(60.f, 40.f, 120.f, 60.f), &White, ESlateDrawEffect::None, FLinearColor(0.2f, 0.4f, 1.f, 0.02f));
		 }},
		{"text, plain and translucent", [&](FSlateWindowElementList& List)
		 {
			 FSlateDrawElement::MakeText(List, 0, Box(4.f, 10.f, 190.f, 30.f), FString(TEXT("NEW GAME")), Font, ESlateDrawEffect::None, FLinearColor::White);
			 FSlateDrawElement::MakeText(List, 0, Box(4.f, 60.f, 190.f, 30.f), FString(TEXT("Settings")), Font, ESlateDrawEffect::None, FLinearColor(1.f, 0.7f, 0.2f, 0.6f));
		 }},
		{"a picture at its size", [&](FSlateWindowElementList& List)
		 { FSlateDrawElement::MakeBox(List, 0, Box(11.f, 7.f, 40.f, 40.f), &Picture1x, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 1.f, 0.9f)); }},
		{"a glow blown up over the picture", [&](FSlateWindowElementList& List)
		 { FSlateDrawElement::MakeBox(List, 0, Box(-20.f, -10.f, 240.f, 140.f), &Glow, ESlateDrawEffect::None, FLinearColor(1.f, 0.9f, 0.6f, 0.8f)); }},
		{"a darkening gradient and an opaque panel on it", [&](FSlateWindowElementList& List)
		 {
			 TArray<FSlateGradientStop> Stops;
			 Stops.Add(FSlateGradientStop(FVector2D(0.f, 0.f), FLinearColor(0.f, 0.f, 0.f, 0.95f)));
			 Stops.Add(FSlateGradientStop(FVector2D((float)Width, 0.f), FLinearColor(0.f, 0.f, 0.f, 0.f)));
			 FSlateDrawElement::MakeGradient(List, 0, Box(0.f, 0.f, (float)Width, (float)Height), Stops, Orient_Vertical);
			 FSlateDrawElement::MakeBox(List, 1, Box(20.f, 70.f, 90.f, 30.f), &White, ESlateDrawEffect::None, FLinearColor(0.1f, 0.2f, 0.3f, 1.f));
			 FSlateDrawElement::MakeText(List, 2, Box(24.f, 72.f, 90.f, 30.f), FString(TEXT("QUIT")), Font, ESlateDrawEffect::None, FLinearColor(1.f, 1.f, 1.f, 0.8f));
		 }},
	};
	const FSlateFrameBuffer Picture = MakePicture();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		FSlateWindowElementList List;
		Case.Make(List);
		FSlateSoftwareRenderer DirectRenderer;
		FSlateFrameBuffer Direct = Picture;
		DirectRenderer.DrawElements(List, Direct);
		FSlateSoftwareRenderer LayerRenderer;
		FSlateFrameBuffer Layer(Width, Height);
		Layer.Clear(FLinearColor::Transparent);
		LayerRenderer.DrawElements(List, Layer);
		FSlateFrameBuffer Laid(Width, Height);
		SlateLayerComposite::Composite(Picture.GetData(), Layer.GetData(), Laid.GetData(), Width, Height, FSlatePixelRect(0, 0, Width, Height));
		for (const SlateLayerComposite::EKernels Kernels : {SlateLayerComposite::EKernels::Gather, SlateLayerComposite::EKernels::Plain})
		{
			SlateLayerComposite::SetKernels(Kernels);
			FSlateFrameBuffer Narrower(Width, Height);
			SlateLayerComposite::Composite(Picture.GetData(), Layer.GetData(), Narrower.GetData(), Width, Height, FSlatePixelRect(0, 0, Width, Height));
			SlateLayerComposite::SetKernels(SlateLayerComposite::EKernels::Widest);
			EXPECT_EQ(CompareFrames(Narrower, Laid, 0).PixelsOverTolerance, 0) << "narrower loops differ";
		}

		int32 MaxDelta = 0;
		int32 Translucent = 0;
		int32 Inexact = 0;
		int32 Unlike = 0;
		for (int32 Y = 0; Y < Height; ++Y)
		{
			for (int32 X = 0; X < Width; ++X)
			{
				const FColor Want = Direct.GetPixel(X, Y);
				const FColor Got = Laid.GetPixel(X, Y);
				const FColor Over = Layer.GetPixel(X, Y);
				const int32 Delta = FMath::Max(FMath::Abs(Want.R - Got.R), FMath::Max(FMath::Abs(Want.G - Got.G), FMath::Abs(Want.B - Got.B)));
				MaxDelta = FMath::Max(MaxDelta, Delta);
				const bool bWhole = Over == FColor(0, 0, 0, 0) || Over.A == 255;
				Translucent += bWhole ? 0 : 1;
				Inexact += bWhole && Delta != 0 ? 1 : 0;
				Unlike += Got == SlateLayerComposite::CompositePixel(Picture.GetPixel(X, Y), Over) ? 0 : 1;
			}
		}
		EXPECT_GT(Translucent, 0) << "the case shows nothing translucent";
		EXPECT_LE(MaxDelta, 1);
		EXPECT_EQ(Inexact, 0) << "pixels covered whole or left bare differ";
		EXPECT_EQ(Unlike, 0) << "pixels differ from the one-at-a-time blend";
	}
}

// Only the rectangle asked for is written, and the output may be the picture itself.
TEST(LayerComposite, WritesOnlyItsRectangleAndMayWriteOverThePicture)
{
	const FSlateFrameBuffer Picture = MakePicture();
	FSlateFrameBuffer Layer(Width, Height);
	Layer.Clear(FLinearColor(0.2f, 0.3f, 0.4f, 0.5f));
	FSlateFrameBuffer Out = Picture;
	const FSlatePixelRect Rect(13, 9, 170, 50);
	SlateLayerComposite::Composite(Out.GetData(), Layer.GetData(), Out.GetData(), Width, Height, FSlatePixelRect(13, 9, 170, 50));
	for (int32 Y = 0; Y < Height; ++Y)
	{
		for (int32 X = 0; X < Width; ++X)
		{
			const bool bInside = Rect.Contains(FSlatePixelRect(X, Y, X + 1, Y + 1));
			const FColor Want = bInside ? SlateLayerComposite::CompositePixel(Picture.GetPixel(X, Y), Layer.GetPixel(X, Y)) : Picture.GetPixel(X, Y);
			ASSERT_EQ(Out.GetPixel(X, Y), Want) << X << ", " << Y;
		}
	}
}

// Every coverage over every byte of the picture, with layer colours from none to as much as the
// coverage allows: each loop's encoding of every sum it can meet is the one-at-a-time blend's. Some
// pixels are bare, so runs mix them with translucent ones.
TEST(LayerComposite, EveryLoopBlendsEveryCoverageOverEveryByteAsOnePixelDoes)
{
	constexpr int32 Wide = 256 + 11;
	constexpr int32 High = 256;
	TArray<FColor> Picture;
	TArray<FColor> Layer;
	Picture.SetNumUninitialized(Wide * High);
	Layer.SetNumUninitialized(Wide * High);
	for (int32 Alpha = 0; Alpha < High; ++Alpha)
	{
		for (int32 X = 0; X < Wide; ++X)
		{
			const uint8 Byte = (uint8)(X & 255);
			Picture[Alpha * Wide + X] = FColor(Byte, (uint8)(255 - Byte), (uint8)(Byte * 7), 255);
			const uint8 A = (uint8)Alpha;
			Layer[Alpha * Wide + X] = X % 37 == 5 ? FColor(0, 0, 0, 0) : FColor(A, (uint8)(A * (X % 4) / 3), (uint8)(A / 2), A);
		}
	}
	for (const SlateLayerComposite::EKernels Kernels : {SlateLayerComposite::EKernels::Widest, SlateLayerComposite::EKernels::Gather, SlateLayerComposite::EKernels::Plain})
	{
		SlateLayerComposite::SetKernels(Kernels);
		TArray<FColor> Out;
		Out.SetNumZeroed(Wide * High);
		SlateLayerComposite::Composite(Picture.GetData(), Layer.GetData(), Out.GetData(), Wide, High, FSlatePixelRect(0, 0, Wide, High));
		int32 Unlike = 0;
		for (int32 I = 0; I < Wide * High; ++I)
		{
			Unlike += Out[I] == SlateLayerComposite::CompositePixel(Picture[I], Layer[I]) ? 0 : 1;
		}
		EXPECT_EQ(Unlike, 0) << "loops " << (int32)Kernels;
	}
	SlateLayerComposite::SetKernels(SlateLayerComposite::EKernels::Widest);
}

// Runs of sixteen whose picture, layer or both are of one colour, or repeat the run above, are laid
// by shortcuts: each must give the one-pixel-at-a-time pass's pixels to the bit, whether the run is
// whole or the row's end, one pixel in it differs, the output is the picture itself, or the
// rectangle starts inside a row and below the top.
TEST(LayerComposite, RunsOfOneColourOrLikeTheRowAboveAreLaidAsOnePixelAtATime)
{
	constexpr int32 Wide = 16 * 20 + 7;
	constexpr int32 High = 258;
	enum class EKind : uint8
	{
		Flat,
		Varying,
		FlatButOne,
	};
	const EKind Kinds[] = {EKind::Flat, EKind::Varying, EKind::FlatButOne};
	TArray<FColor> Picture;
	TArray<FColor> Layer;
	Picture.SetNumUninitialized(Wide * High);
	Layer.SetNumUninitialized(Wide * High);
	for (int32 Y = 0; Y < High; ++Y)
	{
		// Three rows alike in turn, so runs meet the row above both alike and not.
		const int32 Band = Y / 3;
		for (int32 X = 0; X < Wide; ++X)
		{
			const int32 Run = X / 16;
			const EKind PictureKind = Kinds[Run % 3];
			const EKind LayerKind = Kinds[(Run / 3) % 3];
			// A pixel the third row of a band changes, in picture or layer by turns, where the row above
			// would otherwise be laid again.
			const bool bOdd = Y % 3 == 2 && X % 16 == (Band + Run) % 16;
			const bool bOddPicture = bOdd && Run % 2 == 0;
			const bool bOddLayer = bOdd && Run % 2 == 1;
			const bool bPictureVaries = PictureKind == EKind::Varying || (PictureKind == EKind::FlatButOne && X % 16 == 9);
			const uint8 PictureSeed = (uint8)(Band * 5 + Run * 29 + (bPictureVaries ? X * 3 : 0) + (bOddPicture ? 101 : 0));
			Picture[Y * Wide + X] = FColor(PictureSeed, (uint8)(255 - PictureSeed), (uint8)(PictureSeed * 7 + Run), 255);
			const bool bLayerVaries = LayerKind == EKind::Varying || (LayerKind == EKind::FlatButOne && X % 16 == 4);
			// Every coverage from bare to opaque comes in flat runs and varying ones.
			const uint8 Alpha = (uint8)(Band * 7 + Run * 13 + (bLayerVaries ? X * 11 : 0) + (bOddLayer ? 57 : 0));
			const uint8 Tint = (uint8)(Run % 4);
			Layer[Y * Wide + X] = Alpha == 0 ? FColor(0, 0, 0, 0) : FColor((uint8)(Alpha * Tint / 3), (uint8)(Alpha / 2), (uint8)(Alpha * (3 - Tint) / 3), Alpha);
		}
	}
	// A row whose picture is what laying the row above gives, under the same layer: laid over the
	// picture itself, the row above then matches it though the blend differs.
	constexpr int32 Laid = 121;
	for (int32 X = 0; X < Wide; ++X)
	{
		Layer[Laid * Wide + X] = Layer[(Laid - 1) * Wide + X];
		Picture[Laid * Wide + X] = SlateLayerComposite::CompositePixel(Picture[(Laid - 1) * Wide + X], Layer[(Laid - 1) * Wide + X]);
	}
	struct FCase
	{
		const char* What;
		bool bInPlace;
		FSlatePixelRect Rect;
	};
	const FCase Cases[] = {
		{"whole, into an image of its own", false, FSlatePixelRect(0, 0, Wide, High)},
		{"whole, over the picture", true, FSlatePixelRect(0, 0, Wide, High)},
		{"from inside a row and below the top", false, FSlatePixelRect(5, 7, Wide - 2, High - 1)},
	};
	const SlateLayerComposite::EKernels Loops[] = {SlateLayerComposite::EKernels::Plain, SlateLayerComposite::EKernels::Widest, SlateLayerComposite::EKernels::Gather};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		TArray<FColor> Want[UE_ARRAY_COUNT(Loops)];
		for (int32 Pass = 0; Pass < (int32)UE_ARRAY_COUNT(Loops); ++Pass)
		{
			SlateLayerComposite::SetKernels(Loops[Pass]);
			Want[Pass] = Picture;
			const FColor* Under = Case.bInPlace ? Want[Pass].GetData() : Picture.GetData();
			SlateLayerComposite::Composite(Under, Layer.GetData(), Want[Pass].GetData(), Wide, High, Case.Rect);
		}
		SlateLayerComposite::SetKernels(SlateLayerComposite::EKernels::Widest);
		for (int32 Pass = 1; Pass < (int32)UE_ARRAY_COUNT(Loops); ++Pass)
		{
			int32 Unlike = 0;
			for (int32 I = 0; I < Wide * High; ++I)
			{
				Unlike += Want[0][I] == Want[Pass][I] ? 0 : 1;
			}
			EXPECT_EQ(Unlike, 0) << "loops " << (int32)Loops[Pass];
		}
	}
}

// Many small rectangles laid in one pass, as a picture changed only in places is: of every width
// from one pixel to forty, from odd columns and below the top, some a row high and some taller, a
// few reaching past the frame, laid into an image of their own and over the picture. Each loop lays
// them as one pixel at a time does, and writes no pixel outside them.
TEST(LayerComposite, ManySmallRectanglesAreLaidAsOnePixelAtATimeAndNothingElseIsWritten)
{
	constexpr int32 Wide = 16 * 24 + 5;
	constexpr int32 High = 140;
	TArray<FColor> Picture;
	TArray<FColor> Layer;
	Picture.SetNumUninitialized(Wide * High);
	Layer.SetNumUninitialized(Wide * High);
	for (int32 Y = 0; Y < High; ++Y)
	{
		for (int32 X = 0; X < Wide; ++X)
		{
			// Flat runs of the picture and the layer beside varying ones, rows alike in pairs, and
			// every coverage.
			const bool bFlat = (X / 24) % 2 == 0;
			const uint8 Seed = (uint8)(bFlat ? Y / 2 * 3 + X / 24 : X * 5 + Y / 2 * 7);
			Picture[Y * Wide + X] = FColor(Seed, (uint8)(Seed * 3), (uint8)(255 - Seed), 255);
			const uint8 Alpha = (uint8)((X / 16) % 5 == 0 ? 0 : ((X / 16) % 5 == 1 ? 255 : (bFlat ? Y * 2 : X * 11 + Y)));
			// Some runs of one coverage vary in colour.
			const uint8 Green = (uint8)FMath::Min<int32>(Alpha, Alpha / 2 + ((X / 24) % 4 == 2 ? X % 3 : 0));
			Layer[Y * Wide + X] = Alpha == 0 ? FColor(0, 0, 0, 0) : FColor((uint8)(Alpha / 3), Green, Alpha, Alpha);
		}
	}
	TArray<FSlatePixelRect> Rects;
	int32 Y0 = 1;
	for (int32 Narrow = 1; Narrow <= 40; ++Narrow)
	{
		const int32 X0 = (Narrow * 37) % (Wide - Narrow) | 1;
		const int32 Rows = Narrow % 3 == 0 ? 1 : Narrow % 5 + 2;
		Rects.Add(FSlatePixelRect(X0, Y0, X0 + Narrow, Y0 + Rows));
		Y0 = (Y0 + Rows + 1) % (High - 8);
	}
	Rects.Add(FSlatePixelRect(Wide - 13, High - 3, Wide + 20, High + 9));
	Rects.Add(FSlatePixelRect(-6, -4, 600, 5));
	const FSlatePixelRect Frame(0, 0, Wide, High);
	for (const bool bInPlace : {false, true})
	{
		SCOPED_TRACE(bInPlace ? "over the picture" : "into an image of its own");
		TArray<FColor> Want = Picture;
		for (const FSlatePixelRect& Rect : Rects)
		{
			const FSlatePixelRect Cut = Rect.Intersection(Frame);
			for (int32 Y = Cut.Y0; Y < Cut.Y1; ++Y)
			{
				for (int32 X = Cut.X0; X < Cut.X1; ++X)
				{
					// Over the picture, a pixel two rectangles hold is laid twice.
					Want[Y * Wide + X] = SlateLayerComposite::CompositePixel(bInPlace ? Want[Y * Wide + X] : Picture[Y * Wide + X], Layer[Y * Wide + X]);
				}
			}
		}
		for (const SlateLayerComposite::EKernels Kernels : {SlateLayerComposite::EKernels::Widest, SlateLayerComposite::EKernels::Gather, SlateLayerComposite::EKernels::Plain})
		{
			SlateLayerComposite::SetKernels(Kernels);
			TArray<FColor> Out = Picture;
			SlateLayerComposite::CompositeRects(bInPlace ? Out.GetData() : Picture.GetData(), Layer.GetData(), Out.GetData(), Wide, High, Rects.GetData(), Rects.Num());
			int32 Unlike = 0;
			for (int32 I = 0; I < Wide * High; ++I)
			{
				Unlike += Out[I] == Want[I] ? 0 : 1;
			}
			EXPECT_EQ(Unlike, 0) << "loops " << (int32)Kernels;
		}
		SlateLayerComposite::SetKernels(SlateLayerComposite::EKernels::Widest);
	}
}
