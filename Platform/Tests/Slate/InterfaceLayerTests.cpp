// A window's frames over a moving level lay a kept layer of the interface over each new picture:
// the layer is drawn once while the widgets hold still, drawn again where one changes (a hover),
// never used under a blur (which reads the level), and what it shows stays within a level a
// channel of drawing the widgets over the picture. The picture under a still layer is drawn on one
// thread, the frame having nothing else to wait on. A blur fading over the moving level is made once
// for its fade.
#include "SlateTestWidgets.h"

#include "Brushes/SlateColorBrush.h"
#include "Null/NullApplication.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Rendering/SlateViewportScene.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBackgroundBlur.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

#include <cstring>

namespace
{
	const FSlateColorBrush WhiteBrush(FLinearColor::White);

	// A level whose camera moves whenever the test says so: each move is a new picture.
	class FMovingScene : public ISlateViewportScene
	{
	public:
		void UpdatePicture(int32 Width, int32 Height, const TFunction<void()>& BeforeDrawing) override
		{
			if (Width == PictureWidth && Height == PictureHeight && Drawn == Moves)
			{
				return;
			}
			if (BeforeDrawing)
			{
				BeforeDrawing();
			}
			const bool bSameSize = Width == PictureWidth && Height == PictureHeight;
			const TArray<FColor> Before = Pixels;
			PictureWidth = Width;
			PictureHeight = Height;
			Drawn = Moves;
			Pixels.SetNumUninitialized(Width * Height);
			for (int32 Y = 0; Y < Height; ++Y)
			{
				for (int32 X = 0; X < Width; ++X)
				{
					// A local change moves only a square and a line across the whole picture over a
					// still gradient, as a drifting camera moves only edges and a horizon.
					const int32 U = bLocalMoves ? X : X + Moves * 3;
					const bool bSquare = bLocalMoves && X >= 20 + Moves * 7 && X < 60 + Moves * 7 && Y >= 30 + Moves * 5 && Y < 70 + Moves * 5;
					const bool bLine = bLocalMoves && Y == 150 + Moves;
					Pixels[Y * Width + X] = bSquare || bLine ? FColor(250, (uint8)(40 + Moves * 20), 20, 255) : FColor((uint8)(U * 5 + Y), (uint8)(Y * 2 + 30), (uint8)((U ^ Y) * 3), 255);
				}
			}
			// The note of changes, in blocks of a row as a level's renderer makes it.
			WordsPerRow = (Width + NoteBlock * 64 - 1) / (NoteBlock * 64);
			Changes.Init(0, WordsPerRow * Height);
			bChangesKnown = bNotesChanges && bTrackedByFrame && bSameSize && Before.Num() == Pixels.Num();
			for (int32 Y = 0; bChangesKnown && Y < Height; ++Y)
			{
				for (int32 X = 0; X < Width; ++X)
				{
					if (std::memcmp(&Before[Y * Width + X], &Pixels[Y * Width + X], sizeof(FColor)) != 0)
					{
						Changes[Y * WordsPerRow + X / NoteBlock / 64] |= 1ull << ((X / NoteBlock) % 64);
					}
				}
			}
			++Revision;
		}
		void SetChangesTracked(bool bTracked) override { bTrackedByFrame = bTracked; }
		const uint64* GetPictureChanges(uint64 Since, int32& OutWordsPerRow, int32& OutBlockPixels) const override
		{
			if (!bChangesKnown || Since + 1 != Revision)
			{
				return nullptr;
			}
			OutWordsPerRow = WordsPerRow;
			OutBlockPixels = NoteBlock;
			return Changes.GetData();
		}
		uint64 GetPictureRevision() const override { return Revision; }
		bool HasPicture() const override { return Pixels.Num() > 0; }
		void CopyPicture(FSlateFrameBuffer& Frame, const FSlatePixelRect& InRect) const override
		{
			const FSlatePixelRect Rect = InRect.Intersection(FSlatePixelRect(0, 0, PictureWidth, PictureHeight));
			for (int32 Y = Rect.Y0; Y < Rect.Y1; ++Y)
			{
				for (int32 X = Rect.X0; X < Rect.X1; ++X)
				{
					Frame.SetPixel(X, Y, Pixels[Y * PictureWidth + X]);
				}
			}
		}
		const TArray<FColor>* GetPicturePixels() const override { return Pixels.Num() > 0 ? &Pixels : nullptr; }
		bool IsPictureMoving() const override { return true; }
		void SetDrawnOnOneThread(bool bIn) override { bOneThread = bIn; }

