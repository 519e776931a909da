#pragma once

#include "Layout/Children.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// Children stacked on top of each other, each filling the overlay as its slot aligns it; later
// slots (and higher z-orders) draw above earlier ones and are hit first.
class SOverlay : public SPanel
{
public:
	class FOverlaySlot : public TBasicLayoutWidgetSlot<FOverlaySlot>
	{
	public:
		explicit FOverlaySlot(int32 InZOrder = 0)
			: ZOrder(InZOrder)
		{
		}
		int32 GetZOrder() const { return ZOrder; }
		int32 ZOrder = 0;
	};

	static FOverlaySlot& Slot(int32 ZOrder = 0) { return *new FOverlaySlot(ZOrder); }

	SLATE_BEGIN_ARGS(SOverlay) {}
	SLATE_SUPPORTS_SLOT(FOverlaySlot)
	SLATE_END_ARGS()

	SOverlay();
	void Construct(const FArguments& InArgs);

	// A slot at the z-order (INDEX_NONE: above all); among equal z-orders, later slots go on top.
	FOverlaySlot& AddSlot(int32 ZOrder = INDEX_NONE);
	bool RemoveSlot(const TSharedRef<SWidget>& Widget);
	// The slot with the given z-order, if any.
	bool RemoveSlot(int32 ZOrder);
	void ClearChildren();
	int32 GetNumWidgets() const { return Children.Num(); }
	FOverlaySlot& GetSlot(int32 Index) { return Children[Index]; }

	// SWidget
	FChildren* GetChildren() override { return &Children; }

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

	TPanelChildren<FOverlaySlot> Children;
};
