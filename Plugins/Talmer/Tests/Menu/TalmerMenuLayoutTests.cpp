// Which menu layout is in force: the project's asset when it loads as one, else the built-in lists.
#include "Frontend/TalmerMenuEntry.h"
#include "Frontend/TalmerMenuLayout.h"
#include "GameTestEngine.h"
#include "TalmerProjectSettings.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// A relabelled entry, an entry whose action has no text of its own, and one written with an id
	// alone, as a fresh entry in the editor; the pause menu emptied.
	const TCHAR* const ShortLayout = TEXT(
		"[Asset]\n"
		"Class=/Script/Talmer.TalmerMenuLayout\n"
		"MainMenu=((Id=PlayButton,Label=\"Play\",Action=NewGame),(Id=Arena,Action=OpenLevel,Level=/Game/Maps/Arena.Arena,bConfirm=True),(Id=Extra))\n"
		"PauseMenu=()\n");

	const TCHAR* const QuitOnlyLayout = TEXT(
		"[Asset]\n"
		"Class=/Script/Talmer.TalmerMenuLayout\n"
		"MainMenu=((Id=LeaveButton,Action=Quit))\n");

	// "Id Label" for each entry.
	std::vector<std::string> Shown(const TArray<FTalmerMenuEntry>& Entries)
	{
		std::vector<std::string> Result;
		for (const FTalmerMenuEntry& Entry : Entries)
		{
			Result.push_back(Entry.Id.ToString().ToUtf8() + " " + TalmerUI::GetEntryLabel(Entry).ToString().ToUtf8());
		}
		return Result;
	}

	const std::vector<std::string> BuiltInMain = {"ContinueButton Continue", "NewGameButton New Game", "LoadButton Load Game", "MultiplayerButton Multiplayer",
												  "NewsButton News", "SettingsButton Settings", "CreditsButton Credits", "QuitButton Quit Game"};
	const std::vector<std::string> BuiltInPause = {"ResumeButton Resume", "SettingsButton Settings", "ControlsButton Controls", "SaveButton Save Game",
												   "LoadButton Load Game", "MainMenuButton Main Menu", "QuitButton Quit Game"};
}

class FTalmerMenuLayoutTest : public FTalmerGameTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ProjectFiles.Add(TEXT("Content/Menus/DA_Short.uasset"), ShortLayout);
		Options.ProjectFiles.Add(TEXT("Content/Menus/DA_QuitOnly.uasset"), QuitOnlyLayout);
	}

	void ConfigureGame(FGameTestOptions& Options) override
	{
		// With a map, so the plugin's content (its default layout) is mounted.
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	static void SetLayoutPath(const TCHAR* Path)
	{
		GetMutableDefault<UTalmerProjectSettings>()->MenuLayout = TSoftObjectPtr<UTalmerMenuLayout>(FSoftObjectPath(Path));
	}
};

TEST_F(FTalmerMenuLayoutTest, WithoutALayoutTheBuiltInEntriesShowTheirActionsTexts)
{
	SetLayoutPath(TEXT(""));
	UTalmerMenuLayout* Layout = UTalmerMenuLayout::Get();
	ASSERT_EQ(Layout, GetMutableDefault<UTalmerMenuLayout>());
	EXPECT_EQ(Shown(Layout->MainMenu), BuiltInMain);
	EXPECT_EQ(Shown(Layout->PauseMenu), BuiltInPause);

	// Built from an id and an action alone: everything else as a new entry has it, so the menus
	// hide every built-in entry they find unavailable.
	for (const TArray<FTalmerMenuEntry>* List : {&Layout->MainMenu, &Layout->PauseMenu})
	{
		for (const FTalmerMenuEntry& Entry : *List)
		{
			SCOPED_TRACE(Entry.Id.ToString().ToUtf8());
			EXPECT_TRUE(Entry.Label.IsEmpty());
			EXPECT_TRUE(Entry.Level.IsNull());
			EXPECT_TRUE(Entry.LevelOptions.IsEmpty());
			EXPECT_TRUE(Entry.Screen.IsNull());
			EXPECT_TRUE(Entry.EventName.IsNone());
			EXPECT_FALSE(Entry.bConfirm);
			EXPECT_TRUE(Entry.bHideWhenUnavailable);
			EXPECT_FALSE(Entry.bLocked);
			EXPECT_TRUE(Entry.LockedReason.IsEmpty());
		}
	}
	const std::vector<ETalmerEntryAction> MainActions = {ETalmerEntryAction::Continue, ETalmerEntryAction::NewGame, ETalmerEntryAction::LoadGame, ETalmerEntryAction::Multiplayer,
														 ETalmerEntryAction::News, ETalmerEntryAction::Settings, ETalmerEntryAction::Credits, ETalmerEntryAction::Quit};
	const std::vector<ETalmerEntryAction> PauseActions = {ETalmerEntryAction::Resume, ETalmerEntryAction::Settings, ETalmerEntryAction::InputGuide, ETalmerEntryAction::SaveGame,
														  ETalmerEntryAction::LoadGame, ETalmerEntryAction::MainMenu, ETalmerEntryAction::Quit};
	std::vector<ETalmerEntryAction> Main, Pause;
	for (const FTalmerMenuEntry& Entry : Layout->MainMenu)
	{
		Main.push_back(Entry.Action);
	}
	for (const FTalmerMenuEntry& Entry : Layout->PauseMenu)
	{
		Pause.push_back(Entry.Action);
	}
	EXPECT_EQ(Main, MainActions);
	EXPECT_EQ(Pause, PauseActions);

	// The plugin's own layout, the project default, is an asset that starts from the same lists.
	SetLayoutPath(TEXT("/Talmer/Menus/DA_Talmer_Menus.DA_Talmer_Menus"));
	UTalmerMenuLayout* Shipped = UTalmerMenuLayout::Get();
	ASSERT_NE(Shipped, Layout);
	EXPECT_EQ(Shipped->GetName(), TEXT("DA_Talmer_Menus"));
	EXPECT_EQ(Shown(Shipped->MainMenu), BuiltInMain);
	EXPECT_EQ(Shown(Shipped->PauseMenu), BuiltInPause);
}

