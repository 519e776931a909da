#include "SlateTestWidgets.h"

#include "Input/HittestGrid.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

#include <functional>

// A list at rest draws the rows it painted before without painting them again. What it draws must
// be what painting anew would draw after any change, and what input and ticking see must stay as
// if every row were painted. The check mode (every kept subtree also painted anew and compared) is
// on for every test here, so a change that reaches no invalidation stops the test.
namespace
{
	const FSlateColorBrush WhiteBrush(FLinearColor::White);

	// A box of one colour that counts its paints. Its tick runs what the test hands it.
	class SPaintCounter : public SLeafWidget
	{
	public:
		SLATE_BEGIN_ARGS(SPaintCounter) {}
		SLATE_END_ARGS()

		void Construct(const FArguments& InArgs) {}

		void SetColor(const FLinearColor& InColor)
		{
			Color = InColor;
			Invalidate(EInvalidateWidgetReason::Paint);
		}
		// The fault the check mode is there to find: a change nobody is told of.
		void SetColorUnannounced(const FLinearColor& InColor) { Color = InColor; }

		void Tick(const FGeometry&, const double, const float) override
		{
			++Ticks;
			if (OnTick)
			{
				OnTick();
			}
		}

		mutable int32 Paints = 0;
		int32 Ticks = 0;
		std::function<void()> OnTick;

	protected:
		FVector2D ComputeDesiredSize(float) const override { return FVector2D(40.f, 40.f); }
		int32 OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override
		{
			++Paints;
			FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &WhiteBrush, GetDrawEffect(bParentEnabled),
									   Color * InWidgetStyle.GetColorAndOpacityTint());
			return LayerId;
		}

	private:
		FLinearColor Color = FLinearColor(0.2f, 0.6f, 0.3f);
	};

	class FSlateKeptPaintTest : public FSlateTest
	{
	protected:
		void SetUp() override
		{
			FSlateTest::SetUp();
			SWidget::SetCheckKeptPaint(true);
			const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 14.f);
			List = SNew(SScrollBox);
			// More rows than the window holds, so some are out of view.
			for (int32 Index = 0; Index < 40; ++Index)
			{
				FRow Row;
				List->AddSlot()[SAssignNew(Row.Border, SBorder)
									.BorderImage(&WhiteBrush)
									.BorderBackgroundColor(FLinearColor(0.1f, 0.1f, 0.2f))
									.Padding(4.f)[SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[SAssignNew(Row.Counter, SPaintCounter)] +
												  SHorizontalBox::Slot().AutoWidth()[SAssignNew(Row.Label, STextBlock).Font(Font).Text(FText::FromString(FString::Printf(TEXT("Row %d"), Index)))] +
												  SHorizontalBox::Slot().AutoWidth()[SAssignNew(Row.Probe, SProbe).Size(FVector2D(80.f, 40.f))]]];
				Rows.Add(Row);
			}
			SetContent(List.ToSharedRef());
			Frame(3);
		}
		void TearDown() override
		{
			SWidget::SetCheckKeptPaint(false);
			FSlateTest::TearDown();
		}

		// Everything the frame drew, to compare frames with.
		static FSlateCachedElements FrameElements()
		{
			FSlateCachedElements Elements;
			Elements.CopyFrom(App().GetDrawElements(), FSlateElementListMark());
			return Elements;
		}
		static FVector2D CentreOf(const SWidget& Widget)
		{
			const FGeometry& Geometry = Widget.GetCachedGeometry();
			return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5f);
		}
		int32 PaintsOf(int32 Row) const { return Rows[Row].Counter->Paints; }

	public:
		// The table of changes below reaches these through the fixture.
		struct FRow
		{
			TSharedPtr<SBorder> Border;
			TSharedPtr<SPaintCounter> Counter;
			TSharedPtr<STextBlock> Label;
			TSharedPtr<SProbe> Probe;
		};
		TSharedPtr<SScrollBox> List;
		TArray<FRow> Rows;
	};
}

