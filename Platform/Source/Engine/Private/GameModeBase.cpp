/*
 * Runs the rules of a match on the machine that owns the world. It spawns the session and the game
 * state, then takes each player through PreLogin, Login and PostLogin: approval, a controller with
 * id, name and start spot, and last a pawn. RestartPlayer and its helpers choose the start and
 * spawn the pawn, and they can also be used later in the match. Logout tells listeners and the
 * session that a player leaves, but destroys nothing. Pausing keeps a list of conditions that must
 * all agree before the game resumes.
 */
#include "GameFramework/GameModeBase.h"

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Player.h"
#include "Engine/World.h"
#include "GameFramework/Controller.h"
#include "GameFramework/GameSession.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "GameFramework/PlayerState.h"
#include "GameFramework/WorldSettings.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/OutsideText.h"

// The engine's free-flying default pawn is optional here; without it players get no pawn
// unless the game mode names one.
#if __has_include("GameFramework/DefaultPawn.h")
#include "GameFramework/DefaultPawn.h"
#define TALMER_HAS_DEFAULT_PAWN 1
#else
#define TALMER_HAS_DEFAULT_PAWN 0
#endif

DEFINE_LOG_CATEGORY_STATIC(LogGameMode, Log, All);

FGameModeEvents::FGameModePreLoginEvent FGameModeEvents::GameModePreLoginEvent;
FGameModeEvents::FGameModePostLoginEvent FGameModeEvents::GameModePostLoginEvent;
FGameModeEvents::FGameModeLogoutEvent FGameModeEvents::GameModeLogoutEvent;

void FGameModeEvents::ResetForTests()
{
	// The events are static and outlive each world, so listeners from one test would otherwise be
	// called in the next.
	GameModePreLoginEvent.Clear();
	GameModePostLoginEvent.Clear();
	GameModeLogoutEvent.Clear();
}

AGameModeBase::AGameModeBase()
{
	// Defaults that a derived game mode can replace in its own constructor, which runs after this
	// one.
	GameSessionClass = AGameSession::StaticClass();
	GameStateClass = AGameStateBase::StaticClass();
	PlayerStateClass = APlayerState::StaticClass();
	PlayerControllerClass = APlayerController::StaticClass();
#if TALMER_HAS_DEFAULT_PAWN
	DefaultPawnClass = ADefaultPawn::StaticClass();
#endif
	DefaultPlayerName = FText::FromString(TEXT("Player"));
}

void AGameModeBase::PreInitializeComponents()
{
	Super::PreInitializeComponents();
	UWorld* World = GetWorld();
	// A world has one game state; if there already is one, no second is spawned.
	if (World == nullptr || World->GetGameState() != nullptr)
	{
		return;
	}
	FActorSpawnParameters Params;
	Params.Owner = this;
	// An unset class falls back to the base game state, so a game mode that clears it still gets
	// one.
	UClass* StateClass = GameStateClass ? GameStateClass.Get() : AGameStateBase::StaticClass();
	GameState = Cast<AGameStateBase>(World->SpawnActor(StateClass, (const FTransform*)nullptr, Params));
	if (GameState)
	{
		World->SetGameState(GameState);
		// Set before InitGameState, so an override can reach the game mode through the game state.
		GameState->AuthorityGameMode = this;
	}
	InitGameState();
}

// Stores the URL options and makes the session. The session is spawned only once, but its options
// are read on each call.
void AGameModeBase::InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage)
{
	OptionsString = Options;
	UWorld* World = GetWorld();
	if (World && GameSession == nullptr)
	{
		FActorSpawnParameters Params;
		Params.Owner = this;
		UClass* SessionClass = GameSessionClass ? GameSessionClass.Get() : AGameSession::StaticClass();
		GameSession = Cast<AGameSession>(World->SpawnActor(SessionClass, (const FTransform*)nullptr, Params));
	}
	if (GameSession)
	{
		GameSession->InitOptions(Options);
	}
}

void AGameModeBase::InitGameState()
{
	if (GameState)
	{
		// The class is what gets recorded, not the object; GetDefaultGameMode reads the defaults
		// from it.
		GameState->GameModeClass = GetClass();
	}
}

// Goes through the game state so that its begun-play flag is set too; without one, the world is
// told directly.
void AGameModeBase::StartPlay()
{
	if (GameState)
	{
		GameState->HandleBeginPlay();
	}
	else if (UWorld* World = GetWorld())
	{
		World->NotifyBeginPlay();
	}
}

bool AGameModeBase::HasMatchStarted() const
{
	return GameState && GameState->HasMatchStarted();
}

