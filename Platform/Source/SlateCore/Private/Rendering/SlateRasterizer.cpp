#include "Rendering/SlateRasterizer.h"

#include "Async/ParallelFor.h"
#include "Fonts/FontCache.h"
#include "Math/UnrealMathUtility.h"
#include "Styling/SlateBrush.h"
#include "Textures/SlateTextureData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Pixel loops that gain from wider vectors get a second copy for processors with them, chosen when
// the program loads; elsewhere (other architectures, other compilers) they are built once.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__APPLE__)
#define SLATE_WIDE_PATH __attribute__((target_clones("avx2", "default")))
// Kernels the compiler cannot find on its own (table lookups eight at a time) are written for the
// wider instruction sets directly and chosen at run time. The blends are built for two of them
// (GCC's target pragmas), so other compilers keep the plain loops.
#if defined(__clang__)
#define SLATE_WIDE_KERNELS 0
#else
#define SLATE_WIDE_KERNELS 1
#endif
#define SLATE_WIDE_KERNEL __attribute__((target("avx2")))
// The 512-bit intrinsics start some results from a deliberately undefined register, which this
// compiler takes for a use of an uninitialised value once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#else
#define SLATE_WIDE_PATH
#define SLATE_WIDE_KERNELS 0
#endif
// The thread checker instruments the copies' chooser, which runs while the program is loaded and
// before the checker is ready: one copy there (the run-time chosen kernels stay).
#if defined(__SANITIZE_THREAD__)
#undef SLATE_WIDE_PATH
#define SLATE_WIDE_PATH
#endif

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
	using SlateColorTables::FTables;

	// A premultiplied linear colour in 16-bit fixed point (0..65535).
	struct FPremul
	{
		uint32 R = 0;
		uint32 G = 0;
		uint32 B = 0;
		uint32 A = 0;
	};

	FORCEINLINE uint32 ToFixed(float V)
	{
		return V <= 0.f ? 0u : (V >= 1.f ? 65535u : (uint32)(V * 65535.f + 0.5f));
	}

	FORCEINLINE FPremul MakePremul(float R, float G, float B, float A)
	{
		FPremul P;
		P.A = ToFixed(A);
		P.R = FMath::Min(ToFixed(R), P.A);
		P.G = FMath::Min(ToFixed(G), P.A);
		P.B = FMath::Min(ToFixed(B), P.A);
		return P;
	}

	FORCEINLINE FPremul PremulFromStraight(const FLinearColor& C)
	{
		const float A = FMath::Clamp(C.A, 0.f, 1.f);
		return MakePremul(C.R * A, C.G * A, C.B * A, A);
	}

	// Scaled by a coverage of 0..256.
	FORCEINLINE FPremul ScaleBy(const FPremul& P, uint32 Coverage256)
	{
		FPremul Out;
		Out.R = (P.R * Coverage256) >> 8;
		Out.G = (P.G * Coverage256) >> 8;
		Out.B = (P.B * Coverage256) >> 8;
		Out.A = (P.A * Coverage256) >> 8;
		return Out;
	}

	FORCEINLINE FColor EncodeOpaque(const FTables& T, const FPremul& P)
	{
		return FColor(T.ToSrgb[P.R >> 4], T.ToSrgb[P.G >> 4], T.ToSrgb[P.B >> 4], 255);
	}

	// Source over destination, in linear space.
	FORCEINLINE void BlendOver(const FTables& T, FColor& D, const FPremul& S)
	{
		if (S.A >= 65535u)
		{
			D = EncodeOpaque(T, S);
			return;
		}
		if (S.A == 0u)
		{
			return;
		}
		// Read and written as one word: byte stores into a pixel just read stall the next read.
		uint32 Word;
		__builtin_memcpy(&Word, &D, sizeof(Word));
		const uint32 Inv = 65535u - S.A;
		const uint32 B = S.B + (((uint32)T.ToLinear[Word & 255u] * Inv + 32767u) >> 16);
		const uint32 G = S.G + (((uint32)T.ToLinear[(Word >> 8) & 255u] * Inv + 32767u) >> 16);
		const uint32 R = S.R + (((uint32)T.ToLinear[(Word >> 16) & 255u] * Inv + 32767u) >> 16);
		const uint32 A = (S.A * 255u + (Word >> 24) * Inv + 32767u) / 65535u;
		Word = (uint32)T.ToSrgb[FMath::Min(B, 65535u) >> 4] | ((uint32)T.ToSrgb[FMath::Min(G, 65535u) >> 4] << 8) | ((uint32)T.ToSrgb[FMath::Min(R, 65535u) >> 4] << 16) | (A << 24);
		__builtin_memcpy(static_cast<void*>(&D), &Word, sizeof(Word));
	}

	FORCEINLINE float Clamp01(float V)
	{
		return V < 0.f ? 0.f : (V > 1.f ? 1.f : V);
	}

	FLinearColor ApplyEffects(FLinearColor Color, ESlateDrawEffect Effects)
	{
		if (HasDrawEffect(Effects, ESlateDrawEffect::DisabledEffect))
		{
			const float Luminance = Color.R * 0.3f + Color.G * 0.59f + Color.B * 0.11f;
			Color.R += (Luminance - Color.R) * 0.8f;
			Color.G += (Luminance - Color.G) * 0.8f;
			Color.B += (Luminance - Color.B) * 0.8f;
			Color.A *= 0.45f;
		}
		return Color;
	}

	// Pixel centres decide: an edge at E covers the pixels whose centre X + 0.5 is at or past it.
	FORCEINLINE int32 SnapEdge(float E)
	{
		return (int32)std::ceil(E - 0.5f);
	}

	// Where a local coordinate lands on a texture axis under nine-slice rules.
	struct FSliceAxis
	{
		float Size = 0.f;
		// Local lengths of the two fixed ends.
		float Start = 0.f;
		float End = 0.f;
		// Texel lengths of the same ends, and the texture's length.
		float TexStart = 0.f;
		float TexEnd = 0.f;
		float TexSize = 1.f;
		bool bSliced = false;
		// Repeats every TileLength local units instead of stretching (whole images only).
		float TileLength = 0.f;

		void Setup(float InSize, float MarginStart, float MarginEnd, float ImageSize, float InTexSize, bool bInSliced, bool bTile = false)
		{
			Size = InSize;
			TexSize = InTexSize;
			bSliced = bInSliced;
			if (!bSliced)
			{
				TileLength = (bTile && ImageSize > 0.f) ? ImageSize : 0.f;
				return;
			}
			Start = FMath::Max(MarginStart, 0.f) * ImageSize;
			End = FMath::Max(MarginEnd, 0.f) * ImageSize;
			if (Start + End > Size && Start + End > 0.f)
			{
				const float Fit = Size / (Start + End);
				Start *= Fit;
				End *= Fit;
			}
			TexStart = FMath::Max(MarginStart, 0.f) * TexSize;
			TexEnd = FMath::Max(MarginEnd, 0.f) * TexSize;
		}

		// 0 in the start slice, 1 in the middle, 2 in the end slice.
		FORCEINLINE int32 Region(float U) const
		{
			return !bSliced ? 1 : (U < Start ? 0 : (U >= Size - End ? 2 : 1));
		}

		FORCEINLINE float ToTexel(float U) const
		{
			if (!bSliced)
			{
				if (TileLength > 0.f)
				{
					return (U - std::floor(U / TileLength) * TileLength) / TileLength * TexSize;
				}
				return Size > 0.f ? U / Size * TexSize : 0.f;
			}
			if (U < Start)
			{
				return Start > 0.f ? U / Start * TexStart : 0.f;
			}
			if (U >= Size - End)
			{
				return TexSize - TexEnd + (End > 0.f ? (U - (Size - End)) / End * TexEnd : 0.f);
			}
			const float Middle = Size - Start - End;
			return TexStart + (Middle > 0.f ? (U - Start) / Middle : 0.f) * (TexSize - TexStart - TexEnd);
		}
	};

	// Bilinear, edges clamped. Out is premultiplied linear RGBA.
	FORCEINLINE void SampleBilinear(const float* Texels, int32 Width, int32 Height, float X, float Y, float Out[4])
	{
		const float FX = X - 0.5f;
		const float FY = Y - 0.5f;
		const float FloorX = std::floor(FX);
		const float FloorY = std::floor(FY);
		const float AX = FX - FloorX;
		const float AY = FY - FloorY;
		const int32 X0 = FMath::Clamp((int32)FloorX, 0, Width - 1);
		const int32 Y0 = FMath::Clamp((int32)FloorY, 0, Height - 1);
		const int32 X1 = FMath::Clamp((int32)FloorX + 1, 0, Width - 1);
		const int32 Y1 = FMath::Clamp((int32)FloorY + 1, 0, Height - 1);
		const float* P00 = Texels + ((int64)Y0 * Width + X0) * 4;
		const float* P10 = Texels + ((int64)Y0 * Width + X1) * 4;
		const float* P01 = Texels + ((int64)Y1 * Width + X0) * 4;
		const float* P11 = Texels + ((int64)Y1 * Width + X1) * 4;
		const float W00 = (1.f - AX) * (1.f - AY);
		const float W10 = AX * (1.f - AY);
		const float W01 = (1.f - AX) * AY;
		const float W11 = AX * AY;
		for (int32 C = 0; C < 4; ++C)
		{
			Out[C] = P00[C] * W00 + P10[C] * W10 + P01[C] * W01 + P11[C] * W11;
		}
	}

	struct FSolidShader
	{
		const FTables& Tables;
		FPremul Color;
		FColor Opaque;
		bool bOpaque;
		// Border brushes leave the middle empty.
		const FSliceAxis* AxisU = nullptr;
		const FSliceAxis* AxisV = nullptr;

		FSolidShader(const FTables& InTables, const FPremul& InColor)
			: Tables(InTables), Color(InColor), Opaque(EncodeOpaque(InTables, InColor)), bOpaque(InColor.A >= 65535u) {}

		FORCEINLINE void Shade(float U, float V, float Coverage, FColor& Pixel) const
		{
			if (AxisU && AxisU->Region(U) == 1 && AxisV->Region(V) == 1)
			{
				return;
			}
			if (Coverage >= 1.f)
			{
				if (bOpaque)
				{
					Pixel = Opaque;
				}
				else
				{
					BlendOver(Tables, Pixel, Color);
				}
				return;
			}
			BlendOver(Tables, Pixel, ScaleBy(Color, (uint32)(Coverage * 256.f)));
		}
	};

	struct FTextureShader
	{
		const FTables& Tables;
		const float* Texels;
		int32 TexWidth;
		int32 TexHeight;
		FSliceAxis AxisU;
		FSliceAxis AxisV;
		// Premultiplied tint.
		float Tint[4];
		bool bSkipMiddle = false;
		bool bDisabled = false;

		FORCEINLINE void Shade(float U, float V, float Coverage, FColor& Pixel) const
		{
			if (bSkipMiddle && AxisU.Region(U) == 1 && AxisV.Region(V) == 1)
			{
				return;
			}
			float S[4];
			SampleBilinear(Texels, TexWidth, TexHeight, AxisU.ToTexel(U), AxisV.ToTexel(V), S);
			if (bDisabled)
			{
				const float Luminance = S[0] * 0.3f + S[1] * 0.59f + S[2] * 0.11f;
				S[0] += (Luminance - S[0]) * 0.8f;
				S[1] += (Luminance - S[1]) * 0.8f;
				S[2] += (Luminance - S[2]) * 0.8f;
			}
			const float K = Coverage;
			BlendOver(Tables, Pixel, MakePremul(S[0] * Tint[0] * K, S[1] * Tint[1] * K, S[2] * Tint[2] * K, S[3] * Tint[3] * K));
		}
	};

	// One glyph's coverage drawn under a full transform; outside the bitmap is empty.
	struct FGlyphShader
	{
		const FTables& Tables;
		const FGlyphBitmap* Bitmap;
		FPremul Color;

		FORCEINLINE float Texel(int32 X, int32 Y) const
		{
			if (X < 0 || Y < 0 || X >= Bitmap->Width || Y >= Bitmap->Height)
			{
				return 0.f;
			}
			return (float)Bitmap->Coverage[Y * Bitmap->Width + X];
		}

		FORCEINLINE void Shade(float U, float V, float Coverage, FColor& Pixel) const
		{
			const float FX = U - 0.5f;
			const float FY = V - 0.5f;
			const int32 X0 = (int32)std::floor(FX);
			const int32 Y0 = (int32)std::floor(FY);
			const float AX = FX - (float)X0;
			const float AY = FY - (float)Y0;
			const float C = (Texel(X0, Y0) * (1.f - AX) + Texel(X0 + 1, Y0) * AX) * (1.f - AY) + (Texel(X0, Y0 + 1) * (1.f - AX) + Texel(X0 + 1, Y0 + 1) * AX) * AY;
			const uint32 Cov = (uint32)(C / 255.f * Coverage * 256.f);
			if (Cov > 0)
			{
				BlendOver(Tables, Pixel, ScaleBy(Color, FMath::Min(Cov, 256u)));
			}
		}
	};

	struct FGradientShader
	{
		const FTables& Tables;
		const FSlateGradientStop* Stops;
		int32 NumStops;
		bool bAlongX;

		FORCEINLINE void Shade(float U, float V, float Coverage, FColor& Pixel) const
		{
			const float T = bAlongX ? U : V;
			FLinearColor Color = Stops[NumStops - 1].Color;
			const float First = bAlongX ? Stops[0].Position.X : Stops[0].Position.Y;
			if (T <= First)
			{
				Color = Stops[0].Color;
			}
			else
			{
				for (int32 I = 1; I < NumStops; ++I)
				{
					const float P0 = bAlongX ? Stops[I - 1].Position.X : Stops[I - 1].Position.Y;
					const float P1 = bAlongX ? Stops[I].Position.X : Stops[I].Position.Y;
					if (T < P1)
					{
						const float A = P1 > P0 ? (T - P0) / (P1 - P0) : 1.f;
						Color = Stops[I - 1].Color + (Stops[I].Color - Stops[I - 1].Color) * A;
						break;
					}
				}
			}
			Color.A *= Coverage;
			BlendOver(Tables, Pixel, PremulFromStraight(Color));
		}
	};

	FORCEINLINE uint64 MixHash(uint64 Hash, uint64 Value)
	{
		Hash ^= Value + 0x9e3779b97f4a7c15ull + (Hash << 6) + (Hash >> 2);
		return Hash * 0xff51afd7ed558ccdull;
	}

	FORCEINLINE uint64 FloatBits(float V)
	{
		uint32 Bits;
		__builtin_memcpy(&Bits, &V, sizeof(Bits));
		return Bits;
	}

	// Box blur widths whose three passes approximate a Gaussian of the given sigma.
	void BoxesForGauss(float Sigma, int32 OutRadii[3])
	{
		const float Ideal = std::sqrt(12.f * Sigma * Sigma / 3.f + 1.f);
		int32 Lower = (int32)std::floor(Ideal);
		if (Lower % 2 == 0)
		{
			--Lower;
		}
		Lower = FMath::Max(Lower, 1);
		const int32 Upper = Lower + 2;
		const float MIdeal = (12.f * Sigma * Sigma - 3.f * Lower * Lower - 12.f * Lower - 9.f) / (-4.f * Lower - 4.f);
		const int32 M = FMath::RoundToInt(MIdeal);
		for (int32 I = 0; I < 3; ++I)
		{
			OutRadii[I] = ((I < M ? Lower : Upper) - 1) / 2;
		}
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
	bool HasWideKernels()
	{
		static const bool bWide = []
		{
			__builtin_cpu_init();
			return __builtin_cpu_supports("avx2") != 0;
		}();
		return bWide;
	}

	// Processors with 512-bit shuffles decode colours in registers: a gather of eight table words
	// costs more there than the few shuffles that look up 32 at once.
	bool HasShuffleDecode()
	{
		static const bool bShuffle = []
		{
			__builtin_cpu_init();
			return HasWideKernels() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
		}();
		return bShuffle;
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

#include "SlateBlendKernels.inl"
#pragma GCC pop_options
	}

	template <bool bFlatUnder>
	int32 BlendSpanWide(const FTables& T, FColor* Dst, const uint16* Src, int32 Count)
	{
		return HasShuffleDecode() ? ShuffleDecode::BlendSpanWide<bFlatUnder>(T, Dst, Src, Count) : GatherDecode::BlendSpanWide<bFlatUnder>(T, Dst, Src, Count);
	}

	int32 BlendCoverageWide(const FTables& T, FColor* Dst, const uint8* Coverage, int32 Count, const uint32 Color[4])
	{
		return HasShuffleDecode() ? ShuffleDecode::BlendCoverageWide(T, Dst, Coverage, Count, Color) : GatherDecode::BlendCoverageWide(T, Dst, Coverage, Count, Color);
	}

	int32 BlendColorWide(const FTables& T, FColor* Dst, int32 Count, const uint32 Color[4], uint32& InOutLast, uint32& InOutLastOut)
	{
		return HasShuffleDecode() ? ShuffleDecode::BlendColorWide(T, Dst, Count, Color, InOutLast, InOutLastOut)
								  : GatherDecode::BlendColorWide(T, Dst, Count, Color, InOutLast, InOutLastOut);
	}
#endif

	// Whether Count pixels hold the words of Words; short runs are compared inline, not through a
	// library call.
	FORCEINLINE bool SamePixels(const FColor* Pixels, const uint32* Words, int64 Count)
	{
		const uint8* Bytes = reinterpret_cast<const uint8*>(Pixels);
		int64 I = 0;
		for (; I + 4 <= Count; I += 4)
		{
			uint64 A0, A1, B0, B1;
			__builtin_memcpy(&A0, Bytes + I * 4, 8);
			__builtin_memcpy(&A1, Bytes + I * 4 + 8, 8);
			__builtin_memcpy(&B0, Words + I, 8);
			__builtin_memcpy(&B1, Words + I + 2, 8);
			if (((A0 ^ B0) | (A1 ^ B1)) != 0)
			{
				return false;
			}
		}
		for (; I < Count; ++I)
		{
			uint32 A;
			__builtin_memcpy(&A, Bytes + I * 4, 4);
			if (A != Words[I])
			{
				return false;
			}
		}
		return true;
	}

	// Whether Count pixels all hold Word.
	FORCEINLINE bool AllPixelsAre(const FColor* Pixels, uint32 Word, int64 Count)
	{
		const uint8* Bytes = reinterpret_cast<const uint8*>(Pixels);
		const uint64 Two = (uint64)Word | ((uint64)Word << 32);
		int64 I = 0;
		for (; I + 4 <= Count; I += 4)
		{
			uint64 A0, A1;
			__builtin_memcpy(&A0, Bytes + I * 4, 8);
			__builtin_memcpy(&A1, Bytes + I * 4 + 8, 8);
			if (((A0 ^ Two) | (A1 ^ Two)) != 0)
			{
				return false;
			}
		}
		for (; I < Count; ++I)
		{
			uint32 A;
			__builtin_memcpy(&A, Bytes + I * 4, 4);
			if (A != Word)
			{
				return false;
			}
		}
		return true;
	}

	// Count pixels that hold the words of Before (or, bOneWord, all hold Before[0]) take those of
	// After, in one pass, so each run is read and written while it is in cache; pixels that do not
	// are left as they were. Whether they did.
	template <bool bOneWord>
	FORCEINLINE bool ReplaceIfSame(FColor* Pixels, const uint32* Before, const uint32* After, int64 Count)
	{
		uint8* Bytes = reinterpret_cast<uint8*>(Pixels);
		typedef uint64 FTwo __attribute__((vector_size(16)));
		const uint64 Pair = (uint64)Before[0] | ((uint64)Before[0] << 32);
		const FTwo Flat = {Pair, Pair};
		// What was replaced held Before.
		auto Restore = [Pixels, Before](int64 Replaced)
		{
			if (bOneWord)
			{
				FColor Color;
				__builtin_memcpy(static_cast<void*>(&Color), Before, sizeof(Color));
				SlateColorTables::FillPixels(Pixels, Replaced, Color);
			}
			else
			{
				__builtin_memcpy(static_cast<void*>(Pixels), Before, (size_t)Replaced * 4);
			}
			return false;
		};
		int64 I = 0;
		for (; I + 8 <= Count; I += 8)
		{
			FTwo P0, P1, B0 = Flat, B1 = Flat;
			__builtin_memcpy(&P0, Bytes + I * 4, 16);
			__builtin_memcpy(&P1, Bytes + I * 4 + 16, 16);
			if (!bOneWord)
			{
				__builtin_memcpy(&B0, Before + I, 16);
				__builtin_memcpy(&B1, Before + I + 4, 16);
			}
			const FTwo Diff = (P0 ^ B0) | (P1 ^ B1);
			if ((Diff[0] | Diff[1]) != 0)
			{
				return Restore(I);
			}
			__builtin_memcpy(Bytes + I * 4, After + I, 32);
		}
		if (bOneWord ? !AllPixelsAre(Pixels + I, Before[0], Count - I) : !SamePixels(Pixels + I, Before + I, Count - I))
		{
			return Restore(I);
		}
		__builtin_memcpy(Bytes + I * 4, After + I, (size_t)(Count - I) * 4);
		return true;
	}

	// Of 32 pixels spread along a run (all of a shorter one): a change elsewhere in the run goes
	// unseen, so this may only decide what is worth keeping, never which pixels are drawn.
	FORCEINLINE uint64 SamplePixelsHash(const FColor* Pixels, int64 Count)
	{
		const uint8* Bytes = reinterpret_cast<const uint8*>(Pixels);
		constexpr int64 Samples = 32;
		const int64 Step = Count > Samples ? Count / Samples : 1;
		uint64 Hash = 0x9e3779b97f4a7c15ull ^ (uint64)Count;
		for (int64 I = 0; I < Count; I += Step)
		{
			uint32 Word;
			__builtin_memcpy(&Word, Bytes + I * 4, sizeof(Word));
			Hash = MixHash(Hash, Word);
		}
		return Hash;
	}

	// Rows of the frame lie far apart, so walking down a box waits on memory at the start of every
	// row unless the row after next is asked for while this one is drawn.
	FORCEINLINE void PrefetchRow(const FColor* Begin, int32 Count)
	{
		const uint8* Bytes = reinterpret_cast<const uint8*>(Begin);
		for (int64 Offset = 0; Offset < (int64)Count * 4; Offset += 64)
		{
			__builtin_prefetch(Bytes + Offset, 1);
		}
	}

	// Count premultiplied texels over the frame, whatever the count: long runs a chunk at a time,
	// short ones (rounded corners, mostly opaque or empty) a pixel at a time.
	// bFlatUnder: the pixels under are mostly one colour (a picture blown up over a backdrop).
	void BlendTexels(const FTables& T, FColor* Dst, const uint16* Src, int32 Count, bool bFlatUnder = false)
	{
		int32 Done = 0;
#if SLATE_WIDE_KERNELS
		if (HasWideKernels())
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
			const int32 B = FMath::Max(I == 0 ? P0 : SnapEdge(Origin + L.LocalBegin * Scale), P0);
			const int32 E = FMath::Min(I == Count - 1 ? P1 : SnapEdge(Origin + L.LocalEnd * Scale), P1);
			FAxisPiece& Piece = Out[Made++];
			Piece.Begin = B;
			Piece.End = FMath::Max(E, B);
			const double U = ((double)B + 0.5 - (double)Origin) / (double)Scale;
			const double Sample = (double)L.TexBegin + (U - (double)L.LocalBegin) * (double)L.Ratio - 0.5;
			Piece.Fixed = (int64)std::floor(Sample * 65536.0 + 0.5);
			Piece.Step = (int64)std::floor((double)L.Ratio / (double)Scale * 65536.0 + 0.5);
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

	// Four channels at once, in the compiler's portable vector types (plain SSE2 on x86-64).
	typedef uint32 FChannels __attribute__((vector_size(16)));
	typedef uint16 FTexel16 __attribute__((vector_size(8)));

	FORCEINLINE FChannels LoadTexel(const uint16* P)
	{
		FTexel16 T;
		__builtin_memcpy(&T, P, sizeof(T));
		return __builtin_convertvector(T, FChannels);
	}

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
		if (HasWideKernels())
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
	// LerpColumns two pixels a vector, as L * 256 + (R - L) * FX: the same sums, one multiply.
	// Returns how many pixels it did.
	SLATE_WIDE_KERNEL int32 LerpColumnsWide(const uint16* Base, const int32* Columns, int32 Count, uint16* Out)
	{
		const __m256i Round = _mm256_set1_epi32(128);
		int32 I = 0;
		for (; I + 2 <= Count; I += 2)
		{
			const int32* Column = Columns + I * 3;
			auto Texel = [Base](int32 Offset)
			{ return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Base + Offset)); };
			const __m256i L = _mm256_cvtepu16_epi32(_mm_unpacklo_epi64(Texel(Column[0]), Texel(Column[3])));
			const __m256i R = _mm256_cvtepu16_epi32(_mm_unpacklo_epi64(Texel(Column[1]), Texel(Column[4])));
			const __m256i FX = _mm256_setr_m128i(_mm_set1_epi32(Column[2]), _mm_set1_epi32(Column[5]));
			const __m256i V = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(L, 8), _mm256_mullo_epi32(_mm256_sub_epi32(R, L), FX)), Round), 8);
			_mm_storeu_si128(reinterpret_cast<__m128i*>(Out + (int64)I * 4), _mm_packus_epi32(_mm256_castsi256_si128(V), _mm256_extracti128_si256(V, 1)));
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
		if (HasWideKernels())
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

