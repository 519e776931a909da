// Connections over the loopback address, serviced by hand.
#include "Containers/StringConv.h"
#include "HAL/PlatformTime.h"
#include "NetTransport.h"
#include "Templates/SharedPointer.h"

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
	// Services both ends until Condition holds (a bounded number of rounds, no sleeping).
	template <typename TCondition>
	bool ServiceUntil(FNetTransport& A, FNetTransport& B, TArray<FNetTransportEvent>& EventsA, TArray<FNetTransportEvent>& EventsB, TCondition Condition)
	{
		for (int32 Round = 0; Round < 20000; ++Round)
		{
			A.Service(EventsA);
			B.Service(EventsB);
			if (Condition())
			{
				return true;
			}
		}
		return false;
	}

	bool Has(const TArray<FNetTransportEvent>& Events, ENetTransportEventType Type)
	{
		for (const FNetTransportEvent& Event : Events)
		{
			if (Event.Type == Type)
			{
				return true;
			}
		}
		return false;
	}
}

TEST(FNetTransportTest, ATakenPortMovesTheListenerToTheNextFreeOne)
{
	FNetTransport First;
	ASSERT_TRUE(First.Listen(0, 4));
	const int32 Taken = First.GetBoundPort();
	FNetTransport Second;
	ASSERT_TRUE(Second.Listen(Taken, 4));
	EXPECT_NE(Second.GetBoundPort(), Taken);
	EXPECT_GT(Second.GetBoundPort(), Taken);
	EXPECT_LE(Second.GetBoundPort(), Taken + 32);

	FNetTransport Third;
	EXPECT_FALSE(Third.Listen(Taken, 4, 1)) << "with a single try the taken port is all there is";
	EXPECT_FALSE(Third.Listen(70000, 4));
}

TEST(FNetTransportTest, OnlyTheLoopbackAddressIsEverReached)
{
	FNetTransport Client;
	uint32 Peer = 0;
	for (const TCHAR* Host : {TEXT("10.0.0.1"), TEXT("192.168.1.20"), TEXT("example.org"), TEXT("")})
	{
		EXPECT_FALSE(Client.Connect(Host, 7777, Peer)) << TCHAR_TO_UTF8(Host);
	}
	EXPECT_FALSE(Client.Connect(TEXT("127.0.0.1"), 0, Peer));
	EXPECT_TRUE(Client.Connect(TEXT("localhost"), 7777, Peer));
}

TEST(FNetTransportTest, LanesDeliverInOrderAndACloseComesAfterWhatWasQueued)
{
	FNetTransport Server;
	ASSERT_TRUE(Server.Listen(0, 4));
	FNetTransport Client;
	uint32 ServerPeer = 0;
	ASSERT_TRUE(Client.Connect(TEXT("127.0.0.1"), Server.GetBoundPort(), ServerPeer));
	TArray<FNetTransportEvent> ServerEvents, ClientEvents;
	ASSERT_TRUE(ServiceUntil(Server, Client, ServerEvents, ClientEvents, [&]
							 { return Has(ServerEvents, ENetTransportEventType::Connected) && Has(ClientEvents, ENetTransportEventType::Connected); }));
	const uint32 ClientPeer = ServerEvents[0].PeerId;
	EXPECT_TRUE(Server.GetPeerAddress(ClientPeer).StartsWith(TEXT("127.0.0.1:")));
	ClientEvents.Reset();

	for (uint8 Index = 0; Index < 20; ++Index)
	{
		ASSERT_TRUE(Server.Send(ClientPeer, ENetLane::Reliable, &Index, 1));
	}
	const uint8 Last = 0xff;
	ASSERT_TRUE(Server.Send(ClientPeer, ENetLane::Control, &Last, 1));
	Server.Disconnect(ClientPeer, 7);
	EXPECT_FALSE(Server.Send(ClientPeer, 9, &Last, 1)) << "no such lane";
	ASSERT_TRUE(ServiceUntil(Server, Client, ServerEvents, ClientEvents, [&]
							 { return Has(ClientEvents, ENetTransportEventType::Disconnected); }));

	TArray<uint8> Reliable;
	for (const FNetTransportEvent& Event : ClientEvents)
	{
		if (Event.Type == ENetTransportEventType::Received && Event.Lane == ENetLane::Reliable)
		{
			Reliable.Add(Event.Data[0]);
		}
	}
	ASSERT_EQ(Reliable.Num(), 20);
	for (int32 Index = 0; Index < 20; ++Index)
	{
		EXPECT_EQ(Reliable[Index], Index);
	}
	EXPECT_EQ(ClientEvents.Last().Type, ENetTransportEventType::Disconnected);
	EXPECT_EQ(ClientEvents.Last().Code, 7u);
	EXPECT_FALSE(Client.Send(ServerPeer, ENetLane::Reliable, &Last, 1)) << "the connection is gone";
}

