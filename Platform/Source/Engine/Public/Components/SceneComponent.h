/*
 * Keeps a tree of placed components, each holding a relative transform as its lasting state and a
 * cached world transform that the getters read without walking up the tree. Relative setters
 * change the first. World setters start from the wanted world result, which has to be turned back
 * into relative values to outlast the next UpdateComponentToWorld. That call works from parent to
 * children, so a parent's cache must be right before its children are recomputed. The parent
 * pointer and the child list are two ends of one link.
 */
#pragma once

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

#include "SceneComponent.generated.h"

// A component with a place in the world: a transform relative to its parent (or the world when it
// has none). World transforms are kept up to date when the relative one or a parent changes.
UCLASS()
class ENGINE_API USceneComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	USceneComponent();

	// Relative transform
	FVector GetRelativeLocation() const { return RelativeLocation; }
	// The angles as stored; GetComponentRotation instead derives its angles from a quaternion, so
	// the same orientation can come back in other numbers, such as yaw -90 for 270.
	FRotator GetRelativeRotation() const { return RelativeRotation; }
	FVector GetRelativeScale3D() const { return RelativeScale3D; }
	FTransform GetRelativeTransform() const;
	void SetRelativeLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeRotation(const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetRelativeScale3D(const FVector& NewScale3D);
	void SetRelativeTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddRelativeLocation(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddRelativeRotation(const FRotator& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	// Moves along the component's own axes, while AddRelativeLocation uses the parent's: at
	// relative yaw 90, a delta of (10,0,0) here changes the relative location by (0,10,0), there
	// by (10,0,0).
	void AddLocalOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddLocalRotation(const FRotator& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);

	// World transform
	const FTransform& GetComponentTransform() const { return ComponentToWorld; }
	FVector GetComponentLocation() const { return ComponentToWorld.GetLocation(); }
	FRotator GetComponentRotation() const { return ComponentToWorld.Rotator(); }
	FQuat GetComponentQuat() const { return ComponentToWorld.GetRotation(); }
	FVector GetComponentScale() const { return ComponentToWorld.GetScale3D(); }
	FVector GetForwardVector() const;
	FVector GetRightVector() const;
	FVector GetUpVector() const;
	void SetWorldLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldRotation(const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetWorldScale3D(const FVector& NewScale);
	void SetWorldTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddWorldOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddWorldRotation(const FRotator& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);

	// Attachment
	bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	// For setting up the hierarchy before registration, typically in a constructor: it takes no
	// attachment rules, so the relative transform is read against the new parent as it stands. Use
	// AttachToComponent at run time and check its result.
	void SetupAttachment(USceneComponent* InParent, FName InSocketName = NAME_None);
	void DetachFromComponent(const FDetachmentTransformRules& DetachmentRules);
	USceneComponent* GetAttachParent() const { return AttachParent; }
	FName GetAttachSocketName() const { return AttachSocketName; }
	// This is the live list, not a copy, so a loop that attaches or detaches children must run
	// over its own copy.
	const TArray<TObjectPtr<USceneComponent>>& GetAttachChildren() const { return AttachChildren; }
	void GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const;
	bool IsAttachedTo(const USceneComponent* Component) const;

	// Visibility (kept for callers that toggle it; nothing is drawn by the framework itself).
	bool IsVisible() const { return bVisible && !bHiddenInGame; }
	// IsVisible reads this component's two flags and never its parent's, so without propagation
	// the children of a hidden component can still report visible.
	void SetVisibility(bool bNewVisibility, bool bPropagateToChildren = false);
	void SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren = false);

	// Recomputes the world transform from the parent and the relative transform, and then the
	// children's.
	void UpdateComponentToWorld();

	// UActorComponent
	void OnRegister() override;

	// Assigning this or the other relative fields directly leaves ComponentToWorld as it was; use
	// the setters, or call UpdateComponentToWorld afterwards.
	UPROPERTY(EditAnywhere)
	FVector RelativeLocation;
	UPROPERTY(EditAnywhere)
	FRotator RelativeRotation;
	UPROPERTY(EditAnywhere)
	FVector RelativeScale3D;
	UPROPERTY(EditAnywhere)
	bool bVisible = true;
	UPROPERTY(EditAnywhere)
	bool bHiddenInGame = false;
	// Whether the relative location/rotation/scale is taken as world-space (the engine's
	// "absolute" flags).
	UPROPERTY(EditAnywhere)
	bool bAbsoluteLocation = false;
	// Independent of the location and scale flags: under a parent at yaw 90, a relative yaw of 30
	// gives world yaw 30 when set, 120 when not.
	UPROPERTY(EditAnywhere)
	bool bAbsoluteRotation = false;
	UPROPERTY(EditAnywhere)
	bool bAbsoluteScale = false;

private:
	FTransform GetParentTransform() const;
	void SetWorldTransformInternal(const FTransform& NewWorld);

	// Not saved with the object, but still a property, so the garbage collector knows the
	// reference.
	UPROPERTY(Transient)
	TObjectPtr<USceneComponent> AttachParent;
	FName AttachSocketName;
	UPROPERTY(Transient)
	TArray<TObjectPtr<USceneComponent>> AttachChildren;
	// Derived from the relative fields and the parent: with an unscaled parent at (100,0,0) and
	// yaw 90, a relative location of (10,0,0) ends up at (100,10,0).
	FTransform ComponentToWorld;
};
