#pragma once

#include "Styling/SlateBrush.h"

// An image drawn whole at ImageSize, tinted.
struct FSlateImageBrush : public FSlateBrush
{
	FSlateImageBrush(TSharedPtr<FSlateTextureData> InTexture, const FVector2D& InImageSize, const FLinearColor& InTint = FLinearColor::White)
	{
		SetTextureData(InTexture);
		ImageSize = InImageSize;
		TintColor = FSlateColor(InTint);
	}
};

// A nine-slice box: Margin as fractions of the image.
struct FSlateBoxBrush : public FSlateBrush
{
	FSlateBoxBrush(TSharedPtr<FSlateTextureData> InTexture, const FMargin& InMargin, const FLinearColor& InTint = FLinearColor::White)
	{
		SetTextureData(InTexture);
		if (InTexture)
		{
			ImageSize = FVector2D((float)InTexture->GetWidth(), (float)InTexture->GetHeight());
		}
		Margin = InMargin;
		TintColor = FSlateColor(InTint);
		DrawAs = ESlateBrushDrawType::Box;
	}
};

// A nine-slice frame whose centre is left empty.
struct FSlateBorderBrush : public FSlateBoxBrush
{
	FSlateBorderBrush(TSharedPtr<FSlateTextureData> InTexture, const FMargin& InMargin, const FLinearColor& InTint = FLinearColor::White)
		: FSlateBoxBrush(InTexture, InMargin, InTint)
	{
		DrawAs = ESlateBrushDrawType::Border;
	}
};
