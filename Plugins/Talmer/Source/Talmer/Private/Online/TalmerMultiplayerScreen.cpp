/*
 * Drives the screen that lists multiplayer games and lets the player filter, sort, join, host or
 * quick match. OnShown settles which buttons apply and starts Refresh, which asks the session
 * subsystem for games; the answer comes back through HandleSearchDone to RebuildList, which makes
 * one row per game that passes the filter. Filter changes rebuild rows from the stored results,
 * and only a change of network searches again. bBusy is shared by searching and joining, so
 * neither starts during the other, and it must be cleared before RebuildList can fill the list.
 * BuildDefaultTree makes the widgets and BindWidgets finds them by name.
 */
#include "Online/TalmerMultiplayerScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Menu/TalmerMenu.h"
#include "Online/TalmerQuickMatchScreen.h"
#include "Online/TalmerSessionRow.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "TalmerSessionScreenParts.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr int32 PlayerNameFieldLength = 24;
	constexpr int32 SearchFieldLength = 40;
	constexpr int32 PasswordPromptLength = 32;
	constexpr float RowGap = 6.f;
	constexpr float StatusWrapWidth = 720.f;

	const UTalmerProjectSettings* Project()
	{
		return UTalmerProjectSettings::Get();
	}

	// Hands the browser's filter to the quick-match screen, which then searches as the browser
	// does instead of by the project's default network.
	void HandFilterTo(UTalmerQuickMatchScreen* Screen, const FTalmerSessionFilter& Filter)
	{
		Screen->Filter = Filter;
		// Text typed into the browser's search field would narrow the quick match too, so it is
		// dropped from the copy; the browser's own filter keeps it.
		Screen->Filter.SearchText.Empty();
		Screen->bFilterGiven = true;
	}

	// The sorted-by arrow after the column's name.
	FText HeaderLabel(const TCHAR* Key, bool bSorted, bool bDescending)
	{
		const FText Label = TalmerText::Get(Key);
		return bSorted ? FText::Format(FText::FromString(TEXT("{0} {1}")), Label, FText::FromString(bDescending ? TEXT("\u25BC") : TEXT("\u25B2"))) : Label;
	}

	// Puts a header button in a box of set width. The box takes the name plus "Cell", as in
	// MapHeaderCell around MapHeader, so the plain name stays free for the button that BindWidgets
	// looks up.
	UTalmerButton* AddHeaderCell(UWidgetTree* Tree, UHorizontalBox* Row, const TCHAR* Name, const TCHAR* LabelKey, float Width)
	{
		USizeBox* Cell = TalmerUI::MakeSizeBox(Tree, FName(*(FString(Name) + TEXT("Cell"))), TalmerSessionScreens::GetColumnWidth(LabelKey, Width), 0.f);
		TalmerUI::AddChild(Row, Cell, HAlign_Left, VAlign_Center);
		UTalmerButton* Button = TalmerUI::MakeButton(Tree, Name, TalmerText::Get(LabelKey), ETalmerButtonStyle::Ghost);
		TalmerUI::AddChild(Cell, Button);
		return Button;
	}
}

UTalmerMultiplayerScreen::UTalmerMultiplayerScreen()
{
	Transition = ETalmerTransition::SlideFromRight;
}

// Runs on each showing, so the network goes back to the project's default every time, while the
// other filter fields keep what the player last chose. A LAN-only subsystem overrides the default,
// and LAN also stands in when there are no project settings.
void UTalmerMultiplayerScreen::OnShown()
{
	Super::OnShown();
	UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	const UTalmerProjectSettings* Settings = Project();
	const bool bAvailable = Sessions && Sessions->IsAvailable();
	const ETalmerNetworkFilter DefaultNetwork = Settings ? Settings->DefaultNetwork : ETalmerNetworkFilter::LAN;
	Filter.Network = (Sessions && Sessions->IsLANOnly()) ? ETalmerNetworkFilter::LAN : DefaultNetwork;

	TalmerSessionScreens::ShowOrCollapse(QuickMatchButton, Settings && Settings->bEnableQuickMatch);
	TalmerSessionScreens::ShowOrCollapse(HostButton, Settings && Settings->bEnableHosting);
	TalmerSessionScreens::ShowOrCollapse(NetworkButton, Settings && Settings->bOfferNetworkChoice && Sessions && !Sessions->IsLANOnly());
	// A choice needs at least two entries to be worth a button: with one map in the settings this
	// button collapses, with two it shows. Modes follow the same rule.
	TalmerSessionScreens::ShowOrCollapse(MapFilterButton, Settings && Settings->Maps.Num() >= 2);
	TalmerSessionScreens::ShowOrCollapse(ModeFilterButton, Settings && Settings->Modes.Num() >= 2);
	// Without a usable session service these stay in place but disabled. The state set on
	// RefreshButton here is also what CanUseActions reads, so hints and menu shortcuts follow it.
	for (UTalmerButton* Button : {RefreshButton.Get(), QuickMatchButton.Get(), HostButton.Get()})
	{
		if (Button)
		{
			Button->SetIsEnabled(bAvailable);
		}
	}
	if (NameField && Sessions)
	{
		NameField->SetText(Sessions->GetPlayerName());
	}
	UpdateFilterLabels();
	if (bAvailable)
	{
		Refresh();
	}
	else
	{
		// Marks the message as a failure, so a rebuild caused by a filter click does not replace
		// it with the "no games" text.
		bFailed = true;
		SetStatus(TalmerText::Get(TEXT("MP.Unavailable")), false);
	}
	RefreshHints();
}