// A listener that goes away right after its last message (a server changing map) must not send a
// disconnect behind it: arriving together, the disconnect makes the client's end drop the message
// before it is ever reported.
TEST(FNetTransportTest, AQuietCloseLeavesTheLastMessageDeliverable)
{
	for (const bool bTellPeers : {false, true})
	{
		SCOPED_TRACE(bTellPeers);
		FNetTransport Server;
		ASSERT_TRUE(Server.Listen(0, 4));
		FNetTransport Client;
		uint32 ServerPeer = 0;
		ASSERT_TRUE(Client.Connect(TEXT("127.0.0.1"), Server.GetBoundPort(), ServerPeer));
		TArray<FNetTransportEvent> ServerEvents, ClientEvents;
		ASSERT_TRUE(ServiceUntil(Server, Client, ServerEvents, ClientEvents, [&]
								 { return Has(ServerEvents, ENetTransportEventType::Connected) && Has(ClientEvents, ENetTransportEventType::Connected); }));
		const uint32 ClientPeer = ServerEvents[0].PeerId;
		ClientEvents.Reset();

		// The client does not service between the message and the close, as when its process is
		// slower than the server's.
		const uint8 Travel = 42;
		ASSERT_TRUE(Server.Send(ClientPeer, ENetLane::Control, &Travel, 1));
		Server.Flush();
		Server.Close(bTellPeers);
		for (int32 Round = 0; Round < 200 && !Has(ClientEvents, ENetTransportEventType::Received); ++Round)
		{
			Client.Service(ClientEvents);
		}
		if (!bTellPeers)
		{
			ASSERT_TRUE(Has(ClientEvents, ENetTransportEventType::Received));
			EXPECT_EQ(ClientEvents[0].Data[0], Travel);
			EXPECT_FALSE(Has(ClientEvents, ENetTransportEventType::Disconnected)) << "the client leaves by itself";
		}
		else if (!Has(ClientEvents, ENetTransportEventType::Received))
		{
			// What a disconnect behind the message can do: the message never arrives.
			EXPECT_TRUE(Has(ClientEvents, ENetTransportEventType::Disconnected));
		}
	}
}

// Two ends on one machine, one reading its socket far less often than the other. Each reports the
// loopback's round trip, and the probes the transport measures it with never show up as traffic:
// every message arrives once, nothing else does. (How long packets wait between two games'
// frames shows in the demo's lobby round, whose processes run on the real clock.)
TEST(FNetTransportTest, TheRoundTripIsTheLoopbacksAndItsProbesAreNoTraffic)
{
	FNetTransport Server;
	ASSERT_TRUE(Server.Listen(0, 4));
	FNetTransport Client;
	uint32 ServerPeer = 0;
	ASSERT_TRUE(Client.Connect(TEXT("127.0.0.1"), Server.GetBoundPort(), ServerPeer));
	TArray<FNetTransportEvent> ServerEvents, ClientEvents;
	ASSERT_TRUE(ServiceUntil(Server, Client, ServerEvents, ClientEvents, [&]
							 { return Has(ServerEvents, ENetTransportEventType::Connected) && Has(ClientEvents, ENetTransportEventType::Connected); }));
	const uint32 ClientPeer = ServerEvents[0].PeerId;
	ServerEvents.Reset();
	ClientEvents.Reset();

	// The server is the slow one: it reads once for every 40 reads of the client.
	int32 Sent = 0;
	for (int32 Round = 0; Round < 4000; ++Round)
	{
		if (Round % 40 == 0)
		{
			const uint8 Byte = (uint8)Sent++;
			ASSERT_TRUE(Server.Send(ClientPeer, ENetLane::Reliable, &Byte, 1));
			ASSERT_TRUE(Client.Send(ServerPeer, ENetLane::Reliable, &Byte, 1));
			Server.Service(ServerEvents);
			Server.Flush();
		}
		Client.Service(ClientEvents);
		Client.Flush();
	}
	for (int32 Round = 0; Round < 200; ++Round)
	{
		Server.Service(ServerEvents);
		Client.Service(ClientEvents);
	}
	EXPECT_LE(Server.GetRoundTripMs(ClientPeer), 2u);
	EXPECT_LE(Client.GetRoundTripMs(ServerPeer), 2u);
	for (const TArray<FNetTransportEvent>* Events : {&ServerEvents, &ClientEvents})
	{
		int32 Received = 0;
		for (const FNetTransportEvent& Event : *Events)
		{
			EXPECT_EQ(Event.Type, ENetTransportEventType::Received);
			EXPECT_EQ(Event.Lane, ENetLane::Reliable);
			Received += Event.Type == ENetTransportEventType::Received ? 1 : 0;
		}
		EXPECT_EQ(Received, Sent) << "every message arrives, and nothing else";
	}
}
namespace
{
	// Peers that speak the library's protocol directly, as a hostile program would: they connect
	// without the listener's cookie, or fetch one and leave the handshake half done.
	struct FRawPeer
	{
		ENetHost* Host = nullptr;
		FRawPeer() { Host = enet_host_create(nullptr, 1, ENetLane::Count, 0, 0); }
		~FRawPeer()
		{
			if (Host)
			{
				enet_host_destroy(Host);
			}
		}
		FRawPeer(const FRawPeer&) = delete;
		FRawPeer& operator=(const FRawPeer&) = delete;

