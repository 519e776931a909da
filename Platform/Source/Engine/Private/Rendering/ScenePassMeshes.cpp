// The scene renderer's third stage: the meshes, nearest in front.
//
// Each mesh whose bounding sphere is inside the view is brought into camera space; triangles that
// face away are dropped, the rest are lit flat (one colour per triangle from the sun and the sky
// above or below it), cut at the near plane and filled row by row. Depth is 1 / distance, which
// is linear across the screen, so each pixel's depth costs one add. Fog changes the colour along a
// span: each short piece of it takes the fog of its middle, and a triangle all of whose corners
// take the same fog is filled with one colour.
#include "Rendering/ScenePasses.h"
#include "Rendering/SceneWideIntrinsics.h"

#include "Engine/StaticMesh.h"

#include <cmath>
#include <cstring>

namespace
{
	// Light the sun does not give comes from the sky's colour in the normal's direction, this
	// much of it: enough to tell the shaded faces of a box apart.
	constexpr float SkyLightShare = 0.6f;
	// Fog changes slowly across the screen: a piece of a span this long takes one amount of it.
	constexpr int32 FogPieceLength = 16;

	struct FCameraVertex
	{
		float X;
		float Y;
		float Z;
	};

	uint32 BlendPacked(uint32 Base, uint32 Fog, int32 Amount)
	{
		const uint32 Keep = (uint32)(256 - Amount);
		const uint32 Take = (uint32)Amount;
		const uint32 RB = (((Base & 0x00ff00ffu) * Keep + (Fog & 0x00ff00ffu) * Take) >> 8) & 0x00ff00ffu;
		const uint32 G = (((Base & 0x0000ff00u) * Keep + (Fog & 0x0000ff00u) * Take) >> 8) & 0x0000ff00u;
		return 0xff000000u | RB | G;
	}

#if defined(__x86_64__)
	// The span sixteen pixels at a time, storing only the nearer ones; returns how many it did (all
	// of them). Each pixel's depth in the whole fours is the four-at-a-time loop's to the bit: that
	// loop steps each of its lanes by four pixels' worth, so a lane here takes as many of those
	// steps, one after another, as the four-at-a-time loop would have taken to reach it. The first four's
	// depths and the step come worked out by the caller: in here the compiler would fuse their
	// multiply and add into one instruction, which rounds once where the narrower loops round twice.
	// The last few pixels after the whole fours come too, their depths (in the first lanes of Tail)
	// worked out by the caller as the pixel-at-a-time loop has them: a loop of up to three steps,
	// each waiting on a comparison no branch predicts, costs a row more than a masked store.
	__attribute__((target("avx2,avx512f"))) int32 FillSpanWide(uint32* __restrict Pixels, float* __restrict Depth, int32 Count, __m128 FirstFour, float Step4,
															   __m128 Tail, uint32 Colour)
	{
		const int32 Fours = Count & ~3;
		if (Fours < Count)
		{
			const __mmask16 Inside = (__mmask16)((1u << (Count - Fours)) - 1u);
			const __m512 Q = _mm512_zextps128_ps512(Tail);
			const __mmask16 Nearer = _mm512_mask_cmp_ps_mask(Inside, Q, _mm512_maskz_loadu_ps(Inside, Depth + Fours), _CMP_GT_OQ);
			_mm512_mask_storeu_ps(Depth + Fours, Nearer, Q);
			_mm512_mask_storeu_epi32(Pixels + Fours, Nearer, _mm512_set1_epi32((int32)Colour));
		}
		if (Fours == 0)
		{
			return Count;
		}
		const __m512 Step = _mm512_set1_ps(Step4);
		__m512 Q = _mm512_maskz_broadcast_f32x4((__mmask16)0xffff, FirstFour);
		// The second four take one step, the third two, the last three.
		Q = _mm512_mask_add_ps(Q, (__mmask16)0xfff0, Q, Step);
		Q = _mm512_mask_add_ps(Q, (__mmask16)0xff00, Q, Step);
		Q = _mm512_mask_add_ps(Q, (__mmask16)0xf000, Q, Step);
		const __m512i Fill = _mm512_set1_epi32((int32)Colour);
		int32 I = 0;
		for (; I + 16 <= Fours; I += 16)
		{
			const __mmask16 Nearer = _mm512_cmp_ps_mask(Q, _mm512_loadu_ps(Depth + I), _CMP_GT_OQ);
			_mm512_mask_storeu_ps(Depth + I, Nearer, Q);
			_mm512_mask_storeu_epi32(Pixels + I, Nearer, Fill);
			Q = _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(_mm512_add_ps(Q, Step), Step), Step), Step);
		}
		if (I < Fours)
		{
			// The last whole fours: lanes past them are neither read nor written.
			const __mmask16 Inside = (__mmask16)((1u << (Fours - I)) - 1u);
			const __mmask16 Nearer = _mm512_mask_cmp_ps_mask(Inside, Q, _mm512_maskz_loadu_ps(Inside, Depth + I), _CMP_GT_OQ);
			_mm512_mask_storeu_ps(Depth + I, Nearer, Q);
			_mm512_mask_storeu_epi32(Pixels + I, Nearer, Fill);
		}
		return Count;
	}

	// Whole pieces of a fogged span, each of its own colour, a piece a store. The narrower loops
	// fill each piece as a span of its own, so its depths start afresh at its first pixel: Starts
	// holds those, and Along the depth four pixels of the first four add to them, both worked out
	// by the caller for the reason FillSpanWide's are.
	__attribute__((target("avx2,avx512f"))) void FillPiecesWide(uint32* __restrict Pixels, float* __restrict Depth, int32 Pieces, const float* Starts, __m128 Along,
																float Step4, const uint32* Colours)
	{
		static_assert(FogPieceLength == 16, "a piece is one store");
		const __m512 Step = _mm512_set1_ps(Step4);
		const __m512 Alongs = _mm512_maskz_broadcast_f32x4((__mmask16)0xffff, Along);
		for (int32 Piece = 0; Piece < Pieces; ++Piece)
		{
			__m512 Q = _mm512_add_ps(_mm512_set1_ps(Starts[Piece]), Alongs);
			Q = _mm512_mask_add_ps(Q, (__mmask16)0xfff0, Q, Step);
			Q = _mm512_mask_add_ps(Q, (__mmask16)0xff00, Q, Step);
			Q = _mm512_mask_add_ps(Q, (__mmask16)0xf000, Q, Step);
			float* PieceDepth = Depth + Piece * FogPieceLength;
			const __mmask16 Nearer = _mm512_cmp_ps_mask(Q, _mm512_loadu_ps(PieceDepth), _CMP_GT_OQ);
			_mm512_mask_storeu_ps(PieceDepth, Nearer, Q);
			_mm512_mask_storeu_epi32(Pixels + Piece * FogPieceLength, Nearer, _mm512_set1_epi32((int32)Colours[Piece]));
		}
	}

	// Eight pixels of the four-at-a-time loop's: the nearer of each pixel's depths and colours
	// stored over all eight, as that loop stores them.
	__attribute__((target("avx2"))) FORCEINLINE void FillEight(uint32* __restrict Pixels, float* __restrict Depth, __m256 Q, __m256i Fill)
	{
		const __m256 Old = _mm256_loadu_ps(Depth);
		const __m256 Nearer = _mm256_cmp_ps(Q, Old, _CMP_GT_OQ);
		_mm256_storeu_ps(Depth, _mm256_blendv_ps(Old, Q, Nearer));
		const __m256i OldPixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Pixels));
		_mm256_storeu_si256(reinterpret_cast<__m256i*>(Pixels), _mm256_blendv_epi8(OldPixels, Fill, _mm256_castps_si256(Nearer)));
	}

	// FillSpanWide's work eight pixels a register, for processors without the sixteen-wide ones:
	// the second four of a register take one step more than the first, and a register two steps
	// more than the one before, one after another, as the four-at-a-time loop takes them.
	__attribute__((target("avx2"))) int32 FillSpanEight(uint32* __restrict Pixels, float* __restrict Depth, int32 Count, __m128 FirstFour, float Step4, __m128 Tail,
														uint32 Colour)
	{
		const int32 Fours = Count & ~3;
		if (Fours < Count)
		{
			// Only the pixels of the span are read or written: past its end lie another band's rows.
			const __m128i Inside = _mm_cmpgt_epi32(_mm_set1_epi32(Count - Fours), _mm_set_epi32(3, 2, 1, 0));
			const __m128 Old = _mm_maskload_ps(Depth + Fours, Inside);
			const __m128i Nearer = _mm_and_si128(_mm_castps_si128(_mm_cmp_ps(Tail, Old, _CMP_GT_OQ)), Inside);
			_mm_maskstore_ps(Depth + Fours, Nearer, Tail);
			_mm_maskstore_epi32(reinterpret_cast<int*>(Pixels + Fours), Nearer, _mm_set1_epi32((int32)Colour));
		}
		if (Fours == 0)
		{
			return Count;
		}
		const __m128 Step128 = _mm_set1_ps(Step4);
		const __m256 Step = _mm256_set1_ps(Step4);
		__m256 Q = _mm256_set_m128(_mm_add_ps(FirstFour, Step128), FirstFour);
		const __m256i Fill = _mm256_set1_epi32((int32)Colour);
		int32 I = 0;
		for (; I + 8 <= Fours; I += 8)
		{
			FillEight(Pixels + I, Depth + I, Q, Fill);
			Q = _mm256_add_ps(_mm256_add_ps(Q, Step), Step);
		}
		if (I < Fours)
		{
			// One whole four is left.
			const __m128 Q4 = _mm256_castps256_ps128(Q);
			const __m128 Old = _mm_loadu_ps(Depth + I);
			const __m128 Nearer = _mm_cmp_ps(Q4, Old, _CMP_GT_OQ);
			_mm_storeu_ps(Depth + I, _mm_blendv_ps(Old, Q4, Nearer));
			const __m128i OldPixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pixels + I));
			_mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels + I), _mm_blendv_epi8(OldPixels, _mm256_castsi256_si128(Fill), _mm_castps_si128(Nearer)));
		}
		return Count;
	}

	// FillPiecesWide's work eight pixels a register, each piece two of them.
	__attribute__((target("avx2"))) void FillPiecesEight(uint32* __restrict Pixels, float* __restrict Depth, int32 Pieces, const float* Starts, __m128 Along, float Step4,
														 const uint32* Colours)
	{
		static_assert(FogPieceLength == 16, "a piece is two registers");
		const __m128 Step128 = _mm_set1_ps(Step4);
		const __m256 Step = _mm256_set1_ps(Step4);
		for (int32 Piece = 0; Piece < Pieces; ++Piece)
		{
			const __m128 First = _mm_add_ps(_mm_set1_ps(Starts[Piece]), Along);
			const __m256 Low = _mm256_set_m128(_mm_add_ps(First, Step128), First);
			const __m256 High = _mm256_add_ps(_mm256_add_ps(Low, Step), Step);
			const __m256i Fill = _mm256_set1_epi32((int32)Colours[Piece]);
			FillEight(Pixels + Piece * FogPieceLength, Depth + Piece * FogPieceLength, Low, Fill);
			FillEight(Pixels + Piece * FogPieceLength + 8, Depth + Piece * FogPieceLength + 8, High, Fill);
		}
	}
