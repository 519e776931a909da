/*
 * Tests the quick match without its card: first the choice of a game as a plain function over
 * lists, then the whole run of search, join or host on the scripted service. Make builds results
 * for PickGame directly, while Start creates an action, logs its pins and ticks it for a while.
 * The expected logs are compared as whole lists, so an extra, missing or reordered line fails.
 * Cases change the service's answers and the project's settings as they go, and later steps depend
 * on those being set back.
 */
#include "Online/TalmerQuickMatchAction.h"
#include "TalmerSessionHarness.h"

using namespace TalmerSessionTesting;

namespace
{
	// The tables fill these fields by position and stop at the first one that keeps its default,
	// so the order of the fields is part of every row that uses them.
	struct FOfferedGame
	{
		const TCHAR* Name;
		int32 Players = 0;
		int32 MaxPlayers = 8;
		int32 Ping = 20;
		bool bInLobby = true;
		bool bLocked = false;
		bool bCompatible = true;
		int32 Map = 0;
		int32 Mode = 0;
		const TCHAR* MapName = TEXT("Desert");
	};

	FTalmerSessionResult Make(const FOfferedGame& Game)
	{
		FTalmerSessionResult Result = Found(Game.Name, Game.Players, Game.MaxPlayers, Game.Ping);
		Result.bInLobby = Game.bInLobby;
		Result.bPasswordProtected = Game.bLocked;
		Result.bCompatible = Game.bCompatible;
		Result.MapIndex = Game.Map;
		Result.ModeIndex = Game.Mode;
		Result.MapName = FText::FromString(Game.MapName);
		Result.ModeName = FText::FromString(TEXT("Standard"));
		return Result;
	}
}

TEST(FTalmerQuickMatchPickTest, TheBestOpenGameIsInTheLobbyThenFullerThenCloser)
{
	const FTalmerSessionFilter Default;
	FTalmerSessionFilter ShowAll;
	ShowAll.bHideIncompatible = false;
	FTalmerSessionFilter Text;
	Text.SearchText = TEXT("  arena ");
	FTalmerSessionFilter Narrow;
	// These limits apply together. In the last case each losing game breaks one of them and has 6
	// players against 1, so ignoring that one limit would let it win.
	Narrow.MapIndex = 1;
	Narrow.ModeIndex = 2;
	Narrow.MaxPing = 50;
	Narrow.bHideInProgress = true;

	const struct
	{
		const TCHAR* What;
		TArray<FOfferedGame> Games;
		// A reference, so the filters above must outlive the table; a temporary in a row would
		// dangle.
		const FTalmerSessionFilter& Filter;
		const TCHAR* Expected;
	} Cases[] = {
		{TEXT("equal lobbies: the lower ping"), {{TEXT("Slow"), 3, 8, 40}, {TEXT("Quick"), 3, 8, 25}}, Default, TEXT("Quick")},
		{TEXT("a lobby beats a running match"), {{TEXT("Running"), 7, 8, 10, false}, {TEXT("Waiting"), 1, 8, 90}}, Default, TEXT("Waiting")},
		{TEXT("more players beat a lower ping"), {{TEXT("Empty"), 1, 8, 10}, {TEXT("Busy"), 5, 8, 80}}, Default, TEXT("Busy")},
		{TEXT("a full tie keeps the earlier"), {{TEXT("First"), 2, 8, 30}, {TEXT("Second"), 2, 8, 30}}, Default, TEXT("First")},
		{TEXT("never full, locked or incompatible, whatever the filter shows"),
		 {{TEXT("Full"), 8, 8}, {TEXT("Locked"), 1, 8, 20, true, true}, {TEXT("Old"), 1, 8, 20, true, false, false}},
		 ShowAll,
		 TEXT("")},
		{TEXT("no capacity is never full"), {{TEXT("Open"), 5, 0}}, Default, TEXT("Open")},
		{TEXT("the trimmed text in any case, in the map name"),
		 {{TEXT("Den"), 4}, {TEXT("Far"), 1, 8, 20, true, false, true, 0, 0, TEXT("Big ARENA")}},
		 Text,
		 TEXT("Far")},
		{TEXT("map, mode, ping and the match in progress"),
		 {{TEXT("OtherMap"), 6, 8, 10, true, false, true, 0, 2},
		  {TEXT("OtherMode"), 6, 8, 10, true, false, true, 1, 0},
		  {TEXT("TooFar"), 6, 8, 51, true, false, true, 1, 2},
		  {TEXT("Running"), 6, 8, 10, false, false, true, 1, 2},
		  {TEXT("Fits"), 1, 8, 50, true, false, true, 1, 2}},
		 Narrow,
		 TEXT("Fits")},
	};
	// The order of the rules shows in the rows. Waiting, with 1 player and ping 90, beats Running
	// with 7 players and ping 10, as the lobby counts first. Busy then wins with 5 players against
	// 1 despite ping 80 against 10. Ping 50 passes a limit of 50 and 51 does not, and a game that
	// gives 0 as its capacity is not full with 5 players.
	for (const auto& Case : Cases)
	{
		TArray<FTalmerSessionResult> Games;
		for (const FOfferedGame& Game : Case.Games)
		{
			Games.Add(Make(Game));
		}
		const int32 Pick = UTalmerQuickMatchAction::PickGame(Games, Case.Filter);
		// No pick is INDEX_NONE, which must not be used as an index, so it is compared as an empty
		// name.
		EXPECT_EQ(Pick == INDEX_NONE ? FString() : Games[Pick].ServerName, FString(Case.Expected)) << FString(Case.What);
	}
}

