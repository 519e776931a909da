/*
 * Starts the game again and again under different command lines, remembered flags and project
 * settings, and checks which screens the player meets on the way to the title or the main menu.
 * Start() stops the running game, prepares disk, command line and settings, and only then starts
 * it, since the start has to find them in place. WalkThroughStart() plays through the screens and
 * returns their names from Kind(), which the tests compare with the expected chain. A second
 * fixture runs the gameplay map and checks the pause menu: its keys, the count that enables it and
 * its place on the stack.
 */
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Frontend/TalmerMainMenu.h"
#include "Frontend/TalmerPauseMenu.h"
#include "Frontend/TalmerTitleScreen.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerIntroScreen.h"
#include "Loading/TalmerIntroSequence.h"
#include "Loading/TalmerWarningScreen.h"
#include "Menu/TalmerMenuComponent.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerStackTestTypes.h"
#include "Menu/TalmerStartGateTestTypes.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Settings/Screens/TalmerSetupScreen.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// These names must match the files that ConfigureOptions adds: /Game/Maps/Front is
	// Content/Maps/Front.umap. The two levels differ only in the start screen their menu component
	// asks for.
	const TCHAR* const TitleMap = TEXT("/Game/Maps/Front");
	const TCHAR* const MainMenuMap = TEXT("/Game/Maps/FrontMain");
	const FName IntroSeen(TEXT("Talmer.IntroSeen"));

	// A menu level as a project makes one: no pawn, an actor with the menu component.
	FString MenuLevel(const TCHAR* StartScreen)
	{
		// The component leaves the pause menu disabled, so a menu level does not add to the enable
		// count.
		return FString::Printf(TEXT("[GameMode]\nClass=/Script/Engine.GameModeBase\nDefaultPawnClass=None\n\n"
									"[Actor Front]\nClass=/Script/Engine.Actor\n\n"
									"[Component Front.Menu]\nClass=/Script/Talmer.TalmerMenuComponent\nStartScreen=%s\nbEnablePauseMenu=False\n"),
							   StartScreen);
	}

	// The project's start, gate by gate.
	enum EGate : uint32
	{
		// Bits to be combined in FRun::Gates. IntroOnce only picks another sequence and does
		// nothing without WithIntro. NoTitleAfterIntro is the one inverted bit: it switches a
		// project setting off, so gates of 0 leave the title after the intro on.
		WithIntro = 1 << 0,
		IntroOnce = 1 << 1,
		WithWarning = 1 << 2,
		WarningEachStart = 1 << 3,
		WithSetup = 1 << 4,
		NoTitleAfterIntro = 1 << 5,
	};

	// A screen by the name a player would give it.
	std::string Kind(const UTalmerScreen* Screen)
	{
		// Keeps a missing top screen readable in a failed comparison instead of crashing on it.
		if (!Screen)
		{
			return "nothing";
		}
		// IsA also accepts derived classes, so a project's own subclass of a gate screen is still
		// named after its gate.
		if (Screen->IsA(UTalmerIntroScreen::StaticClass()))
		{
			return "intro";
		}
		if (Screen->IsA(UTalmerWarningScreen::StaticClass()))
		{
			return "warning";
		}
		if (Screen->IsA(UTalmerSetupScreen::StaticClass()))
		{
			return "setup";
		}
		if (Screen->IsA(UTalmerTitleScreen::StaticClass()))
		{
			return "title";
		}
		if (Screen->IsA(UTalmerMainMenu::StaticClass()))
		{
			return "main menu";
		}
		if (Screen->IsA(UTalmerGateNoticeScreen::StaticClass()))
		{
			return "notice";
		}
		// Any other screen appears under its class name, so a failed comparison tells which one
		// came up.
		return Screen->GetClass()->GetName().ToUtf8();
	}

	void Tap(const FKey& Key)
	{
		// Press and release happen with no frame in between; callers tick afterwards to let the
		// screens react.
		FUITestHelpers::PressKey(Key);
		FUITestHelpers::ReleaseKey(Key);
	}
}

