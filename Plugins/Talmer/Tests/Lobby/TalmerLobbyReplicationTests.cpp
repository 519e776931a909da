/*
 * Checks what clients learn of the lobby through property replication, with the server's actor and
 * the clients' copies in one process and no network between them. Replicate compares the lobby
 * with what a client was last sent, writes the difference to a byte array and reads it into that
 * client's copy, whose notifications are recorded. As each client has a state of its own, the
 * tests can let one fall behind or arrive late, and whatever changed between two sends reaches it
 * in a single update.
 */
#include "Net/RepLayout.h"
#include "TalmerLobbyTestSupport.h"

namespace
{
	// One machine stands for both ends, so every object is its own copy.
	class FSameObjectResolver : public INetGUIDResolver
	{
	public:
		FNetworkGUID GetNetGUID(const UObject* Object) override
		{
			// AddUnique returns the existing index for an object it already holds, so an object
			// keeps its number. The number is the index plus one because a GUID of zero is the
			// invalid one.
			const int32 Index = Objects.AddUnique(const_cast<UObject*>(Object));
			return FNetworkGUID((uint32)Index + 1u);
		}
		// GUID 1 is index 0, and GUID 0 becomes -1, which the index check turns into null.
		UObject* GetObjectFromNetGUID(FNetworkGUID Guid) override { return Objects.IsValidIndex((int32)Guid.Value - 1) ? Objects[Guid.Value - 1] : nullptr; }

		TArray<UObject*> Objects;
	};

	class FTalmerLobbyReplicationTest : public FTalmerLobbyTest
	{
	protected:
		void SetUp() override
		{
			FTalmerLobbyTest::SetUp();
			// Layout stays null on this path. Connect dereferences it, so each test asserts that
			// there is a lobby before it connects anyone.
			if (HasFatalFailure() || !SpawnLobby())
			{
				return;
			}
			Layout = FRepLayout::Get(ATalmerLobby::StaticClass());
			Context.Resolver = &Resolver;
		}

		void TearDown() override
		{
			for (TUniquePtr<FClient>& Client : Clients)
			{
				// Undoes the AddToRoot in Connect; without it the copies would outlive the test.
				// It must come before Clients is emptied, which drops the last pointers to them.
				Client->Copy->RemoveFromRoot();
			}
			Clients.Reset();
			FTalmerLobbyTest::TearDown();
		}

		// A client's copy of the actor and what it announced.
		struct FClient
		{
			ATalmerLobby* Copy = nullptr;
			// What this client has been sent so far, and so the base for its next difference.
			TUniquePtr<FRepShadowState> Shadow;
			TArray<int32> ChatIds;
			TArray<ETalmerLobbyPhase> Phases;
			int32 Changes = 0;
		};

		FClient& Connect()
		{
			Clients.Add(MakeUnique<FClient>());
			FClient& Client = *Clients.Last();
			Client.Copy = NewObject<ATalmerLobby>();
			// FClient is not a reflected type, so the garbage collector does not see its pointer;
			// the root set keeps the copy alive.
			Client.Copy->AddToRoot();
			Client.Shadow = Layout->CreateShadowState();
			FClient* Self = &Client;
			Client.Copy->OnChatMessageNative.AddLambda([Self](const FTalmerChatMessage& Message)
													   { Self->ChatIds.Add(Message.Id); });
			Client.Copy->OnPhaseChangedNative.AddLambda([Self](ETalmerLobbyPhase Phase)
														{ Self->Phases.Add(Phase); });
			Client.Copy->OnLobbyChangedNative.AddLambda([Self]
														{ ++Self->Changes; });
			return Client;
		}

		void Replicate(FClient& Client)
		{
			TArray<uint8> Bytes;
			// Returns false when nothing has changed since this client's last send. Nothing is
			// received then, and no notification runs.
			if (Layout->SendProperties(Lobby, *Client.Shadow, Context, Bytes))
			{
				EXPECT_TRUE(Layout->ReceiveProperties(Client.Copy, Bytes.GetData(), Bytes.Num(), &Resolver));
			}
		}

		// Both ends are included.
		static TArray<int32> Range(int32 First, int32 Last)
		{
			TArray<int32> Ids;
			for (int32 Id = First; Id <= Last; ++Id)
			{
				Ids.Add(Id);
			}
			return Ids;
		}

		TSharedPtr<const FRepLayout> Layout;
		FSameObjectResolver Resolver;
		FRepSendContext Context;
		// Stable addresses: the announcement callbacks hold them.
		TArray<TUniquePtr<FClient>> Clients;
	};
}

