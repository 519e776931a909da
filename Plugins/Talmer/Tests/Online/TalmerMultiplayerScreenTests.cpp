// The server browser as a player meets it: what a search asks and shows, the filters and sort
// headers working on the games already found, joining with its checks and password prompt, the
// player name, and leaving while a search runs.
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Frontend/TalmerTextInputDialog.h"
#include "Modules/ModuleManager.h"
#include "Online/TalmerHostScreen.h"
#include "Online/TalmerMultiplayerScreen.h"
#include "Online/TalmerQuickMatchScreen.h"
#include "Online/TalmerSessionRow.h"
#include "Style/TalmerStyleLook.h"
#include "TalmerOnlineScreenFixture.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerTextField.h"

// Drives the browser screen against a scripted online service and checks what reaches the widgets,
// the sound list and the service's call log. A test first sets the project options and the
// service's answers, then opens the screen through Open, acts on it by clicks, keys or direct
// calls, and ticks so that callbacks, layout and transitions can run before it looks. Rows are
// compared as one comma-joined string, so a single check covers both which games are listed and
// their order. The script, the log and the recorded sounds are shared state that lasts through a
// test, so they are reset just before the step whose effect is to be counted.
TALMER_LINK_MODULE(OnlineSubsystemTest)

class FTalmerMultiplayerScreenTest : public FTalmerOnlineScreenTest
{
protected:
	// Opens the browser with the five games waiting at the service; with bAnswerLater the search
	// stays open until the test completes it.
	UTalmerMultiplayerScreen* Open(bool bAnswerLater = false)
	{
		// The script and its timing must be in place before the screen opens, because opening
		// starts the first search by itself.
		Service().ScriptedResults = FiveGames();
		Answer(TEXT("FindSessions"), bAnswerLater ? EOnlineTestTiming::Later : EOnlineTestTiming::Now);
		// Cleared before opening, not after, so the search that opening starts is counted: a test
		// that never searches again still expects one FindSessions call.
		Service().ClearCallLog();
		UTalmerMultiplayerScreen* Screen = Cast<UTalmerMultiplayerScreen>(TalmerMenu::OpenMultiplayer(Menu));
		TickSeconds(0.5);
		return Screen;
	}

	// Joins the server names in the order of the screen's rows, for example
	// "Birch,Cedar,Anvil,Elm". An empty list gives an empty string.
	static FString RowNames(const UTalmerMultiplayerScreen* Screen)
	{
		FString Names;
		for (const UTalmerSessionRow* Row : Screen->Rows)
		{
			Names += (Names.IsEmpty() ? TEXT("") : TEXT(",")) + Row->Session.ServerName;
		}
		return Names;
	}

	// Looks only at the rows now listed, so a game that a filter hides gives null. The pointer
	// belongs to the current list, so take it again after anything that rebuilds the rows.
	static UTalmerSessionRow* RowNamed(const UTalmerMultiplayerScreen* Screen, const TCHAR* Name)
	{
		for (UTalmerSessionRow* Row : Screen->Rows)
		{
			if (Row->Session.ServerName == Name)
			{
				return Row;
			}
		}
		return nullptr;
	}

	// Searches the subsystem's results instead of the rows, so it also finds games the filter
	// leaves out, such as Dune. The function returns a value and so cannot use a fatal ASSERT; a
	// missing name records a failure and yields a default result.
	static FTalmerSessionResult FoundGame(const UTalmerSessionSubsystem* Sessions, const TCHAR* Name)
	{
		for (const FTalmerSessionResult& Game : Sessions->GetSearchResults())
		{
			if (Game.ServerName == Name)
			{
				return Game;
			}
		}
		ADD_FAILURE() << "no game " << FString(Name);
		return FTalmerSessionResult();
	}

	// Only null and Collapsed count as not shown. Hidden still takes up space and passes as shown
	// here, which is why the lock icons are compared by their exact visibility instead. Parents
	// are not looked at.
	static bool IsShown(const UWidget* Widget) { return Widget && Widget->GetVisibility() != ESlateVisibility::Collapsed; }

	// Keeps the order of the hints, so a whole-array comparison also checks their order on the
	// screen.
	static TArray<ETalmerMenuAction> HintActions(const UTalmerMultiplayerScreen* Screen)
	{
		TArray<FTalmerHint> Hints;
		Screen->GetHints(Hints);
		TArray<ETalmerMenuAction> Actions;
		for (const FTalmerHint& Hint : Hints)
		{
			Actions.Add(Hint.Action);
		}
		return Actions;
	}

	// A collapsed status line reads as empty whatever text it still holds, so comparing with ""
	// means that the player sees no message.
	FString Status(const UTalmerMultiplayerScreen* Screen) const { return IsShown(Screen->StatusText) ? TextOf(Screen->StatusText) : FString(); }

