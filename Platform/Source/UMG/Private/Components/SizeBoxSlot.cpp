/*
 * Holds the padding and alignment of a size box's child and applies them to the SBox itself, which
 * takes them directly instead of through a separate Slate slot. BuildSlot has to record the box
 * before it synchronizes, because the setters reach the box through that link.
 */
#include "Components/SizeBoxSlot.h"

#include "Components/Widget.h"
#include "Widgets/Layout/SBox.h"

void USizeBoxSlot::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	// SlateBox is a weak reference: once the box is gone the pin fails and only the stored value
	// changes.
	if (TSharedPtr<SBox> Pinned = SlateBox.Pin())
	{
		Pinned->SetPadding(InPadding);
	}
}

void USizeBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (TSharedPtr<SBox> Pinned = SlateBox.Pin())
	{
		Pinned->SetHAlign(InHorizontalAlignment);
	}
}

void USizeBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (TSharedPtr<SBox> Pinned = SlateBox.Pin())
	{
		Pinned->SetVAlign(InVerticalAlignment);
	}
}

void USizeBoxSlot::BuildSlot(const TSharedRef<SBox>& InBox)
{
	SlateBox = InBox.ToSharedPtr();
	InBox->SetContent(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void USizeBoxSlot::SynchronizeProperties()
{
	SetPadding(Padding);
	SetHorizontalAlignment(HorizontalAlignment);
	SetVerticalAlignment(VerticalAlignment);
}

void USizeBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	SlateBox.Reset();
}
