/*
 * Moves a character each tick: it takes the input, settles crouch and jump requests, turns the
 * input into an acceleration, and lets the walking or falling step update the velocity and move
 * the component. The floor is a single height, FloorZ, which stands for the component's own
 * location at rest and not for the ground under its feet. Crouching therefore shifts FloorZ
 * together with the capsule, and falling ends on it. The crouch state is updated before the jump
 * check, so a jump sees this tick's crouch state.
 */
#include "GameFramework/CharacterMovementComponent.h"

#include "Components/CapsuleComponent.h"
#include "GameFramework/Character.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

UCharacterMovementComponent::UCharacterMovementComponent()
{
	RotationRate = FRotator(0.f, 360.f, 0.f);
	NavAgentProps.bCanJump = true;
	NavAgentProps.bCanWalk = true;
}

ACharacter* UCharacterMovementComponent::GetCharacterOwner() const
{
	return Cast<ACharacter>(GetOwner());
}

void UCharacterMovementComponent::BeginPlay()
{
	Super::BeginPlay();
	if (UpdatedComponent)
	{
		FloorZ = UpdatedComponent->GetComponentLocation().Z;
		bHasFloor = true;
	}
}

void UCharacterMovementComponent::SetMovementMode(EMovementMode NewMovementMode)
{
	if (NewMovementMode == MovementMode)
	{
		return;
	}
	const EMovementMode Previous = MovementMode;
	MovementMode = NewMovementMode;
	if (IsMovingOnGround())
	{
		Velocity.Z = 0.f;
		// Only a change from falling counts as a landing, so switching between ground modes keeps
		// the jump count.
		if (Previous == MOVE_Falling)
		{
			if (ACharacter* Character = GetCharacterOwner())
			{
				Character->JumpCurrentCount = 0;
				Character->Landed();
			}
		}
	}
}

bool UCharacterMovementComponent::CanAttemptJump() const
{
	return NavAgentProps.bCanJump && IsMovingOnGround();
}

bool UCharacterMovementComponent::DoJump(bool bReplayingMoves)
{
	if (!CanAttemptJump())
	{
		return false;
	}
	if (UpdatedComponent && !bHasFloor)
	{
		// PhysFalling cannot land without a floor height, so the take-off height serves when none
		// is known yet.
		FloorZ = UpdatedComponent->GetComponentLocation().Z;
		bHasFloor = true;
	}
	// The maximum keeps an upward speed that is already greater than the jump's.
	Velocity.Z = FMath::Max(Velocity.Z, JumpZVelocity);
	SetMovementMode(MOVE_Falling);
	return true;
}

void UCharacterMovementComponent::Crouch(bool bClientSimulation)
{
	// Only records the wish; UpdateCrouchState changes the capsule on a later tick, once the state
	// allows it.
	bWantsToCrouch = true;
}

void UCharacterMovementComponent::UnCrouch(bool bClientSimulation)
{
	bWantsToCrouch = false;
}

bool UCharacterMovementComponent::CanCrouchInCurrentState() const
{
	return NavAgentProps.bCanCrouch && IsMovingOnGround() && UpdatedComponent != nullptr;
}

bool UCharacterMovementComponent::IsCrouching() const
{
	const ACharacter* Character = GetCharacterOwner();
	return Character && Character->bIsCrouched;
}

float UCharacterMovementComponent::GetMaxSpeed() const
{
	switch (MovementMode)
	{
		case MOVE_Walking:
		case MOVE_NavWalking:
			return IsCrouching() ? MaxWalkSpeedCrouched : MaxWalkSpeed;
		case MOVE_Falling:
			return MaxWalkSpeed;
		default:
			return 0.f;
	}
}

float UCharacterMovementComponent::GetGravityZ() const
{
	return Super::GetGravityZ() * GravityScale;
}