	// Whether the status line reads as a failure (the danger colour) rather than as a quiet note.
	static bool StatusIsFailure(const UTalmerMultiplayerScreen* Screen)
	{
		// A missing text or style gives false. The colour is compared with a small tolerance
		// because it is made of floats.
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		return Screen->StatusText && Style && Screen->StatusText->GetColorAndOpacity().GetSpecifiedColor().Equals(Style->Danger, 0.001f);
	}

	// Null unless the topmost screen is a text prompt, so it also tells whether a prompt is open
	// at all.
	UTalmerTextInputDialog* TopPrompt() const { return Cast<UTalmerTextInputDialog>(TalmerMenu::GetTopScreen(Menu)); }
};

TEST_F(FTalmerMultiplayerScreenTest, ASearchAsksOnlyWhereAndHowManyAndListsWhatItFound)
{
	// The answer is held back so that the screen can be examined in the middle of a search;
	// CompletePending delivers it further down.
	UTalmerMultiplayerScreen* Screen = Open(true);
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Calls(TEXT("FindSessions")), 1);
	const TSharedPtr<FOnlineSessionSearch> Asked = Service().GetLastSearch();
	ASSERT_TRUE(Asked.IsValid());
	EXPECT_TRUE(Asked->bIsLanQuery);
	EXPECT_EQ(Asked->MaxSearchResults, 100);
	EXPECT_TRUE(Screen->IsBusy());
	EXPECT_EQ(Status(Screen), TEXT("Looking for games on your network\u2026"));
	EXPECT_FALSE(StatusIsFailure(Screen));
	EXPECT_TRUE(IsShown(Screen->Spinner));
	// No count is shown until there is an answer, so a running search cannot be mistaken for one
	// that found nothing.
	EXPECT_EQ(TextOf(Screen->CountText), TEXT(""));
	EXPECT_EQ(TextOf(Screen->NetworkText), TEXT("Local network"));
	EXPECT_EQ(Screen->NameField->GetText(), TEXT("Nomad"));

	// Forgets the sounds of opening, so the notification found below must come from the finished
	// search.
	Sounds.Reset();
	Service().CompletePending();
	TickFrames(2);
	EXPECT_FALSE(Screen->IsBusy());
	// By ping, ties by name; the other build's game is left out.
	EXPECT_EQ(RowNames(Screen), TEXT("Birch,Cedar,Anvil,Elm"));
	EXPECT_EQ(Screen->GameList->GetChildrenCount(), 4);
	// The total counts everything the service returned, Dune included, while the first number
	// counts the rows: five found, one of another build, four shown.
	EXPECT_EQ(TextOf(Screen->CountText), TEXT("4 of 5 servers shown"));
	EXPECT_EQ(Status(Screen), TEXT(""));
	EXPECT_FALSE(IsShown(Screen->Spinner));
	EXPECT_TRUE(Sounds.Contains(ETalmerUISound::Notification));
	EXPECT_EQ(HintActions(Screen), (TArray<ETalmerMenuAction>{ETalmerMenuAction::Navigate, ETalmerMenuAction::Accept, ETalmerMenuAction::Primary, ETalmerMenuAction::Secondary,
															  ETalmerMenuAction::Back}));

	// What a row shows of its game.
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const UTalmerSessionRow* Birch = RowNamed(Screen, TEXT("Birch"));
	const UTalmerSessionRow* Cedar = RowNamed(Screen, TEXT("Cedar"));
	const UTalmerSessionRow* Anvil = RowNamed(Screen, TEXT("Anvil"));
	// The rows are dereferenced from here on, so a missing one has to end the test.
	ASSERT_TRUE(Birch && Cedar && Anvil);
	EXPECT_EQ(TextOf(Birch->MapText), TEXT("Quarry"));
	EXPECT_EQ(TextOf(Birch->ModeText), TEXT("Siege \u00B7 In progress"));
	EXPECT_EQ(TextOf(Anvil->ModeText), TEXT("Duel"));
	EXPECT_EQ(TextOf(Birch->PlayersText), TEXT("8 / 8"));
	// Birch is full at 8 of 8 and its player count takes the danger colour; Anvil has room and
	// keeps the muted one.
	EXPECT_EQ(Birch->PlayersText->GetColorAndOpacity().GetSpecifiedColor(), Style->Danger);
	EXPECT_EQ(Anvil->PlayersText->GetColorAndOpacity().GetSpecifiedColor(), Style->TextMuted);
	EXPECT_EQ(TextOf(Anvil->PingText), TEXT("40 ms"));
	EXPECT_EQ(Cedar->LockIcon->GetVisibility(), ESlateVisibility::HitTestInvisible);
	// Hidden rather than Collapsed, so an open game's row keeps the space of the icon and its
	// columns stay in line with those of locked games.
	EXPECT_EQ(Anvil->LockIcon->GetVisibility(), ESlateVisibility::Hidden);
	EXPECT_EQ(Anvil->GetRenderOpacity(), 1.f);

	// An empty network, then a service that turns the search down.
	Service().ScriptedResults.Reset();
	// Open left this call set to answer later, so it is switched to answer at once before the next
	// search.
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Now);
	ASSERT_TRUE(Screen->TriggerAction(ETalmerMenuAction::Secondary));
	TickFrames(2);
	EXPECT_EQ(Status(Screen), TEXT("No games found. Host one or try again."));
	EXPECT_EQ(TextOf(Screen->CountText), TEXT("0 of 0 servers shown"));
	EXPECT_EQ(Calls(TEXT("FindSessions")), 2);

	Sounds.Reset();
	// The last argument makes the service report failure instead of success.
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Now, false);
	Screen->Refresh();
	TickFrames(2);
	EXPECT_TRUE(Screen->HasFailed());
	EXPECT_EQ(Status(Screen), UTalmerSessionSubsystem::GetFailureText(Sessions()->GetLastFailure()).ToString());
	// Without this the text comparison above could pass with no failure recorded, since both sides
	// would then be built from None.
	EXPECT_NE(Sessions()->GetLastFailure(), ETalmerSessionFailure::None);
	EXPECT_TRUE(Sounds.Contains(ETalmerUISound::Error));
}

