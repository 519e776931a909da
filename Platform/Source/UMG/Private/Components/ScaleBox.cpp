/*
 * Scales a single child through a Slate scale box. The stretch settings live on this widget and
 * are replayed by SynchronizeProperties, while the alignments belong to the slot. RebuildWidget
 * lets an existing slot fill the new Slate box; a child added later is attached by OnSlotAdded.
 */
#include "Components/ScaleBox.h"

#include "Components/ScaleBoxSlot.h"
#include "Templates/Casts.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SScaleBox.h"

void UScaleBox::SetStretch(EStretch::Type InStretch)
{
	Stretch = InStretch;
	if (MyScaleBox)
	{
		MyScaleBox->SetStretch(Stretch);
	}
}

void UScaleBox::SetStretchDirection(EStretchDirection::Type InStretchDirection)
{
	StretchDirection = InStretchDirection;
	if (MyScaleBox)
	{
		MyScaleBox->SetStretchDirection(StretchDirection);
	}
}

void UScaleBox::SetUserSpecifiedScale(float InUserSpecifiedScale)
{
	UserSpecifiedScale = InUserSpecifiedScale;
	if (MyScaleBox)
	{
		MyScaleBox->SetUserSpecifiedScale(UserSpecifiedScale);
	}
}

TSharedRef<SWidget> UScaleBox::RebuildWidget()
{
	MyScaleBox = SNew(SScaleBox);
	if (UScaleBoxSlot* ContentSlot = Cast<UScaleBoxSlot>(GetContentSlot()))
	{
		ContentSlot->BuildSlot(MyScaleBox.ToSharedRef());
	}
	return MyScaleBox.ToSharedRef();
}

void UScaleBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MyScaleBox)
	{
		return;
	}
	MyScaleBox->SetStretch(Stretch);
	MyScaleBox->SetStretchDirection(StretchDirection);
	MyScaleBox->SetUserSpecifiedScale(UserSpecifiedScale);
}

void UScaleBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// The slot must let go of the Slate box even when the child keeps its own Slate resources. An
	// empty box has no slot to release.
	if (UPanelSlot* ContentSlot = GetContentSlot(); ContentSlot && !bReleaseChildren)
	{
		ContentSlot->ReleaseSlateResources(false);
	}
	MyScaleBox.Reset();
}

UClass* UScaleBox::GetSlotClass() const
{
	return UScaleBoxSlot::StaticClass();
}

void UScaleBox::OnSlotAdded(UPanelSlot* InSlot)
{
	if (MyScaleBox)
	{
		// There is only one place for content, so no order has to be preserved and no rebuild is
		// needed.
		CastChecked<UScaleBoxSlot>(InSlot)->BuildSlot(MyScaleBox.ToSharedRef());
	}
}

void UScaleBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyScaleBox)
	{
		// The Slate box has no slot to remove; its content is replaced by the null widget instead.
		MyScaleBox->SetContent(SNullWidget::NullWidget);
	}
}
