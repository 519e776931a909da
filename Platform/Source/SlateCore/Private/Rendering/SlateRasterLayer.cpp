// Laying a kept layer of interface pixels over a picture in one pass: the blend a translucent
// texel of the layer's colour and coverage makes over the picture (the same arithmetic as the
// rasterizer's), while runs the layer leaves bare take the picture as it is and runs it covers take
// the layer as it is; runs like the row above take what it was laid as, and runs of one picture
// colour decode it once. A still interface over a moving level then costs one such pass a picture.
#include "Rendering/SlateLayerComposite.h"

#include "Rendering/SlateRasterKernels.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
	using SlateColorTables::FTables;

	FORCEINLINE uint32 BlendWord(const FTables& T, uint32 Under, uint32 Over)
	{
		if (Over == 0u)
		{
			return Under;
		}
		const uint32 Alpha = Over >> 24;
		if (Alpha == 255u)
		{
			return Over;
		}
		// A coverage byte stands for coverage * 257 of 65535, as the rasterizer's alpha does. The
		// product is cut, not rounded, so that wide loops can take its high half as it is: the
		// difference is a step of the 16-bit linear value, far below a level of the encoded one.
		const uint32 Inv = (255u - Alpha) * 257u;
		uint32 Word = 0xff000000u;
		for (uint32 Shift = 0; Shift < 24; Shift += 8)
		{
			const uint32 Source = T.ToLinear[(Over >> Shift) & 255u];
			const uint32 Dest = T.ToLinear[(Under >> Shift) & 255u];
			const uint32 V = Source + ((Dest * Inv) >> 16);
			Word |= (uint32)T.ToSrgb[(V < 65535u ? V : 65535u) >> 4] << Shift;
		}
		return Word;
	}

	void CompositeRun(const FTables& T, const uint32* Under, const uint32* Over, uint32* Out, int32 Count)
	{
		for (int32 I = 0; I < Count; ++I)
		{
			Out[I] = BlendWord(T, Under[I], Over[I]);
		}
	}

