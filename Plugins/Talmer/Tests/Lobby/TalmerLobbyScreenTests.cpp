/*
 * Plays a listen host in front of the lobby screen: it clicks the real buttons and rows and
 * compares widget texts with the state of the lobby behind them. SetUp fixes the project settings,
 * then Host creates a session on the test online service and waits until the lobby and its screen
 * are there. A setting that should shape the lobby from the start is changed before Host. Other
 * players log in on the same world, and the screen follows a change after some ticks, so the tests
 * tick before they look. The last tests compare a rendered frame with stored pictures.
 */
#include "Components/OverlaySlot.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/Player.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerDialog.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Internationalization/Internationalization.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyPlayerRow.h"
#include "Lobby/TalmerLobbyScreen.h"
#include "Lobby/TalmerLobbySubsystem.h"
#include "Menu/TalmerMenu.h"
#include "Online/TalmerSessionSubsystem.h"
#include "OnlineSubsystemTest.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerLobbyLeavers.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

namespace
{
	// The full object path, package and asset name, for the soft reference in SetUp; ConfigureGame
	// names the same level by its package alone.
	const TCHAR* GameplayMap = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay.Talmer_Gameplay");

	FString TextOf(const UTextBlock* Text)
	{
		// A missing widget reads as a marker and not as an empty string, so it cannot pass the
		// checks that expect an empty text.
		return Text ? Text->GetText().ToString() : FString(TEXT("<none>"));
	}
}

// A listen host on the scripted online service in its lobby level, with remote players the test
// logs in on the host's own world; the lobby screen opens by itself.
class FTalmerLobbyScreenTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		// A fixed size gives the captured frames the same layout on each run.
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->OnlineSubsystem = FOnlineSubsystemTest::ServiceName;
		// With one player enough and nobody required to be ready, the host can start right after
		// Host. Tests of a refused start raise the minimum themselves.
		Project->MinPlayersToStart = 1;
		Project->bRequireAllReady = false;
		Project->StartCountdownSeconds = 3.f;
		Project->bEnableLobbyChat = true;
		Project->TeamNames.Reset();
		Project->Maps.SetNum(3);
		Project->Modes.SetNum(3);
		// Mode 0 has no teams, mode 1 two and mode 2 four, so Host(1) opens a two-team lobby.
		Project->Modes[0].Teams = 0;
		Project->Modes[1].Teams = 2;
		Project->Modes[2].Teams = 4;
		Project->DefaultMatchSettings = FTalmerMatchSettings();
		Project->LobbyMap = FSoftObjectPath(GameplayMap);
		UTalmerStyle* Style = const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Error, TalmerTestSounds::MakeSound(TEXT("ErrorWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Notification, TalmerTestSounds::MakeSound(TEXT("NotificationWave")));
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Sound, USoundBase*)
											  { Heard.Add(Sound); });
	}

	UTalmerLobbySubsystem* Lobbies() const { return UTalmerLobbySubsystem::Get(GetWorld()); }
	UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }
	ATalmerLobby* Lobby() const { return ATalmerLobby::Find(GetWorld()); }
	// Null whenever something else is on top, such as an open dialog.
	UTalmerLobbyScreen* Screen() const { return Menu() ? Cast<UTalmerLobbyScreen>(TalmerMenu::GetTopScreen(Menu())) : nullptr; }
	// Searches all the menu's screens, so it still finds the lobby underneath a dialog.
	UTalmerLobbyScreen* LobbyScreen() const
	{
		for (UTalmerScreen* Each : TalmerMenu::GetScreens(Menu()))
		{
			if (UTalmerLobbyScreen* Found = Cast<UTalmerLobbyScreen>(Each))
			{
				return Found;
			}
		}
		return nullptr;
	}

	// Hosts with the mode's teams and stays in the level, the screen open and settled.
	void Host(int32 ModeIndex = 0, ENetMode Mode = NM_ListenServer)
	{
		Game().SetNetMode(Mode);
		FTalmerSessionSettings Settings;
		Settings.ServerName = TEXT("Den");
		Settings.ModeIndex = ModeIndex;
		Settings.MaxPlayers = 6;
		// Starts as a failure, so a callback that has not run within the two frames is caught by
		// the assertion.
		ETalmerSessionFailure Code = ETalmerSessionFailure::NotFound;
		UTalmerSessionSubsystem::Get(GetWorld())->CreateGameSession(Settings, false, [&Code](ETalmerSessionFailure Result)
																	{ Code = Result; });
		TickFrames(2);
		ASSERT_EQ(Code, ETalmerSessionFailure::None);
		TickSeconds(1.0);
		ASSERT_NE(Lobby(), nullptr);
		ASSERT_NE(Screen(), nullptr);
	}

	APlayerState* AddRemote(const FString& Name)
	{
		FString Error;
		// Logs in through the game mode as an arriving player would, with the name passed as a URL
		// option, but without a network connection.
		APlayerController* Controller = GetWorld()->GetAuthGameMode()->Login(nullptr, ROLE_AutonomousProxy, FString(), FString::Printf(TEXT("?Name=%s"), *Name), FString(), Error);
		EXPECT_NE(Controller, nullptr) << TCHAR_TO_UTF8(*Error);
		if (!Controller)
		{
			return nullptr;
		}
		// Login leaves the controller without a player object; a bare one stands in for the
		// connection a remote player would have.
		Controller->Player = NewObject<UPlayer>(Controller);
		return Controller->PlayerState;
	}

	// Null without a lobby screen, for an unknown name and for a widget of another type, so it can
	// also show that something is absent.
	template <typename T>
	T* Named(const FString& Name) const
	{
		UTalmerLobbyScreen* Shown = LobbyScreen();
		return Shown && Shown->WidgetTree ? Cast<T>(Shown->WidgetTree->FindWidget(FName(*Name))) : nullptr;
	}

	// Rows are replaced when what the list shows changes, so look a row up again after such a
	// change instead of keeping the pointer. The lobby screen has to exist.
	UTalmerLobbyPlayerRow* RowOf(const APlayerState* PlayerState) const
	{
		for (UTalmerLobbyPlayerRow* Row : LobbyScreen()->PlayerRows)
		{
			if (Row->GetEntry().PlayerState == PlayerState)
			{
				return Row;
			}
		}
		return nullptr;
	}

	UTalmerDialog* Dialog() const { return Cast<UTalmerDialog>(TalmerMenu::GetTopScreen(Menu())); }

	// In the order played. Tests empty it just before the action they listen to.
	TArray<ETalmerUISound> Heard;
};

