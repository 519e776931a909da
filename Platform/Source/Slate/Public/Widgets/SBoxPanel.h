/*
 * Implements rows and columns as one panel that knows its orientation; the two concrete boxes only
 * fix that axis and offer declarative slots. Slots declared in the arguments pass through
 * Construct into Children, while AddSlot and InsertSlot serve a box that already exists. The
 * public sizing calls of a slot all end in a few private setters, which invalidate the owner so
 * that the change reaches layout.
 */
#pragma once

#include "Layout/Children.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// Children in a row (SHorizontalBox) or a column (SVerticalBox). A slot either takes what its
// child wants along the axis (Auto) or a share of what is left (Fill, by weight); MaxSize caps
// either. Across the axis each child is aligned in the full extent.
class SBoxPanel : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	public:
		enum class ESizeRule : uint8
		{
			Auto,
			Fill,
		};

		FSlot()
			: TBasicLayoutWidgetSlot<FSlot>(HAlign_Fill, VAlign_Fill)
		{
		}

		// The Width and Height names lead to the same setters, because a slot does not know its
		// box's axis: AutoHeight in a row still governs the width.
		FSlot& AutoWidth() { return SetAuto(); }
		FSlot& AutoHeight() { return SetAuto(); }
		FSlot& FillWidth(float Weight) { return SetFill(Weight); }
		FSlot& FillHeight(float Weight) { return SetFill(Weight); }
		FSlot& MaxWidth(float InMax) { return SetMax(InMax); }
		FSlot& MaxHeight(float InMax) { return SetMax(InMax); }

		void SetAutoSize() { SetAuto(); }
		void SetFillSize(float Weight) { SetFill(Weight); }
		void SetMaxSize(float InMax) { SetMax(InMax); }
		ESizeRule GetSizeRule() const { return SizeRule; }
		float GetFillWeight() const { return FillWeight; }
		// 0: no maximum.
		float GetMaxSize() const { return MaxSize; }

	private:
		FSlot& SetAuto()
		{
			// FillWeight keeps its old value, so GetFillWeight means something only while the size
			// rule is Fill.
			SizeRule = ESizeRule::Auto;
			InvalidateOwner();
			return *this;
		}
		FSlot& SetFill(float Weight)
		{
			SizeRule = ESizeRule::Fill;
			FillWeight = FMath::Max(Weight, 0.f);
			InvalidateOwner();
			return *this;
		}
		FSlot& SetMax(float InMax)
		{
			// A negative cap becomes 0, which stands for no maximum: SetMaxSize(-5) lifts the cap
			// instead of shrinking the child to nothing.
			MaxSize = FMath::Max(InMax, 0.f);
			InvalidateOwner();
			return *this;
		}

		ESizeRule SizeRule = ESizeRule::Fill;
		float FillWeight = 1.f;
		float MaxSize = 0.f;
	};

	FSlot& AddSlot();
	FSlot& InsertSlot(int32 Index);
	int32 RemoveSlot(const TSharedRef<SWidget>& SlotWidget);
	void ClearChildren();
	int32 NumSlots() const { return Children.Num(); }
	FSlot& GetSlot(int32 Index) { return Children[Index]; }

	// SWidget
	FChildren* GetChildren() override { return &Children; }

protected:
	explicit SBoxPanel(EOrientation InOrientation);
	// Non-const because unique pointers cannot be copied, only moved out of the array.
	void ConstructSlots(TArray<TUniquePtr<FSlot>>& InSlots) { Children.AddSlots(InSlots); }

	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

	TPanelChildren<FSlot> Children;
	EOrientation Orientation;
};

class SHorizontalBox : public SBoxPanel
{
public:
	static FSlot& Slot() { return *new FSlot(); }

	SLATE_BEGIN_ARGS(SHorizontalBox) {}
	SLATE_SUPPORTS_SLOT(FSlot)
	SLATE_END_ARGS()

	SHorizontalBox()
		: SBoxPanel(Orient_Horizontal)
	{
	}
	void Construct(const FArguments& InArgs) { ConstructSlots(InArgs.Slots); }
};

class SVerticalBox : public SBoxPanel
{
public:
	static FSlot& Slot() { return *new FSlot(); }

	SLATE_BEGIN_ARGS(SVerticalBox) {}
	SLATE_SUPPORTS_SLOT(FSlot)
	SLATE_END_ARGS()

	SVerticalBox()
		: SBoxPanel(Orient_Vertical)
	{
	}
	void Construct(const FArguments& InArgs) { ConstructSlots(InArgs.Slots); }
};
