#pragma once

#include "CoreTypes.h"
#include "Math/Color.h"
#include "Math/Margin.h"
#include "Math/Vector2D.h"
#include "Styling/SlateColor.h"
#include "Styling/WidgetStyle.h"
#include "Templates/SharedPointer.h"
#include "Textures/SlateTextureData.h"
#include "UObject/NameTypes.h"

class UObject;

namespace ESlateBrushDrawType
{
	enum Type : uint8
	{
		// Draws nothing.
		NoDrawType,
		// Nine-slice: the corners keep their size, the edges stretch along one axis, the centre along both.
		Box,
		// As Box without the centre.
		Border,
		// The whole image stretched over the geometry.
		Image,
	};
}

// Image brushes only: repeat the image every ImageSize along the axis instead of stretching it.
namespace ESlateBrushTileType
{
	enum Type : uint8
	{
		NoTile,
		Horizontal,
		Vertical,
		Both,
	};
}

// How to draw a rectangle: a texture (or, without one, plain white) with a tint, drawn whole or as
// nine slices whose Margin is given as fractions of the image. Painting code folds the tint into the
// colour it passes to FSlateDrawElement::MakeBox: GetTint(Style) * Style.GetColorAndOpacityTint().
struct FSlateBrush
{
	FVector2D ImageSize = FVector2D(32.f, 32.f);
	// Left, top, right and bottom slice lines as fractions (0..1) of the image.
	FMargin Margin;
	FSlateColor TintColor = FSlateColor(FLinearColor::White);
	ESlateBrushDrawType::Type DrawAs = ESlateBrushDrawType::Image;
	ESlateBrushTileType::Type Tiling = ESlateBrushTileType::NoTile;
	FName ResourceName;

	FSlateBrush() = default;
	virtual ~FSlateBrush() = default;
	FSlateBrush(const FSlateBrush&) = default;
	FSlateBrush& operator=(const FSlateBrush&) = default;

	FLinearColor GetTint(const FWidgetStyle& InWidgetStyle) const { return TintColor.GetColor(InWidgetStyle); }
	const FVector2D& GetImageSize() const { return ImageSize; }
	const FMargin& GetMargin() const { return Margin; }
	ESlateBrushDrawType::Type GetDrawType() const { return DrawAs; }
	FName GetResourceName() const { return ResourceName; }

	UObject* GetResourceObject() const { return ResourceObject; }
	void SetResourceObject(UObject* InResourceObject) { ResourceObject = InResourceObject; }
	const TSharedPtr<FSlateTextureData>& GetTextureData() const { return TextureData; }
	void SetTextureData(TSharedPtr<FSlateTextureData> InTextureData) { TextureData = InTextureData; }
	// The pixels to draw: the texture set here, else what the resource object resolves to; null for plain white.
	const FSlateTextureData* GetRenderTexture() const
	{
		if (TextureData && TextureData->IsValid())
		{
			return TextureData.Get();
		}
		return ResourceObject ? FSlateTextureData::ResolveResource(ResourceObject) : nullptr;
	}

	bool operator==(const FSlateBrush& O) const
	{
		return ImageSize == O.ImageSize && Margin == O.Margin && TintColor == O.TintColor && DrawAs == O.DrawAs && Tiling == O.Tiling &&
			   ResourceName == O.ResourceName && ResourceObject == O.ResourceObject && TextureData.Get() == O.TextureData.Get();
	}
	bool operator!=(const FSlateBrush& O) const { return !(*this == O); }

private:
	UObject* ResourceObject = nullptr;
	TSharedPtr<FSlateTextureData> TextureData;
};