#endif

	// Every pixel of the span is stored, with the old value where the new one is behind, four at
	// a time.
	void FillSpan(uint32* __restrict Pixels, float* __restrict Depth, int32 Count, float Q0, float DqDx, uint32 Colour, ScenePasses::EWidth Wide)
	{
		int32 I = 0;
#if defined(__SSE2__)
		const __m128 Step = _mm_set1_ps(DqDx * 4.f);
		__m128 Q = _mm_add_ps(_mm_set1_ps(Q0), _mm_mul_ps(_mm_set1_ps(DqDx), _mm_set_ps(3.f, 2.f, 1.f, 0.f)));
#if defined(__x86_64__)
		if (Wide != ScenePasses::EWidth::Baseline)
		{
			const int32 Fours = Count & ~3;
			const __m128 Tail = _mm_add_ps(_mm_set1_ps(Q0), _mm_mul_ps(_mm_set1_ps(DqDx), _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(Fours), _mm_set_epi32(3, 2, 1, 0)))));
			I = Wide == ScenePasses::EWidth::Sixteen ? FillSpanWide(Pixels, Depth, Count, Q, _mm_cvtss_f32(Step), Tail, Colour)
													 : FillSpanEight(Pixels, Depth, Count, Q, _mm_cvtss_f32(Step), Tail, Colour);
		}