namespace
{
	// Rows [Begin, End) as bands drawn at once by several threads, when there are pixels enough
	// to be worth waking them: Body(First, End, Band) for each band. A band is the only one to
	// touch its rows, and the only user of the scratch numbered for it.
	constexpr int64 RowBandMinPixels = 1 << 17;

	int32 NumRowBands(int32 Rows, int64 PixelsPerRow)
	{
		return (int32)FMath::Max<int64>(1, FMath::Min<int64>(FMath::Min<int64>(FSlateRasterizer::MaxRowBands, Rows), (int64)Rows * PixelsPerRow / RowBandMinPixels));
	}

	template <typename TBody>
	void ForRowBands(int32 Begin, int32 End, int64 PixelsPerRow, TBody&& Body)
	{
		const int32 Rows = End - Begin;
		const int64 Bands = NumRowBands(Rows, PixelsPerRow);
		if (Bands <= 1)
		{
			Body(Begin, End, 0);
			return;
		}
		ParallelFor((int32)Bands, [&](int32 Band)
					{ Body(Begin + (int32)((int64)Rows * Band / Bands), Begin + (int32)((int64)Rows * (Band + 1) / Bands), Band); });
	}
}

void FSlateRasterizer::BlendFlatRun(FColor* Row, int32 X0, int32 X1, const uint32 Color[4])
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
	SlateColorTables::FPackedPixel LastOut = BlendPacked(Last);
#if SLATE_WIDE_KERNELS
	if (HasWideKernels())
	{
		uint32 WideLast = Last;
		uint32 WideLastOut = LastOut;
		X0 += BlendColorWide(Tables, Row + X0, X1 - X0, Color, WideLast, WideLastOut);
		if (X0 >= X1)
		{
			return;
		}
		Last = WideLast;
		LastOut = WideLastOut;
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
}

const FSlateRasterizer::FTextureDigest& FSlateRasterizer::DigestTexture(const FSlateTextureData* Texture)
{
	for (const FTextureDigest& Digest : TextureDigests)
	{
		if (Digest.Texture == Texture)
		{
			return Digest;
		}
	}
	FTextureDigest& Digest = TextureDigests.AddDefaulted_GetRef();
	Digest.Texture = Texture;
	const uint16* Texels = Texture->GetLinearPremultiplied16();
	const int64 Count = (int64)Texture->GetWidth() * Texture->GetHeight();
	uint64 Hash = 0xcbf29ce484222325ull;
	uint32 AllAlpha = 65535u;
	for (int64 I = 0; I < Count; ++I)
	{
		uint64 Word;
		__builtin_memcpy(&Word, Texels + I * 4, sizeof(Word));
		Hash = (Hash ^ Word) * 0x100000001b3ull + (Hash >> 29);
		AllAlpha &= Texels[I * 4 + 3];
	}
	Digest.Hash = Hash;
	Digest.bOpaque = Count > 0 && AllAlpha == 65535u;
	return Digest;
}

