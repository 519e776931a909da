// Software paint of a full 1920x1080 screen of boxes and text, and the same scene drawn with cairo in
// the same run for comparison (reported as the ratio counter); a mix of rounded boxes, texts and
// images against cairo drawing the same, timed in the process's CPU time; the settings screen's own
// draw elements, painted with and without its backdrop blur; and full-screen blurs and stretched
// pictures remade every frame, as while a screen fades in.
#include "Brushes/SlateColorBrush.h"
#include "Brushes/SlateImageBrush.h"
#include "Components/BackgroundBlur.h"
#include "Input/HittestGrid.h"
#include "Misc/App.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateBrush.h"
#include "TalmerBenchGame.h"
#include "Textures/SlateTextureData.h"
#include "Types/PaintArgs.h"
#include "UObject/UObjectIterator.h"
#include "Widgets/SWindow.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

TALMER_LINK_MODULE(Talmer)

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
	// Cairo draws on one thread: so do we, for a fair ratio.
	Renderer.SetElementBands(1);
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
	// Below 1: faster than cairo; the aim is half its time.
	State.counters["ratio_to_cairo"] = OursSeconds / CairoSeconds;
	State.counters["ratio_target"] = 0.5;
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

// A screen fading in over another: the boxes under a full-screen blur change every frame, so the
// blur is made anew each frame, its strength either held (argument 0) or rising with the fade (1).
static void BM_FullScreenBlurRemadeEachFrame(benchmark::State& State)
{
	const FScene& Scene = GetScene();
	const bool bFading = State.range(0) != 0;
	FSlateWindowElementList List;
	FSlateSoftwareRenderer Renderer;
	FSlateFrameBuffer Frame(ScreenWidth, ScreenHeight);
	static const FSlateColorBrush White(FLinearColor::White);
	int32 Step = 0;
	for (auto _ : State)
	{
		const float Fade = (float)(Step % 16 + 1) / 16.f;
		List.ResetElementList();
		for (const FSceneBox& Box : Scene.Boxes)
		{
			FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(Box.X, Box.Y), FVector2D(Box.W, Box.H), 1.f), &White, ESlateDrawEffect::None,
									   Box.Color.CopyWithNewOpacity(Box.Color.A * (1.f - 0.5f * Fade)));
		}
		FSlateDrawElement::MakeBlur(List, 1, FPaintGeometry(FVector2D(0.f, 0.f), FVector2D((float)ScreenWidth, (float)ScreenHeight), 1.f), bFading ? 12.f * Fade : 12.f);
		Renderer.DrawWindow(List, Frame);
		benchmark::DoNotOptimize(Frame.GetData());
		++Step;
	}
}
BENCHMARK(BM_FullScreenBlurRemadeEachFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A glow behind a screen: a small picture blown up over the whole frame, fading with its screen,
// so its tint changes every frame (argument 1) or holds (0).
static void BM_StretchedPictureFading(benchmark::State& State)
{
	TArray<FColor> Texels;
	for (int32 Y = 0; Y < 256; ++Y)
	{
		for (int32 X = 0; X < 256; ++X)
		{
			Texels.Add(FColor((uint8)X, (uint8)Y, (uint8)(X ^ Y), (uint8)(64 + (X + Y) / 4)));
		}
	}
	const TSharedPtr<FSlateTextureData> Texture = MakeShared<FSlateTextureData>(256, 256, Texels);
	const FSlateImageBrush Picture(Texture, FVector2D(256.f, 256.f));
	const bool bFading = State.range(0) != 0;
	FSlateWindowElementList List;
	FSlateSoftwareRenderer Renderer;
	FSlateFrameBuffer Frame(ScreenWidth, ScreenHeight);
	int32 Step = 0;
	for (auto _ : State)
	{
		const float Fade = bFading ? (float)(Step % 16 + 1) / 16.f : 1.f;
		List.ResetElementList();
		FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(0.f, 0.f), FVector2D((float)ScreenWidth, (float)ScreenHeight), 1.f), &Picture, ESlateDrawEffect::None,
								   FLinearColor(1.f, 1.f, 1.f, Fade));
		Frame.Clear(FLinearColor(0.02f, 0.02f, 0.03f, 1.f));
		Renderer.DrawWindow(List, Frame);
		benchmark::DoNotOptimize(Frame.GetData());
		++Step;
	}
}
BENCHMARK(BM_StretchedPictureFading)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

