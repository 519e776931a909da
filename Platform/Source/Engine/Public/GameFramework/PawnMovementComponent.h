/*
 * Ties movement to a pawn, whose gathered input it reads, and adds state queries for subclasses to
 * answer.
 */
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/NavMovementComponent.h"

#include "PawnMovementComponent.generated.h"

class APawn;

// Movement of a pawn: reads the movement input the pawn gathered.
UCLASS(Abstract)
class ENGINE_API UPawnMovementComponent : public UNavMovementComponent
{
	GENERATED_BODY()

public:
	APawn* GetPawnOwner() const;
	virtual void AddInputVector(FVector WorldVector, bool bForce = false);
	FVector GetPendingInputVector() const;
	FVector GetLastInputVector() const;
	FVector ConsumeInputVector();
	// False is the default for all three queries, so not falling does not imply being on the
	// ground.
	virtual bool IsCrouching() const { return false; }
	virtual bool IsFalling() const { return false; }
	virtual bool IsMovingOnGround() const { return false; }
};