void UCharacterMovementComponent::UpdateCrouchState()
{
	ACharacter* Character = GetCharacterOwner();
	UCapsuleComponent* Capsule = Character ? Character->GetCapsuleComponent() : nullptr;
	if (!Character || !Capsule)
	{
		return;
	}
	const bool bCrouched = Character->bIsCrouched;
	if (bWantsToCrouch && !bCrouched && CanCrouchInCurrentState())
	{
		const float OldHalfHeight = Capsule->GetUnscaledCapsuleHalfHeight();
		const float NewHalfHeight = FMath::Min(CrouchedHalfHeight, OldHalfHeight);
		// Kept for standing up again, as the capsule itself forgets its old size.
		StandingHalfHeight = OldHalfHeight;
		Capsule->SetCapsuleSize(Capsule->GetUnscaledCapsuleRadius(), NewHalfHeight);
		// Read back from the capsule because it refuses a half height below its radius. Going from
		// 88 to a wanted 20 with radius 34 ends at 34, so the adjustment is 54, not 68.
		const float HalfHeightAdjust = OldHalfHeight - Capsule->GetUnscaledCapsuleHalfHeight();
		// The feet stay on the floor: the centre goes down by what the capsule lost.
		Capsule->SetWorldLocation(Capsule->GetComponentLocation() - FVector(0.f, 0.f, HalfHeightAdjust));
		// FloorZ follows the lowered centre; otherwise a landing would put the crouched capsule at
		// standing height.
		FloorZ -= HalfHeightAdjust;
		Character->bIsCrouched = true;
		Character->OnStartCrouch(HalfHeightAdjust, HalfHeightAdjust * FMath::Abs(Capsule->GetComponentScale().Z));
	}
	else if (!bWantsToCrouch && bCrouched)
	{
		const float OldHalfHeight = Capsule->GetUnscaledCapsuleHalfHeight();
		// Standing up does not ask for ground contact, so it also happens in the air.
		Capsule->SetCapsuleSize(Capsule->GetUnscaledCapsuleRadius(), StandingHalfHeight);
		const float HalfHeightAdjust = Capsule->GetUnscaledCapsuleHalfHeight() - OldHalfHeight;
		Capsule->SetWorldLocation(Capsule->GetComponentLocation() + FVector(0.f, 0.f, HalfHeightAdjust));
		FloorZ += HalfHeightAdjust;
		Character->bIsCrouched = false;
		Character->OnEndCrouch(HalfHeightAdjust, HalfHeightAdjust * FMath::Abs(Capsule->GetComponentScale().Z));
	}
}

void UCharacterMovementComponent::CalcVelocity(float DeltaTime, float Friction, float BrakingDeceleration)
{
	const float MaxSpeed = GetMaxSpeed();
	FVector Horizontal(Velocity.X, Velocity.Y, 0.f);
	const FVector Accel(Acceleration.X, Acceleration.Y, 0.f);
	const bool bZeroAcceleration = Accel.IsZero();
	// The small margin keeps rounding from treating a speed right at the limit as too fast.
	const bool bOverMaxSpeed = Horizontal.SizeSquared() > FMath::Square(MaxSpeed) * 1.0001f;

	if (bZeroAcceleration || bOverMaxSpeed)
	{
		// Braking: friction and a constant deceleration against the motion, never reversing it.
		const FVector OldVelocity = Horizontal;
		const FVector RevAccel = Horizontal.GetSafeNormal() * -BrakingDeceleration;
		Horizontal = Horizontal + (Horizontal * (-Friction * BrakingFrictionFactor) + RevAccel) * DeltaTime;
		// A dot product of zero or less means this step would stop or reverse the motion. At speed
		// 10, a deceleration of 2000 over 0.016 would take off 32, so the result is zero.
		if (FVector::DotProduct(Horizontal, OldVelocity) <= 0.f)
		{
			Horizontal = FVector::ZeroVector;
		}
		// With input still held, braking from excess speed stops at MaxSpeed and does not fall
		// below it.
		if (bOverMaxSpeed && !bZeroAcceleration && Horizontal.SizeSquared() < FMath::Square(MaxSpeed))
		{
			Horizontal = OldVelocity.GetSafeNormal() * MaxSpeed;
		}
	}
	else
	{
		// Friction turns the velocity toward the input direction.
		const FVector AccelDir = Accel.GetSafeNormal();
		const float Speed = Horizontal.Size();
		// Blends toward a vector of the same speed along the input. Friction 8 over 0.016 closes
		// 12.8 percent of the gap, and the cap at 1 keeps a long frame from overshooting.
		Horizontal = Horizontal - (Horizontal - AccelDir * Speed) * FMath::Min(DeltaTime * Friction, 1.f);
	}
	if (!bZeroAcceleration)
	{
		Horizontal = (Horizontal + Accel * DeltaTime).GetClampedToMaxSize(MaxSpeed);
	}
	// Vertical speed is left to the callers: walking zeroes it and falling applies gravity.
	Velocity.X = Horizontal.X;
	Velocity.Y = Horizontal.Y;
}

