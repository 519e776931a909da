/*
 * Carries an actor from spawn to end of play and passes transform and attachment calls to its root
 * component. PostSpawnInitialize sets owner, instigator, root and placement, then FinishSpawning
 * constructs, registers and initializes, at once or later for a deferred spawn. DispatchBeginPlay
 * starts play and RouteEndPlay undoes it, with the flags bActorInitialized, bActorHasBegunPlay,
 * bHasEndedPlay and bActorIsBeingDestroyed keeping these steps in order. World, timers and net
 * mode are reached through OwningLevel, and the owner chain decides which connection a remote call
 * belongs to.
 */
#include "GameFramework/Actor.h"

#include "Components/ActorComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "TimerManager.h"
#include "UObject/UObjectGlobals.h"

#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "GameFramework/Controller.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "UObject/Class.h"

DEFINE_LOG_CATEGORY_STATIC(LogActor, Log, All);

AActor::AActor()
{
	PrimaryActorTick.Target = this;
	// Ticking is opt-in. BeginPlay reads this flag when it decides whether to register the tick,
	// so a subclass has to set it before then.
	PrimaryActorTick.bCanEverTick = false;
	PrimaryActorTick.bStartWithTickEnabled = true;
	PrimaryActorTick.TickGroup = TG_PrePhysics;
}

UWorld* AActor::GetWorld() const
{
	if (OwningLevel)
	{
		return OwningLevel->OwningWorld;
	}
	// Default objects and actors outside any level have no world.
	return nullptr;
}

ULevel* AActor::GetLevel() const
{
	return OwningLevel;
}

AWorldSettings* AActor::GetWorldSettings() const
{
	UWorld* World = GetWorld();
	return World ? World->GetWorldSettings() : nullptr;
}

FTimerManager& AActor::GetWorldTimerManager() const
{
	UWorld* World = GetWorld();
	// Unlike the other world getters this returns a reference and has no null to give back, so
	// callers must have a world.
	check(World != nullptr);
	return World->GetTimerManager();
}

UGameInstance* AActor::GetGameInstance() const
{
	UWorld* World = GetWorld();
	return World ? World->GetGameInstance() : nullptr;
}

void AActor::SetReplicates(bool bInReplicates)
{
	bReplicates = bInReplicates;
	// Without authority the remote role is left as it was, and only bReplicates changes.
	if (Role == ROLE_Authority)
	{
		RemoteRole = bInReplicates ? ROLE_SimulatedProxy : ROLE_None;
	}
}

UNetConnection* AActor::GetNetConnection() const
{
	// Ownership chains are short (pawn, controller); a cycle is not followed forever.
	int32 Hops = 0;
	// The walk starts at the owner, not at this actor, so an actor without an owner gets null. The
	// first player controller met settles the answer, even if its own connection is null.
	for (const AActor* Each = GetOwner(); Each && Hops < 16; Each = Each->GetOwner(), ++Hops)
	{
		if (const APlayerController* Controller = Cast<APlayerController>(Each))
		{
			return Controller->GetNetConnection();
		}
	}
	return nullptr;
}

bool AActor::IsNetRelevantFor(const UNetConnection* Connection) const
{
	if (bAlwaysRelevant)
	{
		return true;
	}
	if (bOnlyRelevantToOwner)
	{
		// The null test matters: an unowned actor has a null connection too, and would otherwise
		// match a null argument.
		return Connection && GetNetConnection() == Connection;
	}
	return true;
}

namespace
{
	// The listen server's own player owns the actor (itself or through its owners).
	bool IsOwnedByLocalController(const AActor* Actor)
	{
		// Unlike GetNetConnection, the walk begins with the actor itself, so a player controller
		// passed in is recognized directly.
		int32 Hops = 0;
		for (const AActor* Each = Actor; Each && Hops < 16; Each = Each->GetOwner(), ++Hops)
		{
			if (const APlayerController* Controller = Cast<APlayerController>(Each))
			{
				return Controller->IsLocalController();
			}
		}
		return false;
	}
}

