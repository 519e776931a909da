/*
 * Integer arithmetic, comparison and hashing on three axes. The binary operators do the work and
 * the compound ones assign their result back, so both forms share one rule for a zero divisor.
 * Sums and products are plain int32 and have to stay within its range.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/UnrealMathUtility.h"
#include "Templates/TypeHash.h"

// An integer 3D vector (grid cells, voxel coordinates).
struct FIntVector
{
	int32 X = 0;
	int32 Y = 0;
	int32 Z = 0;

	static const FIntVector ZeroValue;
	static const FIntVector NoneValue;

	constexpr FIntVector() = default;
	constexpr FIntVector(int32 InX, int32 InY, int32 InZ)
		: X(InX), Y(InY), Z(InZ) {}
	explicit constexpr FIntVector(int32 InValue)
		: X(InValue), Y(InValue), Z(InValue) {}
	explicit constexpr FIntVector(EForceInit) {}

	// Pass 0 to 2: there is no range check, and a value other than 0 or 1 selects Z.
	int32& operator[](int32 Index) { return Index == 0 ? X : Index == 1 ? Y
																		: Z; }
	int32 operator[](int32 Index) const { return Index == 0 ? X : Index == 1 ? Y
																			 : Z; }

	constexpr bool operator==(const FIntVector& Other) const { return X == Other.X && Y == Other.Y && Z == Other.Z; }
	constexpr bool operator!=(const FIntVector& Other) const { return !(*this == Other); }
	constexpr FIntVector operator+(const FIntVector& Other) const { return FIntVector(X + Other.X, Y + Other.Y, Z + Other.Z); }
	constexpr FIntVector operator-(const FIntVector& Other) const { return FIntVector(X - Other.X, Y - Other.Y, Z - Other.Z); }
	constexpr FIntVector operator*(int32 Scale) const { return FIntVector(X * Scale, Y * Scale, Z * Scale); }
	// One zero test covers all three axes; otherwise the quotients truncate towards zero, so (7,
	// -7, 3) / 2 gives (3, -3, 1).
	constexpr FIntVector operator/(int32 Divisor) const { return Divisor == 0 ? FIntVector(0, 0, 0) : FIntVector(X / Divisor, Y / Divisor, Z / Divisor); }
	// The right side is fully computed before the assignment, so V += V reads the old values
	// throughout.
	FIntVector& operator+=(const FIntVector& Other) { return *this = *this + Other; }
	FIntVector& operator-=(const FIntVector& Other) { return *this = *this - Other; }
	FIntVector& operator*=(int32 Scale) { return *this = *this * Scale; }
	FIntVector& operator/=(int32 Divisor) { return *this = *this / Divisor; }

	constexpr int32 GetMax() const { return FMath::Max3(X, Y, Z); }
	constexpr int32 GetMin() const { return FMath::Min3(X, Y, Z); }
	constexpr bool IsZero() const { return X == 0 && Y == 0 && Z == 0; }

	// "X=1 Y=2 Z=3"
	FString ToString() const;
};

inline constexpr FIntVector FIntVector::ZeroValue(0, 0, 0);
inline constexpr FIntVector FIntVector::NoneValue(INDEX_NONE, INDEX_NONE, INDEX_NONE);

inline uint32 GetTypeHash(const FIntVector& Vector)
{
	// Has to cover no field that operator== ignores, or equal vectors could hash differently.
	return HashCombine(HashCombine(GetTypeHash(Vector.X), GetTypeHash(Vector.Y)), GetTypeHash(Vector.Z));
}
