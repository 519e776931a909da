// What players ask of the lobby (chat, ready, teams, profiles, the start, match edits, kicks and
// statistics). Each request is checked against its sender here, as it arrives from the network.
#include "Lobby/TalmerLobby.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobbyClient.h"
#include "Lobby/TalmerLobbyPresence.h"
#include "Lobby/TalmerLobbyServices.h"
#include "Net/UnrealNetwork.h"
#include "Online/TalmerSessionTypes.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	// Lets the reliable kick notice reach the client before its connection closes.
	constexpr float KickDelay = 0.5f;

	// Brings an index into a list of Count entries: with 4 entries, 9 becomes 3 and -2 becomes 0.
	// An empty list also gives 0, so the caller must still check that the entry exists.
	int32 ClampIndex(int32 Value, int32 Count)
	{
		if (Count < 2 || Value < 0)
		{
			return 0;
		}
		return FMath::Min(Value, Count - 1);
	}

	const UTalmerProjectSettings& Settings()
	{
		return *UTalmerProjectSettings::Get();
	}
}

// Limits chat with a sliding window: only the lines accepted within the last ChatBurstSeconds
// count against ChatBurstLines.
bool ATalmerLobby::AllowChatLine(const APlayerState* PlayerState)
{
	const float Now = GetServerTime();
	TArray<float>& Times = ChatTimes.FindOrAdd(const_cast<APlayerState*>(PlayerState));
	Times.RemoveAll([Now](float Time)
					{ return Now - Time >= TalmerLobby::ChatBurstSeconds; });
	if (Times.Num() >= TalmerLobby::ChatBurstLines)
	{
		return false;
	}
	// Only accepted lines are recorded, so a player who keeps trying while refused does not
	// lengthen the wait.
	Times.Add(Now);
	return true;
}

void ATalmerLobby::PlayerSay(APlayerState* PlayerState, const FString& Text)
{
	if (!HasAuthority())
	{
		return;
	}
	const FTalmerLobbyPlayer* Entry = FindPlayer(PlayerState);
	const FString Clean = TalmerLobby::CleanLine(Text, Settings().ChatMaxLength);
	// AllowChatLine comes last because it records the line: an empty text, a sender without an
	// entry or a disabled chat must not use up the allowance.
	if (!Entry || Clean.IsEmpty() || !Settings().bEnableLobbyChat || !AllowChatLine(PlayerState))
	{
		return;
	}
	AddChatMessage(ETalmerChatKind::Player, Entry->PlayerName, Clean, Entry->Team);
}

void ATalmerLobby::SetPlayerReady(APlayerState* PlayerState, bool bReady)
{
	FTalmerLobbyPlayer* Entry = HasAuthority() ? FindEntry(PlayerState) : nullptr;
	// Ready may still change during the countdown. If everyone has to be ready, withdrawing it
	// makes CheckCanStart fail in TickCountdown, and the lobby returns to its normal phase.
	if (!Entry || Phase == ETalmerLobbyPhase::Match || Entry->bReady == bReady)
	{
		return;
	}
	Entry->bReady = bReady;
	Publish();
}

int32 ATalmerLobby::GetTeamCount() const
{
	return FMath::Clamp(Match.Teams, 0, TalmerLobby::MaxTeams);
}

// Entries of players who have left can stay in Players until the next sync, so they are filtered
// out here rather than counted with Num().
int32 ATalmerLobby::CountPresent() const
{
	const AGameStateBase* GameState = TalmerLobby::GetAuthorityGameState(*this);
	return Players.FilterByPredicate([GameState](const FTalmerLobbyPlayer& Entry)
									 { return !TalmerLobby::IsDeparted(Entry, GameState); })
		.Num();
}

