#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Engine/EngineBaseTypes.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"

#include "Engine.generated.h"

class UGameInstance;
class UNetDriver;
class UPendingNetGame;
class FAudioDeviceHandle;
class UGameUserSettings;
class UGameViewportClient;
class UWorld;

// A seamless travel of one world context (UWorld::SeamlessTravel): where it goes and how far it is.
struct ENGINE_API FSeamlessTravelHandler
{
	enum class EStage : uint8
	{
		Idle,
		// Asked for; the transition comes at the end of a later frame.
		Started,
		// The destination package loads in the background.
		Loading,
		// The destination is in memory (or failed); the world is replaced at the end of a frame.
		Loaded,
	};

	void Start(const FURL& InURL, uint64 InRequestFrame)
	{
		PendingTravelURL = InURL;
		Stage = EStage::Started;
		RequestFrame = InRequestFrame;
		bLoadSucceeded = false;
	}
	bool IsInTransition() const { return Stage != EStage::Idle; }
	const FURL& GetDestinationURL() const { return PendingTravelURL; }

	FURL PendingTravelURL;
	EStage Stage = EStage::Idle;
	uint64 RequestFrame = 0;
	bool bLoadSucceeded = false;
};

// A world and the game instance it belongs to, plus that game's travel state.
struct ENGINE_API FWorldContext
{
	UWorld* World() const { return ThisCurrentWorld; }
	void SetCurrentWorld(UWorld* World) { ThisCurrentWorld = World; }

	EWorldType::Type WorldType = EWorldType::Game;
	FName ContextHandle;
	UGameInstance* OwningGameInstance = nullptr;
	// The URL of the map that is loaded now.
	FURL LastURL;
	// A travel requested with SetClientTravel, carried out at the end of a later frame.
	FString TravelURL;
	ETravelType TravelType = TRAVEL_Absolute;
	// Frame in which the travel was asked for; it runs in no earlier than the next one.
	uint64 TravelRequestFrame = 0;
	FString LastError;
	FSeamlessTravelHandler SeamlessTravel;
	// A join to a server on its way (connecting, logging in), while the current world plays on.
	UPendingNetGame* PendingNetGame = nullptr;
	// The world listens as a dedicated server (no local player plays there).
	bool RunAsDedicated = false;

private:
	UWorld* ThisCurrentWorld = nullptr;
};

// Stages of the frame filled in by modules above the engine (the UI, a windowed host). The
// process has one widget application, so these are process-wide like GEngine itself.
struct ENGINE_API FEngineFrameHooks
{
	DECLARE_MULTICAST_DELEGATE_OneParam(FFrameStage, float /*DeltaSeconds*/);

	// After the core ticker: input pre-processors, then widgets or the game.
	static FFrameStage ProcessInput;
	// After the worlds: widget tick, layout and paint.
	static FFrameStage TickWidgets;
	// At the end of the frame, before deferred travel: screenshots.
	static FFrameStage EndOfFrame;
	// When the engine exits, before its game instances shut down: the UI takes its widgets off
	// the screen while the players and worlds they refer to still exist.
	static FFrameStage PreExit;

	static void ResetForTests();
};

// The stretch of a blocking map load in which the game thread does not run frames. A movie player
// shows its loading screen in between; the platform's own hooks rather than PreLoadMap and
// PostLoadMapWithWorld, so that every PreLoadMap listener (which may set the loading screen up)
// has run before it starts, and it has stopped before any PostLoadMapWithWorld listener runs.
struct ENGINE_API FEngineLoadingHooks
{
	DECLARE_MULTICAST_DELEGATE(FLoadStage);

	// Right after PreLoadMap and PreLoadMapWithContext, before the old world is torn down.
	static FLoadStage BlockingLoadStarted;
	// Once the new world has begun play, before PostLoadMapWithWorld. Whoever showed something
	// during the load has finished (joined its thread) when its listener returns.
	static FLoadStage BlockingLoadFinished;
	// Real seconds each blocking load keeps the game thread busy beyond its own work (0 unless a
	// test or a tool sets it): the time a large map would take to read, so that what runs during
	// the load can be seen and measured. Capped at 10 s.
	static double SimulatedBlockingSeconds;

	static void ResetForTests();
};

enum class EGetWorldErrorMode
{
	ReturnNull,
	LogAndReturnNull,
	Assert,
};

// The engine: its world contexts and the frame. GEngine is the one instance in the process; each
// game instance (a server and clients in one process) has its own world context.
//
// One frame (Tick), in this order:
//   1. the core ticker (FTSTicker::GetCoreTicker), paused or not, then background package
//      loads advance (LoadPackageAsync);
//   2. FEngineFrameHooks::ProcessInput: input pre-processors, then widgets or the game;
//   3. every game world's Tick: time, timers (not while paused), actors and components by tick
//      group, player controllers, cameras; then each game instance's own timers;
//   4. FEngineFrameHooks::TickWidgets: widget tick, layout and paint;
//   5. end of frame: FEngineFrameHooks::EndOfFrame (screenshots), deferred travel (LoadMap),
//      and garbage collection at the steady interval (LoadMap collects at every transition).
// FEngineLoop (Engine/EngineLoop.h) advances the clock, FApp's times and GFrameCounter around it.
//
// The first frame after a map load (blocking, at boot or in travel) is not handed the time the load
// took: its delta counts from the end of the load, like any other frame's at most
// FEngineLoopParams::MaxDeltaSeconds; with the fixed step it is the step.
UCLASS(config = Engine, transient)
class ENGINE_API UEngine : public UObject
{
	GENERATED_BODY()

public:
	UEngine();

