#pragma once

#include "Layout/Children.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// Children in a line that wraps onto the next when it would pass the wrap size: the preferred size
// given, or the width the box is given when UseAllottedSize is set (vertical boxes wrap columns).
class SWrapBox : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	public:
		FSlot()
			: TBasicLayoutWidgetSlot<FSlot>(HAlign_Fill, VAlign_Fill)
		{
		}
		// Stretch to the end of the line this child ends.
		FSlot& FillEmptySpace(bool bInFill)
		{
			bFillEmptySpace = bInFill;
			InvalidateOwner();
			return *this;
		}
		// Start a new line with this child.
		FSlot& ForceNewLine(bool bInForce)
		{
			bForceNewLine = bInForce;
			InvalidateOwner();
			return *this;
		}
		bool bFillEmptySpace = false;
		bool bForceNewLine = false;
	};
	static FSlot& Slot() { return *new FSlot(); }

	SLATE_BEGIN_ARGS(SWrapBox)
		: _PreferredSize(100.f), _InnerSlotPadding(FVector2D::ZeroVector), _UseAllottedSize(false), _Orientation(Orient_Horizontal)
	{
	}
	SLATE_SUPPORTS_SLOT(FSlot)
	SLATE_ATTRIBUTE(float, PreferredSize)
	SLATE_ARGUMENT(FVector2D, InnerSlotPadding)
	SLATE_ARGUMENT(bool, UseAllottedSize)
	SLATE_ARGUMENT(EOrientation, Orientation)
	SLATE_END_ARGS()

	SWrapBox();
	void Construct(const FArguments& InArgs);

	FSlot& AddSlot();
	int32 RemoveSlot(const TSharedRef<SWidget>& SlotWidget);
	void ClearChildren();
	void SetInnerSlotPadding(const FVector2D& InPadding);
	void SetWrapSize(const TAttribute<float>& InWrapSize);
	void SetUseAllottedSize(bool bInUseAllottedSize);
	void SetOrientation(EOrientation InOrientation);

	// SWidget
	FChildren* GetChildren() override { return &Children; }

protected:
	// SWidget
	void CacheVolatileState() override;
	bool PollsEachPrepass() const override { return bUseAllottedSize; }
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

private:
	float GetWrapSize() const;
	// Lays the children out in lines of at most WrapSize; calls Place for each with its box.
	template <typename PlaceType>
	FVector2D Flow(float WrapSize, PlaceType&& Place) const;

	TPanelChildren<FSlot> Children;
	TAttribute<float> PreferredSize;
	FVector2D InnerSlotPadding = FVector2D::ZeroVector;
	EOrientation Orientation = Orient_Horizontal;
	bool bUseAllottedSize = false;
	mutable float LastAllottedSize = 0.f;
	float WrapSizeOfLastLayout = -1.f;
};