TEST_F(FTalmerLobbyScreenTest, TheHostSeesTeamsStartAndKickButNoReadyButton)
{
	Host(1);
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	APlayerState* Bob = AddRemote(TEXT("Bob"));
	TickSeconds(0.5);
	UTalmerLobbyScreen* Shown = Screen();
	ASSERT_NE(Shown, nullptr);
	ASSERT_EQ(Shown->PlayerRows.Num(), 3);

	EXPECT_FALSE(Shown->ReadyButton->IsVisible());
	EXPECT_TRUE(Shown->StartButton->IsVisible());
	EXPECT_TRUE(Shown->StartButton->GetIsEnabled());
	EXPECT_EQ(Shown->StartButton->Label.ToString(), TEXT("Start Match"));
	EXPECT_TRUE(Shown->TeamButton->IsVisible());
	EXPECT_EQ(TextOf(Shown->StatusText), TEXT("")) << "nothing in the way of a start";
	// The 6 is the MaxPlayers that Host asks for.
	EXPECT_EQ(TextOf(Shown->PlayersLabel), TEXT("Players 3 / 6"));
	// Server name, map and mode: the name comes from Host, which leaves the map at index 0.
	EXPECT_EQ(TextOf(Shown->InfoText), FString::Printf(TEXT("Den \u00B7 %s \u00B7 %s"), *GetDefault<UTalmerProjectSettings>()->GetMapDisplayName(0).ToString(),
													   *GetDefault<UTalmerProjectSettings>()->GetModeDisplayName(1).ToString()));

	// Two headers with their counts; only the second stands apart from what is above it.
	const int32 FirstTeam = Lobby()->FindPlayer(GetPlayerController()->PlayerState)->Team;
	UTextBlock* Header0 = Named<UTextBlock>(TEXT("TeamHeader0"));
	UTextBlock* Header1 = Named<UTextBlock>(TEXT("TeamHeader1"));
	ASSERT_NE(Header0, nullptr);
	ASSERT_NE(Header1, nullptr);
	EXPECT_EQ(Named<UTextBlock>(TEXT("TeamHeader2")), nullptr);
	// Three players over two teams: the host is dealt first, Ann goes to the other team and Bob
	// back to the host's, which therefore shows two. Only the last three characters are compared,
	// as the name before them does not matter here.
	EXPECT_EQ(TextOf(Header0).Right(3), FirstTeam == 0 ? TEXT("(2)") : TEXT("(1)"));
	EXPECT_EQ(TextOf(Header1).Right(3), FirstTeam == 1 ? TEXT("(2)") : TEXT("(1)"));
	EXPECT_EQ(Cast<UVerticalBoxSlot>(Header0->Slot)->GetPadding().Top, 0.f);
	EXPECT_EQ(Cast<UVerticalBoxSlot>(Header1->Slot)->GetPadding().Top, 14.f);

	// The host's own line says so and cannot be kicked; every other line can.
	UTalmerLobbyPlayerRow* Mine = RowOf(GetPlayerController()->PlayerState);
	ASSERT_NE(Mine, nullptr);
	EXPECT_TRUE(TextOf(Mine->NameText).EndsWith(TEXT(" (you)")));
	// The host's line has this word where the others show whether they are ready.
	EXPECT_EQ(TextOf(Mine->ReadyText), TEXT("Host"));
	EXPECT_FALSE(Mine->KickButton->IsVisible());
	for (APlayerState* Other : {Ann, Bob})
	{
		UTalmerLobbyPlayerRow* Row = RowOf(Other);
		ASSERT_NE(Row, nullptr);
		EXPECT_TRUE(Row->KickButton->IsVisible());
		EXPECT_EQ(TextOf(Row->ReadyText), TEXT("Not ready"));
		EXPECT_EQ(TextOf(Row->NameText), Other->GetPlayerName());
	}

	// Without teams there are no headers and no team switch.
	FTalmerMatchSettings Match = Lobby()->Match;
	// Only the mode changes in this copy of the match. Its Teams can stay as it is, because the
	// mode decides the number, and mode 0 has none.
	Match.ModeIndex = 0;
	Lobbies()->SetMatchSettings(Match);
	TickSeconds(0.5);
	EXPECT_EQ(Named<UTextBlock>(TEXT("TeamHeader0")), nullptr);
	EXPECT_EQ(Screen()->PlayerRows.Num(), 3);
	EXPECT_FALSE(Screen()->TeamButton->IsVisible());
}

