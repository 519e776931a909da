/*
 * Drives the news screen and the news banner in a running game and checks what a player would see,
 * hear and open. Each test puts items into the project settings or the news subsystem, opens a
 * widget, sends keys or clicks, ticks frames, and only then reads the widget's state. The tick in
 * between matters, because focus, rebuilt cards and animations settle in later frames. The
 * fixtures share the project's default settings object, the recorded URLs and the list of sounds
 * heard, so their set-up puts known values there first.
 */
#include "AllocationCounter.h"
#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Texture2D.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerNewsBanner.h"
#include "Frontend/TalmerNewsScreen.h"
#include "Frontend/TalmerNewsSubsystem.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformProcess.h"
#include "ImageUtils.h"
#include "Menu/TalmerMenu.h"
#include "Style/TalmerColorPalette.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerLibrary.h"
#include "TalmerNewsTestServer.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerKitTestTypes.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
	// The index goes into all three texts, so a check that fails shows which item was on screen
	// instead of the expected one. Without a second argument the item has no link.
	FTalmerNewsItem MakeItem(int32 Index, const FString& Link = FString())
	{
		FTalmerNewsItem Item;
		Item.Title = FText::FromString(FString::Printf(TEXT("Title %d"), Index));
		Item.Tag = FText::FromString(FString::Printf(TEXT("Tag %d"), Index));
		Item.Body = FText::FromString(FString::Printf(TEXT("Body %d"), Index));
		Item.LinkUrl = Link;
		return Item;
	}

	TArray<FTalmerNewsItem> MakeItems(int32 Count)
	{
		TArray<FTalmerNewsItem> Items;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// Even items get a link and odd ones none: of five items, 0, 2 and 4 have one, 1 and 3
			// do not. Stepping from one card to the next therefore flips the link button.
			Items.Add(MakeItem(Index, Index % 2 ? FString() : FString::Printf(TEXT("https://example.com/news/%d"), Index)));
		}
		return Items;
	}

	::testing::AssertionResult ColorNear(const FLinearColor& Actual, const FLinearColor& Expected)
	{
		// The tolerance holds for each of the four channels, alpha included, so a colour with the
		// wrong opacity is not near.
		if (Actual.Equals(Expected, 1e-3f))
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "(" << Actual.R << ", " << Actual.G << ", " << Actual.B << ", " << Actual.A << ") is not (" << Expected.R << ", " << Expected.G
											 << ", " << Expected.B << ", " << Expected.A << ")";
	}

	FLinearColor BrushTint(const UImage* Image)
	{
		// A missing image yields a transparent colour, so the comparison that follows fails with a
		// message instead of crashing the run.
		return Image ? Image->GetBrush().TintColor.GetSpecifiedColor() : FLinearColor::Transparent;
	}

	FString TextOf(const UTextBlock* Text)
	{
		return Text ? Text->GetText().ToString() : FString(TEXT("<missing>"));
	}
}

