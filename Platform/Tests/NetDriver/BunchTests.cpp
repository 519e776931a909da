// The seam the replication layer plugs into: bunches of actor channels between a client and the
// server, and the driver's answer to a bunch the layer refuses.
#include "NetPlayFixture.h"

namespace
{
	// Tests the bunch layer alone by putting a recording handler in place of the replication layer
	// on both sides. The fixture installs a factory that gives each driver such a handler; tests
	// send small text payloads over a connection, tick, and read what the other side's handler
	// stored in these records. The payload "bad" makes the handler refuse, which shows how the
	// driver treats the connection.
	struct FReceivedBunch
	{
		uint32 Channel = 0;
		FString Payload;
		bool bReliable = false;
	};

	// Records what reaches it and refuses a payload of "bad".
	class FRecordingBunchHandler : public INetBunchHandler
	{
	public:
		bool ReceivedBunch(UNetConnection* Connection, uint32 ChannelIndex, const uint8* Data, int32 Num, bool bReliable) override
		{
			// The bytes carry no terminating zero, so the length has to be given.
			const FString Payload(std::string(reinterpret_cast<const char*>(Data), (size_t)Num));
			// Stored before the verdict, so a refused bunch is recorded too.
			Received.Add({ChannelIndex, Payload, bReliable});
			return Payload != TEXT("bad");
		}
		void NotifyConnectionOpen(UNetConnection* Connection) override { ++Opened; }
		void NotifyConnectionClosed(UNetConnection* Connection) override { ++Closed; }

		TArray<FReceivedBunch> Received;
		int32 Opened = 0;
		int32 Closed = 0;
	};

	class FNetBunchTest : public FNetPlayTest
	{
	protected:
		void SetUp() override
		{
			// Set before the base SetUp so that drivers created from there on get a recording
			// handler.
			UNetDriver::BunchHandlerFactory() = [this](UNetDriver* Driver) -> TSharedPtr<INetBunchHandler>
			{
				// The fixture shares ownership, so a handler can still be read after its driver is
				// gone. ClientHandler is overwritten by each new client and with two clients means
				// the latest.
				TSharedPtr<FRecordingBunchHandler> Handler = MakeShared<FRecordingBunchHandler>();
				(Driver->IsServer() ? ServerHandler : ClientHandler) = Handler;
				return Handler;
			};
			FNetPlayTest::SetUp();
		}
		void TearDown() override
		{
			// The base goes first, while the factory is still valid. The factory captures this
			// fixture and must not outlive it.
			FNetPlayTest::TearDown();
			UNetDriver::BunchHandlerFactory() = nullptr;
		}

		static bool Send(UNetConnection* Connection, uint32 Channel, const char* Payload, bool bReliable)
		{
			// The terminating zero is not sent: "one" travels as 3 bytes.
			return Connection->SendBunch(Channel, reinterpret_cast<const uint8*>(Payload), (int32)std::strlen(Payload), bReliable);
		}

		TSharedPtr<FRecordingBunchHandler> ServerHandler;
		TSharedPtr<FRecordingBunchHandler> ClientHandler;
	};
}

TEST_F(FNetBunchTest, BunchesReachTheOtherSideOnTheirLaneAndInOrder)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_TRUE(ServerHandler && ClientHandler);
	EXPECT_EQ(ServerHandler->Opened, 1);
	EXPECT_EQ(ClientHandler->Opened, 1);
	UNetConnection* ToServer = ControllerOf(Ann)->GetNetConnection();
	ASSERT_NE(ToServer, nullptr);

	for (const char* Payload : {"one", "two", "three"})
	{
		ASSERT_TRUE(Send(ToServer, 3, Payload, true));
	}
	ASSERT_TRUE(Send(ToServer, 4, "moved", false));
	// Channel 0 is the control lane's; it is never an actor's.
	EXPECT_FALSE(Send(ToServer, 0, "x", true));
	// Four is three reliable bunches plus the unreliable one; the send on channel 0 failed and
	// adds nothing.
	ASSERT_TRUE(TickUntil([this]
						  { return ServerHandler->Received.Num() == 4; },
						  60));
	EXPECT_EQ(ServerHandler->Received[0].Payload, FString(TEXT("one")));
	EXPECT_EQ(ServerHandler->Received[2].Payload, FString(TEXT("three")));
	EXPECT_EQ(ServerHandler->Received[0].Channel, 3u);
	EXPECT_TRUE(ServerHandler->Received[0].bReliable);
	EXPECT_EQ(ServerHandler->Received[3].Channel, 4u);
	EXPECT_FALSE(ServerHandler->Received[3].bReliable);

	// The same check in the other direction, from the server's end of Ann's connection.
	UNetConnection* ToAnn = ServerControllerNamed(TEXT("Ann"))->GetNetConnection();
	ASSERT_TRUE(Send(ToAnn, 7, "state", true));
	ASSERT_TRUE(TickUntil([this]
						  { return ClientHandler->Received.Num() == 1; },
						  60));
	EXPECT_EQ(ClientHandler->Received[0].Channel, 7u);
}

TEST_F(FNetBunchTest, ABunchTheLayerRefusesClosesThatConnection)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	UGameInstance* Bob = AddClient(TEXT("?Name=Bob"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	ASSERT_TRUE(Send(ControllerOf(Ann)->GetNetConnection(), 3, "bad", true));
	ASSERT_TRUE(TickUntil([this]
						  { return Failures.Num() > 0; }));
	EXPECT_EQ(Failures[0].Type, ENetworkFailure::ConnectionLost);
	EXPECT_EQ(ServerControllerNamed(TEXT("Ann")), nullptr);
	// The controller is gone but the player state remains, marked inactive.
	EXPECT_TRUE(ServerStateNamed(TEXT("Ann"))->IsInactive());
	EXPECT_GE(ServerHandler->Closed, 1);
	// Gives a wrongly closed connection of Bob's time to show before he is checked.
	TickFrames(10);
	EXPECT_TRUE(FNetPlayTestHelpers::HasJoined(Bob));
	EXPECT_NE(ServerControllerNamed(TEXT("Bob")), nullptr);
}
