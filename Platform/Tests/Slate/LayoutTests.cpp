/*
 * Checks measured sizes, positions and drawn text against numbers worked out by hand or by the
 * font measure service, and checks geometry arithmetic on its own without widgets. The widget
 * tests share one path: build a small tree, hand it to SetContent, run frames, then read desired
 * sizes, cached geometry or draw elements. Those readings describe the last frame run, so a change
 * to a widget has to be followed by Frame before it is checked. Probes of a fixed size serve as
 * markers, their place showing how much room the widgets around them took.
 */
#include "SlateTestWidgets.h"

#include "Fonts/FontMeasure.h"
#include "Internationalization/PolyglotTextData.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

using FSlateLayoutTest = FSlateTest;

TEST_F(FSlateLayoutTest, BoxPanelsShareSpaceBetweenAutoAndWeightedFillSlots)
{
	// The desired widths of the two fill probes count toward what the row asks for, but not toward
	// what they receive: equal at 10 here, they end up 100 and 300 wide by weight alone.
	TSharedRef<SProbe> Fixed = Probe("fixed", nullptr, FVector2D(100.f, 20.f));
	TSharedRef<SProbe> One = Probe("one", nullptr, FVector2D(10.f, 20.f));
	TSharedRef<SProbe> Three = Probe("three", nullptr, FVector2D(10.f, 20.f));
	TSharedRef<SHorizontalBox> Row = SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth().Padding(10.f, 0.f)[Fixed] +
									 SHorizontalBox::Slot().FillWidth(1.f)[One] + SHorizontalBox::Slot().FillWidth(3.f).VAlign(VAlign_Center)[Three];
	// The outer box aligns to the top left so that the inner one keeps its 520 by 100 instead of
	// being stretched over the window, which also makes absolute positions equal to positions in
	// the row.
	SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SBox).WidthOverride(520.f).HeightOverride(100.f)[Row]]);
	Frame();

	// 100 plus 10 of padding on each side, plus 10 for each fill slot, is 140; the height is that
	// of the tallest child.
	EXPECT_EQ(Row->GetDesiredSize(), FVector2D(140.f, 20.f));
	// 520 - 120 taken by the auto slot and its padding leaves 400: 100 and 300.
	EXPECT_EQ(Fixed->GetCachedGeometry().GetAbsolutePosition(), FVector2D(10.f, 0.f));
	EXPECT_EQ(One->GetCachedGeometry().GetLocalSize(), FVector2D(100.f, 100.f));
	EXPECT_EQ(One->GetCachedGeometry().GetAbsolutePosition(), FVector2D(120.f, 0.f));
	// Centred in its slot, this one keeps its own height of 20 and sits at (100 - 20) / 2 = 40,
	// while the slot with default alignment stretches its child to the full 100.
	EXPECT_EQ(Three->GetCachedGeometry().GetLocalSize(), FVector2D(300.f, 20.f));
	EXPECT_EQ(Three->GetCachedGeometry().GetAbsolutePosition(), FVector2D(220.f, 40.f));

	// A collapsed slot gives its space to the others.
	Fixed->SetVisibility(EVisibility::Collapsed);
	Frame();
	// The padding goes with the collapsed child, so all 520 is shared: a quarter is 130. The
	// desired width likewise drops by 120, to 20.
	EXPECT_EQ(One->GetCachedGeometry().GetLocalSize().X, 130.f);
	EXPECT_EQ(Row->GetDesiredSize(), FVector2D(20.f, 20.f));
}

TEST_F(FSlateLayoutTest, ApplicationScaleMultipliesLayoutButNotLocalUnits)
{
	TSharedRef<SProbe> Target = Probe("target", nullptr, FVector2D(100.f, 50.f));
	SetContent(SNew(SBox).HAlign(HAlign_Right).VAlign(VAlign_Bottom)[Target]);
	App().SetApplicationScale(2.f);
	Frame();
	const FGeometry& Geometry = Target->GetCachedGeometry();
	EXPECT_EQ(Geometry.GetLocalSize(), FVector2D(100.f, 50.f));
	EXPECT_EQ(Geometry.Scale, 2.f);
	// At scale 2 the probe covers 200 by 100 of a 1920 by 1080 window, so its corner lies at 1920
	// - 200 = 1720 and 1080 - 100 = 980. Going back, the window's far corner is 200 by 100 away
	// from it, which halves to the local 100 by 50.
	EXPECT_EQ(Geometry.GetAbsolutePosition(), FVector2D(1720.f, 980.f));
	EXPECT_EQ(Geometry.AbsoluteToLocal(FVector2D(1920.f, 1080.f)), FVector2D(100.f, 50.f));
}

