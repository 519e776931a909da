#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Color.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

class UObject;

// Pixels a brush draws: Width x Height sRGB-encoded BGRA8 colours with straight alpha, rows top to
// bottom. The renderer samples a linear, premultiplied copy it makes on first use; change the pixels
// through EditPixels so that copy is remade.
class FSlateTextureData
{
public:
	FSlateTextureData() = default;
	// Empty (invalid) when Pixels does not hold Width * Height colours.
	FSlateTextureData(int32 InWidth, int32 InHeight, TArray<FColor> InPixels);

	// From the bytes of a PNG file; null when they do not decode.
	static TSharedPtr<FSlateTextureData> FromPng(const uint8* Data, int64 Size);

	bool IsValid() const { return Width > 0 && Height > 0; }
	int32 GetWidth() const { return Width; }
	int32 GetHeight() const { return Height; }
	const TArray<FColor>& GetPixels() const { return Pixels; }
	TArray<FColor>& EditPixels()
	{
		Revision = MakeRevision();
		return Pixels;
	}
	// New with every EditPixels and unique across all textures, so a frame can tell that the
	// texture it drew has new pixels, even one made anew where an old one was.
	uint32 GetRevision() const { return Revision; }

	// Four floats per texel (R, G, B premultiplied by A, then A), linear. Null when invalid.
	const float* GetLinearPremultiplied() const;
	// The same in 16-bit fixed point (0..65535) and in the frame's channel order (B, G, R premultiplied,
	// then A), for spans sampled and blended in integer arithmetic.
	const uint16* GetLinearPremultiplied16() const;

	// How brushes that name a texture by object (a UTexture2D later) find its pixels.
	using FResourceResolver = TFunction<const FSlateTextureData*(const UObject*)>;
	static void SetResourceResolver(FResourceResolver InResolver);
	static const FSlateTextureData* ResolveResource(const UObject* ResourceObject);

private:
	int32 Width = 0;
	int32 Height = 0;
	TArray<FColor> Pixels;
	static uint32 MakeRevision();

	uint32 Revision = MakeRevision();
	mutable uint32 LinearRevision = 0;
	mutable TArray<float> LinearPremultiplied;
	mutable uint32 Linear16Revision = 0;
	mutable TArray<uint16> LinearPremultiplied16;
};
