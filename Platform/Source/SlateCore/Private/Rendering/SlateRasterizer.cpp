#include "Rendering/SlateRasterizer.h"

#include "Fonts/FontCache.h"
#include "Math/UnrealMathUtility.h"
#include "Styling/SlateBrush.h"
#include "Textures/SlateTextureData.h"

#include <algorithm>
#include <cmath>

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
		const uint32 Inv = 65535u - S.A;
		const uint32 R = S.R + (((uint32)T.ToLinear[D.R] * Inv + 32767u) >> 16);
		const uint32 G = S.G + (((uint32)T.ToLinear[D.G] * Inv + 32767u) >> 16);
		const uint32 B = S.B + (((uint32)T.ToLinear[D.B] * Inv + 32767u) >> 16);
		D.R = T.ToSrgb[FMath::Min(R, 65535u) >> 4];
		D.G = T.ToSrgb[FMath::Min(G, 65535u) >> 4];
		D.B = T.ToSrgb[FMath::Min(B, 65535u) >> 4];
		D.A = (uint8)((S.A * 255u + (uint32)D.A * Inv + 32767u) / 65535u);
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

	// One sliding-window box pass over Count samples of 4 floats, Stride floats apart, edges clamped.
	void BoxPass(const float* In, float* Out, int32 Count, int32 Stride, int32 Radius)
	{
		if (Radius <= 0 || Count <= 0)
		{
			for (int32 I = 0; I < Count; ++I)
			{
				for (int32 C = 0; C < 4; ++C)
				{
					Out[I * Stride + C] = In[I * Stride + C];
				}
			}
			return;
		}
		const float Inv = 1.f / (float)(2 * Radius + 1);
		float Sum[4] = {0.f, 0.f, 0.f, 0.f};
		auto At = [In, Count, Stride](int32 I, int32 C)
		{ return In[FMath::Clamp(I, 0, Count - 1) * Stride + C]; };
		for (int32 I = -Radius - 1; I < Radius; ++I)
		{
			for (int32 C = 0; C < 4; ++C)
			{
				Sum[C] += At(I, C);
			}
		}
		for (int32 I = 0; I < Count; ++I)
		{
			for (int32 C = 0; C < 4; ++C)
			{
				Sum[C] += At(I + Radius, C) - At(I - Radius - 1, C);
				Out[I * Stride + C] = Sum[C] * Inv;
			}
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
	for (int32 I = 0; I < Elements.Num(); ++I)
	{
		const uint64 Key = FSlateDamageTracker::GetSortKey(Elements[I].GetLayer(), I);
		bSorted = bSorted && (SortKeys.Num() == 0 || SortKeys.Last() < Key);
		SortKeys.Add(Key);
	}
	if (!bSorted)
	{
		std::sort(SortKeys.begin(), SortKeys.end());
	}

	FClip FullFrame;
	FullFrame.X0 = Region.X0;
	FullFrame.Y0 = Region.Y0;
	FullFrame.X1 = Region.X1;
	FullFrame.Y1 = Region.Y1;
	for (const uint64 Key : SortKeys)
	{
		if (Key < MinKey || Key > MaxKey)
		{
			continue;
		}
		const FSlateDrawElement& Element = Elements[(int32)(Key & 0xffffffffu)];
		const FClip& Clip = Clips.IsValidIndex(Element.ClipIndex) ? Clips[Element.ClipIndex] : FullFrame;
		if (Clip.IsEmpty())
		{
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
	const bool bSnap = !HasDrawEffect(Element.Effects, ESlateDrawEffect::NoPixelSnapping);
	const bool bUpright = T.IsAxisAlignedScale();
	const bool bSliced = Element.DrawAs == ESlateBrushDrawType::Box || Element.DrawAs == ESlateBrushDrawType::Border;
	const bool bBorder = Element.DrawAs == ESlateBrushDrawType::Border;
	const FSlateTextureData* Texture = Element.Texture;
	const float* Texels = Texture ? Texture->GetLinearPremultiplied() : nullptr;

	if (!Texels)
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
				for (int32 Y = Y0; Y < Y1; ++Y)
				{
					FColor* Row = Pixels + (int64)Y * FrameWidth;
					if (Shader.bOpaque)
					{
						SlateColorTables::FillPixels(Row + X0, X1 - X0, Shader.Opaque);
						continue;
					}
					// UI backgrounds are flat: a pixel like the last one blends to the same result.
					SlateColorTables::FPackedPixel* Packed = reinterpret_cast<SlateColorTables::FPackedPixel*>(Row);
					auto BlendPacked = [this, &Shader](SlateColorTables::FPackedPixel In)
					{
						FColor Pixel;
						__builtin_memcpy(&Pixel, &In, sizeof(Pixel));
						BlendOver(Tables, Pixel, Shader.Color);
						__builtin_memcpy(&In, &Pixel, sizeof(Pixel));
						return In;
					};
					SlateColorTables::FPackedPixel Last = Packed[X0];
					SlateColorTables::FPackedPixel LastOut = BlendPacked(Last);
					for (int32 X = X0; X < X1; ++X)
					{
						const SlateColorTables::FPackedPixel Current = Packed[X];
						if (Current != Last)
						{
							Last = Current;
							LastOut = BlendPacked(Current);
						}
						Packed[X] = LastOut;
					}
				}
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
						for (int32 SX = SX0; SX < SX1; ++SX)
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
							}
							else
							{
								BlendOver(Tables, Pixel, ScaleBy(Color, Cov + (Cov >> 7)));
							}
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

void FSlateRasterizer::DrawBlur(const FSlateDrawElement& Element, const FClip& Clip)
{
	const FSlateRenderTransform& T = Element.Transform;
	const float Sigma = Element.BlurStrength * T.GetUniformScale();
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	if (Sigma < 0.5f || !(W > 0.f) || !(H > 0.f) || FMath::Abs(T.Determinant()) < 1e-12f)
	{
		return;
	}
	FVector2D Min = T.TransformPoint(FVector2D(0.f, 0.f));
	FVector2D Max = Min;
	const FVector2D Others[3] = {T.TransformPoint(FVector2D(W, 0.f)), T.TransformPoint(FVector2D(0.f, H)), T.TransformPoint(FVector2D(W, H))};
	for (const FVector2D& P : Others)
	{
		Min = FVector2D::Min(Min, P);
		Max = FVector2D::Max(Max, P);
	}
	const int32 X0 = FMath::Max(SnapEdge(Min.X), Clip.X0);
	const int32 Y0 = FMath::Max(SnapEdge(Min.Y), Clip.Y0);
	const int32 X1 = FMath::Min(SnapEdge(Max.X), Clip.X1);
	const int32 Y1 = FMath::Min(SnapEdge(Max.Y), Clip.Y1);
	const int32 RW = X1 - X0;
	const int32 RH = Y1 - Y0;
	if (RW <= 0 || RH <= 0)
	{
		return;
	}

	const int32 Count = RW * RH * 4;
	if (BlurA.Num() < Count)
	{
		BlurA.SetNumUninitialized(Count);
		BlurB.SetNumUninitialized(Count);
	}
	float* A = BlurA.GetData();
	float* B = BlurB.GetData();
	for (int32 Y = 0; Y < RH; ++Y)
	{
		const FColor* Row = Pixels + (int64)(Y0 + Y) * FrameWidth + X0;
		float* Out = A + (int64)Y * RW * 4;
		for (int32 X = 0; X < RW; ++X)
		{
			Out[X * 4 + 0] = Tables.ToLinearFloat[Row[X].R];
			Out[X * 4 + 1] = Tables.ToLinearFloat[Row[X].G];
			Out[X * 4 + 2] = Tables.ToLinearFloat[Row[X].B];
			Out[X * 4 + 3] = (float)Row[X].A / 255.f;
		}
	}
	int32 Radii[3];
	BoxesForGauss(Sigma, Radii);
	for (int32 Pass = 0; Pass < 3; ++Pass)
	{
		for (int32 Y = 0; Y < RH; ++Y)
		{
			BoxPass(A + (int64)Y * RW * 4, B + (int64)Y * RW * 4, RW, 4, Radii[Pass]);
		}
		for (int32 X = 0; X < RW; ++X)
		{
			BoxPass(B + X * 4, A + X * 4, RH, RW * 4, Radii[Pass]);
		}
	}

	// Only pixels inside the (possibly rotated) element and the clip take the blurred colour.
	const FSlateRenderTransform Inv = T.Inverse();
	const bool bUpright = T.IsAxisAlignedScale();
	for (int32 Y = 0; Y < RH; ++Y)
	{
		FColor* Row = Pixels + (int64)(Y0 + Y) * FrameWidth + X0;
		const float* In = A + (int64)Y * RW * 4;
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
			Row[X].R = SlateColorTables::EncodeLinear(Tables, In[X * 4 + 0]);
			Row[X].G = SlateColorTables::EncodeLinear(Tables, In[X * 4 + 1]);
			Row[X].B = SlateColorTables::EncodeLinear(Tables, In[X * 4 + 2]);
			Row[X].A = (uint8)FMath::Clamp(FMath::RoundToInt(In[X * 4 + 3] * 255.f), 0, 255);
		}
	}
}
