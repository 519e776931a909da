/*
 * Blurs what lies behind the widget and draws a single padded child above the blur. Measuring adds
 * the padding to the child's desired size, arranging places the child inside that same padding,
 * and painting emits the blur first and then the child one layer higher, so the child itself stays
 * sharp.
 */
#include "Widgets/Layout/SBackgroundBlur.h"

#include "Layout/LayoutUtils.h"

void SBackgroundBlur::Construct(const FArguments& InArgs)
{
	Padding = InArgs._Padding;
	BlurStrength = InArgs._BlurStrength;
	bApplyAlphaToBlur = InArgs._bApplyAlphaToBlur;
	// A bound padding can change its value without SetPadding being called, so no invalidation
	// would announce it; volatility covers that case.
	SetVolatile(Padding.IsBound());
	ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign)[InArgs._Content.Widget];
}

void SBackgroundBlur::SetPadding(const TAttribute<FMargin>& InPadding)
{
	Padding = InPadding;
	SetVolatile(Padding.IsBound());
	Invalidate(EInvalidateWidgetReason::Layout);
}

FVector2D SBackgroundBlur::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const SWidget& Child = ChildSlot.GetWidget().Get();
	// A collapsed child counts as zero but the padding stays: 8 units on each side still ask for
	// 16 by 16.
	const FVector2D Content = Child.GetVisibility() != EVisibility::Collapsed ? Child.GetDesiredSize() : FVector2D::ZeroVector;
	return Content + Padding.Get().GetDesiredSize();
}

void SBackgroundBlur::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	ArrangeSingleChild(AllottedGeometry, ArrangedChildren, ChildSlot.GetWidget(), ChildSlot.GetHorizontalAlignment(), ChildSlot.GetVerticalAlignment(),
					   Padding.Get());
}

int32 SBackgroundBlur::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
							   FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// A widget fading shows its blur fading, not a weaker blur made anew for every step of the fade.
	const float Opacity = bApplyAlphaToBlur ? InWidgetStyle.GetColorAndOpacityTint().A : 1.f;
	FSlateDrawElement::MakeBlur(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), BlurStrength.Get(), Opacity);
	return PaintChildSlot(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, InWidgetStyle, bParentEnabled);
}
