#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineBaseTypes.h"
#include "Math/Vector.h"
#include "UObject/WeakObjectPtr.h"

class AActor;

namespace EEndPlayReason
{
	enum Type
	{
		// The actor or component was destroyed.
		Destroyed,
		// The world is being left for another map.
		LevelTransition,
		EndPlayInEditor,
		// The level holding it was removed from the world.
		RemovedFromWorld,
		// The game is shutting down.
		Quit,
	};
}

enum class EAttachmentRule : uint8
{
	// The relative transform stays what it was, so the world transform follows the parent.
	KeepRelative,
	// The world transform stays what it was; the relative transform is worked out.
	KeepWorld,
	// The child moves onto the parent (relative transform reset).
	SnapToTarget,
};

struct FAttachmentTransformRules
{
	FAttachmentTransformRules(EAttachmentRule InRule, bool bInWeldSimulatedBodies)
		: LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bWeldSimulatedBodies(bInWeldSimulatedBodies)
	{
	}
	FAttachmentTransformRules(EAttachmentRule InLocationRule, EAttachmentRule InRotationRule, EAttachmentRule InScaleRule, bool bInWeldSimulatedBodies)
		: LocationRule(InLocationRule), RotationRule(InRotationRule), ScaleRule(InScaleRule), bWeldSimulatedBodies(bInWeldSimulatedBodies)
	{
	}

	ENGINE_API static const FAttachmentTransformRules KeepRelativeTransform;
	ENGINE_API static const FAttachmentTransformRules KeepWorldTransform;
	ENGINE_API static const FAttachmentTransformRules SnapToTargetNotIncludingScale;
	ENGINE_API static const FAttachmentTransformRules SnapToTargetIncludingScale;

	EAttachmentRule LocationRule;
	EAttachmentRule RotationRule;
	EAttachmentRule ScaleRule;
	bool bWeldSimulatedBodies;
};

enum class EDetachmentRule : uint8
{
	KeepRelative,
	KeepWorld,
};

struct FDetachmentTransformRules
{
	FDetachmentTransformRules(EDetachmentRule InRule, bool bInCallModify)
		: LocationRule(InRule), RotationRule(InRule), ScaleRule(InRule), bCallModify(bInCallModify)
	{
	}

	ENGINE_API static const FDetachmentTransformRules KeepRelativeTransform;
	ENGINE_API static const FDetachmentTransformRules KeepWorldTransform;

	EDetachmentRule LocationRule;
	EDetachmentRule RotationRule;
	EDetachmentRule ScaleRule;
	bool bCallModify;
};

enum class ETeleportType : uint8
{
	None,
	TeleportPhysics,
	ResetPhysics,
};

enum class ESpawnActorCollisionHandlingMethod : uint8
{
	Undefined,
	AlwaysSpawn,
	AdjustIfPossibleButAlwaysSpawn,
	AdjustIfPossibleButDontSpawnIfColliding,
	DontSpawnIfColliding,
};

// How a character or pawn moves (kept here as the engine keeps it).
enum EMovementMode : int32
{
	MOVE_None,
	MOVE_Walking,
	MOVE_NavWalking,
	MOVE_Falling,
	MOVE_Swimming,
	MOVE_Flying,
	MOVE_Custom,
	MOVE_MAX,
};

// The outcome of a sweep or trace.
struct FHitResult
{
	bool bBlockingHit = false;
	bool bStartPenetrating = false;
	float Time = 1.f;
	float Distance = 0.f;
	FVector Location;
	FVector ImpactPoint;
	FVector Normal;
	FVector ImpactNormal;
	TWeakObjectPtr<AActor> HitActor;

	ENGINE_API AActor* GetActor() const;
	bool IsValidBlockingHit() const { return bBlockingHit && !bStartPenetrating; }
};