TEST_F(FTalmerMultiplayerScreenTest, FiltersAndHeadersWorkOnTheGamesFoundWithoutSearchingAgain)
{
	UTalmerMultiplayerScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	ASSERT_EQ(RowNames(Screen), TEXT("Birch,Cedar,Anvil,Elm"));

	// Typing filters at once; the count follows.
	Screen->SearchField->BeginEditing();
	// Only Cedar contains "ce". The x added next makes "cex", which no name contains, and that
	// brings up the filter message rather than the one for an empty network.
	FUITestHelpers::TypeText(TEXT("ce"));
	EXPECT_EQ(RowNames(Screen), TEXT("Cedar"));
	EXPECT_EQ(TextOf(Screen->CountText), TEXT("1 of 5 servers shown"));
	EXPECT_EQ(Screen->GetFilter().SearchText, TEXT("ce"));
	FUITestHelpers::TypeText(TEXT("x"));
	EXPECT_EQ(RowNames(Screen), TEXT(""));
	EXPECT_EQ(Status(Screen), TEXT("No server matches your filters."));
	// Three key presses remove the three typed letters and leave the search text empty, which
	// lists all compatible games again.
	for (int32 Index = 0; Index < 3; ++Index)
	{
		FUITestHelpers::TapKey(EKeys::BackSpace);
	}
	FUITestHelpers::TapKey(EKeys::Enter);
	TickFrames(2);
	EXPECT_EQ(RowNames(Screen), TEXT("Birch,Cedar,Anvil,Elm"));

	// The toggles and cyclers, each a click as a player makes it, with its detail text.
	const struct
	{
		// The entries build on each other, since each click keeps the filters set by those before
		// it. Reordering them or taking one out changes the rows expected from all that follow.
		UTalmerButton* Button;
		const TCHAR* Detail;
		const TCHAR* Rows;
	} Clicks[] = {
		{Screen->FullFilterButton, TEXT("On"), TEXT("Cedar,Anvil,Elm")},
		{Screen->PrivateFilterButton, TEXT("On"), TEXT("Anvil,Elm")},
		{Screen->FullFilterButton, TEXT("Off"), TEXT("Birch,Anvil,Elm")},
		{Screen->MapFilterButton, TEXT("Harbor"), TEXT("Anvil,Elm")},
		{Screen->MapFilterButton, TEXT("Quarry"), TEXT("Birch")},
		{Screen->ModeFilterButton, TEXT("Duel"), TEXT("")},
		{Screen->MapFilterButton, TEXT("Any"), TEXT("Anvil")},
		{Screen->ModeFilterButton, TEXT("Siege"), TEXT("Birch,Elm")},
		{Screen->ModeFilterButton, TEXT("Any"), TEXT("Birch,Anvil,Elm")},
		{Screen->PrivateFilterButton, TEXT("Off"), TEXT("Birch,Cedar,Anvil,Elm")},
	};
	TickFrames(2);
	// Traced through: hiding full games drops Birch, hiding private ones drops Cedar, and turning
	// the first off brings Birch back. Harbor leaves Anvil and Elm, Quarry leaves Birch, and
	// adding Duel leaves nothing because Birch is a Siege game. The map button then wraps from its
	// last map to Any, which lets in Anvil, the only Duel. Siege gives Birch and Elm, and the last
	// two clicks lift what remains.
	for (const auto& Click : Clicks)
	{
		ASSERT_NE(Click.Button, nullptr);
		Click.Button->Click();
		EXPECT_EQ(Click.Button->Detail.ToString(), Click.Detail) << Click.Button->GetName();
		EXPECT_EQ(RowNames(Screen), Click.Rows) << Click.Button->GetName() << " " << FString(Click.Detail);
	}

	// A new column starts ascending, players descending; the same column again turns round.
	const struct
	{
		// These build on each other too: a second entry for the same header expects the reverse
		// order, while a change of header expects that column's own starting direction.
		UTalmerButton* Header;
		const TCHAR* Rows;
		const TCHAR* Label;
	} Sorts[] = {
		{Screen->PlayersHeader, TEXT("Birch,Elm,Cedar,Anvil"), TEXT("Players \u25BC")},
		{Screen->PlayersHeader, TEXT("Anvil,Cedar,Elm,Birch"), TEXT("Players \u25B2")},
		{Screen->NameHeader, TEXT("Anvil,Birch,Cedar,Elm"), TEXT("Server \u25B2")},
		{Screen->NameHeader, TEXT("Elm,Cedar,Birch,Anvil"), TEXT("Server \u25BC")},
		{Screen->MapHeader, TEXT("Anvil,Elm,Birch,Cedar"), TEXT("Map \u25B2")},
		{Screen->PingHeader, TEXT("Birch,Cedar,Anvil,Elm"), TEXT("Ping \u25B2")},
	};
	for (const auto& Sort : Sorts)
	{
		Sort.Header->Click();
		EXPECT_EQ(RowNames(Screen), Sort.Rows) << FString(Sort.Label);
		EXPECT_EQ(Sort.Header->Label.ToString(), Sort.Label);
	}
	// The arrow belongs to the active column alone, so the headers used earlier must have gone
	// back to their plain labels.
	EXPECT_EQ(Screen->PlayersHeader->Label.ToString(), TEXT("Players"));
	EXPECT_EQ(Screen->NameHeader->Label.ToString(), TEXT("Server"));

	// A filter handed in shows the game of the other build and its search text in the field.
	FTalmerSessionFilter Handed = Screen->GetFilter();
	// Builds without this flag stay hidden by default, so Dune can only appear once it is cleared.
	Handed.bHideIncompatible = false;
	Handed.SearchText = TEXT("dun");
	Screen->SetFilter(Handed);
	EXPECT_EQ(Screen->SearchField->GetText(), TEXT("dun"));
	ASSERT_EQ(RowNames(Screen), TEXT("Dune"));
	// A game of another build is listed but dimmed, in contrast to the full opacity checked on
	// Anvil's row in the search test.
	EXPECT_EQ(Screen->Rows[0]->GetRenderOpacity(), UTalmerSessionRow::IncompatibleOpacity);
	EXPECT_EQ(Calls(TEXT("FindSessions")), 1) << "nothing of this searched again";
}

