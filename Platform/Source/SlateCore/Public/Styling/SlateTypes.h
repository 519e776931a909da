#pragma once

#include "Brushes/SlateNoResource.h"
#include "CoreTypes.h"
#include "Fonts/SlateFontInfo.h"
#include "Math/Color.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"

// Looks of the built-in widgets: brushes and colours read when the widget paints.

struct FScrollBarStyle
{
	FSlateBrush BackgroundBrush = FSlateNoResource();
	// Plain white, tinted by the widget: a visible thumb without any texture.
	FSlateBrush ThumbBrush;
	FLinearColor ThumbColor = FLinearColor(1.f, 1.f, 1.f, 0.5f);
};

struct FScrollBoxStyle
{
	// Drawn along an edge when there is more content beyond it.
	FSlateBrush TopShadowBrush = FSlateNoResource();
	FSlateBrush BottomShadowBrush = FSlateNoResource();
	FSlateBrush LeftShadowBrush = FSlateNoResource();
	FSlateBrush RightShadowBrush = FSlateNoResource();
	float ShadowSize = 16.f;
	FScrollBarStyle BarStyle;
};

struct FProgressBarStyle
{
	FSlateBrush BackgroundImage;
	FSlateBrush FillImage;
	FSlateBrush MarqueeImage;

	FProgressBarStyle()
	{
		BackgroundImage.TintColor = FSlateColor(FLinearColor(0.1f, 0.1f, 0.1f, 1.f));
		MarqueeImage.ImageSize = FVector2D(20.f, 12.f);
	}
};

struct FEditableTextStyle
{
	FSlateColor ColorAndOpacity = FSlateColor::UseForeground();
	FSlateBrush BackgroundImageSelected;
	FSlateBrush CaretImage;
	float CaretWidth = 2.f;

	FEditableTextStyle() { BackgroundImageSelected.TintColor = FSlateColor(FLinearColor(0.2f, 0.4f, 0.9f, 0.6f)); }
};
