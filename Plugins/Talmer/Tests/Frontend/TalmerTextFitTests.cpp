// Every screen in every built-in language at the two common window sizes: no text may need more
// width than the layout gives it (cut off, or running into what stands next to it). Longer
// translations are what breaks a layout made in English, so the check opens each screen with
// realistic data in each language and walks what was painted.
#include "Engine/Player.h"
#include "Frontend/TalmerMainMenu.h"
#include "Frontend/TalmerNewsItem.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerState.h"
#include "Internationalization/Internationalization.h"
#include "Loading/TalmerWarningScreen.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyScreen.h"
#include "Lobby/TalmerScoreboard.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Online/TalmerOnlineScreenFixture.h"
#include "Save/TalmerSaveSubsystem.h"
#include "Save/TalmerSaveTestTypes.h"
#include "Support/TalmerTextFit.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace
{
	using FFitCase = std::tuple<const char*, int32>;

	// These names only label the report. The test moves through the tabs with TabNext, so order
	// and number have to match the settings screen, or misfits are filed under the wrong tab and a
	// tab may go unseen.
	const TCHAR* const SettingsTabs[] = {TEXT("Game"), TEXT("Display"), TEXT("Graphics"), TEXT("Audio"), TEXT("Controls"), TEXT("Accessibility")};
}

// The player of the multiplayer screens' tests, with names as long as real projects use.
class FTalmerTextFitTest : public FTalmerOnlineScreenTest, public ::testing::WithParamInterface<FFitCase>
{
protected:
	void SetUp() override
	{
		FTalmerOnlineScreenTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		const FFitCase& Case = GetParam();
		// Kept in a member because the final report names the language too.
		Culture = UTF8_TO_TCHAR(std::get<0>(Case));
		const float Height = static_cast<float>(std::get<1>(Case));
		// The case gives only the height; the width follows at 16:9, so 1080 gives 1920 and 720
		// gives 1280.
		FSlateApplication::Get().SetViewportSize(FVector2D(Height * 16.f / 9.f, Height));
		// The culture is set before the tests open their screens, so that the texts are made in
		// it.
		ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(Culture));
		Project->Maps = {MapNamed(TEXT("Harbour District")), MapNamed(TEXT("Quarry"))};
		Project->Modes = {ModeNamed(TEXT("Standard")), ModeNamed(TEXT("Capture the Flag"))};
		Menu->SetPauseMenuEnabled(true);
	}

	void TearDown() override
	{
		// The culture belongs to the whole process, so without this the next test would start in
		// this one's language.
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		FTalmerOnlineScreenTest::TearDown();
	}

	// What does not fit on the screen as it stands, each line named after the screen.
	void Look(const TCHAR* What)
	{
		// Gives the screen time to come in and be laid out, since the check reads what was
		// painted.
		TickSeconds(0.8);
		// Misfits are gathered rather than failed on at once, so one run lists them for all the
		// screens it reached.
		for (const FString& Misfit : TalmerTextFit::FindMisfits())
		{
			Misfits.Add(FString(What) + TEXT(" / ") + Misfit);
		}
	}

	void CloseAll()
	{
		// The ticks after closing let the old screens leave before the next one is looked at, or
		// their texts could be reported under its name.
		Menu->CloseAllScreens();
		TickSeconds(0.6);
	}

	// Called last in a test. An ASSERT that fails earlier leaves the test body, and the misfits
	// gathered until then go unreported.
	void ExpectEverythingFits()
	{
		FString Report;
		for (const FString& Misfit : Misfits)
		{
			Report += Misfit + TEXT("\n");
		}
		EXPECT_TRUE(Misfits.IsEmpty()) << "in " << TCHAR_TO_UTF8(*Culture) << ":\n"
									   << TCHAR_TO_UTF8(*Report);
	}

	FString Culture;
	TArray<FString> Misfits;
	FTalmerSaveSettingsGuard SettingsGuard;
};

