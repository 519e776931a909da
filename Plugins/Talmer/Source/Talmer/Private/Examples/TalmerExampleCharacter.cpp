/*
 * A first person character that walks, sprints, crouches and looks around, with key mappings of
 * its own for projects that define none. When input is set up, the default mappings are registered
 * once per process, brought into the player's input, and then bound to the handlers. The sprint
 * handlers only change a flag, which Tick turns into a walking speed. The toggle mode and the
 * field of view are read from the settings subsystem on each use, so a changed setting takes
 * effect without a new setup.
 */
#include "Examples/TalmerExampleCharacter.h"

#include "Camera/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/InputComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerProcessResets.h"

namespace
{
	struct FDefaultAction
	{
		const TCHAR* Name;
		const FKey* Keys[2];
	};

	struct FDefaultAxisKey
	{
		const FKey* Key;
		float Scale;
	};

	// Keys has room for three entries, but only the first NumKeys are filled; the Key pointers of
	// the rest are null.
	struct FDefaultAxis
	{
		const TCHAR* Name;
		FDefaultAxisKey Keys[3];
		int32 NumKeys;
	};

	// Walks from the actor to its world and game instance, and returns null as soon as one is
	// missing. Callers have to handle null.
	UTalmerSettingsSubsystem* FindSettings(const AActor* Actor)
	{
		const UWorld* World = Actor ? Actor->GetWorld() : nullptr;
		UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
		return GameInstance ? GameInstance->GetSubsystem<UTalmerSettingsSubsystem>() : nullptr;
	}
}

// The speeds are set in the initialiser list because the body already copies WalkSpeed into the
// movement component.
ATalmerExampleCharacter::ATalmerExampleCharacter()
	: WalkSpeed(420.f), SprintSpeed(760.f)
{
	PrimaryActorTick.bCanEverTick = true;
	GetCapsuleComponent()->InitCapsuleSize(40.f, 92.f);
	Camera = CreateDefaultSubobject<UCameraComponent>(TEXT("Camera"));
	Camera->SetupAttachment(GetCapsuleComponent());
	Camera->SetRelativeLocation(FVector(0.f, 0.f, 64.f));
	// The camera follows the full control rotation, pitch included, while the body below turns
	// with the yaw only.
	Camera->bUsePawnControlRotation = true;
	bUseControllerRotationYaw = true;
	GetCharacterMovement()->MaxWalkSpeed = WalkSpeed;
	GetCharacterMovement()->MaxWalkSpeedCrouched = 220.f;
	// Without this flag the engine's CanCrouch refuses and Crouch() has no effect.
	GetCharacterMovement()->GetNavAgentPropertiesRef().bCanCrouch = true;
}

namespace
{
	// The defaults join the mappings added in code once; the process reset forgets both.
	bool bDefaultMappingsAdded = false;
}

// Clears the flag so that the next EnsureDefaultInputMappings registers the defaults again.
void TalmerProcessResets::ForgetExampleInputMappings()
{
	bDefaultMappingsAdded = false;
}

