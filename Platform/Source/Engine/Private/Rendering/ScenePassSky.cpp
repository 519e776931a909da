// The scene renderer's second stage: the sky behind everything, which also empties the depth of
// the view's rectangle for the meshes drawn over it.
//
// The sky's colour follows the height of each pixel's view ray: the horizon's colour at and below
// the horizon, the zenith's straight up. It is worked out exactly at both ends of a row and blended
// in between, which keeps a rolled camera's horizon tilted and costs a fill per row.
#include "Rendering/ScenePasses.h"
#include "Rendering/SceneWideIntrinsics.h"

#include <cstring>

namespace
{
	// How far from the horizon's colour towards the zenith's the sky is at a pixel, 0..1.
	float SkyShareAt(const FSceneViewSetup& View, float X, float Y)
	{
		// A ray at or below the horizon shows the horizon's colour whatever its length, which then
		// costs two roots and a division less: its height is worked out as the whole ray's is.
		const float Z = View.Forward.Z * View.Focal + View.Right.Z * (X - View.CentreX) - View.Up.Z * (Y - View.CentreY);
		if (Z <= 0.f)
		{
			return 0.f;
		}
		const FVector Ray = View.Forward * View.Focal + View.Right * (X - View.CentreX) - View.Up * (Y - View.CentreY);
		const float Length = Ray.Size();
		const float Height = Length > 0.f ? FMath::Clamp(Ray.Z / Length, 0.f, 1.f) : 0.f;
		// The square root widens the zenith's share, so a view near the horizon still shows the
		// gradient rather than a band of the horizon's colour.
		return FMath::Sqrt(Height);
	}

	uint32 SkyColourOf(const FSceneLighting& Lighting, float Alpha)
	{
		const FLinearColor& H = Lighting.SkyHorizon;
		const FLinearColor& Z = Lighting.SkyZenith;
		return ScenePasses::EncodeOpaque(H.R + (Z.R - H.R) * Alpha, H.G + (Z.G - H.G) * Alpha, H.B + (Z.B - H.B) * Alpha);
	}

#if defined(__x86_64__)
	// The loops of a row below, sixteen pixels a store: each returns the pixels it did (a multiple
	// of sixteen), leaving the rest to the narrower loops. The blend is in whole numbers, so every
	// pixel is what the narrower loops make of it.
	__attribute__((target("avx2,avx512f"))) int32 FillRowWide(uint32* Row, int32 Count, uint32 Colour)
	{
		const __m512i Fill = _mm512_set1_epi32((int32)Colour);
		int32 I = 0;
		for (; I + 16 <= Count; I += 16)
		{
			_mm512_storeu_si512(Row + I, Fill);
		}
		return I;
	}

