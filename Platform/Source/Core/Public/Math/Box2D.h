/*
 * Grows an axis-aligned rectangle from points or other boxes and answers size, containment and
 * overlap questions about it. The bIsValid flag decides whether an addition starts the bounds or
 * widens them. The measuring and testing methods read Min and Max without consulting that flag, so
 * callers check it first when a box may be empty.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Vector2D.h"

// An axis-aligned 2D box. A default box is invalid (empty) until a point or box is added.
struct FBox2D
{
	FVector2D Min;
	FVector2D Max;
	bool bIsValid = false;

	constexpr FBox2D() = default;
	explicit constexpr FBox2D(EForceInit) {}
	// The corners are stored unsorted, so the caller must pass the smaller coordinates as InMin.
	constexpr FBox2D(const FVector2D& InMin, const FVector2D& InMax)
		: Min(InMin), Max(InMax), bIsValid(true) {}

	FBox2D& operator+=(const FVector2D& Point)
	{
		if (bIsValid)
		{
			Min = FVector2D::Min(Min, Point);
			Max = FVector2D::Max(Max, Point);
		}
		else
		{
			// The first point replaces both corners, so old values cannot widen the box: adding
			// (2,3) then (5,1) gives Min (2,1), Max (5,3).
			Min = Max = Point;
			bIsValid = true;
		}
		return *this;
	}
	FBox2D& operator+=(const FBox2D& Other)
	{
		if (Other.bIsValid)
		{
			if (bIsValid)
			{
				Min = FVector2D::Min(Min, Other.Min);
				Max = FVector2D::Max(Max, Other.Max);
			}
			else
			{
				*this = Other;
			}
		}
		return *this;
	}
	FBox2D operator+(const FVector2D& Point) const { return FBox2D(*this) += Point; }
	FBox2D operator+(const FBox2D& Other) const { return FBox2D(*this) += Other; }
	bool operator==(const FBox2D& Other) const { return Min == Other.Min && Max == Other.Max && bIsValid == Other.bIsValid; }
	bool operator!=(const FBox2D& Other) const { return !(*this == Other); }

	void Init() { *this = FBox2D(); }
	FVector2D GetSize() const { return Max - Min; }
	// Half the size: 0 to 4 gives 2.
	FVector2D GetExtent() const { return (Max - Min) * 0.5f; }
	FVector2D GetCenter() const { return (Min + Max) * 0.5f; }
	float GetArea() const { return (Max.X - Min.X) * (Max.Y - Min.Y); }
	// Strictly inside: points on the edge are outside, as in the engine.
	bool IsInside(const FVector2D& P) const { return P.X > Min.X && P.X < Max.X && P.Y > Min.Y && P.Y < Max.Y; }
	bool IsInside(const FBox2D& Other) const { return IsInside(Other.Min) && IsInside(Other.Max); }
	// Touching edges count as overlap, unlike IsInside: 0..1 and 1..2 intersect because 1 > 1 is
	// false.
	bool Intersect(const FBox2D& Other) const { return !(Min.X > Other.Max.X || Other.Min.X > Max.X || Min.Y > Other.Max.Y || Other.Min.Y > Max.Y); }
	// W applies to each side, so the size grows by 2W.
	FBox2D ExpandBy(float W) const { return FBox2D(Min - FVector2D(W, W), Max + FVector2D(W, W)); }
	FBox2D ShiftBy(const FVector2D& Offset) const { return FBox2D(Min + Offset, Max + Offset); }
	FVector2D GetClosestPointTo(const FVector2D& P) const { return FVector2D(FMath::Clamp(P.X, Min.X, Max.X), FMath::Clamp(P.Y, Min.Y, Max.Y)); }

	// "bIsValid=true, Min=(X=0.000 Y=0.000), Max=(X=1.000 Y=1.000)"
	FString ToString() const;
};
