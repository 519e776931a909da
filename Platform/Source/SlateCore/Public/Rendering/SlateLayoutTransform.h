/*
 * Carries points and vectors from a child's space to its parent's with one scale factor and an
 * offset, without rotation or shear. Nested placements fold into one transform through
 * Concatenate, and Inverse takes parent points back to the child.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Vector2D.h"

// Uniform scale then translation: how layout places a child in its parent. Point' = Point * Scale + Translation.
struct FSlateLayoutTransform
{
	float Scale = 1.f;
	FVector2D Translation = FVector2D::ZeroVector;

	constexpr FSlateLayoutTransform() = default;
	explicit constexpr FSlateLayoutTransform(float InScale)
		: Scale(InScale) {}
	explicit constexpr FSlateLayoutTransform(const FVector2D& InTranslation)
		: Translation(InTranslation) {}
	constexpr FSlateLayoutTransform(float InScale, const FVector2D& InTranslation)
		: Scale(InScale), Translation(InTranslation) {}

	constexpr float GetScale() const { return Scale; }
	constexpr const FVector2D& GetTranslation() const { return Translation; }
	constexpr FVector2D TransformPoint(const FVector2D& P) const { return P * Scale + Translation; }
	constexpr FVector2D TransformVector(const FVector2D& V) const { return V * Scale; }
	// This transform first, then Then.
	constexpr FSlateLayoutTransform Concatenate(const FSlateLayoutTransform& Then) const
	{
		// The offset is in this transform's output space, so Then must scale it too: scale 2,
		// offset (10, 0), then scale 3, offset (1, 1), gives scale 6, offset (31, 1).
		return FSlateLayoutTransform(Scale * Then.Scale, Then.TransformPoint(Translation));
	}
	FSlateLayoutTransform Inverse() const
	{
		// A zero scale has no inverse; using 0 avoids the division and sends every point to the
		// origin.
		const float InvScale = Scale != 0.f ? 1.f / Scale : 0.f;
		return FSlateLayoutTransform(InvScale, -Translation * InvScale);
	}
	constexpr bool operator==(const FSlateLayoutTransform& O) const { return Scale == O.Scale && Translation == O.Translation; }
	constexpr bool operator!=(const FSlateLayoutTransform& O) const { return !(*this == O); }
};

// First, then Then.
constexpr FSlateLayoutTransform Concatenate(const FSlateLayoutTransform& First, const FSlateLayoutTransform& Then)
{
	return First.Concatenate(Then);
}