#endif
		const __m128i Fill = _mm_set1_epi32((int32)Colour);
		for (; I + 4 <= Count; I += 4)
		{
			const __m128 Old = _mm_loadu_ps(Depth + I);
			const __m128 Nearer = _mm_cmpgt_ps(Q, Old);
			_mm_storeu_ps(Depth + I, _mm_or_ps(_mm_and_ps(Nearer, Q), _mm_andnot_ps(Nearer, Old)));
			const __m128i Mask = _mm_castps_si128(Nearer);
			const __m128i OldPixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pixels + I));
			_mm_storeu_si128(reinterpret_cast<__m128i*>(Pixels + I), _mm_or_si128(_mm_and_si128(Mask, Fill), _mm_andnot_si128(Mask, OldPixels)));
			Q = _mm_add_ps(Q, Step);
		}
#endif
		for (; I < Count; ++I)
		{
			const float Q = Q0 + DqDx * (float)I;
			if (Q > Depth[I])
			{
				Depth[I] = Q;
				Pixels[I] = Colour;
			}
		}
	}

	// The fog amounts of Count whole pieces of a span, the first Offset pixels into it: what
	// FSceneFogTable::At gives for each piece's middle, the same arithmetic four pieces at a time.
	// The depth at each piece's first pixel, which the middle's is worked out from, goes in Starts.
	constexpr int32 MaxFogPieces = 64;
	void FogOfPieces(const FSceneFogTable& Fog, float Q0, float DqDx, int32 Offset, int32 Count, int32* Out, float* Starts)
	{
		const float Half = DqDx * (float)(FogPieceLength - 1) * 0.5f;
		int32 Piece = 0;
#if defined(__SSE2__)
		const __m128 Q0s = _mm_set1_ps(Q0);
		const __m128 DqDxs = _mm_set1_ps(DqDx);
		const __m128 Halves = _mm_set1_ps(Half);
		const __m128 Nearest = _mm_set1_ps(1e-12f);
		const __m128 Ones = _mm_set1_ps(1.f);
		const __m128 Start = _mm_set1_ps(Fog.Start);
		const __m128 Scale = _mm_set1_ps(Fog.Scale);
		alignas(16) int32 Entry[4];
		for (; Piece + 4 <= Count; Piece += 4)
		{
			const int32 First = Offset + Piece * FogPieceLength;
			const __m128 Along = _mm_cvtepi32_ps(_mm_set_epi32(First + 3 * FogPieceLength, First + 2 * FogPieceLength, First + FogPieceLength, First));
			const __m128 PieceStart = _mm_add_ps(Q0s, _mm_mul_ps(DqDxs, Along));
			_mm_storeu_ps(Starts + Piece, PieceStart);
			const __m128 Middle = _mm_add_ps(PieceStart, Halves);
			// The larger of the two, the floor where the middle is not a number, as FMath::Max has it.
			const __m128 Distance = _mm_div_ps(Ones, _mm_max_ps(Middle, Nearest));
			_mm_store_si128(reinterpret_cast<__m128i*>(Entry), FSceneFogTable::EntriesOf(_mm_mul_ps(_mm_sub_ps(Distance, Start), Scale)));
			for (int32 Lane = 0; Lane < 4; ++Lane)
			{
				Out[Piece + Lane] = Fog.Amount[Entry[Lane]];
			}
		}
#endif
		for (; Piece < Count; ++Piece)
		{
			Starts[Piece] = Q0 + DqDx * (float)(Offset + Piece * FogPieceLength);
			Out[Piece] = Fog.At(Starts[Piece] + Half);
		}
	}

	// What std::ceil gives, but for the sign of a zero, which the callers' casts to integers do not
	// see. Without rounding instructions in the baseline instruction set the library's ceil is a
	// call of many steps, and each row of every triangle takes two.
	FORCEINLINE float CeilOf(float X)
	{
		// Beyond 2^23 every float is whole already; no number stays as it is too.
		if (!(std::fabs(X) < 8388608.f))
		{
			return X;
		}
		const float Whole = (float)(int32)X;
		return Whole < X ? Whole + 1.f : Whole;
	}

	float EdgeX(const FSceneScreenVertex& A, const FSceneScreenVertex& B, float Y)
	{
		return A.X + (Y - A.Y) * (B.X - A.X) / (B.Y - A.Y);
	}

	// Works out what every row of the triangle shares; false for one that fills no pixel centre
	// whatever the rows. A corner at no number or beyond any screen (a mesh placed at NaN, or scaled
	// past what floats hold) leaves nothing to draw that a row could hold.
	bool SetUpTriangle(FSceneScreenTriangle& T)
	{
		const FSceneScreenVertex& A = T.A;
		const FSceneScreenVertex& B = T.B;
		const FSceneScreenVertex& C = T.C;
		const float Limit = 1e8f;
		const float Corners[] = {A.X, A.Y, A.Q, B.X, B.Y, B.Q, C.X, C.Y, C.Q};
		for (float Value : Corners)
		{
			if (!(std::fabs(Value) < Limit))
			{
				return false;
			}
		}
		const float Area = (B.X - A.X) * (C.Y - A.Y) - (C.X - A.X) * (B.Y - A.Y);
		if (!(std::fabs(Area) > 1e-8f))
		{
			return false;
		}
		const float InvArea = 1.f / Area;
		T.DqDx = ((B.Q - A.Q) * (C.Y - A.Y) - (C.Q - A.Q) * (B.Y - A.Y)) * InvArea;
		T.DqDy = ((C.Q - A.Q) * (B.X - A.X) - (B.Q - A.Q) * (C.X - A.X)) * InvArea;
		uint8 V0 = 0;
		uint8 V1 = 1;
		uint8 V2 = 2;
		if (T.Corner(V1).Y < T.Corner(V0).Y)
		{
			std::swap(V0, V1);
		}
		if (T.Corner(V2).Y < T.Corner(V1).Y)
		{
			std::swap(V1, V2);
		}
		if (T.Corner(V1).Y < T.Corner(V0).Y)
		{
			std::swap(V0, V1);
		}
		T.Top = V0;
		T.Middle = V1;
		T.Bottom = V2;
		// Pixel centres inside the triangle: a shared edge gives each of its pixels to one side.
		T.FirstRow = (int32)CeilOf(T.Corner(V0).Y - 0.5f);
		T.EndRow = (int32)CeilOf(T.Corner(V2).Y - 0.5f);
		return T.FirstRow < T.EndRow;
	}

	// One row of a triangle: its first and end pixels, the depth at the first and last of them,
	// and (for a triangle whose fog changes over it) the fog at those two.
	struct FTriangleRow
	{
		int32 XStart;
		int32 XEnd;
		float Q0;
		float QLast;
		int32 FogFirst;
		int32 FogLast;
	};

	void FillRow(const FSceneScreenTriangle& T, const FSceneFogTable& Fog, int32 Y, const FTriangleRow& Row, FSceneTarget& Target, ScenePasses::EWidth Wide)
	{
		const int32 XStart = Row.XStart;
		const int32 XEnd = Row.XEnd;
		const float Q0 = Row.Q0;
		const float DqDx = T.DqDx;
		const FSceneTriangleShade& Shade = T.Shade;
		// Depth is linear along the span, so its nearest pixel is at one end.
		Target.NearestQ = FMath::Max(Target.NearestQ, FMath::Max(Q0, Row.QLast));
		uint32* Pixels = reinterpret_cast<uint32*>(Target.PixelRow(Y));
		float* Depth = Target.DepthRow(Y);
		if (!Shade.bFogged)
		{
			FillSpan(Pixels + XStart, Depth + XStart, XEnd - XStart, Q0, DqDx, Shade.Colour, Wide);
			return;
		}
		// A span at one distance (a floor's row, a wall's row seen square on) takes one fog.
		if (Row.FogFirst == Row.FogLast)
		{
			FillSpan(Pixels + XStart, Depth + XStart, XEnd - XStart, Q0, DqDx, BlendPacked(Shade.Colour, Shade.Fog, Row.FogFirst), Wide);
			return;
		}
		// Otherwise the fog of a piece of the span is that of its middle. The whole pieces' fog is
		// found a run of them at a time, and neighbours mostly share theirs, so their colour too.
		int32 LastAmount = -1;
		uint32 LastColour = 0;
		int32 Amounts[MaxFogPieces];
		float Starts[MaxFogPieces];
		for (int32 X = XStart; X < XEnd;)
		{
			const int32 Whole = FMath::Min((XEnd - X) / FogPieceLength, MaxFogPieces);
			if (Whole == 0)
			{
				const int32 Count = XEnd - X;
				const float QStart = Q0 + DqDx * (float)(X - XStart);
				const uint32 Colour = BlendPacked(Shade.Colour, Shade.Fog, Fog.At(QStart + DqDx * (float)(Count - 1) * 0.5f));
				FillSpan(Pixels + X, Depth + X, Count, QStart, DqDx, Colour, Wide);
				break;
			}
			FogOfPieces(Fog, Q0, DqDx, X - XStart, Whole, Amounts, Starts);
#if defined(__x86_64__)
			if (Wide != ScenePasses::EWidth::Baseline)
			{
				uint32 Colours[MaxFogPieces];
				for (int32 Piece = 0; Piece < Whole; ++Piece)
				{
					if (Amounts[Piece] != LastAmount)
					{
						LastAmount = Amounts[Piece];
						LastColour = BlendPacked(Shade.Colour, Shade.Fog, LastAmount);
					}
					Colours[Piece] = LastColour;
				}
				const __m128 Along = _mm_mul_ps(_mm_set1_ps(DqDx), _mm_set_ps(3.f, 2.f, 1.f, 0.f));
				if (Wide == ScenePasses::EWidth::Sixteen)
				{
					FillPiecesWide(Pixels + X, Depth + X, Whole, Starts, Along, DqDx * 4.f, Colours);
				}
				else
				{
					FillPiecesEight(Pixels + X, Depth + X, Whole, Starts, Along, DqDx * 4.f, Colours);
				}
				X += Whole * FogPieceLength;
				continue;
			}
#endif
			for (int32 Piece = 0; Piece < Whole; ++Piece, X += FogPieceLength)
			{
				if (Amounts[Piece] != LastAmount)
				{
					LastAmount = Amounts[Piece];
					LastColour = BlendPacked(Shade.Colour, Shade.Fog, LastAmount);
				}
				FillSpan(Pixels + X, Depth + X, FogPieceLength, Q0 + DqDx * (float)(X - XStart), DqDx, LastColour, Wide);
			}
		}
	}

	// Row Y of the triangle; false where it fills no pixel.
	bool SetUpRow(const FSceneScreenTriangle& T, const FSceneFogTable& Fog, const FSceneViewSetup& View, int32 Y, FTriangleRow& Row)
	{
		const FSceneScreenVertex& A = T.A;
		const FSceneScreenVertex& V0 = T.Corner(T.Top);
		const FSceneScreenVertex& V1 = T.Corner(T.Middle);
		const FSceneScreenVertex& V2 = T.Corner(T.Bottom);
		const float Yc = (float)Y + 0.5f;
		const float XLong = EdgeX(V0, V2, Yc);
		const float XShort = Yc < V1.Y ? EdgeX(V0, V1, Yc) : EdgeX(V1, V2, Yc);
		const float XLeft = FMath::Min(XLong, XShort);
		const float XRight = FMath::Max(XLong, XShort);
		Row.XStart = (int32)FMath::Clamp(CeilOf(XLeft - 0.5f), (float)View.X0, (float)View.X1);
		Row.XEnd = (int32)FMath::Clamp(CeilOf(XRight - 0.5f), (float)View.X0, (float)View.X1);
		if (Row.XStart >= Row.XEnd)
		{
			return false;
		}
		Row.Q0 = A.Q + T.DqDx * ((float)Row.XStart + 0.5f - A.X) + T.DqDy * (Yc - A.Y);
		Row.QLast = Row.Q0 + T.DqDx * (float)(Row.XEnd - Row.XStart - 1);
		if (T.Shade.bFogged)
		{
			Row.FogFirst = Fog.At(Row.Q0);
			Row.FogLast = Fog.At(Row.QLast);
		}
		return true;
	}

