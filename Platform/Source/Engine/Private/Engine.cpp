/*
 * Runs the engine's frame and moves worlds from map to map. Each world context carries its world,
 * game instance and any travel under way; Tick advances the worlds first and handles travel at the
 * end of the frame. Travel requests are only stored in the context, then TickWorldTravel either
 * opens a connection to a server or loads a map. Local, seamless and joining loads all end in
 * LoadMapInternal, which replaces the old world with the new one. Failures are broadcast, and a
 * client world then queues the default map.
 */
#include "Engine/Engine.h"

#include "Containers/Ticker.h"
#include "CoreGlobals.h"
#include "Engine/AssetLoader.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "MapLoader.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Guid.h"
#include "Misc/PackageName.h"
#include "RendererConsoleVariables.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UObject/Package.h"
#include "UObject/PackageLoading.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <chrono>
#include <thread>

DEFINE_LOG_CATEGORY_STATIC(LogEngine, Log, All);

UEngine* GEngine = nullptr;

FEngineFrameHooks::FFrameStage FEngineFrameHooks::ProcessInput;
FEngineFrameHooks::FFrameStage FEngineFrameHooks::TickWidgets;
FEngineFrameHooks::FFrameStage FEngineFrameHooks::EndOfFrame;
FEngineFrameHooks::FFrameStage FEngineFrameHooks::PreExit;

void FEngineFrameHooks::ResetForTests()
{
	ProcessInput.Clear();
	TickWidgets.Clear();
	EndOfFrame.Clear();
	PreExit.Clear();
}

FCoreUObjectDelegates::FPreLoadMapDelegate FCoreUObjectDelegates::PreLoadMap;
FCoreUObjectDelegates::FPreLoadMapWithContextDelegate FCoreUObjectDelegates::PreLoadMapWithContext;
FCoreUObjectDelegates::FPostLoadMapDelegate FCoreUObjectDelegates::PostLoadMapWithWorld;

void FCoreUObjectDelegates::ResetForTests()
{
	PreLoadMap.Clear();
	PreLoadMapWithContext.Clear();
	PostLoadMapWithWorld.Clear();
}

FEngineLoadingHooks::FLoadStage FEngineLoadingHooks::BlockingLoadStarted;
FEngineLoadingHooks::FLoadStage FEngineLoadingHooks::BlockingLoadFinished;
double FEngineLoadingHooks::SimulatedBlockingSeconds = 0.0;

void FEngineLoadingHooks::ResetForTests()
{
	BlockingLoadStarted.Clear();
	BlockingLoadFinished.Clear();
	SimulatedBlockingSeconds = 0.0;
}

namespace
{
	const TCHAR* GameMapsSettingsSection = TEXT("/Script/EngineSettings.GameMapsSettings");
}

UEngine::UEngine()
{
}

void UEngine::Init()
{
	// Installed before the settings are read, since those come last and may already act on the
	// engine.
	FAssetLoader::Get().InstallHooks();
	RegisterRendererConsoleVariables();
	// Loading the user's settings here puts their stored display mode in force before the first
	// frame, as the engine does at start.
	GetGameUserSettings();
}

FString UEngine::GetGameDefaultMap()
{
	FString Map;
	GConfig->GetString(GameMapsSettingsSection, TEXT("GameDefaultMap"), Map, GEngineIni);
	return Map;
}

UClass* UEngine::GetGameInstanceClass()
{
	FString ClassPath;
	GConfig->GetString(GameMapsSettingsSection, TEXT("GameInstanceClass"), ClassPath, GEngineIni);
	UClass* Class = ClassPath.IsEmpty() ? nullptr : FindClassByPath(ClassPath);
	// A class already in memory is used as found; loading is tried only when the lookup fails. A
	// path that yields no game instance class is logged and replaced by the base class, while an
	// unset path takes the base class silently.
	if (Class == nullptr && !ClassPath.IsEmpty())
	{
		Class = StaticLoadClass(UGameInstance::StaticClass(), nullptr, *ClassPath);
	}
	if (Class == nullptr || !Class->IsChildOf(UGameInstance::StaticClass()))
	{
		if (!ClassPath.IsEmpty())
		{
			UE_LOG(LogEngine, Warning, TEXT("GameInstanceClass %s is not a game instance class; using GameInstance"), *ClassPath);
		}
		Class = UGameInstance::StaticClass();
	}
	return Class;
}

