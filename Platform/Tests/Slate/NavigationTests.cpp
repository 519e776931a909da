#include "SlateTestWidgets.h"

#include "Types/NavigationMetaData.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"

namespace
{
	std::string FocusedName(const TArray<TSharedRef<SProbe>>& Probes)
	{
		const TSharedPtr<SWidget> Focused = FSlateApplication::Get().GetKeyboardFocusedWidget();
		for (int32 Index = 0; Index < Probes.Num(); ++Index)
		{
			if (&Probes[Index].Get() == Focused.Get())
			{
				return std::to_string(Index);
			}
		}
		return "none";
	}
}

using FSlateNavigationTest = FSlateTest;

TEST_F(FSlateNavigationTest, ArrowsDPadAndStickKeysWalkAColumnAndStopAtItsEnds)
{
	TArray<TSharedRef<SProbe>> Probes;
	TSharedRef<SVerticalBox> Column = SNew(SVerticalBox);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Probes.Add(Probe("item", nullptr));
		Column->AddSlot().AutoHeight().Padding(0.f, 4.f)[Probes.Last()];
	}
	SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[Column]);
	Frame();
	ASSERT_TRUE(App().SetKeyboardFocus(Probes[0]));

	EXPECT_TRUE(PressKey(EKeys::Down));
	EXPECT_EQ(FocusedName(Probes), ("1"));
	EXPECT_TRUE(PressKey(EKeys::Gamepad_DPad_Down));
	EXPECT_EQ(FocusedName(Probes), ("2"));
	PressKey(EKeys::Gamepad_LeftStick_Down);
	EXPECT_EQ(FocusedName(Probes), ("2")) << "nothing below the last";
	PressKey(EKeys::Gamepad_LeftStick_Up);
	PressKey(EKeys::Up);
	EXPECT_EQ(FocusedName(Probes), ("0"));
	PressKey(EKeys::Left);
	EXPECT_EQ(FocusedName(Probes), ("0")) << "nothing beside a single column";
	ASSERT_TRUE(App().GetKeyboardFocusedWidget().IsValid());
	EXPECT_EQ(App().GetUser(0)->GetFocusCause(), EFocusCause::Navigation);

	// Tab goes through in order and wraps; Shift+Tab goes back.
	PressKey(EKeys::Tab);
	EXPECT_EQ(FocusedName(Probes), ("1"));
	App().ProcessKeyDownEvent(FKeyEvent(EKeys::LeftShift, App().GetModifierKeys(), 0, false, 0, 0));
	PressKey(EKeys::Tab);
	PressKey(EKeys::Tab);
	App().ProcessKeyUpEvent(FKeyEvent(EKeys::LeftShift, App().GetModifierKeys(), 0, false, 0, 0));
	EXPECT_EQ(FocusedName(Probes), ("2")) << "back from 1 to 0, then wrapping to the last";
}

TEST_F(FSlateNavigationTest, GridNavigationSkipsACollapsedCellAndPrefersWidgetsInLine)
{
	// 3 x 3 cells of 100 x 40 with gaps; the centre cell is collapsed.
	TArray<TSharedRef<SProbe>> Probes;
	TSharedRef<SVerticalBox> Rows = SNew(SVerticalBox);
	for (int32 Row = 0; Row < 3; ++Row)
	{
		TSharedRef<SHorizontalBox> Cells = SNew(SHorizontalBox);
		for (int32 Column = 0; Column < 3; ++Column)
		{
			Probes.Add(Probe("cell", nullptr));
			Cells->AddSlot().AutoWidth().Padding(10.f)[SNew(SBox).WidthOverride(100.f).HeightOverride(40.f)[Probes.Last()]];
		}
		Rows->AddSlot().AutoHeight()[Cells];
	}
	Probes[4]->SetVisibility(EVisibility::Collapsed);
	SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[Rows]);
	Frame();

	struct FCase
	{
		int32 From;
		FKey Key;
		const char* Expected;
	};
	const FCase Cases[] = {
		{1, EKeys::Down, ("7")},  // over the collapsed centre, straight down
		{3, EKeys::Right, ("5")}, // across the gap it leaves
		{0, EKeys::Right, ("1")},
		{8, EKeys::Up, ("5")},
		{6, EKeys::Gamepad_DPad_Up, ("3")},
		{2, EKeys::Right, ("2")}, // the window's edge
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(App().SetKeyboardFocus(Probes[Case.From]));
		PressKey(Case.Key);
		EXPECT_EQ(FocusedName(Probes), Case.Expected) << "from " << Case.From << " with " << Case.Key.GetFName().ToString().ToUtf8();
	}

	// With nothing in line below, the nearest cell off to the side is next (the first on a tie).
	Probes[7]->SetVisibility(EVisibility::Collapsed);
	Frame();
	ASSERT_TRUE(App().SetKeyboardFocus(Probes[1]));
	PressKey(EKeys::Down);
	EXPECT_EQ(FocusedName(Probes), "3");
}