#if defined(__SSE2__)
	// The lanes of A where Mask is set, of B elsewhere.
	FORCEINLINE __m128 Select(__m128 Mask, __m128 A, __m128 B)
	{
		return _mm_or_ps(_mm_and_ps(Mask, A), _mm_andnot_ps(Mask, B));
	}

	// CeilOf of each lane.
	FORCEINLINE __m128 CeilOfFour(__m128 X)
	{
		const __m128 Small = _mm_cmplt_ps(_mm_and_ps(X, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))), _mm_set1_ps(8388608.f));
		const __m128 Whole = _mm_cvtepi32_ps(_mm_cvttps_epi32(X));
		const __m128 Up = _mm_add_ps(Whole, _mm_set1_ps(1.f));
		return Select(Small, Select(_mm_cmplt_ps(Whole, X), Up, Whole), X);
	}

	// FMath::Clamp of each lane, NaN and all.
	FORCEINLINE __m128 ClampFour(__m128 X, __m128 Low, __m128 High)
	{
		return Select(_mm_cmplt_ps(X, Low), Low, Select(_mm_cmplt_ps(X, High), X, High));
	}

	// FSceneFogTable::At of each lane, the same arithmetic as FogOfPieces.
	FORCEINLINE void FogOfFour(const FSceneFogTable& Fog, __m128 Q, int32* Out)
	{
		const __m128 Distance = _mm_div_ps(_mm_set1_ps(1.f), _mm_max_ps(Q, _mm_set1_ps(1e-12f)));
		alignas(16) int32 Entry[4];
		_mm_store_si128(reinterpret_cast<__m128i*>(Entry), FSceneFogTable::EntriesOf(_mm_mul_ps(_mm_sub_ps(Distance, _mm_set1_ps(Fog.Start)), _mm_set1_ps(Fog.Scale))));
		for (int32 Lane = 0; Lane < 4; ++Lane)
		{
			Out[Lane] = Fog.Amount[Entry[Lane]];
		}
	}

	// SetUpRow for rows Y..Y+3, the same arithmetic a lane a row: a row's divisions and roundings
	// wait on each other, and four rows at once wait on them together. Returns which rows fill a
	// pixel, a bit each.
	int32 SetUpFourRows(const FSceneScreenTriangle& T, const FSceneFogTable& Fog, const FSceneViewSetup& View, int32 Y, FTriangleRow* Rows)
	{
		const FSceneScreenVertex& A = T.A;
		const FSceneScreenVertex& V0 = T.Corner(T.Top);
		const FSceneScreenVertex& V1 = T.Corner(T.Middle);
		const FSceneScreenVertex& V2 = T.Corner(T.Bottom);
		const __m128 Yc = _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(Y), _mm_set_epi32(3, 2, 1, 0))), _mm_set1_ps(0.5f));
		const auto Edge = [&Yc](const FSceneScreenVertex& From, const FSceneScreenVertex& To)
		{
			const __m128 Along = _mm_mul_ps(_mm_sub_ps(Yc, _mm_set1_ps(From.Y)), _mm_set1_ps(To.X - From.X));
			return _mm_add_ps(_mm_set1_ps(From.X), _mm_div_ps(Along, _mm_set1_ps(To.Y - From.Y)));
		};
		const __m128 XLong = Edge(V0, V2);
		const __m128 XShort = Select(_mm_cmplt_ps(Yc, _mm_set1_ps(V1.Y)), Edge(V0, V1), Edge(V1, V2));
		const __m128 XLeft = Select(_mm_cmple_ps(XLong, XShort), XLong, XShort);
		const __m128 XRight = Select(_mm_cmpge_ps(XLong, XShort), XLong, XShort);
		const __m128 Low = _mm_set1_ps((float)View.X0);
		const __m128 High = _mm_set1_ps((float)View.X1);
		const __m128 Half = _mm_set1_ps(0.5f);
		const __m128i XStart = _mm_cvttps_epi32(ClampFour(CeilOfFour(_mm_sub_ps(XLeft, Half)), Low, High));
		const __m128i XEnd = _mm_cvttps_epi32(ClampFour(CeilOfFour(_mm_sub_ps(XRight, Half)), Low, High));
		const __m128 DqDx = _mm_set1_ps(T.DqDx);
		const __m128 Q0 = _mm_add_ps(_mm_add_ps(_mm_set1_ps(A.Q), _mm_mul_ps(DqDx, _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(XStart), Half), _mm_set1_ps(A.X)))),
									 _mm_mul_ps(_mm_set1_ps(T.DqDy), _mm_sub_ps(Yc, _mm_set1_ps(A.Y))));
		const __m128 QLast = _mm_add_ps(Q0, _mm_mul_ps(DqDx, _mm_cvtepi32_ps(_mm_sub_epi32(_mm_sub_epi32(XEnd, XStart), _mm_set1_epi32(1)))));
		alignas(16) int32 Starts[4];
		alignas(16) int32 Ends[4];
		alignas(16) float Firsts[4];
		alignas(16) float Lasts[4];
		int32 FogFirsts[4] = {};
		int32 FogLasts[4] = {};
		_mm_store_si128(reinterpret_cast<__m128i*>(Starts), XStart);
		_mm_store_si128(reinterpret_cast<__m128i*>(Ends), XEnd);
		_mm_store_ps(Firsts, Q0);
		_mm_store_ps(Lasts, QLast);
		if (T.Shade.bFogged)
		{
			FogOfFour(Fog, Q0, FogFirsts);
			FogOfFour(Fog, QLast, FogLasts);
		}
		int32 Filled = 0;
		for (int32 Lane = 0; Lane < 4; ++Lane)
		{
			Rows[Lane] = {Starts[Lane], Ends[Lane], Firsts[Lane], Lasts[Lane], FogFirsts[Lane], FogLasts[Lane]};
			Filled |= Starts[Lane] < Ends[Lane] ? 1 << Lane : 0;
		}
		return Filled;
	}