FWorldContext& UEngine::CreateNewWorldContext(EWorldType::Type WorldType)
{
	TUniquePtr<FWorldContext> Context = MakeUnique<FWorldContext>();
	Context->WorldType = WorldType;
	Context->ContextHandle = FName(*FString::Printf(TEXT("Context_%d"), NextContextHandle++));
	// The context lives on the heap and the array holds only its pointer, so this reference stays
	// valid when later contexts make the array grow. It ends when the context is removed.
	FWorldContext& Result = *Context;
	WorldContexts.Add(std::move(Context));
	return Result;
}

void UEngine::DestroyWorldContext(UWorld* InWorld)
{
	for (int32 Index = WorldContexts.Num() - 1; Index >= 0; --Index)
	{
		// A context owned by a game instance is kept even if its world matches, because the
		// instance goes on to other worlds. Going backwards lets several matches be removed in one
		// pass.
		if (WorldContexts[Index]->World() == InWorld && WorldContexts[Index]->OwningGameInstance == nullptr)
		{
			WorldContexts.RemoveAt(Index);
		}
	}
}

FWorldContext* UEngine::GetWorldContextFromWorld(const UWorld* InWorld)
{
	for (const TUniquePtr<FWorldContext>& Context : WorldContexts)
	{
		if (InWorld && Context->World() == InWorld)
		{
			return Context.get();
		}
	}
	return nullptr;
}

FWorldContext* UEngine::GetWorldContextFromGameInstance(const UGameInstance* GameInstance)
{
	for (const TUniquePtr<FWorldContext>& Context : WorldContexts)
	{
		if (GameInstance && Context->OwningGameInstance == GameInstance)
		{
			return Context.get();
		}
	}
	return nullptr;
}

UWorld* UEngine::GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode) const
{
	if (Object == nullptr)
	{
		if (ErrorMode != EGetWorldErrorMode::ReturnNull)
		{
			UE_LOG(LogEngine, Warning, TEXT("GetWorldFromContextObject: no context object"));
		}
		return nullptr;
	}
	UWorld* World = Object->GetWorld();
	if (World == nullptr && ErrorMode != EGetWorldErrorMode::ReturnNull)
	{
		UE_LOG(LogEngine, Warning, TEXT("GetWorldFromContextObject: %s has no world"), *Object->GetName());
	}
	return World;
}

void UEngine::SetClientTravel(UWorld* InWorld, const TCHAR* NextURL, ETravelType InTravelType)
{
	FWorldContext* Context = GetWorldContextFromWorld(InWorld);
	if (Context == nullptr || NextURL == nullptr)
	{
		return;
	}
	// A context holds one request, so a second call before it is carried out replaces the first.
	Context->TravelURL = NextURL;
	Context->TravelType = InTravelType;
	// Asked for during a frame: carried out at the end of a later one. Asked for between frames:
	// at the end of the next one.
	Context->TravelRequestFrame = bInTick ? GFrameCounter : ~(uint64)0;
}