FSlateRasterizer::FMagnifiedEntry* FSlateRasterizer::KeepMagnified(const FSlateDrawElement& Element, const uint32 Tint[4], int32 Width, int32 Height, bool bOpaque, bool& bOutValid)
{
	// The samples depend on the texels, the tint and where each column and row samples; the texels
	// are hashed whole (once a frame), so a texture freed and another made at its address is not
	// taken for it.
	const FSlateTextureData* Texture = Element.Texture;
	uint64 Key = MixHash(0x510e527fu, (uint64)(UPTRINT)Texture);
	Key = MixHash(Key, Texture->GetRevision());
	Key = MixHash(Key, (uint64)(uint32)Texture->GetWidth() | ((uint64)(uint32)Texture->GetHeight() << 32));
	Key = MixHash(Key, (uint64)(uint32)Width | ((uint64)(uint32)Height << 32));
	for (int32 C = 0; C < 4; ++C)
	{
		Key = MixHash(Key, Tint[C]);
	}
	auto HashWords = [](uint64 Hash, const void* Data, int64 Bytes)
	{
		const uint8* P = static_cast<const uint8*>(Data);
		int64 I = 0;
		for (; I + 8 <= Bytes; I += 8)
		{
			uint64 Word;
			__builtin_memcpy(&Word, P + I, sizeof(Word));
			Hash = (Hash ^ Word) * 0x100000001b3ull + (Hash >> 29);
		}
		for (; I < Bytes; ++I)
		{
			Hash = (Hash ^ P[I]) * 0x100000001b3ull;
		}
		return Hash;
	};
	Key = HashWords(Key, ColumnTexels.GetData(), (int64)Width * 3 * sizeof(int32));
	Key = HashWords(Key, RowTexels.GetData(), (int64)Height * 3 * sizeof(int32));
	Key = MixHash(Key, DigestTexture(Texture).Hash);
	Key = MixHash(Key, bOpaque ? 1u : 0u);
	for (FMagnifiedEntry& Entry : MagnifiedCache)
	{
		// Opaque pixels are the same wherever they go, so every copy of a picture shares them; the
		// rows kept of a translucent one belong to one place.
		if (Entry.Key == Key && Entry.Width == Width && Entry.Height == Height && Entry.bOpaque == bOpaque && (bOpaque || !Entry.bUsed))
		{
			Entry.bUsed = true;
			if (bOpaque || Entry.bMade)
			{
				bOutValid = true;
				return &Entry;
			}
			// Drawn as it was last frame: now it is worth keeping, in storage the entry may hold.
			if ((int64)GetKeptPictureMemoryBytes() - (int64)Entry.GetAllocatedBytes() + (int64)Width * Height * 16 > MagnifiedMaxBytes)
			{
				return nullptr;
			}
			Entry.bMade = true;
			Entry.bResults = false;
			Entry.Texels.SetNumUninitialized((int32)((int64)Width * Height * 4));
			Entry.Before.SetNumUninitialized(Width * Height);
			Entry.After.SetNumUninitialized(Width * Height);
			Entry.RowKept.Init(KeptRowMoving, Height);
			Entry.RowHashes.Init(0, Height);
			bOutValid = false;
			return &Entry;
		}
	}
	// Something about it changed (a tint fading): last frame's storage of the same size is taken
	// before new storage is made.
	FMagnifiedEntry* Entry = nullptr;
	for (FMagnifiedEntry& Candidate : MagnifiedCache)
	{
		if (!Candidate.bUsed && Candidate.Width == Width && Candidate.Height == Height && Candidate.bOpaque == bOpaque)
		{
			Entry = &Candidate;
			break;
		}
	}
	if (!Entry)
	{
		// A translucent entry holds nothing until its picture holds still.
		const int64 Bytes = bOpaque ? (int64)Width * Height * 4 : 0;
		if (MagnifiedCache.Num() >= MagnifiedMaxEntries || (int64)GetKeptPictureMemoryBytes() + Bytes > MagnifiedMaxBytes)
		{
			return nullptr;
		}
		Entry = &MagnifiedCache.AddDefaulted_GetRef();
	}
	Entry->Key = Key;
	Entry->Width = Width;
	Entry->Height = Height;
	Entry->bUsed = true;
	Entry->bResults = false;
	Entry->bOpaque = bOpaque;
	if (!bOpaque)
	{
		// A translucent picture new or changed since last frame may be on its way somewhere: its
		// samples would be written and read back once only. It is drawn without them, and only
		// remembered (keeping last frame's storage for it, if any) until it holds still.
		Entry->bMade = false;
		return nullptr;
	}
	Entry->Texels.Empty();
	Entry->Before.Empty();
	Entry->RowKept.Empty();
	Entry->RowHashes.Empty();
	Entry->After.SetNumUninitialized(Width * Height);
	bOutValid = false;
	return Entry;
}

bool FSlateRasterizer::DrawTexturedUpright(const FSlateDrawElement& Element, const FClip& Clip, const FLinearColor& Tint, bool bSliced, bool bBorder)
{
	const FSlateRenderTransform& T = Element.Transform;
	const FSlateTextureData* Texture = Element.Texture;
	const uint16* Texels = Texture->GetLinearPremultiplied16();
	if (!Texels)
	{
		return false;
	}
	const int32 TexW = Texture->GetWidth();
	const int32 TexH = Texture->GetHeight();
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	const int32 X0 = FMath::Max(SnapEdge(T.Translation.X), Clip.X0);
	const int32 X1 = FMath::Min(SnapEdge(T.Translation.X + W * T.M00), Clip.X1);
	const int32 Y0 = FMath::Max(SnapEdge(T.Translation.Y), Clip.Y0);
	const int32 Y1 = FMath::Min(SnapEdge(T.Translation.Y + H * T.M11), Clip.Y1);
	if (X1 <= X0 || Y1 <= Y0)
	{
		return true;
	}

	FSliceAxis AxisU;
	FSliceAxis AxisV;
	AxisU.Setup(W, Element.Margin.Left, Element.Margin.Right, Element.ImageSize.X, (float)TexW, bSliced);
	AxisV.Setup(H, Element.Margin.Top, Element.Margin.Bottom, Element.ImageSize.Y, (float)TexH, bSliced);
	FAxisPiece PiecesX[3];
	FAxisPiece PiecesY[3];
	const int32 NumX = SplitAxis(AxisU, T.Translation.X, T.M00, X0, X1, PiecesX);
	const int32 NumY = SplitAxis(AxisV, T.Translation.Y, T.M11, Y0, Y1, PiecesY);
	// Which piece is the middle one of each axis (the one a border leaves empty).
	const int32 MiddleX = (bSliced && AxisU.Start > 0.f) ? 1 : 0;
	const int32 MiddleY = (bSliced && AxisV.Start > 0.f) ? 1 : 0;

	ColumnTexels.SetNumUninitialized((X1 - X0) * 3, false);
	RowTexels.SetNumUninitialized((Y1 - Y0) * 3, false);
	FillSamples(PiecesX, NumX, X0, TexW, 4, ColumnTexels.GetData());
	FillSamples(PiecesY, NumY, Y0, TexH, TexW * 4, RowTexels.GetData());

	auto ToTint = [](float V)
	{ return (uint32)(Clamp01(V) * 65536.f + 0.5f); };
	const float TintA = Clamp01(Tint.A);
	const FChannels TintFixed = {ToTint(Tint.B * TintA), ToTint(Tint.G * TintA), ToTint(Tint.R * TintA), ToTint(TintA)};

	for (int32 PY = 0; PY < NumY; ++PY)
	{
		const FAxisPiece& RowsPiece = PiecesY[PY];
		if (RowsPiece.End <= RowsPiece.Begin)
		{
			continue;
		}
		const int32* FirstRow = RowTexels.GetData() + (RowsPiece.Begin - Y0) * 3;
		const int32* LastRow = RowTexels.GetData() + (RowsPiece.End - 1 - Y0) * 3;
		const int32 TexY0 = FMath::Min(FirstRow[0], LastRow[0]) / (TexW * 4);
		const int32 TexY1 = FMath::Max(FirstRow[1], LastRow[1]) / (TexW * 4);
		// Each piece's kind first, then row by row across all pieces, so the frame is walked in the
		// order it lies in memory.
		bool bSkip[3] = {};
		bool bSameDownColumns[3] = {};
		bool bSameAlongRows[3] = {};
		int32 FirstTexel[3] = {};
		int32 TexSpan[3] = {};
		bool bOneToOne[3] = {};
		for (int32 PX = 0; PX < NumX; ++PX)
		{
			const FAxisPiece& ColumnsPiece = PiecesX[PX];
			bSkip[PX] = ColumnsPiece.End <= ColumnsPiece.Begin || (bBorder && PX == MiddleX && PY == MiddleY);
			if (bSkip[PX])
			{
				continue;
			}
			const int32* FirstColumn = ColumnTexels.GetData() + (ColumnsPiece.Begin - X0) * 3;
			const int32* LastColumn = ColumnTexels.GetData() + (ColumnsPiece.End - 1 - X0) * 3;
			const int32 TexX0 = FMath::Min(FirstColumn[0], LastColumn[0]) / 4;
			const int32 TexX1 = FMath::Max(FirstColumn[1], LastColumn[1]) / 4;
			// Nine-slice centres and edges are often one colour, or one colour down each column or
			// along each row: then a piece is a flat fill, or one sampled span repeated.
			// Looked for only in windows small enough that looking costs less than sampling could.
			const bool bSmallWindow = (int64)(TexX1 - TexX0 + 1) * (TexY1 - TexY0 + 1) <= (int64)(ColumnsPiece.End - ColumnsPiece.Begin) * (RowsPiece.End - RowsPiece.Begin) + 1024;
			bSameDownColumns[PX] = bSmallWindow && TexelsRepeat(Texels, TexW, TexX0, TexX1, TexY0, TexY1, true);
			bSameAlongRows[PX] = bSmallWindow && TexelsRepeat(Texels, TexW, TexX0, TexX1, TexY0, TexY1, false);
			FirstTexel[PX] = TexX0;
			TexSpan[PX] = TexX1 - TexX0 + 1;
			// Unscaled on whole texels (a picture at its own size on whole pixels).
			bOneToOne[PX] = true;
			for (int32 I = 0; I < ColumnsPiece.End - ColumnsPiece.Begin && bOneToOne[PX]; ++I)
			{
				const int32* Column = FirstColumn + I * 3;
				bOneToOne[PX] = Column[0] == (TexX0 + I) * 4 && Column[2] == 0;
			}
			if (RowLerp.Num() < TexSpan[PX] * 4)
			{
				RowLerp.SetNumUninitialized(TexSpan[PX] * 4);
			}
		}
		// A picture blown up over much of the frame (a glow behind a screen) is sampled once and its
		// samples kept: the next frames only blend them. An opaque picture makes the same pixels
		// over anything: those are kept instead.
		FMagnifiedEntry* Kept = nullptr;
		bool bKeptValid = false;
		// Under a picture blown up over much of the frame lies mostly a backdrop of one colour.
		bool bBlownUp = false;
		const int64 Area = (int64)(X1 - X0) * (Y1 - Y0);
		if (NumX == 1 && NumY == 1 && !bSkip[0] && !bSameDownColumns[0] && !bSameAlongRows[0])
		{
			const bool bOpaque = TintFixed[3] >= 65536u && DigestTexture(Texture).bOpaque;
			bBlownUp = !bOneToOne[0] && TexSpan[0] <= X1 - X0 && Area >= MagnifiedMinPixels;
			if ((bOpaque && Area >= OpaqueKeptMinPixels) || bBlownUp)
			{
				const uint32 TintWords[4] = {TintFixed[0], TintFixed[1], TintFixed[2], TintFixed[3]};
				Kept = KeepMagnified(Element, TintWords, X1 - X0, Y1 - Y0, bOpaque, bKeptValid);
			}
		}
		// Bands of rows are drawn at once, each with scratch of its own: a span repeated down its
		// columns is sampled again on the first row of each band.
		const int32 Bands = NumRowBands(RowsPiece.End - RowsPiece.Begin, X1 - X0);
		for (int32 Band = 0; Band < Bands; ++Band)
		{
			BandSpans[Band].SetNumUninitialized((X1 - X0) * 4, false);
			BandLerps[Band].SetNumUninitialized(FMath::Max(RowLerp.Num(), 4), false);
			BandWords[Band].SetNumUninitialized((X1 - X0) * 3, false);
		}
		auto DrawRows = [&](int32 RowBegin, int32 RowEnd, int32 Band)
		{
			uint16* const SpanScratch = BandSpans[Band].GetData();
			uint16* const LerpScratch = BandLerps[Band].GetData();
			uint32* const WordsScratch = BandWords[Band].GetData();
			for (int32 Y = RowBegin; Y < RowEnd; ++Y)
			{
				const int32* RowSample = RowTexels.GetData() + (Y - Y0) * 3;
				const uint16* Row0 = Texels + RowSample[0];
				const uint16* Row1 = Texels + RowSample[1];
				FColor* FrameRow = Pixels + (int64)Y * FrameWidth;
				const bool bFirstRow = Y == RowBegin;
				if (Y + 2 < Y1)
				{
					PrefetchRow(FrameRow + 2 * (int64)FrameWidth + X0, X1 - X0);
				}
				for (int32 PX = 0; PX < NumX; ++PX)
				{
					if (bSkip[PX])
					{
						continue;
					}
					const FAxisPiece& ColumnsPiece = PiecesX[PX];
					const int32* FirstColumn = ColumnTexels.GetData() + (ColumnsPiece.Begin - X0) * 3;
					const int32 Count = ColumnsPiece.End - ColumnsPiece.Begin;
					const bool bKeptSamples = Kept && !Kept->bOpaque;
					uint16* Span = bKeptSamples ? Kept->Texels.GetData() + (int64)(Y - Y0) * Count * 4 : SpanScratch + (ColumnsPiece.Begin - X0) * 4;
					const bool bSample = (!bSameDownColumns[PX] || bFirstRow) && !(bKeptSamples && bKeptValid);
					FColor* Out = FrameRow + ColumnsPiece.Begin;
					// Kept samples over the same pixels as last frame (a still screen) make the same pixels.
					uint32* KeptAfter = nullptr;
					if (Kept)
					{
						const int32 KeptRow = Y - Y0;
						KeptAfter = Kept->After.GetData() + (int64)KeptRow * Count;
						if (Kept->bOpaque)
						{
							if (bKeptValid && Kept->bResults)
							{
								std::memcpy(static_cast<void*>(Out), KeptAfter, (size_t)Count * sizeof(uint32));
								continue;
							}
						}
						else
						{
							// Under a moving scene a copy of every row, in or out, is never used: a row
							// keeps only a hash of some pixels under it until those hold still from one
							// frame to the next, then a copy of them all, then what it made over them.
							// Only a row found over the very pixels of its copy is copied out; the hash
							// only says when a copy is worth taking.
							uint32* KeptBefore = Kept->Before.GetData() + (int64)KeptRow * Count;
							uint8& State = Kept->RowKept[KeptRow];
							const bool bSameSamples = bKeptValid && Kept->bResults;
							State = bSameSamples ? State : KeptRowMoving;
							// A row over one colour (a screen's backdrop) keeps only that colour.
							const bool bFlatBefore = (State & KeptRowFlat) != 0;
							const uint8 Stage = State & ~KeptRowFlat;
							if (Stage == KeptRowMade && (bFlatBefore ? ReplaceIfSame<true>(Out, KeptBefore, KeptAfter, Count) : ReplaceIfSame<false>(Out, KeptBefore, KeptAfter, Count)))
							{
								continue;
							}
							if (Stage == KeptRowStill && (bFlatBefore ? AllPixelsAre(Out, KeptBefore[0], Count) : SamePixels(Out, KeptBefore, Count)))
							{
								State = KeptRowMade | (State & KeptRowFlat);
							}
							else
							{
								const uint64 Under = SamplePixelsHash(Out, Count);
								const bool bHeldStill = bSameSamples && Stage == KeptRowMoving && Under == Kept->RowHashes[KeptRow];
								uint8 Flat = 0;
								if (bHeldStill)
								{
									__builtin_memcpy(KeptBefore, Out, sizeof(uint32));
									Flat = AllPixelsAre(Out, KeptBefore[0], Count) ? KeptRowFlat : 0;
									if (!Flat)
									{
										std::memcpy(KeptBefore, Out, (size_t)Count * sizeof(uint32));
									}
								}
								State = bHeldStill ? (KeptRowStill | Flat) : KeptRowMoving;
								Kept->RowHashes[KeptRow] = Under;
								KeptAfter = nullptr;
							}
						}
					}
					if (bSameAlongRows[PX])
					{
						if (bSample)
						{
							SampleTexel(Row0, Row1, FirstColumn, (uint32)RowSample[2], TintFixed, Span);
						}
						const uint32 Color[4] = {Span[0], Span[1], Span[2], Span[3]};
						BlendFlatRun(FrameRow, ColumnsPiece.Begin, ColumnsPiece.End, Color);
						continue;
					}
					if (bSample && TexSpan[PX] <= Count)
					{
						// As many pixels as texels or more (a picture drawn 1:1 or enlarged): each texel
						// of the two rows is blended down and tinted once, then each pixel blends two.
						if (bOneToOne[PX])
						{
							// Pixel I on texel First + I exactly: the blended rows are the span.
							LerpRows(Row0, Row1, FirstTexel[PX], Count, (uint32)RowSample[2], TintFixed, Span);
						}
						else
						{
							LerpRows(Row0, Row1, FirstTexel[PX], TexSpan[PX], (uint32)RowSample[2], TintFixed, LerpScratch);
							LerpColumns(LerpScratch, FirstTexel[PX], FirstColumn, Count, Span);
						}
					}
					else if (bSample)
					{
						SampleSpan(Row0, Row1, FirstColumn, Count, (uint32)RowSample[2], TintFixed, Span);
					}
					if (!bSameDownColumns[PX])
					{
						BlendTexels(Tables, Out, Span, Count, Kept != nullptr || bBlownUp);
						if (KeptAfter)
						{
							std::memcpy(KeptAfter, Out, (size_t)Count * sizeof(uint32));
						}
						continue;
					}
					// The same span on every row (the sides of a rounded box): its opaque pixels are
					// encoded once and stored as they are, only the few partial ones blended.
					uint32* Words = WordsScratch + (ColumnsPiece.Begin - X0);
					if (bFirstRow)
					{
						for (int32 I = 0; I < Count; ++I)
						{
							const uint16* P = Span + I * 4;
							Words[I] = (uint32)Tables.ToSrgb[P[0] >> 4] | ((uint32)Tables.ToSrgb[P[1] >> 4] << 8) | ((uint32)Tables.ToSrgb[P[2] >> 4] << 16) | (255u << 24);
						}
					}
					// The same span over the same pixels as the row before (a side over a flat panel) makes
					// the same pixels again.
					uint32* Before = WordsScratch + (X1 - X0) + (ColumnsPiece.Begin - X0);
					uint32* After = WordsScratch + 2 * (X1 - X0) + (ColumnsPiece.Begin - X0);
					const size_t Bytes = (size_t)Count * sizeof(uint32);
					if (!bFirstRow && ReplaceIfSame<false>(Out, Before, After, Count))
					{
						continue;
					}
					std::memcpy(Before, Out, Bytes);
					for (int32 I = 0; I < Count; ++I)
					{
						const uint16* P = Span + I * 4;
						if (P[3] >= 65535u)
						{
							__builtin_memcpy(reinterpret_cast<uint8*>(Out + I), Words + I, sizeof(uint32));
						}
						else if (P[3] != 0u)
						{
							FPremul Premul;
							Premul.B = P[0];
							Premul.G = P[1];
							Premul.R = P[2];
							Premul.A = P[3];
							BlendOver(Tables, Out[I], Premul);
						}
					}
					std::memcpy(After, Out, Bytes);
				}
			}
		};
		ForRowBands(RowsPiece.Begin, RowsPiece.End, X1 - X0, DrawRows);
		if (Kept)
		{
			Kept->bResults = true;
		}
	}
	return true;
}

