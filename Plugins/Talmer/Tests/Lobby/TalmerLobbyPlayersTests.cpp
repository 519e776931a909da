/*
 * Exercises the lobby actor on the server: who is listed, how teams are dealt and switched, chat,
 * profiles, statistics, and the helpers for team names, colours, modes and ping. The tests spawn
 * the lobby through the shared fixture, put remote players into the same world and let Sync or
 * TickSeconds pass before they read what the lobby made of it. Messages collect in Announced, and
 * the chat tests let the joined lines go by and empty that list first, so that their counts hold
 * only what they sent. Settings are changed directly on the project's mutable defaults.
 */
#include "Lobby/TalmerLobbyClient.h"
#include "TalmerLobbyLeavers.h"
#include "TalmerLobbyTestSupport.h"
#include "Text/TalmerText.h"

#include <limits>

TEST_F(FTalmerLobbyTest, EveryControllerGetsAClientAndTheListenHostLeads)
{
	// Ann is here before the lobby is, so spawning must take in players already present; Ben below
	// covers the other order.
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	ASSERT_NE(SpawnLobby(), nullptr);
	EXPECT_EQ(ATalmerLobby::Find(GetWorld()), Lobby);

	ASSERT_EQ(Lobby->Players.Num(), 2);
	EXPECT_EQ(Lobby->Players[0].PlayerState, Host());
	EXPECT_TRUE(Lobby->Players[0].bHost);
	EXPECT_EQ(Lobby->Players[1].PlayerName, TEXT("Ann"));
	EXPECT_FALSE(Lobby->Players[1].bHost);
	EXPECT_NE(GetPlayerController()->FindComponentByClass<UTalmerLobbyClient>(), nullptr);
	EXPECT_NE(Ann->GetPlayerController()->FindComponentByClass<UTalmerLobbyClient>(), nullptr);

	// A controller that arrives later is given its client by the next sync.
	APlayerState* Ben = AddRemote(TEXT("Ben"));
	EXPECT_EQ(Ben->GetPlayerController()->FindComponentByClass<UTalmerLobbyClient>(), nullptr);
	Sync();
	EXPECT_NE(Ben->GetPlayerController()->FindComponentByClass<UTalmerLobbyClient>(), nullptr);
	EXPECT_NE(Lobby->FindPlayer(Ben), nullptr);
}

TEST_F(FTalmerLobbyTest, JoinedIsAnnouncedLateAndRenamesShow)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	APlayerState* Ben = AddRemote(TEXT("Ben"));
	Sync();
	EXPECT_TRUE(AnnouncedLines().IsEmpty()) << "the joined line waits for a profile";
	// No profile comes in this test, so the wait has to run out before each player is announced
	// under the login name.
	TickSeconds(2.5);

	const FString HostName = Lobby->Players[0].PlayerName;
	// Each string starts with the message kind as a number, 1 for joined, then the sender; a
	// joined line has no text after the second colon.
	EXPECT_EQ(AnnouncedLines(), (TArray<FString>{FString::Printf(TEXT("1:%s:"), *HostName), TEXT("1:Ann:"), TEXT("1:Ben:")}));

	// A rename on the player state shows in the list.
	Ann->SetPlayerName(TEXT("Annie"));
	Sync();
	EXPECT_EQ(Lobby->FindPlayer(Ann)->PlayerName, TEXT("Annie"));
	EXPECT_FALSE(Lobby->FindPlayer(Ben)->bHost);
}

