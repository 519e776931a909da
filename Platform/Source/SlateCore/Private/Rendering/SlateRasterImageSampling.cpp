// The sampling kernels of upright pictures: the per-axis sample tables and the bilinear spans, with
// eight-at-a-time versions for processors that have them.
#include "SlateRasterImageSampling.h"

#include "Rendering/SlateSoftwareRenderer.h"

#include <atomic>

namespace
{
	// Off only where a test compares the wide kernels with the plain loops they stand for.
	std::atomic<bool> bSamplingWideKernels{true};
}

namespace SlateRaster
{
#if SLATE_WIDE_KERNELS
	FORCEINLINE bool SamplingWideKernels()
	{
		return bSamplingWideKernels.load(std::memory_order_relaxed) && HasWideKernels();
	}
#endif

	int32 SplitAxis(const FSliceAxis& Axis, float Origin, float Scale, int32 P0, int32 P1, FAxisPiece Out[3])
	{
		struct FLocalPiece
		{
			float LocalBegin, LocalEnd, TexBegin, Ratio;
		};
		FLocalPiece Local[3];
		int32 Count = 0;
		if (!Axis.bSliced)
		{
			Local[Count++] = {0.f, Axis.Size, 0.f, Axis.TexSize / Axis.Size};
		}
		else
		{
			const float Middle = Axis.Size - Axis.Start - Axis.End;
			if (Axis.Start > 0.f)
			{
				Local[Count++] = {0.f, Axis.Start, 0.f, Axis.TexStart / Axis.Start};
			}
			// A middle piece even when it has no length keeps the pieces' indices meaningful.
			Local[Count++] = {Axis.Start, Axis.Size - Axis.End, Axis.TexStart, Middle > 0.f ? (Axis.TexSize - Axis.TexStart - Axis.TexEnd) / Middle : 0.f};
			if (Axis.End > 0.f)
			{
				Local[Count++] = {Axis.Size - Axis.End, Axis.Size, Axis.TexSize - Axis.TexEnd, Axis.TexEnd / Axis.End};
			}
		}
		int32 Made = 0;
		for (int32 I = 0; I < Count; ++I)
		{
			const FLocalPiece& L = Local[I];
			// Pixel X is in the piece when its centre's local coordinate is in [LocalBegin, LocalEnd).
			const int32 Edge = SnapEdge(Origin + L.LocalBegin * Scale);
			const int32 B = FMath::Max(I == 0 ? P0 : Edge, P0);
			const int32 E = FMath::Min(I == Count - 1 ? P1 : SnapEdge(Origin + L.LocalEnd * Scale), P1);
			FAxisPiece& Piece = Out[Made++];
			Piece.Begin = B;
			Piece.End = FMath::Max(E, B);
			// Stepped from the piece's own first pixel, not from where a clip lets it begin: a
			// pixel samples the same however much of the picture a clip (a band of rows drawn by
			// another thread, a damaged rectangle) leaves.
			const int32 From = FMath::Min(Edge, B);
			const double U = ((double)From + 0.5 - (double)Origin) / (double)Scale;
			const double Sample = (double)L.TexBegin + (U - (double)L.LocalBegin) * (double)L.Ratio - 0.5;
			Piece.Step = (int64)std::floor((double)L.Ratio / (double)Scale * 65536.0 + 0.5);
			Piece.Fixed = (int64)std::floor(Sample * 65536.0 + 0.5) + (int64)(B - From) * Piece.Step;
		}
		return Made;
	}