class FTalmerStartGateTest : public FTalmerUITestBase
{
protected:
	// The tables fill this struct by position, in the order command line, remembered flags, gates,
	// map. Fields left out keep their defaults, so a new field belongs at the end.
	struct FRun
	{
		const TCHAR* CommandLine = TEXT("");
		// Flags remembered from earlier runs, as "Id=Value" lines.
		const TCHAR* Remembered = TEXT("");
		uint32 Gates = 0;
		const TCHAR* Map = TitleMap;
		// Null clears the class in the project settings for this run, and the same goes for
		// SetupClass.
		UClass* WarningClass = nullptr;
		UClass* SetupClass = nullptr;
		// Start on the disk the previous run left, rather than on a first-start disk.
		bool bKeepDisk = false;
	};

	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		// The files are project content for the engine's start, so they are handed over here
		// rather than written by a test. The fixture's own first game already loads the title
		// level.
		Options.ProjectFiles.Add(TEXT("Content/Maps/Front.umap"), MenuLevel(TEXT("TitleScreen")));
		Options.ProjectFiles.Add(TEXT("Content/Maps/FrontMain.umap"), MenuLevel(TEXT("MainMenu")));
		// One step of three seconds, which the sequence test counts. The second asset differs only
		// in bPlayOnlyOnce, so the two show what that flag does.
		Options.ProjectFiles.Add(TEXT("Content/Intro/DA_Intro.uasset"), TEXT("[Asset]\nClass=/Script/Talmer.TalmerIntroSequence\nSteps=((Type=LogoCard,Duration=3))\n"));
		Options.ProjectFiles.Add(TEXT("Content/Intro/DA_IntroOnce.uasset"),
								 TEXT("[Asset]\nClass=/Script/Talmer.TalmerIntroSequence\nSteps=((Type=LogoCard,Duration=3))\nbPlayOnlyOnce=True\n"));
	}

	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TitleMap;
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		const UTalmerProjectSettings* Project = GetDefault<UTalmerProjectSettings>();
		// Filled by position: the values must stand in the same order as the fields of
		// FSavedProject. A setting that Start() or a test changes has to be listed here, in the
		// struct and in TearDown.
		Saved = {Project->IntroSequence, Project->bShowWarning, Project->bWarningEveryStart, Project->bFirstLaunchSetup, Project->bTitleScreenAfterIntro, Project->bShowTitleScreenOnce, Project->WarningScreenClass, Project->SetupScreenClass, Project->SetupSteps};
	}

	void TearDown() override
	{
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->IntroSequence = Saved.IntroSequence;
		Project->bShowWarning = Saved.bShowWarning;
		Project->bWarningEveryStart = Saved.bWarningEveryStart;
		Project->bFirstLaunchSetup = Saved.bFirstLaunchSetup;
		Project->bTitleScreenAfterIntro = Saved.bTitleScreenAfterIntro;
		Project->bShowTitleScreenOnce = Saved.bShowTitleScreenOnce;
		Project->WarningScreenClass = Saved.WarningScreenClass;
		Project->SetupScreenClass = Saved.SetupScreenClass;
		Project->SetupSteps = Saved.SetupSteps;
		// The command line is shared by the whole process, so a switch such as -TalmerSkipIntro
		// would otherwise reach the tests that follow.
		FCommandLine::Set(TEXT(""));
		FTalmerUITestBase::TearDown();
	}

	UTalmerMenuSubsystem* Menu() const
	{
		return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController());
	}

	UTalmerSettingsSubsystem* Settings() const
	{
		return GetGameInstance() ? GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>() : nullptr;
	}

	// The game starts again, as a player would start it: with the switches, the flags earlier runs
	// left behind and the project's gates.
	void Start(const FRun& Run)
	{
		// The running game goes first, so that files, command line and settings change while no
		// game is using them.
		Game().Stop();
		if (!Run.bKeepDisk)
		{
			// This local is the project's directory for saved files and hides the fixture's member
			// of the same name inside this block.
			const FString Saved = FPaths::ProjectSavedDir();
			// A first start needs both files gone, the ini file as well as the save game.
			IFileManager::Get().Delete(*(Saved + TEXT("TalmerSettings.ini")));
			IFileManager::Get().Delete(*(Saved + TEXT("SaveGames/TalmerSettings.sav")));
			if (*Run.Remembered)
			{
				// A failed ASSERT leaves only this method, not the test that called it, so callers
				// check HasFatalFailure() after Start().
				ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(TEXT("[Values]\n")) + Run.Remembered, *(Saved + TEXT("TalmerSettings.ini"))));
			}
		}
		FCommandLine::Set(Run.CommandLine);
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		// The choice matters only if WithIntro is set; otherwise the project gets an empty
		// pointer, whatever IntroOnce says.
		const TCHAR* Sequence = (Run.Gates & IntroOnce) ? TEXT("/Game/Intro/DA_IntroOnce.DA_IntroOnce") : TEXT("/Game/Intro/DA_Intro.DA_Intro");
		Project->IntroSequence = (Run.Gates & WithIntro) ? TSoftObjectPtr<UTalmerIntroSequence>(FSoftObjectPath(Sequence)) : TSoftObjectPtr<UTalmerIntroSequence>();
		Project->bShowWarning = (Run.Gates & WithWarning) != 0;
		Project->bWarningEveryStart = (Run.Gates & WarningEachStart) != 0;
		Project->bFirstLaunchSetup = (Run.Gates & WithSetup) != 0;
		// Inverted on purpose: the setting is on unless NoTitleAfterIntro is given.
		Project->bTitleScreenAfterIntro = (Run.Gates & NoTitleAfterIntro) == 0;
		Project->WarningScreenClass = Run.WarningClass;
		Project->SetupScreenClass = Run.SetupClass;
		// A single step keeps the setup short enough for the limited number of key presses in
		// WalkThroughStart().
		Project->SetupSteps = {ETalmerSetupStep::Subtitles};
		FGameTestOptions Options;
		Options.Map = Run.Map;
		ASSERT_TRUE(Game().Start(Options));
		FUITestHelpers::EnsureUI();
	}

	// The stack by kind, bottom first.
	std::string DescribeStack() const
	{
		std::string Text = "[";
		// Needs a menu subsystem. WalkThroughStart() checks for one before it calls this and
		// reports "no menu" otherwise.
		for (const UTalmerScreen* Screen : Menu()->GetScreens())
		{
			// A length above 1 means that a name already follows the bracket, so a plus sign is
			// due: one screen gives "[title]", two give "[title+main menu]", and an empty stack
			// gives "[]".
			Text += (Text.size() > 1 ? "+" : "") + Kind(Screen);
		}
		return Text + "]";
	}

	// Plays through the start as a player does: skips the intro, reads the warning and confirms
	// it, walks through the setup, and stops at the first screen that is none of those. Every
	// screen met must stand alone on the stack; anything else ends the walk with the whole stack.
	std::vector<std::string> WalkThroughStart()
	{
		std::vector<std::string> Seen;
		// The longest chain expected has four screens. Six stages leave room for a wrong extra one
		// and still end a walk whose screens never lead on.
		for (int32 Stage = 0; Stage < 6; ++Stage)
		{
			// Gives the last key press time to take effect and the next screen time to open before
			// the stack is read.
			TickFrames(3);
			UTalmerMenuSubsystem* Subsystem = Menu();
			if (!Subsystem || Subsystem->GetScreens().Num() != 1)
			{
				Seen.push_back(Subsystem ? DescribeStack() : "no menu");
				break;
			}
			UTalmerScreen* Top = Subsystem->GetTopScreen();
			Seen.push_back(Kind(Top));
			if (Seen.back() == "intro")
			{
				Tap(EKeys::Escape);
			}
			else if (Seen.back() == "warning")
			{
				// Pressed too early on purpose: the warning must still be on top two frames later.
				// The second press, after the minimum time, is the one that confirms it.
				Tap(EKeys::Enter);
				TickFrames(2);
				EXPECT_EQ(Subsystem->GetTopScreen(), Top) << "the warning waits its minimum time before a key counts";
				TickSeconds(GetDefault<UTalmerProjectSettings>()->WarningMinSeconds);
				Tap(EKeys::Enter);
			}
			else if (Seen.back() == "setup")
			{
				// Presses until the setup gives way, eight times at most. A setup that stays is
				// met again in the next stage, so "setup" appears twice and the comparison fails
				// instead of hanging.
				for (int32 Press = 0; Press < 8 && Subsystem->GetTopScreen() == Top; ++Press)
				{
					Tap(EKeys::F);
					TickFrames(2);
				}
			}
			else
			{
				// The title, the main menu, a notice or an unknown screen ends the walk, with its
				// name already recorded.
				break;
			}
		}
		return Seen;
	}

	// The project's start as the test found it.
	struct FSavedProject
	{
		// The order of these fields is the order in which SetUp fills them.
		TSoftObjectPtr<UTalmerIntroSequence> IntroSequence;
		bool bShowWarning = false;
		bool bWarningEveryStart = false;
		bool bFirstLaunchSetup = false;
		bool bTitleScreenAfterIntro = false;
		bool bShowTitleScreenOnce = false;
		TSoftClassPtr<UTalmerWarningScreen> WarningScreenClass;
		TSoftClassPtr<UTalmerSetupScreen> SetupScreenClass;
		TArray<ETalmerSetupStep> SetupSteps;
	} Saved;
};

