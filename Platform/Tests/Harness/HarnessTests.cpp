/*
 * Checks the test engine that other tests boot on: configuration layers, command line, virtual
 * clock, project folder and the culture chosen at start. Tests on the fixture get an engine booted
 * with the options set in ConfigureOptions. The plain TEST cases call Boot and Shutdown
 * themselves, because they look at what remains after a shutdown or need several boots with
 * different options.
 */
#include "TestEngine.h"

#include "Containers/Ticker.h"
#include "HAL/PlatformTime.h"
#include "Internationalization/Internationalization.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"

#include <filesystem>

class FHarnessTest : public FTalmerTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		// The project and user layers give bShowWarning opposite values, so the value read back
		// shows which layer won.
		Options.ProjectIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\nbShowWarning=True\n+PauseKeys=Escape\n"));
		Options.UserIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\nbShowWarning=False\n"));
		Options.CommandLine = TEXT("-TalmerSkipIntro culture=de");
	}
};

TEST_F(FHarnessTest, BootLaysIniLayersAndCommandLine)
{
	// Starts as the opposite of the expected value, so the false below must have come from the
	// configuration.
	bool bShowWarning = true;
	ASSERT_TRUE(GConfig->GetBool(TEXT("/Script/Talmer.TalmerProjectSettings"), TEXT("bShowWarning"), bShowWarning, GGameIni));
	EXPECT_FALSE(bShowWarning) << "the user layer wins over the project layer";

	TArray<FString> PauseKeys;
	GConfig->GetArray(TEXT("/Script/Talmer.TalmerProjectSettings"), TEXT("PauseKeys"), PauseKeys, GGameIni);
	EXPECT_EQ(PauseKeys.Num(), 1);

	EXPECT_TRUE(FParse::Param(FCommandLine::Get(), TEXT("TalmerSkipIntro")));
	FString Culture;
	EXPECT_TRUE(FParse::Value(FCommandLine::Get(), TEXT("culture="), Culture));
	EXPECT_EQ(Culture, FString(TEXT("de")));
	EXPECT_TRUE(FPaths::ProjectDir().StartsWith(Engine().GetProjectDir()));
}

TEST_F(FHarnessTest, TickingAdvancesTheVirtualClockAndTheCoreTicker)
{
	// The time passed is compared to within a microsecond, which works because TickSeconds moves
	// this clock by the amount asked.
	const double Start = FPlatformTime::Seconds();
	int32 Fired = 0;
	// Returning true keeps the ticker registered: 2.0 s at 0.5 s intervals makes 4 calls.
	FTicker::GetCoreTicker().AddTicker(TEXT("Test"), 0.5f, [&Fired](float)
									   {
		++Fired;
		return true; });
	Engine().TickSeconds(2.0);
	EXPECT_NEAR(FPlatformTime::Seconds() - Start, 2.0, 1e-6);
	EXPECT_EQ(Fired, 4);
}

TEST(HarnessLifetime, ShutdownRemovesTheProjectFolder)
{
	FTestEngine& Engine = FTestEngine::Get();
	ASSERT_TRUE(Engine.Boot(FTestEngineOptions()));
	// Copied before Shutdown, as the path is still needed afterwards to see that the folder is
	// gone.
	const std::string Dir = Engine.GetProjectDir().ToUtf8();
	EXPECT_TRUE(Engine.WriteProjectFile(TEXT("Content/Note.txt"), TEXT("x")));
	// A path that climbs out of the project folder must be refused.
	EXPECT_FALSE(Engine.WriteProjectFile(TEXT("../Escape.txt"), TEXT("x")));
	EXPECT_TRUE(std::filesystem::exists(Dir + "Content/Note.txt"));
	Engine.Shutdown();
	EXPECT_FALSE(std::filesystem::exists(Dir));
}

TEST_F(FHarnessTest, CultureFromTheCommandLineWinsAtBoot)
{
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), FString(TEXT("de")));
}

TEST(HarnessCulture, SavedCultureThenSystemLanguage)
{
	struct FCase
	{
		const TCHAR* SystemLanguage;
		const TCHAR* UserGameSettings;
		const TCHAR* Expected;
	};
	// In order: nothing saved, so the system language is used; a saved culture beats the system
	// language; a saved culture that is unknown falls back to the system language.
	const FCase Cases[] = {
		{TEXT("fr-FR"), TEXT(""), TEXT("fr-FR")},
		{TEXT("fr-FR"), TEXT("[Internationalization]\nCulture=pt-BR\n"), TEXT("pt-BR")},
		{TEXT("de"), TEXT("[Internationalization]\nCulture=xx-Unknown\n"), TEXT("de")},
	};
	for (const FCase& Case : Cases)
	{
		FTestEngineOptions Options;
		Options.SystemLanguage = Case.SystemLanguage;
		Options.UserIni.Add(TEXT("GameUserSettings"), Case.UserGameSettings);
		ASSERT_TRUE(FTestEngine::Get().Boot(Options));
		EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), FString(Case.Expected)) << FString(Case.UserGameSettings);
		// Each case needs a fresh boot, since the culture is chosen there.
		FTestEngine::Get().Shutdown();
	}
}

TEST(HarnessCulture, ChosenCultureIsSavedForTheNextStart)
{
	FTestEngineOptions Options;
	ASSERT_TRUE(FTestEngine::Get().Boot(Options));
	// The culture must be in the user settings straight after this call, without waiting for a
	// shutdown.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("es"), true));
	FString Saved;
	EXPECT_TRUE(GConfig->GetString(TEXT("Internationalization"), TEXT("Culture"), Saved, GGameUserSettingsIni));
	EXPECT_EQ(Saved, FString(TEXT("es")));
	FInternationalization::Get().ClearSavedCulture();
	// Clearing must remove the entry itself, so that the lookup fails and does not return an old
	// value.
	EXPECT_FALSE(GConfig->GetString(TEXT("Internationalization"), TEXT("Culture"), Saved, GGameUserSettingsIni));
	FTestEngine::Get().Shutdown();
}
