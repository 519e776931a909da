/*
 * Starts, steps and shuts down the engine for the process. Init creates the engine object, a game
 * instance and the local players, then enters the first map; Tick works out how long a frame
 * lasted and passes it to TickWithDelta, which moves the application clock and ticks the engine.
 * Exit undoes Init and lets the garbage collector take what is left. The global GEngine is the
 * shared state, and code here checks it for null because a frame can run without an engine.
 */
#include "Engine/EngineLoop.h"

#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformTime.h"
#include "Misc/App.h"
#include "Misc/Paths.h"
#include "UObject/PackageLoading.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>

DEFINE_LOG_CATEGORY_STATIC(LogInit, Log, All);

FEngineLoop& FEngineLoop::Get()
{
	static FEngineLoop Instance;
	return Instance;
}

void FEngineLoop::RemoveStaleTempFiles()
{
	// A process killed during a save leaves its temporary file next to the target; these are
	// the folders saves and settings are written to.
	const FString Saved = FPaths::ProjectSavedDir();
	const FString Folders[] = {Saved, Saved + TEXT("SaveGames"), Saved + TEXT("Config"), Saved + TEXT("Config/Linux")};
	for (const FString& Folder : Folders)
	{
		const int32 Removed = IFileManager::RemoveStaleTempFiles(*Folder);
		if (Removed > 0)
		{
			UE_LOG(LogInit, Log, TEXT("Removed %d temporary file(s) left by an interrupted write in %s"), Removed, *Folder);
		}
	}
}

// Fails only when the engine or the game instance cannot be created. A map that does not load or a
// player that cannot be made is logged, and startup goes on.
bool FEngineLoop::Init(const FEngineLoopParams& InParams)
{
	// A second Init tears the running engine down first, so two never exist together.
	if (bInitialized)
	{
		Exit();
	}
	Params = InParams;
	// Must come before the first NewObject below.
	InitCoreUObject();
	FApp::SetIsGame(true);
	RemoveStaleTempFiles();

	GEngine = NewObject<UEngine>(GetTransientPackage(), FName(TEXT("GameEngine")));
	if (GEngine == nullptr)
	{
		return false;
	}
	// Nothing else is sure to reference the engine object, so the root set keeps it from garbage
	// collection until Exit takes it out.
	GEngine->AddToRoot();
	GEngine->Init();

	UClass* GameInstanceClass = Params.GameInstanceClass ? Params.GameInstanceClass : UEngine::GetGameInstanceClass();
	// The object is created as a UGameInstance, so a class from outside that family is replaced by
	// the base class.
	if (!GameInstanceClass->IsChildOf(UGameInstance::StaticClass()))
	{
		GameInstanceClass = UGameInstance::StaticClass();
	}
	UGameInstance* GameInstance = NewObject<UGameInstance>(GEngine, GameInstanceClass);
	if (GameInstance == nullptr)
	{
		return false;
	}
	// Creates the world context that the lines below and LoadMap use.
	GameInstance->InitializeStandalone();
	if (GameInstance->GetWorldContext())
	{
		GameInstance->GetWorldContext()->RunAsDedicated = Params.bDedicatedServer;
	}
	// The players exist before the first map so that they log in to it.
	for (int32 Index = 0; Index < Params.NumLocalPlayers; ++Index)
	{
		FString Error;
		// No player controller is asked for, as there is no map yet to spawn it in.
		if (GameInstance->CreateLocalPlayer(Index, Error, false) == nullptr)
		{
			UE_LOG(LogInit, Warning, TEXT("Local player %d: %s"), Index, *Error);
		}
	}

	FString Map = Params.Map;
	// "none" starts without a map, and an empty name lets the game instance choose one. OnStart
	// runs once on each path; StartGameInstance calls it itself.
	if (Map.Equals(TEXT("none"), ESearchCase::IgnoreCase))
	{
		GameInstance->OnStart();
	}
	else if (Map.IsEmpty())
	{
		GameInstance->StartGameInstance();
	}
	else
	{
		FString Error;
		if (!GEngine->LoadMap(*GameInstance->GetWorldContext(), FURL(Map + Params.MapOptions), Error))
		{
			UE_LOG(LogInit, Warning, TEXT("Could not load %s: %s"), *Map, *Error);
		}
		GameInstance->OnStart();
	}
	// Measured from here, so the first frame is not handed the time the first map took.
	LastRealTime = FPlatformTime::Seconds();
	// Current time is set before it is copied to last time, so both start out equal.
	FApp::SetCurrentTime(FPlatformTime::Seconds());
	FApp::UpdateLastTime();
	bInitialized = true;
	return true;
}

UGameInstance* FEngineLoop::GetGameInstance() const
{
	if (GEngine == nullptr)
	{
		return nullptr;
	}
	for (const TUniquePtr<FWorldContext>& Context : GEngine->GetWorldContexts())
	{
		if (Context->OwningGameInstance)
		{
			return Context->OwningGameInstance;
		}
	}
	return nullptr;
}

void FEngineLoop::TickWithDelta(double DeltaSeconds)
{
	// A clock that stepped back must not run the game backwards.
	DeltaSeconds = std::max(0.0, DeltaSeconds);
	if (FPlatformTime::IsVirtualClock())
	{
		// The virtual clock stands still unless moved, so it is advanced before Seconds is read
		// below.
		FPlatformTime::AdvanceVirtualTime(DeltaSeconds);
	}
	FApp::UpdateLastTime();
	FApp::SetCurrentTime(FPlatformTime::Seconds());
	FApp::SetDeltaTime(DeltaSeconds);
	if (GEngine)
	{
		GEngine->Tick((float)DeltaSeconds, false);
	}
	++GFrameCounter;
}

// The fixed step applies only with the virtual clock; otherwise the frame is measured. Returns
// false once an exit has been requested.
bool FEngineLoop::Tick()
{
	double Delta = Params.FixedStep;
	if (!Params.bFixedStep || !FPlatformTime::IsVirtualClock())
	{
		const double Now = FPlatformTime::Seconds();
		// A long stall is cut, not caught up: with a limit of 0.1, a frame of 2.5 seconds counts
		// as 0.1, and the rest is dropped because LastRealTime moves to Now.
		Delta = std::min(Now - LastRealTime, Params.MaxDeltaSeconds);
		LastRealTime = Now;
	}
	const int32 LoadsBefore = GEngine ? GEngine->GetNumMapLoads() : 0;
	TickWithDelta(Delta);
	if (GEngine && GEngine->GetNumMapLoads() != LoadsBefore)
	{
		// The time a map load blocked the game is not replayed: the next frame measures from the
		// end of the load.
		LastRealTime = FPlatformTime::Seconds();
	}
	return !IsEngineExitRequested();
}

// The order matters: the engine shuts down while GEngine is still set, then loses its root and the
// global pointer, so that the collection at the end can free it.
void FEngineLoop::Exit()
{
	if (GEngine)
	{
		GEngine->PreExit();
		GEngine->RemoveFromRoot();
		GEngine->MarkAsGarbage();
		GEngine = nullptr;
	}
	ResetAsyncLoadingForTests();
	CollectGarbage(RF_NoFlags, true);
	bInitialized = false;
}