#if SLATE_WIDE_KERNELS
	// One channel of eight pixels: the layer's colour plus the picture's times what the layer leaves
	// uncovered, encoded.
	template <int Shift>
	SLATE_WIDE_KERNEL FORCEINLINE __m256i CompositeChannel(const int* ToLinear, const int* ToSrgb, __m256i Over, __m256i Under, __m256i Inv)
	{
		const __m256i Byte = _mm256_set1_epi32(255);
		const __m256i S = _mm256_i32gather_epi32(ToLinear, _mm256_and_si256(_mm256_srli_epi32(Over, Shift), Byte), 4);
		const __m256i D = _mm256_i32gather_epi32(ToLinear, _mm256_and_si256(_mm256_srli_epi32(Under, Shift), Byte), 4);
		const __m256i V = _mm256_add_epi32(S, _mm256_srli_epi32(_mm256_mullo_epi32(D, Inv), 16));
		return _mm256_i32gather_epi32(ToSrgb, _mm256_srli_epi32(_mm256_min_epu32(V, _mm256_set1_epi32(65535)), 4), 4);
	}

	SLATE_WIDE_KERNEL FORCEINLINE bool IsAll(__m256i Mask)
	{
		return _mm256_testc_si256(Mask, _mm256_set1_epi32(-1)) != 0;
	}

	// Eight pixels a register, looking colours up in memory, for processors without the byte
	// permutes; returns how many it did (a multiple of eight). The shortcuts are the sixteen-pixel
	// loop's (see BytePermute::CompositeRun), eight pixels at a time: every one gives what the blend
	// gives. Above is as there.
	SLATE_WIDE_KERNEL FORCEINLINE int32 CompositeRunWide(const FTables& T, const uint32* Under, const uint32* Over, uint32* Out, int32 Count, int64 Above)
	{
		const int* ToLinear = reinterpret_cast<const int*>(T.ToLinear32);
		const int* ToSrgb = reinterpret_cast<const int*>(T.ToSrgb32);
		const __m256i Byte = _mm256_set1_epi32(255);
		const __m256i Zero = _mm256_setzero_si256();
		// As there, a run a few blocks long has its lines asked for by the caller.
		const bool bAskAhead = Count > 512;
		int32 I = 0;
		for (; I + 8 <= Count; I += 8)
		{
			if (bAskAhead && (I & 15) == 0)
			{
				_mm_prefetch(reinterpret_cast<const char*>(Over + I + 512), _MM_HINT_T0);
				_mm_prefetch(reinterpret_cast<const char*>(Under + I + 512), _MM_HINT_T0);
				_mm_prefetch(reinterpret_cast<const char*>(Out + I + 512), _MM_HINT_T0);
			}
			const __m256i L = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Over + I));
			__m256i* Dst = reinterpret_cast<__m256i*>(Out + I);
			if (_mm256_testz_si256(L, L))
			{
				if (Out != Under)
				{
					_mm256_storeu_si256(Dst, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Under + I)));
				}
				continue;
			}
			const __m256i Alpha = _mm256_srli_epi32(L, 24);
			const __m256i Opaque = _mm256_cmpeq_epi32(Alpha, Byte);
			if (IsAll(Opaque))
			{
				_mm256_storeu_si256(Dst, L);
				continue;
			}
			const __m256i P = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Under + I));
			if (Above != 0 && IsAll(_mm256_and_si256(_mm256_cmpeq_epi32(P, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Under + I - Above))),
													 _mm256_cmpeq_epi32(L, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Over + I - Above))))))
			{
				_mm256_storeu_si256(Dst, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Out + I - Above)));
				continue;
			}
			const bool bFlatPicture = IsAll(_mm256_cmpeq_epi32(P, _mm256_set1_epi32((int)Under[I])));
			if (bFlatPicture && IsAll(_mm256_cmpeq_epi32(L, _mm256_set1_epi32((int)Over[I]))))
			{
				_mm256_storeu_si256(Dst, _mm256_set1_epi32((int)BlendWord(T, Under[I], Over[I])));
				continue;
			}
			const __m256i Inv = _mm256_mullo_epi32(_mm256_sub_epi32(Byte, Alpha), _mm256_set1_epi32(257));
			__m256i E[3];
			for (int32 Channel = 0; Channel < 3; ++Channel)
			{
				const int32 Shift = Channel * 8;
				const __m256i S = _mm256_i32gather_epi32(ToLinear, _mm256_and_si256(_mm256_srl_epi32(L, _mm_cvtsi32_si128(Shift)), Byte), 4);
				// A picture of one colour here is decoded once, not looked up eight times.
				const __m256i D = bFlatPicture ? _mm256_set1_epi32((int)T.ToLinear32[(Under[I] >> Shift) & 255u])
											   : _mm256_i32gather_epi32(ToLinear, _mm256_and_si256(_mm256_srl_epi32(P, _mm_cvtsi32_si128(Shift)), Byte), 4);
				const __m256i V = _mm256_add_epi32(S, _mm256_srli_epi32(_mm256_mullo_epi32(D, Inv), 16));
				E[Channel] = _mm256_i32gather_epi32(ToSrgb, _mm256_srli_epi32(_mm256_min_epu32(V, _mm256_set1_epi32(65535)), 4), 4);
			}
			__m256i Word = _mm256_or_si256(_mm256_or_si256(E[0], _mm256_slli_epi32(E[1], 8)), _mm256_or_si256(_mm256_slli_epi32(E[2], 16), _mm256_set1_epi32((int)0xff000000u)));
			// Bare pixels keep the picture's word and covered ones the layer's, as the plain loop does.
			Word = _mm256_blendv_epi8(Word, L, Opaque);
			Word = _mm256_blendv_epi8(Word, P, _mm256_cmpeq_epi32(L, Zero));
			_mm256_storeu_si256(Dst, Word);
		}
		return I;
	}

	// The rows of each rectangle (already cut to the frame), each laid by LayRow(Under, Over, Row,
	// Count, Above), where Above is how far back the row above lies when this pass has laid it from
	// a picture and layer still there to compare with, and 0 where it has not.
	// Runs a few blocks long, scattered over buffers that left the caches: waiting on each row's
	// lines in turn would leave the loop waiting most of the time, so the lines of the row some rows
	// on (through the rectangles, in the order they are laid) are asked for as each row is laid.
	template <typename FLayRow>
	FORCEINLINE void LayRectsAskingAhead(const FColor* Picture, const FColor* Layer, FColor* Out, int32 Width, const FSlatePixelRect* Rects, int32 NumRects, FLayRow&& LayRow)
	{
		const bool bOutApart = Out != Picture && Out != Layer;
		constexpr int32 RowsAhead = 16;
		// Every line a run's pixels lie on: a buffer that starts partway into a line has each block
		// of the run across two, and the second of a one-block run would otherwise be waited on.
		const auto AskLines = [](const FColor* First, int32 Count)
		{
			const uintptr_t End = reinterpret_cast<uintptr_t>(First + Count);
			for (uintptr_t Line = reinterpret_cast<uintptr_t>(First) & ~(uintptr_t)63; Line < End; Line += 64)
			{
				_mm_prefetch(reinterpret_cast<const char*>(Line), _MM_HINT_T0);
			}
		};
		int32 AheadIndex = 0;
		int32 AheadY = NumRects > 0 ? Rects[0].Y0 : 0;
		const auto AskAhead = [&]()
		{
			if (AheadIndex >= NumRects)
			{
				return;
			}
			const FSlatePixelRect& Coming = Rects[AheadIndex];
			const int64 Ahead = (int64)AheadY * Width + Coming.X0;
			const int32 Asked = FMath::Min(Coming.X1 - Coming.X0, 128);
			AskLines(Picture + Ahead, Asked);
			AskLines(Layer + Ahead, Asked);
			AskLines(Out + Ahead, Asked);
			if (++AheadY >= Coming.Y1 && ++AheadIndex < NumRects)
			{
				AheadY = Rects[AheadIndex].Y0;
			}
		};
		for (int32 Row = 0; Row < RowsAhead; ++Row)
		{
			AskAhead();
		}
		for (int32 Index = 0; Index < NumRects; ++Index)
		{
			const FSlatePixelRect& Rect = Rects[Index];
			const int32 Count = Rect.X1 - Rect.X0;
			for (int32 Y = Rect.Y0; Y < Rect.Y1; ++Y)
			{
				const int64 Start = (int64)Y * Width + Rect.X0;
				AskAhead();
				LayRow(reinterpret_cast<const uint32*>(Picture + Start), reinterpret_cast<const uint32*>(Layer + Start), reinterpret_cast<uint32*>(Out + Start), Count,
					   Y > Rect.Y0 && bOutApart ? (int64)Width : (int64)0);
			}
		}
	}

	// The rectangles by the loop above.
	SLATE_WIDE_KERNEL void CompositeRectsWide(const FTables& T, const FColor* Picture, const FColor* Layer, FColor* Out, int32 Width, const FSlatePixelRect* Rects, int32 NumRects)
	{
		LayRectsAskingAhead(Picture, Layer, Out, Width, Rects, NumRects,
							[&T](const uint32* Under, const uint32* Over, uint32* Row, int32 Count, int64 Above) SLATE_WIDE_KERNEL
							{
								const int32 Done = CompositeRunWide(T, Under, Over, Row, Count, Above);
								CompositeRun(T, Under + Done, Over + Done, Row + Done, Count - Done);
							});
	}

	// Sixteen-bit lanes, eight pixels a register: the colours of both are decoded by shuffles from
	// the table held in registers, and only the encoding looks up memory.
	namespace Shuffle
	{
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl")
		struct FLinearTable
		{
			__m512i Part[8];
		};

		// The linear-to-sRGB table without a lookup in memory: a 16-bit linear value's integer
		// square root picks one of 256 runs of values (the square root follows the encoding's curve
		// closely enough that no run spans more than three codes), and within its run the code is
		// the run's first plus one for each step at or below the value. The tables are 16-bit
		// entries held in registers like the decoding table.
		// Runs past these have one step at most, so the tables of every register the loop needs fit in
		// the registers there are.
		constexpr int32 SecondStepRuns = 64;

		struct FEncodeTable
		{
			uint16 Base[256];
			// The value before each step (a step at V counts for values above V - 1); 0xffff: none.
			uint16 Step1[256];
			uint16 Step2[256];
			bool bValid = true;
		};

		const FEncodeTable& GetEncodeTable(const FTables& T)
		{
			static const FEncodeTable Table = [&T]
			{
				FEncodeTable Made;
				int32 Run = -1;
				for (uint32 V = 0; V <= 65535u; ++V)
				{
					const int32 Root = (int32)sqrtf((float)V);
					const uint16 Code = T.ToSrgb[V >> 4];
					if (Root != Run)
					{
						Run = Root;
						Made.Base[Root] = Code;
						Made.Step1[Root] = 0xffff;
						Made.Step2[Root] = 0xffff;
						continue;
					}
					const uint16 Reached = (uint16)(Made.Base[Root] + (Made.Step1[Root] != 0xffff ? 1 : 0) + (Made.Step2[Root] != 0xffff ? 1 : 0));
					if (Code == Reached)
					{
						continue;
					}
					if (Code != Reached + 1 || Made.Step2[Root] != 0xffff)
					{
						Made.bValid = false;
					}
					else if (Made.Step1[Root] == 0xffff)
					{
						Made.Step1[Root] = (uint16)(V - 1);
					}
					else
					{
						Made.Step2[Root] = (uint16)(V - 1);
					}
				}
				// A second step comes only where codes are dense, among the first runs: those are all
				// the encoding keeps in registers.
				for (int32 Root = SecondStepRuns; Root < 256; ++Root)
				{
					Made.bValid = Made.bValid && Made.Step2[Root] == 0xffff;
				}
				return Made;
			}();
			return Table;
		}

		struct FEncodeRegisters
		{
			__m512i Base[8];
			__m512i Step1[8];
			__m512i Step2[SecondStepRuns / 32];
		};

		FORCEINLINE __m512i Lookup256(const __m512i* Part, __m512i Index, __mmask32 Bit6, __mmask32 Bit7)
		{
			const __m512i A = _mm512_permutex2var_epi16(Part[0], Index, Part[1]);
			const __m512i B = _mm512_permutex2var_epi16(Part[2], Index, Part[3]);
			const __m512i C = _mm512_permutex2var_epi16(Part[4], Index, Part[5]);
			const __m512i E = _mm512_permutex2var_epi16(Part[6], Index, Part[7]);
			return _mm512_mask_blend_epi16(Bit7, _mm512_mask_blend_epi16(Bit6, A, B), _mm512_mask_blend_epi16(Bit6, C, E));
		}

		FORCEINLINE __m256i RootHalf(__m256i Values)
		{
			return _mm512_cvtepi32_epi16(_mm512_cvttps_epi32(_mm512_sqrt_ps(_mm512_cvtepi32_ps(_mm512_cvtepu16_epi32(Values)))));
		}

		// 32 16-bit linear values to their sRGB codes, one a 16-bit lane.
		FORCEINLINE __m512i Encode(const FEncodeRegisters& E, __m512i V)
		{
			const __m512i Root = _mm512_inserti64x4(_mm512_castsi256_si512(RootHalf(_mm512_castsi512_si256(V))), RootHalf(_mm512_extracti64x4_epi64(V, 1)), 1);
			const __mmask32 Bit6 = _mm512_test_epi16_mask(Root, _mm512_set1_epi16(64));
			const __mmask32 Bit7 = _mm512_test_epi16_mask(Root, _mm512_set1_epi16(128));
			const __m512i One = _mm512_set1_epi16(1);
			__m512i Code = Lookup256(E.Base, Root, Bit6, Bit7);
			Code = _mm512_mask_add_epi16(Code, _mm512_cmpgt_epu16_mask(V, Lookup256(E.Step1, Root, Bit6, Bit7)), Code, One);
			const __mmask32 Second = _mm512_cmplt_epu16_mask(Root, _mm512_set1_epi16(SecondStepRuns)) &
									 _mm512_cmpgt_epu16_mask(V, _mm512_permutex2var_epi16(E.Step2[0], Root, E.Step2[1]));
			return _mm512_mask_add_epi16(Code, Second, Code, One);
		}

		// The four bytes of eight pixels as 32 16-bit linear values in pixel order.
		FORCEINLINE __m512i Decode(const FLinearTable& L, __m256i Bytes)
		{
			const __m512i Index = _mm512_cvtepu8_epi16(Bytes);
			const __m512i A = _mm512_permutex2var_epi16(L.Part[0], Index, L.Part[1]);
			const __m512i B = _mm512_permutex2var_epi16(L.Part[2], Index, L.Part[3]);
			const __m512i C = _mm512_permutex2var_epi16(L.Part[4], Index, L.Part[5]);
			const __m512i E = _mm512_permutex2var_epi16(L.Part[6], Index, L.Part[7]);
			const __mmask32 Bit6 = _mm512_test_epi16_mask(Index, _mm512_set1_epi16(64));
			const __mmask32 Bit7 = _mm512_test_epi16_mask(Index, _mm512_set1_epi16(128));
			return _mm512_mask_blend_epi16(Bit7, _mm512_mask_blend_epi16(Bit6, A, B), _mm512_mask_blend_epi16(Bit6, C, E));
		}

		int32 CompositeRun(const FTables& T, const uint32* Under, const uint32* Over, uint32* Out, int32 Count)
		{
			if (Count < 8)
			{
				return 0;
			}
			FLinearTable L;
			FEncodeRegisters Enc;
			const FEncodeTable& EncodeTable = GetEncodeTable(T);
			for (int32 I = 0; I < 8; ++I)
			{
				L.Part[I] = _mm512_loadu_si512(T.ToLinear + I * 32);
				Enc.Base[I] = _mm512_loadu_si512(EncodeTable.Base + I * 32);
				Enc.Step1[I] = _mm512_loadu_si512(EncodeTable.Step1 + I * 32);
			}
			for (int32 I = 0; I < SecondStepRuns / 32; ++I)
			{
				Enc.Step2[I] = _mm512_loadu_si512(EncodeTable.Step2 + I * 32);
			}
			const __m256i Byte = _mm256_set1_epi32(255);
			const __m256i AlphaWord = _mm256_set1_epi32((int)0xff000000u);
			// Each pixel's uncovered share, the low half of its word, spread over its four lanes.
			const __m512i Spread = _mm512_set_epi16(14, 14, 14, 14, 12, 12, 12, 12, 10, 10, 10, 10, 8, 8, 8, 8, 6, 6, 6, 6, 4, 4, 4, 4, 2, 2, 2, 2, 0, 0, 0, 0);
			int32 I = 0;
			for (; I + 8 <= Count; I += 8)
			{
				const __m256i Lw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Over + I));
				__m256i* Dst = reinterpret_cast<__m256i*>(Out + I);
				const __m256i Pw = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Under + I));
				if (_mm256_testz_si256(Lw, Lw))
				{
					_mm256_storeu_si256(Dst, Pw);
					continue;
				}
				const __m256i Alpha = _mm256_srli_epi32(Lw, 24);
				const __m256i Opaque = _mm256_cmpeq_epi32(Alpha, Byte);
				if (_mm256_movemask_epi8(Opaque) == -1)
				{
					_mm256_storeu_si256(Dst, Lw);
					continue;
				}
				const __m256i Inv32 = _mm256_mullo_epi32(_mm256_sub_epi32(Byte, Alpha), _mm256_set1_epi32(257));
				const __m512i Inv = _mm512_permutexvar_epi16(Spread, _mm512_castsi256_si512(Inv32));
				const __m512i V = _mm512_adds_epu16(Decode(L, Lw), _mm512_mulhi_epu16(Decode(L, Pw), Inv));
				const __m256i Bytes = _mm512_cvtepi16_epi8(Encode(Enc, V));
				__m256i Word = _mm256_or_si256(Bytes, AlphaWord);
				// Bare pixels keep the picture's word and covered ones the layer's, as the plain loop does.
				Word = _mm256_blendv_epi8(Word, Lw, Opaque);
				Word = _mm256_blendv_epi8(Word, Pw, _mm256_cmpeq_epi32(Lw, _mm256_setzero_si256()));
				_mm256_storeu_si256(Dst, Word);
			}
			return I;
		}
