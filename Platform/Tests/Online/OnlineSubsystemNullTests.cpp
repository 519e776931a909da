/*
 * Runs the NULL online service with a host and a client in one process: the host creates a
 * session, the client searches for it over LAN beacon datagrams, and the tests check results,
 * states and completion calls. Requests such as create, join and destroy report inside the call,
 * while answers to a search arrive only as the engine is ticked. Later tests add a peer with its
 * own UDP socket that sends forged answers or floods the host with queries. Completion counters
 * add 1 for the expected outcome and 100 for the other, so a single comparison checks both the
 * number and the kind of calls.
 */
#include "HAL/PlatformTime.h"
#include "Modules/ModuleManager.h"
#include "OnlineSubsystem.h"
#include "OnlineSubsystemNull.h"
#include "OnlineTestHelpers.h"

#include <cstdio>
#include <functional>
#include <string>

TALMER_LINK_MODULE(OnlineSubsystem)
TALMER_LINK_MODULE(OnlineSubsystemNull)

namespace
{
	// One game's view of the service: its own instance, as each game instance of a process has.
	struct FGameSide
	{
		explicit FGameSide(const TCHAR* Instance)
		{
			// The part after the colon picks the instance, so "NULL:Host" and "NULL:Client" are
			// two services with separate sessions. If the service is missing, Sessions stays
			// empty.
			Subsystem = IOnlineSubsystem::Get(FName(*FString::Printf(TEXT("NULL:%s"), Instance)));
			if (Subsystem)
			{
				Sessions = Subsystem->GetSessionInterface();
			}
		}

		IOnlineSubsystem* Subsystem = nullptr;
		IOnlineSessionPtr Sessions;
	};

	// A session on offer to the LAN with five keys, of which a searcher should see three:
	// TLR_NAME, TLR_MAP and ROUNDS, whose advertisement types include the ping. SECRET and
	// ONLINEONLY are there to be left out.
	FOnlineSessionSettings MakeLanSettings()
	{
		FOnlineSessionSettings Settings;
		Settings.NumPublicConnections = 4;
		Settings.bShouldAdvertise = true;
		Settings.bIsLANMatch = true;
		Settings.bAllowJoinInProgress = true;
		Settings.Set(FName(TEXT("TLR_NAME")), FString(TEXT("Friday game")), EOnlineDataAdvertisementType::ViaOnlineServiceAndPing);
		Settings.Set(FName(TEXT("TLR_MAP")), FString(TEXT("2")), EOnlineDataAdvertisementType::ViaOnlineServiceAndPing);
		Settings.Set(FName(TEXT("ROUNDS")), (int32)5, EOnlineDataAdvertisementType::ViaPingOnly);
		Settings.Set(FName(TEXT("SECRET")), FString(TEXT("hidden")), EOnlineDataAdvertisementType::DontAdvertise);
		Settings.Set(FName(TEXT("ONLINEONLY")), FString(TEXT("x")), EOnlineDataAdvertisementType::ViaOnlineService);
		return Settings;
	}

	class FOnlineSubsystemNullTest : public FOnlineTestBase
	{
	protected:
		// Runs a LAN search from the client until the service reports it done; the number of
		// completions is returned in OutCompletions.
		TSharedRef<FOnlineSessionSearch> Search(FGameSide& Client, int32& OutCompletions, double Seconds = 2.5)
		{
			TSharedRef<FOnlineSessionSearch> Query = MakeShared<FOnlineSessionSearch>();
			Query->bIsLanQuery = true;
			Query->MaxSearchResults = 10;
			OutCompletions = 0;
			// The lambda holds a reference to the caller's counter, so it has to be removed before
			// this method returns; left in place, it would also count the completion of a later
			// search on the same client.
			FDelegateHandle Handle = Client.Sessions->AddOnFindSessionsCompleteDelegate_Handle(
				IOnlineSession::FOnFindSessionsCompleteDelegate::CreateLambda([&OutCompletions](bool bSuccess)
																			  { OutCompletions += bSuccess ? 1 : 100; }));
			EXPECT_TRUE(Client.Sessions->FindSessions(0, Query));
			// The default 2.5 seconds outlast the two seconds a LAN search runs. With a shorter
			// time the search is still going on return: the results so far can be read, but
			// OutCompletions stays 0.
			Engine().TickSeconds(Seconds);
			Client.Sessions->ClearOnFindSessionsCompleteDelegate_Handle(Handle);
			return Query;
		}
	};
}

