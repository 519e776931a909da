#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/PawnMovementComponent.h"

#include "CharacterMovementComponent.generated.h"

class ACharacter;

// Walking, crouching and jumping of a character on a flat floor, with simple kinematics:
// input accelerates up to the mode's maximum speed (MaxWalkSpeed, MaxWalkSpeedCrouched while
// crouched), friction turns the velocity toward the input, and without input the character
// brakes to a stop. A jump leaves the floor at JumpZVelocity and falls back under gravity to
// the height it left from. Crouching (when the agent can crouch) shrinks the capsule to
// CrouchedHalfHeight, keeping the feet where they were.
UCLASS()
class ENGINE_API UCharacterMovementComponent : public UPawnMovementComponent
{
	GENERATED_BODY()

public:
	UCharacterMovementComponent();

	ACharacter* GetCharacterOwner() const;

	virtual void SetMovementMode(EMovementMode NewMovementMode);
	EMovementMode GetMovementMode() const { return MovementMode; }
	virtual bool DoJump(bool bReplayingMoves);
	virtual bool CanAttemptJump() const;
	virtual void Crouch(bool bClientSimulation = false);
	virtual void UnCrouch(bool bClientSimulation = false);
	virtual bool CanCrouchInCurrentState() const;
	FVector GetCurrentAcceleration() const { return Acceleration; }

	// UPawnMovementComponent
	bool IsCrouching() const override;
	bool IsFalling() const override { return MovementMode == MOVE_Falling; }
	bool IsMovingOnGround() const override { return MovementMode == MOVE_Walking || MovementMode == MOVE_NavWalking; }

	// UMovementComponent
	float GetMaxSpeed() const override;
	float GetGravityZ() const override;

	// UActorComponent
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	void BeginPlay() override;

	UPROPERTY(EditAnywhere)
	float MaxWalkSpeed = 600.f;

	UPROPERTY(EditAnywhere)
	float MaxWalkSpeedCrouched = 300.f;

	UPROPERTY(EditAnywhere)
	float MaxAcceleration = 2048.f;

	UPROPERTY(EditAnywhere)
	float BrakingDecelerationWalking = 2048.f;

	UPROPERTY(EditAnywhere)
	float BrakingDecelerationFalling = 0.f;

	UPROPERTY(EditAnywhere)
	float GroundFriction = 8.f;

	UPROPERTY(EditAnywhere)
	float BrakingFrictionFactor = 2.f;

	UPROPERTY(EditAnywhere)
	float JumpZVelocity = 420.f;

	UPROPERTY(EditAnywhere)
	float GravityScale = 1.f;

	UPROPERTY(EditAnywhere)
	float AirControl = 0.05f;

	UPROPERTY(EditAnywhere)
	float CrouchedHalfHeight = 40.f;

	// Turn the character toward its acceleration (instead of following the control rotation).
	UPROPERTY(EditAnywhere)
	bool bOrientRotationToMovement = false;

	UPROPERTY(EditAnywhere)
	FRotator RotationRate;

	// Set by Crouch/UnCrouch; the crouch itself happens on the next movement tick.
	UPROPERTY(Transient)
	bool bWantsToCrouch = false;

	EMovementMode MovementMode = MOVE_Walking;

private:
	void UpdateCrouchState();
	void CalcVelocity(float DeltaTime, float Friction, float BrakingDeceleration);
	void PhysWalking(float DeltaTime);
	void PhysFalling(float DeltaTime);

	FVector Acceleration = FVector::ZeroVector;
	// The floor the character walks on: the height its capsule centre had on the ground.
	float FloorZ = 0.f;
	// The capsule's half height before it crouched, given back when it stands up.
	float StandingHalfHeight = 0.f;
	bool bHasFloor = false;
};