#endif

	void RasterTriangle(const FSceneScreenTriangle& T, const FSceneFogTable& Fog, const FSceneViewSetup& View, FSceneTarget& Target, ScenePasses::EWidth WideFills)
	{
		const int32 YStart = FMath::Max(View.Y0, T.FirstRow);
		const int32 YEnd = FMath::Min(View.Y1, T.EndRow);
		int32 Y = YStart;
#if defined(__SSE2__)
		if (ScenePasses::UseWideKernels())
		{
			FTriangleRow Rows[4];
			for (; Y + 4 <= YEnd; Y += 4)
			{
				for (int32 Filled = SetUpFourRows(T, Fog, View, Y, Rows); Filled != 0; Filled &= Filled - 1)
				{
					const int32 Lane = __builtin_ctz((uint32)Filled);
					FillRow(T, Fog, Y + Lane, Rows[Lane], Target, WideFills);
				}
			}
		}
#endif
		for (; Y < YEnd; ++Y)
		{
			FTriangleRow Row;
			if (SetUpRow(T, Fog, View, Y, Row))
			{
				FillRow(T, Fog, Y, Row, Target, WideFills);
			}
		}
	}

	FSceneScreenVertex Project(const FCameraVertex& V, const FSceneViewSetup& View)
	{
		const float Q = 1.f / V.Z;
		return {View.CentreX + V.X * View.Focal * Q, View.CentreY - V.Y * View.Focal * Q, Q};
	}

	// Cuts the triangle at the near plane (leaving up to four corners) and queues what is left to be
	// filled.
	void ClipAndQueue(const FCameraVertex& A, const FCameraVertex& B, const FCameraVertex& C, const FSceneTriangleShade& Shade, const FSceneViewSetup& View,
					  TArray<FSceneScreenTriangle>& Queue)
	{
		const float Near = View.Near;
		if (A.Z >= Near && B.Z >= Near && C.Z >= Near)
		{
			Queue.Add({Project(A, View), Project(B, View), Project(C, View), Shade});
			return;
		}
		const FCameraVertex In[3] = {A, B, C};
		FCameraVertex Out[4];
		int32 NumOut = 0;
		for (int32 I = 0; I < 3; ++I)
		{
			const FCameraVertex& P = In[I];
			const FCameraVertex& N = In[(I + 1) % 3];
			const bool bPInside = P.Z >= Near;
			const bool bNInside = N.Z >= Near;
			if (bPInside)
			{
				Out[NumOut++] = P;
			}
			if (bPInside != bNInside)
			{
				const float T = (Near - P.Z) / (N.Z - P.Z);
				Out[NumOut++] = {P.X + (N.X - P.X) * T, P.Y + (N.Y - P.Y) * T, Near};
			}
		}
		if (NumOut < 3)
		{
			return;
		}
		const FSceneScreenVertex S0 = Project(Out[0], View);
		for (int32 I = 1; I + 1 < NumOut; ++I)
		{
			Queue.Add({S0, Project(Out[I], View), Project(Out[I + 1], View), Shade});
		}
	}

	bool IsSphereOutside(const FVector& Centre, float Radius, const FSceneViewSetup& View)
	{
		const FVector Relative = Centre - View.Origin;
		const float Z = Relative | View.Forward;
		if (Z + Radius < View.Near)
		{
			return true;
		}
		const float X = Relative | View.Right;
		const float Y = Relative | View.Up;
		// Each side plane through the eye and one edge of the rectangle, as (slope, sign).
		const float Edges[4] = {(float)View.X1 - View.CentreX, View.CentreX - (float)View.X0, View.CentreY - (float)View.Y0, (float)View.Y1 - View.CentreY};
		const float Along[4] = {X, -X, Y, -Y};
		for (int32 I = 0; I < 4; ++I)
		{
			const float Distance = (Along[I] * View.Focal - Edges[I] * Z) / FMath::Sqrt(View.Focal * View.Focal + Edges[I] * Edges[I]);
			if (Distance > Radius)
			{
				return true;
			}
		}
		return false;
	}

	FLinearColor SkyLightFor(const FSceneLighting& Lighting, float NormalZ)
	{
		const float Alpha = 0.5f + 0.5f * NormalZ;
		const FLinearColor& H = Lighting.SkyHorizon;
		const FLinearColor& Z = Lighting.SkyZenith;
		return FLinearColor((H.R + (Z.R - H.R) * Alpha) * SkyLightShare, (H.G + (Z.G - H.G) * Alpha) * SkyLightShare, (H.B + (Z.B - H.B) * Alpha) * SkyLightShare, 1.f);
	}
}

