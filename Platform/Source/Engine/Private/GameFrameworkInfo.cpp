/*
 * Implements the small framework actors that hold the state of a match: world settings, player
 * starts, player states, the game state and the session. Player states add themselves to the game
 * state's PlayerArray when initialized and leave it when destroyed. The session decides whether
 * there is room for a login and removes kicked players. Player states and the game state are
 * replicated and relevant to every client.
 */
#include "Components/SceneComponent.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/Info.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/WorldSettings.h"
#include "Kismet/GameplayStatics.h"
#include "Net/UnrealNetwork.h"
#include "NetControlMessage.h"

AInfo::AInfo()
{
	PrimaryActorTick.bCanEverTick = false;
}

AWorldSettings::AWorldSettings()
{
}

void AWorldSettings::SetPauserPlayerState(APlayerState* NewPauser)
{
	PauserPlayerState = NewPauser;
}

APlayerStart::APlayerStart()
{
	USceneComponent* Root = CreateDefaultSubobject<USceneComponent>(FName(TEXT("SceneComponent")));
	RootComponent = Root;
}

// APlayerState

APlayerState::APlayerState()
{
	bReplicates = true;
	bAlwaysRelevant = true;
	// Considered for sending about once a second, enough for names and scores that change rarely.
	NetUpdateFrequency = 1.f;
}

// Only properties named here are added to the parent's list. ExactPing is not among them, so
// clients receive just the rounded byte.
void APlayerState::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(APlayerState, Score);
	DOREPLIFETIME(APlayerState, bIsABot);
	DOREPLIFETIME(APlayerState, bIsSpectator);
	DOREPLIFETIME(APlayerState, bOnlyASpectator);
	DOREPLIFETIME(APlayerState, bIsInactive);
	DOREPLIFETIME(APlayerState, PlayerNamePrivate);
	DOREPLIFETIME(APlayerState, CompressedPing);
	DOREPLIFETIME(APlayerState, PlayerId);
}

void APlayerState::SetPlayerName(const FString& S)
{
	// FString's == ignores case, so the second test is what lets a change from "bob" to "Bob"
	// through.
	if (S == PlayerNamePrivate && S.Equals(PlayerNamePrivate, ESearchCase::CaseSensitive))
	{
		return;
	}
	// The old name is saved before it is overwritten. The notify is called by hand because
	// replication runs it only on the receiving side.
	OldNamePrivate = PlayerNamePrivate;
	PlayerNamePrivate = S;
	OnRep_PlayerName();
}

void APlayerState::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	if (UWorld* World = GetWorld())
	{
		if (AGameStateBase* GameState = World->GetGameState())
		{
			// Does nothing for a state made before the game state;
			// AGameStateBase::PostInitializeComponents picks that one up.
			GameState->AddPlayerState(this);
		}
	}
}

void APlayerState::Destroyed()
{
	if (UWorld* World = GetWorld())
	{
		if (AGameStateBase* GameState = World->GetGameState())
		{
			// Leaves the list before the parent's teardown, so PlayerArray does not keep a
			// destroyed state.
			GameState->RemovePlayerState(this);
		}
	}
	Super::Destroyed();
}

void APlayerState::SetPingInMilliseconds(float Milliseconds)
{
	ExactPing = FMath::Max(0.f, Milliseconds);
	// One step is 4 ms, rounded to the nearest and capped at 255: 50 ms gives 12.5 + 0.5 = 13,
	// read back as 52 ms. From 1018 ms upwards the byte stays at 255.
	CompressedPing = (uint8)FMath::Min(255, (int32)(ExactPing / 4.f + 0.5f));
}

AController* APlayerState::GetOwningController() const
{
	return Cast<AController>(GetOwner());
}

// Null when the owner is a controller of another kind, where GetOwningController still finds it.
APlayerController* APlayerState::GetPlayerController() const
{
	return Cast<APlayerController>(GetOwner());
}

// AGameStateBase

AGameStateBase::AGameStateBase()
{
	bReplicates = true;
	bAlwaysRelevant = true;
}

void AGameStateBase::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	if (UWorld* World = GetWorld())
	{
		World->SetGameState(this);
		// Player states made before the game state (none in the normal order) join its list.
		TArray<AActor*> States;
		World->GetActors(States, APlayerState::StaticClass());
		for (AActor* State : States)
		{
			// The cast holds because GetActors was asked for this class. States already listed are
			// skipped by AddPlayerState.
			AddPlayerState(static_cast<APlayerState*>(State));
		}
	}
}

