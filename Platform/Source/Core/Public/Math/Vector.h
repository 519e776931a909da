/*
 * Holds three float components and the arithmetic, comparison, measuring and normalising built on
 * them, all inline and without heap use or shared mutable state. Plain operators return new
 * values; the compound operators, Normalize and writes through the mutable accessors change the
 * vector in place. Lengths rest on the squared sum of the components, and the normalising methods
 * compare that squared sum with their tolerance before scaling by an inverse square root. The
 * direction constants follow the X forward, Y right, Z up frame.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/IntPoint.h"
#include "Math/IntVector.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector2D.h"

// A forward declaration is enough because FRotator appears below only as a return type.
struct FRotator;

// A 3D vector of floats in the engine's frame: X forward, Y right, Z up.
struct FVector
{
	float X = 0.f;
	float Y = 0.f;
	float Z = 0.f;

	// The constants are only declared here, since FVector is still incomplete inside its own body;
	// their constexpr definitions follow the struct.
	static const FVector ZeroVector;
	static const FVector OneVector;
	static const FVector UpVector;
	static const FVector DownVector;
	static const FVector ForwardVector;
	static const FVector BackwardVector;
	static const FVector RightVector;
	static const FVector LeftVector;

	constexpr FVector() = default;
	constexpr FVector(float InX, float InY, float InZ)
		: X(InX), Y(InY), Z(InZ) {}
	explicit constexpr FVector(float InF)
		: X(InF), Y(InF), Z(InF) {}
	explicit constexpr FVector(const FVector2D& V, float InZ)
		: X(V.X), Y(V.Y), Z(InZ) {}
	// Integers beyond 2^24 may round: 16777217 becomes 16777216.
	explicit constexpr FVector(FIntVector V)
		: X((float)V.X), Y((float)V.Y), Z((float)V.Z) {}
	explicit constexpr FVector(FIntPoint P)
		: X((float)P.X), Y((float)P.Y), Z(0.f) {}
	// The argument is ignored; the member initialisers leave all three components at zero.
	explicit constexpr FVector(EForceInit) {}

	// Index 0 is X and 1 is Y; any other value lands on Z, so callers must keep to 0..2.
	float& operator[](int32 Index) { return Index == 0 ? X : Index == 1 ? Y
																		: Z; }
	float operator[](int32 Index) const { return Index == 0 ? X : Index == 1 ? Y
																			 : Z; }
	float& Component(int32 Index) { return (*this)[Index]; }
	float Component(int32 Index) const { return (*this)[Index]; }

	constexpr FVector operator+(const FVector& V) const { return FVector(X + V.X, Y + V.Y, Z + V.Z); }
	constexpr FVector operator-(const FVector& V) const { return FVector(X - V.X, Y - V.Y, Z - V.Z); }
	constexpr FVector operator*(const FVector& V) const { return FVector(X * V.X, Y * V.Y, Z * V.Z); }
	// Divides axis by axis with no zero test, so each component of V must be non-zero for a finite
	// result.
	constexpr FVector operator/(const FVector& V) const { return FVector(X / V.X, Y / V.Y, Z / V.Z); }
	constexpr FVector operator+(float Bias) const { return FVector(X + Bias, Y + Bias, Z + Bias); }
	constexpr FVector operator-(float Bias) const { return FVector(X - Bias, Y - Bias, Z - Bias); }
	constexpr FVector operator*(float Scale) const { return FVector(X * Scale, Y * Scale, Z * Scale); }
	FVector operator/(float Scale) const
	{
		// One division and three multiplications; the last bit can differ from dividing each
		// component. A zero Scale gives an infinite RScale, which turns zero components into NaN.
		const float RScale = 1.f / Scale;
		return FVector(X * RScale, Y * RScale, Z * RScale);
	}
	constexpr FVector operator-() const { return FVector(-X, -Y, -Z); }
	// Cross product.
	constexpr FVector operator^(const FVector& V) const { return FVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X); }
	// Dot product.
	constexpr float operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }

	// The compound forms compute the whole result before assigning, so V may be this same vector.
	FVector& operator+=(const FVector& V) { return *this = *this + V; }
	FVector& operator-=(const FVector& V) { return *this = *this - V; }
	FVector& operator*=(const FVector& V) { return *this = *this * V; }
	FVector& operator/=(const FVector& V) { return *this = *this / V; }
	FVector& operator*=(float Scale) { return *this = *this * Scale; }
	FVector& operator/=(float Scale) { return *this = *this / Scale; }

	// Exact comparison: 0 equals -0, and a vector holding NaN is unequal even to itself. Use
	// Equals for computed values.
	constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
	constexpr bool operator!=(const FVector& V) const { return !(*this == V); }

	static constexpr FVector CrossProduct(const FVector& A, const FVector& B) { return A ^ B; }
	static constexpr float DotProduct(const FVector& A, const FVector& B) { return A | B; }
	// Skips the square root; compare it with a squared radius, such as 25 for a distance of 5.
	static constexpr float DistSquared(const FVector& A, const FVector& B) { return FMath::Square(B.X - A.X) + FMath::Square(B.Y - A.Y) + FMath::Square(B.Z - A.Z); }
	static float Dist(const FVector& A, const FVector& B) { return FMath::Sqrt(DistSquared(A, B)); }
	static float Distance(const FVector& A, const FVector& B) { return Dist(A, B); }
	static float Dist2D(const FVector& A, const FVector& B) { return FMath::Sqrt(FMath::Square(B.X - A.X) + FMath::Square(B.Y - A.Y)); }

	// The tolerance applies per axis, so it describes a box: vectors accepted here can lie up to
	// about 1.73 times Tolerance apart.
	bool Equals(const FVector& V, float Tolerance = KINDA_SMALL_NUMBER) const { return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance; }
	// All three pairs are needed: with (0, 0.9, -0.9) and a tolerance of 1, X is close to both
	// others, yet Y and Z differ by 1.8.
	bool AllComponentsEqual(float Tolerance = KINDA_SMALL_NUMBER) const { return FMath::Abs(X - Y) <= Tolerance && FMath::Abs(X - Z) <= Tolerance && FMath::Abs(Y - Z) <= Tolerance; }
	bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const { return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance; }
	constexpr bool IsZero() const { return X == 0.f && Y == 0.f && Z == 0.f; }
	// Tests the squared length, whose error is about twice that of the length: a length of 1.01 is
	// off by 0.0201 here.
	bool IsNormalized() const { return FMath::Abs(1.f - SizeSquared()) < THRESH_VECTOR_NORMALIZED; }
	// Answers true for infinities as well as NaN.
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z); }

	float Size() const { return FMath::Sqrt(X * X + Y * Y + Z * Z); }
	constexpr float SizeSquared() const { return X * X + Y * Y + Z * Z; }
	float Size2D() const { return FMath::Sqrt(X * X + Y * Y); }
	constexpr float SizeSquared2D() const { return X * X + Y * Y; }
	float GetMax() const { return FMath::Max3(X, Y, Z); }
	// Compares magnitudes and drops the sign: (-5, 2, 3) gives 5, where GetMax gives 3.
	float GetAbsMax() const { return FMath::Max3(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	float GetMin() const { return FMath::Min3(X, Y, Z); }
	float GetAbsMin() const { return FMath::Min3(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	FVector GetAbs() const { return FVector(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	FVector ComponentMin(const FVector& V) const { return FVector(FMath::Min(X, V.X), FMath::Min(Y, V.Y), FMath::Min(Z, V.Z)); }
	FVector ComponentMax(const FVector& V) const { return FVector(FMath::Max(X, V.X), FMath::Max(Y, V.Y), FMath::Max(Z, V.Z)); }
	FVector2D ToVector2D() const { return FVector2D(X, Y); }

	// Unit vector, or ZeroVector when the vector is too short to have a direction.
	FVector GetSafeNormal(float Tolerance = SMALL_NUMBER) const
	{
		// Tolerance is held against this squared length, so a Tolerance of 0.01 rejects vectors
		// shorter than 0.1.
		const float SquareSum = SizeSquared();
		// An exactly unit vector comes back bit for bit, and before the tolerance test, so it
		// survives even a Tolerance above 1.
		if (SquareSum == 1.f)
		{
			return *this;
		}
		if (SquareSum < Tolerance)
		{
			return FVector(0.f, 0.f, 0.f);
		}
		const float Scale = FMath::InvSqrt(SquareSum);
		return FVector(X * Scale, Y * Scale, Z * Scale);
	}
	FVector GetSafeNormal2D(float Tolerance = SMALL_NUMBER) const
	{
		// Z counts neither in the length nor in the result: (3, 4, 12) gives (0.6, 0.8, 0), and a
		// purely vertical vector gives zero.
		const float SquareSum = SizeSquared2D();
		if (SquareSum < Tolerance)
		{
			return FVector(0.f, 0.f, 0.f);
		}
		const float Scale = FMath::InvSqrt(SquareSum);
		return FVector(X * Scale, Y * Scale, 0.f);
	}
	// Has no length test, so the caller must know the vector is not zero.
	FVector GetUnsafeNormal() const { return *this * FMath::InvSqrt(SizeSquared()); }
	// Leaves the vector untouched and answers false when it is too short to normalise.
	bool Normalize(float Tolerance = SMALL_NUMBER)
	{
		// Also a squared length, but one exactly equal to Tolerance is refused here, while
		// GetSafeNormal still scales it.
		const float SquareSum = SizeSquared();
		if (SquareSum > Tolerance)
		{
			*this *= FMath::InvSqrt(SquareSum);
			return true;
		}
		return false;
	}
	FVector GetClampedToMaxSize(float MaxSize) const
	{
		// Also catches negative limits, which squaring below would otherwise turn positive.
		if (MaxSize < KINDA_SMALL_NUMBER)
		{
			return FVector(0.f, 0.f, 0.f);
		}
		const float VSq = SizeSquared();
		if (VSq > FMath::Square(MaxSize))
		{
			// Scales by MaxSize over the length, keeping the direction: (6, 8, 0) with a MaxSize
			// of 5 is scaled by 0.5 to (3, 4, 0).
			return *this * (MaxSize * FMath::InvSqrt(VSq));
		}
		return *this;
	}
	FVector GetClampedToSize(float MinSize, float MaxSize) const
	{
		const float VecSize = Size();
		// A vector without a direction cannot be stretched to MinSize, so it yields zero even when
		// MinSize is positive; this also keeps the division below away from zero.
		if (VecSize < SMALL_NUMBER)
		{
			return FVector(0.f, 0.f, 0.f);
		}
		const float Clamped = FMath::Clamp(VecSize, MinSize, MaxSize);
		// Can lengthen as well as shorten: (3, 4, 0) with limits 10 and 20 is scaled by 10 / 5 to
		// (6, 8, 0).
		return *this * (Clamped / VecSize);
	}

	// The rotation that points along this vector (no roll).
	FRotator Rotation() const;
	FRotator ToOrientationRotator() const;

	// "X=1.000 Y=2.000 Z=3.000"
	FString ToString() const;
};

// Being inline, these definitions can sit in a header that many source files include and still
// name one object each.
inline constexpr FVector FVector::ZeroVector(0.f, 0.f, 0.f);
inline constexpr FVector FVector::OneVector(1.f, 1.f, 1.f);
inline constexpr FVector FVector::UpVector(0.f, 0.f, 1.f);
inline constexpr FVector FVector::DownVector(0.f, 0.f, -1.f);
inline constexpr FVector FVector::ForwardVector(1.f, 0.f, 0.f);
inline constexpr FVector FVector::BackwardVector(-1.f, 0.f, 0.f);
inline constexpr FVector FVector::RightVector(0.f, 1.f, 0.f);
inline constexpr FVector FVector::LeftVector(0.f, -1.f, 0.f);

inline constexpr FVector operator*(float Scale, const FVector& V)
{
	return V * Scale;
}