TEST_F(FTalmerMultiplayerScreenTest, TheControlsFollowTheProjectAndTheService)
{
	const struct
	{
		const TCHAR* Case;
		int32 Maps;
		int32 Modes;
		bool bQuickMatch;
		bool bHosting;
		FName Service;
		// What the project asks for, as against SearchedNetwork, which is what the screen ends up
		// using. They differ only in the last case, where the NULL service turns Online into LAN
		// and the button to switch is gone.
		ETalmerNetworkFilter DefaultNetwork;
		bool bNetworkButton;
		ETalmerNetworkFilter SearchedNetwork;
	} Cases[] = {
		{TEXT("everything"), 2, 2, true, true, FOnlineSubsystemTest::ServiceName, ETalmerNetworkFilter::Online, true, ETalmerNetworkFilter::Online},
		{TEXT("one map, no quick match"), 1, 2, false, true, FOnlineSubsystemTest::ServiceName, ETalmerNetworkFilter::LAN, true, ETalmerNetworkFilter::LAN},
		{TEXT("one mode, no hosting"), 2, 1, true, false, FOnlineSubsystemTest::ServiceName, ETalmerNetworkFilter::LAN, true, ETalmerNetworkFilter::LAN},
		{TEXT("local network only"), 2, 2, true, true, FName(TEXT("NULL")), ETalmerNetworkFilter::Online, false, ETalmerNetworkFilter::LAN},
	};
	for (const auto& Case : Cases)
	{
		// Only the number of entries matters here. Growing back to two after a case with one adds
		// a default entry, not the one that was cut off.
		Project->Maps.SetNum(Case.Maps == 1 ? 1 : 2);
		Project->Modes.SetNum(Case.Modes == 1 ? 1 : 2);
		Project->bEnableQuickMatch = Case.bQuickMatch;
		Project->bEnableHosting = Case.bHosting;
		Project->OnlineSubsystem = Case.Service;
		Project->DefaultNetwork = Case.DefaultNetwork;
		// Opened anew for each case, after the options are set, so that the screen is built from
		// them.
		UTalmerMultiplayerScreen* Screen = Open();
		ASSERT_NE(Screen, nullptr) << FString(Case.Case);
		EXPECT_EQ(IsShown(Screen->MapFilterButton), Case.Maps >= 2) << FString(Case.Case);
		EXPECT_EQ(IsShown(Screen->ModeFilterButton), Case.Modes >= 2) << FString(Case.Case);
		EXPECT_EQ(IsShown(Screen->QuickMatchButton), Case.bQuickMatch) << FString(Case.Case);
		EXPECT_EQ(IsShown(Screen->HostButton), Case.bHosting) << FString(Case.Case);
		EXPECT_EQ(IsShown(Screen->NetworkButton), Case.bNetworkButton) << FString(Case.Case);
		EXPECT_EQ(Screen->GetFilter().Network, Case.SearchedNetwork) << FString(Case.Case);
		EXPECT_EQ(TextOf(Screen->NetworkText), Case.SearchedNetwork == ETalmerNetworkFilter::LAN ? FString(TEXT("Local network")) : Case.Service.ToString()) << FString(Case.Case);
		EXPECT_EQ(HintActions(Screen).Contains(ETalmerMenuAction::Primary), Case.bQuickMatch) << FString(Case.Case);
		// Closed and given a second to go, so the next case does not open on top of this browser.
		Screen->CloseScreen();
		TickSeconds(1.0);
	}

	// No service at all: nothing to search, nothing to press but Back.
	Project->OnlineSubsystem = FName(TEXT("NoSuchService"));
	// Quick match stays switched on, so the disabled button below is due to the missing service
	// and not to the project's setting.
	Project->bEnableQuickMatch = true;
	UTalmerMultiplayerScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Status(Screen), TEXT("Network play is not available."));
	EXPECT_FALSE(IsShown(Screen->Spinner));
	EXPECT_TRUE(Screen->HasFailed());
	EXPECT_FALSE(Screen->RefreshButton->GetIsEnabled());
	EXPECT_FALSE(Screen->QuickMatchButton->GetIsEnabled());
	EXPECT_FALSE(Screen->HostButton->GetIsEnabled());
	EXPECT_EQ(HintActions(Screen), TArray<ETalmerMenuAction>{ETalmerMenuAction::Back});
	// False means the action was not handled, which agrees with the hints offering Back alone.
	EXPECT_FALSE(Screen->TriggerAction(ETalmerMenuAction::Secondary));
	EXPECT_FALSE(Screen->TriggerAction(ETalmerMenuAction::Primary));
	EXPECT_EQ(Calls(TEXT("FindSessions")), 0);
}