void AGameStateBase::AddPlayerState(APlayerState* PlayerState)
{
	if (PlayerState && !PlayerState->IsActorBeingDestroyed() && !PlayerArray.Contains(PlayerState))
	{
		PlayerArray.Add(PlayerState);
	}
}

void AGameStateBase::RemovePlayerState(APlayerState* PlayerState)
{
	PlayerArray.Remove(PlayerState);
}

// This machine's world time plus the stored offset to the server's. Without a world the answer is
// 0.
double AGameStateBase::GetServerWorldTimeSeconds() const
{
	UWorld* World = GetWorld();
	return World ? World->GetTimeSecondsDouble() + ServerWorldTimeSecondsDelta : 0.0;
}

void AGameStateBase::HandleBeginPlay()
{
	// Set before the world is told, so that actors beginning play already see the flag.
	bReplicatedHasBegunPlay = true;
	if (UWorld* World = GetWorld())
	{
		World->NotifyBeginPlay();
	}
}

bool AGameStateBase::HasBegunPlay() const
{
	UWorld* World = GetWorld();
	return World && World->HasBegunPlay();
}

const AGameModeBase* AGameStateBase::GetDefaultGameMode() const
{
	return GameModeClass ? GameModeClass.GetDefaultObject() : nullptr;
}

// Compares ids as text over the whole list; null entries are skipped, and the first match is
// returned.
APlayerState* AGameStateBase::GetPlayerStateFromUniqueNetId(const FString& UniqueId) const
{
	for (APlayerState* State : PlayerArray)
	{
		if (State && State->GetUniqueId().ToString() == UniqueId)
		{
			return State;
		}
	}
	return nullptr;
}

// AGameSession

AGameSession::AGameSession()
{
	SessionName = FName(TEXT("GameSession"));
}

void AGameSession::InitOptions(const FString& Options)
{
	const FString MaxPlayersOption = UGameplayStatics::ParseOption(Options, TEXT("MaxPlayers"));
	if (!MaxPlayersOption.IsEmpty())
	{
		// A negative or unreadable number becomes 0. Without the option, MaxPlayers keeps its
		// value.
		MaxPlayers = FMath::Max(0, FCString::Atoi(*MaxPlayersOption));
	}
}

// An empty string means approved; other text is the reason for refusal. Both PreLogin and Login of
// the game mode ask here.
FString AGameSession::ApproveLogin(const FString& Options)
{
	UWorld* World = GetWorld();
	AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
	// Players whose login was accepted and who are still loading hold their places, or every
	// login while they load would be told there is room.
	const UNetDriver* Driver = World ? World->GetNetDriver() : nullptr;
	const int32 Admitted = Driver ? Driver->GetNumAdmittedConnections() : 0;
	// With MaxPlayers 4, three players in the game and one still loading make 4, so the next login
	// is refused. Without a game mode nobody is counted and the login passes.
	if (GameMode && GameMode->GetNumPlayers() + Admitted >= MaxPlayers)
	{
		return TEXT("Server full.");
	}
	return FString();
}

// Returns false when nothing was done: a null or dying player, one from another world, or a
// connection already closing. Remote players are removed through their connection, local ones
// directly.
bool AGameSession::KickPlayer(APlayerController* KickedPlayer, const FText& KickReason)
{
	if (KickedPlayer == nullptr || KickedPlayer->IsActorBeingDestroyed() || KickedPlayer->GetWorld() != GetWorld())
	{
		return false;
	}
	LastKickReason = KickReason;
	if (UNetConnection* Connection = KickedPlayer->GetNetConnection())
	{
		// A remote player hears why before its connection closes; the close logs it out.
		if (Connection->IsClosingOrClosed())
		{
			return false;
		}
		Connection->SendControlMessage(FNetControlMessage::MakeText(ENetControlMessageType::Kicked, KickReason.ToString()));
		// Closed after the message is sent, since a closed connection could no longer carry the
		// reason.
		Connection->Close();
		return true;
	}
	if (AGameModeBase* GameMode = GetWorld()->GetAuthGameMode())
	{
		// Logout comes before the actors are destroyed, so its listeners still see the player with
		// its controller and pawn.
		GameMode->Logout(KickedPlayer);
	}
	if (APawn* Pawn = KickedPlayer->GetPawn())
	{
		Pawn->Destroy();
	}
	KickedPlayer->Destroy();
	return true;
}
