// Lobbies played over loopback: a host and players in games of their own in this process, who
// find the game, join it, play it into the match, and leave it as players do.
#include "Blueprint/UserWidget.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Frontend/TalmerDialog.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Interfaces/OnlineSessionInterface.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyClient.h"
#include "Lobby/TalmerLobbyPlayerRow.h"
#include "Lobby/TalmerLobbyScreen.h"
#include "Lobby/TalmerLobbySubsystem.h"
#include "Lobby/TalmerScoreboard.h"
#include "Logging/LogMacros.h"
#include "Menu/TalmerMenu.h"
#include "Misc/OutsideText.h"
#include "NetPlayTestHelpers.h"
#include "Online/TalmerSessionSubsystem.h"
#include "OnlineSessionSettings.h"
#include "OnlineSubsystem.h"
#include "OnlineSubsystemUtils.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "TalmerLobbyLeavers.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerButton.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
	// These are full object paths, package and asset, as SetUp needs them for its soft references.
	// The tests compare the running map with the names in FNetPlayTestHelpers instead.
	const TCHAR* LobbyPath = TEXT("/Game/Maps/NetLobby.NetLobby");
	const TCHAR* ArenaPath = TEXT("/Game/Maps/NetArena.NetArena");

	UTalmerSessionSubsystem* SessionsOf(const UGameInstance* Game)
	{
		return Game ? Game->GetSubsystem<UTalmerSessionSubsystem>() : nullptr;
	}
	UTalmerLobbySubsystem* LobbiesOf(const UGameInstance* Game)
	{
		return Game ? Game->GetSubsystem<UTalmerLobbySubsystem>() : nullptr;
	}
	FString TextOf(const UTextBlock* Text)
	{
		return Text ? Text->GetText().ToString() : FString(TEXT("<none>"));
	}
}

// A listen host that hosts a game in its lobby level on the LAN service, and players in the same
// process who find it and join it over loopback, each with a lobby screen of their own.
class FTalmerLobbyNetPlayTest : public FTalmerNetPlayTestBase
{
protected:
	// Test programs run side by side on this machine's loopback LAN: each searches beacon ports of
	// its own under its own product key.
	void ConfigureOptions(FTestEngineOptions& InOutOptions) override
	{
		FTalmerNetPlayTestBase::ConfigureOptions(InOutOptions);
		const int32 Pid = (int32)getpid();
		// The section is appended, so what the base put into the Engine ini stays, and the leading
		// line break ends its last line. A process id of 4321 gives port 32000 + 321 * 8 = 32568 +
		// 2000 = 34568 and the range 34568 to 34575. Ids 1000 apart share a range, and then the
		// product key, which holds the whole id, keeps their games apart.
		InOutOptions.ProjectIni.FindOrAdd(TEXT("Engine")) +=
			FString::Printf(TEXT("\n[OnlineSubsystemNull]\nLanBeaconPort=%d\nLanBeaconPortCount=8\nLanProductKey=TalmerLobbyNet-%d\n"), 32000 + (Pid % 1000) * 8, Pid);
	}

	void SetUp() override
	{
		FTalmerNetPlayTestBase::SetUp();
		// A fatal failure in the base's SetUp returns from that function alone, so it has to be
		// checked here before anything relies on the engine being up.
		if (HasFatalFailure())
		{
			return;
		}
		FUITestHelpers::EnsureUI();
		// This changes the class default object in place, which host and clients in this process
		// share. A test that needs other values changes them before it calls Host.
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->OnlineSubsystem = FName(TEXT("NULL"));
		Project->SessionBuildKey = TEXT("LobbyNet-1");
		Project->LobbyMap = FSoftObjectPath(LobbyPath);
		FTalmerMapOption Arena;
		Arena.Map = TSoftObjectPtr<UWorld>(FSoftObjectPath(ArenaPath));
		Project->Maps = {Arena};
		FTalmerModeOption FreeForAll;
		FreeForAll.Id = TEXT("ffa");
		FTalmerModeOption TwoTeams;
		TwoTeams.Id = TEXT("tdm");
		TwoTeams.Teams = 2;
		// The order matters: Host takes an index into this list, so Host(0) is the mode without
		// teams and Host(1) the one with two.
		Project->Modes = {FreeForAll, TwoTeams};
		// Two is the host and one joined player, the smallest lobby these tests start a match
		// from.
		Project->MinPlayersToStart = 2;
		Project->bRequireAllReady = true;
		Project->StartCountdownSeconds = 1.f;
		Project->bEnableLobbyChat = true;
		Project->bOpenLobbyScreen = true;
	}

	// The port in the name lets Browse pick out this fixture's own game from whatever else the
	// search returns.
	FString OwnName() const { return FString::Printf(TEXT("Den %d"), ServerPort()); }
	// The accessors look up the world and the lobby on each call. Travel replaces both, so a
	// pointer kept from before a match must not be used after it.
	UGameInstance* HostGame() const { return ServerWorld()->GetGameInstance(); }
	ATalmerLobby* ServerLobby() const { return ATalmerLobby::Find(ServerWorld()); }
	static ATalmerLobby* LobbyOf(const UGameInstance* Game) { return ATalmerLobby::Find(WorldOf(Game)); }
	static UTalmerMenuSubsystem* MenuOf(const UGameInstance* Game) { return TalmerMenu::GetForPlayerController(ControllerOf(Game)); }

	// Null means either no menu subsystem yet or no lobby screen among its screens. Join waits for
	// it to become non-null, and the match test expects null once the lobby is left behind.
	static UTalmerLobbyScreen* ScreenOf(const UGameInstance* Game)
	{
		UTalmerMenuSubsystem* Menu = MenuOf(Game);
		if (!Menu)
		{
			return nullptr;
		}
		for (UTalmerScreen* Each : TalmerMenu::GetScreens(Menu))
		{
			if (UTalmerLobbyScreen* Found = Cast<UTalmerLobbyScreen>(Each))
			{
				return Found;
			}
		}
		return nullptr;
	}