// A player in the gameplay map whose project ships news items of its own.
class FTalmerNewsWidgetTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal failure in the base set-up only returns from that function. Without this check
		// the lines below would go on to use a world and a player that may not be there.
		if (HasFatalFailure())
		{
			return;
		}
		// A fixed viewport keeps pointer positions given in pixels, and the captured frame that is
		// compared with a stored picture, the same on each run.
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		// The base style is handed out as const; the cast lets the test put a sound of its own in
		// the Confirm slot.
		UTalmerStyle* Style = const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("ConfirmWave")));
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Sound, USoundBase*)
											  { Heard.Add(Sound); });
		Project()->News = MakeItems(5);
		// With no feed address the five project items are the whole list, and tests that index
		// cards 0 to 4 rely on that.
		Project()->NewsUrl.Reset();
		TalmerMenu::SetPauseMenuEnabled(Menu(), false);
		FPlatformProcess::ResetForTests();
		TickFrames(2);
	}

	// This is the class default object, a single shared instance, so a field set through it is
	// seen by whatever reads the project's defaults. Tests change it before they place or open the
	// widget that depends on it.
	static UTalmerProjectSettings* Project() { return GetMutableDefault<UTalmerProjectSettings>(); }
	UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }
	UTalmerNewsSubsystem* News() const { return UTalmerNewsSubsystem::Get(GetWorld()); }

	// Runs 0.6 seconds after opening so that focus has settled, then drops the sounds heard so
	// far; what Heard holds afterwards comes from the test's own input. The result is null when no
	// news screen came up, which callers assert on first.
	UTalmerNewsScreen* OpenNews(int32 Item)
	{
		UTalmerNewsScreen* Screen = Cast<UTalmerNewsScreen>(TalmerMenu::OpenNews(Menu(), Item));
		TickSeconds(0.6);
		Heard.Reset();
		return Screen;
	}

	template <typename PredicateType>
	bool TickUntil(PredicateType Predicate)
	{
		// The limit is ten seconds of real time, because answers from the loopback server arrive
		// in real time however little the game's clock advances.
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		// Short frames: the transfers' time-outs run on the virtual clock.
		while (!Predicate() && std::chrono::steady_clock::now() < Deadline)
		{
			Game().TickOnce(0.001);
		}
		// Asks once more, so a condition that came true in the very last tick still counts and a
		// time-out reports false.
		return Predicate();
	}

	// Sounds in the order they were played. OpenNews empties it; the banner tests, which do not
	// call that, see everything since set-up.
	TArray<ETalmerUISound> Heard;
};

TEST_F(FTalmerNewsWidgetTest, TheScreenOpensAtTheAskedItemWithItsCardFocused)
{
	struct FCase
	{
		// The index passed to the open request, which may lie outside the list.
		int32 Asked;
		int32 Selected;
	};
	// Outside the list nothing is selected by the request; the first card takes focus and so selects itself.
	for (const FCase& Case : {FCase{2, 2}, FCase{4, 4}, FCase{0, 0}, FCase{9, 0}, FCase{-1, 0}})
	{
		UTalmerNewsScreen* Screen = OpenNews(Case.Asked);
		ASSERT_NE(Screen, nullptr);
		// The request is used up by the opening: once the screen is there the pending item is 0
		// again, so a later plain opening does not land on an old index.
		EXPECT_EQ(TalmerMenu::GetPendingNewsItem(Menu()), 0) << Case.Asked;
		EXPECT_EQ(Screen->GetSelectedIndex(), Case.Selected) << Case.Asked;
		ASSERT_EQ(Screen->ItemButtons.Num(), 5);
		EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->ItemButtons[Case.Selected]) << Case.Asked;
		for (int32 Card = 0; Card < 5; ++Card)
		{
			// Checks each card against the selected index, so a second card left marked as
			// selected fails as well as an unmarked right one.
			EXPECT_EQ(Screen->ItemButtons[Card]->IsSelected(), Card == Case.Selected) << Case.Asked << " card " << Card;
			EXPECT_EQ(Screen->ItemButtons[Card]->Label.ToString(), FString::Printf(TEXT("Title %d"), Card));
			EXPECT_EQ(Screen->ItemButtons[Card]->Detail.ToString(), FString::Printf(TEXT("Tag %d"), Card));
		}
		EXPECT_EQ(TextOf(Screen->DetailTitle), FString::Printf(TEXT("Title %d"), Case.Selected)) << Case.Asked;
		EXPECT_EQ(TextOf(Screen->DetailTag), FString::Printf(TEXT("Tag %d"), Case.Selected)) << Case.Asked;
		EXPECT_EQ(TextOf(Screen->DetailBody), FString::Printf(TEXT("Body %d"), Case.Selected)) << Case.Asked;
		// The next pass must start from a closed screen, so the closing gets its time to finish
		// before the loop opens again.
		TalmerMenu::CloseAllScreens(Menu());
		TickSeconds(0.6);
	}
}

