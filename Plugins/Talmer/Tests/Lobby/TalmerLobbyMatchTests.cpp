/*
 * Takes a lobby from its start condition through the countdown into the match, and checks on the
 * way what the host may do and a guest may not. Guests come from AddRemote, followed by Sync when
 * the lobby already runs. Services records the match starts, session updates and carried players
 * instead of travelling, so a test moves the time on and then counts what was asked for. Project
 * settings are changed on the class default object and count from the next call.
 */
#include "GameFramework/GameSession.h"
#include "Lobby/TalmerLobbyClient.h"
#include "Online/TalmerSessionSubsystem.h"
#include "TalmerLobbyTestSupport.h"
#include "Text/TalmerText.h"

TEST_F(FTalmerLobbyTest, TheStartConditionExplainsItself)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	Sync();
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	// The expected reasons are built from the same text keys the lobby uses, so the comparison
	// does not depend on the wording.
	const FString NeedThree = TalmerText::Format(TEXT("Lobby.NeedPlayers"), FText::AsNumber(3)).ToString();
	const FString WaitReady = TalmerText::Get(TEXT("Lobby.WaitReady")).ToString();

	struct FCase
	{
		int32 MinPlayers;
		bool bRequireAllReady;
		bool bAnnReady;
		bool bHostReady;
		bool bCanStart;
		FString Reason;
	};
	// Two players are present, the host and Ann. A minimum of 0 or below asks for nothing, and a
	// lack of players is reported even when everyone is ready. The last row shows that the host's
	// own ready flag is not needed: asking for the start says as much.
	const FCase Cases[] = {
		{0, false, false, false, true, FString()},
		{-4, false, false, false, true, FString()},
		{2, false, false, false, true, FString()},
		{3, false, true, true, false, NeedThree},
		{3, true, true, true, false, NeedThree},
		{2, true, false, true, false, WaitReady},
		{2, true, true, false, true, FString()},
	};
	for (const FCase& Case : Cases)
	{
		Project->MinPlayersToStart = Case.MinPlayers;
		Project->bRequireAllReady = Case.bRequireAllReady;
		Lobby->SetPlayerReady(Ann, Case.bAnnReady);
		Lobby->SetPlayerReady(Host(), Case.bHostReady);
		FText Reason;
		EXPECT_EQ(Lobby->CheckCanStart(&Reason), Case.bCanStart) << Case.MinPlayers << Case.bRequireAllReady << Case.bAnnReady << Case.bHostReady;
		EXPECT_EQ(Reason.ToString(), Case.Reason);
	}
}

