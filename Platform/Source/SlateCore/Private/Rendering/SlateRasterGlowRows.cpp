// A glow blown up behind a screen, blended a row at a time straight from its kept row of texels:
// sixteen pixels' samples made in registers from the few texels they lie between, blended over the
// frame's pixels decoded by byte shuffles (once for a run of pixels of one colour), and encoded from
// the first 512 buckets of the encode table held in registers when they are all that dark (as a
// glow over a dimmed screen is), by the search of the sRGB steps when not. To the bit what the
// column lerp and the span blend give.
#include "SlateRasterGlowRows.h"
#include "SlateRasterFlatRuns.h"
#include "SlateRasterSrgbBytes.h"
#include "SlateRasterSrgbSearch.h"

namespace SlateRaster
{
	namespace
	{
#if SLATE_WIDE_KERNELS
		bool HasGlowKernel()
		{
			static const bool bHas = []
			{
				__builtin_cpu_init();
				return HasWordShuffles() && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
			}();
			return bHas;
		}

#define SLATE_GLOW_TARGET __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))
		constexpr __mmask32 AlphaLanes = 0x88888888u;
		// Buckets below this are encoded from the bytes held in registers.
		constexpr int32 DarkBuckets = 512;

		// What every block of a row uses, loaded once: the decode table's low and high bytes in four
		// vectors each, the dark end of the encode table in eight, the lane spreads, and where each
		// pixel's decoded bytes lie among the looked-up low and high bytes.
		struct FGlowKernel
		{
			__m512i DecodeLow[4], DecodeHigh[4];
			__m512i Dark[8];
			__m512i SpreadAlpha, SpreadWeight;
			__m512i Interleave[2];
		};

		// Lane J of the first eight pixels' words, then of the second eight: its low byte from the
		// low bytes looked up (indices below 64), its high byte from the high ones.
		struct FDecodeInterleave
		{
			alignas(64) uint8 From[2][64];
			constexpr FDecodeInterleave()
				: From()
			{
				for (int32 Half = 0; Half < 2; ++Half)
				{
					for (int32 J = 0; J < 32; ++J)
					{
						From[Half][2 * J] = (uint8)(32 * Half + J);
						From[Half][2 * J + 1] = (uint8)(64 + 32 * Half + J);
					}
				}
			}
		};
		constexpr FDecodeInterleave DecodeInterleave;

		// The low bytes (From[0]) and the high bytes (From[1]) of the words of two vectors, in order.
		struct FWordBytes
		{
			alignas(64) uint8 From[2][64];
			constexpr FWordBytes()
				: From()
			{
				for (int32 Part = 0; Part < 2; ++Part)
				{
					for (int32 J = 0; J < 64; ++J)
					{
						From[Part][J] = (uint8)(2 * J + Part);
					}
				}
			}
		};
		constexpr FWordBytes WordBytes;

		SLATE_GLOW_TARGET FORCEINLINE void LoadGlowKernel(const FTables& T, FGlowKernel& K)
		{
			const FLinearBytes& Decode = GetLinearBytes();
			for (int32 V = 0; V < 4; ++V)
			{
				K.DecodeLow[V] = _mm512_load_si512(Decode.Low + V * 64);
				K.DecodeHigh[V] = _mm512_load_si512(Decode.High + V * 64);
			}
			for (int32 V = 0; V < 8; ++V)
			{
				K.Dark[V] = _mm512_loadu_si512(T.ToSrgb + V * 64);
			}
			for (int32 Half = 0; Half < 2; ++Half)
			{
				K.Interleave[Half] = _mm512_load_si512(DecodeInterleave.From[Half]);
			}
			// Each pixel's alpha word into its four lanes, within its own 128 bits: a byte shuffle.
			K.SpreadAlpha = _mm512_set4_epi32(0x0f0e0f0e, 0x0f0e0f0e, 0x07060706, 0x07060706);
			K.SpreadWeight = _mm512_set_epi16(7, 7, 7, 7, 6, 6, 6, 6, 5, 5, 5, 5, 4, 4, 4, 4, 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0);
		}

