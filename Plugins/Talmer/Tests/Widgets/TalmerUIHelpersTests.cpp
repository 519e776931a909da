/*
 * Checks how arrow-key navigation is set up between the cells of a panel and how a child's row and
 * column are found. The fixture builds a panel with numbered cells inside a host widget;
 * SetupGridNavigation then writes rules onto the cells. RuleOf and TargetOf read those rules
 * directly, which works even for a panel that is not on the screen. Move goes further and presses
 * a real key, so Show must have been called first.
 */
#include "Blueprint/WidgetNavigation.h"
#include "Blueprint/WidgetTree.h"
#include "Components/GridPanel.h"
#include "Components/UniformGridPanel.h"
#include "Components/VerticalBox.h"
#include "Components/WrapBox.h"
#include "Framework/Application/SlateApplication.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerKitTestTypes.h"
#include "Widgets/TalmerUIHelpers.h"
#include "Widgets/TalmerWidgetTestTypes.h"

#include <gtest/gtest.h>

namespace
{
	// A widget without a navigation object has no rules of its own, which counts as Escape, the
	// engine's default.
	EUINavigationRule RuleOf(const UWidget* Widget, EUINavigation Direction)
	{
		return Widget->Navigation ? Widget->Navigation->GetNavigationRule(Direction) : EUINavigationRule::Escape;
	}

	// Gives a target only for an explicit rule; for any other rule, or none, the result is null.
	UWidget* TargetOf(const UWidget* Widget, EUINavigation Direction)
	{
		const FWidgetNavigationData* Data = Widget->Navigation ? Widget->Navigation->GetNavigationData(Direction) : nullptr;
		return Data && Data->Rule == EUINavigationRule::Explicit ? Data->Widget.Get() : nullptr;
	}
}

// Focusable cells in a panel on the player's screen, moved between with the arrow keys.
class FTalmerGridNavigationTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal assertion in the base SetUp returns only from that function, so it has to be
		// checked before the player controller is used here.
		if (HasFatalFailure())
		{
			return;
		}
		// A fixed size keeps the layout, and so the key navigation, the same on each machine.
		FSlateApplication::Get().SetViewportSize(FVector2D(1280.f, 720.f));
		Host = CreateWidget<UTalmerTestWidgetHost>(GetPlayerController());
		ASSERT_NE(Host, nullptr);
	}

	// The panel becomes the root of the host's tree, so a later call would replace the earlier
	// panel.
	template <typename PanelType>
	PanelType* MakePanel()
	{
		PanelType* Panel = Host->WidgetTree->ConstructWidget<PanelType>(PanelType::StaticClass(), TEXT("Grid"));
		Host->WidgetTree->RootWidget = Panel;
		return Panel;
	}

	// The index goes into the widget's name, while its place in Cells is the order of creation.
	// Pass the indices in order from 0 so that both agree.
	UTalmerTestControl* MakeCell(int32 Index)
	{
		UTalmerTestControl* Cell = Host->WidgetTree->ConstructWidget<UTalmerTestControl>(UTalmerTestControl::StaticClass(), *FString::Printf(TEXT("Cell%d"), Index));
		Cells.Add(Cell);
		return Cell;
	}

	// A uniform grid of Rows x Columns cells, numbered row by row.
	UUniformGridPanel* MakeUniformGrid(int32 Rows, int32 Columns)
	{
		UUniformGridPanel* Grid = MakePanel<UUniformGridPanel>();
		for (int32 Row = 0; Row < Rows; ++Row)
		{
			for (int32 Column = 0; Column < Columns; ++Column)
			{
				// The number of cells made so far is the next index. With three columns, row 1 and
				// column 2 get 1 * 3 + 2 = 5.
				Grid->AddChildToUniformGrid(MakeCell(Cells.Num()), Row, Column);
			}
		}
		return Grid;
	}

	void Show()
	{
		// Focus can only go to widgets on the screen; the two frames let them be laid out before a
		// key is sent.
		Host->AddToPlayerScreen(102);
		TickFrames(2);
	}

	// Focuses From, taps the key and says where focus went.
	UWidget* Move(UWidget* From, const FKey& Key)
	{
		From->SetUserFocus(GetPlayerController());
		FUITestHelpers::TapKey(Key);
		return FUITestHelpers::GetFocusedWidget();
	}

	UTalmerTestWidgetHost* Host = nullptr;
	TArray<UTalmerTestControl*> Cells;
};

