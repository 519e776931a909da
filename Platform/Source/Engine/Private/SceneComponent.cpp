/*
 * Keeps a tree of components in place: each holds a location, rotation and scale relative to its
 * parent, and a cached ComponentToWorld worked out from them. The transform setters change the
 * relative values and then call UpdateComponentToWorld, which refreshes this component and
 * everything below it. World-space setters go through SetWorldTransformInternal, which first
 * converts the wanted world transform into relative values. Attaching and detaching change the
 * parent's child list and the child's parent pointer together, and attaching refuses a link that
 * would close a ring, since the recursive walks here would not end in one.
 */
#include "Components/SceneComponent.h"

#include "GameFramework/Actor.h"

USceneComponent::USceneComponent()
{
	RelativeScale3D = FVector(1.f, 1.f, 1.f);
}

FTransform USceneComponent::GetRelativeTransform() const
{
	return FTransform(RelativeRotation, RelativeLocation, RelativeScale3D);
}

FTransform USceneComponent::GetParentTransform() const
{
	return AttachParent ? AttachParent->GetComponentTransform() : FTransform();
}

// Works from the top down: children read this component's ComponentToWorld through
// GetParentTransform, so it is stored before they are visited. If the parent's own cache is out of
// date, the result is too.
void USceneComponent::UpdateComponentToWorld()
{
	const FTransform Parent = GetParentTransform();
	// The left factor applies first: a relative location of (10, 0, 0) under an unrotated,
	// unscaled parent at (100, 0, 0) gives (110, 0, 0).
	FTransform World = GetRelativeTransform() * Parent;
	// An absolute flag makes that part of the relative values a world value, so the parent's share
	// is overwritten. Without a parent the relative values already are world values.
	if (AttachParent)
	{
		if (bAbsoluteLocation)
		{
			World.SetTranslation(RelativeLocation);
		}
		if (bAbsoluteRotation)
		{
			World.SetRotation(RelativeRotation.Quaternion());
		}
		if (bAbsoluteScale)
		{
			World.SetScale3D(RelativeScale3D);
		}
	}
	ComponentToWorld = World;
	for (USceneComponent* Child : AttachChildren)
	{
		if (Child)
		{
			Child->UpdateComponentToWorld();
		}
	}
}

void USceneComponent::OnRegister()
{
	Super::OnRegister();
	UpdateComponentToWorld();
}

void USceneComponent::SetWorldTransformInternal(const FTransform& NewWorld)
{
	if (AttachParent == nullptr)
	{
		RelativeLocation = NewWorld.GetLocation();
		RelativeRotation = NewWorld.Rotator();
		RelativeScale3D = NewWorld.GetScale3D();
	}
	else
	{
		const FTransform Parent = GetParentTransform();
		// Undoes the product in UpdateComponentToWorld: a world location of (110, 0, 0) under a
		// plain parent at (100, 0, 0) becomes a relative (10, 0, 0).
		const FTransform Relative = NewWorld * Parent.Inverse();
		// An absolute part is stored as the world value, because UpdateComponentToWorld will read
		// it back as one.
		RelativeLocation = bAbsoluteLocation ? NewWorld.GetLocation() : Relative.GetLocation();
		RelativeRotation = bAbsoluteRotation ? NewWorld.Rotator() : Relative.Rotator();
		RelativeScale3D = bAbsoluteScale ? NewWorld.GetScale3D() : Relative.GetScale3D();
	}
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	RelativeLocation = NewLocation;
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeRotation(const FRotator& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	RelativeRotation = NewRotation;
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	RelativeLocation = NewLocation;
	RelativeRotation = NewRotation;
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeScale3D(const FVector& NewScale3D)
{
	RelativeScale3D = NewScale3D;
	UpdateComponentToWorld();
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	RelativeLocation = NewTransform.GetLocation();
	RelativeRotation = NewTransform.Rotator();
	RelativeScale3D = NewTransform.GetScale3D();
	UpdateComponentToWorld();
}

void USceneComponent::AddRelativeLocation(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeLocation(RelativeLocation + DeltaLocation);
}

void USceneComponent::AddRelativeRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// The delta stands on the left and so turns the component after its present rotation, about
	// the parent's axes. AddLocalRotation has the factors the other way round and turns about the
	// component's own axes.
	SetRelativeRotation((DeltaRotation.Quaternion() * RelativeRotation.Quaternion()).Rotator());
}

void USceneComponent::AddLocalOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// The offset runs along the component's own axes: with a yaw of 90 degrees, (10, 0, 0) moves
	// it by (0, 10, 0) in the parent's space. The component's scale does not stretch it.
	SetRelativeLocation(RelativeLocation + RelativeRotation.RotateVector(DeltaLocation));
}

