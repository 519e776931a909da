/*
 * Runs the lobby subsystem in a ticking game world and checks when a lobby actor appears, how it
 * starts, and what the facade, the chat formatter and the script flags do. SetUp writes the
 * project defaults. Most tests then call Host, which creates the session and leaves the subsystem
 * time to spawn the lobby, and go on to act through Lobbies() and compare the outcome with the
 * actor from Lobby(). A lobby's first phase and match are settled as it spawns, so a test that
 * changes LobbyMap or the carried record does so before Host.
 */
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameTestEngine.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyClient.h"
#include "Lobby/TalmerLobbyScreen.h"
#include "Lobby/TalmerLobbyServices.h"
#include "Lobby/TalmerLobbySubsystem.h"
#include "Menu/TalmerMenu.h"
#include "Modules/ModuleManager.h"
#include "Online/TalmerSessionSubsystem.h"
#include "OnlineSubsystemTest.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerLobbySubsystemTestTypes.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UObject/Package.h"

#include <gtest/gtest.h>

TALMER_LINK_MODULE(OnlineSubsystemTest)

namespace
{
	// Full object paths, package then asset, as FSoftObjectPath takes them. ConfigureGame and
	// TickUntilMapIs use the package part alone.
	const TCHAR* GameplayMap = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay.Talmer_Gameplay");
	const TCHAR* LobbyMap = TEXT("/Talmer/Examples/Maps/Talmer_Lobby.Talmer_Lobby");
}

// A listen host on the scripted online service, with the lobby subsystem's events logged.
class FTalmerLobbySubsystemTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		// A fatal assertion in the base SetUp only returns from that function, so the failure has
		// to be tested here before the world is used.
		if (HasFatalFailure())
		{
			return;
		}
		// This is the class default object, one per process. The subsystem reads the project
		// settings from it, so a test can still change a value halfway through.
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->OnlineSubsystem = FOnlineSubsystemTest::ServiceName;
		// A lone host who has not pressed ready can start a match with these two values.
		Project->MinPlayersToStart = 1;
		Project->bRequireAllReady = false;
		Project->StartCountdownSeconds = 3.f;
		Project->TeamNames.Reset();
		// Three entries make 0 to 2 the valid indexes. The differing team counts below show which
		// mode a lobby really took.
		Project->Maps.SetNum(3);
		Project->Modes.SetNum(3);
		Project->Modes[0].Teams = 0;
		Project->Modes[1].Teams = 2;
		Project->Modes[2].Teams = 4;
		Project->DefaultMatchSettings = FTalmerMatchSettings();
		Project->DefaultMatchSettings.TimeLimitMinutes = 15;
		// The level the tests play in is the lobby map unless a test says otherwise.
		Project->LobbyMap = FSoftObjectPath(GameplayMap);
		ASSERT_NE(Lobbies(), nullptr);
		Log = NewObject<UTalmerLobbyEventLog>(GetTransientPackage());
		// The fixture is no UObject, so the garbage collector does not see its Log pointer.
		// Without the root reference the log could be collected while a test ticks.
		Log->AddToRoot();
		Log->Listen(Lobbies());
	}

	void TearDown() override
	{
		// TearDown also runs after a SetUp that gave up early, and Log is still null then.
		if (Log)
		{
			Log->RemoveFromRoot();
		}
		FTalmerGameTestBase::TearDown();
	}

	// These look their object up on every call instead of storing it, since travel replaces the
	// world and the lobby actor in it.
	UTalmerLobbySubsystem* Lobbies() const { return UTalmerLobbySubsystem::Get(GetWorld()); }
	UTalmerSessionSubsystem* Sessions() const { return UTalmerSessionSubsystem::Get(GetWorld()); }
	UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }
	ATalmerLobby* Lobby() const { return ATalmerLobby::Find(GetWorld()); }

	// Creates the game session without travelling, as a listen host does before its level opens.
	void Host(int32 MapIndex = 0, int32 ModeIndex = 0, ENetMode Mode = NM_ListenServer)
	{
		Game().SetNetMode(Mode);
		FTalmerSessionSettings Settings;
		Settings.MapIndex = MapIndex;
		Settings.ModeIndex = ModeIndex;
		// The facade test expects this size to survive a match edit.
		Settings.MaxPlayers = 6;
		// Starts as a failure, so a callback that has not come after two frames fails the
		// assertion below instead of passing as success.
		ETalmerSessionFailure Code = ETalmerSessionFailure::NotFound;
		Sessions()->CreateGameSession(Settings, false, [&Code](ETalmerSessionFailure Result)
									  { Code = Result; });
		TickFrames(2);
		// A fatal assertion leaves only Host, not the calling test, which is why callers check
		// Lobby() for null themselves.
		ASSERT_EQ(Code, ETalmerSessionFailure::None);
		ASSERT_TRUE(Sessions()->IsHosting());
		// Leaves the subsystem a frame to notice the hosted session and spawn the lobby, which
		// callers look up right after Host.
		TickFrames(1);
	}

	UTalmerLobbyEventLog* Log = nullptr;
};