	virtual void Init();
	// Shuts every game instance down (EndPlay with Quit, players removed, subsystems gone).
	virtual void PreExit();
	virtual void Tick(float DeltaSeconds, bool bIdleMode);

	// World contexts
	FWorldContext& CreateNewWorldContext(EWorldType::Type WorldType);
	void DestroyWorldContext(UWorld* InWorld);
	FWorldContext* GetWorldContextFromWorld(const UWorld* InWorld);
	FWorldContext* GetWorldContextFromGameInstance(const UGameInstance* GameInstance);
	const TArray<TUniquePtr<FWorldContext>>& GetWorldContexts() const { return WorldContexts; }
	UWorld* GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode = EGetWorldErrorMode::ReturnNull) const;
	UWorld* GetWorldFromContextObjectChecked(const UObject* Object) const { return GetWorldFromContextObject(Object, EGetWorldErrorMode::LogAndReturnNull); }

	// Travel
	// Asks for a map change: it happens at the end of a later frame.
	void SetClientTravel(UWorld* InWorld, const TCHAR* NextURL, ETravelType InTravelType);
	// Loads the map of the URL now, in place of the context's world: PreLoadMap, the old world's
	// cleanup (EndPlay, OnWorldCleanup) and destruction, garbage collection, then the new world
	// with its actors and game mode, BeginPlay, PostLoadMapWithWorld. False with Error when the
	// map does not exist (the old world stays).
	virtual bool LoadMap(FWorldContext& WorldContext, FURL URL, FString& Error);
	// Carries out pending travel of every context.
	void TickWorldTravel(FWorldContext& Context, float DeltaSeconds);
	bool IsLoadingMap() const { return bLoadingMap; }
	bool IsInTick() const { return bInTick; }
	// How many maps were loaded (blocking or seamless) since the engine started; the engine loop
	// uses it to keep the load's time out of the next frame.
	int32 GetNumMapLoads() const { return NumMapLoads; }

	// Network and travel failures. The world is null when no world is concerned (a join that
	// failed before its map loaded). A client world that fails is sent back to the default map
	// after the listeners ran.
	DECLARE_MULTICAST_DELEGATE_FourParams(FOnNetworkFailure, UWorld*, UNetDriver*, ENetworkFailure::Type, const FString&);
	DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnTravelFailure, UWorld*, ETravelFailure::Type, const FString&);
	FOnNetworkFailure& OnNetworkFailure() { return NetworkFailureEvent; }
	FOnTravelFailure& OnTravelFailure() { return TravelFailureEvent; }
	void BroadcastNetworkFailure(UWorld* World, UNetDriver* NetDriver, ENetworkFailure::Type FailureType, const FString& ErrorString = TEXT(""));
	void BroadcastTravelFailure(UWorld* InWorld, ETravelFailure::Type FailureType, const FString& ErrorString = TEXT(""));
	virtual void HandleNetworkFailure(UWorld* World, UNetDriver* NetDriver, ENetworkFailure::Type FailureType, const FString& ErrorString);
	virtual void HandleTravelFailure(UWorld* InWorld, ETravelFailure::Type FailureType, const FString& ErrorString);
	// Drops a join on its way, closing its connection.
	void CancelPending(FWorldContext& Context);

	// Game instance class and the default map, read from [/Script/EngineSettings.GameMapsSettings].
	static FString GetGameDefaultMap();
	static UClass* GetGameInstanceClass();

	// Settings of the machine; defined with the game user settings (GameUserSettings.cpp).
	UGameUserSettings* GetGameUserSettings();
	const UGameUserSettings* GetGameUserSettings() const;
	// The audio device every world plays on (implemented with the audio device).
	FAudioDeviceHandle GetMainAudioDevice();

	// Seconds of game-world time between steady garbage collections.
	UPROPERTY(Config)
	float TimeBetweenPurgingPendingKillObjects = 61.1f;

	UPROPERTY(Config)
	float DisplayGamma = 2.2f;

	// The game user settings object (a UGameUserSettings), made on first access by
	// GetGameUserSettings.
	UPROPERTY(Transient)
	TObjectPtr<UObject> GameUserSettings;

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

	// The game's viewport, made and kept alive (rooted) by the UI module when it starts for this
	// engine; null without a UI.
	UGameViewportClient* GameViewport = nullptr;

private:
	TArray<TUniquePtr<FWorldContext>> WorldContexts;
	double TimeSinceLastPurge = 0.0;
	bool LoadMapInternal(FWorldContext& WorldContext, FURL URL, FString& Error, bool bSeamless);
	void TickSeamlessTravel(FWorldContext& Context);
	// Starts joining the server of the URL; false (failure reported) when it cannot start.
	bool BrowseToServer(FWorldContext& Context, const FURL& URL);
	void TickPendingNetGame(FWorldContext& Context, float DeltaSeconds);
	// Back to the default map after a client's connection failed.
	void ReturnToDefaultMap(FWorldContext& Context);

	FOnNetworkFailure NetworkFailureEvent;
	FOnTravelFailure TravelFailureEvent;

	int32 NumMapLoads = 0;
	bool bLoadingMap = false;
	bool bInTick = false;
	int32 NextContextHandle = 0;
};

// The process's engine, null before the engine loop is initialised.
extern ENGINE_API UEngine* GEngine;