		static ENetAddress To(int32 Port)
		{
			ENetAddress Address;
			enet_address_set_host_ip(&Address, "127.0.0.1");
			Address.port = (enet_uint16)Port;
			return Address;
		}
		// One connect datagram carrying Cookie, never followed up: this host is not serviced again.
		void Connect(int32 Port, uint32 Cookie)
		{
			const ENetAddress Address = To(Port);
			enet_host_connect(Host, &Address, ENetLane::Count, Cookie);
			enet_host_flush(Host);
		}
		// Asks for a cookie the way a client does (16 bytes: magic, nonce, padding) and waits for
		// the answer while the listener is serviced.
		bool FetchCookie(FNetTransport& Listener, uint32& OutCookie)
		{
			uint8 Request[16] = {'T', 'L', 'H', '1', 7, 7, 7, 7};
			ENetBuffer Buffer{Request, sizeof(Request)};
			const ENetAddress Address = To(Listener.GetBoundPort());
			if (enet_socket_send(Host->socket, &Address, &Buffer, 1) != (int)sizeof(Request))
			{
				return false;
			}
			TArray<FNetTransportEvent> Ignored;
			for (int32 Round = 0; Round < 20000; ++Round)
			{
				Listener.Service(Ignored);
				uint8 Answer[64] = {};
				ENetBuffer In{Answer, sizeof(Answer)};
				ENetAddress From;
				if (enet_socket_receive(Host->socket, &From, &In, 1) == 16 && std::memcmp(Answer, "TLC1\x07\x07\x07\x07", 8) == 0)
				{
					std::memcpy(&OutCookie, Answer + 8, 4);
					return true;
				}
			}
			return false;
		}
	};

	// Process time moves only when the test says so, and goes back to real afterwards.
	struct FVirtualClock
	{
		FVirtualClock()
		{
			FPlatformTime::SetVirtualClock(true);
			FPlatformTime::SetVirtualTime(1000.0);
		}
		~FVirtualClock() { FPlatformTime::ResetForTests(); }
	};

	bool Connects(FNetTransport& Listener, FNetTransport& Client, TArray<FNetTransportEvent>& ListenerEvents)
	{
		uint32 Peer = 0;
		TArray<FNetTransportEvent> ClientEvents;
		return Client.Connect(TEXT("127.0.0.1"), Listener.GetBoundPort(), Peer) && ServiceUntil(Listener, Client, ListenerEvents, ClientEvents, [&]
																								{ return Has(ClientEvents, ENetTransportEventType::Connected); });
	}

	int32 CountLines(const TCHAR* Needle)
	{
		int32 Count = 0;
		for (const FString& Line : FLogSink::GetCapturedLines())
		{
			Count += Line.Contains(Needle) ? 1 : 0;
		}
		return Count;
	}
}