// Quick matches on the scripted service, with a log of every pin and status they fire.
class FTalmerQuickMatchTest : public FTalmerSessionHarness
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
		// The fixture's pointer does not keep the log alive for the garbage collector; the root
		// does, until TearDown takes it off.
		Pins->AddToRoot();
		// Nowhere to travel: a hosted quick match stays in this level.
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->Maps.Empty();
		Project->MultiplayerMap.Reset();
		Project->NewGameMap.Reset();
	}
	void TearDown() override
	{
		if (Pins)
		{
			Pins->RemoveFromRoot();
		}
		FTalmerSessionHarness::TearDown();
	}

	UTalmerQuickMatchAction* Start(bool bHostIfNoneFound, double Seconds = 0.5)
	{
		UTalmerQuickMatchAction* Action = UTalmerQuickMatchAction::QuickMatch(GetWorld(), FTalmerSessionFilter(), FTalmerSessionSettings(), bHostIfNoneFound);
		// The log has to listen before Activate, since the first status is fired as the search
		// begins and would be lost.
		Pins->Listen(Action);
		Action->Activate();
		TickSeconds(Seconds);
		return Action;
	}

	// The build matches and no password keys are set, so this game can be picked, unlike Locked
	// below.
	FOnlineSessionSearchResult Open(const TCHAR* Name) const { return Craft({{TEXT("TLR_NAME"), Name}, {TEXT("TLR_BUILD"), TEXT("Build-7")}}); }

	UTalmerSessionPinLog* Pins = nullptr;
};

