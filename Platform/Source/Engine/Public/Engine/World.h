#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/EngineTypes.h"
#include "GameFramework/Actor.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Templates/Casts.h"
#include "Templates/SubclassOf.h"
#include "TimerManager.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

#include "World.generated.h"

class AController;
class AGameModeBase;
class AGameStateBase;
class APawn;
class APlayerController;
class AWorldSettings;
class UGameInstance;
class ULevel;
class ULevelStreaming;
class ULocalPlayer;
class UNetDriver;
class FAudioDeviceHandle;

// How SpawnActor makes an actor.
struct ENGINE_API FActorSpawnParameters
{
	FActorSpawnParameters() = default;

	// Unique in the level when set and free; otherwise a numbered name is made.
	FName Name;
	// Properties are copied from it instead of the class defaults.
	AActor* Template = nullptr;
	AActor* Owner = nullptr;
	APawn* Instigator = nullptr;
	ULevel* OverrideLevel = nullptr;
	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined;
	// Leaves construction to a later FinishSpawning call (properties can be set in between;
	// BeginPlay waits for it too).
	bool bDeferConstruction = false;
	bool bNoFail = false;
	EObjectFlags ObjectFlags = RF_Transactional;
};

// One running map: its levels and actors, the game mode, time, pause, timers and the tick of
// everything in it. A world belongs to one game instance.
//
// One world frame (Tick with LEVELTICK_All): time advances (game time only while not paused),
// the world's timers fire (only while not paused), then the tick groups run in order
// TG_PrePhysics .. TG_LastDemotable, each running the enabled tick functions of that group in
// the order they were registered (while paused, only those that tick even when paused), then
// every local player controller updates its camera.
UCLASS(transient)
class ENGINE_API UWorld : public UObject
{
	GENERATED_BODY()

public:
	UWorld();

	struct InitializationValues
	{
		// A constructor rather than member initialisers, so the struct can be a default argument
		// inside its own enclosing class.
		InitializationValues()
			: bInitializeScenes(true), bAllowAudioPlayback(true), bCreateWorldSubsystems(true) {}
		bool bInitializeScenes;
		bool bAllowAudioPlayback;
		bool bCreateWorldSubsystems;
	};