namespace
{
	// The CPU time of the whole process: big areas are drawn by worker threads too, and their time
	// is the drawing's as much as this thread's is. Nothing else in the process runs meanwhile.
	double CpuSeconds()
	{
		timespec Now{};
		clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
		return (double)Now.tv_sec + (double)Now.tv_nsec * 1e-9;
	}

	double WallSeconds()
	{
		timespec Now{};
		clock_gettime(CLOCK_MONOTONIC, &Now);
		return (double)Now.tv_sec + (double)Now.tv_nsec * 1e-9;
	}

	// The mix a menu draws: rounded panels (a nine-sliced texture with soft corners), labels and
	// pictures, some drawn 1:1 and some scaled.
	struct FMixScene
	{
		static constexpr int32 CornerTexture = 32;
		static constexpr int32 ImageTexture = 128;

		struct FRounded
		{
			float X, Y, W, H;
			FLinearColor Color;
		};
		struct FPicture
		{
			float X, Y, W, H;
		};

		TArray<FRounded> Boxes;
		TArray<FSceneText> Texts;
		TArray<FPicture> Pictures;
		TSharedPtr<FSlateTextureData> Corner;
		TSharedPtr<FSlateTextureData> Image;
		FSlateBrush BoxBrush;
		FSlateBrush ImageBrush;
		float TextSize = 14.f;
		float Radius = 12.f;

		FMixScene()
		{
			// A white square with quarter-circle corners of the full half side, edges antialiased.
			TArray<FColor> CornerPixels;
			const float Half = CornerTexture * 0.5f;
			for (int32 Y = 0; Y < CornerTexture; ++Y)
			{
				for (int32 X = 0; X < CornerTexture; ++X)
				{
					const float DX = FMath::Max(FMath::Abs((float)X + 0.5f - Half) - 0.f, 0.f);
					const float DY = FMath::Max(FMath::Abs((float)Y + 0.5f - Half) - 0.f, 0.f);
					const float Distance = std::sqrt(DX * DX + DY * DY);
					const float Coverage = FMath::Clamp(Half - Distance + 0.5f, 0.f, 1.f);
					CornerPixels.Add(FColor(255, 255, 255, (uint8)FMath::RoundToInt(Coverage * 255.f)));
				}
			}
			Corner = MakeShared<FSlateTextureData>(CornerTexture, CornerTexture, std::move(CornerPixels));
			// A picture with detail in both directions.
			TArray<FColor> ImagePixels;
			for (int32 Y = 0; Y < ImageTexture; ++Y)
			{
				for (int32 X = 0; X < ImageTexture; ++X)
				{
					ImagePixels.Add(FColor((uint8)(X * 2), (uint8)(Y * 2), (uint8)((X ^ Y) * 2), 255));
				}
			}
			Image = MakeShared<FSlateTextureData>(ImageTexture, ImageTexture, std::move(ImagePixels));

			BoxBrush.DrawAs = ESlateBrushDrawType::Box;
			BoxBrush.SetTextureData(Corner);
			BoxBrush.Margin = FMargin(0.5f);
			BoxBrush.ImageSize = FVector2D(2.f * Radius, 2.f * Radius);
			ImageBrush.DrawAs = ESlateBrushDrawType::Image;
			ImageBrush.SetTextureData(Image);
			ImageBrush.ImageSize = FVector2D((float)ImageTexture, (float)ImageTexture);

			for (int32 I = 0; I < 300; ++I)
			{
				const float X = (float)((I * 97) % 1700);
				const float Y = (float)((I * 61) % 950);
				const float W = 120.f + (float)((I * 13) % 160);
				const float H = 40.f + (float)((I * 7) % 90);
				const float Alpha = (I % 4 == 0) ? 0.7f : 1.f;
				Boxes.Add({X, Y, W, H, FLinearColor(0.08f + 0.002f * (I % 100), 0.12f, 0.2f, Alpha)});
			}
			for (int32 I = 0; I < 200; ++I)
			{
				const FString Label = FString::Printf(TEXT("Setting number %d"), I);
				Texts.Add({(float)((I * 89) % 1700) + 10.f, (float)((I * 53) % 1000) + 10.f, Label, Label.ToUtf8(), FLinearColor(0.95f, 0.95f, 0.95f, 1.f)});
			}
			for (int32 I = 0; I < 20; ++I)
			{
				// Every other picture at its own size, the others scaled up.
				const float Side = (I % 2 == 0) ? (float)ImageTexture : 200.f;
				Pictures.Add({(float)((I * 331) % 1600) + 20.f, (float)((I * 173) % 800) + 20.f, Side, Side * 0.75f});
			}
		}