void UEngine::TickSeamlessTravel(FWorldContext& Context)
{
	FSeamlessTravelHandler& Travel = Context.SeamlessTravel;
	UWorld* World = Context.World();
	// Travel asked for in this very frame waits for a later one, so the code that asked can finish
	// its frame in the old world.
	if (!Travel.IsInTransition() || Travel.RequestFrame == GFrameCounter)
	{
		return;
	}
	if (World == nullptr)
	{
		Travel.Stage = FSeamlessTravelHandler::EStage::Idle;
		return;
	}
	if (Travel.Stage == FSeamlessTravelHandler::EStage::Started)
	{
		// Set before the load is requested, because the callback accepts only a context in the
		// Loading stage.
		Travel.Stage = FSeamlessTravelHandler::EStage::Loading;
		FWorldDelegates::OnSeamlessTravelTransition.Broadcast(World);
		const FName Handle = Context.ContextHandle;
		// The context may be gone when the package arrives; it is looked up again by its handle.
		LoadPackageAsync(Travel.PendingTravelURL.Map, FLoadPackageAsyncDelegate::CreateLambda([Handle](const FName&, UPackage* Package, EAsyncLoadingResult::Type Result)
																							  {
			if (!GEngine)
			{
				return;
			}
			for (const TUniquePtr<FWorldContext>& Each : GEngine->GetWorldContexts())
			{
				// A blocking load started in the meantime has put the stage back to Idle, so a
				// package that arrives late is ignored here.
				if (Each->ContextHandle == Handle && Each->SeamlessTravel.Stage == FSeamlessTravelHandler::EStage::Loading)
				{
					Each->SeamlessTravel.Stage = FSeamlessTravelHandler::EStage::Loaded;
					Each->SeamlessTravel.bLoadSucceeded = Package != nullptr && Result == EAsyncLoadingResult::Succeeded;
				}
			} }));
		return;
	}
	if (Travel.Stage != FSeamlessTravelHandler::EStage::Loaded)
	{
		return;
	}
	const FURL URL = Travel.PendingTravelURL;
	const bool bSucceeded = Travel.bLoadSucceeded;
	// Back to Idle before loading, so that a failed travel is not tried again each frame. The URL
	// and the result were copied first because the handler is free for a new travel from here on.
	Travel.Stage = FSeamlessTravelHandler::EStage::Idle;
	FString Error;
	if (!bSucceeded)
	{
		Context.LastError = FString::Printf(TEXT("Failed to load package '%s'"), *URL.Map);
		UE_LOG(LogEngine, Warning, TEXT("Seamless travel to %s failed: %s"), *URL.ToStringForLog(), *Context.LastError);
	}
	else if (!LoadMapInternal(Context, URL, Error, true))
	{
		Context.LastError = Error;
		UE_LOG(LogEngine, Warning, TEXT("Seamless travel to %s failed: %s"), *URL.ToStringForLog(), *Error);
	}
}

void UEngine::BroadcastNetworkFailure(UWorld* World, UNetDriver* NetDriver, ENetworkFailure::Type FailureType, const FString& ErrorString)
{
	UE_LOG(LogEngine, Warning, TEXT("Network failure %s: %s"), ENetworkFailure::ToString(FailureType), *ErrorString);
	// Listeners run before the engine's own handling. For a client world that handling queues the
	// default map, which takes the place of a travel a listener has just requested.
	NetworkFailureEvent.Broadcast(World, NetDriver, FailureType, ErrorString);
	HandleNetworkFailure(World, NetDriver, FailureType, ErrorString);
}

void UEngine::BroadcastTravelFailure(UWorld* InWorld, ETravelFailure::Type FailureType, const FString& ErrorString)
{
	UE_LOG(LogEngine, Warning, TEXT("Travel failure %s: %s"), ETravelFailure::ToString(FailureType), *ErrorString);
	TravelFailureEvent.Broadcast(InWorld, FailureType, ErrorString);
	HandleTravelFailure(InWorld, FailureType, ErrorString);
}

void UEngine::HandleNetworkFailure(UWorld* World, UNetDriver* NetDriver, ENetworkFailure::Type FailureType, const FString& ErrorString)
{
	// A client that lost its server has nothing left to play: back to the default map. A server
	// keeps playing when one of its clients fails.
	if (World && World->GetNetMode() == NM_Client)
	{
		if (FWorldContext* Context = GetWorldContextFromWorld(World))
		{
			ReturnToDefaultMap(*Context);
		}
	}
}