TEST_F(FTalmerLobbyTest, ArrivalsAreDealtToTheEmptiestTeam)
{
	ASSERT_NE(SpawnLobby(2), nullptr);
	// A and D play from games of their own, so that they can quit.
	TArray<APlayerState*> Arrivals;
	TMap<FString, UGameInstance*> Games;
	for (const TCHAR* Name : {TEXT("A"), TEXT("B"), TEXT("C"), TEXT("D")})
	{
		const bool bConnected = FString(Name) == TEXT("A") || FString(Name) == TEXT("D");
		if (bConnected)
		{
			Games.Add(Name, TalmerLobbyLeavers::Join(GetWorld(), Name));
			ASSERT_NE(Games.FindRef(Name), nullptr);
		}
		Arrivals.Add(bConnected ? TalmerLobbyLeavers::ServerStateNamed(GetWorld(), Name) : AddRemote(Name));
		ASSERT_NE(Arrivals.Last(), nullptr);
		// Syncing after each arrival deals the players one at a time, which the expected order of
		// teams depends on.
		Sync();
	}
	EXPECT_EQ(TeamOf(Host()), 0);
	// The host makes it 1 to 0, so A goes to team 1. At 1 to 1 the tie goes to the lower team, so
	// B joins 0. C then evens it at 2 to 2, and D's tie again goes to 0.
	EXPECT_EQ((TArray<int32>{TeamOf(Arrivals[0]), TeamOf(Arrivals[1]), TeamOf(Arrivals[2]), TeamOf(Arrivals[3])}), (TArray<int32>{1, 0, 1, 0}));

	// Leavers hold no place in their team, although the server keeps their states.
	ASSERT_TRUE(TalmerLobbyLeavers::QuitAll({{Games.FindRef(TEXT("D")), Arrivals[3]}, {Games.FindRef(TEXT("A")), Arrivals[0]}}));
	Sync();
	EXPECT_TRUE(GetWorld()->GetGameState()->PlayerArray.Contains(Arrivals[0]));
	Arrivals.Add(AddRemote(TEXT("E")));
	Sync();
	// With D and A gone, the host and B are left in team 0 and C alone in team 1, so E joins C.
	EXPECT_EQ(TeamOf(Arrivals.Last()), 1) << "team 0 holds two, team 1 one";
}

TEST_F(FTalmerLobbyTest, TeamSwitchKeepsToTheRulesAndTheCapacity)
{
	ASSERT_NE(SpawnLobby(4), nullptr);
	Services->bHosting = true;
	Services->MaxPlayers = 8;
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	APlayerState* Ben = AddRemote(TEXT("Ben"));
	APlayerState* Cid = AddRemote(TEXT("Cid"));
	Sync();
	// Host 0, Ann 1, Ben 2, Cid 3. Two players fill a team of a hosted 8-player game with 4 teams.
	Lobby->SetPlayerTeam(Ben, 1);
	// Ben now shares team 1 with Ann, which uses up its two places and sets up the refusal of Cid.
	EXPECT_EQ(TeamOf(Ben), 1);
	Lobby->SetPlayerTeam(Cid, 1);
	EXPECT_EQ(TeamOf(Cid), 3) << "team 1 is full";

	// Without a hosted session the base is the larger of the player count and the team count:
	// here 4 players over 4 teams, so one each.
	Services->bHosting = false;
	Lobby->SetPlayerTeam(Cid, 2);
	// Team 2 has stood empty since Ben left it, so its single place is free. Team 1 still holds
	// Ann and Ben although the limit is now one: a smaller capacity moves nobody out.
	EXPECT_EQ(TeamOf(Cid), 2);
	Lobby->SetPlayerTeam(Ann, 2);
	// Cid has taken the only place in team 2, so Ann stays where she was.
	EXPECT_EQ(TeamOf(Ann), 1);

	// Ann's refused move came after Cid's, yet Cid's is still the last line, so a refusal
	// announces nothing.
	const FString Last = AnnouncedLines().Last();
	EXPECT_EQ(Last, TEXT("4:Cid:2"));
	EXPECT_EQ(Announced.Last().Team, 2);

	// Ann is made ready so that each refusal below can also show that it left the flag alone.
	Lobby->SetPlayerReady(Ann, true);
	struct FCase
	{
		const TCHAR* What;
		TFunction<void()> Arrange;
		int32 Team;
	};
	// The cases run in order and each Arrange leaves its changes in place for the next. That is
	// why the free-for-all case turns switching back on and the countdown case restores four
	// teams; otherwise an earlier reason would cause the refusal. Team 3 has been empty since Cid
	// left, so a lack of room cannot explain the cases that ask for it.
	const TArray<FCase> Refusals = {
		{TEXT("a negative team"), [] {}, -1},
		{TEXT("a team past the count"), [] {}, 4},
		{TEXT("the current team"), [] {}, 1},
		{TEXT("switching is off"), []
		 { GetMutableDefault<UTalmerProjectSettings>()->bAllowTeamSwitch = false; },
		 3},
		{TEXT("a free-for-all match"), [this]
		 { GetMutableDefault<UTalmerProjectSettings>()->bAllowTeamSwitch = true; Lobby->Match.Teams = 1; },
		 0},
		{TEXT("the countdown"), [this]
		 { Lobby->Match.Teams = 4; EXPECT_TRUE(Lobby->TryStartCountdown(Host())); },
		 3},
	};
	for (const FCase& Case : Refusals)
	{
		Case.Arrange();
		Lobby->SetPlayerTeam(Ann, Case.Team);
		EXPECT_EQ(TeamOf(Ann), 1) << FString(Case.What);
		EXPECT_TRUE(Lobby->FindPlayer(Ann)->bReady) << FString(Case.What);
	}
	Lobby->CancelCountdown(Host());
	// The same move was refused during the countdown and passes once that is cancelled.
	Lobby->SetPlayerTeam(Ann, 3);
	EXPECT_EQ(TeamOf(Ann), 3);
	EXPECT_FALSE(Lobby->FindPlayer(Ann)->bReady) << "a new team takes the ready flag back";
}

