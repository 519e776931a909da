#pragma once

#include "CoreMinimal.h"

// Lets brushes that name a texture object (FSlateBrush::SetResourceObject with a UTexture2D) draw
// its pixels: the renderer asks SlateCore, which only knows objects by pointer, and this answers
// from the texture's rendered copy (as of its last UpdateResource).
namespace TextureBrushResolver
{
	// Idempotent; every widget that draws a brush calls it, and so may module start-up.
	void EnsureRegistered();
}