// Registers the default keys for the whole process, so a second character or a respawn returns at
// the flag and adds no duplicates.
void ATalmerExampleCharacter::EnsureDefaultInputMappings()
{
	if (bDefaultMappingsAdded)
	{
		return;
	}
	bDefaultMappingsAdded = true;

	static const FDefaultAction Actions[] = {
		{TEXT("Jump"), {&EKeys::SpaceBar, &EKeys::Gamepad_FaceButton_Bottom}},
		{TEXT("Sprint"), {&EKeys::LeftShift, &EKeys::Gamepad_LeftThumbstick}},
		{TEXT("Crouch"), {&EKeys::C, &EKeys::Gamepad_FaceButton_Right}},
		{TEXT("Interact"), {&EKeys::E, &EKeys::Gamepad_FaceButton_Left}},
	};
	static const FDefaultAxis Axes[] = {
		{TEXT("MoveForward"), {{&EKeys::W, 1.f}, {&EKeys::S, -1.f}, {&EKeys::Gamepad_LeftY, 1.f}}, 3},
		{TEXT("MoveRight"), {{&EKeys::D, 1.f}, {&EKeys::A, -1.f}, {&EKeys::Gamepad_LeftX, 1.f}}, 3},
		{TEXT("Turn"), {{&EKeys::MouseX, 1.f}, {&EKeys::Gamepad_RightX, 2.5f}}, 2},
		{TEXT("LookUp"), {{&EKeys::MouseY, -1.f}, {&EKeys::Gamepad_RightY, -2.5f}}, 2},
	};

	// A name the project defines is the project's: none of the default keys joins it.
	TArray<FName> ActionNames;
	TArray<FName> AxisNames;
	// Each name is checked on its own: a project that defines only Jump still gets the default
	// Sprint, Crouch and Interact keys.
	const UInputSettings* Settings = GetDefault<UInputSettings>();
	Settings->GetActionNames(ActionNames);
	Settings->GetAxisNames(AxisNames);
	for (const FDefaultAction& Action : Actions)
	{
		const FName Name(Action.Name);
		if (ActionNames.Contains(Name))
		{
			continue;
		}
		for (const FKey* Key : Action.Keys)
		{
			TalmerInput::AddDefaultActionMapping(FInputActionKeyMapping(Name, *Key));
		}
	}
	for (const FDefaultAxis& Axis : Axes)
	{
		const FName Name(Axis.Name);
		if (AxisNames.Contains(Name))
		{
			continue;
		}
		// Stops at NumKeys, since Turn and LookUp leave their third entry empty and its null Key
		// must not be dereferenced.
		for (int32 Index = 0; Index < Axis.NumKeys; ++Index)
		{
			TalmerInput::AddDefaultAxisMapping(FInputAxisKeyMapping(Name, *Axis.Keys[Index].Key, Axis.Keys[Index].Scale));
		}
	}
}

void ATalmerExampleCharacter::BeginPlay()
{
	Super::BeginPlay();
	// Takes up a WalkSpeed that was changed after the constructor had copied it.
	GetCharacterMovement()->MaxWalkSpeed = WalkSpeed;
}

void ATalmerExampleCharacter::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	// Has to run before the mappings are applied below, or this player's input would get none of
	// the defaults.
	EnsureDefaultInputMappings();
	APlayerController* PlayerController = Cast<APlayerController>(GetController());
	// Without a player controller the mapping step is skipped, but the bindings below are still
	// made.
	if (PlayerController && PlayerController->PlayerInput)
	{
		// The defaults join the player's own mappings with the player's key overrides laid over
		// them, at once.
		if (UTalmerSettingsSubsystem* Settings = FindSettings(this))
		{
			Settings->ApplyToPlayerController(PlayerController);
		}
		else
		{
			// With no settings subsystem there are no key overrides to lay over, so only the
			// defaults are added.
			TalmerInput::AddCodeDefaultsTo(PlayerController->PlayerInput);
		}
		// Makes the input rebuild its lookup from the mappings just changed. Passing false keeps
		// them; true would restore the project's configured mappings over them.
		PlayerController->PlayerInput->ForceRebuildingKeyMaps(false);
	}
	PlayerInputComponent->BindAxis(TEXT("MoveForward"), this, &ATalmerExampleCharacter::MoveForward);
	PlayerInputComponent->BindAxis(TEXT("MoveRight"), this, &ATalmerExampleCharacter::MoveRight);
	PlayerInputComponent->BindAxis(TEXT("Turn"), this, &ATalmerExampleCharacter::Turn);
	PlayerInputComponent->BindAxis(TEXT("LookUp"), this, &ATalmerExampleCharacter::LookUp);
	PlayerInputComponent->BindAction(TEXT("Jump"), IE_Pressed, this, &ACharacter::Jump);
	PlayerInputComponent->BindAction(TEXT("Jump"), IE_Released, this, &ACharacter::StopJumping);
	PlayerInputComponent->BindAction(TEXT("Sprint"), IE_Pressed, this, &ATalmerExampleCharacter::SprintPressed);
	PlayerInputComponent->BindAction(TEXT("Sprint"), IE_Released, this, &ATalmerExampleCharacter::SprintReleased);
	PlayerInputComponent->BindAction(TEXT("Crouch"), IE_Pressed, this, &ATalmerExampleCharacter::CrouchPressed);
	PlayerInputComponent->BindAction(TEXT("Crouch"), IE_Released, this, &ATalmerExampleCharacter::CrouchReleased);
}

