/*
 * Checks how config-marked properties of settings classes are filled from layered ini text and
 * written back. A test first puts ini text in place, either as in-memory overrides per layer or as
 * real files in a temporary project folder, and then asks for the class default object, whose
 * creation reads the config. The saving tests change that default object, save it, start the
 * config system again and read the values back. The config system, its overrides and the default
 * objects are global state, so the fixture resets them around each test.
 */
#include "ConfigTestTypes.h"
#include "Internationalization/TextInspector.h"
#include "Misc/ConfigCacheIni.h"
#include "UObject/ObjectConfig.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
	const TCHAR* const SettingsSection = TEXT("/Script/ConfigObjectTests.ConfigTestSettings");

	// Turns the items into UTF-8 standard strings, in the same order, so that gtest can compare
	// whole lists and print them when they differ.
	std::vector<std::string> ToStd(const TArray<FString>& Items)
	{
		std::vector<std::string> Result;
		for (const FString& Item : Items)
		{
			Result.push_back(Item.ToUtf8());
		}
		return Result;
	}
}

// The class default objects are filled when they are made, so each test drops the ones an
// earlier test made: its own are made afresh once its ini texts are in place.
class ConfigObjectTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The subclass is listed next to its parent because each class has a default object of its
		// own. Passing false asks for an existing default object without making one; making one
		// here would read config too early.
		for (UClass* Class : {UConfigTestSettings::StaticClass(), UConfigTestSubSettings::StaticClass(), UConfigTestObject::StaticClass()})
		{
			if (UObject* Default = Class->GetDefaultObject(false))
			{
				Default->MarkAsGarbage();
			}
		}
		// Marking alone does not remove the old defaults; this collection does, so the next
		// GetDefault call has to build and fill a new one.
		CollectGarbage();
		FConfigCacheIni::ClearIniOverrides();
		FConfigCacheIni::TearDownConfigSystem();
	}

	void TearDown() override
	{
		ResetObjectSystemForTests();
		FConfigCacheIni::TearDownConfigSystem();
		FConfigCacheIni::ClearIniOverrides();
		// Root is set only by MakeProjectFolder, so tests that work purely with overrides skip the
		// removal. The error_code overload keeps a failed removal from throwing out of the
		// teardown.
		if (!Root.empty())
		{
			std::error_code Error;
			std::filesystem::remove_all(Root, Error);
		}
	}

	// Must run before Write or Read, which resolve their paths against Root. The random name keeps
	// concurrent test runs out of each other's folders.
	void MakeProjectFolder()
	{
		std::random_device Random;
		Root = std::filesystem::temp_directory_path() / ("talmer-config-objects-" + std::to_string(Random()) + std::to_string(Random()));
		std::filesystem::create_directories(Root / "Config");
	}

	void Write(const std::string& Relative, const std::string& Text)
	{
		std::filesystem::create_directories((Root / Relative).parent_path());
		// Binary mode writes the line ends exactly as given. The temporary stream closes at the
		// end of this statement, so the text is in the file before the config system is started.
		std::ofstream(Root / Relative, std::ios::binary) << Text;
	}

	std::string Read(const std::string& Relative)
	{
		std::ifstream In(Root / Relative, std::ios::binary);
		// A file that cannot be opened gives an empty string. A check that some text is absent
		// would then pass, so pair it with one for text that must be present.
		return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
	}

	std::filesystem::path Root;
};

