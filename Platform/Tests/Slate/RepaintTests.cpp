#include "SlateTestWidgets.h"

#include "Null/NullApplication.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBackgroundBlur.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

#include <functional>

// A frame drawn by repainting only what changed must hold the same pixels as the same frame drawn
// whole, and a frame where nothing changed must cost neither pixels nor a present.
namespace
{
	const FSlateColorBrush WhiteBrush(FLinearColor::White);

	class FSlateRepaintTest : public FSlateTest
	{
	protected:
		void SetUp() override
		{
			FSlateTest::SetUp();
			App().SetViewportSize(FVector2D((float)Width, (float)Height));
			App().SetRenderEveryFrame(true);
			Window = MakeShared<FNullWindow>();
			App().GetRootWindow()->SetNativeWindow(Window);

			const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 14.f);
			Rows = SNew(SVerticalBox);
			for (int32 Index = 0; Index < 6; ++Index)
			{
				TSharedPtr<SBorder> Row;
				TSharedPtr<STextBlock> Label;
				Rows->AddSlot().AutoHeight()[SAssignNew(Row, SBorder)
												 .BorderImage(&WhiteBrush)
												 .BorderBackgroundColor(FLinearColor(0.1f * (float)Index, 0.2f, 0.4f))
												 .Padding(8.f)[SAssignNew(Label, STextBlock).Font(Font).Text(FText::FromString(FString::Printf(TEXT("Row %d"), Index)))]];
				RowBorders.Add(Row.ToSharedRef());
				RowLabels.Add(Label.ToSharedRef());
			}
			SetContent(SNew(SOverlay) + SOverlay::Slot()[Rows.ToSharedRef()] +
					   SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[SNew(SBox).WidthOverride(240.f).HeightOverride(120.f)[SAssignNew(Blur, SBackgroundBlur).BlurStrength(6.f)[SNew(SBorder).BorderImage(&WhiteBrush).BorderBackgroundColor(FLinearColor(0.f, 0.f, 0.f, 0.4f)).Padding(12.f)[SAssignNew(DialogText, STextBlock).Font(Font).Text(FText::FromString(TEXT("Dialog")))]]]]);
			Frame(2);
		}

		// The same element list drawn whole by a renderer of its own.
		FSlateFrameBuffer RenderWhole() const
		{
			FSlateSoftwareRenderer Renderer;
			Renderer.SetDisplayGamma(App().GetSoftwareRenderer()->GetDisplayGamma());
			FSlateFrameBuffer Whole(Width, Height);
			Whole.Clear(FLinearColor::Black);
			Renderer.DrawWindow(App().GetDrawElements(), Whole);
			return Whole;
		}

		static constexpr int32 Width = 480;
		static constexpr int32 Height = 320;
		TSharedPtr<FNullWindow> Window;
		TSharedPtr<SVerticalBox> Rows;
		TArray<TSharedRef<SBorder>> RowBorders;
		TArray<TSharedRef<STextBlock>> RowLabels;
		TSharedPtr<STextBlock> DialogText;
		TSharedPtr<SBackgroundBlur> Blur;
	};
}