#pragma GCC pop_options
	}

	// Sixteen pixels a register where the processor permutes bytes: the colours are decoded, and
	// the sums encoded, through byte lookups (each a third of a sixteen-bit one) into tables split
	// in low and high bytes, and the encoded bytes packed back in the order the unpacking took them
	// in. The arithmetic and the encoding's runs are the eight-pixel loop's.
	namespace BytePermute
	{
#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")
		struct FByteTable
		{
			__m512i Part[4];
		};

		FORCEINLINE __m512i Lookup(const FByteTable& T, __m512i Index)
		{
			const __m512i Low = _mm512_permutex2var_epi8(T.Part[0], Index, T.Part[1]);
			const __m512i High = _mm512_permutex2var_epi8(T.Part[2], Index, T.Part[3]);
			return _mm512_mask_blend_epi8(_mm512_movepi8_mask(Index), Low, High);
		}

		// The encoding's tables (see Shuffle::FEncodeTable) split into bytes the same way.
		struct FEncodeBytes
		{
			FByteTable Base;
			FByteTable Step1Low;
			FByteTable Step1High;
			__m512i Step2Low;
			__m512i Step2High;
		};

		// 64 16-bit linear values, as two registers unpacked from the bytes of sixteen pixels, to
		// their sRGB codes packed back into those bytes.
		FORCEINLINE __m512i Encode(const FEncodeBytes& E, __m512i VA, __m512i VB)
		{
			const __m512i RootA = _mm512_inserti64x4(_mm512_castsi256_si512(Shuffle::RootHalf(_mm512_castsi512_si256(VA))), Shuffle::RootHalf(_mm512_extracti64x4_epi64(VA, 1)), 1);
			const __m512i RootB = _mm512_inserti64x4(_mm512_castsi256_si512(Shuffle::RootHalf(_mm512_castsi512_si256(VB))), Shuffle::RootHalf(_mm512_extracti64x4_epi64(VB, 1)), 1);
			const __m512i Root = _mm512_packus_epi16(RootA, RootB);
			const __m512i Base = Lookup(E.Base, Root);
			const __m512i Step1Low = Lookup(E.Step1Low, Root);
			const __m512i Step1High = Lookup(E.Step1High, Root);
			const __m512i Step2Low = _mm512_permutexvar_epi8(Root, E.Step2Low);
			const __m512i Step2High = _mm512_permutexvar_epi8(Root, E.Step2High);
			const __m512i Zero = _mm512_setzero_si512();
			const __m512i One = _mm512_set1_epi16(1);
			const __m512i Dense = _mm512_set1_epi16(Shuffle::SecondStepRuns);
			__m512i CodeA = _mm512_unpacklo_epi8(Base, Zero);
			__m512i CodeB = _mm512_unpackhi_epi8(Base, Zero);
			CodeA = _mm512_mask_add_epi16(CodeA, _mm512_cmpgt_epu16_mask(VA, _mm512_unpacklo_epi8(Step1Low, Step1High)), CodeA, One);
			CodeB = _mm512_mask_add_epi16(CodeB, _mm512_cmpgt_epu16_mask(VB, _mm512_unpackhi_epi8(Step1Low, Step1High)), CodeB, One);
			CodeA = _mm512_mask_add_epi16(CodeA, _mm512_cmplt_epu16_mask(RootA, Dense) & _mm512_cmpgt_epu16_mask(VA, _mm512_unpacklo_epi8(Step2Low, Step2High)), CodeA, One);
			CodeB = _mm512_mask_add_epi16(CodeB, _mm512_cmplt_epu16_mask(RootB, Dense) & _mm512_cmpgt_epu16_mask(VB, _mm512_unpackhi_epi8(Step2Low, Step2High)), CodeB, One);
			return _mm512_packus_epi16(CodeA, CodeB);
		}

		// Above is how far back the row above lies in all three, when this pass has laid it from a
		// picture and layer still there to compare with; 0 where it has not.
		// The tables the loop keeps in registers, loaded once for all the runs of a pass.
		struct FKernel
		{
			FByteTable Low;
			FByteTable High;
			FEncodeBytes Enc;

			explicit FKernel(const FTables& T)
			{
				Load(T);
			}

			void Load(const FTables& T)
			{
				struct FSplitTable
				{
					alignas(64) uint8 Low[256];
					alignas(64) uint8 High[256];
					alignas(64) uint8 Base[256];
					alignas(64) uint8 Step1Low[256];
					alignas(64) uint8 Step1High[256];
					alignas(64) uint8 Step2Low[Shuffle::SecondStepRuns];
					alignas(64) uint8 Step2High[Shuffle::SecondStepRuns];
				};
				static const FSplitTable Split = [&T]
				{
					FSplitTable Made;
					for (int32 Index = 0; Index < 256; ++Index)
					{
						Made.Low[Index] = (uint8)(T.ToLinear[Index] & 255u);
						Made.High[Index] = (uint8)(T.ToLinear[Index] >> 8);
					}
					const Shuffle::FEncodeTable& EncodeTable = Shuffle::GetEncodeTable(T);
					for (int32 Index = 0; Index < 256; ++Index)
					{
						Made.Base[Index] = (uint8)EncodeTable.Base[Index];
						Made.Step1Low[Index] = (uint8)(EncodeTable.Step1[Index] & 255u);
						Made.Step1High[Index] = (uint8)(EncodeTable.Step1[Index] >> 8);
					}
					for (int32 Index = 0; Index < Shuffle::SecondStepRuns; ++Index)
					{
						Made.Step2Low[Index] = (uint8)(EncodeTable.Step2[Index] & 255u);
						Made.Step2High[Index] = (uint8)(EncodeTable.Step2[Index] >> 8);
					}
					return Made;
				}();
				for (int32 Part = 0; Part < 4; ++Part)
				{
					Low.Part[Part] = _mm512_load_si512(Split.Low + Part * 64);
					High.Part[Part] = _mm512_load_si512(Split.High + Part * 64);
				}
				for (int32 Part = 0; Part < 4; ++Part)
				{
					Enc.Base.Part[Part] = _mm512_load_si512(Split.Base + Part * 64);
					Enc.Step1Low.Part[Part] = _mm512_load_si512(Split.Step1Low + Part * 64);
					Enc.Step1High.Part[Part] = _mm512_load_si512(Split.Step1High + Part * 64);
				}
				static_assert(Shuffle::SecondStepRuns == 64, "the second steps are one register of bytes");
				Enc.Step2Low = _mm512_load_si512(Split.Step2Low);
				Enc.Step2High = _mm512_load_si512(Split.Step2High);
			}
		};

		FORCEINLINE int32 CompositeRun(const FKernel& K, const FTables& T, const uint32* Under, const uint32* Over, uint32* Out, int32 Count, int64 Above)
		{
			const FByteTable& Low = K.Low;
			const FByteTable& High = K.High;
			const FEncodeBytes& Enc = K.Enc;
			const __m512i Byte = _mm512_set1_epi32(255);
			const __m512i AlphaWord = _mm512_set1_epi32((int)0xff000000u);
			int32 I = 0;
			// A run a few blocks long, as most of a picture laid only where it changed are, has its
			// lines asked for by the caller: hints past its end would fetch lines nobody reads.
			const bool bAskAhead = Count > 512;
			for (; I + 16 <= Count; I += 16)
			{
				// The picture comes fresh from other cores and the layer and window image have left
				// the caches since the last picture: asked for two kilobytes ahead, their lines are
				// in when the loop gets there.
				if (bAskAhead)
				{
					_mm_prefetch(reinterpret_cast<const char*>(Over + I + 512), _MM_HINT_T0);
					_mm_prefetch(reinterpret_cast<const char*>(Under + I + 512), _MM_HINT_T0);
					_mm_prefetch(reinterpret_cast<const char*>(Out + I + 512), _MM_HINT_T0);
				}
				const __m512i Lw = _mm512_loadu_si512(Over + I);
				const __m512i Pw = _mm512_loadu_si512(Under + I);
				const __mmask16 Bare = _mm512_cmpeq_epi32_mask(Lw, _mm512_setzero_si512());
				if (Bare == 0xffff)
				{
					_mm512_storeu_si512(Out + I, Pw);
					continue;
				}
				const __mmask16 Opaque = _mm512_cmpeq_epi32_mask(_mm512_srli_epi32(Lw, 24), Byte);
				if (Opaque == 0xffff)
				{
					_mm512_storeu_si512(Out + I, Lw);
					continue;
				}
				// Shading across a level and a gradient across the layer change little from row to
				// row: where neither does here, the row above has this blend laid already.
				if (Above != 0 && _mm512_cmpeq_epi32_mask(Pw, _mm512_loadu_si512(Under + I - Above)) == 0xffff &&
					_mm512_cmpeq_epi32_mask(Lw, _mm512_loadu_si512(Over + I - Above)) == 0xffff)
				{
					_mm512_storeu_si512(Out + I, _mm512_loadu_si512(Out + I - Above));
					continue;
				}
				// Most of a level's picture is of one colour sixteen pixels at a time (sky, floor, flat
				// faces), so its colour is decoded once; and under a layer of one colour too the block
				// is one blend.
				const bool bFlatPicture = _mm512_cmpeq_epi32_mask(Pw, _mm512_set1_epi32((int)Under[I])) == 0xffff;
				if (bFlatPicture && _mm512_cmpeq_epi32_mask(Lw, _mm512_set1_epi32((int)Over[I])) == 0xffff)
				{
					_mm512_storeu_si512(Out + I, _mm512_set1_epi32((int)BlendWord(T, Under[I], Over[I])));
					continue;
				}
				// What each pixel leaves uncovered, a byte in all four of its bytes; a byte beside
				// itself is that byte times 257, the share the rasterizer's alpha stands for.
				const __m512i Alpha = _mm512_srli_epi32(Lw, 24);
				const __m512i InvByte = _mm512_mullo_epi32(_mm512_sub_epi32(Byte, Alpha), _mm512_set1_epi32(0x01010101));
				const __m512i InvA = _mm512_unpacklo_epi8(InvByte, InvByte);
				const __m512i InvB = _mm512_unpackhi_epi8(InvByte, InvByte);
				const __m512i LLow = Lookup(Low, Lw);
				const __m512i LHigh = Lookup(High, Lw);
				// The linear values come unpacked two pixels a 128-bit lane, so one pixel's four are
				// the same 64 bits in both halves.
				__m512i PA;
				__m512i PB;
				if (bFlatPicture)
				{
					const uint32 Word = Under[I];
					PA = _mm512_set1_epi64((long long)((uint64)T.ToLinear[Word & 255u] | (uint64)T.ToLinear[(Word >> 8) & 255u] << 16 | (uint64)T.ToLinear[(Word >> 16) & 255u] << 32 |
													   (uint64)T.ToLinear[Word >> 24] << 48));
					PB = PA;
				}
				else
				{
					const __m512i PLow = Lookup(Low, Pw);
					const __m512i PHigh = Lookup(High, Pw);
					PA = _mm512_unpacklo_epi8(PLow, PHigh);
					PB = _mm512_unpackhi_epi8(PLow, PHigh);
				}
				const __m512i VA = _mm512_adds_epu16(_mm512_unpacklo_epi8(LLow, LHigh), _mm512_mulhi_epu16(PA, InvA));
				const __m512i VB = _mm512_adds_epu16(_mm512_unpackhi_epi8(LLow, LHigh), _mm512_mulhi_epu16(PB, InvB));
				__m512i Word = _mm512_or_si512(Encode(Enc, VA, VB), AlphaWord);
				// Bare pixels keep the picture's word and covered ones the layer's, as the plain loop does.
				Word = _mm512_mask_mov_epi32(Word, Opaque, Lw);
				Word = _mm512_mask_mov_epi32(Word, Bare, Pw);
				_mm512_storeu_si512(Out + I, Word);
			}
			return I;
		}

		// The rows of each rectangle (already cut to the frame), the tables loaded once for them all:
		// the runs of a picture laid only where it changed are a few blocks long.
		void CompositeRects(const FTables& T, const FColor* Picture, const FColor* Layer, FColor* Out, int32 Width, const FSlatePixelRect* Rects, int32 NumRects)
		{
			const FKernel K(T);
			LayRectsAskingAhead(Picture, Layer, Out, Width, Rects, NumRects,
								[&K, &T](const uint32* Under, const uint32* Over, uint32* Row, int32 Count, int64 Above)
								{
									int32 Done = CompositeRun(K, T, Under, Over, Row, Count, Above);
									if (Count - Done >= 8)
									{
										Done += Shuffle::CompositeRun(T, Under + Done, Over + Done, Row + Done, Count - Done);
									}
									::CompositeRun(T, Under + Done, Over + Done, Row + Done, Count - Done);
								});
		}
#pragma GCC pop_options
	}

	bool HasShuffleDecode()
	{
		static const bool bShuffle = []
		{
			__builtin_cpu_init();
			return SlateRaster::HasWideKernels() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
				   Shuffle::GetEncodeTable(SlateColorTables::Get()).bValid;
		}();
		return bShuffle;
	}

	bool HasBytePermutes()
	{
		static const bool bBytes = []
		{
			__builtin_cpu_init();
			return HasShuffleDecode() && __builtin_cpu_supports("avx512vbmi");
		}();
		return bBytes;
	}

	// Whether the eight-wide loop lays the rectangles: asked for, or the widest there is here.
	bool UsesGatherRects(SlateLayerComposite::EKernels Kernels)
	{
		using SlateLayerComposite::EKernels;
		return SlateRaster::HasWideKernels() && (Kernels == EKernels::Gather || (Kernels == EKernels::Widest && !HasBytePermutes() && !HasShuffleDecode()));
	}
