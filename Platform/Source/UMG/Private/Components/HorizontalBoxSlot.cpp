/*
 * Holds one child's size rule, padding and alignment for a horizontal box and forwards them to the
 * Slate slot while there is one. BuildSlot creates that slot, attaches the child's Slate widget,
 * then replays the stored values through the ordinary setters.
 */
#include "Components/HorizontalBoxSlot.h"

#include "Components/Widget.h"

UHorizontalBoxSlot::UHorizontalBoxSlot()
	: Size(ESlateSizeRule::Automatic)
{
}

void UHorizontalBoxSlot::SetSize(const FSlateChildSize& InSize)
{
	Size = InSize;
	if (SlateSlot)
	{
		// Value counts only under the Fill rule; any other rule sizes the slot to its content.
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

void UHorizontalBoxSlot::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	if (SlateSlot)
	{
		SlateSlot->SetPadding(InPadding);
	}
}

void UHorizontalBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetHorizontalAlignment(InHorizontalAlignment);
	}
}

void UHorizontalBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetVerticalAlignment(InVerticalAlignment);
	}
}

void UHorizontalBoxSlot::BuildSlot(const TSharedRef<SHorizontalBox>& InBox)
{
	SlateSlot = &InBox->AddSlot();
	// A slot without content still gets a null widget, so the Slate slot is never left unattached.
	SlateSlot->AttachWidget(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UHorizontalBoxSlot::SynchronizeProperties()
{
	SetSize(Size);
	SetPadding(Padding);
	SetHorizontalAlignment(HorizontalAlignment);
	SetVerticalAlignment(VerticalAlignment);
}

void UHorizontalBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// The pointer does not own the slot, so it must not outlive the Slate box.
	SlateSlot = nullptr;
}
