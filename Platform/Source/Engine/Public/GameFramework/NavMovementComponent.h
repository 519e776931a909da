/*
 * Extends the movement component with a set of agent abilities and sizes, editable per component,
 * that other code queries before asking for a move.
 */
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/MovementComponent.h"

#include "NavMovementComponent.generated.h"

// What a moving agent can do, as navigation (and crouching) asks it.
USTRUCT(BlueprintType)
struct ENGINE_API FNavAgentProperties
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere)
	bool bCanCrouch = false;

	UPROPERTY(EditAnywhere)
	bool bCanJump = true;

	UPROPERTY(EditAnywhere)
	bool bCanWalk = true;

	UPROPERTY(EditAnywhere)
	bool bCanSwim = false;

	UPROPERTY(EditAnywhere)
	bool bCanFly = false;

	// Radius and height both start at -1, which no real size can be, so check the sign before
	// calculating with them.
	UPROPERTY(EditAnywhere)
	float AgentRadius = -1.f;

	UPROPERTY(EditAnywhere)
	float AgentHeight = -1.f;
};

UCLASS(Abstract)
class ENGINE_API UNavMovementComponent : public UMovementComponent
{
	GENERATED_BODY()

public:
	// Returns the live struct: a write through this reference changes what CanEverCrouch and
	// CanEverJump answer next.
	FNavAgentProperties& GetNavAgentPropertiesRef() { return NavAgentProps; }
	const FNavAgentProperties& GetNavAgentPropertiesRef() const { return NavAgentProps; }
	bool CanEverCrouch() const { return NavAgentProps.bCanCrouch; }
	bool CanEverJump() const { return NavAgentProps.bCanJump; }

	UPROPERTY(EditAnywhere)
	FNavAgentProperties NavAgentProps;
};
