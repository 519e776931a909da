/*
 * Checks which source the session subsystem takes the player's name from, and that scripts can
 * find its functions. The name order is command line, then profile, then the local player's
 * nickname, then the computer name; each test sets a higher source and expects it to hide the
 * lower ones.
 */
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "HAL/PlatformProcess.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"

#include <gtest/gtest.h>

class FTalmerSessionSubsystemTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	// Looks the subsystem up on each call, with the player controller as context.
	UTalmerSessionSubsystem* Sessions() const
	{
		return UTalmerSessionSubsystem::Get(GetPlayerController());
	}
};

TEST_F(FTalmerSessionSubsystemTest, ThePlayerNameFallsFromTheProfileToTheNicknameToTheComputer)
{
	ASSERT_NE(Sessions(), nullptr);
	EXPECT_EQ(UTalmerSessionSubsystem::Get(nullptr), nullptr);
	UTalmerSettingsSubsystem* Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
	ASSERT_NE(Settings, nullptr);

	Settings->SetString(TEXT("Profile.Name"), TEXT("Ann"));
	EXPECT_EQ(Sessions()->GetPlayerName(), TEXT("Ann"));

	// An empty profile name counts as unset. The nickname depends on the environment, so the
	// expected value is worked out here instead of being a fixed string.
	Settings->SetString(TEXT("Profile.Name"), FString());
	const FString Nickname = GetLocalPlayer(0)->GetNickname();
	EXPECT_EQ(Sessions()->GetPlayerName(), Nickname.IsEmpty() ? FString(FPlatformProcess::ComputerName()) : Nickname);
}

// The name is given through the engine options, so this case needs its own fixture; the map is
// inherited.
class FTalmerNamedPlayerSessionTest : public FTalmerSessionSubsystemTest
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.CommandLine = TEXT("-TalmerPlayerName=Cleo");
	}
};

TEST_F(FTalmerNamedPlayerSessionTest, TheCommandLineNameWinsOverTheProfile)
{
	ASSERT_NE(Sessions(), nullptr);
	GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>()->SetString(TEXT("Profile.Name"), TEXT("Ann"));
	EXPECT_EQ(Sessions()->GetPlayerName(), TEXT("Cleo"));
}

// Visual scripts reach the subsystem only through what is reflected; a function left unmarked is
// simply missing from every script.
TEST_F(FTalmerSessionSubsystemTest, ScriptsReachEveryOperationByName)
{
	// The names are plain strings, so renaming a function still compiles and fails only here. The
	// list is kept by hand: a new operation is not checked until its name is added.
	const TCHAR* Functions[] = {
		TEXT("Get"),
		TEXT("FindGames"),
		TEXT("GetBuildKey"),
		TEXT("GetFailureText"),
		TEXT("GetFilteredResults"),
		TEXT("GetFoundGames"),
		TEXT("GetLastFailure"),
		TEXT("GetOnlineServiceName"),
		TEXT("GetPlayerName"),
		TEXT("GetSearchResults"),
		TEXT("GetSessionSettings"),
		TEXT("HostGame"),
		TEXT("IsAvailable"),
		TEXT("IsHosting"),
		TEXT("IsInSession"),
		TEXT("IsJoining"),
		TEXT("IsLANOnly"),
		TEXT("IsSearching"),
		TEXT("JoinGame"),
		TEXT("LeaveSession"),
		TEXT("SetPlayerName"),
		TEXT("StartMatch"),
		TEXT("TravelToSessionLevel"),
	};
	for (const TCHAR* Name : Functions)
	{
		EXPECT_NE(UTalmerSessionSubsystem::StaticClass()->FindFunctionByName(FName(Name)), nullptr) << FString(Name);
	}
}
