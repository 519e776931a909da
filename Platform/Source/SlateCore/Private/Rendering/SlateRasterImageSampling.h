// Sampling of upright pictures in integer arithmetic: where each column and row of a box lands on the
// texture under the nine-slice rules, and the bilinear spans made from those (unscaled, enlarged or
// shrunk), tinted and premultiplied, ready for the span blends.
#pragma once

#include "SlateRasterKernels.h"

namespace SlateRaster
{
	// Where one nine-slice piece of an axis samples: the first pixel of the piece and the sample
	// position (texel - 0.5) there and its step per pixel, both 16.16 fixed point.
	struct FAxisPiece
	{
		int32 Begin = 0;
		int32 End = 0;
		int64 Fixed = 0;
		int64 Step = 0;
	};

	// Pixels [P0, P1) of an axis whose local origin is at Origin and which is Scale pixels per local
	// unit, cut into the pieces of the slice rules (one piece when not sliced).
	int32 SplitAxis(const FSliceAxis& Axis, float Origin, float Scale, int32 P0, int32 P1, FAxisPiece Out[3]);

	// Per pixel of the axis: first texel, second texel (both as offsets scaled by Stride), weight of
	// the second 0..256.
	void FillSamples(const FAxisPiece* Pieces, int32 NumPieces, int32 P0, int32 TexSize, int32 Stride, int32* Out);

	FORCEINLINE void SampleTexel(const uint16* Row0, const uint16* Row1, const int32* Column, uint32 FY, const FChannels& Tint, uint16* Out)
	{
		const uint32 FX = (uint32)Column[2];
		const FChannels Top = LoadTexel(Row0 + Column[0]) * (256u - FX) + LoadTexel(Row0 + Column[1]) * FX;
		const FChannels Bottom = LoadTexel(Row1 + Column[0]) * (256u - FX) + LoadTexel(Row1 + Column[1]) * FX;
		const FChannels Texel = (Top * (256u - FY) + Bottom * FY + 32768u) >> 16;
		FChannels V = (Texel * Tint + 32768u) >> 16;
		// A tint above one cannot make a channel brighter than its coverage.
		const FChannels Alpha = {V[3], V[3], V[3], V[3]};
		V = V < Alpha ? V : Alpha;
		const FTexel16 Packed = __builtin_convertvector(V, FTexel16);
		__builtin_memcpy(Out, &Packed, sizeof(Packed));
	}

	// Count pixels of a span, each from the four texels its column and the row name.
	void SampleSpan(const uint16* Row0, const uint16* Row1, const int32* Columns, int32 Count, uint32 FY, FChannels Tint, uint16* Out);

	// One row of texels between two texture rows, tinted: Count texels from texel First on.
	void LerpRows(const uint16* Row0, const uint16* Row1, int32 First, int32 Count, uint32 FY, FChannels Tint, uint16* Out);

	// Each pixel of a span between the two texels its column names, from a row LerpRows made.
	void LerpColumns(const uint16* Lerped, int32 First, const int32* Columns, int32 Count, uint16* Out);

	// Whether every texel in columns [X0, X1] of rows [Y0, Y1] equals the one at the same column of
	// row Y0 (bDownColumns) or at column X0 of its own row (bAlongRows).
	bool TexelsRepeat(const uint16* Texels, int32 Width, int32 X0, int32 X1, int32 Y0, int32 Y1, bool bDownColumns);
}
