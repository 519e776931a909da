// What the lobby is now, as this machine sees it: the lobby actor and this player's entry in it,
// the match settings (carried ones or the project's before a lobby exists), the countdown, the
// match time, the chat, whether the match may start, and a chat line as the screen shows it.
#include "Lobby/TalmerLobbySubsystem.h"

#include "Engine/GameInstance.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyClient.h"
#include "Misc/OutsideText.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

// Answers each question from this machine's copy of the lobby actor, looked up again on every
// call, so no pointer is kept that a level change could leave stale. Questions about this player
// go from the local controller to its player state and on to the matching entry in the lobby.
// Without an actor the methods still answer, with empty lists, zeros, false or the settings that
// would apply.
APlayerController* UTalmerLobbySubsystem::GetLocalController() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetFirstLocalPlayerController(GameInstance->GetWorld()) : nullptr;
}

APlayerState* UTalmerLobbySubsystem::GetLocalPlayerState() const
{
	APlayerController* Controller = GetLocalController();
	return Controller ? Controller->PlayerState : nullptr;
}

UTalmerLobbyClient* UTalmerLobbySubsystem::GetLocalClient() const
{
	APlayerController* Controller = GetLocalController();
	return Controller ? Controller->FindComponentByClass<UTalmerLobbyClient>() : nullptr;
}

// Gives the actor only where this machine has authority over it. The request methods branch on
// this: with a result they call the actor directly, and with null they go through GetLocalClient.
ATalmerLobby* UTalmerLobbySubsystem::GetAuthorityLobby() const
{
	ATalmerLobby* Lobby = GetLobbyState();
	return Lobby && Lobby->HasAuthority() ? Lobby : nullptr;
}

ATalmerLobby* UTalmerLobbySubsystem::GetLobbyState() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? ATalmerLobby::Find(GameInstance->GetWorld()) : nullptr;
}

ETalmerLobbyPhase UTalmerLobbySubsystem::GetPhase() const
{
	const ATalmerLobby* Lobby = GetLobbyState();
	return Lobby ? Lobby->Phase : ETalmerLobbyPhase::Lobby;
}

// Without a lobby actor this is false, although GetPhase then answers Lobby. Code that needs to
// know that a lobby is really there should ask here.
bool UTalmerLobbySubsystem::IsInLobby() const
{
	const ATalmerLobby* Lobby = GetLobbyState();
	return Lobby && Lobby->Phase != ETalmerLobbyPhase::Match;
}

// The list is a copy, so changing it does not change the lobby.
TArray<FTalmerLobbyPlayer> UTalmerLobbySubsystem::GetPlayers() const
{
	const ATalmerLobby* Lobby = GetLobbyState();
	return Lobby ? Lobby->Players : TArray<FTalmerLobbyPlayer>();
}

// OutPlayer is written only on success. A caller must check the result, since the player state or
// its entry may not be there yet.
bool UTalmerLobbySubsystem::GetLocalPlayer(FTalmerLobbyPlayer& OutPlayer) const
{
	const ATalmerLobby* Lobby = GetLobbyState();
	const APlayerState* PlayerState = GetLocalPlayerState();
	const FTalmerLobbyPlayer* Entry = Lobby && PlayerState ? Lobby->FindPlayer(PlayerState) : nullptr;
	if (!Entry)
	{
		return false;
	}
	OutPlayer = *Entry;
	return true;
}

bool UTalmerLobbySubsystem::IsLocalPlayerHost() const
{
	FTalmerLobbyPlayer Entry;
	return GetLocalPlayer(Entry) && Entry.bHost;
}

// An unknown player gives 0, which is also the number of the first team, so the result alone does
// not tell the two apart.
int32 UTalmerLobbySubsystem::GetPlayerTeam(APlayerState* Player) const
{
	const ATalmerLobby* Lobby = GetLobbyState();
	const FTalmerLobbyPlayer* Entry = Lobby && Player ? Lobby->FindPlayer(Player) : nullptr;
	return Entry ? Entry->Team : 0;
}