TEST_F(FOnlineSubsystemNullTest, DefaultServiceComesFromConfigAndInstancesAreSeparate)
{
	IOnlineSubsystem* Default = IOnlineSubsystem::Get();
	ASSERT_NE(Default, nullptr);
	EXPECT_EQ(Default->GetSubsystemName(), FName(TEXT("NULL")));
	// Asking for the service by name without an instance gives the same object as asking for the
	// default.
	EXPECT_EQ(IOnlineSubsystem::Get(FName(TEXT("NULL"))), Default);
	FGameSide Host(TEXT("Host"));
	FGameSide Client(TEXT("Client"));
	ASSERT_TRUE(Host.Sessions && Client.Sessions);
	EXPECT_NE(Host.Subsystem, Client.Subsystem);
	EXPECT_EQ(Host.Subsystem->GetInstanceName(), FName(TEXT("Host")));
	EXPECT_EQ(IOnlineSubsystem::Get(FName(TEXT("NoSuchService"))), nullptr);

	ASSERT_TRUE(Host.Sessions->CreateSession(0, NAME_GameSession, MakeLanSettings()));
	EXPECT_NE(Host.Sessions->GetNamedSession(NAME_GameSession), nullptr);
	// The same session name is free on the other instance, which lets one process play host and
	// client under NAME_GameSession.
	EXPECT_EQ(Client.Sessions->GetNamedSession(NAME_GameSession), nullptr);
}