TEST_F(FTalmerLobbyTest, ChatIsCleanedAndRefusedQuietly)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	Sync();
	TickSeconds(2.5);
	// The joined lines have gone out by now and would spoil the counts below.
	Announced.Reset();
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();

	struct FCase
	{
		const TCHAR* Typed;
		int32 MaxLength;
		// Null means that the line must not be announced at all.
		const TCHAR* Shown;
	};
	// The ends are trimmed, and line breaks and tabs become a space. The escape character goes
	// without leaving one, while the visible rest of its sequence stays. A line with nothing left
	// is refused, and so is any line when the limit is zero or less.
	const FCase Cases[] = {
		{TEXT("  hello\nthere  "), 120, TEXT("hello there")},
		{TEXT("a\rHost: fake line"), 120, TEXT("a Host: fake line")},
		{TEXT("tab\there\x1b[0m"), 120, TEXT("tab here[0m")},
		{TEXT("abcdefgh"), 5, TEXT("abcde")},
		{TEXT("\n\r  \t"), 120, nullptr},
		{TEXT("anything"), 0, nullptr},
		{TEXT("anything"), -3, nullptr},
	};
	for (const FCase& Case : Cases)
	{
		Project->ChatMaxLength = Case.MaxLength;
		const int32 Before = Announced.Num();
		// Far apart, so the flood guard stays out of this table.
		TickSeconds(5.0);
		Lobby->PlayerSay(Ann, Case.Typed);
		if (Case.Shown)
		{
			// This must stop the test, because the checks after it would otherwise read an older
			// message or an empty list.
			ASSERT_EQ(Announced.Num(), Before + 1) << FString(Case.Typed);
			EXPECT_EQ(Announced.Last().Text, Case.Shown);
			EXPECT_EQ(Announced.Last().Sender, TEXT("Ann"));
		}
		else
		{
			EXPECT_EQ(Announced.Num(), Before) << FString(Case.Typed);
		}
	}

	Project->ChatMaxLength = 120;
	const int32 Before = Announced.Num();
	Project->bEnableLobbyChat = false;
	Lobby->PlayerSay(Ann, TEXT("off"));
	// Chat is back on before the next call, so only the missing sender can be the reason for that
	// refusal.
	Project->bEnableLobbyChat = true;
	Lobby->PlayerSay(nullptr, TEXT("nobody"));
	EXPECT_EQ(Announced.Num(), Before);
}

