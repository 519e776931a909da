/*
 * Stores a progress bar's value, colours and style and forwards them to a Slate bar while one
 * exists. Percent and marquee mode share one Slate value, so both setters go through PushPercent,
 * which also runs last when SynchronizeProperties replays everything.
 */
#include "Components/ProgressBar.h"

#include "Slate/TextureBrushResolver.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Notifications/SProgressBar.h"

void UProgressBar::SetPercent(float InPercent)
{
	// Kept as given and clamped only when pushed: 1.5 stays 1.5 here but is shown as 1. It also
	// survives marquee mode, so the bar returns to it when marquee is turned off.
	Percent = InPercent;
	PushPercent();
}

void UProgressBar::SetIsMarquee(bool bInIsMarquee)
{
	bIsMarquee = bInIsMarquee;
	PushPercent();
}

void UProgressBar::PushPercent()
{
	if (MyProgressBar)
	{
		// No percentage is what makes the Slate bar run its marquee.
		MyProgressBar->SetPercent(bIsMarquee ? TOptional<float>() : TOptional<float>(FMath::Clamp(Percent, 0.f, 1.f)));
	}
}

void UProgressBar::SetFillColorAndOpacity(const FLinearColor& InColor)
{
	FillColorAndOpacity = InColor;
	if (MyProgressBar)
	{
		MyProgressBar->SetFillColorAndOpacity(FSlateColor(FillColorAndOpacity));
	}
}

void UProgressBar::SetBarFillType(EProgressBarFillType InBarFillType)
{
	BarFillType = InBarFillType;
	if (MyProgressBar)
	{
		MyProgressBar->SetBarFillType(BarFillType);
	}
}

void UProgressBar::SetWidgetStyle(const FProgressBarStyle& InStyle)
{
	WidgetStyle = InStyle;
	if (MyProgressBar)
	{
		// Slate is given the address of the member, as InStyle need not outlive this call.
		MyProgressBar->SetStyle(&WidgetStyle);
	}
}

TSharedRef<SWidget> UProgressBar::RebuildWidget()
{
	MyProgressBar = SNew(SProgressBar);
	return MyProgressBar.ToSharedRef();
}

void UProgressBar::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	TextureBrushResolver::EnsureRegistered();
	if (!MyProgressBar)
	{
		return;
	}
	MyProgressBar->SetStyle(&WidgetStyle);
	MyProgressBar->SetBarFillType(BarFillType);
	MyProgressBar->SetFillColorAndOpacity(FSlateColor(FillColorAndOpacity));
	MyProgressBar->SetBorderPadding(BorderPadding);
	PushPercent();
}

void UProgressBar::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyProgressBar.Reset();
}
