/*
 * Holds the alignment of a scale box's child. There is no separate Slate slot: the alignments are
 * set on the Slate scale box itself, reached through a weak pointer that does not keep it alive.
 */
#include "Components/ScaleBoxSlot.h"

#include "Components/Widget.h"
#include "Widgets/Layout/SScaleBox.h"

void UScaleBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (TSharedPtr<SScaleBox> Pinned = SlateScaleBox.Pin())
	{
		Pinned->SetHAlign(InHorizontalAlignment);
	}
}

void UScaleBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (TSharedPtr<SScaleBox> Pinned = SlateScaleBox.Pin())
	{
		Pinned->SetVAlign(InVerticalAlignment);
	}
}

void UScaleBoxSlot::BuildSlot(const TSharedRef<SScaleBox>& InScaleBox)
{
	// Must come before SynchronizeProperties, whose setters find the box by pinning this pointer.
	SlateScaleBox = InScaleBox.ToSharedPtr();
	InScaleBox->SetContent(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UScaleBoxSlot::SynchronizeProperties()
{
	SetHorizontalAlignment(HorizontalAlignment);
	SetVerticalAlignment(VerticalAlignment);
}

void UScaleBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	SlateScaleBox.Reset();
}
