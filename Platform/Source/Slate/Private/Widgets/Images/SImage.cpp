/*
 * Shows one brush as a leaf widget. The desired size comes from the override when that is set,
 * otherwise from the brush's image size, and painting stretches the brush over whatever geometry
 * was allotted. Both setters replace an attribute and invalidate layout, since either one can
 * change the desired size.
 */
#include "Widgets/Images/SImage.h"

SImage::SImage()
{
	SetCanTick(false);
}

void SImage::Construct(const FArguments& InArgs)
{
	Image = InArgs._Image;
	ColorAndOpacity = InArgs._ColorAndOpacity;
	DesiredSizeOverride = InArgs._DesiredSizeOverride;
	// The brush behind a pointer can change its image size without telling anyone.
	SetVolatile(true);
}

void SImage::SetImage(const TAttribute<const FSlateBrush*>& InImage)
{
	Image = InImage;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SImage::SetDesiredSizeOverride(const TAttribute<TOptional<FVector2D>>& InOverride)
{
	DesiredSizeOverride = InOverride;
	Invalidate(EInvalidateWidgetReason::Layout);
}

FVector2D SImage::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const TOptional<FVector2D>& Override = DesiredSizeOverride.Get();
	if (Override.IsSet())
	{
		return Override.GetValue();
	}
	const FSlateBrush* Brush = Image.Get();
	// Without a brush the image asks for no space, and OnPaint draws nothing.
	return Brush ? Brush->ImageSize : FVector2D::ZeroVector;
}

int32 SImage::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
					  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FSlateBrush* Brush = Image.Get();
	if (Brush && Brush->DrawAs != ESlateBrushDrawType::NoDrawType)
	{
		// The three tints multiply per channel: alphas of 0.5, 0.5 and 1 draw at 0.25.
		const FLinearColor Tint = Brush->GetTint(InWidgetStyle) * ColorAndOpacity.Get().GetColor(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint();
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Brush, GetDrawEffect(bParentEnabled), Tint);
	}
	return LayerId;
}
