#pragma once

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "Math/Vector.h"

#include "MovementComponent.generated.h"

class USceneComponent;

// Moves one scene component (the owner's root unless told otherwise) by a velocity.
UCLASS(Abstract)
class ENGINE_API UMovementComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UMovementComponent();

	virtual void SetUpdatedComponent(USceneComponent* NewUpdatedComponent);
	USceneComponent* GetUpdatedComponent() const { return UpdatedComponent; }
	virtual float GetMaxSpeed() const { return 0.f; }
	virtual float GetGravityZ() const;
	// Moves the updated component (no collision: the move always succeeds).
	bool MoveUpdatedComponent(const FVector& Delta, const FRotator& NewRotation);
	void StopMovementImmediately() { Velocity = FVector::ZeroVector; }

	// UActorComponent
	void InitializeComponent() override;
	void OnRegister() override;

	UPROPERTY(Transient)
	FVector Velocity;

	UPROPERTY(Transient)
	TObjectPtr<USceneComponent> UpdatedComponent;

	UPROPERTY(EditAnywhere)
	bool bAutoRegisterUpdatedComponent = true;
};
