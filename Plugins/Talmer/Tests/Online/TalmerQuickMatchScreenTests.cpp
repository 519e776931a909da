/*
 * Drives the quick-match card through searching, failing, leaving, hosting and being shown again
 * from the pool. Open shows the card, ticks until its quick match exists and attaches the pin log,
 * after which tests compare the card's texts, the log and the count of error sounds. Service
 * answers are delayed by set times, and Settle or TickSeconds moves the game to just before or
 * well past them, so the delays and the ticks have to be changed together.
 */
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Framework/Application/SlateApplication.h"
#include "Menu/TalmerMenu.h"
#include "Online/TalmerQuickMatchAction.h"
#include "Online/TalmerQuickMatchScreen.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerSessionHarness.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerUIState.h"

using namespace TalmerSessionTesting;

// The quick-match card on the scripted service, with the error sounds it plays counted.
class FTalmerQuickMatchScreenTest : public FTalmerSessionHarness
{
protected:
	void SetUp() override
	{
		FTalmerSessionHarness::SetUp();
		// A fatal failure in the harness does not stop this function by itself; the lines below
		// need a running game.
		if (HasFatalFailure())
		{
			return;
		}
		FUITestHelpers::EnsureUI();
		ASSERT_NE(Menu(), nullptr);
		Pins = NewObject<UTalmerSessionPinLog>(GetTransientPackage());
		// The fixture is no UObject, so the garbage collector does not see its raw pointer.
		// Rooting keeps the log alive until TearDown.
		Pins->AddToRoot();
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		// Nowhere to travel: a hosted quick match stays in this level.
		Project->Maps.Empty();
		Project->MultiplayerMap.Reset();
		Project->NewGameMap.Reset();
		TalmerTestStyle::SetUISound(const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle()), ETalmerUISound::Error, TalmerTestSounds::MakeSound(TEXT("Error")));
		// The lambda captures this fixture while the delegate outlives it, so the handle is kept
		// and TearDown removes the listener; a later sound would otherwise write into a destroyed
		// object.
		SoundHandle = TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Slot, USoundBase*)
															{ Errors += Slot == ETalmerUISound::Error ? 1 : 0; });
	}
	void TearDown() override
	{
		TalmerUI::OnUISoundPlayed().Remove(SoundHandle);
		// Still null when SetUp returned early, and TearDown runs then too.
		if (Pins)
		{
			Pins->RemoveFromRoot();
		}
		FTalmerSessionHarness::TearDown();
	}

	UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }

	// Opened and ticked into its quick match.
	UTalmerQuickMatchScreen* Open()
	{
		UTalmerQuickMatchScreen* Screen = TalmerMenu::OpenQuickMatch(Menu());
		// The card starts its quick match when it ticks, not when it opens, so QuickAction is
		// looked at only after these frames.
		TickFrames(2);
		if (!Screen || !Screen->QuickAction)
		{
			ADD_FAILURE() << "no quick match started";
			return nullptr;
		}
		// Listening starts after the quick match has announced its search, so the log of a card
		// lacks the "Looking for a game" status and begins with what comes next.
		Pins->Listen(Screen->QuickAction.Get());
		return Screen;
	}

	static FString HintLabel(const UTalmerQuickMatchScreen* Screen)
	{
		TArray<FTalmerHint> Hints;
		Screen->GetHints(Hints);
		// Any other set of hints than a single Back hint gives "?", so one comparison checks the
		// count, the action and the label.
		return Hints.Num() == 1 && Hints[0].Action == ETalmerMenuAction::Back ? Hints[0].Label.ToString() : FString(TEXT("?"));
	}

	void Settle()
	{
		// Eight steps of 0.1 make 0.8 seconds, enough for a screen to close yet shorter than the 1
		// and 3 second answers that tests need still pending afterwards.
		for (int32 Frame = 0; Frame < 8; ++Frame)
		{
			FGameTestEngine::Get().TickOnce(0.1);
		}
	}

	UTalmerSessionPinLog* Pins = nullptr;
	int32 Errors = 0;
	FDelegateHandle SoundHandle;
};