TEST_F(FSlateRepaintTest, PartialRepaintsGiveTheSamePixelsAsAFullRepaint)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 14.f);
	struct FStep
	{
		const char* What;
		std::function<void()> Change;
		// The most pixels the change may cost.
		int64 MaxPainted;
		// The blur's strength moves: its frame may blur coarsely, and the still frame after it
		// draws the whole frame as it should be.
		bool bStrengthMoves = false;
	};
	// An image in the first row.
	FSlateBrush ImageBrush;
	ImageBrush.ImageSize = FVector2D(24.f, 24.f);
	TArray<FColor> Green;
	Green.Init(FColor(40, 160, 40, 255), 16);
	TArray<FColor> Blue;
	Blue.Init(FColor(10, 10, 250, 255), 16);
	TSharedPtr<FSlateTextureData> Texture = MakeShared<FSlateTextureData>(4, 4, Green).ToSharedPtr();
	ImageBrush.SetTextureData(Texture);
	RowBorders[0]->SetContent(SNew(SImage).Image(&ImageBrush));
	Frame();

	const int64 FrameArea = (int64)Width * Height;
	const int64 LessThanAll = FrameArea - 1;
	// A row and the room left around text for glyphs that overhang.
	const int64 OneRow = (int64)Width * 60;
	// The dialog's card: drawn over the blur, which keeps its pixels while nothing beneath changes.
	const int64 Dialog = 250 * 130;
	const FStep Steps[] = {
		{"a row's colour changes", [&]
		 { RowBorders[0]->SetBorderBackgroundColor(FLinearColor(0.9f, 0.1f, 0.1f)); },
		 OneRow},
		{"a text grows past its old box", [&]
		 { RowLabels[1]->SetText(FText::FromString(TEXT("Row 1 with a much longer label than before"))); },
		 OneRow},
		{"a row collapses and the rows below move up", [&]
		 { RowBorders[2]->SetVisibility(EVisibility::Collapsed); },
		 LessThanAll},
		{"the row comes back", [&]
		 { RowBorders[2]->SetVisibility(EVisibility::Visible); },
		 LessThanAll},
		{"a row under the blurred dialog changes", [&]
		 { RowBorders[4]->SetBorderBackgroundColor(FLinearColor(0.2f, 0.8f, 0.2f)); },
		 LessThanAll},
		{"the dialog's text changes font", [&]
		 { DialogText->SetFont(Font); },
		 Dialog},
		{"the blur grows stronger", [&]
		 { Blur->SetBlurStrength(10.f); },
		 LessThanAll, true},
		{"the dialog's text changes over the stronger blur", [&]
		 { DialogText->SetText(FText::FromString(TEXT("Keep?"))); },
		 Dialog},
		{"a row moves by its render transform", [&]
		 { RowBorders[3]->SetRenderTransform(TOptional<FSlateRenderTransform>(FSlateRenderTransform(FVector2D(37.f, 5.f)))); },
		 LessThanAll},
		{"a row is added at the bottom", [&]
		 { Rows->AddSlot().AutoHeight()[SNew(SBorder).BorderImage(&WhiteBrush).BorderBackgroundColor(FLinearColor(0.7f, 0.7f, 0.f))[SNew(SBox).HeightOverride(30.f)]]; },
		 LessThanAll},
		{"a row is taken out of the middle", [&]
		 { Rows->RemoveSlot(RowBorders[1]); },
		 LessThanAll},
		{"the display gamma changes", [&]
		 { App().GetSoftwareRenderer()->SetDisplayGamma(2.8f); },
		 FrameArea},
		{"a texture drawn in a row gets new pixels", [&]
		 {
			 for (FColor& Pixel : Texture->EditPixels())
			 {
				 Pixel = FColor(250, 200, 10, 255);
			 }
		 },
		 OneRow},
		{"a texture is made anew in the place of the old one", [&]
		 { *Texture = FSlateTextureData(4, 4, Blue); },
		 OneRow},
		{"two far apart rows change together", [&]
		 {
			 RowBorders[0]->SetBorderBackgroundColor(FLinearColor(0.1f, 0.1f, 0.9f));
			 RowBorders[5]->SetBorderBackgroundColor(FLinearColor(0.9f, 0.9f, 0.9f));
		 },
		 LessThanAll},
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.What);
		Step.Change();
		Frame();
		const FSlateRepaintStats& Repaint = App().GetLastRepaint();
		EXPECT_GT(Repaint.PaintedPixels, 0);
		EXPECT_LE(Repaint.PaintedPixels, Step.MaxPainted);
		if (Step.bStrengthMoves)
		{
			EXPECT_EQ(CompareFrames(App().GetFrameBuffer(), RenderWhole(), 4).PixelsOverTolerance, 0) << "the coarse frame is far off";
			Frame();
			EXPECT_EQ(App().GetLastRepaint().PaintedPixels, FrameArea) << "the coarse blur stays on screen";
		}
		const FSlateImageDifference Difference = CompareFrames(App().GetFrameBuffer(), RenderWhole(), 0);
		EXPECT_TRUE(Difference.bSameSize);
		EXPECT_EQ(Difference.MaxChannelDelta, 0) << Difference.PixelsOverTolerance << " pixels differ";
	}
}

