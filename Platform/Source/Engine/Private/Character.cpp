/*
 * Builds a pawn around a capsule root and a movement component, and passes jump and crouch
 * requests between them. Jump sets a flag and the crouch calls forward a wish; the movement
 * component acts on both in its tick, then calls back here so the eye height follows the crouch.
 */
#include "GameFramework/Character.h"

#include "Components/CapsuleComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

FName ACharacter::CapsuleComponentName(TEXT("CollisionCylinder"));
FName ACharacter::CharacterMovementComponentName(TEXT("CharMoveComp"));

ACharacter::ACharacter()
{
	PrimaryActorTick.bCanEverTick = true;
	CapsuleComponent = CreateDefaultSubobject<UCapsuleComponent>(CapsuleComponentName);
	CapsuleComponent->InitCapsuleSize(34.f, 88.f);
	RootComponent = CapsuleComponent.Get();
	CharacterMovement = CreateDefaultSubobject<UCharacterMovementComponent>(CharacterMovementComponentName);
	// The component moves the capsule, and since that is the root the whole actor goes with it.
	CharacterMovement->SetUpdatedComponent(CapsuleComponent);
	BaseEyeHeight = 64.f;
}

UPawnMovementComponent* ACharacter::GetMovementComponent() const
{
	return CharacterMovement;
}

void ACharacter::Jump()
{
	bPressedJump = true;
}

void ACharacter::StopJumping()
{
	bPressedJump = false;
}

bool ACharacter::CanJump() const
{
	return !bIsCrouched && CharacterMovement && CharacterMovement->CanAttemptJump() && JumpCurrentCount < JumpMaxCount;
}

bool ACharacter::CanCrouch() const
{
	return !bIsCrouched && CharacterMovement && CharacterMovement->CanEverCrouch() && GetRootComponent() != nullptr;
}

void ACharacter::Crouch(bool bClientSimulation)
{
	if (CharacterMovement && CanCrouch())
	{
		CharacterMovement->Crouch(bClientSimulation);
	}
}

void ACharacter::UnCrouch(bool bClientSimulation)
{
	// Not gated by CanCrouch, which is false while crouched.
	if (CharacterMovement)
	{
		CharacterMovement->UnCrouch(bClientSimulation);
	}
}

void ACharacter::OnStartCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust)
{
	// Saved for OnEndCrouch, so the two calls must alternate: a second start would store the
	// crouched height as the standing one.
	StandingEyeHeight = BaseEyeHeight;
	BaseEyeHeight = CrouchedEyeHeight;
}

void ACharacter::OnEndCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust)
{
	BaseEyeHeight = StandingEyeHeight;
}
