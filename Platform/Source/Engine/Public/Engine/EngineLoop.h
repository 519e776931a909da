#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"

class UEngine;
class UGameInstance;

struct FEngineLoopParams
{
	// Null: the class of [/Script/EngineSettings.GameMapsSettings] GameInstanceClass, else
	// UGameInstance.
	UClass* GameInstanceClass = nullptr;
	// Long package name of the first map; empty: GameDefaultMap, then the command line's first
	// non-switch argument when it names a map. "none" boots without a map.
	FString Map;
	FString MapOptions;
	int32 NumLocalPlayers = 1;
	// The first game runs as a dedicated server: a map loaded with "?listen" serves clients
	// without a player of its own.
	bool bDedicatedServer = false;
	// Virtual clock: each frame advances it by FixedStep. Otherwise frames measure real time.
	bool bFixedStep = true;
	double FixedStep = 1.0 / 60.0;
	// Largest real-time step a frame may take (a long stall is not replayed as one huge frame).
	double MaxDeltaSeconds = 0.25;
};

// Drives the engine: boots GEngine and the first game instance, and runs frames. The clock is
// advanced before each frame (fixed step on the virtual clock, or measured real time), FApp's
// current/last/delta times follow it, and GFrameCounter counts frames after each one.
class ENGINE_API FEngineLoop
{
public:
	static FEngineLoop& Get();

	// Creates GEngine and a game instance with the players and browses to the map. The map is
	// loaded (and has begun play) when this returns. First it deletes the temporary files that
	// interrupted writes left in Saved/, Saved/SaveGames and Saved/Config (and its Linux folder).
	bool Init(const FEngineLoopParams& Params);
	// One frame. Returns false once an exit was requested (the frame in which it was requested
	// still completes).
	bool Tick();
	// One frame of exactly DeltaSeconds (the virtual clock is stepped by it).
	void TickWithDelta(double DeltaSeconds);
	// Shuts the game instances and GEngine down; objects are collected.
	void Exit();
	bool IsInitialized() const { return bInitialized; }

	UGameInstance* GetGameInstance() const;
	const FEngineLoopParams& GetParams() const { return Params; }

private:
	static void RemoveStaleTempFiles();

	FEngineLoopParams Params;
	double LastRealTime = 0.0;
	bool bInitialized = false;
};