		int32 Moves = 0;
		bool bOneThread = false;
		bool bLocalMoves = false;
		bool bNotesChanges = false;
		bool bTrackedByFrame = false;

	private:
		static constexpr int32 NoteBlock = 16;
		TArray<uint64> Changes;
		int32 WordsPerRow = 0;
		bool bChangesKnown = false;
		TArray<FColor> Pixels;
		int32 PictureWidth = 0;
		int32 PictureHeight = 0;
		int32 Drawn = -1;
		uint64 Revision = 0;
	};

	// A panel that lights up under the pointer, as a menu button does.
	class SHoverPanel : public SLeafWidget
	{
	public:
		SLATE_BEGIN_ARGS(SHoverPanel) {}
		SLATE_END_ARGS()
		void Construct(const FArguments&) {}
		void OnMouseEnter(const FGeometry& Geometry, const FPointerEvent& Event) override
		{
			SLeafWidget::OnMouseEnter(Geometry, Event);
			Invalidate(EInvalidateWidgetReason::Paint);
		}
		void OnMouseLeave(const FPointerEvent& Event) override
		{
			SLeafWidget::OnMouseLeave(Event);
			Invalidate(EInvalidateWidgetReason::Paint);
		}

	protected:
		FVector2D ComputeDesiredSize(float) const override { return FVector2D(160.f, 40.f); }
		int32 OnPaint(const FPaintArgs&, const FGeometry& Geometry, const FSlateRect&, FSlateWindowElementList& Out, int32 LayerId, const FWidgetStyle&, bool) const override
		{
			const FLinearColor Colour = IsHovered() ? FLinearColor(1.f, 0.6f, 0.1f, 0.7f) : FLinearColor(0.1f, 0.1f, 0.2f, 0.4f);
			FSlateDrawElement::MakeBox(Out, LayerId, Geometry.ToPaintGeometry(), &WhiteBrush, ESlateDrawEffect::None, Colour);
			return LayerId;
		}
	};

	// A window that keeps what it shows in memory of its own, as one on an X server does, and
	// offers that memory for a frame to be drawn straight into. Presents copy what changed into it.
	class FImageWindow : public FNullWindow
	{
	public:
		bool PresentRegion(const void* Pixels, int32 InWidth, int32 InHeight, int32 StrideBytes, const FFrameRegion& Changed, EFramePixelFormat Format) override
		{
			if (!FNullWindow::PresentRegion(Pixels, InWidth, InHeight, StrideBytes, Changed, Format))
			{
				return false;
			}
			const bool bSame = bHoldsFrame && Shown.GetWidth() == InWidth && Shown.GetHeight() == InHeight;
			Shown.Resize(InWidth, InHeight);
			const FFrameRegion Region = bSame ? GetLastPresentedRegion() : FFrameRegion(0, 0, InWidth, InHeight);
			const FColor* From = static_cast<const FColor*>(Pixels);
			for (int32 Y = Region.Y; Y < Region.Y + Region.Height; ++Y)
			{
				for (int32 X = Region.X; X < Region.X + Region.Width; ++X)
				{
					Shown.SetPixel(X, Y, From[(int64)Y * (StrideBytes / 4) + X]);
				}
			}
			bHoldsFrame = true;
			++CopiedFrames;
			return true;
		}
		void* GetFrameInPlace(int32 InWidth, int32 InHeight, bool& bOutHoldsLastFrame) override
		{
			bOutHoldsLastFrame = false;
			if (!bOffersMemory)
			{
				return nullptr;
			}
			bOutHoldsLastFrame = bHoldsFrame && Shown.GetWidth() == InWidth && Shown.GetHeight() == InHeight;
			Shown.Resize(InWidth, InHeight);
			return Shown.GetData();
		}
		bool PresentInPlace(const FFrameRegion&) override
		{
			bHoldsFrame = true;
			++InPlaceFrames;
			return true;
		}

		FSlateFrameBuffer Shown;
		bool bOffersMemory = true;
		// Cleared for memory made anew (the window changed size, its image was lost).
		bool bHoldsFrame = false;
		int32 CopiedFrames = 0;
		int32 InPlaceFrames = 0;
	};