#endif
}

namespace SlateLayerComposite
{
	namespace
	{
		std::atomic<EKernels> GKernels{EKernels::Widest};
	}

	void SetKernels(EKernels Kernels)
	{
		GKernels.store(Kernels, std::memory_order_relaxed);
	}

	void Composite(const FColor* Picture, const FColor* Layer, FColor* Out, int32 Width, int32 Height, const FSlatePixelRect& InRect)
	{
		const FSlatePixelRect Rect = InRect.Intersection(FSlatePixelRect(0, 0, Width, Height));
		if (Rect.IsEmpty() || !Picture || !Layer || !Out)
		{
			return;
		}
		const FTables& T = SlateColorTables::Get();
		const int32 Count = Rect.X1 - Rect.X0;
#if SLATE_WIDE_KERNELS
		const EKernels Kernels = GKernels.load(std::memory_order_relaxed);
		if (Kernels == EKernels::Widest && HasBytePermutes())
		{
			BytePermute::CompositeRects(T, Picture, Layer, Out, Width, &Rect, 1);
			return;
		}
#endif
#if SLATE_WIDE_KERNELS
		if (UsesGatherRects(Kernels))
		{
			CompositeRectsWide(T, Picture, Layer, Out, Width, &Rect, 1);
			return;
		}
#endif
		auto Rows = [&](int32 Y0, int32 Y1)
		{
			for (int32 Y = Y0; Y < Y1; ++Y)
			{
				const int64 Start = (int64)Y * Width + Rect.X0;
				const uint32* Under = reinterpret_cast<const uint32*>(Picture + Start);
				const uint32* Over = reinterpret_cast<const uint32*>(Layer + Start);
				uint32* Row = reinterpret_cast<uint32*>(Out + Start);
				int32 Done = 0;
#if SLATE_WIDE_KERNELS
				if (Kernels == EKernels::Widest && HasShuffleDecode())
				{
					Done = Shuffle::CompositeRun(T, Under, Over, Row, Count);
				}
#endif
				CompositeRun(T, Under + Done, Over + Done, Row + Done, Count - Done);
			}
		};
		// One thread lays a whole frame. Bands on the workers would end it sooner, but the frame it
		// serves (a still menu over a drifting level, many times a second) has the time to spare,
		// and the workers woken for it cost the process half as much CPU again as the pass itself.
		Rows(Rect.Y0, Rect.Y1);
	}