namespace
{
	// Columns a vertical pass carries at once: their sums stay in registers and cache, and each
	// step down reads one contiguous run of the row.
	constexpr int32 BlurColumnBlock = 16;

	// Sliding-window box passes over 16-bit channels, edges clamped, rounding to nearest. In and
	// Out are Count samples Stride lanes apart, with Lanes lanes side by side at each sample.
	template <int32 Lanes>
	FORCEINLINE void BoxPassLanes(const uint16* In, uint16* Out, int32 Count, int64 Stride, int32 Radius, int32 LanesUsed)
	{
		const uint32 Window = (uint32)(2 * Radius + 1);
		// Sums reach 65535 * Window; a 16.16 reciprocal (rounded down, so a full window of 65535
		// stays 65535) divides them within 32 bits, about one part in 65536 low at worst.
		const uint32 Reciprocal = 65536u / Window;
		uint32 Sum[Lanes];
		for (int32 L = 0; L < Lanes; ++L)
		{
			Sum[L] = 0;
		}
		auto At = [In, Count, Stride](int32 I)
		{ return In + (int64)FMath::Clamp(I, 0, Count - 1) * Stride; };
		for (int32 I = -Radius - 1; I < Radius; ++I)
		{
			const uint16* P = At(I);
			for (int32 L = 0; L < Lanes; ++L)
			{
				Sum[L] += L < LanesUsed ? P[L] : 0u;
			}
		}
		for (int32 I = 0; I < Count; ++I)
		{
			const uint16* Add = At(I + Radius);
			const uint16* Sub = At(I - Radius - 1);
			uint16* O = Out + (int64)I * Stride;
			if (LanesUsed == Lanes)
			{
				for (int32 L = 0; L < Lanes; ++L)
				{
					Sum[L] += (uint32)Add[L] - (uint32)Sub[L];
					O[L] = (uint16)((Sum[L] * Reciprocal + 32768u) >> 16);
				}
			}
			else
			{
				for (int32 L = 0; L < LanesUsed; ++L)
				{
					Sum[L] += (uint32)Add[L] - (uint32)Sub[L];
					O[L] = (uint16)((Sum[L] * Reciprocal + 32768u) >> 16);
				}
			}
		}
	}

	// One box pass along a row of four-channel samples, the four channels in one vector. Only the
	// ends clamp; the middle of the row reads straight through.
	FORCEINLINE void BoxPassRow(const uint16* In, uint16* Out, int32 Count, int32 Radius)
	{
		const uint32 Window = (uint32)(2 * Radius + 1);
		const uint32 Reciprocal = 65536u / Window;
		FChannels Sum = {0u, 0u, 0u, 0u};
		auto At = [In, Count](int32 I)
		{ return LoadTexel(In + (int64)FMath::Clamp(I, 0, Count - 1) * 4); };
		for (int32 I = -Radius - 1; I < Radius; ++I)
		{
			Sum += At(I);
		}
		auto Store = [Out, Reciprocal](int32 I, const FChannels& Value)
		{
			const FTexel16 Packed = __builtin_convertvector((Value * Reciprocal + 32768u) >> 16, FTexel16);
			__builtin_memcpy(Out + (int64)I * 4, &Packed, sizeof(Packed));
		};
		// Samples whose window stays inside the row: I - Radius - 1 >= 0 and I + Radius < Count.
		const int32 MiddleBegin = FMath::Min(Radius + 1, Count);
		const int32 MiddleEnd = FMath::Max(MiddleBegin, Count - Radius);
		int32 I = 0;
		for (; I < MiddleBegin; ++I)
		{
			Sum += At(I + Radius) - At(I - Radius - 1);
			Store(I, Sum);
		}
		for (; I < MiddleEnd; ++I)
		{
			Sum += LoadTexel(In + (int64)(I + Radius) * 4) - LoadTexel(In + (int64)(I - Radius - 1) * 4);
			Store(I, Sum);
		}
		for (; I < Count; ++I)
		{
			Sum += At(I + Radius) - At(I - Radius - 1);
			Store(I, Sum);
		}
	}

	// One box pass along rows [Y0, Y1).
	SLATE_WIDE_PATH void BoxPassRows(const uint16* From, uint16* To, int32 Width, int32 Y0, int32 Y1, int32 Radius)
	{
		const int64 RowLanes = (int64)Width * 4;
		for (int32 Y = Y0; Y < Y1; ++Y)
		{
			BoxPassRow(From + Y * RowLanes, To + Y * RowLanes, Width, Radius);
		}
	}

	// One box pass down the columns of blocks [Block0, Block1).
	SLATE_WIDE_PATH void BoxPassColumnBlocks(const uint16* From, uint16* To, int32 Width, int32 Height, int32 Block0, int32 Block1, int32 Radius)
	{
		const int64 RowLanes = (int64)Width * 4;
		for (int32 Block = Block0; Block < Block1; ++Block)
		{
			const int32 X = Block * BlurColumnBlock;
			const int32 Columns = FMath::Min(BlurColumnBlock, Width - X);
			BoxPassLanes<BlurColumnBlock * 4>(From + X * 4, To + X * 4, Height, RowLanes, Radius, Columns * 4);
		}
	}

	// Three box passes along each row, then three down blocks of columns: a Gaussian of the radii's
	// sigma over a Width x Height image of four 16-bit channels. A holds the image and the result.
	// A row's passes read that row only, and a block's passes that block only, so each band of
	// rows (then of blocks) takes its three passes at once. A sample costs four channels a pass, so
	// bands are counted by twelve times the samples.
	void BlurImage(uint16* A, uint16* B, int32 Width, int32 Height, const int32 Radii[3])
	{
		ForRowBands(0, Height, (int64)Width * 12, [&](int32 First, int32 End, int32)
					{
						BoxPassRows(A, B, Width, First, End, Radii[0]);
						BoxPassRows(B, A, Width, First, End, Radii[1]);
						BoxPassRows(A, B, Width, First, End, Radii[2]); });
		// After three row passes the image is in B.
		const int32 Blocks = (Width + BlurColumnBlock - 1) / BlurColumnBlock;
		ForRowBands(0, Blocks, (int64)BlurColumnBlock * Height * 12, [&](int32 First, int32 End, int32)
					{
						BoxPassColumnBlocks(B, A, Width, Height, First, End, Radii[0]);
						BoxPassColumnBlocks(A, B, Width, Height, First, End, Radii[1]);
						BoxPassColumnBlocks(B, A, Width, Height, First, End, Radii[2]); });
		// Six passes in all, alternating: the result is back in A.
	}

	// One full-size row from the two half-size rows nearest it (3/4 and 1/4), each pixel a quarter
	// of a sample from its nearest one on each axis, encoded to the frame's format. Column K of
	// the half-size rows makes pixels 2K (with K - 1) and 2K + 1 (with K + 1).
	SLATE_WIDE_PATH void UpsampleRow(const FTables& T, const uint16* RowNear, const uint16* RowFar, int32 BW, int32 RW,
									 FColor* Out)
	{
		auto Column = [RowNear, RowFar, BW](int32 K)
		{
			const int32 C = FMath::Clamp(K, 0, BW - 1) * 4;
			return LoadTexel(RowNear + C) * 3u + LoadTexel(RowFar + C);
		};
		auto Encode = [&T](const FChannels& Sum)
		{
			const FChannels C = (Sum + 8u) >> 4;
			const uint32 A = C[3] * 255u + 32767u;
			return (uint32)T.ToSrgb[C[2] >> 4] | ((uint32)T.ToSrgb[C[1] >> 4] << 8) | ((uint32)T.ToSrgb[C[0] >> 4] << 16) | (((A + (A >> 16) + 1u) >> 16) << 24);
		};
		FChannels Previous = Column(0);
		FChannels Current = Previous;
		for (int32 K = 0; K < BW; ++K)
		{
			const FChannels Next = Column(K + 1);
			const FChannels Centre = Current * 3u;
			const int32 X = 2 * K;
			const uint32 Left = Encode(Centre + Previous);
			__builtin_memcpy(reinterpret_cast<uint8*>(Out + X), &Left, sizeof(Left));
			if (X + 1 < RW)
			{
				const uint32 Right = Encode(Centre + Next);
				__builtin_memcpy(reinterpret_cast<uint8*>(Out + X + 1), &Right, sizeof(Right));
			}
			Previous = Current;
			Current = Next;
		}
	}
}

FSlateRasterizer::FSlateRasterizer()
	: Tables(SlateColorTables::Get())
{
}

void FSlateRasterizer::PrepareClips(const FSlateWindowElementList& ElementList, const FSlatePixelRect& Region)
{
	const TArray<FSlateClippingState>& States = ElementList.GetClippingStates();
	const TArray<FSlateClippingZone>& Zones = ElementList.GetStencilZones();
	Clips.Reset();
	StencilQuads.Reset();
	for (const FSlateClippingState& State : States)
	{
		FClip Clip;
		Clip.X0 = FMath::Max(SnapEdge(State.ScissorRect.Left), Region.X0);
		Clip.Y0 = FMath::Max(SnapEdge(State.ScissorRect.Top), Region.Y0);
		Clip.X1 = FMath::Min(SnapEdge(State.ScissorRect.Right), Region.X1);
		Clip.Y1 = FMath::Min(SnapEdge(State.ScissorRect.Bottom), Region.Y1);
		Clip.FirstStencil = StencilQuads.Num();
		for (int32 I = 0; I < State.NumStencilZones; ++I)
		{
			const FSlateClippingZone& Zone = Zones[State.FirstStencilZone + I];
			const FVector2D Corners[4] = {Zone.TopLeft, Zone.TopRight, Zone.BottomRight, Zone.BottomLeft};
			float Area = 0.f;
			for (int32 C = 0; C < 4; ++C)
			{
				Area += Corners[C] ^ Corners[(C + 1) % 4];
			}
			const float Sign = Area >= 0.f ? 1.f : -1.f;
			FStencilQuad Quad;
			for (int32 C = 0; C < 4; ++C)
			{
				const FVector2D& P = Corners[C];
				const FVector2D& Q = Corners[(C + 1) % 4];
				// Cross((Q - P), (X - P)) >= 0 inside for a positive winding.
				Quad.A[C] = -(Q.Y - P.Y) * Sign;
				Quad.B[C] = (Q.X - P.X) * Sign;
				Quad.C[C] = ((Q.Y - P.Y) * P.X - (Q.X - P.X) * P.Y) * Sign;
			}
			StencilQuads.Add(Quad);
		}
		Clip.NumStencils = StencilQuads.Num() - Clip.FirstStencil;
		Clips.Add(Clip);
	}
}

void FSlateRasterizer::Draw(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame)
{
	Draw(ElementList, Frame, FSlatePixelRect(0, 0, Frame.GetWidth(), Frame.GetHeight()));
}

void FSlateRasterizer::Draw(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& InRegion, uint64 MinKey, uint64 MaxKey)
{
	DrawRange(ElementList, Frame, InRegion, MinKey, MaxKey, false);
}

void FSlateRasterizer::DrawCleared(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& InRegion)
{
	DrawRange(ElementList, Frame, InRegion, 0, ~0ull, true);
}