TEST_F(FSlateLayoutTest, WrappedTextTakesItsHeightFromRealFontMetrics)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 18.f);
	const FString Sentence(TEXT("The quick brown fox jumps over the lazy dog while the band plays on"));
	TSharedPtr<STextBlock> Fixed;
	TSharedPtr<STextBlock> Auto;
	TSharedPtr<STextBlock> Single;
	SetContent(SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[SAssignNew(Fixed, STextBlock).Font(Font).Text(FText::FromString(Sentence)).WrapTextAt(200.f)] +
			   SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Left)[SNew(SBox).WidthOverride(200.f)[SAssignNew(Auto, STextBlock)
																										 .Font(Font)
																										 .Text(FText::FromString(Sentence))
																										 .AutoWrapText(true)]] +
			   SVerticalBox::Slot().AutoHeight()[SAssignNew(Single, STextBlock).Font(Font).Text(FText::FromString(Sentence))]);
	// The automatically wrapped text learns its width from being painted, so its height is right
	// only after a second frame.
	Frame(2);

	const TSharedRef<FSlateFontMeasure> Measure = FSlateApplicationBase::GetFontMeasureService();
	const float LineHeight = (float)Measure->GetMaxCharacterHeight(Font);
	ASSERT_GT(LineHeight, 20.f) << "an 18 point font is 24 pixels per em";
	const FWrappedText Expected = Measure->WrapText(Sentence, Font, 200.f);
	// With fewer lines the height checks below would hardly tell wrapped text from a single line.
	ASSERT_GE(Expected.Lines.Num(), 3);

	EXPECT_NEAR(Fixed->GetDesiredSize().Y, Expected.Lines.Num() * Expected.LineHeight, 0.01f);
	EXPECT_LE(Fixed->GetDesiredSize().X, 200.f);
	EXPECT_NEAR(Auto->GetDesiredSize().Y, Fixed->GetDesiredSize().Y, 0.01f) << "wrapping at the width it is given";
	EXPECT_NEAR(Single->GetDesiredSize().Y, Expected.LineHeight, 0.01f);
	EXPECT_GT(Single->GetDesiredSize().X, 400.f);

	// A bound text is re-read every frame; the layout follows it.
	FString Live(TEXT("short"));
	// The lambda holds the string by reference, so assigning to Live is the whole change: no
	// setter runs between the two frames, and only reading the binding again can show the longer
	// text.
	Single->SetText(TAttribute<FText>::CreateLambda([&Live]
													{ return FText::FromString(Live); }));
	Frame();
	const float ShortWidth = Single->GetDesiredSize().X;
	Live = Sentence;
	Frame();
	EXPECT_GT(Single->GetDesiredSize().X, ShortWidth);
	EXPECT_EQ(Single->GetDisplayString(), Sentence);

	Single->SetTransformPolicy(ETextTransformPolicy::ToUpper);
	Frame();
	EXPECT_EQ(Single->GetDisplayString(), Sentence.ToUpper());
}