TEST_F(FTalmerNewsWidgetTest, NavigatingAndClickingCardsSelectsThemAndTheLinkFollows)
{
	UTalmerNewsScreen* Screen = OpenNews(0);
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->LinkButton->GetVisibility(), ESlateVisibility::Visible) << "item 0 has a link";

	FUITestHelpers::TapKey(EKeys::Down);
	TickFrames(2);
	EXPECT_EQ(Screen->GetSelectedIndex(), 1);
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->ItemButtons[1]);
	EXPECT_EQ(Screen->LinkButton->GetVisibility(), ESlateVisibility::Collapsed) << "item 1 has no link";
	EXPECT_TRUE(Screen->ItemButtons[1]->IsSelected());
	EXPECT_FALSE(Screen->ItemButtons[0]->IsSelected());

	// Jumps from card 1 to card 4, which shows that a click selects directly and not by steps as
	// the arrow key does.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->ItemButtons[4]));
	TickFrames(2);
	EXPECT_EQ(Screen->GetSelectedIndex(), 4);
	EXPECT_EQ(TextOf(Screen->DetailTitle), TEXT("Title 4"));

	// The valid range is 0 to 4, so 7 and -2 fall off either end. The screen ignores them and
	// neither wraps nor clamps.
	Screen->SelectItem(7);
	Screen->SelectItem(-2);
	EXPECT_EQ(Screen->GetSelectedIndex(), 4) << "outside the list nothing changes";

	TArray<FTalmerHint> Hints;
	Screen->GetHints(Hints);
	ASSERT_EQ(Hints.Num(), 2);
	EXPECT_EQ(Hints[0].Action, ETalmerMenuAction::Navigate);
	EXPECT_EQ(Hints[1].Action, ETalmerMenuAction::Back);
}

// An item's link is outside input (a feed, or a project typo): only web addresses the platform
// accepts are opened.
TEST_F(FTalmerNewsWidgetTest, ReadMoreOpensOnlyWebLinks)
{
	struct FCase
	{
		const TCHAR* Link;
		bool bOpens;
	};
	// The upper-case scheme has to pass, so letter case must not matter there, while the address
	// with a blank has to fail although its scheme is a web one. The other rows fail on the scheme
	// alone.
	const TArray<FCase> Cases = {
		{TEXT("https://example.com/patch-notes"), true},
		{TEXT("HTTP://example.com/a"), true},
		{TEXT("mailto:team@example.com"), false},
		{TEXT("file:///etc/passwd"), false},
		{TEXT("javascript:alert(1)"), false},
		{TEXT("https://example.com/a b"), false},
		{TEXT("steam://run/1"), false},
	};
	TArray<FTalmerNewsItem> Items;
	for (const FCase& Case : Cases)
	{
		// The item's number is the count before it is added, so item and row of the table share
		// one index and the loop below can use it for both.
		Items.Add(MakeItem(Items.Num(), Case.Link));
	}
	News()->SetNews(Items);
	UTalmerNewsScreen* Screen = OpenNews(0);
	ASSERT_NE(Screen, nullptr);
	for (int32 Index = 0; Index < Cases.Num(); ++Index)
	{
		// Empties the record on each pass; otherwise the address opened for the first row would be
		// counted again for the second.
		FPlatformProcess::ResetForTests();
		Screen->SelectItem(Index);
		TickFrames(2);
		EXPECT_EQ(Screen->LinkButton->GetVisibility(), Cases[Index].bOpens ? ESlateVisibility::Visible : ESlateVisibility::Collapsed) << TCHAR_TO_UTF8(Cases[Index].Link);
		// A click on the button, or the link taken however the button was reached.
		if (Cases[Index].bOpens)
		{
			ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->LinkButton)) << Index;
		}
		else
		{
			// A collapsed button cannot be hit with the pointer, so its click is raised directly.
			// This shows that the handler refuses the link by itself and does not rely on the
			// button being hidden.
			Screen->LinkButton->Click();
		}
		TickFrames(2);
		const TArray<FRecordedURL> Opened = FPlatformProcess::GetRecordedURLs();
		EXPECT_EQ(Opened.Num(), Cases[Index].bOpens ? 1 : 0) << TCHAR_TO_UTF8(Cases[Index].Link);
		if (Cases[Index].bOpens && Opened.Num() == 1)
		{
			EXPECT_EQ(Opened[0].URL, Cases[Index].Link);
		}
		EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), Screen) << "the screen stays";
	}
}