// Starts a new search and returns before it ends. The call does nothing while a search or a join
// is under way, so pressing the button repeatedly is harmless. Old rows go at once, which keeps
// the player from joining a game out of the previous results.
void UTalmerMultiplayerScreen::Refresh()
{
	UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	if (!Sessions || Sessions->IsSearching() || bBusy)
	{
		return;
	}
	bBusy = true;
	bFailed = false;
	if (GameList)
	{
		GameList->ClearChildren();
	}
	Rows.Reset();
	SetStatus(TalmerText::Get(Filter.Network == ETalmerNetworkFilter::LAN ? TEXT("MP.Searching") : TEXT("MP.SearchingOnline")), true);
	if (CountText)
	{
		CountText->SetText(FText::GetEmpty());
	}
	// The service is asked only where to look and for how many; the rest of the filter works on
	// what it found, so the list can change without searching again.
	FTalmerSessionFilter Search;
	// Incompatible games are asked for as well, so they count in the total and the browser's own
	// filter decides whether they show.
	Search.bHideIncompatible = false;
	Search.Network = Filter.Network;
	Search.MaxResults = Filter.MaxResults;
	// The answer can arrive after the screen is gone, so the callback holds a weak pointer and
	// does nothing once the screen has been destroyed.
	TWeakObjectPtr<UTalmerMultiplayerScreen> WeakThis(this);
	// The result array is ignored here because RebuildList reads the results from the subsystem,
	// as it also does for every later filter change.
	Sessions->SearchGames(Search, [WeakThis](ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>&)
						  {
		if (UTalmerMultiplayerScreen* Screen = WeakThis.Get())
		{
			Screen->HandleSearchDone(Code);
		} });
}

void UTalmerMultiplayerScreen::HandleSearchDone(ETalmerSessionFailure Code)
{
	// This must come before RebuildList, which leaves the list empty for as long as bBusy is set.
	bBusy = false;
	bSearchedOnce = true;
	// A cancelled search is no error: it takes the quiet path and shows whatever results the
	// subsystem holds.
	bFailed = Code != ETalmerSessionFailure::None && Code != ETalmerSessionFailure::Cancelled;
	RebuildList();
	if (bFailed)
	{
		// Comes after the rebuild, which leaves the status line alone when bFailed is set, so the
		// spinner and the searching text stay until this replaces them.
		ShowFailure(Code);
	}
	else if (Rows.Num() > 0)
	{
		PlayMenuSound(ETalmerUISound::Notification);
	}
	RefreshHints();
}

// Throws all rows away and makes new ones from the subsystem's stored results, filtered by
// GetFilter. It never contacts the service, so it can run on every keystroke in the search field.
void UTalmerMultiplayerScreen::RebuildList()
{
	UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	if (!GameList || !WidgetTree || !Sessions)
	{
		return;
	}
	APlayerController* Player = GetOwningPlayer();
	// Focus has to be noted before the rows are cleared, because a removed row can no longer tell
	// whether it held it. Only a focused row counts; focus in the search field is left where it
	// is, so typing is not interrupted.
	bool bRowHadFocus = false;
	if (HasFocusedDescendants() || HasAnyUserFocus())
	{
		for (const UTalmerSessionRow* Row : Rows)
		{
			bRowHadFocus |= Row && Row->HasAnyUserFocus();
		}
	}
	GameList->ClearChildren();
	Rows.Reset();
	// During a search or a join the list stays empty. HandleSearchDone, or HandleJoinDone after a
	// failed join, calls again once bBusy is clear.
	if (bBusy)
	{
		return;
	}
	for (const FTalmerSessionResult& Game : Sessions->GetFilteredResults(GetFilter()))
	{
		UTalmerSessionRow* Row = WidgetTree->ConstructWidget<UTalmerSessionRow>(UTalmerSessionRow::StaticClass());
		if (!Row)
		{
			continue;
		}
		// The row joins the list before Setup fills it, and then goes into Rows, which keeps the
		// display order that the focus code relies on.
		TalmerUI::AddChild(GameList, Row, HAlign_Fill, VAlign_Fill, FMargin(0.f, 0.f, 0.f, RowGap));
		Row->Setup(this, Game);
		Rows.Add(Row);
	}
	const int32 Total = Sessions->GetSearchResults().Num();
	if (CountText)
	{
		// Shows matches against everything found: if 8 games were found and 3 pass the filter, the
		// two numbers are 3 and 8. Before the first finished search there is nothing to count, so
		// the text stays empty.
		CountText->SetText(bSearchedOnce ? TalmerText::Format2(TEXT("MP.Count"), FText::AsNumber(Rows.Num()), FText::AsNumber(Total)) : FText::GetEmpty());
	}
	if (!bFailed)
	{
		// Tells apart two kinds of empty list: nothing found at all (total 0), and games found but
		// all filtered out (say total 8, no rows).
		SetStatus(Rows.Num() > 0 ? FText::GetEmpty() : TalmerText::Get(Total == 0 ? TEXT("MP.NoGames") : TEXT("MP.NoMatches")), false);
	}
	if (bRowHadFocus && Rows.Num() > 0 && Player)
	{
		// The old focused row no longer exists, so the first new row takes the focus; otherwise
		// keyboard or gamepad players would lose their place.
		Rows[0]->SetUserFocus(Player);
	}
	UpdateFilterLabels();
	RefreshHints();
}

