/*
 * Pairs a controller with the pawn it drives, and gives it a player state and a place in its
 * world's controller list. Possess and UnPossess do the checks, OnPossess and OnUnPossess do the
 * work, and SetPawn keeps the player state's pawn in step with the controller's. The player state
 * is made while components are initialized and destroyed with the controller.
 */
#include "GameFramework/Controller.h"

#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerState.h"
#include "Net/UnrealNetwork.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

AController::AController()
{
	PrimaryActorTick.bCanEverTick = true;
}

void AController::Possess(APawn* InPawn)
{
	if (!IsValid(InPawn) || InPawn == Pawn)
	{
		return;
	}
	if (Pawn)
	{
		UnPossess();
	}
	if (AController* Previous = InPawn->GetController())
	{
		if (Previous != this)
		{
			// The pawn's former controller lets go before the new link is made; otherwise both
			// would hold the same pawn.
			Previous->UnPossess();
		}
	}
	OnPossess(InPawn);
}

void AController::OnPossess(APawn* InPawn)
{
	// Set before PossessedBy and Restart, so that code they run already finds the pawn through
	// this controller.
	SetPawn(InPawn);
	InPawn->PossessedBy(this);
	// The pawn starts looking where it faces.
	SetControlRotation(InPawn->GetActorRotation());
	InPawn->Restart();
}

void AController::UnPossess()
{
	if (Pawn)
	{
		OnUnPossess();
	}
}

void AController::OnUnPossess()
{
	APawn* OldPawn = Pawn;
	if (OldPawn)
	{
		// The pawn is told while Pawn still points to it; the link and the player state's copy are
		// cleared afterwards.
		OldPawn->UnPossessed();
	}
	SetPawn(nullptr);
}

void AController::SetPawn(APawn* InPawn)
{
	Pawn = InPawn;
	if (PlayerState)
	{
		PlayerState->SetPawnPrivate(InPawn);
	}
}

AActor* AController::GetViewTarget() const
{
	return Pawn ? static_cast<AActor*>(Pawn) : const_cast<AController*>(this);
}

void AController::SetInitialLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation)
{
	SetActorLocationAndRotation(NewLocation, NewRotation);
	SetControlRotation(NewRotation);
}

void AController::SetControlRotation(const FRotator& NewRotation)
{
	ControlRotation = NewRotation;
}

void AController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	if (Pawn)
	{
		OutLocation = Pawn->GetPawnViewLocation();
	}
	else
	{
		OutLocation = GetActorLocation();
	}
	OutRotation = GetControlRotation();
}

bool AController::IsLocalController() const
{
	// Single machine: every controller of a world that is not a client's is local.
	return GetNetMode() != NM_Client || GetLocalRole() == ROLE_AutonomousProxy;
}

void AController::InitPlayerState()
{
	if (PlayerState)
	{
		return;
	}
	UWorld* World = GetWorld();
	AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
	UClass* StateClass = (GameMode && GameMode->PlayerStateClass) ? GameMode->PlayerStateClass.Get() : APlayerState::StaticClass();
	if (!World || !StateClass)
	{
		return;
	}
	FActorSpawnParameters Params;
	Params.Owner = this;
	Params.Instigator = GetInstigator();
	PlayerState = World->SpawnActor<APlayerState>(StateClass, Params);
	if (PlayerState)
	{
		PlayerState->SetPawnPrivate(Pawn);
	}
}

void AController::SetIgnoreMoveInput(bool bNewMoveInput)
{
	// This is a counter, so requests add up: true, true, false leaves 1, one request still in
	// force. The floor of 0 keeps a surplus false from cancelling a later true.
	IgnoreMoveInput = FMath::Max(IgnoreMoveInput + (bNewMoveInput ? +1 : -1), 0);
}

void AController::SetIgnoreLookInput(bool bNewLookInput)
{
	IgnoreLookInput = FMath::Max(IgnoreLookInput + (bNewLookInput ? +1 : -1), 0);
}

void AController::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	// A client spawns no player state of its own; the property replicates from the server.
	if (bWantsPlayerState && GetNetMode() != NM_Client)
	{
		InitPlayerState();
	}
	if (UWorld* World = GetWorld())
	{
		World->AddController(this);
	}
}

void AController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (UWorld* World = GetWorld())
	{
		World->RemoveController(this);
	}
	Super::EndPlay(EndPlayReason);
}

void AController::Destroyed()
{
	// Comes before the player state is destroyed, because SetPawn clears the pawn on it.
	UnPossess();
	if (PlayerState)
	{
		PlayerState->Destroy();
		PlayerState = nullptr;
	}
	Super::Destroyed();
}

void AController::GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const
{
	Super::GetLifetimeReplicatedProps(OutLifetimeProps);
	DOREPLIFETIME(AController, PlayerState);
}
