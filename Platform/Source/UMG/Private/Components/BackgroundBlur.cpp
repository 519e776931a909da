/*
 * Drives a Slate background blur around a single child. Setters store their value first and push
 * it only if the Slate widget exists; SynchronizeProperties pushes the stored values once it does.
 * Padding and alignment live both here and in the content slot, and either side's setter updates
 * the other. RebuildWidget creates the Slate widget and ReleaseSlateResources lets it go.
 */
#include "Components/BackgroundBlur.h"

#include "Components/BackgroundBlurSlot.h"
#include "Templates/Casts.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SBackgroundBlur.h"

void UBackgroundBlur::SetBlurStrength(float InStrength)
{
	BlurStrength = InStrength;
	if (MyBackgroundBlur)
	{
		MyBackgroundBlur->SetBlurStrength(BlurStrength);
	}
}

void UBackgroundBlur::SetApplyAlphaToBlur(bool bInApplyAlphaToBlur)
{
	bApplyAlphaToBlur = bInApplyAlphaToBlur;
	if (MyBackgroundBlur)
	{
		MyBackgroundBlur->SetApplyAlphaToBlur(bApplyAlphaToBlur);
	}
}

void UBackgroundBlur::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	if (UBackgroundBlurSlot* ContentSlot = Cast<UBackgroundBlurSlot>(GetContentSlot()))
	{
		// Without this copy the slot's next SynchronizeProperties would write its old padding back
		// over the new one.
		ContentSlot->Padding = InPadding;
	}
	if (MyBackgroundBlur)
	{
		MyBackgroundBlur->SetPadding(Padding);
	}
}

void UBackgroundBlur::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (UBackgroundBlurSlot* ContentSlot = Cast<UBackgroundBlurSlot>(GetContentSlot()))
	{
		// Kept equal for the same reason as the padding.
		ContentSlot->HorizontalAlignment = InHorizontalAlignment;
	}
	if (MyBackgroundBlur)
	{
		MyBackgroundBlur->SetHAlign(HorizontalAlignment);
	}
}

void UBackgroundBlur::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (UBackgroundBlurSlot* ContentSlot = Cast<UBackgroundBlurSlot>(GetContentSlot()))
	{
		ContentSlot->VerticalAlignment = InVerticalAlignment;
	}
	if (MyBackgroundBlur)
	{
		MyBackgroundBlur->SetVAlign(VerticalAlignment);
	}
}

TSharedRef<SWidget> UBackgroundBlur::RebuildWidget()
{
	MyBackgroundBlur = SNew(SBackgroundBlur);
	if (UBackgroundBlurSlot* ContentSlot = Cast<UBackgroundBlurSlot>(GetContentSlot()))
	{
		// The slot puts the content into the new blur and pushes the layout; strength and alpha
		// follow in SynchronizeProperties.
		ContentSlot->BuildSlot(MyBackgroundBlur.ToSharedRef());
	}
	return MyBackgroundBlur.ToSharedRef();
}

void UBackgroundBlur::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// Before the Slate widget is built there is nothing to push to, and the values simply stay
	// stored.
	if (!MyBackgroundBlur)
	{
		return;
	}
	MyBackgroundBlur->SetBlurStrength(BlurStrength);
	MyBackgroundBlur->SetApplyAlphaToBlur(bApplyAlphaToBlur);
	MyBackgroundBlur->SetPadding(Padding);
	MyBackgroundBlur->SetHAlign(HorizontalAlignment);
	MyBackgroundBlur->SetVAlign(VerticalAlignment);
}

void UBackgroundBlur::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	if (UPanelSlot* ContentSlot = GetContentSlot(); ContentSlot && !bReleaseChildren)
	{
		// Even when the children keep their Slate widgets, the slot must drop its pointer to the
		// blur that is let go here.
		ContentSlot->ReleaseSlateResources(false);
	}
	MyBackgroundBlur.Reset();
}

UClass* UBackgroundBlur::GetSlotClass() const
{
	// AddChild makes its slots from this class, which the CastChecked in OnSlotAdded relies on.
	return UBackgroundBlurSlot::StaticClass();
}

void UBackgroundBlur::OnSlotAdded(UPanelSlot* InSlot)
{
	// The slot starts from the blur widget's own layout, which it then shares.
	UBackgroundBlurSlot* BlurSlot = CastChecked<UBackgroundBlurSlot>(InSlot);
	// The fields must be filled before BuildSlot, which synchronises the slot and so writes its
	// values back into this widget; otherwise the slot's defaults would replace the layout set
	// here.
	BlurSlot->Padding = Padding;
	BlurSlot->HorizontalAlignment = HorizontalAlignment;
	BlurSlot->VerticalAlignment = VerticalAlignment;
	if (MyBackgroundBlur)
	{
		BlurSlot->BuildSlot(MyBackgroundBlur.ToSharedRef());
	}
}

void UBackgroundBlur::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyBackgroundBlur)
	{
		// The removed child leaves the live Slate blur at once, without waiting for a rebuild.
		MyBackgroundBlur->SetContent(SNullWidget::NullWidget);
	}
}
