// One translucent colour over long runs of pixels through tables of what each byte of the frame
// becomes. Each channel of the one-pixel blend depends on that channel of the frame alone, so a
// colour's blend is four tables of 256 bytes, made once from the one-pixel blend itself: the runs
// under it then cost a lookup a byte, not a decode, a multiply and an encode per channel.
#include "SlateRasterFlatRuns.h"
#include "Rendering/SlateSoftwareRenderer.h"

#include <atomic>

namespace SlateRaster
{
	namespace
	{
		std::atomic<bool> bFlatRunKernels{true};
		std::atomic<FSlateSoftwareRenderer::EKernels> SpanKernels{FSlateSoftwareRenderer::EKernels::Widest};

		// A colour's four tables, in the frame's byte order (B, G, R, A).
		struct FColorTables
		{
			alignas(64) uint8 Bytes[4][256];
		};

		// A colour as its four words, compared at once; an empty colour (alpha 0) is never blended,
		// so it marks a slot that holds none.
		struct FColorKey
		{
			uint32 Words[4] = {};
			bool operator==(const FColorKey& Other) const { return __builtin_memcmp(Words, Other.Words, sizeof(Words)) == 0; }
		};

		// Per thread, since the bands of a big box are blended on several at once; a screen's
		// panels and rows come in a few dozen colours at most, which stay found from one frame to
		// the next: fewer slots than colours would make every panel's tables again each frame. The
		// keys lie together, apart from the tables, and the rows of one box ask for one colour
		// again and again: the last one found, and the last one not found for a run too short to
		// make its tables, are answered first.
		constexpr int32 KeptColourTables = 32;
		struct FThreadTables
		{
			FColorKey Keys[KeptColourTables];
			FColorTables Tables[KeptColourTables];
			FColorKey Missed;
			int32 LastFound = 0;
			int32 Next = 0;
		};
		thread_local FThreadTables GThreadTables;

		const FColorTables* FindTables(const FTables& T, const uint32 Color[4], int64 Count)
		{
			FThreadTables& Kept = GThreadTables;
			FColorKey Key;
			__builtin_memcpy(Key.Words, Color, sizeof(Key.Words));
			if (Kept.Keys[Kept.LastFound] == Key)
			{
				return &Kept.Tables[Kept.LastFound];
			}
			const bool bMayMake = Count >= FlatTableMakeMinRun;
			if (!bMayMake && Kept.Missed == Key)
			{
				return nullptr;
			}
			for (int32 Entry = 0; Entry < KeptColourTables; ++Entry)
			{
				if (Kept.Keys[Entry] == Key)
				{
					Kept.LastFound = Entry;
					return &Kept.Tables[Entry];
				}
			}
			if (!bMayMake)
			{
				Kept.Missed = Key;
				return nullptr;
			}
			const int32 Made = Kept.Next;
			Kept.Next = (Kept.Next + 1) % KeptColourTables;
			FColorTables& Entry = Kept.Tables[Made];
			FPremul Premul;
			Premul.B = Color[0];
			Premul.G = Color[1];
			Premul.R = Color[2];
			Premul.A = Color[3];
			for (uint32 Byte = 0; Byte < 256u; ++Byte)
			{
				// Every channel of the pixel holds the byte: one blend fills a row of each table.
				const uint32 Same = Byte * 0x01010101u;
				FColor Pixel;
				__builtin_memcpy(static_cast<void*>(&Pixel), &Same, sizeof(Same));
				BlendOver(T, Pixel, Premul);
				uint8 Out[4];
				__builtin_memcpy(Out, &Pixel, sizeof(Out));
				for (int32 C = 0; C < 4; ++C)
				{
					Entry.Bytes[C][Byte] = Out[C];
				}
			}
			Kept.Keys[Made] = Key;
			Kept.LastFound = Made;
			if (Kept.Missed == Key)
			{
				Kept.Missed = FColorKey();
			}
			return &Entry;
		}

#if SLATE_WIDE_KERNELS
		bool HasByteShuffles()
		{
			static const bool bHas = []
			{
				__builtin_cpu_init();
				return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
			}();
			return bHas;
		}

