#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Character.h"

#include "TalmerExampleCharacter.generated.h"

class UCameraComponent;
class UInputComponent;

// A ready-made first-person pawn for a project without a character of its own, and an example of a
// game honouring the player's settings: it brings default input mappings (so it works without any
// input configuration), sprints and crouches held or toggled ("Controls.ToggleMode") and takes its
// field of view from "Game.FieldOfView". Sensitivity, inverted look, dead zone and vibration reach
// it through the player's input, where the settings put them.
UCLASS(config = Game)
class TALMER_API ATalmerExampleCharacter : public ACharacter
{
	GENERATED_BODY()

public:
	ATalmerExampleCharacter();

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	TObjectPtr<UCameraComponent> Camera;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float WalkSpeed;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float SprintSpeed;

	// Adds the default mappings the project's input settings lack, once per process, as in-code
	// default bindings: in memory only, never written to a config file, and rebindable like the
	// project's own.
	static void EnsureDefaultInputMappings();

	// The field of view the settings row offers; a stored value outside it is held to it.
	static constexpr float MinFieldOfView = 70.f;
	static constexpr float MaxFieldOfView = 110.f;

	// At this frame rate a stick turns the view as far per frame as its mapping's scale says.
	static constexpr float StickReferenceFrameRate = 60.f;

	void MoveForward(float Value);
	void MoveRight(float Value);
	void Turn(float Value);
	void LookUp(float Value);
	void SprintPressed();
	void SprintReleased();
	void CrouchPressed();
	void CrouchReleased();

	bool IsSprinting() const { return bSprinting; }

	// AActor
	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;

protected:
	// APawn
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

private:
	bool IsToggleMode() const;
	// Value with the part that came from gamepad keys of AxisName made frame-rate independent: a
	// stick reports a rate, the mouse a distance already.
	float ScaleStickPart(FName AxisName, float Value) const;

	bool bSprinting = false;
};