TEST_P(FTalmerTextFitTest, EveryScreenOfTheGameFitsItsTexts)
{
	ASSERT_NE(Menu->PushScreen(UTalmerMainMenu::StaticClass()), nullptr);
	Look(TEXT("main menu"));
	CloseAll();

	ASSERT_NE(TalmerMenu::OpenPauseMenu(Menu), nullptr);
	Look(TEXT("pause menu"));
	CloseAll();

	UTalmerScreen* Settings = TalmerMenu::OpenSettings(Menu);
	ASSERT_NE(Settings, nullptr);
	for (const TCHAR* Tab : SettingsTabs)
	{
		// Looks first and moves on afterwards, so the tab the screen opens on is covered. The
		// sixth TabNext comes after the last look and has no effect on the result.
		Look(*(FString(TEXT("settings ")) + Tab));
		Settings->TriggerAction(ETalmerMenuAction::TabNext);
	}
	CloseAll();

	// A save is made first, so that the save and load screens have an entry to lay out.
	ASSERT_TRUE(UTalmerSaveSubsystem::Get(GetPlayerController())->SaveToSlot(GetPlayerController(), TEXT("")));
	TickSeconds(0.5);
	ASSERT_NE(TalmerMenu::OpenSaveScreen(Menu, true), nullptr);
	Look(TEXT("save"));
	CloseAll();
	ASSERT_NE(TalmerMenu::OpenSaveScreen(Menu, false), nullptr);
	Look(TEXT("load"));
	CloseAll();

	// These screens open with nothing but the menu subsystem, so one table and one loop serve
	// them; the name labels both a failed opening and the misfits.
	const struct
	{
		const TCHAR* Name;
		UTalmerScreen* (*Open)(UTalmerMenuSubsystem*);
	} Screens[] = {
		{TEXT("credits"), &TalmerMenu::OpenCredits},
		{TEXT("profile"), &TalmerMenu::OpenProfile},
		{TEXT("brightness"), &TalmerMenu::OpenBrightnessCalibration},
		{TEXT("input guide"), &TalmerMenu::OpenInputGuide},
		{TEXT("first launch"), &TalmerMenu::OpenFirstLaunchSetup},
		{TEXT("local players"), &TalmerMenu::OpenLocalJoin},
		{TEXT("host"), &TalmerMenu::OpenHostGame},
	};
	for (const auto& Screen : Screens)
	{
		ASSERT_NE(Screen.Open(Menu), nullptr) << TCHAR_TO_UTF8(Screen.Name);
		Look(Screen.Name);
		CloseAll();
	}

	// Set before the browser opens, so that a search it starts finds these results.
	Service().ScriptedResults = FiveGames();
	ASSERT_NE(TalmerMenu::OpenMultiplayer(Menu), nullptr);
	Look(TEXT("server browser"));
	// Opened without closing the browser first; the CloseAll below takes both away.
	ASSERT_NE(TalmerMenu::OpenQuickMatch(Menu), nullptr);
	Look(TEXT("quick match"));
	CloseAll();

	ASSERT_NE(TalmerMenu::ShowTitleScreen(Menu), nullptr);
	Look(TEXT("title"));
	CloseAll();
	ASSERT_NE(Menu->PushScreen(UTalmerWarningScreen::StaticClass()), nullptr);
	Look(TEXT("warning"));
	CloseAll();

	// The reference points into the array and holds only until the array next grows, so the item
	// is filled in at once.
	FTalmerNewsItem& Item = Project->News.AddDefaulted_GetRef();
	Item.Title = FText::FromString(TEXT("Season Two: The Harbour District"));
	Item.Tag = FText::FromString(TEXT("Update"));
	Item.Body = FText::FromString(TEXT("New maps, a new mode and a long list of fixes arrive with the second season."));
	Project->NewsUrl.Reset();
	ASSERT_NE(TalmerMenu::OpenNews(Menu, 0), nullptr);
	Look(TEXT("news"));
	CloseAll();

	// The callback is empty because nothing is chosen here; only the layout of the list matters.
	ASSERT_NE(Menu->ShowDropdown(TalmerText::Get(TEXT("MP.Map")), {FText::FromString(TEXT("Harbour District")), FText::FromString(TEXT("Quarry"))}, 0, nullptr,
								 [](int32) {}),
			  nullptr);
	Look(TEXT("option list"));
	CloseAll();
	// Ten seconds outlast the 0.8 s that Look ticks, so the toast is still up when the texts are
	// checked. No CloseAll follows, so it can also be up behind the confirmation.
	Menu->ShowToast(TalmerText::Get(TEXT("Lobby.LeaveTitle")), TalmerText::Get(TEXT("Lobby.LeaveHostBody")), 10.f, false);
	Look(TEXT("toast"));

	Menu->ShowConfirm(TalmerText::Get(TEXT("Lobby.LeaveTitle")), TalmerText::Get(TEXT("Lobby.LeaveHostBody")), TalmerText::Get(TEXT("Lobby.Leave")), true, [] {});
	Look(TEXT("confirmation"));
	CloseAll();
	ASSERT_NE(Menu->ShowTextInput(TalmerText::Get(TEXT("MP.Password")), TalmerText::Get(TEXT("MP.PasswordHint")), FString(), true, 32, [](bool, const FString&) {}),
			  nullptr);
	Look(TEXT("password prompt"));
	CloseAll();

	ExpectEverythingFits();
}