// Decides where a call runs: here, on the other side, both, or nowhere (Absorbed). Multicast is
// tested first, then server, then client functions, and a function with none of these flags runs
// locally.
int32 AActor::GetFunctionCallspace(UFunction* Function, FFrame* Stack)
{
	const ENetMode Mode = GetNetMode();
	if (Function == nullptr || Mode == NM_Standalone)
	{
		return FunctionCallspace::Local;
	}
	const bool bServer = Mode != NM_Client;
	if (Function->HasAnyFunctionFlags(FUNC_NetMulticast))
	{
		// The results are bit flags, so a server both runs the multicast and sends it. A client
		// only runs it and never passes it on.
		return bServer ? (FunctionCallspace::Local | FunctionCallspace::Remote) : FunctionCallspace::Local;
	}
	if (Function->HasAnyFunctionFlags(FUNC_NetServer))
	{
		if (bServer)
		{
			return HasAuthority() ? FunctionCallspace::Local : FunctionCallspace::Absorbed;
		}
		// Only what this client's player owns has a way to the server.
		return GetNetConnection() ? FunctionCallspace::Remote : FunctionCallspace::Absorbed;
	}
	if (Function->HasAnyFunctionFlags(FUNC_NetClient))
	{
		if (!bServer)
		{
			return FunctionCallspace::Local;
		}
		// On the server, a client function goes to the owning player's connection. With none, the
		// owner may be the listen server's own player, and then it runs here. An actor no player
		// owns has nobody to run it, so the call is dropped.
		if (GetNetConnection())
		{
			return FunctionCallspace::Remote;
		}
		return IsOwnedByLocalController(this) ? FunctionCallspace::Local : FunctionCallspace::Absorbed;
	}
	return FunctionCallspace::Local;
}

bool AActor::CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack)
{
	UWorld* World = GetWorld();
	UNetDriver* Driver = World ? World->GetNetDriver() : nullptr;
	INetBunchHandler* Handler = Driver ? Driver->GetBunchHandler() : nullptr;
	// Parms is read as an array of pointers, so the caller must pass one. The result is false when
	// there is no world, net driver or bunch handler.
	return Handler && Handler->SendRemoteCall(this, Function, static_cast<void* const*>(Parms));
}

ENetMode AActor::GetNetMode() const
{
	UWorld* World = GetWorld();
	// No world counts as standalone, which makes GetFunctionCallspace run every function locally.
	return World ? World->GetNetMode() : NM_Standalone;
}

float AActor::GetGameTimeSinceCreation() const
{
	UWorld* World = GetWorld();
	// Subtracted as doubles and narrowed afterwards. Near 100000 seconds floats are about 0.008
	// apart, so subtracting floats would lose short ages such as 0.001.
	return World ? (float)(World->GetTimeSecondsDouble() - CreationTime) : 0.f;
}

void AActor::SetOwner(AActor* NewOwner)
{
	// An actor may not own itself, directly or through its owners.
	for (AActor* Test = NewOwner; Test; Test = Test->Owner)
	{
		if (Test == this)
		{
			UE_LOG(LogActor, Warning, TEXT("SetOwner: %s would own itself"), *GetName());
			return;
		}
	}
	Owner = NewOwner;
}

APawn* AActor::GetInstigator() const
{
	return Cast<APawn>(InstigatorActor.Get());
}

void AActor::SetInstigator(APawn* InInstigator)
{
	InstigatorActor = InInstigator;
}

bool AActor::SetRootComponent(USceneComponent* NewRootComponent)
{
	// A component must already belong to this actor to become its root. Null is accepted and
	// leaves the actor without a root; the previous root stays in OwnedComponents.
	if (NewRootComponent != nullptr && NewRootComponent->GetOwner() != this)
	{
		return false;
	}
	RootComponent = NewRootComponent;
	if (NewRootComponent)
	{
		AddOwnedComponent(NewRootComponent);
	}
	return true;
}

UActorComponent* AActor::FindComponentByClass(const TSubclassOf<UActorComponent> ComponentClass) const
{
	if (!ComponentClass)
	{
		return nullptr;
	}
	for (UActorComponent* Component : OwnedComponents)
	{
		// IsA also accepts subclasses, and the first match in OwnedComponents order wins.
		if (Component && Component->IsA(ComponentClass))
		{
			return Component;
		}
	}
	return nullptr;
}

void AActor::AddOwnedComponent(UActorComponent* Component)
{
	// A component already listed is skipped, so SetRootComponent and
	// GatherDefaultSubobjectComponents can both add the same one.
	if (Component && !OwnedComponents.Contains(Component))
	{
		Component->SetOwnerInternal(this);
		OwnedComponents.Add(Component);
	}
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
	OwnedComponents.Remove(Component);
	// Clearing the root keeps the actor from using a component it no longer owns. The transform
	// getters then return their defaults.
	if (RootComponent == Component)
	{
		RootComponent = nullptr;
	}
}

