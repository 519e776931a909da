/*
 * Takes a component through registration, initialisation, play, ticking and destruction, and
 * routes its remote calls through the owning actor. Registration is the way in: it ties the
 * component to its owner, then catches up on activation, initialisation and begin play as far as
 * the owner has already got. Destruction undoes those steps in turn and ends by marking the object
 * as garbage. The flags shared by the methods keep a step from running twice and decide which
 * steps still have to be undone.
 */
#include "Components/ActorComponent.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"

UActorComponent::UActorComponent()
{
	PrimaryComponentTick.Target = this;
	PrimaryComponentTick.bCanEverTick = false;
	PrimaryComponentTick.bStartWithTickEnabled = true;
	PrimaryComponentTick.TickGroup = TG_DuringPhysics;
	// An outer that is not an actor leaves the owner null, and registration is then refused.
	OwnerPrivate = Cast<AActor>(GetOuter());
}

UWorld* UActorComponent::GetWorld() const
{
	return OwnerPrivate ? OwnerPrivate->GetWorld() : nullptr;
}

ENetMode UActorComponent::GetNetMode() const
{
	return OwnerPrivate ? OwnerPrivate->GetNetMode() : NM_Standalone;
}

void UActorComponent::BeginPlay()
{
	bHasBegunPlay = true;
}

void UActorComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	bHasBegunPlay = false;
}

void UActorComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
}

void UActorComponent::InitializeComponent()
{
	bHasBeenInitialized = true;
}

void UActorComponent::UninitializeComponent()
{
	bHasBeenInitialized = false;
}

void UActorComponent::OnRegister()
{
}

void UActorComponent::OnUnregister()
{
}

void UActorComponent::Activate(bool bReset)
{
	bIsActive = true;
}

void UActorComponent::Deactivate()
{
	bIsActive = false;
}

void UActorComponent::SetActive(bool bNewActive, bool bReset)
{
	if (bNewActive)
	{
		Activate(bReset);
	}
	else
	{
		Deactivate();
	}
}

void UActorComponent::SetComponentTickEnabled(bool bEnabled)
{
	PrimaryComponentTick.SetTickFunctionEnable(bEnabled);
}

void UActorComponent::RegisterComponent()
{
	RegisterComponentWithWorld(GetWorld());
}

void UActorComponent::RegisterComponentWithWorld(UWorld* InWorld)
{
	if (bRegistered || bIsBeingDestroyed || InWorld == nullptr || OwnerPrivate == nullptr)
	{
		return;
	}
	OwnerPrivate->AddOwnedComponent(this);
	// Must be set before the calls below: BeginPlayInternal returns at once on an unregistered
	// component.
	bRegistered = true;
	OnRegister();
	if (bAutoActivate && !bIsActive)
	{
		Activate(true);
	}
	// A component added to an actor that is already running has missed the actor's own initialise
	// and begin play passes, so both are made up for here, in that order.
	if (OwnerPrivate->IsActorInitialized() && bWantsInitializeComponent && !bHasBeenInitialized)
	{
		InitializeComponent();
	}
	if (OwnerPrivate->HasActorBegunPlay() && !bHasBegunPlay)
	{
		BeginPlayInternal();
	}
}

void UActorComponent::UnregisterComponent()
{
	if (!bRegistered)
	{
		return;
	}
	PrimaryComponentTick.UnRegisterTickFunction();
	OnUnregister();
	bRegistered = false;
}

void UActorComponent::DestroyComponent(bool bPromoteChildren)
{
	if (bIsBeingDestroyed)
	{
		return;
	}
	// Set first, so a DestroyComponent call made from EndPlay or a later step returns at once and
	// the component cannot be registered again.
	bIsBeingDestroyed = true;
	EndPlayInternal(EEndPlayReason::Destroyed);
	if (bHasBeenInitialized)
	{
		UninitializeComponent();
	}
	UnregisterComponent();
	OnComponentDestroyed(false);
	if (OwnerPrivate)
	{
		OwnerPrivate->RemoveOwnedComponent(this);
	}
	MarkAsGarbage();
}

void UActorComponent::RegisterTick()
{
	if (PrimaryComponentTick.bCanEverTick && !PrimaryComponentTick.IsTickFunctionRegistered())
	{
		PrimaryComponentTick.SetTickFunctionEnable(PrimaryComponentTick.bStartWithTickEnabled);
		PrimaryComponentTick.RegisterTickFunction(GetWorld());
	}
}

void UActorComponent::BeginPlayInternal()
{
	if (bHasBegunPlay || !bRegistered)
	{
		return;
	}
	// Ticking starts with play, not with registration.
	RegisterTick();
	BeginPlay();
	// Repeated here so the flag holds even if an override of BeginPlay does not reach the base
	// version.
	bHasBegunPlay = true;
}

void UActorComponent::EndPlayInternal(EEndPlayReason::Type Reason)
{
	if (bHasBegunPlay)
	{
		EndPlay(Reason);
		bHasBegunPlay = false;
	}
	// Outside the check, so the tick function also goes when play had not begun.
	PrimaryComponentTick.UnRegisterTickFunction();
}

int32 UActorComponent::GetFunctionCallspace(UFunction* Function, FFrame* Stack)
{
	AActor* Owner = GetOwner();
	return Owner ? Owner->GetFunctionCallspace(Function, Stack) : FunctionCallspace::Local;
}

bool UActorComponent::CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack)
{
	UWorld* World = GetOwner() ? GetOwner()->GetWorld() : nullptr;
	UNetDriver* Driver = World ? World->GetNetDriver() : nullptr;
	INetBunchHandler* Handler = Driver ? Driver->GetBunchHandler() : nullptr;
	// A missing owner, world, driver or handler gives false, meaning the call was not sent.
	return Handler && Handler->SendRemoteCall(this, Function, static_cast<void* const*>(Parms));
}