TEST_F(ConfigObjectTest, DeveloperSettingsAreFilledFromTheLayers)
{
	// Count is named here and in the User layer, and Maps here and in the Project layer, so both
	// properties show how layers combine. The Project text adds ProjectMap and removes PluginMap
	// again, which leaves one entry.
	FConfigCacheIni::SetIniOverride(GGameIni, EConfigLayer::Plugin, TEXT("[/Script/ConfigObjectTests.ConfigTestSettings]\n+Maps=/Game/PluginMap\nCount=5\n"));
	FConfigCacheIni::SetIniOverride(GGameIni, EConfigLayer::Project,
									FString("[/Script/ConfigObjectTests.ConfigTestSettings]\n"
											"bEnabled=True\n"
											"Volume=0.25\n"
											"Title=\"Hello, World\"\n"
											"Label=NSLOCTEXT(\"Settings\", \"Label\", \"Shown\")\n"
											"Mode=High\n"
											"+Maps=/Game/ProjectMap\n"
											"-Maps=/Game/PluginMap\n"
											"!Levels=ClearArray\n"
											"Music=(A=7,B=(C=3,Label=\"beat, drum\"),Mode=Low)\n"
											"+Tracks=(A=1)\n"
											"+Tracks=(A=2,S=\"two\")\n"
											"Scores=((\"alice\", 10),(\"bob\", 20))\n"
											"Style=/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style\n"
											"NotConfig=99\n"));
	// The User layer is applied over the Project and Plugin layers, so 8 wins over the plugin's 5.
	FConfigCacheIni::SetIniOverride(GGameIni, EConfigLayer::User, TEXT("[/Script/ConfigObjectTests.ConfigTestSettings]\nCount=8\n"));

	// The first GetDefault call makes the default object and fills it, so the overrides have to be
	// set before this line.
	const UConfigTestSettings* Settings = GetDefault<UConfigTestSettings>();
	ASSERT_NE(Settings, nullptr);
	EXPECT_TRUE(Settings->bEnabled);
	EXPECT_EQ(Settings->Count, 8);
	EXPECT_FLOAT_EQ(Settings->Volume, 0.25f);
	EXPECT_EQ(Settings->Title.ToUtf8(), "Hello, World");
	EXPECT_EQ(FTextInspector::GetSourceString(Settings->Label), TEXT("Shown"));
	EXPECT_EQ(FTextInspector::GetNamespace(Settings->Label).Get(FString()), TEXT("Settings"));
	EXPECT_EQ(Settings->Mode, EConfigTestMode::High);
	// Named by a layer: the constructor's list is replaced, not added to.
	EXPECT_EQ(ToStd(Settings->Maps), std::vector<std::string>{"/Game/ProjectMap"});
	// The constructor gives Levels the values 1 and 2; the "!Levels=ClearArray" line empties the
	// list without adding anything.
	EXPECT_TRUE(Settings->Levels.IsEmpty());
	// Not named by any layer: the constructor's list stays.
	EXPECT_EQ(ToStd(Settings->Untouched), std::vector<std::string>{"kept"});
	EXPECT_EQ(Settings->Music.A, 7);
	EXPECT_EQ(Settings->Music.B.C, 3);
	EXPECT_EQ(Settings->Music.B.Label.ToUtf8(), "beat, drum");
	// The Music text has no S member, so the struct's own default survives while A, B and Mode
	// change.
	EXPECT_EQ(Settings->Music.S.ToUtf8(), "struct default");
	EXPECT_EQ(Settings->Music.Mode, EConfigTestMode::Low);
	ASSERT_EQ(Settings->Tracks.Num(), 2);
	EXPECT_EQ(Settings->Tracks[1].A, 2);
	EXPECT_EQ(Settings->Tracks[1].S.ToUtf8(), "two");
	ASSERT_EQ(Settings->Scores.Num(), 2);
	EXPECT_EQ(Settings->Scores.FindRef(TEXT("bob")), 20);
	EXPECT_EQ(Settings->Style.ToSoftObjectPath().ToString(), TEXT("/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style"));
	// The section does say NotConfig=99, but the property lacks the config specifier, so the
	// constructor's 7 stays.
	EXPECT_EQ(Settings->NotConfig, 7);

	EXPECT_EQ(Settings->GetContainerName(), FName(TEXT("Project")));
	EXPECT_EQ(Settings->GetCategoryName(), FName(TEXT("Plugins")));
	EXPECT_EQ(Settings->GetSectionName(), FName(TEXT("ConfigTestSettings")));

	// New objects start from the filled default object.
	UConfigTestSettings* Instance = NewObject<UConfigTestSettings>();
	// The instance gets 8 without a load call of its own, neither the constructor's 3 nor the
	// plugin's 5.
	EXPECT_EQ(Instance->Count, 8);
}

TEST_F(ConfigObjectTest, ValuesThatDoNotReadKeepTheConstructorDefaults)
{
	// Each line fails in its own way: a word for a number, an empty value, an unknown enumerator,
	// one bad array element, an unclosed struct, a map pair without its value, and text that is no
	// object path. One failing property must not disturb the others.
	FConfigCacheIni::SetIniOverride(GGameIni, EConfigLayer::Project,
									TEXT("[/Script/ConfigObjectTests.ConfigTestSettings]\nCount=lots\nVolume=\nMode=Medium\n+Levels=1\n+Levels=x\n+Levels=3\nMusic=(A=\nScores=((\"a\"))\nStyle=not a path\n"));
	const UConfigTestSettings* Settings = GetDefault<UConfigTestSettings>();
	EXPECT_EQ(Settings->Count, 3);
	EXPECT_FLOAT_EQ(Settings->Volume, 1.0f);
	EXPECT_EQ(Settings->Mode, EConfigTestMode::Low);
	// A bad element is dropped; the good ones still replace the constructor's list.
	EXPECT_EQ(Settings->Levels, (TArray<int32>{1, 3}));
	EXPECT_EQ(Settings->Music.A, 1);
	EXPECT_TRUE(Settings->Scores.IsEmpty());
	EXPECT_TRUE(Settings->Style.IsNull());
}

TEST_F(ConfigObjectTest, SubclassReadsItsOwnSection)
{
	// Count appears in both sections with different values, so a class reading the wrong section
	// shows up as 4 in place of 11 or the reverse.
	FConfigCacheIni::SetIniOverride(GGameIni, EConfigLayer::Project,
									TEXT("[/Script/ConfigObjectTests.ConfigTestSettings]\nCount=4\n[/Script/ConfigObjectTests.ConfigTestSubSettings]\nCount=11\n+Maps=/Game/SubMap\n"));
	// The subclass names no config file itself; it inherits Game from its parent's class
	// specifier. The name comes back without a path or extension.
	EXPECT_EQ(FObjectConfig::GetConfigFilename(UConfigTestSubSettings::StaticClass()), TEXT("Game"));
	EXPECT_EQ(GetDefault<UConfigTestSubSettings>()->Count, 11);
	EXPECT_EQ(ToStd(GetDefault<UConfigTestSubSettings>()->Maps), std::vector<std::string>{"/Game/SubMap"});
	EXPECT_EQ(GetDefault<UConfigTestSettings>()->Count, 4);
}

