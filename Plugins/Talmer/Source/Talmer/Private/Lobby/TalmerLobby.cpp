// The lobby actor's core: the shared helpers of the lobby (team names and colours, the services of
// each game instance), finding the actor, the server's clock, publishing a change to the clients
// and the screens, and the server's tick with the countdown and the start of the match. The chat
// and the list of players live in TalmerLobbyChat.cpp and TalmerLobbyRoster.cpp; what players ask
// of the lobby in TalmerLobbyActions.cpp.
#include "Lobby/TalmerLobby.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobbyPresence.h"
#include "Lobby/TalmerLobbyServices.h"
#include "Misc/OutsideText.h"
#include "Net/UnrealNetwork.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Online/TalmerSessionTypes.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	constexpr float SyncInterval = 0.25f;

	struct FServicesEntry
	{
		TWeakObjectPtr<UGameInstance> GameInstance;
		TSharedPtr<ITalmerLobbyServices> Services;
	};

	TArray<FServicesEntry>& ServicesRegistry()
	{
		static TArray<FServicesEntry> Registry;
		return Registry;
	}

	const UTalmerProjectSettings& Settings()
	{
		return *UTalmerProjectSettings::Get();
	}
}

FText TalmerLobby::GetTeamName(int32 Team)
{
	const TArray<FText>& Names = Settings().TeamNames;
	if (Names.IsValidIndex(Team) && !Names[Team].IsEmpty())
	{
		return Names[Team];
	}
	return TalmerText::Format(TEXT("Lobby.TeamN"), FText::AsNumber(Team + 1));
}

FLinearColor TalmerLobby::GetTeamColor(int32 Team)
{
	const TArray<FLinearColor>& Colors = Settings().TeamColors;
	if (Colors.Num() == 0)
	{
		return FLinearColor(1.f, 1.f, 1.f, 1.f);
	}
	// The absolute value of INT_MIN does not fit; its remainder does.
	const int64 Index = FMath::Abs((int64)Team) % Colors.Num();
	return Colors[(int32)Index];
}

int32 TalmerLobby::GetModeTeams(int32 ModeIndex)
{
	const UTalmerProjectSettings& Project = Settings();
	if (Project.Modes.IsValidIndex(ModeIndex))
	{
		return FMath::Clamp(Project.Modes[ModeIndex].Teams, 0, MaxTeams);
	}
	return Project.DefaultMatchSettings.Teams;
}

float TalmerLobby::GetPingMs(const APlayerState* PlayerState)
{
	if (!PlayerState)
	{
		return 0.f;
	}
	return PlayerState->GetPingInMilliseconds() > 0.f ? PlayerState->GetPingInMilliseconds() : (float)PlayerState->GetCompressedPing() * 4.f;
}

FString TalmerLobby::CleanLine(const FString& Text, int32 MaxLength)
{
	return OutsideText::Clean(Text, MaxLength);
}

ITalmerLobbyServices* TalmerLobby::GetServices(const UObject* WorldContext)
{
	const UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	if (!GameInstance)
	{
		return nullptr;
	}
	for (const FServicesEntry& Entry : ServicesRegistry())
	{
		if (Entry.GameInstance.Get() == GameInstance)
		{
			return Entry.Services.Get();
		}
	}
	return nullptr;
}

void TalmerLobby::SetServices(UGameInstance* GameInstance, TSharedPtr<ITalmerLobbyServices> Services)
{
	TArray<FServicesEntry>& Registry = ServicesRegistry();
	Registry.RemoveAll([GameInstance](const FServicesEntry& Entry)
					   { return !Entry.GameInstance.IsValid() || Entry.GameInstance.Get() == GameInstance; });
	if (GameInstance && Services)
	{
		Registry.Add({GameInstance, MoveTemp(Services)});
	}
}

