/*
 * Stores how a vertical box child is sized, padded and aligned, and mirrors that into its Slate
 * slot. BuildSlot creates the Slate slot and attaches the child before synchronizing, since the
 * setters skip Slate while SlateSlot is null.
 */
#include "Components/VerticalBoxSlot.h"

#include "Components/Widget.h"

UVerticalBoxSlot::UVerticalBoxSlot()
	: Size(ESlateSizeRule::Automatic)
{
}

void UVerticalBoxSlot::SetSize(const FSlateChildSize& InSize)
{
	Size = InSize;
	if (SlateSlot)
	{
		// Value counts only under the Fill rule: Fill with 2 calls SetFillSize(2), whereas
		// Automatic with 2 ignores the number and sizes the slot to its child.
		if (Size.SizeRule == ESlateSizeRule::Fill)
		{
			SlateSlot->SetFillSize(Size.Value);
		}
		else
		{
			SlateSlot->SetAutoSize();
		}
	}
}

void UVerticalBoxSlot::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	if (SlateSlot)
	{
		SlateSlot->SetPadding(InPadding);
	}
}

void UVerticalBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetHorizontalAlignment(InHorizontalAlignment);
	}
}

void UVerticalBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetVerticalAlignment(InVerticalAlignment);
	}
}

void UVerticalBoxSlot::BuildSlot(const TSharedRef<SVerticalBox>& InBox)
{
	SlateSlot = &InBox->AddSlot();
	SlateSlot->AttachWidget(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UVerticalBoxSlot::SynchronizeProperties()
{
	SetSize(Size);
	SetPadding(Padding);
	SetHorizontalAlignment(HorizontalAlignment);
	SetVerticalAlignment(VerticalAlignment);
}

void UVerticalBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// The Slate box owns the slot, so the raw pointer must not be kept past the release.
	SlateSlot = nullptr;
}
