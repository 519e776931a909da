#pragma once

#include "CoreTypes.h"
#include "Layout/PaintGeometry.h"
#include "Layout/SlateRect.h"
#include "Math/Vector2D.h"

// How a widget clips what it and its children draw.
enum class EWidgetClipping : uint8
{
	Inherit,
	ClipToBounds,
	ClipToBoundsWithoutIntersecting,
	ClipToBoundsAlways,
	OnDemand,
};

// A clipping region: an upright rectangle, or any convex quad a render transform made of one.
struct FSlateClippingZone
{
	FVector2D TopLeft = FVector2D::ZeroVector;
	FVector2D TopRight = FVector2D::ZeroVector;
	FVector2D BottomLeft = FVector2D::ZeroVector;
	FVector2D BottomRight = FVector2D::ZeroVector;

	FSlateClippingZone() = default;
	explicit FSlateClippingZone(const FSlateRect& AxisAlignedRect)
		: TopLeft(AxisAlignedRect.Left, AxisAlignedRect.Top), TopRight(AxisAlignedRect.Right, AxisAlignedRect.Top),
		  BottomLeft(AxisAlignedRect.Left, AxisAlignedRect.Bottom), BottomRight(AxisAlignedRect.Right, AxisAlignedRect.Bottom), bIsAxisAligned(true)
	{
	}
	explicit FSlateClippingZone(const FPaintGeometry& Geometry);
	FSlateClippingZone(const FVector2D& InTopLeft, const FVector2D& InTopRight, const FVector2D& InBottomLeft, const FVector2D& InBottomRight);

	bool IsAxisAligned() const { return bIsAxisAligned; }
	FSlateRect GetBoundingBox() const;
	bool IsPointInside(const FVector2D& Point) const;
	// Both upright: the overlap. Otherwise the bounding boxes' overlap (callers stack the quads instead).
	FSlateClippingZone Intersect(const FSlateClippingZone& Other) const;

	// False for a zone that replaces the clip of its parents rather than narrowing it.
	bool GetShouldIntersectParent() const { return bIntersect; }
	void SetShouldIntersectParent(bool bValue) { bIntersect = bValue; }

	bool operator==(const FSlateClippingZone& Other) const
	{
		return TopLeft == Other.TopLeft && TopRight == Other.TopRight && BottomLeft == Other.BottomLeft && BottomRight == Other.BottomRight &&
			   bIsAxisAligned == Other.bIsAxisAligned && bIntersect == Other.bIntersect;
	}

private:
	bool bIsAxisAligned = true;
	bool bIntersect = true;
};
