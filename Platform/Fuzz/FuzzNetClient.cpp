// A server may send a client any packets in any order: the client's side of a connection fed them
// must read them, or leave that server and end up back at its menu, never crash or hang. The
// client is either logging in (to a listener that accepts the connection and says nothing, so
// that only the fuzzed packets speak for the server) or has joined a real listen server, as the
// input's first byte picks; the rest is a run of packets, each a lane byte, a 16-bit length and
// its bytes.
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/NetConnection.h"
#include "Engine/NetDriver.h"
#include "Engine/PendingNetGame.h"
#include "Engine/World.h"
#include "FuzzListenServer.h"
#include "GameTestEngine.h"
#include "NetPlayTestHelpers.h"
#include "NetTransport.h"
#include "TestEngine.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{
	struct FClient
	{
		UGameInstance* Game = nullptr;
		UNetDriver* Server = nullptr;
		// The quiet server: connections to it stay open, and nothing it would say is sent.
		FNetTransport Quiet;
		TArray<FNetTransportEvent> QuietEvents;
		TArray<uint32> QuietPeers;
	};

	FWorldContext* ContextOf(const FClient& Client)
	{
		return GEngine ? GEngine->GetWorldContextFromGameInstance(Client.Game) : nullptr;
	}

	// The client's link to the server it is joining or has joined (null when there is none).
	UNetConnection* LinkOf(const FClient& Client)
	{
		const FWorldContext* Context = ContextOf(Client);
		if (Context && Context->PendingNetGame && Context->PendingNetGame->NetDriver)
		{
			return Context->PendingNetGame->NetDriver->ServerConnection;
		}
		UWorld* World = FNetPlayTestHelpers::GetWorld(Client.Game);
		UNetDriver* Driver = World ? World->GetNetDriver() : nullptr;
		return Driver && !Driver->IsServer() ? Driver->ServerConnection.Get() : nullptr;
	}

	bool IsLive(const FClient& Client)
	{
		UNetConnection* Link = LinkOf(Client);
		return Link && !Link->IsClosingOrClosed();
	}

	bool Tick(FClient& Client, TFunctionRef<bool()> Condition, int32 MaxFrames)
	{
		return FNetPlayTestHelpers::TickUntil([&]
											  {
				Client.QuietEvents.Reset();
				Client.Quiet.Service(Client.QuietEvents);
				for (const FNetTransportEvent& Event : Client.QuietEvents)
				{
					if (Event.Type == ENetTransportEventType::Connected)
					{
						Client.QuietPeers.Add(Event.PeerId);
					}
				}
				return Condition(); },
											  MaxFrames);
	}

	bool IsAtMenu(const FClient& Client)
	{
		const FWorldContext* Context = ContextOf(Client);
		const UWorld* World = FNetPlayTestHelpers::GetWorld(Client.Game);
		return Context && !Context->PendingNetGame && World && World->GetNetMode() == NM_Standalone && World->GetMapName() == FNetPlayTestHelpers::MenuMap;
	}

	// What a harness failure was stuck on, for whoever reads the crash report.
	[[noreturn]] void Stuck(const FClient& Client, const char* What)
	{
		const FWorldContext* Context = ContextOf(Client);
		const UPendingNetGame* Pending = Context ? Context->PendingNetGame : nullptr;
		const UWorld* World = FNetPlayTestHelpers::GetWorld(Client.Game);
		fprintf(stderr, "Stuck %s: world %s (net mode %d), pending %s (connected %d, error '%s'), link %s, server connections %d\n", What,
				World ? TCHAR_TO_UTF8(*World->GetMapName()) : "none", World ? (int)World->GetNetMode() : -1, Pending ? "yes" : "no",
				Pending ? (int)Pending->bSuccessfullyConnected : 0, Pending ? TCHAR_TO_UTF8(*Pending->ConnectionError) : "",
				LinkOf(Client) ? (LinkOf(Client)->IsClosingOrClosed() ? "closed" : "open") : "none", Client.Server->ClientConnections.Num());
		for (const UNetConnection* Connection : Client.Server->ClientConnections)
		{
			fprintf(stderr, "  server connection state %d: %s\n", Connection ? (int)Connection->GetConnectionState() : -1, Connection ? TCHAR_TO_UTF8(*Connection->Describe()) : "");
		}
		__builtin_trap();
	}

	void BackToMenu(FClient& Client)
	{
		if (!IsAtMenu(Client))
		{
			GEngine->SetClientTravel(FNetPlayTestHelpers::GetWorld(Client.Game), FNetPlayTestHelpers::MenuMap, TRAVEL_Absolute);
		}
		if (!Tick(
				Client, [&]
				{ return IsAtMenu(Client); },
				600))
		{
			__builtin_trap();
		}
	}

	// A client that left after garbage from its server closes its end without waiting, and the
	// server would hear of it only when the peer times out, seconds later: at the rate inputs
	// come, the server's places would all be held by clients that left. The server lets them go
	// here, as it would once they timed out.
	void ForgetLeftClients(FClient& Client)
	{
		const TArray<TObjectPtr<UNetConnection>> Connections = Client.Server->ClientConnections;
		for (UNetConnection* Connection : Connections)
		{
			if (Connection && !Connection->IsClosingOrClosed())
			{
				Connection->Close();
			}
		}
		for (uint32 Peer : Client.QuietPeers)
		{
			Client.Quiet.Disconnect(Peer, 1, true);
		}
		Client.QuietPeers.Reset();
	}

	// Starts afresh in the phase asked for: logged in to the quiet server and waiting for its
	// welcome, or joined to the real one.
	void Enter(FClient& Client, bool bJoined)
	{
		BackToMenu(Client);
		ForgetLeftClients(Client);
		if (bJoined)
		{
			FNetPlayTestHelpers::Join(Client.Game, Client.Server->GetListenPort(), TEXT("?Name=Fuzz"));
			if (!Tick(
					Client, [&]
					{ return FNetPlayTestHelpers::HasJoined(Client.Game); },
					600))
			{
				Stuck(Client, "joining the server");
			}
			return;
		}
		FNetPlayTestHelpers::Join(Client.Game, Client.Quiet.GetBoundPort(), TEXT("?Name=Fuzz"));
		bool bLoggedIn = false;
		if (!Tick(
				Client, [&]
				{
				for (const FNetTransportEvent& Event : Client.QuietEvents)
				{
					bLoggedIn |= Event.Type == ENetTransportEventType::Received;
				}
				return bLoggedIn && IsLive(Client); },
				600))
		{
			Stuck(Client, "logging in to the quiet server");
		}
	}

	FClient* Boot()
	{
		UNetDriver* Server = BootFuzzListenServer();
		FClient* Client = new FClient();
		Client->Server = Server;
		Client->Game = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
		if (Client->Server == nullptr || Client->Game == nullptr || !Client->Quiet.Listen(0, 64))
		{
			__builtin_trap();
		}
		return Client;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	static FClient* Client = Boot();
	static int32 Runs = 0;
	if (Size < 1)
	{
		return 0;
	}
	const bool bJoined = (Data[0] & 1) != 0;
	const bool bInPhase = IsLive(*Client) && FNetPlayTestHelpers::HasJoined(Client->Game) == bJoined && (bJoined || ContextOf(*Client)->PendingNetGame != nullptr);
	if (!bInPhase)
	{
		Enter(*Client, bJoined);
	}
	size_t Pos = 1;
	while (Pos + 3 <= Size && IsLive(*Client))
	{
		UNetConnection* Link = LinkOf(*Client);
		const uint8 Lane = Data[Pos] % ENetLane::Count;
		const size_t Length = Data[Pos + 1] | (Data[Pos + 2] << 8);
		Pos += 3;
		const size_t Take = Length < Size - Pos ? Length : Size - Pos;
		Link->GetDriver()->ReceivedPacket(Link, Lane, Data + Pos, (int32)Take);
		Pos += Take;
	}
	// What the packets set going (a map to load, a travel, a failure) runs through the frames.
	Tick(
		*Client, []
		{ return false; },
		2);
	// A client whose server went wrong must leave it and end at its menu.
	if (!IsLive(*Client) && !Tick(
								*Client, [&]
								{ return IsAtMenu(*Client) || IsLive(*Client); },
								600))
	{
		__builtin_trap();
	}
	if (++Runs % 64 == 0)
	{
		FGameTestEngine::Get().CollectGarbage();
		if (FGameTestEngine::Get().GetWorld() == nullptr || FGameTestEngine::Get().GetWorld()->GetNetDriver() != Client->Server)
		{
			__builtin_trap();
		}
	}
	return 0;
}
