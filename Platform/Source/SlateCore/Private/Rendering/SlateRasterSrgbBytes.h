// Linear light encoded to sRGB bytes 64 channels at once through byte-wide table shuffles: the
// first 256 buckets, where the curve climbs fastest, are looked up outright, and every later bucket
// is the byte its group of 32 starts at plus the steps of the group its place in the group has
// passed. To the bit the encode table itself, which is checked whole before this stands in for it.
#pragma once

#include "SlateRasterKernels.h"

namespace SlateRaster
{
	// Steps within a group a bucket past the first 256 can pass: enough for every such group.
	constexpr int32 SrgbByteLevels = 4;

	struct FSrgbBytes
	{
		// The byte of each of the first 256 buckets.
		alignas(64) uint8 Direct[256] = {};
		// The byte each group of 32 buckets starts at, and where in its group each of its steps
		// lies (255 where the group has fewer).
		alignas(64) uint8 Base[128] = {};
		alignas(64) uint8 Steps[SrgbByteLevels][128] = {};
		// Only where every bucket gives the table's byte do the shuffles stand in for it.
		bool bValid = false;
	};
	const FSrgbBytes& GetSrgbBytes();

	// The decode table's words split into their low and high bytes, for byte shuffles to look up.
	struct FLinearBytes
	{
		alignas(64) uint8 Low[256] = {};
		alignas(64) uint8 High[256] = {};
	};
	const FLinearBytes& GetLinearBytes();

#if SLATE_WIDE_KERNELS
	// Whether the processor has the 512-bit byte shuffles the encode uses.
	bool HasByteShuffles();

#define SLATE_SRGB_BYTES_TARGET __attribute__((target("avx2,avx512f,avx512bw,avx512vbmi")))
	// The tables in registers, two vectors of 64 bytes each.
	struct FSrgbByteTables
	{
		__m512i Direct[4], Base[2], Steps[SrgbByteLevels][2];
	};

	SLATE_SRGB_BYTES_TARGET FORCEINLINE void LoadSrgbBytes(const FSrgbBytes& Tables, FSrgbByteTables& Out)
	{
		for (int32 V = 0; V < 4; ++V)
		{
			Out.Direct[V] = _mm512_load_si512(Tables.Direct + V * 64);
		}
		for (int32 V = 0; V < 2; ++V)
		{
			Out.Base[V] = _mm512_load_si512(Tables.Base + V * 64);
			for (int32 J = 0; J < SrgbByteLevels; ++J)
			{
				Out.Steps[J][V] = _mm512_load_si512(Tables.Steps[J] + V * 64);
			}
		}
	}

	// The buckets (0..4095) of two vectors of 16-bit lanes as the bytes ToSrgb holds for them, in the
	// order _mm512_packus_epi16(First, Second) puts them.
	SLATE_SRGB_BYTES_TARGET FORCEINLINE __m512i SrgbBytes(const FSrgbByteTables& T, const __m512i& First, const __m512i& Second)
	{
		const __m512i Low5 = _mm512_set1_epi16(31);
		// Buckets past 255 saturate; they take the group's way.
		const __m512i Near = _mm512_packus_epi16(First, Second);
		const __m512i Group = _mm512_packus_epi16(_mm512_srli_epi16(First, 5), _mm512_srli_epi16(Second, 5));
		const __m512i Place = _mm512_packus_epi16(_mm512_and_si512(First, Low5), _mm512_and_si512(Second, Low5));
		const __m512i Direct = _mm512_mask_blend_epi8(_mm512_movepi8_mask(Near), _mm512_permutex2var_epi8(T.Direct[0], Near, T.Direct[1]),
													  _mm512_permutex2var_epi8(T.Direct[2], Near, T.Direct[3]));
		__m512i Byte = _mm512_permutex2var_epi8(T.Base[0], Group, T.Base[1]);
		const __m512i One = _mm512_set1_epi8(1);
		for (int32 J = 0; J < SrgbByteLevels; ++J)
		{
			Byte = _mm512_mask_add_epi8(Byte, _mm512_cmpge_epu8_mask(Place, _mm512_permutex2var_epi8(T.Steps[J][0], Group, T.Steps[J][1])), Byte, One);
		}
		return _mm512_mask_blend_epi8(_mm512_cmplt_epu8_mask(Group, _mm512_set1_epi8(8)), Byte, Direct);
	}
#undef SLATE_SRGB_BYTES_TARGET
#endif
}
