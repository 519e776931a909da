/*
 * Declares a single-child container that paints a brush behind its content. Its setters fall into
 * two groups: brush, background colour and the disabled effect change only what is painted, while
 * padding, alignment and size scale affect layout. A new property has to join the right group, or
 * the widget may keep a stale picture or a stale size.
 */
#pragma once

#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

// A brush drawn behind one padded, aligned child, tinted by the background colour; the child is
// tinted by ColorAndOpacity and inherits ForegroundColor.
class SBorder : public SCompoundWidget
{
public:
	// The default padding of 2 applies to each side, so it takes 4 units from the width and 4 from
	// the height; pass FMargin(0.f) for a child flush with the edges.
	SLATE_BEGIN_ARGS(SBorder)
		: _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(2.f)), _BorderImage(nullptr), _BorderBackgroundColor(FLinearColor::White),
		  _ColorAndOpacity(FLinearColor::White), _DesiredSizeScale(FVector2D(1.f, 1.f)), _Content()
	{
	}
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ATTRIBUTE(FMargin, Padding)
	SLATE_ATTRIBUTE(const FSlateBrush*, BorderImage)
	SLATE_ATTRIBUTE(FSlateColor, BorderBackgroundColor)
	SLATE_ATTRIBUTE(FLinearColor, ColorAndOpacity)
	SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
	SLATE_ATTRIBUTE(FVector2D, DesiredSizeScale)
	SLATE_ARGUMENT(bool, ShowEffectWhenDisabled)
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	// TSharedRef cannot be null, so emptying the border takes a placeholder widget rather than a
	// null pointer.
	void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot[InContent]; }
	TSharedRef<SWidget> GetContent() const { return ChildSlot.GetWidget(); }
	void SetBorderImage(const TAttribute<const FSlateBrush*>& InBorderImage) { SetPaintAttribute(BorderImage, InBorderImage); }
	void SetBorderBackgroundColor(const TAttribute<FSlateColor>& InColor) { SetPaintAttribute(BorderBackgroundColor, InColor); }
	void SetPadding(const TAttribute<FMargin>& InPadding);
	void SetHAlign(EHorizontalAlignment InHAlign) { ChildSlot.SetHorizontalAlignment(InHAlign); }
	void SetVAlign(EVerticalAlignment InVAlign) { ChildSlot.SetVerticalAlignment(InVAlign); }
	void SetDesiredSizeScale(const TAttribute<FVector2D>& InScale);
	void SetShowEffectWhenDisabled(bool bInShow)
	{
		bShowEffectWhenDisabled = bInShow;
		// The flag has no effect on size, so a repaint is requested without a new layout.
		Invalidate(EInvalidateWidgetReason::Paint);
	}

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	// Covers just the attributes set through SetPaintAttribute, whose bound getters can change
	// without a setter call. Padding and DesiredSizeScale are layout inputs and do not belong
	// here.
	bool HasBoundPaintAttributes() const override { return BorderImage.IsBound() || BorderBackgroundColor.IsBound(); }
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	// Not owned: whoever supplies the brush must keep it alive for as long as the border may paint
	// it.
	TAttribute<const FSlateBrush*> BorderImage;
	TAttribute<FSlateColor> BorderBackgroundColor;
	TAttribute<FMargin> Padding;
	TAttribute<FVector2D> DesiredSizeScale;
	bool bShowEffectWhenDisabled = true;
};