TEST(FNetTransportTest, ForgedConnectsAndHalfDoneHandshakesLeaveRoomForRealClients)
{
	FVirtualClock Clock;
	FLogSink::ResetCaptured();
	FLogSink::SetEchoToConsole(false);
	constexpr int32 Slots = 12;
	FNetTransport Listener;
	ASSERT_TRUE(Listener.Listen(0, Slots));
	TArray<FNetTransportEvent> Events;

	// 64 sockets send one connect each without a cookie: once enough to take every slot.
	TArray<TUniquePtr<FRawPeer>> Forged;
	for (int32 Index = 0; Index < 64; ++Index)
	{
		Forged.Add(MakeUnique<FRawPeer>());
		ASSERT_NE(Forged.Last()->Host, nullptr);
		Forged.Last()->Connect(Listener.GetBoundPort(), 0);
	}
	// 12 sockets fetch a real cookie, connect with it and never answer again. One address holds
	// only so many of those, the newest in place of the oldest.
	TArray<TUniquePtr<FRawPeer>> HalfDone;
	for (int32 Index = 0; Index < Slots; ++Index)
	{
		HalfDone.Add(MakeUnique<FRawPeer>());
		uint32 Cookie = 0;
		ASSERT_TRUE(HalfDone.Last()->FetchCookie(Listener, Cookie));
		HalfDone.Last()->Connect(Listener.GetBoundPort(), Cookie);
	}
	for (int32 Round = 0; Round < 100; ++Round)
	{
		Listener.Service(Events);
	}
	EXPECT_FALSE(Has(Events, ENetTransportEventType::Connected)) << "a peer that never finished its handshake is no connection";

	// What is left after the half-done handshakes of one address is free for real clients.
	TArray<TUniquePtr<FNetTransport>> Clients;
	for (int32 Index = 0; Index < Slots - FNetTransport::MaxHalfOpenPerAddress; ++Index)
	{
		Clients.Add(MakeUnique<FNetTransport>());
		ASSERT_TRUE(Connects(Listener, *Clients.Last(), Events)) << "client " << Index;
	}
	// Half-done handshakes are let go after a few seconds, and their slots with them.
	FPlatformTime::AdvanceVirtualTime(FNetTransport::HalfOpenSeconds + 0.5);
	Listener.Service(Events);
	while (Clients.Num() < Slots)
	{
		Clients.Add(MakeUnique<FNetTransport>());
		ASSERT_TRUE(Connects(Listener, *Clients.Last(), Events)) << "client " << Clients.Num();
	}

	// The whole burst is one line, whatever the number of datagrams.
	EXPECT_EQ(CountLines(TEXT("Refused")), 1);
	FLogSink::SetEchoToConsole(true);
}

TEST(FNetTransportTest, ACookieFromBeforeTheListenerReopenedIsStillTaken)
{
	// A server changing map closes its listener and opens it again on the same port; a client
	// that got its cookie from the first one connects to the second.
	FNetTransport First;
	ASSERT_TRUE(First.Listen(0, 4));
	const int32 Port = First.GetBoundPort();
	FNetTransport Client;
	uint32 Peer = 0;
	ASSERT_TRUE(Client.Connect(TEXT("127.0.0.1"), Port, Peer));
	TArray<FNetTransportEvent> Events;
	for (int32 Round = 0; Round < 100; ++Round)
	{
		First.Service(Events);
	}
	First.Close();
	FNetTransport Second;
	ASSERT_TRUE(Second.Listen(Port, 4, 1));
	TArray<FNetTransportEvent> ClientEvents;
	EXPECT_TRUE(ServiceUntil(Second, Client, Events, ClientEvents, [&]
							 { return Has(ClientEvents, ENetTransportEventType::Connected); }));
}

TEST(FNetTransportTest, ClosingTellsAPeerWhoseCloseWasStillWaiting)
{
	FNetTransport Listener;
	ASSERT_TRUE(Listener.Listen(0, 4));
	TArray<FNetTransportEvent> Events;
	auto Client = MakeUnique<FNetTransport>();
	uint32 Peer = 0;
	ASSERT_TRUE(Client->Connect(TEXT("127.0.0.1"), Listener.GetBoundPort(), Peer));
	TArray<FNetTransportEvent> ClientEvents;
	ASSERT_TRUE(ServiceUntil(Listener, *Client, Events, ClientEvents, [&]
							 { return Has(ClientEvents, ENetTransportEventType::Connected) && Has(Events, ENetTransportEventType::Connected); }));
	// Something still unanswered makes the close wait; the transport then goes at once, as a
	// client's does when it leaves a server that sent it garbage.
	const uint8 Byte = 1;
	ASSERT_TRUE(Client->Send(Peer, ENetLane::Reliable, &Byte, 1));
	Client->Disconnect(Peer, 1);
	Client = nullptr;
	Events.Reset();
	bool bHeard = false;
	for (int32 Round = 0; Round < 20000 && !bHeard; ++Round)
	{
		Listener.Service(Events);
		bHeard = Has(Events, ENetTransportEventType::Disconnected);
	}
	EXPECT_TRUE(bHeard) << "the listener would hold the peer until it timed out";
}
