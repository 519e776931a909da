/*
 * The slot's half of the layout shared with the blur widget: each setter stores the value, copies
 * it to the parent's field and pushes it to the live Slate blur. BuildSlot connects the slot to
 * that Slate widget and ReleaseSlateResources disconnects it.
 */
#include "Components/BackgroundBlurSlot.h"

#include "Components/BackgroundBlur.h"
#include "Templates/Casts.h"
#include "Widgets/Layout/SBackgroundBlur.h"

void UBackgroundBlurSlot::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	if (UBackgroundBlur* Blur = Cast<UBackgroundBlur>(Parent))
	{
		Blur->Padding = InPadding;
	}
	// Pin gives null before BuildSlot, after a release, or once the Slate blur is gone; the value
	// then waits for the next BuildSlot.
	if (TSharedPtr<SBackgroundBlur> Pinned = SlateBlur.Pin())
	{
		Pinned->SetPadding(InPadding);
	}
}

void UBackgroundBlurSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (UBackgroundBlur* Blur = Cast<UBackgroundBlur>(Parent))
	{
		Blur->HorizontalAlignment = InHorizontalAlignment;
	}
	if (TSharedPtr<SBackgroundBlur> Pinned = SlateBlur.Pin())
	{
		Pinned->SetHAlign(InHorizontalAlignment);
	}
}

void UBackgroundBlurSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (UBackgroundBlur* Blur = Cast<UBackgroundBlur>(Parent))
	{
		Blur->VerticalAlignment = InVerticalAlignment;
	}
	if (TSharedPtr<SBackgroundBlur> Pinned = SlateBlur.Pin())
	{
		Pinned->SetVAlign(InVerticalAlignment);
	}
}

void UBackgroundBlurSlot::BuildSlot(const TSharedRef<SBackgroundBlur>& InBlur)
{
	// Set before SynchronizeProperties, whose setters reach the Slate blur through this pointer.
	SlateBlur = InBlur.ToSharedPtr();
	InBlur->SetContent(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UBackgroundBlurSlot::SynchronizeProperties()
{
	// Each field is assigned to itself here; what counts is the push to the parent and to Slate.
	SetPadding(Padding);
	SetHorizontalAlignment(HorizontalAlignment);
	SetVerticalAlignment(VerticalAlignment);
}

void UBackgroundBlurSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	SlateBlur.Reset();
}