TEST_F(FTalmerLobbyTest, OnlyTheHostStartsAndAnUnreadyPlayerCancelsTheCountdown)
{
	ASSERT_NE(SpawnLobby(2), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	Sync();
	GetMutableDefault<UTalmerProjectSettings>()->bRequireAllReady = true;
	TArray<ETalmerLobbyPhase> Phases;
	Lobby->OnPhaseChangedNative.AddLambda([&Phases](ETalmerLobbyPhase Phase)
										  { Phases.Add(Phase); });

	EXPECT_FALSE(Lobby->TryStartCountdown(Host())) << "Ann is not ready";
	Lobby->SetPlayerReady(Ann, true);
	EXPECT_FALSE(Lobby->TryStartCountdown(Ann)) << "only the host starts";
	EXPECT_FALSE(Lobby->TryStartCountdown(nullptr));
	// Read directly before the start, with no tick between, so the end can be compared with this
	// time plus the 3 seconds of the countdown.
	const float Before = Lobby->GetServerTime();
	ASSERT_TRUE(Lobby->TryStartCountdown(Host()));
	EXPECT_FLOAT_EQ(Lobby->CountdownEnd, Before + 3.f);
	EXPECT_FALSE(Lobby->TryStartCountdown(Host())) << "already counting down";

	// Ready may still change during the countdown, and taking it back stops the start.
	Lobby->SetPlayerReady(Ann, false);
	// The cancelling shows after a frame. The end time returns to 0 with it, so a stale end cannot
	// be taken for a running countdown.
	TickFrames(1);
	EXPECT_EQ(Lobby->Phase, ETalmerLobbyPhase::Lobby);
	EXPECT_EQ(Lobby->CountdownEnd, 0.f);

	Lobby->SetPlayerReady(Ann, true);
	ASSERT_TRUE(Lobby->TryStartCountdown(Host()));
	Lobby->CancelCountdown(Ann);
	EXPECT_EQ(Lobby->Phase, ETalmerLobbyPhase::Countdown) << "only the host cancels";
	Lobby->CancelCountdown(Host());
	EXPECT_EQ(Lobby->Phase, ETalmerLobbyPhase::Lobby);
	// Two countdowns begun and two stopped make four changes. The refused starts and Ann's attempt
	// to cancel add none.
	EXPECT_EQ(Phases, (TArray<ETalmerLobbyPhase>{ETalmerLobbyPhase::Countdown, ETalmerLobbyPhase::Lobby, ETalmerLobbyPhase::Countdown, ETalmerLobbyPhase::Lobby}));
	EXPECT_TRUE(Services->Starts.IsEmpty());
}

TEST_F(FTalmerLobbyTest, TheCountdownEndCarriesThePlayersAndStartsTheMatch)
{
	ASSERT_NE(SpawnLobby(2), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"), TEXT("net-ann"));
	Sync();
	// Ready flag, profile, stat and time limit are set so that the carried record can show which
	// of them survive the travel and which are reset.
	Lobby->SetPlayerReady(Ann, true);
	Lobby->SetPlayerProfile(Ann, TEXT("Annie"), 7);
	Lobby->ChangeStat(Ann, TEXT("Score"), 3, true);
	Lobby->Match.TimeLimitMinutes = 15;
	GetMutableDefault<UTalmerProjectSettings>()->StartCountdownSeconds = 1.f;
	ASSERT_TRUE(Lobby->TryStartCountdown(Host()));
	TickSeconds(0.5);
	EXPECT_TRUE(Services->Starts.IsEmpty());
	// 0.5 + 0.6 seconds pass the countdown of 1 second, while the check before found no start at
	// 0.5.
	TickSeconds(0.6);
	ASSERT_EQ(Services->Starts.Num(), 1);
	EXPECT_EQ(Services->Starts[0].TimeLimitMinutes, 15);
	EXPECT_TRUE(Lobby->IsStarting());
	EXPECT_EQ(Lobby->Phase, ETalmerLobbyPhase::Countdown) << "the travel is under way";
	TickSeconds(0.5);
	// The phase stays at Countdown with its end in the past, so without the starting mark each
	// further tick would ask for another start.
	EXPECT_EQ(Services->Starts.Num(), 1) << "one start per countdown";

	const FTalmerLobbyCarry& Carry = Services->Carry;
	EXPECT_TRUE(Carry.bHasCarried);
	EXPECT_EQ(Carry.Match.TimeLimitMinutes, 15);
	ASSERT_EQ(Carry.Players.Num(), 2);
	// The key is the net id, not the name, so the record can still be found although Ann now calls
	// herself Annie.
	const FTalmerLobbyPlayer* Record = Carry.Players.Find(TEXT("net-ann"));
	ASSERT_NE(Record, nullptr);
	// The player state belongs to the world being left, so the record must not point to it. Ready
	// is dropped too, as it counted for this start alone.
	EXPECT_EQ(Record->PlayerState, nullptr);
	EXPECT_FALSE(Record->bReady);
	EXPECT_EQ(Record->PlayerName, TEXT("Annie"));
	EXPECT_EQ(Record->Icon, 7);
	EXPECT_EQ(Record->Team, 1);
	ASSERT_EQ(Record->Stats.Num(), 1);

	// The travel failed later on: the lobby is open again and can start again.
	Lobby->HandleMatchStartFailed();
	EXPECT_EQ(Lobby->Phase, ETalmerLobbyPhase::Lobby);
	EXPECT_FALSE(Lobby->IsStarting());
	ASSERT_TRUE(Lobby->TryStartCountdown(Host()));
	TickSeconds(1.1);
	EXPECT_EQ(Services->Starts.Num(), 2);

	// A travel that never comes: the host cancels, and a new countdown starts the match again.
	Lobby->CancelCountdown(Host());
	EXPECT_FALSE(Lobby->IsStarting());
	ASSERT_TRUE(Lobby->TryStartCountdown(Host()));
	TickSeconds(1.1);
	EXPECT_EQ(Services->Starts.Num(), 3);
}

TEST_F(FTalmerLobbyTest, AMatchThatCannotStartReturnsToTheLobbyAndMayStartAgain)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	GetMutableDefault<UTalmerProjectSettings>()->StartCountdownSeconds = -2.f;
	Services->bStartSucceeds = false;
	const float Now = Lobby->GetServerTime();
	ASSERT_TRUE(Lobby->TryStartCountdown(Host()));
	// Without the clamp the end would lie at Now - 2, before the countdown began; it is held at
	// Now instead.
	EXPECT_FLOAT_EQ(Lobby->CountdownEnd, Now) << "a negative countdown starts on the next tick";
	// One tick both ends the countdown and receives the refusal, so the lobby is open again within
	// the same frame.
	TickFrames(1);
	EXPECT_EQ(Services->Starts.Num(), 1);
	EXPECT_EQ(Lobby->Phase, ETalmerLobbyPhase::Lobby);
	EXPECT_FALSE(Lobby->IsStarting());

	Services->bStartSucceeds = true;
	ASSERT_TRUE(Lobby->TryStartCountdown(Host()));
	TickFrames(1);
	EXPECT_EQ(Services->Starts.Num(), 2);

	// Without anything to travel with, the start fails cleanly.
	Lobby->HandleMatchStartFailed();
	TalmerLobby::SetServices(GetGameInstance(), nullptr);
	// The countdown may begin even with no services; their absence counts at its end, where it is
	// handled like a refused start.
	ASSERT_TRUE(Lobby->TryStartCountdown(Host()));
	TickFrames(1);
	EXPECT_EQ(Lobby->Phase, ETalmerLobbyPhase::Lobby);
}

TEST_F(FTalmerLobbyTest, ArrivalsInTheMatchTakeTheirCarriedRecordOnce)
{
	FTalmerLobbyCarry& Carry = Services->Carry;
	Carry.bHasCarried = true;
	// Stores a record under its own key, as the end of a countdown would. The host mark is free to
	// choose, so that a lead can be planted under a net id as well as under a name.
	auto AddRecord = [&Carry](const FString& Key, const FString& Name, int32 Team, int32 Icon, bool bHost)
	{
		FTalmerLobbyPlayer Record;
		Record.Key = Key;
		Record.PlayerName = Name;
		Record.Team = Team;
		Record.Icon = Icon;
		Record.bHost = bHost;
		Carry.Players.Add(Key, Record);
	};
	AddRecord(TEXT("net-ann"), TEXT("Annie"), 1, 9, false);
	AddRecord(TEXT("net-ben"), TEXT("Ben"), 0, 4, true);
	// A record made without a net id: a name anybody may connect with.
	AddRecord(TEXT("Cid"), TEXT("Cid"), 1, 5, true);

	// Cid comes first, so a lead wrongly carried under a name would win the election.
	APlayerState* Cid = AddRemote(TEXT("Cid"));
	// Ann arrives under another name but with her net id, so it is the id that must lead to the
	// record. Cid has no id and is found by name.
	APlayerState* Ann = AddRemote(TEXT("Guest"), TEXT("net-ann"));
	APlayerState* Ben = AddRemote(TEXT("Ben"), TEXT("net-ben"));
	APlayerState* CidTwin = AddRemote(TEXT("Cid"));
	// The players are there before the lobby, so it has to take in those already present and not
	// just later arrivals.
	ASSERT_NE(SpawnLobby(), nullptr);
	FTalmerMatchSettings Match;
	Match.Teams = 2;
	Lobby->BeginMatchPhase(Match);
	EXPECT_EQ(Lobby->Phase, ETalmerLobbyPhase::Match);
	TickSeconds(3.0);

	EXPECT_EQ(Lobby->FindPlayer(Ann)->PlayerName, TEXT("Annie"));
	EXPECT_EQ(Ann->GetPlayerName(), TEXT("Annie")) << "the player state is renamed to the carried name";
	EXPECT_EQ(Lobby->FindPlayer(Ann)->Team, 1);
	EXPECT_EQ(Lobby->FindPlayer(Ann)->Icon, 9);
	EXPECT_EQ(Lobby->FindPlayer(Cid)->Icon, 5);
	// Both Cids match the same name. The first takes the record with icon 5, so nothing is left
	// for the second and it keeps the plain 0.
	EXPECT_EQ(Lobby->FindPlayer(CidTwin)->Icon, 0) << "a record is used once";
	// The listen host's own player leads; a carried lead never outranks it, and a record without
	// a net id carries none.
	EXPECT_TRUE(Lobby->FindPlayer(Host())->bHost);
	EXPECT_FALSE(Lobby->FindPlayer(Ben)->bHost);
	EXPECT_FALSE(Lobby->FindPlayer(Cid)->bHost);
	EXPECT_TRUE(Announced.IsEmpty()) << "nobody joins a match a second time";

	// Without a local player (a dedicated server) the carried lead comes back under its net id,
	// never under a name.
	Lobby->Destroy();
	// With the local player gone, the lead has to come from the records. Ben and Cid are both
	// marked as host there, but just Ben's mark stands under a net id.
	Host()->Destroy();
	ASSERT_NE(SpawnLobby(), nullptr);
	Lobby->BeginMatchPhase(Match);
	EXPECT_TRUE(Lobby->FindPlayer(Ben)->bHost);
	EXPECT_FALSE(Lobby->FindPlayer(Ann)->bHost);
	EXPECT_FALSE(Lobby->FindPlayer(Cid)->bHost);
}

TEST_F(FTalmerLobbyTest, TheTimeLimitIsReachedOnce)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	// -1 means that no limit is running, which keeps it apart from 0, a limit that has been
	// reached.
	EXPECT_EQ(Lobby->GetTimeRemaining(), -1.f) << "outside the match";
	int32 Reached = 0;
	Lobby->OnTimeLimitReachedNative.AddLambda([&Reached]
											  { ++Reached; });
	FTalmerMatchSettings Match;
	Match.TimeLimitMinutes = 0;
	Lobby->BeginMatchPhase(Match);
	EXPECT_EQ(Lobby->GetTimeRemaining(), -1.f) << "no limit";
	Match.TimeLimitMinutes = 1;
	// Beginning the match again sets the new limit and starts its time afresh: 60 seconds, of
	// which 30 are left after the first half minute.
	Lobby->BeginMatchPhase(Match);
	TickSeconds(30.0);
	EXPECT_NEAR(Lobby->GetTimeRemaining(), 30.f, 0.1f);
	TickSeconds(31.0);
	EXPECT_EQ(Lobby->GetTimeRemaining(), 0.f);
	TickSeconds(5.0);
	// 66 seconds have passed, 6 of them beyond the limit. The remaining time stays at 0 and the
	// ticks after the end do not report it again.
	EXPECT_EQ(Reached, 1);
}

