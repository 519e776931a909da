#pragma once

#include "CoreMinimal.h"
#include "TestPrinters.h"

// What a test boots: a throw-away project folder, ini text laid into its layers, a command line,
// the system language and the clock. Everything not set keeps a neutral default.
struct FTestEngineOptions
{
	// A project folder whose Config/*.ini files are laid into the throw-away project first, so a
	// test runs on a real project's configuration (FTestEngine::GetDemoProjectDir for the demo as
	// it ships). ProjectIni entries then replace files of the same name.
	FString ConfigFromProject;
	// Ini text by branch name ("Game", "Engine", "Input", "GameUserSettings"...), written to the
	// project's Config/Default<Name>.ini.
	TMap<FString, FString> ProjectIni;
	// Ini text written to the user layer, Saved/Config/Linux/<Name>.ini.
	TMap<FString, FString> UserIni;
	// Extra files to lay into the project folder before boot, by path relative to it.
	TMap<FString, FString> ProjectFiles;
	FString CommandLine;
	// The language the "system" asks for, as a locale name ("en", "de-DE", "pt-BR").
	FString SystemLanguage = TEXT("en");
	FString ProjectName = TEXT("TalmerTest");
	// Tests run on the virtual clock unless a test says otherwise; it never reads the wall clock.
	bool bVirtualClock = true;
	double FixedStep = 1.0 / 60.0;
};

// Boots the platform core for one test and tears it down again. Each test runs in its own
// process (CTest runs every case alone), so tear-down only needs to leave the disk clean and keep
// later code in the same test from seeing stale state.
class FTestEngine
{
public:
	static FTestEngine& Get();

	bool Boot(const FTestEngineOptions& InOptions);
	void Shutdown();
	bool IsBooted() const { return bBooted; }

	const FString& GetProjectDir() const { return ProjectDir; }
	// The demo project of this source tree (its Config/ and its plugin), with a trailing slash.
	static FString GetDemoProjectDir();
	const FTestEngineOptions& GetOptions() const { return Options; }

	// Steps the virtual clock and the core ticker by whole fixed steps.
	void TickFrames(int32 Frames);
	// Steps as many fixed steps as fit into Seconds (at least one for any positive time).
	void TickSeconds(double Seconds);
	// One frame of the given length.
	void TickOnce(double DeltaSeconds);

	// Writes a file into the project folder (creating folders), for content a test needs.
	bool WriteProjectFile(const FString& RelativePath, const FString& Contents) const;

	// Runs the object collector now, then whatever the stages above the object system collect.
	void CollectGarbage();

	// Things that are part of booting but live in modules above Core register here, so one boot
	// call brings up everything a test links (the object system, the engine, the UI).
	struct FBootStage
	{
		int32 Order = 0;
		TFunction<void()> Startup;
		TFunction<void()> Shutdown;
		TFunction<void()> CollectGarbage;
	};
	static void RegisterBootStage(const FBootStage& Stage);

private:
	bool LayProjectFiles();

	FTestEngineOptions Options;
	FString ProjectDir;
	bool bBooted = false;
};

#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>

// Base fixture: boots in SetUp with the options that ConfigureOptions leaves, shuts down in
// TearDown. A test that needs other options overrides ConfigureOptions or calls Reboot.
class FTalmerTestBase : public ::testing::Test
{
protected:
	virtual void ConfigureOptions(FTestEngineOptions& InOutOptions) {}

	void SetUp() override
	{
		FTestEngineOptions Options;
		ConfigureOptions(Options);
		ASSERT_TRUE(FTestEngine::Get().Boot(Options));
	}
	void TearDown() override { FTestEngine::Get().Shutdown(); }

	void Reboot(const FTestEngineOptions& Options)
	{
		FTestEngine::Get().Shutdown();
		ASSERT_TRUE(FTestEngine::Get().Boot(Options));
	}

	FTestEngine& Engine() { return FTestEngine::Get(); }
};
#endif