TEST_F(FOnlineSubsystemNullTest, HostIsFoundWithItsKeysAndPingAndJoinResolvesTheConnectString)
{
	FGameSide Host(TEXT("Host"));
	FGameSide Client(TEXT("Client"));
	ASSERT_TRUE(Host.Sessions && Client.Sessions);

	int32 Created = 0;
	Host.Sessions->AddOnCreateSessionCompleteDelegate_Handle(IOnlineSession::FOnCreateSessionCompleteDelegate::CreateLambda(
		[&Created](FName Name, bool bSuccess)
		{ Created += (Name == NAME_GameSession && bSuccess) ? 1 : 100; }));
	FOnlineSessionSettings Settings = MakeLanSettings();
	Settings.bIsDedicated = true;
	ASSERT_TRUE(Host.Sessions->CreateSession(0, NAME_GameSession, Settings));
	// No tick has run since CreateSession, so a completion put off to a later frame would leave
	// this at 0.
	EXPECT_EQ(Created, 1) << "the create completes inside the call";
	const FNamedOnlineSession* Hosted = Host.Sessions->GetNamedSession(NAME_GameSession);
	ASSERT_NE(Hosted, nullptr);
	EXPECT_TRUE(Hosted->bHosting);
	EXPECT_EQ(Hosted->SessionState, EOnlineSessionState::Pending);
	// Rebuilt from its text, so the comparison with the search result further down is by value and
	// not by a shared object.
	const FUniqueNetId HostId(Hosted->OwningUserId->ToString(), FName(TEXT("NULL")));
	const FUniqueNetId Player(TEXT("Player2"), FName(TEXT("NULL")));
	ASSERT_TRUE(Host.Sessions->RegisterPlayer(NAME_GameSession, Player, false));
	ASSERT_TRUE(Host.Sessions->RegisterPlayer(NAME_GameSession, Player, false)) << "a second registration takes no second place";

	int32 Completions = 0;
	// Taken just before the search starts, so that Finished - Start measures the search's own
	// time-out.
	const double Start = FPlatformTime::Seconds();
	TSharedRef<FOnlineSessionSearch> Query = MakeShared<FOnlineSessionSearch>();
	Query->bIsLanQuery = true;
	Query->MaxSearchResults = 10;
	double Finished = 0.0;
	Client.Sessions->AddOnFindSessionsCompleteDelegate_Handle(IOnlineSession::FOnFindSessionsCompleteDelegate::CreateLambda(
		[&Completions, &Finished](bool bSuccess)
		{
			Completions += bSuccess ? 1 : 100;
			Finished = FPlatformTime::Seconds();
		}));
	ASSERT_TRUE(Client.Sessions->FindSessions(0, Query));
	Engine().TickFrames(1);
	ASSERT_EQ(Query->SearchResults.Num(), 1) << "the answer arrives within a frame";
	EXPECT_EQ(Completions, 0) << "a LAN search runs until its own time-out";
	Engine().TickSeconds(2.5);
	EXPECT_EQ(Completions, 1);
	EXPECT_EQ(Query->SearchState, EOnlineAsyncTaskState::Done);
	// The time-out is noticed only when a frame runs, hence the tolerance of one frame at 30
	// frames a second.
	EXPECT_NEAR(Finished - Start, 2.0, 1.0 / 30.0);

	// A reference into the search's own array, so Query has to keep its results unchanged until
	// the join below is done.
	const FOnlineSessionSearchResult& Result = Query->SearchResults[0];
	EXPECT_TRUE(Result.IsValid());
	// The answer came a frame later, but on one machine the wire itself takes well under a
	// millisecond: the frame either end waited to read its socket is not ping.
	EXPECT_GE(Result.PingInMs, 0);
	EXPECT_LE(Result.PingInMs, 2);
	EXPECT_EQ(*Result.Session.OwningUserId, HostId);
	EXPECT_EQ(Result.Session.OwningUserName, Hosted->OwningUserName);
	EXPECT_EQ(Result.Session.SessionSettings.NumPublicConnections, 4);
	// Four public places less the one Player2 holds; had the repeated registration taken a place
	// as well, this would be 2.
	EXPECT_EQ(Result.Session.NumOpenPublicConnections, 3);
	EXPECT_TRUE(Result.Session.SessionSettings.bIsLANMatch);
	EXPECT_TRUE(Result.Session.SessionSettings.bIsDedicated);
	EXPECT_TRUE(Result.Session.SessionSettings.bAllowJoinInProgress);
	EXPECT_EQ(Result.GetSessionIdStr(), Hosted->GetSessionIdStr());

	FString Name;
	EXPECT_TRUE(Result.Session.SessionSettings.Get(FName(TEXT("TLR_NAME")), Name));
	EXPECT_EQ(Name, TEXT("Friday game"));
	int32 Rounds = 0;
	EXPECT_TRUE(Result.Session.SessionSettings.Get(FName(TEXT("ROUNDS")), Rounds));
	EXPECT_EQ(Rounds, 5);
	FString Unseen;
	EXPECT_FALSE(Result.Session.SessionSettings.Get(FName(TEXT("SECRET")), Unseen)) << "kept by the host";
	EXPECT_FALSE(Result.Session.SessionSettings.Get(FName(TEXT("ONLINEONLY")), Unseen)) << "not sent over LAN pings";

	// Starts at a value other than Success, so the check after the join passes only if the
	// delegate was called with it.
	EOnJoinSessionCompleteResult::Type Joined = EOnJoinSessionCompleteResult::UnknownError;
	int32 JoinCalls = 0;
	Client.Sessions->AddOnJoinSessionCompleteDelegate_Handle(IOnlineSession::FOnJoinSessionCompleteDelegate::CreateLambda(
		[&Joined, &JoinCalls](FName, EOnJoinSessionCompleteResult::Type InResult)
		{
			Joined = InResult;
			++JoinCalls;
		}));
	ASSERT_TRUE(Client.Sessions->JoinSession(0, NAME_GameSession, Result));
	EXPECT_EQ(JoinCalls, 1);
	EXPECT_EQ(Joined, EOnJoinSessionCompleteResult::Success);
	FString Connect;
	ASSERT_TRUE(Client.Sessions->GetResolvedConnectString(NAME_GameSession, Connect, NAME_GamePort));
	EXPECT_EQ(Connect, TEXT("127.0.0.1:7777"));
	FString HostConnect;
	ASSERT_TRUE(Host.Sessions->GetResolvedConnectString(NAME_GameSession, HostConnect, NAME_GamePort));
	// The host resolves its own session to the same address and port that the client learned from
	// the answer.
	EXPECT_EQ(HostConnect, Connect);
	EXPECT_FALSE(Client.Sessions->GetResolvedConnectString(FName(TEXT("Other")), Connect, NAME_GamePort));

	// A second join of the same name is refused inside the call.
	EXPECT_FALSE(Client.Sessions->JoinSession(0, NAME_GameSession, Result));
	// The refused join calls the delegate too, which is what replaces the earlier Success.
	EXPECT_EQ(Joined, EOnJoinSessionCompleteResult::AlreadyInSession);
}