void AActor::GatherDefaultSubobjectComponents()
{
	TArray<UObject*> Inner;
	GetObjectsWithOuter(this, Inner, false);
	for (UObject* Object : Inner)
	{
		if (UActorComponent* Component = Cast<UActorComponent>(Object))
		{
			if (!Component->IsBeingDestroyed())
			{
				AddOwnedComponent(Component);
			}
		}
	}
	// Attach scene components made in the constructor without a parent to the root.
	if (RootComponent == nullptr)
	{
		// Only runs when the constructor set no root. The first owned scene component without an
		// attach parent is taken, so the order of OwnedComponents matters; further parentless ones
		// are not attached here.
		for (UActorComponent* Component : OwnedComponents)
		{
			if (USceneComponent* Scene = Cast<USceneComponent>(Component))
			{
				if (Scene->GetAttachParent() == nullptr)
				{
					RootComponent = Scene;
					break;
				}
			}
		}
	}
}

void AActor::RegisterAllComponents()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	// Parents before children, so each child's world transform sees its parent's.
	if (RootComponent && RootComponent->bAutoRegister)
	{
		RootComponent->RegisterComponentWithWorld(World);
	}
	// Iterates over a copy, so a component added or removed during registration cannot upset the
	// loop. Components added meanwhile are not visited by it.
	TArray<TObjectPtr<UActorComponent>> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		// The IsRegistered test skips the root registered above and components that got registered
		// along the way.
		if (Component && Component->bAutoRegister && !Component->IsRegistered())
		{
			Component->RegisterComponentWithWorld(World);
		}
	}
	if (RootComponent)
	{
		RootComponent->UpdateComponentToWorld();
	}
}

void AActor::UnregisterAllComponents()
{
	TArray<TObjectPtr<UActorComponent>> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		if (Component)
		{
			Component->UnregisterComponent();
		}
	}
}

void AActor::InitializeComponents()
{
	TArray<TObjectPtr<UActorComponent>> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		// Initialization is opt-in per component and needs registration first, which is why
		// FinishSpawning calls RegisterAllComponents earlier.
		if (Component && Component->IsRegistered() && Component->bWantsInitializeComponent)
		{
			Component->InitializeComponent();
		}
	}
}

void AActor::UninitializeComponents()
{
	TArray<TObjectPtr<UActorComponent>> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		if (Component && Component->bWantsInitializeComponent)
		{
			Component->UninitializeComponent();
		}
	}
}

void AActor::PostInitializeComponents()
{
	bActorInitialized = true;
}

void AActor::PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, APawn* InInstigator, bool bDeferConstruction)
{
	UWorld* World = GetWorld();
	CreationTime = World ? World->GetTimeSecondsDouble() : 0.0;
	// A null InOwner leaves the present owner alone, whereas the instigator below is overwritten
	// even with null.
	if (InOwner)
	{
		SetOwner(InOwner);
	}
	SetInstigator(InInstigator);
	// Must come before the placement below: it may be what finds the root, and without a root
	// SpawnTransform would have nothing to apply to.
	GatherDefaultSubobjectComponents();
	if (RootComponent)
	{
		RootComponent->SetWorldTransform(SpawnTransform);
	}
	PostActorCreated();
	if (bDeferConstruction)
	{
		// The actor now waits, placed but neither registered nor initialized, until the spawner
		// calls FinishSpawning.
		bDeferredSpawn = true;
	}
	else
	{
		FinishSpawning(SpawnTransform, true);
	}
}

void AActor::FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform)
{
	// Makes a second call harmless once initialization is done, and stops an actor destroyed while
	// its spawn was deferred from being started.
	if (bActorInitialized || bActorIsBeingDestroyed)
	{
		return;
	}
	if (bDeferredSpawn)
	{
		bDeferredSpawn = false;
		// Only a deferred spawn can be moved here. Spawned at X=100 and finished with X=250 and
		// bIsDefaultTransform false, it is at 250 before OnConstruction runs; with true it stays
		// at 100.
		if (!bIsDefaultTransform && RootComponent)
		{
			RootComponent->SetWorldTransform(Transform);
		}
	}
	OnConstruction(GetActorTransform());
	RegisterAllComponents();
	// Construction or registration may have destroyed the actor, and a destroyed actor must not be
	// initialized.
	if (bActorIsBeingDestroyed)
	{
		return;
	}
	PreInitializeComponents();
	InitializeComponents();
	PostInitializeComponents();
	// Repeats what AActor::PostInitializeComponents does, so an override that skips the base
	// version still leaves the actor initialized. DispatchBeginPlay refuses to run without this
	// flag.
	bActorInitialized = true;
	UWorld* World = GetWorld();
	// If the world has not begun play yet, the actor stays initialized and needs DispatchBeginPlay
	// called later.
	if (World && World->HasBegunPlay() && !bActorIsBeingDestroyed)
	{
		DispatchBeginPlay();
	}
}