TEST_F(FTalmerLobbySubsystemTest, OnlyAHostedSessionGetsALobby)
{
	TickFrames(3);
	EXPECT_EQ(Lobby(), nullptr) << "a standalone level without a session";
	Game().SetNetMode(NM_ListenServer);
	TickFrames(3);
	EXPECT_EQ(Lobby(), nullptr) << "a listen server that hosts no session";

	// Without a lobby the facade answers with its neutral values.
	EXPECT_EQ(Lobbies()->GetPhase(), ETalmerLobbyPhase::Lobby);
	EXPECT_FALSE(Lobbies()->IsInLobby());
	EXPECT_TRUE(Lobbies()->GetPlayers().IsEmpty());
	// A negative time cannot be mistaken for a match that has just run down to zero.
	EXPECT_EQ(Lobbies()->GetMatchTimeRemaining(), -1.f);
	EXPECT_EQ(Lobbies()->GetMatchSettings(), GetDefault<UTalmerProjectSettings>()->DefaultMatchSettings);
	FText Reason;
	EXPECT_FALSE(Lobbies()->CanStartMatch(Reason));
	EXPECT_TRUE(Reason.EqualTo(TalmerText::Get(TEXT("MP.Error.NoSession"))));
	// Nothing is asserted about these two calls. They pass by returning with no lobby to act on.
	Lobbies()->ToggleReady();
	Lobbies()->StartMatch();

	GetMutableDefault<UTalmerProjectSettings>()->bSpawnLobbyState = false;
	Host();
	EXPECT_EQ(Lobby(), nullptr) << "the project turned the lobby off";

	// The session from Host is still running, so turning the flag back on is enough: the lobby
	// appears within one frame, without hosting again.
	GetMutableDefault<UTalmerProjectSettings>()->bSpawnLobbyState = true;
	TickFrames(1);
	ATalmerLobby* Spawned = Lobby();
	ASSERT_NE(Spawned, nullptr);
	EXPECT_EQ(Spawned->GetFName(), FName(TEXT("TalmerLobby")));
	TickFrames(3);
	EXPECT_EQ(Lobby(), Spawned) << "one lobby per level";
}

