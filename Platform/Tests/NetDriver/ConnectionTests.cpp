// Connections that end: kicks, players that leave, servers that are not there, peers that send
// garbage.
#include "NetControlMessage.h"
#include "NetPlayFixture.h"
#include "NetTransport.h"

#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameSession.h"
#include "HAL/PlatformTime.h"
#include "Logging/LogMacros.h"
#include "Templates/SharedPointer.h"

#include <enet/enet.h>

TEST_F(FNetPlayTest, AKickedClientHearsTheReasonBeforeItsConnectionClosesAndGoesBackToTheMenu)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	UGameInstance* Bob = AddClient(TEXT("?Name=Bob"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	APlayerController* AnnOnServer = ServerControllerNamed(TEXT("Ann"));
	APlayerState* AnnState = AnnOnServer->PlayerState;
	AGameSession* Session = ServerWorld()->GetAuthGameMode()->GetGameSession();
	FNetJournal::Reset();

	ASSERT_TRUE(Session->KickPlayer(AnnOnServer, FText::FromString(TEXT("Too loud."))));
	// The server is done with the player at once; its state stays listed, inactive.
	EXPECT_TRUE(AnnOnServer->IsActorBeingDestroyed());
	EXPECT_TRUE(AnnState->IsInactive());
	EXPECT_TRUE(ServerWorld()->GetGameState()->PlayerArray.Contains(AnnState));
	EXPECT_FALSE(Session->KickPlayer(AnnOnServer, FText::FromString(TEXT("Twice."))));

	ASSERT_TRUE(TickUntil([this]
						  { return Failures.Num() > 0; }));
	const TArray<FString> Expected = {TEXT("Logout Ann"), TEXT("Kicked: Too loud."), TEXT("NetworkFailure ConnectionLost")};
	EXPECT_EQ(FNetJournal::Get(), Expected);
	EXPECT_EQ(Failures[0].World, WorldOf(Ann));
	ASSERT_TRUE(TickUntil([Ann]
						  { return WorldOf(Ann)->GetMapName() == FNetPlayTestHelpers::MenuMap; }));
	EXPECT_EQ(WorldOf(Ann)->GetNetMode(), NM_Standalone);

	// Bob plays on.
	TickFrames(10);
	EXPECT_TRUE(FNetPlayTestHelpers::HasJoined(Bob));
	EXPECT_EQ(Failures.Num(), 1);
	EXPECT_EQ(RemoteControllers().Num(), 1);
}

TEST_F(FNetPlayTest, AClientThatLeavesLeavesAnInactivePlayerState)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);
	APlayerState* AnnState = ServerStateNamed(TEXT("Ann"));
	ASSERT_NE(AnnState, nullptr);

	GEngine->SetClientTravel(WorldOf(Ann), FNetPlayTestHelpers::MenuMap, TRAVEL_Absolute);
	const UWorld* Server = ServerWorld();
	ASSERT_TRUE(TickUntil([this]
						  { return RemoteControllers().Num() == 0; }));
	// Both played the same map; the server's world is not collected with the client's.
	ASSERT_EQ(ServerWorld(), Server);
	EXPECT_TRUE(AnnState->IsInactive());
	EXPECT_TRUE(ServerWorld()->GetGameState()->PlayerArray.Contains(AnnState));
	EXPECT_EQ(ActiveServerPlayers().Num(), 1);
	EXPECT_NE(FNetJournal::IndexOf(TEXT("Logout Ann")), INDEX_NONE);
	// Leaving on purpose is no failure of the one who left.
	EXPECT_EQ(Failures.Num(), 0);

	// Coming back replaces the inactive state rather than adding a second Ann.
	FNetPlayTestHelpers::Join(Ann, ServerPort(), TEXT("?Name=Ann"));
	ASSERT_TRUE(TickUntil([Ann]
						  { return FNetPlayTestHelpers::HasJoined(Ann); }));
	int32 Anns = 0;
	for (APlayerState* State : ServerWorld()->GetGameState()->PlayerArray)
	{
		Anns += State && State->GetPlayerName() == TEXT("Ann") ? 1 : 0;
	}
	EXPECT_EQ(Anns, 1);
	EXPECT_FALSE(ServerStateNamed(TEXT("Ann"))->IsInactive());
}

