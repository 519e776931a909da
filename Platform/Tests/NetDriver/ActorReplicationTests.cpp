// Actors, their properties and their calls between a listen server and clients in one process.
#include "NetPlayFixture.h"

#include "Net/ActorReplication.h"
#include "Net/RepLayout.h"

namespace
{
	// Checks actor replication end to end: a test changes an actor on the server, ticks the engine
	// until a client's copy shows the change, then compares the two sides. The helpers here find
	// each world's own copy, because server and clients share one process and a pointer alone does
	// not tell whose object it is. Remote calls are followed through the process-wide FNetJournal,
	// where the entries of all machines land in one order, and lost connections through Failures.
	// Later tests send hand-built bunches past the normal call path to see that a refusal ends one
	// connection and leaves the others alone.
	class FActorReplicationTest : public FNetPlayTest
	{
	protected:
		template <class T>
		static TArray<T*> ActorsOf(UWorld* World)
		{
			// GetActors is given T's class as its filter, which is what the static_cast below
			// relies on.
			TArray<AActor*> Actors;
			World->GetActors(Actors, T::StaticClass());
			TArray<T*> Typed;
			for (AActor* Actor : Actors)
			{
				// An actor whose destruction has begun counts as gone, so waits for a copy to
				// disappear need not wait for its memory to be freed.
				if (!Actor->IsActorBeingDestroyed())
				{
					Typed.Add(static_cast<T*>(Actor));
				}
			}
			return Typed;
		}
		// Gives null both for no board and for more than one, so a non-null result also proves
		// that the client holds no duplicate copy.
		static ANetTestBoard* BoardOf(const UGameInstance* Game)
		{
			const TArray<ANetTestBoard*> Boards = ActorsOf<ANetTestBoard>(WorldOf(Game));
			return Boards.Num() == 1 ? Boards[0] : nullptr;
		}
		// The names in a world's player list, inactive ones marked.
		static TArray<FString> PlayerList(UWorld* World)
		{
			TArray<FString> Names;
			for (APlayerState* State : World->GetGameState()->PlayerArray)
			{
				// An empty slot is listed as "null" instead of being skipped, so it shows up in a
				// comparison of two lists.
				Names.Add(State ? State->GetPlayerName() + (State->IsInactive() ? TEXT(" (gone)") : TEXT("")) : FString(TEXT("null")));
			}
			// Player states can arrive in a different order on each machine; sorting lets two
			// lists be compared with ==.
			Names.Sort();
			return Names;
		}
		// Spawns on the server only; clients get their copies by replication. The owner decides
		// which client may make server calls on the board, and without one no client is its owner.
		ANetTestBoard* SpawnBoard(AActor* Owner = nullptr)
		{
			FActorSpawnParameters Params;
			Params.Owner = Owner;
			return Cast<ANetTestBoard>(ServerWorld()->SpawnActor(ANetTestBoard::StaticClass(), (const FTransform*)nullptr, Params));
		}
	};

	FNetTestRecord Record(const TCHAR* Name, int32 Score, TArray<int32> Marks)
	{
		FNetTestRecord Result;
		Result.Name = Name;
		Result.Score = Score;
		Result.Marks = MoveTemp(Marks);
		return Result;
	}
}

