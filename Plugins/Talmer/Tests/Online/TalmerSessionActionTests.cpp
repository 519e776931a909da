/*
 * Runs the create, join, leave, update and find nodes on the scripted service and compares the
 * pins they fire as lines of text. Run attaches the log and activates the node; the test then
 * ticks past the service's delay and reads the lines, which stand in the order the answers came,
 * not the order the nodes were started. Besides results and messages, the tests cover missing
 * worlds, overlapping requests, repeated activation and how long a node stays alive.
 */
#include "Online/TalmerSessionActions.h"
#include "TalmerSessionHarness.h"
#include "UObject/WeakObjectPtr.h"

using namespace TalmerSessionTesting;

// The session nodes of visual scripts on the scripted service, with a log of the pins they fire.
class FTalmerSessionActionTest : public FTalmerSessionHarness
{
protected:
	void SetUp() override
	{
		FTalmerSessionHarness::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		Pins = NewObject<UTalmerSessionPinLog>(GetTransientPackage());
		// Some tests collect garbage while the log is in use, and the fixture's raw pointer would
		// not hold it; the root does.
		Pins->AddToRoot();
	}
	void TearDown() override
	{
		if (Pins)
		{
			Pins->RemoveFromRoot();
		}
		FTalmerSessionHarness::TearDown();
	}

	template <typename ActionType>
	ActionType* Run(ActionType* Action)
	{
		// A node may fire inside Activate, so listening afterwards would miss its pin.
		Pins->Listen(Action);
		Action->Activate();
		return Action;
	}

	FTalmerSessionResult Game(const TCHAR* Name, const TCHAR* Build, int32 Ping = 20)
	{
		// The crafted game goes through ReadSearchResult, so its compatibility comes from the
		// advertised build and is not set by hand.
		return UTalmerSessionSubsystem::ReadSearchResult(Craft({{TEXT("TLR_NAME"), Name}, {TEXT("TLR_BUILD"), Build}}, 8, 8, Ping));
	}

	UTalmerSessionPinLog* Pins = nullptr;
};

TEST_F(FTalmerSessionActionTest, EachNodeEndsInOnePinWithTheCodeAndItsMessage)
{
	// Answered inside Activate: the subsystem refuses or has nothing to wait for.
	Run(UTalmerDestroySessionAction::LeaveSession(GetWorld()));
	EXPECT_EQ(Pins->Lines, TArray<FString>{TEXT("Success None")}) << "no game session: the leave is done at once";
	Pins->Lines.Empty();
	Run(UTalmerUpdateSessionAction::UpdateSession(GetWorld(), FTalmerSessionSettings()));
	// Build-6 is not the build this game runs, so the join is refused before a service call is
	// awaited.
	Run(UTalmerJoinSessionAction::JoinSession(GetWorld(), Game(TEXT("Old"), TEXT("Build-6")), FString()));
	EXPECT_EQ(Pins->Lines, (TArray<FString>{TEXT("Failure NotInSession You are not in a game."), TEXT("Failure IncompatibleVersion That game runs another version.")}));

	// Answered later by the service.
	Pins->Lines.Empty();
	Answer(TEXT("CreateSession"), EOnlineTestTiming::Later, true, 0.2);
	Run(UTalmerCreateSessionAction::CreateSession(GetWorld(), FTalmerSessionSettings(), false));
	// Nothing may fire before the service answers, 0.2 seconds from now.
	EXPECT_TRUE(Pins->Lines.IsEmpty());
	TickSeconds(0.5);
	EXPECT_EQ(Pins->Lines, TArray<FString>{TEXT("Success None")});
	EXPECT_TRUE(Sessions()->IsHosting());

	Pins->Lines.Empty();
	Answer(TEXT("UpdateSession"), EOnlineTestTiming::Later, false, 0.2);
	Run(UTalmerUpdateSessionAction::UpdateSession(GetWorld(), FTalmerSessionSettings()));
	// The update waits 0.2 seconds while the leave is refused on the spot, so the leave's failure
	// is logged first although it was started second.
	Answer(TEXT("DestroySession"), EOnlineTestTiming::Refuse, false);
	Run(UTalmerDestroySessionAction::LeaveSession(GetWorld()));
	TickSeconds(0.5);
	EXPECT_EQ(Pins->Lines, (TArray<FString>{TEXT("Failure DestroyFailed The game could not be left cleanly."), TEXT("Failure UpdateFailed The game settings could not be changed.")}));

	// The search pins carry the games that pass the filter, in its order.
	Pins->Lines.Empty();
	// Far is listed before Near but has ping 90 against 30, and Other has the lowest ping but
	// another build. The expected [Near,Far] therefore shows both the filter and its sorting at
	// work.
	Service().ScriptedResults = {Craft({{TEXT("TLR_NAME"), TEXT("Far")}, {TEXT("TLR_BUILD"), TEXT("Build-7")}}, 8, 8, 90),
								 Craft({{TEXT("TLR_NAME"), TEXT("Other")}, {TEXT("TLR_BUILD"), TEXT("Build-6")}}, 8, 8, 10),
								 Craft({{TEXT("TLR_NAME"), TEXT("Near")}, {TEXT("TLR_BUILD"), TEXT("Build-7")}}, 8, 8, 30)};
	Run(UTalmerFindSessionsAction::FindSessions(GetWorld(), FTalmerSessionFilter()));
	TickFrames(2);
	Run(UTalmerFindSessionsAction::FindSessions(GetWorld(), FTalmerSessionFilter()));
	// From here the third search hangs, the fourth is refused as Busy at once, and the third ends
	// in Timeout within the 31 seconds ticked below. That is why Busy comes before Timeout in the
	// log.
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Never);
	Run(UTalmerFindSessionsAction::FindSessions(GetWorld(), FTalmerSessionFilter()));
	Run(UTalmerFindSessionsAction::FindSessions(GetWorld(), FTalmerSessionFilter()));
	TickSeconds(31.0);
	EXPECT_EQ(Pins->Lines, (TArray<FString>{TEXT("Success None [Near,Far]"), TEXT("Success None [Near,Far]"),
											TEXT("Failure Busy Please wait, the last request is still running. []"),
											TEXT("Failure Timeout No answer in time. Try again. []")}));
}