void UEngine::HandleTravelFailure(UWorld* InWorld, ETravelFailure::Type FailureType, const FString& ErrorString)
{
	if (InWorld && InWorld->GetNetMode() == NM_Client)
	{
		if (FWorldContext* Context = GetWorldContextFromWorld(InWorld))
		{
			ReturnToDefaultMap(*Context);
		}
	}
}

void UEngine::ReturnToDefaultMap(FWorldContext& Context)
{
	const FString DefaultMap = GetGameDefaultMap();
	if (DefaultMap.IsEmpty())
	{
		return;
	}
	// Only queued, since failures can be reported in the middle of a tick; TickWorldTravel does
	// the loading. A default map of /Game/Maps/Entry gives /Game/Maps/Entry?closed. Without a
	// configured default map the context is left as it is.
	Context.TravelURL = DefaultMap + TEXT("?closed");
	Context.TravelType = TRAVEL_Absolute;
	Context.TravelRequestFrame = bInTick ? GFrameCounter : ~(uint64)0;
}

void UEngine::CancelPending(FWorldContext& Context)
{
	if (UPendingNetGame* Pending = Context.PendingNetGame)
	{
		// Detached from the context before the driver shuts down, so anything the shutdown calls
		// finds no join pending.
		Context.PendingNetGame = nullptr;
		if (Pending->NetDriver)
		{
			Pending->NetDriver->Shutdown();
		}
	}
}

bool UEngine::BrowseToServer(FWorldContext& Context, const FURL& URL)
{
	// One context has at most one join under way; a new one ends the earlier one.
	CancelPending(Context);
	FURL JoinURL = URL;
	ULocalPlayer* Player = Context.OwningGameInstance ? Context.OwningGameInstance->GetFirstGamePlayer() : nullptr;
	// The player's own name travels with the login, as for a local login.
	if (Player && !JoinURL.HasOption(TEXT("Name")))
	{
		const FString Name = Player->GetNickname();
		if (!Name.IsEmpty())
		{
			JoinURL.AddOption(*(FString(TEXT("Name=")) + Name));
		}
	}
	UPendingNetGame* Pending = NewObject<UPendingNetGame>(GetTransientPackage());
	// Without a local player there is no id to send, so a fresh one is made for this join.
	Pending->Initialize(JoinURL, Player ? Player->GetPreferredUniqueNetId() : FGuid::NewGuid().ToString());
	// Stored before the driver is created, so the failure path below can shut it down through
	// CancelPending. From here on the context's reference also keeps the object from being
	// collected.
	Context.PendingNetGame = Pending;
	if (!Pending->InitNetDriver())
	{
		const FString Error = Pending->ConnectionError;
		CancelPending(Context);
		BroadcastTravelFailure(Context.World(), ETravelFailure::PendingNetGameCreateFailure, Error);
		return false;
	}
	return true;
}