int32 AGameModeBase::GetNumPlayers()
{
	int32 Count = 0;
	if (UWorld* World = GetWorld())
	{
		Count = World->GetNumPlayerControllers();
	}
	return Count;
}

// First check on a joining player, made before a controller exists. Text in ErrorMessage means
// refusal.
void AGameModeBase::PreLogin(const FString& Options, const FString& Address, const FString& UniqueId, FString& ErrorMessage)
{
	if (GameSession)
	{
		ErrorMessage = GameSession->ApproveLogin(Options);
	}
	// Listeners are asked only if the session agreed, so they cannot overwrite its reason.
	if (ErrorMessage.IsEmpty())
	{
		FGameModeEvents::GameModePreLoginEvent.Broadcast(this, FUniqueNetIdRepl(UniqueId), ErrorMessage);
	}
}

// Returns the new controller, or null with the reason in ErrorMessage. No pawn is made here; that
// waits for PostLogin.
APlayerController* AGameModeBase::Login(UPlayer* NewPlayer, ENetRole InRemoteRole, const FString& Portal, const FString& Options, const FString& UniqueId, FString& ErrorMessage)
{
	if (GameSession)
	{
		// Asked again because others may have taken the free places since PreLogin.
		ErrorMessage = GameSession->ApproveLogin(Options);
		if (!ErrorMessage.IsEmpty())
		{
			return nullptr;
		}
	}
	APlayerController* NewPlayerController = SpawnPlayerController(InRemoteRole, Options);
	if (NewPlayerController == nullptr)
	{
		ErrorMessage = FString::Printf(TEXT("Failed to spawn player controller"));
		return nullptr;
	}
	ErrorMessage = InitNewPlayer(NewPlayerController, UniqueId, Options, Portal);
	if (!ErrorMessage.IsEmpty())
	{
		// A refused player must not leave its controller in the world.
		NewPlayerController->Destroy();
		return nullptr;
	}
	return NewPlayerController;
}

APlayerController* AGameModeBase::SpawnPlayerController(ENetRole InRemoteRole, const FString& Options)
{
	UWorld* World = GetWorld();
	UClass* ControllerClass = PlayerControllerClass ? PlayerControllerClass.Get() : APlayerController::StaticClass();
	// The class can be set by a game, so it is checked before an actor of it is spawned.
	if (World == nullptr || !ControllerClass->IsChildOf(APlayerController::StaticClass()))
	{
		return nullptr;
	}
	FActorSpawnParameters Params;
	Params.Instigator = nullptr;
	APlayerController* Controller = Cast<APlayerController>(World->SpawnActor(ControllerClass, (const FTransform*)nullptr, Params));
	return Controller;
}

FString AGameModeBase::InitNewPlayer(APlayerController* NewPlayerController, const FString& UniqueId, const FString& Options, const FString& Portal)
{
	if (NewPlayerController == nullptr)
	{
		return TEXT("InitNewPlayer called with a null controller");
	}
	if (APlayerState* State = NewPlayerController->PlayerState)
	{
		State->SetUniqueId(FUniqueNetIdRepl(UniqueId));
		// Ids are handed out in order and not reused by this code. The id must be set before the
		// default name below is built from it.
		State->SetPlayerId(NextPlayerId++);
	}
	if (AActor* StartSpot = FindPlayerStart(NewPlayerController, Portal))
	{
		NewPlayerController->SetActorLocation(StartSpot->GetActorLocation());
		// Only the yaw is taken, so a tilted start does not leave the player looking askew.
		NewPlayerController->SetControlRotation(FRotator(0.f, StartSpot->GetActorRotation().Yaw, 0.f));
	}
	// The name comes from the joining player's URL and is shown to everybody else.
	FString InName = OutsideText::Clean(UGameplayStatics::ParseOption(Options, TEXT("Name")), 20);
	// Covers a missing name and one of which cleaning left nothing. With the default "Player" and
	// id 7 the result is "Player7".
	if (InName.IsEmpty())
	{
		const int32 Id = NewPlayerController->PlayerState ? NewPlayerController->PlayerState->GetPlayerId() : 0;
		InName = FString::Printf(TEXT("%s%i"), *GetDefaultPlayerName(), Id);
	}
	ChangeName(NewPlayerController, InName, false);
	return FString();
}

// Second half of the login: the session and the listeners hear of the player first, and the pawn
// comes last.
void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
	if (NewPlayer == nullptr)
	{
		return;
	}
	GenericPlayerInitialization((AController*)nullptr);
	if (GameSession)
	{
		GameSession->PostLogin(NewPlayer);
	}
	FGameModeEvents::GameModePostLoginEvent.Broadcast(this, NewPlayer);
	// A listener may have removed the player (a wrong password); it gets no pawn then.
	if (!IsValid(NewPlayer) || NewPlayer->IsActorBeingDestroyed())
	{
		return;
	}
	HandleStartingNewPlayer(NewPlayer);
}

