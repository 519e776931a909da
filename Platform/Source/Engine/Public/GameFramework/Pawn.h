#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

#include "Pawn.generated.h"

class AController;
class APlayerController;
class APlayerState;
class UInputComponent;
class UPawnMovementComponent;

// An actor a controller can possess. Movement input gathers here each frame until the pawn's
// movement component consumes it; look input goes on to the controller's control rotation, which
// the pawn follows (for the axes its bUseControllerRotation flags name).
UCLASS()
class ENGINE_API APawn : public AActor
{
	GENERATED_BODY()

public:
	APawn();

	// Possession
	AController* GetController() const { return Controller; }
	template <class T>
	T* GetController() const
	{
		return Cast<T>(Controller);
	}
	virtual void PossessedBy(AController* NewController);
	virtual void UnPossessed();
	// A possessed pawn starts anew: for a local player, its input component is made and set up.
	virtual void Restart();
	virtual void PawnClientRestart();
	bool IsControlled() const { return Controller != nullptr; }
	bool IsPlayerControlled() const;
	bool IsLocallyControlled() const;
	APlayerState* GetPlayerState() const { return PlayerState; }
	void SetPlayerState(APlayerState* NewPlayerState) { PlayerState = NewPlayerState; }

	// Input
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) {}
	virtual UInputComponent* CreatePlayerInputComponent();
	virtual void DestroyPlayerInputComponent();
	bool InputEnabled() const { return bInputEnabled; }

	// Movement input in world space, scaled; ignored while the controller ignores move input
	// unless forced.
	virtual void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.f, bool bForce = false);
	FVector GetPendingMovementInputVector() const { return ControlInputVector; }
	FVector GetLastMovementInputVector() const { return LastControlInputVector; }
	// Returns the gathered input and starts gathering anew.
	virtual FVector ConsumeMovementInputVector();
	virtual UPawnMovementComponent* GetMovementComponent() const;

	// Look input for the controller (only a local player controller turns).
	virtual void AddControllerYawInput(float Val);
	virtual void AddControllerPitchInput(float Val);
	virtual void AddControllerRollInput(float Val);

	// Rotation
	FRotator GetControlRotation() const;
	virtual FRotator GetViewRotation() const;
	virtual FRotator GetBaseAimRotation() const;
	// Follows the control rotation on the axes bUseControllerRotation* name.
	virtual void FaceRotation(FRotator NewControlRotation, float DeltaTime = 0.f);

	// The eyes: BaseEyeHeight above the actor's location.
	virtual FVector GetPawnViewLocation() const;
	void GetActorEyesViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

	// AActor
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void Destroyed() override;

	UPROPERTY(EditAnywhere)
	bool bUseControllerRotationPitch = false;

	UPROPERTY(EditAnywhere)
	bool bUseControllerRotationYaw = true;

	UPROPERTY(EditAnywhere)
	bool bUseControllerRotationRoll = false;

	UPROPERTY(EditAnywhere)
	float BaseEyeHeight = 64.f;

	UPROPERTY(Transient)
	TObjectPtr<UInputComponent> InputComponent;

protected:
	UPROPERTY(Transient)
	TObjectPtr<AController> Controller;

	UPROPERTY(Transient)
	TObjectPtr<APlayerState> PlayerState;

	bool bInputEnabled = true;

private:
	FVector ControlInputVector = FVector::ZeroVector;
	FVector LastControlInputVector = FVector::ZeroVector;
};