ATalmerLobby::ATalmerLobby()
{
	bReplicates = true;
	// Every client shows the lobby wherever its view is.
	bAlwaysRelevant = true;
	PrimaryActorTick.bCanEverTick = true;
	SetTickableWhenPaused(true);
}

ATalmerLobby* ATalmerLobby::Find(const UObject* WorldContext)
{
	UWorld* World = WorldContext ? WorldContext->GetWorld() : nullptr;
	if (!World)
	{
		return nullptr;
	}
	for (TActorIterator<ATalmerLobby> It(World); It; ++It)
	{
		if (!It->IsPendingKill() && !It->IsActorBeingDestroyed())
		{
			return *It;
		}
	}
	return nullptr;
}

float ATalmerLobby::GetServerTime() const
{
	const UWorld* World = GetWorld();
	if (!World)
	{
		return 0.f;
	}
	if (const AGameStateBase* GameState = World->GetGameState())
	{
		return (float)GameState->GetServerWorldTimeSeconds();
	}
	return World->GetTimeSeconds();
}

float ATalmerLobby::GetTimeRemaining() const
{
	if (Phase != ETalmerLobbyPhase::Match || Match.TimeLimitMinutes < 1)
	{
		return -1.f;
	}
	return FMath::Max(0.f, (float)Match.TimeLimitMinutes * 60.f + MatchStart - GetServerTime());
}

const FTalmerLobbyPlayer* ATalmerLobby::FindPlayer(const APlayerState* PlayerState) const
{
	if (!PlayerState)
	{
		return nullptr;
	}
	return Players.FindByPredicate([PlayerState](const FTalmerLobbyPlayer& Entry)
								   { return Entry.PlayerState == PlayerState; });
}

FTalmerLobbyPlayer* ATalmerLobby::FindEntry(const APlayerState* PlayerState)
{
	return const_cast<FTalmerLobbyPlayer*>(FindPlayer(PlayerState));
}

bool ATalmerLobby::HasPendingKick() const
{
	for (const FPendingKick& Pending : PendingKicks)
	{
		if (Pending.Controller.IsValid())
		{
			return true;
		}
	}
	return false;
}

void ATalmerLobby::Publish()
{
	// A change goes to the clients with the next net update, not at the actor's idle rate.
	ForceNetUpdate();
	if (Phase != LastPhase)
	{
		LastPhase = Phase;
		OnPhaseChangedNative.Broadcast(Phase);
	}
	OnLobbyChangedNative.Broadcast();
}

void ATalmerLobby::SetPhase(ETalmerLobbyPhase NewPhase)
{
	Phase = NewPhase;
	if (Phase != ETalmerLobbyPhase::Countdown)
	{
		// A start that is over in any way must not keep the next one from happening.
		bStarting = false;
	}
}

void ATalmerLobby::ReturnToLobby()
{
	SetPhase(ETalmerLobbyPhase::Lobby);
	CountdownEnd = 0.f;
	Publish();
}

void ATalmerLobby::OnRep_State()
{
	Publish();
}

void ATalmerLobby::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(ATalmerLobby, Players);
	DOREPLIFETIME(ATalmerLobby, Phase);
	DOREPLIFETIME(ATalmerLobby, Match);
	DOREPLIFETIME(ATalmerLobby, CountdownEnd);
	DOREPLIFETIME(ATalmerLobby, MatchStart);
	DOREPLIFETIME(ATalmerLobby, ChatRing);
}

void ATalmerLobby::BeginPlay()
{
	Super::BeginPlay();
	LastPhase = Phase;
	if (HasAuthority())
	{
		SyncPlayers();
	}
}

void ATalmerLobby::BeginMatchPhase(const FTalmerMatchSettings& InMatch)
{
	if (!HasAuthority())
	{
		return;
	}
	SetPhase(ETalmerLobbyPhase::Match);
	// The level starts in the match: there is no change to announce, and the players present
	// at begin play did not join it.
	LastPhase = Phase;
	PendingJoinNotices.Empty();
	MatchStart = GetServerTime();
	bTimeLimitReached = false;
	Match = InMatch;
	ForceNetUpdate();
	OnLobbyChangedNative.Broadcast();
}

