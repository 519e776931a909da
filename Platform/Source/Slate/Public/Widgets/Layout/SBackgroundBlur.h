#pragma once

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

// Blurs what is drawn beneath its box, then draws its child on top. The strength is the blur's
// standard deviation in slate units; with bApplyAlphaToBlur the widget's opacity is the blur's: a
// fading widget shows its blur at full strength, partly over what lies beneath.
class SBackgroundBlur : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SBackgroundBlur)
		: _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(2.f)), _bApplyAlphaToBlur(true), _BlurStrength(0.f), _Content()
	{
	}
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ATTRIBUTE(FMargin, Padding)
	SLATE_ARGUMENT(bool, bApplyAlphaToBlur)
	SLATE_ATTRIBUTE(float, BlurStrength)
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot[InContent]; }
	void SetBlurStrength(const TAttribute<float>& InStrength) { SetPaintAttribute(BlurStrength, InStrength); }
	void SetApplyAlphaToBlur(bool bInApply)
	{
		bApplyAlphaToBlur = bInApply;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
	void SetPadding(const TAttribute<FMargin>& InPadding);
	void SetHAlign(EHorizontalAlignment InHAlign) { ChildSlot.SetHorizontalAlignment(InHAlign); }
	void SetVAlign(EVerticalAlignment InVAlign) { ChildSlot.SetVerticalAlignment(InVAlign); }

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	bool HasBoundPaintAttributes() const override { return BlurStrength.IsBound(); }
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	TAttribute<FMargin> Padding;
	TAttribute<float> BlurStrength;
	bool bApplyAlphaToBlur = true;
};