void UEngine::TickPendingNetGame(FWorldContext& Context, float DeltaSeconds)
{
	UPendingNetGame* Pending = Context.PendingNetGame;
	if (Pending == nullptr)
	{
		return;
	}
	Pending->Tick(DeltaSeconds);
	// The tick may have cancelled this join or started another; the old pointer must not be used
	// then.
	if (Context.PendingNetGame != Pending)
	{
		return;
	}
	if (!Pending->ConnectionError.IsEmpty())
	{
		// Error and driver are taken out first, because CancelPending drops the context's
		// reference to the pending game while the broadcast still needs both.
		const FString Error = Pending->ConnectionError;
		UNetDriver* Driver = Pending->NetDriver;
		CancelPending(Context);
		// No world of this game is concerned: the one it plays stays.
		BroadcastNetworkFailure(nullptr, Driver, ENetworkFailure::PendingConnectionFailure, Error);
		// Unless it is the client world of a server it already left (told to travel, it was
		// logging in again): nothing is left to play there.
		UWorld* Left = Context.World();
		UNetDriver* LeftDriver = Left ? Left->GetNetDriver() : nullptr;
		// The default map is queued only if listeners started neither a new join nor another
		// travel, and the client world's own server connection is missing or closing. A live
		// connection means the game there can go on.
		if (Context.PendingNetGame == nullptr && Context.TravelURL.IsEmpty() && Left && Left->GetNetMode() == NM_Client && LeftDriver && (!LeftDriver->ServerConnection || LeftDriver->ServerConnection->IsClosingOrClosed()))
		{
			ReturnToDefaultMap(Context);
		}
		return;
	}
	if (Pending->bSuccessfullyConnected && !Pending->bSentJoinRequest)
	{
		FURL MapURL = Pending->URL;
		// The server decides the map: its welcome replaces the map part of the URL, and the
		// options stay as requested.
		MapURL.Map = Pending->WelcomeMap;
		FString Error;
		// A successful load sends the join and clears PendingNetGame, so this branch runs once per
		// join. A failed one drops the connection as well.
		if (!LoadMap(Context, MapURL, Error))
		{
			CancelPending(Context);
			BroadcastTravelFailure(Context.World(), ETravelFailure::LoadMapFailure, Error);
		}
	}
}

void UEngine::TickWorldTravel(FWorldContext& Context, float DeltaSeconds)
{
	// Seamless travel and joins come first; either may load a map or queue a new travel before the
	// stored URL is looked at.
	TickSeamlessTravel(Context);
	TickPendingNetGame(Context, DeltaSeconds);
	if (Context.TravelURL.IsEmpty())
	{
		return;
	}
	if (Context.TravelRequestFrame == GFrameCounter)
	{
		return;
	}
	FURL NewURL(Context.TravelURL);
	if (Context.TravelType == TRAVEL_Relative)
	{
		// Relative travel keeps the options of the map being left unless the new URL sets them.
		for (const FString& Option : Context.LastURL.Op)
		{
			// Compares by key, the part before the equals sign. Leaving a map with Name=A and
			// listen for Map2?Name=B keeps Name=B and adds listen. An option with no equals sign
			// is its own key.
			const int32 Equals = Option.Find(TEXT("="));
			const FString Key = Equals == INDEX_NONE ? Option : Option.Left(Equals);
			if (!NewURL.HasOption(*Key))
			{
				NewURL.Op.Add(Option);
			}
		}
	}
	// Cleared before the travel starts, so a request queued by a failure handler on the way
	// survives for a later frame.
	Context.TravelURL.Empty();
	if (NewURL.HasHost())
	{
		BrowseToServer(Context, NewURL);
		return;
	}
	// A local map ends any join under way; otherwise its welcome would later replace this map.
	CancelPending(Context);
	FString Error;
	if (!LoadMap(Context, NewURL, Error))
	{
		Context.LastError = Error;
		UE_LOG(LogEngine, Warning, TEXT("Travel to %s failed: %s"), *NewURL.ToStringForLog(), *Error);
		BroadcastTravelFailure(Context.World(), ETravelFailure::PackageMissing, Error);
	}
}

bool UEngine::LoadMap(FWorldContext& WorldContext, FURL URL, FString& Error)
{
	return LoadMapInternal(WorldContext, URL, Error, false);
}