TEST_F(FActorReplicationTest, PropertiesReachEveryClientWithOneNotificationPerUpdate)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	UGameInstance* Bob = AddClient(TEXT("?Name=Bob"));
	ASSERT_TRUE(Ann && Bob);
	ANetTestBoard* Board = SpawnBoard();
	ASSERT_NE(Board, nullptr);
	// The three properties are set with no tick between them, so they are expected to leave
	// together in a single update.
	Board->Round = 3;
	Board->Title = TEXT("Final");
	Board->Leader = ServerControllerNamed(TEXT("Ann"))->PlayerState;
	// Null checks come first because a client has no board until the open has arrived, and the
	// predicate runs on every tick before that.
	ASSERT_TRUE(TickUntil([&]
						  { return BoardOf(Ann) && BoardOf(Bob) && BoardOf(Ann)->Round == 3 && BoardOf(Bob)->Round == 3; }));

	for (UGameInstance* Game : {Ann, Bob})
	{
		ANetTestBoard* Copy = BoardOf(Game);
		EXPECT_FALSE(Copy->HasAuthority());
		EXPECT_EQ(Copy->GetLocalRole(), ROLE_SimulatedProxy);
		// Both properties of the update were in place when its one notification ran.
		EXPECT_EQ(Copy->Notified, TArray<FString>({TEXT("Round 3 Final")}));
		// The reference is to this client's own copy of Ann's player state.
		ASSERT_NE(Copy->Leader, nullptr);
		// A reference carried over as the server's raw pointer would still be readable in this
		// shared process, with the right name. Only the world check tells it from a proper local
		// copy.
		EXPECT_EQ(Copy->Leader->GetWorld(), WorldOf(Game));
		EXPECT_EQ(Copy->Leader->GetPlayerName(), FString(TEXT("Ann")));
	}
	EXPECT_EQ(BoardOf(Ann)->Leader, ControllerOf(Ann)->PlayerState);

	// Records added, then one nested value changed: the clients follow each step.
	Board->Records = {Record(TEXT("Ann"), 10, {1, 2}), Record(TEXT("Bob"), 7, {})};
	// Only Bob's copy is waited for. Ann's is read right after, so she has to be up to date by the
	// same tick.
	ASSERT_TRUE(TickUntil([&]
						  { return BoardOf(Bob)->Records.Num() == 2; }));
	// Changes an array inside a struct inside an array: the marks {1, 2} become {1, 2, 9}. The
	// score of the other record goes from 7 to 8 in the same step, and that is the value the wait
	// below looks for.
	Board->Records[0].Marks.Add(9);
	Board->Records[1].Score = 8;
	ASSERT_TRUE(TickUntil([&]
						  { return BoardOf(Bob)->Records[1].Score == 8; }));
	for (UGameInstance* Game : {Ann, Bob})
	{
		const TArray<FNetTestRecord>& Records = BoardOf(Game)->Records;
		ASSERT_EQ(Records.Num(), 2);
		EXPECT_EQ(Records[0].Name, FString(TEXT("Ann")));
		EXPECT_EQ(Records[0].Marks, TArray<int32>({1, 2, 9}));
		EXPECT_EQ(Records[1].Name, FString(TEXT("Bob")));
		// Nothing the notification watches changed, so it did not run again.
		EXPECT_EQ(BoardOf(Game)->Notified.Num(), 1);
	}

	// Spawned or the map's, a client's copy goes with the server's actor.
	auto Named = [](UWorld* World, const TCHAR* Name) -> AActor*
	{
		// Searches by object name, for actors that came with the map and so exist on both sides
		// without having been spawned by the test.
		TArray<AActor*> Actors;
		World->GetActors(Actors);
		for (AActor* Actor : Actors)
		{
			if (Actor->GetName() == Name && !Actor->IsActorBeingDestroyed())
			{
				return Actor;
			}
		}
		return nullptr;
	};
	// The client's Scoreboard must exist beforehand; otherwise the wait for it to be null would
	// prove nothing.
	ASSERT_NE(Named(WorldOf(Ann), TEXT("Scoreboard")), nullptr);
	Board->Destroy();
	Named(ServerWorld(), TEXT("Scoreboard"))->Destroy();
	EXPECT_TRUE(TickUntil([&]
						  { return BoardOf(Ann) == nullptr && BoardOf(Bob) == nullptr && Named(WorldOf(Ann), TEXT("Scoreboard")) == nullptr; }));
	// What only the client has stays.
	EXPECT_NE(Named(WorldOf(Ann), TEXT("Decoration")), nullptr);
}