void FSlateRasterizer::DrawRange(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& InRegion, uint64 MinKey, uint64 MaxKey, bool bCleared)
{
	ReusedLastDraw = 0;
	Pixels = Frame.GetData();
	FrameWidth = Frame.GetWidth();
	FrameHeight = Frame.GetHeight();
	const FSlatePixelRect Region = InRegion.Intersection(FSlatePixelRect(0, 0, FrameWidth, FrameHeight));
	if (!Pixels || Region.IsEmpty())
	{
		return;
	}
	PrepareClips(ElementList, Region);

	// Layer order, then the order of making: the index in the low half keeps the sort stable.
	const TArray<FSlateDrawElement>& Elements = ElementList.GetDrawElements();
	SortKeys.Reset();
	bool bSorted = true;
	int32 NumBlurs = 0;
	for (int32 I = 0; I < Elements.Num(); ++I)
	{
		NumBlurs += Elements[I].Type == ESlateDrawElementType::Blur ? 1 : 0;
		const uint64 Key = FSlateDamageTracker::GetSortKey(Elements[I].GetLayer(), I);
		bSorted = bSorted && (SortKeys.Num() == 0 || SortKeys.Last() < Key);
		SortKeys.Add(Key);
	}
	if (!bSorted)
	{
		std::sort(SortKeys.begin(), SortKeys.end());
	}
	const bool bAnyBlur = NumBlurs > 0;
	++DrawSerial;
	BlursMadeThisDraw = 0;
	BlursFilledThisDraw = 0;
	BlursKeptThisDraw = 0;

	FClip FullFrame;
	FullFrame.X0 = Region.X0;
	FullFrame.Y0 = Region.Y0;
	FullFrame.X1 = Region.X1;
	FullFrame.Y1 = Region.Y1;
	// What the frame held before: a coarse sample, so a frame cleared to another colour does not
	// reuse a blur of the old one.
	BeneathHash = MixHash(0x6a09e667u, (uint64)(uint32)FrameWidth | ((uint64)(uint32)FrameHeight << 32));
	constexpr int32 Samples = 16;
	for (int32 SY = 0; SY < Samples; ++SY)
	{
		const FColor* Row = Pixels + (int64)(SY * (FrameHeight - 1) / (Samples - 1)) * FrameWidth;
		for (int32 SX = 0; SX < Samples; ++SX)
		{
			SlateColorTables::FPackedPixel Packed;
			__builtin_memcpy(&Packed, Row + SX * (FrameWidth - 1) / (Samples - 1), sizeof(Packed));
			BeneathHash = MixHash(BeneathHash, Packed);
		}
	}
	for (FBlurEntry& Entry : BlurCache)
	{
		Entry.bUsed = false;
	}
	for (FMagnifiedEntry& Entry : MagnifiedCache)
	{
		Entry.bUsed = false;
	}
	TextureDigests.Reset();
	// Blurs that will be taken from the cache this frame, found before drawing: what they cover
	// completely need not be drawn under them at all.
	const uint64 StartHash = BeneathHash;
	ElementHashes.Reset();
	KeptBlurs.Reset();
	if (bAnyBlur)
	{
		// Another blur in between reads what is drawn before it, so only what lies after the
		// previous blur may be left out.
		int32 LastBlur = -1;
		for (int32 Position = 0; Position < SortKeys.Num(); ++Position)
		{
			const FSlateDrawElement& Element = Elements[(int32)(SortKeys[Position] & 0xffffffffu)];
			const FClip& Clip = Clips.IsValidIndex(Element.ClipIndex) ? Clips[Element.ClipIndex] : FullFrame;
			const uint64 ElementHash = Clip.IsEmpty() ? 0u : HashElement(ElementList, Element, Clip);
			ElementHashes.Add(ElementHash);
			FBlurPlace Place;
			if (!Clip.IsEmpty() && Element.Type == ESlateDrawElementType::Blur && BlurPlace(Element, Clip, Place) && Place.bCoversRect)
			{
				for (const FBlurEntry& Entry : BlurCache)
				{
					if (Entry.Key == Place.Key && !Entry.bReduced)
					{
						KeptBlurs.Add({Position, LastBlur, Place.X0, Place.Y0, Place.X1, Place.Y1});
						break;
					}
				}
			}
			if (!Clip.IsEmpty())
			{
				BeneathHash = MixHash(BeneathHash, ElementHash);
				LastBlur = Element.Type == ESlateDrawElementType::Blur ? Position : LastBlur;
			}
		}
		BeneathHash = StartHash;
	}

	// A cleared region drawn about whole: the elements at the start of the list that are the same
	// as the last such draw's left the same pixels, which are copied back instead of drawn. Only
	// a big region is worth the copy kept between frames.
	int32 StartPosition = 0;
	int32 KeepAt = -1;
	const uint32 ReducedAtStart = ReducedBlursMade;
	const bool bReuse = bCleared && (int64)Region.GetArea() * 2 >= (int64)FrameWidth * FrameHeight;
	if (bReuse)
	{
		if (!bAnyBlur)
		{
			for (int32 Position = 0; Position < SortKeys.Num(); ++Position)
			{
				const FSlateDrawElement& Element = Elements[(int32)(SortKeys[Position] & 0xffffffffu)];
				const FClip& Clip = Clips.IsValidIndex(Element.ClipIndex) ? Clips[Element.ClipIndex] : FullFrame;
				ElementHashes.Add(Clip.IsEmpty() ? 0u : HashElement(ElementList, Element, Clip));
			}
		}
		const uint64 PlaceKey = HashPlace(Region);
		int32 Common = 0;
		if (PlaceKey == Prefix.PlaceKey && Region == Prefix.Region)
		{
			const int32 Limit = FMath::Min(ElementHashes.Num(), Prefix.Hashes.Num());
			while (Common < Limit && ElementHashes[Common] == Prefix.Hashes[Common])
			{
				++Common;
			}
		}
		if (Prefix.Count > 0 && Prefix.Count <= Common)
		{
			Frame.PasteRect(Prefix.Pixels, Region.X0, Region.Y0, Region.X1 - Region.X0, Region.X0, Region.Y0, Region.X1, Region.Y1);
			StartPosition = Prefix.Count;
			ReusedLastDraw = Prefix.Count;
			for (int32 Position = 0; Position < StartPosition; ++Position)
			{
				const FSlateDrawElement& Element = Elements[(int32)(SortKeys[Position] & 0xffffffffu)];
				const FClip& Clip = Clips.IsValidIndex(Element.ClipIndex) ? Clips[Element.ClipIndex] : FullFrame;
				BeneathHash = Clip.IsEmpty() ? BeneathHash : MixHash(BeneathHash, ElementHashes[Position]);
			}
		}
		else
		{
			// Pixels of a longer start than what still matches are of another picture now.
			ReleasePrefix();
		}
		// A kept blur leaves out what it covers, so the pixels beneath it are not all there.
		if (Common > StartPosition && Common < SortKeys.Num() && KeptBlurs.Num() == 0)
		{
			KeepAt = Common;
		}
		Prefix.PlaceKey = PlaceKey;
		Prefix.Region = Region;
		Prefix.Hashes.Reset();
		Prefix.Hashes.Append(ElementHashes);
	}
	for (int32 Position = StartPosition; Position < SortKeys.Num(); ++Position)
	{
		// Coarse blurs are redrawn once still, so pixels that hold one are not kept.
		if (Position == KeepAt && ReducedBlursMade == ReducedAtStart)
		{
			Frame.CopyRect(Region.X0, Region.Y0, Region.X1, Region.Y1, Prefix.Pixels);
			Prefix.Count = Position;
		}
		// A frame drawn in parts: only the elements of this part's draw-order range.
		if (SortKeys[Position] < MinKey || SortKeys[Position] > MaxKey)
		{
			continue;
		}
		const FSlateDrawElement& Element = Elements[(int32)(SortKeys[Position] & 0xffffffffu)];
		const FClip& Clip = Clips.IsValidIndex(Element.ClipIndex) ? Clips[Element.ClipIndex] : FullFrame;
		if (Clip.IsEmpty())
		{
			continue;
		}
		const uint64 ElementHash = bAnyBlur ? ElementHashes[Position] : 0u;
		if (IsHiddenByKeptBlur(Element, Clip, Position))
		{
			BeneathHash = MixHash(BeneathHash, ElementHash);
			continue;
		}
		switch (Element.Type)
		{
			case ESlateDrawElementType::Box:
				DrawBox(Element, Clip);
				break;
			case ESlateDrawElementType::Text:
				DrawText(ElementList, Element, Clip);
				break;
			case ESlateDrawElementType::Lines:
				DrawLines(ElementList, Element, Clip);
				break;
			case ESlateDrawElementType::Gradient:
				DrawGradient(ElementList, Element, Clip);
				break;
			case ESlateDrawElementType::Blur:
				DrawBlur(Element, Clip);
				break;
		}
		BeneathHash = MixHash(BeneathHash, ElementHash);
	}
	// A blur or kept picture no longer drawn lets its pixels go; only a whole frame can tell, since
	// a frame drawn in parts leaves out what is still on screen.
	const bool bWholeFrame = MinKey == 0 && MaxKey == ~0ull && Region.X0 == 0 && Region.Y0 == 0 && Region.X1 == FrameWidth && Region.Y1 == FrameHeight;
	if (bWholeFrame)
	{
		BlurCache.RemoveAll([](const FBlurEntry& Entry)
							{ return !Entry.bUsed; });
		// Pictures under pixels copied back were not drawn, but are still on screen: the frame that
		// draws them again (the dialog over them gone) finds them kept.
		if (ReusedLastDraw == 0)
		{
			MagnifiedCache.RemoveAll([](const FMagnifiedEntry& Entry)
									 { return !Entry.bUsed; });
		}
	}
	// A frame drawn in parts (a window repainting around a dialog's backdrop never draws whole)
	// can still tell how many blurs are on screen: backdrops beyond that count, the least recently
	// drawn first, are of places no longer drawn. Without this, every place a blur passed through
	// while its screen moved in would keep a backdrop of the whole area for as long as any blur
	// stayed on screen.
	while (BlurCache.Num() > NumBlurs)
	{
		int32 Oldest = 0;
		for (int32 I = 1; I < BlurCache.Num(); ++I)
		{
			Oldest = BlurCache[I].LastUsed < BlurCache[Oldest].LastUsed ? I : Oldest;
		}
		BlurCache.RemoveAt(Oldest);
	}
	// The scratch serves the making of a blur only: once every blur on screen comes out of the
	// kept backdrops or is filled with its one colour (or none is left), it is let go rather than
	// held for one that may never come.
	if (BlursMadeThisDraw == BlursFilledThisDraw && (BlurCache.Num() == 0 || BlursKeptThisDraw + BlursFilledThisDraw > 0))
	{
		ReleaseBlurScratch();
	}
}

template <typename TShader>
void FSlateRasterizer::RasterQuad(const FSlateRenderTransform& Transform, float Width, float Height, const FClip& Clip, bool bAntialias, TShader& Shader)
{
	if (!(Width > 0.f) || !(Height > 0.f) || FMath::Abs(Transform.Determinant()) < 1e-12f)
	{
		return;
	}
	FVector2D Min = Transform.TransformPoint(FVector2D(0.f, 0.f));
	FVector2D Max = Min;
	const FVector2D Others[3] = {Transform.TransformPoint(FVector2D(Width, 0.f)), Transform.TransformPoint(FVector2D(0.f, Height)),
								 Transform.TransformPoint(FVector2D(Width, Height))};
	for (const FVector2D& P : Others)
	{
		Min = FVector2D::Min(Min, P);
		Max = FVector2D::Max(Max, P);
	}
	const int32 X0 = FMath::Max((int32)std::floor(Min.X) - 1, Clip.X0);
	const int32 Y0 = FMath::Max((int32)std::floor(Min.Y) - 1, Clip.Y0);
	const int32 X1 = FMath::Min((int32)std::ceil(Max.X) + 1, Clip.X1);
	const int32 Y1 = FMath::Min((int32)std::ceil(Max.Y) + 1, Clip.Y1);
	if (X1 <= X0 || Y1 <= Y0)
	{
		return;
	}

	const FSlateRenderTransform Inv = Transform.Inverse();
	// Local units per pixel step, and pixels per local unit across each pair of edges.
	const float DUDX = Inv.M00;
	const float DVDX = Inv.M01;
	const float PixelsPerU = 1.f / FMath::Max(FMath::Sqrt(Inv.M00 * Inv.M00 + Inv.M10 * Inv.M10), 1e-12f);
	const float PixelsPerV = 1.f / FMath::Max(FMath::Sqrt(Inv.M01 * Inv.M01 + Inv.M11 * Inv.M11), 1e-12f);
	const bool bStencil = Clip.NumStencils > 0;

	for (int32 Y = Y0; Y < Y1; ++Y)
	{
		const float PY = (float)Y + 0.5f;
		const float PX = (float)X0 + 0.5f;
		float U = PX * Inv.M00 + PY * Inv.M10 + Inv.Translation.X;
		float V = PX * Inv.M01 + PY * Inv.M11 + Inv.Translation.Y;
		FColor* Row = Pixels + (int64)Y * FrameWidth;
		for (int32 X = X0; X < X1; ++X, U += DUDX, V += DVDX)
		{
			float Coverage;
			if (bAntialias)
			{
				const float CU = Clamp01(FMath::Min(U, Width - U) * PixelsPerU + 0.5f);
				const float CV = Clamp01(FMath::Min(V, Height - V) * PixelsPerV + 0.5f);
				Coverage = CU * CV;
				if (Coverage <= 0.f)
				{
					continue;
				}
			}
			else
			{
				if (U < 0.f || V < 0.f || U >= Width || V >= Height)
				{
					continue;
				}
				Coverage = 1.f;
			}
			if (bStencil && !PassesStencil(Clip, (float)X + 0.5f, PY))
			{
				continue;
			}
			Shader.Shade(FMath::Clamp(U, 0.f, Width), FMath::Clamp(V, 0.f, Height), Coverage, Row[X]);
		}
	}
}