void ScenePasses::PrepareMeshes(const FSceneSnapshot& Scene, const FSceneViewSetup& View, int32 Width, int32 Height, FSceneMeshScratch& Scratch)
{
	FSceneViewSetup Clamped = View;
	Clamped.X0 = FMath::Clamp(View.X0, 0, Width);
	Clamped.X1 = FMath::Clamp(View.X1, 0, Width);
	Clamped.Y0 = FMath::Clamp(View.Y0, 0, Height);
	Clamped.Y1 = FMath::Clamp(View.Y1, 0, Height);
	Scratch.Triangles.Reset();
	if (Clamped.X1 <= Clamped.X0 || Clamped.Y1 <= Clamped.Y0)
	{
		return;
	}
	const FSceneLighting& Lighting = Scene.Lighting;
	const uint32 FogPacked = ScenePasses::EncodeOpaque(Lighting.FogColor.R, Lighting.FogColor.G, Lighting.FogColor.B);
	FSceneFogTable& Fog = Scratch.Fog;
	if (Lighting.HasFog())
	{
		Fog.Build(Lighting);
	}
	TArray<FVector>& VertexScratch = Scratch.Vertices;
	bool bHasLastLit = false;
	FLinearColor LastLit;
	uint32 LastLitPacked = 0;
	for (const FSceneMeshInstance& Instance : Scene.Meshes)
	{
		const UStaticMesh* Mesh = Instance.Mesh;
		const FTransform& Transform = Instance.Transform;
		const FVector Scale = Transform.GetScale3D();
		const float MaxScale = FMath::Max(FMath::Abs(Scale.X), FMath::Max(FMath::Abs(Scale.Y), FMath::Abs(Scale.Z)));
		if (IsSphereOutside(Transform.TransformPosition(Mesh->GetBoundsOrigin()), Mesh->GetBoundsRadius() * MaxScale, Clamped))
		{
			continue;
		}
		// A mirroring scale turns every triangle inside out.
		const bool bMirrored = Scale.X * Scale.Y * Scale.Z < 0.f;
		const TArray<FVector>& Positions = Mesh->GetPositions();
		const int32 NumVertices = Positions.Num();
		VertexScratch.SetNumUninitialized(NumVertices * 2, false);
		FVector* World = VertexScratch.GetData();
		FVector* Camera = World + NumVertices;
		for (int32 I = 0; I < NumVertices; ++I)
		{
			World[I] = Transform.TransformPosition(Positions[I]);
			const FVector Relative = World[I] - Clamped.Origin;
			Camera[I] = FVector(Relative | Clamped.Right, Relative | Clamped.Up, Relative | Clamped.Forward);
		}
		const TArray<int32>& Indices = Mesh->GetIndices();
		const FLinearColor& Base = Instance.Color;
		for (int32 Index = 0; Index + 2 < Indices.Num(); Index += 3)
		{
			const int32 IA = Indices[Index];
			const int32 IB = Indices[Index + 1];
			const int32 IC = Indices[Index + 2];
			// Corners run counter-clockwise seen from outside, so this points out of the mesh.
			FVector Normal = (World[IC] - World[IA]) ^ (World[IB] - World[IA]);
			if (bMirrored)
			{
				Normal = -Normal;
			}
			if ((Normal | (World[IA] - Clamped.Origin)) >= 0.f)
			{
				continue;
			}
			const FCameraVertex CA = {Camera[IA].X, Camera[IA].Y, Camera[IA].Z};
			const FCameraVertex CB = {Camera[IB].X, Camera[IB].Y, Camera[IB].Z};
			const FCameraVertex CC = {Camera[IC].X, Camera[IC].Y, Camera[IC].Z};
			if (CA.Z < Clamped.Near && CB.Z < Clamped.Near && CC.Z < Clamped.Near)
			{
				continue;
			}
			Normal = Normal.GetSafeNormal();
			const float Facing = FMath::Max(0.f, Normal | Lighting.ToSun);
			const FLinearColor Sky = SkyLightFor(Lighting, Normal.Z);
			const FLinearColor Lit(Base.R * (Lighting.SunColor.R * Facing + Sky.R), Base.G * (Lighting.SunColor.G * Facing + Sky.G),
								   Base.B * (Lighting.SunColor.B * Facing + Sky.B), 1.f);
			// The two triangles of a flat face share their light: its colour is encoded once.
			if (!(bHasLastLit && Lit.R == LastLit.R && Lit.G == LastLit.G && Lit.B == LastLit.B))
			{
				bHasLastLit = true;
				LastLit = Lit;
				LastLitPacked = ScenePasses::EncodeOpaque(Lit.R, Lit.G, Lit.B);
			}
			FSceneTriangleShade Shade;
			Shade.Colour = LastLitPacked;
			Shade.Fog = FogPacked;
			if (Lighting.HasFog())
			{
				const int32 FA = Fog.At(1.f / FMath::Max(CA.Z, Clamped.Near));
				const int32 FB = Fog.At(1.f / FMath::Max(CB.Z, Clamped.Near));
				const int32 FC = Fog.At(1.f / FMath::Max(CC.Z, Clamped.Near));
				if (FA == FB && FB == FC)
				{
					// Distance grows steadily between the corners, so equal fog at all three is
					// that fog all over.
					Shade.Colour = BlendPacked(Shade.Colour, FogPacked, FA);
				}
				else
				{
					Shade.bFogged = true;
				}
			}
			ClipAndQueue(CA, CB, CC, Shade, Clamped, Scratch.Triangles);
		}
	}
	TArray<FSceneScreenTriangle>& Triangles = Scratch.Triangles;
	int32 Kept = 0;
	for (int32 Index = 0; Index < Triangles.Num(); ++Index)
	{
		FSceneScreenTriangle& Triangle = Triangles[Index];
		if (SetUpTriangle(Triangle) && Triangle.FirstRow < Clamped.Y1 && Triangle.EndRow > Clamped.Y0)
		{
			Triangles[Kept++] = Triangle;
		}
	}
	Triangles.SetNum(Kept, false);
}

