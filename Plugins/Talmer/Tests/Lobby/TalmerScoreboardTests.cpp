/*
 * Checks what the scoreboard widget shows by reading its named parts back: rows, values, headers,
 * team lines and the info line. A test usually spawns a lobby, logs players in, syncs so that they
 * have lobby entries, sets scores and statistics, and then calls Show, which puts a new board in
 * the viewport. Names and Text read the board the fixture holds in Board. Changes made under a
 * shown board are read after its next refresh, so those tests tick past a quarter second first.
 */
#include "Blueprint/UserWidget.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Framework/Application/SlateApplication.h"
#include "Internationalization/Internationalization.h"
#include "Lobby/TalmerScoreboard.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerLobbyLeavers.h"
#include "TalmerLobbyTestSupport.h"
#include "Text/TalmerText.h"
#include "UITestHelpers.h"

namespace
{
	const FName Score(TEXT("Score"));
	const FName Kills(TEXT("Kills"));
	const FName Deaths(TEXT("Deaths"));
	const FName Ping(TEXT("Ping"));
}

// The host's scoreboard over a lobby of remote players whose scores and statistics the test sets.
class FTalmerScoreboardTest : public FTalmerLobbyTest
{
protected:
	void SetUp() override
	{
		FTalmerLobbyTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		FUITestHelpers::EnsureUI();
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		// The position here is the second number in a value's name: ScoreValue0_0 is the top row's
		// score, ScoreValue0_1 its kills and ScoreValue0_2 its deaths.
		GetMutableDefault<UTalmerProjectSettings>()->ScoreboardColumns = {Score, Kills, Deaths, Ping};
	}

	void TearDown() override
	{
		// The board comes down first, while the lobby and the game it reads are still up.
		if (Board)
		{
			Board->RemoveFromParent();
		}
		FTalmerLobbyTest::TearDown();
	}

	UTalmerScoreboard* Show()
	{
		// A new widget each time, and Board follows the newest. A test that shows a second board
		// removes the first one itself.
		Board = CreateWidget<UTalmerScoreboard>(GetPlayerController(), UTalmerScoreboard::StaticClass());
		if (Board)
		{
			Board->AddToViewport(40);
		}
		TickFrames(1);
		return Board;
	}

	template <typename T>
	T* Named(const FString& Name) const
	{
		// Null when there is no board, no widget of that name, or one of another class. A test can
		// therefore ask for a part that should be missing.
		return Board && Board->WidgetTree ? Cast<T>(Board->WidgetTree->FindWidget(FName(*Name))) : nullptr;
	}

	FString Text(const FString& Name) const
	{
		const UTextBlock* Block = Named<UTextBlock>(Name);
		return Block ? Block->GetText().ToString() : FString(TEXT("<none>"));
	}

	// The names down the board, top first.
	TArray<FString> Names() const
	{
		TArray<FString> Out;
		// Rows are numbered from 0 without gaps, so the first missing name ends the list.
		for (int32 Row = 0; Named<UTextBlock>(FString::Printf(TEXT("ScoreName%d"), Row)); ++Row)
		{
			Out.Add(Text(FString::Printf(TEXT("ScoreName%d"), Row)));
		}
		return Out;
	}

	void SetStat(APlayerState* Player, FName Stat, int32 Value) { Lobby->ChangeStat(Player, Stat, Value, true); }

	UTalmerScoreboard* Board = nullptr;
};