TEST_F(FSlateRepaintTest, AnUnchangedFramePaintsAndPresentsNothingAndAChangePresentsOnlyItsRectangle)
{
	const uint64 Repaints = App().GetNumRepaints();
	const int32 Presents = Window->GetPresentedFrameCount();
	Frame(3);
	EXPECT_EQ(App().GetNumRepaints(), Repaints);
	EXPECT_EQ(Window->GetPresentedFrameCount(), Presents);
	EXPECT_EQ(App().GetLastRepaint().PaintedPixels, 0);
	EXPECT_FALSE(App().GetLastRepaint().bPresented);

	RowBorders[0]->SetBorderBackgroundColor(FLinearColor(1.f, 1.f, 0.f));
	Frame();
	const FGeometry& Row = RowBorders[0]->GetCachedGeometry();
	const FVector2D TopLeft = Row.GetAbsolutePosition();
	const FVector2D BottomRight = TopLeft + Row.GetAbsoluteSize();
	const FSlatePixelRect& Bounds = App().GetLastRepaint().Bounds;
	EXPECT_EQ(App().GetNumRepaints(), Repaints + 1);
	EXPECT_EQ(Window->GetPresentedFrameCount(), Presents + 1);
	// The row and a pixel or two of edge, no more.
	EXPECT_GE(Bounds.X0, (int32)TopLeft.X - 3);
	EXPECT_GE(Bounds.Y0, (int32)TopLeft.Y - 3);
	EXPECT_LE(Bounds.X1, (int32)BottomRight.X + 3);
	EXPECT_LE(Bounds.Y1, (int32)BottomRight.Y + 3);
	EXPECT_TRUE(Bounds.Contains(FSlatePixelRect((int32)TopLeft.X, (int32)TopLeft.Y, (int32)BottomRight.X, (int32)BottomRight.Y)));
	const FFrameRegion& Presented = Window->GetLastPresentedRegion();
	EXPECT_EQ(Presented, FFrameRegion(Bounds.X0, Bounds.Y0, Bounds.X1 - Bounds.X0, Bounds.Y1 - Bounds.Y0));

	// Asked for whole (as a screenshot does), the frame is drawn whole even when nothing changed.
	App().RenderFrame(ESlateRepaint::Full);
	EXPECT_EQ(App().GetLastRepaint().PaintedPixels, (int64)Width * Height);
	EXPECT_EQ(Window->GetLastPresentedRegion(), FFrameRegion(0, 0, Width, Height));
}

// A window's renderer blurs coarsely whatever blur it makes anew: the frame after is drawn whole
// with the blur in full, and what is repainted over the blur later sits on that one.
TEST_F(FSlateRepaintTest, ACoarseBlurIsFollowedByTheFullOneAndLaterRepaintsSitOnIt)
{
	App().SetCoarseBlursWhileMoving(true);
	const FSlateSoftwareRenderer& Renderer = *App().GetSoftwareRenderer();
	const int64 FrameArea = (int64)Width * Height;
	struct FStep
	{
		const char* What;
		std::function<void()> Change;
	};
	const FStep Steps[] = {
		{"a row under the dialog changes", [&]
		 { RowBorders[4]->SetBorderBackgroundColor(FLinearColor(0.2f, 0.8f, 0.2f)); }},
		{"the dialog moves", [&]
		 { Blur->SetRenderTransform(TOptional<FSlateRenderTransform>(FSlateRenderTransform(FVector2D(20.f, 10.f)))); }},
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(Step.What);
		const uint32 CoarseBefore = Renderer.GetReducedBlursMade();
		Step.Change();
		Frame();
		EXPECT_GT(Renderer.GetReducedBlursMade(), CoarseBefore) << "the blur was made in full while it moved";
		Frame();
		EXPECT_EQ(App().GetLastRepaint().PaintedPixels, FrameArea) << "the coarse blur stays on screen";
		EXPECT_EQ(CompareFrames(App().GetFrameBuffer(), RenderWhole(), 0).MaxChannelDelta, 0);

		DialogText->SetText(FText::FromString(FString(UTF8_TO_TCHAR(Step.What))));
		Frame();
		EXPECT_LT(App().GetLastRepaint().PaintedPixels, FrameArea / 2);
		const FSlateImageDifference Difference = CompareFrames(App().GetFrameBuffer(), RenderWhole(), 0);
		EXPECT_EQ(Difference.MaxChannelDelta, 0) << Difference.PixelsOverTolerance << " pixels differ";
	}
}