TEST_F(FNetPlayTest, OnlyTheLatestInactivePlayerStatesStay)
{
	ServerWorld()->GetAuthGameMode()->MaxInactivePlayers = 2;
	TArray<APlayerState*> Left;
	for (const TCHAR* Name : {TEXT("Ann"), TEXT("Bob"), TEXT("Cid")})
	{
		UGameInstance* Client = AddClient(FString(TEXT("?Name=")) + Name);
		ASSERT_NE(Client, nullptr);
		Left.Add(ServerStateNamed(Name));
		GEngine->SetClientTravel(WorldOf(Client), FNetPlayTestHelpers::MenuMap, TRAVEL_Absolute);
		ASSERT_TRUE(TickUntil([this]
							  { return RemoteControllers().Num() == 0; }));
	}
	const TArray<TObjectPtr<APlayerState>>& Players = ServerWorld()->GetGameState()->PlayerArray;
	EXPECT_FALSE(Players.Contains(Left[0]));
	EXPECT_TRUE(Players.Contains(Left[1]));
	EXPECT_TRUE(Players.Contains(Left[2]));
	EXPECT_EQ(Players.Num(), 3) << "the host and the two latest who left";
}

TEST_F(FNetPlayTest, JoiningAClosedPortIsReportedAsAPendingConnectionFailure)
{
	// A port that was just free: bound, then released.
	int32 ClosedPort = 0;
	{
		FNetTransport Probe;
		ASSERT_TRUE(Probe.Listen(0, 1));
		ClosedPort = Probe.GetBoundPort();
	}
	UGameInstance* Ann = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
	UWorld* MenuWorld = WorldOf(Ann);
	FNetPlayTestHelpers::Join(Ann, ClosedPort, TEXT("?Name=Ann"));
	ASSERT_TRUE(TickUntil([this]
						  { return Failures.Num() > 0; },
						  2000));

	EXPECT_EQ(Failures[0].Type, ENetworkFailure::PendingConnectionFailure);
	EXPECT_EQ(Failures[0].World, nullptr);
	EXPECT_TRUE(Failures[0].Error.Contains(FString::Printf(TEXT("%d"), ClosedPort))) << TCHAR_TO_UTF8(*Failures[0].Error);
	EXPECT_EQ(WorldOf(Ann), MenuWorld);
	EXPECT_EQ(GEngine->GetWorldContextFromGameInstance(Ann)->PendingNetGame, nullptr);
}

TEST_F(FNetPlayTest, AServerAnywhereButTheLoopbackAddressIsNeverContacted)
{
	TArray<ETravelFailure::Type> TravelFailures;
	GEngine->OnTravelFailure().AddLambda([&TravelFailures](UWorld*, ETravelFailure::Type Type, const FString&)
										 { TravelFailures.Add(Type); });
	UGameInstance* Ann = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
	UWorld* MenuWorld = WorldOf(Ann);
	GEngine->SetClientTravel(MenuWorld, TEXT("10.1.2.3:7777?Name=Ann"), TRAVEL_Absolute);
	TickFrames(3);
	EXPECT_EQ(TravelFailures, TArray<ETravelFailure::Type>{ETravelFailure::PendingNetGameCreateFailure});
	EXPECT_EQ(GEngine->GetWorldContextFromGameInstance(Ann)->PendingNetGame, nullptr);
	EXPECT_EQ(WorldOf(Ann), MenuWorld);
}

