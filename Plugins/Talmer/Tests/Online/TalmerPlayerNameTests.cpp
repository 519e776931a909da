/*
 * Checks how the session subsystem cleans, stores and falls back on the player's name. Names go in
 * through SetPlayerName or straight into the Profile.Name setting, and are read back both from the
 * settings and through GetPlayerName. The second fixture changes only the command line, to show
 * that an option without a value does not hide the stored name.
 */
#include "Engine/GameInstance.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"

#include <gtest/gtest.h>

class FTalmerPlayerNameTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}
	UTalmerSessionSubsystem* Sessions() const { return UTalmerSessionSubsystem::Get(GetPlayerController()); }
	UTalmerSettingsSubsystem* Settings() const { return GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>(); }
};

TEST_F(FTalmerPlayerNameTest, SetPlayerNameStoresTheTrimmedCutName)
{
	ASSERT_NE(Sessions(), nullptr);
	const struct
	{
		FString Given;
		FString Stored;
	} Cases[] = {
		{TEXT("  Ann Lee  "), TEXT("Ann Lee")},
		{FString::ChrN(30, TEXT('z')), FString::ChrN(24, TEXT('z'))},
		{TEXT(" ") + FString::ChrN(24, TEXT('y')) + TEXT("   "), FString::ChrN(24, TEXT('y'))},
	};
	// The last case fixes the order of the steps. Trimming first leaves 24 letters, which fit
	// whole; cutting its 28 characters to 24 first would keep the leading space and leave 23.
	for (const auto& Case : Cases)
	{
		Sessions()->SetPlayerName(Case.Given);
		EXPECT_EQ(Settings()->GetString(TEXT("Profile.Name"), FString()), Case.Stored) << Case.Given;
		EXPECT_EQ(Sessions()->GetPlayerName(), Case.Stored);
	}
	Sessions()->SetPlayerName(TEXT("   "));
	// The default "unset" would show if the key were absent, so this proves that a blank name is
	// stored as empty and not skipped.
	EXPECT_EQ(Settings()->GetString(TEXT("Profile.Name"), TEXT("unset")), FString());
	EXPECT_FALSE(Sessions()->GetPlayerName().IsEmpty()) << "the nickname or computer name shows again";
}

class FTalmerEmptyNameOptionTest : public FTalmerPlayerNameTest
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.CommandLine = TEXT("-TalmerPlayerName= -log");
	}
};

TEST_F(FTalmerEmptyNameOptionTest, AnEmptyOptionFallsThroughToTheStoredName)
{
	ASSERT_NE(Sessions(), nullptr);
	Settings()->SetString(TEXT("Profile.Name"), TEXT("Ann"));
	EXPECT_EQ(Sessions()->GetPlayerName(), TEXT("Ann"));
}