	class FInterfaceLayerTest : public FSlateTest
	{
	protected:
		void SetUp() override
		{
			FSlateTest::SetUp();
			App().SetViewportSize(FVector2D((float)Width, (float)Height));
			App().SetRenderEveryFrame(true);
			App().SetKeepInterfaceLayer(true);
			Window = MakeShared<FNullWindow>();
			App().GetRootWindow()->SetNativeWindow(Window);
			Scene = MakeShared<FMovingScene>();
			App().SetViewportScene(Scene);
			const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 16.f);
			SetContent(SNew(SOverlay) +
					   SOverlay::Slot()[SNew(SBorder).BorderImage(&WhiteBrush).BorderBackgroundColor(FLinearColor(0.f, 0.f, 0.f, 0.45f))] +
					   SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[SAssignNew(Button, SHoverPanel)] + SVerticalBox::Slot().AutoHeight()[SNew(STextBlock).Font(Font).Text(FText::FromString(TEXT("SETTINGS")))] + SVerticalBox::Slot().AutoHeight()[SNew(SBorder).BorderImage(&WhiteBrush).BorderBackgroundColor(FLinearColor(0.2f, 0.3f, 0.5f)).Padding(6.f)[SNew(STextBlock).Font(Font).Text(FText::FromString(TEXT("QUIT")))]]]);
			Frame(3);
		}

		// The frame the usual way: the picture, and every element drawn over it by a renderer of
		// its own.
		FSlateFrameBuffer DrawnOverThePicture() const
		{
			FSlateFrameBuffer Whole(Width, Height);
			Scene->CopyPicture(Whole, FSlatePixelRect(0, 0, Width, Height));
			FSlateSoftwareRenderer Renderer;
			Renderer.DrawWindow(App().GetDrawElements(), Whole);
			return Whole;
		}

		void MoveCamera()
		{
			++Scene->Moves;
			Frame();
		}

		static constexpr int32 Width = 400;
		static constexpr int32 Height = 240;
		TSharedPtr<FNullWindow> Window;
		TSharedPtr<FMovingScene> Scene;
		TSharedPtr<SHoverPanel> Button;
	};
}

TEST_F(FInterfaceLayerTest, StillWidgetsAreDrawnOnceAndLaidOverEachNewPicture)
{
	const int64 FrameArea = (int64)Width * Height;
	MoveCamera();
	EXPECT_TRUE(App().GetLastRepaint().bFromLayer);
	EXPECT_EQ(App().GetLastRepaint().LayerPixelsDrawn, FrameArea) << "the layer is made whole first";
	for (int32 Move = 0; Move < 3; ++Move)
	{
		MoveCamera();
		const FSlateRepaintStats& Stats = App().GetLastRepaint();
		EXPECT_TRUE(Stats.bFromLayer);
		EXPECT_EQ(Stats.LayerPixelsDrawn, 0) << "still widgets were drawn again";
		EXPECT_EQ(Stats.PaintedPixels, FrameArea);
		EXPECT_TRUE(Stats.bPresented);
		EXPECT_LE(CompareFrames(App().GetFrameBuffer(), DrawnOverThePicture(), 0).MaxChannelDelta, 1);
	}
	// Nothing moves: nothing is drawn or presented.
	Frame();
	EXPECT_EQ(App().GetLastRepaint().PaintedPixels, 0);
	EXPECT_FALSE(App().GetLastRepaint().bPresented);
}

TEST_F(FInterfaceLayerTest, AHoverDrawsTheLayerAgainWhereItChanged)
{
	MoveCamera();
	const FGeometry& Geometry = Button->GetCachedGeometry();
	const FVector2D Centre = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5f;
	const int64 ButtonArea = (int64)(Geometry.GetAbsoluteSize().X * Geometry.GetAbsoluteSize().Y);
	for (const bool bOver : {true, false})
	{
		SCOPED_TRACE(bOver ? "pointer over the button" : "pointer away");
		MoveMouse(bOver ? Centre : FVector2D((float)Width - 5.f, (float)Height - 5.f));
		// Over a level that held still only the button's pixels are laid again; a level that moved
		// has the changed layer laid over its new picture whole.
		for (const bool bMoved : {false, true})
		{
			if (bMoved)
			{
				MoveCamera();
			}
			else
			{
				Frame();
			}
			const FSlateRepaintStats& Stats = App().GetLastRepaint();
			EXPECT_TRUE(Stats.bFromLayer);
			if (!bMoved)
			{
				EXPECT_GE(Stats.LayerPixelsDrawn, ButtonArea);
				EXPECT_LT(Stats.LayerPixelsDrawn, (int64)Width * Height / 4);
				EXPECT_EQ(Stats.PaintedPixels, Stats.LayerPixelsDrawn);
			}
			else
			{
				EXPECT_EQ(Stats.LayerPixelsDrawn, 0);
			}
			EXPECT_EQ(Button->IsHovered(), bOver);
			EXPECT_LE(CompareFrames(App().GetFrameBuffer(), DrawnOverThePicture(), 0).MaxChannelDelta, 1);
		}
	}
}

