// The listen server the net fuzz targets talk to: the harness booted once per process on the lobby
// map with "?listen". A boot that fails stops the run at once, since every input would then test
// nothing.
#pragma once

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameTestEngine.h"
#include "NetPlayTestHelpers.h"
#include "TestEngine.h"

inline UNetDriver* BootFuzzListenServer()
{
	FTestEngineOptions Options;
	FNetPlayTestHelpers::AddMaps(Options);
	FGameTestOptions Game;
	Game.Map = FNetPlayTestHelpers::LobbyMap;
	Game.MapOptions = TEXT("?listen");
	if (!FTestEngine::Get().Boot(Options) || !FGameTestEngine::Get().Start(Game) || FGameTestEngine::Get().GetWorld() == nullptr)
	{
		__builtin_trap();
	}
	return FGameTestEngine::Get().GetWorld()->GetNetDriver();
}
