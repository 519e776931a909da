/*
 * Draws an optional brush behind a single padded child. Child size and padding are added and then
 * scaled to give the desired size, while arranging uses the padding alone, so the scale changes
 * what the border asks for and not how the child is placed in the space granted. The setters work
 * out volatility again from both layout attributes before they invalidate layout.
 */
#include "Widgets/Layout/SBorder.h"

#include "Layout/LayoutUtils.h"

void SBorder::Construct(const FArguments& InArgs)
{
	BorderImage = InArgs._BorderImage;
	BorderBackgroundColor = InArgs._BorderBackgroundColor;
	ColorAndOpacity = InArgs._ColorAndOpacity;
	ForegroundColor = InArgs._ForegroundColor;
	Padding = InArgs._Padding;
	DesiredSizeScale = InArgs._DesiredSizeScale;
	bShowEffectWhenDisabled = InArgs._ShowEffectWhenDisabled;
	SetVolatile(Padding.IsBound() || DesiredSizeScale.IsBound());
	ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign)[InArgs._Content.Widget];
}

void SBorder::SetPadding(const TAttribute<FMargin>& InPadding)
{
	Padding = InPadding;
	SetVolatile(Padding.IsBound() || DesiredSizeScale.IsBound());
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SBorder::SetDesiredSizeScale(const TAttribute<FVector2D>& InScale)
{
	DesiredSizeScale = InScale;
	SetVolatile(Padding.IsBound() || DesiredSizeScale.IsBound());
	Invalidate(EInvalidateWidgetReason::Layout);
}

FVector2D SBorder::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const SWidget& Child = ChildSlot.GetWidget().Get();
	const FVector2D Content = Child.GetVisibility() != EVisibility::Collapsed ? Child.GetDesiredSize() : FVector2D::ZeroVector;
	// The scale covers the padding too: a child 100 wide with 10 on each side and a scale of 0.5
	// asks for 60.
	return (Content + Padding.Get().GetDesiredSize()) * DesiredSizeScale.Get();
}

void SBorder::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	ArrangeSingleChild(AllottedGeometry, ArrangedChildren, ChildSlot.GetWidget(), ChildSlot.GetHorizontalAlignment(), ChildSlot.GetVerticalAlignment(),
					   Padding.Get());
}

int32 SBorder::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
					   int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// A null brush skips the box alone; the child is still painted.
	if (const FSlateBrush* Brush = BorderImage.Get())
	{
		const ESlateDrawEffect Effect = (bShowEffectWhenDisabled && !bParentEnabled) ? ESlateDrawEffect::DisabledEffect : ESlateDrawEffect::None;
		// The three colours multiply, so a brush alpha of 0.5 under an inherited alpha of 0.5,
		// with an opaque background colour, gives 0.25.
		const FLinearColor Tint = Brush->GetTint(InWidgetStyle) * BorderBackgroundColor.Get().GetColor(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint();
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Brush, Effect, Tint);
	}
	return PaintChildSlot(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}
