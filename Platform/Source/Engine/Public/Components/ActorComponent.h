#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"
#include "Templates/Casts.h"
#include "UObject/Object.h"

#include "ActorComponent.generated.h"

class AActor;
class UWorld;

// A piece of behaviour owned by an actor. Registered with the world when its owner is (or when
// RegisterComponent is called on a component made at run time); its tick runs in its own tick
// group and follows bTickEvenWhenPaused like an actor's. BeginPlay runs once the owner has begun
// play, EndPlay before the owner's own EndPlay finishes.
UCLASS(Abstract)
class ENGINE_API UActorComponent : public UObject
{
	GENERATED_BODY()

public:
	UActorComponent();

	virtual void BeginPlay();
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction);
	virtual void InitializeComponent();
	virtual void UninitializeComponent();
	virtual void OnRegister();
	virtual void OnUnregister();
	virtual void OnComponentCreated() {}
	virtual void OnComponentDestroyed(bool bDestroyingHierarchy) {}
	virtual void Activate(bool bReset = false);
	virtual void Deactivate();
	void SetActive(bool bNewActive, bool bReset = false);
	bool IsActive() const { return bIsActive; }

	void RegisterComponent();
	void RegisterComponentWithWorld(UWorld* InWorld);
	void UnregisterComponent();
	// Ends play, unregisters and leaves the owner; collected later.
	void DestroyComponent(bool bPromoteChildren = false);
	bool IsRegistered() const { return bRegistered; }
	bool HasBegunPlay() const { return bHasBegunPlay; }
	bool IsBeingDestroyed() const { return bIsBeingDestroyed; }

	// A replicated component of a replicated actor reaches every client that gets the actor,
	// including components made at run time on the server.
	void SetIsReplicated(bool bShouldReplicate) { bReplicates = bShouldReplicate; }
	bool GetIsReplicated() const { return bReplicates; }
	// UObject: remote calls go where the owner's would.
	int32 GetFunctionCallspace(UFunction* Function, FFrame* Stack) override;
	bool CallRemoteFunction(UFunction* Function, void* Parms, FOutParmRec* OutParms, FFrame* Stack) override;

	AActor* GetOwner() const { return OwnerPrivate; }
	template <class T>
	T* GetOwner() const
	{
		return Cast<T>(GetOwner());
	}
	ENetMode GetNetMode() const;
	// UObject
	UWorld* GetWorld() const override;

	// Ticking
	virtual void SetComponentTickEnabled(bool bEnabled);
	bool IsComponentTickEnabled() const { return PrimaryComponentTick.IsTickFunctionEnabled(); }
	void SetComponentTickInterval(float TickInterval) { PrimaryComponentTick.TickInterval = TickInterval; }
	void SetTickGroup(ETickingGroup NewTickGroup) { PrimaryComponentTick.TickGroup = NewTickGroup; }
	void SetTickableWhenPaused(bool bTickableWhenPaused) { PrimaryComponentTick.bTickEvenWhenPaused = bTickableWhenPaused; }

	bool ComponentHasTag(FName Tag) const { return ComponentTags.Contains(Tag); }

	// Bookkeeping the owning actor does; not for general use.
	void SetOwnerInternal(AActor* NewOwner) { OwnerPrivate = NewOwner; }
	void BeginPlayInternal();
	void EndPlayInternal(EEndPlayReason::Type Reason);

	FActorComponentTickFunction PrimaryComponentTick;

	UPROPERTY(EditAnywhere)
	TArray<FName> ComponentTags;

	// InitializeComponent is called only for components that ask for it.
	bool bWantsInitializeComponent = false;
	UPROPERTY(EditAnywhere)
	bool bAutoActivate = true;
	bool bAutoRegister = true;
	UPROPERTY(EditAnywhere)
	bool bReplicates = false;

protected:
	bool bIsActive = false;

private:
	void RegisterTick();

	AActor* OwnerPrivate = nullptr;
	bool bRegistered = false;
	bool bHasBegunPlay = false;
	bool bHasBeenInitialized = false;
	bool bIsBeingDestroyed = false;
};