		// Where each byte of 32 pixels' channel planes lies among two vectors of their pixels: the
		// first half of a plane from the one channel, the second from the other (B and G, or R and
		// A). And the way back: a vector of sixteen pixels from the planes of B and G and those of R
		// and A, the first or the second sixteen of each plane's thirty-two.
		struct FPlaneOrder
		{
			alignas(64) uint8 Split[2][64];
			alignas(64) uint8 Join[2][64];
			constexpr FPlaneOrder()
				: Split(), Join()
			{
				for (int32 Pair = 0; Pair < 2; ++Pair)
				{
					for (int32 J = 0; J < 64; ++J)
					{
						const int32 Pixel = J % 32;
						Split[Pair][J] = (uint8)((Pixel / 16) * 64 + (Pixel % 16) * 4 + 2 * Pair + J / 32);
					}
				}
				for (int32 Half = 0; Half < 2; ++Half)
				{
					for (int32 Pixel = 0; Pixel < 16; ++Pixel)
					{
						for (int32 C = 0; C < 4; ++C)
						{
							Join[Half][Pixel * 4 + C] = (uint8)((C / 2) * 64 + (C % 2) * 32 + Half * 16 + Pixel);
						}
					}
				}
			}
		};
		constexpr FPlaneOrder PlaneOrder;

		// One channel's 64 bytes through its table: the lower half of the table for bytes below 128,
		// the upper for the rest.
		__attribute__((target("avx512f,avx512bw,avx512vbmi"))) FORCEINLINE __m512i PlaneThroughTable(const __m512i& Plane, const __m512i& Lower, const __m512i& Upper,
																									 const __m512i& LowerHigh, const __m512i& UpperHigh)
		{
			return _mm512_mask_mov_epi8(_mm512_permutex2var_epi8(Lower, Plane, Upper), _mm512_movepi8_mask(Plane), _mm512_permutex2var_epi8(LowerHigh, Plane, UpperHigh));
		}