bool UEngine::LoadMapInternal(FWorldContext& WorldContext, FURL URL, FString& Error, bool bSeamless)
{
	Error.Empty();
	// Loading runs delegates and game code that may ask for another map; such a nested request
	// fails with an error instead of tearing down the world being built.
	if (bLoadingMap)
	{
		Error = TEXT("A map is already being loaded");
		return false;
	}
	// Drops the object part: /Game/Maps/Arena.Arena becomes /Game/Maps/Arena. A short name such as
	// Arena is then searched for on disk.
	FString MapName = FPackageName::ObjectPathToPackageName(URL.Map);
	if (FPackageName::IsShortPackageName(MapName))
	{
		FString LongName;
		if (!FPackageName::SearchForPackageOnDisk(MapName, &LongName))
		{
			Error = FString::Printf(TEXT("Failed to find map '%s'"), *URL.Map);
			return false;
		}
		MapName = LongName;
	}
	FString Filename;
	// The name, the file and its map extension are checked before anything changes, so a failure
	// up to here leaves the current world running.
	if (!FPackageName::IsValidLongPackageName(MapName) || !FPackageName::DoesPackageExist(MapName, &Filename) || !Filename.EndsWith(FPackageName::GetMapPackageExtension()) ||
		IsPackageLoadFailingForTests(FName(*MapName)))
	{
		Error = FString::Printf(TEXT("Failed to load package '%s'"), *MapName);
		return false;
	}
	// The long name goes on in the URL and ends up in LastURL.
	URL.Map = MapName;

	bLoadingMap = true;
	// Outstanding loads finish while the old world still exists. The flag is already set, so a
	// completion callback that asks for a map is turned away.
	FlushAsyncLoading();
	// A map preloaded in the background and still in memory is used as it was read; otherwise the
	// file is read now, before the old world goes, so a broken file leaves it be.
	FMapContent Map;
	// A weak pointer on purpose: it doesn't keep the package alive, and it shows after the
	// collection below whether something else did.
	TWeakObjectPtr<UPackage> ResidentPackage;
	const bool bResident = FMapLoader::FindResidentMap(MapName, Map, ResidentPackage);
	if (!bResident && !FMapLoader::ReadMapFile(Filename, Map, Error))
	{
		bLoadingMap = false;
		return false;
	}
	if (!bSeamless)
	{
		// A blocking load wins over a seamless travel still on its way: the world it would have
		// replaced is going now.
		WorldContext.SeamlessTravel.Stage = FSeamlessTravelHandler::EStage::Idle;
		FCoreUObjectDelegates::PreLoadMap.Broadcast(MapName);
		FCoreUObjectDelegates::PreLoadMapWithContext.Broadcast(WorldContext, MapName);
		FEngineLoadingHooks::BlockingLoadStarted.Broadcast();
		if (FEngineLoadingHooks::SimulatedBlockingSeconds > 0.0)
		{
			// The pause is capped at 10 seconds, so a setting of 30 waits 10.
			std::this_thread::sleep_for(std::chrono::duration<double>(FMath::Min(FEngineLoadingHooks::SimulatedBlockingSeconds, 10.0)));
		}
	}

	// A join whose server has welcomed it: the map becomes a client world on that connection.
	UPendingNetGame* Joining = WorldContext.PendingNetGame && WorldContext.PendingNetGame->bSuccessfullyConnected && !WorldContext.PendingNetGame->bSentJoinRequest ? WorldContext.PendingNetGame : nullptr;
	UGameInstance* GameInstance = WorldContext.OwningGameInstance;
	if (UWorld* OldWorld = WorldContext.World())
	{
		if (GameInstance)
		{
			for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
			{
				if (Player)
				{
					// The controllers belong to the world about to be destroyed, and the players
					// outlive it; clearing the pointers first leaves none to a dead controller.
					Player->PlayerController = nullptr;
				}
			}
		}
		OldWorld->CleanupWorld(false, true);
		OldWorld->DestroyWorld(false);
		// The context must release the world before the collection, since AddReferencedObjects
		// would otherwise keep it alive. A pending join stays referenced there and survives.
		WorldContext.SetCurrentWorld(nullptr);
		CollectGarbage(RF_Standalone, true);
	}

	// The package that was kept in memory (a reference held it through the collection above)
	// becomes the new world's. One that nothing held went with the collection and is read again.
	UWorld* NewWorld = nullptr;
	// A map read from file above goes straight on. A resident one does so only if its package
	// survived the collection; if not, the file is read again, and a failure there leaves NewWorld
	// null.
	if (!bResident || ResidentPackage.IsValid() || FMapLoader::ReadMapFile(Filename, Map, Error))
	{
		NewWorld = UWorld::CreateWorld(WorldContext.WorldType, false, FName(*MapName), ResidentPackage.Get());
	}
	++NumMapLoads;
	if (NewWorld == nullptr)
	{
		// Released before the broadcasts, so a listener may load another map. The old world is
		// already gone at this point, and the null world in the last broadcast tells listeners
		// that nothing took its place.
		bLoadingMap = false;
		if (Error.IsEmpty())
		{
			Error = TEXT("Could not create the world");
		}
		if (!bSeamless)
		{
			FEngineLoadingHooks::BlockingLoadFinished.Broadcast();
		}
		FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(nullptr);
		return false;
	}
	NewWorld->SetGameInstance(GameInstance);
	WorldContext.SetCurrentWorld(NewWorld);
	if (Joining)
	{
		// Net mode and driver are set before InitWorld and the actors, so code running from there
		// on already sees a client world.
		NewWorld->SetNetMode(NM_Client);
		NewWorld->SetNetDriver(Joining->NetDriver);
		Joining->NetDriver->SetWorld(NewWorld);
		if (Joining->NetDriver->ServerConnection)
		{
			Joining->NetDriver->ServerConnection->ControllerClassPath = Joining->ControllerClass;
		}
	}
	NewWorld->InitWorld();
	FMapLoader::PopulateWorld(NewWorld, Map);
	// Follows PopulateWorld, so the map's content is in place when the game mode is chosen.
	NewWorld->SetGameMode(URL);
	if (Joining)
	{
		// What the map holds is the server's: a client sees the actors that replicate as
		// proxies of the server's, and keeps authority over the ones only it has.
		TArray<AActor*> MapActors;
		NewWorld->GetActors(MapActors);
		for (AActor* Actor : MapActors)
		{
			if (Actor->GetIsReplicated())
			{
				Actor->SetRole(ROLE_SimulatedProxy);
				Actor->SetRemoteRole(ROLE_Authority);
			}
		}
		// The game state is in place before the first actor arrives (player states join its
		// list as they come); the server's replicated game state then updates this one.
		UClass* StateClass = Joining->GameStateClass.IsEmpty() ? nullptr : FindClassByPath(Joining->GameStateClass);
		if (StateClass == nullptr || !StateClass->IsChildOf(AGameStateBase::StaticClass()))
		{
			StateClass = AGameStateBase::StaticClass();
		}
		if (AGameStateBase* State = Cast<AGameStateBase>(NewWorld->SpawnActor(StateClass, (const FTransform*)nullptr)))
		{
			State->SetRole(ROLE_SimulatedProxy);
			State->SetRemoteRole(ROLE_Authority);
			NewWorld->SetGameState(State);
		}
	}
	// Roles and the client's game state are settled by now, so actors are initialized with their
	// final authority.
	NewWorld->InitializeActorsForPlay(URL);
	// Listen runs only when asked for and not on a joining client; if it fails, the game goes on
	// as a local one. On success each map actor's own replication setting is applied again under
	// the listening world.
	if (URL.HasOption(TEXT("listen")) && !Joining && NewWorld->Listen(URL))
	{
		TArray<AActor*> MapActors;
		NewWorld->GetActors(MapActors);
		for (AActor* Actor : MapActors)
		{
			Actor->SetReplicates(Actor->GetIsReplicated());
		}
	}
	// Local players get their controllers here, before BeginPlay. A joining client skips this, as
	// its controller comes from the server.
	if (GameInstance && !Joining)
	{
		for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
		{
			FString PlayerError;
			if (Player && !Player->SpawnPlayActor(URL.ToString(), PlayerError, NewWorld))
			{
				UE_LOG(LogEngine, Warning, TEXT("Could not spawn a controller for player %d: %s"), Player->GetControllerId(), *PlayerError);
			}
		}
	}
	NewWorld->BeginPlay();
	// Kept so that a later relative travel can inherit the options.
	WorldContext.LastURL = URL;
	if (Joining)
	{
		WorldContext.PendingNetGame = nullptr;
		// Sent once the client world is complete, because the server may answer with actors that
		// need it.
		Joining->SendJoin();
	}
	bLoadingMap = false;
	if (!bSeamless)
	{
		FEngineLoadingHooks::BlockingLoadFinished.Broadcast();
	}
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(NewWorld);
	return true;
}

