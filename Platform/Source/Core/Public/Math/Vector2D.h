/*
 * Holds two float components with inline arithmetic, comparison, measuring, rounding and rotation.
 * Operators and getters return new values, while the compound operators, Normalize and the mutable
 * accessors change the vector in place. The static and member forms share one implementation: the
 * dot and cross functions call the operators, and ComponentMax and ComponentMin call Max and Min.
 * Normalize likewise stores what GetSafeNormal returns, so both follow the same tolerance rule.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/IntPoint.h"
#include "Math/UnrealMathUtility.h"

// A 2D vector of floats: screen positions, widget sizes, analog stick values.
struct FVector2D
{
	float X = 0.f;
	float Y = 0.f;

	static const FVector2D ZeroVector;
	// (1, 1)
	static const FVector2D UnitVector;
	// Both components are one over the square root of 2, so the length is 1; UnitVector, by
	// contrast, has a length of about 1.414.
	static const FVector2D Unit45Deg;

	constexpr FVector2D() = default;
	constexpr FVector2D(float InX, float InY)
		: X(InX), Y(InY) {}
	explicit constexpr FVector2D(float InF)
		: X(InF), Y(InF) {}
	// Not explicit, so an FIntPoint can be passed wherever an FVector2D is expected.
	constexpr FVector2D(FIntPoint InPos)
		: X((float)InPos.X), Y((float)InPos.Y) {}
	explicit constexpr FVector2D(EForceInit) {}

	// Any index other than 0 selects Y, so callers must keep to 0 and 1.
	float& operator[](int32 Index) { return Index == 0 ? X : Y; }
	float operator[](int32 Index) const { return Index == 0 ? X : Y; }
	float& Component(int32 Index) { return (*this)[Index]; }
	float Component(int32 Index) const { return (*this)[Index]; }

	constexpr FVector2D operator+(const FVector2D& V) const { return FVector2D(X + V.X, Y + V.Y); }
	constexpr FVector2D operator-(const FVector2D& V) const { return FVector2D(X - V.X, Y - V.Y); }
	constexpr FVector2D operator*(const FVector2D& V) const { return FVector2D(X * V.X, Y * V.Y); }
	constexpr FVector2D operator/(const FVector2D& V) const { return FVector2D(X / V.X, Y / V.Y); }
	constexpr FVector2D operator+(float A) const { return FVector2D(X + A, Y + A); }
	constexpr FVector2D operator-(float A) const { return FVector2D(X - A, Y - A); }
	constexpr FVector2D operator*(float Scale) const { return FVector2D(X * Scale, Y * Scale); }
	FVector2D operator/(float Scale) const
	{
		// Dividing once and multiplying twice can differ in the last bit from two divisions. Scale
		// must not be zero if the result is to be finite.
		const float RScale = 1.f / Scale;
		return FVector2D(X * RScale, Y * RScale);
	}
	constexpr FVector2D operator-() const { return FVector2D(-X, -Y); }
	// Dot product.
	constexpr float operator|(const FVector2D& V) const { return X * V.X + Y * V.Y; }
	// Cross product (the z of the 3D cross product).
	constexpr float operator^(const FVector2D& V) const { return X * V.Y - Y * V.X; }

	FVector2D& operator+=(const FVector2D& V) { return *this = *this + V; }
	FVector2D& operator-=(const FVector2D& V) { return *this = *this - V; }
	FVector2D& operator*=(const FVector2D& V) { return *this = *this * V; }
	FVector2D& operator/=(const FVector2D& V) { return *this = *this / V; }
	FVector2D& operator*=(float Scale) { return *this = *this * Scale; }
	FVector2D& operator/=(float Scale) { return *this = *this / Scale; }

	constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
	constexpr bool operator!=(const FVector2D& V) const { return X != V.X || Y != V.Y; }
	// Component-wise: true when both axes compare so.
	constexpr bool operator<(const FVector2D& V) const { return X < V.X && Y < V.Y; }
	// Two vectors can be unordered: for (1, 5) and (2, 3) both < and > are false. That makes these
	// operators unfit as a sort order.
	constexpr bool operator>(const FVector2D& V) const { return X > V.X && Y > V.Y; }
	// Not the same as "less or equal to the whole vector": (1, 2) <= (1, 3) holds although neither
	// < nor == does.
	constexpr bool operator<=(const FVector2D& V) const { return X <= V.X && Y <= V.Y; }
	constexpr bool operator>=(const FVector2D& V) const { return X >= V.X && Y >= V.Y; }

	static constexpr float DotProduct(const FVector2D& A, const FVector2D& B) { return A | B; }
	// The sign tells the side: (1, 0) with (0, 1) gives 1, and swapping the arguments gives -1.
	static constexpr float CrossProduct(const FVector2D& A, const FVector2D& B) { return A ^ B; }
	static constexpr float DistSquared(const FVector2D& A, const FVector2D& B) { return FMath::Square(B.X - A.X) + FMath::Square(B.Y - A.Y); }
	static float Distance(const FVector2D& A, const FVector2D& B) { return FMath::Sqrt(DistSquared(A, B)); }
	// Picks each axis separately, so the result may be neither input: (1, 5) and (2, 3) give (2,
	// 5).
	static FVector2D Max(const FVector2D& A, const FVector2D& B) { return FVector2D(FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y)); }
	static FVector2D Min(const FVector2D& A, const FVector2D& B) { return FVector2D(FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y)); }

	// Each axis is tested on its own, and a NaN on either side makes the answer false.
	bool Equals(const FVector2D& V, float Tolerance = KINDA_SMALL_NUMBER) const { return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance; }
	bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const { return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance; }
	constexpr bool IsZero() const { return X == 0.f && Y == 0.f; }
	// Infinite components count too, since the test is for finiteness.
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y); }

	float Size() const { return FMath::Sqrt(X * X + Y * Y); }
	constexpr float SizeSquared() const { return X * X + Y * Y; }
	float GetMax() const { return FMath::Max(X, Y); }
	float GetAbsMax() const { return FMath::Max(FMath::Abs(X), FMath::Abs(Y)); }
	float GetMin() const { return FMath::Min(X, Y); }
	FVector2D GetAbs() const { return FVector2D(FMath::Abs(X), FMath::Abs(Y)); }
	FVector2D ComponentMax(const FVector2D& V) const { return Max(*this, V); }
	FVector2D ComponentMin(const FVector2D& V) const { return Min(*this, V); }
	// Clamping each axis alone can change the direction: (3, 0.5) limited to -1..1 becomes (1,
	// 0.5).
	FVector2D ClampAxes(float MinAxisVal, float MaxAxisVal) const { return FVector2D(FMath::Clamp(X, MinAxisVal, MaxAxisVal), FMath::Clamp(Y, MinAxisVal, MaxAxisVal)); }
	// Goes through an integer, so components must fit that type; the values match those of
	// IntPoint.
	FVector2D RoundToVector() const { return FVector2D((float)FMath::RoundToInt(X), (float)FMath::RoundToInt(Y)); }
	FIntPoint IntPoint() const { return FIntPoint(FMath::RoundToInt(X), FMath::RoundToInt(Y)); }

	// Unit vector, or zero when the vector is too short to have a direction.
	FVector2D GetSafeNormal(float Tolerance = SMALL_NUMBER) const
	{
		const float SquareSum = X * X + Y * Y;
		// Tolerance is a squared length. A sum equal to it, or a NaN sum, fails this test and
		// gives zero.
		if (SquareSum > Tolerance)
		{
			const float Scale = FMath::InvSqrt(SquareSum);
			return FVector2D(X * Scale, Y * Scale);
		}
		return FVector2D(0.f, 0.f);
	}
	// A vector that is too short becomes zero here and the caller is not told, unlike
	// FVector::Normalize, which leaves it alone and returns false.
	void Normalize(float Tolerance = SMALL_NUMBER) { *this = GetSafeNormal(Tolerance); }
	// Rotated counter-clockwise by AngleDeg degrees.
	FVector2D GetRotated(float AngleDeg) const
	{
		// Sin and Cos work in radians.
		const float Rad = FMath::DegreesToRadians(AngleDeg);
		const float S = FMath::Sin(Rad);
		const float C = FMath::Cos(Rad);
		// Both results use the old X and Y. Turning (1, 0) by 90 has S = 1 and C near 0, giving
		// about (0, 1); where Y points down, the same turn looks clockwise.
		return FVector2D(C * X - S * Y, S * X + C * Y);
	}

	// "X=1.000 Y=2.000"
	FString ToString() const;
};

// Defined after the struct because a constexpr object needs its type to be complete.
inline constexpr FVector2D FVector2D::ZeroVector(0.f, 0.f);
inline constexpr FVector2D FVector2D::UnitVector(1.f, 1.f);
inline constexpr FVector2D FVector2D::Unit45Deg(0.70710678118654752f, 0.70710678118654752f);

// Lets the scalar stand on the left; the member operator covers only the vector on the left.
inline constexpr FVector2D operator*(float Scale, const FVector2D& V)
{
	return V * Scale;
}