TEST_F(FTalmerNewsWidgetTest, PicturelessItemsTakeThePaletteColourOfTheirPlace)
{
	News()->SetNews(MakeItems(10));
	UTalmerNewsScreen* Screen = OpenNews(9);
	ASSERT_NE(Screen, nullptr);
	// The palette has eight colours and wraps: item 9 takes 9 % 8 = 1, while item 3 below takes
	// colour 3 unchanged.
	EXPECT_TRUE(ColorNear(BrushTint(Screen->DetailImage), TalmerUI::ColorPalette[1]));
	EXPECT_EQ(Screen->DetailImage->GetBrush().ImageSize, FVector2D(720.f, 280.f));
	Screen->SelectItem(3);
	EXPECT_TRUE(ColorNear(BrushTint(Screen->DetailImage), TalmerUI::ColorPalette[3]));
	// The profile pictures of the settings share the same eight colours.
	for (int32 Index = -9; Index < 17; ++Index)
	{
		// The range runs from below zero to past two full rounds of eight, so both functions must
		// agree on negative indices and on each wrap.
		EXPECT_TRUE(ColorNear(TalmerUI::GetBuiltInProfileIconTint(Index), TalmerUI::GetPaletteColor(Index))) << Index;
	}
}

// A picture landing rebuilds the cards; focus must stay on the card of the same item, in the new
// tree, so that navigation still works.
TEST_F(FTalmerNewsWidgetTest, ADownloadedPictureShowsAtOnceAndFocusStaysOnItsCard)
{
	FNewsTestServer Server;
	std::string Feed = "[";
	for (int32 Index = 0; Index < 3; ++Index)
	{
		// Only the middle item names a picture, and a comma goes before each item but the first to
		// keep the array valid JSON.
		Feed += std::string(Index ? "," : "") + "{\"title\":\"Feed " + std::to_string(Index) + "\",\"tag\":\"UPDATE\",\"body\":\"Patch notes for the season.\"" +
				(Index == 1 ? ",\"image\":\"" + std::string(TCHAR_TO_UTF8(*Server.Url("/art.png"))) + "\"" : std::string()) + "}";
	}
	Server.Serve("/feed.json", 200, Feed + "]");
	// 72 by 28 has the same proportions as the 720 by 280 detail picture.
	Server.Serve("/art.png", 200, FNewsTestServer::MakePng(72, 28, 230));
	// Held before the feed is asked for, so the picture cannot land until the screen is open and
	// its placeholder has been checked.
	Server.Hold("/art.png");
	// One project item stays and the feed adds three, which makes the four cards expected below.
	// Index 1 turns out to be the feed's pictured item, so the feed's items come before the
	// project's.
	Project()->News.SetNum(1);
	Project()->NewsUrl = Server.Url("/feed.json");
	// Called for its effect, since the result is dropped: it gets the feed loading.
	News()->GetNews();
	// One request for the picture means the feed has arrived and been read, and that the picture's
	// answer is now waiting on the server.
	ASSERT_TRUE(TickUntil([&]()
						  { return Server.CountRequests("/art.png") == 1; }));

	UTalmerNewsScreen* Screen = OpenNews(1);
	ASSERT_NE(Screen, nullptr);
	ASSERT_EQ(Screen->ItemButtons.Num(), 4);
	// Kept only to compare addresses. After the rebuild this card may be gone, so it must not be
	// dereferenced.
	UTalmerButton* OldCard = Screen->ItemButtons[1];
	ASSERT_EQ(FUITestHelpers::GetFocusedWidget(), OldCard);
	EXPECT_TRUE(ColorNear(BrushTint(Screen->DetailImage), TalmerUI::ColorPalette[1])) << "a placeholder until the picture is there";

	// Read before the release; read afterwards, it could already include the picture and the wait
	// below would never see it rise.
	const int32 Revision = News()->GetRevision();
	Server.ReleaseAll();
	ASSERT_TRUE(TickUntil([&]()
						  { return News()->GetRevision() > Revision; }));
	TickFrames(1);
	EXPECT_EQ(Screen->GetSelectedIndex(), 1);
	UTexture2D* Picture = News()->GetNews()[1].DownloadedImage;
	ASSERT_NE(Picture, nullptr);
	EXPECT_EQ(Screen->DetailImage->GetBrush().GetResourceObject(), Picture);
	ASSERT_EQ(Screen->ItemButtons.Num(), 4);
	UTalmerButton* NewCard = Screen->ItemButtons[1];
	EXPECT_NE(NewCard, OldCard) << "the cards were made anew";
	// Both are checked because they can differ: the screen may name the new card as its target
	// while the keyboard focus is still elsewhere.
	EXPECT_EQ(Screen->GetDesiredFocusTarget(), NewCard);
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), NewCard);
	EXPECT_TRUE(NewCard->IsSelected());

	FUITestHelpers::TapKey(EKeys::Down);
	TickFrames(2);
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->ItemButtons[2]) << "navigation goes on from the new card";
	EXPECT_EQ(Screen->GetSelectedIndex(), 2);

	// What the player sees with the picture, against a picture checked in with the tests.
	FUITestHelpers::TapKey(EKeys::Up);
	// Up returns to item 1, the one with the picture, and a second lets the highlight settle
	// before the frame is captured.
	TickSeconds(1.0);
	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/NewsScreenPicture.png"), 8, 0.005, Message))
		<< TCHAR_TO_UTF8(*Message);
}

