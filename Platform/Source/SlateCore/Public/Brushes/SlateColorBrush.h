/*
 * Sets only the tint; everything else about the brush stays as FSlateBrush's defaults leave it.
 */
#pragma once

#include "Styling/SlateBrush.h"

// A plain rectangle of one colour.
struct FSlateColorBrush : public FSlateBrush
{
	// Explicit, so a bare colour never silently converts to a brush.
	explicit FSlateColorBrush(const FLinearColor& InColor)
	{
		TintColor = FSlateColor(InColor);
	}
	explicit FSlateColorBrush(const FColor& InColor)
	{
		TintColor = FSlateColor(InColor);
	}
	explicit FSlateColorBrush(const FSlateColor& InColor)
	{
		TintColor = InColor;
	}
};
