#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineBaseTypes.h"
#include "TestEngine.h"

class APlayerController;
class UClass;
class UGameInstance;
class ULocalPlayer;
class UWorld;

// What a game test starts on top of the booted core: the game instance, its local players and
// the first map.
struct FGameTestOptions
{
	// Null: UGameInstance (or the project's GameInstanceClass).
	UClass* GameInstanceClass = nullptr;
	int32 NumLocalPlayers = 1;
	// Long package name of the map to start in; empty starts without a map (no world), "default"
	// the project's GameDefaultMap.
	FString Map;
	FString MapOptions;
	// Mounts the source tree's Plugins/Talmer, so its content (the example maps) is found from the
	// test's throw-away project folder.
	bool bMountTalmerPlugin = true;
	// FEngineLoop::Tick measures each frame on the virtual clock instead of taking the fixed step.
	bool bMeasuredFrames = false;
	// The game runs as a dedicated server (give it no local players and a map with "?listen").
	bool bDedicatedServer = false;
};

// Runs the engine for one test: GEngine, a game instance, players and a map, driven by the full
// engine loop on the virtual clock with the boot options' fixed step.
class FGameTestEngine
{
public:
	static FGameTestEngine& Get();

	bool Start(const FGameTestOptions& InOptions);
	void Stop();
	bool IsRunning() const { return bRunning; }

	void TickFrames(int32 Frames);
	// As many fixed steps as fit into Seconds (at least one for any positive time).
	void TickSeconds(double Seconds);
	void TickOnce(double DeltaSeconds);
	// Ticks until the game instance's world is a different one with that map (at most MaxFrames).
	bool TickUntilMapIs(const FString& LongPackageName, int32 MaxFrames = 60);

	UGameInstance* GetGameInstance() const;
	UWorld* GetWorld() const;
	ULocalPlayer* GetLocalPlayer(int32 Index = 0) const;
	APlayerController* GetPlayerController(int32 Index = 0) const;

	bool IsGamePaused() const;
	ENetMode GetNetMode() const;
	void SetNetMode(ENetMode Mode);

	void CollectGarbage();

private:
	FGameTestOptions Options;
	bool bRunning = false;
};

#if __has_include(<gtest/gtest.h>)
// A test that plays: boots the core (ConfigureOptions) and then the game (ConfigureGame), both
// torn down after the test.
class FTalmerGameTestBase : public FTalmerTestBase
{
protected:
	virtual void ConfigureGame(FGameTestOptions& InOutOptions) {}

	void SetUp() override
	{
		FTalmerTestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		FGameTestOptions GameOptions;
		ConfigureGame(GameOptions);
		ASSERT_TRUE(FGameTestEngine::Get().Start(GameOptions));
	}
	void TearDown() override
	{
		FGameTestEngine::Get().Stop();
		FTalmerTestBase::TearDown();
	}

	FGameTestEngine& Game() { return FGameTestEngine::Get(); }
	void TickFrames(int32 Frames) { Game().TickFrames(Frames); }
	void TickSeconds(double Seconds) { Game().TickSeconds(Seconds); }
	UWorld* GetWorld() const { return FGameTestEngine::Get().GetWorld(); }
	UGameInstance* GetGameInstance() const { return FGameTestEngine::Get().GetGameInstance(); }
	ULocalPlayer* GetLocalPlayer(int32 Index = 0) const { return FGameTestEngine::Get().GetLocalPlayer(Index); }
	APlayerController* GetPlayerController(int32 Index = 0) const { return FGameTestEngine::Get().GetPlayerController(Index); }
	void CollectGarbage() { FGameTestEngine::Get().CollectGarbage(); }
};
#endif