TEST_F(ConfigObjectTest, SaveConfigWritesChangesToTheUserFile)
{
	MakeProjectFolder();
	// The project file supplies bEnabled and Title. The test then changes Title but leaves
	// bEnabled alone, so the saved file can be checked for holding only differences.
	Write("Config/DefaultGame.ini", "[/Script/ConfigObjectTests.ConfigTestSettings]\nbEnabled=True\nTitle=From project\n");
	FConfigCacheIni::InitializeConfigSystem(FConfigCacheIni::MakeDirsForProject(FString(Root.string())));

	UConfigTestSettings* Settings = GetMutableDefault<UConfigTestSettings>();
	ASSERT_TRUE(Settings->bEnabled);
	Settings->Count = 12;
	// Outer spaces, a comma and inner quotes would be lost or misread if the value were written
	// bare, so this checks quoting and escaping on the way to the file and back.
	Settings->Title = TEXT("  padded, \"quoted\"  ");
	// The repeated entry checks that saving and loading an array does not merge equal elements.
	Settings->Maps = {TEXT("/Game/A"), TEXT("/Game/A"), TEXT("/Game/B")};
	Settings->Music.A = 42;
	ASSERT_TRUE(FObjectConfig::SaveConfig(Settings));

	const std::string UserFile = Read("Saved/Config/Linux/Game.ini");
	EXPECT_NE(UserFile.find("Count=12"), std::string::npos) << UserFile;
	// Unchanged values stay with the project's file.
	EXPECT_EQ(UserFile.find("bEnabled"), std::string::npos) << UserFile;

	// A fresh read of the folders gives the saved values back.
	FConfigCacheIni::InitializeConfigSystem(FConfigCacheIni::MakeDirsForProject(FString(Root.string())));
	// A new object copies the default object, which still holds the changed values in memory. The
	// four changed properties are therefore reset first, so that their expected values can come
	// only from LoadConfig.
	UConfigTestSettings* Fresh = NewObject<UConfigTestSettings>();
	Fresh->Count = 0;
	Fresh->Title.Empty();
	Fresh->Maps.Empty();
	Fresh->Music = FConfigTestStruct();
	FObjectConfig::LoadConfig(Fresh);
	EXPECT_EQ(Fresh->Count, 12);
	EXPECT_EQ(Fresh->Title.ToUtf8(), "  padded, \"quoted\"  ");
	EXPECT_EQ(ToStd(Fresh->Maps), (std::vector<std::string>{"/Game/A", "/Game/A", "/Game/B"}));
	EXPECT_EQ(Fresh->Music.A, 42);
	EXPECT_TRUE(Fresh->bEnabled);
}

TEST_F(ConfigObjectTest, UpdateDefaultConfigFileWritesTheProjectFile)
{
	MakeProjectFolder();
	// The unrelated section must survive the rewrite, and the old Maps entry must be replaced, not
	// joined by the new one.
	Write("Config/DefaultGame.ini", "[Other]\nKeep=1\n[/Script/ConfigObjectTests.ConfigTestSettings]\n+Maps=/Game/Old\nCount=1\n");
	FConfigCacheIni::InitializeConfigSystem(FConfigCacheIni::MakeDirsForProject(FString(Root.string())));

	UConfigTestSettings* Settings = GetMutableDefault<UConfigTestSettings>();
	EXPECT_EQ(Settings->Count, 1);
	Settings->Count = 2;
	Settings->Maps = {TEXT("/Game/New")};
	ASSERT_TRUE(FObjectConfig::UpdateDefaultConfigFile(Settings));

	// Starting the config system again makes the following checks see what is in the file, not
	// what was cached before the update.
	FConfigCacheIni::InitializeConfigSystem(FConfigCacheIni::MakeDirsForProject(FString(Root.string())));
	int32 Count = 0;
	EXPECT_TRUE(GConfig->GetInt(SettingsSection, TEXT("Count"), Count, GGameIni));
	EXPECT_EQ(Count, 2);
	TArray<FString> Maps;
	GConfig->GetArray(SettingsSection, TEXT("Maps"), Maps, GGameIni);
	EXPECT_EQ(ToStd(Maps), std::vector<std::string>{"/Game/New"});
	FString Keep;
	EXPECT_TRUE(GConfig->GetString(TEXT("Other"), TEXT("Keep"), Keep, GGameIni));
	// The update goes to the project's own file; no per-user file may appear as a side effect.
	EXPECT_FALSE(std::filesystem::exists(Root / "Saved/Config/Linux/Game.ini"));
}