	// Makes an empty world with its persistent level and world settings. The package is the map's
	// (null: a transient one named after WorldName).
	static UWorld* CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName = NAME_None, UPackage* InWorldPackage = nullptr);
	void InitWorld(const InitializationValues IVS = InitializationValues());
	// Spawns the game mode (and through it the game state) for the URL and the world settings.
	bool SetGameMode(const FURL& InURL);
	// Initialises the actors of the map before play (PreInitializeComponents etc. already ran).
	void InitializeActorsForPlay(const FURL& InURL, bool bResetTime = true);
	// BeginPlay on every actor, through the game mode's StartPlay.
	void BeginPlay();
	// Begins play of every actor that has not yet, then marks the world as playing (the game
	// state calls this when the match begins).
	void NotifyBeginPlay();
	bool HasBegunPlay() const { return bBegunPlay; }
	// EndPlay of every actor with the reason, world delegates, timers cleared.
	void CleanupWorld(bool bSessionEnded = true, bool bCleanupResources = true, UWorld* NewWorld = nullptr);
	// Cleanup (when not done yet), then the world and everything in it is marked as garbage.
	void DestroyWorld(bool bInformEngineOfWorld, UWorld* NewWorld = nullptr);
	bool IsTearingDown() const { return bIsTearingDown; }

	void Tick(ELevelTick TickType, float DeltaSeconds);

	// Actors
	AActor* SpawnActor(UClass* Class, const FVector* Location = nullptr, const FRotator* Rotation = nullptr, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	AActor* SpawnActor(UClass* Class, const FTransform* Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	AActor* SpawnActorAbsolute(UClass* Class, const FTransform& AbsoluteTransform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());
	template <class T>
	T* SpawnActor(const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(T::StaticClass(), (const FVector*)nullptr, (const FRotator*)nullptr, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(const FVector& Location, const FRotator& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(T::StaticClass(), &Location, &Rotation, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, (const FVector*)nullptr, (const FRotator*)nullptr, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, const FVector& Location, const FRotator& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, &Location, &Rotation, SpawnParameters));
	}
	template <class T>
	T* SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
	{
		return Cast<T>(SpawnActor(Class, &Transform, SpawnParameters));
	}
	// Spawns without running construction; call FinishSpawning on the result.
	template <class T>
	T* SpawnActorDeferred(UClass* Class, const FTransform& Transform, AActor* Owner = nullptr, APawn* Instigator = nullptr, ESpawnActorCollisionHandlingMethod CollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined)
	{
		FActorSpawnParameters Params;
		Params.Owner = Owner;
		Params.Instigator = Instigator;
		Params.SpawnCollisionHandlingOverride = CollisionHandlingOverride;
		Params.bDeferConstruction = true;
		return Cast<T>(SpawnActor(Class, &Transform, Params));
	}
	bool DestroyActor(AActor* Actor, bool bNetForce = false, bool bShouldModifyLevel = true);
	// Every live actor of the world in spawn order (not those being destroyed).
	void GetActors(TArray<AActor*>& OutActors, UClass* ActorClass = nullptr) const;
	int32 GetActorCount() const;

	// Levels
	ULevel* GetPersistentLevel() const { return PersistentLevel; }
	ULevel* GetCurrentLevel() const { return PersistentLevel; }
	// The persistent level and the visible streamed levels.
	const TArray<TObjectPtr<ULevel>>& GetLevels() const { return Levels; }
	void AddToWorld(ULevel* Level);
	void RemoveFromWorld(ULevel* Level);
	// The streaming levels the map declared or game code added (see ULevelStreaming).
	const TArray<TObjectPtr<ULevelStreaming>>& GetStreamingLevels() const { return StreamingLevels; }
	void AddStreamingLevel(ULevelStreaming* StreamingLevel);
	// Moves every streaming level one step; the world's tick does this first.
	void UpdateLevelStreaming();

	// Travel that keeps the current world playing while the destination loads in the background:
	// OnSeamlessTravelStart now (this world, the map's long package name); at the end of the next
	// frame OnSeamlessTravelTransition (this world) and the destination starts loading; once it has
	// loaded, at the end of a frame the world is replaced as by LoadMap but without PreLoadMap (no
	// blocking load, no loading movie), ending with PostLoadMapWithWorld. Actors are not carried
	// over. Ignored (false) during another travel, without a world context, or for a map that
	// does not exist; a destination that fails to load leaves this world in place.
	bool SeamlessTravel(const FString& InURL, bool bAbsolute = false);
	bool IsInSeamlessTravel() const;
	AWorldSettings* GetWorldSettings(bool bCheckStreamingPersistent = false, bool bChecked = true) const;
	// The map's long package name ("/Talmer/Examples/Maps/Talmer_MainMenu").
	FString GetMapName() const;
	const FURL& GetURL() const { return URL; }

	// Game framework
	AGameModeBase* GetAuthGameMode() const;
	template <class T>
	T* GetAuthGameMode() const
	{
		return Cast<T>(GetAuthGameMode());
	}
	AGameStateBase* GetGameState() const { return GameState; }
	template <class T>
	T* GetGameState() const
	{
		return Cast<T>(GetGameState());
	}
	void SetGameState(AGameStateBase* NewGameState) { GameState = NewGameState; }
	UGameInstance* GetGameInstance() const { return OwningGameInstance; }
	template <class T>
	T* GetGameInstance() const
	{
		return Cast<T>(GetGameInstance());
	}
	void SetGameInstance(UGameInstance* NewGameInstance) { OwningGameInstance = NewGameInstance; }

	// Player controllers add themselves when they are initialised and leave when destroyed.
	void AddController(AController* Controller);
	void RemoveController(AController* Controller);
	APlayerController* GetFirstPlayerController() const;
	template <class T>
	T* GetFirstPlayerController() const
	{
		return Cast<T>(GetFirstPlayerController());
	}
	ULocalPlayer* GetFirstLocalPlayerFromController() const;
	TArray<APlayerController*> GetPlayerControllers() const;
	int32 GetNumPlayerControllers() const;

	// Net mode
	ENetMode GetNetMode() const { return NetMode; }
	bool IsNetMode(ENetMode Mode) const { return NetMode == Mode; }
	void SetNetMode(ENetMode InNetMode) { NetMode = InNetMode; }
	bool IsServer() const { return NetMode != NM_Client; }

	// Network
	// Starts listening for clients on the URL's port (the next free one when it is taken); the
	// bound port is written into the world's URL. Listen server, or dedicated when the world's
	// context runs as one. False (and a network failure) when nothing could be bound.
	bool Listen(FURL& InURL);
	UNetDriver* GetNetDriver() const { return NetDriver; }
	void SetNetDriver(UNetDriver* InNetDriver) { NetDriver = InNetDriver; }
	// Server: changes map and takes the clients along (non-seamless: they are told, reconnect
	// with their login and get new player states). Relative travel keeps this world's options;
	// the port stays the same. False when this world is a client or the map does not exist.
	bool ServerTravel(const FString& InURL, bool bAbsolute = false, bool bShouldSkipGameNotify = false);

	// Pause: the world settings have a pauser (set by the game mode's SetPause).
	bool IsPaused() const;

	// Time
	float GetTimeSeconds() const { return (float)TimeSeconds; }
	float GetUnpausedTimeSeconds() const { return (float)UnpausedTimeSeconds; }
	float GetRealTimeSeconds() const { return (float)RealTimeSeconds; }
	float GetAudioTimeSeconds() const { return (float)AudioTimeSeconds; }
	float GetDeltaSeconds() const { return DeltaTimeSeconds; }
	double GetTimeSecondsDouble() const { return TimeSeconds; }
	FTimerManager& GetTimerManager() const { return *TimerManager; }

	bool IsGameWorld() const { return WorldType == EWorldType::Game || WorldType == EWorldType::PIE || WorldType == EWorldType::GamePreview; }
	bool AllowAudioPlayback() const { return bAllowAudioPlayback; }
	// Empty when the world plays no audio (implemented with the audio device).
	FAudioDeviceHandle GetAudioDevice() const;
	void SetAllowAudioPlayback(bool bAllow) { bAllowAudioPlayback = bAllow; }

	// UObject
	UWorld* GetWorld() const override { return const_cast<UWorld*>(this); }
	void BeginDestroy() override;

	// Tick functions register here (see FTickFunction).
	void RegisterTickFunction(FTickFunction* Function);
	void UnregisterTickFunction(FTickFunction* Function);

	// Bookkeeping used by the engine and the spawning code.
	void SetURL(const FURL& InURL) { URL = InURL; }
	void SetMapName(const FString& InMapName) { MapName = InMapName; }
	void RemoveActorInternal(AActor* Actor);
	void SetGameModeInternal(AGameModeBase* InGameMode) { AuthorityGameMode = InGameMode; }

	// Properties of the game mode read from the map, applied when the map's own game mode class
	// is spawned (property name -> alternatives, the first that imports wins).
	TArray<TPair<FName, TArray<FString>>> MapGameModeProperties;
	UClass* MapGameModeClass = nullptr;

	EWorldType::Type WorldType = EWorldType::None;

	// The URL this world was loaded with; a listen server's Port is the port it bound.
	FURL URL;

	UPROPERTY(Transient)
	TObjectPtr<ULevel> PersistentLevel;

private:
	void RunTickGroup(ETickingGroup Group, ELevelTick TickType, float DeltaSeconds, bool bPaused);

	UPROPERTY(Transient)
	TArray<TObjectPtr<ULevel>> Levels;
	UPROPERTY(Transient)
	TArray<TObjectPtr<ULevelStreaming>> StreamingLevels;
	UPROPERTY(Transient)
	TObjectPtr<AGameModeBase> AuthorityGameMode;
	UPROPERTY(Transient)
	TObjectPtr<AGameStateBase> GameState;
	UPROPERTY(Transient)
	TObjectPtr<UGameInstance> OwningGameInstance;
	UPROPERTY(Transient)
	TObjectPtr<UNetDriver> NetDriver;

	TArray<TWeakObjectPtr<AActor>> ControllerList;
	TArray<FTickFunction*> TickFunctions;
	TUniquePtr<FTimerManager> TimerManager;
	FString MapName;
	ENetMode NetMode = NM_Standalone;
	double TimeSeconds = 0.0;
	double UnpausedTimeSeconds = 0.0;
	double RealTimeSeconds = 0.0;
	double AudioTimeSeconds = 0.0;
	float DeltaTimeSeconds = 0.f;
	bool bBegunPlay = false;
	bool bIsTearingDown = false;
	bool bCleanedUp = false;
	bool bInTick = false;
	bool bAllowAudioPlayback = true;
	bool bTickFunctionsDirty = false;
	uint64 TickSerial = 0;
};

// Events of every world's life.
class ENGINE_API FWorldDelegates
{
public:
	DECLARE_MULTICAST_DELEGATE_TwoParams(FWorldInitializationEvent, UWorld*, const UWorld::InitializationValues);
	DECLARE_MULTICAST_DELEGATE_ThreeParams(FWorldCleanupEvent, UWorld*, bool /*bSessionEnded*/, bool /*bCleanupResources*/);
	DECLARE_MULTICAST_DELEGATE_OneParam(FWorldEvent, UWorld*);
	DECLARE_MULTICAST_DELEGATE_ThreeParams(FWorldTickEvent, UWorld*, ELevelTick, float);

	static FWorldEvent OnPostWorldCreation;
	static FWorldInitializationEvent OnPreWorldInitialization;
	static FWorldInitializationEvent OnPostWorldInitialization;
	// Raised when a world is cleaned up: before a map change tears it down and at shut-down.
	static FWorldCleanupEvent OnWorldCleanup;
	static FWorldCleanupEvent OnPostWorldCleanup;
	static FWorldEvent OnWorldBeginTearDown;
	static FWorldEvent OnPreWorldFinishDestroy;
	static FWorldTickEvent OnWorldTickStart;
	static FWorldTickEvent OnWorldPostActorTick;
	DECLARE_MULTICAST_DELEGATE_TwoParams(FOnSeamlessTravelStart, UWorld*, const FString& /*LevelName*/);
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnSeamlessTravelTransition, UWorld*);
	// See UWorld::SeamlessTravel.
	static FOnSeamlessTravelStart OnSeamlessTravelStart;
	static FOnSeamlessTravelTransition OnSeamlessTravelTransition;

	// Test hook: unbinds everything.
	static void ResetForTests();
};

// Iterates a world's actors of class T (and subclasses) in spawn order, skipping destroyed ones.
// Actors spawned while iterating are not visited.
template <typename T>
class TActorIterator
{
public:
	explicit TActorIterator(const UWorld* InWorld, TSubclassOf<T> InClass = T::StaticClass())
	{
		if (InWorld)
		{
			InWorld->GetActors(Actors, InClass.Get() ? InClass.Get() : T::StaticClass());
		}
	}

	explicit operator bool() const { return Index < Actors.Num(); }
	T* operator*() const { return static_cast<T*>(Actors[Index]); }
	T* operator->() const { return static_cast<T*>(Actors[Index]); }
	TActorIterator& operator++()
	{
		++Index;
		while (Index < Actors.Num() && !IsValid(Actors[Index]))
		{
			++Index;
		}
		return *this;
	}

private:
	TArray<AActor*> Actors;
	int32 Index = 0;
};

typedef TActorIterator<AActor> FActorIterator;
