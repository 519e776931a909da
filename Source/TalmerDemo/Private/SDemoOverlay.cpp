/*
 * Draws a title, a line of map text and a box that shows the last key pressed. The overlay's
 * Construct builds the key box as its child; the box stores each key name in LastKey, and its text
 * lambda reads that back when Slate asks for the text.
 */
#include "SDemoOverlay.h"

#include "Brushes/SlateColorBrush.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	const FSlateColorBrush& BackgroundBrush()
	{
		// SBorder keeps only a pointer to its brush, so the brush is static to outlive the widgets
		// that draw with it.
		static const FSlateColorBrush Brush(FLinearColor(0.02f, 0.03f, 0.06f, 1.f));
		return Brush;
	}

	const FSlateColorBrush& BoxBrush()
	{
		// White leaves the border's tint unchanged when the two are multiplied, so the focus
		// colours show as given.
		static const FSlateColorBrush Brush(FLinearColor::White);
		return Brush;
	}
}

void SDemoKeyBox::Construct(const FArguments& InArgs)
{
	ChildSlot
		[SNew(SBorder)
			 .BorderImage(&BoxBrush())
			 // Brighter while it has focus, so a player sees where typing goes.
			 .BorderBackgroundColor_Lambda([this]
										   { return FSlateColor(HasKeyboardFocus() ? FLinearColor(0.10f, 0.35f, 0.75f, 1.f) : FLinearColor(0.12f, 0.14f, 0.20f, 1.f)); })
			 .Padding(FMargin(16.f, 10.f))
				 [SNew(STextBlock)
					  .Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 20.f))
					  .ColorAndOpacity(FSlateColor(FLinearColor::White))
					  .Text_Lambda([this]
								   { return FText::FromString(LastKey.IsEmpty() ? FString(TEXT("Type a key")) : FString(TEXT("Last key: ")) + LastKey); })]];
}

FReply SDemoKeyBox::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	// Stored even though the reply is unhandled, so the key goes on to the parent widgets after
	// being shown.
	LastKey = InKeyEvent.GetKey().GetDisplayName().ToString();
	return FReply::Unhandled();
}

void SDemoOverlay::Construct(const FArguments& InArgs)
{
	// The map text is taken from the arguments once, here, whereas the key box polls its text and
	// colour through lambdas.
	ChildSlot
		[SNew(SBorder)
			 .BorderImage(&BackgroundBrush())
			 .Padding(FMargin(48.f, 40.f))
				 [SNew(SVerticalBox) +
				  SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.f, 0.f, 0.f, 12.f))
					  [SNew(STextBlock)
						   .Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 40.f))
						   .ColorAndOpacity(FSlateColor(FLinearColor(0.95f, 0.75f, 0.25f, 1.f)))
						   .Text(FText::FromString(TEXT("Talmer Demo")))] +
				  SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.f, 0.f, 0.f, 24.f))
					  [SNew(STextBlock)
						   .Font(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 18.f))
						   .ColorAndOpacity(FSlateColor(FLinearColor(0.8f, 0.85f, 0.9f, 1.f)))
						   .Text(InArgs._MapText)] +
				  SVerticalBox::Slot().AutoHeight().HAlign(HAlign_Left)
					  [SAssignNew(KeyBox, SDemoKeyBox)]]];
}
