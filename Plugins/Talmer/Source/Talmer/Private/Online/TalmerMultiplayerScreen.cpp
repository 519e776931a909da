// The server browser: searching (the service is asked only where to look), the list of found
// games built from the search under the current filter, the status line and spinner, and the way
// on to quick match and hosting. The filter and sorting, joining a game and the default tree live
// in TalmerMultiplayerScreenFilter.cpp, TalmerMultiplayerScreenJoin.cpp and
// TalmerMultiplayerScreenTree.cpp.
#include "Online/TalmerMultiplayerScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Menu/TalmerMenu.h"
#include "Online/TalmerQuickMatchScreen.h"
#include "Online/TalmerSessionRow.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "TalmerSessionScreenParts.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr float RowGap = 6.f;

	const UTalmerProjectSettings* Project()
	{
		return UTalmerProjectSettings::Get();
	}

	// Hands the browser's filter to the quick-match screen, which then searches as the browser
	// does instead of by the project's default network.
	void HandFilterTo(UTalmerQuickMatchScreen* Screen, const FTalmerSessionFilter& Filter)
	{
		Screen->Filter = Filter;
		Screen->Filter.SearchText.Empty();
		Screen->bFilterGiven = true;
	}
}

UTalmerMultiplayerScreen::UTalmerMultiplayerScreen()
{
	Transition = ETalmerTransition::SlideFromRight;
}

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
	TalmerSessionScreens::ShowOrCollapse(MapFilterButton, Settings && Settings->Maps.Num() >= 2);
	TalmerSessionScreens::ShowOrCollapse(ModeFilterButton, Settings && Settings->Modes.Num() >= 2);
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
		bFailed = true;
		SetStatus(TalmerText::Get(TEXT("MP.Unavailable")), false);
	}
	RefreshHints();
}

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
	Search.bHideIncompatible = false;
	Search.Network = Filter.Network;
	Search.MaxResults = Filter.MaxResults;
	TWeakObjectPtr<UTalmerMultiplayerScreen> WeakThis(this);
	Sessions->SearchGames(Search, [WeakThis](ETalmerSessionFailure Code, const TArray<FTalmerSessionResult>&)
						  {
		if (UTalmerMultiplayerScreen* Screen = WeakThis.Get())
		{
			Screen->HandleSearchDone(Code);
		} });
}

void UTalmerMultiplayerScreen::HandleSearchDone(ETalmerSessionFailure Code)
{
	bBusy = false;
	bSearchedOnce = true;
	bFailed = Code != ETalmerSessionFailure::None && Code != ETalmerSessionFailure::Cancelled;
	RebuildList();
	if (bFailed)
	{
		ShowFailure(Code);
	}
	else if (Rows.Num() > 0)
	{
		PlayMenuSound(ETalmerUISound::Notification);
	}
	RefreshHints();
}

void UTalmerMultiplayerScreen::RebuildList()
{
	UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	if (!GameList || !WidgetTree || !Sessions)
	{
		return;
	}
	APlayerController* Player = GetOwningPlayer();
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
		TalmerUI::AddChild(GameList, Row, HAlign_Fill, VAlign_Fill, FMargin(0.f, 0.f, 0.f, RowGap));
		Row->Setup(this, Game);
		Rows.Add(Row);
	}
	const int32 Total = Sessions->GetSearchResults().Num();
	if (CountText)
	{
		CountText->SetText(bSearchedOnce ? TalmerText::Format2(TEXT("MP.Count"), FText::AsNumber(Rows.Num()), FText::AsNumber(Total)) : FText::GetEmpty());
	}
	if (!bFailed)
	{
		SetStatus(Rows.Num() > 0 ? FText::GetEmpty() : TalmerText::Get(Total == 0 ? TEXT("MP.NoGames") : TEXT("MP.NoMatches")), false);
	}
	if (bRowHadFocus && Rows.Num() > 0 && Player)
	{
		Rows[0]->SetUserFocus(Player);
	}
	UpdateFilterLabels();
	RefreshHints();
}

void UTalmerMultiplayerScreen::SetStatus(const FText& Text, bool bShowSpinner)
{
	TalmerSessionScreens::SetStatus(StatusText, Spinner, Text, bShowSpinner);
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	if (StatusText && Style)
	{
		StatusText->SetColorAndOpacity(FSlateColor(Style->TextMuted));
	}
}

void UTalmerMultiplayerScreen::ShowFailure(ETalmerSessionFailure Code)
{
	PlayMenuSound(ETalmerUISound::Error);
	SetStatus(UTalmerSessionSubsystem::GetFailureText(Code), false);
	// A refusal must not read like the list's quiet "no games" line under it.
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	if (StatusText && Style)
	{
		StatusText->SetColorAndOpacity(FSlateColor(Style->Danger));
	}
}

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
	if (!Menu)
	{
		return;
	}
	CancelRunningSearch();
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

bool UTalmerMultiplayerScreen::CanUseActions() const
{
	return RefreshButton && RefreshButton->GetIsEnabled();
}

UWidget* UTalmerMultiplayerScreen::GetDefaultFocusTarget() const
{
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
		AddNavigateHint(OutHints);
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Accept, TalmerText::Get(Rows.Num() > 0 ? TEXT("MP.Join") : TEXT("Action.Select"))));
		if (Settings && Settings->bEnableQuickMatch)
		{
			OutHints.Add(FTalmerHint(ETalmerMenuAction::Primary, TalmerText::Get(TEXT("MP.QuickMatch"))));
		}
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Secondary, TalmerText::Get(TEXT("MP.Refresh"))));
	}
	AddBackHint(OutHints);
}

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
			CancelRunningSearch();
			return CloseOnBack();
		default:
			return false;
	}
}

void UTalmerMultiplayerScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	TalmerSessionScreens::TurnSpinner(Spinner, SpinnerAngle, InDeltaTime);
}