TEST_F(FTalmerLobbyScreenTest, RowsStayForUnseenChangesButShowANewIconOrLetterCase)
{
	Host();
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	TickSeconds(0.5);
	UTalmerLobbyScreen* Shown = Screen();
	ASSERT_EQ(Shown->PlayerRows.Num(), 2);
	// The pointer itself is the measure: the same row object afterwards means that the list was
	// not rebuilt.
	UTalmerLobbyPlayerRow* Before = RowOf(Ann);
	ASSERT_NE(Before, nullptr);

	Lobbies()->AddPlayerStat(Ann, TEXT("Kills"), 2);
	TickSeconds(0.5);
	EXPECT_EQ(RowOf(Ann), Before) << "a statistic shows nowhere in the list";

	// A profile that only changes the letter case and the icon: the rows stay, but show it.
	ASSERT_TRUE(Lobby()->SetPlayerProfile(Ann, TEXT("ANN"), 5));
	TickSeconds(0.5);
	ASSERT_EQ(RowOf(Ann), Before);
	EXPECT_EQ(TextOf(Before->NameText), TEXT("ANN"));
	EXPECT_EQ(Before->GetEntry().Icon, 5);

	Lobby()->SetPlayerReady(Ann, true);
	TickSeconds(0.5);
	// The list has been rebuilt, so the row is looked up afresh and Before serves only for the
	// comparison.
	ASSERT_NE(RowOf(Ann), nullptr);
	EXPECT_NE(RowOf(Ann), Before) << "a ready flag is part of what the list shows";
	EXPECT_EQ(TextOf(RowOf(Ann)->ReadyText), TEXT("Ready"));
}