TEST_F(FTalmerStartGateTest, TheStartGatesFollowTheSwitchesAndTheRememberedFlags)
{
	struct FCase
	{
		const char* What;
		FRun Run;
		std::vector<std::string> Expected;
	};
	// The form in which Start() writes flags to the settings file, one Id=Value pair per line.
	const TCHAR* const AllSeen = TEXT("Talmer.IntroSeen=1\nTalmer.WarningSeen=1\nTalmer.SetupDone=1\n");
	// Rows that differ in one point show each rule. A remembered intro is skipped only with
	// IntroOnce; without it, the intro plays again. A warning stored as 0.4 does not count as
	// seen. TalmerForceSetup replaces the project's setup switch but not the remembered flag, so
	// with SetupDone=1 the title comes straight away, and TalmerSkipSetup wins over it. Asked for
	// the main menu, a start with an intro still ends at the title unless NoTitleAfterIntro is
	// set.
	const FCase Cases[] = {
		{"a first start with every gate", {TEXT(""), TEXT(""), WithIntro | WithWarning | WithSetup}, {"intro", "warning", "setup", "title"}},
		{"every gate remembered", {TEXT(""), AllSeen, WithIntro | IntroOnce | WithWarning | WithSetup}, {"title"}},
		{"every gate remembered, the warning on every start", {TEXT(""), AllSeen, WithIntro | IntroOnce | WithWarning | WarningEachStart | WithSetup}, {"warning", "title"}},
		{"an intro seen that plays on every start", {TEXT(""), TEXT("Talmer.IntroSeen=1"), WithIntro}, {"intro", "title"}},
		{"a warning seen without every start", {TEXT(""), TEXT("Talmer.WarningSeen=1"), WithWarning}, {"title"}},
		{"a warning half seen", {TEXT(""), TEXT("Talmer.WarningSeen=0.4"), WithWarning}, {"warning", "title"}},
		{"TalmerSkipIntro", {TEXT("-TalmerSkipIntro"), TEXT(""), WithIntro | WithWarning | WithSetup}, {"warning", "setup", "title"}},
		{"TalmerSkipWarning", {TEXT("-TalmerSkipWarning"), TEXT(""), WithIntro | WithWarning | WarningEachStart | WithSetup}, {"intro", "setup", "title"}},
		{"TalmerSkipSetup", {TEXT("-TalmerSkipSetup"), TEXT(""), WithIntro | WithWarning | WithSetup}, {"intro", "warning", "title"}},
		{"TalmerForceSetup without the project's setup", {TEXT("-TalmerForceSetup"), TEXT(""), 0}, {"setup", "title"}},
		{"TalmerForceSetup with the setup done", {TEXT("-TalmerForceSetup"), TEXT("Talmer.SetupDone=1"), 0}, {"title"}},
		{"TalmerSkipSetup over TalmerForceSetup", {TEXT("-TalmerForceSetup -TalmerSkipSetup"), TEXT(""), WithSetup}, {"title"}},
		{"every skip switch", {TEXT("-TalmerSkipIntro -TalmerSkipWarning -TalmerSkipSetup"), TEXT(""), WithIntro | WithWarning | WarningEachStart | WithSetup}, {"title"}},
		{"the main menu asked for, the title after the intro", {TEXT(""), TEXT(""), WithIntro, MainMenuMap}, {"intro", "title"}},
		{"the main menu asked for, no title after the intro", {TEXT(""), TEXT(""), WithIntro | NoTitleAfterIntro, MainMenuMap}, {"intro", "main menu"}},
		{"the main menu asked for after warning and setup", {TEXT(""), TEXT(""), WithWarning | WithSetup, MainMenuMap}, {"warning", "setup", "main menu"}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Start(Case.Run);
		// Without a running game the walk would have no menu to read, so the remaining cases are
		// given up too.
		if (HasFatalFailure())
		{
			return;
		}
		const std::vector<std::string> Seen = WalkThroughStart();
		EXPECT_EQ(Seen, Case.Expected);
		// What the player went through is remembered for the next start.
		UTalmerSettingsSubsystem* Stored = Settings();
		ASSERT_NE(Stored, nullptr);
		// Flags are checked only for gates that were really met; for a gate that was skipped, the
		// table makes no claim about what is stored.
		auto Met = [&Seen](const char* Gate)
		{
			return std::find(Seen.begin(), Seen.end(), Gate) != Seen.end();
		};
		if (Met("intro"))
		{
			EXPECT_EQ(Stored->GetValue(IntroSeen, 0.f), 1.f);
		}
		if (Met("warning"))
		{
			// Holds for the half-seen case too: the stored 0.4 has become a full 1 once the
			// warning is confirmed.
			EXPECT_EQ(Stored->GetValue(TalmerSettingIds::WarningSeen, 0.f), 1.f);
		}
		if (Met("setup"))
		{
			EXPECT_EQ(Stored->GetValue(TalmerSettingIds::SetupDone, 0.f), 1.f);
		}
	}
}

TEST_F(FTalmerStartGateTest, TheNextStartRemembersWhatThePlayerWentThrough)
{
	// IntroOnce is needed here, since an intro without it would come back on the second start even
	// though it is remembered.
	const uint32 Gates = WithIntro | IntroOnce | WithWarning | WithSetup;
	Start({TEXT(""), TEXT(""), Gates});
	ASSERT_FALSE(HasFatalFailure());
	EXPECT_EQ(WalkThroughStart(), (std::vector<std::string>{"intro", "warning", "setup", "title"}));

	FRun Again{TEXT(""), TEXT(""), Gates};
	// The second start has no remembered lines of its own, so the flags it finds are those the
	// first walk left on the disk.
	Again.bKeepDisk = true;
	Start(Again);
	ASSERT_FALSE(HasFatalFailure());
	EXPECT_EQ(WalkThroughStart(), (std::vector<std::string>{"title"}));

	// Same disk, one more bit: the warning returns although it is remembered, while intro and
	// setup stay away.
	Again.Gates |= WarningEachStart;
	Start(Again);
	ASSERT_FALSE(HasFatalFailure());
	EXPECT_EQ(WalkThroughStart(), (std::vector<std::string>{"warning", "title"}));
}

TEST_F(FTalmerStartGateTest, TheTitleScreenShowsOnceASession)
{
	// Uses the game that the fixture itself started, without Start(), so the project's own
	// settings apply and no gate stands before the title.
	ASSERT_EQ(DescribeStack(), "[title]");
	// The key is pressed after the title's minimum visible time, so that it counts.
	TickSeconds(GetDefault<UTalmerTitleScreen>()->MinVisibleSeconds);
	Tap(EKeys::SpaceBar);
	TickFrames(3);
	EXPECT_EQ(DescribeStack(), "[main menu]") << "any key leads on from the title screen";

	// Back in the menu level in the same run: straight to the main menu.
	UGameplayStatics::OpenLevel(GetPlayerController(), FName(TitleMap));
	// OpenLevel only asks for the change of level, so the game has to tick until the new map is
	// there before the stack means anything.
	ASSERT_TRUE(Game().TickUntilMapIs(TitleMap));
	TickFrames(3);
	EXPECT_EQ(DescribeStack(), "[main menu]");

	// Changed in the middle of the session: the next arrival in the level must follow the new
	// value, even though the title has been shown already. TearDown puts the setting back.
	GetMutableDefault<UTalmerProjectSettings>()->bShowTitleScreenOnce = false;
	UGameplayStatics::OpenLevel(GetPlayerController(), FName(TitleMap));
	ASSERT_TRUE(Game().TickUntilMapIs(TitleMap));
	TickFrames(3);
	EXPECT_EQ(DescribeStack(), "[title]");
}

TEST_F(FTalmerStartGateTest, AGateClassOfAnotherKindEndsTheChainThere)
{
	// The project's own notice in place of the warning: nothing is opened over it, not even later.
	FRun Notice{TEXT(""), TEXT(""), WithWarning | WithSetup};
	// Derives from UTalmerScreen but not from the warning screen, which is the case under test.
	Notice.WarningClass = UTalmerGateNoticeScreen::StaticClass();
	Start(Notice);
	ASSERT_FALSE(HasFatalFailure());
	// The walk stops at the notice because it is none of the gates it can pass, so the setup,
	// though due, must not show up.
	EXPECT_EQ(WalkThroughStart(), (std::vector<std::string>{"notice"}));
	// Time passes without input, to catch a gate that would open over the notice later.
	TickSeconds(3.0);
	EXPECT_EQ(DescribeStack(), "[notice]");
	// When the notice leads on by itself, the gates still due follow.
	Menu()->ShowTitleScreen();
	// Asking for the title resumes the chain: the setup, still due, comes first, and the notice is
	// not shown again.
	EXPECT_EQ(WalkThroughStart(), (std::vector<std::string>{"setup", "title"}));

	// A setup class of another kind is not taken: the plugin's setup screen leads on.
	FRun OtherSetup{TEXT(""), TEXT(""), WithSetup};
	OtherSetup.SetupClass = UTalmerGateNoticeScreen::StaticClass();
	Start(OtherSetup);
	ASSERT_FALSE(HasFatalFailure());
	// Unlike the warning's class, the foreign class is passed over here, and the walk meets the
	// usual setup screen.
	EXPECT_EQ(WalkThroughStart(), (std::vector<std::string>{"setup", "title"}));
}

// The start gate, the intro screen and each key pressed during the intro ask for the sequence;
// a sequence found is read from disk once per setting, a collection in between included, while a
// read that gave nothing is tried again, so an intro that could not be read once is not lost for
// the rest of the session.
TEST_F(FTalmerStartGateTest, TheProjectsIntroIsReadOncePerSettingAndAgainAfterAFailedRead)
{
	// Kept for two uses: the counting loader passes its reads on to it, and it is put back at the
	// end.
	const TFunction<UObject*(const FSoftObjectPath&)> Loader = GetSoftObjectLoader();
	ASSERT_TRUE(Loader);
	TArray<FString> Reads;
	bool bDiskFails = false;
	SetSoftObjectLoader([&Reads, &bDiskFails, Loader](const FSoftObjectPath& Path) -> UObject*
						{
							// Recorded before the outcome is decided, so failed reads are counted
							// as well.
							Reads.Add(Path.ToString());
							return bDiskFails ? nullptr : Loader(Path); });
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	const FString Intro(TEXT("/Game/Intro/DA_Intro.DA_Intro"));
	const FString Missing(TEXT("/Game/Intro/DA_Gone.DA_Gone"));

	Project->IntroSequence = TSoftObjectPtr<UTalmerIntroSequence>(FSoftObjectPath(Intro));
	bDiskFails = true;
	EXPECT_EQ(UTalmerIntroSequence::Get(), nullptr);
	bDiskFails = false;
	UTalmerIntroSequence* First = UTalmerIntroSequence::Get();
	ASSERT_NE(First, nullptr) << "the read that failed is tried again";
	EXPECT_EQ(First->Steps.Num(), 1);
	// A soft pointer keeps nothing alive. Without a strong reference elsewhere the sequence could
	// be collected here, and the next Get() would have to read it again.
	CollectGarbage();
	EXPECT_EQ(UTalmerIntroSequence::Get(), First) << "the sequence in use outlives a collection";
	EXPECT_EQ(UTalmerIntroSequence::Get(), First);
	// Four calls to Get(), two reads: the failed one and the successful one. The two calls after
	// the collection add none.
	EXPECT_EQ(Reads, TArray<FString>({Intro, Intro}));

	Reads.Reset();
	// Pointing the setting at another asset must end the use of the sequence found before, or
	// Get() would still return it.
	Project->IntroSequence = TSoftObjectPtr<UTalmerIntroSequence>(FSoftObjectPath(Missing));
	EXPECT_EQ(UTalmerIntroSequence::Get(), nullptr);
	EXPECT_EQ(UTalmerIntroSequence::Get(), nullptr);
	// Two calls, two reads: an asset that cannot be found is asked for each time, since a failure
	// is not remembered.
	EXPECT_EQ(Reads, TArray<FString>({Missing, Missing}));

	Reads.Reset();
	Project->IntroSequence.Reset();
	EXPECT_EQ(UTalmerIntroSequence::Get(), nullptr);
	EXPECT_EQ(UTalmerIntroSequence::Get(), nullptr);
	EXPECT_TRUE(Reads.IsEmpty()) << "no intro set reads nothing";
	// The counting loader refers to locals of this test, so the former loader takes over again
	// before they go out of scope.
	SetSoftObjectLoader(Loader);
}

TEST_F(FTalmerStartGateTest, AnIntroPlayedOnRequestClosesTheMenusAndEndsInAStartScreen)
{
	struct FCase
	{
		const char* What;
		uint32 Gates;
		std::string Expected;
	};
	const FCase Cases[] = {
		{"the title after an intro", WithIntro, "[title]"},
		{"no title after an intro", WithIntro | NoTitleAfterIntro, "[main menu]"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		// The switch keeps the intro out of the start although a sequence is set, so the walk goes
		// straight to the title. PlayIntro() must play the sequence regardless of the switch.
		Start({TEXT("-TalmerSkipIntro"), TEXT(""), Case.Gates});
		ASSERT_FALSE(HasFatalFailure());
		EXPECT_EQ(WalkThroughStart(), (std::vector<std::string>{"title"}));
		// A second screen on the stack shows that PlayIntro() clears all of it and not just the
		// top.
		Menu()->PushScreen(UTalmerStackTestScreen::StaticClass());
		ASSERT_EQ(Menu()->GetScreens().Num(), 2);

		ASSERT_NE(Menu()->PlayIntro(), nullptr);
		EXPECT_EQ(DescribeStack(), "[intro]");
		EXPECT_TRUE(Menu()->IsIntroPlaying());
		EXPECT_FALSE(Menu()->IsMenuMusicPlaying());
		TickFrames(3);
		Tap(EKeys::Escape);
		TickFrames(3);
		EXPECT_FALSE(Menu()->IsIntroPlaying());
		// In the first case the title comes up again although the walk has already met it in this
		// session.
		EXPECT_EQ(DescribeStack(), Case.Expected);
	}
}

class FTalmerPauseMenuTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	UTalmerMenuSubsystem* Menu() const
	{
		return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController());
	}

	// A pause key pressed and let go in play; whether it left the pause menu open.
	bool PausePressOpensMenu(const FKey& Key = EKeys::Escape)
	{
		Tap(Key);
		// Both frames come after the release, so the result reflects the complete key press.
		// Pressed on an open pause menu, the same key closes it and the answer is false.
		TickFrames(2);
		return Menu()->IsPauseMenuOpen();
	}

	// An actor of the level with a menu component of its own, as a level designer would add one.
	AActor* SpawnMenuActor(bool bEnablePauseMenu)
	{
		AActor* Actor = GetWorld()->SpawnActor(AActor::StaticClass());
		UTalmerMenuComponent* Component = NewObject<UTalmerMenuComponent>(Actor);
		// Set before the component is registered, so the value is in place when the component
		// starts up and its wish is counted.
		Component->bEnablePauseMenu = bEnablePauseMenu;
		Component->RegisterComponent();
		TickFrames(1);
		return Actor;
	}
};