TEST_F(FActorReplicationTest, ALateJoinerGetsTheCurrentState)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);
	ANetTestBoard* Board = SpawnBoard();
	Board->Round = 1;
	// Ann has to receive Round 1 first. The board has then already been replicated once, and the
	// changes below are only differences for her, while Carl needs the whole state.
	ASSERT_TRUE(TickUntil([&]
						  { return BoardOf(Ann) && BoardOf(Ann)->Round == 1; }));
	Board->Round = 5;
	Board->Title = TEXT("Late");
	Board->Records = {Record(TEXT("Ann"), 4, {3})};
	ServerControllerNamed(TEXT("Ann"))->PlayerState->SetScore(12.f);

	UGameInstance* Carl = AddClient(TEXT("?Name=Carl"));
	ASSERT_NE(Carl, nullptr);
	// Waiting for Round 5 and not just for a board keeps the checks below from reading a copy
	// whose values have not arrived.
	ASSERT_TRUE(TickUntil([&]
						  { return BoardOf(Carl) && BoardOf(Carl)->Round == 5; }));
	ANetTestBoard* Copy = BoardOf(Carl);
	EXPECT_EQ(Copy->Title, FString(TEXT("Late")));
	ASSERT_EQ(Copy->Records.Num(), 1);
	EXPECT_EQ(Copy->Records[0].Marks, TArray<int32>({3}));
	// The late joiner's first state is one update: one notification with its final values.
	EXPECT_EQ(Copy->Notified, TArray<FString>({TEXT("Round 5 Late")}));
	// Three names are the host, Ann and Carl. Player states are actors of their own, so the
	// board's arrival does not show that they are there.
	ASSERT_TRUE(TickUntil([&]
						  { return PlayerList(WorldOf(Carl)).Num() == 3; }));
	for (APlayerState* State : WorldOf(Carl)->GetGameState()->PlayerArray)
	{
		if (State->GetPlayerName() == TEXT("Ann"))
		{
			EXPECT_EQ(State->GetScore(), 12.f);
		}
	}
}

TEST_F(FActorReplicationTest, EveryMachineListsThePlayersWithTheirNamesAndPing)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	UGameInstance* Bob = AddClient(TEXT("?Name=Bob"));
	ASSERT_TRUE(Ann && Bob);
	// The server's list is the reference, taken once both clients have joined: the host, Ann and
	// Bob make three.
	const TArray<FString> Expected = PlayerList(ServerWorld());
	ASSERT_EQ(Expected.Num(), 3);
	ASSERT_TRUE(TickUntil([&]
						  { return PlayerList(WorldOf(Ann)) == Expected && PlayerList(WorldOf(Bob)) == Expected; }))
		<< TCHAR_TO_UTF8(*FString::Join(PlayerList(WorldOf(Ann)), TEXT(",")));
	// A client's controller holds its own player state, the copy of the server's.
	ASSERT_NE(ControllerOf(Ann)->PlayerState, nullptr);
	EXPECT_EQ(ControllerOf(Ann)->PlayerState->GetPlayerName(), FString(TEXT("Ann")));
	EXPECT_EQ(ControllerOf(Ann)->PlayerState->GetWorld(), WorldOf(Ann));
	// The id ties the client's copy to the same player on the server, which equal names alone
	// would not do.
	EXPECT_EQ(ControllerOf(Ann)->PlayerState->GetPlayerId(), ServerControllerNamed(TEXT("Ann"))->PlayerState->GetPlayerId());

	// A rename on the server and a measured ping reach the other client.
	APlayerController* AnnOnServer = ServerControllerNamed(TEXT("Ann"));
	ServerWorld()->GetAuthGameMode()->ChangeName(AnnOnServer, TEXT("Annie"), true);
	// The ping travels in compressed form, in steps of 4 ms: 120 / 4 = 30 is what the wait looks
	// for, and 30 * 4 gives back the 120 ms checked after it.
	AnnOnServer->GetNetConnection()->SetSimulatedPing(120.f);
	// Searches by the new name, so a non-null result already shows that the rename has reached
	// Bob.
	auto AnnieOnBob = [&]() -> APlayerState*
	{
		for (APlayerState* State : WorldOf(Bob)->GetGameState()->PlayerArray)
		{
			if (State->GetPlayerName() == TEXT("Annie"))
			{
				return State;
			}
		}
		return nullptr;
	};
	ASSERT_TRUE(TickUntil([&]
						  { return AnnieOnBob() && AnnieOnBob()->GetCompressedPing() == 30; }));
	EXPECT_FLOAT_EQ(AnnieOnBob()->GetPingInMilliseconds(), 120.f);

	// A player that leaves stays listed, inactive, on the others' machines too.
	ControllerOf(Ann)->GetNetConnection()->Close();
	// The " (gone)" suffix comes from PlayerList, so this entry needs both the inactive flag and
	// the changed name on Bob's machine.
	EXPECT_TRUE(TickUntil([&]
						  { return PlayerList(WorldOf(Bob)).Contains(TEXT("Annie (gone)")); }))
		<< TCHAR_TO_UTF8(*FString::Join(PlayerList(WorldOf(Bob)), TEXT(",")));
}

