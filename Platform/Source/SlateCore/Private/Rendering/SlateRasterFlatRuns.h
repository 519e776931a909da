// One translucent colour over long runs of pixels (a dim over the whole screen, the middle of a
// panel) through tables of what each byte of the frame becomes, to the bit what the one-pixel
// blend gives.
#pragma once

#include "SlateRasterKernels.h"

namespace SlateRaster
{
	// Runs at least this long go through a colour's tables once they are made; only a run at least
	// FlatTableMakeMinRun long makes them (a few hundred blends), which a box of small rows in a
	// colour of its own would not win back.
	constexpr int32 FlatTableMinRun = 64;
	constexpr int32 FlatTableMakeMinRun = 512;

	// One premultiplied colour (B, G, R, A; translucent, not empty) over Count pixels, as BlendOver
	// does each of them. The colour's tables are kept per thread for the next runs of it. False,
	// with nothing drawn, for a colour without tables on this thread and a run too short to make
	// them.
	bool BlendColorThroughTables(const FTables& T, FColor* Dst, int32 Count, const uint32 Color[4]);
	// The same for a run one of many of its colour (a row of a panel's middle): PixelsOfColour, how
	// many the caller will blend in it, decides whether its tables are worth making.
	bool BlendColorThroughTables(const FTables& T, FColor* Dst, int32 Count, const uint32 Color[4], int64 PixelsOfColour);

	// Off only where a test compares these kernels with the span blends they stand for.
	void SetFlatRunKernels(bool bOn);
	bool UseFlatRunKernels();
}
