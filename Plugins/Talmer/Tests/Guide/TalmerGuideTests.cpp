// The guide in docs/ followed as a game developer would: each file a page asks for is taken from
// the page itself (its code blocks marked `file=...`), laid into a project, and the game is played
// to see that it does what the page says. So a page that goes stale fails here.
#include "Components/TextBlock.h"
#include "Frontend/TalmerEntryMenu.h"
#include "GameTestEngine.h"
#include "Guide/MyDifficultyScreen.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Settings/Rows/TalmerLanguageSetting.h"
#include "Settings/Rows/TalmerSettingsLayout.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Rows/TalmerValueSetting.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
	const std::filesystem::path TestsDir = std::filesystem::path(TALMER_TEST_REFERENCE_DIR).parent_path();
	const std::filesystem::path RepositoryDir = TestsDir.parent_path().parent_path().parent_path();

	std::string ReadFile(const std::filesystem::path& Path)
	{
		std::ifstream File(Path, std::ios::binary);
		return std::string((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
	}

	// The page's code blocks marked `file=<path>`, by path, with the block's own indentation (a
	// block inside a list item) taken off every line.
	std::map<std::string, std::string> PageFiles(const char* Page)
	{
		std::map<std::string, std::string> Files;
		std::istringstream Lines(ReadFile(RepositoryDir / "docs" / Page));
		std::string Line, Path, Indent, Body;
		bool bInBlock = false;
		while (std::getline(Lines, Line))
		{
			const size_t Fence = Line.find("```");
			if (!bInBlock && Fence != std::string::npos && Line.find(" file=", Fence) != std::string::npos)
			{
				bInBlock = true;
				Indent = Line.substr(0, Fence);
				Path = Line.substr(Line.find(" file=", Fence) + 6);
				Body.clear();
			}
			else if (bInBlock && Line.rfind(Indent + "```", 0) == 0)
			{
				bInBlock = false;
				Files[Path] = Body;
			}
			else if (bInBlock)
			{
				Body += (Line.rfind(Indent, 0) == 0 ? Line.substr(Indent.size()) : Line) + "\n";
			}
		}
		return Files;
	}

	// The pages name the game's module MyGame; the worked screen lives in this test program.
	FString AsTestProjectFile(std::string Text)
	{
		const std::string From = "/Script/MyGame.", To = "/Script/TalmerTests.";
		for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
		{
			Text.replace(At, From.size(), To);
		}
		return FString(UTF8_TO_TCHAR(Text.c_str()));
	}

	// Lays every file of the pages into the project: project settings as ini text, the rest as files.
	void LayPages(FTestEngineOptions& Options, std::initializer_list<const char*> Pages)
	{
		FString GameIni;
		for (const char* Page : Pages)
		{
			for (const auto& [Path, Text] : PageFiles(Page))
			{
				if (Path == "Config/DefaultGame.ini")
				{
					GameIni += AsTestProjectFile(Text);
				}
				else
				{
					Options.ProjectFiles.Add(FString(UTF8_TO_TCHAR(Path.c_str())), AsTestProjectFile(Text));
				}
			}
		}
		Options.ProjectIni.Add(TEXT("Game"), GameIni);
	}

	FName FocusedName()
	{
		const UWidget* Focused = FUITestHelpers::GetFocusedWidget();
		return Focused ? Focused->GetFName() : NAME_None;
	}
}

TEST(TalmerGuide, ThePagesShowTheCodeThatIsBuilt)
{
	const std::map<std::string, std::string> Screen = PageFiles("writing-a-screen.md");
	ASSERT_EQ(Screen.count("MyGame/Public/MyDifficultyScreen.h"), 1u);
	ASSERT_EQ(Screen.count("MyGame/Private/MyDifficultyScreen.cpp"), 1u);
	EXPECT_EQ(Screen.at("MyGame/Public/MyDifficultyScreen.h"), ReadFile(TestsDir / "Guide/MyDifficultyScreen.h"));
	EXPECT_EQ(Screen.at("MyGame/Private/MyDifficultyScreen.cpp"), ReadFile(TestsDir / "Guide/MyDifficultyScreen.cpp"));

	const std::map<std::string, std::string> Saves = PageFiles("keeping-game-data-in-saves.md");
	ASSERT_EQ(Saves.count("Source/TalmerDemo/Public/MyGameSave.h"), 1u);
	EXPECT_EQ(Saves.at("Source/TalmerDemo/Public/MyGameSave.h"), ReadFile(RepositoryDir / "Source/TalmerDemo/Public/MyGameSave.h"));
}

class FTalmerGuideMenuTest : public FTalmerUITestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		LayPages(Options, {"adding-a-menu-entry.md"});
	}

	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	UTalmerMenuSubsystem* Menu() const { return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController()); }
	float Difficulty() const { return UTalmerSettingsSubsystem::Get(GetWorld())->GetValue(TalmerSettingIds::GameDifficulty, -1.f); }
};

