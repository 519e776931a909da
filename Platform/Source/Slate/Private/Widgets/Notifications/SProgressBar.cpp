/*
 * Paints a background and, one layer above it, either a fill or a moving marquee. OnPaint chooses
 * by whether Percent holds a value: a set value scales the fill along the direction in
 * BarFillType, and an unset one shows the marquee. Both are kept within the area left by
 * BorderPadding.
 */
#include "Widgets/Notifications/SProgressBar.h"

SProgressBar::SProgressBar()
{
	SetCanTick(false);
}

void SProgressBar::Construct(const FArguments& InArgs)
{
	// The style is copied, so later changes to the caller's object do not reach the bar; a null
	// pointer gives a default style.
	Style = InArgs._Style ? *InArgs._Style : FProgressBarStyle();
	BarFillType = InArgs._BarFillType;
	Percent = InArgs._Percent;
	FillColorAndOpacity = InArgs._FillColorAndOpacity;
	BorderPadding = InArgs._BorderPadding;
}

// Takes the largest width and height over the three images, whichever of them is being painted;
// BorderPadding is not added.
FVector2D SProgressBar::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	return FVector2D::Max(Style.MarqueeImage.ImageSize, FVector2D::Max(Style.BackgroundImage.ImageSize, Style.FillImage.ImageSize));
}

int32 SProgressBar::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
							int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const ESlateDrawEffect Effect = GetDrawEffect(bParentEnabled);
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Style.BackgroundImage, Effect,
							   Style.BackgroundImage.GetTint(InWidgetStyle) * Tint);

	const FVector2D Padding = BorderPadding.Get();
	// Padding larger than the bar gives an empty area instead of a negative size.
	const FVector2D Inner = FVector2D::Max(AllottedGeometry.GetLocalSize() - Padding * 2.f, FVector2D::ZeroVector);
	const FLinearColor FillTint = FillColorAndOpacity.Get().GetColor(InWidgetStyle) * Tint;
	const TOptional<float> Current = Percent.Get();
	if (Current.IsSet())
	{
		const float Fraction = FMath::Clamp(Current.GetValue(), 0.f, 1.f);
		FVector2D Position = Padding;
		FVector2D Size = Inner;
		switch (BarFillType)
		{
			case EProgressBarFillType::RightToLeft:
				Size.X = Inner.X * Fraction;
				// The shift keeps the right edge fixed: with an inner width of 200 and a fraction
				// of 0.25, the fill is 50 wide and moves by 150. Filling from the centre moves it
				// by half of that, 75.
				Position.X += Inner.X - Size.X;
				break;
			case EProgressBarFillType::FillFromCenter:
				Size.X = Inner.X * Fraction;
				Position.X += (Inner.X - Size.X) * 0.5f;
				break;
			case EProgressBarFillType::TopToBottom:
				Size.Y = Inner.Y * Fraction;
				break;
			case EProgressBarFillType::BottomToTop:
				Size.Y = Inner.Y * Fraction;
				Position.Y += Inner.Y - Size.Y;
				break;
			default:
				Size.X = Inner.X * Fraction;
				break;
		}
		if (Size.X > 0.f && Size.Y > 0.f)
		{
			FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(Position, Size), &Style.FillImage, Effect,
									   Style.FillImage.GetTint(InWidgetStyle) * FillTint);
		}
	}
	else
	{
		// The marquee crosses the bar once a second, by the application's clock.
		const float Width = FMath::Min(Style.MarqueeImage.ImageSize.X, Inner.X);
		const float Phase = (float)FMath::Fmod(Args.GetCurrentTime(), 1.0);
		// Starts wholly left of the inner area and ends wholly right of it. With no padding, inner
		// width 200 and marquee width 40, X runs from -40 towards 200; at phase 0.1 it is -16, and
		// clipping leaves 0 to 24.
		const float X = Padding.X + (Inner.X + Width) * Phase - Width;
		const float Left = FMath::Max(X, Padding.X);
		const float Right = FMath::Min(X + Width, Padding.X + Inner.X);
		if (Right > Left)
		{
			FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FVector2D(Left, Padding.Y), FVector2D(Right - Left, Inner.Y)),
									   &Style.MarqueeImage, Effect, Style.MarqueeImage.GetTint(InWidgetStyle) * FillTint);
		}
	}
	// The upper layer is reported as used even when nothing was drawn on it.
	return LayerId + 1;
}