TEST_F(FTalmerLobbyScreenTest, TheChatKeepsSixtyLinesAndRepeatsNone)
{
	Host();
	UTalmerLobbyScreen* Shown = Screen();
	ASSERT_NE(Shown, nullptr);
	// Some lines may be here already, such as the host's joined line.
	const int32 Before = Shown->ChatList->GetChildrenCount();
	// Brings the total to 61 whatever was there before: with one line present, sixty are sent.
	for (int32 Index = 1; Index <= 61 - Before; ++Index)
	{
		Lobbies()->SendSystemMessage(FString::Printf(TEXT("Line %d"), Index));
	}
	TickFrames(2);
	// The screen holds more than the lobby, whose own ring ends at 40.
	ASSERT_EQ(Shown->ChatList->GetChildrenCount(), 60) << "the 61st line pushes the first out";
	EXPECT_EQ(TextOf(Cast<UTextBlock>(Shown->ChatList->GetChildAt(59))), FString::Printf(TEXT("Line %d"), 61 - Before));

	// Drops what was played so far, so the list below holds the sound of the chat line alone.
	Heard.Reset();
	Lobbies()->SendChatMessage(TEXT("gg"));
	TickFrames(2);
	UTextBlock* Last = Cast<UTextBlock>(Shown->ChatList->GetChildAt(59));
	// The line begins with the host's name, which this test does not set, so only its end is
	// compared.
	EXPECT_TRUE(TextOf(Last).EndsWith(TEXT(": gg")));
	EXPECT_EQ(Heard, TArray<ETalmerUISound>{ETalmerUISound::Notification}) << "a player's line is heard, a notice is not";

	// Shown again, the screen shows the ring the lobby keeps, once each.
	Shown->OnShown();
	// Down from sixty to the forty lines of the ring: the list is filled anew, not added to.
	EXPECT_EQ(Shown->ChatList->GetChildrenCount(), TalmerLobby::ChatCapacity);
	// Hands over a message that the refill has just shown, as if it were announced a second time.
	Shown->HandleChat(Lobby()->Chat.Last());
	EXPECT_EQ(Shown->ChatList->GetChildrenCount(), TalmerLobby::ChatCapacity) << "a line already shown";
}

TEST_F(FTalmerLobbyScreenTest, StartExplainsWhyNotThenCountsDownAndCancels)
{
	// Set before Host, so the screen finds the lone host below the minimum as soon as it opens.
	GetMutableDefault<UTalmerProjectSettings>()->MinPlayersToStart = 2;
	Host();
	UTalmerLobbyScreen* Shown = Screen();
	ASSERT_NE(Shown, nullptr);
	FText Reason;
	ASSERT_FALSE(Lobbies()->CanStartMatch(Reason));
	// The screen shows the very reason the subsystem gives, not a wording of its own.
	EXPECT_EQ(TextOf(Shown->StatusText), Reason.ToString());
	EXPECT_FALSE(Shown->StartButton->GetIsEnabled());

	AddRemote(TEXT("Ann"));
	// Ann has to be taken into the lobby and the screen refreshed before the button can change.
	TickSeconds(0.5);
	EXPECT_TRUE(Shown->StartButton->GetIsEnabled());
	EXPECT_EQ(TextOf(Shown->StatusText), TEXT(""));
	Shown->StartButton->Click();
	TickFrames(2);
	ASSERT_EQ(Lobby()->Phase, ETalmerLobbyPhase::Countdown);
	EXPECT_EQ(Shown->StartButton->Label.ToString(), TEXT("Cancel Start"));
	EXPECT_EQ(TextOf(Shown->CountdownText), TEXT("Starting in 3"));
	TickSeconds(1.2);
	// 3 - 1.2 leaves 1.8 seconds, shown as 2.
	EXPECT_EQ(TextOf(Shown->CountdownText), TEXT("Starting in 2")) << "rounded up";
	EXPECT_FALSE(Shown->SettingRows[0]->Setting->IsEditable()) << "the match is fixed while counting";

	// The same button cancels while the countdown runs.
	Shown->StartButton->Click();
	TickFrames(2);
	EXPECT_EQ(Lobby()->Phase, ETalmerLobbyPhase::Lobby);
	EXPECT_EQ(TextOf(Shown->CountdownText), TEXT(""));
	EXPECT_EQ(Shown->StartButton->Label.ToString(), TEXT("Start Match"));
}

