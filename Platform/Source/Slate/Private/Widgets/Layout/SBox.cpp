/*
 * Wraps one child and lets the size it reports be overridden or limited on each axis. The limits
 * shape only the desired size; arranging works from the space the parent grants and the padding.
 * Setters replace an attribute, work out volatility again and then invalidate layout.
 */
#include "Widgets/Layout/SBox.h"

#include "Layout/LayoutUtils.h"

SBox::SBox()
	: ChildSlot(this)
{
	SetCanTick(false);
}

void SBox::Construct(const FArguments& InArgs)
{
	Padding = InArgs._Padding;
	WidthOverride = InArgs._WidthOverride;
	HeightOverride = InArgs._HeightOverride;
	MinDesiredWidth = InArgs._MinDesiredWidth;
	MinDesiredHeight = InArgs._MinDesiredHeight;
	MaxDesiredWidth = InArgs._MaxDesiredWidth;
	MaxDesiredHeight = InArgs._MaxDesiredHeight;
	ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign)[InArgs._Content.Widget];
	// Has to follow the assignments above, since it looks at all seven attributes to see whether
	// one is bound.
	UpdateVolatility();
}

void SBox::SetPadding(const TAttribute<FMargin>& InPadding)
{
	Padding = InPadding;
	UpdateVolatility();
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SBox::SetSizeAttribute(TAttribute<FOptionalSize>& Target, const TAttribute<FOptionalSize>& InValue)
{
	Target = InValue;
	UpdateVolatility();
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SBox::UpdateVolatility()
{
	SetVolatile(Padding.IsBound() || WidthOverride.IsBound() || HeightOverride.IsBound() || MinDesiredWidth.IsBound() || MinDesiredHeight.IsBound() ||
				MaxDesiredWidth.IsBound() || MaxDesiredHeight.IsBound());
}

namespace
{
	// A set override ignores both limits. Max is applied after Min and so wins a conflict: size 50
	// with Min 100 and Max 80 becomes 100, then 80.
	float ConstrainSize(float Size, const FOptionalSize& Override, const FOptionalSize& Min, const FOptionalSize& Max)
	{
		if (Override.IsSet())
		{
			return Override.Get();
		}
		if (Min.IsSet())
		{
			Size = FMath::Max(Size, Min.Get());
		}
		if (Max.IsSet())
		{
			Size = FMath::Min(Size, Max.Get());
		}
		return Size;
	}
}

FVector2D SBox::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const SWidget& Child = ChildSlot.GetWidget().Get();
	FVector2D Content = FVector2D::ZeroVector;
	if (Child.GetVisibility() != EVisibility::Collapsed)
	{
		// Padding counts only along with a child that takes space. A collapsed child gives zero
		// here, yet the limits still apply, so a minimum width of 40 still yields 40.
		Content = Child.GetDesiredSize() + Padding.Get().GetDesiredSize();
	}
	return FVector2D(ConstrainSize(Content.X, WidthOverride.Get(), MinDesiredWidth.Get(), MaxDesiredWidth.Get()),
					 ConstrainSize(Content.Y, HeightOverride.Get(), MinDesiredHeight.Get(), MaxDesiredHeight.Get()));
}

void SBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	ArrangeSingleChild(AllottedGeometry, ArrangedChildren, ChildSlot.GetWidget(), ChildSlot.GetHorizontalAlignment(), ChildSlot.GetVerticalAlignment(),
					   Padding.Get());
}
