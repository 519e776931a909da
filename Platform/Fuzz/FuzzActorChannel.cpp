// Actor messages from a peer, either way: a listen server with one joined client in the same
// process hands any bunch to the client's side or to the server's, as its first byte picks. A
// refused bunch is what closes a connection, so here it only has to leave both sides standing
// and consistent.
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Net/ActorReplication.h"
#include "NetPlayTestHelpers.h"
#include "TestEngine.h"

#include <cstddef>
#include <cstdint>

namespace
{
	struct FPair
	{
		UGameInstance* ClientGame = nullptr;
		UNetDriver* Server = nullptr;
		UNetConnection* ToClient = nullptr;
		UNetDriver* Client = nullptr;
		UNetConnection* ToServer = nullptr;
	};

	// The client logs in (again) and both sides' ends of its connection are looked up afresh.
	void Join(FPair& Pair)
	{
		UGameInstance* Client = Pair.ClientGame;
		FNetPlayTestHelpers::Join(Client, Pair.Server->GetListenPort(), TEXT("?Name=Fuzz"));
		if (!FNetPlayTestHelpers::TickUntil([Client]
											{ return FNetPlayTestHelpers::HasJoined(Client); }))
		{
			__builtin_trap();
		}
		FGameTestEngine::Get().TickFrames(10);
		Pair.Client = FNetPlayTestHelpers::GetWorld(Client)->GetNetDriver();
		Pair.ToServer = Pair.Client ? Pair.Client->ServerConnection : nullptr;
		Pair.ToClient = nullptr;
		for (UNetConnection* Connection : Pair.Server->ClientConnections)
		{
			if (Connection && !Connection->IsClosingOrClosed())
			{
				Pair.ToClient = Connection;
			}
		}
		if (!Pair.ToServer || !Pair.ToClient || !Pair.Client->GetBunchHandler() || !Pair.Server->GetBunchHandler())
		{
			__builtin_trap();
		}
	}

	FPair Boot()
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
		FPair Pair;
		Pair.Server = FGameTestEngine::Get().GetWorld()->GetNetDriver();
		Pair.ClientGame = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
		Join(Pair);
		return Pair;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	static FPair Pair = Boot();
	static int32 Runs = 0;
	if (Size < 1)
	{
		return 0;
	}
	const bool bToClient = (Data[0] & 1) != 0;
	INetBunchHandler* Handler = bToClient ? Pair.Client->GetBunchHandler() : Pair.Server->GetBunchHandler();
	UNetConnection* From = bToClient ? Pair.ToServer : Pair.ToClient;
	Handler->ReceivedBunch(From, FActorReplication::ChannelIndex, Data + 1, (int32)(Size - 1), true);
	// A refused bunch closes that connection, and a client that cannot read its server leaves it:
	// both are the sound outcome, after which the client goes back to its menu and logs in again.
	if (Pair.ToServer->IsClosingOrClosed() || Pair.ToClient->IsClosingOrClosed())
	{
		UGameInstance* Client = Pair.ClientGame;
		FNetPlayTestHelpers::TickUntil([Client]
									   { return !FNetPlayTestHelpers::HasJoined(Client); });
		FGameTestEngine::Get().TickFrames(2);
		Join(Pair);
		return 0;
	}
	// What the bunches made (copies, calls) runs through frames of both worlds.
	if (++Runs % 64 == 0)
	{
		FGameTestEngine::Get().TickFrames(1);
		FGameTestEngine::Get().CollectGarbage();
		if (FGameTestEngine::Get().GetWorld() == nullptr || FGameTestEngine::Get().GetWorld()->GetNetDriver() != Pair.Server)
		{
			__builtin_trap();
		}
	}
	return 0;
}