// A line wider than its room, with the ellipsis policy, is drawn cut to that room and ends in
// the ellipsis; it asks for its whole width all the same, and is drawn whole again once the room
// grows. Without the policy the line runs on past its room.
TEST_F(FSlateLayoutTest, AnEllipsisCutsALineToTheRoomItIsGiven)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 18.f);
	const FString Long(TEXT("System Default (English (United States))"));
	const TSharedRef<FSlateFontMeasure> Measure = FSlateApplicationBase::GetFontMeasureService();
	const float FullWidth = Measure->Measure(Long, Font).X;
	// Keeps the narrow cases honest: rooms of 200 and 60 must really be too small for the whole
	// line.
	ASSERT_GT(FullWidth, 300.f);

	struct FCase
	{
		const TCHAR* What;
		ETextOverflowPolicy Policy;
		float Room;
		bool bCut;
	};
	// The wide enough room is rounded up so it never falls a fraction short of the text. Clip
	// expects no cut because the string handed to drawing stays whole.
	const FCase Cases[] = {
		{TEXT("ellipsis, too narrow"), ETextOverflowPolicy::Ellipsis, 200.f, true},
		{TEXT("ellipsis, room for a few letters"), ETextOverflowPolicy::Ellipsis, 60.f, true},
		{TEXT("ellipsis, exactly wide enough"), ETextOverflowPolicy::Ellipsis, FMath::CeilToFloat(FullWidth), false},
		{TEXT("clip, too narrow"), ETextOverflowPolicy::Clip, 200.f, false},
	};
	for (const FCase& Case : Cases)
	{
		TSharedPtr<STextBlock> Text;
		SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SBox).WidthOverride(Case.Room)[SAssignNew(Text, STextBlock).Font(Font).Text(FText::FromString(Long)).Justification(ETextJustify::Center).OverflowPolicy(Case.Policy)]]);
		Frame(2);
		const FString Drawn = Text->GetLineAsDrawn(0);
		// The desired width ignores the room in every case; if it shrank with the cut, the block
		// could not ask for its space back.
		EXPECT_NEAR(Text->GetDesiredSize().X, FullWidth, 0.5f) << TCHAR_TO_UTF8(Case.What);
		if (!Case.bCut)
		{
			EXPECT_EQ(Drawn, Long) << TCHAR_TO_UTF8(Case.What);
			continue;
		}
		// Asserted rather than expected, because the ellipsis is a single character and chopping
		// one off below leaves the kept letters only if it is there.
		ASSERT_TRUE(Drawn.EndsWith(TEXT("\u2026"))) << TCHAR_TO_UTF8(Case.What) << ": " << TCHAR_TO_UTF8(*Drawn);
		const FString Kept = Drawn.LeftChop(1);
		EXPECT_TRUE(Long.StartsWith(Kept)) << TCHAR_TO_UTF8(*Drawn);
		EXPECT_FALSE(Kept.EndsWith(TEXT(" "))) << "no blank before the ellipsis";
		EXPECT_LE(Measure->Measure(Drawn, Font).X, Case.Room + 0.5f) << TCHAR_TO_UTF8(Case.What);
		// What the line drew is as wide as the cut text, inside the room.
		int32 TextElements = 0;
		// The block is the only text in the window, so exactly one text element is expected, and
		// its size can be checked without matching it to a widget.
		for (const FSlateDrawElement& Element : App().GetDrawElements().GetDrawElements())
		{
			if (Element.GetElementType() == ESlateDrawElementType::Text)
			{
				++TextElements;
				EXPECT_LE(Element.GetLocalSize().X, Case.Room + 0.5f) << TCHAR_TO_UTF8(Case.What);
			}
		}
		EXPECT_EQ(TextElements, 1);
	}

	// The same block in a room that grows is drawn whole again.
	TSharedPtr<SBox> Room;
	TSharedPtr<STextBlock> Text;
	SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Room, SBox).WidthOverride(200.f)[SAssignNew(Text, STextBlock).Font(Font).Text(FText::FromString(Long)).OverflowPolicy(ETextOverflowPolicy::Ellipsis)]]);
	Frame(2);
	EXPECT_NE(Text->GetLineAsDrawn(0), Long);
	Room->SetWidthOverride(FullWidth + 10.f);
	Frame(2);
	EXPECT_EQ(Text->GetLineAsDrawn(0), Long);
}

// Settled rows are not walked by the prepass, yet each way one row can change among them reaches
// the layout on the next frame: a new text, a visibility bound to a function, and new words for a
// text it shows.
TEST_F(FSlateLayoutTest, ARowThatChangesAmongSettledRowsIsLaidOutAgain)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12.f);
	// Registering again under the same namespace and key replaces the words behind every text made
	// with that key. Greeting uses the same pair, so it can change without the widget being
	// touched.
	auto Register = [](const TCHAR* Words)
	{
		FTextLocalizationManager::Get().RegisterPolyglotTextData(FPolyglotTextData(ELocalizedTextSourceCategory::Game, TEXT("SettledRows"), TEXT("Greeting"), Words));
	};
	Register(TEXT("Hi"));
	const FText Greeting = FPolyglotTextData(ELocalizedTextSourceCategory::Game, TEXT("SettledRows"), TEXT("Greeting"), TEXT("Hi")).GetText();
	bool bHidden = false;
	TArray<TSharedRef<STextBlock>> Texts;
	TArray<TSharedRef<SProbe>> Ends;
	TSharedRef<SVerticalBox> Column = SNew(SVerticalBox);
	for (int32 Row = 0; Row < 30; ++Row)
	{
		Texts.Add(SNew(STextBlock).Font(Font).Text(Row == 25 ? Greeting : FText::FromString(TEXT("Row"))));
		// The probe follows the text in an automatically sized slot, so its X grows with the width
		// of its own row's text and its Y with the heights of the rows above.
		Ends.Add(Probe("end", nullptr, FVector2D(10.f, 20.f)));
		TSharedRef<SHorizontalBox> Line = SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[Texts.Last()] + SHorizontalBox::Slot().AutoWidth()[Ends.Last()];
		if (Row == 20)
		{
			Line->SetVisibility(TAttribute<EVisibility>::CreateLambda([&bHidden]
																	  { return bHidden ? EVisibility::Collapsed : EVisibility::Visible; }));
		}
		Column->AddSlot().AutoHeight()[Line];
	}
	SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[Column]);
	// Lets the column come to rest first; a row still being laid out for the first time would pick
	// up changes anyway and prove nothing.
	Frame(3);
	auto Position = [&](int32 Row)
	{
		return Ends[Row]->GetCachedGeometry().GetAbsolutePosition();
	};

	const FVector2D Before9 = Position(9);
	const FVector2D Before10 = Position(10);
	Texts[10]->SetText(FText::FromString(TEXT("A much longer row")));
	Frame();
	EXPECT_GT(Position(10).X, Before10.X + 50.f) << "a new text";
	EXPECT_EQ(Position(9), Before9) << "its neighbour stays";

	// Row 21 sits directly under the row about to collapse, which is at least 20 high because of
	// its probe, so a rise of more than 10 can only come from that row giving up its space.
	const float Below = Position(21).Y;
	bHidden = true;
	Frame();
	EXPECT_LT(Position(21).Y, Below - 10.f) << "a bound visibility";

	// Only X is compared, since the collapse above has already moved this row up.
	const float Greeted = Position(25).X;
	Register(TEXT("Hello to everyone in the room"));
	Frame();
	EXPECT_GT(Position(25).X, Greeted + 50.f) << "new words for the text";
}