TEST_F(FTalmerLobbySubsystemTest, TheLobbyMapStartsAFreshLobbyWithTheSessionsChoicesInRange)
{
	// Indexes outside the lists go to the nearest valid entry: with three of each, map 7 and mode
	// 9 both become 2, while -3 and -1 become 0. Teams follows the corrected mode, so mode 9 ends
	// with the 4 teams of Modes[2].
	const struct
	{
		int32 SessionMap;
		int32 SessionMode;
		int32 Map;
		int32 Mode;
		int32 Teams;
	} Cases[] = {
		{1, 1, 1, 1, 2},
		{7, 9, 2, 2, 4},
		{-3, -1, 0, 0, 0},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("session map %d mode %d"), Case.SessionMap, Case.SessionMode));
		// The lobby of the previous case has to go first. A level keeps the one it has, and
		// Lobby() would return that one with the old choices.
		if (ATalmerLobby* Old = Lobby())
		{
			Old->Destroy();
		}
		// Plants a leftover record, so the last two checks show that the lobby map clears it and
		// not merely that it was empty all along.
		Lobbies()->Carried.Players.Add(TEXT("old"), FTalmerLobbyPlayer());
		Lobbies()->Carried.bHasCarried = true;
		Host(Case.SessionMap, Case.SessionMode);
		ATalmerLobby* Spawned = Lobby();
		ASSERT_NE(Spawned, nullptr);
		EXPECT_EQ(Spawned->Phase, ETalmerLobbyPhase::Lobby);
		EXPECT_EQ(Spawned->Match.MapIndex, Case.Map);
		EXPECT_EQ(Spawned->Match.ModeIndex, Case.Mode);
		EXPECT_EQ(Spawned->Match.Teams, Case.Teams);
		EXPECT_EQ(Spawned->Match.TimeLimitMinutes, 15);
		EXPECT_FALSE(Lobbies()->Carried.bHasCarried);
		EXPECT_TRUE(Lobbies()->Carried.Players.IsEmpty());
	}
}

TEST_F(FTalmerLobbySubsystemTest, AnotherLevelStartsInTheMatchWithTheCarriedMatch)
{
	// The level being played is now a different one from the lobby map, and that is what makes the
	// lobby start in the match.
	GetMutableDefault<UTalmerProjectSettings>()->LobbyMap = FSoftObjectPath(LobbyMap);
	FTalmerMatchSettings Carried;
	Carried.MapIndex = 2;
	Carried.ModeIndex = 1;
	Carried.TimeLimitMinutes = 5;
	Carried.Teams = 2;
	Lobbies()->Carried.Match = Carried;
	Lobbies()->Carried.bHasCarried = true;
	// The session asks for map 0 and mode 0 while the carried match has 2 and 1, so the comparison
	// below shows that the carried match wins.
	Host(0, 0);
	ATalmerLobby* Spawned = Lobby();
	ASSERT_NE(Spawned, nullptr);
	EXPECT_EQ(Spawned->Phase, ETalmerLobbyPhase::Match);
	EXPECT_EQ(Spawned->Match, Carried);
	EXPECT_FALSE(Lobbies()->IsInLobby());
	// Five minutes are 300 seconds. The tolerance covers the frames Host has already ticked.
	EXPECT_NEAR(Lobbies()->GetMatchTimeRemaining(), 300.f, 1.f);
	EXPECT_FALSE(Log->Lines.ContainsByPredicate([](const FString& Line)
												{ return Line.StartsWith(TEXT("Phase")); }))
		<< "a level that starts in the match announces no phase change";
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), nullptr) << "no lobby screen in the match";
}

TEST_F(FTalmerLobbySubsystemTest, AHostWithoutALobbyMapPlaysTheSessionsMapAndModeAtOnce)
{
	// With no lobby map and nothing carried, the match is built from the session's indexes: mode 2
	// brings 4 teams, and the time limit comes from the project's default match.
	GetMutableDefault<UTalmerProjectSettings>()->LobbyMap.Reset();
	Host(1, 2);
	ATalmerLobby* Spawned = Lobby();
	ASSERT_NE(Spawned, nullptr);
	EXPECT_EQ(Spawned->Phase, ETalmerLobbyPhase::Match);
	EXPECT_EQ(Spawned->Match.MapIndex, 1);
	EXPECT_EQ(Spawned->Match.ModeIndex, 2);
	EXPECT_EQ(Spawned->Match.Teams, 4);
	EXPECT_EQ(Spawned->Match.TimeLimitMinutes, 15);
	// The test does not fill the carried record itself, so the flag shows that the subsystem
	// stored the match it built.
	EXPECT_TRUE(Lobbies()->Carried.bHasCarried);
	EXPECT_EQ(Lobbies()->GetMatchSettings(), Spawned->Match);
}