TEST_F(FTalmerLobbyScreenTest, AStartThatCannotHappenIsHeardAndExplained)
{
	Host();
	UTalmerLobbyScreen* Shown = Screen();
	ASSERT_NE(Shown, nullptr);
	// The condition turns false between the last refresh and the click.
	GetMutableDefault<UTalmerProjectSettings>()->MinPlayersToStart = 4;
	Heard.Reset();
	// No tick has passed since the minimum was raised, so the button is still enabled and the
	// click gets through. The refusal has to come from the check made at that moment.
	Shown->StartButton->Click();
	EXPECT_EQ(Lobby()->Phase, ETalmerLobbyPhase::Lobby);
	// Looks for the error among whatever was played, since other sounds may have been heard as
	// well.
	EXPECT_TRUE(Heard.Contains(ETalmerUISound::Error));
	// Also without a tick: the click itself has to put the reason on the screen.
	EXPECT_EQ(TextOf(Shown->StatusText), TalmerText::Format(TEXT("Lobby.NeedPlayers"), FText::AsNumber(4)).ToString());
}

TEST_F(FTalmerLobbyScreenTest, TheHostEditsTheMatchWithinTheSlidersRange)
{
	Host();
	UTalmerLobbyScreen* Shown = Screen();
	ASSERT_NE(Shown, nullptr);
	ASSERT_EQ(Shown->SettingRows.Num(), 4) << "map, mode, time and score: the modes decide the teams";
	// One step to the right, from map 0 to map 1.
	Shown->SettingRows[0]->ChangeValue(1);
	TickFrames(2);
	EXPECT_EQ(Lobby()->Match.MapIndex, 1);

	// The match is always sent whole, so a change starts from a copy of the current one and keeps
	// the other fields.
	FTalmerMatchSettings Match = Lobby()->Match;
	Match.TimeLimitMinutes = 90;
	Match.ScoreLimit = 250;
	Lobbies()->SetMatchSettings(Match);
	TickFrames(2);
	ASSERT_EQ(Lobby()->Match.TimeLimitMinutes, 90) << "the server takes more than the slider offers";
	// Row 2 is the time and row 3 the score. Their ranges must still end at 60 and 100, although
	// the match now holds 90 and 250.
	for (int32 Row : {2, 3})
	{
		float Min = 0.f, Max = 0.f, Step = 0.f;
		Shown->SettingRows[Row]->Setting->GetRange(Min, Max, Step);
		EXPECT_EQ(Max, Row == 2 ? 60.f : 100.f);
	}
	// Zero means no limit. It is also the starting point for the score step at the end of the
	// test.
	Match.TimeLimitMinutes = 0;
	Match.ScoreLimit = 0;
	Lobbies()->SetMatchSettings(Match);
	TickFrames(2);
	EXPECT_EQ(Shown->SettingRows[2]->Setting->FormatNumber(0.f).ToString(), TEXT("No limit"));
	// Rounded to whole minutes; the score below has no unit.
	EXPECT_EQ(Shown->SettingRows[2]->Setting->FormatNumber(15.4f).ToString(), TEXT("15 min"));
	EXPECT_EQ(Shown->SettingRows[3]->Setting->FormatNumber(25.f).ToString(), TEXT("25"));
	Shown->SettingRows[3]->ChangeValue(1);
	TickFrames(2);
	// One step from 0, so the score moves in fives.
	EXPECT_EQ(Lobby()->Match.ScoreLimit, 5);
}