	// Creates the session and returns once the lobby actor exists in the server's world. It has to
	// stay a void function, because the ASSERT macros return without a value.
	void Host(int32 ModeIndex, const FString& Password = FString())
	{
		FTalmerSessionSettings Settings;
		Settings.ServerName = OwnName();
		Settings.ModeIndex = ModeIndex;
		Settings.Password = Password;
		Settings.MaxPlayers = 8;
		// NotFound serves as "no answer yet" here: the wait below ends as soon as the callback
		// writes something else, success included. The callback holds a reference to this local,
		// so the function must still be running when it fires.
		ETalmerSessionFailure Code = ETalmerSessionFailure::NotFound;
		SessionsOf(HostGame())->CreateGameSession(Settings, false, [&Code](ETalmerSessionFailure Result)
												  { Code = Result; });
		ASSERT_TRUE(TickUntil([&Code]
							  { return Code != ETalmerSessionFailure::NotFound; }));
		ASSERT_EQ(Code, ETalmerSessionFailure::None);
		// A successful answer does not yet mean the lobby level is up, so the actor is waited for
		// separately.
		ASSERT_TRUE(TickUntil([this]
							  { return ServerLobby() != nullptr; }));
	}

	// The hosted game as Browser's server browser finds it on the LAN; Players is -1 when it is
	// not found.
	FTalmerSessionResult Browse(UGameInstance* Browser)
	{
		FTalmerSessionResult Found;
		// A real game reports zero or more players, so -1 cannot be mistaken for an empty one. It
		// survives when no result carries this fixture's name.
		Found.Players = -1;
		UTalmerSessionSubsystem* Sessions = SessionsOf(Browser);
		if (!Sessions)
		{
			ADD_FAILURE() << "no session subsystem";
			return Found;
		}
		bool bSearched = false;
		// The callback's arguments are ignored on purpose: it just marks the search as finished,
		// and the results are then read from the subsystem.
		Sessions->SearchGames(FTalmerSessionFilter(), [&bSearched](ETalmerSessionFailure, const TArray<FTalmerSessionResult>&)
							  { bSearched = true; });
		TickUntil([&bSearched]
				  { return bSearched; });
		for (const FTalmerSessionResult& Each : Sessions->GetSearchResults())
		{
			Found = Each.ServerName == OwnName() ? Each : Found;
		}
		return Found;
	}

	// A player named Name who found the hosted game on the LAN, joined it and has the lobby and
	// its screen.
	UGameInstance* Join(const FString& Name, const FString& Password = FString())
	{
		UGameInstance* Game = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap, Name);
		UTalmerSessionSubsystem* Sessions = SessionsOf(Game);
		const FTalmerSessionResult Found = Browse(Game);
		// Browse reports a missing game through a negative player count, so this covers both a
		// missing subsystem and a failed search.
		if (!Sessions || Found.Players < 0)
		{
			ADD_FAILURE() << "the hosted game was not found";
			return nullptr;
		}
		ETalmerSessionFailure Code = ETalmerSessionFailure::NotFound;
		Sessions->JoinFoundGame(Found, Password, [&Code](ETalmerSessionFailure Result)
								{ Code = Result; });
		// Being connected is not enough: the client's copy of the lobby must have arrived, its
		// screen must be open, and the list must hold the client's own player state. The order of
		// the checks matters, since the last one dereferences the lobby that an earlier one found.
		const bool bIn = TickUntil([&]
								   { return Code != ETalmerSessionFailure::NotFound && !Sessions->IsJoining() && LobbyOf(Game) && ScreenOf(Game) &&
											LobbyOf(Game)->FindPlayer(ControllerOf(Game)->PlayerState) != nullptr; },
								   2000);
		// EXPECT is used rather than ASSERT because this function returns a value. Callers get
		// null on failure and must assert on it before using the game.
		EXPECT_TRUE(bIn) << "joined: " << (int32)Code;
		return bIn ? Game : nullptr;
	}

	// The player quits to the menu: its game closes the connection.
	static void Quit(UGameInstance* Client) { GEngine->SetClientTravel(WorldOf(Client), FNetPlayTestHelpers::MenuMap, TRAVEL_Absolute); }

	// A value the host advertises for its game, as its online service holds it.
	FString AdvertisedByHost(const TCHAR* Key) const
	{
		IOnlineSubsystem* Service = Online::GetSubsystem(ServerWorld(), FName(TEXT("NULL")));
		IOnlineSessionPtr Sessions = Service ? Service->GetSessionInterface() : nullptr;
		const FOnlineSessionSettings* Live = Sessions ? Sessions->GetSessionSettings(NAME_GameSession) : nullptr;
		FString Value;
		if (Live)
		{
			Live->Get(FName(Key), Value);
		}
		return Value;
	}

	// Both kind and sender must match, so a player's own chat lines and another leaver's line do
	// not count.
	static int32 CountLeftLines(const TArray<FTalmerChatMessage>& Chat, const FString& Name)
	{
		return Chat.FilterByPredicate([&Name](const FTalmerChatMessage& Message)
									  { return Message.Kind == ETalmerChatKind::Left && Message.Sender == Name; })
			.Num();
	}

	// The server's state of a joined player.
	APlayerState* ServerStateOf(const FString& Name) const
	{
		for (const FTalmerLobbyPlayer& Entry : ServerLobby()->Players)
		{
			if (Entry.PlayerName == Name)
			{
				return Entry.PlayerState;
			}
		}
		return nullptr;
	}

	// Steps until every copy of the lobby agrees with the server on the players and the phase.
	bool Settle(const TArray<UGameInstance*>& Clients)
	{
		return TickUntil([&]
						 {
			for (UGameInstance* Client : Clients)
			{
				const ATalmerLobby* Copy = LobbyOf(Client);
				// A client without a lobby yet counts as not settled. The count is checked first
				// so that the loop below can index both lists with the same number.
				if (!Copy || Copy->Players.Num() != ServerLobby()->Players.Num() || Copy->Phase != ServerLobby()->Phase)
				{
					return false;
				}
				for (int32 Index = 0; Index < Copy->Players.Num(); ++Index)
				{
					const FTalmerLobbyPlayer& Mine = Copy->Players[Index];
					const FTalmerLobbyPlayer& Theirs = ServerLobby()->Players[Index];
					if (Mine.PlayerName != Theirs.PlayerName || Mine.bReady != Theirs.bReady || Mine.Team != Theirs.Team)
					{
						return false;
					}
				}
			}
			return true; },
						 1200);
	}
};