// Sets the colour back to muted each time, so the red left by an earlier ShowFailure does not
// carry over to an ordinary message.
void UTalmerMultiplayerScreen::SetStatus(const FText& Text, bool bShowSpinner)
{
	TalmerSessionScreens::SetStatus(StatusText, Spinner, Text, bShowSpinner);
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (StatusText && Style)
	{
		StatusText->SetColorAndOpacity(FSlateColor(Style->TextMuted));
	}
}

void UTalmerMultiplayerScreen::ShowFailure(ETalmerSessionFailure Code)
{
	PlayMenuSound(ETalmerUISound::Error);
	// The colour change has to follow this call, since SetStatus paints the text muted.
	SetStatus(UTalmerSessionSubsystem::GetFailureText(Code), false);
	// A refusal must not read like the list's quiet "no games" line under it.
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (StatusText && Style)
	{
		StatusText->SetColorAndOpacity(FSlateColor(Style->Danger));
	}
}

// Brings every button detail, the network line and the column arrows in line with Filter. Each
// widget is tested first, so a layout may leave any of them out.
void UTalmerMultiplayerScreen::UpdateFilterLabels()
{
	const UTalmerProjectSettings* Settings = Project();
	const auto OnOff = [](bool bOn)
	{ return TalmerText::Get(bOn ? TEXT("Value.On") : TEXT("Value.Off")); };
	const bool bLAN = Filter.Network == ETalmerNetworkFilter::LAN;
	if (FullFilterButton)
	{
		FullFilterButton->SetDetail(OnOff(Filter.bHideFull));
	}
	if (PrivateFilterButton)
	{
		PrivateFilterButton->SetDetail(OnOff(Filter.bHidePrivate));
	}
	if (NetworkButton)
	{
		NetworkButton->SetDetail(TalmerText::Get(bLAN ? TEXT("MP.LAN") : TEXT("MP.Online")));
	}
	if (MapFilterButton)
	{
		// An index below zero means no restriction and reads as "any"; otherwise it is a position
		// in the project's map list. ModeIndex works the same way.
		MapFilterButton->SetDetail(Filter.MapIndex < 0 || !Settings ? TalmerText::Get(TEXT("MP.Any")) : Settings->GetMapDisplayName(Filter.MapIndex));
	}
	if (ModeFilterButton)
	{
		ModeFilterButton->SetDetail(Filter.ModeIndex < 0 || !Settings ? TalmerText::Get(TEXT("MP.Any")) : Settings->GetModeDisplayName(Filter.ModeIndex));
	}
	if (NetworkText)
	{
		const UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
		NetworkText->SetText(bLAN ? TalmerText::Get(TEXT("MP.LocalNetwork")) : Sessions ? FText::FromName(Sessions->GetOnlineServiceName())
																						: FText::GetEmpty());
	}
	const struct
	{
		ETalmerSessionSort Column;
		const TCHAR* Key;
	} Headers[] = {
		{ETalmerSessionSort::Name, TEXT("MP.ColServer")},
		{ETalmerSessionSort::Map, TEXT("MP.ColMap")},
		{ETalmerSessionSort::Mode, TEXT("MP.ColMode")},
		{ETalmerSessionSort::Players, TEXT("MP.ColPlayers")},
		{ETalmerSessionSort::Ping, TEXT("MP.ColPing")},
	};
	for (const auto& Header : Headers)
	{
		if (UTalmerButton* Button = GetHeader(Header.Column))
		{
			Button->SetLabel(HeaderLabel(Header.Key, Filter.SortBy == Header.Column, Filter.bSortDescending));
		}
	}
}