TEST_F(FTalmerLobbyTest, TheHostsMatchChangesAreClamped)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	APlayerState* Ben = AddRemote(TEXT("Ben"));
	APlayerState* Cid = AddRemote(TEXT("Cid"));
	Sync();
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();

	struct FCase
	{
		int32 ModeCount;
		FTalmerMatchSettings Wanted;
		FTalmerMatchSettings Stored;
	};
	auto M = [](int32 Map, int32 Mode, int32 Time, int32 Score, int32 Teams)
	{
		FTalmerMatchSettings Match;
		Match.MapIndex = Map;
		Match.ModeIndex = Mode;
		Match.TimeLimitMinutes = Time;
		Match.ScoreLimit = Score;
		Match.Teams = Teams;
		return Match;
	};
	// With modes defined, the chosen mode decides the number of teams and the wanted number is
	// ignored: mode 1 turns 7 into 2. Without modes the wanted number counts, up to 8, so 12
	// becomes 8. Indices go to the nearest valid one, 9 to 2 and -1 to 0, and the limits are held
	// within 0 to 240 minutes and 0 to 100000 points.
	const FCase Cases[] = {
		{3, M(2, 1, 20, 50, 7), M(2, 1, 20, 50, 2)},
		{3, M(9, 9, 999, 999999, 0), M(2, 2, 240, 100000, 4)},
		{3, M(-1, -1, -5, -5, 3), M(0, 0, 0, 0, 0)},
		{0, M(1, 1, 10, 0, 3), M(1, 0, 10, 0, 3)},
		{0, M(1, 0, 10, 0, 12), M(1, 0, 10, 0, 8)},
		{1, M(1, 5, 10, 0, 5), M(1, 0, 10, 0, 0)},
	};
	for (const FCase& Case : Cases)
	{
		// The rows with three modes come first for a reason: shrinking the list to 0 discards the
		// configured modes, and growing it again yields blank ones without their team numbers.
		Project->Modes.SetNum(Case.ModeCount);
		ASSERT_TRUE(Lobby->SetMatch(Host(), Case.Wanted));
		EXPECT_EQ(Lobby->Match, Case.Stored) << Case.Wanted.MapIndex << "/" << Case.Wanted.ModeIndex << "/" << Case.Wanted.Teams;
	}

	// A new number of teams deals everybody again, in list order.
	Project->Modes.SetNum(0);
	// Four players over three teams are dealt by their place in the list modulo 3, which brings
	// the fourth back to team 0.
	ASSERT_TRUE(Lobby->SetMatch(Host(), M(0, 0, 10, 0, 3)));
	EXPECT_EQ((TArray<int32>{TeamOf(Host()), TeamOf(Ann), TeamOf(Ben), TeamOf(Cid)}), (TArray<int32>{0, 1, 2, 0}));
	int32 Published = 0;
	Lobby->OnLobbyChangedNative.AddLambda([&Published]
										  { ++Published; });
	// Repeating the current settings is accepted, hence true, but it must not send the lobby to
	// everyone again.
	EXPECT_TRUE(Lobby->SetMatch(Host(), M(0, 0, 10, 0, 3)));
	EXPECT_EQ(Published, 0) << "nothing changed, nothing to send";

	const FTalmerMatchSettings Before = Lobby->Match;
	EXPECT_FALSE(Lobby->SetMatch(Ann, M(1, 0, 30, 0, 2))) << "only the host edits";
	Project->bHostEditsMatchSettings = false;
	EXPECT_FALSE(Lobby->SetMatch(Host(), M(1, 0, 30, 0, 2)));
	Project->bHostEditsMatchSettings = true;
	ASSERT_TRUE(Lobby->TryStartCountdown(Host()));
	EXPECT_FALSE(Lobby->SetMatch(Host(), M(1, 0, 30, 0, 2))) << "not during the countdown";
	// Compared with the copy taken before the three refused calls, so a call that returned false
	// but still changed something would be noticed.
	EXPECT_EQ(Lobby->Match, Before);
}

