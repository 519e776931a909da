/*
 * Defines the walker, the two camera modifiers and the shake that the gameplay tests use. The
 * walker turns bound input into movement, view rotation and changes of its speed limits, and
 * leaves the motion itself to the movement component. The modifiers note the view before changing
 * it, so a test can compare what went in on either side of the shake.
 */
#include "InputTestTypes.h"

#include "Camera/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/InputComponent.h"
#include "GameFramework/CharacterMovementComponent.h"

AInputTestCharacter::AInputTestCharacter()
{
	GetCapsuleComponent()->InitCapsuleSize(40.f, 92.f);
	Camera = CreateDefaultSubobject<UCameraComponent>(TEXT("Camera"));
	Camera->SetupAttachment(GetCapsuleComponent());
	Camera->SetRelativeLocation(FVector(0.f, 0.f, 64.f));
	Camera->bUsePawnControlRotation = true;
	bUseControllerRotationYaw = true;
	// WalkSpeed already holds its default here, because member initialisers run before the
	// constructor body.
	GetCharacterMovement()->MaxWalkSpeed = WalkSpeed;
	GetCharacterMovement()->MaxWalkSpeedCrouched = 220.f;
	// Crouching has to be allowed explicitly, or Crouch() is refused.
	GetCharacterMovement()->GetNavAgentPropertiesRef().bCanCrouch = true;
}

void AInputTestCharacter::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	PlayerInputComponent->BindAxis(TEXT("MoveForward"), this, &AInputTestCharacter::MoveForward);
	PlayerInputComponent->BindAxis(TEXT("MoveRight"), this, &AInputTestCharacter::MoveRight);
	PlayerInputComponent->BindAxis(TEXT("Turn"), this, &APawn::AddControllerYawInput);
	PlayerInputComponent->BindAxis(TEXT("LookUp"), this, &APawn::AddControllerPitchInput);
	PlayerInputComponent->BindAction(TEXT("Jump"), IE_Pressed, this, &ACharacter::Jump);
	PlayerInputComponent->BindAction(TEXT("Jump"), IE_Released, this, &ACharacter::StopJumping);
	PlayerInputComponent->BindAction(TEXT("Sprint"), IE_Pressed, this, &AInputTestCharacter::SprintPressed);
	PlayerInputComponent->BindAction(TEXT("Sprint"), IE_Released, this, &AInputTestCharacter::SprintReleased);
	PlayerInputComponent->BindAction(TEXT("Crouch"), IE_Pressed, this, &AInputTestCharacter::CrouchPressed);
	PlayerInputComponent->BindAction(TEXT("Crouch"), IE_Released, this, &AInputTestCharacter::CrouchReleased);
}

void AInputTestCharacter::MoveForward(float Value)
{
	if (Value != 0.f)
	{
		// Uses the yaw alone, so looking up or down does not tilt the direction. Yaw 0 gives +X,
		// and a negative Value from S walks backwards.
		AddMovementInput(FRotator(0.f, GetControlRotation().Yaw, 0.f).Vector(), Value);
	}
}

void AInputTestCharacter::MoveRight(float Value)
{
	if (Value != 0.f)
	{
		// A quarter turn to the right of the view: yaw 0 gives +Y.
		AddMovementInput(FRotator(0.f, GetControlRotation().Yaw + 90.f, 0.f).Vector(), Value);
	}
}

void AInputTestCharacter::SprintPressed()
{
	GetCharacterMovement()->MaxWalkSpeed = SprintSpeed;
}

void AInputTestCharacter::SprintReleased()
{
	GetCharacterMovement()->MaxWalkSpeed = WalkSpeed;
}

void AInputTestCharacter::CrouchPressed()
{
	Crouch();
}

void AInputTestCharacter::CrouchReleased()
{
	UnCrouch();
}

UInputTestEarlyModifier::UInputTestEarlyModifier()
{
	// One below the shake modifier's 127; lower priorities run first.
	Priority = 126;
}

bool UInputTestEarlyModifier::ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV)
{
	// Copied before the change, so Seen holds the view as it was handed in.
	Seen = InOutPOV;
	InOutPOV.FOV += 10.f;
	// False lets the modifiers after this one run too.
	return false;
}

UInputTestLateModifier::UInputTestLateModifier()
{
	// One above the shake modifier's 127, so Seen includes the shake.
	Priority = 128;
}

bool UInputTestLateModifier::ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV)
{
	Seen = InOutPOV;
	InOutPOV.FOV *= 2.f;
	return false;
}

UInputTestYawShake::UInputTestYawShake()
{
	UWaveOscillatorCameraShakePattern* Pattern = CreateDefaultSubobject<UWaveOscillatorCameraShakePattern>(TEXT("Pattern"));
	Pattern->Yaw.Amplitude = 10.f;
	Pattern->Yaw.Frequency = 1.f;
	// Zero means no end: the shake runs until it is stopped.
	Pattern->Duration = 0.f;
	// With no blending, the amplitude is full from the start, so a quarter period reaches the
	// whole 10 degrees.
	Pattern->BlendInTime = 0.f;
	Pattern->BlendOutTime = 0.f;
	SetRootShakePattern(Pattern);
}