UTalmerButton* UTalmerMultiplayerScreen::GetHeader(ETalmerSessionSort Column) const
{
	switch (Column)
	{
		case ETalmerSessionSort::Name:
			return NameHeader;
		case ETalmerSessionSort::Map:
			return MapHeader;
		case ETalmerSessionSort::Mode:
			return ModeHeader;
		case ETalmerSessionSort::Players:
			return PlayersHeader;
		case ETalmerSessionSort::Ping:
			return PingHeader;
	}
	// Reached for a sort value that has no column here; UpdateFilterLabels checks for null before
	// it uses the result.
	return nullptr;
}

// Returns a copy whose search text comes straight from the field when there is one, so the visible
// text wins over the stored one.
FTalmerSessionFilter UTalmerMultiplayerScreen::GetFilter() const
{
	FTalmerSessionFilter Current = Filter;
	if (SearchField)
	{
		Current.SearchText = SearchField->GetText();
	}
	return Current;
}

void UTalmerMultiplayerScreen::SetFilter(const FTalmerSessionFilter& NewFilter)
{
	// Has to be worked out before Filter is overwritten, or the comparison would always find the
	// two equal.
	const bool bNetworkChanged = NewFilter.Network != Filter.Network;
	Filter = NewFilter;
	// Equal text is not set again, which avoids touching the field without need.
	if (SearchField && SearchField->GetText() != NewFilter.SearchText)
	{
		SearchField->SetText(NewFilter.SearchText);
	}
	if (bNetworkChanged)
	{
		UpdateFilterLabels();
		// The stored results belong to the network searched before, so filtering them again is not
		// enough after a change.
		Refresh();
	}
	else
	{
		RebuildList();
	}
}

// Choosing the current column flips its direction, and a new column starts ascending, except
// Players, which starts descending. Choosing Ping twice from another column gives ascending, then
// descending.
void UTalmerMultiplayerScreen::SortBy(ETalmerSessionSort Column)
{
	if (Filter.SortBy == Column)
	{
		Filter.bSortDescending = !Filter.bSortDescending;
	}
	else
	{
		Filter.SortBy = Column;
		Filter.bSortDescending = Column == ETalmerSessionSort::Players;
	}
	RebuildList();
}

void UTalmerMultiplayerScreen::CycleMapFilter()
{
	const int32 Count = Project() ? Project()->Maps.Num() : 0;
	// Steps through "any" and then each map. With 3 maps the index runs -1, 0, 1, 2 and back to
	// -1; with none it stays at -1. Max covers an index below -1: from -5 the next value would be
	// -4, which is raised to 0.
	Filter.MapIndex = Filter.MapIndex + 1 < Count ? FMath::Max(Filter.MapIndex + 1, 0) : -1;
	RebuildList();
}

void UTalmerMultiplayerScreen::CycleModeFilter()
{
	const int32 Count = Project() ? Project()->Modes.Num() : 0;
	// Same stepping as for maps: with 2 modes the index runs -1, 0, 1 and back to -1.
	Filter.ModeIndex = Filter.ModeIndex + 1 < Count ? FMath::Max(Filter.ModeIndex + 1, 0) : -1;
	RebuildList();
}

void UTalmerMultiplayerScreen::ToggleNetwork()
{
	Filter.Network = Filter.Network == ETalmerNetworkFilter::LAN ? ETalmerNetworkFilter::Online : ETalmerNetworkFilter::LAN;
	// Refresh does not touch the labels, so without this call the button would show the old
	// network until the search had ended.
	UpdateFilterLabels();
	Refresh();
}

// Trims the ends and ignores a blank name, in which case the subsystem is not called. The field
// itself is not rewritten, so it goes on showing the text as typed.
void UTalmerMultiplayerScreen::CommitPlayerName(const FString& Text)
{
	const FString Name = Text.TrimStartAndEnd();
	UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	if (!Name.IsEmpty() && Sessions)
	{
		Sessions->SetPlayerName(Name);
	}
}

void UTalmerMultiplayerScreen::CancelRunningSearch() const
{
	UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	if (Sessions && Sessions->IsSearching())
	{
		Sessions->CancelSearch();
	}
}

void UTalmerMultiplayerScreen::QuickMatch()
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	// Checked before anything is cancelled, so a running search is not lost when there is no menu
	// to open the next screen.
	if (!Menu)
	{
		return;
	}
	CancelRunningSearch();
	// Cleared here rather than left to the search callback, because a flag still set would make
	// Refresh return at once when the browser is shown again.
	bBusy = false;
	if (UTalmerQuickMatchScreen* Screen = TalmerMenu::OpenQuickMatch(Menu))
	{
		HandFilterTo(Screen, Filter);
	}
}

void UTalmerMultiplayerScreen::Host()
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu)
	{
		return;
	}
	CancelRunningSearch();
	bBusy = false;
	TalmerMenu::OpenHostGame(Menu);
}