TEST_F(FActorReplicationTest, WhatAControllerOwnsReachesOnlyItsPlayer)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	UGameInstance* Bob = AddClient(TEXT("?Name=Bob"));
	ASSERT_TRUE(Ann && Bob);
	APlayerController* AnnOnServer = ServerControllerNamed(TEXT("Ann"));
	// The component is created at run time on the server's controller, not as part of its class,
	// so Ann's client can only get it through replication.
	UNetTestPurse* Purse = NewObject<UNetTestPurse>(AnnOnServer, FName(TEXT("Purse")));
	Purse->SetIsReplicated(true);
	Purse->RegisterComponent();
	Purse->Coins = 40;
	// Looks on the client's own controller and gives null until the component has been created
	// there.
	auto PurseOf = [](UGameInstance* Game)
	{ return ControllerOf(Game)->FindComponentByClass<UNetTestPurse>(); };
	ASSERT_TRUE(TickUntil([&]
						  { return PurseOf(Ann) && PurseOf(Ann)->Coins == 40; }));

	// Called on the server's component, to run on the owning client. The 41 differs from the 40
	// coins, so the journal entry can only come from this call.
	Purse->ClientCount(41);
	ASSERT_TRUE(TickUntil([&]
						  { return FNetJournal::IndexOf(TEXT("Purse 41")) != INDEX_NONE; }));
	// Bob has neither Ann's controller nor what hangs on it.
	EXPECT_EQ(PurseOf(Bob), nullptr);
	// The one controller in Bob's world is his own.
	EXPECT_EQ(ActorsOf<ANetTestPlayerController>(WorldOf(Bob)).Num(), 1);
	// The journal is shared by all machines in the process, so exactly one "Purse" entry means the
	// call ran in one place only, neither on the server nor for Bob.
	EXPECT_EQ(FNetJournal::Get().FilterByPredicate([](const FString& Entry)
												   { return Entry.StartsWith(TEXT("Purse")); })
				  .Num(),
			  1);
}