TEST_F(FInterfaceLayerTest, ABlurIsDrawnOverTheLevelItselfAndTheLayerComesBackAfter)
{
	MoveCamera();
	MoveCamera();
	EXPECT_TRUE(Scene->bOneThread) << "a picture under a still layer has the frame to itself";
	TSharedPtr<SBox> Dialog;
	SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[SAssignNew(Dialog, SBox).WidthOverride(200.f).HeightOverride(120.f)[SNew(SBackgroundBlur).BlurStrength(4.f)[SNew(SBorder).BorderImage(&WhiteBrush).BorderBackgroundColor(FLinearColor(0.f, 0.f, 0.f, 0.3f))]]]);
	for (int32 Step = 0; Step < 3; ++Step)
	{
		MoveCamera();
		EXPECT_FALSE(App().GetLastRepaint().bFromLayer);
		EXPECT_GT(App().GetLastRepaint().PaintedPixels, 0);
		EXPECT_EQ(CompareFrames(App().GetFrameBuffer(), DrawnOverThePicture(), 0).MaxChannelDelta, 0) << "step " << Step;
		// The frame that finds the blur is drawn in bands already: it has the most to draw.
		EXPECT_FALSE(Scene->bOneThread) << "step " << Step;
	}
	App().PrepareBetweenFrames();
	EXPECT_FALSE(App().HoldsInterfaceLayerStorage()) << "under a blur the layer's storage would sit beside the blur's";
	// Without the blur the widgets are still again for a frame, then the layer is made anew, in
	// storage the wait between the two made ready.
	SetContent(SNew(SBorder).BorderImage(&WhiteBrush).BorderBackgroundColor(FLinearColor(0.3f, 0.f, 0.f, 0.5f)));
	MoveCamera();
	EXPECT_FALSE(App().GetLastRepaint().bFromLayer);
	App().PrepareBetweenFrames();
	EXPECT_TRUE(App().HoldsInterfaceLayerStorage());
	MoveCamera();
	EXPECT_TRUE(App().GetLastRepaint().bFromLayer);
	EXPECT_EQ(App().GetLastRepaint().LayerPixelsDrawn, (int64)Width * Height);
	EXPECT_LE(CompareFrames(App().GetFrameBuffer(), DrawnOverThePicture(), 0).MaxChannelDelta, 1);
	MoveCamera();
	EXPECT_TRUE(Scene->bOneThread);
}

