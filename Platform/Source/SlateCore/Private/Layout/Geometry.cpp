#include "Layout/Geometry.h"

#include "Widgets/SWidget.h"

FGeometry FGeometry::MakeRoot(const FVector2D& LocalSize, const FSlateLayoutTransform& LayoutTransform)
{
	FGeometry Root;
	Root.Size = LocalSize;
	Root.Scale = LayoutTransform.Scale;
	Root.AbsolutePosition = LayoutTransform.Translation;
	Root.AccumulatedLayoutTransform = LayoutTransform;
	Root.AccumulatedRenderTransform = FSlateRenderTransform(LayoutTransform);
	return Root;
}

FGeometry FGeometry::MakeChild(const FVector2D& LocalOffset, const FVector2D& LocalSize, float ChildScale) const
{
	return MakeChild(LocalSize, FSlateLayoutTransform(ChildScale, LocalOffset), FSlateRenderTransform(), FVector2D(0.5f, 0.5f));
}

FGeometry FGeometry::MakeChild(const TSharedRef<SWidget>& ChildWidget, const FVector2D& LocalOffset, const FVector2D& LocalSize, float ChildScale) const
{
	const TOptional<FSlateRenderTransform> RenderTransform = ChildWidget->GetRenderTransformWithRespectToFlow();
	if (RenderTransform.IsSet())
	{
		return MakeChild(LocalSize, FSlateLayoutTransform(ChildScale, LocalOffset), RenderTransform.GetValue(), ChildWidget->GetRenderTransformPivot());
	}
	return MakeChild(LocalOffset, LocalSize, ChildScale);
}

FGeometry FGeometry::MakeChild(const FVector2D& LocalSize, const FSlateLayoutTransform& LayoutTransform, const FSlateRenderTransform& RenderTransform,
							   const FVector2D& RenderTransformPivot) const
{
	FGeometry Child;
	Child.Size = LocalSize;
	Child.AccumulatedLayoutTransform = LayoutTransform.Concatenate(AccumulatedLayoutTransform);
	Child.Scale = Child.AccumulatedLayoutTransform.Scale;
	Child.AbsolutePosition = Child.AccumulatedLayoutTransform.Translation;

	const bool bChildHasRenderTransform = !RenderTransform.IsIdentity();
	if (!bHasRenderTransform && !bChildHasRenderTransform)
	{
		// Without render transforms on the way the drawn transform is the layout one (the same
		// products and sums the full matrix product would make, its zero terms left out).
		Child.AccumulatedRenderTransform = FSlateRenderTransform(Child.AccumulatedLayoutTransform);
		return Child;
	}
	// The child's own render transform acts in its local space about the pivot, then the layout
	// offset places it in the parent, then everything the parent is drawn with applies.
	const FSlateRenderTransform Local =
		bChildHasRenderTransform ? MakeRenderTransformAboutPivot(RenderTransform, LocalSize, RenderTransformPivot).Concatenate(FSlateRenderTransform(LayoutTransform))
								 : FSlateRenderTransform(LayoutTransform);
	Child.AccumulatedRenderTransform = Local.Concatenate(AccumulatedRenderTransform);
	Child.bHasRenderTransform = bHasRenderTransform || bChildHasRenderTransform;
	return Child;
}

FVector2D FGeometry::AbsoluteToLocal(const FVector2D& AbsoluteCoordinate) const
{
	if (!bHasRenderTransform)
	{
		return AccumulatedLayoutTransform.Inverse().TransformPoint(AbsoluteCoordinate);
	}
	return AccumulatedRenderTransform.Inverse().TransformPoint(AbsoluteCoordinate);
}

bool FGeometry::IsUnderLocation(const FVector2D& AbsoluteCoordinate) const
{
	const FVector2D Local = AbsoluteToLocal(AbsoluteCoordinate);
	return Local.X >= 0.f && Local.Y >= 0.f && Local.X < Size.X && Local.Y < Size.Y;
}

FSlateRect FGeometry::GetLayoutBoundingRect() const
{
	return FSlateRect::FromPointAndExtent(AccumulatedLayoutTransform.Translation, Size * AccumulatedLayoutTransform.Scale);
}

FSlateRect FGeometry::GetRenderBoundingRect() const
{
	if (!bHasRenderTransform)
	{
		// An upright box: two corners bound it (the scale may still mirror, hence the min and max).
		const FVector2D Origin = AccumulatedRenderTransform.Translation;
		const FVector2D Far(Size.X * AccumulatedRenderTransform.M00 + Origin.X, Size.Y * AccumulatedRenderTransform.M11 + Origin.Y);
		return FSlateRect(FVector2D::Min(Origin, Far), FVector2D::Max(Origin, Far));
	}
	return ToPaintGeometry().GetRenderBoundingRect();
}

FGeometry FGeometry::MakeInsetChild(float Left, float Top, float Right, float Bottom) const
{
	return MakeChild(FVector2D(Left, Top), FVector2D(FMath::Max(0.f, Size.X - Left - Right), FMath::Max(0.f, Size.Y - Top - Bottom)));
}