void AGameModeBase::GenericPlayerInitialization(AController* C)
{
	// The HUD is the UI's business; no HUD actor is made.
}

void AGameModeBase::HandleStartingNewPlayer(APlayerController* NewPlayer)
{
	// With bDelayedStart set, the player waits without a pawn until something calls RestartPlayer.
	if (!bDelayedStart && PlayerCanRestart(NewPlayer))
	{
		RestartPlayer(NewPlayer);
	}
}

// Called while the controller still exists; callers such as KickPlayer and RemoveLocalPlayer
// destroy it and its pawn afterwards.
void AGameModeBase::Logout(AController* Exiting)
{
	FGameModeEvents::GameModeLogoutEvent.Broadcast(this, Exiting);
	if (APlayerController* PC = Cast<APlayerController>(Exiting))
	{
		if (GameSession)
		{
			GameSession->NotifyLogout(PC);
		}
		// A pause the leaving player held is lifted.
		if (AWorldSettings* Settings = GetWorldSettings())
		{
			if (PC->PlayerState && Settings->GetPauserPlayerState() == PC->PlayerState)
			{
				Settings->SetPauserPlayerState(nullptr);
			}
		}
	}
}

void AGameModeBase::ChangeName(AController* Controller, const FString& NewName, bool bNameChange)
{
	// An empty name is ignored and the old one stays.
	if (Controller && !NewName.IsEmpty() && Controller->PlayerState)
	{
		Controller->PlayerState->SetPlayerName(NewName);
	}
}

bool AGameModeBase::PlayerCanRestart(APlayerController* Player)
{
	return Player != nullptr && !Player->IsActorBeingDestroyed() && !bStartPlayersAsSpectators;
}

// Finds a start without a portal name, so a player coming back is not tied to the spot it joined
// at.
void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
	if (NewPlayer == nullptr || NewPlayer->IsActorBeingDestroyed())
	{
		return;
	}
	AActor* StartSpot = FindPlayerStart(NewPlayer);
	RestartPlayerAtPlayerStart(NewPlayer, StartSpot);
}

// Gives the player a pawn if it has none and turns its view along the start. A pawn it already has
// is kept where it stands. StartSpot may be null.
void AGameModeBase::RestartPlayerAtPlayerStart(AController* NewPlayer, AActor* StartSpot)
{
	if (NewPlayer == nullptr)
	{
		return;
	}
	if (NewPlayer->GetPawn() == nullptr && GetDefaultPawnClassForController(NewPlayer) != nullptr)
	{
		APawn* NewPawn = SpawnDefaultPawnFor(NewPlayer, StartSpot);
		if (NewPawn)
		{
			// Possession comes before the check below, which asks the controller for its pawn.
			NewPlayer->Possess(NewPawn);
		}
	}
	// Set after possession, so that the start's direction has the last word over what taking the
	// pawn did to the view.
	if (NewPlayer->GetPawn() && StartSpot)
	{
		NewPlayer->SetControlRotation(FRotator(0.f, StartSpot->GetActorRotation().Yaw, 0.f));
	}
}

APawn* AGameModeBase::SpawnDefaultPawnFor(AController* NewPlayer, AActor* StartSpot)
{
	UWorld* World = GetWorld();
	UClass* PawnClass = GetDefaultPawnClassForController(NewPlayer);
	if (World == nullptr || PawnClass == nullptr)
	{
		return nullptr;
	}
	// Without a start spot the transform stays the identity, and the pawn appears at the world's
	// origin.
	FTransform Transform;
	if (StartSpot)
	{
		// Yaw only, so the pawn stands upright even on a tilted start.
		Transform = FTransform(FRotator(0.f, StartSpot->GetActorRotation().Yaw, 0.f), StartSpot->GetActorLocation());
	}
	FActorSpawnParameters Params;
	// Two players may share a start; the pawn is moved aside if there is room and spawned in any
	// case, so a crowded start does not leave a player without one.
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
	APawn* Pawn = Cast<APawn>(World->SpawnActor(PawnClass, &Transform, Params));
	if (Pawn == nullptr)
	{
		UE_LOG(LogGameMode, Warning, TEXT("Could not spawn a pawn of class %s"), *PawnClass->GetName());
	}
	return Pawn;
}

