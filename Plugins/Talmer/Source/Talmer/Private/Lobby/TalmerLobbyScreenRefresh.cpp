// The lobby screen brought up to the lobby's state: the line under the title, the player list by
// team (rebuilt only when who is listed changes), the buttons this player is offered and the
// status line that says what the start waits for.
#include "Lobby/TalmerLobbyScreen.h"

#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyPlayerRow.h"
#include "Lobby/TalmerLobbySubsystem.h"
#include "Lobby/TalmerRebuiltWidgets.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// A button that is not offered takes its box in the button row with it, so the row closes up.
	void ShowButton(UTalmerButton* Button, bool bShown)
	{
		Button->SetVisibility(bShown ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
		if (USizeBox* Box = Cast<USizeBox>(Button->GetParent()))
		{
			// SelfHitTestInvisible keeps the box itself out of hit testing while the button inside
			// it can still be clicked.
			Box->SetVisibility(bShown ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
		}
	}

	// The result points into Players, so it is good only while that array lives unchanged. A null
	// PlayerState is turned away first; otherwise it would match an entry whose own PlayerState is
	// null.
	const FTalmerLobbyPlayer* FindEntry(const TArray<FTalmerLobbyPlayer>& Players, const APlayerState* PlayerState)
	{
		if (!PlayerState)
		{
			return nullptr;
		}
		for (const FTalmerLobbyPlayer& Player : Players)
		{
			if (Player.PlayerState == PlayerState)
			{
				return &Player;
			}
		}
		return nullptr;
	}

	FText Dotted(const FText& A, const FText& B)
	{
		return FText::Format(FText::FromString(TEXT("{0} \u00B7 {1}")), A, B);
	}
}

// Reads the lobby's state once into locals and then pushes it to each widget that exists, so a
// layout may leave out the texts and buttons that are checked for null. It can be called again at
// any time, as the rows are built once and the player list compares before rebuilding.
void UTalmerLobbyScreen::RefreshLobby()
{
	UTalmerLobbySubsystem* Lobbies = GetLobbies();
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Lobbies || !WidgetTree || !Style)
	{
		return;
	}
	const UTalmerProjectSettings* Project = GetDefault<UTalmerProjectSettings>();
	// Has to come before the loop, so that the first refresh already finds rows to fill.
	BuildMatchRows();
	for (UTalmerSettingRow* Row : SettingRows)
	{
		if (Row)
		{
			Row->Refresh();
		}
	}

	// Kept as a local for the whole method because LocalEntry below points into it.
	const TArray<FTalmerLobbyPlayer> Players = Lobbies->GetPlayers();
	const FTalmerMatchSettings Match = Lobbies->GetMatchSettings();
	const bool bLocalHost = Lobbies->IsLocalPlayerHost();
	// A count of 1 is treated like 0, so from here on NumTeams is either 0 or at least 2, and
	// RebuildPlayerList can test it against 0.
	const int32 NumTeams = Match.Teams >= 2 ? Match.Teams : 0;
	const APlayerController* Controller = GetOwningPlayer();
	const FTalmerLobbyPlayer* LocalEntry = FindEntry(Players, Controller ? Controller->PlayerState.Get() : nullptr);
	const ETalmerLobbyPhase Phase = Lobbies->GetPhase();
	const UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	const bool bHosting = Sessions && Sessions->IsHosting();
	// When this machine is not hosting, these are only default settings, which is why the server
	// name and player maximum are used below only under bHosting.
	const FTalmerSessionSettings Session = bHosting ? Sessions->GetSessionSettings() : FTalmerSessionSettings();

	if (InfoText)
	{
		const FText MapAndMode = Dotted(Project->GetMapDisplayName(Match.MapIndex), Project->GetModeDisplayName(Match.ModeIndex));
		InfoText->SetText(bHosting && !Session.ServerName.IsEmpty() ? Dotted(FText::FromString(Session.ServerName), MapAndMode) : MapAndMode);
	}
	if (PlayersLabel)
	{
		PlayersLabel->SetText(bHosting ? TalmerText::Format2(TEXT("Lobby.PlayersCount"), FText::AsNumber(Players.Num()), FText::AsNumber(Session.MaxPlayers))
									   : TalmerText::Get(TEXT("Lobby.Players")));
	}
	RebuildPlayerList(Players, NumTeams, bLocalHost);

	if (ReadyButton)
	{
		ShowButton(ReadyButton, !bLocalHost);
		ReadyButton->SetLabel(TalmerText::Get(LocalEntry && LocalEntry->bReady ? TEXT("Lobby.SetNotReady") : TEXT("Lobby.SetReady")));
		// Needs an entry for the local player, and stays enabled through the countdown, unlike the
		// team button, which works in the Lobby phase only.
		ReadyButton->SetIsEnabled(LocalEntry && Phase != ETalmerLobbyPhase::Match);
	}
	if (TeamButton)
	{
		ShowButton(TeamButton, NumTeams >= 2 && Project->bAllowTeamSwitch);
		TeamButton->SetIsEnabled(Phase == ETalmerLobbyPhase::Lobby);
	}
	FText Reason;
	// Called before the start button and status line because both need its answer: the bool
	// enables the button, and Reason is what the host reads when the start is held back.
	const bool bCanStart = Lobbies->CanStartMatch(Reason);
	const bool bCounting = Phase == ETalmerLobbyPhase::Countdown;
	if (StartButton)
	{
		ShowButton(StartButton, bLocalHost);
		StartButton->SetLabel(TalmerText::Get(bCounting ? TEXT("Lobby.CancelStart") : TEXT("Lobby.Start")));
		// During the countdown this same button cancels, so it has to stay enabled then whatever
		// CanStartMatch says.
		StartButton->SetIsEnabled(bCounting || bCanStart);
	}
	if (StatusText)
	{
		if (bLocalHost)
		{
			StatusText->SetText(bCanStart || bCounting ? FText::GetEmpty() : Reason);
		}
		else
		{
			StatusText->SetText(TalmerText::Get(LocalEntry && LocalEntry->bReady ? TEXT("Lobby.WaitHost") : TEXT("Lobby.PressReady")));
		}
	}
	RefreshHints();
}

