#pragma once

#include "Layout/Children.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// A grid whose cells are all the same size: as large as the largest child wants (at least the
// minimum), and sharing the space given equally. A collapsed child takes no cell of its own.
class SUniformGridPanel : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	public:
		FSlot(int32 InColumn, int32 InRow)
			: Column(FMath::Max(0, InColumn)), Row(FMath::Max(0, InRow))
		{
		}
		int32 Column = 0;
		int32 Row = 0;
	};
	static FSlot& Slot(int32 Column, int32 Row) { return *new FSlot(Column, Row); }

	SLATE_BEGIN_ARGS(SUniformGridPanel)
		: _SlotPadding(FMargin(0.f)), _MinDesiredSlotWidth(0.f), _MinDesiredSlotHeight(0.f)
	{
	}
	SLATE_SUPPORTS_SLOT(FSlot)
	SLATE_ATTRIBUTE(FMargin, SlotPadding)
	SLATE_ATTRIBUTE(float, MinDesiredSlotWidth)
	SLATE_ATTRIBUTE(float, MinDesiredSlotHeight)
	SLATE_END_ARGS()

	SUniformGridPanel();
	void Construct(const FArguments& InArgs);

	FSlot& AddSlot(int32 Column, int32 Row);
	bool RemoveSlot(const TSharedRef<SWidget>& SlotWidget);
	void ClearChildren();
	void SetSlotPadding(const TAttribute<FMargin>& InPadding);
	void SetMinDesiredSlotWidth(const TAttribute<float>& InWidth);
	void SetMinDesiredSlotHeight(const TAttribute<float>& InHeight);

	// SWidget
	FChildren* GetChildren() override { return &Children; }

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

private:
	TPanelChildren<FSlot> Children;
	TAttribute<FMargin> SlotPadding;
	TAttribute<float> MinDesiredSlotWidth;
	TAttribute<float> MinDesiredSlotHeight;
	mutable int32 NumColumns = 0;
	mutable int32 NumRows = 0;
};
