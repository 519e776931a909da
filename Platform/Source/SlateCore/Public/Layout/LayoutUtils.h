#pragma once

#include "CoreTypes.h"
#include "Layout/ArrangedChildren.h"
#include "Layout/Geometry.h"
#include "Layout/Margin.h"
#include "Math/Vector2D.h"
#include "Types/SlateEnums.h"

// Where a child goes along one axis of the space it is given.
struct FAlignmentArrangeResult
{
	float Offset = 0.f;
	float Size = 0.f;
};

// Alignment: 0 fill, 1 start, 2 centre, 3 end (the order of EHorizontalAlignment and
// EVerticalAlignment). The child never gets more than the space left inside the margins.
inline FAlignmentArrangeResult AlignChildOnAxis(float AllottedSize, float ChildDesiredSize, float MarginPre, float MarginPost, uint8 Alignment)
{
	const float Available = FMath::Max(0.f, AllottedSize - MarginPre - MarginPost);
	FAlignmentArrangeResult Result;
	if (Alignment == 0)
	{
		Result.Offset = MarginPre;
		Result.Size = Available;
		return Result;
	}
	Result.Size = FMath::Min(ChildDesiredSize, Available);
	switch (Alignment)
	{
		case 2:
			Result.Offset = MarginPre + (Available - Result.Size) * 0.5f;
			break;
		case 3:
			Result.Offset = AllottedSize - MarginPost - Result.Size;
			break;
		default:
			Result.Offset = MarginPre;
			break;
	}
	return Result;
}

inline FAlignmentArrangeResult AlignChild(EOrientation Orientation, float AllottedSize, float ChildDesiredSize, const FMargin& Padding, uint8 Alignment)
{
	return Orientation == Orient_Horizontal ? AlignChildOnAxis(AllottedSize, ChildDesiredSize, Padding.Left, Padding.Right, Alignment)
											: AlignChildOnAxis(AllottedSize, ChildDesiredSize, Padding.Top, Padding.Bottom, Alignment);
}

// Adds a placed child when its visibility passes the filter. The child's reference is copied once,
// straight into the list, where adding a made FArrangedWidget copies it twice and drops one: every
// frame does this for every painted widget, and each copy is an atomic count change.
inline void AddArrangedChild(FArrangedChildren& ArrangedChildren, EVisibility ChildVisibility, const TSharedRef<SWidget>& Child, const FGeometry& ChildGeometry)
{
	if (ArrangedChildren.Accepts(ChildVisibility))
	{
		ArrangedChildren.GetInternalArray().Emplace(Child, ChildGeometry);
	}
}

// Places one child in a box with padding and alignment (what borders, boxes and compound widgets do).
void ArrangeSingleChild(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren, const TSharedRef<SWidget>& Child, EHorizontalAlignment HAlign,
						EVerticalAlignment VAlign, const FMargin& Padding, float ContentScale = 1.f);