	// Per pixel of the axis: first texel, second texel (both as offsets scaled by Stride), weight of
	// the second 0..256.
	void FillSamples(const FAxisPiece* Pieces, int32 NumPieces, int32 P0, int32 TexSize, int32 Stride, int32* Out)
	{
		for (int32 P = 0; P < NumPieces; ++P)
		{
			int64 F = Pieces[P].Fixed;
			for (int32 X = Pieces[P].Begin; X < Pieces[P].End; ++X, F += Pieces[P].Step)
			{
				// The weight is rounded to the nearest 1/256, not cut: near a hard edge in the texture
				// a cut weight shows as a step of a few levels.
				const int64 Rounded = F + 128;
				const int64 I = Rounded >> 16;
				int32* S = Out + (X - P0) * 3;
				S[0] = (int32)FMath::Clamp<int64>(I, 0, TexSize - 1) * Stride;
				S[1] = (int32)FMath::Clamp<int64>(I + 1, 0, TexSize - 1) * Stride;
				S[2] = (int32)((Rounded >> 8) & 255);
			}
		}
	}

#if SLATE_WIDE_KERNELS
	// SampleTexel two pixels at a time, the same sums to the bit. Returns how many it did.
	SLATE_WIDE_KERNEL int32 SampleSpanWide(const uint16* Row0, const uint16* Row1, const int32* Columns, int32 Count, uint32 FY, FChannels Tint, uint16* Out)
	{
		__m128i TintFour;
		__builtin_memcpy(&TintFour, &Tint, sizeof(TintFour));
		const __m256i TintWide = _mm256_broadcastsi128_si256(TintFour);
		const __m256i Down = _mm256_set1_epi32((int)FY);
		const __m256i Up = _mm256_set1_epi32((int)(256u - FY));
		const __m256i Full = _mm256_set1_epi32(256);
		const __m256i Half = _mm256_set1_epi32(32768);
		int32 I = 0;
		for (; I + 2 <= Count; I += 2)
		{
			const int32* Column = Columns + I * 3;
			// The texel Which (0 left, 1 right) of the row for both pixels, one to each half.
			auto Pair = [Column](const uint16* Row, int32 Which)
			{
				const __m128i A = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Row + Column[Which]));
				const __m128i B = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Row + Column[3 + Which]));
				return _mm_unpacklo_epi64(A, B);
			};
			const __m256i Right = _mm256_setr_m128i(_mm_set1_epi32(Column[2]), _mm_set1_epi32(Column[5]));
			const __m256i Left = _mm256_sub_epi32(Full, Right);
			const __m256i Top = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_cvtepu16_epi32(Pair(Row0, 0)), Left), _mm256_mullo_epi32(_mm256_cvtepu16_epi32(Pair(Row0, 1)), Right));
			const __m256i Bottom = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_cvtepu16_epi32(Pair(Row1, 0)), Left), _mm256_mullo_epi32(_mm256_cvtepu16_epi32(Pair(Row1, 1)), Right));
			const __m256i Texel = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(Top, Up), _mm256_mullo_epi32(Bottom, Down)), Half), 16);
			const __m256i V = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(Texel, TintWide), Half), 16);
			const __m256i Capped = _mm256_min_epu32(V, _mm256_shuffle_epi32(V, _MM_SHUFFLE(3, 3, 3, 3)));
			_mm_storeu_si128(reinterpret_cast<__m128i*>(Out + (int64)I * 4), _mm_packus_epi32(_mm256_castsi256_si128(Capped), _mm256_extracti128_si256(Capped, 1)));
		}
		return I;
	}
#endif

	// Count pixels of a span, each from the four texels its column and the row name.
	SLATE_WIDE_PATH void SampleSpan(const uint16* Row0, const uint16* Row1, const int32* Columns, int32 Count, uint32 FY,
									FChannels Tint, uint16* Out)
	{
		int32 I = 0;
#if SLATE_WIDE_KERNELS
		if (SamplingWideKernels())
		{
			I = SampleSpanWide(Row0, Row1, Columns, Count, FY, Tint, Out);
		}
#endif
		for (; I < Count; ++I)
		{
			SampleTexel(Row0, Row1, Columns + I * 3, FY, Tint, Out + I * 4);
		}
	}

	// One row of texels between two texture rows, tinted: Count texels from texel First on.
	SLATE_WIDE_PATH void LerpRows(const uint16* Row0, const uint16* Row1, int32 First, int32 Count, uint32 FY, FChannels Tint,
								  uint16* Out)
	{
		for (int32 I = 0; I < Count; ++I)
		{
			const FChannels Texel = (LoadTexel(Row0 + (First + I) * 4) * (256u - FY) + LoadTexel(Row1 + (First + I) * 4) * FY + 128u) >> 8;
			const FTexel16 Packed = __builtin_convertvector((Texel * Tint + 32768u) >> 16, FTexel16);
			__builtin_memcpy(Out + I * 4, &Packed, sizeof(Packed));
		}
	}