TEST_F(FOnlineSubsystemNullTest, StartedSessionAnswersOnlyWithJoinInProgress)
{
	// A session that has not started is found even without join in progress; once it has started,
	// only that setting decides whether it is found.
	const struct
	{
		bool bJoinInProgress;
		bool bStarted;
		int32 Found;
	} Cases[] = {
		{false, false, 1},
		{false, true, 0},
		{true, true, 1},
	};
	for (const auto& Case : Cases)
	{
		FGameSide Host(TEXT("Host"));
		FGameSide Client(TEXT("Client"));
		FOnlineSessionSettings Settings = MakeLanSettings();
		Settings.bAllowJoinInProgress = Case.bJoinInProgress;
		ASSERT_TRUE(Host.Sessions->CreateSession(0, NAME_GameSession, Settings));
		if (Case.bStarted)
		{
			ASSERT_TRUE(Host.Sessions->StartSession(NAME_GameSession));
			EXPECT_EQ(Host.Sessions->GetSessionState(NAME_GameSession), EOnlineSessionState::InProgress);
			EXPECT_FALSE(Host.Sessions->StartSession(NAME_GameSession)) << "already running";
		}
		int32 Completions = 0;
		TSharedRef<FOnlineSessionSearch> Query = Search(Client, Completions);
		EXPECT_EQ(Completions, 1);
		EXPECT_EQ(Query->SearchResults.Num(), Case.Found) << Case.bJoinInProgress << Case.bStarted;
		// FGameSide has no clean-up of its own, and the next case creates a session under the same
		// name on the instance called Host, so this one has to go first.
		ASSERT_TRUE(Host.Sessions->DestroySession(NAME_GameSession));
	}
}

TEST_F(FOnlineSubsystemNullTest, UpdateAndDestroyCompleteInsideTheCallAndChangeWhatIsAdvertised)
{
	FGameSide Host(TEXT("Host"));
	FGameSide Client(TEXT("Client"));
	ASSERT_TRUE(Host.Sessions->CreateSession(0, NAME_GameSession, MakeLanSettings()));

	TArray<FString> Events;
	Host.Sessions->AddOnUpdateSessionCompleteDelegate_Handle(IOnlineSession::FOnUpdateSessionCompleteDelegate::CreateLambda(
		[&Events](FName, bool bSuccess)
		{ Events.Add(bSuccess ? TEXT("update") : TEXT("update failed")); }));
	Host.Sessions->AddOnDestroySessionCompleteDelegate_Handle(IOnlineSession::FOnDestroySessionCompleteDelegate::CreateLambda(
		[&Events](FName, bool bSuccess)
		{ Events.Add(bSuccess ? TEXT("destroy") : TEXT("destroy failed")); }));

	// A copy of the hosted settings, so the edits below reach the host only through UpdateSession.
	FOnlineSessionSettings Changed = *Host.Sessions->GetSessionSettings(NAME_GameSession);
	Changed.Set(FName(TEXT("TLR_NAME")), FString(TEXT("Renamed")), EOnlineDataAdvertisementType::ViaOnlineServiceAndPing);
	Changed.NumPublicConnections = 2;
	ASSERT_TRUE(Host.Sessions->UpdateSession(NAME_GameSession, Changed));
	// Checked before any tick, so the update must have reported inside the call.
	ASSERT_EQ(Events.Num(), 1);

	int32 Completions = 0;
	TSharedRef<FOnlineSessionSearch> Query = Search(Client, Completions);
	ASSERT_EQ(Query->SearchResults.Num(), 1);
	FString Name;
	Query->SearchResults[0].Session.SessionSettings.Get(FName(TEXT("TLR_NAME")), Name);
	EXPECT_EQ(Name, TEXT("Renamed"));
	EXPECT_EQ(Query->SearchResults[0].Session.SessionSettings.NumPublicConnections, 2);

	bool bDestroyedThroughCompletion = false;
	// The delegate passed here is called in addition to the registered one: the flag is set, and
	// the expected events also hold one "destroy" for this call.
	ASSERT_TRUE(Host.Sessions->DestroySession(NAME_GameSession, FOnDestroySessionCompleteDelegate::CreateLambda([&bDestroyedThroughCompletion](FName, bool bSuccess)
																												{ bDestroyedThroughCompletion = bSuccess; })));
	EXPECT_TRUE(bDestroyedThroughCompletion);
	EXPECT_EQ(Host.Sessions->GetNamedSession(NAME_GameSession), nullptr);
	// Search clears the counter and takes its earlier delegate away, so both can be used again for
	// a second search.
	Query = Search(Client, Completions);
	EXPECT_EQ(Query->SearchResults.Num(), 0) << "a destroyed session stops answering";

	// Without a session both fail, and still report it.
	EXPECT_FALSE(Host.Sessions->UpdateSession(NAME_GameSession, Changed));
	EXPECT_FALSE(Host.Sessions->DestroySession(NAME_GameSession));
	// Two successes and then two failures, one event for each call, which also shows that the
	// searches in between added none.
	const TArray<FString> Expected = {TEXT("update"), TEXT("destroy"), TEXT("update failed"), TEXT("destroy failed")};
	EXPECT_EQ(Events, Expected);
}

