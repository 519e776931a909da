/*
 * Runs the online service named TEST through scripted answers and checks what a caller sees:
 * return values, completion delegates, named sessions and the log of calls. Each scripted test
 * sets an answer by method name, makes the call, then ticks the engine or completes pending work
 * so that delayed answers can arrive. The first test puts one session creation through a table of
 * timings and destroys the service after each case. The second chains two searches and a join on
 * one session object, so its expected log depends on the order of the calls. The last fixture
 * names the service in the engine ini and checks that a lookup without a name returns it.
 */
#include "Modules/ModuleManager.h"
#include "OnlineSubsystemTest.h"
#include "OnlineTestHelpers.h"

TALMER_LINK_MODULE(OnlineSubsystem)
TALMER_LINK_MODULE(OnlineSubsystemTest)

namespace
{
	FOnlineSessionSettings MakeSettings()
	{
		FOnlineSessionSettings Settings;
		Settings.NumPublicConnections = 4;
		Settings.bIsLANMatch = true;
		return Settings;
	}
}

class FOnlineSubsystemTestTest : public FOnlineTestBase
{
};

TEST_F(FOnlineSubsystemTestTest, EachAnswerModeCompletesWhenScripted)
{
	const struct
	{
		const char* Name;
		FOnlineTestAnswer Answer;
		bool bReturns;
		// Completions seen inside the call, and once the delay has passed.
		const char* InCall;
		const char* Later;
		// A session is left registered only where creation succeeded; a failed, refused or
		// unanswered call leaves none.
		bool bSessionAfter;
	} Cases[] = {
		{"now", {EOnlineTestTiming::Now, true}, true, "ok", "ok", true},
		{"now, failing", {EOnlineTestTiming::Now, false}, true, "fail", "fail", false},
		{"later", {EOnlineTestTiming::Later, true, EOnJoinSessionCompleteResult::Success, 0.5}, true, "", "ok", true},
		{"later, failing", {EOnlineTestTiming::Later, false, EOnJoinSessionCompleteResult::Success, 0.5}, true, "", "fail", false},
		{"never", {EOnlineTestTiming::Never, true}, true, "", "", false},
		{"refused", {EOnlineTestTiming::Refuse, true}, false, "fail", "fail", false},
	};
	for (const auto& Case : Cases)
	{
		// Fetched again for each case because the loop ends by destroying the subsystem, so a
		// pointer from the case before must not be reused.
		FOnlineSubsystemTest* Service = FOnlineSubsystemTest::Get();
		ASSERT_NE(Service, nullptr);
		ASSERT_EQ(IOnlineSubsystem::Get(FName(TEXT("TEST")))->GetSubsystemName(), FName(TEXT("TEST")));
		FOnlineSessionTest& Sessions = Service->GetTestSession();
		Sessions.SetAnswer(FName(TEXT("CreateSession")), Case.Answer);
		// Completions are appended, not assigned, so a second success would read "okok" and fail
		// the comparisons.
		std::string Seen;
		FDelegateHandle Handle = Sessions.AddOnCreateSessionCompleteDelegate_Handle(IOnlineSession::FOnCreateSessionCompleteDelegate::CreateLambda(
			[&Seen](FName, bool bSuccess)
			{ Seen += bSuccess ? "ok" : "fail"; }));

		// A refused call returns false and still reports failure to the delegate before returning,
		// while one that never completes returns true.
		EXPECT_EQ(Sessions.CreateSession(0, NAME_GameSession, MakeSettings()), Case.bReturns) << Case.Name;
		EXPECT_EQ(Seen, Case.InCall) << Case.Name;
		// 0.4 s falls short of the 0.5 s delay; the next 0.2 s brings the total to 0.6 s, just
		// past it.
		Engine().TickSeconds(0.4);
		EXPECT_EQ(Seen, Case.InCall) << Case.Name << ": nothing more before the delay";
		Engine().TickSeconds(0.2);
		EXPECT_EQ(Seen, Case.Later) << Case.Name;
		Engine().TickSeconds(5.0);
		EXPECT_EQ(Seen, Case.Later) << Case.Name << ": exactly one completion";
		EXPECT_EQ(Sessions.GetNamedSession(NAME_GameSession) != nullptr, Case.bSessionAfter) << Case.Name;

		// The delegate holds a reference to the local Seen, so it is removed before Seen goes out
		// of scope. Clearing also invalidates the handle passed in.
		Sessions.ClearOnCreateSessionCompleteDelegate_Handle(Handle);
		EXPECT_FALSE(Handle.IsValid());
		Sessions.RemoveNamedSession(NAME_GameSession);
		FOnlineSubsystemModule::Get().DestroyOnlineSubsystem(FName(TEXT("TEST")));
	}
}