	__attribute__((target("avx2,avx512f"))) int32 BlendRowWide(uint32* Row, int32 Count, const int32* Channel, const int32* Delta)
	{
		const __m512i Lanes = _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
		__m512i B = _mm512_add_epi32(_mm512_set1_epi32(Channel[0]), _mm512_mullo_epi32(_mm512_set1_epi32(Delta[0]), Lanes));
		__m512i G = _mm512_add_epi32(_mm512_set1_epi32(Channel[1]), _mm512_mullo_epi32(_mm512_set1_epi32(Delta[1]), Lanes));
		__m512i R = _mm512_add_epi32(_mm512_set1_epi32(Channel[2]), _mm512_mullo_epi32(_mm512_set1_epi32(Delta[2]), Lanes));
		const __m512i StepB = _mm512_set1_epi32(Delta[0] * 16);
		const __m512i StepG = _mm512_set1_epi32(Delta[1] * 16);
		const __m512i StepR = _mm512_set1_epi32(Delta[2] * 16);
		const __m512i Alpha = _mm512_set1_epi32((int32)0xff000000u);
		const __m512i RedMask = _mm512_set1_epi32(0x00ff0000);
		const __m512i GreenMask = _mm512_set1_epi32(0x0000ff00);
		int32 I = 0;
		for (; I + 16 <= Count; I += 16)
		{
			const __m512i Pixels = _mm512_or_si512(_mm512_or_si512(Alpha, _mm512_and_si512(R, RedMask)),
												   _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi32(G, 8), GreenMask), _mm512_srli_epi32(B, 16)));
			_mm512_storeu_si512(Row + I, Pixels);
			B = _mm512_add_epi32(B, StepB);
			G = _mm512_add_epi32(G, StepG);
			R = _mm512_add_epi32(R, StepR);
		}
		return I;
	}

	// The same eight pixels a store, for processors without the sixteen-wide registers.
	__attribute__((target("avx2"))) int32 FillRowEight(uint32* Row, int32 Count, uint32 Colour)
	{
		const __m256i Fill = _mm256_set1_epi32((int32)Colour);
		int32 I = 0;
		for (; I + 8 <= Count; I += 8)
		{
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(Row + I), Fill);
		}
		return I;
	}

	__attribute__((target("avx2"))) int32 BlendRowEight(uint32* Row, int32 Count, const int32* Channel, const int32* Delta)
	{
		const __m256i Lanes = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
		__m256i B = _mm256_add_epi32(_mm256_set1_epi32(Channel[0]), _mm256_mullo_epi32(_mm256_set1_epi32(Delta[0]), Lanes));
		__m256i G = _mm256_add_epi32(_mm256_set1_epi32(Channel[1]), _mm256_mullo_epi32(_mm256_set1_epi32(Delta[1]), Lanes));
		__m256i R = _mm256_add_epi32(_mm256_set1_epi32(Channel[2]), _mm256_mullo_epi32(_mm256_set1_epi32(Delta[2]), Lanes));
		const __m256i StepB = _mm256_set1_epi32(Delta[0] * 8);
		const __m256i StepG = _mm256_set1_epi32(Delta[1] * 8);
		const __m256i StepR = _mm256_set1_epi32(Delta[2] * 8);
		const __m256i Alpha = _mm256_set1_epi32((int32)0xff000000u);
		const __m256i RedMask = _mm256_set1_epi32(0x00ff0000);
		const __m256i GreenMask = _mm256_set1_epi32(0x0000ff00);
		int32 I = 0;
		for (; I + 8 <= Count; I += 8)
		{
			const __m256i Pixels = _mm256_or_si256(_mm256_or_si256(Alpha, _mm256_and_si256(R, RedMask)),
												   _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(G, 8), GreenMask), _mm256_srli_epi32(B, 16)));
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(Row + I), Pixels);
			B = _mm256_add_epi32(B, StepB);
			G = _mm256_add_epi32(G, StepG);
			R = _mm256_add_epi32(R, StepR);
		}
		return I;
	}
#endif
}

FSceneSkyShade FSceneSkyShade::Make(const FSceneLighting& Lighting)
{
	FSceneSkyShade Sky;
	Sky.bBlack = Lighting.IsSkyBlack();
	// Every row below the horizon is of its colour: encoded once a picture, not twice a row.
	Sky.Horizon = Sky.bBlack ? 0xff000000u : SkyColourOf(Lighting, 0.f);
	return Sky;
}

