// What this player asks of the lobby: ready, team, match settings, the start, kicks and chat, and
// the game's notices and statistics. On the server the lobby actor takes them at once; a client
// sends them to the server through its lobby client, which checks each against its sender.
#include "Lobby/TalmerLobbySubsystem.h"

#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyClient.h"
#include "TalmerProjectSettings.h"

void UTalmerLobbySubsystem::StartMatch()
{
	if (ATalmerLobby* Lobby = GetAuthorityLobby())
	{
		Lobby->TryStartCountdown(GetLocalPlayerState());
	}
	else if (UTalmerLobbyClient* Client = GetLocalClient())
	{
		Client->ServerStart();
	}
}

void UTalmerLobbySubsystem::CancelStart()
{
	if (ATalmerLobby* Lobby = GetAuthorityLobby())
	{
		Lobby->CancelCountdown(GetLocalPlayerState());
	}
	else if (UTalmerLobbyClient* Client = GetLocalClient())
	{
		Client->ServerCancelStart();
	}
}

void UTalmerLobbySubsystem::SetReady(bool bReady)
{
	if (ATalmerLobby* Lobby = GetAuthorityLobby())
	{
		Lobby->SetPlayerReady(GetLocalPlayerState(), bReady);
	}
	else if (UTalmerLobbyClient* Client = GetLocalClient())
	{
		Client->ServerSetReady(bReady);
	}
}

void UTalmerLobbySubsystem::ToggleReady()
{
	FTalmerLobbyPlayer Entry;
	if (GetLocalPlayer(Entry))
	{
		SetReady(!Entry.bReady);
	}
}

void UTalmerLobbySubsystem::SetTeam(int32 Team)
{
	if (ATalmerLobby* Lobby = GetAuthorityLobby())
	{
		Lobby->SetPlayerTeam(GetLocalPlayerState(), Team);
	}
	else if (UTalmerLobbyClient* Client = GetLocalClient())
	{
		Client->ServerSetTeam(Team);
	}
}

void UTalmerLobbySubsystem::CycleTeam()
{
	const ATalmerLobby* Lobby = GetLobbyState();
	if (!Lobby || Lobby->Match.Teams < 0)
	{
		return;
	}
	const int32 NumTeams = FMath::Min(Lobby->Match.Teams, TalmerLobby::MaxTeams);
	FTalmerLobbyPlayer Entry;
	if (NumTeams < 2 || !GetLocalPlayer(Entry))
	{
		return;
	}
	SetTeam((Entry.Team + 1) % NumTeams);
}

void UTalmerLobbySubsystem::SetMatchSettings(const FTalmerMatchSettings& Match)
{
	if (ATalmerLobby* Lobby = GetAuthorityLobby())
	{
		Lobby->SetMatch(GetLocalPlayerState(), Match);
	}
	else if (UTalmerLobbyClient* Client = GetLocalClient())
	{
		Client->ServerSetMatch(Match);
	}
}

void UTalmerLobbySubsystem::KickPlayer(APlayerState* Player)
{
	if (ATalmerLobby* Lobby = GetAuthorityLobby())
	{
		Lobby->Kick(GetLocalPlayerState(), Player);
	}
	else if (UTalmerLobbyClient* Client = GetLocalClient())
	{
		Client->ServerKick(Player);
	}
}

void UTalmerLobbySubsystem::SendChatMessage(const FString& Text)
{
	if (ATalmerLobby* Lobby = GetAuthorityLobby())
	{
		Lobby->PlayerSay(GetLocalPlayerState(), Text);
	}
	else if (UTalmerLobbyClient* Client = GetLocalClient())
	{
		// Only the length is cut here, to keep the request small; the server does the cleaning.
		const int32 MaxLength = FMath::Max(0, GetDefault<UTalmerProjectSettings>()->ChatMaxLength);
		Client->ServerSay(Text.Left(MaxLength));
	}
}

void UTalmerLobbySubsystem::SendSystemMessage(const FString& Text)
{
	ATalmerLobby* Lobby = GetAuthorityLobby();
	if (Lobby && !Text.IsEmpty())
	{
		Lobby->AddChatMessage(ETalmerChatKind::Notice, FString(), Text, 0);
	}
}

void UTalmerLobbySubsystem::AddPlayerStat(APlayerState* Player, FName Stat, int32 Delta)
{
	if (ATalmerLobby* Lobby = GetAuthorityLobby())
	{
		Lobby->ChangeStat(Player, Stat, Delta, false);
	}
}

void UTalmerLobbySubsystem::SetPlayerStat(APlayerState* Player, FName Stat, int32 Value)
{
	if (ATalmerLobby* Lobby = GetAuthorityLobby())
	{
		Lobby->ChangeStat(Player, Stat, Value, true);
	}
}