TEST_F(FNetPlayTest, APeerThatNeverJoinsIsLetGo)
{
	// A peer that says nothing goes after a few seconds; one that logged in is loading the map and
	// gets the time a load takes.
	struct FCase
	{
		const char* Name;
		bool bLogsIn;
		double Timeout;
	};
	const FCase Cases[] = {
		{"silent", false, UNetDriver::PreLoginTimeoutSeconds},
		{"logged in, never joins", true, UNetDriver::JoinTimeoutSeconds},
	};
	for (const FCase& Case : Cases)
	{
		FNetTransport Idle;
		uint32 Peer = 0;
		ASSERT_TRUE(Idle.Connect(TEXT("127.0.0.1"), ServerPort(), Peer));
		TArray<FNetTransportEvent> Events;
		bool bConnected = false;
		bool bClosed = false;
		auto Watch = [&]
		{
			Idle.Service(Events);
			for (const FNetTransportEvent& Event : Events)
			{
				bConnected |= Event.Type == ENetTransportEventType::Connected;
				bClosed |= Event.Type == ENetTransportEventType::Disconnected;
			}
			Events.Reset();
		};
		ASSERT_TRUE(TickUntil([&]
							  { Watch(); return bConnected; }))
			<< Case.Name;
		if (Case.bLogsIn)
		{
			const TArray<uint8> Login = FNetControlMessage::MakeLogin(TEXT("127.0.0.1?Name=Slow"), TEXT("slow-id")).Write();
			ASSERT_TRUE(Idle.Send(Peer, ENetLane::Control, Login.GetData(), Login.Num()));
			Idle.Flush();
		}
		TickSeconds(Case.Timeout - 1.0);
		Watch();
		EXPECT_FALSE(bClosed) << Case.Name << ": let go too early";
		EXPECT_TRUE(TickUntil([&]
							  { Watch(); return bClosed; },
							  180))
			<< Case.Name;
	}
	// A client that does join in time stays.
	EXPECT_NE(AddClient(TEXT("?Name=Ann")), nullptr);
}

namespace
{
	// A socket that sends the library's connect datagram straight, with no cookie, and is never
	// serviced again: what a flood of forged connects looks like.
	struct FForgedConnect
	{
		ENetHost* Host = nullptr;
		explicit FForgedConnect(int32 Port)
		{
			Host = enet_host_create(nullptr, 1, ENetLane::Count, 0, 0);
			ENetAddress Address;
			enet_address_set_host_ip(&Address, "127.0.0.1");
			Address.port = (enet_uint16)Port;
			if (Host && enet_host_connect(Host, &Address, ENetLane::Count, 0))
			{
				enet_host_flush(Host);
			}
		}
		~FForgedConnect()
		{
			if (Host)
			{
				enet_host_destroy(Host);
			}
		}
		FForgedConnect(const FForgedConnect&) = delete;
		FForgedConnect& operator=(const FForgedConnect&) = delete;
	};

	// Peers that finish the transport's handshake, cookie and all, then never log in.
	struct FSilentPeers
	{
		struct FPeer
		{
			TUniquePtr<FNetTransport> Transport;
			bool bConnected = false;
		};
		TArray<FPeer> Peers;
		int32 Dropped = 0;

		void Add(int32 Port)
		{
			FPeer Peer{MakeUnique<FNetTransport>()};
			uint32 Id = 0;
			if (Peer.Transport->Connect(TEXT("127.0.0.1"), Port, Id))
			{
				Peers.Add(MoveTemp(Peer));
			}
		}
		// Keeps every peer answering the transport, so that only the server can let it go; the
		// ones it let go close their sockets.
		void Service()
		{
			TArray<FNetTransportEvent> Events;
			for (int32 Index = Peers.Num() - 1; Index >= 0; --Index)
			{
				Events.Reset();
				Peers[Index].Transport->Service(Events);
				for (const FNetTransportEvent& Event : Events)
				{
					Peers[Index].bConnected |= Event.Type == ENetTransportEventType::Connected;
					if (Event.Type == ENetTransportEventType::Disconnected || Event.Type == ENetTransportEventType::TimedOut)
					{
						Peers.RemoveAt(Index);
						++Dropped;
						break;
					}
				}
			}
		}
		bool AllConnected() const
		{
			for (const FPeer& Peer : Peers)
			{
				if (!Peer.bConnected)
				{
					return false;
				}
			}
			return true;
		}
	};

	int32 CapturedLinesWith(const TCHAR* Needle)
	{
		int32 Count = 0;
		for (const FString& Line : FLogSink::GetCapturedLines())
		{
			Count += Line.Contains(Needle) ? 1 : 0;
		}
		return Count;
	}
}