TEST_F(FActorReplicationTest, ServerCallsRunForTheOwnerOnly)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	UGameInstance* Bob = AddClient(TEXT("?Name=Bob"));
	ASSERT_TRUE(Ann && Bob);

	// The host's own controller is on the server already: its call runs at once.
	Cast<ANetTestPlayerController>(GetPlayerController())->ServerShout(TEXT("here"), 1);
	// No tick has passed since the call, so an entry here shows that it ran directly. The assert
	// also keeps Last() from being used on an empty journal.
	ASSERT_FALSE(FNetJournal::Get().IsEmpty());
	// Only the end is compared, as the entry starts with the host's player name, which this test
	// does not set.
	EXPECT_TRUE(FNetJournal::Get().Last().EndsWith(TEXT(": Shout here 1")));

	// Calls of one actor arrive in the order they were made.
	ANetTestPlayerController* AnnOwn = Cast<ANetTestPlayerController>(ControllerOf(Ann));
	AnnOwn->ServerShout(TEXT("one"), 2);
	AnnOwn->ServerShout(TEXT("two"), 3);
	// Waits for the second call; the first must be in the journal before it.
	ASSERT_TRUE(TickUntil([]
						  { return FNetJournal::IndexOf(TEXT("Ann: Shout two 3")) != INDEX_NONE; }));
	EXPECT_LT(FNetJournal::IndexOf(TEXT("Ann: Shout one 2")), FNetJournal::IndexOf(TEXT("Ann: Shout two 3")));

	// A board Ann owns: her call goes through, Bob's copy has no way to the server.
	ANetTestBoard* Board = SpawnBoard(ServerControllerNamed(TEXT("Ann")));
	ASSERT_TRUE(TickUntil([&]
						  { return BoardOf(Ann) && BoardOf(Bob); }));
	// The numbers tell the claims apart in the journal: 1 from the owner, 2 from Bob through the
	// normal call, and 3 from the bunch built by hand below.
	BoardOf(Ann)->ServerClaim(1);
	BoardOf(Bob)->ServerClaim(2);
	ASSERT_TRUE(TickUntil([]
						  { return FNetJournal::IndexOf(TEXT("Claim 1")) != INDEX_NONE; }));

	// Sent anyway, the server refuses it and lets Bob go; Ann stays.
	FActorReplication* BobSide = static_cast<FActorReplication*>(WorldOf(Bob)->GetNetDriver()->GetBunchHandler());
	// Builds by hand the bunch that Bob's own side would not send. The arguments are passed as an
	// array of pointers to their values, so Number must stay alive until Write has run.
	int32 Number = 3;
	void* Args[] = {&Number};
	TArray<uint8> Params;
	UFunction* Claim = ANetTestBoard::StaticClass()->FindFunctionByName(FName(TEXT("ServerClaim")));
	ASSERT_TRUE(FRemoteCallParams::Write(Claim, Args, BobSide, Params));
	// The board is named by the id Bob's handler has for it, so the bunch refers to a real, known
	// object and only the missing ownership is left as a ground for refusal.
	const TArray<uint8> Bunch = FActorReplication::MakeCallBunch(BobSide->GetNetGUID(BoardOf(Bob)), Claim, Params);
	ASSERT_TRUE(WorldOf(Bob)->GetNetDriver()->ServerConnection->SendBunch(FActorReplication::ChannelIndex, Bunch.GetData(), Bunch.Num(), true));
	// A refused call costs the sender its connection, seen here as Bob's controller disappearing
	// from the server.
	ASSERT_TRUE(TickUntil([&]
						  { return ServerControllerNamed(TEXT("Bob")) == nullptr; }));
	EXPECT_EQ(FNetJournal::IndexOf(TEXT("Claim 2")), INDEX_NONE);
	EXPECT_EQ(FNetJournal::IndexOf(TEXT("Claim 3")), INDEX_NONE);
	EXPECT_NE(ServerControllerNamed(TEXT("Ann")), nullptr);
	(void)Board;
}

TEST_F(FActorReplicationTest, ARefusedCallClosesItsConnectionAndAClientCallArrivesBeforeAClose)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	UGameInstance* Bob = AddClient(TEXT("?Name=Bob"));
	ASSERT_TRUE(Ann && Bob);
	// The name and the text are ordinary and Ann owns the controller; the 11 is what gets this
	// call refused, where 1, 2 and 3 passed in the test before.
	Cast<ANetTestPlayerController>(ControllerOf(Ann))->ServerShout(TEXT("loud"), 11);
	ASSERT_TRUE(TickUntil([&]
						  { return ServerControllerNamed(TEXT("Ann")) == nullptr; }));
	EXPECT_EQ(FNetJournal::IndexOf(TEXT("Ann: Shout loud 11")), INDEX_NONE);

	EXPECT_NE(ServerControllerNamed(TEXT("Bob")), nullptr);
	// Ann's failure must be recorded before the list is emptied. Arriving later, it would end the
	// wait for Bob's failure too early.
	ASSERT_TRUE(TickUntil([&]
						  { return !Failures.IsEmpty(); }));
	Failures.Empty();
	FNetJournal::Reset();

	ANetTestPlayerController* BobOnServer = Cast<ANetTestPlayerController>(ServerControllerNamed(TEXT("Bob")));
	ASSERT_NE(BobOnServer, nullptr);
	// The call and the close follow each other with no tick between them, so the notice has to be
	// sent ahead of the close and not dropped with the connection.
	BobOnServer->ClientNotice(TEXT("bye"));
	BobOnServer->GetNetConnection()->Close();
	ASSERT_TRUE(TickUntil([&]
						  { return !Failures.IsEmpty(); }));
	const int32 Notice = FNetJournal::IndexOf(TEXT("Notice bye"));
	// INDEX_NONE is -1 and would pass the "less than" check below, so a missing notice has to stop
	// the test here.
	ASSERT_NE(Notice, INDEX_NONE);
	EXPECT_LT(Notice, FNetJournal::IndexOf(TEXT("NetworkFailure ConnectionLost")));
}