TEST_F(FTalmerQuickMatchScreenTest, AFailureStaysOnTheCardWithItsMessageAndBackLeaves)
{
	// With hosting off, an empty search has nothing to fall back on and ends in NotFound.
	GetMutableDefault<UTalmerProjectSettings>()->bEnableHosting = false;
	// The answer comes after half a second: the checks up to the spinner's turn run before it, and
	// the full second ticked later carries the card past it.
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Later, true, 0.5);
	UTalmerQuickMatchScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), Screen);
	EXPECT_EQ(Screen->GetDesiredFocusTarget(), Screen->CancelButton);
	EXPECT_EQ(Screen->StatusText->GetText().ToString(), TEXT("Looking for a game that fits…"));
	EXPECT_EQ(HintLabel(Screen), TEXT("Cancel"));
	const float Angle = Screen->GetSpinnerAngle();
	TickSeconds(0.1);
	EXPECT_NE(Screen->GetSpinnerAngle(), Angle) << "the spinner turns while the search runs";

	TickSeconds(1.0);
	EXPECT_TRUE(Screen->HasFinished());
	EXPECT_EQ(Screen->StatusText->GetText().ToString(), TEXT("That game no longer exists."));
	EXPECT_EQ(Screen->Spinner->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Screen->CancelButton->Label.ToString(), TEXT("Back"));
	EXPECT_EQ(HintLabel(Screen), TEXT("Back"));
	EXPECT_EQ(Errors, 1);
	EXPECT_EQ(Pins->Lines, TArray<FString>{TEXT("Failure NotFound That game no longer exists.")});
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), Screen) << "the card waits for the player to read it";

	FUITestHelpers::TapKey(EKeys::Escape);
	Settle();
	EXPECT_FALSE(TalmerMenu::GetScreens(Menu()).Contains(Screen));
}

TEST_F(FTalmerQuickMatchScreenTest, LeavingTheCardWhileItSearchesCancelsTheSearchQuietly)
{
	const struct
	{
		const TCHAR* Way;
		TFunction<void(UTalmerQuickMatchScreen*)> Leave;
	} Ways[] = {
		{TEXT("Cancel button"), [](UTalmerQuickMatchScreen* Screen)
		 { FUITestHelpers::ClickWidget(Screen->CancelButton); }},
		{TEXT("Back"), [](UTalmerQuickMatchScreen*)
		 { FUITestHelpers::TapKey(EKeys::Escape); }},
		{TEXT("every screen closed"), [this](UTalmerQuickMatchScreen*)
		 { TalmerMenu::CloseAllScreens(Menu()); }},
	};
	for (const auto& Way : Ways)
	{
		// Three seconds keep the search open through the 0.8 of Settle. After leaving, 0.8 and 4
		// more seconds pass, so a late answer that still reached the card or started a host would
		// show in the checks.
		Answer(TEXT("FindSessions"), EOnlineTestTiming::Later, true, 3.0);
		Pins->Lines.Empty();
		Errors = 0;
		UTalmerQuickMatchScreen* Screen = Open();
		ASSERT_NE(Screen, nullptr);
		Settle();
		ASSERT_TRUE(Sessions()->IsSearching());
		Way.Leave(Screen);
		Settle();
		TickSeconds(4.0);
		EXPECT_FALSE(TalmerMenu::GetScreens(Menu()).Contains(Screen)) << FString(Way.Way);
		EXPECT_FALSE(Sessions()->IsSearching()) << FString(Way.Way);
		EXPECT_EQ(Pins->Lines, TArray<FString>{TEXT("Failure Cancelled Cancelled.")}) << FString(Way.Way);
		EXPECT_EQ(Errors, 0) << FString(Way.Way);
		// A cancelled search must not be taken for one that found nothing, which would go on to
		// host.
		EXPECT_FALSE(Service().GetCallLog().Contains(TEXT("CreateSession(GameSession)"))) << FString(Way.Way);
	}
}

