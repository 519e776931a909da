/*
 * Defines the shared constant presets for attaching and detaching, and the hit result's accessor
 * for its actor.
 */
#include "Engine/EngineTypes.h"

#include "GameFramework/Actor.h"

const FAttachmentTransformRules FAttachmentTransformRules::KeepRelativeTransform(EAttachmentRule::KeepRelative, false);
const FAttachmentTransformRules FAttachmentTransformRules::KeepWorldTransform(EAttachmentRule::KeepWorld, false);
// Needs a rule per part: location and rotation snap to the target, while scale keeps its world
// value instead of taking the target's.
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetNotIncludingScale(EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepWorld, false);
const FAttachmentTransformRules FAttachmentTransformRules::SnapToTargetIncludingScale(EAttachmentRule::SnapToTarget, false);

const FDetachmentTransformRules FDetachmentTransformRules::KeepRelativeTransform(EDetachmentRule::KeepRelative, true);
const FDetachmentTransformRules FDetachmentTransformRules::KeepWorldTransform(EDetachmentRule::KeepWorld, true);

AActor* FHitResult::GetActor() const
{
	// Resolved through the handle on each call; nothing is cached here.
	return HitActor.Get();
}
