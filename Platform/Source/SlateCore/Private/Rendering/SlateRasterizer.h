#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Color.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateDamageTracker.h"
#include "Rendering/SlateFrameBuffer.h"

// The colour tables every pass shares: sRGB bytes to 16-bit linear and back.
namespace SlateColorTables
{
	struct FTables
	{
		uint16 ToLinear[256];
		float ToLinearFloat[256];
		// Indexed by 16-bit linear >> 4. Every byte survives a round trip through ToLinear.
		uint8 ToSrgb[4096];
	};
	const FTables& Get();

	FORCEINLINE uint8 EncodeLinear(const FTables& T, float Linear)
	{
		const float Clamped = Linear < 0.f ? 0.f : (Linear > 1.f ? 1.f : Linear);
		return T.ToSrgb[(uint32)(Clamped * 65535.f + 0.5f) >> 4];
	}
}

namespace SlateColorTables
{
	// A pixel as one word: spans are filled a word at a time, not a byte at a time.
	typedef uint32 __attribute__((__may_alias__)) FPackedPixel;

	FORCEINLINE void FillPixels(FColor* Begin, int64 Count, const FColor& Color)
	{
		FPackedPixel Packed;
		static_assert(sizeof(Packed) == sizeof(Color), "a pixel is one word");
		__builtin_memcpy(&Packed, &Color, sizeof(Packed));
		FPackedPixel* Out = reinterpret_cast<FPackedPixel*>(Begin);
		for (int64 I = 0; I < Count; ++I)
		{
			Out[I] = Packed;
		}
	}
}

// Draws one element list into one frame. Holds the scratch storage that makes a warm frame free of
// allocations.
class FSlateRasterizer
{
public:
	FSlateRasterizer();
	void Draw(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame);
	// Only the pixels inside Region are touched; everything else stays as the frame held it. Only
	// the elements whose draw order (FSlateDamageTracker::GetSortKey) is within [MinKey, MaxKey].
	void Draw(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& Region, uint64 MinKey = 0, uint64 MaxKey = ~0ull);

	// A convex quad as four edge functions, each >= 0 inside.
	struct FStencilQuad
	{
		float A[4];
		float B[4];
		float C[4];
		FORCEINLINE bool Contains(float X, float Y) const
		{
			return A[0] * X + B[0] * Y + C[0] >= 0.f && A[1] * X + B[1] * Y + C[1] >= 0.f && A[2] * X + B[2] * Y + C[2] >= 0.f &&
				   A[3] * X + B[3] * Y + C[3] >= 0.f;
		}
	};

	// A clip in whole pixels: columns [X0, X1), rows [Y0, Y1), and the quads pixels must also be in.
	struct FClip
	{
		int32 X0 = 0;
		int32 Y0 = 0;
		int32 X1 = 0;
		int32 Y1 = 0;
		int32 FirstStencil = 0;
		int32 NumStencils = 0;
		bool IsEmpty() const { return X1 <= X0 || Y1 <= Y0; }
	};

private:
	void PrepareClips(const FSlateWindowElementList& ElementList, const FSlatePixelRect& Region);
	void DrawBox(const FSlateDrawElement& Element, const FClip& Clip);
	void DrawText(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip);
	void DrawLines(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip);
	void DrawGradient(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip);
	void DrawBlur(const FSlateDrawElement& Element, const FClip& Clip);

	bool PassesStencil(const FClip& Clip, float X, float Y) const
	{
		for (int32 I = 0; I < Clip.NumStencils; ++I)
		{
			if (!StencilQuads[Clip.FirstStencil + I].Contains(X, Y))
			{
				return false;
			}
		}
		return true;
	}

	template <typename TShader>
	void RasterQuad(const FSlateRenderTransform& Transform, float Width, float Height, const FClip& Clip, bool bAntialias, TShader& Shader);

	FColor* Pixels = nullptr;
	int32 FrameWidth = 0;
	int32 FrameHeight = 0;
	const SlateColorTables::FTables& Tables;

	TArray<uint64> SortKeys;
	TArray<FClip> Clips;
	TArray<FStencilQuad> StencilQuads;
	TArray<float> BlurA;
	TArray<float> BlurB;
	TArray<uint8> BlurMask;
};
