/*
 * Holds a rectangle as four edges and derives size, centre, emptiness and overlap from them on
 * demand. Nothing sorts or clamps the edges, so inverted rectangles can exist, and emptiness is
 * the test that catches them. Overlap checks build on that: intersect first, then ask whether the
 * result is empty.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector2D.h"

// An axis-aligned rectangle by its edges, in pixels or slate units. Right and Bottom are exclusive.
struct FSlateRect
{
	// All four edges equal, so a default rectangle is empty.
	float Left = -1.f;
	float Top = -1.f;
	float Right = -1.f;
	float Bottom = -1.f;

	constexpr FSlateRect() = default;
	constexpr FSlateRect(float InLeft, float InTop, float InRight, float InBottom)
		: Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom) {}
	// Takes two corners, not a corner and a size: (10, 20) with (5, 5) comes out inverted.
	constexpr FSlateRect(const FVector2D& InStart, const FVector2D& InEnd)
		: Left(InStart.X), Top(InStart.Y), Right(InEnd.X), Bottom(InEnd.Y) {}

	static constexpr FSlateRect FromPointAndExtent(const FVector2D& TopLeft, const FVector2D& Size)
	{
		return FSlateRect(TopLeft.X, TopLeft.Y, TopLeft.X + Size.X, TopLeft.Y + Size.Y);
	}

	constexpr FVector2D GetTopLeft() const { return FVector2D(Left, Top); }
	constexpr FVector2D GetBottomRight() const { return FVector2D(Right, Bottom); }
	// Negative on an inverted rectangle, so check IsEmpty first.
	constexpr FVector2D GetSize() const { return FVector2D(Right - Left, Bottom - Top); }
	constexpr FVector2D GetCenter() const { return FVector2D((Left + Right) * 0.5f, (Top + Bottom) * 0.5f); }
	// Negating the comparison makes a NaN edge count as empty too.
	constexpr bool IsEmpty() const { return !(Right > Left && Bottom > Top); }
	constexpr bool IsValid() const { return !IsEmpty(); }
	constexpr bool ContainsPoint(const FVector2D& P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }

	// The overlap; empty (Right <= Left or Bottom <= Top) when there is none.
	FSlateRect IntersectionWith(const FSlateRect& Other) const
	{
		// Spans 0 to 10 and 20 to 30 give Left 20, Right 10.
		return FSlateRect(FMath::Max(Left, Other.Left), FMath::Max(Top, Other.Top), FMath::Min(Right, Other.Right), FMath::Min(Bottom, Other.Bottom));
	}
	bool Intersects(const FSlateRect& Other) const { return !IntersectionWith(Other).IsEmpty(); }
	// A negative Amount shrinks, and can invert a small rectangle.
	FSlateRect Expand(float Amount) const { return FSlateRect(Left - Amount, Top - Amount, Right + Amount, Bottom + Amount); }

	constexpr bool operator==(const FSlateRect& O) const { return Left == O.Left && Top == O.Top && Right == O.Right && Bottom == O.Bottom; }
	constexpr bool operator!=(const FSlateRect& O) const { return !(*this == O); }
};