void ScenePasses::DrawSky(const FSceneLighting& Lighting, const FSceneSkyShade& Sky, const FSceneViewSetup& View, FSceneTarget& Target)
{
	const int32 X0 = FMath::Clamp(View.X0, 0, Target.Width);
	const int32 X1 = FMath::Clamp(View.X1, 0, Target.Width);
	const int32 Y0 = FMath::Clamp(View.Y0, 0, Target.Height);
	const int32 Y1 = FMath::Clamp(View.Y1, 0, Target.Height);
	const int32 Count = X1 - X0;
	if (Count <= 0 || Y1 <= Y0)
	{
		return;
	}
	const bool bBlack = Sky.bBlack;
#if defined(__x86_64__)
	const ScenePasses::EWidth Wide = ScenePasses::WideLoops();
#endif
	const uint32 Horizon = Sky.Horizon;
	const int32 DepthX0 = FMath::Max(X0, Target.DepthX0);
	const int32 DepthX1 = FMath::Min(X1, Target.DepthX1);
	const auto ColourAt = [&](float Alpha)
	{ return bBlack ? 0xff000000u : (Alpha == 0.f ? Horizon : SkyColourOf(Lighting, Alpha)); };
	for (int32 Y = Y0; Y < Y1; ++Y)
	{
		if (DepthX0 < DepthX1)
		{
			std::memset(Target.DepthRow(Y) + DepthX0, 0, sizeof(float) * (SIZE_T)(DepthX1 - DepthX0));
		}
		uint32* Row = reinterpret_cast<uint32*>(Target.PixelRow(Y) + X0);
		const uint32 Left = ColourAt(SkyShareAt(View, (float)X0 + 0.5f, (float)Y + 0.5f));
		const uint32 Right = bBlack ? Left : ColourAt(SkyShareAt(View, (float)X1 - 0.5f, (float)Y + 0.5f));
		if (Left == Right || Count == 1)
		{
			// Most rows of a level's sky are of one colour (all below the horizon), and the
			// compiler leaves a plain loop a pixel at a time.
			int32 I = 0;
#if defined(__x86_64__)
			if (Wide == ScenePasses::EWidth::Sixteen)
			{
				I = FillRowWide(Row, Count, Left);
			}
			else if (Wide == ScenePasses::EWidth::Eight)
			{
				I = FillRowEight(Row, Count, Left);
			}
#endif
#if defined(__SSE2__)
			const __m128i Fill = _mm_set1_epi32((int32)Left);
			for (; I + 4 <= Count; I += 4)
			{
				_mm_storeu_si128(reinterpret_cast<__m128i*>(Row + I), Fill);
			}
#endif
			for (; I < Count; ++I)
			{
				Row[I] = Left;
			}
			continue;
		}
		// Each channel blended in 16.16 fixed point along the row.
		const int32 Steps = Count - 1;
		int32 Channel[3];
		int32 Delta[3];
		for (int32 C = 0; C < 3; ++C)
		{
			const int32 A = (int32)((Left >> (C * 8)) & 0xff);
			const int32 B = (int32)((Right >> (C * 8)) & 0xff);
			Channel[C] = (A << 16) + 0x8000;
			Delta[C] = ((B - A) << 16) / Steps;
		}
		// In 16.16 the whole part of red is already in red's place, and green's and blue's are a
		// shift away, so a pixel is three masks and an or.
		int32 I = 0;
#if defined(__x86_64__)
		if (Wide == ScenePasses::EWidth::Sixteen)
		{
			I = BlendRowWide(Row, Count, Channel, Delta);
		}
		else if (Wide == ScenePasses::EWidth::Eight)
		{
			I = BlendRowEight(Row, Count, Channel, Delta);
		}
#endif
#if defined(__SSE2__)
		__m128i B = _mm_add_epi32(_mm_set1_epi32(Channel[0] + Delta[0] * I), _mm_set_epi32(Delta[0] * 3, Delta[0] * 2, Delta[0], 0));
		__m128i G = _mm_add_epi32(_mm_set1_epi32(Channel[1] + Delta[1] * I), _mm_set_epi32(Delta[1] * 3, Delta[1] * 2, Delta[1], 0));
		__m128i R = _mm_add_epi32(_mm_set1_epi32(Channel[2] + Delta[2] * I), _mm_set_epi32(Delta[2] * 3, Delta[2] * 2, Delta[2], 0));
		const __m128i StepB = _mm_set1_epi32(Delta[0] * 4);
		const __m128i StepG = _mm_set1_epi32(Delta[1] * 4);
		const __m128i StepR = _mm_set1_epi32(Delta[2] * 4);
		const __m128i Alpha = _mm_set1_epi32((int32)0xff000000u);
		const __m128i RedMask = _mm_set1_epi32(0x00ff0000);
		const __m128i GreenMask = _mm_set1_epi32(0x0000ff00);
		for (; I + 4 <= Count; I += 4)
		{
			const __m128i Pixels = _mm_or_si128(_mm_or_si128(Alpha, _mm_and_si128(R, RedMask)),
												_mm_or_si128(_mm_and_si128(_mm_srli_epi32(G, 8), GreenMask), _mm_srli_epi32(B, 16)));
			_mm_storeu_si128(reinterpret_cast<__m128i*>(Row + I), Pixels);
			B = _mm_add_epi32(B, StepB);
			G = _mm_add_epi32(G, StepG);
			R = _mm_add_epi32(R, StepR);
		}
#endif
		for (; I < Count; ++I)
		{
			const uint32 B = (uint32)((Channel[0] + Delta[0] * I) >> 16);
			const uint32 G = (uint32)((Channel[1] + Delta[1] * I) >> 16);
			const uint32 R = (uint32)((Channel[2] + Delta[2] * I) >> 16);
			Row[I] = 0xff000000u | (R << 16) | (G << 8) | B;
		}
	}
}
