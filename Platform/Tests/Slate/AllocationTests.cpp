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

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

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

// A card that moves through its items sets a new text on every change; text of about the same
// length is wrapped and shown again in the memory the last one used.
TEST_F(FSlateAllocationTest, TextChangedEveryFrameAllocatesNothingOnceWarm)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 16.f);
	const FText Texts[] = {FText::FromString(TEXT("Season 1 brings two new harbours")), FText::FromString(TEXT("Season 2 brings three new ships"))};
	TSharedRef<STextBlock> Wrapping = SNew(STextBlock).Font(Font).AutoWrapText(true);
	TSharedRef<STextBlock> Shouting = SNew(STextBlock).Font(Font).TransformPolicy(ETextTransformPolicy::ToUpper);
	SetContent(SNew(SHorizontalBox) +
			   SHorizontalBox::Slot().AutoWidth()[SNew(SBox).WidthOverride(180.f)[SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[Wrapping] +
																				  SVerticalBox::Slot().AutoHeight()[Shouting]]]);
	int32 Shown = 0;
	const auto Next = [&]()
	{
		Shown = 1 - Shown;
		Wrapping->SetText(Texts[Shown]);
		Shouting->SetText(Texts[Shown]);
		Frame(1);
	};
	for (int32 Warm = 0; Warm < 4; ++Warm)
	{
		Next();
	}
	ASSERT_GT(Wrapping->GetDesiredSize().Y, Shouting->GetDesiredSize().Y) << "the narrow box wraps the text";

	const FAllocationCounter::FScope Allocations;
	for (int32 Change = 0; Change < 10; ++Change)
	{
		Next();
	}
	EXPECT_EQ(Allocations.GetAllocations(), 0);
}

namespace
{
	// Takes focus when the pointer enters it, as a menu's pointed control does: focus moves from
	// inside the hover change, an event routed within another.
	class SFocusOnEnter : public SProbe
	{
	public:
		void OnMouseEnter(const FGeometry& Geometry, const FPointerEvent& Event) override
		{
			SProbe::OnMouseEnter(Geometry, Event);
			FSlateApplication::Get().SetUserFocus(0, SharedThis(this), EFocusCause::Mouse);
		}
	};
}

// The paths a pointer move is routed along, and those of the hover and focus changes it makes,
// are kept between events: once warm the moves allocate nothing, each change still reaches the
// widgets it should, and no kept path holds on to a widget that left the window.
TEST_F(FSlateAllocationTest, PointerMovesBetweenWidgetsThatTakeFocusAllocateNothingAndKeepNoWidgetAlive)
{
	FEventLog Log;
	TSharedRef<SFocusOnEnter> Left = SNew(SFocusOnEnter).Name("left").Log(&Log);
	TSharedRef<SFocusOnEnter> Right = SNew(SFocusOnEnter).Name("right").Log(&Log);
	SetContent(SNew(SBox).HAlign(HAlign_Center).VAlign(VAlign_Center)[SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[Left] + SHorizontalBox::Slot().AutoWidth().Padding(20.f, 0.f)[Right]]);
	Frame(2);
	const FVector2D Points[2] = {Left->GetCachedGeometry().LocalToAbsolute(FVector2D(50.f, 20.f)),
								 Right->GetCachedGeometry().LocalToAbsolute(FVector2D(50.f, 20.f))};
	const FPointerEvent Moves[2] = {MouseEvent(Points[0], EKeys::Invalid), MouseEvent(Points[1], EKeys::Invalid)};
	for (int32 Warm = 0; Warm < 4; ++Warm)
	{
		App().ProcessMouseMoveEvent(Moves[Warm % 2]);
		Frame(1);
	}
	Log.clear();
	// The log's own growth is not the moves'.
	Log.reserve(64);
	int64 Allocations = 0;
	for (int32 Move = 0; Move < 6; ++Move)
	{
		const FAllocationCounter::FScope Scope;
		App().ProcessMouseMoveEvent(Moves[Move % 2]);
		Allocations += Scope.GetAllocations();
		Frame(1);
	}
	EXPECT_EQ(Allocations, 0);
	EXPECT_EQ(Log, (FEventLog{"right:leave", "left:enter", "right:blur", "left:focus", "left:leave", "right:enter", "left:blur", "right:focus", "right:leave",
							  "left:enter", "right:blur", "left:focus", "left:leave", "right:enter", "left:blur", "right:focus", "right:leave", "left:enter",
							  "right:blur", "left:focus", "left:leave", "right:enter", "left:blur", "right:focus"}));
	EXPECT_TRUE(Right->HasKeyboardFocus());

	const TWeakPtr<SWidget> WeakLeft = Left;
	const TWeakPtr<SWidget> WeakRight = Right;
	SetContent(SNew(SBox));
	Frame(1);
	App().ProcessMouseMoveEvent(MouseEvent(FVector2D(10.f, 10.f), EKeys::Invalid));
	Left = SNew(SFocusOnEnter);
	Right = SNew(SFocusOnEnter);
	EXPECT_FALSE(WeakLeft.IsValid());
	EXPECT_FALSE(WeakRight.IsValid());
}