TEST_F(FInterfaceLayerTest, AFrameNobodyReadsBackIsLaidStraightIntoTheWindowAndTheFrameBufferCatchesUpWhole)
{
	const TSharedRef<FImageWindow> Shown = MakeShared<FImageWindow>();
	App().GetRootWindow()->SetNativeWindow(Shown);
	const FGeometry& Geometry = Button->GetCachedGeometry();
	const FVector2D Centre = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5f;
	const FVector2D Away((float)Width - 5.f, (float)Height - 5.f);
	struct FStep
	{
		const char* What;
		bool bMoveCamera;
		bool bPointerOver;
		bool bOffersMemory;
		bool bMemoryLost;
		bool bLaidInPlace;
	};
	const FStep Steps[] = {
		{"the level moves", true, false, true, false, true},
		{"a hover over a still level lays only the button again", false, true, true, false, true},
		{"the level moves under the hover", true, true, true, false, true},
		{"the window offers no memory: the frame buffer, behind it, is laid whole", false, false, false, false, false},
		{"the window offers memory again", true, false, true, false, true},
		{"memory made anew holds nothing: it is laid whole", false, true, true, true, true},
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.What);
		Shown->bOffersMemory = Step.bOffersMemory;
		Shown->bHoldsFrame = Shown->bHoldsFrame && !Step.bMemoryLost;
		if (Step.bMemoryLost)
		{
			Shown->Shown = FSlateFrameBuffer(Width, Height);
		}
		const int32 InPlaceBefore = Shown->InPlaceFrames;
		MoveMouse(Step.bPointerOver ? Centre : Away);
		if (Step.bMoveCamera)
		{
			MoveCamera();
		}
		else
		{
			Frame();
		}
		const FSlateRepaintStats& Stats = App().GetLastRepaint();
		EXPECT_TRUE(Stats.bFromLayer);
		EXPECT_TRUE(Stats.bPresented);
		EXPECT_EQ(Shown->InPlaceFrames - InPlaceBefore, Step.bLaidInPlace ? 1 : 0);
		EXPECT_LE(CompareFrames(Shown->Shown, DrawnOverThePicture(), 0).MaxChannelDelta, 1);
		if (!Step.bLaidInPlace)
		{
			EXPECT_LE(CompareFrames(App().GetFrameBuffer(), DrawnOverThePicture(), 0).MaxChannelDelta, 1);
		}
	}
	// A frame asked for whole is read back (a shot): it is drawn into the frame buffer.
	const int32 InPlaceBefore = Shown->InPlaceFrames;
	App().RenderFrame(ESlateRepaint::Full);
	EXPECT_EQ(Shown->InPlaceFrames, InPlaceBefore);
	EXPECT_LE(CompareFrames(App().GetFrameBuffer(), DrawnOverThePicture(), 0).MaxChannelDelta, 1);
	EXPECT_LE(CompareFrames(Shown->Shown, DrawnOverThePicture(), 0).MaxChannelDelta, 1);
}

// A blur fading in with its screen over a level that moves every frame is made once, coarse, for
// the fade and blended at each step of it; the fade over, it is made anew over the level as it is
// then, coarse while the level still moves, and the frame is what drawing it afresh gives.
TEST_F(FInterfaceLayerTest, ABlurFadingOverAMovingLevelIsMadeOnceForTheFade)
{
	App().SetCoarseBlursWhileMoving(true);
	TSharedPtr<SBox> Dialog;
	SetContent(SNew(SOverlay) + SOverlay::Slot()[SAssignNew(Dialog, SBox)[SNew(SBackgroundBlur).BlurStrength(8.f)[SNew(SBorder).BorderImage(&WhiteBrush).BorderBackgroundColor(FLinearColor(0.f, 0.f, 0.f, 0.3f))]]]);
	FSlateSoftwareRenderer* Renderer = App().GetSoftwareRenderer();
	ASSERT_NE(Renderer, nullptr);
	Dialog->SetRenderOpacity(0.1f);
	MoveCamera();
	const uint32 MadeForTheFade = Renderer->GetBlursMade();
	for (const float Opacity : {0.3f, 0.5f, 0.7f, 0.9f})
	{
		Dialog->SetRenderOpacity(Opacity);
		MoveCamera();
		EXPECT_GT(App().GetLastRepaint().PaintedPixels, 0);
		EXPECT_EQ(Renderer->GetBlursMade(), MadeForTheFade) << "at opacity " << Opacity;
	}
	Dialog->SetRenderOpacity(1.f);
	const uint32 ReducedBefore = Renderer->GetReducedBlursMade();
	MoveCamera();
	EXPECT_EQ(Renderer->GetBlursMade(), MadeForTheFade + 1) << "the fade over, the blur is of the level of now";
	EXPECT_EQ(Renderer->GetReducedBlursMade(), ReducedBefore + 1) << "made coarse while the level moves";
	FSlateFrameBuffer Expected(Width, Height);
	Scene->CopyPicture(Expected, FSlatePixelRect(0, 0, Width, Height));
	FSlateSoftwareRenderer Fresh;
	Fresh.SetCoarseBlursWhileMoving(true);
	Fresh.DrawWindow(App().GetDrawElements(), Expected);
	EXPECT_EQ(CompareFrames(App().GetFrameBuffer(), Expected, 0).MaxChannelDelta, 0);
}

