/*
 * Stores a wrap box child's padding, alignment and line-breaking choices and mirrors them into its
 * Slate slot. BuildSlot creates that slot, attaches the child and synchronizes, so settings made
 * before the box existed take effect then.
 */
#include "Components/WrapBoxSlot.h"

#include "Components/Widget.h"

void UWrapBoxSlot::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	if (SlateSlot)
	{
		SlateSlot->SetPadding(InPadding);
	}
}

void UWrapBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetHorizontalAlignment(InHorizontalAlignment);
	}
}

void UWrapBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (SlateSlot)
	{
		SlateSlot->SetVerticalAlignment(InVerticalAlignment);
	}
}

void UWrapBoxSlot::SetFillEmptySpace(bool bInFillEmptySpace)
{
	bFillEmptySpace = bInFillEmptySpace;
	if (SlateSlot)
	{
		SlateSlot->FillEmptySpace(bFillEmptySpace);
	}
}

void UWrapBoxSlot::SetNewLine(bool bInForceNewLine)
{
	bForceNewLine = bInForceNewLine;
	if (SlateSlot)
	{
		SlateSlot->ForceNewLine(bForceNewLine);
	}
}

void UWrapBoxSlot::BuildSlot(const TSharedRef<SWrapBox>& InWrapBox)
{
	// The address stays usable only as long as the Slate box keeps the slot; ReleaseSlateResources
	// clears it, and building again replaces it.
	SlateSlot = &InWrapBox->AddSlot();
	// A slot without content gets the shared null widget, so the Slate slot still has a widget
	// attached.
	SlateSlot->AttachWidget(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UWrapBoxSlot::SynchronizeProperties()
{
	SetPadding(Padding);
	SetHorizontalAlignment(HorizontalAlignment);
	SetVerticalAlignment(VerticalAlignment);
	SetFillEmptySpace(bFillEmptySpace);
	SetNewLine(bForceNewLine);
}

void UWrapBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	SlateSlot = nullptr;
}