TEST_F(FTalmerLobbySubsystemTest, TheActorsEventsReachTheSubsystem)
{
	Host();
	ASSERT_NE(Lobby(), nullptr);
	ASSERT_FALSE(Log->Lines.IsEmpty());
	EXPECT_EQ(Log->Lines[0], TEXT("Changed")) << "binding announces the lobby";

	// The empty text has no entry in the expected lines, so it must raise no chat event.
	Lobbies()->SendSystemMessage(TEXT(""));
	Lobbies()->SendSystemMessage(TEXT("Server restarts soon"));
	TickFrames(1);
	Lobbies()->StartMatch();
	TickFrames(1);
	Lobbies()->CancelStart();
	TickFrames(1);
	// StartMatch moves to phase 1, the countdown, and CancelStart back to 0, the lobby. The log
	// has been listening since before Host and the whole array is compared, so a chat line for the
	// host's own arrival would also fail the test.
	const TArray<FString> Expected = {
		FString::Printf(TEXT("Chat %d Server restarts soon"), (int32)ETalmerChatKind::Notice),
		TEXT("Phase 1"),
		TEXT("Phase 0"),
	};
	EXPECT_EQ(Log->Distinct(), Expected);
}

TEST_F(FTalmerLobbySubsystemTest, TheLobbyScreenOpensOncePerLobbyLevel)
{
	Host();
	ASSERT_NE(Lobby(), nullptr);
	EXPECT_TRUE(Cast<UTalmerLobbyScreen>(TalmerMenu::GetTopScreen(Menu())) != nullptr);
	EXPECT_EQ(TalmerMenu::GetScreens(Menu()).Num(), 1);
	TalmerMenu::CloseAllScreens(Menu());
	// A whole second of frames gives a subsystem that reopens the screen on a later tick the
	// chance to be caught.
	TickSeconds(1.0);
	EXPECT_TRUE(TalmerMenu::GetScreens(Menu()).IsEmpty()) << "closed by the player, it stays closed in this level";
}

TEST_F(FTalmerLobbySubsystemTest, TheHostsProfileGoesOutOnceAfterAHalfSecond)
{
	UTalmerSettingsSubsystem* Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
	ASSERT_NE(Settings, nullptr);
	// Exactly halfway between two icons, so the entry's 3 below tells rounding up from cutting
	// off, which would give 2. Icon and name are set before Host so that they are in place when
	// the profile is sent.
	Settings->SetValue(FName(TEXT("Profile.Icon")), 2.5f);
	Sessions()->SetPlayerName(TEXT("Ria"));
	Host();
	ASSERT_NE(Lobby(), nullptr);
	TickSeconds(0.25);
	UTalmerLobbyClient* Client = GetPlayerController()->FindComponentByClass<UTalmerLobbyClient>();
	ASSERT_NE(Client, nullptr);
	EXPECT_FALSE(Client->bProfileSent) << "too early: the entry may not exist yet";
	// Brings the wait to about 0.75 seconds, past the half second at which the profile is sent.
	TickSeconds(0.5);
	EXPECT_TRUE(Client->bProfileSent);
	FTalmerLobbyPlayer Entry;
	ASSERT_TRUE(Lobbies()->GetLocalPlayer(Entry));
	EXPECT_EQ(Entry.PlayerName, TEXT("Ria"));
	EXPECT_EQ(Entry.Icon, 3) << "halves go up";
	EXPECT_FALSE(Lobbies()->SendProfile(Client)) << "once per component";
}

