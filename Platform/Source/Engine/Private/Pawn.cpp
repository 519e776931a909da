/*
 * Connects a pawn to the controller that drives it. Possession sets the controller link, and
 * Restart then builds input bindings if that controller is a local player. Movement input adds up
 * in ControlInputVector until ConsumeMovementInputVector takes it, whereas look input is passed
 * straight on to the player controller. View and aim queries follow the controller's rotation
 * while there is one.
 */
#include "GameFramework/Pawn.h"

#include "Components/InputComponent.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PawnMovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

APawn::APawn()
{
	PrimaryActorTick.bCanEverTick = true;
}

void APawn::PossessedBy(AController* NewController)
{
	Controller = NewController;
	// A controller without a player state leaves the pawn's current one in place.
	if (NewController && NewController->PlayerState)
	{
		PlayerState = NewController->PlayerState;
	}
}

// Clears what belonged to the old controller, including movement not yet consumed, which would
// otherwise move the pawn under the next one.
void APawn::UnPossessed()
{
	DestroyPlayerInputComponent();
	Controller = nullptr;
	PlayerState = nullptr;
	ControlInputVector = FVector::ZeroVector;
}

void APawn::Restart()
{
	// Discards input gathered before the restart; the returned vector is not needed.
	ConsumeMovementInputVector();
	if (IsLocallyControlled() && IsPlayerControlled())
	{
		PawnClientRestart();
	}
}

void APawn::PawnClientRestart()
{
	// A fresh set of bindings for the new controller.
	DestroyPlayerInputComponent();
	InputComponent = CreatePlayerInputComponent();
	if (InputComponent)
	{
		SetupPlayerInputComponent(InputComponent);
	}
}

bool APawn::IsPlayerControlled() const
{
	return Controller && Controller->IsPlayerController();
}

bool APawn::IsLocallyControlled() const
{
	return Controller && Controller->IsLocalController();
}

UInputComponent* APawn::CreatePlayerInputComponent()
{
	UInputComponent* Component = NewObject<UInputComponent>(this, UInputComponent::StaticClass(), TEXT("PawnInputComponent0"));
	if (Component)
	{
		Component->RegisterComponent();
	}
	return Component;
}

// Clearing the pointer makes a second call harmless, which matters because both UnPossessed and
// PawnClientRestart come through here.
void APawn::DestroyPlayerInputComponent()
{
	if (InputComponent)
	{
		InputComponent->DestroyComponent();
		InputComponent = nullptr;
	}
}

// Adds up until consumed: two calls with direction (1, 0, 0) and scale 0.5 leave (1, 0, 0). The
// sum is not clamped here. bForce gets past a controller that ignores movement, but not past a
// zero scale or direction.
void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
	if (ScaleValue == 0.f || WorldDirection.IsZero())
	{
		return;
	}
	if (!bForce && Controller && Controller->IsMoveInputIgnored())
	{
		return;
	}
	ControlInputVector += WorldDirection * ScaleValue;
}

// Empties the accumulator, so a second call before new input returns zero and also overwrites
// LastControlInputVector with zero.
FVector APawn::ConsumeMovementInputVector()
{
	LastControlInputVector = ControlInputVector;
	ControlInputVector = FVector::ZeroVector;
	return LastControlInputVector;
}

UPawnMovementComponent* APawn::GetMovementComponent() const
{
	return FindComponentByClass<UPawnMovementComponent>();
}

void APawn::AddControllerYawInput(float Val)
{
	if (Val != 0.f)
	{
		// The cast yields null without a controller or with one that is not a player's, so the
		// input is then dropped; pitch and roll below work alike.
		if (APlayerController* PC = Cast<APlayerController>(Controller))
		{
			if (PC->IsLocalController())
			{
				PC->AddYawInput(Val);
			}
		}
	}
}

void APawn::AddControllerPitchInput(float Val)
{
	if (Val != 0.f)
	{
		if (APlayerController* PC = Cast<APlayerController>(Controller))
		{
			if (PC->IsLocalController())
			{
				PC->AddPitchInput(Val);
			}
		}
	}
}

void APawn::AddControllerRollInput(float Val)
{
	if (Val != 0.f)
	{
		if (APlayerController* PC = Cast<APlayerController>(Controller))
		{
			if (PC->IsLocalController())
			{
				PC->AddRollInput(Val);
			}
		}
	}
}

FRotator APawn::GetControlRotation() const
{
	return Controller ? Controller->GetControlRotation() : FRotator::ZeroRotator;
}

// Unlike GetControlRotation, which gives zero without a controller, this falls back to the pawn's
// own rotation.
FRotator APawn::GetViewRotation() const
{
	return Controller ? Controller->GetControlRotation() : GetActorRotation();
}

FRotator APawn::GetBaseAimRotation() const
{
	return GetViewRotation();
}

// Copies only the enabled axes. With just yaw enabled, a control rotation of pitch 20 and yaw 90
// turns the pawn to yaw 90 and keeps its pitch and roll.
void APawn::FaceRotation(FRotator NewControlRotation, float DeltaTime)
{
	if (!bUseControllerRotationPitch && !bUseControllerRotationYaw && !bUseControllerRotationRoll)
	{
		return;
	}
	FRotator Rotation = GetActorRotation();
	if (bUseControllerRotationPitch)
	{
		Rotation.Pitch = NewControlRotation.Pitch;
	}
	if (bUseControllerRotationYaw)
	{
		Rotation.Yaw = NewControlRotation.Yaw;
	}
	if (bUseControllerRotationRoll)
	{
		Rotation.Roll = NewControlRotation.Roll;
	}
	SetActorRotation(Rotation);
}

FVector APawn::GetPawnViewLocation() const
{
	// The eye height is added along world Z, whatever the pawn's rotation.
	return GetActorLocation() + FVector(0.f, 0.f, BaseEyeHeight);
}

void APawn::GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	OutLocation = GetPawnViewLocation();
	OutRotation = GetViewRotation();
}

void APawn::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Super::EndPlay(EndPlayReason);
}

void APawn::Destroyed()
{
	// A controller that has meanwhile taken another pawn must keep it, so it is released only if
	// it still points here.
	if (Controller && Controller->GetPawn() == this)
	{
		Controller->UnPossess();
	}
	Super::Destroyed();
}