void FSlateRasterizer::DrawBox(const FSlateDrawElement& Element, const FClip& Clip)
{
	const FSlateRenderTransform& T = Element.Transform;
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	if (!(W > 0.f) || !(H > 0.f))
	{
		return;
	}
	const FLinearColor Tint = ApplyEffects(Element.Tint, Element.Effects);
	// A box faded all the way out (a screen's glow before it fades in) leaves every pixel as it
	// was, however big it is.
	if (!(Tint.A > 0.f))
	{
		return;
	}
	const bool bSnap = !HasDrawEffect(Element.Effects, ESlateDrawEffect::NoPixelSnapping);
	const bool bUpright = T.IsAxisAlignedScale();
	const bool bSliced = Element.DrawAs == ESlateBrushDrawType::Box || Element.DrawAs == ESlateBrushDrawType::Border;
	const bool bBorder = Element.DrawAs == ESlateBrushDrawType::Border;
	const FSlateTextureData* Texture = Element.Texture;
	if (!Texture || !Texture->IsValid())
	{
		FSolidShader Shader(Tables, PremulFromStraight(Tint));
		FSliceAxis AxisU;
		FSliceAxis AxisV;
		if (bBorder)
		{
			AxisU.Setup(W, Element.Margin.Left, Element.Margin.Right, Element.ImageSize.X, 1.f, true);
			AxisV.Setup(H, Element.Margin.Top, Element.Margin.Bottom, Element.ImageSize.Y, 1.f, true);
		}
		if (bUpright && bSnap && Clip.NumStencils == 0)
		{
			// The common case: an upright solid rectangle on whole pixels, filled span by span.
			auto Fill = [this, &Clip, &Shader](float L, float Tp, float R, float B)
			{
				const int32 X0 = FMath::Max(SnapEdge(L), Clip.X0);
				const int32 X1 = FMath::Min(SnapEdge(R), Clip.X1);
				const int32 Y0 = FMath::Max(SnapEdge(Tp), Clip.Y0);
				const int32 Y1 = FMath::Min(SnapEdge(B), Clip.Y1);
				if (X1 <= X0 || Y1 <= Y0)
				{
					return;
				}
				ForRowBands(Y0, Y1, X1 - X0, [&](int32 First, int32 End, int32)
							{
				for (int32 Y = First; Y < End; ++Y)
				{
					FColor* Row = Pixels + (int64)Y * FrameWidth;
					if (Y + 2 < End)
					{
						PrefetchRow(Row + 2 * (int64)FrameWidth + X0, X1 - X0);
					}
					if (Shader.bOpaque)
					{
						SlateColorTables::FillPixels(Row + X0, X1 - X0, Shader.Opaque);
						continue;
					}
					const uint32 Color[4] = {Shader.Color.B, Shader.Color.G, Shader.Color.R, Shader.Color.A};
					BlendFlatRun(Row, X0, X1, Color);
				} });
			};
			const float L = T.Translation.X;
			const float Tp = T.Translation.Y;
			const float R = L + W * T.M00;
			const float B = Tp + H * T.M11;
			if (!bBorder)
			{
				Fill(L, Tp, R, B);
			}
			else
			{
				const float InL = L + AxisU.Start * T.M00;
				const float InR = R - AxisU.End * T.M00;
				const float InT = Tp + AxisV.Start * T.M11;
				const float InB = B - AxisV.End * T.M11;
				Fill(L, Tp, R, InT);
				Fill(L, InB, R, B);
				Fill(L, InT, InL, InB);
				Fill(InR, InT, R, InB);
			}
			return;
		}
		if (bBorder)
		{
			Shader.AxisU = &AxisU;
			Shader.AxisV = &AxisV;
		}
		RasterQuad(T, W, H, Clip, !(bUpright && bSnap), Shader);
		return;
	}

	const bool bTiled = Element.Tiling != ESlateBrushTileType::NoTile;
	const bool bDisabled = HasDrawEffect(Element.Effects, ESlateDrawEffect::DisabledEffect);
	if (bUpright && bSnap && Clip.NumStencils == 0 && !bTiled && !bDisabled && DrawTexturedUpright(Element, Clip, Tint, bSliced, bBorder))
	{
		return;
	}

	// The float copy is made only for textures some element draws rotated, tiled or antialiased.
	const float* Texels = Texture->GetLinearPremultiplied();
	FTextureShader Shader{Tables, Texels, Texture->GetWidth(), Texture->GetHeight()};
	const bool bTileU = Element.Tiling == ESlateBrushTileType::Horizontal || Element.Tiling == ESlateBrushTileType::Both;
	const bool bTileV = Element.Tiling == ESlateBrushTileType::Vertical || Element.Tiling == ESlateBrushTileType::Both;
	Shader.AxisU.Setup(W, Element.Margin.Left, Element.Margin.Right, Element.ImageSize.X, (float)Texture->GetWidth(), bSliced, bTileU);
	Shader.AxisV.Setup(H, Element.Margin.Top, Element.Margin.Bottom, Element.ImageSize.Y, (float)Texture->GetHeight(), bSliced, bTileV);
	const float TintA = Clamp01(Tint.A);
	Shader.Tint[0] = Tint.R;
	Shader.Tint[1] = Tint.G;
	Shader.Tint[2] = Tint.B;
	Shader.Tint[3] = TintA;
	Shader.Tint[0] *= TintA;
	Shader.Tint[1] *= TintA;
	Shader.Tint[2] *= TintA;
	Shader.bSkipMiddle = bBorder;
	Shader.bDisabled = HasDrawEffect(Element.Effects, ESlateDrawEffect::DisabledEffect);
	RasterQuad(T, W, H, Clip, !(bUpright && bSnap), Shader);
}

void FSlateRasterizer::DrawText(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip)
{
	const FSlateRenderTransform& T = Element.Transform;
	const float Scale = T.GetUniformScale();
	const float PixelSize = Element.FontPixelSize * Scale;
	if (PixelSize < 1.f || Element.TextLength <= 0)
	{
		return;
	}
	FSlateFontCache& Fonts = FSlateFontCache::Get();
	const FFontLineMetrics Metrics = Fonts.GetLineMetrics(Element.FontChain, PixelSize);
	const float LineHeight = (float)FMath::CeilToInt(Metrics.LineHeight);
	const FLinearColor Tint = ApplyEffects(Element.Tint, Element.Effects);
	const FPremul Fill = PremulFromStraight(Tint);
	FLinearColor OutlineTint = Element.OutlineColor;
	OutlineTint.A *= Tint.A;
	const FPremul Outline = PremulFromStraight(OutlineTint);
	const int32 OutlinePixels = Element.OutlineSize > 0 ? FMath::Max(1, FMath::RoundToInt((float)Element.OutlineSize * Scale)) : 0;
	// Upright and evenly scaled text is blitted on whole pixels; anything else maps each glyph
	// through the transform.
	const bool bBlit = T.IsAxisAlignedScale() && FMath::Abs(T.M00 - T.M11) < 1e-4f * T.M00 && Clip.NumStencils == 0;
	const TCHAR* Text = ElementList.GetTextPool().GetData() + Element.TextStart;
	const int32 Len = Element.TextLength;

	auto DrawPass = [&](const TSharedPtr<const FShapedGlyphSequence>& Shaped, float LineTop, int32 PassOutline, const FPremul& Color)
	{
		const FColor Opaque = EncodeOpaque(Tables, Color);
		const bool bOpaque = Color.A >= 65535u;
		// Text mostly lies on flat panels: the blend of each coverage over the last destination
		// colour is remembered until the destination changes.
		uint32 MemoDest = 0;
		uint32 MemoRound = 1;
		uint32 MemoOut[256];
		uint32 MemoRounds[256] = {};
#if SLATE_WIDE_KERNELS
		const bool bWide = HasWideKernels();
		const uint32 ColorWords[4] = {Color.B, Color.G, Color.R, Color.A};
#endif
		float PenX = 0.f;
		const float OriginX = std::round(T.Translation.X);
		const float BaselineY = std::round(T.Translation.Y + LineTop + Metrics.Ascent);
		for (const FShapedGlyphEntry& Glyph : Shaped->Glyphs)
		{
			const FGlyphBitmap* Bitmap = Fonts.GetGlyphBitmap(Glyph.FaceIndex, Glyph.GlyphIndex, PixelSize, PassOutline);
			if (Bitmap)
			{
				if (bBlit)
				{
					const int32 GX = (int32)std::round(OriginX + PenX + Glyph.XOffset) + Bitmap->Left;
					const int32 GY = (int32)std::round(BaselineY + Glyph.YOffset) - Bitmap->Top;
					const int32 SX0 = FMath::Max(Clip.X0 - GX, 0);
					const int32 SY0 = FMath::Max(Clip.Y0 - GY, 0);
					const int32 SX1 = FMath::Min(Clip.X1 - GX, Bitmap->Width);
					const int32 SY1 = FMath::Min(Clip.Y1 - GY, Bitmap->Height);
					for (int32 SY = SY0; SY < SY1; ++SY)
					{
						const uint8* Src = Bitmap->Coverage.GetData() + SY * Bitmap->Width;
						FColor* Row = Pixels + (int64)(GY + SY) * FrameWidth;
						int32 SX = SX0;
#if SLATE_WIDE_KERNELS
						if (bWide && SX1 - SX0 >= 8)
						{
							SX += BlendCoverageWide(Tables, Row + GX + SX0, Src + SX0, SX1 - SX0, ColorWords);
						}
#endif
						for (; SX < SX1; ++SX)
						{
							const uint32 Cov = Src[SX];
							if (Cov == 0)
							{
								continue;
							}
							FColor& Pixel = Row[GX + SX];
							if (Cov == 255 && bOpaque)
							{
								Pixel = Opaque;
								continue;
							}
							uint32 Dest;
							__builtin_memcpy(&Dest, &Pixel, sizeof(Dest));
							if (Dest != MemoDest)
							{
								MemoDest = Dest;
								++MemoRound;
							}
							if (MemoRounds[Cov] != MemoRound)
							{
								BlendOver(Tables, Pixel, ScaleBy(Color, Cov + (Cov >> 7)));
								__builtin_memcpy(&MemoOut[Cov], &Pixel, sizeof(uint32));
								MemoRounds[Cov] = MemoRound;
								continue;
							}
							__builtin_memcpy(static_cast<void*>(&Pixel), &MemoOut[Cov], sizeof(uint32));
						}
					}
				}
				else
				{
					// Glyph pixels -> local units -> window pixels.
					const FVector2D LocalPos((PenX + Glyph.XOffset + (float)Bitmap->Left) / Scale, (LineTop + Metrics.Ascent + Glyph.YOffset - (float)Bitmap->Top) / Scale);
					const FSlateRenderTransform GlyphToWindow = FSlateRenderTransform(1.f / Scale, 0.f, 0.f, 1.f / Scale, LocalPos).Concatenate(T);
					FGlyphShader Shader{Tables, Bitmap, Color};
					RasterQuad(GlyphToWindow, (float)Bitmap->Width, (float)Bitmap->Height, Clip, false, Shader);
				}
			}
			PenX += Glyph.XAdvance;
		}
	};

	int32 LineIndex = 0;
	for (int32 Start = 0; Start <= Len; ++LineIndex)
	{
		int32 End = Start;
		while (End < Len && Text[End] != TEXT('\n'))
		{
			++End;
		}
		const int32 VisibleEnd = (End > Start && Text[End - 1] == TEXT('\r')) ? End - 1 : End;
		if (VisibleEnd > Start)
		{
			TSharedPtr<const FShapedGlyphSequence> Shaped = Fonts.ShapeText(Element.FontChain, PixelSize, Element.LetterSpacing, Text + Start, VisibleEnd - Start);
			if (Shaped)
			{
				const float LineTop = (float)LineIndex * LineHeight;
				if (OutlinePixels > 0 && Outline.A > 0)
				{
					DrawPass(Shaped, LineTop, OutlinePixels, Outline);
				}
				DrawPass(Shaped, LineTop, 0, Fill);
			}
		}
		if (End >= Len)
		{
			break;
		}
		Start = End + 1;
	}
}

void FSlateRasterizer::DrawLines(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip)
{
	const FSlateRenderTransform& T = Element.Transform;
	const FVector2D* Local = ElementList.GetPointPool().GetData() + Element.DataStart;
	const FPremul Color = PremulFromStraight(ApplyEffects(Element.Tint, Element.Effects));
	const float Half = FMath::Max(Element.Thickness * T.GetUniformScale(), 1.f) * 0.5f;
	const bool bAA = Element.bAntialias;
	const bool bStencil = Clip.NumStencils > 0;

	auto CoverageOf = [Half, bAA](const FVector2D& A, const FVector2D& B, const FVector2D& P)
	{
		const FVector2D AB = B - A;
		const float LenSq = AB.SizeSquared();
		const float Along = LenSq > 0.f ? FMath::Clamp(((P - A) | AB) / LenSq, 0.f, 1.f) : 0.f;
		const float Distance = FVector2D::Distance(A + AB * Along, P);
		return bAA ? Clamp01(Half + 0.5f - Distance) : (Distance <= Half ? 1.f : 0.f);
	};

	FVector2D Prev = T.TransformPoint(Local[0]);
	FVector2D PrevPrev = Prev;
	for (int32 I = 1; I < Element.DataCount; ++I)
	{
		const FVector2D A = Prev;
		const FVector2D B = T.TransformPoint(Local[I]);
		const int32 X0 = FMath::Max((int32)std::floor(FMath::Min(A.X, B.X) - Half - 1.f), Clip.X0);
		const int32 X1 = FMath::Min((int32)std::ceil(FMath::Max(A.X, B.X) + Half + 1.f), Clip.X1);
		const int32 Y0 = FMath::Max((int32)std::floor(FMath::Min(A.Y, B.Y) - Half - 1.f), Clip.Y0);
		const int32 Y1 = FMath::Min((int32)std::ceil(FMath::Max(A.Y, B.Y) + Half + 1.f), Clip.Y1);
		for (int32 Y = Y0; Y < Y1; ++Y)
		{
			FColor* Row = Pixels + (int64)Y * FrameWidth;
			for (int32 X = X0; X < X1; ++X)
			{
				const FVector2D P((float)X + 0.5f, (float)Y + 0.5f);
				float Coverage = CoverageOf(A, B, P);
				// Where the previous segment already drew, add only what this one covers beyond it,
				// so translucent joints do not darken.
				if (I > 1 && Coverage > 0.f)
				{
					Coverage -= CoverageOf(PrevPrev, A, P);
				}
				if (Coverage <= 0.f || (bStencil && !PassesStencil(Clip, P.X, P.Y)))
				{
					continue;
				}
				BlendOver(Tables, Row[X], ScaleBy(Color, (uint32)(Coverage * 256.f)));
			}
		}
		PrevPrev = A;
		Prev = B;
	}
}

void FSlateRasterizer::DrawGradient(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip)
{
	FGradientShader Shader{Tables, ElementList.GetGradientStopPool().GetData() + Element.DataStart, Element.DataCount,
						   Element.GradientOrientation == Orient_Vertical};
	const bool bCrisp = Element.Transform.IsAxisAlignedScale() && !HasDrawEffect(Element.Effects, ESlateDrawEffect::NoPixelSnapping);
	RasterQuad(Element.Transform, Element.LocalSize.X, Element.LocalSize.Y, Clip, !bCrisp, Shader);
}

