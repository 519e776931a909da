// What a frame of the windowed loop costs when little or nothing changes on screen, with the
// settings screen open at 1920 x 1080 and the frame presented to a window (the headless platform's,
// which only counts): the whole engine frame with nothing changing (it should draw and present
// nothing), the same frame drawn whole as before frames were repainted by their changes, and a
// frame where one button's highlight animates (it should draw that button's rectangle only).

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Null/NullApplication.h"
#include "Rendering/SlateLayerComposite.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "TalmerBenchGame.h"
#include "UITestHelpers.h"
#include "Widgets/SWindow.h"
#include "Widgets/TalmerButton.h"

#include <benchmark/benchmark.h>

TALMER_LINK_MODULE(Talmer)

namespace
{
	// The settings screen open, every frame rendered into a window, and the first frames (which
	// draw everything) behind.
	TSharedPtr<FNullWindow> OpenSettingsInAWindow(FMenuBench& Bench)
	{
		Bench.Menu->OpenSettings();
		Bench.Settle();
		FSlateApplication& App = FSlateApplication::Get();
		TSharedPtr<FNullWindow> Window = MakeShared<FNullWindow>();
		App.GetRootWindow()->SetNativeWindow(Window);
		App.SetRenderEveryFrame(true);
		FGameTestEngine::Get().TickFrames(60);
		return Window;
	}

	void CloseWindow()
	{
		FSlateApplication::Get().SetRenderEveryFrame(false);
		FSlateApplication::Get().GetRootWindow()->SetNativeWindow(nullptr);
	}

	struct FRepaintCounts
	{
		uint64 Repaints = 0;
		int32 Presents = 0;
		int64 Pixels = 0;
	};
}

static void BM_RepaintIdleSettingsFrame(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	FSlateApplication& App = FSlateApplication::Get();
	const TSharedPtr<FNullWindow> Window = OpenSettingsInAWindow(Bench);
	const uint64 RepaintsBefore = App.GetNumRepaints();
	const int32 PresentsBefore = Window->GetPresentedFrameCount();
	int64 Frames = 0;
	for (auto _ : State)
	{
		FGameTestEngine::Get().TickFrames(1);
		++Frames;
	}
	State.counters["paints_per_frame"] = Frames > 0 ? (double)(App.GetNumRepaints() - RepaintsBefore) / (double)Frames : 0.0;
	State.counters["presents_per_frame"] = Frames > 0 ? (double)(Window->GetPresentedFrameCount() - PresentsBefore) / (double)Frames : 0.0;
	State.counters["draw_elements"] = App.GetDrawElements().GetDrawElements().Num();
	CloseWindow();
}
BENCHMARK(BM_RepaintIdleSettingsFrame)->Unit(benchmark::kMicrosecond);

// The same frame, drawn and presented whole each time: what an unchanged frame cost before.
static void BM_RepaintIdleSettingsFrameDrawnWhole(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	FSlateApplication& App = FSlateApplication::Get();
	OpenSettingsInAWindow(Bench);
	for (auto _ : State)
	{
		FGameTestEngine::Get().TickFrames(1);
		App.RenderFrame(ESlateRepaint::Full);
	}
	CloseWindow();
}
BENCHMARK(BM_RepaintIdleSettingsFrameDrawnWhole)->Unit(benchmark::kMillisecond);