// Spreads the places over the teams, rounding up: 5 places in 2 teams allow 3 in each. When not
// hosting a session, the players present set the number of places. NumTeams must not be zero,
// which SetPlayerTeam ensures by asking for at least two teams.
int32 ATalmerLobby::GetTeamCapacity(int32 NumTeams) const
{
	const ITalmerLobbyServices* Services = TalmerLobby::GetServices(this);
	const int32 Base = Services && Services->IsHosting() ? Services->GetMaxPlayers() : FMath::Max(CountPresent(), NumTeams);
	return FMath::Max(1, FMath::DivideAndRoundUp(FMath::Max(0, Base), NumTeams));
}

void ATalmerLobby::SetPlayerTeam(APlayerState* PlayerState, int32 Team)
{
	FTalmerLobbyPlayer* Entry = HasAuthority() ? FindEntry(PlayerState) : nullptr;
	const int32 NumTeams = GetTeamCount();
	// Teams are fixed once the countdown starts, and a request for the player's present team is
	// dropped so that it neither clears ready nor fills the chat.
	if (!Entry || Phase != ETalmerLobbyPhase::Lobby || NumTeams < 2 || !Settings().bAllowTeamSwitch || Team < 0 || Team >= NumTeams || Team == Entry->Team)
	{
		return;
	}
	const AGameStateBase* GameState = TalmerLobby::GetAuthorityGameState(*this);
	const int32 InTeam = Players.FilterByPredicate([Team, GameState](const FTalmerLobbyPlayer& Other)
												   { return Other.Team == Team && !TalmerLobby::IsDeparted(Other, GameState); })
							 .Num();
	// The player is not in InTeam yet, so a team that has reached its capacity has no place left.
	if (InTeam >= GetTeamCapacity(NumTeams))
	{
		return;
	}
	Entry->Team = Team;
	// Being ready applied to the old team, so the player has to confirm again.
	Entry->bReady = false;
	AddChatMessage(ETalmerChatKind::TeamChanged, Entry->PlayerName, FString::FromInt(Team), Team);
	Publish();
}

// Accepts one profile per player; later calls return false and change nothing.
bool ATalmerLobby::SetPlayerProfile(APlayerState* PlayerState, const FString& Name, int32 Icon)
{
	if (!HasAuthority() || !PlayerState || ProfiledPlayers.Contains(PlayerState))
	{
		return false;
	}
	const FString Clean = TalmerLobby::CleanLine(Name, TalmerLobby::MaxProfileName);
	APlayerController* Controller = PlayerState->GetPlayerController();
	// Checked before the player is recorded, so an unusable name does not use up the one chance.
	if (Clean.IsEmpty() || !Controller)
	{
		return false;
	}
	ProfiledPlayers.Add(PlayerState);
	if (AGameModeBase* GameMode = GetWorld() ? GetWorld()->GetAuthGameMode() : nullptr)
	{
		// False tells the game mode that this is the player's initial name, not a later change.
		GameMode->ChangeName(Controller, Clean, false);
	}
	FTalmerLobbyPlayer* Entry = FindEntry(PlayerState);
	if (!Entry)
	{
		return true;
	}
	Entry->PlayerName = Clean;
	Entry->Icon = FMath::Clamp(Icon, 0, TalmerLobby::MaxIcon);
	// The join notice was held back until the name was known. Removing it here makes sure that it
	// is announced once.
	if (PendingJoinNotices.Remove(PlayerState) > 0)
	{
		AddChatMessage(ETalmerChatKind::Joined, Clean, FString(), 0);
	}
	Publish();
	return true;
}

// Used both to open the countdown and on each tick while it runs. OutReason is filled only for too
// few players or a player who is not ready, and is otherwise left as it was.
bool ATalmerLobby::CheckCanStart(FText* OutReason) const
{
	if (Phase == ETalmerLobbyPhase::Match)
	{
		return false;
	}
	const UTalmerProjectSettings& Project = Settings();
	// A setting of zero or less still asks for one player, so an empty lobby cannot start.
	const int32 Minimum = FMath::Max(1, Project.MinPlayersToStart);
	if (CountPresent() < Minimum)
	{
		if (OutReason)
		{
			*OutReason = TalmerText::Format(TEXT("Lobby.NeedPlayers"), FText::AsNumber(Minimum));
		}
		return false;
	}
	if (!Project.bRequireAllReady)
	{
		return true;
	}
	const AGameStateBase* GameState = TalmerLobby::GetAuthorityGameState(*this);
	for (const FTalmerLobbyPlayer& Entry : Players)
	{
		// The host is not waited for, since the start is the host's own request. A player who has
		// left cannot hold up the others either.
		if (!Entry.bHost && !Entry.bReady && !TalmerLobby::IsDeparted(Entry, GameState))
		{
			if (OutReason)
			{
				*OutReason = TalmerText::Get(TEXT("Lobby.WaitReady"));
			}
			return false;
		}
	}
	return true;
}