TEST_F(FTalmerPauseMenuTest, ThePauseKeysOpenThePauseMenuOnlyWhileItIsEnabled)
{
	ASSERT_NE(Menu(), nullptr);
	TickFrames(2);
	EXPECT_TRUE(Menu()->IsPauseMenuEnabled()) << "the gameplay level's menu component enables it";

	EXPECT_TRUE(PausePressOpensMenu());
	EXPECT_TRUE(Menu()->GetTopScreen()->IsA(UTalmerPauseMenu::StaticClass()));
	EXPECT_EQ(Menu()->GetScreens().Num(), 1);
	// On the pause menu the pause key goes back to the game.
	EXPECT_FALSE(PausePressOpensMenu());
	// The menu may still be in its closing transition, so a second passes before it must count as
	// gone.
	TickSeconds(1.0);
	EXPECT_FALSE(Menu()->IsMenuOpen());

	EXPECT_TRUE(PausePressOpensMenu(EKeys::Gamepad_Special_Right));
	Menu()->ClosePauseMenu();
	TickSeconds(1.0);

	// The level's component accounts for a count of one, so a single lowering disables the pause
	// menu and the single raise below enables it again.
	Menu()->SetPauseMenuEnabled(false);
	EXPECT_FALSE(PausePressOpensMenu()) << "disabled, the pause key belongs to the game";
	EXPECT_FALSE(Menu()->IsMenuOpen());
	Menu()->SetPauseMenuEnabled(true);
	EXPECT_TRUE(PausePressOpensMenu());
}