TEST_F(FTalmerLobbyScreenTest, WithoutModesTheHostPicksTheTeams)
{
	GetMutableDefault<UTalmerProjectSettings>()->Modes.Empty();
	Host();
	UTalmerLobbyScreen* Shown = Screen();
	ASSERT_NE(Shown, nullptr);
	// The fifth row, for the teams, is there because no mode decides them.
	ASSERT_EQ(Shown->SettingRows.Num(), 5);
	UTalmerSetting* Teams = Shown->SettingRows[4]->Setting;
	EXPECT_EQ(Teams->GetOptions().Num(), 4);
	EXPECT_FALSE(Shown->SettingRows[1]->Setting->IsEditable()) << "one mode leaves nothing to choose";
	// The index is a position in the options, not the number of teams: 0 means no teams and 1
	// means two teams.
	EXPECT_EQ(Teams->GetIndex(), 0);
	Teams->SetIndex(1);
	TickSeconds(0.5);
	EXPECT_EQ(Lobby()->Match.Teams, 2);
	// The choice went to the lobby and back to the row, and the refresh must not have moved it.
	EXPECT_EQ(Teams->GetIndex(), 1);
	EXPECT_NE(Named<UTextBlock>(TEXT("TeamHeader1")), nullptr);
	Teams->SetIndex(0);
	TickSeconds(0.5);
	EXPECT_EQ(Lobby()->Match.Teams, 0);
}

TEST_F(FTalmerLobbyScreenTest, LeavingAsAListenHostWarnsThatTheGameEnds)
{
	Host();
	UTalmerLobbyScreen* Shown = Screen();
	ASSERT_NE(Shown, nullptr);
	// Back must not simply close the screen, as it has to ask first.
	EXPECT_FALSE(Shown->bCloseOnBack);
	ASSERT_TRUE(Shown->TriggerAction(ETalmerMenuAction::Back));
	TickFrames(2);
	UTalmerDialog* Asked = Dialog();
	ASSERT_NE(Asked, nullptr);
	EXPECT_EQ(Asked->GetShownMessage().ToString(), TEXT("You are the host: the game ends for everyone."));
	// Answers the dialog directly by the name of the choice, without a click on its button.
	Asked->Finish(TEXT("Cancel"));
	TickSeconds(0.5);
	EXPECT_EQ(Screen(), Shown) << "cancelled, the lobby stays";
	EXPECT_TRUE(UTalmerSessionSubsystem::Get(GetWorld())->IsHosting());

	// The button leads to the same question as Back did above.
	Shown->LeaveButton->Click();
	TickFrames(2);
	ASSERT_NE(Dialog(), nullptr);
	Dialog()->Finish(TEXT("Confirm"));
	// Leaving takes some time, so the session is read only after two seconds.
	TickSeconds(2.0);
	EXPECT_FALSE(UTalmerSessionSubsystem::Get(GetWorld())->IsHosting()) << "confirmed, the host leaves its game";
}

TEST_F(FTalmerLobbyScreenTest, AKickAsksFirstAndRemovesOnlyOnConfirmation)
{
	Host();
	APlayerState* Ann = AddRemote(TEXT("Ann"));
	// Bob plays from a game of his own, so that he can quit.
	UGameInstance* BobsGame = TalmerLobbyLeavers::Join(GetWorld(), TEXT("Bob"));
	ASSERT_NE(BobsGame, nullptr);
	// Rows and the lobby go by the server's player state for Bob, which is a different object from
	// the one in his own game.
	APlayerState* Bob = TalmerLobbyLeavers::ServerStateNamed(GetWorld(), TEXT("Bob"));
	TickSeconds(0.5);
	ASSERT_NE(RowOf(Ann), nullptr);
	ASSERT_NE(RowOf(Bob), nullptr);

	RowOf(Ann)->KickButton->Click();
	TickFrames(2);
	ASSERT_NE(Dialog(), nullptr);
	EXPECT_EQ(Dialog()->GetShownMessage().ToString(), TEXT("Ann will be removed from the lobby."));
	Dialog()->Finish(TEXT("Cancel"));
	TickSeconds(0.5);
	EXPECT_NE(Lobby()->FindPlayer(Ann), nullptr) << "cancelled";

	// A cancelled question must not block the next one, so the same button is used again.
	RowOf(Ann)->KickButton->Click();
	TickFrames(2);
	ASSERT_NE(Dialog(), nullptr);
	Dialog()->Finish(TEXT("Confirm"));
	TickSeconds(0.5);
	EXPECT_EQ(Lobby()->FindPlayer(Ann), nullptr);
	EXPECT_EQ(RowOf(Ann), nullptr);
	// The host and Bob are left.
	ASSERT_EQ(LobbyScreen()->PlayerRows.Num(), 2);

	// The player leaves while the question is open: the answer finds nobody to remove.
	RowOf(Bob)->KickButton->Click();
	TickFrames(2);
	ASSERT_NE(Dialog(), nullptr);
	ASSERT_TRUE(TalmerLobbyLeavers::QuitAll({{BobsGame, Bob}}));
	TickSeconds(0.5);
	// Bob's row goes while the question still lies over the lobby. RowOf works here because it
	// searches all the screens and not just the top one.
	EXPECT_EQ(RowOf(Bob), nullptr);
	Dialog()->Finish(TEXT("Confirm"));
	TickSeconds(0.5);
	// A removal would leave a line of this kind with Bob's name. The sender is checked as well,
	// because Ann was removed earlier in this test.
	EXPECT_FALSE(Lobby()->Chat.ContainsByPredicate([](const FTalmerChatMessage& Message)
												   { return Message.Kind == ETalmerChatKind::Kicked && Message.Sender == TEXT("Bob"); }));
}