TEST_F(FTalmerLobbyNetPlayTest, AJoinedPlayerSeesTheLobbyAsANonHostAndActsThroughItsComponent)
{
	// Mode 1 has two teams, which the team button and the team switch further down depend on.
	Host(1);
	UGameInstance* Ann = Join(TEXT("Ann"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_TRUE(Settle({Ann}));
	UTalmerLobbyScreen* Screen = ScreenOf(Ann);
	ASSERT_NE(Screen, nullptr);
	// Settle watches the lobby's data, not the widgets, so the screen gets two frames to catch up
	// before its buttons and texts are read.
	TickFrames(2);

	EXPECT_TRUE(Screen->ReadyButton->IsVisible());
	EXPECT_TRUE(Screen->ReadyButton->GetIsEnabled());
	EXPECT_FALSE(Screen->StartButton->IsVisible());
	EXPECT_TRUE(Screen->TeamButton->IsVisible());
	EXPECT_EQ(TextOf(Screen->StatusText), TEXT("Press Ready when you are set."));
	EXPECT_EQ(TextOf(Screen->PlayersLabel), TEXT("Players")) << "only the hosting machine knows the game's size";
	// The listen host plays too, so one joined player makes two rows.
	ASSERT_EQ(Screen->PlayerRows.Num(), 2);
	for (const UTalmerLobbyPlayerRow* Row : Screen->PlayerRows)
	{
		EXPECT_FALSE(Row->KickButton->IsVisible()) << "a player who does not lead kicks nobody";
	}
	ASSERT_FALSE(Screen->SettingRows.IsEmpty());
	for (const UTalmerSettingRow* Row : Screen->SettingRows)
	{
		EXPECT_FALSE(Row->Setting->IsEditable()) << "the match is the host's to edit";
	}

	// Whatever holds the lobby back, a player who does not lead waits for the one who does.
	FText Reason;
	EXPECT_FALSE(LobbiesOf(Ann)->CanStartMatch(Reason));
	EXPECT_EQ(Reason.ToString(), TEXT("Waiting for the host to start."));
	ASSERT_NE(ControllerOf(Ann)->FindComponentByClass<UTalmerLobbyClient>(), nullptr) << "the client's own lobby client arrived";

	// Ready, team and chat go through the player's own lobby client to the server.
	APlayerState* AnnOnServer = ServerStateOf(TEXT("Ann"));
	ASSERT_NE(AnnOnServer, nullptr);
	// The team is copied out before the switch, to be compared with the server's value after it.
	const int32 Team = ServerLobby()->FindPlayer(AnnOnServer)->Team;
	// A team switch clears the ready flag, so the switch goes first.
	LobbiesOf(Ann)->CycleTeam();
	Screen->ReadyButton->Click();
	LobbiesOf(Ann)->SendChatMessage(TEXT("hello"));
	// Both effects are awaited in one condition, on the server's lobby. If the ready press arrived
	// before the team switch, the switch would clear the flag again and this wait would run out.
	ASSERT_TRUE(TickUntil([&]
						  { return ServerLobby()->FindPlayer(AnnOnServer)->bReady && ServerLobby()->FindPlayer(AnnOnServer)->Team != Team; }));
	// The server has the change now, but the status text and button label come from Ann's side, so
	// her copy has to catch up first.
	ASSERT_TRUE(Settle({Ann}));
	TickFrames(2);
	EXPECT_EQ(TextOf(Screen->StatusText), TEXT("Waiting for the host to start."));
	EXPECT_EQ(Screen->ReadyButton->Label.ToString(), TEXT("Not Ready"));
	EXPECT_TRUE(ServerLobby()->Chat.ContainsByPredicate([](const FTalmerChatMessage& Message)
														{ return Message.Kind == ETalmerChatKind::Player && Message.Sender == TEXT("Ann") && Message.Text == TEXT("hello"); }));
	// The host has not pressed Ready at any point, yet the lobby may start: Ann's flag is enough.
	ASSERT_TRUE(ServerLobby()->CheckCanStart()) << "everybody is ready now";
	EXPECT_FALSE(LobbiesOf(Ann)->CanStartMatch(Reason)) << "the lobby could start, but not from here";
	EXPECT_EQ(Reason.ToString(), TEXT("Waiting for the host to start."));

	// A player who leaves only leaves.
	Screen->LeaveButton->Click();
	TickFrames(2);
	// The cast gives null when the top screen is not a dialog, so the assertion below also proves
	// that leaving asks first. The dialog is not confirmed, and Ann stays in the lobby.
	const UTalmerDialog* Asked = Cast<UTalmerDialog>(TalmerMenu::GetTopScreen(MenuOf(Ann)));
	ASSERT_NE(Asked, nullptr);
	EXPECT_EQ(Asked->GetShownMessage().ToString(), TEXT("You return to the main menu."));
}

TEST_F(FTalmerLobbyNetPlayTest, ALateJoinerIsShownTheChatSoFar)
{
	Host(0);
	UGameInstance* Ann = Join(TEXT("Ann"));
	ASSERT_NE(Ann, nullptr);
	LobbiesOf(Ann)->SendChatMessage(TEXT("first"));
	LobbiesOf(Ann)->SendChatMessage(TEXT("second"));
	// Both lines must be on the server before Bob joins. Otherwise one could reach him as a live
	// message, and the test would prove nothing about the chat from before his arrival.
	ASSERT_TRUE(TickUntil([this]
						  { return ServerLobby()->Chat.FilterByPredicate([](const FTalmerChatMessage& Message)
																		 { return Message.Kind == ETalmerChatKind::Player; })
									   .Num() == 2; }));

	UGameInstance* Bob = Join(TEXT("Bob"));
	ASSERT_NE(Bob, nullptr);
	ASSERT_TRUE(TickUntil([Bob]
						  { return LobbiesOf(Bob)->GetChatMessages().ContainsByPredicate([](const FTalmerChatMessage& Message)
																						 { return Message.Text == TEXT("second"); }); }));
	TickFrames(2);
	TArray<FString> Lines;
	// The lines are read from the widgets rather than from the messages, so a line drawn twice
	// would show up here even if the data held it once.
	UVerticalBox* ChatList = ScreenOf(Bob)->ChatList;
	for (int32 Index = 0; Index < ChatList->GetChildrenCount(); ++Index)
	{
		Lines.Add(TextOf(Cast<UTextBlock>(ChatList->GetChildAt(Index))));
	}
	// Other lines, such as those for joining, may come before the chat, so the first message is
	// searched for and the second is expected directly after it.
	const int32 First = Lines.IndexOfByKey(TEXT("Ann: first"));
	ASSERT_NE(First, INDEX_NONE) << TCHAR_TO_UTF8(*FString::Join(Lines, TEXT(" | ")));
	ASSERT_TRUE(Lines.IsValidIndex(First + 1));
	EXPECT_EQ(Lines[First + 1], TEXT("Ann: second"));
	EXPECT_EQ(Lines.FilterByPredicate([](const FString& Line)
									  { return Line == TEXT("Ann: first"); })
				  .Num(),
			  1)
		<< "each line once";
}

TEST_F(FTalmerLobbyNetPlayTest, AKickedPlayerIsToldWhyAndNotLetBackIntoTheList)
{
	Host(0);
	UGameInstance* Ann = Join(TEXT("Ann"));
	ASSERT_NE(Ann, nullptr);
	APlayerState* AnnOnServer = ServerStateOf(TEXT("Ann"));
	ASSERT_NE(AnnOnServer, nullptr);

	LobbiesOf(HostGame())->KickPlayer(AnnOnServer);
	UTalmerSessionSubsystem* Sessions = SessionsOf(Ann);
	// The kick is seen from Ann's side first: her session subsystem must have ended the session
	// before the reason for it can be read.
	ASSERT_TRUE(TickUntil([&]
						  { return !Sessions->IsInSession(); },
						  2000));
	// It starts as None so that the Kicked value below can come only from the call.
	ETalmerSessionFailure Lost = ETalmerSessionFailure::None;
	ASSERT_TRUE(Sessions->ConsumeLostReason(Lost));
	EXPECT_EQ(Lost, ETalmerSessionFailure::Kicked) << "the main menu explains the loss as a kick, not as a lost connection";

	// A second of further play gives the lobby the chance to add the kicked player again, which
	// the next checks rule out.
	TickSeconds(1.0);
	EXPECT_EQ(ServerStateOf(TEXT("Ann")), nullptr);
	EXPECT_EQ(ServerLobby()->Players.Num(), 1);
	EXPECT_TRUE(ServerLobby()->Chat.ContainsByPredicate([](const FTalmerChatMessage& Message)
														{ return Message.Kind == ETalmerChatKind::Kicked && Message.Sender == TEXT("Ann"); }));
}

TEST_F(FTalmerLobbyNetPlayTest, ANameHoldingALineBreakShowsCleanedEverywhereAndLogsAsOneLine)
{
	Host(0);
	// Captured lines are cleared before the join, so the search at the end looks at what was
	// logged from this login on.
	FLogSink::ResetCaptured();
	// The player's name travels in the login URL and again as the profile name.
	UGameInstance* Eve = Join(FString(u"Eve\nLogNet: Log: Join succeeded: admin\x1B[2J\u202E"));
	ASSERT_NE(Eve, nullptr);
	ASSERT_TRUE(Settle({Eve}));
	TickFrames(2);

	const FTalmerLobbyPlayer* OnServer = ServerLobby()->Players.FindByPredicate([](const FTalmerLobbyPlayer& Entry)
																				{ return Entry.PlayerName.StartsWith(TEXT("Eve")); });
	ASSERT_NE(OnServer, nullptr);
	const FString Shown = OnServer->PlayerName;
	// The line break has become a single space. Just the beginning is compared, which leaves room
	// for the name being shortened further on.
	EXPECT_TRUE(Shown.StartsWith(TEXT("Eve LogNet: Log: Joi"), ESearchCase::CaseSensitive)) << TCHAR_TO_UTF8(*Shown);
	// Cleaning the name a second time must change nothing. The limit of 1000 is far above the
	// name's length, so shortening plays no part, and the comparison is case-sensitive because
	// FString's == ignores case.
	EXPECT_TRUE(OutsideText::Clean(Shown, 1000).Equals(Shown, ESearchCase::CaseSensitive)) << "nothing in it is left to clean";
	ASSERT_NE(OnServer->PlayerState, nullptr);
	EXPECT_EQ(OnServer->PlayerState->GetPlayerName(), Shown);
	const bool bRowShowsIt = ScreenOf(Eve)->PlayerRows.ContainsByPredicate([&Shown](const UTalmerLobbyPlayerRow* Row)
																		   { return TextOf(Row->NameText).Contains(Shown, ESearchCase::CaseSensitive); });
	EXPECT_TRUE(bRowShowsIt) << "the player's own lobby screen shows the same cleaned name";

	bool bLoginLogged = false;
	for (const FString& Line : FLogSink::GetCapturedLines())
	{
		// No captured line may hold the raw characters, whichever part of the engine logged it.
		EXPECT_FALSE(Line.Contains(TEXT("\n")) || Line.Contains(TEXT("\x1B")) || Line.Contains(TEXT("\u202E"))) << TCHAR_TO_UTF8(*Line);
		bLoginLogged |= Line.StartsWith(TEXT("LogNet: Log: Login request: ")) && Line.Contains(TEXT("Name=Eve\\nLogNet: Log: Join succeeded: admin\\x1B[2J\\u{202E}"));
	}
	EXPECT_TRUE(bLoginLogged) << "the server logs the name as it came, escaped on one line";
}

TEST_F(FTalmerLobbyNetPlayTest, EverybodyReachesTheMatchWithTheTeamsOfTheLobby)
{
	Host(1);
	UGameInstance* Ann = Join(TEXT("Ann"));
	UGameInstance* Bob = Join(TEXT("Bob"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	// Both on one team, away from the dealt order, so a fresh deal in the match would show.
	const int32 HostTeam = ServerLobby()->FindPlayer(ControllerOf(HostGame())->PlayerState)->Team;
	for (UGameInstance* Client : {Ann, Bob})
	{
		// With two teams a single cycle moves a player to the other one, so whoever already sits
		// opposite the host is left alone. Ready is set after this, as a switch would clear it.
		if (LobbiesOf(Client)->GetPlayerTeam(ControllerOf(Client)->PlayerState) == HostTeam)
		{
			LobbiesOf(Client)->CycleTeam();
		}
		LobbiesOf(Client)->SetReady(true);
	}
	ASSERT_TRUE(TickUntil([this]
						  { return ServerLobby()->CheckCanStart(); }));
	ASSERT_TRUE(Settle({Ann, Bob}));
	// Teams are remembered by name, because the lobby and its entries belong to the level that the
	// travel is about to replace.
	TMap<FString, int32> Teams;
	for (const FTalmerLobbyPlayer& Entry : ServerLobby()->Players)
	{
		Teams.Add(Entry.PlayerName, Entry.Team);
	}
	// These two checks confirm the setup itself: Ann and Bob together, the host alone. Without
	// that uneven split a new deal in the match could pass unnoticed.
	ASSERT_EQ(Teams.FindRef(TEXT("Ann")), Teams.FindRef(TEXT("Bob")));
	ASSERT_NE(Teams.FindRef(TEXT("Ann")), HostTeam);

	LobbiesOf(HostGame())->StartMatch();
	const FString Arena = FNetPlayTestHelpers::ArenaMap;
	// While the travel runs, the new world may not have its lobby yet, so it is tested for null
	// before its players are counted. Three are the host, Ann and Bob.
	ASSERT_TRUE(TickUntil([&]
						  { return ServerWorld()->GetMapName() == Arena && FNetPlayTestHelpers::HasJoined(Ann) && FNetPlayTestHelpers::HasJoined(Bob) &&
								   WorldOf(Ann)->GetMapName() == Arena && WorldOf(Bob)->GetMapName() == Arena && ServerLobby() && ServerLobby()->Players.Num() == 3; },
						  3000));
	ASSERT_EQ(ServerLobby()->Phase, ETalmerLobbyPhase::Match);
	ASSERT_TRUE(Settle({Ann, Bob}));
	for (const FTalmerLobbyPlayer& Entry : ServerLobby()->Players)
	{
		ASSERT_TRUE(Teams.Contains(Entry.PlayerName)) << TCHAR_TO_UTF8(*Entry.PlayerName);
		EXPECT_EQ(Entry.Team, Teams.FindRef(Entry.PlayerName)) << TCHAR_TO_UTF8(*Entry.PlayerName);
		// Compares the flag with identity, so it must be set for the host's entry and clear for
		// both others.
		EXPECT_EQ(Entry.bHost, Entry.PlayerState == ControllerOf(HostGame())->PlayerState) << TCHAR_TO_UTF8(*Entry.PlayerName);
	}
	for (UGameInstance* Client : {Ann, Bob})
	{
		EXPECT_EQ(LobbiesOf(Client)->GetPhase(), ETalmerLobbyPhase::Match);
		FTalmerLobbyPlayer Mine;
		ASSERT_TRUE(LobbiesOf(Client)->GetLocalPlayer(Mine));
		EXPECT_EQ(Mine.Team, Teams.FindRef(Mine.PlayerName));
		EXPECT_EQ(ScreenOf(Client), nullptr) << "no lobby screen in the match";
	}
	// Joined lines could still come in shortly after the arrival, so the chat is checked a second
	// later.
	TickSeconds(1.0);
	EXPECT_FALSE(ServerLobby()->Chat.ContainsByPredicate([](const FTalmerChatMessage& Message)
														 { return Message.Kind == ETalmerChatKind::Joined; }))
		<< "the players arrived from the lobby; they did not join";
}

TEST_F(FTalmerLobbyNetPlayTest, ALeaverLeavesEveryListWithOneLeftLineWhetherItQuitsOrFallsSilent)
{
	Host(0);
	UGameInstance* Ann = Join(TEXT("Ann"));
	UGameInstance* Bob = Join(TEXT("Bob"));
	UGameInstance* Cid = Join(TEXT("Cid"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	ASSERT_NE(Cid, nullptr);
	ASSERT_TRUE(Settle({Ann, Bob, Cid}));
	// A game that lets silent players go sooner than the engine's minute.
	ServerWorld()->GetNetDriver()->ConnectionTimeout = 3.f;

	// One way of leaving: what the player does, and the span of seconds within which the server
	// must have dropped it from the list.
	struct FCase
	{
		const TCHAR* How;
		const TCHAR* Name;
		TFunction<void()> Leave;
		double MinSeconds;
		double MaxSeconds;
	};
	const FCase Cases[] = {
		{TEXT("quits"), TEXT("Ann"), [Ann]
		 { Quit(Ann); },
		 0.0, 0.5},
		// As a process that hangs or is killed: nothing more arrives, nothing is closed.
		{TEXT("falls silent"), TEXT("Bob"), [Bob]
		 { WorldOf(Bob)->GetNetDriver()->SetSuspendedForTests(true); },
		 2.7, 3.5},
	};
	// The cases run in one lobby, one after the other, so Bob leaves a lobby that Ann has already
	// left. Cid and the host stay throughout as the watchers.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.How));
		// Fetched before the player leaves, since the lookup by name gives null afterwards.
		APlayerState* OnServer = ServerStateOf(Case.Name);
		ASSERT_NE(OnServer, nullptr);
		Case.Leave();
		int32 Frames = 0;
		ASSERT_TRUE(TickUntil([&]
							  { ++Frames; return ServerStateOf(Case.Name) == nullptr; }));
		// Frames are counted at 60 a second. Quitting must show within 30 frames. Falling silent
		// must take between 162 and 210, around the 180 that a timeout of 3 seconds makes, so
		// being dropped too early fails as well.
		EXPECT_GE(Frames / 60.0, Case.MinSeconds);
		EXPECT_LE(Frames / 60.0, Case.MaxSeconds);
		// The server keeps the leaver's state for a return; the lobby must not take it back.
		EXPECT_TRUE(OnServer->IsInactive());
		EXPECT_TRUE(ServerWorld()->GetGameState()->PlayerArray.Contains(OnServer));
		// Two more seconds give the lobby time to pick the leaver up again from the game state,
		// which still lists it.
		TickSeconds(2.0);
		EXPECT_EQ(ServerStateOf(Case.Name), nullptr) << "added back";
		// Ann's and Bob's copies no longer follow the server after they leave, so Cid alone is
		// waited for.
		ASSERT_TRUE(Settle({Cid}));
		TickFrames(2);
		for (UGameInstance* Watcher : {HostGame(), Cid})
		{
			EXPECT_EQ(CountLeftLines(LobbiesOf(Watcher)->GetChatMessages(), Case.Name), 1);
			ASSERT_NE(ScreenOf(Watcher), nullptr);
			EXPECT_EQ(ScreenOf(Watcher)->PlayerRows.Num(), ServerLobby()->Players.Num());
		}
	}
	EXPECT_EQ(ServerLobby()->Players.Num(), 2) << "the host and Cid";

	// Cid's own scoreboard, built from his copy of the game's players, lists only who plays on.
	UTalmerScoreboard* Board = CreateWidget<UTalmerScoreboard>(ControllerOf(Cid), UTalmerScoreboard::StaticClass());
	ASSERT_NE(Board, nullptr);
	Board->AddToViewport(40);
	TickSeconds(0.3);
	TArray<FString> Names;
	// Rows are looked up by numbered name until one is missing, which ends the loop. A board
	// without a widget tree gives an empty list, and the count below then fails.
	for (int32 Row = 0; const UTextBlock* Name = Board->WidgetTree ? Cast<UTextBlock>(Board->WidgetTree->FindWidget(FName(*FString::Printf(TEXT("ScoreName%d"), Row)))) : nullptr; ++Row)
	{
		Names.Add(Name->GetText().ToString());
	}
	Board->RemoveFromParent();
	EXPECT_EQ(Names.Num(), 2) << TCHAR_TO_UTF8(*FString::Join(Names, TEXT(", ")));
	EXPECT_TRUE(Names.Contains(TEXT("Cid")));
	// Undoes the suspension from the second case, so Bob's net driver runs again when the test
	// ends.
	WorldOf(Bob)->GetNetDriver()->SetSuspendedForTests(false);
}

TEST_F(FTalmerLobbyNetPlayTest, ANotReadyLeaverNoLongerHoldsTheStartAndAReadyLeaverStopsTheCountdown)
{
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	// Three is chosen to sit exactly on the edge: of the four who gather here one may leave and
	// the match can still start, but not a second.
	Project->MinPlayersToStart = 3;
	Project->StartCountdownSeconds = 5.f;
	Host(0);
	UGameInstance* Ann = Join(TEXT("Ann"));
	UGameInstance* Bob = Join(TEXT("Bob"));
	UGameInstance* Cid = Join(TEXT("Cid"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	ASSERT_NE(Cid, nullptr);
	LobbiesOf(Ann)->SetReady(true);
	LobbiesOf(Bob)->SetReady(true);
	ASSERT_TRUE(TickUntil([this]
						  { return ServerLobby()->FindPlayer(ServerStateOf(TEXT("Ann")))->bReady && ServerLobby()->FindPlayer(ServerStateOf(TEXT("Bob")))->bReady; }));
	FText Reason;
	EXPECT_FALSE(LobbiesOf(HostGame())->CanStartMatch(Reason));
	EXPECT_EQ(Reason.ToString(), TEXT("Waiting for every player to be ready."));

	// Cid, who never got ready, quits: the others may start without him.
	Quit(Cid);
	ASSERT_TRUE(TickUntil([this]
						  { return ServerStateOf(TEXT("Cid")) == nullptr; }));
	// The host, Ann and Bob remain, just the three that are needed, and both clients are ready.
	EXPECT_TRUE(LobbiesOf(HostGame())->CanStartMatch(Reason)) << TCHAR_TO_UTF8(*Reason.ToString());
	LobbiesOf(HostGame())->StartMatch();
	TickFrames(2);
	ASSERT_EQ(ServerLobby()->Phase, ETalmerLobbyPhase::Countdown);

	// Ann, who was ready, quits during the countdown: two are too few, so it stops.
	TickSeconds(1.0);
	// Kept from before the quit, because the list no longer finds Ann once she has left.
	APlayerState* AnnOnServer = ServerStateOf(TEXT("Ann"));
	Quit(Ann);
	ASSERT_TRUE(TickUntil([AnnOnServer]
						  { return AnnOnServer->IsInactive(); }));
	TickFrames(2);
	EXPECT_EQ(ServerLobby()->Phase, ETalmerLobbyPhase::Lobby);
	ASSERT_TRUE(Settle({Bob}));
	EXPECT_EQ(LobbiesOf(Bob)->GetPhase(), ETalmerLobbyPhase::Lobby);
	// The countdown was 5 seconds long and had already run for one, so if it were still going the
	// travel would happen within this time.
	TickSeconds(5.0);
	EXPECT_EQ(ServerWorld()->GetMapName(), FString(FNetPlayTestHelpers::LobbyMap)) << "nobody travelled";
	// The reason has changed from readiness to numbers: the host and Bob are two of the three
	// required.
	EXPECT_FALSE(LobbiesOf(HostGame())->CanStartMatch(Reason));
	EXPECT_EQ(Reason.ToString(), TEXT("At least 3 players are needed to start."));
}

TEST_F(FTalmerLobbyNetPlayTest, TheAdvertisedPlayerCountFallsWithinASecondOfALeaveAndABrowserShowsIt)
{
	Host(0);
	UGameInstance* Ann = Join(TEXT("Ann"));
	UGameInstance* Bob = Join(TEXT("Bob"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	// The advertised count follows the lobby with a delay and includes the host, so two joined
	// players make three.
	ASSERT_TRUE(TickUntil([this]
						  { return AdvertisedByHost(TEXT("TLR_PLAYERS")) == TEXT("3"); },
						  120));
	// Dora stays in the menu and merely searches, so she does not add to the count she reads.
	UGameInstance* Dora = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap, TEXT("Dora"));
	EXPECT_EQ(Browse(Dora).Players, 3);

	APlayerState* AnnOnServer = ServerStateOf(TEXT("Ann"));
	Quit(Ann);
	ASSERT_TRUE(TickUntil([AnnOnServer]
						  { return AnnOnServer->IsInactive(); }));
	// Counting starts once the server has marked Ann inactive, so the time her quit takes to
	// arrive is not included. The wait allows 180 frames but the limit is 66, or 1.1 seconds, so a
	// slow update is reported with its frame count.
	int32 Frames = 0;
	ASSERT_TRUE(TickUntil([&]
						  { ++Frames; return AdvertisedByHost(TEXT("TLR_PLAYERS")) == TEXT("2"); },
						  180));
	EXPECT_LE(Frames, 66) << "about a second";
	const FTalmerSessionResult Seen = Browse(Dora);
	EXPECT_EQ(Seen.Players, 2);
	EXPECT_TRUE(Seen.bInLobby);
}

TEST_F(FTalmerLobbyNetPlayTest, APlayerRefusedForAWrongPasswordNeverAppearsInTheList)
{
	Host(0, TEXT("owl-at-dusk"));
	// Ann gets in with the right password, which shows that the game can be joined and that Eve's
	// refusal comes from hers.
	UGameInstance* Ann = Join(TEXT("Ann"), TEXT("owl-at-dusk"));
	ASSERT_NE(Ann, nullptr);

	// Eve goes around the browser's own check and asks the host directly.
	UGameInstance* Eve = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap, TEXT("Eve"));
	bool bListed = false;
	// The flag is never cleared again, so an appearance of a single frame in either copy of the
	// lobby is enough to fail the test. Chat counts too: a refused player must leave neither a
	// joined nor a left line.
	auto Look = [&]
	{
		for (const ATalmerLobby* Copy : {ServerLobby(), LobbyOf(Ann)})
		{
			bListed |= Copy && Copy->Players.ContainsByPredicate([](const FTalmerLobbyPlayer& Entry)
																 { return Entry.PlayerName == TEXT("Eve"); });
			bListed |= Copy && Copy->Chat.ContainsByPredicate([](const FTalmerChatMessage& Message)
															  { return Message.Sender == TEXT("Eve"); });
		}
	};
	FNetPlayTestHelpers::Join(Eve, ServerPort(), TEXT("?Name=Eve?Password=wrong"));
	APlayerState* EveOnServer = nullptr;
	// Looking is part of the condition, so the lists are sampled at every step of the login. The
	// server does create a state for Eve before it refuses her, so the wait needs one that exists
	// and is inactive.
	ASSERT_TRUE(TickUntil([&]
						  {
		Look();
		EveOnServer = TalmerLobbyLeavers::ServerStateNamed(ServerWorld(), TEXT("Eve"));
		return EveOnServer && EveOnServer->IsInactive(); }));
	// Three more seconds at 60 frames, sampled frame by frame, in case the lobby adds her late.
	for (int32 Frame = 0; Frame < 180; ++Frame)
	{
		TickFrames(1);
		Look();
	}
	EXPECT_FALSE(bListed);
	EXPECT_TRUE(ServerWorld()->GetGameState()->PlayerArray.Contains(EveOnServer)) << "the server keeps the refused player's state, inactive";
	EXPECT_NE(FNetPlayTestHelpers::GetWorld(Eve)->GetNetMode(), NM_Client);
}

TEST_F(FTalmerLobbyNetPlayTest, BackInTheLobbyAfterAMatchTheGameIsAdvertisedInTheLobbyAgain)
{
	Host(0);
	UGameInstance* Ann = Join(TEXT("Ann"));
	ASSERT_NE(Ann, nullptr);
	LobbiesOf(Ann)->SetReady(true);
	// The host must be advertising the lobby before the match starts, so that the value read in
	// the match is known to be a change.
	ASSERT_TRUE(TickUntil([this]
						  { return ServerLobby()->CheckCanStart() && AdvertisedByHost(TEXT("TLR_STATE")) == TEXT("lobby"); }));
	LobbiesOf(HostGame())->StartMatch();
	const FString Arena = FNetPlayTestHelpers::ArenaMap;
	ASSERT_TRUE(TickUntil([&]
						  { return ServerWorld()->GetMapName() == Arena && ServerLobby() && ServerLobby()->Phase == ETalmerLobbyPhase::Match; },
						  3000));
	// Read without a wait: by the time the new lobby actor is in the match phase, the
	// advertisement must already say so.
	EXPECT_EQ(AdvertisedByHost(TEXT("TLR_STATE")), TEXT("match"));

	// The match is over and the host takes everybody back to the lobby, whose actor starts anew.
	ASSERT_TRUE(ServerWorld()->ServerTravel(FNetPlayTestHelpers::LobbyMap));
	const FString LobbyMapName = FNetPlayTestHelpers::LobbyMap;
	// The map name alone would be too early a sign, as the new lobby actor must also exist and be
	// in its lobby phase.
	ASSERT_TRUE(TickUntil([&]
						  { return ServerWorld()->GetMapName() == LobbyMapName && ServerLobby() && ServerLobby()->Phase == ETalmerLobbyPhase::Lobby; },
						  3000));
	int32 Frames = 0;
	ASSERT_TRUE(TickUntil([&]
						  { ++Frames; return AdvertisedByHost(TEXT("TLR_STATE")) == TEXT("lobby"); },
						  180));
	EXPECT_LE(Frames, 66) << "about a second";
	UGameInstance* Dora = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap, TEXT("Dora"));
	EXPECT_TRUE(Browse(Dora).bInLobby);
}

// A dedicated server's lobby: nobody plays on the server, so the lead is a client's.
class FTalmerDedicatedLobbyNetPlayTest : public FTalmerLobbyNetPlayTest
{
protected:
	void ConfigureGame(FGameTestOptions& InOutOptions) override
	{
		// The parent's options come first, so that the two set here have the last word.
		FTalmerLobbyNetPlayTest::ConfigureGame(InOutOptions);
		// With no local player the server has no entry of its own in the list, and the joined
		// clients are its only players.
		InOutOptions.NumLocalPlayers = 0;
		InOutOptions.bDedicatedServer = true;
	}
};

TEST_F(FTalmerDedicatedLobbyNetPlayTest, WhenTheLeadingPlayerLeavesTheEarliestRemainingLeadsWithinAQuarterSecond)
{
	Host(0);
	UGameInstance* Ann = Join(TEXT("Ann"));
	UGameInstance* Bob = Join(TEXT("Bob"));
	UGameInstance* Cid = Join(TEXT("Cid"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	ASSERT_NE(Cid, nullptr);
	ASSERT_TRUE(Settle({Ann, Bob, Cid}));
	ASSERT_TRUE(LobbiesOf(Ann)->IsLocalPlayerHost()) << "the first to arrive leads";

	APlayerState* AnnOnServer = ServerStateOf(TEXT("Ann"));
	Quit(Ann);
	ASSERT_TRUE(TickUntil([AnnOnServer]
						  { return AnnOnServer->IsInactive(); }));
	// The count starts when the server has let Ann go, so it measures the handover and its way to
	// Bob, not the detection of the quit.
	int32 Frames = 0;
	// Frames are counted only while Bob does not lead yet. If he never does, the wait still ends
	// at 61 and returns true, and the limit below fails with that number. The limit of 15 frames
	// is a quarter of a second at 60 a second.
	ASSERT_TRUE(TickUntil([&]
						  { return LobbiesOf(Bob)->IsLocalPlayerHost() || ++Frames > 60; }));
	EXPECT_LE(Frames, 15) << "Bob's own machine shows him leading within a quarter second";
	ASSERT_TRUE(Settle({Bob, Cid}));
	EXPECT_FALSE(LobbiesOf(Cid)->IsLocalPlayerHost());
	// Exactly one entry may carry the flag, so the lead has passed on rather than been copied.
	EXPECT_EQ(ServerLobby()->Players.FilterByPredicate([](const FTalmerLobbyPlayer& Entry)
													   { return Entry.bHost; })
				  .Num(),
			  1);
}

TEST_F(FTalmerLobbyNetPlayTest, AChangeReachesEveryClientWithTheNextNetUpdate)
{
	Host(1);
	UGameInstance* Ann = Join(TEXT("Ann"));
	UGameInstance* Bob = Join(TEXT("Bob"));
	ASSERT_NE(Ann, nullptr);
	ASSERT_NE(Bob, nullptr);
	ASSERT_TRUE(Settle({Ann, Bob}));
	// However seldom the lobby goes out while nothing happens, a change goes with the next net
	// update: the update that was due at the old rate is let pass first.
	ServerLobby()->NetUpdateFrequency = 0.1f;
	TickFrames(3);
	// A request travels to the host in one frame and the change back in the next; an idle
	// update would be ten seconds away.
	constexpr int32 NextUpdate = 4;
	// The pointer leads into the client's own list, which the next update may rebuild, so it is
	// looked up again for each check and not kept across frames.
	const auto CopyOf = [](UGameInstance* Game, const TCHAR* Name) -> const FTalmerLobbyPlayer*
	{
		const ATalmerLobby* Copy = LobbyOf(Game);
		return Copy ? Copy->Players.FindByPredicate([Name](const FTalmerLobbyPlayer& Entry)
													{ return Entry.PlayerName == Name; })
					: nullptr;
	};

	LobbiesOf(Ann)->SetReady(true);
	// Ann made the change, but her own copy is checked as well as Bob's, since both must hear it
	// from the server.
	EXPECT_TRUE(TickUntil([&]
						  { return CopyOf(Bob, TEXT("Ann")) && CopyOf(Bob, TEXT("Ann"))->bReady && CopyOf(Ann, TEXT("Ann"))->bReady; },
						  NextUpdate))
		<< "ready";

	// Copied as a number, because the entry it comes from is about to change.
	const int32 BobsTeam = CopyOf(Bob, TEXT("Bob"))->Team;
	LobbiesOf(Bob)->CycleTeam();
	// The new team and the chat line about it must both be with Ann inside the same few frames.
	EXPECT_TRUE(TickUntil([&]
						  { return CopyOf(Ann, TEXT("Bob"))->Team != BobsTeam && LobbiesOf(Ann)->GetChatMessages().ContainsByPredicate([](const FTalmerChatMessage& Message)
																																	   { return Message.Kind == ETalmerChatKind::TeamChanged && Message.Sender == TEXT("Bob"); }); },
						  NextUpdate))
		<< "team";

	LobbiesOf(HostGame())->SendChatMessage(TEXT("all set?"));
	EXPECT_TRUE(TickUntil([&]
						  {
		for (UGameInstance* Client : {Ann, Bob})
		{
			// The message must be the last line on both clients, so an empty chat or an older last
			// line means that it has not arrived yet.
			const TArray<FTalmerChatMessage> Lines = LobbiesOf(Client)->GetChatMessages();
			if (Lines.IsEmpty() || Lines.Last().Text != TEXT("all set?"))
			{
				return false;
			}
		}
		return true; },
						  NextUpdate))
		<< "chat";
}