		// Sixteen pixels a step: each table is four vectors of 64 entries, looked up for every byte
		// at once, and each byte takes the result of its own channel's table. Where 64 pixels are
		// left they are split into a plane of each channel first: every byte of a plane takes the
		// one table, so each table is looked up once for 64 pixels, not once for every sixteen.
		__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void BlendThroughTablesWide(const FColorTables& Tables, FColor* Dst, int32 Count)
		{
			__m512i Lower[4];
			__m512i Upper[4];
			for (int32 C = 0; C < 4; ++C)
			{
				Lower[C] = _mm512_loadu_si512(Tables.Bytes[C]);
				Upper[C] = _mm512_loadu_si512(Tables.Bytes[C] + 64);
			}
			__m512i LowerHigh[4];
			__m512i UpperHigh[4];
			for (int32 C = 0; C < 4; ++C)
			{
				LowerHigh[C] = _mm512_loadu_si512(Tables.Bytes[C] + 128);
				UpperHigh[C] = _mm512_loadu_si512(Tables.Bytes[C] + 192);
			}
			constexpr __mmask64 Channel0 = 0x1111111111111111ull;
			uint8* Bytes = reinterpret_cast<uint8*>(Dst);
			const int64 Total = (int64)Count * 4;
			// Over a backdrop of one colour sixteen pixels like the sixteen before take their result.
			__m512i LastIn = _mm512_setzero_si512();
			__m512i LastOut = _mm512_setzero_si512();
			bool bHasLast = false;
			int64 I = 0;
			const __m512i Split[2] = {_mm512_load_si512(PlaneOrder.Split[0]), _mm512_load_si512(PlaneOrder.Split[1])};
			const __m512i Join[2] = {_mm512_load_si512(PlaneOrder.Join[0]), _mm512_load_si512(PlaneOrder.Join[1])};
			for (; Total - I >= 256; I += 256)
			{
				__m512i In[4];
				for (int32 V = 0; V < 4; ++V)
				{
					In[V] = _mm512_loadu_si512(Bytes + I + V * 64);
				}
				if (bHasLast && (_mm512_cmpneq_epi32_mask(In[0], LastIn) | _mm512_cmpneq_epi32_mask(In[1], LastIn) | _mm512_cmpneq_epi32_mask(In[2], LastIn) |
								 _mm512_cmpneq_epi32_mask(In[3], LastIn)) == 0)
				{
					for (int32 V = 0; V < 4; ++V)
					{
						_mm512_storeu_si512(Bytes + I + V * 64, LastOut);
					}
					continue;
				}
				// B and G of the first 32 pixels, then of the last 32; R and A the same.
				const __m512i BlueGreen[2] = {_mm512_permutex2var_epi8(In[0], Split[0], In[1]), _mm512_permutex2var_epi8(In[2], Split[0], In[3])};
				const __m512i RedAlpha[2] = {_mm512_permutex2var_epi8(In[0], Split[1], In[1]), _mm512_permutex2var_epi8(In[2], Split[1], In[3])};
				const __m512i Planes[4] = {_mm512_shuffle_i64x2(BlueGreen[0], BlueGreen[1], _MM_SHUFFLE(1, 0, 1, 0)), _mm512_shuffle_i64x2(BlueGreen[0], BlueGreen[1], _MM_SHUFFLE(3, 2, 3, 2)),
										   _mm512_shuffle_i64x2(RedAlpha[0], RedAlpha[1], _MM_SHUFFLE(1, 0, 1, 0)), _mm512_shuffle_i64x2(RedAlpha[0], RedAlpha[1], _MM_SHUFFLE(3, 2, 3, 2))};
				__m512i Out[4];
				for (int32 C = 0; C < 4; ++C)
				{
					Out[C] = PlaneThroughTable(Planes[C], Lower[C], Upper[C], LowerHigh[C], UpperHigh[C]);
				}
				// Back to the planes of 32 pixels in pairs, then to pixels.
				const __m512i BlueGreenOut[2] = {_mm512_shuffle_i64x2(Out[0], Out[1], _MM_SHUFFLE(1, 0, 1, 0)), _mm512_shuffle_i64x2(Out[0], Out[1], _MM_SHUFFLE(3, 2, 3, 2))};
				const __m512i RedAlphaOut[2] = {_mm512_shuffle_i64x2(Out[2], Out[3], _MM_SHUFFLE(1, 0, 1, 0)), _mm512_shuffle_i64x2(Out[2], Out[3], _MM_SHUFFLE(3, 2, 3, 2))};
				for (int32 V = 0; V < 4; ++V)
				{
					LastOut = _mm512_permutex2var_epi8(BlueGreenOut[V / 2], Join[V % 2], RedAlphaOut[V / 2]);
					_mm512_storeu_si512(Bytes + I + V * 64, LastOut);
				}
				LastIn = In[3];
				bHasLast = true;
			}
			for (; I < Total; I += 64)
			{
				// A load or store under a mask waits for the mask: only a run's last pixels take one.
				const bool bWhole = Total - I >= 64;
				const __mmask64 Live = bWhole ? ~0ull : ((1ull << (Total - I)) - 1ull);
				const __m512i Index = bWhole ? _mm512_loadu_si512(Bytes + I) : _mm512_maskz_loadu_epi8(Live, Bytes + I);
				if (bHasLast && _mm512_cmpneq_epi32_mask(Index, LastIn) == 0)
				{
					bWhole ? _mm512_storeu_si512(Bytes + I, LastOut) : _mm512_mask_storeu_epi8(Bytes + I, Live, LastOut);
					continue;
				}
				__m512i Low = _mm512_permutex2var_epi8(Lower[0], Index, Upper[0]);
				__m512i High = _mm512_permutex2var_epi8(LowerHigh[0], Index, UpperHigh[0]);
				for (int32 C = 1; C < 4; ++C)
				{
					Low = _mm512_mask_mov_epi8(Low, Channel0 << C, _mm512_permutex2var_epi8(Lower[C], Index, Upper[C]));
					High = _mm512_mask_mov_epi8(High, Channel0 << C, _mm512_permutex2var_epi8(LowerHigh[C], Index, UpperHigh[C]));
				}
				// Bytes of 128 and up take the upper half of their table.
				const __m512i Out = _mm512_mask_mov_epi8(Low, _mm512_movepi8_mask(Index), High);
				bWhole ? _mm512_storeu_si512(Bytes + I, Out) : _mm512_mask_storeu_epi8(Bytes + I, Live, Out);
				LastIn = Index;
				LastOut = Out;
				bHasLast = true;
			}
		}

