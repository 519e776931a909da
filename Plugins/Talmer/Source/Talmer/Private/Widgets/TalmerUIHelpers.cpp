#include "Widgets/TalmerUIHelpers.h"

#include "Components/GridPanel.h"
#include "Components/GridSlot.h"
#include "Components/PanelWidget.h"
#include "Components/UniformGridPanel.h"
#include "Components/UniformGridSlot.h"
#include "Templates/Casts.h"

namespace
{
	struct FGridCell
	{
		UWidget* Widget = nullptr;
		int32 Row = 0;
		int32 Column = 0;
	};

	bool IsGridPanel(const UPanelWidget* Panel)
	{
		return Panel->IsA<UUniformGridPanel>() || Panel->IsA<UGridPanel>();
	}

	// The cell a grid slot names; false for a slot of neither grid kind.
	bool GetSlotCell(const UWidget* Child, int32& OutRow, int32& OutColumn)
	{
		if (const UUniformGridSlot* Uniform = Cast<UUniformGridSlot>(Child->Slot))
		{
			OutRow = Uniform->GetRow();
			OutColumn = Uniform->GetColumn();
			return true;
		}
		if (const UGridSlot* Grid = Cast<UGridSlot>(Child->Slot))
		{
			OutRow = Grid->GetRow();
			OutColumn = Grid->GetColumn();
			return true;
		}
		return false;
	}

	TArray<FGridCell> CollectCells(UPanelWidget* Panel, int32 Columns)
	{
		TArray<FGridCell> Cells;
		const bool bGrid = IsGridPanel(Panel);
		const int32 PerRow = FMath::Max(Columns, 1);
		int32 VisibleIndex = 0;
		for (UWidget* Child : Panel->GetAllChildren())
		{
			if (!Child || !Child->IsVisible() || Child->GetParent() != Panel)
			{
				continue;
			}
			FGridCell Cell;
			Cell.Widget = Child;
			if (bGrid)
			{
				if (!GetSlotCell(Child, Cell.Row, Cell.Column))
				{
					continue;
				}
			}
			else
			{
				Cell.Row = VisibleIndex / PerRow;
				Cell.Column = VisibleIndex % PerRow;
				++VisibleIndex;
			}
			Cells.Add(Cell);
		}
		return Cells;
	}

	// The cells by row, each row sorted by column. A search visits only rows and cells that
	// exist, so a sparse grid with far-away cells costs no more than a dense one; the order of the
	// visits is the order in which probing cell after cell would meet them.
	class FGridLookup
	{
	public:
		explicit FGridLookup(const TArray<FGridCell>& Cells)
		{
			for (const FGridCell& Cell : Cells)
			{
				TArray<FGridCell>& Row = CellsByRow.FindOrAdd(Cell.Row);
				int32 Index = 0;
				while (Index < Row.Num() && Row[Index].Column < Cell.Column)
				{
					++Index;
				}
				// Where two children name one cell, the first one holds it.
				if (Index == Row.Num() || Row[Index].Column != Cell.Column)
				{
					Row.Insert(Cell, Index);
				}
			}
			for (const TPair<int32, TArray<FGridCell>>& Row : CellsByRow)
			{
				Rows.Add(Row.Key);
			}
			Rows.Sort();
		}

		// The nearest cell along the row; with wrapping the search goes on from the other end.
		UWidget* FindInRow(const FGridCell& From, int32 Step, bool bWrap) const
		{
			const TArray<FGridCell>* Row = CellsByRow.Find(From.Row);
			if (!Row || Row->IsEmpty())
			{
				return nullptr;
			}
			if (Step < 0)
			{
				for (int32 Index = Row->Num() - 1; Index >= 0; --Index)
				{
					if ((*Row)[Index].Column < From.Column)
					{
						return (*Row)[Index].Widget;
					}
				}
				return bWrap ? Row->Last().Widget : nullptr;
			}
			for (const FGridCell& Cell : *Row)
			{
				if (Cell.Column > From.Column)
				{
					return Cell.Widget;
				}
			}
			return bWrap ? (*Row)[0].Widget : nullptr;
		}

		// The nearest row in the direction that has a cell at the column or to its left, and that
		// cell; with wrapping the search goes on from the other end (back to the start row).
		UWidget* FindInColumn(const FGridCell& From, int32 Step, bool bWrap) const
		{
			const int32 Count = Rows.Num();
			int32 Start = 0;
			while (Start < Count && Rows[Start] != From.Row)
			{
				++Start;
			}
			for (int32 Probe = 1; Probe <= Count; ++Probe)
			{
				const int32 Index = Start + Step * Probe;
				if (!bWrap && (Index < 0 || Index >= Count))
				{
					return nullptr;
				}
				if (UWidget* Hit = AtOrLeftOf(Rows[((Index % Count) + Count) % Count], From.Column))
				{
					return Hit;
				}
			}
			return nullptr;
		}

	private:
		UWidget* AtOrLeftOf(int32 RowIndex, int32 Column) const
		{
			const TArray<FGridCell>& Row = CellsByRow.FindChecked(RowIndex);
			for (int32 Index = Row.Num() - 1; Index >= 0; --Index)
			{
				if (Row[Index].Column <= Column)
				{
					return Row[Index].Widget;
				}
			}
			return nullptr;
		}

		TMap<int32, TArray<FGridCell>> CellsByRow;
		// The rows that hold cells, in ascending order.
		TArray<int32> Rows;
	};

	void SetRule(UWidget* Widget, EUINavigation Direction, UWidget* Neighbour)
	{
		if (Neighbour && Neighbour != Widget)
		{
			Widget->SetNavigationRuleExplicit(Direction, Neighbour);
		}
		else
		{
			Widget->SetNavigationRuleBase(Direction, EUINavigationRule::Escape);
		}
	}
}

void UTalmerUIHelpers::GetGridCell(UPanelWidget* Panel, UWidget* Child, int32 Columns, int32& OutRow, int32& OutColumn)
{
	OutRow = -1;
	OutColumn = -1;
	if (!Panel || !Child || Child->GetParent() != Panel)
	{
		return;
	}
	if (IsGridPanel(Panel))
	{
		int32 Row = 0;
		int32 Column = 0;
		if (GetSlotCell(Child, Row, Column))
		{
			OutRow = Row;
			OutColumn = Column;
		}
		return;
	}
	for (const FGridCell& Cell : CollectCells(Panel, Columns))
	{
		if (Cell.Widget == Child)
		{
			OutRow = Cell.Row;
			OutColumn = Cell.Column;
			return;
		}
	}
}

void UTalmerUIHelpers::SetupGridNavigation(UPanelWidget* Panel, int32 Columns, bool bWrapRows, bool bWrapColumns)
{
	if (!Panel)
	{
		return;
	}
	const TArray<FGridCell> Cells = CollectCells(Panel, Columns);
	const FGridLookup Grid(Cells);
	for (const FGridCell& Cell : Cells)
	{
		SetRule(Cell.Widget, EUINavigation::Left, Grid.FindInRow(Cell, -1, bWrapColumns));
		SetRule(Cell.Widget, EUINavigation::Right, Grid.FindInRow(Cell, 1, bWrapColumns));
		SetRule(Cell.Widget, EUINavigation::Up, Grid.FindInColumn(Cell, -1, bWrapRows));
		SetRule(Cell.Widget, EUINavigation::Down, Grid.FindInColumn(Cell, 1, bWrapRows));
	}
}
