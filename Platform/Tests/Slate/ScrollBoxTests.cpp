#include "SlateTestWidgets.h"

#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"

class FSlateScrollBoxTest : public FSlateTest
{
protected:
	// Twenty 100 x 40 items in a box 200 high: five show at a time.
	void SetUp() override
	{
		FSlateTest::SetUp();
		Scroll = SNew(SScrollBox);
		for (int32 Index = 0; Index < 20; ++Index)
		{
			Items.Add(Probe("item", nullptr));
			Scroll->AddSlot()[Items.Last()];
		}
		SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SBox).WidthOverride(100.f).HeightOverride(200.f)[Scroll.ToSharedRef()]]);
		Frame();
	}

	TSharedPtr<SScrollBox> Scroll;
	TArray<TSharedRef<SProbe>> Items;
};

TEST_F(FSlateScrollBoxTest, OffsetsClampToTheEndAndTheWheelScrolls)
{
	EXPECT_EQ(Scroll->GetScrollOffsetOfEnd(), 600.f);
	EXPECT_TRUE(Scroll->IsScrollBarVisible());
	Scroll->SetScrollOffset(5000.f);
	EXPECT_EQ(Scroll->GetScrollOffset(), 600.f);
	Scroll->ScrollToStart();
	Frame();
	EXPECT_FALSE(Items[5]->WasPaintedLastFrame()) << "out of view, not drawn";

	App().ProcessMouseWheelOrGestureEvent(FPointerEvent(0, 0, FVector2D(50.f, 100.f), FVector2D(50.f, 100.f), TSet<FKey>(), EKeys::Invalid, -2.f,
														FModifierKeysState()));
	EXPECT_EQ(Scroll->GetScrollOffset(), 64.f);
	Frame();
	EXPECT_EQ(Items[0]->GetCachedGeometry().GetAbsolutePosition().Y, -64.f);
	EXPECT_TRUE(Items[5]->WasPaintedLastFrame());
}

// Only the items in view tick: one scrolled out of view waits, and ticks again once it is seen.
TEST_F(FSlateScrollBoxTest, ItemsTickOnlyWhileTheyAreInView)
{
	auto TicksOver = [&](int32 Frames)
	{
		TArray<int32> Before;
		for (const TSharedRef<SProbe>& Item : Items)
		{
			Before.Add(Item->TickCount);
		}
		Frame(Frames);
		TArray<int32> Ticks;
		for (int32 Index = 0; Index < Items.Num(); ++Index)
		{
			Ticks.Add(Items[Index]->TickCount - Before[Index]);
		}
		return Ticks;
	};
	TArray<int32> Ticks = TicksOver(3);
	EXPECT_EQ(Ticks[0], 3);
	EXPECT_EQ(Ticks[4], 3);
	EXPECT_EQ(Ticks[5], 0);
	EXPECT_EQ(Ticks[19], 0);

	Scroll->ScrollToEnd();
	Frame();
	Ticks = TicksOver(2);
	EXPECT_EQ(Ticks[0], 0);
	EXPECT_EQ(Ticks[14], 0);
	EXPECT_EQ(Ticks[15], 2);
	EXPECT_EQ(Ticks[19], 2);
}

TEST_F(FSlateScrollBoxTest, NavigationScrollsTheNewlyFocusedChildIntoView)
{
	ASSERT_TRUE(App().SetKeyboardFocus(Items[4]));
	PressKey(EKeys::Down);
	EXPECT_TRUE(Items[5]->HasKeyboardFocus()) << "the next item, though it was not drawn";
	EXPECT_EQ(Scroll->GetScrollOffset(), 40.f) << "just enough to show it";
	Frame();
	for (int32 Step = 0; Step < 14; ++Step)
	{
		PressKey(EKeys::Down);
		Frame();
	}
	EXPECT_TRUE(Items[19]->HasKeyboardFocus());
	EXPECT_EQ(Scroll->GetScrollOffset(), 600.f);
	PressKey(EKeys::Up);
	EXPECT_EQ(Scroll->GetScrollOffset(), 600.f) << "item 18 is already in view";

	// Direct requests: by destination, and refusal of a widget that is not inside.
	EXPECT_TRUE(Scroll->ScrollDescendantIntoView(Items[10].ToSharedPtr(), false, EDescendantScrollDestination::TopOrLeft));
	EXPECT_EQ(Scroll->GetScrollOffset(), 400.f);
	EXPECT_TRUE(Scroll->ScrollDescendantIntoView(Items[10].ToSharedPtr(), false, EDescendantScrollDestination::Center));
	EXPECT_EQ(Scroll->GetScrollOffset(), 320.f);
	EXPECT_FALSE(Scroll->ScrollDescendantIntoView(Probe("outside", nullptr).ToSharedPtr()));

	// A focus change that is not navigation leaves the offset unless asked to follow focus.
	App().SetKeyboardFocus(Items[0]);
	EXPECT_EQ(Scroll->GetScrollOffset(), 320.f);
	Scroll->SetScrollWhenFocusChanges(EScrollWhenFocusChanges::InstantScroll);
	App().SetKeyboardFocus(Items[1]);
	EXPECT_EQ(Scroll->GetScrollOffset(), 40.f);
}

