// Span blending, the stage every other one ends in: the colour tables, premultiplied 16-bit texels
// over a run of the frame (plain loops the vectoriser widens, and eight-at-a-time kernels chosen
// for the processor at run time), glyph coverage rows and flat colour runs.
#include "SlateRasterFlatRuns.h"
#include "SlateRasterKernels.h"

using namespace SlateRaster;

namespace SlateColorTables
{
	const FTables& Get()
	{
		static const FTables Tables = []
		{
			FTables T;
			for (int32 I = 0; I < 256; ++I)
			{
				T.ToLinearFloat[I] = FLinearColor::GetSRGBChannel((uint8)I);
				T.ToLinear[I] = (uint16)FMath::Clamp(FMath::RoundToInt(T.ToLinearFloat[I] * 65535.f), 0, 65535);
			}
			for (int32 I = 0; I < 4096; ++I)
			{
				const float Linear = ((float)I * 16.f + 8.f) / 65535.f;
				T.ToSrgb[I] = (uint8)FMath::Clamp(FMath::RoundToInt(FLinearColor::LinearToSRGBChannel(Linear) * 255.f), 0, 255);
			}
			// Linear steps between neighbouring bytes are wider than one bucket, so each byte can own
			// the bucket its own linear value falls in: decoding then encoding is exact.
			for (int32 I = 0; I < 256; ++I)
			{
				T.ToSrgb[T.ToLinear[I] >> 4] = (uint8)I;
			}
			for (int32 I = 0; I < 256; ++I)
			{
				T.ToLinear32[I] = T.ToLinear[I];
			}
			for (int32 I = 0; I < 4096; ++I)
			{
				T.ToSrgb32[I] = T.ToSrgb[I];
			}
			return T;
		}();
		return Tables;
	}
}

