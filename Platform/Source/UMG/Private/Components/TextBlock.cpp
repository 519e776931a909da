/*
 * Stores the text, font, colour, wrapping and shadow settings of a text label and mirrors them
 * into an STextBlock. Each setter updates the stored value first and touches Slate only if the
 * widget is live. RebuildWidget makes a bare STextBlock, so everything set before then reaches it
 * through SynchronizeProperties.
 */
#include "Components/TextBlock.h"

#include "Styling/CoreStyle.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Text/STextBlock.h"

UTextBlock::UTextBlock()
	: Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 24.f))
{
}

void UTextBlock::SetText(const FText& InText)
{
	Text = InText;
	if (MyTextBlock)
	{
		MyTextBlock->SetText(Text);
	}
}

void UTextBlock::SetFont(const FSlateFontInfo& InFont)
{
	Font = InFont;
	if (MyTextBlock)
	{
		MyTextBlock->SetFont(Font);
	}
}

void UTextBlock::SetColorAndOpacity(const FSlateColor& InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	if (MyTextBlock)
	{
		MyTextBlock->SetColorAndOpacity(ColorAndOpacity);
	}
}

void UTextBlock::SetOpacity(float InOpacity)
{
	// Only alpha is replaced: (1, 0.5, 0, 1) with an opacity of 0.25 becomes (1, 0.5, 0, 0.25).
	// SetColorAndOpacity then does the storing and the push to Slate.
	FLinearColor Color = ColorAndOpacity.GetSpecifiedColor();
	Color.A = InOpacity;
	SetColorAndOpacity(FSlateColor(Color));
}

void UTextBlock::SetJustification(ETextJustify InJustification)
{
	Justification = InJustification;
	if (MyTextBlock)
	{
		MyTextBlock->SetJustification(Justification);
	}
}

void UTextBlock::SetAutoWrapText(bool bInAutoWrapText)
{
	bAutoWrapText = bInAutoWrapText;
	if (MyTextBlock)
	{
		MyTextBlock->SetAutoWrapText(bAutoWrapText);
	}
}

void UTextBlock::SetWrapTextAt(float InWrapTextAt)
{
	WrapTextAt = InWrapTextAt;
	if (MyTextBlock)
	{
		MyTextBlock->SetWrapTextAt(WrapTextAt);
	}
}

void UTextBlock::SetTextTransformPolicy(ETextTransformPolicy InTransformPolicy)
{
	TextTransformPolicy = InTransformPolicy;
	if (MyTextBlock)
	{
		MyTextBlock->SetTransformPolicy(TextTransformPolicy);
	}
}

void UTextBlock::SetTextOverflowPolicy(ETextOverflowPolicy InOverflowPolicy)
{
	OverflowPolicy = InOverflowPolicy;
	if (MyTextBlock)
	{
		MyTextBlock->SetOverflowPolicy(OverflowPolicy);
	}
}

void UTextBlock::SetShadowOffset(const FVector2D& InShadowOffset)
{
	ShadowOffset = InShadowOffset;
	PushShadow();
}

void UTextBlock::SetShadowColorAndOpacity(const FLinearColor& InShadowColorAndOpacity)
{
	ShadowColorAndOpacity = InShadowColorAndOpacity;
	PushShadow();
}

void UTextBlock::PushShadow()
{
	// The pushed offset depends on the shadow colour's alpha, so a change to either one has to
	// send both. With an offset of (2, 2) and alpha 0 Slate gets (0, 0), but ShadowOffset still
	// holds (2, 2) and comes back once alpha rises above zero.
	if (MyTextBlock)
	{
		// An invisible shadow must not make the text want more room than its glyphs.
		MyTextBlock->SetShadowOffset(ShadowColorAndOpacity.A > 0.f ? ShadowOffset : FVector2D::ZeroVector);
		MyTextBlock->SetShadowColorAndOpacity(ShadowColorAndOpacity);
	}
}

void UTextBlock::SetMinDesiredWidth(float InMinDesiredWidth)
{
	MinDesiredWidth = InMinDesiredWidth;
	if (MyTextBlock)
	{
		MyTextBlock->SetMinDesiredWidth(MinDesiredWidth);
	}
}

TSharedRef<SWidget> UTextBlock::RebuildWidget()
{
	MyTextBlock = SNew(STextBlock);
	return MyTextBlock.ToSharedRef();
}

void UTextBlock::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MyTextBlock)
	{
		return;
	}
	MyTextBlock->SetText(Text);
	MyTextBlock->SetFont(Font);
	MyTextBlock->SetColorAndOpacity(ColorAndOpacity);
	// The shadow goes through PushShadow here too, so that a rebuilt widget follows the same
	// zero-alpha rule.
	PushShadow();
	MyTextBlock->SetJustification(Justification);
	MyTextBlock->SetAutoWrapText(bAutoWrapText);
	MyTextBlock->SetWrapTextAt(WrapTextAt);
	MyTextBlock->SetMinDesiredWidth(MinDesiredWidth);
	MyTextBlock->SetTransformPolicy(TextTransformPolicy);
	MyTextBlock->SetOverflowPolicy(OverflowPolicy);
}

void UTextBlock::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// From here on the setters only store, until the next RebuildWidget.
	MyTextBlock.Reset();
}