TEST_F(FTalmerScoreboardTest, BestFirstKeepingTheGamesOrderAmongEqualsAndHidingLeavers)
{
	ASSERT_NE(SpawnLobby(), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	// Bob plays from a game of his own, so that he can quit.
	UGameInstance* BobsGame = TalmerLobbyLeavers::Join(GetWorld(), TEXT("Bob"));
	ASSERT_NE(BobsGame, nullptr);
	APlayerState* Bob = TalmerLobbyLeavers::ServerStateNamed(GetWorld(), TEXT("Bob"));
	APlayerState* Cid = AddRemote(TEXT("Cid"));
	Sync();
	Host()->SetScore(5.f);
	Ann->SetScore(4.6f);
	Bob->SetScore(9.f);
	Cid->SetScore(5.f);
	SetStat(Bob, Kills, 3);
	SetStat(Bob, Deaths, 1);
	ASSERT_NE(Show(), nullptr);

	// Ann's 4.6 counts as 5: level with the host and Cid, and listed in the game's order.
	const FString HostName = Lobby->FindPlayer(Host())->PlayerName;
	// Bob leads with 9. The other three are level at 5 and keep the order they joined in: the
	// host, Ann, Cid.
	EXPECT_EQ(Names(), (TArray<FString>{TEXT("Bob"), HostName, TEXT("Ann"), TEXT("Cid")}));
	EXPECT_EQ(Text(TEXT("ScoreValue0_0")), TEXT("9"));
	EXPECT_EQ(Text(TEXT("ScoreValue0_1")), TEXT("3"));
	EXPECT_EQ(Text(TEXT("ScoreValue0_2")), TEXT("1"));
	// Row 2 is Ann's: her 4.6 is shown rounded as well as ranked rounded.
	EXPECT_EQ(Text(TEXT("ScoreValue2_0")), TEXT("5"));
	EXPECT_EQ(Text(TEXT("Head0")), TEXT("Score"));
	EXPECT_EQ(Text(TEXT("HeadName")), TEXT("Player"));
	// Either no bar at all or a hidden one will do.
	const UImage* Bar = Named<UImage>(TEXT("ScoreRowBar0"));
	EXPECT_TRUE(!Bar || !Bar->IsVisible()) << "no teams, no team bars";
	EXPECT_EQ(Text(TEXT("ScoreTeam0")), TEXT("<none>"));

	// The owner's own row stands out.
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	// Row 1 is the host's, who owns this board. Row 0 is Bob's and must keep another colour.
	EXPECT_EQ(Named<UImage>(TEXT("ScoreRowBg1"))->GetBrush().TintColor.GetSpecifiedColor(), Style->SurfaceHighlight);
	EXPECT_NE(Named<UImage>(TEXT("ScoreRowBg0"))->GetBrush().TintColor.GetSpecifiedColor(), Style->SurfaceHighlight);

	// A player who left, and whose state the game keeps for a return, is off the board at the
	// next refresh, a quarter second later.
	ASSERT_TRUE(TalmerLobbyLeavers::QuitAll({{BobsGame, Bob}}));
	// The game state still lists Bob, so the board cannot find leavers by a missing player state
	// alone.
	EXPECT_TRUE(GetWorld()->GetGameState()->PlayerArray.Contains(Bob));
	// A new score makes the same refresh prove both things: Cid moves to the top and Bob is gone.
	Cid->SetScore(20.f);
	TickSeconds(0.3);
	EXPECT_EQ(Names(), (TArray<FString>{TEXT("Cid"), HostName, TEXT("Ann")}));
}

TEST_F(FTalmerScoreboardTest, TeamsGroupWithTheirSumsAndAPlayerOutsideThemIsNotListed)
{
	ASSERT_NE(SpawnLobby(2), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	APlayerState* Bob = AddRemote(TEXT("Bob"));
	APlayerState* Cid = AddRemote(TEXT("Cid"));
	Sync();
	Lobby->SetPlayerTeam(Host(), 0);
	// The entries are written directly, which lets Cid hold team 3 although a two-team match has
	// only 0 and 1.
	for (FTalmerLobbyPlayer& Entry : Lobby->Players)
	{
		Entry.Team = Entry.PlayerState == Ann ? 0 : Entry.PlayerState == Bob ? 1
												: Entry.PlayerState == Cid   ? 3
																			 : 0;
	}
	Host()->SetScore(2.f);
	Ann->SetScore(7.f);
	Bob->SetScore(4.f);
	Cid->SetScore(50.f);
	ASSERT_NE(Show(), nullptr);

	const FString Dot = TEXT("  \u00B7  ");
	// Team 0 adds up to 9, the host's 2 and Ann's 7. Cid's 50 would show in a sum if he were
	// counted anywhere.
	EXPECT_EQ(Text(TEXT("ScoreTeam0")), (TalmerLobby::GetTeamName(0).ToString() + Dot + TEXT("9")));
	EXPECT_EQ(Text(TEXT("ScoreTeam1")), (TalmerLobby::GetTeamName(1).ToString() + Dot + TEXT("4")));
	EXPECT_EQ(Text(TEXT("ScoreTeam2")), TEXT("<none>"));
	const FString HostName = Lobby->FindPlayer(Host())->PlayerName;
	EXPECT_EQ(Names(), (TArray<FString>{TEXT("Ann"), HostName, TEXT("Bob")})) << "Cid's team 3 is not in a two-team match";
	// Rows are numbered on through the teams: 0 and 1 are Ann and the host, so row 2 is Bob, the
	// first of team 1.
	ASSERT_NE(Named<UImage>(TEXT("ScoreRowBar2")), nullptr);
	EXPECT_EQ(Named<UImage>(TEXT("ScoreRowBar2"))->GetBrush().TintColor.GetSpecifiedColor(), TalmerLobby::GetTeamColor(1));

	// Ping ranks nobody and adds up to nothing: the game's order stands, the sums are 0.
	Board->RemoveFromParent();
	GetMutableDefault<UTalmerProjectSettings>()->ScoreboardColumns = {Ping, Score};
	ASSERT_NE(Show(), nullptr);
	// Score is now the second column and does not break the tie: Ann's 7 still stands below the
	// host's 2.
	EXPECT_EQ(Names(), (TArray<FString>{HostName, TEXT("Ann"), TEXT("Bob")}));
	EXPECT_EQ(Text(TEXT("ScoreTeam0")), (TalmerLobby::GetTeamName(0).ToString() + Dot + TEXT("0")));
}

TEST_F(FTalmerScoreboardTest, TheHeadLineNamesTheModeAndTheTimeLeft)
{
	GetMutableDefault<UTalmerProjectSettings>()->Modes[1].DisplayName = FText::FromString(TEXT("Duel"));
	// Shown before SpawnLobby, so the board has no lobby to take entries or a mode from.
	ASSERT_NE(Show(), nullptr);
	EXPECT_EQ(Text(TEXT("InfoText")), TEXT("")) << "without a lobby";
	EXPECT_EQ(Names().Num(), 1) << "the player state's own name stands in";
	Board->RemoveFromParent();

	ASSERT_NE(SpawnLobby(), nullptr);
	FTalmerMatchSettings Match;
	Match.ModeIndex = 1;
	Match.TimeLimitMinutes = 0;
	Lobby->BeginMatchPhase(Match);
	ASSERT_NE(Show(), nullptr);
	// A time limit of 0 means no limit, so the line carries the mode alone.
	EXPECT_EQ(Text(TEXT("InfoText")), TEXT("Duel"));

	Match.TimeLimitMinutes = 2;
	Lobby->BeginMatchPhase(Match);
	TickSeconds(58.8);
	// 120 s less 58.8 s leaves 61.2 s, which the board rounds up to 62 s, or 1:02.
	EXPECT_NEAR(Lobby->GetTimeRemaining(), 61.2f, 0.05f);
	EXPECT_EQ(Text(TEXT("InfoText")), TEXT("Duel \u00B7 1:02 left"));
	// 128.8 s have now passed, more than the 120 s limit; the clock stays at 0:00 instead of going
	// negative.
	TickSeconds(70.0);
	EXPECT_EQ(Text(TEXT("InfoText")), TEXT("Duel \u00B7 0:00 left"));
}

TEST_F(FTalmerScoreboardTest, AColumnOfAnotherNameShowsThatStatistic)
{
	GetMutableDefault<UTalmerProjectSettings>()->ScoreboardColumns = {FName(TEXT("Assists")), FName(TEXT("kills"))};
	ASSERT_NE(SpawnLobby(), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	Sync();
	SetStat(Ann, TEXT("Assists"), 4);
	SetStat(Ann, Kills, 2);
	ASSERT_NE(Show(), nullptr);
	// A statistic with no text of its own is headed by its name.
	EXPECT_EQ(Text(TEXT("Head0")), TEXT("Assists"));
	EXPECT_EQ(Text(TEXT("Head1")), TalmerText::Get(TEXT("Score.Kills")).ToString()) << "names match whatever their case";
	ASSERT_EQ(Names()[0], TEXT("Ann"));
	EXPECT_EQ(Text(TEXT("ScoreValue0_0")), TEXT("4"));
	EXPECT_EQ(Text(TEXT("ScoreValue0_1")), TEXT("2"));
	EXPECT_EQ(Text(TEXT("ScoreValue1_0")), TEXT("0")) << "a player without the statistic";

	// Columns changed under a shown board: the header stays, the rows follow.
	GetMutableDefault<UTalmerProjectSettings>()->ScoreboardColumns = {Kills};
	TickSeconds(0.3);
	EXPECT_EQ(Text(TEXT("Head1")), TalmerText::Get(TEXT("Score.Kills")).ToString());
	EXPECT_EQ(Names()[0], TEXT("Ann"));
	EXPECT_EQ(Text(TEXT("ScoreValue0_0")), TEXT("2"));
	// The second value is taken away, not left with its old number.
	EXPECT_EQ(Text(TEXT("ScoreValue0_1")), TEXT("<none>"));
}

// The scoreboard of a two-team match over the game, against a picture checked in with the tests.
// Regenerate with TALMER_UPDATE_REFERENCES=1 (see the README).
TEST_F(FTalmerScoreboardTest, ATeamMatchLooksAsItsReference)
{
	FSlateApplication::Get().SetViewportSize(FVector2D(1280.f, 720.f));
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	Project->Modes[1].DisplayName = FText::FromString(TEXT("Team Duel"));
	Project->TeamColors = {FLinearColor(0.85f, 0.25f, 0.22f, 1.f), FLinearColor(0.2f, 0.5f, 0.95f, 1.f)};
	ASSERT_NE(SpawnLobby(), nullptr);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	APlayerState* Bob = AddRemote(TEXT("Bob"));
	APlayerState* Cid = AddRemote(TEXT("Cid"));
	FTalmerMatchSettings Match;
	Match.ModeIndex = 1;
	Match.Teams = 2;
	Match.TimeLimitMinutes = 10;
	Lobby->BeginMatchPhase(Match);
	Sync();
	// Gives the host a fixed name. The picture would otherwise depend on whatever name the local
	// player has.
	ASSERT_TRUE(Lobby->SetPlayerProfile(Host(), TEXT("Ria"), 0));
	const int32 Scores[] = {12, 7, 9, 3};
	const int32 Teams[] = {0, 1, 0, 1};
	APlayerState* Everyone[] = {Host(), Ann, Bob, Cid};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Everyone[Index]->SetScore((float)Scores[Index]);
		SetStat(Everyone[Index], Kills, Scores[Index] / 2);
		SetStat(Everyone[Index], Deaths, 4 - Index);
		// The entries exist only after the sync above. Team and icon are set on them directly,
		// here with icons 0, 3, 6 and 9.
		for (FTalmerLobbyPlayer& Entry : Lobby->Players)
		{
			if (Entry.PlayerState == Everyone[Index])
			{
				Entry.Team = Teams[Index];
				Entry.Icon = Index * 3;
			}
		}
	}
	// German has the longest column headers of the five languages.
	const struct
	{
		const TCHAR* Culture;
		const TCHAR* Reference;
	} Cases[] = {{TEXT("en"), TEXT("ScoreboardTeamMatch")}, {TEXT("de"), TEXT("ScoreboardTeamMatch_de")}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Culture));
		// Set before the board is made, since the headers of a shown board do not follow later
		// changes.
		ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(Case.Culture));
		if (Board)
		{
			Board->RemoveFromParent();
		}
		ASSERT_NE(Show(), nullptr);
		TickSeconds(1.0);
		// Team 0 comes first with Ria's 12 and Bob's 9, then team 1 with Ann's 7 and Cid's 3. A
		// wrong order stops here, before the pictures are compared.
		ASSERT_EQ(Names(), (TArray<FString>{TEXT("Ria"), TEXT("Bob"), TEXT("Ann"), TEXT("Cid")}));

		FSlateFrameBuffer Frame;
		ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
		FString Message;
		EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/") + Case.Reference + TEXT(".png"), 8, 0.005, Message))
			<< TCHAR_TO_UTF8(*Message);
	}
	// The culture belongs to the whole process, so it would carry over into the tests that follow.
	FInternationalization::Get().SetCurrentCulture(TEXT("en"));
}
