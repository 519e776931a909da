#pragma once

#include "Layout/Children.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// A grid of columns and rows sized by their content: a column is as wide as its widest child,
// unless it has a fill coefficient, in which case it shares what is left with the other filling
// columns (rows alike). Children may span cells, sit on layers (higher layers drawn above) and be
// nudged by an offset.
class SGridPanel : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	public:
		FSlot(int32 InColumn, int32 InRow, int32 InLayer)
			: Column(FMath::Max(0, InColumn)), Row(FMath::Max(0, InRow)), Layer(InLayer)
		{
		}
		FSlot& ColumnSpan(int32 InSpan)
		{
			ColumnSpanValue = FMath::Max(1, InSpan);
			InvalidateOwner();
			return *this;
		}
		FSlot& RowSpan(int32 InSpan)
		{
			RowSpanValue = FMath::Max(1, InSpan);
			InvalidateOwner();
			return *this;
		}
		FSlot& Nudge(const FVector2D& InNudge)
		{
			NudgeValue = InNudge;
			InvalidateOwner();
			return *this;
		}

		int32 Column = 0;
		int32 Row = 0;
		int32 Layer = 0;
		int32 ColumnSpanValue = 1;
		int32 RowSpanValue = 1;
		FVector2D NudgeValue = FVector2D::ZeroVector;
	};
	static FSlot& Slot(int32 Column, int32 Row, int32 Layer = 0) { return *new FSlot(Column, Row, Layer); }

	SLATE_BEGIN_ARGS(SGridPanel) {}
	SLATE_SUPPORTS_SLOT(FSlot)
	SLATE_ARGUMENT(TArray<float>, FillColumns)
	SLATE_ARGUMENT(TArray<float>, FillRows)
	SLATE_END_ARGS()

	SGridPanel();
	void Construct(const FArguments& InArgs);

	FSlot& AddSlot(int32 Column, int32 Row, int32 Layer = 0);
	bool RemoveSlot(const TSharedRef<SWidget>& SlotWidget);
	void ClearChildren();
	void SetColumnFill(int32 ColumnId, float Coefficient);
	void SetRowFill(int32 RowId, float Coefficient);
	void ClearFill();

	// SWidget
	FChildren* GetChildren() override { return &Children; }

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

private:
	// Column widths and row heights as the children want them.
	void ComputeDesiredCellSizes(TArray<float>& OutColumns, TArray<float>& OutRows) const;
	static void DistributeSizes(TArray<float>& Sizes, const TArray<float>& Fill, float Allotted);

	TPanelChildren<FSlot> Children;
	TArray<float> ColumnFill;
	TArray<float> RowFill;
	mutable TArray<float> ColumnSizes;
	mutable TArray<float> RowSizes;
};