int32 ScenePasses::GroupMeshes(const FSceneMeshScratch& Scratch, int32 Y0, int32 Y1, int32 GroupRows, FSceneMeshGroups& Groups)
{
	Groups.GroupStart.Reset();
	Groups.GroupTriangles.Reset();
	Groups.GroupY0 = Y0;
	Groups.GroupY1 = Y1;
	Groups.GroupRows = 0;
	if (Y1 <= Y0 || GroupRows <= 0)
	{
		return 0;
	}
	// Most triangles reach a few runs of rows: each run is handed only those, in the order they
	// are drawn, so that whichever ties in depth are settled as drawing them all would.
	const TArray<FSceneScreenTriangle>& Triangles = Scratch.Triangles;
	const int32 NumGroups = (Y1 - Y0 + GroupRows - 1) / GroupRows;
	Groups.GroupRows = GroupRows;
	Groups.GroupStart.SetNumZeroed(NumGroups + 1, false);
	int32 Reaching = 0;
	for (const FSceneScreenTriangle& Triangle : Triangles)
	{
		if (Triangle.FirstRow < Y1 && Triangle.EndRow > Y0)
		{
			++Reaching;
			const int32 First = (FMath::Max(Triangle.FirstRow, Y0) - Y0) / GroupRows;
			const int32 End = (FMath::Min(Triangle.EndRow, Y1) - Y0 + GroupRows - 1) / GroupRows;
			for (int32 Group = First; Group < End; ++Group)
			{
				++Groups.GroupStart[Group + 1];
			}
		}
	}
	for (int32 Group = 0; Group < NumGroups; ++Group)
	{
		Groups.GroupStart[Group + 1] += Groups.GroupStart[Group];
	}
	Groups.GroupTriangles.SetNumUninitialized(Groups.GroupStart[NumGroups], false);
	TArray<int32>& Next = Groups.GroupFill;
	Next = Groups.GroupStart;
	for (int32 Index = 0; Index < Triangles.Num(); ++Index)
	{
		const FSceneScreenTriangle& Triangle = Triangles[Index];
		if (Triangle.FirstRow < Y1 && Triangle.EndRow > Y0)
		{
			const int32 First = (FMath::Max(Triangle.FirstRow, Y0) - Y0) / GroupRows;
			const int32 End = (FMath::Min(Triangle.EndRow, Y1) - Y0 + GroupRows - 1) / GroupRows;
			for (int32 Group = First; Group < End; ++Group)
			{
				Groups.GroupTriangles[Next[Group]++] = Index;
			}
		}
	}
	return Reaching;
}

