#pragma once

#include "Brushes/SlateNoResource.h"
#include "CoreTypes.h"
#include "Fonts/SlateFontInfo.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"

// Looks of the built-in widgets: brushes and colours read when the widget paints. Each is a plain
// value: a widget keeps its own copy, so a style changed after handing it over reaches no widget
// until it is handed over again.

struct FTextBlockStyle
{
	FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10.f);
	FSlateColor ColorAndOpacity = FSlateColor::UseForeground();
	// No shadow is drawn while the offset is zero or the shadow colour is fully transparent.
	FVector2D ShadowOffset = FVector2D::ZeroVector;
	FLinearColor ShadowColorAndOpacity = FLinearColor::Transparent;

	FTextBlockStyle& SetFont(const FSlateFontInfo& InFont)
	{
		Font = InFont;
		return *this;
	}
	FTextBlockStyle& SetFontSize(float InSize)
	{
		Font.Size = InSize;
		return *this;
	}
	FTextBlockStyle& SetColorAndOpacity(const FSlateColor& InColor)
	{
		ColorAndOpacity = InColor;
		return *this;
	}
	FTextBlockStyle& SetShadowOffset(const FVector2D& InOffset)
	{
		ShadowOffset = InOffset;
		return *this;
	}
	FTextBlockStyle& SetShadowColorAndOpacity(const FLinearColor& InColor)
	{
		ShadowColorAndOpacity = InColor;
		return *this;
	}

	static const FTextBlockStyle& GetDefault()
	{
		static const FTextBlockStyle Default;
		return Default;
	}
};

struct FScrollBarStyle
{
	FSlateBrush BackgroundBrush = FSlateNoResource();
	// Plain white, tinted by the widget: a visible thumb without any texture.
	FSlateBrush ThumbBrush;
	FLinearColor ThumbColor = FLinearColor(1.f, 1.f, 1.f, 0.5f);

	FScrollBarStyle& SetBackgroundBrush(const FSlateBrush& InBrush)
	{
		BackgroundBrush = InBrush;
		return *this;
	}
	FScrollBarStyle& SetThumbBrush(const FSlateBrush& InBrush)
	{
		ThumbBrush = InBrush;
		return *this;
	}
	FScrollBarStyle& SetThumbColor(const FLinearColor& InColor)
	{
		ThumbColor = InColor;
		return *this;
	}

	static const FScrollBarStyle& GetDefault()
	{
		static const FScrollBarStyle Default;
		return Default;
	}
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

	FScrollBoxStyle& SetTopShadowBrush(const FSlateBrush& InBrush)
	{
		TopShadowBrush = InBrush;
		return *this;
	}
	FScrollBoxStyle& SetBottomShadowBrush(const FSlateBrush& InBrush)
	{
		BottomShadowBrush = InBrush;
		return *this;
	}
	FScrollBoxStyle& SetLeftShadowBrush(const FSlateBrush& InBrush)
	{
		LeftShadowBrush = InBrush;
		return *this;
	}
	FScrollBoxStyle& SetRightShadowBrush(const FSlateBrush& InBrush)
	{
		RightShadowBrush = InBrush;
		return *this;
	}

	static const FScrollBoxStyle& GetDefault()
	{
		static const FScrollBoxStyle Default;
		return Default;
	}
};

struct FProgressBarStyle
{
	FSlateBrush BackgroundImage;
	// Stretched over the filled share of the bar, tinted by the bar's fill colour.
	FSlateBrush FillImage;
	// Slides along the bar while it shows no percentage.
	FSlateBrush MarqueeImage;

	FProgressBarStyle()
	{
		BackgroundImage.TintColor = FSlateColor(FLinearColor(0.1f, 0.1f, 0.1f, 1.f));
		MarqueeImage.ImageSize = FVector2D(20.f, 12.f);
	}

	FProgressBarStyle& SetBackgroundImage(const FSlateBrush& InBrush)
	{
		BackgroundImage = InBrush;
		return *this;
	}
	FProgressBarStyle& SetFillImage(const FSlateBrush& InBrush)
	{
		FillImage = InBrush;
		return *this;
	}
	FProgressBarStyle& SetMarqueeImage(const FSlateBrush& InBrush)
	{
		MarqueeImage = InBrush;
		return *this;
	}

	static const FProgressBarStyle& GetDefault()
	{
		static const FProgressBarStyle Default;
		return Default;
	}
};

struct FEditableTextStyle
{
	FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 9.f);
	FSlateColor ColorAndOpacity = FSlateColor::UseForeground();
	FSlateBrush BackgroundImageSelected;
	// Behind text still being composed by an input method.
	FSlateBrush BackgroundImageComposing;
	FSlateBrush CaretImage;
	float CaretWidth = 2.f;

	FEditableTextStyle()
	{
		BackgroundImageSelected.TintColor = FSlateColor(FLinearColor(0.2f, 0.4f, 0.9f, 0.6f));
		BackgroundImageComposing.TintColor = FSlateColor(FLinearColor(1.f, 1.f, 1.f, 0.2f));
	}

	FEditableTextStyle& SetFont(const FSlateFontInfo& InFont)
	{
		Font = InFont;
		return *this;
	}
	FEditableTextStyle& SetFontSize(float InSize)
	{
		Font.Size = InSize;
		return *this;
	}
	FEditableTextStyle& SetColorAndOpacity(const FSlateColor& InColor)
	{
		ColorAndOpacity = InColor;
		return *this;
	}
	FEditableTextStyle& SetBackgroundImageSelected(const FSlateBrush& InBrush)
	{
		BackgroundImageSelected = InBrush;
		return *this;
	}
	FEditableTextStyle& SetBackgroundImageComposing(const FSlateBrush& InBrush)
	{
		BackgroundImageComposing = InBrush;
		return *this;
	}
	FEditableTextStyle& SetCaretImage(const FSlateBrush& InBrush)
	{
		CaretImage = InBrush;
		return *this;
	}

	static const FEditableTextStyle& GetDefault()
	{
		static const FEditableTextStyle Default;
		return Default;
	}
};