namespace
{
	// Source over destination for a run of premultiplied 16-bit linear pixels (B, G, R, A). The
	// arithmetic runs over a chunk at a time in plain arrays so the compiler can vectorise it; the
	// table lookups on either side stay scalar.
	SLATE_WIDE_PATH void BlendSpan(const FTables& T, FColor* Dst, const uint16* Src, int32 Count)
	{
		constexpr int32 Chunk = 32;
		alignas(32) uint32 Lin[Chunk * 4];
		for (int32 Base = 0; Base < Count; Base += Chunk)
		{
			const int32 N = FMath::Min(Chunk, Count - Base);
			FColor* D = Dst + Base;
			const uint16* S = Src + (int64)Base * 4;
			// Whole chunks of opaque or empty texels (inside pictures and rounded corners, or around
			// them) need no destination at all.
			uint32 AllAlpha = 65535u;
			uint32 AnyAlpha = 0u;
			for (int32 I = 0; I < N; ++I)
			{
				AllAlpha &= S[I * 4 + 3];
				AnyAlpha |= S[I * 4 + 3];
			}
			if (AnyAlpha == 0u)
			{
				continue;
			}
			if (AllAlpha == 65535u)
			{
				for (int32 I = 0; I < N; ++I)
				{
					D[I].B = T.ToSrgb[S[I * 4 + 0] >> 4];
					D[I].G = T.ToSrgb[S[I * 4 + 1] >> 4];
					D[I].R = T.ToSrgb[S[I * 4 + 2] >> 4];
					D[I].A = 255;
				}
				continue;
			}
			// Destinations are mostly flat (a panel under a picture): a pixel like the one before it
			// decodes to the same linear values.
			const uint8* Bytes = reinterpret_cast<const uint8*>(D);
			uint32 LastWord = 0;
			uint32 LastLin[4] = {T.ToLinear32[0], T.ToLinear32[0], T.ToLinear32[0], 0u};
			for (int32 I = 0; I < N; ++I)
			{
				uint32 Word;
				__builtin_memcpy(&Word, Bytes + I * 4, sizeof(Word));
				if (Word != LastWord)
				{
					LastWord = Word;
					LastLin[0] = T.ToLinear32[Word & 255u];
					LastLin[1] = T.ToLinear32[(Word >> 8) & 255u];
					LastLin[2] = T.ToLinear32[(Word >> 16) & 255u];
					LastLin[3] = Word >> 24;
				}
				Lin[I * 4 + 0] = LastLin[0];
				Lin[I * 4 + 1] = LastLin[1];
				Lin[I * 4 + 2] = LastLin[2];
				Lin[I * 4 + 3] = LastLin[3];
			}
			// The source (already in the frame's channel order) widened, and its alpha beside every
			// channel, so the blend below is one loop over channels alike.
			alignas(32) uint32 Source[Chunk * 4];
			alignas(32) uint32 Alpha[Chunk * 4];
			for (int32 I = 0; I < N; ++I)
			{
				Source[I * 4 + 0] = S[I * 4 + 0];
				Source[I * 4 + 1] = S[I * 4 + 1];
				Source[I * 4 + 2] = S[I * 4 + 2];
				Source[I * 4 + 3] = S[I * 4 + 3];
				Alpha[I * 4 + 0] = Alpha[I * 4 + 1] = Alpha[I * 4 + 2] = Alpha[I * 4 + 3] = S[I * 4 + 3];
			}
			for (int32 I = 0; I < N * 4; ++I)
			{
				const uint32 SA = Alpha[I];
				const uint32 Inv = 65535u - SA;
				const uint32 Dest = Lin[I];
				const uint32 DestByte = Bytes[I];
				const uint32 V = Source[I] + ((Dest * Inv + 32767u) >> 16);
				const uint32 Colour = (V < 65535u ? V : 65535u) >> 4;
				// Alpha stays a byte: x / 65535 for x below 65535 * 65535, without a division.
				const uint32 X = SA * 255u + DestByte * Inv + 32767u;
				const uint32 Coverage = (X + (X >> 16) + 1u) >> 16;
				const bool bAlphaLane = (I & 3) == 3;
				// A transparent texel leaves the pixel exactly as it was.
				const uint32 Kept = bAlphaLane ? DestByte : (Dest >> 4);
				const uint32 Blended = bAlphaLane ? Coverage : Colour;
				Lin[I] = SA == 0u ? Kept : Blended;
			}
			// A word a pixel: four byte stores into a line just read cost more than the lookups.
			for (int32 I = 0; I < N; ++I)
			{
				const uint32 Word = (uint32)T.ToSrgb[Lin[I * 4 + 0]] | ((uint32)T.ToSrgb[Lin[I * 4 + 1]] << 8) | ((uint32)T.ToSrgb[Lin[I * 4 + 2]] << 16) |
									(Lin[I * 4 + 3] << 24);
				__builtin_memcpy(reinterpret_cast<uint8*>(D + I), &Word, sizeof(Word));
			}
		}
	}

#if SLATE_WIDE_KERNELS
	// Processors with 512-bit shuffles decode colours in registers: a gather of eight table words
	// costs more there than the few shuffles that look up 32 at once.
	bool HasShuffleDecode()
	{
		static const bool bShuffle = []
		{
			__builtin_cpu_init();
			return HasWideKernels() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
		}();
		return bShuffle && AllowWidestSpanKernels();
	}

	namespace GatherDecode
	{
#pragma GCC push_options
#pragma GCC target("avx2")
		FORCEINLINE void DecodeThree(const FTables& T, __m256i D, __m256i& D0, __m256i& D1, __m256i& D2)
		{
			const int* ToLinear = reinterpret_cast<const int*>(T.ToLinear32);
			const __m256i Byte = _mm256_set1_epi32(255);
			D0 = _mm256_i32gather_epi32(ToLinear, _mm256_and_si256(D, Byte), 4);
			D1 = _mm256_i32gather_epi32(ToLinear, _mm256_and_si256(_mm256_srli_epi32(D, 8), Byte), 4);
			D2 = _mm256_i32gather_epi32(ToLinear, _mm256_and_si256(_mm256_srli_epi32(D, 16), Byte), 4);
		}
		constexpr bool bRepeatTexels = true;

#include "SlateBlendKernels.inl"
#pragma GCC pop_options
	}