TEST_F(FNetPlayTest, ARealPlayerJoinsWithinASecondWhileForgedAndSilentPeersFlood)
{
	FLogSink::ResetCaptured();
	FLogSink::SetEchoToConsole(false);
	const int32 Port = ServerPort();
	// Forged connects at 1,000 a second (17 a frame at 60 frames a second), the newest 120
	// sockets kept open.
	TArray<TUniquePtr<FForgedConnect>> Forged;
	FSilentPeers Silent;
	auto Flood = [&](bool bMoreSilent)
	{
		for (int32 Index = 0; Index < 17; ++Index)
		{
			Forged.Add(MakeUnique<FForgedConnect>(Port));
		}
		if (Forged.Num() > 120)
		{
			Forged.RemoveAt(0, Forged.Num() - 120);
		}
		if (bMoreSilent)
		{
			Silent.Add(Port);
		}
		Silent.Service();
	};
	// As many silent peers as the server has places, a few at a time so that each one finishes
	// its handshake, then half a second of flood.
	for (int32 Batch = 0; Batch < 8; ++Batch)
	{
		for (int32 Index = 0; Index < 8; ++Index)
		{
			Silent.Add(Port);
		}
		ASSERT_TRUE(TickUntil([&]
							  { Silent.Service(); return Silent.AllConnected(); }));
	}
	TickUntil([&]
			  { Flood(true); return false; },
			  30);

	const double Start = FPlatformTime::Seconds();
	UGameInstance* Ann = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
	ASSERT_NE(Ann, nullptr);
	FNetPlayTestHelpers::Join(Ann, Port, TEXT("?Name=Ann"));
	ASSERT_TRUE(TickUntil([&]
						  { Flood(true); return FNetPlayTestHelpers::HasJoined(Ann); },
						  60))
		<< "no join within a second of game time";
	EXPECT_LE(FPlatformTime::Seconds() - Start, 1.0);
	EXPECT_GT(Silent.Dropped, 0) << "one address holds only so many peers that wait for their login";

	// Once the flood stops, the server lets every silent peer go by itself within the pre-login
	// time (they are not even serviced any more); Ann plays on.
	Forged.Empty();
	UNetDriver* Server = ServerWorld()->GetNetDriver();
	EXPECT_TRUE(TickUntil([&]
						  { return Server->ClientConnections.Num() == 1; },
						  (int32)((UNetDriver::PreLoginTimeoutSeconds + 1.0) * 60)));
	EXPECT_TRUE(FNetPlayTestHelpers::HasJoined(Ann));
	EXPECT_EQ(RemoteControllers().Num(), 1);

	// Thousands of refused datagrams and a hundred dropped peers, in a few seconds: a line each.
	EXPECT_EQ(CapturedLinesWith(TEXT("Refused")), 1);
	EXPECT_EQ(CapturedLinesWith(TEXT("Let go of")), 1);
	FLogSink::SetEchoToConsole(true);
}

TEST_F(FNetPlayTest, AMalformedPacketClosesOnlyTheConnectionThatSentIt)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);

	struct FCase
	{
		const TCHAR* Name;
		uint8 Lane;
		TArray<uint8> Bytes;
	};
	const TArray<uint8> Login = FNetControlMessage::MakeLogin(TEXT("127.0.0.1?Name=Rogue"), TEXT("rogue-id")).Write();
	TArray<uint8> TruncatedLogin = Login;
	TruncatedLogin.SetNum(Login.Num() - 3);
	const FCase Cases[] = {
		{TEXT("unknown message type"), ENetLane::Control, {0xEE, 1, 2, 3}},
		{TEXT("truncated login"), ENetLane::Control, TruncatedLogin},
		{TEXT("a message only servers send"), ENetLane::Control, FNetControlMessage::MakeText(ENetControlMessageType::Kicked, TEXT("you")).Write()},
		{TEXT("a join before any login"), ENetLane::Control, FNetControlMessage::Make(ENetControlMessageType::Join).Write()},
		{TEXT("a bunch before joining"), ENetLane::Reliable, {1, 0, 0, 0, 42}},
		{TEXT("a bunch too short for its header"), ENetLane::Unreliable, {1, 0}},
	};
	for (const FCase& Case : Cases)
	{
		FNetTransport Rogue;
		uint32 Peer = 0;
		ASSERT_TRUE(Rogue.Connect(TEXT("127.0.0.1"), ServerPort(), Peer));
		TArray<FNetTransportEvent> Events;
		bool bConnected = false;
		bool bClosed = false;
		bool bSent = false;
		const bool bDone = TickUntil([&]
									 {
				Rogue.Service(Events);
				for (const FNetTransportEvent& Event : Events)
				{
					bConnected |= Event.Type == ENetTransportEventType::Connected;
					bClosed |= Event.Type == ENetTransportEventType::Disconnected;
				}
				Events.Reset();
				if (bConnected && !bSent)
				{
					bSent = Rogue.Send(Peer, Case.Lane, Case.Bytes.GetData(), Case.Bytes.Num());
					Rogue.Flush();
				}
				return bClosed; });
		EXPECT_TRUE(bDone) << TCHAR_TO_UTF8(Case.Name) << ": the server kept the connection";
		EXPECT_TRUE(bSent) << TCHAR_TO_UTF8(Case.Name);
	}
	// Ann's connection and the server's own player are untouched.
	TickFrames(10);
	EXPECT_TRUE(FNetPlayTestHelpers::HasJoined(Ann));
	EXPECT_EQ(RemoteControllers().Num(), 1);
	EXPECT_EQ(Failures.Num(), 0);
	bool bLogged = false;
	for (const FString& Line : FLogSink::GetCapturedLines())
	{
		bLogged |= Line.Contains(TEXT("Closing connection"));
	}
	EXPECT_TRUE(bLogged);
}