// Refuses what can be judged from the listing alone, in this order: wrong version, full, then
// password. Nothing is sent to the host until JoinWithPassword, and a refusal leaves bBusy
// untouched, so the player can pick another game at once.
void UTalmerMultiplayerScreen::JoinSession(const FTalmerSessionResult& Session)
{
	if (!UTalmerSessionSubsystem::Get(this) || bBusy)
	{
		return;
	}
	if (!Session.bCompatible)
	{
		ShowFailure(ETalmerSessionFailure::IncompatibleVersion);
		return;
	}
	// A limit of zero or less is not treated as full. A game with 8 of 8 players is refused, one
	// with 7 of 8 goes on.
	if (Session.MaxPlayers > 0 && Session.Players >= Session.MaxPlayers)
	{
		ShowFailure(ETalmerSessionFailure::SessionFull);
		return;
	}
	if (!Session.bPasswordProtected)
	{
		JoinWithPassword(Session, FString());
		return;
	}
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu)
	{
		return;
	}
	TWeakObjectPtr<UTalmerMultiplayerScreen> WeakThis(this);
	// The callback captures the session by value, since the list may be rebuilt and its rows
	// discarded while the prompt is open.
	TalmerMenu::ShowTextInput(Menu, TalmerText::Get(TEXT("MP.PasswordTitle")), TalmerText::Format(TEXT("MP.PasswordBody"), FText::FromString(Session.ServerName)), FString(), true,
							  PasswordPromptLength, [WeakThis, Session](bool bConfirmed, const FString& Password)
							  {
		UTalmerMultiplayerScreen* Screen = WeakThis.Get();
		if (!bConfirmed || !Screen)
		{
			return;
		}
		// Checked here against the advertised hash, so a wrong guess never reaches the host.
		if (!Session.CheckPassword(Password))
		{
			Screen->ShowFailure(ETalmerSessionFailure::WrongPassword);
			return;
		}
		Screen->JoinWithPassword(Session, Password); });
}

void UTalmerMultiplayerScreen::JoinWithPassword(const FTalmerSessionResult& Session, const FString& Password)
{
	UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	// bBusy is tested again because it is not set while the password prompt is open, so a search
	// may have begun in the meantime.
	if (!Sessions || bBusy)
	{
		return;
	}
	// Set before the call so that a second click cannot start another join; HandleJoinDone clears
	// it.
	bBusy = true;
	SetStatus(TalmerText::Get(TEXT("MP.Joining")), true);
	TWeakObjectPtr<UTalmerMultiplayerScreen> WeakThis(this);
	Sessions->JoinFoundGame(Session, Password, [WeakThis](ETalmerSessionFailure Code)
							{
		if (UTalmerMultiplayerScreen* Screen = WeakThis.Get())
		{
			Screen->HandleJoinDone(Code);
		} });
}

void UTalmerMultiplayerScreen::HandleJoinDone(ETalmerSessionFailure Code)
{
	bBusy = false;
	// After a successful join the joining message and its spinner are left as they are.
	if (Code == ETalmerSessionFailure::None)
	{
		return;
	}
	// The rebuild comes first because it may write its own status text, which would wipe out the
	// failure message.
	RebuildList();
	ShowFailure(Code);
}

// Uses the refresh button as the sign that the service is available, as OnShown set it. A layout
// without that button counts as unavailable, which turns off the shortcuts and their hints.
bool UTalmerMultiplayerScreen::CanUseActions() const
{
	return RefreshButton && RefreshButton->GetIsEnabled();
}

// Tries targets in order: the base class's choice, the first game, quick match, then refresh.
// Collapsed or disabled buttons are passed over because they could not take the focus, and the
// result is null when nothing fits.
UWidget* UTalmerMultiplayerScreen::GetDesiredFocusTarget() const
{
	if (UWidget* Target = Super::GetDesiredFocusTarget())
	{
		return Target;
	}
	if (Rows.Num() > 0 && Rows[0])
	{
		return Rows[0];
	}
	if (QuickMatchButton && QuickMatchButton->GetVisibility() != ESlateVisibility::Collapsed && QuickMatchButton->GetIsEnabled())
	{
		return QuickMatchButton;
	}
	return CanUseActions() ? RefreshButton.Get() : nullptr;
}

void UTalmerMultiplayerScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	if (CanUseActions())
	{
		const UTalmerProjectSettings* Settings = Project();
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Navigate, TalmerText::Get(TEXT("Hint.Navigate"))));
		// Accept is labelled as joining only when there are games listed; with an empty list it
		// falls back to the general select text.
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Accept, TalmerText::Get(Rows.Num() > 0 ? TEXT("MP.Join") : TEXT("Action.Select"))));
		if (Settings && Settings->bEnableQuickMatch)
		{
			OutHints.Add(FTalmerHint(ETalmerMenuAction::Primary, TalmerText::Get(TEXT("MP.QuickMatch"))));
		}
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Secondary, TalmerText::Get(TEXT("MP.Refresh"))));
	}
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Back, TalmerText::Get(TEXT("Action.Back"))));
}