	namespace ShuffleDecode
	{
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")
		// The 32 bytes of eight pixels looked up at once, each pixel then a 64-bit lane of four
		// 16-bit channels.
		FORCEINLINE void DecodeThree(const FTables& T, __m256i D, __m256i& D0, __m256i& D1, __m256i& D2)
		{
			const __m512i Index = _mm512_cvtepu8_epi16(D);
			const uint16* L = T.ToLinear;
			// Four shuffles of 64 entries each (the low six bits), then bits 6 and 7 pick one.
			const __m512i A = _mm512_permutex2var_epi16(_mm512_loadu_si512(L), Index, _mm512_loadu_si512(L + 32));
			const __m512i B = _mm512_permutex2var_epi16(_mm512_loadu_si512(L + 64), Index, _mm512_loadu_si512(L + 96));
			const __m512i C = _mm512_permutex2var_epi16(_mm512_loadu_si512(L + 128), Index, _mm512_loadu_si512(L + 160));
			const __m512i E = _mm512_permutex2var_epi16(_mm512_loadu_si512(L + 192), Index, _mm512_loadu_si512(L + 224));
			const __mmask32 Bit6 = _mm512_test_epi16_mask(Index, _mm512_set1_epi16(64));
			const __mmask32 Bit7 = _mm512_test_epi16_mask(Index, _mm512_set1_epi16(128));
			const __m512i Linear = _mm512_mask_blend_epi16(Bit7, _mm512_mask_blend_epi16(Bit6, A, B), _mm512_mask_blend_epi16(Bit6, C, E));
			const __m512i Low = _mm512_set1_epi64(0xffff);
			D0 = _mm512_cvtepi64_epi32(_mm512_and_si512(Linear, Low));
			D1 = _mm512_cvtepi64_epi32(_mm512_and_si512(_mm512_srli_epi64(Linear, 16), Low));
			D2 = _mm512_cvtepi64_epi32(_mm512_and_si512(_mm512_srli_epi64(Linear, 32), Low));
		}
		constexpr bool bRepeatTexels = false;

#include "SlateBlendKernels.inl"
#pragma GCC pop_options
	}

	template <bool bFlatUnder>
	int32 BlendSpanWide(const FTables& T, FColor* Dst, const uint16* Src, int32 Count)
	{
		return HasShuffleDecode() ? ShuffleDecode::BlendSpanWide<bFlatUnder>(T, Dst, Src, Count) : GatherDecode::BlendSpanWide<bFlatUnder>(T, Dst, Src, Count);
	}

	int32 BlendColorWide(const FTables& T, FColor* Dst, int32 Count, const uint32 Color[4], uint32& InOutLast, uint32& InOutLastOut)
	{
		return HasShuffleDecode() ? ShuffleDecode::BlendColorWide(T, Dst, Count, Color, InOutLast, InOutLastOut)
								  : GatherDecode::BlendColorWide(T, Dst, Count, Color, InOutLast, InOutLastOut);
	}
#endif
}

namespace SlateRaster
{
#if SLATE_WIDE_KERNELS
	int32 BlendCoverageWide(const FTables& T, FColor* Dst, const uint8* Coverage, int32 Count, const uint32 Color[4])
	{
		return HasShuffleDecode() ? ShuffleDecode::BlendCoverageWide(T, Dst, Coverage, Count, Color) : GatherDecode::BlendCoverageWide(T, Dst, Coverage, Count, Color);
	}
#endif

	// Count premultiplied texels over the frame, whatever the count: long runs a chunk at a time,
	// short ones (rounded corners, mostly opaque or empty) a pixel at a time.
	// bFlatUnder: the pixels under are mostly one colour (a picture blown up over a backdrop).
	void BlendTexels(const FTables& T, FColor* Dst, const uint16* Src, int32 Count, bool bFlatUnder)
	{
		int32 Done = 0;
#if SLATE_WIDE_KERNELS
		if (HasWideKernels() && AllowAvx2SpanKernels())
		{
			Done = bFlatUnder ? BlendSpanWide<true>(T, Dst, Src, Count) : BlendSpanWide<false>(T, Dst, Src, Count);
		}
#endif
		if (Count - Done >= 32)
		{
			BlendSpan(T, Dst + Done, Src + (int64)Done * 4, Count - Done);
			return;
		}
		for (int32 I = Done; I < Count; ++I)
		{
			const uint16* P = Src + (int64)I * 4;
			FPremul Premul;
			Premul.B = P[0];
			Premul.G = P[1];
			Premul.R = P[2];
			Premul.A = P[3];
			BlendOver(T, Dst[I], Premul);
		}
	}
}