TEST_F(FTalmerLobbyTest, QuickMatchEditsAdvertiseTheLatestChoiceOnceTheRunningUpdateEnds)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	Services->bHosting = true;
	FTalmerMatchSettings Match;
	Match.MapIndex = 1;
	// This edit starts an update at once. The two after it find that update running and wait.
	ASSERT_TRUE(Lobby->SetMatch(Host(), Match));
	Match.MapIndex = 2;
	ASSERT_TRUE(Lobby->SetMatch(Host(), Match));
	Match.ModeIndex = 2;
	ASSERT_TRUE(Lobby->SetMatch(Host(), Match));
	EXPECT_EQ(Services->Updates, (TArray<FIntPoint>{FIntPoint(1, 0)})) << "one update at a time";
	Services->FinishUpdate();
	// The waiting edits are merged: the points hold map and mode, and the step (2, 0) is skipped
	// because (2, 2) had replaced it by the time the first update ended.
	EXPECT_EQ(Services->Updates, (TArray<FIntPoint>{FIntPoint(1, 0), FIntPoint(2, 2)}));
	Services->FinishUpdate();
	EXPECT_EQ(Services->Updates.Num(), 2) << "nothing left to send";

	Services->bHosting = false;
	Match.MapIndex = 0;
	ASSERT_TRUE(Lobby->SetMatch(Host(), Match));
	EXPECT_EQ(Services->Updates.Num(), 2) << "no hosted session to advertise";
}