bool ATalmerLobby::TryStartCountdown(APlayerState* PlayerState)
{
	const FTalmerLobbyPlayer* Entry = HasAuthority() ? FindPlayer(PlayerState) : nullptr;
	if (!Entry || !Entry->bHost || Phase != ETalmerLobbyPhase::Lobby || !CheckCanStart())
	{
		return false;
	}
	SetPhase(ETalmerLobbyPhase::Countdown);
	// The end is kept as a moment on the server's clock, not as a running remainder: at 120 with 5
	// seconds to go it is 125. A negative setting counts as zero and lets the start happen at the
	// next check.
	CountdownEnd = GetServerTime() + FMath::Max(0.f, Settings().StartCountdownSeconds);
	Publish();
	return true;
}

void ATalmerLobby::CancelCountdown(APlayerState* PlayerState)
{
	const FTalmerLobbyPlayer* Entry = HasAuthority() ? FindPlayer(PlayerState) : nullptr;
	if (Entry && Entry->bHost && Phase == ETalmerLobbyPhase::Countdown)
	{
		ReturnToLobby();
	}
}

bool ATalmerLobby::SetMatch(APlayerState* PlayerState, const FTalmerMatchSettings& NewMatch)
{
	const FTalmerLobbyPlayer* Entry = HasAuthority() ? FindPlayer(PlayerState) : nullptr;
	const UTalmerProjectSettings& Project = Settings();
	if (!Entry || !Entry->bHost || Phase != ETalmerLobbyPhase::Lobby || !Project.bHostEditsMatchSettings)
	{
		return false;
	}
	// The request comes from a client, so its values are limited one by one before any of them
	// reaches Match.
	FTalmerMatchSettings Clamped;
	Clamped.MapIndex = ClampIndex(NewMatch.MapIndex, Project.Maps.Num());
	Clamped.ModeIndex = ClampIndex(NewMatch.ModeIndex, Project.Modes.Num());
	Clamped.TimeLimitMinutes = FMath::Clamp(NewMatch.TimeLimitMinutes, 0, 240);
	Clamped.ScoreLimit = FMath::Clamp(NewMatch.ScoreLimit, 0, 100000);
	// A listed mode decides the number of teams whatever was asked for. As ClampIndex yields a
	// valid index whenever there are modes, the requested number counts only in a project without
	// any.
	Clamped.Teams = Project.Modes.IsValidIndex(Clamped.ModeIndex) ? TalmerLobby::GetModeTeams(Clamped.ModeIndex) : FMath::Clamp(NewMatch.Teams, 0, TalmerLobby::MaxTeams);
	if (Clamped == Match)
	{
		// An unchanged choice counts as accepted, but nothing is sent to the session or the
		// clients.
		return true;
	}
	const bool bTeamsChanged = Clamped.Teams != Match.Teams;
	Match = Clamped;
	if (bTeamsChanged)
	{
		for (int32 Index = 0; Index < Players.Num(); ++Index)
		{
			// Deals the players out in list order: five players in 3 teams get 0, 1, 2, 0, 1.
			// Below two teams everyone gets 0, which also avoids a remainder by zero.
			Players[Index].Team = Match.Teams < 2 ? 0 : Index % Match.Teams;
		}
	}
	SendSessionUpdate();
	Publish();
	return true;
}

