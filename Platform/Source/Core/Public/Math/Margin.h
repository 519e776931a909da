/*
 * Holds four side widths as floats and does per-side arithmetic on them. Constructors expand one,
 * two or four numbers into the sides, and the queries fold them back into an offset or a total per
 * axis. Nothing clamps the values, so subtraction can leave a side negative.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Vector2D.h"

enum EOrientation : int
{
	Orient_Horizontal,
	Orient_Vertical,
};

// Space around the four sides of a box (widget padding and slot margins).
struct FMargin
{
	float Left = 0.f;
	float Top = 0.f;
	float Right = 0.f;
	float Bottom = 0.f;

	constexpr FMargin() = default;
	// Not explicit, so a plain float converts to a margin where one is expected.
	constexpr FMargin(float UniformMargin)
		: Left(UniformMargin), Top(UniformMargin), Right(UniformMargin), Bottom(UniformMargin) {}
	constexpr FMargin(float Horizontal, float Vertical)
		: Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical) {}
	constexpr FMargin(const FVector2D& InVector)
		: Left(InVector.X), Top(InVector.Y), Right(InVector.X), Bottom(InVector.Y) {}
	constexpr FMargin(float InLeft, float InTop, float InRight, float InBottom)
		: Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom) {}

	constexpr FMargin operator*(float Scale) const { return FMargin(Left * Scale, Top * Scale, Right * Scale, Bottom * Scale); }
	constexpr FMargin operator*(const FMargin& M) const { return FMargin(Left * M.Left, Top * M.Top, Right * M.Right, Bottom * M.Bottom); }
	constexpr FMargin operator+(const FMargin& M) const { return FMargin(Left + M.Left, Top + M.Top, Right + M.Right, Bottom + M.Bottom); }
	constexpr FMargin operator-(const FMargin& M) const { return FMargin(Left - M.Left, Top - M.Top, Right - M.Right, Bottom - M.Bottom); }
	FMargin& operator+=(const FMargin& M) { return *this = *this + M; }
	FMargin& operator-=(const FMargin& M) { return *this = *this - M; }
	FMargin& operator*=(float Scale) { return *this = *this * Scale; }
	// Exact float comparison with no tolerance; a NaN side makes a margin unequal to itself.
	constexpr bool operator==(const FMargin& M) const { return Left == M.Left && Top == M.Top && Right == M.Right && Bottom == M.Bottom; }
	constexpr bool operator!=(const FMargin& M) const { return !(*this == M); }

	constexpr FVector2D GetTopLeft() const { return FVector2D(Left, Top); }
	// Size taken up by the sides alone: Left 10, Right 5, Top 2, Bottom 3 gives (15, 5).
	constexpr FVector2D GetDesiredSize() const { return FVector2D(Left + Right, Top + Bottom); }

	// Takes the axis at compile time; the overload below takes one known only at run time.
	template <EOrientation Orientation>
	constexpr float GetTotalSpaceAlong() const
	{
		return Orientation == Orient_Horizontal ? Left + Right : Top + Bottom;
	}
	constexpr float GetTotalSpaceAlong(EOrientation Orientation) const { return Orientation == Orient_Horizontal ? Left + Right : Top + Bottom; }
};
