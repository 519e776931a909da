/*
 * Carries one player's lobby requests to the server and brings the kick notice back. A request
 * runs on the server, finds the lobby of that world and hands it the arguments together with the
 * sender, which is read from the component's owner and not from the call, so a client cannot speak
 * for someone else. With no lobby to be found, the request is dropped.
 */
#include "Lobby/TalmerLobbyClient.h"

#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformTime.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyServices.h"

UTalmerLobbyClient::UTalmerLobbyClient()
{
	// The owning player's machine must have its copy: the server calls go out on it.
	SetIsReplicated(true);
}

void UTalmerLobbyClient::BeginPlay()
{
	Super::BeginPlay();
	BeginPlayTime = FPlatformTime::Seconds();
}

// Null when the owner is not a player controller or has no player state yet; the requests pass
// that null on to the lobby unchecked.
APlayerState* UTalmerLobbyClient::GetSender() const
{
	const APlayerController* Controller = Cast<APlayerController>(GetOwner());
	return Controller ? Controller->PlayerState.Get() : nullptr;
}

ATalmerLobby* UTalmerLobbyClient::GetLobby() const
{
	return ATalmerLobby::Find(this);
}

void UTalmerLobbyClient::ServerSetProfile_Implementation(const FString& Name, int32 Icon)
{
	if (ATalmerLobby* Lobby = GetLobby())
	{
		Lobby->SetPlayerProfile(GetSender(), Name, Icon);
	}
}

void UTalmerLobbyClient::ServerSetReady_Implementation(bool bReady)
{
	if (ATalmerLobby* Lobby = GetLobby())
	{
		Lobby->SetPlayerReady(GetSender(), bReady);
	}
}

void UTalmerLobbyClient::ServerSetTeam_Implementation(int32 Team)
{
	if (ATalmerLobby* Lobby = GetLobby())
	{
		Lobby->SetPlayerTeam(GetSender(), Team);
	}
}

void UTalmerLobbyClient::ServerSay_Implementation(const FString& Text)
{
	if (ATalmerLobby* Lobby = GetLobby())
	{
		Lobby->PlayerSay(GetSender(), Text);
	}
}

void UTalmerLobbyClient::ServerStart_Implementation()
{
	if (ATalmerLobby* Lobby = GetLobby())
	{
		Lobby->TryStartCountdown(GetSender());
	}
}

void UTalmerLobbyClient::ServerCancelStart_Implementation()
{
	if (ATalmerLobby* Lobby = GetLobby())
	{
		Lobby->CancelCountdown(GetSender());
	}
}

void UTalmerLobbyClient::ServerSetMatch_Implementation(const FTalmerMatchSettings& Match)
{
	if (ATalmerLobby* Lobby = GetLobby())
	{
		Lobby->SetMatch(GetSender(), Match);
	}
}

void UTalmerLobbyClient::ServerKick_Implementation(APlayerState* Target)
{
	if (ATalmerLobby* Lobby = GetLobby())
	{
		Lobby->Kick(GetSender(), Target);
	}
}

// Runs on the kicked player's own machine. The note goes to the services and not to the lobby.
void UTalmerLobbyClient::ClientKicked_Implementation()
{
	if (ITalmerLobbyServices* Services = TalmerLobby::GetServices(this))
	{
		Services->NoteKicked();
	}
}