#if SLATE_WIDE_KERNELS
	// LerpColumns four pixels at a time, each channel's L * (256 - FX) + R * FX in one multiply-add
	// of words: the texels biased by 32768 to be taken as signed, the bias's 32768 * 256 added back
	// with the rounding, so the sums are the plain loop's exactly. Returns how many pixels it did.
	SLATE_WIDE_KERNEL int32 LerpColumnsWide(const uint16* Base, const int32* Columns, int32 Count, uint16* Out)
	{
		const __m256i Bias = _mm256_set1_epi16((short)0x8000);
		const __m256i Round = _mm256_set1_epi32(32768 * 256 + 128);
		const __m256i Full = _mm256_set1_epi32(256);
		int32 I = 0;
		for (; I + 4 <= Count; I += 4)
		{
			const int32* Column = Columns + I * 3;
			// Pixel P's two texels word by word (L, R for each channel).
			auto Texels = [Base, Column](int32 P)
			{
				const __m128i L = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Base + Column[P * 3]));
				const __m128i R = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Base + Column[P * 3 + 1]));
				return _mm_unpacklo_epi16(L, R);
			};
			const __m256i Low = _mm256_xor_si256(_mm256_setr_m128i(Texels(0), Texels(1)), Bias);
			const __m256i High = _mm256_xor_si256(_mm256_setr_m128i(Texels(2), Texels(3)), Bias);
			// The weights (256 - FX, FX) of each pixel, two pixels a vector.
			const __m256i FX01 = _mm256_setr_m128i(_mm_set1_epi32(Column[2]), _mm_set1_epi32(Column[5]));
			const __m256i FX23 = _mm256_setr_m128i(_mm_set1_epi32(Column[8]), _mm_set1_epi32(Column[11]));
			const __m256i Weights01 = _mm256_or_si256(_mm256_slli_epi32(FX01, 16), _mm256_sub_epi32(Full, FX01));
			const __m256i Weights23 = _mm256_or_si256(_mm256_slli_epi32(FX23, 16), _mm256_sub_epi32(Full, FX23));
			const __m256i V0 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(Low, Weights01), Round), 8);
			const __m256i V1 = _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(High, Weights23), Round), 8);
			// Packed a 128-bit lane at a time: pixels 0, 2, 1, 3, put in order.
			const __m256i Packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(V0, V1), _MM_SHUFFLE(3, 1, 2, 0));
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + (int64)I * 4), Packed);
		}
		return I;
	}
#endif

	// Each pixel of a span between the two texels its column names, from a row LerpRows made.
	SLATE_WIDE_PATH void LerpColumns(const uint16* Lerped, int32 First, const int32* Columns, int32 Count, uint16* Out)
	{
		const uint16* Base = Lerped - First * 4;
		int32 I = 0;
#if SLATE_WIDE_KERNELS
		if (SamplingWideKernels())
		{
			I = LerpColumnsWide(Base, Columns, Count, Out);
		}
#endif
		for (; I < Count; ++I)
		{
			const int32* Column = Columns + I * 3;
			const uint32 FX = (uint32)Column[2];
			const FChannels V = (LoadTexel(Base + Column[0]) * (256u - FX) + LoadTexel(Base + Column[1]) * FX + 128u) >> 8;
			const FTexel16 Packed = __builtin_convertvector(V, FTexel16);
			__builtin_memcpy(Out + I * 4, &Packed, sizeof(Packed));
		}
	}

	// Whether every texel in columns [X0, X1] of rows [Y0, Y1] equals the one at the same column of
	// row Y0 (bDownColumns) or at column X0 of its own row (bAlongRows).
	bool TexelsRepeat(const uint16* Texels, int32 Width, int32 X0, int32 X1, int32 Y0, int32 Y1, bool bDownColumns)
	{
		typedef uint64 __attribute__((__may_alias__)) FTexel;
		const FTexel* Base = reinterpret_cast<const FTexel*>(Texels);
		for (int32 Y = Y0; Y <= Y1; ++Y)
		{
			const FTexel* Row = Base + (int64)Y * Width;
			const FTexel* Ref = bDownColumns ? Base + (int64)Y0 * Width : Row;
			for (int32 X = X0; X <= X1; ++X)
			{
				if (Row[X] != (bDownColumns ? Ref[X] : Ref[X0]))
				{
					return false;
				}
			}
		}
		return true;
	}
}

void FSlateSoftwareRenderer::SetSamplingKernels(bool bWide)
{
	bSamplingWideKernels.store(bWide, std::memory_order_relaxed);
}