void ATalmerExampleCharacter::MoveForward(float Value)
{
	if (Value != 0.f)
	{
		// Uses only the yaw, so looking up or down neither slows the character nor tilts its
		// direction.
		AddMovementInput(FRotator(0.f, GetControlRotation().Yaw, 0.f).Vector(), Value);
	}
}

void ATalmerExampleCharacter::MoveRight(float Value)
{
	if (Value != 0.f)
	{
		AddMovementInput(FRotator(0.f, GetControlRotation().Yaw + 90.f, 0.f).Vector(), Value);
	}
}

void ATalmerExampleCharacter::Turn(float Value)
{
	AddControllerYawInput(ScaleStickPart(TEXT("Turn"), Value));
}

void ATalmerExampleCharacter::LookUp(float Value)
{
	AddControllerPitchInput(ScaleStickPart(TEXT("LookUp"), Value));
}

// Turns the gamepad's share of an axis into a rate per second and leaves the rest, such as mouse
// movement, as it is. A mouse reports distance moved, while a held stick reports the same value
// every frame and would turn faster at higher frame rates.
float ATalmerExampleCharacter::ScaleStickPart(FName AxisName, float Value) const
{
	const APlayerController* PlayerController = Cast<APlayerController>(GetController());
	const UPlayerInput* Input = PlayerController ? PlayerController->PlayerInput.Get() : nullptr;
	const UWorld* World = GetWorld();
	if (Value == 0.f || !Input || !World)
	{
		return Value;
	}
	float StickPart = 0.f;
	for (const FInputAxisKeyMapping& Mapping : Input->GetKeysForAxis(AxisName))
	{
		// The axis value is already a sum over its keys, so the stick's share is worked out again
		// from the gamepad keys and their scales.
		if (Mapping.Key.IsGamepadKey())
		{
			StickPart += Input->GetKeyValue(Mapping.Key) * Mapping.Scale;
		}
	}
	// Swaps the stick's share for its scaled form. With Value 4, of which 1 is the stick, and a
	// frame for which delta time times the reference rate is 0.5, the result is 4 - 1 + 0.5 = 3.5.
	// At exactly the reference rate Value comes back unchanged.
	return Value - StickPart + StickPart * World->GetDeltaSeconds() * StickReferenceFrameRate;
}

bool ATalmerExampleCharacter::IsToggleMode() const
{
	const UTalmerSettingsSubsystem* Settings = FindSettings(this);
	// The setting is stored as a number, so above 0.5 counts as on. Without a subsystem the keys
	// work by holding.
	return Settings && Settings->GetValue(TEXT("Controls.ToggleMode"), 0.f) > 0.5f;
}

void ATalmerExampleCharacter::SprintPressed()
{
	// In toggle mode each press flips the state and the release is ignored; otherwise sprinting
	// lasts from press to release.
	bSprinting = IsToggleMode() ? !bSprinting : true;
}

void ATalmerExampleCharacter::SprintReleased()
{
	if (!IsToggleMode())
	{
		bSprinting = false;
	}
}

void ATalmerExampleCharacter::CrouchPressed()
{
	// Tests the character's actual crouched state rather than a flag of its own, so a press stands
	// up only when the character really is crouched.
	if (IsToggleMode() && bIsCrouched)
	{
		UnCrouch();
	}
	else
	{
		Crouch();
	}
}

void ATalmerExampleCharacter::CrouchReleased()
{
	if (!IsToggleMode())
	{
		UnCrouch();
	}
}

void ATalmerExampleCharacter::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	const UTalmerSettingsSubsystem* Settings = FindSettings(this);
	// Falls back to 90 degrees without a subsystem; either way the value is clamped before it
	// reaches the camera.
	const float FieldOfView = Settings ? Settings->GetValue(TEXT("Game.FieldOfView"), 90.f) : 90.f;
	if (Camera)
	{
		Camera->SetFieldOfView(FMath::Clamp(FieldOfView, MinFieldOfView, MaxFieldOfView));
	}
	// Written every frame, so a speed set on the component elsewhere lasts only until the next
	// tick. Crouched movement goes by MaxWalkSpeedCrouched, so sprinting does not speed it up.
	GetCharacterMovement()->MaxWalkSpeed = bSprinting ? SprintSpeed : WalkSpeed;
}