		// The eight pixels' samples, (L * (256 - W) + R * W + 128) >> 8 in 16-bit lanes. That is
		// L + floor(((R - L) * W + 128) / 256), as 256 L is a whole number of 256ths: where every
		// texel of the row is below 32768 (a faint glow's are), R - L fits a signed lane and
		// the rounded high half of its product with W * 128 is that floor exactly (W is at most 255).
		// Otherwise the products' halves are summed with their carries.
		template <bool bNarrow>
		SLATE_GLOW_TARGET FORCEINLINE __m512i SampleBlock(const FGlowKernel& K, const uint16* Lerped, int32 TexCount, const FMagnifyBlock& B)
		{
			// A load under a mask waits for the mask: only the last texels of a row take one.
			const int32 Left = TexCount - B.Texel;
			const __m512i Window = Left >= 8 ? _mm512_loadu_si512(Lerped + (int64)B.Texel * 4) : _mm512_maskz_loadu_epi64((__mmask8)((1u << Left) - 1u), Lerped + (int64)B.Texel * 4);
			int64 LeftIndex;
			int64 RightIndex;
			__builtin_memcpy(&LeftIndex, B.Left, sizeof(LeftIndex));
			__builtin_memcpy(&RightIndex, B.Right, sizeof(RightIndex));
			const __m512i TexL = _mm512_permutexvar_epi64(_mm512_cvtepu8_epi64(_mm_cvtsi64_si128(LeftIndex)), Window);
			const __m512i TexR = _mm512_permutexvar_epi64(_mm512_cvtepu8_epi64(_mm_cvtsi64_si128(RightIndex)), Window);
			if constexpr (bNarrow)
			{
				return _mm512_add_epi16(TexL, _mm512_mulhrs_epi16(_mm512_sub_epi16(TexR, TexL), _mm512_loadu_si512(B.Weight128)));
			}
			const __m512i WeightR = _mm512_permutexvar_epi16(K.SpreadWeight, _mm512_zextsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(B.Weight))));
			const __m512i WeightL = _mm512_sub_epi16(_mm512_set1_epi16(256), WeightR);
			const __m512i LowL = _mm512_mullo_epi16(TexL, WeightL);
			const __m512i Sum1 = _mm512_add_epi16(LowL, _mm512_mullo_epi16(TexR, WeightR));
			const __m512i Sum2 = _mm512_add_epi16(Sum1, _mm512_set1_epi16(128));
			const __m512i One = _mm512_set1_epi16(1);
			__m512i High = _mm512_add_epi16(_mm512_mulhi_epu16(TexL, WeightL), _mm512_mulhi_epu16(TexR, WeightR));
			High = _mm512_mask_add_epi16(High, _mm512_cmplt_epu16_mask(Sum1, LowL), High, One);
			High = _mm512_mask_add_epi16(High, _mm512_cmplt_epu16_mask(Sum2, Sum1), High, One);
			return _mm512_or_si512(_mm512_slli_epi16(High, 8), _mm512_srli_epi16(Sum2, 8));
		}

		// Sixteen of the frame's pixels decoded to linear light, four 16-bit channels a pixel, eight
		// pixels to a vector: every byte's low and high decoded bytes looked up at once. The alpha
		// lanes come out as whatever the table holds: only the colours are blended through them.
		// Under a dimmed screen every colour byte is below 128, and the upper half of the table is
		// not looked at.
		SLATE_GLOW_TARGET FORCEINLINE void DecodeDest(const FGlowKernel& K, const __m512i& Dest, __m512i Out[2])
		{
			const __mmask64 Upper = _mm512_movepi8_mask(Dest);
			__m512i Lows = _mm512_permutex2var_epi8(K.DecodeLow[0], Dest, K.DecodeLow[1]);
			__m512i Highs = _mm512_permutex2var_epi8(K.DecodeHigh[0], Dest, K.DecodeHigh[1]);
			if ((Upper & ~(__mmask64)0x8888888888888888ull) != 0)
			{
				Lows = _mm512_mask_blend_epi8(Upper, Lows, _mm512_permutex2var_epi8(K.DecodeLow[2], Dest, K.DecodeLow[3]));
				Highs = _mm512_mask_blend_epi8(Upper, Highs, _mm512_permutex2var_epi8(K.DecodeHigh[2], Dest, K.DecodeHigh[3]));
			}
			Out[0] = _mm512_permutex2var_epi8(Lows, K.Interleave[0], Highs);
			Out[1] = _mm512_permutex2var_epi8(Lows, K.Interleave[1], Highs);
		}

		// The encode table's bucket of each colour lane: S + (D * (65535 - A) + 32767) >> 16, at
		// most 65535, over the frame's pixels decoded.
		SLATE_GLOW_TARGET FORCEINLINE __m512i BlendBuckets(const FGlowKernel& K, const __m512i& Sample, const __m512i& DestLinear)
		{
			const __m512i Inv = _mm512_xor_si512(_mm512_shuffle_epi8(Sample, K.SpreadAlpha), _mm512_set1_epi16(-1));
			const __mmask32 Carry = _mm512_cmpgt_epu16_mask(_mm512_mullo_epi16(DestLinear, Inv), _mm512_set1_epi16((short)32768));
			const __m512i Under = _mm512_mulhi_epu16(DestLinear, Inv);
			const __m512i Value = _mm512_adds_epu16(Sample, _mm512_mask_add_epi16(Under, Carry, Under, _mm512_set1_epi16(1)));
			return _mm512_srli_epi16(Value, 4);
		}

		// Two blocks' buckets, all below DarkBuckets, as their bytes: each 128-entry quarter of the
		// dark table looked up for all 64 lanes at once, the bucket's bits 7 and 8 picking one. The
		// buckets' low bytes, and their high bytes for bit 8, are each gathered from both vectors by
		// one byte shuffle rather than narrowed a vector at a time and joined.
		SLATE_GLOW_TARGET FORCEINLINE __m512i EncodeDark(const FGlowKernel& K, const __m512i Bucket[2])
		{
			const __m512i Index = _mm512_permutex2var_epi8(Bucket[0], _mm512_load_si512(WordBytes.From[0]), Bucket[1]);
			const __mmask64 Bit7 = _mm512_movepi8_mask(Index);
			const __mmask64 Bit8 = _mm512_test_epi8_mask(_mm512_permutex2var_epi8(Bucket[0], _mm512_load_si512(WordBytes.From[1]), Bucket[1]), _mm512_set1_epi8(1));
			const __m512i Lower = _mm512_mask_blend_epi8(Bit7, _mm512_permutex2var_epi8(K.Dark[0], Index, K.Dark[1]), _mm512_permutex2var_epi8(K.Dark[2], Index, K.Dark[3]));
			const __m512i Upper = _mm512_mask_blend_epi8(Bit7, _mm512_permutex2var_epi8(K.Dark[4], Index, K.Dark[5]), _mm512_permutex2var_epi8(K.Dark[6], Index, K.Dark[7]));
			return _mm512_mask_blend_epi8(Bit8, Lower, Upper);
		}

		// The colours with the alpha the one-pixel blend gives, (A * 255 + D * (65535 - A) + 32767)
		// / 65535, stored but where the sample has no alpha: those pixels stay exactly as they were.
		// Over pixels all opaque the alpha is 255 whatever the sample's: (A * 255 + 255 * (65535 - A)
		// + 32767) / 65535 leaves A out.
		SLATE_GLOW_TARGET FORCEINLINE void StoreBlock(const __m512i& Sample, const __m256i& Dest, const __m256i& Bytes, __mmask8 Pixels, FColor* Out)
		{
			const __m256i Alpha = _mm512_cvtepi64_epi32(_mm512_srli_epi64(Sample, 48));
			const __mmask8 Shown = Pixels & _mm256_test_epi32_mask(Alpha, Alpha);
			if (_mm256_mask_cmplt_epu32_mask(Pixels, Dest, _mm256_set1_epi32((int)0xff000000u)) == 0)
			{
				_mm256_mask_storeu_epi32(Out, Shown, _mm256_or_si256(Bytes, _mm256_set1_epi32((int)0xff000000u)));
				return;
			}
			const __m256i X = _mm256_add_epi32(_mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(Alpha, 8), Alpha),
																_mm256_mullo_epi32(_mm256_srli_epi32(Dest, 24), _mm256_sub_epi32(_mm256_set1_epi32(65535), Alpha))),
											   _mm256_set1_epi32(32767));
			const __m256i Coverage = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(X, _mm256_srli_epi32(X, 16)), _mm256_set1_epi32(1)), 16);
			const __m256i Colours = _mm256_and_si256(Bytes, _mm256_set1_epi32(0x00ffffff));
			_mm256_mask_storeu_epi32(Out, Shown, _mm256_or_si256(Colours, _mm256_slli_epi32(Coverage, 24)));
		}

		// What a row carries from one pair of blocks to the next: the last sixteen of the frame's
		// pixels decoded, which sixteen like them take as they are.
		struct FGlowDest
		{
			__m512i Pixels;
			__m512i Linear[2];
		};

		// Sixteen pixels' samples blended over the frame's pixels Last holds decoded, as the bytes
		// their colours encode to, in one vector: from the dark end of the table held in registers
		// where every colour is that dark, by the search of the sRGB steps where not.
		SLATE_GLOW_TARGET FORCEINLINE __m512i EncodeOver(const FGlowKernel& K, const FSrgbSteps& Steps, const __m512i Sample[2], FGlowDest& Last)
		{
			__m512i Bucket[2];
			__mmask32 Bright = 0;
			for (int32 V = 0; V < 2; ++V)
			{
				Bucket[V] = BlendBuckets(K, Sample[V], Last.Linear[V]);
				Bright |= _mm512_cmpge_epu16_mask(Bucket[V], _mm512_set1_epi16(DarkBuckets)) & ~AlphaLanes;
			}
			if (Bright == 0)
			{
				return EncodeDark(K, Bucket);
			}
			FSrgbSearch Search;
			LoadSrgbSearch(Steps, Search);
			return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(SrgbSearch(Search, Bucket[0]))), _mm512_cvtepi16_epi8(SrgbSearch(Search, Bucket[1])), 1);
		}

		// Sixteen of the frame's pixels decoded into Last, unless they are the sixteen it holds.
		SLATE_GLOW_TARGET FORCEINLINE void DecodeOnce(const FGlowKernel& K, const __m512i& BothDest, FGlowDest& Last)
		{
			if (_mm512_cmpneq_epi32_mask(BothDest, Last.Pixels) != 0)
			{
				Last.Pixels = BothDest;
				DecodeDest(K, Last.Pixels, Last.Linear);
			}
		}

		template <bool bNarrow>
		SLATE_GLOW_TARGET void BlendMagnifiedRowWide(const FTables& T, const uint16* Lerped, int32 TexCount, const FMagnifyBlock* Blocks, int32 Count, FColor* Out, FColor* Ahead)
		{
			FGlowKernel K;
			LoadGlowKernel(T, K);
			const FSrgbSteps& Steps = GetSrgbSteps();
			const int32 NumBlocks = (Count + 7) / 8;
			// Under a glow lies mostly a backdrop of one colour: sixteen pixels like the sixteen
			// before take their decode.
			FGlowDest Last;
			Last.Pixels = _mm512_setzero_si512();
			DecodeDest(K, Last.Pixels, Last.Linear);
			int32 Block = 0;
			// Pairs of whole blocks first: their sixteen pixels are read at once, and over an opaque
			// frame written at once, with no mask to make for either.
			for (; Block + 2 <= Count / 8; Block += 2)
			{
				if (Ahead)
				{
					__builtin_prefetch(Ahead + (int64)Block * 8, 1);
				}
				const __m512i Sample[2] = {SampleBlock<bNarrow>(K, Lerped, TexCount, Blocks[Block]), SampleBlock<bNarrow>(K, Lerped, TexCount, Blocks[Block + 1])};
				// Texels of no alpha leave their pixels exactly as they were.
				const __m512i AlphaWord = _mm512_set1_epi64((int64)0xffff000000000000ull);
				const __mmask16 Shown = _mm512_kunpackb(_mm512_test_epi64_mask(Sample[1], AlphaWord), _mm512_test_epi64_mask(Sample[0], AlphaWord));
				if (Shown == 0)
				{
					continue;
				}
				FColor* At = Out + (int64)Block * 8;
				const __m512i BothDest = _mm512_loadu_si512(At);
				DecodeOnce(K, BothDest, Last);
				const __m512i Both = EncodeOver(K, Steps, Sample, Last);
				if (_mm512_cmplt_epu32_mask(BothDest, _mm512_set1_epi32((int)0xff000000u)) == 0)
				{
					// Over pixels all opaque, as StoreBlock stores them.
					_mm512_mask_storeu_epi32(At, Shown, _mm512_or_si512(Both, _mm512_set1_epi32((int)0xff000000u)));
					continue;
				}
				StoreBlock(Sample[0], _mm512_castsi512_si256(BothDest), _mm512_castsi512_si256(Both), (__mmask8)0xff, At);
				StoreBlock(Sample[1], _mm512_extracti64x4_epi64(BothDest, 1), _mm512_extracti64x4_epi64(Both, 1), (__mmask8)0xff, At + 8);
			}
			for (; Block < NumBlocks; Block += 2)
			{
				__m512i Sample[2];
				__m256i Dest[2];
				__mmask8 Pixels[2];
				FColor* At[2];
				__mmask32 Covered = 0;
				for (int32 V = 0; V < 2; ++V)
				{
					// A row of an odd number of blocks takes its last one twice, storing it once.
					const int32 Which = FMath::Min(Block + V, NumBlocks - 1);
					const int32 InBlock = Block + V < NumBlocks ? FMath::Min(8, Count - Which * 8) : 0;
					Pixels[V] = (__mmask8)((1u << InBlock) - 1u);
					At[V] = Out + (int64)Which * 8;
					Sample[V] = SampleBlock<bNarrow>(K, Lerped, TexCount, Blocks[Which]);
					Covered |= _mm512_test_epi16_mask(Sample[V], _mm512_set1_epi16(-1)) & AlphaLanes;
				}
				if (Covered == 0)
				{
					continue;
				}
				for (int32 V = 0; V < 2; ++V)
				{
					Dest[V] = Pixels[V] == 0xff ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(At[V])) : _mm256_maskz_loadu_epi32(Pixels[V], At[V]);
				}
				DecodeOnce(K, _mm512_inserti64x4(_mm512_castsi256_si512(Dest[0]), Dest[1], 1), Last);
				const __m512i Both = EncodeOver(K, Steps, Sample, Last);
				const __m256i Bytes[2] = {_mm512_castsi512_si256(Both), _mm512_extracti64x4_epi64(Both, 1)};
				for (int32 V = 0; V < 2; ++V)
				{
					StoreBlock(Sample[V], Dest[V], Bytes[V], Pixels[V], At[V]);
				}
			}
		}