void USceneComponent::AddLocalRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeRotation((RelativeRotation.Quaternion() * DeltaRotation.Quaternion()).Rotator());
}

FVector USceneComponent::GetForwardVector() const
{
	return ComponentToWorld.GetRotation().GetAxisX();
}

FVector USceneComponent::GetRightVector() const
{
	return ComponentToWorld.GetRotation().GetAxisY();
}

FVector USceneComponent::GetUpVector() const
{
	return ComponentToWorld.GetRotation().GetAxisZ();
}

void USceneComponent::SetWorldLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// Starts from the cached world transform, so world rotation and scale are kept while the
	// location changes.
	FTransform World = ComponentToWorld;
	World.SetTranslation(NewLocation);
	SetWorldTransformInternal(World);
}

void USceneComponent::SetWorldRotation(const FRotator& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	FTransform World = ComponentToWorld;
	World.SetRotation(NewRotation.Quaternion());
	SetWorldTransformInternal(World);
}

void USceneComponent::SetWorldLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	FTransform World = ComponentToWorld;
	World.SetTranslation(NewLocation);
	World.SetRotation(NewRotation.Quaternion());
	SetWorldTransformInternal(World);
}

void USceneComponent::SetWorldScale3D(const FVector& NewScale)
{
	FTransform World = ComponentToWorld;
	World.SetScale3D(NewScale);
	SetWorldTransformInternal(World);
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldTransformInternal(NewTransform);
}

void USceneComponent::AddWorldOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldLocation(GetComponentLocation() + DeltaLocation);
}

void USceneComponent::AddWorldRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldRotation((DeltaRotation.Quaternion() * GetComponentQuat()).Rotator());
}

// The walk starts at the parent, so a component does not count as attached to itself;
// AttachToComponent tests that case separately.
bool USceneComponent::IsAttachedTo(const USceneComponent* Component) const
{
	for (const USceneComponent* Parent = AttachParent; Parent; Parent = Parent->AttachParent)
	{
		if (Parent == Component)
		{
			return true;
		}
	}
	return false;
}

bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	if (Parent == nullptr || Parent == this || Parent->IsAttachedTo(this))
	{
		return false;
	}
	// Already attached there: the call succeeds without applying the rules, so SnapToTarget does
	// not move the component in this case.
	if (Parent == AttachParent && SocketName == AttachSocketName)
	{
		return true;
	}
	// Taken before the links change, since the KeepWorld rules need the place the component had
	// under its old parent.
	const FTransform OldWorld = ComponentToWorld;
	if (AttachParent)
	{
		AttachParent->AttachChildren.Remove(this);
	}
	AttachParent = Parent;
	AttachSocketName = SocketName;
	Parent->AttachChildren.Add(this);

	const FTransform KeptWorldRelative = OldWorld * Parent->GetComponentTransform().Inverse();
	// KeepRelative leaves the stored value, which now counts from the new parent; KeepWorld
	// recomputes it so that the component stays where it was; SnapToTarget resets it to the
	// parent's own. Each part follows its own rule.
	switch (AttachmentRules.LocationRule)
	{
		case EAttachmentRule::KeepRelative:
			break;
		case EAttachmentRule::KeepWorld:
			RelativeLocation = bAbsoluteLocation ? OldWorld.GetLocation() : KeptWorldRelative.GetLocation();
			break;
		case EAttachmentRule::SnapToTarget:
			RelativeLocation = FVector::ZeroVector;
			break;
	}
	switch (AttachmentRules.RotationRule)
	{
		case EAttachmentRule::KeepRelative:
			break;
		case EAttachmentRule::KeepWorld:
			RelativeRotation = bAbsoluteRotation ? OldWorld.Rotator() : KeptWorldRelative.Rotator();
			break;
		case EAttachmentRule::SnapToTarget:
			RelativeRotation = FRotator::ZeroRotator;
			break;
	}
	switch (AttachmentRules.ScaleRule)
	{
		case EAttachmentRule::KeepRelative:
			break;
		case EAttachmentRule::KeepWorld:
			RelativeScale3D = bAbsoluteScale ? OldWorld.GetScale3D() : KeptWorldRelative.GetScale3D();
			break;
		case EAttachmentRule::SnapToTarget:
			RelativeScale3D = FVector(1.f, 1.f, 1.f);
			break;
	}
	UpdateComponentToWorld();
	return true;
}

void USceneComponent::SetupAttachment(USceneComponent* InParent, FName InSocketName)
{
	// Constructor-time attachment: relative transforms are kept as they are.
	if (InParent && InParent != this && !InParent->IsAttachedTo(this))
	{
		if (AttachParent)
		{
			AttachParent->AttachChildren.Remove(this);
		}
		// The cached world transform is not refreshed here; OnRegister does that later.
		AttachParent = InParent;
		AttachSocketName = InSocketName;
		InParent->AttachChildren.AddUnique(this);
	}
}

void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& DetachmentRules)
{
	if (AttachParent == nullptr)
	{
		return;
	}
	const FTransform OldWorld = ComponentToWorld;
	AttachParent->AttachChildren.Remove(this);
	AttachParent = nullptr;
	AttachSocketName = NAME_None;
	// Without a parent the relative values are world values. For a child at (10, 0, 0) under a
	// plain parent at (100, 0, 0), KeepWorld stores (110, 0, 0); otherwise the old value stays and
	// the component jumps to (10, 0, 0).
	if (DetachmentRules.LocationRule == EDetachmentRule::KeepWorld)
	{
		RelativeLocation = OldWorld.GetLocation();
	}
	if (DetachmentRules.RotationRule == EDetachmentRule::KeepWorld)
	{
		RelativeRotation = OldWorld.Rotator();
	}
	if (DetachmentRules.ScaleRule == EDetachmentRule::KeepWorld)
	{
		RelativeScale3D = OldWorld.GetScale3D();
	}
	UpdateComponentToWorld();
}

// Appends depth first, each child ahead of its own descendants, and does not empty the array
// first.
void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const
{
	for (USceneComponent* Child : AttachChildren)
	{
		if (Child)
		{
			Children.Add(Child);
			if (bIncludeAllDescendants)
			{
				Child->GetChildrenComponents(true, Children);
			}
		}
	}
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
	bVisible = bNewVisibility;
	// Without propagation the children keep their own flags; with it the value overwrites theirs
	// all the way down.
	if (bPropagateToChildren)
	{
		for (USceneComponent* Child : AttachChildren)
		{
			if (Child)
			{
				Child->SetVisibility(bNewVisibility, true);
			}
		}
	}
}

void USceneComponent::SetHiddenInGame(bool bNewHidden, bool bPropagateToChildren)
{
	bHiddenInGame = bNewHidden;
	if (bPropagateToChildren)
	{
		for (USceneComponent* Child : AttachChildren)
		{
			if (Child)
			{
				Child->SetHiddenInGame(bNewHidden, true);
			}
		}
	}
}
