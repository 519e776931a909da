/*
 * Places one child inside its parent's box, aligning each axis on its own, and records nothing
 * when the child's visibility is not accepted.
 */
#include "Layout/LayoutUtils.h"

#include "Widgets/SWidget.h"

void ArrangeSingleChild(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren, const TSharedRef<SWidget>& Child, EHorizontalAlignment HAlign,
						EVerticalAlignment VAlign, const FMargin& Padding, float ContentScale)
{
	const EVisibility ChildVisibility = Child->GetVisibility();
	if (!ArrangedChildren.Accepts(ChildVisibility))
	{
		return;
	}
	const FVector2D Desired = Child->GetDesiredSize() * ContentScale;
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const FAlignmentArrangeResult X = AlignChild(Orient_Horizontal, Allotted.X, Desired.X, Padding, (uint8)HAlign);
	const FAlignmentArrangeResult Y = AlignChild(Orient_Vertical, Allotted.Y, Desired.Y, Padding, (uint8)VAlign);
	// Sizes are aligned in parent units but stored in the child's own: 60 at scale 2 becomes 30. A
	// zero or negative scale divides by 1 instead.
	const float SafeScale = ContentScale > 0.f ? ContentScale : 1.f;
	AddArrangedChild(ArrangedChildren, ChildVisibility, Child, AllottedGeometry.MakeChild(Child, FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size) / SafeScale, ContentScale));
}