void ATalmerLobby::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	if (HasAuthority())
	{
		SyncTimer += DeltaSeconds;
		// A leaver goes from every list at once rather than at the next regular sync.
		const bool bSomeoneLeft = Players.ContainsByPredicate([](const FTalmerLobbyPlayer& Entry)
															  { return TalmerLobby::IsGoneOrLeft(Entry.PlayerState); });
		if (SyncTimer >= SyncInterval || bSomeoneLeft)
		{
			SyncTimer = 0.f;
			SyncPlayers();
		}

		const float Now = GetServerTime();
		for (int32 Index = PendingKicks.Num() - 1; Index >= 0; --Index)
		{
			if (!PendingKicks[Index].Controller.IsValid())
			{
				PendingKicks.RemoveAt(Index);
			}
			else if (Now >= PendingKicks[Index].Due)
			{
				APlayerController* Controller = PendingKicks[Index].Controller.Get();
				PendingKicks.RemoveAt(Index);
				AGameModeBase* GameMode = GetWorld() ? GetWorld()->GetAuthGameMode() : nullptr;
				if (GameMode && GameMode->GetGameSession())
				{
					// The code beside the text tells the player's machine why, in whatever language it runs.
					GameMode->GetGameSession()->KickPlayer(Controller, FText::FromString(UTalmerSessionSubsystem::MakeRefusalReason(ETalmerSessionFailure::Kicked)));
				}
			}
		}

		if (Phase == ETalmerLobbyPhase::Countdown && !bStarting)
		{
			TickCountdown();
		}
	}

	if (Phase == ETalmerLobbyPhase::Match && !bTimeLimitReached && Match.TimeLimitMinutes >= 1 && GetTimeRemaining() <= 0.f)
	{
		bTimeLimitReached = true;
		OnTimeLimitReachedNative.Broadcast();
	}
}

void ATalmerLobby::TickCountdown()
{
	if (CheckCanStart())
	{
		if (GetServerTime() < CountdownEnd)
		{
			return;
		}
		// A kicked player is still in the game until the game session removes him: starting now
		// would take him into the match. The countdown waits for the kick to land.
		if (HasPendingKick())
		{
			return;
		}
		if (BeginMatchTravel())
		{
			return;
		}
	}
	if (Phase == ETalmerLobbyPhase::Countdown)
	{
		ReturnToLobby();
	}
}

bool ATalmerLobby::BeginMatchTravel()
{
	bStarting = true;
	ITalmerLobbyServices* Services = TalmerLobby::GetServices(this);
	if (!Services)
	{
		bStarting = false;
		return false;
	}
	if (FTalmerLobbyCarry* Carry = Services->GetCarry())
	{
		Carry->Players.Empty();
		const AGameStateBase* GameState = TalmerLobby::GetAuthorityGameState(*this);
		for (const FTalmerLobbyPlayer& Entry : Players)
		{
			// A player who left since the last sync stays behind.
			if (TalmerLobby::IsDeparted(Entry, GameState))
			{
				continue;
			}
			FTalmerLobbyPlayer Copy = Entry;
			Copy.PlayerState = nullptr;
			Copy.bReady = false;
			Carry->Players.Add(Copy.Key, Copy);
		}
		Carry->Match = Match;
		Carry->bHasCarried = true;
	}
	if (Services->StartMatch(Match))
	{
		return true;
	}
	bStarting = false;
	return false;
}

void ATalmerLobby::HandleMatchStartFailed()
{
	if (!HasAuthority())
	{
		return;
	}
	bStarting = false;
	if (Phase == ETalmerLobbyPhase::Countdown)
	{
		ReturnToLobby();
	}
}