// A form: a full-width row, a labelled row whose only control sits at its right end, then a row
// of two buttons at the left. Moving across rows follows the order the form reads in: the
// lone control stands for its whole row, and the next row is entered at its start.
TEST_F(FSlateNavigationTest, AControlAloneInItsRowIsReachedInTheOrderTheFormReads)
{
	TArray<TSharedRef<SProbe>> Probes = {Probe("wide", nullptr, FVector2D(600.f, 40.f)), Probe("field", nullptr, FVector2D(200.f, 40.f)),
										 Probe("first", nullptr, FVector2D(150.f, 40.f)), Probe("second", nullptr, FVector2D(150.f, 40.f))};
	TSharedRef<SHorizontalBox> Labelled = SNew(SHorizontalBox);
	Labelled->AddSlot().FillWidth(1.f)[SNew(SBox).HeightOverride(40.f)];
	Labelled->AddSlot().AutoWidth()[Probes[1]];
	TSharedRef<SHorizontalBox> Buttons = SNew(SHorizontalBox);
	Buttons->AddSlot().AutoWidth()[Probes[2]];
	Buttons->AddSlot().AutoWidth().Padding(10.f, 0.f, 0.f, 0.f)[Probes[3]];
	TSharedRef<SVerticalBox> Form = SNew(SVerticalBox);
	Form->AddSlot().AutoHeight().Padding(0.f, 4.f)[Probes[0]];
	Form->AddSlot().AutoHeight().Padding(0.f, 4.f)[SNew(SBox).WidthOverride(600.f)[Labelled]];
	Form->AddSlot().AutoHeight().Padding(0.f, 20.f, 0.f, 0.f)[Buttons];
	SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[Form]);
	Frame();

	struct FCase
	{
		int32 From;
		FKey Key;
		const char* Expected;
	};
	const FCase Cases[] = {
		{2, EKeys::Up, ("1")}, // the row above, though the wide row lies straight above
		{3, EKeys::Up, ("1")},
		{1, EKeys::Down, ("2")}, // the start of the next row, not the nearer second button
		{1, EKeys::Up, ("0")},
		{0, EKeys::Down, ("1")},
		{2, EKeys::Right, ("3")},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(App().SetKeyboardFocus(Probes[Case.From]));
		PressKey(Case.Key);
		EXPECT_EQ(FocusedName(Probes), Case.Expected) << "from " << Case.From << " with " << Case.Key.GetFName().ToString().ToUtf8();
	}
}

