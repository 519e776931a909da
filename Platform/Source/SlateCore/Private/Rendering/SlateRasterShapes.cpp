// Boxes, lines and gradients: solid boxes and borders on whole pixels as filled or blended spans, and
// every other box (rotated, tiled, antialiased, disabled) through the quad coverage stage with a
// shader that samples the texture in floating point. Upright pictures go to SlateRasterImages.cpp.
#include "SlateRasterQuad.h"
#include "Styling/SlateBrush.h"
#include "Textures/SlateTextureData.h"

using namespace SlateRaster;

namespace
{
	// Bilinear, edges clamped. Out is premultiplied linear RGBA.
	FORCEINLINE void SampleBilinear(const float* Texels, int32 Width, int32 Height, float X, float Y, float Out[4])
	{
		// Texel centres sit at half coordinates, so half is taken off first. X = 2.25 gives FX =
		// 1.75, which mixes a quarter of texel 1 with three quarters of texel 2.
		const float FX = X - 0.5f;
		const float FY = Y - 0.5f;
		const float FloorX = std::floor(FX);
		const float FloorY = std::floor(FY);
		const float AX = FX - FloorX;
		const float AY = FY - FloorY;
		// The weights come from the unclamped floor and only the indices are clamped. At X = 0 the
		// floor is -1, both columns become 0 and the weights still add up to 1, so the edge texel
		// comes out unchanged. Width and Height must be at least 1.
		const int32 X0 = FMath::Clamp((int32)FloorX, 0, Width - 1);
		const int32 Y0 = FMath::Clamp((int32)FloorY, 0, Height - 1);
		const int32 X1 = FMath::Clamp((int32)FloorX + 1, 0, Width - 1);
		const int32 Y1 = FMath::Clamp((int32)FloorY + 1, 0, Height - 1);
		// The index is widened to 64 bits before the multiply so that a large texture cannot
		// overflow it.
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

	// Paints one colour, working out the encoded opaque pixel once in the constructor so that
	// fully covered opaque pixels are a plain store. It keeps a reference to the tables and bare
	// pointers to the axes, so both must outlive it.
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
			// Only AxisU is tested for null, so the two axes must be set together or not at all.
			// Region 1 is the middle slice; a pixel is left out only when it is in the middle both
			// ways.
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
			// Partial coverage becomes a whole number out of 256, rounded down: 0.5 gives 128, and
			// anything under 1/256 gives 0.
			BlendOver(Tables, Pixel, ScaleBy(Color, (uint32)(Coverage * 256.f)));
		}
	};

	// Samples a premultiplied float texture through the two slice axes, which turn box coordinates
	// into texel coordinates. The first four members are filled by position in DrawBox, so their
	// order matters.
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
				// Moves the colour four fifths of the way to its own grey before the tint is
				// applied, so the tint keeps its hue. Pure red (1, 0, 0) has luminance 0.3 and
				// becomes (0.44, 0.24, 0.24). Alpha is untouched, and the mix is linear, so it
				// holds for premultiplied values.
				const float Luminance = S[0] * 0.3f + S[1] * 0.59f + S[2] * 0.11f;
				S[0] += (Luminance - S[0]) * 0.8f;
				S[1] += (Luminance - S[1]) * 0.8f;
				S[2] += (Luminance - S[2]) * 0.8f;
			}
			const float K = Coverage;
			// The colour is premultiplied, so coverage has to scale all four channels, not alpha
			// alone.
			BlendOver(Tables, Pixel, MakePremul(S[0] * Tint[0] * K, S[1] * Tint[1] * K, S[2] * Tint[2] * K, S[3] * Tint[3] * K));
		}
	};

	// Finds the two stops around a pixel and mixes their straight colours. Positions are compared
	// directly with U or V, so they must be in the same units, in rising order, with at least one
	// stop.
	struct FGradientShader
	{
		const FTables& Tables;
		const FSlateGradientStop* Stops;
		int32 NumStops;
		bool bAlongX;

		FORCEINLINE void Shade(float U, float V, float Coverage, FColor& Pixel) const
		{
			const float T = bAlongX ? U : V;
			// The last colour is the starting value, and it stays when the loop finds no stop
			// beyond T.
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
					// The strict test gives hard edges where two stops share a position. With
					// stops at 0, 50, 50 and 100, T = 50 passes the first pair and starts from the
					// third stop's colour.
					if (T < P1)
					{
						// With stops at 0 and 200, T = 50 gives A = 0.25.
						const float A = P1 > P0 ? (T - P0) / (P1 - P0) : 1.f;
						Color = Stops[I - 1].Color + (Stops[I].Color - Stops[I - 1].Color) * A;
						break;
					}
				}
			}
			// This colour is still straight, so scaling alpha is enough; the premultiply that
			// follows carries it into the other channels.
			Color.A *= Coverage;
			BlendOver(Tables, Pixel, PremulFromStraight(Color));
		}
	};
}

