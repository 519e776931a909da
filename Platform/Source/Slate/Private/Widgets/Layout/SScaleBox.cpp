/*
 * Scales a single child to suit the space given, by a rule chosen through Stretch and limited by
 * StretchDirection. Measuring applies only a user-specified scale, while arranging works out the
 * real one from the allotted and desired sizes. The result goes into the child's geometry rather
 * than its size, and LastScale records it each time the child is arranged.
 */
#include "Widgets/Layout/SScaleBox.h"

#include "Application/SlateApplicationBase.h"
#include "Layout/LayoutUtils.h"

void SScaleBox::Construct(const FArguments& InArgs)
{
	Stretch = InArgs._Stretch;
	StretchDirection = InArgs._StretchDirection;
	UserSpecifiedScale = InArgs._UserSpecifiedScale;
	SetCanTick(false);
	SetVolatile(Stretch.IsBound() || StretchDirection.IsBound() || UserSpecifiedScale.IsBound());
	ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign)[InArgs._Content.Widget];
}

void SScaleBox::SetStretch(const TAttribute<EStretch::Type>& InStretch)
{
	Stretch = InStretch;
	SetVolatile(Stretch.IsBound() || StretchDirection.IsBound() || UserSpecifiedScale.IsBound());
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SScaleBox::SetStretchDirection(const TAttribute<EStretchDirection::Type>& InDirection)
{
	StretchDirection = InDirection;
	SetVolatile(Stretch.IsBound() || StretchDirection.IsBound() || UserSpecifiedScale.IsBound());
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SScaleBox::SetUserSpecifiedScale(const TAttribute<float>& InScale)
{
	UserSpecifiedScale = InScale;
	SetVolatile(Stretch.IsBound() || StretchDirection.IsBound() || UserSpecifiedScale.IsBound());
	Invalidate(EInvalidateWidgetReason::Layout);
}

float SScaleBox::ComputeScale(const FVector2D& Allotted, const FVector2D& ChildDesired, float LayoutScale) const
{
	// An axis on which the child has no size counts as scale 1, which avoids a division by zero
	// but still takes part in the minimum or maximum below.
	const float ScaleX = ChildDesired.X > 0.f ? Allotted.X / ChildDesired.X : 1.f;
	const float ScaleY = ChildDesired.Y > 0.f ? Allotted.Y / ChildDesired.Y : 1.f;
	float Scale = 1.f;
	switch (Stretch.Get())
	{
		case EStretch::ScaleToFit:
			// For 400 by 300 allotted and a child of 200 by 100 the axis scales are 2 and 3:
			// fitting takes 2 so that both axes fit, filling takes 3 and overflows in X.
			Scale = FMath::Min(ScaleX, ScaleY);
			break;
		case EStretch::ScaleToFitX:
			Scale = ScaleX;
			break;
		case EStretch::ScaleToFitY:
			Scale = ScaleY;
			break;
		case EStretch::ScaleToFill:
			Scale = FMath::Max(ScaleX, ScaleY);
			break;
		case EStretch::ScaleBySafeZone:
		{
			// Shrinks by the larger share of the viewport the safe zone takes on one axis.
			if (FSlateApplicationBase::IsInitialized())
			{
				const FMargin SafeZone = FSlateApplicationBase::Get().GetSafeZoneSize();
				// The safe zone is divided by a size in pixels, hence the layout scale. In a 1920
				// by 1080 view, side margins totalling 96 take 0.05 and top and bottom totalling
				// 108 take 0.1, so the scale is 0.9.
				const FVector2D Viewport = Allotted * LayoutScale;
				const float ShareX = Viewport.X > 0.f ? (SafeZone.Left + SafeZone.Right) / Viewport.X : 0.f;
				const float ShareY = Viewport.Y > 0.f ? (SafeZone.Top + SafeZone.Bottom) / Viewport.Y : 0.f;
				Scale = FMath::Max(0.f, 1.f - FMath::Max(ShareX, ShareY));
			}
			break;
		}
		case EStretch::UserSpecified:
			Scale = UserSpecifiedScale.Get();
			break;
		default:
			Scale = 1.f;
			break;
	}
	// The direction limits every mode, the user's own scale included: DownOnly turns 2 into 1,
	// UpOnly turns 0.5 into 1.
	switch (StretchDirection.Get())
	{
		case EStretchDirection::DownOnly:
			Scale = FMath::Min(Scale, 1.f);
			break;
		case EStretchDirection::UpOnly:
			Scale = FMath::Max(Scale, 1.f);
			break;
		default:
			break;
	}
	return FMath::Max(Scale, 0.f);
}

FVector2D SScaleBox::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const SWidget& Child = ChildSlot.GetWidget().Get();
	if (Child.GetVisibility() == EVisibility::Collapsed)
	{
		return FVector2D::ZeroVector;
	}
	// Scales that depend on the space given cannot be known here; the content's size is wanted.
	const EStretch::Type Mode = Stretch.Get();
	// The zero sizes are harmless, as this mode reads neither of them; going through ComputeScale
	// still applies the direction and the floor at zero.
	const float Scale = Mode == EStretch::UserSpecified ? ComputeScale(FVector2D::ZeroVector, FVector2D::ZeroVector, LayoutScaleMultiplier) : 1.f;
	return Child.GetDesiredSize() * Scale;
}

void SScaleBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const TSharedRef<SWidget>& Child = ChildSlot.GetWidget();
	const EVisibility ChildVisibility = Child->GetVisibility();
	if (!ArrangedChildren.Accepts(ChildVisibility))
	{
		return;
	}
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const FVector2D Desired = Child->GetDesiredSize();
	// Fill resizes the child to the whole space instead of scaling it, so child alignment plays no
	// part.
	if (Stretch.Get() == EStretch::Fill)
	{
		LastScale = 1.f;
		ArrangedChildren.AddWidget(ChildVisibility, FArrangedWidget(Child, AllottedGeometry.MakeChild(Child, FVector2D::ZeroVector, Allotted)));
		return;
	}
	LastScale = ComputeScale(Allotted, Desired, AllottedGeometry.Scale);
	const FVector2D Scaled = Desired * LastScale;
	// An alignment value of 0 is raised to 1 before the call.
	const FAlignmentArrangeResult X = AlignChildOnAxis(Allotted.X, Scaled.X, 0.f, 0.f, (uint8)FMath::Max<uint8>(1, (uint8)ChildSlot.GetHorizontalAlignment()));
	const FAlignmentArrangeResult Y = AlignChildOnAxis(Allotted.Y, Scaled.Y, 0.f, 0.f, (uint8)FMath::Max<uint8>(1, (uint8)ChildSlot.GetVerticalAlignment()));
	// Aligned by the scaled size but laid out at the desired size, drawn LastScale times larger.
	const FVector2D Offset(Allotted.X > Scaled.X ? X.Offset : (Allotted.X - Scaled.X) * 0.5f, Allotted.Y > Scaled.Y ? Y.Offset : (Allotted.Y - Scaled.Y) * 0.5f);
	ArrangedChildren.AddWidget(ChildVisibility, FArrangedWidget(Child, AllottedGeometry.MakeChild(Child, Offset, Desired, LastScale)));
}
