// The pieces every stage of the rasterizer shares: the build switches for the wide paths, premultiplied
// 16-bit colours and the one-pixel blend the wide kernels match to the bit, nine-slice axes, hashes,
// comparisons of pixel runs, and the bands of rows big areas are drawn in by several threads. The
// span blends themselves live in SlateRasterSpans.cpp; only their entry points are declared here.
#pragma once

#include "Async/ParallelFor.h"
#include "Math/UnrealMathUtility.h"
#include "Rendering/SlateRasterizer.h"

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
#if defined(__clang__)
#include <immintrin.h>
#else
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#endif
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

namespace SlateRaster
{
	// What the span, tint and text kernels may use, as the renderer's tests set it: 512-bit paths
	// (where the processor has them) and 256-bit ones.
	bool AllowWidestSpanKernels();
	bool AllowAvx2SpanKernels();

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

	inline FLinearColor ApplyEffects(FLinearColor Color, ESlateDrawEffect Effects)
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

	// Four channels at once, in the compiler's portable vector types (plain SSE2 on x86-64).
	typedef uint32 FChannels __attribute__((vector_size(16)));
	typedef uint16 FTexel16 __attribute__((vector_size(8)));

	FORCEINLINE FChannels LoadTexel(const uint16* P)
	{
		FTexel16 T;
		__builtin_memcpy(&T, P, sizeof(T));
		return __builtin_convertvector(T, FChannels);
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

	// Rows [Begin, End) as bands drawn at once by several threads, when there are pixels enough
	// to be worth waking them: Body(First, End, Band) for each band. A band is the only one to
	// touch its rows, and the only user of the scratch numbered for it.
	constexpr int64 RowBandMinPixels = 1 << 17;

	inline int32 NumRowBands(int32 Rows, int64 PixelsPerRow)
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

#if SLATE_WIDE_KERNELS
	inline bool HasWideKernels()
	{
		static const bool bWide = []
		{
			__builtin_cpu_init();
			return __builtin_cpu_supports("avx2") != 0;
		}();
		return bWide;
	}

	// One premultiplied colour (B, G, R, A) over Count pixels, each scaled by its coverage byte (a
	// row of a glyph), eight at a time. Returns how many it did; the rest is the caller's.
	int32 BlendCoverageWide(const FTables& T, FColor* Dst, const uint8* Coverage, int32 Count, const uint32 Color[4]);
#endif

	// Count premultiplied texels over the frame, whatever the count: long runs a chunk at a time,
	// short ones (rounded corners, mostly opaque or empty) a pixel at a time.
	// bFlatUnder: the pixels under are mostly one colour (a picture blown up over a backdrop).
	void BlendTexels(const FTables& T, FColor* Dst, const uint16* Src, int32 Count, bool bFlatUnder = false);
}