// A new picture that notes where it changed is laid into the window only there, and what the
// window shows is, to the bit, what laying every picture whole shows, and within a level a channel
// what drawing the widgets over it shows: over a few moves, with a hover changing the layer at the
// same time, after the window's memory was lost, and after frames drawn the usual way under a blur.
TEST_F(FInterfaceLayerTest, APictureLaidOnlyWhereItChangedShowsWhatLayingItWholeShows)
{
	enum class ELaid
	{
		Usual,
		Whole,
		Changes,
	};
	struct FStep
	{
		const char* What;
		bool bPointerOver;
		bool bMemoryLost;
		bool bBlur;
		ELaid Laid;
	};
	const FStep Steps[] = {
		{"a first move", false, false, false, ELaid::Changes},
		{"a move", false, false, false, ELaid::Changes},
		{"another move", false, false, false, ELaid::Changes},
		{"a move under a hover", true, false, false, ELaid::Changes},
		{"the window's memory is lost", true, true, false, ELaid::Whole},
		{"a move after it", false, false, false, ELaid::Changes},
		{"a blur is drawn the usual way", false, false, true, ELaid::Usual},
		{"the widgets hold still again for a frame", false, false, false, ELaid::Usual},
		{"the layer is made again", false, false, false, ELaid::Whole},
		{"a move after the blur", false, false, false, ELaid::Changes},
	};
	const TSharedRef<SWidget> Content = App().GetRootWindow()->GetContent();
	const FGeometry& Geometry = Button->GetCachedGeometry();
	const FVector2D Centre = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5f;
	const FVector2D Away((float)Width - 5.f, (float)Height - 5.f);
	TArray<FSlateFrameBuffer> Shown[2];
	for (const bool bNotes : {false, true})
	{
		SCOPED_TRACE(bNotes ? "laid where the picture changed" : "laid whole");
		const TSharedRef<FImageWindow> Window = MakeShared<FImageWindow>();
		App().GetRootWindow()->SetNativeWindow(Window);
		App().SetKeepInterfaceLayer(true);
		MoveMouse(Away);
		Scene->bLocalMoves = true;
		Scene->bNotesChanges = bNotes;
		// A picture neither run drew before, for the layer to be made over.
		Scene->Moves = -1;
		Frame(2);
		bool bBlurShown = false;
		for (const FStep& Step : Steps)
		{
			SCOPED_TRACE(Step.What);
			if (Step.bMemoryLost)
			{
				Window->bHoldsFrame = false;
				Window->Shown = FSlateFrameBuffer(Width, Height);
			}
			if (Step.bBlur != bBlurShown)
			{
				bBlurShown = Step.bBlur;
				SetContent(Step.bBlur ? SNew(SOverlay) + SOverlay::Slot()[Content] + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[SNew(SBox).WidthOverride(100.f).HeightOverride(60.f)[SNew(SBackgroundBlur).BlurStrength(4.f)]]
									  : Content);
			}
			MoveMouse(Step.bPointerOver ? Centre : Away);
			MoveCamera();
			const FSlateRepaintStats& Stats = App().GetLastRepaint();
			EXPECT_EQ(Stats.bFromLayer, Step.Laid != ELaid::Usual);
			// Only a picture to be laid under a layer kept from the frame before is asked to note
			// its changes: one drawn the usual way, or under a layer about to be made, has no use
			// for them.
			EXPECT_EQ(Scene->bTrackedByFrame, Step.Laid == ELaid::Changes || (Step.Laid == ELaid::Whole && Step.bMemoryLost));
			EXPECT_TRUE(Stats.bPresented);
			if (Step.Laid == ELaid::Whole || (Step.Laid == ELaid::Changes && !bNotes))
			{
				EXPECT_GE(Stats.PaintedPixels, (int64)Width * Height);
			}
			else if (Step.Laid == ELaid::Changes)
			{
				EXPECT_LT(Stats.PaintedPixels, (int64)Width * Height / 4);
			}
			if (Step.Laid != ELaid::Usual)
			{
				EXPECT_LE(CompareFrames(Window->Shown, DrawnOverThePicture(), 0).MaxChannelDelta, 1) << "the window shows a layer other than the widgets'";
			}
			Shown[bNotes ? 1 : 0].Add(Window->Shown);
		}
	}
	ASSERT_EQ(Shown[0].Num(), Shown[1].Num());
	for (int32 Index = 0; Index < Shown[0].Num(); ++Index)
	{
		EXPECT_EQ(CompareFrames(Shown[1][Index], Shown[0][Index], 0).MaxChannelDelta, 0) << Steps[Index].What;
	}
}