uint64 FSlateRasterizer::HashElement(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip) const
{
	const FSlateRenderTransform& T = Element.Transform;
	uint64 H = MixHash(0x51ed27u, (uint64)Element.Type | ((uint64)Element.Effects << 8) | ((uint64)Element.DrawAs << 16) | ((uint64)Element.Tiling << 24));
	const float Floats[] = {T.M00,
							T.M01,
							T.M10,
							T.M11,
							T.Translation.X,
							T.Translation.Y,
							Element.LocalSize.X,
							Element.LocalSize.Y,
							Element.Tint.R,
							Element.Tint.G,
							Element.Tint.B,
							Element.Tint.A,
							Element.Margin.Left,
							Element.Margin.Top,
							Element.Margin.Right,
							Element.Margin.Bottom,
							Element.ImageSize.X,
							Element.ImageSize.Y,
							Element.FontPixelSize,
							Element.OutlineColor.R,
							Element.OutlineColor.G,
							Element.OutlineColor.B,
							Element.OutlineColor.A,
							Element.Thickness,
							Element.BlurStrength};
	for (const float F : Floats)
	{
		H = MixHash(H, FloatBits(F));
	}
	H = MixHash(H, (uint64)(uint32)Clip.X0 | ((uint64)(uint32)Clip.Y0 << 32));
	H = MixHash(H, (uint64)(uint32)Clip.X1 | ((uint64)(uint32)Clip.Y1 << 32));
	for (int32 I = 0; I < Clip.NumStencils; ++I)
	{
		const FStencilQuad& Q = StencilQuads[Clip.FirstStencil + I];
		for (int32 E = 0; E < 4; ++E)
		{
			H = MixHash(H, FloatBits(Q.A[E]) | (FloatBits(Q.B[E]) << 32));
			H = MixHash(H, FloatBits(Q.C[E]));
		}
	}
	switch (Element.Type)
	{
		case ESlateDrawElementType::Box:
			// The texture by identity and by revision: edited pixels are a change too.
			H = MixHash(H, (uint64)(UPTRINT)Element.Texture);
			H = MixHash(H, Element.Texture ? Element.Texture->GetRevision() : 0u);
			break;
		case ESlateDrawElementType::Text:
		{
			H = MixHash(H, (uint64)(uint32)Element.FontChain | ((uint64)(uint32)Element.LetterSpacing << 32));
			H = MixHash(H, (uint64)(uint32)Element.OutlineSize | ((uint64)(uint32)Element.TextLength << 32));
			const TCHAR* Text = ElementList.GetTextPool().GetData() + Element.TextStart;
			for (int32 I = 0; I < Element.TextLength; ++I)
			{
				H = MixHash(H, (uint64)Text[I]);
			}
			break;
		}
		case ESlateDrawElementType::Lines:
		{
			H = MixHash(H, (uint64)Element.bAntialias);
			const FVector2D* Points = ElementList.GetPointPool().GetData() + Element.DataStart;
			for (int32 I = 0; I < Element.DataCount; ++I)
			{
				H = MixHash(H, FloatBits(Points[I].X) | (FloatBits(Points[I].Y) << 32));
			}
			break;
		}
		case ESlateDrawElementType::Gradient:
		{
			H = MixHash(H, (uint64)Element.GradientOrientation);
			const FSlateGradientStop* Stops = ElementList.GetGradientStopPool().GetData() + Element.DataStart;
			for (int32 I = 0; I < Element.DataCount; ++I)
			{
				H = MixHash(H, FloatBits(Stops[I].Position.X) | (FloatBits(Stops[I].Position.Y) << 32));
				H = MixHash(H, FloatBits(Stops[I].Color.R) | (FloatBits(Stops[I].Color.G) << 32));
				H = MixHash(H, FloatBits(Stops[I].Color.B) | (FloatBits(Stops[I].Color.A) << 32));
			}
			break;
		}
		case ESlateDrawElementType::Blur:
			break;
	}
	return H;
}

void FSlateRasterizer::FlushCaches()
{
	// Samples of magnified pictures depend on the elements alone, not on the frame: they stay.
	BlurCache.Empty();
	ReleaseBlurScratch();
}

void FSlateRasterizer::ReleaseBlurScratch()
{
	// Emptying alone keeps the storage.
	BlurA.Empty();
	BlurA.Shrink();
	BlurB.Empty();
	BlurB.Shrink();
}

uint64 FSlateRasterizer::HashPlace(const FSlatePixelRect& Region) const
{
	uint64 Hash = MixHash(0x9b05688cu, (uint64)(uint32)FrameWidth | ((uint64)(uint32)FrameHeight << 32));
	Hash = MixHash(Hash, (uint64)(uint32)Region.X0 | ((uint64)(uint32)Region.Y0 << 32));
	Hash = MixHash(Hash, (uint64)(uint32)Region.X1 | ((uint64)(uint32)Region.Y1 << 32));
	// The colour it was cleared to, by a sample.
	constexpr int32 Samples = 8;
	for (int32 SY = 0; SY < Samples; ++SY)
	{
		const int32 Y = Region.Y0 + SY * (Region.Y1 - Region.Y0 - 1) / (Samples - 1);
		for (int32 SX = 0; SX < Samples; ++SX)
		{
			const int32 X = Region.X0 + SX * (Region.X1 - Region.X0 - 1) / (Samples - 1);
			SlateColorTables::FPackedPixel Packed;
			__builtin_memcpy(&Packed, Pixels + (int64)Y * FrameWidth + X, sizeof(Packed));
			Hash = MixHash(Hash, Packed);
		}
	}
	return Hash;
}

void FSlateRasterizer::SizeBlurScratch(int32 Count)
{
	// Kept between frames, but not at the size of a bigger blur made earlier (a backdrop whose
	// strength rises as its screen fades in is made at full resolution first).
	if (BlurA.Max() > Count * 2)
	{
		ReleaseBlurScratch();
	}
	if (BlurA.Num() != Count)
	{
		BlurA.SetNumUninitialized(Count);
		BlurB.SetNumUninitialized(Count);
	}
}

void FSlateRasterizer::ReleasePrefix()
{
	Prefix.Count = 0;
	Prefix.Pixels.Empty();
	Prefix.Pixels.Shrink();
}

void FSlateRasterizer::ReleaseMemory()
{
	FlushCaches();
	ReleasePrefix();
	Prefix.Hashes.Empty();
	Prefix.Hashes.Shrink();
	MagnifiedCache.Empty();
	MagnifiedCache.Shrink();
	for (int32 Band = 0; Band < MaxRowBands; ++Band)
	{
		BandSpans[Band].Empty();
		BandSpans[Band].Shrink();
		BandLerps[Band].Empty();
		BandLerps[Band].Shrink();
		BandWords[Band].Empty();
		BandWords[Band].Shrink();
	}
	RowLerp.Empty();
	RowLerp.Shrink();
}

SIZE_T FSlateRasterizer::GetKeptPictureMemoryBytes() const
{
	SIZE_T Bytes = 0;
	for (const FMagnifiedEntry& Entry : MagnifiedCache)
	{
		Bytes += Entry.GetAllocatedBytes();
	}
	return Bytes;
}

SIZE_T FSlateRasterizer::GetBlurMemoryBytes() const
{
	SIZE_T Bytes = (SIZE_T)BlurA.Max() * sizeof(uint16) + (SIZE_T)BlurB.Max() * sizeof(uint16);
	for (const FBlurEntry& Entry : BlurCache)
	{
		Bytes += (SIZE_T)Entry.Pixels.Max() * sizeof(FColor);
	}
	return Bytes;
}

bool FSlateRasterizer::BlurPlace(const FSlateDrawElement& Element, const FClip& Clip, FBlurPlace& Out) const
{
	const FSlateRenderTransform& T = Element.Transform;
	const float Sigma = Element.BlurStrength * T.GetUniformScale();
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	if (Sigma < 0.5f || !(W > 0.f) || !(H > 0.f) || FMath::Abs(T.Determinant()) < 1e-12f)
	{
		return false;
	}
	FVector2D Min = T.TransformPoint(FVector2D(0.f, 0.f));
	FVector2D Max = Min;
	const FVector2D Others[3] = {T.TransformPoint(FVector2D(W, 0.f)), T.TransformPoint(FVector2D(0.f, H)), T.TransformPoint(FVector2D(W, H))};
	for (const FVector2D& P : Others)
	{
		Min = FVector2D::Min(Min, P);
		Max = FVector2D::Max(Max, P);
	}
	Out.X0 = FMath::Max(SnapEdge(Min.X), Clip.X0);
	Out.Y0 = FMath::Max(SnapEdge(Min.Y), Clip.Y0);
	Out.X1 = FMath::Min(SnapEdge(Max.X), Clip.X1);
	Out.Y1 = FMath::Min(SnapEdge(Max.Y), Clip.Y1);
	Out.Sigma = Sigma;
	if (Out.X1 <= Out.X0 || Out.Y1 <= Out.Y0)
	{
		return false;
	}
	// What is under the blur is what was drawn before it: the same elements, rectangle and strength
	// give the same pixels, so a still screen under a dialog is blurred once.
	Out.Key = MixHash(BeneathHash, (uint64)(uint32)Out.X0 | ((uint64)(uint32)Out.Y0 << 32));
	Out.Key = MixHash(Out.Key, (uint64)(uint32)(Out.X1 - Out.X0) | ((uint64)(uint32)(Out.Y1 - Out.Y0) << 32));
	Out.Key = MixHash(Out.Key, FloatBits(Sigma));
	// A blur that covers its whole rectangle hides everything drawn before it inside it.
	Out.bCoversRect = T.IsAxisAlignedScale() && Clip.NumStencils == 0;
	return true;
}

bool FSlateRasterizer::PixelBounds(const FSlateDrawElement& Element, const FClip& Clip, int32 Out[4]) const
{
	Out[0] = Clip.X0;
	Out[1] = Clip.Y0;
	Out[2] = Clip.X1;
	Out[3] = Clip.Y1;
	// Text and lines can ink past their geometry; only their clip bounds them.
	if (Element.Type != ESlateDrawElementType::Box && Element.Type != ESlateDrawElementType::Gradient)
	{
		return true;
	}
	const FSlateRenderTransform& T = Element.Transform;
	FVector2D Min = T.TransformPoint(FVector2D(0.f, 0.f));
	FVector2D Max = Min;
	const FVector2D Others[3] = {T.TransformPoint(FVector2D(Element.LocalSize.X, 0.f)), T.TransformPoint(FVector2D(0.f, Element.LocalSize.Y)),
								 T.TransformPoint(Element.LocalSize)};
	for (const FVector2D& P : Others)
	{
		Min = FVector2D::Min(Min, P);
		Max = FVector2D::Max(Max, P);
	}
	if (!FMath::IsFinite(Min.X) || !FMath::IsFinite(Min.Y) || !FMath::IsFinite(Max.X) || !FMath::IsFinite(Max.Y))
	{
		return false;
	}
	// As wide as the antialiased path reaches.
	Out[0] = FMath::Max(Out[0], (int32)FMath::Max(std::floor(Min.X) - 1.f, -1e9f));
	Out[1] = FMath::Max(Out[1], (int32)FMath::Max(std::floor(Min.Y) - 1.f, -1e9f));
	Out[2] = FMath::Min(Out[2], (int32)FMath::Min(std::ceil(Max.X) + 1.f, 1e9f));
	Out[3] = FMath::Min(Out[3], (int32)FMath::Min(std::ceil(Max.Y) + 1.f, 1e9f));
	return true;
}

bool FSlateRasterizer::IsHiddenByKeptBlur(const FSlateDrawElement& Element, const FClip& Clip, int32 Position) const
{
	if (KeptBlurs.Num() == 0 || Element.Type == ESlateDrawElementType::Blur)
	{
		return false;
	}
	int32 Bounds[4];
	if (!PixelBounds(Element, Clip, Bounds))
	{
		return false;
	}
	for (const FKeptBlur& Kept : KeptBlurs)
	{
		if (Kept.Position > Position && Kept.PreviousBlur < Position && Bounds[0] >= Kept.X0 && Bounds[1] >= Kept.Y0 && Bounds[2] <= Kept.X1 && Bounds[3] <= Kept.Y1)
		{
			return true;
		}
	}
	return false;
}

void FSlateRasterizer::DrawBlur(const FSlateDrawElement& Element, const FClip& Clip)
{
	FBlurPlace Place;
	if (!BlurPlace(Element, Clip, Place))
	{
		return;
	}
	const FSlateRenderTransform& T = Element.Transform;
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	const float Sigma = Place.Sigma;
	const uint64 Key = Place.Key;
	const int32 X0 = Place.X0;
	const int32 Y0 = Place.Y0;
	const int32 RW = Place.X1 - Place.X0;
	const int32 RH = Place.Y1 - Place.Y0;

	const bool bUpright = T.IsAxisAlignedScale();
	const bool bWhole = bUpright && Clip.NumStencils == 0;
	FBlurEntry* Entry = nullptr;
	// A backdrop made coarse while its strength moved is made again in full once it holds still.
	for (FBlurEntry& Candidate : BlurCache)
	{
		if (Candidate.Key == Key && !Candidate.bUsed && !Candidate.bReduced)
		{
			Entry = &Candidate;
			break;
		}
	}
	if (!Entry)
	{
		// Something under it changed: remake it in the storage of last frame's blur of this place.
		for (FBlurEntry& Candidate : BlurCache)
		{
			if (!Candidate.bUsed && Candidate.X0 == X0 && Candidate.Y0 == Y0 && Candidate.Width == RW && Candidate.Height == RH)
			{
				Entry = &Candidate;
				break;
			}
		}
		// Last frame's blur of this place at another strength: the strength is on its way
		// somewhere (a screen fading in), and a frame of the way is seen for a moment only. So is
		// a blur of a new place or over new pixels, for a caller that draws again once still; one
		// made coarse over the very pixels under it now is what that caller draws again.
		const bool bReduced = (Entry && Entry->Sigma != Sigma) || (bCoarseWhileMoving && !(Entry && Entry->Key == Key));
		if (!Entry)
		{
			Entry = &BlurCache.AddDefaulted_GetRef();
		}
		Entry->Key = Key;
		Entry->X0 = X0;
		Entry->Y0 = Y0;
		Entry->Width = RW;
		Entry->Height = RH;
		Entry->Sigma = Sigma;
		Entry->bReduced = bReduced;
		++BlursMadeThisDraw;
		ReducedBlursMade += bReduced ? 1u : 0u;
		// A coarse blur is never taken again: over the whole of its place it is made straight
		// into the frame, and nothing of it is kept.
		if (bReduced && bWhole)
		{
			Entry->bUsed = true;
			Entry->LastUsed = DrawSerial;
			MakeBlur(X0, Y0, RW, RH, Sigma, true, Pixels + (int64)Y0 * FrameWidth + X0, FrameWidth);
			return;
		}
		Entry->Pixels.SetNumUninitialized(RW * RH);
		MakeBlur(X0, Y0, RW, RH, Sigma, bReduced, Entry->Pixels.GetData(), RW);
	}
	else
	{
		++BlursKeptThisDraw;
	}
	Entry->bUsed = true;
	Entry->LastUsed = DrawSerial;

	// Only pixels inside the (possibly rotated) element and the clip take the blurred colour.
	const FColor* Blurred = Entry->Pixels.GetData();
	if (bWhole)
	{
		for (int32 Y = 0; Y < RH; ++Y)
		{
			std::memcpy(Pixels + (int64)(Y0 + Y) * FrameWidth + X0, Blurred + (int64)Y * RW, (size_t)RW * sizeof(FColor));
		}
		return;
	}
	const FSlateRenderTransform Inv = T.Inverse();
	for (int32 Y = 0; Y < RH; ++Y)
	{
		FColor* Row = Pixels + (int64)(Y0 + Y) * FrameWidth + X0;
		const FColor* In = Blurred + (int64)Y * RW;
		for (int32 X = 0; X < RW; ++X)
		{
			const FVector2D P((float)(X0 + X) + 0.5f, (float)(Y0 + Y) + 0.5f);
			if (!bUpright)
			{
				const FVector2D L = Inv.TransformPoint(P);
				if (L.X < 0.f || L.Y < 0.f || L.X >= W || L.Y >= H)
				{
					continue;
				}
			}
			if (Clip.NumStencils > 0 && !PassesStencil(Clip, P.X, P.Y))
			{
				continue;
			}
			Row[X] = In[X];
		}
	}
}

