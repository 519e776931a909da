/*
 * Checks the static session helpers: filtering and sorting found games, reading their capacity and
 * custom settings, building host defaults, and opening and leaving the menu screens. The list
 * checks work on hand-built results and need nothing from the running game. The defaults and
 * screen checks write to the mutable default project settings first and then call the helper, so
 * the order of assignments and calls inside those tests matters.
 */
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Menu/TalmerMenu.h"
#include "Modules/ModuleManager.h"
#include "Online/TalmerHostScreen.h"
#include "Online/TalmerMultiplayerScreen.h"
#include "Online/TalmerSessionLibrary.h"
#include "Online/TalmerSessionSubsystem.h"
#include "OnlineSubsystemTest.h"
#include "TalmerProjectSettings.h"

#include <gtest/gtest.h>

namespace
{
	// Two of four players keeps a game open, so capacity gives a filter no reason to drop it; only
	// compatibility, ping and name differ between results.
	FTalmerSessionResult MakeGame(const TCHAR* Name, int32 Ping, bool bCompatible)
	{
		FTalmerSessionResult Result;
		Result.ServerName = Name;
		Result.PingMs = Ping;
		Result.bCompatible = bCompatible;
		Result.Players = 2;
		Result.MaxPlayers = 4;
		return Result;
	}

	// Joins the names in list order, so one string comparison checks both which games are present
	// and how they are ordered.
	FString Names(const TArray<FTalmerSessionResult>& Results)
	{
		FString Out;
		for (const FTalmerSessionResult& Each : Results)
		{
			Out += (Out.IsEmpty() ? TEXT("") : TEXT(",")) + Each.ServerName;
		}
		return Out;
	}
}

class FTalmerSessionLibraryTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}
	UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }
};

TEST_F(FTalmerSessionLibraryTest, ListsFilterAndSortWithoutTouchingTheirInput)
{
	EXPECT_TRUE(UTalmerSessionLibrary::FilterSessions({}, FTalmerSessionFilter()).IsEmpty());
	const TArray<FTalmerSessionResult> Games = {MakeGame(TEXT("far"), 90, true), MakeGame(TEXT("other build"), 5, false), MakeGame(TEXT("near"), 10, true)};
	// The default filter drops the incompatible game even though its ping of 5 is the lowest, then
	// puts ping 10 before ping 90.
	EXPECT_EQ(Names(UTalmerSessionLibrary::FilterSessions(Games, FTalmerSessionFilter())), TEXT("near,far"));
	// Passing true sorts in descending order, and sorting alone keeps the incompatible game.
	EXPECT_EQ(Names(UTalmerSessionLibrary::SortSessions(Games, ETalmerSessionSort::Name, true)), TEXT("other build,near,far"));
	// Both helpers return new lists; the source still has its original order.
	EXPECT_EQ(Names(Games), TEXT("far,other build,near"));

	FTalmerSessionResult Custom = MakeGame(TEXT("c"), 1, true);
	Custom.CustomSettings.Add(TEXT("Region"), TEXT("EU"));
	EXPECT_EQ(UTalmerSessionLibrary::GetSessionCustomSetting(Custom, TEXT("Region"), TEXT("-")), TEXT("EU"));
	EXPECT_EQ(UTalmerSessionLibrary::GetSessionCustomSetting(Custom, TEXT("Missing"), TEXT("-")), TEXT("-"));

	// More players than the maximum still counts as full (5/4), while a maximum of 0 never does,
	// whether 3 or 0 players are present.
	const struct
	{
		int32 Players;
		int32 MaxPlayers;
		bool bFull;
	} Capacities[] = {{4, 4, true}, {5, 4, true}, {3, 4, false}, {3, 0, false}, {0, 0, false}};
	for (const auto& Case : Capacities)
	{
		FTalmerSessionResult Result;
		Result.Players = Case.Players;
		Result.MaxPlayers = Case.MaxPlayers;
		EXPECT_EQ(UTalmerSessionLibrary::IsSessionFull(Result), Case.bFull) << Case.Players << "/" << Case.MaxPlayers;
	}
}

TEST_F(FTalmerSessionLibraryTest, DefaultHostSettingsFollowTheProjectAndTheService)
{
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	Project->MaxPlayers = 6;
	Project->DefaultNetwork = ETalmerNetworkFilter::Online;

	Project->OnlineSubsystem = FName(TEXT("NULL"));
	FTalmerSessionSettings Settings = UTalmerSessionLibrary::MakeDefaultSessionSettings(GetWorld());
	EXPECT_EQ(Settings.MaxPlayers, 6);
	EXPECT_TRUE(Settings.bLAN) << "the LAN-only service cannot host online";
	EXPECT_EQ(Settings.ServerName, UTalmerSessionSubsystem::Get(GetWorld())->GetPlayerName());
	EXPECT_TRUE(Settings.Password.IsEmpty());

	// With a service that is not LAN-only, the project's preference decides: Online gives false
	// here and LAN gives true below.
	Project->OnlineSubsystem = FOnlineSubsystemTest::ServiceName;
	EXPECT_FALSE(UTalmerSessionLibrary::MakeDefaultSessionSettings(GetWorld()).bLAN);
	Project->DefaultNetwork = ETalmerNetworkFilter::LAN;
	EXPECT_TRUE(UTalmerSessionLibrary::MakeDefaultSessionSettings(GetWorld()).bLAN);

	// Without a world there is no player name to fill in, but the call still returns usable
	// settings, with LAN as set just above.
	Settings = UTalmerSessionLibrary::MakeDefaultSessionSettings(nullptr);
	EXPECT_TRUE(Settings.ServerName.IsEmpty());
	EXPECT_TRUE(Settings.bLAN);
}

TEST_F(FTalmerSessionLibraryTest, ScreensFallBackToThePluginsOwnAndLeavingClosesThem)
{
	ASSERT_NE(Menu(), nullptr);
	// An actor class is not a host screen, so this setting cannot be used and the plugin's own
	// screen must open instead.
	GetMutableDefault<UTalmerProjectSettings>()->HostScreenClass = TSoftClassPtr<UTalmerHostScreen>(FSoftObjectPath(TEXT("/Script/Engine.Actor")));
	UTalmerSessionLibrary::OpenHostGame(GetWorld());
	TickFrames(2);
	ASSERT_NE(TalmerMenu::GetTopScreen(Menu()), nullptr);
	// Compares the exact class, so a subclass on top would fail the check too.
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu())->GetClass(), UTalmerHostScreen::StaticClass());
	UTalmerSessionLibrary::OpenServerBrowser(GetWorld());
	TickFrames(2);
	ASSERT_NE(TalmerMenu::GetTopScreen(Menu()), nullptr);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu())->GetClass(), UTalmerMultiplayerScreen::StaticClass());

	GetMutableDefault<UTalmerProjectSettings>()->MainMenuMap.Reset();
	UTalmerSessionLibrary::LeaveToMainMenu(GetWorld());
	TickFrames(2);
	// Both screens opened above must be gone, not just the top one.
	EXPECT_TRUE(TalmerMenu::GetScreens(Menu()).IsEmpty());
	EXPECT_FALSE(GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>()->IsLoading()) << "no main-menu map, no travel";
}