void FSlateRasterizer::DrawBox(const FSlateDrawElement& Element, const FClip& Clip)
{
	const FSlateRenderTransform& T = Element.Transform;
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	// Written as a negated test so that NaN sizes are rejected along with zero and negative ones.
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
	// Without a usable texture the box is painted in the tint alone.
	if (!Texture || !Texture->IsValid())
	{
		FSolidShader Shader(Tables, PremulFromStraight(Tint));
		FSliceAxis AxisU;
		FSliceAxis AxisV;
		if (bBorder)
		{
			// The texture size is passed as 1 because nothing is sampled here; the axes serve only
			// to tell the margins from the middle.
			AxisU.Setup(W, Element.Margin.Left, Element.Margin.Right, Element.ImageSize.X, 1.f, true);
			AxisV.Setup(H, Element.Margin.Top, Element.Margin.Bottom, Element.ImageSize.Y, 1.f, true);
		}
		// Stencil clips need a test at each pixel, so a box under one goes to RasterQuad instead
		// of the span fill.
		if (bUpright && bSnap && Clip.NumStencils == 0)
		{
			// The common case: an upright solid rectangle on whole pixels, filled span by span.
			// A translucent box over one colour makes one colour too: filled, it need not read the frame.
			const FColor* Flat = bBorder ? nullptr : FindFlatFill(Element);
			auto Fill = [this, &Clip, &Shader, Flat](float L, float Tp, float R, float B)
			{
				// Each edge is snapped by itself and the ranges are half open, so two strips given
				// the same edge value meet with no gap and no pixel painted twice.
				const int32 X0 = FMath::Max(SnapEdge(L), Clip.X0);
				const int32 X1 = FMath::Min(SnapEdge(R), Clip.X1);
				const int32 Y0 = FMath::Max(SnapEdge(Tp), Clip.Y0);
				const int32 Y1 = FMath::Min(SnapEdge(B), Clip.Y1);
				if (X1 <= X0 || Y1 <= Y0)
				{
					return;
				}
				// Pixels later opaque boxes paint over are left out.
				if (GatherCovers(X0, Y0, X1, Y1))
				{
					return;
				}
				// An opaque fill runs at the speed of memory on one thread: waking others costs more
				// than they save.
				if (Shader.bOpaque || Flat)
				{
					const FColor Pixel = Flat ? *Flat : Shader.Opaque;
					ForVisibleSpans(X0, X1, Y0, Y1, [Pixel](int32, FColor* Row, int32 Begin, int32 End)
									{ SlateColorTables::FillPixels(Row + Begin, End - Begin, Pixel); });
					return;
				}
				// Channels are listed blue, green, red, alpha.
				const uint32 Color[4] = {Shader.Color.B, Shader.Color.G, Shader.Color.R, Shader.Color.A};
				// Each row mostly begins over what the one before did.
				ForRowBands(Y0, Y1, X1 - X0, [&](int32 First, int32 End, int32)
							{
								// The memo is made inside the band callback, so bands do not share
								// it.
								FFlatBlendMemo Memo;
								ForVisibleSpans(X0, X1, First, End, [&](int32 Y, FColor* Row, int32 Begin, int32 SpanEnd)
											  {
													// Prefetches at most once a row, on the span that
													// starts at the left edge, and the row two further
													// down must still belong to this band.
													if (Begin == X0 && Y + 2 < End)
													{
														PrefetchRow(Row + 2 * (int64)FrameWidth + X0, X1 - X0);
													}
													BlendFlatRun(Row, Begin, SpanEnd, Color, &Memo); }); });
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
				// The inner edges are the slice margins scaled to the frame: a start margin of 4
				// at scale 2 puts InL 8 pixels right of L. The top and bottom strips take the full
				// width and the side strips only the height between them, so a translucent border
				// does not blend its corners twice.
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
		// Soft edges are asked for only when the box is not upright or has opted out of snapping;
		// an upright box that came here for its stencil keeps crisp ones.
		RasterQuad(T, W, H, Clip, !(bUpright && bSnap), Shader);
		return;
	}

	const bool bTiled = Element.Tiling != ESlateBrushTileType::NoTile;
	const bool bDisabled = HasDrawEffect(Element.Effects, ESlateDrawEffect::DisabledEffect);
	// The rounded path is tried first, and only for sliced boxes without a border. When a path
	// returns false the next one draws the whole box, so false has to mean that nothing was
	// painted.
	if (bUpright && bSnap && Clip.NumStencils == 0 && !bTiled && !bDisabled &&
		((bSliced && !bBorder && DrawRoundedUpright(Element, Clip, Tint)) || DrawTexturedUpright(Element, Clip, Tint, bSliced, bBorder)))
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
	// Only alpha is clamped, so tint colours above 1 keep their brightness. The colour is then
	// premultiplied: (1, 0.5, 0) at alpha 0.5 is stored as (0.5, 0.25, 0, 0.5).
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

void FSlateRasterizer::DrawLines(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip)
{
	const FSlateRenderTransform& T = Element.Transform;
	// The first point is read before the loop, so the element must hold at least one; with exactly
	// one, nothing is drawn.
	const FVector2D* Local = ElementList.GetPointPool().GetData() + Element.DataStart;
	const FPremul Color = PremulFromStraight(ApplyEffects(Element.Tint, Element.Effects));
	// Lines never get thinner than one pixel on screen, so a thickness of 0.5 at scale 1 still
	// gives Half = 0.5.
	const float Half = FMath::Max(Element.Thickness * T.GetUniformScale(), 1.f) * 0.5f;
	const bool bAA = Element.bAntialias;
	const bool bStencil = Clip.NumStencils > 0;

	// Coverage comes from the distance between the pixel centre and the nearest point of the
	// segment, which makes the ends round. A segment of no length skips the division and becomes a
	// dot.
	auto CoverageOf = [Half, bAA](const FVector2D& A, const FVector2D& B, const FVector2D& P)
	{
		const FVector2D AB = B - A;
		const float LenSq = AB.SizeSquared();
		const float Along = LenSq > 0.f ? FMath::Clamp(((P - A) | AB) / LenSq, 0.f, 1.f) : 0.f;
		const float Distance = FVector2D::Distance(A + AB * Along, P);
		// The antialiased edge fades over one pixel centred on Half: with Half = 1, a distance of
		// 0.5 gives 1, 1.25 gives 0.25 and 1.5 gives 0.
		return bAA ? Clamp01(Half + 0.5f - Distance) : (Distance <= Half ? 1.f : 0.f);
	};

	FVector2D Prev = T.TransformPoint(Local[0]);
	FVector2D PrevPrev = Prev;
	for (int32 I = 1; I < Element.DataCount; ++I)
	{
		const FVector2D A = Prev;
		const FVector2D B = T.TransformPoint(Local[I]);
		// The bounds reach Half + 1 past the segment, enough for the half pixel of fade, and are
		// then cut to the clip.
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
					// If the previous segment covered 0.75 of a pixel and this one covers all of
					// it, only 0.25 is blended. Just the one segment before is considered.
					Coverage -= CoverageOf(PrevPrev, A, P);
				}
				// The stencil is tested last, so its cost falls only on pixels the line really
				// touches.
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
	// A vertical orientation runs the stops along X, so its colour bands stand upright; any other
	// runs them along Y.
	FGradientShader Shader{Tables, ElementList.GetGradientStopPool().GetData() + Element.DataStart, Element.DataCount,
						   Element.GradientOrientation == Orient_Vertical};
	// Crisp edges follow the same rule as in DrawBox: upright and not opted out of snapping.
	const bool bCrisp = Element.Transform.IsAxisAlignedScale() && !HasDrawEffect(Element.Effects, ESlateDrawEffect::NoPixelSnapping);
	RasterQuad(Element.Transform, Element.LocalSize.X, Element.LocalSize.Y, Clip, !bCrisp, Shader);
}