TEST_F(FTalmerMultiplayerScreenTest, JoiningChecksWhatItCanHereAndAsksForThePasswordOfALockedGame)
{
	UTalmerMultiplayerScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	// The service accepts the call but gives no answer, so the one join that reaches it stays
	// running to the end of the test.
	Answer(TEXT("JoinSession"), EOnlineTestTiming::Never);
	// Drops the opening search from the log, so the zero FindSessions calls expected at the end
	// show that Refresh did nothing.
	Service().ClearCallLog();

	// Refused here without a prompt: another build's game (locked as it is), a full game.
	const struct
	{
		const TCHAR* Game;
		ETalmerSessionFailure Shown;
	} Refused[] = {
		{TEXT("Dune"), ETalmerSessionFailure::IncompatibleVersion},
		{TEXT("Birch"), ETalmerSessionFailure::SessionFull},
	};
	float OneLine = 0.f;
	for (const auto& Case : Refused)
	{
		Sounds.Reset();
		// Called directly because Dune has no row to click. It is both locked and of another
		// build, so seeing the version failure with no prompt shows that the version is checked
		// before the password.
		Screen->JoinSession(FoundGame(Sessions(), Case.Game));
		TickFrames(2);
		// Measured once, from the first message after layout has run, and kept as the height of a
		// single line for the prompt cases below.
		OneLine = OneLine > 0.f ? OneLine : Screen->StatusText->GetCachedGeometry().GetLocalSize().Y;
		EXPECT_EQ(Status(Screen), UTalmerSessionSubsystem::GetFailureText(Case.Shown).ToString()) << FString(Case.Game);
		EXPECT_TRUE(StatusIsFailure(Screen)) << FString(Case.Game);
		EXPECT_TRUE(Sounds.Contains(ETalmerUISound::Error)) << FString(Case.Game);
		EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen) << FString(Case.Game);
		EXPECT_FALSE(Screen->IsBusy());
		TickSeconds(0.5);
	}

	// A wrong or empty password is caught against the advertised hash; cancelling does nothing.
	const struct
	{
		// The cancelled case must come first: it types the right password yet expects the message
		// left by Birch's refusal, which shows that cancelling neither joins nor touches the
		// status.
		const TCHAR* Typed;
		bool bConfirm;
		const TCHAR* Status;
	} Prompts[] = {
		{TEXT("owl"), false, TEXT("That game is full.")},
		{TEXT("eagle"), true, TEXT("Wrong password.")},
		{TEXT(""), true, TEXT("Wrong password.")},
	};
	for (const auto& Prompt : Prompts)
	{
		Screen->JoinSession(FoundGame(Sessions(), TEXT("Cedar")));
		TickSeconds(0.5);
		UTalmerTextInputDialog* Dialog = TopPrompt();
		ASSERT_NE(Dialog, nullptr);
		EXPECT_EQ(TextOf(Dialog->TitleText), TEXT("Password required"));
		EXPECT_EQ(Dialog->GetMessage().ToString(), TEXT("Cedar is locked. Enter its password to join."));
		EXPECT_TRUE(Dialog->IsPassword());
		EXPECT_EQ(Dialog->GetMaxLength(), 32);
		EXPECT_EQ(Dialog->GetEnteredText(), TEXT(""));
		Dialog->InputField->SetText(Prompt.Typed);
		ASSERT_TRUE(FUITestHelpers::ClickWidget(Prompt.bConfirm ? Dialog->OkButton : Dialog->CancelButton));
		// Gives the dialog time to close before the browser is expected on top again.
		TickSeconds(0.5);
		EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen);
		EXPECT_EQ(Status(Screen), Prompt.Status) << FString(Prompt.Typed);
		EXPECT_TRUE(StatusIsFailure(Screen)) << "shown as the failure it is, not as a note in the list: " << FString(Prompt.Typed);
		TickFrames(2);
		// The text changed while the line was already laid out, so its height is compared again to
		// catch a message wrapped to the width of an earlier one.
		EXPECT_FLOAT_EQ(Screen->StatusText->GetCachedGeometry().GetLocalSize().Y, OneLine) << "on one line, after the shorter texts before it";
	}
	EXPECT_EQ(Calls(TEXT("JoinSession")), 0) << "no refused join reached the service";

	// The right password joins; while the join runs nothing else starts.
	Screen->JoinSession(FoundGame(Sessions(), TEXT("Cedar")));
	TickSeconds(0.5);
	ASSERT_NE(TopPrompt(), nullptr);
	TopPrompt()->InputField->SetText(TEXT("owl"));
	ASSERT_TRUE(FUITestHelpers::ClickWidget(TopPrompt()->OkButton));
	TickSeconds(0.5);
	EXPECT_EQ(Calls(TEXT("JoinSession")), 1);
	// The join is still unanswered, so the screen stays busy, and the two calls below must be
	// dropped rather than queued or sent.
	EXPECT_TRUE(Screen->IsBusy());
	EXPECT_EQ(Status(Screen), TEXT("Joining\u2026"));
	EXPECT_FALSE(StatusIsFailure(Screen)) << "the next attempt is no longer shown as a failure";
	EXPECT_TRUE(IsShown(Screen->Spinner));
	Screen->JoinSession(FoundGame(Sessions(), TEXT("Anvil")));
	Screen->Refresh();
	EXPECT_EQ(Calls(TEXT("JoinSession")), 1);
	EXPECT_EQ(Calls(TEXT("FindSessions")), 0);
}

