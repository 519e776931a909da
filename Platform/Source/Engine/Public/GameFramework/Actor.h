#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Templates/Casts.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"

#include "Actor.generated.h"

class APawn;
class FTimerManager;
class UActorComponent;
class ULevel;
class USceneComponent;
class UWorld;

// Something placed in or spawned into a world. Life cycle, in order: constructed (with its
// default components), OnConstruction, components registered, PreInitializeComponents,
// PostInitializeComponents, BeginPlay once the world has begun play (at once for actors spawned
// later), ticks, then EndPlay (with the reason) when destroyed, when its world is left for
// another map or at shut-down. AActor::BeginPlay registers the actor's tick and begins play of
// its components; AActor::EndPlay ends play of its components (so overrides call Super).
UCLASS()
class ENGINE_API AActor : public UObject
{
	GENERATED_BODY()

public:
	AActor();

	// Life cycle
	virtual void PreInitializeComponents() {}
	virtual void PostInitializeComponents();
	virtual void OnConstruction(const FTransform& Transform) {}
	virtual void PostActorCreated() {}
	virtual void BeginPlay();
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
	virtual void Tick(float DeltaSeconds);
	virtual void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction);
	// Called when the actor is destroyed, right after its EndPlay.
	virtual void Destroyed() {}

	// Runs BeginPlay (and its components') once; the world calls this.
	void DispatchBeginPlay();
	bool HasActorBegunPlay() const { return bActorHasBegunPlay; }
	bool IsActorInitialized() const { return bActorInitialized; }
	// Ends play with Destroyed and removes the actor from its world. False when it cannot go
	// (already going, or not in a world).
	bool Destroy(bool bNetForce = false, bool bShouldModifyLevel = true);
	bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }
	// For actors spawned with deferred construction: runs the rest of spawning.
	void FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform = false);
	bool IsDeferredSpawning() const { return bDeferredSpawn; }

	// Where it lives
	UWorld* GetWorld() const override;
	ULevel* GetLevel() const;
	class AWorldSettings* GetWorldSettings() const;
	FTimerManager& GetWorldTimerManager() const;
	class UGameInstance* GetGameInstance() const;
	ENetMode GetNetMode() const;
	bool IsNetMode(ENetMode Mode) const { return GetNetMode() == Mode; }
	bool HasAuthority() const { return Role == ROLE_Authority; }
	ENetRole GetLocalRole() const { return Role; }
	void SetRole(ENetRole InRole) { Role = InRole; }
	// The role the other side of the connection has for this actor.
	ENetRole GetRemoteRole() const { return RemoteRole; }
	bool GetIsReplicated() const { return bReplicates; }
	// On the server: whether clients get this actor (they then see it as a simulated proxy).
	void SetReplicates(bool bInReplicates);
	void SetRemoteRole(ENetRole InRole) { RemoteRole = InRole; }
	// The connection of the player controller that owns this actor (through its owners), if any.
	virtual class UNetConnection* GetNetConnection() const;
	// Sends the actor's changes with the next server frame instead of at its next update time.
	void ForceNetUpdate() { bNetUpdatePending = true; }
	bool TakeNetUpdatePending()
	{
		const bool bWas = bNetUpdatePending;
		bNetUpdatePending = false;
		return bWas;
	}
	// Whether Connection gets this actor: always, only its owner, or everybody.
	virtual bool IsNetRelevantFor(const class UNetConnection* Connection) const;
	// UObject: Server calls go from the owning client to the server, Client calls from the server
	// to the owning client, multicasts from the server to everybody that has the actor.
	int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack) override;
	bool CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack) override;
	// Seconds of game time since the actor was spawned.
	float GetGameTimeSinceCreation() const;

	// Ownership
	AActor* GetOwner() const { return Owner; }
	template <class T>
	T* GetOwner() const
	{
		return Cast<T>(GetOwner());
	}
	virtual void SetOwner(AActor* NewOwner);
	APawn* GetInstigator() const;
	void SetInstigator(APawn* InInstigator);

	// Components
	USceneComponent* GetRootComponent() const { return RootComponent; }
	bool SetRootComponent(USceneComponent* NewRootComponent);
	const TArray<TObjectPtr<UActorComponent>>& GetComponents() const { return OwnedComponents; }
	template <class T>
	void GetComponents(TArray<T*>& OutComponents) const
	{
		OutComponents.Reset();
		for (UActorComponent* Component : OwnedComponents)
		{
			if (T* Typed = Cast<T>(Component))
			{
				OutComponents.Add(Typed);
			}
		}
	}
	UActorComponent* FindComponentByClass(const TSubclassOf<UActorComponent> ComponentClass) const;
	template <class T>
	T* FindComponentByClass() const
	{
		return static_cast<T*>(FindComponentByClass(T::StaticClass()));
	}
	// Components made at run time with NewObject<...>(Actor) join here when registered.
	void AddOwnedComponent(UActorComponent* Component);
	void RemoveOwnedComponent(UActorComponent* Component);
	void RegisterAllComponents();
	void UnregisterAllComponents();

	// Transform (that of the root component; an actor without one stays at the origin)
	FVector GetActorLocation() const;
	FRotator GetActorRotation() const;
	FQuat GetActorQuat() const;
	FVector GetActorScale3D() const;
	FTransform GetActorTransform() const;
	FVector GetActorForwardVector() const;
	FVector GetActorRightVector() const;
	FVector GetActorUpVector() const;
	bool SetActorLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	bool SetActorTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetActorScale3D(const FVector& NewScale3D);
	void SetActorRelativeLocation(const FVector& NewRelativeLocation);
	void SetActorRelativeRotation(const FRotator& NewRelativeRotation);
	void AddActorWorldOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddActorWorldRotation(const FRotator& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddActorLocalOffset(const FVector& DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddActorLocalRotation(const FRotator& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);

	// Attachment (of the root components)
	bool AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	void DetachFromActor(const FDetachmentTransformRules& DetachmentRules);
	AActor* GetAttachParentActor() const;
	void GetAttachedActors(TArray<AActor*>& OutActors, bool bResetArray = true) const;

	// Ticking
	void SetActorTickEnabled(bool bEnabled);
	bool IsActorTickEnabled() const { return PrimaryActorTick.IsTickFunctionEnabled(); }
	void SetActorTickInterval(float TickInterval) { PrimaryActorTick.TickInterval = TickInterval; }
	float GetActorTickInterval() const { return PrimaryActorTick.TickInterval; }
	void SetTickGroup(ETickingGroup NewTickGroup) { PrimaryActorTick.TickGroup = NewTickGroup; }
	void SetTickableWhenPaused(bool bTickableWhenPaused) { PrimaryActorTick.bTickEvenWhenPaused = bTickableWhenPaused; }
	bool GetTickableWhenPaused() const { return PrimaryActorTick.bTickEvenWhenPaused; }

	// Visibility and tags
	bool IsHidden() const { return bHidden; }
	void SetActorHiddenInGame(bool bNewHidden) { bHidden = bNewHidden; }
	bool ActorHasTag(FName Tag) const { return Tags.Contains(Tag); }
	FString GetActorNameOrLabel() const { return GetName(); }

	// Spawning bookkeeping the world does; not for general use.
	void PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, APawn* InInstigator, bool bDeferConstruction);
	void RouteEndPlay(const EEndPlayReason::Type EndPlayReason);
	void SetLevelInternal(ULevel* InLevel) { OwningLevel = InLevel; }
	void SetActorBeingDestroyedInternal() { bActorIsBeingDestroyed = true; }

	FActorTickFunction PrimaryActorTick;

	UPROPERTY(EditAnywhere)
	TArray<FName> Tags;
	UPROPERTY(EditAnywhere)
	bool bHidden = false;
	UPROPERTY(EditAnywhere)
	bool bReplicates = false;
	UPROPERTY(EditAnywhere)
	bool bAlwaysRelevant = false;
	// Only the connection owning the actor gets it (a player controller and what it keeps to itself).
	UPROPERTY(EditAnywhere)
	bool bOnlyRelevantToOwner = false;
	// Most updates a second the server sends of the actor's changes.
	UPROPERTY(EditAnywhere)
	float NetUpdateFrequency = 100.f;
	// One of the map's actors: every machine that loads the map has its own, under the same name.
	bool bNetStartup = false;
	// Whether BeginPlay has to wait for the game mode (the engine lets BeginPlay run on every actor
	// at once; kept for callers that read it).
	bool bAllowTickBeforeBeginPlay = false;

protected:
	UPROPERTY()
	TObjectPtr<USceneComponent> RootComponent;

private:
	void GatherDefaultSubobjectComponents();
	void InitializeComponents();
	void UninitializeComponents();

	UPROPERTY(Transient)
	TObjectPtr<AActor> Owner;
	UPROPERTY(Transient)
	TObjectPtr<AActor> InstigatorActor;
	UPROPERTY(Transient)
	TArray<TObjectPtr<UActorComponent>> OwnedComponents;
	UPROPERTY(Transient)
	TObjectPtr<ULevel> OwningLevel;

	double CreationTime = 0.0;
	ENetRole Role = ROLE_Authority;
	ENetRole RemoteRole = ROLE_None;
	bool bActorHasBegunPlay = false;
	bool bActorIsBeingDestroyed = false;
	bool bActorInitialized = false;
	bool bDeferredSpawn = false;
	bool bHasEndedPlay = false;
	bool bNetUpdatePending = false;
};
