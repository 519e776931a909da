/*
 * Shared behaviour for components that move another component, plus a pawn flavour that passes
 * input on to the owning pawn. The moved component is one pointer: it can be set directly, and
 * otherwise falls back to the owner's root when the component registers or initializes. Moves act
 * through that pointer. The pawn flavour stores no input itself, so adding, reading and consuming
 * it all reach the pawn's own accumulated vector.
 */
#include "GameFramework/MovementComponent.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PawnMovementComponent.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	const float DefaultGravityZ = -980.f;
}

UMovementComponent::UMovementComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.TickGroup = TG_PrePhysics;
	bWantsInitializeComponent = true;
}

void UMovementComponent::SetUpdatedComponent(USceneComponent* NewUpdatedComponent)
{
	UpdatedComponent = NewUpdatedComponent;
}

float UMovementComponent::GetGravityZ() const
{
	return DefaultGravityZ;
}

// The delta is added to the current world location, while the rotation is absolute and replaces
// the old one. False means there is no component to move.
bool UMovementComponent::MoveUpdatedComponent(const FVector& Delta, const FRotator& NewRotation)
{
	if (!UpdatedComponent)
	{
		return false;
	}
	UpdatedComponent->SetWorldLocationAndRotation(UpdatedComponent->GetComponentLocation() + Delta, NewRotation);
	return true;
}

void UMovementComponent::InitializeComponent()
{
	Super::InitializeComponent();
	// The same fallback as in OnRegister, tried again for an owner that had no root then. A
	// component that is already set is kept.
	if (!UpdatedComponent && bAutoRegisterUpdatedComponent && GetOwner())
	{
		SetUpdatedComponent(GetOwner()->GetRootComponent());
	}
}

void UMovementComponent::OnRegister()
{
	Super::OnRegister();
	if (!UpdatedComponent && bAutoRegisterUpdatedComponent && GetOwner())
	{
		SetUpdatedComponent(GetOwner()->GetRootComponent());
	}
}

APawn* UPawnMovementComponent::GetPawnOwner() const
{
	return Cast<APawn>(GetOwner());
}

void UPawnMovementComponent::AddInputVector(FVector WorldVector, bool bForce)
{
	if (APawn* Pawn = GetPawnOwner())
	{
		Pawn->AddMovementInput(WorldVector, 1.f, bForce);
	}
}

FVector UPawnMovementComponent::GetPendingInputVector() const
{
	const APawn* Pawn = GetPawnOwner();
	return Pawn ? Pawn->GetPendingMovementInputVector() : FVector::ZeroVector;
}

FVector UPawnMovementComponent::GetLastInputVector() const
{
	const APawn* Pawn = GetPawnOwner();
	return Pawn ? Pawn->GetLastMovementInputVector() : FVector::ZeroVector;
}

FVector UPawnMovementComponent::ConsumeInputVector()
{
	APawn* Pawn = GetPawnOwner();
	return Pawn ? Pawn->ConsumeMovementInputVector() : FVector::ZeroVector;
}