TEST_F(FTalmerLobbySubsystemTest, TheHostsFacadeActsOnTheLobbyAndTheSession)
{
	Host(0, 1);
	ATalmerLobby* Spawned = Lobby();
	ASSERT_NE(Spawned, nullptr);
	// The host's own entry in the lobby may not exist straight after Host, and the calls below act
	// on that entry.
	TickSeconds(0.5);
	ASSERT_TRUE(Lobbies()->IsLocalPlayerHost());
	APlayerState* Me = GetPlayerController()->PlayerState;

	FText Reason;
	FText Expected;
	// Compares the facade with the actor's own answer, so the check holds whether or not the lobby
	// can start at this moment.
	EXPECT_EQ(Lobbies()->CanStartMatch(Reason), Spawned->CheckCanStart(&Expected));
	EXPECT_TRUE(Reason.EqualTo(Expected));

	Lobbies()->ToggleReady();
	EXPECT_TRUE(Spawned->FindPlayer(Me)->bReady);
	Lobbies()->ToggleReady();
	EXPECT_FALSE(Spawned->FindPlayer(Me)->bReady);

	ASSERT_EQ(Spawned->Match.Teams, 2);
	// Read first, because the test does not rely on which team the host was given. With two teams
	// the next one wraps: 0 goes to 1, and 1 goes back to 0.
	const int32 Team = Lobbies()->GetPlayerTeam(Me);
	Lobbies()->CycleTeam();
	EXPECT_EQ(Lobbies()->GetPlayerTeam(Me), (Team + 1) % 2);

	// Adding accumulates, 4 and 3 making 7, while setting replaces the 7 with 1. A stat that was
	// not written reads as 0.
	Lobbies()->AddPlayerStat(Me, TEXT("Score"), 4);
	Lobbies()->AddPlayerStat(Me, TEXT("Score"), 3);
	EXPECT_EQ(Lobbies()->GetPlayerStat(Me, TEXT("Score")), 7);
	Lobbies()->SetPlayerStat(Me, TEXT("Score"), 1);
	EXPECT_EQ(Lobbies()->GetPlayerStat(Me, TEXT("Score")), 1);
	EXPECT_EQ(Lobbies()->GetPlayerStat(Me, TEXT("Kills")), 0);

	// A match edit is advertised: the session takes the new map and mode, keeping its size.
	FTalmerMatchSettings Match = Spawned->Match;
	Match.MapIndex = 2;
	Match.ModeIndex = 2;
	Lobbies()->SetMatchSettings(Match);
	// The edit is made on the lobby and reaches the session settings afterwards, so the test
	// allows a second before reading them.
	TickSeconds(1.0);
	EXPECT_EQ(Sessions()->GetSessionSettings().MapIndex, 2);
	EXPECT_EQ(Sessions()->GetSessionSettings().ModeIndex, 2);
	EXPECT_EQ(Sessions()->GetSessionSettings().MaxPlayers, 6);
}

