#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/SubsystemCollection.h"
#include "Templates/Casts.h"
#include "TimerManager.h"
#include "UObject/Object.h"

#include "GameInstance.generated.h"

class APlayerController;
class UEngine;
class ULocalPlayer;
class UWorld;
struct FWorldContext;

DECLARE_MULTICAST_DELEGATE_OneParam(FOnLocalPlayerEvent, ULocalPlayer*);

// One running game: its world (changing with each map), its local players and its subsystems.
// Init creates the subsystems; Shutdown removes the players (their subsystems go first) and then
// deinitializes its own subsystems.
UCLASS(config = Game, transient)
class ENGINE_API UGameInstance : public UObject
{
	GENERATED_BODY()

public:
	UGameInstance();

	// The engine's order: InitializeStandalone (world context), Init, then StartGameInstance.
	void InitializeStandalone(FName InPackageName = NAME_None, UPackage* InWorldPackage = nullptr);
	virtual void Init();
	virtual void Shutdown();
	// Browses to the default map (or the map given on the command line).
	virtual void StartGameInstance();
	virtual void OnStart() {}

	UEngine* GetEngine() const;
	FWorldContext* GetWorldContext() const { return WorldContext; }
	void SetWorldContext(FWorldContext* InWorldContext) { WorldContext = InWorldContext; }
	// UObject
	UWorld* GetWorld() const override;

	// Local players. The engine allows at most four; controller ids are unique among them.
	// Creates a player for the id (-1: the lowest free id), adds it, and with
	// bSpawnPlayerController and a world spawns its controller. Null with OutError on failure.
	ULocalPlayer* CreateLocalPlayer(int32 ControllerId, FString& OutError, bool bSpawnPlayerController);
	// Adds a made player: returns its index, or INDEX_NONE if it cannot join.
	virtual int32 AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId);
	// Removes the player: its controller is destroyed, its subsystems deinitialized.
	virtual bool RemoveLocalPlayer(ULocalPlayer* ExistingPlayer);
	int32 GetNumLocalPlayers() const { return LocalPlayers.Num(); }
	ULocalPlayer* GetLocalPlayerByIndex(int32 Index) const;
	const TArray<TObjectPtr<ULocalPlayer>>& GetLocalPlayers() const { return LocalPlayers; }
	ULocalPlayer* GetFirstGamePlayer() const { return GetLocalPlayerByIndex(0); }
	ULocalPlayer* FindLocalPlayerFromControllerId(int32 ControllerId) const;
	// The first local player's controller in World (the game instance's world when null).
	APlayerController* GetFirstLocalPlayerController(const UWorld* World = nullptr) const;
	APlayerController* GetPrimaryPlayerController(bool bRequiresValidUniqueId = false) const;
	static constexpr int32 MaxLocalPlayers = 4;

	FOnLocalPlayerEvent OnLocalPlayerAddedEvent;
	FOnLocalPlayerEvent OnLocalPlayerRemovedEvent;

	// Subsystems
	UGameInstanceSubsystem* GetSubsystemBase(TSubclassOf<UGameInstanceSubsystem> SubsystemClass) const
	{
		return SubsystemCollection.GetSubsystem<UGameInstanceSubsystem>(SubsystemClass);
	}
	template <typename TSubsystemClass>
	TSubsystemClass* GetSubsystem() const
	{
		return SubsystemCollection.GetSubsystem<TSubsystemClass>(TSubsystemClass::StaticClass());
	}
	template <typename TSubsystemClass>
	static TSubsystemClass* GetSubsystem(const UGameInstance* GameInstance)
	{
		return GameInstance ? GameInstance->GetSubsystem<TSubsystemClass>() : nullptr;
	}
	template <typename TSubsystemClass>
	TArray<TSubsystemClass*> GetSubsystemArray() const
	{
		return SubsystemCollection.GetSubsystemArray<TSubsystemClass>(TSubsystemClass::StaticClass());
	}

	// Runs every frame, paused or not (the world's own timers stop while paused).
	FTimerManager& GetTimerManager() const { return *TimerManager; }

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

	// Objects the game instance keeps alive for someone else (asynchronous actions between their
	// activation and their end). Registering twice keeps one entry; null is ignored.
	void RegisterReferencedObject(UObject* ObjectToReference);
	void UnregisterReferencedObject(UObject* ObjectToReference);

private:
	UPROPERTY(Transient)
	TArray<TObjectPtr<ULocalPlayer>> LocalPlayers;

	UPROPERTY(Transient)
	TArray<TObjectPtr<UObject>> ReferencedObjects;

	FWorldContext* WorldContext = nullptr;
	FSubsystemCollection<UGameInstanceSubsystem> SubsystemCollection;
	TUniquePtr<FTimerManager> TimerManager;
	bool bShutDown = false;
};