// The host of a two-team lobby with chat, then the scoreboard of the match it starts.
TEST_P(FTalmerTextFitTest, TheLobbyAndTheScoreboardFitTheirTexts)
{
	Project->LobbyMap = FSoftObjectPath(TEXT("/Talmer/Examples/Maps/Talmer_Gameplay.Talmer_Gameplay"));
	// The first mode has no teams and the second has two; ModeIndex 1 below hosts the second,
	// which gives the two-team lobby.
	Project->Modes[0].Teams = 0;
	Project->Modes[1].Teams = 2;
	Project->MinPlayersToStart = 1;
	Project->bEnableLobbyChat = true;
	Project->bEnableScoreboard = true;
	Project->ScoreboardColumns = {TEXT("Score"), TEXT("Kills"), TEXT("Deaths"), TEXT("Ping")};
	Game().SetNetMode(NM_ListenServer);
	FTalmerSessionSettings Hosted;
	Hosted.ServerName = TEXT("Harbour Nights");
	Hosted.ModeIndex = 1;
	Hosted.MaxPlayers = 8;
	// Starts as a failure, so the check below also fails when the callback has not run within the
	// second.
	ETalmerSessionFailure Code = ETalmerSessionFailure::NotFound;
	Sessions()->CreateGameSession(Hosted, false, [&Code](ETalmerSessionFailure Result)
								  { Code = Result; });
	TickSeconds(1.0);
	ASSERT_EQ(Code, ETalmerSessionFailure::None);
	ATalmerLobby* Lobby = ATalmerLobby::Find(GetWorld());
	ASSERT_NE(Lobby, nullptr);

	// The host comes first, so the players logged in below have the indices 1 to 3.
	TArray<APlayerState*> Players = {GetPlayerController()->PlayerState};
	for (const TCHAR* Name : {TEXT("Annabelle"), TEXT("Bartholomew"), TEXT("Cid")})
	{
		FString Error;
		// Logs the player in directly on the game mode, without a network connection; the name
		// travels in the options, as "?Name=Cid".
		APlayerController* Controller = GetWorld()->GetAuthGameMode()->Login(nullptr, ROLE_AutonomousProxy, FString(), FString::Printf(TEXT("?Name=%s"), Name), FString(), Error);
		ASSERT_NE(Controller, nullptr) << TCHAR_TO_UTF8(*Error);
		// Login attaches no UPlayer to the controller, so it is given one here.
		Controller->Player = NewObject<UPlayer>(Controller);
		Players.Add(Controller->PlayerState);
	}
	TickSeconds(1.0);
	// One player is ready and has spoken, so the lobby is checked with a ready mark and a chat
	// line in place.
	Lobby->SetPlayerReady(Players[1], true);
	Lobby->PlayerSay(Players[1], TEXT("gl hf"));
	// The test never opens the lobby screen itself: hosting has to have brought it up by now.
	ASSERT_NE(Cast<UTalmerLobbyScreen>(TalmerMenu::GetTopScreen(Menu)), nullptr);
	Look(TEXT("lobby"));

	// Works on a copy of the lobby's match settings, which takes effect when passed to
	// BeginMatchPhase.
	FTalmerMatchSettings Match = Lobby->Match;
	Match.Teams = 2;
	Match.TimeLimitMinutes = 10;
	Lobby->BeginMatchPhase(Match);
	for (int32 Index = 0; Index < Players.Num(); ++Index)
	{
		// Wide numbers to strain the columns: the host gets 1250, 120 and 99, the fourth player
		// 950, 117 and 102.
		Players[Index]->SetScore(1250.f - 100.f * Index);
		Lobby->ChangeStat(Players[Index], TEXT("Kills"), 120 - Index, true);
		Lobby->ChangeStat(Players[Index], TEXT("Deaths"), 99 + Index, true);
	}
	CloseAll();
	// Made and added to the viewport directly, not pushed on the menu, so it is also removed by
	// hand below.
	UTalmerScoreboard* Board = CreateWidget<UTalmerScoreboard>(GetPlayerController(), UTalmerScoreboard::StaticClass());
	ASSERT_NE(Board, nullptr);
	Board->AddToViewport(40);
	Look(TEXT("scoreboard"));
	Board->RemoveFromParent();
	Game().SetNetMode(NM_Standalone);

	ExpectEverythingFits();
}

// Five languages at two heights make ten cases, and each runs both tests.
INSTANTIATE_TEST_SUITE_P(Languages, FTalmerTextFitTest,
						 ::testing::Combine(::testing::Values("en", "de", "fr", "es", "pt-BR"), ::testing::Values(1080, 720)),
						 [](const ::testing::TestParamInfo<FFitCase>& Info)
						 {
							 std::string Name = std::get<0>(Info.param);
							 for (char& Letter : Name)
							 {
								 // Test names may hold only letters, digits and underscores, so
								 // "pt-BR" at 1080 becomes "pt_BR_1080".
								 Letter = Letter == '-' ? '_' : Letter;
							 }
							 return Name + "_" + std::to_string(std::get<1>(Info.param));
						 });