void AActor::DispatchBeginPlay()
{
	UWorld* World = GetWorld();
	if (bActorHasBegunPlay || bActorIsBeingDestroyed || World == nullptr || !bActorInitialized)
	{
		return;
	}
	// Rearms RouteEndPlay, which does nothing while this flag is set. An actor whose play was
	// ended can so begin and end again.
	bHasEndedPlay = false;
	BeginPlay();
	bActorHasBegunPlay = true;
}

void AActor::BeginPlay()
{
	// Marked first so that components registered from here on begin play as they register.
	bActorHasBegunPlay = true;
	if (PrimaryActorTick.bCanEverTick && !PrimaryActorTick.IsTickFunctionRegistered())
	{
		// The enabled state is set before registering, so a tick meant to start disabled is
		// registered that way.
		PrimaryActorTick.SetTickFunctionEnable(PrimaryActorTick.bStartWithTickEnabled);
		PrimaryActorTick.RegisterTickFunction(GetWorld());
	}
	TArray<TObjectPtr<UActorComponent>> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		// Components that already began play, for instance while an earlier one was starting, are
		// not started twice.
		if (Component && Component->IsRegistered() && !Component->HasBegunPlay())
		{
			Component->BeginPlayInternal();
		}
	}
}

void AActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	TArray<TObjectPtr<UActorComponent>> Components = OwnedComponents;
	for (UActorComponent* Component : Components)
	{
		if (Component && Component->HasBegunPlay())
		{
			Component->EndPlayInternal(EndPlayReason);
		}
	}
}

void AActor::RouteEndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (bHasEndedPlay)
	{
		return;
	}
	// Set before EndPlay is called, so if an override leads back here, say by destroying the
	// actor, the nested call returns at once.
	bHasEndedPlay = true;
	if (bActorHasBegunPlay)
	{
		EndPlay(EndPlayReason);
		bActorHasBegunPlay = false;
		// Components whose actor's EndPlay did not reach AActor::EndPlay still end play.
		for (UActorComponent* Component : OwnedComponents)
		{
			if (Component && Component->HasBegunPlay())
			{
				Component->EndPlayInternal(EndPlayReason);
			}
		}
	}
	// Separate from the play test above: an actor initialized in a world that never began play
	// still has components to uninitialize.
	if (bActorInitialized)
	{
		UninitializeComponents();
	}
	PrimaryActorTick.UnRegisterTickFunction();
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component)
		{
			Component->PrimaryComponentTick.UnRegisterTickFunction();
		}
	}
	if (UWorld* World = GetWorld())
	{
		// Timers bound to this actor would otherwise still fire after its play has ended.
		World->GetTimerManager().ClearAllTimersForObject(this);
	}
}

// Empty hook for subclasses, reached through TickActor once the actor has begun play and is not
// being destroyed.
void AActor::Tick(float DeltaSeconds)
{
}

void AActor::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
	if (bActorIsBeingDestroyed || !bActorHasBegunPlay)
	{
		return;
	}
	Tick(DeltaTime);
}

bool AActor::Destroy(bool bNetForce, bool bShouldModifyLevel)
{
	// A repeated request counts as success. False means there was no world to remove the actor
	// from, or the world refused.
	if (bActorIsBeingDestroyed)
	{
		return true;
	}
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return false;
	}
	return World->DestroyActor(this, bNetForce, bShouldModifyLevel);
}

void AActor::SetActorTickEnabled(bool bEnabled)
{
	// Switches a tick on or off but does not register one, so it has no visible effect unless
	// bCanEverTick was set. When BeginPlay registers the tick it applies bStartWithTickEnabled,
	// replacing a value set here earlier.
	PrimaryActorTick.SetTickFunctionEnable(bEnabled);
}

// Transform

