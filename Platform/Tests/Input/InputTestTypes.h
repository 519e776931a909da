#pragma once

#include "Camera/CameraModifier.h"
#include "Camera/CameraShakeBase.h"
#include "CoreMinimal.h"
#include "GameFramework/Character.h"

#include "InputTestTypes.generated.h"

class UCameraComponent;

// A first-person walker as a game would write one: axes move and turn it, actions jump, sprint
// and crouch while held.
UCLASS()
class AInputTestCharacter : public ACharacter
{
	GENERATED_BODY()

public:
	AInputTestCharacter();

	void MoveForward(float Value);
	void MoveRight(float Value);
	void SprintPressed();
	void SprintReleased();
	void CrouchPressed();
	void CrouchReleased();

	// APawn
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

	UPROPERTY()
	TObjectPtr<UCameraComponent> Camera;

	UPROPERTY()
	float WalkSpeed = 420.f;

	UPROPERTY()
	float SprintSpeed = 760.f;
};

// Records the view it is handed, then changes the field of view (+10); runs just before shakes.
UCLASS()
class UInputTestEarlyModifier : public UCameraModifier
{
	GENERATED_BODY()

public:
	UInputTestEarlyModifier();

	// UCameraModifier
	bool ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV) override;

	FMinimalViewInfo Seen;
};

// Records the view it is handed, then doubles the field of view; runs just after shakes.
UCLASS()
class UInputTestLateModifier : public UCameraModifier
{
	GENERATED_BODY()

public:
	UInputTestLateModifier();

	// UCameraModifier
	bool ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV) override;

	FMinimalViewInfo Seen;
};

// Yaw swinging 10 degrees at 1 Hz, until stopped.
UCLASS()
class UInputTestYawShake : public UCameraShakeBase
{
	GENERATED_BODY()

public:
	UInputTestYawShake();
};
