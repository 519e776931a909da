#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "UObject/WeakObjectPtr.h"

#include "Controller.generated.h"

class APawn;
class APlayerState;

// Something that drives a pawn: a player (APlayerController) or an AI. It holds the control
// rotation, the direction the pawn aims and looks, which the pawn follows as it is told.
UCLASS(notplaceable)
class ENGINE_API AController : public AActor
{
	GENERATED_BODY()

public:
	AController();

	// Takes control of InPawn (leaving the pawn held before). Nothing happens for a null pawn
	// or a pawn this controller already holds; a pawn held by another controller is taken from it.
	virtual void Possess(APawn* InPawn);
	virtual void UnPossess();
	APawn* GetPawn() const { return Pawn; }
	template <class T>
	T* GetPawn() const
	{
		return Cast<T>(Pawn);
	}
	// The pawn, or the controller itself when it has none.
	AActor* GetViewTarget() const;
	virtual void SetPawn(APawn* InPawn);

	// Places the controller (and turns its view) where it starts.
	virtual void SetInitialLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation);
	virtual FRotator GetControlRotation() const { return ControlRotation; }
	virtual void SetControlRotation(const FRotator& NewRotation);
	// From the pawn's eyes: its location and the control rotation.
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;

	virtual bool IsLocalController() const;
	bool IsPlayerController() const { return bIsPlayerController; }
	bool IsLocalPlayerController() const { return IsPlayerController() && IsLocalController(); }

	// Makes the player state from the game mode's PlayerStateClass when there is none.
	virtual void InitPlayerState();
	template <class T>
	T* GetPlayerState() const
	{
		return Cast<T>(PlayerState);
	}

	// Look and move input can be ignored for a while (stacked: each Set(true) needs a Set(false)).
	virtual void SetIgnoreMoveInput(bool bNewMoveInput);
	virtual void ResetIgnoreMoveInput() { IgnoreMoveInput = 0; }
	virtual bool IsMoveInputIgnored() const { return IgnoreMoveInput > 0; }
	virtual void SetIgnoreLookInput(bool bNewLookInput);
	virtual void ResetIgnoreLookInput() { IgnoreLookInput = 0; }
	virtual bool IsLookInputIgnored() const { return IgnoreLookInput > 0; }

	// AActor
	void PostInitializeComponents() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void Destroyed() override;
	// UObject
	void GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps) const override;

	UPROPERTY(Replicated, Transient)
	TObjectPtr<APlayerState> PlayerState;

	// The player start this controller was placed at.
	TWeakObjectPtr<AActor> StartSpot;

	UPROPERTY(EditAnywhere)
	bool bAttachToPawn = false;

protected:
	// The possession itself; Possess calls it once the old pawn is let go.
	virtual void OnPossess(APawn* InPawn);
	virtual void OnUnPossess();

	UPROPERTY(Transient)
	TObjectPtr<APawn> Pawn;

	UPROPERTY(Transient)
	FRotator ControlRotation;

	bool bIsPlayerController = false;
	// Gets a player state when it is initialised (player controllers do).
	bool bWantsPlayerState = false;

private:
	uint8 IgnoreMoveInput = 0;
	uint8 IgnoreLookInput = 0;
};
