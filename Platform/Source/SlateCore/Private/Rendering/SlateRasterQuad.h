// Coverage of a quad under any transform: each pixel of its bounds mapped back to local units, its
// antialiased coverage taken from the distance to the edges, clipped by the stencil quads, and handed
// to a shader that makes the pixel. Boxes, gradients and glyphs that are rotated, scaled unevenly or
// not on whole pixels all go through it.
#pragma once

#include "SlateRasterKernels.h"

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
				const float CU = SlateRaster::Clamp01(FMath::Min(U, Width - U) * PixelsPerU + 0.5f);
				const float CV = SlateRaster::Clamp01(FMath::Min(V, Height - V) * PixelsPerV + 0.5f);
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