TEST_F(FTalmerSessionActionTest, WithoutAGameEveryNodeFailsAtOnceAndAsksNoService)
{
	UObject* Worldless = NewObject<UObject>(GetTransientPackage());
	// Two ways to have no game: an object that belongs to no world, and no object. The cast gives
	// both list entries one type, which the loop needs to deduce the list.
	for (UObject* Context : {Worldless, static_cast<UObject*>(nullptr)})
	{
		Pins->Lines.Empty();
		Service().ClearCallLog();
		Run(UTalmerCreateSessionAction::CreateSession(Context, FTalmerSessionSettings(), true));
		Run(UTalmerJoinSessionAction::JoinSession(Context, Game(TEXT("Den"), TEXT("Build-7")), FString()));
		Run(UTalmerDestroySessionAction::LeaveSession(Context));
		Run(UTalmerUpdateSessionAction::UpdateSession(Context, FTalmerSessionSettings()));
		Run(UTalmerFindSessionsAction::FindSessions(Context, FTalmerSessionFilter()));
		const FString Failed = TEXT("Failure NoOnlineService Network play is not available.");
		// The find node's line ends in an empty list because its pins carry games even on failure.
		EXPECT_EQ(Pins->Lines, (TArray<FString>{Failed, Failed, Failed, Failed, Failed + TEXT(" []")}));
		EXPECT_TRUE(Service().GetCallLog().IsEmpty());
	}
}

TEST_F(FTalmerSessionActionTest, ASecondJoinIsBusyAndTheFirstRunsOn)
{
	Answer(TEXT("JoinSession"), EOnlineTestTiming::Later, true, 0.2);
	const FTalmerSessionResult Den = Game(TEXT("Den"), TEXT("Build-7"));
	UTalmerJoinSessionAction* First = Run(UTalmerJoinSessionAction::JoinSession(GetWorld(), Den, FString()));
	// The refused second join must not end or replace the first, which is still waiting for its
	// answer and succeeds later.
	Run(UTalmerJoinSessionAction::JoinSession(GetWorld(), Den, FString()));
	EXPECT_EQ(Pins->Lines, TArray<FString>{TEXT("Failure Busy Please wait, the last request is still running.")});
	EXPECT_FALSE(First->IsFinished());
	TickSeconds(0.5);
	EXPECT_EQ(Pins->Lines.Last(), TEXT("Success None"));
	EXPECT_TRUE(First->IsFinished());
}

TEST_F(FTalmerSessionActionTest, ANodeHostsWhatItWasGivenAndRunsItOnce)
{
	FTalmerSessionSettings Settings;
	Settings.ServerName = TEXT("Before");
	UTalmerCreateSessionAction* Action = UTalmerCreateSessionAction::CreateSession(GetWorld(), Settings, false);
	// Changed after the node was made but before it runs: the game is still advertised as
	// "Before", so the node works on its own copy of the settings.
	Settings.ServerName = TEXT("After");
	Service().ClearCallLog();
	Run(Action);
	// The engine activates a node once; a script that activates it again starts nothing.
	Action->Activate();
	TickFrames(2);
	ASSERT_NE(Live(), nullptr);
	EXPECT_EQ(Advertised(*Live(), TEXT("TLR_NAME")), TEXT("Before"));
	EXPECT_EQ(Service().GetCallLog(), TArray<FString>{TEXT("CreateSession(GameSession)")});
	EXPECT_EQ(Pins->Lines, TArray<FString>{TEXT("Success None")});
}

TEST_F(FTalmerSessionActionTest, ARunningNodeOutlivesCollectionsUntilItHasFired)
{
	Answer(TEXT("CreateSession"), EOnlineTestTiming::Later, true, 1.0);
	// A weak pointer, so the test itself does not keep the node alive and the collections below
	// show who does.
	TWeakObjectPtr<UTalmerCreateSessionAction> Running = Run(UTalmerCreateSessionAction::CreateSession(GetWorld(), FTalmerSessionSettings(), false));
	CollectGarbage();
	ASSERT_TRUE(Running.IsValid()) << "nothing but the game instance holds a running node";
	TickSeconds(1.5);
	EXPECT_EQ(Pins->Lines, TArray<FString>{TEXT("Success None")});
	CollectGarbage();
	EXPECT_FALSE(Running.IsValid()) << "a node that has fired is let go";

	// A node let go before its answer (its game instance forgot it) is simply not told.
	Answer(TEXT("DestroySession"), EOnlineTestTiming::Later, true, 1.0);
	TWeakObjectPtr<UTalmerDestroySessionAction> Leaving = Run(UTalmerDestroySessionAction::LeaveSession(GetWorld()));
	// Takes the node out of the game instance's keeping while the leave is still running, so the
	// next collection removes it.
	Leaving->SetReadyToDestroy();
	CollectGarbage();
	ASSERT_FALSE(Leaving.IsValid());
	TickSeconds(1.5);
	// The leave itself goes through without its node. The log still holds just the one line from
	// creating the game.
	EXPECT_FALSE(Sessions()->IsInSession());
	EXPECT_EQ(Pins->Lines.Num(), 1);
}
