/*
 * Holds what a progress bar is drawn from: a style, a fill direction and three attributes for
 * percentage, colour and border padding. The attributes may be bound, so their values can change
 * between paints without a setter call. Their setters go through SetPaintAttribute, the fill type
 * asks for a repaint itself, and only a new style asks for layout.
 */
#pragma once

#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// A bar filled to a percentage in the direction of its fill type; with no percentage it shows a
// marquee sliding across, for progress of unknown length.
class SProgressBar : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SProgressBar)
		: _Style(nullptr), _BarFillType(EProgressBarFillType::LeftToRight), _FillColorAndOpacity(FLinearColor::White), _BorderPadding(FVector2D(1.f, 0.f))
	{
	}
	SLATE_STYLE_ARGUMENT(FProgressBarStyle, Style)
	SLATE_ARGUMENT(EProgressBarFillType, BarFillType)
	// Unset: the marquee.
	SLATE_ATTRIBUTE(TOptional<float>, Percent)
	SLATE_ATTRIBUTE(FSlateColor, FillColorAndOpacity)
	SLATE_ATTRIBUTE(FVector2D, BorderPadding)
	SLATE_END_ARGS()

	SProgressBar();
	void Construct(const FArguments& InArgs);

	void SetPercent(const TAttribute<TOptional<float>>& InPercent) { SetPaintAttribute(Percent, InPercent); }
	// May come back unset, which is the marquee state, so check it before reading the number.
	TOptional<float> GetPercent() const { return Percent.Get(); }
	void SetStyle(const FProgressBarStyle* InStyle)
	{
		// The style is copied, so the caller's object need not outlive this call; null gives a
		// default-constructed style.
		Style = InStyle ? *InStyle : FProgressBarStyle();
		Invalidate(EInvalidateWidgetReason::Layout);
	}
	void SetBarFillType(EProgressBarFillType InFillType)
	{
		BarFillType = InFillType;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
	void SetFillColorAndOpacity(const TAttribute<FSlateColor>& InColor) { SetPaintAttribute(FillColorAndOpacity, InColor); }
	void SetBorderPadding(const TAttribute<FVector2D>& InPadding) { SetPaintAttribute(BorderPadding, InPadding); }

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	// One bound attribute is enough: a bound value can change with no setter running to invalidate
	// the widget.
	bool HasBoundPaintAttributes() const override { return Percent.IsBound() || FillColorAndOpacity.IsBound() || BorderPadding.IsBound(); }
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	FProgressBarStyle Style;
	EProgressBarFillType BarFillType = EProgressBarFillType::LeftToRight;
	TAttribute<TOptional<float>> Percent;
	TAttribute<FSlateColor> FillColorAndOpacity;
	TAttribute<FVector2D> BorderPadding;
};