TEST_F(FTalmerLobbyScreenTest, WithoutChatThePanelIsCollapsed)
{
	// Has to be off before Host, which opens the screen.
	GetMutableDefault<UTalmerProjectSettings>()->bEnableLobbyChat = false;
	Host();
	ASSERT_NE(Screen(), nullptr);
	// Collapsed, unlike hidden, takes up no room in the layout.
	EXPECT_EQ(Screen()->ChatPanel->GetVisibility(), ESlateVisibility::Collapsed);
}

// What the host sees of a two-team lobby with some chat, in the current language, against a picture
// checked in with the tests. Regenerate with TALMER_UPDATE_REFERENCES=1 (see the README).
class FTalmerLobbyPictureTest : public FTalmerLobbyScreenTest
{
protected:
	void ExpectTwoTeamLobbyLooksAs(const TCHAR* Reference)
	{
		// Whatever the picture shows has to be the same on each run, so the names of map, mode and
		// players are fixed here, before Host opens the screen.
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->Maps[0].DisplayName = FText::FromString(TEXT("Harbour"));
		Project->Modes[1].DisplayName = FText::FromString(TEXT("Team Duel"));
		UTalmerSessionSubsystem::Get(GetWorld())->SetPlayerName(TEXT("Ria"));
		Host(1);
		APlayerState* Ann = AddRemote(TEXT("Ann"));
		APlayerState* Bob = AddRemote(TEXT("Bob"));
		AddRemote(TEXT("Cid"));
		// The three players must be in the lobby and dealt to teams before one of them is made
		// ready and two of them speak.
		TickSeconds(1.0);
		Lobby()->SetPlayerReady(Ann, true);
		Lobby()->PlayerSay(Ann, TEXT("gl hf"));
		Lobby()->PlayerSay(Bob, TEXT("ready in a sec"));
		Lobbies()->SendSystemMessage(TEXT("Welcome to Den."));
		// Every transition and highlight long over.
		TickSeconds(2.0);
		// A missing screen or header is reported as such and not as a picture that differs.
		ASSERT_NE(Screen(), nullptr);
		ASSERT_NE(Named<UTextBlock>(TEXT("TeamHeader1")), nullptr);

		FSlateFrameBuffer Frame;
		ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
		FString Message;
		EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/") + Reference + TEXT(".png"), 8, 0.005, Message))
			<< TCHAR_TO_UTF8(*Message);
	}

	void TearDown() override
	{
		// The culture applies to the whole process. If German stayed on, later tests that compare
		// English texts would fail.
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		FTalmerLobbyScreenTest::TearDown();
	}
};

TEST_F(FTalmerLobbyPictureTest, ATwoTeamLobbyWithChatLooksAsItsReference)
{
	ExpectTwoTeamLobbyLooksAs(TEXT("LobbyTwoTeamsChat"));
}

// German has the longest words for the lobby's texts and slider values.
TEST_F(FTalmerLobbyPictureTest, TheGermanLobbyLooksAsItsReference)
{
	// Switched before the lobby opens, so its texts are built in German from the start. The chat
	// lines and names are typed in by the test and stay as they are.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de")));
	ExpectTwoTeamLobbyLooksAs(TEXT("LobbyTwoTeamsChat_de"));
}