TEST_F(FActorReplicationTest, MalformedActorBunchesCloseOnlyTheirConnection)
{
	struct FCase
	{
		const char* What;
		TArray<uint8> Bytes;
	};
	// Each row is sent as the whole payload of one bunch by a freshly joined client, so no row
	// depends on what an earlier one left behind.
	const FCase Cases[] = {
		{"empty", {}},
		{"unknown message", {9, 1}},
		{"an open from a client", {1, 1, 0, 0, 0, 0}},
		{"a call to no object", {4, 0x7f, 1, 'X'}},
		{"a call with a name longer than the bunch", {4, 1, 0x7f, 'X'}},
		{"a truncated number", {4, 0xff, 0xff}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		UGameInstance* Mallory = AddClient(TEXT("?Name=Mallory"));
		ASSERT_NE(Mallory, nullptr);
		UNetConnection* ToServer = WorldOf(Mallory)->GetNetDriver()->ServerConnection;
		// The bunch goes straight to the connection, past the client's replication layer. The send
		// itself must succeed, even with no bytes, so that it is the server that turns the bunch
		// down.
		ASSERT_TRUE(ToServer->SendBunch(FActorReplication::ChannelIndex, Case.Bytes.GetData(), Case.Bytes.Num(), true));
		EXPECT_TRUE(TickUntil([&]
							  { return ServerControllerNamed(TEXT("Mallory")) == nullptr; }));
		EXPECT_EQ(ServerWorld()->GetNetMode(), NM_ListenServer);
		// The predicate is never true, so this just runs 5 ticks to let the closed connection
		// settle before the next client joins under the same name.
		FNetPlayTestHelpers::TickUntil([]
									   { return false; },
									   5);
	}
}

TEST_F(FActorReplicationTest, AClientLeavesAServerThatSendsMalformedActorMessages)
{
	auto Open = [](uint32 GUID, uint32 Outer, const char* ClassPath, const char* Name)
	{
		// Writes an open message with one byte for each number and a length byte before each
		// string, so ids and lengths must stay below 256. With "/Script/Engine.Actor" (20
		// characters) and the name "X" it is 5 + 20 + 1 + 1 = 27 bytes.
		TArray<uint8> Bytes = {1, (uint8)GUID, (uint8)Outer, 0, (uint8)std::strlen(ClassPath)};
		Bytes.Append(reinterpret_cast<const uint8*>(ClassPath), (int32)std::strlen(ClassPath));
		Bytes.Add((uint8)std::strlen(Name));
		Bytes.Append(reinterpret_cast<const uint8*>(Name), (int32)std::strlen(Name));
		return Bytes;
	};
	struct FCase
	{
		const char* What;
		TArray<uint8> Bytes;
	};
	const FCase Cases[] = {
		{"an update of nothing opened", {2, 0x70, 1, 0}},
		{"an open of a class nobody has", Open(0x70, 0, "/Script/Engine.NoSuchActor", "X")},
		{"an open of a component without its actor", Open(0x70, 0x71, "/Script/Engine.ActorComponent", "X")},
		{"an open of something that is no actor", Open(0x70, 0, "/Script/Engine.GameInstance", "X")},
		{"an open with bytes left over", [&]
		 {
			 // An open that is well formed in itself, 27 bytes long, plus one byte: a message has
			 // to use up its bunch exactly.
			 TArray<uint8> Bytes = Open(0x70, 0, "/Script/Engine.Actor", "X");
			 Bytes.Add(0);
			 return Bytes;
		 }()},
		{"a call the client may not take", {4, 1, 4, 'L', 'o', 'g', 'X'}},
	};
	// Ann stays connected through all the cases as the witness that only the client receiving the
	// bad bunch is affected.
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		// Failures of the previous round's Bob must not satisfy this round's wait.
		Failures.Empty();
		UGameInstance* Bob = AddClient(TEXT("?Name=Bob"));
		ASSERT_NE(Bob, nullptr);
		// This is the server's end of Bob's connection, so the bytes travel from server to client,
		// the reverse of the test above.
		UNetConnection* ToBob = ServerControllerNamed(TEXT("Bob"))->GetNetConnection();
		ASSERT_TRUE(ToBob->SendBunch(FActorReplication::ChannelIndex, Case.Bytes.GetData(), Case.Bytes.Num(), true));
		// The failure must be reported in Bob's world: it is the client that gives up, not the
		// server that drops him.
		ASSERT_TRUE(TickUntil([&]
							  { return Failures.ContainsByPredicate([&](const FFailure& Failure)
																	{ return Failure.World == WorldOf(Bob); }); }));
		// The server has to notice the departure as well, and the next round needs the name Bob to
		// be free for its lookup.
		EXPECT_TRUE(TickUntil([&]
							  { return ServerControllerNamed(TEXT("Bob")) == nullptr; }));
		EXPECT_NE(ServerControllerNamed(TEXT("Ann")), nullptr);
	}
}