#undef SLATE_GLOW_TARGET
#endif
	}

	bool PlanMagnifiedRow(const int32* Columns, int32 Count, int32 First, int32 TexCount, TArray<FMagnifyBlock>& Out)
	{
#if SLATE_WIDE_KERNELS
		if (!UseFlatRunKernels() || !HasGlowKernel() || !GetSrgbSteps().bValid || Count <= 0)
		{
			return false;
		}
		Out.SetNumUninitialized((Count + 7) / 8, false);
		for (int32 I = 0, Block = 0; I < Count; I += 8, ++Block)
		{
			const int32 InBlock = FMath::Min(8, Count - I);
			int32 Lowest = INT32_MAX;
			int32 Highest = 0;
			for (int32 P = 0; P < InBlock; ++P)
			{
				const int32* Column = Columns + (int64)(I + P) * 3;
				Lowest = FMath::Min(Lowest, FMath::Min(Column[0], Column[1]) / 4 - First);
				Highest = FMath::Max(Highest, FMath::Max(Column[0], Column[1]) / 4 - First);
			}
			// The texels of the block are read as eight from its lowest one.
			if (Lowest < 0 || Highest >= TexCount || Highest - Lowest >= 8)
			{
				return false;
			}
			// The narrow sample takes a weight below 256.
			for (int32 P = 0; P < InBlock; ++P)
			{
				const int32 Weight = Columns[(int64)(I + P) * 3 + 2];
				if (Weight < 0 || Weight > 255)
				{
					return false;
				}
			}
			FMagnifyBlock& Made = Out[Block];
			Made.Texel = Lowest;
			for (int32 P = 0; P < 8; ++P)
			{
				const int32* Column = Columns + (int64)(I + FMath::Min(P, InBlock - 1)) * 3;
				Made.Left[P] = (uint8)(Column[0] / 4 - First - Lowest);
				Made.Right[P] = (uint8)(Column[1] / 4 - First - Lowest);
				Made.Weight[P] = (uint16)Column[2];
				for (int32 Lane = 0; Lane < 4; ++Lane)
				{
					Made.Weight128[P * 4 + Lane] = (uint16)(Column[2] << 7);
				}
			}
		}
		return true;
#else
		return false;
#endif
	}

	void BlendMagnifiedRow(const FTables& T, const uint16* Lerped, int32 TexCount, const FMagnifyBlock* Blocks, int32 Count, bool bNarrow, FColor* Out, FColor* Ahead)
	{
#if SLATE_WIDE_KERNELS
		if (bNarrow)
		{
			BlendMagnifiedRowWide<true>(T, Lerped, TexCount, Blocks, Count, Out, Ahead);
		}
		else
		{
			BlendMagnifiedRowWide<false>(T, Lerped, TexCount, Blocks, Count, Out, Ahead);
		}
#endif
	}
}