TEST_F(FTalmerQuickMatchScreenTest, TheNetworkAndTheHostedMapFollowTheProjectOrTheBrowsersFilter)
{
	const struct
	{
		ETalmerNetworkFilter DefaultNetwork;
		bool bGiven;
		ETalmerNetworkFilter GivenNetwork;
		int32 GivenMap;
		bool bExpectLAN;
		const TCHAR* ExpectedMap;
	} Cases[] = {
		{ETalmerNetworkFilter::LAN, false, ETalmerNetworkFilter::Online, 3, true, TEXT("0")},
		{ETalmerNetworkFilter::Online, false, ETalmerNetworkFilter::LAN, 3, false, TEXT("0")},
		{ETalmerNetworkFilter::LAN, true, ETalmerNetworkFilter::Online, 2, false, TEXT("2")},
		{ETalmerNetworkFilter::Online, true, ETalmerNetworkFilter::LAN, -1, true, TEXT("0")},
	};
	// Without a given filter the project's network decides, and the row's own network and map are
	// decoys that are not applied: the first row hosts on LAN with map 0 although it lists Online
	// and 3. With one given, the filter wins over the project. A map of -1 picks none, so the
	// hosted game falls back to map 0.
	for (const auto& Case : Cases)
	{
		GetMutableDefault<UTalmerProjectSettings>()->DefaultNetwork = Case.DefaultNetwork;
		// No results means nothing to join, so the quick match hosts and its settings can be read
		// from the live session.
		Service().ScriptedResults.Empty();
		// Open is not used here because it ticks, and the filter has to be on the card before its
		// first tick starts the search.
		UTalmerQuickMatchScreen* Screen = TalmerMenu::OpenQuickMatch(Menu());
		ASSERT_NE(Screen, nullptr);
		if (Case.bGiven)
		{
			Screen->Filter.Network = Case.GivenNetwork;
			Screen->Filter.MapIndex = Case.GivenMap;
			Screen->bFilterGiven = true;
		}
		TickSeconds(0.5);
		ASSERT_NE(Service().GetLastSearch(), nullptr);
		EXPECT_EQ(Service().GetLastSearch()->bIsLanQuery, Case.bExpectLAN) << int32(Case.DefaultNetwork) << Case.bGiven;
		ASSERT_TRUE(Sessions()->IsHosting());
		EXPECT_EQ(Live()->bIsLANMatch, Case.bExpectLAN) << int32(Case.DefaultNetwork) << Case.bGiven;
		EXPECT_EQ(Advertised(*Live(), TEXT("TLR_MAP")), Case.ExpectedMap);
		EXPECT_EQ(Advertised(*Live(), TEXT("TLR_NAME")), Sessions()->GetPlayerName()) << "the project's default host settings";
		TalmerMenu::CloseAllScreens(Menu());
		Settle();
	}
}

// What the player sees while a quick match searches, against a picture checked in with the tests.
// Regenerate with TALMER_UPDATE_REFERENCES=1 (see the README).
TEST_F(FTalmerQuickMatchScreenTest, ASearchingCardLooksAsItsReference)
{
	FSlateApplication::Get().SetViewportSize(FVector2D(960.f, 540.f));
	// An answer that never comes holds the card in its searching state for the picture, however
	// long the capture takes.
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Never);
	ASSERT_NE(Open(), nullptr);
	FUITestHelpers::MoveMouseTo(FVector2D(2.f, 2.f));
	Settle();

	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/QuickMatchSearching.png"), 8, 0.005, Message))
		<< TCHAR_TO_UTF8(*Message);
}

// A pooled card comes back for the next quick match while the last one may still be joining: what
// the old one says when it ends belongs to the showing that is gone.
TEST_F(FTalmerQuickMatchScreenTest, ACardShownAgainStartsOverAndHearsOnlyItsOwnQuickMatch)
{
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	GetMutableDefault<UTalmerProjectSettings>()->bEnableHosting = false;
	Service().ScriptedResults = {Craft({{TEXT("TLR_NAME"), TEXT("Den")}, {TEXT("TLR_BUILD"), TEXT("Build-7")}})};
	// The join ends in failure after one second, late enough for the card to be closed and shown
	// again in between.
	Service().SetAnswer(FName(TEXT("JoinSession")), {EOnlineTestTiming::Later, false, EOnJoinSessionCompleteResult::SessionIsFull, 1.0});
	UTalmerQuickMatchScreen* First = Open();
	ASSERT_NE(First, nullptr);
	TickFrames(2);
	ASSERT_EQ(First->StatusText->GetText().ToString(), TEXT("Joining…"));
	// Kept apart from the card, because the next showing replaces QuickAction while this one is
	// still running.
	UTalmerQuickMatchAction* Joining = First->QuickAction;
	First->Cancel();
	Settle();
	EXPECT_FALSE(Joining->IsFinished()) << "a join, once begun, runs to its end";

	// The second search gets no answer, so a change on the card from here on could only come from
	// the old join.
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Never);
	UTalmerQuickMatchScreen* Again = TalmerMenu::OpenQuickMatch(Menu());
	ASSERT_EQ(Again, First) << "the pool gives the same card back";
	TickFrames(2);
	EXPECT_NE(Again->QuickAction, Joining);
	EXPECT_FALSE(Again->HasFinished());
	EXPECT_EQ(Again->CancelButton->Label.ToString(), TEXT("Cancel"));

	// This carries the old join past its one second. Its "full" result must not finish the new
	// showing, change its text or play the error sound.
	TickSeconds(1.5);
	EXPECT_TRUE(Joining->IsFinished());
	EXPECT_FALSE(Again->HasFinished());
	EXPECT_EQ(Again->StatusText->GetText().ToString(), TEXT("Looking for a game that fits…"));
	EXPECT_EQ(Errors, 0);
}