TEST_F(FOnlineSubsystemNullTest, NonLanRequestsAreRefusedInsideTheCall)
{
	FGameSide Host(TEXT("Host"));
	int32 CreateFailures = 0;
	Host.Sessions->AddOnCreateSessionCompleteDelegate_Handle(IOnlineSession::FOnCreateSessionCompleteDelegate::CreateLambda(
		[&CreateFailures](FName, bool bSuccess)
		{ CreateFailures += bSuccess ? 100 : 1; }));
	FOnlineSessionSettings Online = MakeLanSettings();
	Online.bIsLANMatch = false;
	EXPECT_FALSE(Host.Sessions->CreateSession(0, NAME_GameSession, Online));
	EXPECT_EQ(CreateFailures, 1);
	EXPECT_EQ(Host.Sessions->GetNamedSession(NAME_GameSession), nullptr);

	int32 SearchFailures = 0;
	Host.Sessions->AddOnFindSessionsCompleteDelegate_Handle(IOnlineSession::FOnFindSessionsCompleteDelegate::CreateLambda(
		[&SearchFailures](bool bSuccess)
		{ SearchFailures += bSuccess ? 100 : 1; }));
	TSharedRef<FOnlineSessionSearch> Query = MakeShared<FOnlineSessionSearch>();
	Query->bIsLanQuery = false;
	EXPECT_FALSE(Host.Sessions->FindSessions(0, Query));
	EXPECT_EQ(SearchFailures, 1);
	EXPECT_EQ(Query->SearchState, EOnlineAsyncTaskState::Failed);
	// Runs past the two seconds of a LAN search, to show that the refused one left no time-out
	// behind that would report a second failure.
	Engine().TickSeconds(3.0);
	EXPECT_EQ(SearchFailures, 1);
}

TEST_F(FOnlineSubsystemNullTest, CancelEndsTheSearchWithoutAFindCompletion)
{
	FGameSide Host(TEXT("Host"));
	FGameSide Client(TEXT("Client"));
	ASSERT_TRUE(Host.Sessions->CreateSession(0, NAME_GameSession, MakeLanSettings()));

	int32 Found = 0;
	TArray<bool> Cancels;
	Client.Sessions->AddOnFindSessionsCompleteDelegate_Handle(IOnlineSession::FOnFindSessionsCompleteDelegate::CreateLambda([&Found](bool)
																															{ ++Found; }));
	Client.Sessions->AddOnCancelFindSessionsCompleteDelegate_Handle(IOnlineSession::FOnCancelFindSessionsCompleteDelegate::CreateLambda([&Cancels](bool bSuccess)
																																		{ Cancels.Add(bSuccess); }));
	TSharedRef<FOnlineSessionSearch> Query = MakeShared<FOnlineSessionSearch>();
	Query->bIsLanQuery = true;
	ASSERT_TRUE(Client.Sessions->FindSessions(0, Query));
	// This refusal makes no find completion either, since Found is still 0 at the end; the first
	// search goes on undisturbed until it is cancelled.
	EXPECT_FALSE(Client.Sessions->FindSessions(0, MakeShared<FOnlineSessionSearch>())) << "one search at a time";
	ASSERT_TRUE(Client.Sessions->CancelFindSessions());
	EXPECT_EQ(Query->SearchState, EOnlineAsyncTaskState::Failed);
	// No frame has run since the search began, so the host's answer can only come in now, after
	// the cancel.
	Engine().TickSeconds(3.0);
	EXPECT_EQ(Found, 0) << "the host's answer and the time-out find nobody listening";
	EXPECT_EQ(Query->SearchResults.Num(), 0);
	EXPECT_FALSE(Client.Sessions->CancelFindSessions());
	// A cancel with nothing to cancel returns false and still reports, which gives the second
	// entry.
	EXPECT_EQ(Cancels, TArray<bool>({true, false}));

	// The service is free for the next search, which finds the host.
	int32 Completions = 0;
	EXPECT_EQ(Search(Client, Completions)->SearchResults.Num(), 1);
}