TEST(FGeometryTest, UprightChildrenAreBoundedAndDrawnAsTheFullTransformWouldPlaceThem)
{
	// Geometry without render transforms takes a shorter path; it must agree with the full
	// transform, mirrored and fractional scales included, and hand over to it once a child turns.
	struct FCase
	{
		float RootScale;
		FVector2D RootOffset;
		FVector2D ChildOffset;
		FVector2D ChildSize;
		float ChildScale;
	};
	// Beyond the plain case, these cover a child with no height, a mirrored root, and very large
	// offsets and sizes beside tiny ones.
	const FCase Cases[] = {
		{1.f, FVector2D(0.f, 0.f), FVector2D(10.f, 20.f), FVector2D(100.f, 40.f), 1.f},
		{1.5f, FVector2D(3.25f, -7.5f), FVector2D(0.3f, 11.7f), FVector2D(33.3f, 0.f), 0.75f},
		{-2.f, FVector2D(400.f, 300.f), FVector2D(-5.f, 6.f), FVector2D(12.5f, 8.f), 1.f},
		{0.8f, FVector2D(1.f, 1.f), FVector2D(1e5f, -3.f), FVector2D(0.1f, 1e4f), 3.f},
	};
	for (const FCase& Case : Cases)
	{
		const FGeometry Root = FGeometry::MakeRoot(FVector2D(1920.f, 1080.f), FSlateLayoutTransform(Case.RootScale, Case.RootOffset));
		const FGeometry Child = Root.MakeChild(Case.ChildOffset, Case.ChildSize, Case.ChildScale);
		const FSlateLayoutTransform ChildLayout(Case.ChildScale, Case.ChildOffset);
		// The child's own transform is applied first and the root's after it. In the second case
		// the child's origin goes to (0.3, 11.7), then to 1.5 * 0.3 + 3.25 = 3.7 and 1.5 * 11.7 -
		// 7.5 = 10.05, with a combined scale of 1.125. Swapping the order would scale the wrong
		// offset.
		const FSlateRenderTransform Full = FSlateRenderTransform(ChildLayout).Concatenate(Root.GetAccumulatedRenderTransform());
		EXPECT_FALSE(Child.HasRenderTransform());
		EXPECT_EQ(Child.GetAccumulatedRenderTransform(), Full) << Case.RootScale;
		EXPECT_EQ(Child.GetRenderBoundingRect(), Child.ToPaintGeometry().GetRenderBoundingRect()) << Case.RootScale;
		const FGeometry Grandchild = Child.MakeChild(FVector2D(2.f, 3.f), FVector2D(4.f, 5.f));
		EXPECT_EQ(Grandchild.GetRenderBoundingRect(), Grandchild.ToPaintGeometry().GetRenderBoundingRect()) << Case.RootScale;

		const FGeometry Turned = Child.MakeChild(FVector2D(8.f, 8.f), FSlateLayoutTransform(FVector2D(1.f, 2.f)), FSlateRenderTransform::MakeRotation(30.f),
												 FVector2D(0.5f, 0.5f));
		// This child has no rotation of its own, so it must inherit the turned state from its
		// parent; otherwise it would fall back to the shorter path and be bounded as if upright.
		const FGeometry UnderTurned = Turned.MakeChild(FVector2D(1.f, 1.f), FVector2D(2.f, 2.f));
		EXPECT_TRUE(UnderTurned.HasRenderTransform());
		const FSlateRect Bounds = UnderTurned.GetRenderBoundingRect();
		EXPECT_EQ(Bounds, UnderTurned.ToPaintGeometry().GetRenderBoundingRect());
		EXPECT_NE(Bounds, FSlateRect::FromPointAndExtent(UnderTurned.GetAbsolutePosition(), FVector2D(2.f, 2.f) * UnderTurned.Scale)) << "a turned box is bounded as drawn";
	}
}