TEST_F(FTalmerGridNavigationTest, KeysMoveBetweenNeighboursAndSkipHiddenCells)
{
	// 0 1 2
	// 3 . 5   (4 is hidden)
	// 6 7 8
	UUniformGridPanel* Grid = MakeUniformGrid(3, 3);
	// Hidden before the setup, because the setup decides from the visibility at that moment which
	// cells take part.
	Cells[4]->SetVisibility(ESlateVisibility::Collapsed);
	// The column count of 0 does not matter here: a uniform grid's slots say where each cell is.
	UTalmerUIHelpers::SetupGridNavigation(Grid, 0, false, false);
	Show();

	EXPECT_EQ(Move(Cells[3], EKeys::Right), Cells[5]) << "the gap is skipped";
	EXPECT_EQ(Move(Cells[5], EKeys::Left), Cells[3]);
	// Cell 1 is in column 1. The row below has only columns 0 and 2 left, so the way leads to
	// column 0, which is cell 3.
	EXPECT_EQ(Move(Cells[1], EKeys::Down), Cells[3]) << "the row below has no cell in the column: the nearest one to its left";
	EXPECT_EQ(Move(Cells[7], EKeys::Up), Cells[3]);
	EXPECT_EQ(Move(Cells[2], EKeys::Down), Cells[5]);
	EXPECT_EQ(Move(Cells[0], EKeys::Gamepad_DPad_Right), Cells[1]);
	EXPECT_EQ(RuleOf(Cells[4], EUINavigation::Right), EUINavigationRule::Escape) << "a hidden cell gets no rules";
}

TEST_F(FTalmerGridNavigationTest, AShortLastRowTakesTheNearestCellToTheLeft)
{
	// A plain panel fills row by row: 0 1 2 / 3 4 5 / 6
	UWrapBox* Panel = MakePanel<UWrapBox>();
	for (int32 Index = 0; Index < 7; ++Index)
	{
		Panel->AddChild(MakeCell(Index));
	}
	// A wrap box has no row and column in its slots, so the count of 3 places the cells: index 6
	// goes to row 6 / 3 = 2, column 6 % 3 = 0.
	UTalmerUIHelpers::SetupGridNavigation(Panel, 3, false, false);
	Show();

	EXPECT_EQ(TargetOf(Cells[5], EUINavigation::Down), Cells[6]);
	// Columns 2 and 1 have no cell in the last row, so both cell 5 and cell 4 lead to cell 6 in
	// column 0.
	EXPECT_EQ(TargetOf(Cells[4], EUINavigation::Down), Cells[6]);
	EXPECT_EQ(TargetOf(Cells[6], EUINavigation::Up), Cells[3]);
	EXPECT_EQ(RuleOf(Cells[6], EUINavigation::Right), EUINavigationRule::Escape);
	EXPECT_EQ(RuleOf(Cells[6], EUINavigation::Down), EUINavigationRule::Escape);
	EXPECT_EQ(Move(Cells[5], EKeys::Down), Cells[6]);
}