TEST_F(FOnlineSubsystemNullTest, HostSurvivesMalformedAndForeignQueries)
{
	FGameSide Host(TEXT("Host"));
	FGameSide Client(TEXT("Client"));
	ASSERT_TRUE(Host.Sessions->CreateSession(0, NAME_GameSession, MakeLanSettings()));

	// Junk, a query of another product and a cut query, sent to every beacon port.
	FLanSettingsProbe Probe;
	ASSERT_TRUE(Probe.Open());
	TArray<uint8> Junk;
	Junk.Init(0xAB, 700);
	TArray<uint8> Foreign = LanBeacon::WriteQuery(LanBeacon::FQuery{TEXT("SomeOtherGame"), 7});
	// Carries this game's own product key, so the missing last byte is the only reason to refuse
	// it.
	TArray<uint8> Cut = LanBeacon::WriteQuery(LanBeacon::FQuery{Probe.ProductKey, 8});
	Cut.SetNum(Cut.Num() - 1);
	for (const TArray<uint8>* Packet : {&Junk, &Foreign, &Cut})
	{
		Probe.SendToEveryPort(*Packet);
	}
	Engine().TickFrames(2);
	EXPECT_FALSE(Probe.HasAnswer()) << "nothing but a well-formed query of this game is answered";

	int32 Completions = 0;
	// The host must still answer a proper search after the bad packets, not merely have stayed
	// silent.
	EXPECT_EQ(Search(Client, Completions)->SearchResults.Num(), 1);
}

namespace
{
	// A stranger on a beacon port of its own: it hears the searches sent there and answers, or
	// queries a host, as fast as it likes.
	struct FForgingPeer : FLanSettingsProbe
	{
		bool OpenOn(uint16 Port)
		{
			// Non-blocking, so that Receive returns at once when no datagram is waiting instead of
			// halting the test.
			Fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
			sockaddr_in Address = {};
			Address.sin_family = AF_INET;
			Address.sin_port = htons(Port);
			Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			return Fd >= 0 && bind(Fd, (const sockaddr*)&Address, sizeof(Address)) == 0;
		}

		// The next datagram and the port it came from; false when none is waiting.
		bool Receive(TArray<uint8>& OutBytes, uint16& OutPort)
		{
			uint8 Buffer[LanBeacon::MaxPacketBytes];
			sockaddr_in From = {};
			socklen_t Length = sizeof(From);
			// Each call takes one datagram, and anything beyond the buffer is cut off. An empty
			// datagram gives 0 and still counts as received; only a negative result means there
			// was nothing to read or an error.
			const ssize_t Got = recvfrom(Fd, Buffer, sizeof(Buffer), 0, (sockaddr*)&From, &Length);
			if (Got < 0)
			{
				return false;
			}
			OutBytes = TArray<uint8>(Buffer, (int32)Got);
			OutPort = ntohs(From.sin_port);
			return true;
		}

		void SendTo(uint16 Port, const TArray<uint8>& Bytes)
		{
			sockaddr_in Address = {};
			Address.sin_family = AF_INET;
			Address.sin_port = htons(Port);
			Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			sendto(Fd, Bytes.GetData(), (size_t)Bytes.Num(), 0, (const sockaddr*)&Address, sizeof(Address));
		}
	};