		// Eight pixels a step, for processors without the 512-bit byte shuffles: a table lookup of
		// each byte is no cheaper in 256-bit registers than from memory, but a tint mostly lies over
		// a backdrop of one colour, where eight pixels like the eight before take their result.
		SLATE_WIDE_KERNEL void BlendThroughTablesAvx2(const FColorTables& Tables, FColor* Dst, int32 Count)
		{
			uint8* Bytes = reinterpret_cast<uint8*>(Dst);
			auto Through = [&Tables](const uint8* In)
			{
				return (uint32)Tables.Bytes[0][In[0]] | ((uint32)Tables.Bytes[1][In[1]] << 8) | ((uint32)Tables.Bytes[2][In[2]] << 16) |
					   ((uint32)Tables.Bytes[3][In[3]] << 24);
			};
			__m256i LastIn = _mm256_setzero_si256();
			__m256i LastOut = _mm256_setzero_si256();
			bool bHasLast = false;
			int32 I = 0;
			for (; I + 8 <= Count; I += 8)
			{
				uint8* At = Bytes + (int64)I * 4;
				const __m256i In = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(At));
				if (bHasLast && _mm256_movemask_epi8(_mm256_cmpeq_epi32(In, LastIn)) == -1)
				{
					_mm256_storeu_si256(reinterpret_cast<__m256i*>(At), LastOut);
					continue;
				}
				alignas(32) uint32 Out[8];
				for (int32 P = 0; P < 8; ++P)
				{
					Out[P] = Through(At + P * 4);
				}
				LastOut = _mm256_load_si256(reinterpret_cast<const __m256i*>(Out));
				_mm256_storeu_si256(reinterpret_cast<__m256i*>(At), LastOut);
				LastIn = In;
				bHasLast = true;
			}
			for (; I < Count; ++I)
			{
				const uint32 Word = Through(Bytes + (int64)I * 4);
				__builtin_memcpy(Bytes + (int64)I * 4, &Word, sizeof(Word));
			}
		}
#endif
	}

	bool AllowWidestSpanKernels()
	{
		return SpanKernels.load(std::memory_order_relaxed) == FSlateSoftwareRenderer::EKernels::Widest;
	}

	bool AllowAvx2SpanKernels()
	{
		return SpanKernels.load(std::memory_order_relaxed) != FSlateSoftwareRenderer::EKernels::Plain;
	}

	void SetFlatRunKernels(bool bOn)
	{
		bFlatRunKernels.store(bOn, std::memory_order_relaxed);
	}

	bool UseFlatRunKernels()
	{
		return bFlatRunKernels.load(std::memory_order_relaxed);
	}

	bool BlendColorThroughTables(const FTables& T, FColor* Dst, int32 Count, const uint32 Color[4])
	{
		return BlendColorThroughTables(T, Dst, Count, Color, Count);
	}

	bool BlendColorThroughTables(const FTables& T, FColor* Dst, int32 Count, const uint32 Color[4], int64 PixelsOfColour)
	{
		const FColorTables* Found = FindTables(T, Color, PixelsOfColour);
		if (!Found)
		{
			return false;
		}
		const FColorTables& Tables = *Found;
#if SLATE_WIDE_KERNELS
		if (HasByteShuffles() && AllowWidestSpanKernels())
		{
			BlendThroughTablesWide(Tables, Dst, Count);
			return true;
		}
		if (HasWideKernels() && AllowAvx2SpanKernels())
		{
			BlendThroughTablesAvx2(Tables, Dst, Count);
			return true;
		}
#endif
		uint8* Bytes = reinterpret_cast<uint8*>(Dst);
		for (int64 I = 0; I < (int64)Count * 4; I += 4)
		{
			const uint32 Word = (uint32)Tables.Bytes[0][Bytes[I]] | ((uint32)Tables.Bytes[1][Bytes[I + 1]] << 8) | ((uint32)Tables.Bytes[2][Bytes[I + 2]] << 16) |
								((uint32)Tables.Bytes[3][Bytes[I + 3]] << 24);
			__builtin_memcpy(Bytes + I, &Word, sizeof(Word));
		}
		return true;
	}
}

void FSlateSoftwareRenderer::SetTableBlendKernels(bool bOn)
{
	SlateRaster::SetFlatRunKernels(bOn);
}

void FSlateSoftwareRenderer::SetSpanKernels(EKernels Kernels)
{
	SlateRaster::SpanKernels.store(Kernels, std::memory_order_relaxed);
}