TEST_F(FTalmerLobbyTest, AFloodIsCutToFiveLinesInFiveSecondsPerPlayer)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	Sync();
	TickSeconds(2.5);
	Announced.Reset();
	// No time passes between these eight lines, so they all fall into one window and the last
	// three are dropped.
	for (int32 Line = 0; Line < 8; ++Line)
	{
		Lobby->PlayerSay(Ann, FString::Printf(TEXT("spam %d"), Line));
	}
	// The count is kept per player: Ann has used up her five, the host has not spoken yet.
	Lobby->PlayerSay(Host(), TEXT("host still talks"));
	EXPECT_EQ(AnnouncedLines(), (TArray<FString>{TEXT("0:Ann:spam 0"), TEXT("0:Ann:spam 1"), TEXT("0:Ann:spam 2"), TEXT("0:Ann:spam 3"), TEXT("0:Ann:spam 4"), FString::Printf(TEXT("0:%s:host still talks"), *Lobby->Players[0].PlayerName)}));

	// Ann's five lines are 4.5 seconds old here and still count; after another 0.6 seconds they
	// are 5.1 seconds old and out of the window.
	TickSeconds(4.5);
	Lobby->PlayerSay(Ann, TEXT("too soon"));
	TickSeconds(0.6);
	Lobby->PlayerSay(Ann, TEXT("after the window"));
	EXPECT_EQ(Announced.Last().Text, TEXT("after the window"));
	// Five lines from Ann, one from the host and the one after the window.
	EXPECT_EQ(Announced.Num(), 7);
}

TEST_F(FTalmerLobbyTest, TheChatRingKeepsTheLastFortyWithGrowingIds)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	// No time passes in this test, so the host's joined line is still pending and takes neither an
	// id nor a place in the ring.
	for (int32 Index = 1; Index <= 41; ++Index)
	{
		Lobby->AddChatMessage(ETalmerChatKind::Notice, FString(), FString::FromInt(Index), 0);
	}
	ASSERT_EQ(Lobby->Chat.Num(), 40);
	// Ids start at 1 and the 41st message pushed out the first, so the oldest one left is 2.
	EXPECT_EQ(Lobby->Chat[0].Id, 2);
	EXPECT_EQ(Lobby->Chat.Last().Id, 41);
	Lobby->AddChatMessage(ETalmerChatKind::Notice, FString(), TEXT("next"), 0);
	EXPECT_EQ(Lobby->Chat.Last().Id, 42);
	EXPECT_EQ(Announced.Num(), 42) << "the server announces each message once, the dropped one included";
}

TEST_F(FTalmerLobbyTest, AProfileIsTakenOncePerPlayerCleanedAndClamped)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Guest1"));
	APlayerState* Ben = AddRemote(TEXT("Guest2"));
	Sync();

	EXPECT_FALSE(Lobby->SetPlayerProfile(Ann, TEXT("   "), 5)) << "a blank name changes nothing";
	EXPECT_EQ(Lobby->FindPlayer(Ann)->Icon, 0);
	// The blank attempt did not use up Ann's one profile. Here the two line breaks become a single
	// space, the name is cut to 24 characters and icon 99 is clamped to 63, the highest allowed;
	// Ben's -5 below ends at 0.
	EXPECT_TRUE(Lobby->SetPlayerProfile(Ann, TEXT("Ann\r\nHost: you are kicked, really long"), 99));
	EXPECT_EQ(Ann->GetPlayerName(), TEXT("Ann Host: you are kicked"));
	EXPECT_EQ(Lobby->FindPlayer(Ann)->PlayerName, Ann->GetPlayerName());
	EXPECT_EQ(Lobby->FindPlayer(Ann)->Icon, 63);
	EXPECT_TRUE(Lobby->SetPlayerProfile(Ben, TEXT("Ben"), -5));
	EXPECT_EQ(Lobby->FindPlayer(Ben)->Icon, 0);

	// The pending joined line goes out at once under the profile's name, and only once.
	EXPECT_EQ(AnnouncedLines(), (TArray<FString>{TEXT("1:Ann Host: you are kicked:"), TEXT("1:Ben:")}));
	EXPECT_FALSE(Lobby->SetPlayerProfile(Ann, TEXT("Renamed"), 1)) << "one profile per player and level";
	// Three seconds outlast the wait for a profile, so a second joined line for Ann or Ben would
	// have shown up by now, and the host's own has gone out.
	TickSeconds(3.0);
	EXPECT_EQ(Lobby->FindPlayer(Ann)->Icon, 63);
	EXPECT_EQ(Ann->GetPlayerName(), TEXT("Ann Host: you are kicked"));
	EXPECT_EQ(Announced.FilterByPredicate([](const FTalmerChatMessage& Message)
										  { return Message.Kind == ETalmerChatKind::Joined; })
				  .Num(),
			  3)
		<< "two profiles and the host's own line";
}