	// A forged answer whose one setting key is text this process has never named: the bytes
	// are patched after writing, so the test does not intern the key itself.
	TArray<uint8> ForgedAnswer(uint64 Nonce, int32 Index)
	{
		// 32 characters, the same as the text printed into Unseen below, so patching the key
		// leaves the written lengths and all later offsets as they are.
		static const char Placeholder[] = "ZZ_FORGED_KEY_PLACEHOLDER_000000";
		LanBeacon::FAnswer Answer;
		Answer.Nonce = Nonce;
		Answer.HostAddress = 0x7F000001u;
		Answer.HostPort = 7777;
		// The index goes into the session id as well as the key, so each forged answer claims a
		// session of its own.
		Answer.SessionId = FString::Printf(TEXT("forged-%08d"), Index);
		Answer.OwnerId = TEXT("forger");
		Answer.OwnerName = FString::ChrN(200, TEXT('x'));
		Answer.NumPublicConnections = 4;
		Answer.Settings.Add(TPair<FName, FVariantData>(FName(Placeholder), FVariantData(FString::ChrN(900, TEXT('y')))));
		TArray<uint8> Bytes = LanBeacon::WriteAnswer(Answer);
		char Unseen[sizeof(Placeholder)];
		// The remainder keeps the number within six digits, as the fixed key length needs: 200699
		// stays 200699, while 1000000 would become 000000.
		std::snprintf(Unseen, sizeof(Unseen), "ZZ_FORGED_KEY_NEVER_NAMED_%06u", (unsigned)Index % 1000000u);
		const std::string Text(Bytes.GetData(), Bytes.GetData() + Bytes.Num());
		const size_t At = Text.find(Placeholder);
		// Stops before the terminating zero: sizeof is 33 here, so offsets 0 to 31 are written and
		// the byte after the key is kept.
		for (size_t Offset = 0; At != std::string::npos && Offset + 1 < sizeof(Placeholder); ++Offset)
		{
			Bytes[(int32)(At + Offset)] = (uint8)Unseen[Offset];
		}
		return Bytes;
	}
}

TEST_F(FOnlineSubsystemNullTest, ForgedAnswersLeaveTheBrowserAndTheNameTableFlat)
{
	FGameSide Host(TEXT("Host"));
	FGameSide Client(TEXT("Client"));
	ASSERT_TRUE(Host.Sessions->CreateSession(0, NAME_GameSession, MakeLanSettings()));
	FForgingPeer Forger;
	// Has to be one of the ports a search is sent to; otherwise the first Receive below finds
	// nothing.
	ASSERT_TRUE(Forger.OpenOn((uint16)(GetTestBeaconPort() + 7)));

	TSharedRef<FOnlineSessionSearch> Query = MakeShared<FOnlineSessionSearch>();
	Query->bIsLanQuery = true;
	// Far above what the test sends, so the limit of 500 seen at the end is the service's own and
	// not the caller's.
	Query->MaxSearchResults = 1 << 30;
	ASSERT_TRUE(Client.Sessions->FindSessions(0, Query));
	TArray<uint8> Heard;
	uint16 SearcherPort = 0;
	ASSERT_TRUE(Forger.Receive(Heard, SearcherPort)) << "the search reaches every beacon port";
	LanBeacon::FQuery Search;
	// The forger learns the nonce from the query it overheard, and needs it for the answers that
	// are meant to match this search.
	ASSERT_TRUE(LanBeacon::ReadQuery(Heard.GetData(), Heard.Num(), Search));
	Engine().TickFrames(1);
	ASSERT_EQ(Query->SearchResults.Num(), 1) << "the real host";

	ForgedAnswer(0, 0); // puts the placeholder key into the table before it is counted
	const int32 NamesBefore = FName::GetNameTableSize();
	// Batches the socket's buffer holds, each read before the next is sent.
	auto SendInBatches = [&](int32 Count, const std::function<TArray<uint8>(int32)>& Make)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Forger.SendTo(SearcherPort, Make(Index));
			if (Index % 50 == 49)
			{
				// With 50 answers to a batch, this runs after indices 49, 99 and so on. The tick
				// is given zero seconds, so the batches do not use up the search's time; the tick
				// after the loop reads a last, incomplete batch.
				Engine().TickOnce(0.0);
			}
		}
		Engine().TickOnce(0.0);
	};
	// XOR with a number that is not zero changes the nonce in every case, from Index + 1 = 1 up to
	// 3000, so none of these can match the search.
	SendInBatches(3000, [&](int32 Index)
				  { return ForgedAnswer(Search.Nonce ^ (uint64)(Index + 1), Index); });
	EXPECT_EQ(Query->SearchResults.Num(), 1) << "answers to another search are dropped";
	SendInBatches(50, [&](int32 Index)
				  {
					  // Has the right nonce, so it cannot be dropped as an answer to another
					  // search. The indices from 100000, and from 200000 further down, give each
					  // round keys and session ids not used before.
					  TArray<uint8> Huge = ForgedAnswer(Search.Nonce, 100000 + Index);
					  Huge.SetNumZeroed(LanBeacon::MaxPacketBytes + 100);
					  return Huge; });
	EXPECT_EQ(Query->SearchResults.Num(), 1) << "datagrams over the size cap are dropped";
	EXPECT_EQ(FName::GetNameTableSize(), NamesBefore);

	// Answers that carry this search's nonce (a peer that heard the query) fill the search up to
	// its cap and no further, and their unknown keys stay out of the name table.
	SendInBatches(700, [&](int32 Index)
				  { return ForgedAnswer(Search.Nonce, 200000 + Index); });
	// The real host already holds one place, so 499 of the 700 forged answers get in and the rest
	// are turned away.
	EXPECT_EQ(Query->SearchResults.Num(), 500);
	EXPECT_EQ(FName::GetNameTableSize(), NamesBefore);
	for (const FOnlineSessionSearchResult& Result : Query->SearchResults)
	{
		if (Result.GetSessionIdStr().StartsWith(TEXT("forged-")))
		{
			// The only setting of a forged answer has an unknown key, so nothing is left once that
			// key is passed over.
			EXPECT_EQ(Result.Session.SessionSettings.Settings.Num(), 0);
		}
	}
}