TEST_F(FTalmerMultiplayerScreenTest, AFailedJoinFromARowShowsWhyAndTheListStaysUsable)
{
	UTalmerMultiplayerScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	// The join reaches the service, which reports failure at once, unlike the refusals decided on
	// the screen before any call.
	Answer(TEXT("JoinSession"), EOnlineTestTiming::Now, false);
	Service().ClearCallLog();
	UTalmerSessionRow* Anvil = RowNamed(Screen, TEXT("Anvil"));
	ASSERT_NE(Anvil, nullptr);
	TickFrames(2);
	Sounds.Reset();
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Anvil));
	TickFrames(2);
	EXPECT_EQ(Calls(TEXT("JoinSession")), 1);
	EXPECT_FALSE(Screen->IsBusy());
	EXPECT_TRUE(Sounds.Contains(ETalmerUISound::Confirm));
	// Both sounds belong to one click: the confirm for pressing the row and the error for the
	// refused join.
	EXPECT_TRUE(Sounds.Contains(ETalmerUISound::Error));
	EXPECT_EQ(Status(Screen), UTalmerSessionSubsystem::GetFailureText(Sessions()->GetLastFailure()).ToString());
	EXPECT_FALSE(Status(Screen).IsEmpty());
	EXPECT_EQ(RowNames(Screen), TEXT("Birch,Cedar,Anvil,Elm"));

	// Keys reach a focused row too.
	Service().ClearCallLog();
	// The last row is Elm, neither full nor locked, so Enter goes straight to the service without
	// a refusal or a prompt.
	Screen->Rows.Last()->SetUserFocus(GetPlayerController());
	TickFrames(2);
	FUITestHelpers::TapKey(EKeys::Enter);
	TickFrames(2);
	EXPECT_EQ(Calls(TEXT("JoinSession")), 1);
}

