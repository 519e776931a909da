#pragma once

#include "CoreTypes.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector2D.h"
#include "Rendering/SlateLayoutTransform.h"

// A full 2D affine transform: a 2x2 matrix (scale, shear, rotation) then a translation. Points are
// row vectors: P' = P * M + Translation, so X' = X*M00 + Y*M10 + Tx and Y' = X*M01 + Y*M11 + Ty.
// Screen space has Y down, so a positive angle turns clockwise on screen.
struct FSlateRenderTransform
{
	float M00 = 1.f;
	float M01 = 0.f;
	float M10 = 0.f;
	float M11 = 1.f;
	FVector2D Translation = FVector2D::ZeroVector;

	constexpr FSlateRenderTransform() = default;
	explicit constexpr FSlateRenderTransform(float UniformScale)
		: M00(UniformScale), M11(UniformScale) {}
	explicit constexpr FSlateRenderTransform(const FVector2D& InTranslation)
		: Translation(InTranslation) {}
	constexpr FSlateRenderTransform(float InM00, float InM01, float InM10, float InM11, const FVector2D& InTranslation)
		: M00(InM00), M01(InM01), M10(InM10), M11(InM11), Translation(InTranslation)
	{
	}
	constexpr FSlateRenderTransform(const FSlateLayoutTransform& Layout)
		: M00(Layout.Scale), M11(Layout.Scale), Translation(Layout.Translation)
	{
	}

	static constexpr FSlateRenderTransform MakeScale(float ScaleX, float ScaleY) { return FSlateRenderTransform(ScaleX, 0.f, 0.f, ScaleY, FVector2D::ZeroVector); }
	// X gains Y * ShearX and Y gains X * ShearY.
	static constexpr FSlateRenderTransform MakeShear(float ShearX, float ShearY) { return FSlateRenderTransform(1.f, ShearY, ShearX, 1.f, FVector2D::ZeroVector); }
	static FSlateRenderTransform MakeRotation(float AngleDegrees)
	{
		const float Rad = FMath::DegreesToRadians(AngleDegrees);
		const float C = FMath::Cos(Rad);
		const float S = FMath::Sin(Rad);
		return FSlateRenderTransform(C, S, -S, C, FVector2D::ZeroVector);
	}
	static constexpr FSlateRenderTransform MakeTranslation(const FVector2D& T) { return FSlateRenderTransform(T); }

	constexpr FVector2D TransformPoint(const FVector2D& P) const { return FVector2D(P.X * M00 + P.Y * M10 + Translation.X, P.X * M01 + P.Y * M11 + Translation.Y); }
	constexpr FVector2D TransformVector(const FVector2D& V) const { return FVector2D(V.X * M00 + V.Y * M10, V.X * M01 + V.Y * M11); }
	constexpr const FVector2D& GetTranslation() const { return Translation; }
	constexpr float Determinant() const { return M00 * M11 - M01 * M10; }
	// The scale an area changes by, as one length factor (what a line thickness or a font grows by).
	float GetUniformScale() const { return FMath::Sqrt(FMath::Abs(Determinant())); }
	// Only scale and translation: no rotation, shear or mirroring, so a rectangle stays an upright rectangle.
	constexpr bool IsAxisAlignedScale() const { return M01 == 0.f && M10 == 0.f && M00 > 0.f && M11 > 0.f; }
	constexpr bool IsIdentity() const { return M00 == 1.f && M01 == 0.f && M10 == 0.f && M11 == 1.f && Translation.X == 0.f && Translation.Y == 0.f; }

	// This transform first, then Then.
	constexpr FSlateRenderTransform Concatenate(const FSlateRenderTransform& Then) const
	{
		return FSlateRenderTransform(M00 * Then.M00 + M01 * Then.M10, M00 * Then.M01 + M01 * Then.M11, M10 * Then.M00 + M11 * Then.M10,
									 M10 * Then.M01 + M11 * Then.M11, Then.TransformPoint(Translation));
	}
	// Identity when the matrix is singular, so that a collapsed transform maps nothing rather than everything.
	FSlateRenderTransform Inverse() const
	{
		const float Det = Determinant();
		if (FMath::Abs(Det) < 1e-12f)
		{
			return FSlateRenderTransform();
		}
		const float InvDet = 1.f / Det;
		FSlateRenderTransform Result(M11 * InvDet, -M01 * InvDet, -M10 * InvDet, M00 * InvDet, FVector2D::ZeroVector);
		Result.Translation = -Result.TransformVector(Translation);
		return Result;
	}

	constexpr bool operator==(const FSlateRenderTransform& O) const
	{
		return M00 == O.M00 && M01 == O.M01 && M10 == O.M10 && M11 == O.M11 && Translation == O.Translation;
	}
	constexpr bool operator!=(const FSlateRenderTransform& O) const { return !(*this == O); }
};

// First, then Then.
constexpr FSlateRenderTransform Concatenate(const FSlateRenderTransform& First, const FSlateRenderTransform& Then)
{
	return First.Concatenate(Then);
}

// Rotation, scale and shear about a pivot given as a fraction of the local size (0.5, 0.5 is the centre).
inline FSlateRenderTransform MakeRenderTransformAboutPivot(const FSlateRenderTransform& Transform, const FVector2D& LocalSize, const FVector2D& Pivot)
{
	const FVector2D PivotPoint = LocalSize * Pivot;
	return FSlateRenderTransform(-PivotPoint).Concatenate(Transform).Concatenate(FSlateRenderTransform(PivotPoint));
}
