#pragma once

// Players who join the test's server world from game instances of their own over loopback, so
// that they leave the lobby as players do: their connection closes when they quit, and the
// server keeps their player state, inactive.
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerState.h"
#include "NetPlayTestHelpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace TalmerLobbyLeavers
{
	// Where a player plays before joining and after quitting.
	inline const TCHAR* StandaloneMap = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");

	// The server's player state named Name, active or not; null when there is none.
	inline APlayerState* ServerStateNamed(const UWorld* Server, const FString& Name)
	{
		const AGameStateBase* GameState = Server ? Server->GetGameState() : nullptr;
		if (!GameState)
		{
			return nullptr;
		}
		for (APlayerState* State : GameState->PlayerArray)
		{
			if (State && State->GetPlayerName() == Name)
			{
				return State;
			}
		}
		return nullptr;
	}

	// A player named Name on a game of its own, joined to Server (which starts listening, on a
	// port of this test program's own, unless it does already); null and a failure when the
	// join did not happen.
	inline UGameInstance* Join(UWorld* Server, const FString& Name)
	{
		if (!Server->GetNetDriver())
		{
			// Above the ports the other network fixtures take by their process id, so a server of
			// theirs that travels never finds its port taken by this one.
			FURL URL;
			URL.Port = 50000 + (int32)(getpid() % 2000) * 4;
			if (!Server->Listen(URL))
			{
				ADD_FAILURE() << "the server could not listen";
				return nullptr;
			}
		}
		UGameInstance* Client = FNetPlayTestHelpers::CreateGameInstance(StandaloneMap, Name);
		if (!Client)
		{
			ADD_FAILURE() << "no game for " << TCHAR_TO_UTF8(*Name);
			return nullptr;
		}
		FNetPlayTestHelpers::Join(Client, Server->URL.Port, FString::Printf(TEXT("?Name=%s"), *Name));
		const bool bJoined = FNetPlayTestHelpers::TickUntil([&]
															{ return FNetPlayTestHelpers::HasJoined(Client) && ServerStateNamed(Server, Name); });
		EXPECT_TRUE(bJoined) << TCHAR_TO_UTF8(*Name) << " did not join";
		return bJoined ? Client : nullptr;
	}

	// The player quits to a game of its own, which closes its connection.
	inline void Quit(UGameInstance* Client)
	{
		GEngine->SetClientTravel(FNetPlayTestHelpers::GetWorld(Client), StandaloneMap, TRAVEL_Absolute);
	}

	struct FLeaver
	{
		UGameInstance* Game = nullptr;
		APlayerState* OnServer = nullptr;
	};

	// Quits the players and steps until the server has let each of them go.
	inline bool QuitAll(const TArray<FLeaver>& Leavers)
	{
		for (const FLeaver& Leaver : Leavers)
		{
			Quit(Leaver.Game);
		}
		return FNetPlayTestHelpers::TickUntil([&]
											  {
			for (const FLeaver& Leaver : Leavers)
			{
				if (!Leaver.OnServer->IsInactive())
				{
					return false;
				}
			}
			return true; });
	}
}