TEST_F(FTalmerLobbyTest, AKickedPlayerIsToldRemovedAndNotTakenIntoTheMatch)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	APlayerState* Ben = AddRemote(TEXT("Ben"));
	Sync();
	// Lets the announcements of the arrivals go out before the list is emptied, so that the
	// removal is the one line left to compare.
	TickSeconds(2.5);
	Announced.Reset();
	AGameSession* Session = GetWorld()->GetAuthGameMode()->GetGameSession();
	ASSERT_NE(Session, nullptr);

	EXPECT_FALSE(Lobby->Kick(Ben, Ann)) << "only the host kicks";
	EXPECT_FALSE(Lobby->Kick(Host(), Host())) << "not himself";
	EXPECT_FALSE(Lobby->Kick(Host(), nullptr));
	EXPECT_EQ(Services->KickNotices, 0);

	// A countdown that ends inside the kick's half second waits for the kick to land.
	GetMutableDefault<UTalmerProjectSettings>()->StartCountdownSeconds = 0.f;
	// A countdown of 0 would end on the next tick, well before the kick lands, so the start has to
	// be held back by the pending kick.
	ASSERT_TRUE(Lobby->TryStartCountdown(Host()));
	ASSERT_TRUE(Lobby->Kick(Host(), Ann));
	// The notice is a client call: it runs on Ann's own machine, never on the host that kicks her.
	EXPECT_EQ(Services->KickNotices, 0) << "the host does not take the kicked client's notice";
	EXPECT_EQ(Lobby->FindPlayer(Ann), nullptr);
	EXPECT_EQ(AnnouncedLines(), (TArray<FString>{TEXT("3:Ann:")}));
	// Sync reads the player array, where Ann remains until her connection is closed. Without a
	// memory of the kick it would list her again, and the match would carry her along.
	Sync();
	EXPECT_EQ(Lobby->FindPlayer(Ann), nullptr) << "still in the player array, but not taken back";
	EXPECT_TRUE(Services->Starts.IsEmpty());
	EXPECT_TRUE(Lobby->HasPendingKick());

	TickSeconds(0.5);
	// The text every build reads, with the code that tells a client in any language it was removed.
	const FString Reason = Session->GetLastKickReason().ToString();
	EXPECT_TRUE(Reason.StartsWith(TalmerText::Get(TEXT("MP.Error.Kicked")).ToString())) << Reason.ToUtf8();
	// The reason is read back as a client would read it: the code within the text must give
	// Kicked, whatever language the sentence before it is in.
	EXPECT_EQ(UTalmerSessionSubsystem::ReadRefusalReason(Reason), ETalmerSessionFailure::Kicked) << Reason.ToUtf8();
	TickFrames(2);
	EXPECT_EQ(Services->Starts.Num(), 1) << "the match starts once the kicked player is gone";
	// The host and Ben. The records are made when the match starts, after the kick, which is why
	// Ann has none.
	ASSERT_EQ(Services->Carry.Players.Num(), 2);
	for (const TPair<FString, FTalmerLobbyPlayer>& Record : Services->Carry.Players)
	{
		EXPECT_NE(Record.Value.PlayerName, TEXT("Ann"));
	}
}

