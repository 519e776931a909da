#pragma once

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

// Scales its one child to the space it is given: to fit, to fill, to fit one axis, by the safe
// zone, or by a fixed scale; optionally only down or only up. The child is laid out at its desired
// size and drawn scaled, aligned in the box.
class SScaleBox : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SScaleBox)
		: _HAlign(HAlign_Center), _VAlign(VAlign_Center), _Stretch(EStretch::ScaleToFit), _StretchDirection(EStretchDirection::Both),
		  _UserSpecifiedScale(1.f), _Content()
	{
	}
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ATTRIBUTE(EStretch::Type, Stretch)
	SLATE_ATTRIBUTE(EStretchDirection::Type, StretchDirection)
	SLATE_ATTRIBUTE(float, UserSpecifiedScale)
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot[InContent]; }
	void SetStretch(const TAttribute<EStretch::Type>& InStretch);
	void SetStretchDirection(const TAttribute<EStretchDirection::Type>& InDirection);
	void SetUserSpecifiedScale(const TAttribute<float>& InScale);
	void SetHAlign(EHorizontalAlignment InHAlign) { ChildSlot.SetHorizontalAlignment(InHAlign); }
	void SetVAlign(EVerticalAlignment InVAlign) { ChildSlot.SetVerticalAlignment(InVAlign); }
	// The scale the last layout applied.
	float GetLastScale() const { return LastScale; }

	// SWidget
	float GetRelativeLayoutScale(int32 ChildIndex, float LayoutScaleMultiplier) const override { return LastScale; }

protected:
	// SWidget
	// The scale follows the room of the last arrangement, which no Invalidate reports.
	bool PollsEachPrepass() const override { return true; }
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

private:
	// LayoutScale: pixels per unit where the box stands, which the safe zone's pixels need.
	float ComputeScale(const FVector2D& Allotted, const FVector2D& ChildDesired, float LayoutScale) const;

	TAttribute<EStretch::Type> Stretch;
	TAttribute<EStretchDirection::Type> StretchDirection;
	TAttribute<float> UserSpecifiedScale;
	mutable float LastScale = 1.f;
};