void FSlateRasterizer::BlendFlatRun(FColor* Row, int32 X0, int32 X1, const uint32 Color[4])
{
	BlendFlatRun(Row, X0, X1, Color, nullptr);
}

void FSlateRasterizer::BlendFlatRun(FColor* Row, int32 X0, int32 X1, const uint32 Color[4], FFlatBlendMemo* Memo)
{
	if (X1 <= X0 || Color[3] == 0)
	{
		return;
	}
	FPremul P;
	P.B = Color[0];
	P.G = Color[1];
	P.R = Color[2];
	P.A = Color[3];
	if (P.A >= 65535u)
	{
		SlateColorTables::FillPixels(Row + X0, X1 - X0, EncodeOpaque(Tables, P));
		return;
	}
	if (X1 - X0 >= FlatTableMinRun && !(Memo && Memo->bNoTables) && UseFlatRunKernels())
	{
		if (BlendColorThroughTables(Tables, Row + X0, X1 - X0, Color))
		{
			return;
		}
		if (Memo)
		{
			Memo->bNoTables = true;
		}
	}
	// UI backgrounds are flat: a pixel like the last one blends to the same result.
	SlateColorTables::FPackedPixel* Packed = reinterpret_cast<SlateColorTables::FPackedPixel*>(Row);
	auto BlendPacked = [this, &P](SlateColorTables::FPackedPixel In)
	{
		FColor Pixel;
		__builtin_memcpy(static_cast<void*>(&Pixel), &In, sizeof(Pixel));
		BlendOver(Tables, Pixel, P);
		__builtin_memcpy(&In, &Pixel, sizeof(Pixel));
		return In;
	};
	SlateColorTables::FPackedPixel Last = Packed[X0];
	SlateColorTables::FPackedPixel LastOut;
	if (Memo && Memo->bValid && Memo->Under == Last)
	{
		LastOut = Memo->Out;
	}
	else
	{
		LastOut = BlendPacked(Last);
	}
	// The run's last pixel met, and what it became, for the next run of the colour.
	auto Keep = [Memo, &Last, &LastOut]
	{
		if (Memo)
		{
			Memo->bValid = true;
			Memo->Under = Last;
			Memo->Out = LastOut;
		}
	};
#if SLATE_WIDE_KERNELS
	if (HasWideKernels() && AllowAvx2SpanKernels())
	{
		uint32 WideLast = Last;
		uint32 WideLastOut = LastOut;
		X0 += BlendColorWide(Tables, Row + X0, X1 - X0, Color, WideLast, WideLastOut);
		Last = WideLast;
		LastOut = WideLastOut;
		if (X0 >= X1)
		{
			Keep();
			return;
		}
	}
#endif
	// Four pixels at a time while they all match the last one.
	typedef uint32 FFour __attribute__((vector_size(16)));
	FFour LastFour = {Last, Last, Last, Last};
	FFour OutFour = {LastOut, LastOut, LastOut, LastOut};
	uint8* Bytes = reinterpret_cast<uint8*>(Row);
	int32 X = X0;
	while (X < X1)
	{
		if (X + 4 <= X1)
		{
			FFour Four;
			__builtin_memcpy(&Four, Bytes + (int64)X * 4, sizeof(Four));
			const FFour Same = Four == LastFour;
			if ((Same[0] & Same[1] & Same[2] & Same[3]) != 0)
			{
				__builtin_memcpy(Bytes + (int64)X * 4, &OutFour, sizeof(OutFour));
				X += 4;
				continue;
			}
		}
		const SlateColorTables::FPackedPixel Current = Packed[X];
		if (Current != Last)
		{
			Last = Current;
			LastOut = BlendPacked(Current);
			LastFour = FFour{Last, Last, Last, Last};
			OutFour = FFour{LastOut, LastOut, LastOut, LastOut};
		}
		Packed[X] = LastOut;
		++X;
	}
	Keep();
}