// The banner on its own, as a screen would place it.
class FTalmerNewsBannerTest : public FTalmerNewsWidgetTest
{
protected:
	// Builds a host widget with a column as its root and the banner at the top left of it. The
	// tree is complete before the host goes on the screen, since that is when its Slate widgets
	// are made. News and rotation time should be set before the call, because the tick at the end
	// already runs the banner with them.
	UTalmerNewsBanner* Place()
	{
		UTalmerTestWidgetHost* Host = CreateWidget<UTalmerTestWidgetHost>(GetPlayerController());
		UVerticalBox* Column = Host->WidgetTree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Column"));
		Host->WidgetTree->RootWidget = Column;
		UTalmerNewsBanner* Banner = CreateWidget<UTalmerNewsBanner>(GetPlayerController());
		TalmerUI::AddChild(Column, Banner, HAlign_Left, VAlign_Top, FMargin(40.f));
		Host->AddToPlayerScreen(10);
		TickFrames(1);
		return Banner;
	}

	// Rests the pointer far from the banner.
	void PointAway() { FUITestHelpers::MoveMouseTo(FVector2D(1800.f, 1000.f)); }

	// One tint per dot in the order of the items. A child that is not an image gives transparent,
	// so the list keeps its length and the comparison fails at that index.
	TArray<FLinearColor> DotTints(UTalmerNewsBanner* Banner) const
	{
		TArray<FLinearColor> Tints;
		for (int32 Index = 0; Index < Banner->Dots->GetChildrenCount(); ++Index)
		{
			Tints.Add(BrushTint(Cast<UImage>(Banner->Dots->GetChildAt(Index))));
		}
		return Tints;
	}
};