void UEngine::Tick(float DeltaSeconds, bool bIdleMode)
{
	bInTick = true;
	// 1. Core ticker, paused or not.
	FTSTicker::GetCoreTicker().Tick(DeltaSeconds);
	ProcessAsyncLoading();
	// 2. Input: pre-processors, then widgets or the game.
	FEngineFrameHooks::ProcessInput.Broadcast(DeltaSeconds);
	// 3. Worlds, then each game instance's own timers.
	for (int32 Index = 0; Index < WorldContexts.Num(); ++Index)
	{
		// The count is read anew on each pass, so contexts added by a world's tick are visited in
		// the same frame.
		FWorldContext& Context = *WorldContexts[Index];
		if (UWorld* World = Context.World())
		{
			World->Tick(LEVELTICK_All, DeltaSeconds);
		}
		if (Context.OwningGameInstance)
		{
			Context.OwningGameInstance->GetTimerManager().Tick(DeltaSeconds);
		}
	}
	// 4. Widgets: tick, layout, paint.
	FEngineFrameHooks::TickWidgets.Broadcast(DeltaSeconds);
	// 5. End of frame: screenshots, deferred travel, collection.
	FEngineFrameHooks::EndOfFrame.Broadcast(DeltaSeconds);
	// Travel waits until worlds and widgets are done with the frame, so no world is destroyed
	// while it is ticking.
	for (int32 Index = 0; Index < WorldContexts.Num(); ++Index)
	{
		TickWorldTravel(*WorldContexts[Index], DeltaSeconds);
	}
	TimeSinceLastPurge += DeltaSeconds;
	if (TimeSinceLastPurge >= TimeBetweenPurgingPendingKillObjects)
	{
		TimeSinceLastPurge = 0.0;
		// Standalone objects are kept. Objects in use must be reachable, for worlds through
		// AddReferencedObjects.
		CollectGarbage(RF_Standalone, true);
	}
	bInTick = false;
}

