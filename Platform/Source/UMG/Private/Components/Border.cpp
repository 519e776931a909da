/*
 * Drives a Slate border with a background brush, colours and a single child. Setters store first
 * and push to the Slate border if there is one; SynchronizeProperties pushes everything again.
 * Padding and alignment are kept equal here and in the content slot. The Slate border points at
 * this widget's Background, so ReleaseSlateResources has to cut that link before it lets the
 * border go.
 */
#include "Components/Border.h"

#include "Components/BorderSlot.h"
#include "Engine/Texture2D.h"
#include "Slate/TextureBrushResolver.h"
#include "Templates/Casts.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SBorder.h"

void UBorder::SetBrush(const FSlateBrush& InBrush)
{
	Background = InBrush;
	BrushResource = Background.GetResourceObject();
	if (MyBorder)
	{
		// Slate gets the address of the member, not of InBrush, so the caller's brush may go away
		// after the call.
		MyBorder->SetBorderImage(&Background);
	}
}

void UBorder::SetBrushFromTexture(UTexture2D* Texture)
{
	Background.SetResourceObject(Texture);
	// Passing the member back in makes the assignment in SetBrush a self-assignment; the call
	// serves to refresh BrushResource and the Slate image. The brush's other settings stay as they
	// were.
	SetBrush(Background);
}

void UBorder::SetBrushColor(const FLinearColor& InBrushColor)
{
	BrushColor = InBrushColor;
	if (MyBorder)
	{
		// Colours the border image only; the content is tinted by SetContentColorAndOpacity.
		MyBorder->SetBorderBackgroundColor(FSlateColor(BrushColor));
	}
}

void UBorder::SetContentColorAndOpacity(const FLinearColor& InContentColorAndOpacity)
{
	ContentColorAndOpacity = InContentColorAndOpacity;
	if (MyBorder)
	{
		MyBorder->SetColorAndOpacity(ContentColorAndOpacity);
	}
}

void UBorder::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	if (UBorderSlot* ContentSlot = Cast<UBorderSlot>(GetContentSlot()))
	{
		// The slot would otherwise bring its old padding back when it next synchronises.
		ContentSlot->Padding = InPadding;
	}
	if (MyBorder)
	{
		MyBorder->SetPadding(Padding);
	}
}

void UBorder::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	if (UBorderSlot* ContentSlot = Cast<UBorderSlot>(GetContentSlot()))
	{
		ContentSlot->HorizontalAlignment = InHorizontalAlignment;
	}
	if (MyBorder)
	{
		MyBorder->SetHAlign(HorizontalAlignment);
	}
}

void UBorder::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	if (UBorderSlot* ContentSlot = Cast<UBorderSlot>(GetContentSlot()))
	{
		ContentSlot->VerticalAlignment = InVerticalAlignment;
	}
	if (MyBorder)
	{
		MyBorder->SetVAlign(VerticalAlignment);
	}
}

void UBorder::SetDesiredSizeScale(const FVector2D& InScale)
{
	DesiredSizeScale = InScale;
	if (MyBorder)
	{
		// Scales the size the border asks for, not what it draws: with (2, 1) a desired 100 by 40
		// becomes 200 by 40.
		MyBorder->SetDesiredSizeScale(DesiredSizeScale);
	}
}

TSharedRef<SWidget> UBorder::RebuildWidget()
{
	MyBorder = SNew(SBorder);
	if (UBorderSlot* ContentSlot = Cast<UBorderSlot>(GetContentSlot()))
	{
		// Attaches the content and pushes the shared layout; brush, colours and scale wait for
		// SynchronizeProperties.
		ContentSlot->BuildSlot(MyBorder.ToSharedRef());
	}
	return MyBorder.ToSharedRef();
}

void UBorder::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// Runs on every synchronisation, before the brush is handed to Slate, and also when there is
	// no Slate border yet.
	TextureBrushResolver::EnsureRegistered();
	// Background can be changed as a plain property without SetBrush, so its resource is read
	// again.
	BrushResource = Background.GetResourceObject();
	if (!MyBorder)
	{
		return;
	}
	MyBorder->SetBorderImage(&Background);
	MyBorder->SetBorderBackgroundColor(FSlateColor(BrushColor));
	MyBorder->SetColorAndOpacity(ContentColorAndOpacity);
	MyBorder->SetPadding(Padding);
	MyBorder->SetHAlign(HorizontalAlignment);
	MyBorder->SetVAlign(VerticalAlignment);
	MyBorder->SetDesiredSizeScale(DesiredSizeScale);
}

void UBorder::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	if (UPanelSlot* ContentSlot = GetContentSlot(); ContentSlot && !bReleaseChildren)
	{
		// With the children kept, the slot still has to forget the Slate border released below.
		ContentSlot->ReleaseSlateResources(false);
	}
	// The Slate border may be held elsewhere after this widget is gone: it must not keep our brush.
	if (MyBorder)
	{
		MyBorder->SetBorderImage(nullptr);
	}
	MyBorder.Reset();
}

UClass* UBorder::GetSlotClass() const
{
	return UBorderSlot::StaticClass();
}

void UBorder::OnSlotAdded(UPanelSlot* InSlot)
{
	// The slot starts from the border's own layout, which it then shares.
	UBorderSlot* BorderSlot = CastChecked<UBorderSlot>(InSlot);
	// Order matters: BuildSlot ends by copying the slot's layout into the border, so the slot must
	// hold the border's values by then.
	BorderSlot->Padding = Padding;
	BorderSlot->HorizontalAlignment = HorizontalAlignment;
	BorderSlot->VerticalAlignment = VerticalAlignment;
	if (MyBorder)
	{
		BorderSlot->BuildSlot(MyBorder.ToSharedRef());
	}
}

void UBorder::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyBorder)
	{
		// The null widget stands in for the content, so the live border no longer holds the
		// removed child's Slate widget.
		MyBorder->SetContent(SNullWidget::NullWidget);
	}
}
