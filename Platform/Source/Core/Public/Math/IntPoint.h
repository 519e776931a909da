/*
 * Integer arithmetic, comparison and hashing on an X and Y pair. Binary operators return a new
 * value, while the compound ones change the pair in place and return it for chaining. Division
 * tests for zero first, here or in FMath, and otherwise works in whole numbers. Sums and products
 * are plain int32, so callers must keep results within range; Size alone widens to double.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

// An integer 2D point or size (pixels, grid cells). Division by zero answers 0 for that axis.
struct FIntPoint
{
	int32 X = 0;
	int32 Y = 0;

	static const FIntPoint ZeroValue;
	static const FIntPoint NoneValue;

	constexpr FIntPoint() = default;
	constexpr FIntPoint(int32 InX, int32 InY)
		: X(InX), Y(InY) {}
	explicit constexpr FIntPoint(int32 InXY)
		: X(InXY), Y(InXY) {}
	explicit constexpr FIntPoint(EForceInit) {}

	int32& operator[](int32 Index) { return Index == 0 ? X : Y; }
	int32 operator[](int32 Index) const { return Index == 0 ? X : Y; }

	constexpr bool operator==(const FIntPoint& Other) const { return X == Other.X && Y == Other.Y; }
	constexpr bool operator!=(const FIntPoint& Other) const { return !(*this == Other); }

	FIntPoint& operator+=(const FIntPoint& Other)
	{
		X += Other.X;
		Y += Other.Y;
		return *this;
	}
	FIntPoint& operator-=(const FIntPoint& Other)
	{
		X -= Other.X;
		Y -= Other.Y;
		return *this;
	}
	FIntPoint& operator*=(int32 Scale)
	{
		X *= Scale;
		Y *= Scale;
		return *this;
	}
	FIntPoint& operator/=(int32 Divisor)
	{
		X = Divisor == 0 ? 0 : X / Divisor;
		Y = Divisor == 0 ? 0 : Y / Divisor;
		return *this;
	}
	constexpr FIntPoint operator+(const FIntPoint& Other) const { return FIntPoint(X + Other.X, Y + Other.Y); }
	constexpr FIntPoint operator-(const FIntPoint& Other) const { return FIntPoint(X - Other.X, Y - Other.Y); }
	constexpr FIntPoint operator-() const { return FIntPoint(-X, -Y); }
	constexpr FIntPoint operator*(int32 Scale) const { return FIntPoint(X * Scale, Y * Scale); }
	constexpr FIntPoint operator*(const FIntPoint& Other) const { return FIntPoint(X * Other.X, Y * Other.Y); }
	constexpr FIntPoint operator/(int32 Divisor) const { return Divisor == 0 ? FIntPoint(0, 0) : FIntPoint(X / Divisor, Y / Divisor); }
	// The axes are tested separately, so (7, 9) / (2, 0) gives (3, 0).
	constexpr FIntPoint operator/(const FIntPoint& Other) const { return FIntPoint(Other.X == 0 ? 0 : X / Other.X, Other.Y == 0 ? 0 : Y / Other.Y); }

	constexpr FIntPoint ComponentMin(const FIntPoint& Other) const { return FIntPoint(FMath::Min(X, Other.X), FMath::Min(Y, Other.Y)); }
	constexpr FIntPoint ComponentMax(const FIntPoint& Other) const { return FIntPoint(FMath::Max(X, Other.X), FMath::Max(Y, Other.Y)); }
	constexpr int32 GetMax() const { return FMath::Max(X, Y); }
	constexpr int32 GetMin() const { return FMath::Min(X, Y); }
	// The sum must fit in int32: with Y at 0, X may reach 46340 either way.
	constexpr int32 SizeSquared() const { return X * X + Y * Y; }
	// Widening before multiplying keeps large squares from overflowing, and the root is truncated:
	// (2, 3) has a root near 3.6 and answers 3.
	int32 Size() const { return FMath::TruncToInt(std::sqrt((double)X * X + (double)Y * Y)); }

	// For positive values a partly filled unit counts as a whole one: (10, 8) by 4 gives (3, 2).
	static FIntPoint DivideAndRoundUp(FIntPoint Lhs, int32 Divisor) { return FIntPoint(FMath::DivideAndRoundUp(Lhs.X, Divisor), FMath::DivideAndRoundUp(Lhs.Y, Divisor)); }
	static FIntPoint DivideAndRoundDown(FIntPoint Lhs, int32 Divisor) { return FIntPoint(FMath::DivideAndRoundDown(Lhs.X, Divisor), FMath::DivideAndRoundDown(Lhs.Y, Divisor)); }

	// "X=1 Y=2"
	FString ToString() const;
};

// Defined out here because a constexpr object needs a complete type; inline lets many source files
// include it without duplicate definitions.
inline constexpr FIntPoint FIntPoint::ZeroValue(0, 0);
inline constexpr FIntPoint FIntPoint::NoneValue(INDEX_NONE, INDEX_NONE);

inline uint32 GetTypeHash(const FIntPoint& Point)
{
	// Uses the same two fields as operator==, so equal points hash alike, as hashed containers
	// require.
	return HashCombine(GetTypeHash(Point.X), GetTypeHash(Point.Y));
}