TEST_F(FSlateKeptPaintTest, AListAtRestDrawsTheSameWithoutPaintingItsRowsAndStaysLiveForInput)
{
	const FSlateCachedElements Before = FrameElements();
	const FHittestGrid& Grid = App().GetHittestGrid();
	TArray<FHittestGrid::FEntry> EntriesBefore;
	FHittestGrid::FPlacement Unused;
	Grid.CopyEntries(0, EntriesBefore, Unused);
	// Unchecked, so that the counts say what was painted.
	SWidget::SetCheckKeptPaint(false);
	const int32 PaintsBefore = PaintsOf(0);
	const int32 TicksBefore = Rows[0].Counter->Ticks;
	Frame(5);
	EXPECT_EQ(PaintsOf(0), PaintsBefore) << "a row at rest is drawn from what it kept";
	EXPECT_EQ(Rows[0].Counter->Ticks, TicksBefore + 5) << "its widgets still tick every frame";
	FString Difference;
	EXPECT_TRUE(FrameElements().IsSameAs(Before, Difference)) << TCHAR_TO_UTF8(*Difference);
	ASSERT_EQ(Grid.GetNumEntries(), EntriesBefore.Num());
	for (int32 Index = 0; Index < EntriesBefore.Num(); ++Index)
	{
		EXPECT_TRUE(FHittestGrid::IsSameEntry(Grid.GetEntry(Index), EntriesBefore[Index])) << "hit-test entry " << Index;
		EXPECT_TRUE(Grid.GetEntry(Index).Widget.IsValid()) << "hit-test entry " << Index;
	}

	// Painted as far as anything asks, and found by the pointer where it is drawn.
	EXPECT_TRUE(Rows[0].Probe->WasPaintedLastFrame());
	EXPECT_FALSE(Rows[39].Probe->WasPaintedLastFrame()) << "a row out of view is not painted, kept or not";
	const TSharedPtr<SWidget> Hit = Grid.FindWidgetAt(CentreOf(*Rows[2].Probe));
	EXPECT_EQ(Hit.Get(), Rows[2].Probe.Get());
	Click(CentreOf(*Rows[2].Probe));
	EXPECT_EQ(Rows[2].Probe->LastLocalClick, FVector2D(40.f, 20.f));
}

TEST_F(FSlateKeptPaintTest, WidgetsThatDoNotTickArePaintedWhileTheirPaintIsDrawnAndNoLonger)
{
	// A text, a border and a box panel never tick: drawn again from kept paint, they are marked by
	// it, and must read as painted exactly while it draws them, with the check's own paint anew or
	// without it, and once the check is switched off between two frames at rest.
	Frame(2);
	SWidget::SetCheckKeptPaint(false);
	Frame(2);
	EXPECT_TRUE(Rows[0].Label->WasPaintedLastFrame());
	for (const bool bChecking : {true, false})
	{
		SCOPED_TRACE(bChecking ? "checked" : "unchecked");
		SWidget::SetCheckKeptPaint(bChecking);
		List->ScrollToStart();
		Frame(3);
		EXPECT_TRUE(Rows[0].Label->WasPaintedLastFrame());
		EXPECT_TRUE(Rows[0].Border->WasPaintedLastFrame());
		EXPECT_FALSE(Rows[39].Label->WasPaintedLastFrame());
		// Scrolled out of view, the first row is no longer drawn by the list that keeps paint again.
		List->ScrollToEnd();
		Frame(3);
		EXPECT_FALSE(Rows[0].Label->WasPaintedLastFrame());
		EXPECT_FALSE(Rows[0].Border->WasPaintedLastFrame());
		EXPECT_TRUE(Rows[39].Label->WasPaintedLastFrame());
	}
	// Nor once the list that drew it is gone, the row itself still held.
	SetContent(SNew(SPaintCounter));
	List.Reset();
	Frame();
	EXPECT_FALSE(Rows[39].Label->WasPaintedLastFrame());
	EXPECT_FALSE(Rows[39].Border->WasPaintedLastFrame());
}

TEST_F(FSlateKeptPaintTest, ABoxSquashedFlatDrawsNothingUntilItGrows)
{
	// A fill that grows from nothing along one axis (a held button's) leaves its row's paint empty
	// of it while it is flat, and is drawn in the frame after it grows.
	const int32 Drawn = App().GetDrawElements().GetDrawElements().Num();
	Rows[1].Counter->SetRenderTransform(FSlateRenderTransform::MakeScale(0.f, 1.f));
	Frame(2);
	EXPECT_EQ(App().GetDrawElements().GetDrawElements().Num(), Drawn - 1);
	Rows[1].Counter->SetRenderTransform(FSlateRenderTransform::MakeScale(0.25f, 1.f));
	Frame();
	EXPECT_EQ(App().GetDrawElements().GetDrawElements().Num(), Drawn);
}

