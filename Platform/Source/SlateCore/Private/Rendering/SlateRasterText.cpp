// Text: each line shaped by the font cache, then its glyphs' coverage blitted on whole pixels (eight
// pixels at a time where the processor allows, remembering blends over flat panels) or, under a
// transform, mapped through the quad coverage stage. Outlines are a pass of their own beneath.
#include "Fonts/FontCache.h"
#include "SlateRasterQuad.h"

using namespace SlateRaster;

namespace
{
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