// Returns true only when the action was used up here. The conditions match those in GetHints, so a
// shortcut works just when its hint is offered.
bool UTalmerMultiplayerScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	const UTalmerProjectSettings* Settings = Project();
	switch (Action)
	{
		case ETalmerMenuAction::Secondary:
			if (!CanUseActions())
			{
				return false;
			}
			PlayMenuSound(ETalmerUISound::Confirm);
			Refresh();
			return true;
		case ETalmerMenuAction::Primary:
			if (!CanUseActions() || !Settings || !Settings->bEnableQuickMatch)
			{
				return false;
			}
			PlayMenuSound(ETalmerUISound::Confirm);
			QuickMatch();
			return true;
		case ETalmerMenuAction::Back:
			// The search is cancelled even when this screen does not close itself and the action
			// is passed on as unhandled.
			CancelRunningSearch();
			if (!bCloseOnBack)
			{
				return false;
			}
			PlayMenuSound(ETalmerUISound::Back);
			CloseScreen();
			return true;
		default:
			return false;
	}
}

void UTalmerMultiplayerScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	TalmerSessionScreens::TurnSpinner(Spinner, SpinnerAngle, InDeltaTime);
}

// Builds the default layout in code. The widget names are a contract with BindWidgets, which looks
// them up as text, so a name changed here must be changed there too. Nothing is built if the frame
// or the style is missing.
void UTalmerMultiplayerScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UVerticalBox* Content = TalmerSessionScreens::MakeWideFrame(Tree);
	if (!Content || !Style)
	{
		return;
	}
	UHorizontalBox* Head = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Head"));
	TalmerUI::AddChild(Content, Head, HAlign_Fill);
	UVerticalBox* TitleColumn = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("TitleColumn"));
	// The fill weight of 1 makes the title column take the spare width, which pushes the player
	// name to the right edge.
	TalmerUI::AddChild(Head, TitleColumn, HAlign_Fill, VAlign_Bottom, FMargin(), 1.f);
	TalmerUI::AddChild(TitleColumn, TalmerSessionScreens::MakeTitle(Tree, TalmerText::Get(TEXT("Menu.Multiplayer"))), HAlign_Left);
	TalmerUI::AddChild(TitleColumn, TalmerUI::MakeText(Tree, TEXT("NetworkText"), TalmerText::Get(TEXT("MP.LocalNetwork")), ETalmerFont::Label, Style->Accent), HAlign_Left,
					   VAlign_Fill, FMargin(2.f, 8.f, 0.f, 0.f));
	UVerticalBox* NameColumn = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("NameColumn"));
	TalmerUI::AddChild(Head, NameColumn, HAlign_Right, VAlign_Bottom);
	TalmerUI::AddChild(NameColumn, TalmerUI::MakeText(Tree, TEXT("NameLabel"), TalmerText::Get(TEXT("MP.PlayerName")), ETalmerFont::Label, Style->TextMuted), HAlign_Left,
					   VAlign_Fill, FMargin(2.f, 0.f, 0.f, 6.f));
	TalmerUI::AddChild(NameColumn, TalmerUI::MakeTextField(Tree, TEXT("NameField"), TalmerText::Get(TEXT("MP.PlayerName")), false, PlayerNameFieldLength, 300.f), HAlign_Fill);

	UHorizontalBox* Toolbar = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Toolbar"));
	TalmerUI::AddChild(Content, Toolbar, HAlign_Fill, VAlign_Fill, FMargin(0.f, 22.f, 0.f, 0.f));
	TalmerUI::AddChild(Toolbar, TalmerUI::MakeTextField(Tree, TEXT("SearchField"), TalmerText::Get(TEXT("MP.SearchHint")), false, SearchFieldLength, 240.f), HAlign_Fill, VAlign_Center,
					   FMargin(), 1.f);
	const FMargin ToolGap(12.f, 0.f, 0.f, 0.f);
	TalmerUI::AddChild(Toolbar, TalmerUI::MakeButton(Tree, TEXT("RefreshButton"), TalmerText::Get(TEXT("MP.Refresh")), ETalmerButtonStyle::Standard, 170.f), HAlign_Left, VAlign_Center,
					   ToolGap);
	TalmerUI::AddChild(Toolbar, TalmerUI::MakeButton(Tree, TEXT("QuickMatchButton"), TalmerText::Get(TEXT("MP.QuickMatch")), ETalmerButtonStyle::Primary, 200.f), HAlign_Left,
					   VAlign_Center, ToolGap);
	TalmerUI::AddChild(Toolbar, TalmerUI::MakeButton(Tree, TEXT("HostButton"), TalmerText::Get(TEXT("MP.Host")), ETalmerButtonStyle::Standard, 200.f), HAlign_Left, VAlign_Center,
					   ToolGap);

	UHorizontalBox* Filters = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Filters"));
	TalmerUI::AddChild(Content, Filters, HAlign_Left, VAlign_Fill, FMargin(0.f, 12.f, 0.f, 0.f));
	const struct
	{
		const TCHAR* Name;
		const TCHAR* Key;
	} FilterButtons[] = {
		{TEXT("FullFilterButton"), TEXT("MP.FilterFull")},
		{TEXT("PrivateFilterButton"), TEXT("MP.FilterPrivate")},
		{TEXT("NetworkButton"), TEXT("MP.FilterNetwork")},
		{TEXT("MapFilterButton"), TEXT("MP.FilterMap")},
		{TEXT("ModeFilterButton"), TEXT("MP.FilterMode")},
	};
	bool bFirst = true;
	for (const auto& Each : FilterButtons)
	{
		// The gap sits on the left of each button but the first: margins of 0, 8, 8, 8 and 8 keep
		// the row flush with the left edge.
		TalmerUI::AddChild(Filters, TalmerUI::MakeButton(Tree, Each.Name, TalmerText::Get(Each.Key), ETalmerButtonStyle::Standard), HAlign_Left, VAlign_Center,
						   FMargin(bFirst ? 0.f : 8.f, 0.f, 0.f, 0.f));
		bFirst = false;
	}

	UHorizontalBox* HeaderRow = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("HeaderRow"));
	TalmerUI::AddChild(Content, HeaderRow, HAlign_Fill, VAlign_Fill, FMargin(0.f, 16.f, 0.f, 4.f));
	// The two spacers and the four fixed cells leave the rest of the width to the server name.
	// Before GetColumnWidth adjusts them they ask for 32 + 230 + 190 + 120 + 96 + 12 = 680 units,
	// so a row 1200 wide leaves about 520 for the name.
	TalmerUI::AddChild(HeaderRow, TalmerUI::MakeSpacer(Tree, TEXT("HeaderLock"), 32.f, 0.f), HAlign_Left, VAlign_Center);
	TalmerUI::AddChild(HeaderRow, TalmerUI::MakeButton(Tree, TEXT("NameHeader"), TalmerText::Get(TEXT("MP.ColServer")), ETalmerButtonStyle::Ghost), HAlign_Fill, VAlign_Center,
					   FMargin(), 1.f);
	AddHeaderCell(Tree, HeaderRow, TEXT("MapHeader"), TEXT("MP.ColMap"), 230.f);
	AddHeaderCell(Tree, HeaderRow, TEXT("ModeHeader"), TEXT("MP.ColMode"), 190.f);
	AddHeaderCell(Tree, HeaderRow, TEXT("PlayersHeader"), TEXT("MP.ColPlayers"), 120.f);
	AddHeaderCell(Tree, HeaderRow, TEXT("PingHeader"), TEXT("MP.ColPing"), 96.f);
	TalmerUI::AddChild(HeaderRow, TalmerUI::MakeSpacer(Tree, TEXT("HeaderEnd"), 12.f, 0.f), HAlign_Left, VAlign_Center);

	// The overlay lets the list and the status share one area. The status box is added second, so
	// it is drawn over the list, centred.
	UOverlay* ListArea = TalmerUI::Construct<UOverlay>(Tree, TEXT("ListArea"));
	TalmerUI::AddChild(Content, ListArea, HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	UScrollBox* Scroll = TalmerUI::Construct<UScrollBox>(Tree, TEXT("GameScroll"));
	if (Scroll)
	{
		// Scrolls the list along when focus moves to a row out of view, which keyboard and gamepad
		// players depend on.
		Scroll->SetScrollWhenFocusChanges(EScrollWhenFocusChanges::AnimatedScroll);
	}
	TalmerUI::HideScrollShadows(Scroll);
	TalmerUI::AddChild(ListArea, Scroll);
	TalmerUI::AddChild(Scroll, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("GameList")), HAlign_Fill);
	UVerticalBox* StatusBox = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("StatusBox"));
	TalmerUI::AddChild(ListArea, StatusBox, HAlign_Center, VAlign_Center);
	USizeBox* SpinnerBox = TalmerUI::MakeSizeBox(Tree, TEXT("SpinnerBox"), 44.f, 44.f);
	TalmerUI::AddChild(StatusBox, SpinnerBox, HAlign_Center);
	TalmerUI::AddChild(SpinnerBox, TalmerSessionScreens::MakeSpinner(Tree, 44.f));
	UTextBlock* Status = TalmerUI::MakeText(Tree, TEXT("StatusText"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted, ETextJustify::Center);
	if (Status)
	{
		// A set width: the box is as wide as its text, so wrapping at the width last drawn would
		// break a longer message after a shorter one into lines of a word.
		Status->SetWrapTextAt(StatusWrapWidth);
	}
	TalmerUI::AddChild(StatusBox, Status, HAlign_Center, VAlign_Fill, FMargin(0.f, 14.f, 0.f, 0.f));

	UHorizontalBox* Footer = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Footer"));
	TalmerUI::AddChild(Content, Footer, HAlign_Fill, VAlign_Fill, FMargin(0.f, 14.f, 0.f, 0.f));
	TalmerUI::AddChild(Footer, TalmerUI::MakeText(Tree, TEXT("CountText"), FText::GetEmpty(), ETalmerFont::Small, Style->TextMuted), HAlign_Left, VAlign_Center, FMargin(), 1.f);
	TalmerUI::AddChild(Footer, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Center);
}