TEST_F(FSlateKeptPaintTest, EveryChangeToARowIsDrawnInTheFrameAfterIt)
{
	enum class EReach
	{
		// Drawn differently, and by this row alone.
		Row,
		// Changes nothing drawn (what input sees), by this row alone.
		RowUnseen,
		// Moves every row.
		AllRows,
	};
	struct FStep
	{
		const char* What;
		std::function<void(FSlateKeptPaintTest&)> Change;
		EReach Reach;
	};
	const FStep Steps[] = {
		{"the counter's own colour", [](FSlateKeptPaintTest& T)
		 { T.Rows[1].Counter->SetColor(FLinearColor::Red); },
		 EReach::Row},
		{"a text's colour", [](FSlateKeptPaintTest& T)
		 { T.Rows[1].Label->SetColorAndOpacity(FLinearColor::Yellow); },
		 EReach::Row},
		{"a text", [](FSlateKeptPaintTest& T)
		 { T.Rows[1].Label->SetText(FText::FromString(TEXT("Renamed"))); },
		 EReach::Row},
		{"a border's colour", [](FSlateKeptPaintTest& T)
		 { T.Rows[1].Border->SetBorderBackgroundColor(FLinearColor::Blue); },
		 EReach::Row},
		{"a brush", [](FSlateKeptPaintTest& T)
		 { T.Rows[1].Border->SetBorderImage(nullptr); },
		 EReach::Row},
		{"an opacity", [](FSlateKeptPaintTest& T)
		 { T.Rows[1].Counter->SetRenderOpacity(0.5f); },
		 EReach::Row},
		{"being disabled", [](FSlateKeptPaintTest& T)
		 { T.Rows[1].Border->SetEnabled(false); },
		 EReach::Row},
		{"a render transform", [](FSlateKeptPaintTest& T)
		 { T.Rows[1].Counter->SetRenderTransform(FSlateRenderTransform(FVector2D(6.f, 0.f))); },
		 EReach::Row},
		{"a clip", [](FSlateKeptPaintTest& T)
		 { T.Rows[1].Label->SetClipping(EWidgetClipping::ClipToBounds); },
		 EReach::Row},
		{"being hidden", [](FSlateKeptPaintTest& T)
		 { T.Rows[1].Label->SetVisibility(EVisibility::Hidden); },
		 EReach::Row},
		{"a tick's own change", [](FSlateKeptPaintTest& T)
		 { T.Rows[1].Counter->OnTick = [&T]()
		   { T.Rows[1].Counter->SetColor(FLinearColor::White); }; },
		 EReach::Row},
		{"hover", [](FSlateKeptPaintTest& T)
		 { MoveMouse(CentreOf(*T.Rows[1].Probe)); },
		 EReach::RowUnseen},
		{"focus", [](FSlateKeptPaintTest& T)
		 { App().SetKeyboardFocus(T.Rows[1].Probe, EFocusCause::SetDirectly); },
		 EReach::RowUnseen},
		{"a scroll", [](FSlateKeptPaintTest& T)
		 { T.List->SetScrollOffset(30.f); },
		 EReach::AllRows},
	};
	for (const FStep& Step : Steps)
	{
		// Checked: the frames at rest in between draw what painting anew would.
		SWidget::SetCheckKeptPaint(true);
		Frame(2);
		// Unchecked for the frame of the change, so the counts say what was painted for it.
		SWidget::SetCheckKeptPaint(false);
		const FSlateCachedElements Before = FrameElements();
		const int32 Changed = PaintsOf(1);
		const int32 Beside = PaintsOf(0);
		Step.Change(*this);
		Frame();
		Rows[1].Counter->OnTick = nullptr;
		FString Difference;
		EXPECT_EQ(FrameElements().IsSameAs(Before, Difference), Step.Reach == EReach::RowUnseen) << Step.What;
		EXPECT_GT(PaintsOf(1), Changed) << Step.What << ": the changed row is painted anew";
		EXPECT_EQ(PaintsOf(0) > Beside, Step.Reach == EReach::AllRows) << Step.What << ": the row beside it";
	}
	SWidget::SetCheckKeptPaint(true);
	Frame(2);
}

TEST_F(FSlateKeptPaintTest, ARowChangedByATickAfterTheLayoutIsDrawnAtItsSizeOnceLaidOut)
{
	// Added while the frame paints, a widget has no size until the next layout; the row painted in
	// between must not be drawn again after that layout.
	const TSharedRef<SVerticalBox> Inner = SNew(SVerticalBox);
	Rows[1].Border->SetContent(Inner);
	Frame(2);
	TSharedPtr<SPaintCounter> Added;
	Rows[0].Counter->OnTick = [&]()
	{
		if (!Added)
		{
			Inner->AddSlot().AutoHeight()[SAssignNew(Added, SPaintCounter)];
		}
	};
	Frame(3);
	ASSERT_TRUE(Added.IsValid());
	EXPECT_EQ(Added->GetCachedGeometry().GetLocalSize().Y, 40.f);
	EXPECT_TRUE(Added->WasPaintedLastFrame());
}