// Keeps at most one session update running. A change made meanwhile is only noted, and the
// callback then sends whatever Match holds at that time.
void ATalmerLobby::SendSessionUpdate()
{
	ITalmerLobbyServices* Services = TalmerLobby::GetServices(this);
	if (!Services || !Services->IsHosting())
	{
		return;
	}
	if (bSessionUpdateRunning)
	{
		// Only the latest choice matters; it goes out when the running update ends.
		QueuedSessionMatch = Match;
		return;
	}
	// Set before the call, because a callback that ran at once would clear the flag first and
	// leave it set afterwards.
	bSessionUpdateRunning = true;
	TWeakObjectPtr<ATalmerLobby> WeakThis(this);
	Services->UpdateSessionMatch(Match.MapIndex, Match.ModeIndex, [WeakThis]()
								 {
			ATalmerLobby* Lobby = WeakThis.Get();
			if (!Lobby)
			{
				return;
			}
			// Must be cleared before the call below, which would otherwise just queue the change
			// again.
			Lobby->bSessionUpdateRunning = false;
			if (Lobby->QueuedSessionMatch.IsSet())
			{
				// The queued value serves only as a mark, as the next call reads Match itself.
				// Three edits during one update therefore lead to a single further update.
				Lobby->QueuedSessionMatch.Reset();
				Lobby->SendSessionUpdate();
			} });
}

bool ATalmerLobby::Kick(APlayerState* Sender, APlayerState* Target)
{
	const FTalmerLobbyPlayer* SenderEntry = HasAuthority() ? FindPlayer(Sender) : nullptr;
	if (!SenderEntry || !SenderEntry->bHost || !Target || Target == Sender)
	{
		return false;
	}
	const FTalmerLobbyPlayer* TargetEntry = FindPlayer(Target);
	APlayerController* Controller = Target->GetPlayerController();
	AGameModeBase* GameMode = GetWorld() ? GetWorld()->GetAuthGameMode() : nullptr;
	// A local controller has no connection to close, so a player on the server's own machine
	// cannot be kicked.
	if (!TargetEntry || !Controller || Controller->IsLocalController() || !GameMode || !GameMode->GetGameSession())
	{
		return false;
	}
	// Copied because TargetEntry points into Players and is no longer valid once the entry is
	// removed below.
	const FString Name = TargetEntry->PlayerName;
	if (UTalmerLobbyClient* Client = Controller->FindComponentByClass<UTalmerLobbyClient>())
	{
		Client->ClientKicked();
	}
	// The removal from the game happens in Tick when this time has come. Until then HasPendingKick
	// keeps a finished countdown from starting the match.
	PendingKicks.Add({Controller, GetServerTime() + KickDelay});
	// The target stays connected for a moment after leaving the list, so the kick is remembered
	// apart from Players.
	KickedPlayers.Add(Target);
	Players.RemoveAll([Target](const FTalmerLobbyPlayer& Entry)
					  { return Entry.PlayerState == Target; });
	AddChatMessage(ETalmerChatKind::Kicked, Name, FString(), 0);
	Publish();
	return true;
}

// Replaces a statistic when bSet is true and adds to it otherwise: with 3 stored, a Value of 2
// gives 2 or 5. A negative Value lowers it.
void ATalmerLobby::ChangeStat(APlayerState* PlayerState, FName Stat, int32 Value, bool bSet)
{
	FTalmerLobbyPlayer* Entry = HasAuthority() ? FindEntry(PlayerState) : nullptr;
	if (!Entry || Stat.IsNone())
	{
		return;
	}
	FTalmerStat* Found = Entry->Stats.FindByPredicate([Stat](const FTalmerStat& Item)
													  { return Item.Name == Stat; });
	if (!Found)
	{
		// The pointer leads into the array and holds only while nothing more is added, so the
		// value is written right after this.
		Found = &Entry->Stats.AddDefaulted_GetRef();
		Found->Name = Stat;
	}
	Found->Value = bSet ? Value : Found->Value + Value;
	Publish();
}