// Condenses what decides the rows into a signature string and compares it with the last one. If
// they match, the existing rows are updated in place; if not, the list is cleared and built anew.
// WidgetTree is used without a check, so the caller must have made sure of it, as RefreshLobby
// does.
void UTalmerLobbyScreen::RebuildPlayerList(const TArray<FTalmerLobbyPlayer>& Players, int32 NumTeams, bool bLocalHost)
{
	if (!PlayerList)
	{
		return;
	}
	// Team count and host flag come first because they change the rows even when the players stay
	// the same. With no players the text is still something like 0|0|, so it differs from an empty
	// PlayerSignature and the first call goes through to the rebuild.
	FString Signature = FString::Printf(TEXT("%d|%d|"), NumTeams, bLocalHost ? 1 : 0);
	for (const FTalmerLobbyPlayer& Player : Players)
	{
		// The pointer tells apart two players with the same name, and forces a rebuild when a
		// player comes back with a new PlayerState, which the in-place update could not find by
		// the old one.
		Signature += FString::Printf(TEXT("%s/%d/%d/%d/%p;"), *Player.PlayerName, Player.Team, Player.bReady ? 1 : 0, Player.bHost ? 1 : 0, (const void*)Player.PlayerState.Get());
	}
	if (Signature.Equals(PlayerSignature, ESearchCase::IgnoreCase))
	{
		// Same rows; what the signature does not tell apart (an icon, a rename in letter case)
		// still has to show.
		for (UTalmerLobbyPlayerRow* Row : PlayerRows)
		{
			if (const FTalmerLobbyPlayer* Entry = Row ? FindEntry(Players, Row->GetEntry().PlayerState) : nullptr)
			{
				Row->UpdateEntry(*Entry);
			}
		}
		return;
	}
	PlayerSignature = Signature;
	// Focus has to be read before the list is cleared, while the old rows and their kick buttons
	// are still in place.
	bool bKickHadFocus = false;
	for (const UTalmerLobbyPlayerRow* Row : PlayerRows)
	{
		if (Row && Row->KickButton && Row->KickButton->HasKeyboardFocus())
		{
			bKickHadFocus = true;
		}
	}
	TalmerLobbyUI::ClearForRebuild(PlayerList);
	PlayerRows.Reset();

	const APlayerController* Controller = GetOwningPlayer();
	const APlayerState* LocalState = Controller ? Controller->PlayerState.Get() : nullptr;
	auto AddRow = [&](const FTalmerLobbyPlayer& Player)
	{
		UTalmerLobbyPlayerRow* Row = WidgetTree->ConstructWidget<UTalmerLobbyPlayerRow>(UTalmerLobbyPlayerRow::StaticClass());
		if (!Row)
		{
			return;
		}
		TalmerUI::AddChild(PlayerList, Row, HAlign_Fill, VAlign_Fill, FMargin(0.f, 0.f, 0.f, 6.f));
		const bool bOwn = LocalState && Player.PlayerState == LocalState;
		// The third argument is true only on the host's screen, and there only for rows that are
		// neither the local player's nor marked as host.
		Row->Setup(Player, NumTeams > 0, bLocalHost && !bOwn && !Player.bHost, bOwn);
		PlayerRows.Add(Row);
	};
	if (NumTeams == 0)
	{
		for (const FTalmerLobbyPlayer& Player : Players)
		{
			AddRow(Player);
		}
	}
	// Teams count from 0, so with NumTeams 2 the passes list the players whose Team is 0 or 1,
	// each under its own header.
	for (int32 Team = 0; Team < NumTeams; ++Team)
	{
		int32 Count = 0;
		for (const FTalmerLobbyPlayer& Player : Players)
		{
			// Counted in a pass of its own because the header shows the number and is added before
			// the rows.
			Count += Player.Team == Team ? 1 : 0;
		}
		UTextBlock* Header = TalmerUI::MakeText(WidgetTree, FName(*FString::Printf(TEXT("TeamHeader%d"), Team)),
												FText::Format(FText::FromString(TEXT("{0}  ({1})")), TalmerLobby::GetTeamName(Team), FText::AsNumber(Count)), ETalmerFont::Label,
												TalmerLobby::GetTeamColor(Team));
		// The first header sits flush with the top; later ones get a gap of 14 to set them off
		// from the team above.
		TalmerUI::AddChild(PlayerList, Header, HAlign_Fill, VAlign_Fill, FMargin(2.f, Team == 0 ? 0.f : 14.f, 0.f, 6.f));
		for (const FTalmerLobbyPlayer& Player : Players)
		{
			if (Player.Team == Team)
			{
				AddRow(Player);
			}
		}
	}
	// The button that held keyboard focus went away with its row, so the screen asks for focus
	// again. If focus was elsewhere, it is left where it was.
	if (bKickHadFocus && !PlayerRows.IsEmpty())
	{
		RequestFocus();
	}
}
