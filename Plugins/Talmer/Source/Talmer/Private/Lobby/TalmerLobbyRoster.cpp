// The server's list of the lobby's players, kept in step with the game's player states: every
// controller gets its lobby client, leavers go with a notice, arrivals take their carried record
// (team, icon, name, the lead) or the emptiest team, joins are announced after a short delay, and
// exactly one player leads.
#include "Lobby/TalmerLobby.h"

#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobbyClient.h"
#include "Lobby/TalmerLobbyPresence.h"
#include "Lobby/TalmerLobbyServices.h"
#include "TalmerProjectSettings.h"

namespace
{
	constexpr float JoinNoticeDelay = 2.f;

	bool IsLocalOnServer(const APlayerState* PlayerState)
	{
		const APlayerController* Controller = PlayerState ? PlayerState->GetPlayerController() : nullptr;
		return Controller && Controller->IsLocalController();
	}
}

void ATalmerLobby::SyncPlayers()
{
	UWorld* World = GetWorld();
	if (!HasAuthority() || !World || !World->GetGameState())
	{
		return;
	}
	AGameStateBase* GameState = World->GetGameState();

	for (TActorIterator<APlayerController> It(World); It; ++It)
	{
		APlayerController* Controller = *It;
		if (Controller->HasAuthority() && !Controller->FindComponentByClass<UTalmerLobbyClient>())
		{
			UTalmerLobbyClient* Client = NewObject<UTalmerLobbyClient>(Controller, TEXT("TalmerLobbyClient"));
			Client->SetIsReplicated(true);
			Client->RegisterComponent();
		}
	}

	ITalmerLobbyServices* Services = TalmerLobby::GetServices(this);
	FTalmerLobbyCarry* Carry = Services ? Services->GetCarry() : nullptr;
	bool bChanged = false;

	for (int32 Index = Players.Num() - 1; Index >= 0; --Index)
	{
		if (!TalmerLobby::IsDeparted(Players[Index], GameState))
		{
			continue;
		}
		const FString Name = Players[Index].PlayerName;
		Players.RemoveAt(Index);
		AddChatMessage(ETalmerChatKind::Left, Name, FString(), 0);
		bChanged = true;
	}

	const TArray<TObjectPtr<APlayerState>> Arrivals = GameState->PlayerArray;
	for (APlayerState* PlayerState : Arrivals)
	{
		// An inactive state is one a leaver left behind (or a refused player's, logged out at once).
		if (TalmerLobby::IsGoneOrLeft(PlayerState) || FindPlayer(PlayerState) || KickedPlayers.Contains(PlayerState))
		{
			continue;
		}
		FTalmerLobbyPlayer Entry;
		Entry.PlayerState = PlayerState;
		const bool bHasNetId = PlayerState->GetUniqueId().IsValid();
		Entry.Key = bHasNetId ? PlayerState->GetUniqueId().ToString() : PlayerState->GetPlayerName();
		Entry.PlayerName = PlayerState->GetPlayerName();

		// A record keyed by a name could be claimed by anyone who connects with that name, and
		// must not hand over the lead: only a net id proves it is the same player.
		const FTalmerLobbyPlayer* Record = nullptr;
		if (Carry && Carry->bHasCarried && !UsedCarriedKeys.Contains(Entry.Key))
		{
			Record = Carry->Players.Find(Entry.Key);
		}
		if (Record)
		{
			UsedCarriedKeys.Add(Entry.Key);
			Entry.Team = Record->Team;
			Entry.Icon = Record->Icon;
			Entry.bHost = bHasNetId && Record->bHost;
			if (!Record->PlayerName.IsEmpty())
			{
				Entry.PlayerName = Record->PlayerName;
				APlayerController* Controller = PlayerState->GetPlayerController();
				AGameModeBase* GameMode = World->GetAuthGameMode();
				if (Record->PlayerName != PlayerState->GetPlayerName() && Controller && GameMode)
				{
					GameMode->ChangeName(Controller, Record->PlayerName, false);
				}
			}
		}
		else
		{
			const int32 NumTeams = FMath::Min(Match.Teams, TalmerLobby::MaxTeams);
			if (NumTeams >= 2)
			{
				TArray<int32> Counts;
				Counts.Init(0, NumTeams);
				for (const FTalmerLobbyPlayer& Other : Players)
				{
					if (Counts.IsValidIndex(Other.Team))
					{
						++Counts[Other.Team];
					}
				}
				int32 Emptiest = 0;
				for (int32 Team = 1; Team < NumTeams; ++Team)
				{
					if (Counts[Team] < Counts[Emptiest])
					{
						Emptiest = Team;
					}
				}
				Entry.Team = Emptiest;
			}
		}
		// On a listen server the lead always starts with the host's own player.
		if (IsLocalOnServer(PlayerState))
		{
			Entry.bHost = true;
		}
		else if (!Record || !bHasNetId)
		{
			Entry.bHost = false;
		}
		Players.Add(Entry);
		bChanged = true;
		if (!Record && Phase != ETalmerLobbyPhase::Match)
		{
			PendingJoinNotices.Add(PlayerState, GetServerTime() + JoinNoticeDelay);
		}
	}

	const float Now = GetServerTime();
	TArray<TWeakObjectPtr<APlayerState>> Settled;
	for (const TPair<TWeakObjectPtr<APlayerState>, float>& Notice : PendingJoinNotices)
	{
		const FTalmerLobbyPlayer* Entry = FindPlayer(Notice.Key.Get());
		if (!Entry)
		{
			Settled.Add(Notice.Key);
		}
		else if (Now >= Notice.Value)
		{
			Settled.Add(Notice.Key);
			AddChatMessage(ETalmerChatKind::Joined, Entry->PlayerName, FString(), 0);
			bChanged = true;
		}
	}
	for (const TWeakObjectPtr<APlayerState>& Key : Settled)
	{
		PendingJoinNotices.Remove(Key);
	}

	for (FTalmerLobbyPlayer& Entry : Players)
	{
		const FString StateName = Entry.PlayerState ? Entry.PlayerState->GetPlayerName() : FString();
		if (!StateName.IsEmpty() && StateName != Entry.PlayerName)
		{
			Entry.PlayerName = StateName;
			bChanged = true;
		}
	}

	// A listen server's own player leads while present, whatever a carried record said.
	const int32 LocalHost = Players.IndexOfByPredicate([](const FTalmerLobbyPlayer& Entry)
													   { return IsLocalOnServer(Entry.PlayerState); });
	bool bSeenHost = false;
	for (int32 Index = 0; Index < Players.Num(); ++Index)
	{
		const bool bShouldLead = LocalHost != INDEX_NONE ? Index == LocalHost : (Players[Index].bHost && !bSeenHost);
		bSeenHost = bSeenHost || bShouldLead;
		if (Players[Index].bHost != bShouldLead)
		{
			Players[Index].bHost = bShouldLead;
			bChanged = true;
		}
	}
	if (!bSeenHost && Players.Num() > 0)
	{
		Players[0].bHost = true;
		bChanged = true;
	}

	if (bChanged)
	{
		Publish();
	}
}
