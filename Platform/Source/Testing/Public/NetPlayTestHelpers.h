#pragma once

#include "CoreMinimal.h"
#include "GameTestEngine.h"
#include "Templates/Function.h"

class APlayerController;
class UClass;
class UGameInstance;
class UWorld;

// Several games in one process, as the editor plays a server with clients: each game instance has
// its own world context, world and local player, and every engine frame steps them all (in the
// order they were made, the test engine's own game first).
struct FNetPlayTestHelpers
{
	// Small maps for network scenarios: a menu (the project's default map), a lobby and an
	// arena, all played by the engine's game mode without pawns.
	static const TCHAR* MenuMap;
	static const TCHAR* LobbyMap;
	static const TCHAR* ArenaMap;
	// Lays the three maps into the test project and makes the menu its default map. ExtraText
	// is added to each map (actor sections).
	static void AddMaps(FTestEngineOptions& InOutOptions, const FString& GameModeClass = TEXT("/Script/Engine.GameModeBase"), const FString& ExtraText = FString());

	// A game instance of its own with one local player (named Nickname when given), playing Map
	// standalone. Null when the engine does not run or the map does not load.
	static UGameInstance* CreateGameInstance(const FString& Map, const FString& Nickname = FString(), UClass* GameInstanceClass = nullptr);
	// Asks the game's first player to join the server at 127.0.0.1:Port with the options
	// ("?Name=Ann?Password=x"); the join happens over the next frames.
	static void Join(UGameInstance* Game, int32 Port, const FString& Options = FString());
	// Ticks the engine until Condition holds, at most MaxFrames; whether it held.
	static bool TickUntil(TFunctionRef<bool()> Condition, int32 MaxFrames = 600);

	static UWorld* GetWorld(const UGameInstance* Game);
	static APlayerController* GetPlayerController(const UGameInstance* Game);
	// Whether the game's world is a client world whose player controller exists.
	static bool HasJoined(const UGameInstance* Game);
};

#if __has_include(<gtest/gtest.h>)
#include <unistd.h>

// A listen server (the test engine's own game, on the lobby map) that clients join: each client
// made with AddClient is a game instance of its own.
class FTalmerNetPlayTestBase : public FTalmerGameTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& InOutOptions) override { FNetPlayTestHelpers::AddMaps(InOutOptions); }
	void ConfigureGame(FGameTestOptions& InOutOptions) override
	{
		InOutOptions.Map = FNetPlayTestHelpers::LobbyMap;
		// Test programs run side by side: each listens on a port of its own, so a server travel,
		// which closes the port and opens it again, never finds it taken by another test's server.
		InOutOptions.MapOptions = FString::Printf(TEXT("?listen?Port=%d"), 40000 + (int32)(getpid() % 2500) * 4);
	}

	UWorld* ServerWorld() const { return GetWorld(); }
	int32 ServerPort() const;
	// A new game that joins the server with the options and has joined when this returns (null
	// and a test failure when it did not within the frames).
	UGameInstance* AddClient(const FString& Options = FString(), int32 MaxFrames = 600);
	bool TickUntil(TFunctionRef<bool()> Condition, int32 MaxFrames = 600) { return FNetPlayTestHelpers::TickUntil(Condition, MaxFrames); }
	static UWorld* WorldOf(const UGameInstance* Game) { return FNetPlayTestHelpers::GetWorld(Game); }
	static APlayerController* ControllerOf(const UGameInstance* Game) { return FNetPlayTestHelpers::GetPlayerController(Game); }
	// The server's player controllers of remote players, in login order.
	TArray<APlayerController*> RemoteControllers() const;
};
#endif
