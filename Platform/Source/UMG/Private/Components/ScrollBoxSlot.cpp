/*
 * Keeps a scroll box child's padding and alignment on the slot object and mirrors them into the
 * Slate slot while there is one. BuildSlot creates that Slate slot and then pushes the stored
 * values through the same setters, so values set beforehand are not lost.
 */
#include "Components/ScrollBoxSlot.h"

#include "Components/Widget.h"

void UScrollBoxSlot::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	if (SlateSlot)
	{
		SlateSlot->SetPadding(InPadding);
	}
}

void UScrollBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetHorizontalAlignment(InHorizontalAlignment);
	}
}

void UScrollBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetVerticalAlignment(InVerticalAlignment);
	}
}

void UScrollBoxSlot::BuildSlot(const TSharedRef<SScrollBox>& InScrollBox)
{
	SlateSlot = &InScrollBox->AddSlot();
	SlateSlot->AttachWidget(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UScrollBoxSlot::SynchronizeProperties()
{
	SetPadding(Padding);
	SetHorizontalAlignment(HorizontalAlignment);
	SetVerticalAlignment(VerticalAlignment);
}

void UScrollBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// SlateSlot is a raw pointer to a slot the Slate box owns; cleared here, the setters go back
	// to storing only.
	SlateSlot = nullptr;
}