// A screen fading in over rows that hold still, its blur over the whole window: the blur is made at
// its one strength and blended by the screen's opacity, so the fade makes it once (after a coarse
// first frame) and every later frame only blends; a row beneath that changes while the screen
// fades makes it again. Each frame's pixels are about those of the same frame drawn whole by a
// renderer of its own (which starts every blur coarse).
TEST_F(FSlateRepaintTest, AFadingScreenBlursOnlyWhenWhatLiesBeneathChanges)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 14.f);
	TSharedPtr<SBorder> Changing;
	TSharedPtr<SBackgroundBlur> ScreenBlur;
	TSharedPtr<STextBlock> Title;
	SetContent(SNew(SOverlay) +
			   SOverlay::Slot()[SNew(SVerticalBox) +
								SVerticalBox::Slot().AutoHeight()[SNew(SBorder).BorderImage(&WhiteBrush).BorderBackgroundColor(FLinearColor(0.8f, 0.3f, 0.1f)).Padding(20.f)[SNew(STextBlock).Font(Font).Text(FText::FromString(TEXT("Play")))]] +
								SVerticalBox::Slot().AutoHeight()[SAssignNew(Changing, SBorder).BorderImage(&WhiteBrush).BorderBackgroundColor(FLinearColor(0.1f, 0.3f, 0.5f)).Padding(20.f)[SNew(STextBlock).Font(Font).Text(FText::FromString(TEXT("Options")))]]] +
			   SOverlay::Slot()[SAssignNew(ScreenBlur, SBackgroundBlur).BlurStrength(6.f)[SNew(SBorder).BorderImage(&WhiteBrush).BorderBackgroundColor(FLinearColor(0.f, 0.f, 0.05f, 0.5f)).Padding(40.f)[SAssignNew(Title, STextBlock).Font(Font).Text(FText::FromString(TEXT("Settings")))]]]);
	FSlateSoftwareRenderer& Renderer = *App().GetSoftwareRenderer();
	auto FadeIn = [&](const std::function<void(int32)>& EachStep)
	{
		ScreenBlur->SetRenderOpacity(0.f);
		Frame(2);
		const uint32 Before = Renderer.GetBlursMade();
		for (int32 Step = 1; Step <= 10; ++Step)
		{
			ScreenBlur->SetRenderOpacity(0.1f * (float)Step);
			EachStep(Step);
			Frame();
			EXPECT_EQ(CompareFrames(App().GetFrameBuffer(), RenderWhole(), 4).PixelsOverTolerance, 0) << "step " << Step;
		}
		return Renderer.GetBlursMade() - Before;
	};
	EXPECT_EQ(FadeIn([](int32) {}), 2u);
	EXPECT_EQ(FadeIn([&](int32 Step)
					 { Changing->SetBorderBackgroundColor(FLinearColor(0.08f * (float)Step, 0.3f, 0.5f)); }),
			  10u);

	// Over the still blur, a change on the screen repaints only itself, the blurred pixels around
	// it put back from the backdrop the renderer keeps; with that gone, the frame is drawn whole.
	Frame(3);
	for (const bool bForget : {false, true})
	{
		EXPECT_TRUE(Renderer.HoldsShownBlur(FSlatePixelRect(0, 0, Width, Height)));
		if (bForget)
		{
			Renderer.FlushCaches();
		}
		Title->SetText(FText::FromString(bForget ? TEXT("Audio") : TEXT("Video")));
		Frame();
		EXPECT_EQ(App().GetLastRepaint().PaintedPixels < (int64)Width * Height, !bForget);
		EXPECT_EQ(CompareFrames(App().GetFrameBuffer(), RenderWhole(), 0).MaxChannelDelta, 0) << (bForget ? "forgotten" : "kept");
	}
}