// Wrapping columns affects left and right, wrapping rows affects up and down, and neither flag
// acts on the other axis.
TEST_F(FTalmerGridNavigationTest, WrappingCarriesPastTheEdgesOnlyWhenAsked)
{
	struct FCase
	{
		bool bWrapRows;
		bool bWrapColumns;
		int32 From;
		EUINavigation Direction;
		int32 Expected; // -1: the engine's escape rule
	};
	// 0 1 2 / 3 4 5
	const FCase Cases[] = {
		{false, true, 3, EUINavigation::Left, 5},
		{false, true, 2, EUINavigation::Right, 0},
		{false, false, 3, EUINavigation::Left, -1},
		{true, false, 1, EUINavigation::Up, 4},
		{true, false, 4, EUINavigation::Down, 1},
		{false, false, 1, EUINavigation::Up, -1},
		{false, true, 1, EUINavigation::Up, -1},
	};
	UUniformGridPanel* Grid = MakeUniformGrid(2, 3);
	Show();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(::testing::Message() << "from " << Case.From << " direction " << static_cast<int32>(Case.Direction) << " wrap rows " << Case.bWrapRows
										  << " columns " << Case.bWrapColumns);
		// The setup runs again on the same grid for each case, so it must also clear old rules:
		// the first case gives cell 3 a target to the left, and the third expects that target to
		// be gone.
		UTalmerUIHelpers::SetupGridNavigation(Grid, 0, Case.bWrapRows, Case.bWrapColumns);
		if (Case.Expected < 0)
		{
			EXPECT_EQ(RuleOf(Cells[Case.From], Case.Direction), EUINavigationRule::Escape);
		}
		else
		{
			EXPECT_EQ(RuleOf(Cells[Case.From], Case.Direction), EUINavigationRule::Explicit);
			EXPECT_EQ(TargetOf(Cells[Case.From], Case.Direction), Cells[Case.Expected]);
		}
	}

	UTalmerUIHelpers::SetupGridNavigation(Grid, 0, true, true);
	EXPECT_EQ(Move(Cells[0], EKeys::Left), Cells[2]);
	EXPECT_EQ(Move(Cells[0], EKeys::Up), Cells[3]);
}

TEST_F(FTalmerGridNavigationTest, FarApartCellsAreNeighboursAcrossTheEmptyCellsBetween)
{
	// Slots may name any cell: a huge, almost empty grid must still set up at once.
	UGridPanel* Grid = MakePanel<UGridPanel>();
	Grid->AddChildToGrid(MakeCell(0), 0, 0);
	// Going through all positions would mean about 10^12 steps for three cells, so the setup may
	// look only at the cells that exist.
	Grid->AddChildToGrid(MakeCell(1), 0, 1000000);
	Grid->AddChildToGrid(MakeCell(2), 1000000, 0);
	UTalmerUIHelpers::SetupGridNavigation(Grid, 0, true, true);
	EXPECT_EQ(TargetOf(Cells[0], EUINavigation::Right), Cells[1]);
	EXPECT_EQ(TargetOf(Cells[0], EUINavigation::Left), Cells[1]) << "wraps to the far end of the row";
	EXPECT_EQ(TargetOf(Cells[0], EUINavigation::Down), Cells[2]);
	// Cell 1 is in column 1000000 and the far row has only column 0, so the nearest cell to the
	// left is a million columns away.
	EXPECT_EQ(TargetOf(Cells[1], EUINavigation::Down), Cells[2]) << "the far row's nearest cell to the left";
	EXPECT_EQ(TargetOf(Cells[2], EUINavigation::Up), Cells[0]);
	EXPECT_EQ(RuleOf(Cells[2], EUINavigation::Right), EUINavigationRule::Escape) << "alone in its row";
}