// The counter stands in for every form of new and delete; a form it missed would go uncounted
// here and, in a sanitizer build, be freed by a deallocator of another family.
TEST(AllocationCounter, EveryFormOfNewIsCountedAlignedAndFreedByItsDelete)
{
	constexpr std::size_t Wide = 64;
	struct FCase
	{
		const char* Name;
		std::size_t Alignment;
		void* (*Allocate)(std::size_t);
		void (*Release)(void*, std::size_t);
	};
	const FCase Cases[] = {
		{"plain", alignof(std::max_align_t), [](std::size_t Size)
		 { return ::operator new(Size); },
		 [](void* Ptr, std::size_t)
		 { ::operator delete(Ptr); }},
		{"plain sized", alignof(std::max_align_t), [](std::size_t Size)
		 { return ::operator new(Size); },
		 [](void* Ptr, std::size_t Size)
		 { ::operator delete(Ptr, Size); }},
		{"array", alignof(std::max_align_t), [](std::size_t Size)
		 { return ::operator new[](Size); },
		 [](void* Ptr, std::size_t)
		 { ::operator delete[](Ptr); }},
		{"array sized", alignof(std::max_align_t), [](std::size_t Size)
		 { return ::operator new[](Size); },
		 [](void* Ptr, std::size_t Size)
		 { ::operator delete[](Ptr, Size); }},
		{"nothrow", alignof(std::max_align_t), [](std::size_t Size)
		 { return ::operator new(Size, std::nothrow); },
		 [](void* Ptr, std::size_t)
		 { ::operator delete(Ptr, std::nothrow); }},
		{"array nothrow", alignof(std::max_align_t), [](std::size_t Size)
		 { return ::operator new[](Size, std::nothrow); },
		 [](void* Ptr, std::size_t)
		 { ::operator delete[](Ptr, std::nothrow); }},
		{"aligned", Wide, [](std::size_t Size)
		 { return ::operator new(Size, std::align_val_t(Wide)); },
		 [](void* Ptr, std::size_t)
		 { ::operator delete(Ptr, std::align_val_t(Wide)); }},
		{"aligned sized", Wide, [](std::size_t Size)
		 { return ::operator new(Size, std::align_val_t(Wide)); },
		 [](void* Ptr, std::size_t Size)
		 { ::operator delete(Ptr, Size, std::align_val_t(Wide)); }},
		{"aligned array", Wide, [](std::size_t Size)
		 { return ::operator new[](Size, std::align_val_t(Wide)); },
		 [](void* Ptr, std::size_t Size)
		 { ::operator delete[](Ptr, Size, std::align_val_t(Wide)); }},
		{"aligned nothrow", Wide, [](std::size_t Size)
		 { return ::operator new(Size, std::align_val_t(Wide), std::nothrow); },
		 [](void* Ptr, std::size_t)
		 { ::operator delete(Ptr, std::align_val_t(Wide), std::nothrow); }},
		{"aligned array nothrow", Wide, [](std::size_t Size)
		 { return ::operator new[](Size, std::align_val_t(Wide), std::nothrow); },
		 [](void* Ptr, std::size_t)
		 { ::operator delete[](Ptr, std::align_val_t(Wide), std::nothrow); }},
	};
	// A size that is no multiple of the wide alignment, and an empty request.
	for (const std::size_t Size : {std::size_t(0), std::size_t(3), std::size_t(100)})
	{
		for (const FCase& Case : Cases)
		{
			SCOPED_TRACE(testing::Message() << Case.Name << ", " << Size << " bytes");
			const FAllocationCounter::FScope Allocations;
			void* Ptr = Case.Allocate(Size);
			EXPECT_EQ(Allocations.GetAllocations(), 1);
			ASSERT_NE(Ptr, nullptr);
			EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Ptr) % Case.Alignment, 0u);
			std::memset(Ptr, 0xAB, Size);
			Case.Release(Ptr, Size);
		}
	}

	// Library code reaches the nothrow form too: a stable sort takes its buffer through it.
	std::vector<int32> Values(1000);
	for (int32 I = 0; I < 1000; ++I)
	{
		Values[(size_t)I] = (I * 7919) % 1000;
	}
	const FAllocationCounter::FScope Allocations;
	std::stable_sort(Values.begin(), Values.end());
	EXPECT_GE(Allocations.GetAllocations(), 1);
	EXPECT_TRUE(std::is_sorted(Values.begin(), Values.end()));
}
