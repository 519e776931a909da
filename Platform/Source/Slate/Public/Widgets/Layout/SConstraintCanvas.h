#pragma once

#include "Layout/Children.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/Anchors.h"
#include "Widgets/SPanel.h"

// Children pinned to anchors in the canvas with offsets, drawn (and hit) in z-order: higher on
// top, equal z-orders in the order added. This is the layer widgets added to the viewport or to a
// player's screen live in.
class SConstraintCanvas : public SPanel
{
public:
	class FSlot : public TSlotBase<FSlot>
	{
	public:
		// Left and top from the anchor; with a stretched axis, right and bottom from the far anchor,
		// otherwise the width and height.
		FSlot& Offset(const FMargin& InOffset)
		{
			OffsetAttr = InOffset;
			InvalidateOwner();
			return *this;
		}
		FSlot& Anchors(const FAnchors& InAnchors)
		{
			AnchorsAttr = InAnchors;
			InvalidateOwner();
			return *this;
		}
		// Which point of the child sits on the anchor, as a fraction of its size.
		FSlot& Alignment(const FVector2D& InAlignment)
		{
			AlignmentAttr = InAlignment;
			InvalidateOwner();
			return *this;
		}
		// The child's desired size instead of the size in Offset.
		FSlot& AutoSize(bool bInAutoSize)
		{
			bAutoSize = bInAutoSize;
			InvalidateOwner();
			return *this;
		}
		FSlot& ZOrder(float InZOrder)
		{
			ZOrderValue = InZOrder;
			InvalidateOwner();
			return *this;
		}

		FMargin OffsetAttr = FMargin(0.f, 0.f, 1.f, 1.f);
		FAnchors AnchorsAttr;
		FVector2D AlignmentAttr = FVector2D::ZeroVector;
		float ZOrderValue = 0.f;
		bool bAutoSize = false;
	};
	static FSlot& Slot() { return *new FSlot(); }

	SLATE_BEGIN_ARGS(SConstraintCanvas) {}
	SLATE_SUPPORTS_SLOT(FSlot)
	SLATE_END_ARGS()

	SConstraintCanvas();
	void Construct(const FArguments& InArgs);

	FSlot& AddSlot();
	int32 RemoveSlot(const TSharedRef<SWidget>& SlotWidget);
	void ClearChildren();
	int32 NumSlots() const { return Children.Num(); }
	FSlot& GetSlot(int32 Index) { return Children[Index]; }
	// Puts the slots in z-order again after their z-orders changed.
	void SortByZOrder();

	// SWidget
	FChildren* GetChildren() override { return &Children; }

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

private:
	TPanelChildren<FSlot> Children;
};