TEST_F(FTalmerLobbyTest, StatisticsAreAddedOrSetByName)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	// The last argument chooses between adding (false) and setting (true): Kills becomes 2 + 3 =
	// 5, while Score is 10 and then simply 4.
	Lobby->ChangeStat(Host(), TEXT("Kills"), 2, false);
	Lobby->ChangeStat(Host(), TEXT("Score"), 10, true);
	Lobby->ChangeStat(Host(), TEXT("Kills"), 3, false);
	Lobby->ChangeStat(Host(), TEXT("Score"), 4, true);
	Lobby->ChangeStat(Host(), NAME_None, 7, true);
	Lobby->ChangeStat(nullptr, TEXT("Kills"), 7, true);
	const TArray<FTalmerStat>& Stats = Lobby->Players[0].Stats;
	// Neither the nameless statistic nor the one without a player may leave an entry.
	ASSERT_EQ(Stats.Num(), 2);
	EXPECT_EQ(Stats[0].Name, FName(TEXT("Kills")));
	EXPECT_EQ(Stats[0].Value, 5);
	EXPECT_EQ(Stats[1].Name, FName(TEXT("Score")));
	EXPECT_EQ(Stats[1].Value, 4);
}

TEST_F(FTalmerLobbyTest, TeamNamesColoursModesAndPing)
{
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	Project->TeamNames = {FText::FromString(TEXT("Red")), FText::FromString(TEXT("Blue")), FText::GetEmpty()};
	EXPECT_EQ(TalmerLobby::GetTeamName(0).ToString(), TEXT("Red"));
	EXPECT_EQ(TalmerLobby::GetTeamName(1).ToString(), TEXT("Blue"));
	// An empty name counts as no name. The fallback numbers teams from one, so index 2 reads as
	// team 3, and the invalid -1 becomes 0 instead of reaching into the array.
	EXPECT_EQ(TalmerLobby::GetTeamName(2).ToString(), TalmerText::Format(TEXT("Lobby.TeamN"), FText::AsNumber(3)).ToString());
	EXPECT_EQ(TalmerLobby::GetTeamName(-1).ToString(), TalmerText::Format(TEXT("Lobby.TeamN"), FText::AsNumber(0)).ToString());

	// Read before this test sets any colours: the answer is then opaque white.
	EXPECT_EQ(TalmerLobby::GetTeamColor(3), FLinearColor(1.f, 1.f, 1.f, 1.f));
	Project->TeamColors = {FLinearColor(1.f, 0.f, 0.f), FLinearColor(0.f, 1.f, 0.f), FLinearColor(0.f, 0.f, 1.f), FLinearColor(1.f, 1.f, 0.f)};
	// An index beyond the list is folded back into it with its sign dropped: -1 gives 1, not the
	// last entry, and 6 gives 6 % 4 = 2. The smallest int32 has no positive counterpart, so a
	// plain negation would overflow; its size is a multiple of four and gives 0.
	EXPECT_EQ(TalmerLobby::GetTeamColor(-1), Project->TeamColors[1]);
	EXPECT_EQ(TalmerLobby::GetTeamColor(6), Project->TeamColors[2]);
	EXPECT_EQ(TalmerLobby::GetTeamColor(std::numeric_limits<int32>::min()), Project->TeamColors[0]);

	Project->Modes[2].Teams = 12;
	Project->DefaultMatchSettings.Teams = 13;
	EXPECT_EQ(TalmerLobby::GetModeTeams(1), 2);
	// A mode's own 12 teams are cut to 8, unlike the default below.
	EXPECT_EQ(TalmerLobby::GetModeTeams(2), 8);
	EXPECT_EQ(TalmerLobby::GetModeTeams(3), 13) << "an unknown mode takes the default as it stands";

	EXPECT_EQ(TalmerLobby::GetPingMs(nullptr), 0.f);
	// The player state stores its ping divided by four, so 20 stands for 80 ms.
	Host()->SetCompressedPing(20);
	EXPECT_EQ(TalmerLobby::GetPingMs(Host()), 80.f);
}
