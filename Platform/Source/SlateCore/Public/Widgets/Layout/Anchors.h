#pragma once

#include "CoreTypes.h"
#include "Math/Vector2D.h"

// Where in its parent a child is pinned, as fractions of the parent's size: the same minimum and
// maximum pin a point, different ones stretch the child between them.
struct FAnchors
{
	FVector2D Minimum = FVector2D::ZeroVector;
	FVector2D Maximum = FVector2D::ZeroVector;

	FAnchors() = default;
	explicit FAnchors(float UniformAnchors)
		: Minimum(UniformAnchors, UniformAnchors), Maximum(UniformAnchors, UniformAnchors)
	{
	}
	FAnchors(float Horizontal, float Vertical)
		: Minimum(Horizontal, Vertical), Maximum(Horizontal, Vertical)
	{
	}
	FAnchors(float MinX, float MinY, float MaxX, float MaxY)
		: Minimum(MinX, MinY), Maximum(MaxX, MaxY)
	{
	}

	bool IsStretchedHorizontal() const { return Minimum.X != Maximum.X; }
	bool IsStretchedVertical() const { return Minimum.Y != Maximum.Y; }
	bool operator==(const FAnchors& Other) const { return Minimum == Other.Minimum && Maximum == Other.Maximum; }
	bool operator!=(const FAnchors& Other) const { return !(*this == Other); }
};
