// A picture blown up over much of the frame (a glow behind a screen) blended a row at a time
// straight from its kept row of texels, to the bit what the column lerp and the span blend give one
// after the other.
#pragma once

#include "SlateRasterKernels.h"

namespace SlateRaster
{
	// Where eight pixels of a row of a blown-up picture sample: the first of the eight texels they
	// lie between (counted from the row's first), and for each pixel its two texels among those and
	// the second's weight (0..256), and that weight times 128 in each of the pixel's four lanes, as
	// the narrow sample multiplies by it: the same for every row, so no row spreads it again.
	struct FMagnifyBlock
	{
		int32 Texel;
		uint8 Left[8];
		uint8 Right[8];
		uint16 Weight[8];
		uint16 Weight128[32];
	};

	// The blocks of Count pixels sampling as Columns say (first texel, second, both four lanes a
	// texel, and weight, per pixel) from a row of TexCount texels that starts at texel First. False
	// where the kernel is not to be had, or some eight pixels span more than eight texels.
	bool PlanMagnifiedRow(const int32* Columns, int32 Count, int32 First, int32 TexCount, TArray<FMagnifyBlock>& Out);

	// Count pixels sampled from Lerped (TexCount texels of four 16-bit premultiplied channels) as
	// Blocks say, blended over Out. bNarrow: every channel of every texel is below 32768. Ahead, where
	// not null, is the row to be blended after the next one, asked for a line at a time as this one
	// is blended, so its lines come in while there is work to hide them behind.
	void BlendMagnifiedRow(const FTables& T, const uint16* Lerped, int32 TexCount, const FMagnifyBlock* Blocks, int32 Count, bool bNarrow, FColor* Out, FColor* Ahead = nullptr);

	// Whether every texel sampled with Tint (16.16 fixed point, as the texture's rows are blended
	// down and tinted) is below 32768, whatever the texture holds.
	inline bool IsNarrowTint(const uint32 Tint[4])
	{
		return Tint[0] <= 32767u && Tint[1] <= 32767u && Tint[2] <= 32767u && Tint[3] <= 32767u;
	}
}