TEST_F(FTalmerQuickMatchTest, ItJoinsWhatFitsHostsWhenNothingDoesAndNeverHostsBesideARefusal)
{
	const FString Looking = TEXT("Status Looking for a game that fits…");
	const FString Starting = TEXT("Status Starting the server…");
	const FString Joining = TEXT("Status Joining…");
	// The salt and hash mark the game as locked. No password is tried against them, so they need
	// not belong to a real one.
	const FOnlineSessionSearchResult Locked = Craft({{TEXT("TLR_BUILD"), TEXT("Build-7")}, {TEXT("TLR_PWSALT"), TEXT("AB")}, {TEXT("TLR_PWHASH"), TEXT("ff")}});
	const struct
	{
		const TCHAR* What;
		TArray<FOnlineSessionSearchResult> Games;
		bool bSearchFails;
		bool bHost;
		TArray<FString> Expected;
	} Cases[] = {
		{TEXT("nothing found, hosting"), {}, false, true, {Looking, Starting, TEXT("Hosted None"), TEXT("Success None")}},
		{TEXT("only a locked game, hosting"), {Locked}, false, true, {Looking, Starting, TEXT("Hosted None"), TEXT("Success None")}},
		{TEXT("the service fails the search, hosting"), {}, true, true, {Looking, Starting, TEXT("Hosted None"), TEXT("Success None")}},
		{TEXT("only a locked game"), {Locked}, false, false, {Looking, TEXT("Failure NotFound That game no longer exists.")}},
		{TEXT("the service fails the search"), {}, true, false, {Looking, TEXT("Failure SearchFailed The search failed. Check your connection and try again.")}},
	};
	// The same two situations, a locked game alone and a failed search, appear with hosting on and
	// off. With it on, both end in a hosted game; with it off, each keeps its own error code.
	for (const auto& Case : Cases)
	{
		Pins->Lines.Empty();
		Service().ScriptedResults = Case.Games;
		Answer(TEXT("FindSessions"), EOnlineTestTiming::Now, !Case.bSearchFails);
		Start(Case.bHost);
		EXPECT_EQ(Pins->Lines, Case.Expected) << FString(Case.What);
	}
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Now, true);

	// A search that never ran says nothing about the games out there.
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Never);
	// This search gets no answer and occupies the subsystem, so the quick match's own search is
	// refused as Busy. That is no sign of an empty list, and hosting stays out even though it is
	// allowed.
	Sessions()->SearchGames(FTalmerSessionFilter(), nullptr);
	// The cases above hosted games, and their CreateSession entries would defeat the check that
	// refused searches host nothing.
	Service().ClearCallLog();
	Pins->Lines.Empty();
	Start(true);
	// The extra brackets around the array are needed: the preprocessor would split the macro's
	// arguments at the commas inside the braces.
	EXPECT_EQ(Pins->Lines, (TArray<FString>{Looking, TEXT("Failure Busy Please wait, the last request is still running.")}));
	Sessions()->CancelSearch();
	GetMutableDefault<UTalmerProjectSettings>()->OnlineSubsystem = FName(TEXT("NoSuchService"));
	Pins->Lines.Empty();
	Start(true);
	EXPECT_EQ(Pins->Lines, (TArray<FString>{Looking, TEXT("Failure NoOnlineService Network play is not available.")}));
	EXPECT_FALSE(Service().GetCallLog().Contains(TEXT("CreateSession(GameSession)"))) << "refused searches host nothing";
	// The join below needs the scripted service again.
	GetMutableDefault<UTalmerProjectSettings>()->OnlineSubsystem = FOnlineSubsystemTest::ServiceName;

	Answer(TEXT("FindSessions"), EOnlineTestTiming::Now, true);
	// The locked game comes first, so joining proves that the pick passes over it to Den and does
	// not host although it may.
	Service().ScriptedResults = {Locked, Open(TEXT("Den"))};
	Service().ClearCallLog();
	Pins->Lines.Empty();
	Start(true);
	EXPECT_EQ(Pins->Lines, (TArray<FString>{Looking, Joining, TEXT("Joined None"), TEXT("Success None")}));
	EXPECT_TRUE(Service().GetCallLog().Contains(TEXT("JoinSession(GameSession)")));
	EXPECT_FALSE(Service().GetCallLog().Contains(TEXT("CreateSession(GameSession)")));
}

TEST_F(FTalmerQuickMatchTest, OnlyTheSearchCanBeCancelled)
{
	// Before activation there is nothing to stop, and the quick match runs as usual later.
	UTalmerQuickMatchAction* Early = UTalmerQuickMatchAction::QuickMatch(GetWorld(), FTalmerSessionFilter(), FTalmerSessionSettings(), false);
	Pins->Listen(Early);
	// Cancelling here leaves no mark: the run below still searches and ends in NotFound, not in
	// Cancelled.
	Early->Cancel();
	Early->Activate();
	TickFrames(2);
	EXPECT_EQ(Pins->Lines.Last(), TEXT("Failure NotFound That game no longer exists."));

	Answer(TEXT("FindSessions"), EOnlineTestTiming::Later, true, 1.0);
	Pins->Lines.Empty();
	// After 0.1 seconds the answer, due at 1, is still out. Hosting is on, so a cancel mistaken
	// for an empty search would add a "Starting the server" line.
	UTalmerQuickMatchAction* Searching = Start(true, 0.1);
	ASSERT_TRUE(Searching->IsSearching());
	Searching->Cancel();
	Searching->Cancel();
	// Two seconds go past the moment the service would have answered, so a late answer would be
	// seen in the log.
	TickSeconds(2.0);
	EXPECT_EQ(Pins->Lines, (TArray<FString>{TEXT("Status Looking for a game that fits…"), TEXT("Failure Cancelled Cancelled.")})) << "once, and no host after it";
	EXPECT_FALSE(Sessions()->IsSearching());

	// Once joining has begun it runs to its end.
	Answer(TEXT("FindSessions"), EOnlineTestTiming::Now, true);
	Answer(TEXT("JoinSession"), EOnlineTestTiming::Later, true, 0.5);
	Service().ScriptedResults = {Open(TEXT("Den"))};
	Pins->Lines.Empty();
	// The search is answered at once and the join takes half a second, so 0.1 seconds lands in the
	// middle of joining, where Cancel changes nothing.
	UTalmerQuickMatchAction* Joining = Start(false, 0.1);
	Joining->Cancel();
	TickSeconds(1.0);
	EXPECT_EQ(Pins->Lines, (TArray<FString>{TEXT("Status Looking for a game that fits…"), TEXT("Status Joining…"), TEXT("Joined None"), TEXT("Success None")}));
}