TEST_F(FTalmerGridNavigationTest, ColumnsBelowOneMakeASingleColumnThatNeverWrapsOntoItself)
{
	UVerticalBox* Panel = MakePanel<UVerticalBox>();
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Panel->AddChild(MakeCell(Index));
	}
	Show();
	// Both values count as one column, so each child gets a row of its own. Left and right would
	// wrap back to the same cell and must stay without a target, while up and down wrap between
	// the first and the last row.
	for (const int32 Columns : {0, -4})
	{
		SCOPED_TRACE(Columns);
		UTalmerUIHelpers::SetupGridNavigation(Panel, Columns, true, true);
		for (int32 Index = 0; Index < 3; ++Index)
		{
			int32 Row = 0;
			int32 Column = 0;
			UTalmerUIHelpers::GetGridCell(Panel, Cells[Index], Columns, Row, Column);
			EXPECT_EQ(Row, Index);
			EXPECT_EQ(Column, 0);
			EXPECT_EQ(RuleOf(Cells[Index], EUINavigation::Left), EUINavigationRule::Escape) << "the only cell of its row is itself";
			EXPECT_EQ(RuleOf(Cells[Index], EUINavigation::Right), EUINavigationRule::Escape);
		}
		EXPECT_EQ(TargetOf(Cells[0], EUINavigation::Down), Cells[1]);
		EXPECT_EQ(TargetOf(Cells[0], EUINavigation::Up), Cells[2]) << "rows wrap";
	}
	// Uses the rules of the last pass: from the bottom cell, Down wraps to the top.
	EXPECT_EQ(Move(Cells[2], EKeys::Down), Cells[0]);

	// A null panel must be accepted; the test passes by getting through the call.
	UTalmerUIHelpers::SetupGridNavigation(nullptr, 3, true, true);
}

TEST_F(FTalmerGridNavigationTest, GridCellsComeFromTheSlotsOrTheVisibleOrder)
{
	struct FCase
	{
		const char* What;
		UPanelWidget* Panel;
		UWidget* Child;
		int32 Columns;
		int32 Row;
		int32 Column;
	};
	// Neither panel becomes the root or reaches the screen, since cells are worked out from slots,
	// child order and visibility alone.
	UGridPanel* Grid = Host->WidgetTree->ConstructWidget<UGridPanel>(UGridPanel::StaticClass(), TEXT("Grid"));
	UTalmerTestControl* InGrid = MakeCell(0);
	Grid->AddChildToGrid(InGrid, 2, 3);
	UTalmerTestControl* HiddenInGrid = MakeCell(1);
	Grid->AddChildToGrid(HiddenInGrid, 1, 4);
	HiddenInGrid->SetVisibility(ESlateVisibility::Collapsed);

	// The children are added in the order cell 3, hidden cell 2, cell 5, cell 4. Without the
	// hidden one, Third has index 2, and two columns put it at row 1, column 0.
	UWrapBox* Plain = Host->WidgetTree->ConstructWidget<UWrapBox>(UWrapBox::StaticClass(), TEXT("Plain"));
	UTalmerTestControl* Hidden = MakeCell(2);
	Plain->AddChild(MakeCell(3));
	Plain->AddChild(Hidden);
	UTalmerTestControl* Third = MakeCell(4);
	Plain->AddChild(MakeCell(5));
	Plain->AddChild(Third);
	Hidden->SetVisibility(ESlateVisibility::Hidden);

	const FCase Cases[] = {
		{"grid slot", Grid, InGrid, 1, 2, 3},
		{"a hidden grid child keeps its slot's cell", Grid, HiddenInGrid, 1, 1, 4},
		{"visible order, hidden ones not counted", Plain, Third, 2, 1, 0},
		{"hidden child of a plain panel", Plain, Hidden, 2, -1, -1},
		{"child of another panel", Plain, InGrid, 2, -1, -1},
		{"no panel", nullptr, InGrid, 2, -1, -1},
		{"no child", Grid, nullptr, 2, -1, -1},
	};
	for (const FCase& Case : Cases)
	{
		// Starting from 7 shows that both outputs are written in the failing cases too: they must
		// come back as -1, not keep their old value.
		int32 Row = 7;
		int32 Column = 7;
		UTalmerUIHelpers::GetGridCell(Case.Panel, Case.Child, Case.Columns, Row, Column);
		EXPECT_EQ(Row, Case.Row) << Case.What;
		EXPECT_EQ(Column, Case.Column) << Case.What;
	}
}
