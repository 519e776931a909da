/*
 * Declares a leaf widget that paints one brush, with brush, tint and size override held as
 * attributes that are either fixed values or bound getters.
 */
#pragma once

#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// A brush drawn over the widget's box, tinted; it wants the brush's image size.
class SImage : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SImage)
		: _Image(nullptr), _ColorAndOpacity(FLinearColor::White)
	{
	}
	SLATE_ATTRIBUTE(const FSlateBrush*, Image)
	SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
	SLATE_ATTRIBUTE(TOptional<FVector2D>, DesiredSizeOverride)
	SLATE_END_ARGS()

	SImage();
	void Construct(const FArguments& InArgs);

	void SetImage(const TAttribute<const FSlateBrush*>& InImage);
	// Evaluates the attribute, so a bound getter runs on each call; the result can be null, which
	// is the declared default.
	const FSlateBrush* GetImage() const { return Image.Get(); }
	void SetColorAndOpacity(const TAttribute<FSlateColor>& InColorAndOpacity) { SetPaintAttribute(ColorAndOpacity, InColorAndOpacity); }
	void SetDesiredSizeOverride(const TAttribute<TOptional<FVector2D>>& InOverride);

protected:
	// SWidget
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	// A bound getter can return a new brush or tint without any setter being called, so either
	// binding counts; the size override concerns layout and is left out.
	bool HasBoundPaintAttributes() const override { return ColorAndOpacity.IsBound() || Image.IsBound(); }
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	// The raw pointer does not own the brush, so its supplier must keep it alive while the image
	// uses it.
	TAttribute<const FSlateBrush*> Image;
	TAttribute<FSlateColor> ColorAndOpacity;
	TAttribute<TOptional<FVector2D>> DesiredSizeOverride;
};
