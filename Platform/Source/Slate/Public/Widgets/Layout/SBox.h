/*
 * Declares a single-child panel that adjusts the size its child asks for. It derives from SPanel,
 * so it owns its child slot and exposes it through GetChildren. The six size limits share one
 * private setter, SetSizeAttribute, whereas padding and alignment have their own paths.
 */
#pragma once

#include "Types/SlateStructs.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// One child, with its desired size overridden or bounded: a fixed width or height, minimum and
// maximum desired sizes, padding and alignment.
class SBox : public SPanel
{
public:
	// The size attributes have no initialiser here, so they start unset and put no limit on the
	// child; unlike SBorder, the default padding is zero.
	SLATE_BEGIN_ARGS(SBox)
		: _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(0.f)), _Content()
	{
	}
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ATTRIBUTE(FMargin, Padding)
	SLATE_ATTRIBUTE(FOptionalSize, WidthOverride)
	SLATE_ATTRIBUTE(FOptionalSize, HeightOverride)
	SLATE_ATTRIBUTE(FOptionalSize, MinDesiredWidth)
	SLATE_ATTRIBUTE(FOptionalSize, MinDesiredHeight)
	SLATE_ATTRIBUTE(FOptionalSize, MaxDesiredWidth)
	SLATE_ATTRIBUTE(FOptionalSize, MaxDesiredHeight)
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_END_ARGS()

	SBox();
	void Construct(const FArguments& InArgs);

	void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot[InContent]; }
	// The returned reference shares ownership, so the caller can keep the old child alive across a
	// later SetContent.
	TSharedRef<SWidget> GetContent() const { return ChildSlot.GetWidget(); }
	void SetHAlign(EHorizontalAlignment InHAlign) { ChildSlot.SetHorizontalAlignment(InHAlign); }
	void SetVAlign(EVerticalAlignment InVAlign) { ChildSlot.SetVerticalAlignment(InVAlign); }
	void SetPadding(const TAttribute<FMargin>& InPadding);
	// An FOptionalSize without a value means no override, which is not the same as 0: an explicit
	// 0 is a real width.
	void SetWidthOverride(const TAttribute<FOptionalSize>& InWidth) { SetSizeAttribute(WidthOverride, InWidth); }
	void SetHeightOverride(const TAttribute<FOptionalSize>& InHeight) { SetSizeAttribute(HeightOverride, InHeight); }
	// The minimum and maximum bound the child's wish rather than replace it: with a minimum of 50
	// and a maximum of 200, a wish of 30 becomes 50, 120 stays and 300 becomes 200.
	void SetMinDesiredWidth(const TAttribute<FOptionalSize>& InValue) { SetSizeAttribute(MinDesiredWidth, InValue); }
	void SetMinDesiredHeight(const TAttribute<FOptionalSize>& InValue) { SetSizeAttribute(MinDesiredHeight, InValue); }
	void SetMaxDesiredWidth(const TAttribute<FOptionalSize>& InValue) { SetSizeAttribute(MaxDesiredWidth, InValue); }
	void SetMaxDesiredHeight(const TAttribute<FOptionalSize>& InValue) { SetSizeAttribute(MaxDesiredHeight, InValue); }

	// SWidget
	FChildren* GetChildren() override { return &ChildSlot; }

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

private:
	// Target is a reference to one of the six size members, so a single body serves all their
	// setters; a new size limit should go through it too.
	void SetSizeAttribute(TAttribute<FOptionalSize>& Target, const TAttribute<FOptionalSize>& InValue);
	void UpdateVolatility();

	// Held by value, so the pointer GetChildren returns is valid only as long as the box itself.
	FSimpleSlot ChildSlot;
	TAttribute<FMargin> Padding;
	TAttribute<FOptionalSize> WidthOverride;
	TAttribute<FOptionalSize> HeightOverride;
	TAttribute<FOptionalSize> MinDesiredWidth;
	TAttribute<FOptionalSize> MinDesiredHeight;
	TAttribute<FOptionalSize> MaxDesiredWidth;
	TAttribute<FOptionalSize> MaxDesiredHeight;
};