TEST_F(FTalmerMenuLayoutTest, TheProjectLayoutReplacesTheBuiltInListsWhole)
{
	SetLayoutPath(TEXT("/Game/Menus/DA_Short.DA_Short"));
	UTalmerMenuLayout* Layout = UTalmerMenuLayout::Get();
	ASSERT_NE(Layout, GetMutableDefault<UTalmerMenuLayout>());
	EXPECT_EQ(Shown(Layout->MainMenu), (std::vector<std::string>{"PlayButton Play", "Arena Arena", "Extra Settings"}));
	// An emptied list stays empty: nothing built in is merged in.
	EXPECT_TRUE(Layout->PauseMenu.IsEmpty());
	ASSERT_EQ(Layout->MainMenu.Num(), 3);
	EXPECT_EQ(Layout->MainMenu[1].Level.ToSoftObjectPath().ToString(), TEXT("/Game/Maps/Arena.Arena"));
	EXPECT_TRUE(Layout->MainMenu[1].bConfirm);
	EXPECT_EQ(Layout->MainMenu[2].Action, ETalmerEntryAction::Settings);
	EXPECT_TRUE(Layout->MainMenu[2].bHideWhenUnavailable);

	// Kept while the setting names it, through collections.
	CollectGarbage();
	EXPECT_EQ(UTalmerMenuLayout::Get(), Layout);

	// A list the asset does not set keeps the built-in one, as a new asset starts with it.
	SetLayoutPath(TEXT("/Game/Menus/DA_QuitOnly.DA_QuitOnly"));
	UTalmerMenuLayout* QuitOnly = UTalmerMenuLayout::Get();
	EXPECT_EQ(Shown(QuitOnly->MainMenu), (std::vector<std::string>{"LeaveButton Quit Game"}));
	EXPECT_EQ(Shown(QuitOnly->PauseMenu), BuiltInPause);
}

TEST_F(FTalmerMenuLayoutTest, ALayoutThatDoesNotLoadAsOneGivesTheBuiltInLists)
{
	UTalmerMenuLayout* BuiltIn = GetMutableDefault<UTalmerMenuLayout>();
	const TCHAR* const Paths[] = {
		TEXT("/Game/Menus/DA_Missing.DA_Missing"),
		// An asset of another class.
		TEXT("/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style"),
		TEXT(""),
	};
	for (const TCHAR* Path : Paths)
	{
		SCOPED_TRACE(FString(Path).ToUtf8());
		SetLayoutPath(TEXT("/Game/Menus/DA_Short.DA_Short"));
		ASSERT_NE(UTalmerMenuLayout::Get(), BuiltIn);
		// Changed at run time: the next call follows the setting.
		SetLayoutPath(Path);
		EXPECT_EQ(UTalmerMenuLayout::Get(), BuiltIn);
		EXPECT_EQ(Shown(UTalmerMenuLayout::Get()->MainMenu), BuiltInMain);
	}
}

TEST_F(FTalmerMenuLayoutTest, APathThatFailedToLoadIsTriedAgain)
{
	SetLayoutPath(TEXT("/Game/Menus/DA_Later.DA_Later"));
	EXPECT_EQ(UTalmerMenuLayout::Get(), GetMutableDefault<UTalmerMenuLayout>());

	// The asset arrives (a content mount, a download) while the setting stays the same.
	ASSERT_TRUE(Engine().WriteProjectFile(TEXT("Content/Menus/DA_Later.uasset"), QuitOnlyLayout));
	UTalmerMenuLayout* Layout = UTalmerMenuLayout::Get();
	ASSERT_NE(Layout, GetMutableDefault<UTalmerMenuLayout>());
	EXPECT_EQ(Shown(Layout->MainMenu), (std::vector<std::string>{"LeaveButton Quit Game"}));
}