TEST_F(FTalmerNewsBannerTest, RotatesOnItsTimerAndHoldsWhileHovered)
{
	Project()->NewsRotateSeconds = 2.f;
	News()->SetNews(MakeItems(3));
	PointAway();
	UTalmerNewsBanner* Banner = Place();
	EXPECT_EQ(Banner->GetCurrentItem(), 0);
	// Looked at half way through each item's time.
	TickSeconds(1.0);
	EXPECT_EQ(Banner->GetCurrentItem(), 0);
	TArray<int32> Shown;
	for (int32 Step = 0; Step < 4; ++Step)
	{
		TickSeconds(2.0);
		Shown.Add(Banner->GetCurrentItem());
	}
	// With two seconds per item the changes fall at 2, 4, 6 and 8 seconds, and the looks at 3, 5,
	// 7 and 9. That gives items 1, 2, then 0 after the wrap, then 1.
	EXPECT_EQ(Shown, TArray<int32>({1, 2, 0, 1}));
	EXPECT_EQ(TextOf(Banner->TitleText), TEXT("Title 1"));
	EXPECT_EQ(TextOf(Banner->TagText), TEXT("Tag 1"));

	// A second into the item, the pointer rests on the banner for a long time, then leaves.
	ASSERT_TRUE(FUITestHelpers::HoverWidget(Banner));
	// Ten seconds would be five changes if the timer ran on under the pointer.
	TickSeconds(10.0);
	EXPECT_EQ(Banner->GetCurrentItem(), 1) << "hovering holds the item";
	PointAway();
	// One second had passed before the hover, so 0.9 more makes 1.9 and item 1 still stands; the
	// next 0.2 makes 2.1 and passes the two-second mark. A timer restarted by the hover would
	// still show item 1 then.
	TickSeconds(0.9);
	EXPECT_EQ(Banner->GetCurrentItem(), 1);
	TickSeconds(0.2);
	EXPECT_EQ(Banner->GetCurrentItem(), 2) << "the count resumes where it stopped";

	Banner->NextItem();
	EXPECT_EQ(Banner->GetCurrentItem(), 0);
	// Item 2 had been up for about 0.1 seconds when it was skipped. Had that time been carried
	// over, 1.9 seconds more would reach the change.
	TickSeconds(1.9);
	EXPECT_EQ(Banner->GetCurrentItem(), 0) << "moving on by hand restarts the timer";

	// The banner wraps where the screen's SelectItem ignores: of three items, -1 means the last
	// and 3 the first.
	Banner->ShowItem(-1);
	EXPECT_EQ(Banner->GetCurrentItem(), 2);
	Banner->ShowItem(3);
	EXPECT_EQ(Banner->GetCurrentItem(), 0);
}

// The engine collects garbage about once a minute, so a collection falls inside any long run of
// warm frames; neither it nor the rotations may allocate once every item has been shown.
TEST_F(FTalmerNewsBannerTest, WarmFramesAllocateNothingThroughRotationsAndACollection)
{
	Project()->NewsRotateSeconds = 2.f;
	News()->SetNews(MakeItems(3));
	PointAway();
	UTalmerNewsBanner* Banner = Place();
	// Seven seconds at two per item cover changes at 2, 4 and 6, so each of the three items has
	// been shown and the first one again. The collection after it warms up the collector's own
	// path too.
	TickSeconds(7.0);
	CollectGarbage();
	TickFrames(2);

	// Counts from here on, so it has to stand after the warm-up; moved up, it would include what
	// the first showing of each item allocates.
	const FAllocationCounter::FScope Allocations;
	TickSeconds(7.0);
	CollectGarbage();
	TickFrames(2);
	EXPECT_EQ(Allocations.GetAllocations(), 0);
	EXPECT_TRUE(IsValid(Banner)) << "the banner on the screen survives the collection";
}

TEST_F(FTalmerNewsBannerTest, WithoutATimeItChangesEveryFrame)
{
	for (float Seconds : {0.f, -1.f})
	{
		Project()->NewsRotateSeconds = Seconds;
		News()->SetNews(MakeItems(3));
		PointAway();
		UTalmerNewsBanner* Banner = Place();
		// Read after placing, because the frame run there may already have moved the banner on.
		// The checks are therefore relative to this start.
		const int32 Start = Banner->GetCurrentItem();
		TickFrames(1);
		EXPECT_EQ(Banner->GetCurrentItem(), (Start + 1) % 3) << Seconds;
		TickFrames(1);
		EXPECT_EQ(Banner->GetCurrentItem(), (Start + 2) % 3) << Seconds;
		Banner->GetParent()->RemoveFromParent();
	}
}

