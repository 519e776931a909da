// Connections over the loopback address, serviced by hand.
#include "Containers/StringConv.h"
#include "NetTransport.h"

#include <gtest/gtest.h>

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