TEST_F(FActorReplicationTest, AClientCallMadeInPostLoginReachesTheNewPlayer)
{
	// The handler has to be in place before AddClient, because the login it listens for happens
	// during that call.
	FGameModeEvents::GameModePostLoginEvent.AddLambda([](AGameModeBase* GameMode, APlayerController* Controller)
													  {
			// Skips worlds that are not networked and the host's own controller, so that the
			// notice is sent only to a player on another machine.
			if (GameMode->GetNetMode() != NM_Standalone && !Controller->IsLocalController())
			{
				Cast<ANetTestPlayerController>(Controller)->ClientNotice(TEXT("welcome ") + Controller->PlayerState->GetPlayerName());
			} });
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);
	EXPECT_TRUE(TickUntil([]
						  { return FNetJournal::IndexOf(TEXT("Notice welcome Ann")) != INDEX_NONE; }));
}

TEST_F(FActorReplicationTest, ChangesGoAtTheActorsUpdateRateUnlessForced)
{
	UGameInstance* Ann = AddClient(TEXT("?Name=Ann"));
	ASSERT_NE(Ann, nullptr);
	ANetTestBoard* Board = SpawnBoard();
	// Twice a second: 30 frames of the test engine apart.
	Board->NetUpdateFrequency = 2.f;
	Board->Round = 1;
	// The wait ends just after an update has gone out, so nearly a full interval of 30 frames lies
	// ahead when the next change is made.
	ASSERT_TRUE(TickUntil([&]
						  { return BoardOf(Ann) && BoardOf(Ann)->Round == 1; }));

	Board->Round = 2;
	// Runs 10 frames, well short of the 30 between updates, so Ann must still see the old round.
	FNetPlayTestHelpers::TickUntil([]
								   { return false; },
								   10);
	EXPECT_EQ(BoardOf(Ann)->Round, 1);
	Board->ForceNetUpdate();
	// The limit of 3 ticks is far below the rest of the interval, so only the forced update can
	// make this pass.
	EXPECT_TRUE(TickUntil([&]
						  { return BoardOf(Ann)->Round == 2; },
						  3));

	// The next change waits for the next due update again.
	Board->Round = 3;
	FNetPlayTestHelpers::TickUntil([]
								   { return false; },
								   10);
	EXPECT_EQ(BoardOf(Ann)->Round, 2);
	// The limit of 40 covers a whole interval of 30 frames, so the change must arrive here without
	// being forced.
	EXPECT_TRUE(TickUntil([&]
						  { return BoardOf(Ann)->Round == 3; },
						  40));
}
