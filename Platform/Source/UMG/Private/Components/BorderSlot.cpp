/*
 * Carries padding and alignment for the border's child and keeps three places equal: this slot,
 * the parent border's fields and the live Slate border. The link to Slate is weak and lasts from
 * BuildSlot to ReleaseSlateResources.
 */
#include "Components/BorderSlot.h"

#include "Components/Border.h"
#include "Templates/Casts.h"
#include "Widgets/Layout/SBorder.h"

void UBorderSlot::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	// The parent's field is written directly; calling its setter would push the same value to
	// Slate twice.
	if (UBorder* Border = Cast<UBorder>(Parent))
	{
		Border->Padding = InPadding;
	}
	if (TSharedPtr<SBorder> Pinned = SlateBorder.Pin())
	{
		Pinned->SetPadding(InPadding);
	}
}

void UBorderSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (UBorder* Border = Cast<UBorder>(Parent))
	{
		Border->HorizontalAlignment = InHorizontalAlignment;
	}
	if (TSharedPtr<SBorder> Pinned = SlateBorder.Pin())
	{
		Pinned->SetHAlign(InHorizontalAlignment);
	}
}

void UBorderSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (UBorder* Border = Cast<UBorder>(Parent))
	{
		Border->VerticalAlignment = InVerticalAlignment;
	}
	if (TSharedPtr<SBorder> Pinned = SlateBorder.Pin())
	{
		Pinned->SetVAlign(InVerticalAlignment);
	}
}

void UBorderSlot::BuildSlot(const TSharedRef<SBorder>& InBorder)
{
	// Must come first, since the setters run by SynchronizeProperties find the border through it.
	SlateBorder = InBorder.ToSharedPtr();
	// The child's Slate widget is built on demand; an empty slot shows the null widget.
	InBorder->SetContent(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UBorderSlot::SynchronizeProperties()
{
	SetPadding(Padding);
	SetHorizontalAlignment(HorizontalAlignment);
	SetVerticalAlignment(VerticalAlignment);
}

void UBorderSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	SlateBorder.Reset();
}
