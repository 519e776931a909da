#pragma once

#include "Styling/SlateBrush.h"

// A brush that draws nothing.
struct FSlateNoResource : public FSlateBrush
{
	FSlateNoResource(const FVector2D& InImageSize = FVector2D::ZeroVector)
	{
		DrawAs = ESlateBrushDrawType::NoDrawType;
		ImageSize = InImageSize;
	}
};