// The pointer goes onto one button and away again every half second: its highlight fades in and
// out, and the frames draw only what the fade changes. The button is one that stands alone (a tab
// of the settings screen): a button inside a setting row lights the row up with it, and then the
// row is what animates. button_pixels against painted_pixels_per_painted_frame.
static void BM_RepaintOneButtonAnimates(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	FSlateApplication& App = FSlateApplication::Get();
	const TSharedPtr<FNullWindow> Window = OpenSettingsInAWindow(Bench);
	TArray<UUserWidget*> Buttons;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(FGameTestEngine::Get().GetWorld(), Buttons, UTalmerButton::StaticClass(), false);
	UUserWidget* Button = nullptr;
	FVector2D Centre;
	for (UUserWidget* Candidate : Buttons)
	{
		if (Candidate && Candidate->IsVisible() && !Candidate->GetTypedOuter<UTalmerSettingRow>() && FUITestHelpers::GetWidgetCenter(Candidate, Centre) &&
			FUITestHelpers::GetWidgetAt(Centre) != nullptr)
		{
			Button = Candidate;
			break;
		}
	}
	if (!Button)
	{
		State.SkipWithError("No button on the settings screen");
		CloseWindow();
		return;
	}
	const TSharedPtr<SWidget> Slate = Button->GetCachedWidget();
	const FVector2D ButtonSize = Slate ? Slate->GetCachedGeometry().GetAbsoluteSize() : FVector2D::ZeroVector;
	// The widget a level or so up that spans the row the button belongs to.
	FVector2D RowSize = ButtonSize;
	for (SWidget* Parent = Slate ? Slate->GetParentWidgetPtr() : nullptr; Parent; Parent = Parent->GetParentWidgetPtr())
	{
		const FVector2D Size = Parent->GetCachedGeometry().GetAbsoluteSize();
		if (Size.Y > ButtonSize.Y * 2.f)
		{
			break;
		}
		RowSize = Size;
	}
	// Somewhere nothing reacts to the pointer.
	const FVector2D Away(4.f, 1076.f);
	FUITestHelpers::MoveMouseTo(Away);
	FGameTestEngine::Get().TickFrames(60);
	FRepaintCounts Before{App.GetNumRepaints(), Window->GetPresentedFrameCount(), 0};
	int64 Frames = 0;
	int64 PaintedFrames = 0;
	int64 Pixels = 0;
	int64 MaxPixels = 0;
	int32 MaxRects = 0;
	for (auto _ : State)
	{
		if (Frames % 30 == 0)
		{
			FUITestHelpers::MoveMouseTo((Frames / 30) % 2 == 0 ? Centre : Away);
		}
		FGameTestEngine::Get().TickFrames(1);
		const int64 Painted = App.GetLastRepaint().PaintedPixels;
		Pixels += Painted;
		PaintedFrames += Painted > 0 ? 1 : 0;
		MaxPixels = FMath::Max(MaxPixels, Painted);
		MaxRects = FMath::Max(MaxRects, App.GetLastRepaint().NumRects);
		++Frames;
	}
	State.counters["button_pixels"] = ButtonSize.X * ButtonSize.Y;
	State.counters["row_pixels"] = RowSize.X * RowSize.Y;
	State.counters["painted_pixels_per_painted_frame"] = PaintedFrames > 0 ? (double)Pixels / (double)PaintedFrames : 0.0;
	State.counters["max_painted_pixels"] = (double)MaxPixels;
	State.counters["max_rects"] = MaxRects;
	State.counters["frame_pixels"] = 1920.0 * 1080.0;
	State.counters["painted_frames"] = Frames > 0 ? (double)PaintedFrames / (double)Frames : 0.0;
	State.counters["presents_per_frame"] = Frames > 0 ? (double)(Window->GetPresentedFrameCount() - Before.Presents) / (double)Frames : 0.0;
	CloseWindow();
}
BENCHMARK(BM_RepaintOneButtonAnimates)->Unit(benchmark::kMicrosecond);

// A still interface over a moving level in a window: each new picture of the level has the kept
// interface layer laid over it, here a 1080p layer translucent everywhere (a darkening gradient
// across the screen) with opaque panels and bare corners, over a picture that varies at every pixel
// or over one like a lit level's, of one colour across most runs of pixels.
namespace
{
	// A 1080p picture, the layer laid over it and the window image it is laid into, the first two
	// made pixel by pixel by PixelAt(X, Y, Picture, Layer).
	struct FLayerImages
	{
		static constexpr int32 Width = 1920;
		static constexpr int32 Height = 1080;
		TArray<FColor> Picture;
		TArray<FColor> Layer;
		TArray<FColor> Out;

		template <typename FPixelAt>
		explicit FLayerImages(FPixelAt&& PixelAt)
		{
			Picture.SetNumUninitialized(Width * Height);
			Layer.SetNumUninitialized(Width * Height);
			Out.SetNumZeroed(Width * Height);
			for (int32 Y = 0; Y < Height; ++Y)
			{
				for (int32 X = 0; X < Width; ++X)
				{
					PixelAt(X, Y, Picture[Y * Width + X], Layer[Y * Width + X]);
				}
			}
		}
	};

