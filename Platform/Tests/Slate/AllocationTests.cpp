#include "SlateTestWidgets.h"

#include "AllocationCounter.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

TALMER_DEFINE_ALLOCATION_COUNTER()

using FSlateAllocationTest = FSlateTest;

TEST_F(FSlateAllocationTest, ASteadyFrameOfAMixedTreeAllocatesNothing)
{
	static const FSlateColorBrush White(FLinearColor::White);
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 12.f);
	const FText Counter = FText::AsCultureInvariant(FString(TEXT("0")));
	TSharedRef<SScrollBox> List = SNew(SScrollBox);
	for (int32 Row = 0; Row < 40; ++Row)
	{
		List->AddSlot()[SNew(SBorder).BorderImage(&White).Padding(4.f)[SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[SNew(SImage).Image(&White)] +
																	   SHorizontalBox::Slot().FillWidth(1.f)[SNew(STextBlock).Font(Font).Text(FText::FromString(TEXT("Row label")))] +
																	   SHorizontalBox::Slot().AutoWidth()[SNew(STextBlock).Font(Font).Text_Lambda([&Counter]
																																				  { return Counter; })]]];
	}
	TSharedRef<SProbe> Hovered = Probe("hovered", nullptr);
	SetContent(SNew(SOverlay) + SOverlay::Slot()[List] + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Top)[Hovered]);
	MoveMouse(FVector2D(1900.f, 10.f));
	Frame(3);

	const FAllocationCounter::FScope Allocations;
	Frame(10);
	EXPECT_EQ(Allocations.GetAllocations(), 0);
}