int32 UTalmerLobbySubsystem::GetPlayerStat(APlayerState* Player, FName Stat) const
{
	const ATalmerLobby* Lobby = GetLobbyState();
	const FTalmerLobbyPlayer* Entry = Lobby && Player ? Lobby->FindPlayer(Player) : nullptr;
	if (!Entry)
	{
		return 0;
	}
	for (const FTalmerStat& Each : Entry->Stats)
	{
		if (Each.Name == Stat)
		{
			return Each.Value;
		}
	}
	// A statistic that was never set reads as 0, the same as for an unknown player.
	return 0;
}

FTalmerMatchSettings UTalmerLobbySubsystem::GetMatchSettings() const
{
	if (const ATalmerLobby* Lobby = GetLobbyState())
	{
		return Lobby->Match;
	}
	// The flag decides, not the contents: ClearCarried lowers it but leaves the old match in
	// Carried.Match.
	return Carried.bHasCarried ? Carried.Match : GetDefault<UTalmerProjectSettings>()->DefaultMatchSettings;
}

float UTalmerLobbySubsystem::GetCountdownSeconds() const
{
	const ATalmerLobby* Lobby = GetLobbyState();
	if (!Lobby || Lobby->Phase != ETalmerLobbyPhase::Countdown)
	{
		return 0.f;
	}
	// The end is a point in server time, so the rest is worked out on each call: an end of 125 at
	// time 121.5 gives 3.5. At time 126 it gives 0, not -1, if the phase has not changed yet.
	return FMath::Max(0.f, Lobby->CountdownEnd - Lobby->GetServerTime());
}

float UTalmerLobbySubsystem::GetMatchTimeRemaining() const
{
	const ATalmerLobby* Lobby = GetLobbyState();
	// The -1 means that there is no lobby, which keeps it apart from a match whose time has run
	// down to 0.
	return Lobby ? Lobby->GetTimeRemaining() : -1.f;
}

TArray<FTalmerChatMessage> UTalmerLobbySubsystem::GetChatMessages() const
{
	const ATalmerLobby* Lobby = GetLobbyState();
	return Lobby ? Lobby->Chat : TArray<FTalmerChatMessage>();
}

bool UTalmerLobbySubsystem::CanStartMatch(FText& Reason) const
{
	const ATalmerLobby* Lobby = GetLobbyState();
	if (!Lobby)
	{
		Reason = TalmerText::Get(TEXT("MP.Error.NoSession"));
		return false;
	}
	if (!IsLocalPlayerHost())
	{
		Reason = TalmerText::Get(TEXT("Lobby.WaitHost"));
		return false;
	}
	// Emptied before the check, so a reason left in the caller's text from an earlier call does
	// not outlive a check that passes.
	Reason = FText::GetEmpty();
	return Lobby->CheckCanStart(&Reason);
}

FText UTalmerLobbySubsystem::FormatChatMessage(const FTalmerChatMessage& Message)
{
	// The host cleans what players send; the lines come from the host, which is not trusted to.
	const FText Sender = FText::FromString(OutsideText::Clean(Message.Sender, Message.Sender.Len()));
	const FString Text = OutsideText::Clean(Message.Text, Message.Text.Len());
	switch (Message.Kind)
	{
		case ETalmerChatKind::Player:
			// The player's text goes in as an argument and not as part of the pattern, so braces
			// typed in chat are shown as they are.
			return FText::Format(FText::FromString(TEXT("{0}: {1}")), Sender, FText::FromString(Text));
		case ETalmerChatKind::Joined:
			return TalmerText::Format(TEXT("Lobby.Joined"), Sender);
		case ETalmerChatKind::Left:
			return TalmerText::Format(TEXT("Lobby.Left"), Sender);
		case ETalmerChatKind::Kicked:
			return TalmerText::Format(TEXT("Lobby.Kicked"), Sender);
		case ETalmerChatKind::TeamChanged:
		{
			const FString Digits = Message.Text.TrimStartAndEnd();
			// For this kind the message text carries the team number: " 2 " gives team 2, and text
			// that is not a number, such as "abc", gives team 0.
			const int32 Team = Digits.IsNumeric() ? FCString::Atoi(*Digits) : 0;
			return TalmerText::Format2(TEXT("Lobby.TeamChanged"), Sender, TalmerLobby::GetTeamName(Team));
		}
		default:
			// Notices end up here and show their text alone; SendSystemMessage gives them no
			// sender.
			return FText::FromString(Text);
	}
}
