// Lays a kept layer of interface pixels over a picture. The layer holds what the elements drew over
// transparent black: premultiplied sRGB colours with their coverage in alpha. Laying it over a
// picture gives what drawing the same elements over that picture gives, to within a level a channel
// where they are translucent, and exactly where they are opaque or leave the picture bare.
#pragma once

#include "CoreTypes.h"
#include "Math/Color.h"
#include "Rendering/SlateDamageTracker.h"

namespace SlateLayerComposite
{
	// The pixels of Rect (cut to Width x Height) of Out, from Picture under Layer. All three are
	// Width pixels a row; Out may be Picture.
	void Composite(const FColor* Picture, const FColor* Layer, FColor* Out, int32 Width, int32 Height, const FSlatePixelRect& Rect);
	// The same for each of NumRects rectangles, in one pass: many small ones cost little more than
	// their pixels.
	void CompositeRects(const FColor* Picture, const FColor* Layer, FColor* Out, int32 Width, int32 Height, const FSlatePixelRect* Rects, int32 NumRects);

	// Which loops Composite runs: the widest the processor has (the default), the eight-wide ones
	// that look colours up in memory, or one pixel at a time. They give the same pixels; this is for
	// checking that they do, on a processor that has them all.
	enum class EKernels : uint8
	{
		Widest,
		Gather,
		Plain,
	};
	void SetKernels(EKernels Kernels);

	// One pixel of it, for callers and checks that want it alone.
	FColor CompositePixel(const FColor& Picture, const FColor& Layer);
}
