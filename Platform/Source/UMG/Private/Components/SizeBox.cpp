/*
 * Wraps one child in an SBox whose width, height and desired-size limits are each optional. Every
 * limit is stored as a flag plus a number; the setters and clearers change the stored pair first,
 * then the live SBox if there is one. RebuildWidget creates the box and lets the content slot fill
 * it, and SynchronizeProperties pushes the six pairs together.
 */
#include "Components/SizeBox.h"

#include "Components/SizeBoxSlot.h"
#include "Templates/Casts.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SBox.h"

namespace
{
	// Turns a stored pair into the form SBox takes: (true, 50) gives a set size of 50, (false, 50)
	// gives an unset one, so a number left behind by a cleared override has no effect.
	FOptionalSize ToOptionalSize(bool bOverride, float Value)
	{
		return bOverride ? FOptionalSize(Value) : FOptionalSize();
	}
} // namespace

void USizeBox::SetWidthOverride(float InWidthOverride)
{
	bOverride_WidthOverride = true;
	WidthOverride = InWidthOverride;
	if (MySizeBox)
	{
		MySizeBox->SetWidthOverride(InWidthOverride);
	}
}

void USizeBox::ClearWidthOverride()
{
	// Only the flag drops. WidthOverride keeps its last number, which ToOptionalSize ignores from
	// now on; the other clearers work the same way.
	bOverride_WidthOverride = false;
	if (MySizeBox)
	{
		MySizeBox->SetWidthOverride(FOptionalSize());
	}
}

void USizeBox::SetHeightOverride(float InHeightOverride)
{
	bOverride_HeightOverride = true;
	HeightOverride = InHeightOverride;
	if (MySizeBox)
	{
		MySizeBox->SetHeightOverride(InHeightOverride);
	}
}

void USizeBox::ClearHeightOverride()
{
	bOverride_HeightOverride = false;
	if (MySizeBox)
	{
		MySizeBox->SetHeightOverride(FOptionalSize());
	}
}

void USizeBox::SetMinDesiredWidth(float InMinDesiredWidth)
{
	bOverride_MinDesiredWidth = true;
	MinDesiredWidth = InMinDesiredWidth;
	if (MySizeBox)
	{
		MySizeBox->SetMinDesiredWidth(InMinDesiredWidth);
	}
}

void USizeBox::ClearMinDesiredWidth()
{
	bOverride_MinDesiredWidth = false;
	if (MySizeBox)
	{
		MySizeBox->SetMinDesiredWidth(FOptionalSize());
	}
}

void USizeBox::SetMinDesiredHeight(float InMinDesiredHeight)
{
	bOverride_MinDesiredHeight = true;
	MinDesiredHeight = InMinDesiredHeight;
	if (MySizeBox)
	{
		MySizeBox->SetMinDesiredHeight(InMinDesiredHeight);
	}
}

void USizeBox::ClearMinDesiredHeight()
{
	bOverride_MinDesiredHeight = false;
	if (MySizeBox)
	{
		MySizeBox->SetMinDesiredHeight(FOptionalSize());
	}
}

void USizeBox::SetMaxDesiredWidth(float InMaxDesiredWidth)
{
	bOverride_MaxDesiredWidth = true;
	MaxDesiredWidth = InMaxDesiredWidth;
	if (MySizeBox)
	{
		MySizeBox->SetMaxDesiredWidth(InMaxDesiredWidth);
	}
}

void USizeBox::ClearMaxDesiredWidth()
{
	bOverride_MaxDesiredWidth = false;
	if (MySizeBox)
	{
		MySizeBox->SetMaxDesiredWidth(FOptionalSize());
	}
}

void USizeBox::SetMaxDesiredHeight(float InMaxDesiredHeight)
{
	bOverride_MaxDesiredHeight = true;
	MaxDesiredHeight = InMaxDesiredHeight;
	if (MySizeBox)
	{
		MySizeBox->SetMaxDesiredHeight(InMaxDesiredHeight);
	}
}

void USizeBox::ClearMaxDesiredHeight()
{
	bOverride_MaxDesiredHeight = false;
	if (MySizeBox)
	{
		MySizeBox->SetMaxDesiredHeight(FOptionalSize());
	}
}

TSharedRef<SWidget> USizeBox::RebuildWidget()
{
	MySizeBox = SNew(SBox);
	// Without a content slot the cast gives null and the new box is returned with no content set.
	if (USizeBoxSlot* ContentSlot = Cast<USizeBoxSlot>(GetContentSlot()))
	{
		ContentSlot->BuildSlot(MySizeBox.ToSharedRef());
	}
	return MySizeBox.ToSharedRef();
}

void USizeBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MySizeBox)
	{
		return;
	}
	MySizeBox->SetWidthOverride(ToOptionalSize(bOverride_WidthOverride, WidthOverride));
	MySizeBox->SetHeightOverride(ToOptionalSize(bOverride_HeightOverride, HeightOverride));
	MySizeBox->SetMinDesiredWidth(ToOptionalSize(bOverride_MinDesiredWidth, MinDesiredWidth));
	MySizeBox->SetMinDesiredHeight(ToOptionalSize(bOverride_MinDesiredHeight, MinDesiredHeight));
	MySizeBox->SetMaxDesiredWidth(ToOptionalSize(bOverride_MaxDesiredWidth, MaxDesiredWidth));
	MySizeBox->SetMaxDesiredHeight(ToOptionalSize(bOverride_MaxDesiredHeight, MaxDesiredHeight));
}

void USizeBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// When the children are kept, the slot must still let go of the SBox that is dropped below. It
	// gets false as well, so the request to keep them carries through.
	if (UPanelSlot* ContentSlot = GetContentSlot(); ContentSlot && !bReleaseChildren)
	{
		ContentSlot->ReleaseSlateResources(false);
	}
	MySizeBox.Reset();
}

UClass* USizeBox::GetSlotClass() const
{
	return USizeBoxSlot::StaticClass();
}

void USizeBox::OnSlotAdded(UPanelSlot* InSlot)
{
	// With no live box there is nothing to fill yet; RebuildWidget builds the slot when the box is
	// created.
	if (MySizeBox)
	{
		CastChecked<USizeBoxSlot>(InSlot)->BuildSlot(MySizeBox.ToSharedRef());
	}
}

void USizeBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MySizeBox)
	{
		// An SBox holds a single content widget, so putting the null widget in its place is
		// enough; there is no slot to search for.
		MySizeBox->SetContent(SNullWidget::NullWidget);
	}
}
