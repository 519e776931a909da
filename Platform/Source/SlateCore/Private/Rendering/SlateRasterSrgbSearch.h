// Linear light encoded to sRGB bytes 32 channels at once by a search of the encode table's steps,
// for processors whose gathers are slow: a byte is how many of the 255 steps (the first bucket of
// each byte above zero) its bucket reaches. To the bit the table itself, which is checked whole
// before the search stands in for it.
#pragma once

#include "SlateRasterKernels.h"

namespace SlateRaster
{
	// Level J holds the steps a search tests with bit J of the byte still to decide, indexed by
	// the bits above it.
	struct FSrgbSteps
	{
		alignas(64) uint16 Levels[8][128] = {};
		// Only where the table never steps down is the search the table.
		bool bValid = false;
	};
	const FSrgbSteps& GetSrgbSteps();

#if SLATE_WIDE_KERNELS
	// Whether the processor has the 512-bit word shuffles the search and the shuffled decodes use.
	bool HasWordShuffles();

#define SLATE_SEARCH_TARGET __attribute__((target("avx2,avx512f,avx512bw")))
	// The steps in registers: level 7 in every lane, 6 to 3 side by side in one vector, 2 in one,
	// 1 in two and 0 in four.
	struct FSrgbSearch
	{
		__m512i Step7, Small, Step2, Step1[2], Step0[4];
	};

	// Where levels 6, 5, 4 and 3 begin in the vector of small levels.
	constexpr int32 SrgbSmallLevelAt[4] = {14, 6, 2, 0};

	SLATE_SEARCH_TARGET FORCEINLINE void LoadSrgbSearch(const FSrgbSteps& Steps, FSrgbSearch& S)
	{
		alignas(64) uint16 Small[32] = {};
		for (int32 J = 3; J <= 6; ++J)
		{
			for (int32 M = 0; M < (128 >> J); ++M)
			{
				Small[SrgbSmallLevelAt[J - 3] + M] = Steps.Levels[J][M];
			}
		}
		S.Step7 = _mm512_set1_epi16((short)Steps.Levels[7][0]);
		S.Small = _mm512_load_si512(Small);
		S.Step2 = _mm512_loadu_si512(Steps.Levels[2]);
		for (int32 V = 0; V < 2; ++V)
		{
			S.Step1[V] = _mm512_loadu_si512(Steps.Levels[1] + V * 32);
		}
		for (int32 V = 0; V < 4; ++V)
		{
			S.Step0[V] = _mm512_loadu_si512(Steps.Levels[0] + V * 32);
		}
	}

	template <int32 J>
	SLATE_SEARCH_TARGET FORCEINLINE __m512i SrgbSearchSmall(const FSrgbSearch& S, const __m512i& Bucket, const __m512i& Byte)
	{
		const __m512i At = _mm512_add_epi16(_mm512_srli_epi16(Byte, J + 1), _mm512_set1_epi16((short)SrgbSmallLevelAt[J - 3]));
		return _mm512_mask_add_epi16(Byte, _mm512_cmpge_epu16_mask(Bucket, _mm512_permutexvar_epi16(At, S.Small)), Byte, _mm512_set1_epi16((short)(1 << J)));
	}

	// Each 16-bit lane's bucket (0..4095) as the byte ToSrgb holds for it, in the same lane.
	SLATE_SEARCH_TARGET FORCEINLINE __m512i SrgbSearch(const FSrgbSearch& S, const __m512i& Bucket)
	{
		__m512i Byte = _mm512_maskz_mov_epi16(_mm512_cmpge_epu16_mask(Bucket, S.Step7), _mm512_set1_epi16(128));
		Byte = SrgbSearchSmall<6>(S, Bucket, Byte);
		Byte = SrgbSearchSmall<5>(S, Bucket, Byte);
		Byte = SrgbSearchSmall<4>(S, Bucket, Byte);
		Byte = SrgbSearchSmall<3>(S, Bucket, Byte);
		Byte = _mm512_mask_add_epi16(Byte, _mm512_cmpge_epu16_mask(Bucket, _mm512_permutexvar_epi16(_mm512_srli_epi16(Byte, 3), S.Step2)), Byte, _mm512_set1_epi16(4));
		Byte = _mm512_mask_add_epi16(Byte, _mm512_cmpge_epu16_mask(Bucket, _mm512_permutex2var_epi16(S.Step1[0], _mm512_srli_epi16(Byte, 2), S.Step1[1])), Byte,
									 _mm512_set1_epi16(2));
		const __m512i Which = _mm512_srli_epi16(Byte, 1);
		const __m512i Step = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(Which, _mm512_set1_epi16(64)), _mm512_permutex2var_epi16(S.Step0[0], Which, S.Step0[1]),
													 _mm512_permutex2var_epi16(S.Step0[2], Which, S.Step0[3]));
		return _mm512_mask_add_epi16(Byte, _mm512_cmpge_epu16_mask(Bucket, Step), Byte, _mm512_set1_epi16(1));
	}
#undef SLATE_SEARCH_TARGET
#endif
}
