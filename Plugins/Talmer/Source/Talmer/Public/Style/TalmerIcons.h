#pragma once

#include "CoreMinimal.h"
#include "Style/TalmerTexture.h"

class UTexture2D;

// The textures the interface draws for itself. Each is rasterised once per process into a white
// image whose alpha is the shape's coverage and is tinted by the brush that shows it. Game thread
// only.
namespace TalmerUI
{
	// The style's own texture for Texture when its Textures map holds one, else the drawn one
	// (made on first request and kept in the root set until ReleaseIconTextures). Null for a value
	// outside the enum or when the engine cannot make the texture; a later call tries again.
	TALMER_API UTexture2D* GetTexture(ETalmerTexture Texture);

	// Draws Texture into OutPixels: OutWidth x OutHeight pixels in blue, green, red, alpha byte
	// order, row 0 at the top, white with the coverage as alpha. False (outputs untouched) for a
	// value outside the enum.
	TALMER_API bool RasterizeIcon(ETalmerTexture Texture, int32& OutWidth, int32& OutHeight, TArray<uint8>& OutPixels);

	// Nine-slice margin of Texture as a fraction of its size; 0 for textures drawn whole.
	TALMER_API float GetBoxMargin(ETalmerTexture Texture);

	// Takes every drawn texture that still exists out of the root set and forgets them all, so the
	// next request draws them again. Module shut-down calls it.
	TALMER_API void ReleaseIconTextures();
}