// A server whose project shortens the time-out, as a game that wants leavers gone sooner would.
class FNetPlayShortTimeoutTest : public FNetPlayTest
{
protected:
	void ConfigureOptions(FTestEngineOptions& InOutOptions) override
	{
		FNetPlayTest::ConfigureOptions(InOutOptions);
		InOutOptions.ProjectIni.FindOrAdd(TEXT("Engine")) += TEXT("\n[/Script/OnlineSubsystemUtils.IpNetDriver]\nConnectionTimeout=5\n");
	}
};

TEST_F(FNetPlayShortTimeoutTest, AClientThatFallsSilentIsTimedOutAndLeavesAsOneWhoseConnectionClosed)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	UGameInstance* Bob = AddClient(TEXT("?Name=Bob"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	APlayerController* AnnOnServer = ServerControllerNamed(TEXT("Ann"));
	APlayerState* AnnState = AnnOnServer->PlayerState;

	// Players with nothing to say are not taken for gone.
	TickSeconds(12.0);
	ASSERT_EQ(RemoteControllers().Num(), 2);
	FNetJournal::Reset();

	// Ann's process hangs: from now on nothing of hers arrives.
	WorldOf(Ann)->GetNetDriver()->SetSuspendedForTests(true);
	TickSeconds(4.5);
	EXPECT_FALSE(AnnState->IsInactive()) << "not before the time-out";
	int32 Frames = 0;
	ASSERT_TRUE(TickUntil([&]
						  { ++Frames; return AnnState->IsInactive(); }));
	EXPECT_LE(Frames, 60) << "within a second past the time-out";
	EXPECT_TRUE(AnnOnServer->IsActorBeingDestroyed());
	EXPECT_TRUE(ServerWorld()->GetGameState()->PlayerArray.Contains(AnnState));
	EXPECT_EQ(ActiveServerPlayers().Num(), 2) << "the host and Bob";
	EXPECT_NE(FNetJournal::IndexOf(TEXT("Logout Ann")), INDEX_NONE);

	// Bob plays on.
	TickSeconds(2.0);
	EXPECT_TRUE(FNetPlayTestHelpers::HasJoined(Bob));
	EXPECT_EQ(RemoteControllers().Num(), 1);
	EXPECT_TRUE(Failures.FilterByPredicate([Bob](const FFailure& Failure)
										   { return Failure.World == WorldOf(Bob); })
					.IsEmpty());
	WorldOf(Ann)->GetNetDriver()->SetSuspendedForTests(false);
}

TEST_F(FNetPlayShortTimeoutTest, AClientWhoseServerFallsSilentReportsATimeOut)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);
	UNetDriver* Server = ServerWorld()->GetNetDriver();
	Server->SetSuspendedForTests(true);
	ASSERT_TRUE(TickUntil([this]
						  { return Failures.Num() > 0; }));
	EXPECT_EQ(Failures[0].World, WorldOf(Ann));
	EXPECT_EQ(Failures[0].Type, ENetworkFailure::ConnectionTimeout);
	Server->SetSuspendedForTests(false);
}