// A row at rest, dark or lit, sets none of its colours: a colour painted over its box stays, until
// the pointer moves the highlight or the style changes.
TEST_F(FTalmerMultiplayerScreenTest, ARowAtRestSetsNoColourUntilItsHighlightOrTheStyleMoves)
{
	UTalmerMultiplayerScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	UTalmerSessionRow* Elm = RowNamed(Screen, TEXT("Elm"));
	ASSERT_TRUE(Elm && Elm->Background && Elm != Screen->Rows[0]);
	// Lets any highlight animation settle, since a row whose highlight is still moving does set
	// its colours.
	TickSeconds(1.0);
	// A marker unlike the style's colours: if the row wrote its own colour in any of the following
	// frames, the marker would be gone.
	const FLinearColor Painted(1.f, 0.f, 1.f, 1.f);
	const auto Box = [Elm]()
	{ return Elm->Background->GetColorAndOpacity(); };
	ASSERT_EQ(Elm->GetHighlightAmount(), 0.f);
	EXPECT_TRUE(Box().Equals(TalmerUI::GetStyleLook()->Surface, 0.0001f));
	Elm->Background->SetColorAndOpacity(Painted);
	TickFrames(30);
	EXPECT_EQ(Box(), Painted) << "a dark row at rest";

	// Moving the highlight makes the row paint again, which replaces the marker; after a second
	// the amount has reached 1 and the row is at rest once more.
	ASSERT_TRUE(FUITestHelpers::HoverWidget(Elm));
	TickSeconds(1.0);
	ASSERT_EQ(Elm->GetHighlightAmount(), 1.f);
	EXPECT_TRUE(Box().Equals(TalmerUI::GetStyleLook()->SurfaceHighlight, 0.0001f));
	Elm->Background->SetColorAndOpacity(Painted);
	TickFrames(30);
	EXPECT_EQ(Box(), Painted) << "a lit row at rest";

	// The highlight stays at 1 here, so only the change of style can replace the marker. The
	// expected colour is fetched again afterwards, because it has to come from the new style.
	TalmerUI::SetAccessibilityOptions(true, 1.f, 1.f);
	TickFrames(1);
	EXPECT_TRUE(Box().Equals(TalmerUI::GetStyleLook()->SurfaceHighlight, 0.0001f)) << "the new style's colours";
}

// Without a name on the command line, the name the player stores is the one others see.
class FTalmerBrowserNameTest : public FTalmerMultiplayerScreenTest
{
protected:
	// Empties the command line for this fixture alone, so that the name typed into the field is
	// the one in effect.
	void ConfigureOptions(FTestEngineOptions& Options) override { Options.CommandLine.Reset(); }
};