TEST_F(FOnlineSubsystemTestTest, ScriptedSearchJoinAndCallLog)
{
	FOnlineSessionTest& Sessions = FOnlineSubsystemTest::Get()->GetTestSession();
	FOnlineSessionSearchResult Found;
	Found.PingInMs = 42;
	Found.Session.OwningUserId = MakeShared<FUniqueNetId>(TEXT("Owner"));
	Sessions.ScriptedResults.Add(Found);
	Sessions.SetAnswer(FName(TEXT("FindSessions")), {EOnlineTestTiming::Later, true, EOnJoinSessionCompleteResult::Success, 1.0});
	Sessions.SetAnswer(FName(TEXT("JoinSession")), {EOnlineTestTiming::Now, false, EOnJoinSessionCompleteResult::SessionIsFull});

	TArray<bool> Finds;
	Sessions.AddOnFindSessionsCompleteDelegate_Handle(IOnlineSession::FOnFindSessionsCompleteDelegate::CreateLambda([&Finds](bool bSuccess)
																													{ Finds.Add(bSuccess); }));
	TSharedRef<FOnlineSessionSearch> First = MakeShared<FOnlineSessionSearch>();
	ASSERT_TRUE(Sessions.FindSessions(0, First));
	ASSERT_TRUE(Sessions.CancelFindSessions());
	// The cancelled search still counts as one pending answer, though completing it reaches
	// neither the delegate nor First.
	EXPECT_EQ(Sessions.CompletePending(), 1);
	EXPECT_TRUE(Finds.IsEmpty()) << "a cancelled search's late answer is dropped";
	EXPECT_EQ(First->SearchResults.Num(), 0);

	TSharedRef<FOnlineSessionSearch> Second = MakeShared<FOnlineSessionSearch>();
	ASSERT_TRUE(Sessions.FindSessions(0, Second));
	Engine().TickSeconds(1.1);
	EXPECT_EQ(Finds, TArray<bool>({true}));
	ASSERT_EQ(Second->SearchResults.Num(), 1);
	EXPECT_EQ(Second->SearchResults[0].PingInMs, 42);

	// Starts as Success so that the SessionIsFull check can pass only if the delegate ran.
	EOnJoinSessionCompleteResult::Type Joined = EOnJoinSessionCompleteResult::Success;
	Sessions.AddOnJoinSessionCompleteDelegate_Handle(IOnlineSession::FOnJoinSessionCompleteDelegate::CreateLambda(
		[&Joined](FName, EOnJoinSessionCompleteResult::Type Result)
		{ Joined = Result; }));
	// The call is accepted and returns true; the failure comes only through the delegate, and no
	// session is registered.
	EXPECT_TRUE(Sessions.JoinSession(0, NAME_GameSession, Second->SearchResults[0]));
	EXPECT_EQ(Joined, EOnJoinSessionCompleteResult::SessionIsFull);
	EXPECT_EQ(Sessions.GetNamedSession(NAME_GameSession), nullptr);
	FString Connect;
	EXPECT_FALSE(Sessions.GetResolvedConnectString(NAME_GameSession, Connect));

	// The unsuccessful connect string query is logged too, while the SetAnswer, CompletePending
	// and GetNamedSession calls above leave no entry.
	const TArray<FString> Expected = {TEXT("FindSessions()"), TEXT("CancelFindSessions()"), TEXT("FindSessions()"), TEXT("JoinSession(GameSession)"), TEXT("GetResolvedConnectString(GameSession)")};
	EXPECT_EQ(Sessions.GetCallLog(), Expected);
}

class FOnlineDefaultServiceTest : public FOnlineTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& InOutOptions) override
	{
		FOnlineTestBase::ConfigureOptions(InOutOptions);
		// Appended, because the base class has already stored the beacon settings under the same
		// key; its text ends in a newline, so the new section starts on its own line.
		InOutOptions.ProjectIni.FindOrAdd(TEXT("Engine")) += TEXT("[OnlineSubsystem]\nDefaultPlatformService=Test\n");
	}
};

TEST_F(FOnlineDefaultServiceTest, TheConfiguredServiceIsTheDefault)
{
	IOnlineSubsystem* Default = IOnlineSubsystem::Get();
	ASSERT_NE(Default, nullptr);
	EXPECT_EQ(Default->GetSubsystemName(), FName(TEXT("TEST")));
	EXPECT_EQ(Default, FOnlineSubsystemTest::Get());
	EXPECT_NE(IOnlineSubsystem::Get(FName(TEXT("NULL"))), Default) << "another service is still reached by its name";
}