TEST_F(FTalmerLobbyTest, RequestsFromTheClientComponentActForItsOwner)
{
	ASSERT_NE(SpawnLobby(3), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	Sync();
	// Each component is taken from its player's own controller. The requests name no sender, so
	// this owner decides for whom they act.
	UTalmerLobbyClient* AnnClient = Ann->GetPlayerController()->FindComponentByClass<UTalmerLobbyClient>();
	UTalmerLobbyClient* HostClient = GetPlayerController()->FindComponentByClass<UTalmerLobbyClient>();
	ASSERT_NE(AnnClient, nullptr);
	ASSERT_NE(HostClient, nullptr);

	// Ready is set before the team on purpose, as the switch takes the flag back. The start and
	// the kick that follow are refused without any effect, because Ann is not the host.
	AnnClient->ServerSetReady(true);
	AnnClient->ServerSetTeam(2);
	AnnClient->ServerSay(TEXT("hi"));
	AnnClient->ServerStart();
	AnnClient->ServerKick(Host());
	EXPECT_EQ(TeamOf(Ann), 2);
	EXPECT_FALSE(Lobby->FindPlayer(Ann)->bReady) << "the team switch took the ready flag back";
	EXPECT_EQ(Announced.Last().Text, TEXT("hi"));
	EXPECT_EQ(Lobby->Phase, ETalmerLobbyPhase::Lobby);
	EXPECT_NE(Lobby->FindPlayer(Host()), nullptr);

	// The same requests now come from the host's component and are carried out, so the refusal
	// above was due to the sender and not to the state of the lobby.
	HostClient->ServerStart();
	EXPECT_EQ(Lobby->Phase, ETalmerLobbyPhase::Countdown);
	HostClient->ServerCancelStart();
	EXPECT_EQ(Lobby->Phase, ETalmerLobbyPhase::Lobby);
	HostClient->ServerKick(Ann);
	EXPECT_EQ(Lobby->FindPlayer(Ann), nullptr);
}