UClass* AGameModeBase::GetDefaultPawnClassForController(AController* InController)
{
	UClass* PawnClass = DefaultPawnClass.Get();
	// An unset, unrelated or abstract class counts as no pawn. RestartPlayerAtPlayerStart then
	// skips the spawn, and no warning is logged.
	return (PawnClass && PawnClass->IsChildOf(APawn::StaticClass()) && !PawnClass->HasAnyClassFlags(CLASS_Abstract)) ? PawnClass : nullptr;
}

// A start whose tag equals the portal name wins, even if a pawn stands on it. An unknown or empty
// name falls through to the free choice.
AActor* AGameModeBase::FindPlayerStart(AController* Player, const FString& IncomingName)
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return nullptr;
	}
	TArray<AActor*> Starts;
	World->GetActors(Starts, APlayerStart::StaticClass());
	if (!IncomingName.IsEmpty())
	{
		const FName IncomingPlayerStartTag(*IncomingName);
		for (AActor* Start : Starts)
		{
			// The cast holds because GetActors was asked for this class.
			if (static_cast<APlayerStart*>(Start)->PlayerStartTag == IncomingPlayerStartTag)
			{
				return Start;
			}
		}
	}
	return ChoosePlayerStart(Player);
}

// Null when the world has no start; callers must cope with that.
AActor* AGameModeBase::ChoosePlayerStart(AController* Player)
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return nullptr;
	}
	TArray<AActor*> Starts;
	World->GetActors(Starts, APlayerStart::StaticClass());
	if (Starts.Num() == 0)
	{
		return nullptr;
	}
	// The first start nobody's pawn stands on, else the first.
	TArray<AActor*> Pawns;
	World->GetActors(Pawns, APawn::StaticClass());
	for (AActor* Start : Starts)
	{
		bool bTaken = false;
		for (AActor* Pawn : Pawns)
		{
			// Compares positions, not collision shapes: a pawn less than one unit from the start
			// takes it, one that has stepped further away frees it. With two starts and a pawn on
			// the first, the second is returned.
			if (FVector::Dist(Pawn->GetActorLocation(), Start->GetActorLocation()) < 1.f)
			{
				bTaken = true;
				break;
			}
		}
		if (!bTaken)
		{
			return Start;
		}
	}
	// When all are taken players have to share; the collision handling in SpawnDefaultPawnFor then
	// tries to part them.
	return Starts[0];
}

bool AGameModeBase::AllowPausing(APlayerController* PC)
{
	// A standalone game can always be paused; with others connected bPauseable decides.
	return bPauseable || GetNetMode() == NM_Standalone;
}

// Each successful call adds a condition to Pausers, and ClearPause resumes only when none is left.
// Returns false, changing nothing, when pausing is not allowed or there are no world settings.
bool AGameModeBase::SetPause(APlayerController* PC, FCanUnpause CanUnpauseDelegate)
{
	if (!AllowPausing(PC))
	{
		return false;
	}
	AWorldSettings* Settings = GetWorldSettings();
	if (Settings == nullptr)
	{
		return false;
	}
	// A caller without a condition gets one that always agrees, so the next ClearPause removes it.
	if (!CanUnpauseDelegate.IsBound())
	{
		CanUnpauseDelegate = FCanUnpause::CreateLambda([]
													   { return true; });
	}
	Pausers.Add(CanUnpauseDelegate);
	APlayerState* Pauser = nullptr;
	Pauser = PC ? PC->PlayerState.Get() : nullptr;
	if (Pauser)
	{
		Settings->SetPauserPlayerState(Pauser);
	}
	else
	{
		// With no player state to name as the pauser, a separate flag holds the pause.
		Settings->SetPausedWithoutPauser(true);
	}
	return true;
}

// Asks each condition and drops those that agree or are no longer bound. With one that agrees and
// one that refuses, the first goes, the second stays, and the result is false with the game still
// paused.
bool AGameModeBase::ClearPause()
{
	AWorldSettings* Settings = GetWorldSettings();
	if (Settings == nullptr)
	{
		return false;
	}
	// Backwards, so that RemoveAt does not shift entries still to be asked.
	for (int32 Index = Pausers.Num() - 1; Index >= 0; --Index)
	{
		FCanUnpause& CanUnpause = Pausers[Index];
		if (!CanUnpause.IsBound() || CanUnpause.Execute())
		{
			Pausers.RemoveAt(Index);
		}
	}
	if (Pausers.Num() == 0)
	{
		// SetPause may have used either marker, so both are cleared.
		Settings->SetPauserPlayerState(nullptr);
		Settings->SetPausedWithoutPauser(false);
		return true;
	}
	return false;
}

bool AGameModeBase::IsPaused() const
{
	UWorld* World = GetWorld();
	return World && World->IsPaused();
}