// Finds each widget by name and attaches its handlers. Old handlers of this screen are removed
// before new ones are added, so binding twice does not make one click run twice, which would turn
// a toggle on and straight off again.
void UTalmerMultiplayerScreen::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(NetworkText, TEXT("NetworkText"));
	if (FindNamedWidget(NameField, TEXT("NameField")))
	{
		NameField->OnCommittedNative.RemoveAll(this);
		NameField->OnCommittedNative.AddWeakLambda(this, [this](const FString& Text)
												   { CommitPlayerName(Text); });
	}
	if (FindNamedWidget(SearchField, TEXT("SearchField")))
	{
		SearchField->OnTextChangedNative.RemoveAll(this);
		SearchField->OnTextChangedNative.AddWeakLambda(this, [this](const FString& Text)
													   {
			// Keeps the stored text in step with the field, then filters the results already held;
			// no search is started.
			Filter.SearchText = Text;
			RebuildList(); });
	}
	// A layout may call this button FindButton instead; the second name is tried only if the first
	// is not found.
	if (!FindNamedWidget(RefreshButton, TEXT("RefreshButton")))
	{
		FindNamedWidget(RefreshButton, TEXT("FindButton"));
	}
	// Accepts a null button, so optional widgets need no check at the call. The weak lambda is
	// tied to this screen and is not run once the screen has been destroyed.
	const auto BindClick = [this](UTalmerButton* Button, TFunction<void(UTalmerMultiplayerScreen&)> Handler)
	{
		if (Button)
		{
			Button->OnClickedNative.RemoveAll(this);
			Button->OnClickedNative.AddWeakLambda(this, [this, Handler]()
												  { Handler(*this); });
		}
	};
	BindClick(RefreshButton, [](UTalmerMultiplayerScreen& Screen)
			  { Screen.Refresh(); });
	BindClick(FindNamedWidget(QuickMatchButton, TEXT("QuickMatchButton")), [](UTalmerMultiplayerScreen& Screen)
			  { Screen.QuickMatch(); });
	BindClick(FindNamedWidget(HostButton, TEXT("HostButton")), [](UTalmerMultiplayerScreen& Screen)
			  { Screen.Host(); });
	BindClick(FindNamedWidget(FullFilterButton, TEXT("FullFilterButton")), [](UTalmerMultiplayerScreen& Screen)
			  {
		Screen.Filter.bHideFull = !Screen.Filter.bHideFull;
		Screen.RebuildList(); });
	BindClick(FindNamedWidget(PrivateFilterButton, TEXT("PrivateFilterButton")), [](UTalmerMultiplayerScreen& Screen)
			  {
		Screen.Filter.bHidePrivate = !Screen.Filter.bHidePrivate;
		Screen.RebuildList(); });
	BindClick(FindNamedWidget(NetworkButton, TEXT("NetworkButton")), [](UTalmerMultiplayerScreen& Screen)
			  { Screen.ToggleNetwork(); });
	BindClick(FindNamedWidget(MapFilterButton, TEXT("MapFilterButton")), [](UTalmerMultiplayerScreen& Screen)
			  { Screen.CycleMapFilter(); });
	BindClick(FindNamedWidget(ModeFilterButton, TEXT("ModeFilterButton")), [](UTalmerMultiplayerScreen& Screen)
			  { Screen.CycleModeFilter(); });
	const struct
	{
		// Points at the member itself, so the loop below can both fill it and bind its click.
		TObjectPtr<UTalmerButton>* Member;
		const TCHAR* Name;
		ETalmerSessionSort Column;
	} Headers[] = {
		{&NameHeader, TEXT("NameHeader"), ETalmerSessionSort::Name},
		{&MapHeader, TEXT("MapHeader"), ETalmerSessionSort::Map},
		{&ModeHeader, TEXT("ModeHeader"), ETalmerSessionSort::Mode},
		{&PlayersHeader, TEXT("PlayersHeader"), ETalmerSessionSort::Players},
		{&PingHeader, TEXT("PingHeader"), ETalmerSessionSort::Ping},
	};
	for (const auto& Header : Headers)
	{
		// Copied so the click handler owns its value; the table is local and gone by the time a
		// header is clicked.
		const ETalmerSessionSort Column = Header.Column;
		BindClick(FindNamedWidget(*Header.Member, Header.Name), [Column](UTalmerMultiplayerScreen& Screen)
				  { Screen.SortBy(Column); });
	}
	FindNamedWidget(GameScroll, TEXT("GameScroll"));
	FindNamedWidget(GameList, TEXT("GameList"));
	FindNamedWidget(Spinner, TEXT("Spinner"));
	FindNamedWidget(StatusText, TEXT("StatusText"));
	FindNamedWidget(CountText, TEXT("CountText"));
}