TEST_F(FTalmerGuideMenuTest, TheNewEntryOpensTheWorkedScreenWhichChoosesTheDifficulty)
{
	UTalmerEntryMenu* MainMenu = Cast<UTalmerEntryMenu>(Menu()->ShowMainMenu());
	ASSERT_NE(MainMenu, nullptr);
	TickSeconds(0.6);
	UTalmerButton* Entry = MainMenu->GetEntryButton(TEXT("DifficultyButton"));
	ASSERT_NE(Entry, nullptr) << "the layout of the menu entry page is not in force";
	UTalmerButton* Arena = MainMenu->GetEntryButton(TEXT("ArenaButton"));
	ASSERT_NE(Arena, nullptr);
	EXPECT_TRUE(Arena->IsLocked());

	// The entry opens the screen, whose focus starts on the difficulty in force.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Entry));
	TickSeconds(0.6);
	ASSERT_TRUE(Menu()->GetTopScreen() && Menu()->GetTopScreen()->IsA<UMyDifficultyScreen>());
	EXPECT_EQ(FocusedName(), FName(TEXT("NormalButton")));
	TArray<FTalmerHint> Hints;
	Menu()->GetTopScreen()->GetHints(Hints);
	ASSERT_EQ(Hints.Num(), 3);
	EXPECT_EQ(Hints[2].Label.ToString(), TEXT("Cancel"));

	// Down and Enter choose Hard, which is kept, and the screen closes back to the menu.
	FUITestHelpers::TapKey(EKeys::Down);
	TickFrames(2);
	EXPECT_EQ(FocusedName(), FName(TEXT("HardButton")));
	FUITestHelpers::TapKey(EKeys::Enter);
	TickSeconds(0.6);
	EXPECT_FLOAT_EQ(Difficulty(), 2.f);
	EXPECT_EQ(Menu()->GetTopScreen(), MainMenu);

	// Opened again it starts on the choice; Back leaves it as it is.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Entry));
	TickSeconds(0.6);
	EXPECT_EQ(FocusedName(), FName(TEXT("HardButton")));
	FUITestHelpers::TapKey(EKeys::Up);
	FUITestHelpers::TapKey(EKeys::Escape);
	TickSeconds(0.6);
	EXPECT_EQ(Menu()->GetTopScreen(), MainMenu);
	EXPECT_FLOAT_EQ(Difficulty(), 2.f);
}

class FTalmerGuideSettingsTest : public FTalmerUITestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		LayPages(Options, {"adding-a-setting-row.md"});
	}

	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}
};

TEST_F(FTalmerGuideSettingsTest, TheNewRowShowsOnItsTabAndIsKeptWithTheOtherSettings)
{
	const UTalmerSettingsLayout* Layout = UTalmerSettingsLayout::Get();
	ASSERT_EQ(Layout->Categories.Num(), 2) << "the layout of the setting row page is not in force";
	const FTalmerSettingsCategory& Game = Layout->Categories[1];
	ASSERT_EQ(Game.Settings.Num(), 2);
	EXPECT_TRUE(Game.Settings[0] && Game.Settings[0]->IsA<UTalmerSetting_Language>());
	const UTalmerSetting_Value* AimAssist = Cast<UTalmerSetting_Value>(Game.Settings[1]);
	ASSERT_NE(AimAssist, nullptr);
	EXPECT_EQ(AimAssist->GetLabel().ToString(), TEXT("Aim Assist"));

	// The page's way of reading it, before anything is stored: the default.
	UObject* const Context = GetWorld();
	auto ReadAimAssist = [Context]()
	{
		const UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(Context);
		return Settings && Settings->GetValue(TEXT("MyGame.AimAssist"), 1.f) > 0.5f;
	};
	EXPECT_TRUE(ReadAimAssist());

	// On the settings screen's Game tab the row is there; turned off and applied, it is kept in
	// the settings file.
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController());
	UTalmerSettingsScreen* Screen = Cast<UTalmerSettingsScreen>(Menu->OpenSettings());
	ASSERT_NE(Screen, nullptr);
	TickSeconds(0.6);
	ASSERT_TRUE(Screen->SelectTabById(TEXT("Game")));
	TickFrames(2);
	bool bShown = false;
	for (const UTalmerSettingRow* Row : Screen->Rows)
	{
		bShown = bShown || (Row && Row->LabelText && Row->LabelText->GetText().ToString().Equals(TEXT("Aim Assist"), ESearchCase::IgnoreCase));
	}
	EXPECT_TRUE(bShown);
	UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(GetWorld());
	Settings->SetValue(TEXT("MyGame.AimAssist"), 0.f);
	Screen->Apply();
	EXPECT_FALSE(ReadAimAssist());
	EXPECT_NE(ReadFile(TCHAR_TO_UTF8(*Settings->GetSettingsFilePath())).find("MyGame.AimAssist=0"), std::string::npos);
}