FVector AActor::GetActorLocation() const
{
	// Without a root the actor reports the origin, so a zero result does not prove that it is
	// placed there. The getters below fall back to neutral values in the same way.
	return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
	return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

FQuat AActor::GetActorQuat() const
{
	return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity;
}

FVector AActor::GetActorScale3D() const
{
	// The fallback is one, not zero, so code multiplying by the scale keeps its sizes.
	return RootComponent ? RootComponent->GetComponentScale() : FVector(1.f, 1.f, 1.f);
}

FTransform AActor::GetActorTransform() const
{
	return RootComponent ? RootComponent->GetComponentTransform() : FTransform();
}

FVector AActor::GetActorForwardVector() const
{
	// The three direction fallbacks are the world axes: X forward, Y right, Z up, matching the
	// identity rotation returned above.
	return RootComponent ? RootComponent->GetForwardVector() : FVector(1.f, 0.f, 0.f);
}

FVector AActor::GetActorRightVector() const
{
	return RootComponent ? RootComponent->GetRightVector() : FVector(0.f, 1.f, 0.f);
}

FVector AActor::GetActorUpVector() const
{
	return RootComponent ? RootComponent->GetUpVector() : FVector(0.f, 0.f, 1.f);
}

bool AActor::SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldLocation(NewLocation, bSweep, OutSweepHitResult, Teleport);
	// True says that there was a root to move, not that a sweep reached NewLocation.
	return true;
}

bool AActor::SetActorRotation(const FRotator& NewRotation, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldRotation(NewRotation);
	return true;
}

bool AActor::SetActorLocationAndRotation(const FVector& NewLocation, const FRotator& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation);
	return true;
}

bool AActor::SetActorTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent == nullptr)
	{
		return false;
	}
	RootComponent->SetWorldTransform(NewTransform);
	return true;
}

void AActor::SetActorScale3D(const FVector& NewScale3D)
{
	if (RootComponent)
	{
		RootComponent->SetWorldScale3D(NewScale3D);
	}
}

void AActor::SetActorRelativeLocation(const FVector& NewRelativeLocation)
{
	if (RootComponent)
	{
		// Relative to the root's attach parent. For an unattached actor this is the same as a
		// world location.
		RootComponent->SetRelativeLocation(NewRelativeLocation);
	}
}

void AActor::SetActorRelativeRotation(const FRotator& NewRelativeRotation)
{
	if (RootComponent)
	{
		RootComponent->SetRelativeRotation(NewRelativeRotation);
	}
}

void AActor::AddActorWorldOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->AddWorldOffset(DeltaLocation);
	}
}

void AActor::AddActorWorldRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->AddWorldRotation(DeltaRotation);
	}
}

void AActor::AddActorLocalOffset(const FVector& DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		// The offset follows the root's own axes, unlike AddActorWorldOffset. For an unattached
		// actor turned to yaw 90, (100, 0, 0) moves it 100 along world Y.
		RootComponent->AddLocalOffset(DeltaLocation);
	}
}

void AActor::AddActorLocalRotation(const FRotator& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->AddLocalRotation(DeltaRotation);
	}
}

// Attachment

bool AActor::AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	// Actors are joined root to root, so both need one. Attaching an actor to itself is refused.
	if (ParentActor == nullptr || ParentActor == this || RootComponent == nullptr || ParentActor->GetRootComponent() == nullptr)
	{
		return false;
	}
	return RootComponent->AttachToComponent(ParentActor->GetRootComponent(), AttachmentRules, SocketName);
}

bool AActor::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	// A parent within this same actor is refused, since the root would end up hanging below its
	// own hierarchy.
	if (Parent == nullptr || RootComponent == nullptr || Parent->GetOwner() == this)
	{
		return false;
	}
	return RootComponent->AttachToComponent(Parent, AttachmentRules, SocketName);
}

void AActor::DetachFromActor(const FDetachmentTransformRules& DetachmentRules)
{
	if (RootComponent)
	{
		RootComponent->DetachFromComponent(DetachmentRules);
	}
}

AActor* AActor::GetAttachParentActor() const
{
	if (RootComponent && RootComponent->GetAttachParent())
	{
		return RootComponent->GetAttachParent()->GetOwner();
	}
	return nullptr;
}

void AActor::GetAttachedActors(TArray<AActor*>& OutActors, bool bResetArray) const
{
	if (bResetArray)
	{
		// Done before the root test, so an actor without a root yields an empty list and not the
		// caller's old contents.
		OutActors.Reset();
	}
	if (RootComponent == nullptr)
	{
		return;
	}
	TArray<USceneComponent*> Children;
	// Passing true collects descendants at every depth. With B attached to A and C to B, A reports
	// both B and C.
	RootComponent->GetChildrenComponents(true, Children);
	for (USceneComponent* Child : Children)
	{
		AActor* ChildOwner = Child->GetOwner();
		// The actor's own components are among the children and are skipped. An actor with several
		// attached components is listed once, also when the caller kept earlier entries by passing
		// bResetArray as false.
		if (ChildOwner && ChildOwner != this && !OutActors.Contains(ChildOwner))
		{
			OutActors.Add(ChildOwner);
		}
	}
}