void UEngine::PreExit()
{
	FEngineFrameHooks::PreExit.Broadcast(0.f);
	for (int32 Index = WorldContexts.Num() - 1; Index >= 0; --Index)
	{
		FWorldContext& Context = *WorldContexts[Index];
		CancelPending(Context);
		UWorld* World = Context.World();
		if (World)
		{
			// The order matters: the world is cleaned up while its game instance still works, the
			// instance shuts down next, and the world is destroyed last.
			World->CleanupWorld(true, true);
		}
		if (Context.OwningGameInstance)
		{
			Context.OwningGameInstance->Shutdown();
		}
		if (World)
		{
			World->DestroyWorld(false);
			Context.SetCurrentWorld(nullptr);
		}
	}
	WorldContexts.Empty();
}

void UEngine::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UEngine* This = static_cast<UEngine*>(InThis);
	for (const TUniquePtr<FWorldContext>& Context : This->WorldContexts)
	{
		UWorld* World = Context->World();
		if (World)
		{
			Collector.AddReferencedObject(World, This);
			// World is a local copy of the context's pointer, so whatever the collector leaves in
			// it is stored back.
			Context->SetCurrentWorld(World);
		}
		if (Context->OwningGameInstance)
		{
			Collector.AddReferencedObject(Context->OwningGameInstance, This);
		}
		if (Context->PendingNetGame)
		{
			Collector.AddReferencedObject(Context->PendingNetGame, This);
		}
	}
	Super::AddReferencedObjects(InThis, Collector);
}