TEST_F(FTalmerLobbySubsystemTest, ChatLinesReadAsTheScreenShowsThem)
{
	auto Message = [](ETalmerChatKind Kind, const TCHAR* Sender, const TCHAR* Text)
	{
		FTalmerChatMessage Out;
		Out.Kind = Kind;
		Out.Sender = Sender;
		Out.Text = Text;
		return Out;
	};
	const FText Ria = FText::FromString(TEXT("Ria"));
	TArray<FText> Names = {FText::FromString(TEXT("Red")), FText::FromString(TEXT("Blue"))};
	// A "{0}" typed by a player or an admin has to come out literally, so message text must not be
	// used as a format pattern. Direction marks, zero-width characters and the escape character
	// vanish, while "\r\n" becomes one space and the printable "[2J" stays. TeamChanged carries a
	// zero-based team index as text: "1" is Names[1], or team number 2 when no names are set, and
	// "blue" is not a number and falls to index 0, Red. An unknown kind shows its bare text
	// without the sender.
	const struct
	{
		FTalmerChatMessage Message;
		bool bTeamNames;
		FText Expected;
	} Cases[] = {
		{Message(ETalmerChatKind::Player, TEXT("Ria"), TEXT("gg {0}")), false, FText::FromString(TEXT("Ria: gg {0}"))},
		// As a host that does not clean might send them.
		{Message(ETalmerChatKind::Player, TEXT("R\u202Eia\n"), TEXT("gg\u200B\x1B[2J\r\nwp")), false, FText::FromString(TEXT("Ria: gg[2J wp"))},
		{Message(ETalmerChatKind::Joined, TEXT("\u2066Ria\u2069"), TEXT("")), false, TalmerText::Format(TEXT("Lobby.Joined"), Ria)},
		{Message(ETalmerChatKind::Joined, TEXT("Ria"), TEXT("")), false, TalmerText::Format(TEXT("Lobby.Joined"), Ria)},
		{Message(ETalmerChatKind::Left, TEXT("Ria"), TEXT("")), false, TalmerText::Format(TEXT("Lobby.Left"), Ria)},
		{Message(ETalmerChatKind::Kicked, TEXT("Ria"), TEXT("")), false, TalmerText::Format(TEXT("Lobby.Kicked"), Ria)},
		{Message(ETalmerChatKind::TeamChanged, TEXT("Ria"), TEXT("1")), true, TalmerText::Format2(TEXT("Lobby.TeamChanged"), Ria, Names[1])},
		{Message(ETalmerChatKind::TeamChanged, TEXT("Ria"), TEXT("1")), false, TalmerText::Format2(TEXT("Lobby.TeamChanged"), Ria, TalmerText::Format(TEXT("Lobby.TeamN"), FText::AsNumber(2)))},
		{Message(ETalmerChatKind::TeamChanged, TEXT("Ria"), TEXT("blue")), true, TalmerText::Format2(TEXT("Lobby.TeamChanged"), Ria, Names[0])},
		{Message(ETalmerChatKind::Notice, TEXT(""), TEXT("Back in {0} minutes")), false, FText::FromString(TEXT("Back in {0} minutes"))},
		{Message((ETalmerChatKind)200, TEXT("Ria"), TEXT("from a newer build")), false, FText::FromString(TEXT("from a newer build"))},
	};
	for (const auto& Case : Cases)
	{
		// FormatChatMessage is static and takes only the message, so the team names reach it
		// through the project settings. An empty array selects the numbered team text.
		GetMutableDefault<UTalmerProjectSettings>()->TeamNames = Case.bTeamNames ? Names : TArray<FText>();
		const FText Got = UTalmerLobbySubsystem::FormatChatMessage(Case.Message);
		EXPECT_TRUE(Got.EqualTo(Case.Expected)) << Got.ToString() << " / " << Case.Expected.ToString();
	}
}

TEST_F(FTalmerLobbySubsystemTest, ScriptsFindTheSubsystemAndCallTheServerOnlyFunctionsOnlyWithAuthority)
{
	// This test reads only reflection data, so it needs neither a session nor a lobby.
	const UFunction* Get = UTalmerLobbySubsystem::StaticClass()->FindFunctionByName(FName(TEXT("Get")));
	ASSERT_NE(Get, nullptr) << "scripts reach the lobby from any object of the world";
	EXPECT_TRUE(Get->HasAnyFunctionFlags(FUNC_BlueprintPure));
	// Names the parameter that Blueprint fills in with the calling object's world.
	EXPECT_EQ(Get->GetMetaData(FName(TEXT("WorldContext"))), TEXT("WorldContext"));

	// A client's script that could not call what a client may ask would be as wrong as one that
	// could call what only the server does.
	const struct
	{
		const TCHAR* Name;
		bool bAuthorityOnly;
	} Cases[] = {
		{TEXT("SendSystemMessage"), true},
		{TEXT("AddPlayerStat"), true},
		{TEXT("SetPlayerStat"), true},
		{TEXT("SetReady"), false},
		{TEXT("ToggleReady"), false},
		{TEXT("SetTeam"), false},
		{TEXT("CycleTeam"), false},
		{TEXT("SendChatMessage"), false},
		{TEXT("StartMatch"), false},
		{TEXT("CancelStart"), false},
		{TEXT("SetMatchSettings"), false},
		{TEXT("KickPlayer"), false},
	};
	for (const auto& Case : Cases)
	{
		const UFunction* Function = UTalmerLobbySubsystem::StaticClass()->FindFunctionByName(FName(Case.Name));
		ASSERT_NE(Function, nullptr) << FString(Case.Name).ToUtf8();
		// The flag makes the engine skip a Blueprint call made without network authority. Direct
		// C++ calls are not affected by it.
		EXPECT_EQ(Function->HasAnyFunctionFlags(FUNC_BlueprintAuthorityOnly), Case.bAuthorityOnly) << FString(Case.Name).ToUtf8();
		EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable)) << FString(Case.Name).ToUtf8();
	}
}

