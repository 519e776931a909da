/*
 * Boots, ticks and tears down the engine loop for tests, one run at a time. Start turns the test
 * options into loop parameters and keeps the result of Init in bRunning, which gates ticking, Stop
 * and the lookups that lead from the game instance to the player controller; with nothing running
 * these give null, false or standalone. The first Get also registers a boot stage through which
 * the core harness can stop the engine and collect garbage.
 */
#include "GameTestEngine.h"

#include "ShaderCompiler.h"

#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "Interfaces/IPluginManager.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/EngineMediaTestReset.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UObject/PackageLoading.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <algorithm>

#ifndef TALMER_SOURCE_DIR
#define TALMER_SOURCE_DIR "."
#endif

namespace
{
	// Registered once: the core harness calls these at its own shutdown and collection.
	struct FGameBootStageRegistrar
	{
		FGameBootStageRegistrar()
		{
			FTestEngine::FBootStage Stage;
			Stage.Order = 100;
			Stage.Startup = [] {};
			Stage.Shutdown = []
			{ FGameTestEngine::Get().Stop(); };
			Stage.CollectGarbage = []
			{ ::CollectGarbage(RF_Standalone, true); };
			FTestEngine::RegisterBootStage(Stage);
		}
	};
}

FGameTestEngine& FGameTestEngine::Get()
{
	// A function static is constructed on the first call only, so the stage is registered once
	// however often Get runs.
	static FGameBootStageRegistrar Registrar;
	static FGameTestEngine Instance;
	return Instance;
}

bool FGameTestEngine::Start(const FGameTestOptions& InOptions)
{
	if (bRunning)
	{
		Stop();
	}
	ResetEngineMediaForTests();
	Options = InOptions;
	// Looked up first, so a later Start that already finds the plugin does not register it again.
	if (Options.bMountTalmerPlugin && !IPluginManager::Get().FindPlugin(TEXT("Talmer")).IsValid())
	{
		IPluginManager::Get().RegisterPluginForTests(TEXT("Talmer"), FString(TALMER_SOURCE_DIR) + TEXT("/Plugins/Talmer"));
	}
	FEngineLoopParams Params;
	Params.GameInstanceClass = Options.GameInstanceClass;
	Params.NumLocalPlayers = Options.NumLocalPlayers;
	// An empty option becomes "none", "default" in any letter case becomes an empty string, and
	// any other map name passes through unchanged.
	Params.Map = Options.Map.IsEmpty() ? FString(TEXT("none")) : (Options.Map.Equals(TEXT("default"), ESearchCase::IgnoreCase) ? FString() : Options.Map);
	Params.MapOptions = Options.MapOptions;
	Params.bDedicatedServer = Options.bDedicatedServer;
	Params.bFixedStep = !Options.bMeasuredFrames;
	Params.FixedStep = FTestEngine::Get().IsBooted() ? FTestEngine::Get().GetOptions().FixedStep : 1.0 / 60.0;
	bRunning = FEngineLoop::Get().Init(Params);
	return bRunning;
}

void FGameTestEngine::Stop()
{
	if (!bRunning)
	{
		return;
	}
	// Cleared before Exit, so a nested Stop returns at once and GetWorld gives null while the loop
	// shuts down.
	bRunning = false;
	FEngineLoop::Get().Exit();
	// These resets follow Exit, so whatever they clear is still in place while the loop shuts
	// down.
	FCoreUObjectDelegates::ResetForTests();
	FWorldDelegates::ResetForTests();
	FGameModeEvents::ResetForTests();
	FEngineFrameHooks::ResetForTests();
	FEngineLoadingHooks::ResetForTests();
	GShaderCompilingManager->SetNumRemainingJobsForTests(0);
}

void FGameTestEngine::TickOnce(double DeltaSeconds)
{
	if (bRunning)
	{
		FEngineLoop::Get().TickWithDelta(DeltaSeconds);
	}
}

void FGameTestEngine::TickFrames(int32 Frames)
{
	const double Step = FEngineLoop::Get().GetParams().FixedStep;
	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		TickOnce(Step);
	}
}

void FGameTestEngine::TickSeconds(double Seconds)
{
	if (Seconds <= 0.0)
	{
		return;
	}
	const double Step = FEngineLoop::Get().GetParams().FixedStep;
	// Rounds to the nearest whole frame, but ticks at least one: with a step of 1/60, 0.1 seconds
	// gives 6 frames, and 0.001 seconds would round to 0 and gives 1.
	TickFrames(std::max(1, (int32)(Seconds / Step + 0.5)));
}

bool FGameTestEngine::TickUntilMapIs(const FString& LongPackageName, int32 MaxFrames)
{
	// A new world may reuse the old one's memory, so the old one is followed weakly.
	const TWeakObjectPtr<UWorld> Before(GetWorld());
	for (int32 Frame = 0; Frame < MaxFrames; ++Frame)
	{
		TickFrames(1);
		UWorld* Now = GetWorld();
		// The world that was open at the call never counts, even if it already has the wanted
		// name, so reloading the same map is waited for properly.
		if (Now && (!Before.IsValid() || Before.Get() != Now) && Now->GetMapName().Equals(LongPackageName, ESearchCase::IgnoreCase))
		{
			return true;
		}
	}
	return false;
}

UGameInstance* FGameTestEngine::GetGameInstance() const
{
	return bRunning ? FEngineLoop::Get().GetGameInstance() : nullptr;
}

UWorld* FGameTestEngine::GetWorld() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetWorld() : nullptr;
}

ULocalPlayer* FGameTestEngine::GetLocalPlayer(int32 Index) const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetLocalPlayerByIndex(Index) : nullptr;
}

APlayerController* FGameTestEngine::GetPlayerController(int32 Index) const
{
	ULocalPlayer* Player = GetLocalPlayer(Index);
	return Player ? Player->GetPlayerController(GetWorld()) : nullptr;
}

bool FGameTestEngine::IsGamePaused() const
{
	UWorld* World = GetWorld();
	return World && World->IsPaused();
}

ENetMode FGameTestEngine::GetNetMode() const
{
	UWorld* World = GetWorld();
	return World ? World->GetNetMode() : NM_Standalone;
}

void FGameTestEngine::SetNetMode(ENetMode Mode)
{
	if (UWorld* World = GetWorld())
	{
		World->SetNetMode(Mode);
	}
}

void FGameTestEngine::CollectGarbage()
{
	::CollectGarbage(RF_Standalone, true);
}
