/*
 * Records one overlay child's padding and alignment and forwards them to its Slate slot when that
 * exists. BuildSlot must set SlateSlot before calling SynchronizeProperties, because the setters
 * skip Slate while it is null.
 */
#include "Components/OverlaySlot.h"

#include "Components/Widget.h"

void UOverlaySlot::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	if (SlateSlot)
	{
		SlateSlot->SetPadding(InPadding);
	}
}

void UOverlaySlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetHorizontalAlignment(InHorizontalAlignment);
	}
}

void UOverlaySlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetVerticalAlignment(InVerticalAlignment);
	}
}

void UOverlaySlot::BuildSlot(const TSharedRef<SOverlay>& InOverlay)
{
	SlateSlot = &InOverlay->AddSlot();
	SlateSlot->AttachWidget(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UOverlaySlot::SynchronizeProperties()
{
	SetPadding(Padding);
	SetHorizontalAlignment(HorizontalAlignment);
	SetVerticalAlignment(VerticalAlignment);
}

void UOverlaySlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// From here the setters only store values, until BuildSlot runs again and pushes them to a new
	// Slate slot.
	SlateSlot = nullptr;
}