	void LayInterfaceOverPicture(benchmark::State& State, bool bFlatLevel)
	{
		FLayerImages Images(
			[bFlatLevel](int32 X, int32 Y, FColor& Picture, FColor& Layer)
			{
				if (bFlatLevel)
				{
					// Sky shading by rows down to a horizon, flat ground, and a shaded sphere whose
					// every pixel differs.
					const int32 DX = X - 1300;
					const int32 DY = Y - 500;
					const bool bSphere = DX * DX + DY * DY < 180 * 180;
					Picture = bSphere   ? FColor((uint8)(120 + DX / 3 + DY / 5), (uint8)(90 + (DX * DY) / 400), 40, 255)
							  : Y < 420 ? FColor((uint8)(140 + Y / 8), (uint8)(170 + Y / 10), 230, 255)
										: FColor(100, 130, 95, 255);
				}
				else
				{
					Picture = FColor((uint8)(X * 7 + Y), (uint8)(Y / 5 + 40), (uint8)(X / 8 + Y / 9), 255);
				}
				const uint8 Alpha = (uint8)FMath::Clamp(230 - X / 9 - Y / 20, 0, 255);
				const bool bPanel = X >= 100 && X < 500 && Y >= 700 && Y < 760;
				Layer = bPanel ? FColor(40, 90, 200, 255) : (X > 1800 && Y < 100 ? FColor(0, 0, 0, 0) : FColor(0, 0, 0, Alpha));
			});
		constexpr int32 Width = FLayerImages::Width;
		constexpr int32 Height = FLayerImages::Height;
		for (auto _ : State)
		{
			SlateLayerComposite::Composite(Images.Picture.GetData(), Images.Layer.GetData(), Images.Out.GetData(), Width, Height, FSlatePixelRect(0, 0, Width, Height));
			benchmark::DoNotOptimize(Images.Out.GetData());
		}
		State.counters["pixels"] = (double)Width * Height;
	}
}

static void BM_InterfaceLayerOverPicture(benchmark::State& State)
{
	LayInterfaceOverPicture(State, false);
}
BENCHMARK(BM_InterfaceLayerOverPicture)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

static void BM_InterfaceLayerOverFlatLevel(benchmark::State& State)
{
	LayInterfaceOverPicture(State, true);
}
BENCHMARK(BM_InterfaceLayerOverFlatLevel)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// A drifting level under a still menu changes a few blocks in twenty from one picture to the next,
// and only those are laid, into a window image that left the caches with the picture before: here
// over a 1080p level of one colour a block mostly, under a layer shaded by rows down its left half
// with an opaque panel, a few rows of text and its right half bare.
static void BM_InterfaceLayerOverChangedBlocks(benchmark::State& State)
{
	constexpr int32 Width = FLayerImages::Width;
	constexpr int32 Height = FLayerImages::Height;
	FLayerImages Images(
		[](int32 X, int32 Y, FColor& Picture, FColor& Layer)
		{
			Picture = Y < 420 ? FColor((uint8)(140 + Y / 8), (uint8)(170 + Y / 10), 230, 255) : FColor((uint8)(100 + X / 160), 130, 95, 255);
			const bool bPanel = X >= 100 && X < 500 && Y >= 700 && Y < 760;
			const bool bText = X >= 120 && X < 520 && Y >= 300 && Y < 340 && (X * 7 + Y * 3) % 5 < 2;
			const uint8 Shade = (uint8)FMath::Clamp(200 - Y / 6, 0, 255);
			Layer = bPanel ? FColor(40, 90, 200, 255) : bText ? FColor(230, 230, 230, 230)
													: X < 960 ? FColor(0, 0, 0, Shade)
															  : FColor(0, 0, 0, 0);
		});
	// A different few blocks for each picture, four rows high as an edge that moves leaves them.
	constexpr int32 Sets = 8;
	TArray<FSlatePixelRect> Rects[Sets];
	for (int32 Set = 0; Set < Sets; ++Set)
	{
		uint32 Noise = 977u + (uint32)Set * 7919u;
		for (int32 Y = 0; Y < Height; Y += 4)
		{
			for (int32 B = 0; B < Width / 16; ++B)
			{
				Noise = Noise * 1664525u + 1013904223u;
				if ((Noise >> 24) % 20 == 0)
				{
					Rects[Set].Add(FSlatePixelRect(B * 16, Y, B * 16 + 16, Y + 4));
				}
			}
		}
	}
	// More than the caches hold, walked between pictures as the level's drawing does.
	TArray<uint8> Evict;
	Evict.SetNumZeroed(64 << 20);
	int32 Frame = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		for (int32 I = 0; I < Evict.Num(); I += 64)
		{
			++Evict[I];
		}
		State.ResumeTiming();
		const TArray<FSlatePixelRect>& Laid = Rects[Frame++ % Sets];
		SlateLayerComposite::CompositeRects(Images.Picture.GetData(), Images.Layer.GetData(), Images.Out.GetData(), Width, Height, Laid.GetData(), Laid.Num());
		benchmark::DoNotOptimize(Images.Out.GetData());
	}
	State.counters["pixels"] = (double)Rects[0].Num() * 64;
}
BENCHMARK(BM_InterfaceLayerOverChangedBlocks)->Unit(benchmark::kMicrosecond);