	void CompositeRects(const FColor* Picture, const FColor* Layer, FColor* Out, int32 Width, int32 Height, const FSlatePixelRect* Rects, int32 NumRects)
	{
		if (!Picture || !Layer || !Out)
		{
			return;
		}
#if SLATE_WIDE_KERNELS
		const EKernels Kernels = GKernels.load(std::memory_order_relaxed);
		const bool bBytePermutes = Kernels == EKernels::Widest && HasBytePermutes();
		if (bBytePermutes || UsesGatherRects(Kernels))
		{
			// Cut to the frame first, so that the loop takes the rectangles as they are.
			const FSlatePixelRect Frame(0, 0, Width, Height);
			constexpr int32 Batch = 256;
			FSlatePixelRect Cut[Batch];
			for (int32 First = 0; First < NumRects; First += Batch)
			{
				int32 Num = 0;
				for (int32 Index = First; Index < FMath::Min(NumRects, First + Batch); ++Index)
				{
					const FSlatePixelRect Rect = Rects[Index].Intersection(Frame);
					if (!Rect.IsEmpty())
					{
						Cut[Num++] = Rect;
					}
				}
				if (bBytePermutes)
				{
					BytePermute::CompositeRects(SlateColorTables::Get(), Picture, Layer, Out, Width, Cut, Num);
				}
				else
				{
					CompositeRectsWide(SlateColorTables::Get(), Picture, Layer, Out, Width, Cut, Num);
				}
			}
			return;
		}
#endif
		for (int32 Index = 0; Index < NumRects; ++Index)
		{
			Composite(Picture, Layer, Out, Width, Height, Rects[Index]);
		}
	}

	FColor CompositePixel(const FColor& Picture, const FColor& Layer)
	{
		uint32 Under, Over;
		std::memcpy(&Under, &Picture, sizeof(Under));
		std::memcpy(&Over, &Layer, sizeof(Over));
		const uint32 Word = BlendWord(SlateColorTables::Get(), Under, Over);
		FColor Result;
		std::memcpy(static_cast<void*>(&Result), &Word, sizeof(Result));
		return Result;
	}
}