void UCharacterMovementComponent::PhysWalking(float DeltaTime)
{
	CalcVelocity(DeltaTime, GroundFriction, BrakingDecelerationWalking);
	Velocity.Z = 0.f;
	FRotator Rotation = UpdatedComponent->GetComponentRotation();
	if (bOrientRotationToMovement && !Acceleration.IsNearlyZero())
	{
		const float TargetYaw = Acceleration.GetSafeNormal2D().Rotation().Yaw;
		const float Step = RotationRate.Yaw * DeltaTime;
		// The delta angle takes the short way, and the clamp limits the turn: 360 degrees per
		// second over 0.05 allows 18 degrees.
		const float DeltaYaw = FMath::Clamp(FMath::FindDeltaAngleDegrees(Rotation.Yaw, TargetYaw), -Step, Step);
		Rotation.Yaw += DeltaYaw;
	}
	MoveUpdatedComponent(Velocity * DeltaTime, Rotation);
}

void UCharacterMovementComponent::PhysFalling(float DeltaTime)
{
	// Little steering in the air.
	const FVector SavedAcceleration = Acceleration;
	// Scaled just for CalcVelocity and restored after it, so Acceleration goes on showing the full
	// input.
	Acceleration = Acceleration * AirControl;
	CalcVelocity(DeltaTime, 0.f, BrakingDecelerationFalling);
	Acceleration = SavedAcceleration;
	const float OldZVelocity = Velocity.Z;
	Velocity.Z += GetGravityZ() * DeltaTime;
	FVector Delta = Velocity * DeltaTime;
	// Averaging the old and new vertical speed is exact under constant gravity, whatever the frame
	// length. From 420 with gravity -980 over 0.1 the speed becomes 322, and the move is 37.1.
	Delta.Z = (OldZVelocity + Velocity.Z) * 0.5f * DeltaTime;
	MoveUpdatedComponent(Delta, UpdatedComponent->GetComponentRotation());
	const FVector Location = UpdatedComponent->GetComponentLocation();
	// The speed check matters at take-off, when the component is still at about FloorZ but going
	// up.
	if (bHasFloor && Location.Z <= FloorZ && Velocity.Z <= 0.f)
	{
		// Placed on the floor before the mode changes, so Landed runs with the final position.
		UpdatedComponent->SetWorldLocation(FVector(Location.X, Location.Y, FloorZ));
		SetMovementMode(MOVE_Walking);
	}
}

void UCharacterMovementComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	ACharacter* Character = GetCharacterOwner();
	// Taken before the early return so that input does not pile up while the character cannot
	// move.
	const FVector Input = ConsumeInputVector();
	if (!UpdatedComponent || !Character || DeltaTime <= 0.f || MovementMode == MOVE_None)
	{
		return;
	}
	if (!bHasFloor && IsMovingOnGround())
	{
		FloorZ = UpdatedComponent->GetComponentLocation().Z;
		bHasFloor = true;
	}
	UpdateCrouchState();
	// DoJump comes last because it changes the state. It switches to falling, so PhysFalling
	// already runs in this tick, and the count goes up only for a jump that took place.
	if (Character->bPressedJump && Character->CanJump() && DoJump(false))
	{
		++Character->JumpCurrentCount;
		Character->OnJumped();
	}
	// Clamping to length 1 keeps diagonal input from being stronger: (1, 1) has length 1.41 and is
	// cut to 1, while a half-pressed stick keeps its smaller value.
	Acceleration = Input.GetClampedToMaxSize(1.f) * MaxAcceleration;
	Acceleration.Z = 0.f;
	if (IsFalling())
	{
		PhysFalling(DeltaTime);
	}
	else
	{
		PhysWalking(DeltaTime);
	}
}
