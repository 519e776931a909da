// One translucent colour over long runs of pixels (a dim over the whole screen, the middle of a
// panel) through tables of what each byte of the frame becomes, to the bit what the one-pixel
// blend gives.
#pragma once

#include "SlateRasterKernels.h"

namespace SlateRaster
{
	// A run at least this long pays for the tables of a colour not met before on this thread.
	constexpr int32 FlatTableMinRun = 64;

	// One premultiplied colour (B, G, R, A; translucent, not empty) over Count pixels, as BlendOver
	// does each of them. The colour's tables are kept per thread for the next runs of it.
	void BlendColorThroughTables(const FTables& T, FColor* Dst, int32 Count, const uint32 Color[4]);

	// Off only where a test compares these kernels with the span blends they stand for.
	void SetFlatRunKernels(bool bOn);
	bool UseFlatRunKernels();
}