		void Build(FSlateWindowElementList& List) const
		{
			static const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), TextSize);
			List.ResetElementList();
			for (const FRounded& Box : Boxes)
			{
				FSlateDrawElement::MakeBox(List, 0, FPaintGeometry(FVector2D(Box.X, Box.Y), FVector2D(Box.W, Box.H), 1.f), &BoxBrush, ESlateDrawEffect::None, Box.Color);
			}
			for (const FPicture& Picture : Pictures)
			{
				FSlateDrawElement::MakeBox(List, 1, FPaintGeometry(FVector2D(Picture.X, Picture.Y), FVector2D(Picture.W, Picture.H), 1.f), &ImageBrush);
			}
			for (const FSceneText& Text : Texts)
			{
				FSlateDrawElement::MakeText(List, 2, FPaintGeometry(FVector2D(Text.X, Text.Y), FVector2D(200.f, 30.f), 1.f), Text.Text, Font, ESlateDrawEffect::None,
											Text.Color);
			}
		}
	};

	struct FCairoMixPainter
	{
		cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ScreenWidth, ScreenHeight);
		cairo_t* Context = cairo_create(Surface);
		cairo_surface_t* Image = nullptr;

		explicit FCairoMixPainter(const FMixScene& Scene)
		{
			cairo_select_font_face(Context, "Roboto", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
			Image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, FMixScene::ImageTexture, FMixScene::ImageTexture);
			cairo_surface_flush(Image);
			uint8* Data = cairo_image_surface_get_data(Image);
			const int32 Stride = cairo_image_surface_get_stride(Image);
			const TArray<FColor>& Pixels = Scene.Image->GetPixels();
			for (int32 Y = 0; Y < FMixScene::ImageTexture; ++Y)
			{
				std::memcpy(Data + Y * Stride, Pixels.GetData() + Y * FMixScene::ImageTexture, FMixScene::ImageTexture * 4);
			}
			cairo_surface_mark_dirty(Image);
		}
		~FCairoMixPainter()
		{
			cairo_surface_destroy(Image);
			cairo_destroy(Context);
			cairo_surface_destroy(Surface);
		}

		void Paint(const FMixScene& Scene)
		{
			cairo_set_source_rgb(Context, 0.f, 0.f, 0.f);
			cairo_paint(Context);
			const double R = Scene.Radius;
			for (const FMixScene::FRounded& Box : Scene.Boxes)
			{
				cairo_new_sub_path(Context);
				cairo_arc(Context, Box.X + Box.W - R, Box.Y + R, R, -M_PI / 2, 0);
				cairo_arc(Context, Box.X + Box.W - R, Box.Y + Box.H - R, R, 0, M_PI / 2);
				cairo_arc(Context, Box.X + R, Box.Y + Box.H - R, R, M_PI / 2, M_PI);
				cairo_arc(Context, Box.X + R, Box.Y + R, R, M_PI, 3 * M_PI / 2);
				cairo_close_path(Context);
				cairo_set_source_rgba(Context, Box.Color.R, Box.Color.G, Box.Color.B, Box.Color.A);
				cairo_fill(Context);
			}
			for (const FMixScene::FPicture& Picture : Scene.Pictures)
			{
				cairo_save(Context);
				cairo_translate(Context, Picture.X, Picture.Y);
				cairo_scale(Context, Picture.W / FMixScene::ImageTexture, Picture.H / FMixScene::ImageTexture);
				cairo_set_source_surface(Context, Image, 0, 0);
				cairo_pattern_set_filter(cairo_get_source(Context), CAIRO_FILTER_BILINEAR);
				cairo_paint(Context);
				cairo_restore(Context);
			}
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

// 300 rounded boxes, 200 texts and 20 images, ours and cairo's in turn each iteration, each timed in
// the process's CPU time (ours includes its worker threads') so neither pays for the other's cache
// misses or the machine's other load.
static void BM_MixAgainstCairo(benchmark::State& State)
{
	static const FMixScene Scene;
	FSlateWindowElementList List;
	FSlateSoftwareRenderer Renderer;
	// Cairo draws on one thread: so do we, for a fair ratio.
	Renderer.SetElementBands(1);
	FSlateFrameBuffer Frame(ScreenWidth, ScreenHeight);
	FCairoMixPainter Cairo(Scene);
	// Glyph, shaping and texture caches warm, as every frame after the first finds them.
	Scene.Build(List);
	Frame.Clear(FLinearColor::Black);
	Renderer.DrawWindow(List, Frame);
	Cairo.Paint(Scene);

	double Ours = 0.0;
	double Theirs = 0.0;
	for (auto _ : State)
	{
		const double T0 = CpuSeconds();
		Scene.Build(List);
		Frame.Clear(FLinearColor::Black);
		Renderer.DrawWindow(List, Frame);
		benchmark::DoNotOptimize(Frame.GetData());
		const double T1 = CpuSeconds();
		Cairo.Paint(Scene);
		const double T2 = CpuSeconds();
		Ours += T1 - T0;
		Theirs += T2 - T1;
	}
	const double Iterations = (double)FMath::Max<int64>(State.iterations(), 1);
	State.counters["ours_ms"] = Ours / Iterations * 1000.0;
	State.counters["cairo_ms"] = Theirs / Iterations * 1000.0;
	// At most 1: no slower than cairo; the aim is half its time.
	State.counters["ratio_to_cairo"] = Theirs > 0.0 ? Ours / Theirs : 0.0;
	State.counters["ratio_target"] = 0.5;
}
BENCHMARK(BM_MixAgainstCairo)->Unit(benchmark::kMillisecond);

namespace
{
	// The window's elements as the application paints them this frame.
	void CaptureWindowElements(FSlateWindowElementList& List)
	{
		FSlateApplication& App = FSlateApplication::Get();
		const TSharedRef<SWindow>& Root = App.GetRootWindow();
		const float Scale = App.GetApplicationScale();
		Root->SlatePrepass(Scale);
		FHittestGrid Grid;
		FPaintArgs Args(nullptr, &Grid, App.GetCurrentTime(), 1.f / 60.f);
		const FVector2D Size = Root->GetClientSizeInScreen();
		List.ResetElementList();
		Root->Paint(Args, Root->GetWindowGeometryInScreen(Scale), FSlateRect(0.f, 0.f, Size.X, Size.Y), List, 0, FWidgetStyle(), true);
	}

	int32 CountBlurs(const FSlateWindowElementList& List)
	{
		int32 Count = 0;
		for (const FSlateDrawElement& Element : List.GetDrawElements())
		{
			Count += Element.GetElementType() == ESlateDrawElementType::Blur ? 1 : 0;
		}
		return Count;
	}
}

namespace
{
	// Worker threads off for as long as it lives, so what is timed is the work of one thread: the
	// CPU of a frame drawn in bands is mostly the same work, spread out, plus what the threads
	// cost each other sharing cores and memory.
	struct FOneThread
	{
		FOneThread() { FApp::SetUseThreadingForPerformance(false); }
		~FOneThread() { FApp::SetUseThreadingForPerformance(true); }
		FOneThread(const FOneThread&) = delete;
		FOneThread& operator=(const FOneThread&) = delete;
	};

	// A picture that differs with Frame, as a moving game's does.
	void PaintMovingPicture(FSlateFrameBuffer& Frame, int32 I)
	{
		FColor* Picture = Frame.GetData();
		for (int32 Y = 0; Y < ScreenHeight; ++Y)
		{
			for (int32 X = 0; X < ScreenWidth; ++X)
			{
				Picture[Y * ScreenWidth + X] = FColor((uint8)(X + I * 7), (uint8)(Y * 3), (uint8)((X ^ Y) + I), 255);
			}
		}
	}
}

// The settings screen open over the game at 1920x1080, its elements captured once and painted again
// and again: with its backdrop blur (the frame under it unchanged, as over a still game), the same
// with the blur made anew each frame, and with the blur turned off, over a still frame and over one
// that changes every time. All of that on one thread; then the frames that change under the screen
// once more drawn in bands by every thread, for the time the frame takes then (wall) and what it
// costs (the CPU of the whole process).
static void BM_SettingsScreenPaint(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	std::optional<FOneThread> OneThread(std::in_place);
	Bench.Menu->OpenSettings();
	FGameTestEngine::Get().TickFrames(120);
	FSlateWindowElementList WithBlur;
	CaptureWindowElements(WithBlur);
	for (TObjectIterator<UBackgroundBlur> It; It; ++It)
	{
		It->SetBlurStrength(0.f);
	}
	FGameTestEngine::Get().TickFrames(2);
	FSlateWindowElementList WithoutBlur;
	CaptureWindowElements(WithoutBlur);

	// One renderer each, as two windows would have: the blurred one keeps its blur between frames.
	FSlateSoftwareRenderer Blurring;
	FSlateSoftwareRenderer Plain;
	FSlateFrameBuffer Frame(ScreenWidth, ScreenHeight);
	auto Paint = [&Frame](FSlateSoftwareRenderer& Renderer, const FSlateWindowElementList& List)
	{
		const double T0 = CpuSeconds();
		Frame.Clear(FLinearColor::Black);
		Renderer.DrawWindow(List, Frame);
		benchmark::DoNotOptimize(Frame.GetData());
		return CpuSeconds() - T0;
	};
	Paint(Blurring, WithBlur);
	Paint(Plain, WithoutBlur);

	double BlurredSeconds = 0.0;
	double PlainSeconds = 0.0;
	for (auto _ : State)
	{
		BlurredSeconds += Paint(Blurring, WithBlur);
		PlainSeconds += Paint(Plain, WithoutBlur);
	}
	// Each kind of frame is drawn many times and its median frame is what counts: a frame the
	// machine took the core from, or one that faulted its memory in, says nothing of the paint.
	constexpr int32 FreshFrames = 31;
	auto Median = [](TArray<double>& Seconds)
	{
		std::sort(Seconds.GetData(), Seconds.GetData() + Seconds.Num());
		return Seconds.Num() > 0 ? Seconds[Seconds.Num() / 2] : 0.0;
	};
	// The blur made anew each frame, as under a moving scene.
	TArray<double> FreshSeconds;
	for (int32 I = 0; I < FreshFrames; ++I)
	{
		Blurring.FlushCaches();
		FreshSeconds.Add(Paint(Blurring, WithBlur));
	}
	// The same over a picture that differs each frame, as under a moving game: a blur of one
	// colour (the black frame above) is a fill, this one is made. A renderer of its own, so the
	// memory read below is the blurring one's, warmed over such a picture.
	FSlateSoftwareRenderer OverPicture;
	PaintMovingPicture(Frame, FreshFrames);
	OverPicture.DrawWindow(WithBlur, Frame);
	TArray<double> OverPictureSeconds;
	for (int32 I = 0; I < FreshFrames; ++I)
	{
		PaintMovingPicture(Frame, I);
		const double T0 = CpuSeconds();
		OverPicture.DrawWindow(WithBlur, Frame);
		benchmark::DoNotOptimize(Frame.GetData());
		OverPictureSeconds.Add(CpuSeconds() - T0);
	}
	// Without the blur over a frame that differs each time, as under a moving game: nothing drawn
	// over it can be copied from the frame before.
	TArray<double> MovingSeconds;
	for (int32 I = 0; I < FreshFrames; ++I)
	{
		const double T0 = CpuSeconds();
		Frame.Clear(FLinearColor(0.1f * (float)(I % 5 + 1), 0.2f, 0.3f, 1.f));
		Plain.DrawWindow(WithoutBlur, Frame);
		benchmark::DoNotOptimize(Frame.GetData());
		MovingSeconds.Add(CpuSeconds() - T0);
	}
	OneThread.reset();
	// In bands, each with a renderer of its own, warmed once as above.
	FSlateSoftwareRenderer BandedPlain;
	FSlateSoftwareRenderer BandedBlurring;
	Paint(BandedPlain, WithoutBlur);
	PaintMovingPicture(Frame, FreshFrames);
	BandedBlurring.DrawWindow(WithBlur, Frame);
	TArray<double> BandedMovingWall;
	TArray<double> BandedMovingCpu;
	TArray<double> BandedPictureWall;
	TArray<double> BandedPictureCpu;
	for (int32 I = 0; I < FreshFrames; ++I)
	{
		const double W0 = WallSeconds();
		const double T0 = CpuSeconds();
		Frame.Clear(FLinearColor(0.1f * (float)(I % 5 + 1), 0.2f, 0.3f, 1.f));
		BandedPlain.DrawWindow(WithoutBlur, Frame);
		benchmark::DoNotOptimize(Frame.GetData());
		BandedMovingCpu.Add(CpuSeconds() - T0);
		BandedMovingWall.Add(WallSeconds() - W0);
		PaintMovingPicture(Frame, I);
		const double W1 = WallSeconds();
		const double T1 = CpuSeconds();
		BandedBlurring.DrawWindow(WithBlur, Frame);
		benchmark::DoNotOptimize(Frame.GetData());
		BandedPictureCpu.Add(CpuSeconds() - T1);
		BandedPictureWall.Add(WallSeconds() - W1);
	}
	State.counters["bands_without_blur_moving_wall_ms"] = Median(BandedMovingWall) * 1000.0;
	State.counters["bands_without_blur_moving_cpu_ms"] = Median(BandedMovingCpu) * 1000.0;
	State.counters["bands_over_picture_wall_ms"] = Median(BandedPictureWall) * 1000.0;
	State.counters["bands_over_picture_cpu_ms"] = Median(BandedPictureCpu) * 1000.0;
	const double Iterations = (double)FMath::Max<int64>(State.iterations(), 1);
	State.counters["elements"] = (double)WithBlur.GetDrawElements().Num();
	State.counters["without_blur_moving_ms"] = Median(MovingSeconds) * 1000.0;
	// A 1080p paint over a changing frame leaves room in a 60 Hz frame for the rest of it.
	State.counters["moving_target_ms"] = 5.0;
	State.counters["blurs"] = (double)CountBlurs(WithBlur);
	State.counters["with_blur_ms"] = BlurredSeconds / Iterations * 1000.0;
	State.counters["fresh_blur_ms"] = Median(FreshSeconds) * 1000.0;
	State.counters["fresh_blur_over_picture_ms"] = Median(OverPictureSeconds) * 1000.0;
	// The fastest of those frames: on a shared machine the one least taken from, so what a change
	// to the paint itself moves.
	State.counters["fresh_blur_over_picture_min_ms"] = OverPictureSeconds.Num() > 0 ? *std::min_element(OverPictureSeconds.GetData(), OverPictureSeconds.GetData() + OverPictureSeconds.Num()) * 1000.0 : 0.0;
	State.counters["without_blur_ms"] = PlainSeconds / Iterations * 1000.0;
	State.counters["blur_buffers_mb"] = (double)Blurring.GetBlurMemoryBytes() / (1024.0 * 1024.0);
	State.counters["kept_pictures_mb"] = (double)Blurring.GetKeptPictureMemoryBytes() / (1024.0 * 1024.0);
}
BENCHMARK(BM_SettingsScreenPaint)->Unit(benchmark::kMillisecond);
