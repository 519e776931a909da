#pragma once

#include "CoreTypes.h"
#include "Layout/SlateRect.h"
#include "Math/Vector2D.h"
#include "Rendering/SlateLayoutTransform.h"
#include "Rendering/SlateRenderTransform.h"

// Where a draw element goes: a rectangle of LocalSize in its own space, and the transform from that
// space to window pixels. DrawPosition, DrawSize and DrawScale describe the layout part (without
// any render transform) for code that only needs the upright box.
struct FPaintGeometry
{
	FVector2D DrawPosition = FVector2D::ZeroVector;
	FVector2D DrawSize = FVector2D::ZeroVector;
	float DrawScale = 1.f;

	FPaintGeometry() = default;
	// An upright box at an absolute position with an absolute size, its content scaled by DrawScale.
	FPaintGeometry(const FVector2D& InDrawPosition, const FVector2D& InDrawSize, float InDrawScale)
		: DrawPosition(InDrawPosition), DrawSize(InDrawSize), DrawScale(InDrawScale),
		  LocalSize(InDrawScale != 0.f ? InDrawSize / InDrawScale : FVector2D::ZeroVector),
		  AccumulatedRenderTransform(FSlateLayoutTransform(InDrawScale, InDrawPosition))
	{
	}
	FPaintGeometry(const FSlateLayoutTransform& InLayoutTransform, const FSlateRenderTransform& InRenderTransform, const FVector2D& InLocalSize,
				   bool bInHasRenderTransform)
		: DrawPosition(InLayoutTransform.Translation), DrawSize(InLocalSize * InLayoutTransform.Scale), DrawScale(InLayoutTransform.Scale),
		  LocalSize(InLocalSize), AccumulatedRenderTransform(InRenderTransform), bHasRenderTransform(bInHasRenderTransform)
	{
	}

	const FVector2D& GetLocalSize() const { return LocalSize; }
	const FSlateRenderTransform& GetAccumulatedRenderTransform() const { return AccumulatedRenderTransform; }
	bool HasRenderTransform() const { return bHasRenderTransform; }
	void SetRenderTransform(const FSlateRenderTransform& InTransform)
	{
		AccumulatedRenderTransform = InTransform;
		bHasRenderTransform = true;
	}
	// Corners in window pixels, clockwise from the top left.
	void GetCorners(FVector2D OutCorners[4]) const
	{
		OutCorners[0] = AccumulatedRenderTransform.TransformPoint(FVector2D(0.f, 0.f));
		OutCorners[1] = AccumulatedRenderTransform.TransformPoint(FVector2D(LocalSize.X, 0.f));
		OutCorners[2] = AccumulatedRenderTransform.TransformPoint(LocalSize);
		OutCorners[3] = AccumulatedRenderTransform.TransformPoint(FVector2D(0.f, LocalSize.Y));
	}
	FSlateRect GetRenderBoundingRect() const
	{
		FVector2D C[4];
		GetCorners(C);
		FVector2D Min = C[0];
		FVector2D Max = C[0];
		for (int32 I = 1; I < 4; ++I)
		{
			Min = FVector2D::Min(Min, C[I]);
			Max = FVector2D::Max(Max, C[I]);
		}
		return FSlateRect(Min, Max);
	}

private:
	FVector2D LocalSize = FVector2D::ZeroVector;
	FSlateRenderTransform AccumulatedRenderTransform;
	bool bHasRenderTransform = false;
};