void ScenePasses::DrawMeshes(const FSceneMeshScratch& Scratch, const FSceneMeshGroups& Groups, const FSceneViewSetup& View, FSceneTarget& Target)
{
	FSceneViewSetup Clamped = View;
	Clamped.X0 = FMath::Clamp(View.X0, 0, Target.Width);
	Clamped.X1 = FMath::Clamp(View.X1, 0, Target.Width);
	Clamped.Y0 = FMath::Clamp(View.Y0, 0, Target.Height);
	Clamped.Y1 = FMath::Clamp(View.Y1, 0, Target.Height);
	if (Clamped.X1 <= Clamped.X0 || Clamped.Y1 <= Clamped.Y0)
	{
		return;
	}
	const ScenePasses::EWidth WideFills = ScenePasses::WideLoops();
	// Rows within one run of the groups' take that run's triangles; any others take them all.
	const int32 Group = Groups.GroupRows > 0 && Clamped.Y0 >= Groups.GroupY0 ? (Clamped.Y0 - Groups.GroupY0) / Groups.GroupRows : -1;
	if (Group >= 0 && Group + 1 < Groups.GroupStart.Num() && Clamped.Y1 <= FMath::Min(Groups.GroupY1, Groups.GroupY0 + (Group + 1) * Groups.GroupRows))
	{
		for (int32 Entry = Groups.GroupStart[Group]; Entry < Groups.GroupStart[Group + 1]; ++Entry)
		{
			RasterTriangle(Scratch.Triangles[Groups.GroupTriangles[Entry]], Scratch.Fog, Clamped, Target, WideFills);
		}
		return;
	}
	for (const FSceneScreenTriangle& Triangle : Scratch.Triangles)
	{
		if (Triangle.FirstRow < Clamped.Y1 && Triangle.EndRow > Clamped.Y0)
		{
			RasterTriangle(Triangle, Scratch.Fog, Clamped, Target, WideFills);
		}
	}
}