TEST_F(FTalmerBrowserNameTest, TheNameFieldStoresATrimmedNameAndIgnoresBlanks)
{
	UTalmerMultiplayerScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	const struct
	{
		// The order matters: the blank entry expects Rider, the name stored just before it, which
		// shows that blanks leave the old name alone. The 26 letters of the last entry are cut to
		// 24, ending at X.
		const TCHAR* Typed;
		const TCHAR* Stored;
	} Names[] = {
		{TEXT("  Rider  "), TEXT("Rider")},
		{TEXT("   "), TEXT("Rider")},
		{TEXT("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), TEXT("ABCDEFGHIJKLMNOPQRSTUVWX")},
	};
	for (const auto& Name : Names)
	{
		// Emptied first, so the typed text is not added to the name already in the field.
		Screen->NameField->SetText(FString());
		Screen->NameField->BeginEditing();
		FUITestHelpers::TypeText(Name.Typed);
		FUITestHelpers::TapKey(EKeys::Enter);
		TickFrames(2);
		EXPECT_EQ(Sessions()->GetPlayerName(), Name.Stored) << FString(Name.Typed);
	}
}

TEST_F(FTalmerMultiplayerScreenTest, LeavingOrSwitchingWhileASearchRunsAsksNothingMore)
{
	// Starting on LAN makes the click on the network button below a visible change to Online.
	Project->DefaultNetwork = ETalmerNetworkFilter::LAN;
	UTalmerMultiplayerScreen* Screen = Open(true);
	ASSERT_NE(Screen, nullptr);
	ASSERT_TRUE(Sessions()->IsSearching());

	// The network changes with its label, but the running search is not doubled.
	Screen->NetworkButton->Click();
	EXPECT_EQ(Screen->GetFilter().Network, ETalmerNetworkFilter::Online);
	EXPECT_EQ(Screen->NetworkButton->Detail.ToString(), TEXT("Online"));
	EXPECT_EQ(TextOf(Screen->NetworkText), FOnlineSubsystemTest::ServiceName.ToString());
	// Still the opening search alone: the new network waits for the next search instead of
	// starting a second one beside it.
	EXPECT_EQ(Calls(TEXT("FindSessions")), 1);

	// Opening the host screen cancels the search, which is no failure; coming back searches not.
	Screen->HostButton->Click();
	TickSeconds(0.5);
	EXPECT_TRUE(Cast<UTalmerHostScreen>(TalmerMenu::GetTopScreen(Menu)) != nullptr);
	EXPECT_FALSE(Sessions()->IsSearching());
	EXPECT_EQ(Calls(TEXT("CancelFindSessions")), 1);
	EXPECT_FALSE(Screen->HasFailed());
	EXPECT_FALSE(Screen->IsBusy());
	// Sent to the host screen, which is on top, so the browser below it is uncovered rather than
	// closed.
	TalmerMenu::GetTopScreen(Menu)->TriggerAction(ETalmerMenuAction::Back);
	TickSeconds(1.0);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen);
	EXPECT_EQ(Calls(TEXT("FindSessions")), 1);

	// A new search, then Back while it runs: it is cancelled and the browser closes.
	ASSERT_TRUE(Screen->TriggerAction(ETalmerMenuAction::Secondary));
	EXPECT_EQ(Calls(TEXT("FindSessions")), 2);
	// This search uses the network chosen earlier, while the first one was running, so it is no
	// longer a LAN query.
	EXPECT_FALSE(Service().GetLastSearch()->bIsLanQuery);
	ASSERT_TRUE(Screen->TriggerAction(ETalmerMenuAction::Back));
	TickSeconds(1.0);
	// The second cancel of the test: one came from opening the host screen, this one from Back.
	EXPECT_EQ(Calls(TEXT("CancelFindSessions")), 2);
	EXPECT_FALSE(Sessions()->IsSearching());
	EXPECT_NE(TalmerMenu::GetTopScreen(Menu), Screen);
}

namespace
{
	// The quick-match screen takes the browser's filter without its search text, once it has a
	// filter to take.
	template <typename FScreen>
	void ExpectFilterHandedTo(const FScreen* Screen, const FTalmerSessionFilter& Browser)
	{
		// The members depend on the template parameter, so the branch is compiled only for a
		// screen type that has both of them. For any other type the function checks nothing.
		if constexpr (requires { Screen->Filter; Screen->bFilterGiven; })
		{
			EXPECT_TRUE(Screen->bFilterGiven);
			EXPECT_TRUE(Screen->Filter.SearchText.IsEmpty());
			EXPECT_EQ(Screen->Filter.bHideFull, Browser.bHideFull);
			EXPECT_EQ(Screen->Filter.MapIndex, Browser.MapIndex);
			EXPECT_EQ(Screen->Filter.SortBy, Browser.SortBy);
		}
	}
}

TEST_F(FTalmerMultiplayerScreenTest, QuickMatchLeavesTheBrowserBelowItWithItsFilter)
{
	UTalmerMultiplayerScreen* Screen = Open(true);
	ASSERT_NE(Screen, nullptr);
	FTalmerSessionFilter Filter = Screen->GetFilter();
	// Each value set here differs from what the browser opens with, where no text is set, full
	// games and both maps are listed and the order is by ping. A filter left at its defaults would
	// therefore not pass for the one handed over.
	Filter.SearchText = TEXT("ce");
	Filter.bHideFull = true;
	Filter.MapIndex = 1;
	Filter.SortBy = ETalmerSessionSort::Players;
	Screen->SetFilter(Filter);
	ASSERT_TRUE(Screen->TriggerAction(ETalmerMenuAction::Primary));
	TickSeconds(0.5);
	const UTalmerQuickMatchScreen* Quick = Cast<UTalmerQuickMatchScreen>(TalmerMenu::GetTopScreen(Menu));
	ASSERT_NE(Quick, nullptr);
	ExpectFilterHandedTo(Quick, Filter);
	// The opening search was still unanswered, and quick match has to end it before starting its
	// own work.
	EXPECT_EQ(Calls(TEXT("CancelFindSessions")), 1);
	// The browser stays in the stack beneath quick match instead of being replaced, and it is no
	// longer busy once its search is cancelled.
	EXPECT_TRUE(TalmerMenu::GetScreens(Menu).Contains(Screen));
	EXPECT_FALSE(Screen->IsBusy());
}