TEST_F(FTalmerNewsBannerTest, DotsMarkTheItemShownAndThePlaceholderTakesItsColour)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	// Long enough that the timer does not change the item while the test looks at it.
	Project()->NewsRotateSeconds = 100.f;
	News()->SetNews(MakeItems(10));
	UTalmerNewsBanner* Banner = Place();
	Banner->ShowItem(9);
	const TArray<FLinearColor> Tints = DotTints(Banner);
	ASSERT_EQ(Tints.Num(), 10);
	for (int32 Index = 0; Index < 10; ++Index)
	{
		// Only the dot of the shown item has the accent colour; the rest are the muted text colour
		// at 40 percent opacity.
		EXPECT_TRUE(ColorNear(Tints[Index], Index == 9 ? Style->Accent : Style->TextMuted.CopyWithNewOpacity(0.4f))) << Index;
	}
	EXPECT_TRUE(ColorNear(BrushTint(Banner->Picture), TalmerUI::ColorPalette[1]));
	EXPECT_EQ(Banner->Picture->GetBrush().ImageSize, FVector2D(150.f, 112.f));

	// Item 9 was showing when the list shrinks to one, so the banner has to come back into range,
	// to item 0.
	News()->SetNews(MakeItems(1));
	TickFrames(1);
	EXPECT_EQ(Banner->Dots->GetChildrenCount(), 0) << "one item needs no dots";
	EXPECT_EQ(Banner->GetCurrentItem(), 0);
	EXPECT_TRUE(Banner->WidgetTree->RootWidget->IsVisible());
}

// Without news the banner shows nothing and takes no room, but a feed that arrives later appears.
TEST_F(FTalmerNewsBannerTest, WithoutNewsItCollapsesUntilNewsArrive)
{
	// Replaces the five project items from set-up with an empty list.
	News()->SetNews({});
	UTalmerNewsBanner* Banner = Place();
	TickFrames(2);
	EXPECT_FALSE(Banner->WidgetTree->RootWidget->IsVisible());
	// -1 stands for no item, so code that uses the current item as an index must check it first.
	EXPECT_EQ(Banner->GetCurrentItem(), -1);
	EXPECT_EQ(Banner->GetDesiredSize(), FVector2D::ZeroVector);

	// Nothing is called on the banner here: it has to notice the new list by itself within the
	// next two frames.
	News()->SetNews(MakeItems(2));
	TickFrames(2);
	EXPECT_TRUE(Banner->WidgetTree->RootWidget->IsVisible());
	EXPECT_EQ(Banner->GetCurrentItem(), 0);
	EXPECT_EQ(TextOf(Banner->TitleText), TEXT("Title 0"));
}

TEST_F(FTalmerNewsBannerTest, HoverLightsTheOutlineAndALeftClickOpensTheShownItem)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	Project()->NewsRotateSeconds = 100.f;
	PointAway();
	UTalmerNewsBanner* Banner = Place();
	Banner->ShowItem(3);
	TickFrames(2);
	EXPECT_TRUE(ColorNear(Banner->Outline->GetColorAndOpacity(), Style->Border));
	ASSERT_TRUE(FUITestHelpers::HoverWidget(Banner));
	TickFrames(1);
	// One frame into the fade the amount must lie strictly between its ends, which shows that the
	// outline fades and does not jump.
	const float Amount = Banner->GetHoverAmount();
	EXPECT_GT(Amount, 0.f);
	EXPECT_LT(Amount, 1.f);
	// The outline is a straight blend from border to accent: an amount of 0.25 would put it a
	// quarter of the way along.
	EXPECT_TRUE(ColorNear(Banner->Outline->GetColorAndOpacity(), Style->Border + (Style->Accent - Style->Border) * Amount));
	TickSeconds(1.0);
	EXPECT_TRUE(ColorNear(Banner->Outline->GetColorAndOpacity(), Style->Accent));

	FVector2D Center;
	ASSERT_TRUE(FUITestHelpers::GetWidgetCenter(Banner, Center));
	FUITestHelpers::MouseButtonDown(Center, EKeys::RightMouseButton);
	FUITestHelpers::MouseButtonUp(Center, EKeys::RightMouseButton);
	TickFrames(2);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), nullptr) << "the right button opens nothing";

	ASSERT_TRUE(FUITestHelpers::ClickAt(Center));
	TickSeconds(0.6);
	UTalmerNewsScreen* Screen = Cast<UTalmerNewsScreen>(TalmerMenu::GetTopScreen(Menu()));
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->GetSelectedIndex(), 3);
	// Only asks that the sound was among those heard, since the list was not emptied after set-up.
	EXPECT_TRUE(Heard.Contains(ETalmerUISound::Confirm));
}