TEST_F(FOnlineSubsystemNullTest, HostAnswersEachSenderOnlyAFewTimesASecond)
{
	FGameSide Host(TEXT("Host"));
	FGameSide Client(TEXT("Client"));
	ASSERT_TRUE(Host.Sessions->CreateSession(0, NAME_GameSession, MakeLanSettings()));
	FForgingPeer Flooder;
	ASSERT_TRUE(Flooder.Open());
	const TArray<uint8> Query = LanBeacon::WriteQuery(LanBeacon::FQuery{Flooder.ProductKey, 99});

	// Sends 200 queries with a tick of zero seconds after every 25, then counts what came back.
	// OutSent adds each query once although it goes to every port, which keeps the comparison with
	// the bytes received strict.
	auto Flood = [&](int64& OutSent, int64& OutReceived, int32& OutAnswers)
	{
		OutSent = OutReceived = 0;
		OutAnswers = 0;
		for (int32 Index = 0; Index < 200; ++Index)
		{
			Flooder.SendToEveryPort(Query);
			OutSent += Query.Num();
			if (Index % 25 == 24)
			{
				Engine().TickOnce(0.0);
			}
		}
		Engine().TickOnce(0.0);
		TArray<uint8> Bytes;
		uint16 Port = 0;
		// Empties the socket until nothing waits, so the second flood does not count answers left
		// over from the first.
		while (Flooder.Receive(Bytes, Port))
		{
			OutReceived += Bytes.Num();
			++OutAnswers;
		}
	};
	int64 Sent = 0;
	int64 Received = 0;
	int32 Answers = 0;
	Flood(Sent, Received, Answers);
	// At least one answer shows that the host heard the flood, without which the upper limit would
	// prove nothing.
	EXPECT_GE(Answers, 1);
	EXPECT_LE(Answers, 4);
	EXPECT_LT(Received, Sent) << "the host sends less than it is sent";

	// Another searcher is still answered meanwhile, and the flooder again a second later.
	int32 Completions = 0;
	// Only 0.2 seconds, so the search is read while still running and Completions stays 0. The
	// short time keeps it close to the flood, where a limit shared by all senders would leave this
	// client without an answer.
	EXPECT_EQ(Search(Client, Completions, 0.2)->SearchResults.Num(), 1);
	// Gives the host time to answer this sender again; the second flood must then stay within the
	// same bounds as the first.
	Engine().TickSeconds(1.0);
	Flood(Sent, Received, Answers);
	EXPECT_GE(Answers, 1);
	EXPECT_LE(Answers, 4);
}