TEST_F(FSlateNavigationTest, ExplicitRulesWinAndStopOrEscapeDecideAtTheBoundary)
{
	TArray<TSharedRef<SProbe>> Probes;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Probes.Add(Probe("item", nullptr));
	}
	// Items 0..2 in a row inside a box whose rules we change; item 3 alone further right.
	TSharedRef<SBox> Group = SNew(SBox)[SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[Probes[0]] + SHorizontalBox::Slot().AutoWidth()[Probes[1]] +
										SHorizontalBox::Slot().AutoWidth()[Probes[2]]];
	SetContent(SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[Group] + SHorizontalBox::Slot().AutoWidth().Padding(50.f, 0.f)[Probes[3]]);
	Frame();

	// Explicit: Down from 0 goes to 2, though nothing lies below.
	TSharedRef<FNavigationMetaData> Rules = MakeShared<FNavigationMetaData>();
	Rules->SetNavigationExplicit(EUINavigation::Down, Probes[2].ToSharedPtr());
	Probes[0]->AddMetadata(Rules);
	ASSERT_TRUE(App().SetKeyboardFocus(Probes[0]));
	EXPECT_TRUE(PressKey(EKeys::Down));
	EXPECT_EQ(FocusedName(Probes), ("2"));

	// Escape (the default) lets Right leave the group for item 3.
	PressKey(EKeys::Right);
	EXPECT_EQ(FocusedName(Probes), ("3"));

	// Stop on the group keeps focus inside it; Wrap goes round to its first item.
	TSharedRef<FNavigationMetaData> GroupRules = MakeShared<FNavigationMetaData>();
	GroupRules->SetNavigationStop(EUINavigation::Right);
	GroupRules->SetNavigationWrap(EUINavigation::Left);
	Group->AddMetadata(GroupRules);
	ASSERT_TRUE(App().SetKeyboardFocus(Probes[2]));
	EXPECT_TRUE(PressKey(EKeys::Right)) << "a stop handles the key";
	EXPECT_EQ(FocusedName(Probes), ("2"));
	ASSERT_TRUE(App().SetKeyboardFocus(Probes[0]));
	PressKey(EKeys::Left);
	EXPECT_EQ(FocusedName(Probes), ("2"));

	// Explicit to a widget that is gone does nothing.
	Rules->SetNavigationExplicit(EUINavigation::Up, TSharedPtr<SWidget>());
	ASSERT_TRUE(App().SetKeyboardFocus(Probes[0]));
	PressKey(EKeys::Up);
	EXPECT_EQ(FocusedName(Probes), ("0"));
}

TEST_F(FSlateNavigationTest, AnalogStickNavigatesPastTheThresholdAndRepeatsWhileHeld)
{
	TArray<TSharedRef<SProbe>> Probes;
	TSharedRef<SVerticalBox> Column = SNew(SVerticalBox);
	for (int32 Index = 0; Index < 6; ++Index)
	{
		Probes.Add(Probe("item", nullptr));
		Column->AddSlot().AutoHeight()[Probes.Last()];
	}
	SetContent(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[Column]);
	Frame();
	ASSERT_TRUE(App().SetKeyboardFocus(Probes[0]));
	auto Stick = [](float Value)
	{ App().ProcessAnalogInputEvent(FAnalogInputEvent(EKeys::Gamepad_LeftY, FModifierKeysState(), 0, false, 0, 0, Value)); };

	Stick(-0.3f);
	EXPECT_EQ(FocusedName(Probes), ("0")) << "below the threshold";
	Stick(-0.9f);
	EXPECT_EQ(FocusedName(Probes), ("1"));
	// Held: nothing more until the repeat delay has passed, then once per interval.
	Frame(6);
	Stick(-0.9f);
	EXPECT_EQ(FocusedName(Probes), ("1"));
	Frame(30);
	Stick(-0.9f);
	EXPECT_EQ(FocusedName(Probes), ("2"));
	Frame(7);
	Stick(-0.9f);
	EXPECT_EQ(FocusedName(Probes), ("3"));
	// Released and pushed again moves at once.
	Stick(0.f);
	Stick(-1.f);
	EXPECT_EQ(FocusedName(Probes), ("4"));
	Stick(0.f);
	Stick(1.f);
	EXPECT_EQ(FocusedName(Probes), ("3"));
}
