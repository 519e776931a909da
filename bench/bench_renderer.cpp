// Software paint of a full 1920x1080 screen of boxes and text, and the same scene drawn with cairo in
// the same run for comparison (reported as the ratio counter). Links SlateCore, ImageWrapper and cairo.
#include "Brushes/SlateColorBrush.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Styling/CoreStyle.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <string>

namespace
{
	constexpr int32 ScreenWidth = 1920;
	constexpr int32 ScreenHeight = 1080;

	struct FSceneBox
	{
		float X, Y, W, H;
		FLinearColor Color;
	};

	struct FSceneText
	{
		float X, Y;
		FString Text;
		std::string Utf8;
		FLinearColor Color;
	};

	// A menu-like screen: a backdrop, a grid of 16 x 12 tiles (every third translucent), each with a
	// label, and a column of longer lines of body text.
	struct FScene
	{
		TArray<FSceneBox> Boxes;
		TArray<FSceneText> Texts;
		float TextSize = 14.f;

		FScene()
		{
			Boxes.Add({0.f, 0.f, (float)ScreenWidth, (float)ScreenHeight, FLinearColor(0.02f, 0.03f, 0.05f, 1.f)});
			const float TileW = 100.f;
			const float TileH = 80.f;
			for (int32 Row = 0; Row < 12; ++Row)
			{
				for (int32 Col = 0; Col < 16; ++Col)
				{
					const int32 I = Row * 16 + Col;
					const float X = 16.f + Col * (TileW + 8.f);
					const float Y = 16.f + Row * (TileH + 8.f);
					const float Alpha = (I % 3 == 0) ? 0.6f : 1.f;
					Boxes.Add({X, Y, TileW, TileH, FLinearColor(0.1f + 0.004f * Col, 0.15f, 0.25f + 0.01f * Row, Alpha)});
					Boxes.Add({X, Y + TileH - 4.f, TileW, 4.f, FLinearColor(0.9f, 0.5f, 0.1f, 1.f)});
					const FString Label = FString::Printf(TEXT("Option %d"), I);
					Texts.Add({X + 8.f, Y + 8.f, Label, Label.ToUtf8(), FLinearColor(0.95f, 0.95f, 0.95f, 1.f)});
				}
			}
			for (int32 Line = 0; Line < 40; ++Line)
			{
				const FString Body = TEXT("The quick brown fox jumps over the lazy dog, again and again.");
				Texts.Add({1760.f - 0.f, 20.f + Line * 26.f, Body.Left(12), Body.Left(12).ToUtf8(), FLinearColor(0.8f, 0.85f, 0.9f, 1.f)});
			}
		}
	};

	const FScene& GetScene()
	{
		static const FScene Scene;
		return Scene;
	}

	void BuildElements(const FScene& Scene, FSlateWindowElementList& List)
	{
		static const FSlateColorBrush White(FLinearColor::White);
		static const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), Scene.TextSize);
		List.ResetElementList();
		for (const FSceneBox& Box : Scene.Boxes)
		{
			FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(Box.X, Box.Y), FVector2D(Box.W, Box.H), 1.f), &White, ESlateDrawEffect::None, Box.Color);
		}
		for (const FSceneText& Text : Scene.Texts)
		{
			FSlateDrawElement::MakeText(List, 1, FPaintGeometry(FVector2D(Text.X, Text.Y), FVector2D(200.f, 30.f), 1.f), Text.Text, Font, ESlateDrawEffect::None,
										Text.Color);
		}
	}

	struct FCairoPainter
	{
		cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ScreenWidth, ScreenHeight);
		cairo_t* Context = cairo_create(Surface);

		FCairoPainter()
		{
			cairo_select_font_face(Context, "Roboto", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
		}
		~FCairoPainter()
		{
			cairo_destroy(Context);
			cairo_surface_destroy(Surface);
		}

		void Paint(const FScene& Scene)
		{
			for (const FSceneBox& Box : Scene.Boxes)
			{
				cairo_set_source_rgba(Context, Box.Color.R, Box.Color.G, Box.Color.B, Box.Color.A);
				cairo_rectangle(Context, Box.X, Box.Y, Box.W, Box.H);
				cairo_fill(Context);
			}
			// Same em size as the software path: points at 96 DPI.
			cairo_set_font_size(Context, Scene.TextSize * 96.0 / 72.0);
			for (const FSceneText& Text : Scene.Texts)
			{
				cairo_set_source_rgba(Context, Text.Color.R, Text.Color.G, Text.Color.B, Text.Color.A);
				cairo_move_to(Context, Text.X, Text.Y + Scene.TextSize * 96.0 / 72.0);
				cairo_show_text(Context, Text.Utf8.c_str());
			}
			cairo_surface_flush(Surface);
		}
	};
}

static void BM_SoftwarePaintFullScreenBoxesAndText(benchmark::State& State)
{
	const FScene& Scene = GetScene();
	FSlateWindowElementList List;
	FSlateSoftwareRenderer Renderer;
	FSlateFrameBuffer Frame(ScreenWidth, ScreenHeight);
	// Warm the glyph and shaping caches, as every frame after the first finds them.
	BuildElements(Scene, List);
	Renderer.DrawWindow(List, Frame);

	for (auto _ : State)
	{
		BuildElements(Scene, List);
		Renderer.DrawWindow(List, Frame);
		benchmark::DoNotOptimize(Frame.GetData());
	}

	// The same scene through cairo, timed in the same run.
	FCairoPainter Cairo;
	Cairo.Paint(Scene);
	const int64 Iterations = FMath::Max<int64>(State.iterations(), 1);
	const auto Start = std::chrono::steady_clock::now();
	for (int64 I = 0; I < Iterations; ++I)
	{
		Cairo.Paint(Scene);
	}
	const double CairoSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count() / (double)Iterations;
	const auto OursStart = std::chrono::steady_clock::now();
	for (int64 I = 0; I < Iterations; ++I)
	{
		BuildElements(Scene, List);
		Renderer.DrawWindow(List, Frame);
	}
	const double OursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - OursStart).count() / (double)Iterations;
	State.counters["elements"] = (double)List.GetDrawElements().Num();
	State.counters["cairo_ms"] = CairoSeconds * 1000.0;
	State.counters["ours_ms"] = OursSeconds * 1000.0;
	// Below 1: faster than cairo.
	State.counters["ratio_to_cairo"] = OursSeconds / CairoSeconds;
}
BENCHMARK(BM_SoftwarePaintFullScreenBoxesAndText)->Unit(benchmark::kMillisecond);

static void BM_SoftwarePaintSolidBoxesOnly(benchmark::State& State)
{
	const FScene& Scene = GetScene();
	FSlateWindowElementList List;
	FSlateSoftwareRenderer Renderer;
	FSlateFrameBuffer Frame(ScreenWidth, ScreenHeight);
	static const FSlateColorBrush White(FLinearColor::White);
	for (auto _ : State)
	{
		List.ResetElementList();
		for (const FSceneBox& Box : Scene.Boxes)
		{
			FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(Box.X, Box.Y), FVector2D(Box.W, Box.H), 1.f), &White, ESlateDrawEffect::None, Box.Color);
		}
		Renderer.DrawWindow(List, Frame);
		benchmark::DoNotOptimize(Frame.GetData());
	}
}
BENCHMARK(BM_SoftwarePaintSolidBoxesOnly)->Unit(benchmark::kMillisecond);
