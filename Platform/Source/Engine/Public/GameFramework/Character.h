#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"

#include "Character.generated.h"

class UCapsuleComponent;
class UCharacterMovementComponent;

// A walking pawn: a capsule as its root and a character movement component that moves it.
UCLASS()
class ENGINE_API ACharacter : public APawn
{
	GENERATED_BODY()

public:
	ACharacter();

	UCapsuleComponent* GetCapsuleComponent() const { return CapsuleComponent; }
	UCharacterMovementComponent* GetCharacterMovement() const { return CharacterMovement; }

	// Jumping: held while the jump key is; the movement jumps on its next tick.
	virtual void Jump();
	virtual void StopJumping();
	virtual bool CanJump() const;
	bool IsJumpProvidingForce() const { return bPressedJump; }
	virtual void OnJumped() {}
	virtual void Landed() {}

	// Crouching: asks the movement to crouch on its next tick (when the agent can crouch).
	virtual void Crouch(bool bClientSimulation = false);
	virtual void UnCrouch(bool bClientSimulation = false);
	virtual bool CanCrouch() const;
	virtual void OnStartCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust);
	virtual void OnEndCrouch(float HalfHeightAdjust, float ScaledHalfHeightAdjust);

	// APawn
	UPawnMovementComponent* GetMovementComponent() const override;

	UPROPERTY(Transient)
	bool bIsCrouched = false;

	UPROPERTY(Transient)
	bool bPressedJump = false;

	UPROPERTY(EditAnywhere)
	float CrouchedEyeHeight = 32.f;

	UPROPERTY(EditAnywhere)
	int32 JumpMaxCount = 1;

	UPROPERTY(Transient)
	int32 JumpCurrentCount = 0;

	static FName CapsuleComponentName;
	static FName CharacterMovementComponentName;

protected:
	UPROPERTY()
	TObjectPtr<UCapsuleComponent> CapsuleComponent;

	UPROPERTY()
	TObjectPtr<UCharacterMovementComponent> CharacterMovement;

private:
	float StandingEyeHeight = 64.f;
};