bool FSlateRasterizer::IsOneColour(int32 X0, int32 Y0, int32 RW, int32 RH, FColor& OutColor) const
{
	const FColor* Source = Pixels + (int64)Y0 * FrameWidth + X0;
	uint32 Word;
	__builtin_memcpy(&Word, static_cast<const void*>(Source), sizeof(Word));
	__builtin_memcpy(static_cast<void*>(&OutColor), &Word, sizeof(Word));
	// The first and last rows alone settle most backdrops, before any thread is woken.
	if (!AllPixelsAre(Source, Word, RW) || !AllPixelsAre(Source + (int64)(RH - 1) * FrameWidth, Word, RW))
	{
		return false;
	}
	bool bSame[MaxRowBands];
	const int32 Bands = NumRowBands(RH, RW);
	ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32 Band)
				{
		bool bBandSame = true;
		for (int32 Y = First; Y < End && bBandSame; ++Y)
		{
			bBandSame = AllPixelsAre(Source + (int64)Y * FrameWidth, Word, RW);
		}
		bSame[Band] = bBandSame; });
	for (int32 Band = 0; Band < Bands; ++Band)
	{
		if (!bSame[Band])
		{
			return false;
		}
	}
	return true;
}

void FSlateRasterizer::MakeBlur(int32 X0, int32 Y0, int32 RW, int32 RH, float Sigma, bool bReduced, FColor* Result, int64 Stride)
{
	// A blur of one colour is that colour: a screen over an empty backdrop costs a fill.
	FColor Flat;
	if (IsOneColour(X0, Y0, RW, RH, Flat))
	{
		++BlursFilledThisDraw;
		ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32)
					{
			for (int32 Y = First; Y < End; ++Y)
			{
				SlateColorTables::FillPixels(Result + (int64)Y * Stride, RW, Flat);
			} });
		return;
	}
	// One seen for a frame only is made at a quarter of the resolution, unless it is weaker than
	// the 4 x 4 block means and the way back are on their own (about 1.9 px).
	if (bReduced && Sigma >= 2.f && RW >= 8 && RH >= 8)
	{
		MakeQuarterBlur(X0, Y0, RW, RH, Sigma, Result, Stride);
		return;
	}
	// A wide blur loses nothing worth seeing at half resolution, and costs a quarter; one seen for
	// a frame only may be narrower.
	const bool bHalf = (bReduced || Sigma >= 4.f) && RW >= 4 && RH >= 4;
	const int32 BW = bHalf ? (RW + 1) / 2 : RW;
	const int32 BH = bHalf ? (RH + 1) / 2 : RH;
	const int32 Count = BW * BH * 4;
	SizeBlurScratch(Count);
	uint16* A = BlurA.GetData();
	uint16* B = BlurB.GetData();
	const FColor* Source = Pixels + (int64)Y0 * FrameWidth + X0;
	if (!bHalf)
	{
		ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32)
					{
		for (int32 Y = First; Y < End; ++Y)
		{
			const FColor* Row = Source + (int64)Y * FrameWidth;
			uint16* O = A + (int64)Y * RW * 4;
			for (int32 X = 0; X < RW; ++X)
			{
				O[X * 4 + 0] = Tables.ToLinear[Row[X].R];
				O[X * 4 + 1] = Tables.ToLinear[Row[X].G];
				O[X * 4 + 2] = Tables.ToLinear[Row[X].B];
				O[X * 4 + 3] = (uint16)(Row[X].A * 257u);
			}
		} });
	}
	else
	{
		// Each sample the mean of a 2 x 2 block (the last row or column repeated at odd sizes).
		ForRowBands(0, BH, (int64)BW * 4, [&](int32 First, int32 End, int32)
					{
		for (int32 Y = First; Y < End; ++Y)
		{
			const FColor* Row0 = Source + (int64)(2 * Y) * FrameWidth;
			const FColor* Row1 = Source + (int64)FMath::Min(2 * Y + 1, RH - 1) * FrameWidth;
			uint16* O = A + (int64)Y * BW * 4;
			for (int32 X = 0; X < BW; ++X)
			{
				const int32 XA = 2 * X;
				const int32 XB = FMath::Min(2 * X + 1, RW - 1);
				const FColor P[4] = {Row0[XA], Row0[XB], Row1[XA], Row1[XB]};
				uint32 R = 0, G = 0, Bl = 0, Al = 0;
				for (const FColor& C : P)
				{
					R += Tables.ToLinear[C.R];
					G += Tables.ToLinear[C.G];
					Bl += Tables.ToLinear[C.B];
					Al += C.A * 257u;
				}
				O[X * 4 + 0] = (uint16)((R + 2) >> 2);
				O[X * 4 + 1] = (uint16)((G + 2) >> 2);
				O[X * 4 + 2] = (uint16)((Bl + 2) >> 2);
				O[X * 4 + 3] = (uint16)((Al + 2) >> 2);
			}
		} });
	}
	int32 Radii[3];
	// The 2 x 2 mean and the bilinear way back blur by about 0.9 px^2 of variance themselves.
	// A weak blur seen for a frame only comes out a little stronger than asked.
	BoxesForGauss(bHalf ? std::sqrt(FMath::Max(Sigma * Sigma - 0.9f, 0.05f)) * 0.5f : Sigma, Radii);
	BlurImage(A, B, BW, BH, Radii);

	auto Encode = [this](uint32 R, uint32 G, uint32 Bl, uint32 Al)
	{
		const uint32 X = Al * 255u + 32767u;
		return FColor(Tables.ToSrgb[R >> 4], Tables.ToSrgb[G >> 4], Tables.ToSrgb[Bl >> 4], (uint8)((X + (X >> 16) + 1u) >> 16));
	};
	if (!bHalf)
	{
		ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32)
					{
						for (int32 Y = First; Y < End; ++Y)
						{
							FColor* Row = Result + (int64)Y * Stride;
							const uint16* In = A + (int64)Y * RW * 4;
							for (int32 X = 0; X < RW; ++X)
							{
								Row[X] = Encode(In[X * 4 + 0], In[X * 4 + 1], In[X * 4 + 2], In[X * 4 + 3]);
							}
						} });
		return;
	}
	// Back to full size bilinearly: each pixel sits a quarter of a sample from its nearest one, so
	// the weights are 3/4 and 1/4 on each axis.
	ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32)
				{
					for (int32 Y = First; Y < End; ++Y)
					{
						const int32 Near = Y / 2;
						const int32 Far = FMath::Clamp((Y % 2 == 0) ? Near - 1 : Near + 1, 0, BH - 1);
						const uint16* RowNear = A + (int64)Near * BW * 4;
						const uint16* RowFar = A + (int64)Far * BW * 4;
						UpsampleRow(Tables, RowNear, RowFar, BW, RW, Result + (int64)Y * Stride);
					} });
}

namespace
{
	// One sample per 4 x 4 block of the four rows, the last column repeated where the row ends.
	SLATE_WIDE_PATH void QuarterRow(const FTables& T, const FColor* const Rows[4], int32 RW, int32 BW, uint16* Out)
	{
		for (int32 K = 0; K < BW; ++K)
		{
			FChannels Sum = {0u, 0u, 0u, 0u};
			for (int32 DX = 0; DX < 4; ++DX)
			{
				const int32 X = FMath::Min(K * 4 + DX, RW - 1);
				for (int32 DY = 0; DY < 4; ++DY)
				{
					const FColor P = Rows[DY][X];
					const FChannels C = {T.ToLinear32[P.R], T.ToLinear32[P.G], T.ToLinear32[P.B], (uint32)P.A * 257u};
					Sum += C;
				}
			}
			const FTexel16 Packed = __builtin_convertvector((Sum + 8u) >> 4, FTexel16);
			__builtin_memcpy(Out + K * 4, &Packed, sizeof(Packed));
		}
	}

#if SLATE_WIDE_KERNELS
	// The four pixels between each two samples of a lerped row, whole groups only, all four at once:
	// the same sums as QuarterUpsampleRow. Returns the first sample it left to the caller.
	SLATE_WIDE_KERNEL int32 QuarterUpsampleWide(const uint16* Lerped, int32 RW, int32 BW, uint8* Out)
	{
		const __m256i LeftWeights = _mm256_setr_epi16(7, 7, 7, 7, 5, 5, 5, 5, 3, 3, 3, 3, 1, 1, 1, 1);
		const __m256i RightWeights = _mm256_setr_epi16(1, 1, 1, 1, 3, 3, 3, 3, 5, 5, 5, 5, 7, 7, 7, 7);
		const __m256i Round = _mm256_set1_epi16(32);
		int32 K = 0;
		for (; 4 * K + 5 < RW && K + 1 < BW; ++K)
		{
			int64 L, R;
			__builtin_memcpy(&L, Lerped + K * 4, sizeof(L));
			__builtin_memcpy(&R, Lerped + (K + 1) * 4, sizeof(R));
			const __m256i Sum = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_set1_epi64x(L), LeftWeights), _mm256_mullo_epi16(_mm256_set1_epi64x(R), RightWeights));
			const __m256i Bytes16 = _mm256_srli_epi16(_mm256_add_epi16(Sum, Round), 6);
			const __m128i Packed = _mm_packus_epi16(_mm256_castsi256_si128(Bytes16), _mm256_extracti128_si256(Bytes16, 1));
			_mm_storeu_si128(reinterpret_cast<__m128i*>(Out + (int64)(4 * K + 2) * 4), Packed);
		}
		return K;
	}
#endif

	// A full-size row from two rows of encoded samples (bytes in the frame's order, each in a
	// 16-bit lane), WY the second's weight in eighths. Pixel X lies at sample (X + 0.5) / 4 - 0.5:
	// pixels 4K + 2 to 4K + 5 between samples K and K + 1, a quarter apart, and the first two on
	// sample 0.
	SLATE_WIDE_PATH void QuarterUpsampleRow(const uint16* RowTop, const uint16* RowBottom, uint32 WY, int32 RW, uint16* Lerped, int32 BW, FColor* Out)
	{
		// In eighths of a byte: at most 2040.
		for (int32 I = 0; I < BW * 4; ++I)
		{
			Lerped[I] = (uint16)((uint32)RowTop[I] * (8u - WY) + (uint32)RowBottom[I] * WY);
		}
		uint8* Bytes = reinterpret_cast<uint8*>(Out);
		// Sixty-fourths of a byte.
		auto Store = [Bytes](int32 X, const FChannels& Value)
		{
			const FChannels C = (Value + 32u) >> 6;
			const uint32 Word = C[0] | (C[1] << 8) | (C[2] << 16) | (C[3] << 24);
			__builtin_memcpy(Bytes + (int64)X * 4, &Word, sizeof(Word));
		};
		const FChannels First = LoadTexel(Lerped) * 8u;
		for (int32 X = 0; X < FMath::Min(2, RW); ++X)
		{
			Store(X, First);
		}
		int32 K = 0;
#if SLATE_WIDE_KERNELS
		if (HasWideKernels())
		{
			K = QuarterUpsampleWide(Lerped, RW, BW, Bytes);
		}
#endif
		for (; 4 * K + 2 < RW; ++K)
		{
			const FChannels L = LoadTexel(Lerped + FMath::Min(K, BW - 1) * 4);
			const FChannels R = LoadTexel(Lerped + FMath::Min(K + 1, BW - 1) * 4);
			const int32 X = 4 * K + 2;
			Store(X, L * 7u + R);
			if (X + 3 < RW)
			{
				Store(X + 1, L * 5u + R * 3u);
				Store(X + 2, L * 3u + R * 5u);
				Store(X + 3, L + R * 7u);
			}
			else
			{
				for (int32 J = 1; X + J < RW; ++J)
				{
					const uint32 W = 2u * (uint32)J + 1u;
					Store(X + J, L * (8u - W) + R * W);
				}
			}
		}
	}

	// Pixel P of an axis lies at sample (P + 0.5) / 4 - 0.5: its two samples and the second's weight
	// in eighths.
	FORCEINLINE void QuarterPosition(int32 P, int32 Size, int32& OutNear, int32& OutFar, uint32& OutWeight)
	{
		const int32 Eighths = 2 * P + 1 - 4;
		const int32 Floor = Eighths >= 0 ? Eighths / 8 : -((-Eighths + 7) / 8);
		OutNear = FMath::Clamp(Floor, 0, Size - 1);
		OutFar = FMath::Clamp(Floor + 1, 0, Size - 1);
		OutWeight = (uint32)(Eighths - Floor * 8);
	}
}

void FSlateRasterizer::MakeQuarterBlur(int32 X0, int32 Y0, int32 RW, int32 RH, float Sigma, FColor* Result, int64 Stride)
{
	constexpr int32 Factor = 4;
	const int32 BW = (RW + Factor - 1) / Factor;
	const int32 BH = (RH + Factor - 1) / Factor;
	const int32 Count = BW * BH * 4;
	SizeBlurScratch(Count);
	uint16* A = BlurA.GetData();
	uint16* B = BlurB.GetData();
	const FColor* Source = Pixels + (int64)Y0 * FrameWidth + X0;
	// Each sample the mean of a 4 x 4 block, the last row or column repeated at the edges.
	ForRowBands(0, BH, (int64)RW * Factor, [&](int32 First, int32 End, int32)
				{
					for (int32 Y = First; Y < End; ++Y)
					{
						const FColor* Rows[Factor];
						for (int32 DY = 0; DY < Factor; ++DY)
						{
							Rows[DY] = Source + (int64)FMath::Min(Y * Factor + DY, RH - 1) * FrameWidth;
						}
						QuarterRow(Tables, Rows, RW, BW, A + (int64)Y * BW * 4);
					} });
	int32 Radii[3];
	// The block mean and the bilinear way back blur by about 3.75 px^2 of variance themselves.
	BoxesForGauss(std::sqrt(Sigma * Sigma - 3.75f) / (float)Factor, Radii);
	BlurImage(A, B, BW, BH, Radii);

	// The samples are encoded once, and the frame-sized result made between encoded colours: a
	// blur seen for one frame is smooth enough for that to be off by a step or two at most, and no
	// pixel of it needs a lookup of its own.
	uint16* Encoded = B;
	for (int32 I = 0; I < BW * BH; ++I)
	{
		const uint16* Linear = A + (int64)I * 4;
		const uint32 Alpha = Linear[3] * 255u + 32767u;
		Encoded[I * 4 + 0] = Tables.ToSrgb[Linear[2] >> 4];
		Encoded[I * 4 + 1] = Tables.ToSrgb[Linear[1] >> 4];
		Encoded[I * 4 + 2] = Tables.ToSrgb[Linear[0] >> 4];
		Encoded[I * 4 + 3] = (uint16)((Alpha + (Alpha >> 16) + 1u) >> 16);
	}
	const int32 Bands = NumRowBands(RH, RW);
	for (int32 Band = 0; Band < Bands; ++Band)
	{
		BandSpans[Band].SetNumUninitialized(FMath::Max(BW * 4, BandSpans[Band].Num()), false);
	}
	ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32 Band)
				{
					for (int32 Y = First; Y < End; ++Y)
					{
						int32 Top, Bottom;
						uint32 Weight;
						QuarterPosition(Y, BH, Top, Bottom, Weight);
						QuarterUpsampleRow(Encoded + (int64)Top * BW * 4, Encoded + (int64)Bottom * BW * 4, Weight, RW, BandSpans[Band].GetData(), BW, Result + (int64)Y * Stride);
					} });
}

uint32 FSlateRasterizer::GetReducedBlursMade() const
{
	return ReducedBlursMade;
}
