#pragma once

#include "CoreTypes.h"
#include "Layout/PaintGeometry.h"
#include "Layout/SlateRect.h"
#include "Math/Vector2D.h"
#include "Rendering/SlateLayoutTransform.h"
#include "Rendering/SlateRenderTransform.h"
#include "Templates/SharedPointer.h"

class SWidget;

// Where a widget is: a box of local Size, placed in window space by the layout transform
// (uniform scale and offset, accumulated from the root) and, on top of that, by the render
// transform (layout plus every render transform of the widget and its ancestors). Layout works in
// local units; input and drawing go through the render transform, so a rotated widget is hit and
// drawn rotated.
struct FGeometry
{
	// Local size, in slate units.
	FVector2D Size = FVector2D::ZeroVector;
	// The accumulated layout scale (application scale, DPI and scale boxes).
	float Scale = 1.f;
	// Window-space position of the local origin, without render transforms.
	FVector2D AbsolutePosition = FVector2D::ZeroVector;

	FGeometry() = default;

	// A root box of LocalSize, scaled by LayoutScale and placed at the origin.
	static FGeometry MakeRoot(const FVector2D& LocalSize, const FSlateLayoutTransform& LayoutTransform);

	// A child box at LocalOffset (in this geometry's units), of LocalSize, its content scaled by ChildScale.
	FGeometry MakeChild(const FVector2D& LocalOffset, const FVector2D& LocalSize, float ChildScale = 1.f) const;
	// The same, with the child widget's own render transform (about its pivot) applied.
	FGeometry MakeChild(const TSharedRef<SWidget>& ChildWidget, const FVector2D& LocalOffset, const FVector2D& LocalSize, float ChildScale = 1.f) const;
	// A child with an explicit layout transform (relative to this geometry) and render transform about a pivot.
	FGeometry MakeChild(const FVector2D& LocalSize, const FSlateLayoutTransform& LayoutTransform, const FSlateRenderTransform& RenderTransform,
						const FVector2D& RenderTransformPivot) const;

	const FVector2D& GetLocalSize() const { return Size; }
	FVector2D GetAbsoluteSize() const { return AccumulatedRenderTransform.TransformVector(Size); }
	const FVector2D& GetAbsolutePosition() const { return AbsolutePosition; }
	const FSlateLayoutTransform& GetAccumulatedLayoutTransform() const { return AccumulatedLayoutTransform; }
	const FSlateRenderTransform& GetAccumulatedRenderTransform() const { return AccumulatedRenderTransform; }
	bool HasRenderTransform() const { return bHasRenderTransform; }

	FVector2D AbsoluteToLocal(const FVector2D& AbsoluteCoordinate) const;
	FVector2D LocalToAbsolute(const FVector2D& LocalCoordinate) const { return AccumulatedRenderTransform.TransformPoint(LocalCoordinate); }
	// Window-space position of the top left corner, rounded the way drawing snaps it.
	FVector2D GetAbsolutePositionAtCoordinates(const FVector2D& NormalCoordinates) const { return LocalToAbsolute(Size * NormalCoordinates); }

	// True when the window-space point lies inside the box as it is drawn (render transform included).
	bool IsUnderLocation(const FVector2D& AbsoluteCoordinate) const;

	// The upright box layout gave the widget, in window space.
	FSlateRect GetLayoutBoundingRect() const;
	// The window-space bounds of the box as drawn.
	FSlateRect GetRenderBoundingRect() const;

	FPaintGeometry ToPaintGeometry() const { return FPaintGeometry(AccumulatedLayoutTransform, AccumulatedRenderTransform, Size, bHasRenderTransform); }
	FPaintGeometry ToPaintGeometry(const FVector2D& LocalOffset, const FVector2D& LocalSize, float LocalScale = 1.f) const
	{
		return MakeChild(LocalOffset, LocalSize, LocalScale).ToPaintGeometry();
	}
	// A box inset by the margin on each side.
	FGeometry MakeInsetChild(float Left, float Top, float Right, float Bottom) const;

	bool operator==(const FGeometry& Other) const
	{
		return Size == Other.Size && AccumulatedLayoutTransform == Other.AccumulatedLayoutTransform && AccumulatedRenderTransform == Other.AccumulatedRenderTransform;
	}
	bool operator!=(const FGeometry& Other) const { return !(*this == Other); }

private:
	FSlateLayoutTransform AccumulatedLayoutTransform;
	FSlateRenderTransform AccumulatedRenderTransform;
	bool bHasRenderTransform = false;
};