TEST_F(FTalmerLobbyReplicationTest, ALateJoinerAnnouncesTheWholeRingOnceThenOnlyNewerLines)
{
	ASSERT_NE(Lobby, nullptr);
	FClient& Early = Connect();
	for (int32 Index = 1; Index <= 45; ++Index)
	{
		Lobby->AddChatMessage(ETalmerChatKind::Notice, FString(), FString::FromInt(Index), 0);
		if (Index == 3)
		{
			Replicate(Early);
		}
	}
	FClient& Late = Connect();
	Replicate(Early);
	Replicate(Late);
	EXPECT_EQ(Late.ChatIds, Range(6, 45));
	TArray<int32> EarlyExpected = Range(1, 3);
	EarlyExpected.Append(Range(6, 45));
	EXPECT_EQ(Early.ChatIds, EarlyExpected) << "lines that left the ring before the next send never arrive";

	Lobby->AddChatMessage(ETalmerChatKind::Notice, FString(), TEXT("next"), 0);
	Replicate(Late);
	Replicate(Late);
	EXPECT_EQ(Late.ChatIds, Range(6, 46));
	ASSERT_EQ(Late.Copy->Chat.Num(), 40);
	EXPECT_EQ(Late.Copy->Chat.Last().Text, TEXT("next"));
}

TEST_F(FTalmerLobbyReplicationTest, EveryStateUpdateIsAChangeButAPhaseIsAnnouncedOnlyWhenItMoves)
{
	ASSERT_NE(Lobby, nullptr);
	FClient& Client = Connect();
	Replicate(Client);
	ASSERT_EQ(Client.Copy->Players.Num(), 1);
	EXPECT_EQ(Client.Copy->Players[0].PlayerState, Host()) << "the player reference arrives";
	// The first update brings the whole state and counts as one change. The phase is still the one
	// a new copy starts with, so none is announced.
	EXPECT_EQ(Client.Changes, 1);

	ASSERT_TRUE(Lobby->TryStartCountdown(Host()));
	Replicate(Client);
	// A change during the countdown: it counts as an update, but the phase it finds is the same
	// and must not be announced again.
	Lobby->SetPlayerReady(Host(), true);
	Replicate(Client);
	Replicate(Client);
	Lobby->CancelCountdown(Host());
	Replicate(Client);
	EXPECT_EQ(Client.Phases, (TArray<ETalmerLobbyPhase>{ETalmerLobbyPhase::Countdown, ETalmerLobbyPhase::Lobby}));
	EXPECT_EQ(Client.Changes, 4) << "one per update that carried state, none for an empty one";
	EXPECT_EQ(Client.Copy->CountdownEnd, 0.f);
	EXPECT_TRUE(Client.Copy->Players[0].bReady);
}

TEST_F(FTalmerLobbyReplicationTest, OnceTheChatIsFullANewLineSendsOneLineAndClientsKeepTheOrder)
{
	ASSERT_NE(Lobby, nullptr);
	FClient& Early = Connect();
	for (int32 Index = 1; Index <= TalmerLobby::ChatCapacity; ++Index)
	{
		Lobby->AddChatMessage(ETalmerChatKind::Notice, FString(), FString::Printf(TEXT("Line number %d of a chat that fills up"), Index), 0);
	}
	// The size of a full chat, against which the single updates are measured.
	TArray<uint8> Whole;
	ASSERT_TRUE(Layout->SendProperties(Lobby, *Early.Shadow, Context, Whole));
	ASSERT_TRUE(Layout->ReceiveProperties(Early.Copy, Whole.GetData(), Whole.Num(), &Resolver));

	// Far past one round of the ring, each line alone, as a busy lobby sends them.
	for (int32 Index = TalmerLobby::ChatCapacity + 1; Index <= 3 * TalmerLobby::ChatCapacity + 7; ++Index)
	{
		Lobby->AddChatMessage(ETalmerChatKind::Notice, FString(), FString::Printf(TEXT("Line number %d of a chat that fills up"), Index), 0);
		TArray<uint8> Update;
		ASSERT_TRUE(Layout->SendProperties(Lobby, *Early.Shadow, Context, Update));
		// Moving every line up by one would change all the entries and cost about as much as Whole
		// each time. A tenth leaves room for one line and its overhead, but not for that.
		EXPECT_LT(Update.Num() * 10, Whole.Num()) << "line " << Index << " resent more than itself";
		ASSERT_TRUE(Layout->ReceiveProperties(Early.Copy, Update.GetData(), Update.Num(), &Resolver));
	}
	// With a capacity of 40 this is 88 to 127, exactly forty ids. The seven extra lines make the
	// test stop partway through a round of the ring, where an error in the order would show.
	const TArray<int32> Expected = Range(2 * TalmerLobby::ChatCapacity + 8, 3 * TalmerLobby::ChatCapacity + 7);
	EXPECT_EQ(Early.ChatIds, Range(1, 3 * TalmerLobby::ChatCapacity + 7)) << "every line announced once, in order";

	// What every reader sees, on the server, the early client and one that arrives now.
	FClient& Late = Connect();
	Replicate(Late);
	for (const ATalmerLobby* Each : {Lobby, Early.Copy, Late.Copy})
	{
		TArray<int32> Ids;
		for (const FTalmerChatMessage& Message : Each->Chat)
		{
			Ids.Add(Message.Id);
		}
		EXPECT_EQ(Ids, Expected);
		ASSERT_FALSE(Each->Chat.IsEmpty());
		EXPECT_EQ(Each->Chat.Last().Text, FString::Printf(TEXT("Line number %d of a chat that fills up"), 3 * TalmerLobby::ChatCapacity + 7));
	}
	EXPECT_EQ(Late.ChatIds, Expected);
}