// Painting arranges only the rows near the view, from starts kept since the last layout: after
// each change to the rows, scrolled or not, every row in view must be drawn exactly where the
// whole list laid out from scratch puts it, and navigation past the view must show the next row.
TEST_F(FSlateScrollBoxTest, RowsInViewAreDrawnWhereTheWholeListPutsThemAfterEveryChange)
{
	struct FRow
	{
		TSharedRef<SBox> Box;
		TSharedRef<SProbe> Item;
		float Height = 40.f;
		bool bCollapsed = false;
	};
	TArray<FRow> Rows;
	const TSharedRef<SScrollBox> Long = SNew(SScrollBox);
	for (int32 Index = 0; Index < 300; ++Index)
	{
		const TSharedRef<SProbe> Item = Probe("row", nullptr, FVector2D(100.f, 10.f));
		const TSharedRef<SBox> Box = SNew(SBox).HeightOverride(40.f)[Item];
		Rows.Add(FRow{Box, Item});
		Long->AddSlot()[Box];
	}
	SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SBox).WidthOverride(100.f).HeightOverride(200.f)[Long]]);
	Frame();

	auto ExpectDrawnInPlace = [&](const char* Step)
	{
		SCOPED_TRACE(Step);
		const float Offset = Long->GetScrollOffset();
		float Start = 0.f;
		for (int32 Index = 0; Index < Rows.Num(); ++Index)
		{
			const FRow& Row = Rows[Index];
			if (Row.bCollapsed)
			{
				EXPECT_FALSE(Row.Item->WasPaintedLastFrame()) << "collapsed row " << Index;
				continue;
			}
			const float Top = Start - Offset;
			const bool bInView = Top < 200.f && Top + Row.Height > 0.f;
			EXPECT_EQ(Row.Item->WasPaintedLastFrame(), bInView) << "row " << Index << " at " << Top;
			if (bInView)
			{
				EXPECT_EQ(Row.Item->GetCachedGeometry().GetAbsolutePosition().Y, Top) << "row " << Index;
			}
			Start += Row.Height;
		}
	};
	ExpectDrawnInPlace("first layout");

	Long->SetScrollOffset(4000.f);
	Frame();
	ExpectDrawnInPlace("scrolled to the middle");

	Rows[10].Height = 100.f;
	Rows[10].Box->SetHeightOverride(100.f);
	Frame();
	ExpectDrawnInPlace("a row above the view grew");

	Rows[20].bCollapsed = true;
	Rows[20].Box->SetVisibility(EVisibility::Collapsed);
	Frame();
	ExpectDrawnInPlace("a row above the view collapsed");

	Long->RemoveSlot(Rows[5].Box);
	Rows.RemoveAt(5);
	Frame();
	ExpectDrawnInPlace("a row above the view removed");

	Rows[20].bCollapsed = false;
	Rows[20].Box->SetVisibility(EVisibility::Visible);
	Long->ScrollToEnd();
	Frame();
	ExpectDrawnInPlace("shown again, scrolled to the end");

	// Keyboard navigation from the top row in view down past the bottom of the view.
	Long->SetScrollOffset(1000.f);
	Frame();
	const int32 Top = 25;
	ASSERT_TRUE(App().SetKeyboardFocus(Rows[Top].Item));
	for (int32 Step = 1; Step <= 8; ++Step)
	{
		PressKey(EKeys::Down);
		Frame();
		ASSERT_TRUE(Rows[Top + Step].Item->HasKeyboardFocus()) << "step " << Step;
		EXPECT_TRUE(Rows[Top + Step].Item->WasPaintedLastFrame()) << "step " << Step;
	}
	ExpectDrawnInPlace("navigated past the view");
	EXPECT_EQ(Rows[Top + 8].Item->GetCachedGeometry().GetAbsolutePosition().Y, 160.f) << "the focused row sits at the bottom of the view";
}
