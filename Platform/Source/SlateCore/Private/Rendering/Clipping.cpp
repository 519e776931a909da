/*
 * Describes a clip area by four corners, notes whether it is an upright box, and uses that to
 * choose between a plain rectangle test and an edge by edge one.
 */
#include "Layout/Clipping.h"

FSlateClippingZone::FSlateClippingZone(const FPaintGeometry& Geometry)
{
	FVector2D C[4];
	Geometry.GetCorners(C);
	TopLeft = C[0];
	TopRight = C[1];
	BottomRight = C[2];
	BottomLeft = C[3];
	// Compared exactly, so the slightest tilt sends IsPointInside down the slower path.
	bIsAxisAligned = TopLeft.Y == TopRight.Y && BottomLeft.Y == BottomRight.Y && TopLeft.X == BottomLeft.X && TopRight.X == BottomRight.X;
}

FSlateClippingZone::FSlateClippingZone(const FVector2D& InTopLeft, const FVector2D& InTopRight, const FVector2D& InBottomLeft, const FVector2D& InBottomRight)
	: TopLeft(InTopLeft), TopRight(InTopRight), BottomLeft(InBottomLeft), BottomRight(InBottomRight)
{
	bIsAxisAligned = TopLeft.Y == TopRight.Y && BottomLeft.Y == BottomRight.Y && TopLeft.X == BottomLeft.X && TopRight.X == BottomRight.X;
}

FSlateRect FSlateClippingZone::GetBoundingBox() const
{
	const FVector2D Min = FVector2D::Min(FVector2D::Min(TopLeft, TopRight), FVector2D::Min(BottomLeft, BottomRight));
	const FVector2D Max = FVector2D::Max(FVector2D::Max(TopLeft, TopRight), FVector2D::Max(BottomLeft, BottomRight));
	return FSlateRect(Min, Max);
}

bool FSlateClippingZone::IsPointInside(const FVector2D& Point) const
{
	if (bIsAxisAligned)
	{
		return GetBoundingBox().ContainsPoint(Point);
	}
	// Inside a convex quad: on the same side of all four edges, whichever way they wind.
	const FVector2D Corners[4] = {TopLeft, TopRight, BottomRight, BottomLeft};
	bool bAnyPositive = false;
	bool bAnyNegative = false;
	for (int32 I = 0; I < 4; ++I)
	{
		const FVector2D& A = Corners[I];
		const FVector2D& B = Corners[(I + 1) % 4];
		// For the diamond (0,-1), (1,0), (0,1), (-1,0), the centre gives 1 on each edge and is
		// inside; (2,0) gives -1 on the first and 3 on the third, so it is outside. A zero sets
		// neither flag, so points on an edge count as inside.
		const float Cross = (B - A) ^ (Point - A);
		bAnyPositive |= Cross > 0.f;
		bAnyNegative |= Cross < 0.f;
	}
	return !(bAnyPositive && bAnyNegative);
}

FSlateClippingZone FSlateClippingZone::Intersect(const FSlateClippingZone& Other) const
{
	// Works on bounding boxes, so the result is upright even for tilted zones.
	FSlateRect Overlap = GetBoundingBox().IntersectionWith(Other.GetBoundingBox());
	if (Overlap.IsEmpty())
	{
		Overlap = FSlateRect(0.f, 0.f, 0.f, 0.f);
	}
	FSlateClippingZone Result(Overlap);
	Result.bIntersect = bIntersect;
	return Result;
}