TEST_F(FSlateKeptPaintTest, AWrappingTextIsKeptAtRestAndWrappedAgainAtANewWidth)
{
	// A wrapping text learns its width from its paint: at rest its row is drawn from what it kept,
	// and painted at another width it is wrapped again and laid out at its new height.
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 14.f);
	TSharedPtr<STextBlock> Wrapping;
	TSharedPtr<SPaintCounter> Counter;
	Rows[1].Border->SetContent(SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[SAssignNew(Counter, SPaintCounter)] +
							   SVerticalBox::Slot().AutoHeight()[SAssignNew(Wrapping, STextBlock)
																	 .Font(Font)
																	 .AutoWrapText(true)
																	 .Text(FText::FromString(TEXT("A line of text long enough to wrap once the list is narrow")))]);
	Frame(3);
	ASSERT_EQ(Wrapping->GetWrappedText().Lines.Num(), 1);
	SWidget::SetCheckKeptPaint(false);
	const int32 PaintsBefore = Counter->Paints;
	Frame(3);
	EXPECT_EQ(Counter->Paints, PaintsBefore) << "a row with a wrapping text at rest is drawn from what it kept";
	SWidget::SetCheckKeptPaint(true);

	App().SetViewportSize(FVector2D(240.f, 1080.f));
	Frame(2);
	const int32 Lines = Wrapping->GetWrappedText().Lines.Num();
	EXPECT_GT(Lines, 1);
	EXPECT_FLOAT_EQ(Wrapping->GetCachedGeometry().GetLocalSize().Y, Wrapping->GetDesiredSize().Y);
	EXPECT_FLOAT_EQ(Wrapping->GetDesiredSize().Y, Lines * Wrapping->GetWrappedText().LineHeight);

	App().SetViewportSize(FVector2D(1920.f, 1080.f));
	Frame(2);
	EXPECT_EQ(Wrapping->GetWrappedText().Lines.Num(), 1);
}

TEST_F(FSlateKeptPaintTest, AChangeNothingWasToldOfStopsTheCheck)
{
	GTEST_FLAG_SET(death_test_style, "threadsafe");
	EXPECT_DEATH(
		{
			Rows[1].Counter->SetColorUnannounced(FLinearColor::Red);
			Frame();
		},
		"Kept paint of .* no longer holds");
}

TEST_F(FSlateKeptPaintTest, SeveralChangesUnderTheSameRowsBeforeAFrameAreAllDrawn)
{
	// The second and later marks under rows already marked stop early; every change must still
	// reach the rows that keep paint, also under a row that was collapsed while it was marked.
	SWidget::SetCheckKeptPaint(true);
	Rows[1].Counter->SetColor(FLinearColor::Red);
	Rows[1].Label->SetColorAndOpacity(FLinearColor::Yellow);
	Rows[2].Counter->SetColor(FLinearColor::Blue);
	Rows[1].Label->SetText(FText::FromString(TEXT("Renamed")));
	Frame();
	Rows[4].Border->SetVisibility(EVisibility::Collapsed);
	Frame();
	Rows[4].Counter->SetColor(FLinearColor::Green);
	Frame();
	Rows[3].Counter->SetColor(FLinearColor::White);
	Rows[4].Counter->SetColor(FLinearColor::Red);
	Rows[4].Border->SetVisibility(EVisibility::Visible);
	Frame(2);
	EXPECT_TRUE(Rows[4].Probe->WasPaintedLastFrame());
}

TEST_F(FSlateKeptPaintTest, SettingWhatAWidgetAlreadyShowsPaintsNothingAnew)
{
	Rows[1].Label->SetColorAndOpacity(FLinearColor::Yellow);
	Rows[1].Label->SetVisibility(EVisibility::Visible);
	Rows[1].Counter->SetRenderTransform(FSlateRenderTransform(FVector2D(6.f, 0.f)));
	Rows[1].Counter->SetRenderTransformPivot(FVector2D::ZeroVector);
	Frame(2);
	SWidget::SetCheckKeptPaint(false);
	const int32 Before = PaintsOf(1);
	// What a screen shown again from a pool does to every part.
	Rows[1].Label->SetColorAndOpacity(FLinearColor::Yellow);
	Rows[1].Label->SetVisibility(EVisibility::Visible);
	Rows[1].Counter->SetRenderTransform(FSlateRenderTransform(FVector2D(6.f, 0.f)));
	Rows[1].Counter->SetRenderTransformPivot(FVector2D::ZeroVector);
	Frame();
	EXPECT_EQ(PaintsOf(1), Before);
	// A brush is a pointer whose contents may have changed behind it: set again, it paints anew.
	Rows[1].Border->SetBorderImage(&WhiteBrush);
	Frame();
	EXPECT_GT(PaintsOf(1), Before);
}