TEST_F(FTalmerLobbySubsystemTest, TheCountdownsEndLeavesTheLobbysResultInTheSubsystem)
{
	// The map names swap roles here: the project's LobbyMap is the gameplay level the test runs
	// in, so travelling to Talmer_Lobby means leaving the lobby map, and the lobby there starts in
	// the match.
	GetMutableDefault<UTalmerProjectSettings>()->Maps[1].Map = TSoftObjectPtr<UWorld>(FSoftObjectPath(LobbyMap));
	Host(1, 1);
	ATalmerLobby* Spawned = Lobby();
	ASSERT_NE(Spawned, nullptr);
	TickSeconds(0.75);
	Lobbies()->StartMatch();
	ASSERT_EQ(Spawned->Phase, ETalmerLobbyPhase::Countdown);
	EXPECT_GT(Lobbies()->GetCountdownSeconds(), 0.f);
	FTalmerLobbyPlayer Me;
	ASSERT_TRUE(Lobbies()->GetLocalPlayer(Me));
	// Copies of the entry and the match are taken now, because Spawned belongs to the world that
	// the travel replaces.
	const FTalmerMatchSettings Match = Spawned->Match;

	// The frame the countdown ends, the lobby hands its result over and the session travels.
	for (int32 Frame = 0; Frame < 400 && !Lobbies()->Carried.bHasCarried; ++Frame)
	{
		TickFrames(1);
	}
	ASSERT_TRUE(Lobbies()->Carried.bHasCarried);
	EXPECT_EQ(Lobbies()->Carried.Match, Match);
	// Entries are carried under the player's key. The pointer leads into the carried map, so it is
	// used up before the next tick can change that map.
	const FTalmerLobbyPlayer* Kept = Lobbies()->Carried.Players.Find(Me.Key);
	ASSERT_NE(Kept, nullptr);
	EXPECT_TRUE(Kept->bHost);
	EXPECT_EQ(Kept->Team, Me.Team);

	// Everybody goes to the match map, where the lobby plays the carried match.
	ASSERT_TRUE(Game().TickUntilMapIs(TEXT("/Talmer/Examples/Maps/Talmer_Lobby"), 600));
	TickSeconds(1.0);
	// Looked up again, since this is a new actor in the new world.
	ATalmerLobby* InMatch = Lobby();
	ASSERT_NE(InMatch, nullptr);
	EXPECT_EQ(InMatch->Phase, ETalmerLobbyPhase::Match);
	EXPECT_EQ(InMatch->Match, Match);
}

TEST_F(FTalmerLobbySubsystemTest, ATravelFailureOfThisGameEndsTheStart)
{
	Host();
	ATalmerLobby* Spawned = Lobby();
	ASSERT_NE(Spawned, nullptr);
	TickSeconds(0.75);
	Lobbies()->StartMatch();
	ASSERT_EQ(Spawned->Phase, ETalmerLobbyPhase::Countdown);
	// Raises the engine's event directly, without any real travel, and names this game's world as
	// the one that failed. The phase is checked with no tick in between, so the handler has to act
	// during the broadcast.
	GEngine->BroadcastTravelFailure(GetWorld(), ETravelFailure::ServerTravelFailure, TEXT("no such map"));
	EXPECT_EQ(Spawned->Phase, ETalmerLobbyPhase::Lobby);
	Lobbies()->StartMatch();
	EXPECT_EQ(Spawned->Phase, ETalmerLobbyPhase::Countdown) << "the lobby may start again";
}