TEST_F(FTalmerPauseMenuTest, TheEnableCountFollowsComponentsAndScriptsAndNeverGoesBelowZero)
{
	TickFrames(2);
	// Looked up by component, as the test needs the level's own actor in order to destroy it
	// later.
	AActor* Level = nullptr;
	for (FActorIterator It(GetWorld()); It; ++It)
	{
		if (It->FindComponentByClass<UTalmerMenuComponent>())
		{
			Level = *It;
		}
	}
	ASSERT_NE(Level, nullptr) << "the gameplay level carries a menu component";
	EXPECT_EQ(Level->FindComponentByClass<UTalmerMenuComponent>()->GetMenu(), Menu());

	AActor* Second = SpawnMenuActor(true);
	AActor* Silent = SpawnMenuActor(false);
	// The level's component and Second count one each; Silent does not want the pause menu and
	// adds nothing.
	EXPECT_EQ(Menu()->GetPauseMenuEnableCount(), 2);
	// Takes the count from 2 to 1, so the pause menu stays enabled.
	Menu()->SetPauseMenuEnabled(false);
	EXPECT_TRUE(Menu()->IsPauseMenuEnabled()) << "one component still wants it";

	// Second takes its one back and the count reaches 0. Silent never added anything, so its end
	// must not lower the count.
	Second->Destroy();
	Silent->Destroy();
	TickFrames(1);
	EXPECT_FALSE(PausePressOpensMenu());
	// The level's component withdraws from a count that is already 0. Together with the two calls
	// below that makes three lowerings, which without the floor would give -3, and one raise would
	// not be enough to enable the menu.
	Level->Destroy();
	TickFrames(1);
	Menu()->SetPauseMenuEnabled(false);
	Menu()->SetPauseMenuEnabled(false);
	EXPECT_EQ(Menu()->GetPauseMenuEnableCount(), 0);
	// A single raise is enough again: the lowering above left no debt behind.
	Menu()->SetPauseMenuEnabled(true);
	EXPECT_TRUE(PausePressOpensMenu());
}

TEST_F(FTalmerPauseMenuTest, OnePauseMenuAtATimeAndClosingItTakesTheScreensAboveAlong)
{
	UTalmerScreen* Pause = Menu()->OpenPauseMenu();
	ASSERT_NE(Pause, nullptr);
	// A second request is refused with null and leaves the open pause menu as the one screen on
	// the stack.
	EXPECT_EQ(Menu()->OpenPauseMenu(), nullptr);
	EXPECT_EQ(Menu()->GetScreens().Num(), 1);

	// Puts a screen over the pause menu, so closing the pause menu has to remove something that
	// lies above it.
	ASSERT_NE(Menu()->PushScreen(UTalmerStackTestScreen::StaticClass()), nullptr);
	Menu()->ClosePauseMenu();
	EXPECT_FALSE(Menu()->IsMenuOpen());

	// The toggles are checked without ticks: opening and closing show in IsPauseMenuOpen() as soon
	// as the call returns.
	Menu()->TogglePauseMenu();
	EXPECT_TRUE(Menu()->IsPauseMenuOpen());
	Menu()->TogglePauseMenu();
	EXPECT_FALSE(Menu()->IsPauseMenuOpen());
}
