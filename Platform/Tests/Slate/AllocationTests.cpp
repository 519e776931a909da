#include "SlateTestWidgets.h"

#include "Styling/CoreStyle.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Every C++ allocation of this test program is counted, so a test can assert that a steady frame
// allocates nothing.
namespace
{
	std::atomic<int64> GAllocations{0};
}

void* operator new(std::size_t Size)
{
	++GAllocations;
	if (void* Ptr = std::malloc(Size ? Size : 1))
	{
		return Ptr;
	}
	throw std::bad_alloc();
}
void* operator new[](std::size_t Size)
{
	return ::operator new(Size);
}
void operator delete(void* Ptr) noexcept
{
	std::free(Ptr);
}
void operator delete[](void* Ptr) noexcept
{
	std::free(Ptr);
}
void operator delete(void* Ptr, std::size_t) noexcept
{
	std::free(Ptr);
}
void operator delete[](void* Ptr, std::size_t) noexcept
{
	std::free(Ptr);
}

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

	const int64 Before = GAllocations.load();
	Frame(10);
	EXPECT_EQ(GAllocations.load() - Before, 0);
}
