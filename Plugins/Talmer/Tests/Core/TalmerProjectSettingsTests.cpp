/*
 * Checks the plugin's project settings at three levels: with no ini text, with project and user
 * ini layers applied, and from a running game. Expected values are written as ini text, read by
 * the property reader into a scratch value and compared with the live field, so one table can
 * cover numbers, lists, structs, maps and soft paths. The ini text goes into the engine options in
 * ConfigureOptions, and the tests then read the result through UTalmerProjectSettings::Get(). A
 * changed default or a renamed field must be changed in the tables here too.
 */
#include "GameTestEngine.h"
#include "Modules/ModuleManager.h"
#include "TalmerProjectSettings.h"
#include "TestEngine.h"
#include "Text/TalmerText.h"
#include "UObject/PropertyText.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
	// The std::string form is what gtest can compare with a plain literal and print readably in a
	// failure.
	std::string Utf8(const FString& Text)
	{
		return Text.ToUtf8();
	}

	// Whether the field holds what Text says, in the same text form the ini uses.
	::testing::AssertionResult FieldHolds(const UTalmerProjectSettings* Settings, const TCHAR* Field, const TCHAR* Text)
	{
		// The field is found by name at run time, so a renamed or removed field still compiles
		// here and shows up as a failed assertion instead.
		const FProperty* Property = UTalmerProjectSettings::StaticClass()->FindPropertyByName(Field);
		if (!Property)
		{
			return ::testing::AssertionFailure() << "no field " << Utf8(Field);
		}
		// Scratch storage of the property's own type, so that Identical below gets two values of
		// the same layout.
		FPropertyTempValue Expected(Property);
		// A misspelt expected value stops here with its own message, which keeps a mistake in the
		// table apart from a wrong setting.
		if (!FPropertyText::ImportText(Property, Text, Expected.Get()))
		{
			return ::testing::AssertionFailure() << "expected value of " << Utf8(Field) << " does not read: " << Utf8(Text);
		}
		const void* Actual = Property->ContainerPtrToValuePtr<void>(Settings);
		// Values are compared, not strings. The table may therefore write "15.0" for a float
		// without matching the digits or spacing that an export would give.
		if (!Property->Identical(Expected.Get(), Actual))
		{
			return ::testing::AssertionFailure() << Utf8(Field) << " is " << Utf8(FPropertyText::ExportText(Property, Actual)) << ", expected " << Utf8(Text);
		}
		return ::testing::AssertionSuccess();
	}

	// One row of an expectation table. Both pointers refer to string literals, so a row owns
	// nothing and can be copied freely.
	struct FFieldCase
	{
		const TCHAR* Field;
		const TCHAR* Text;
	};
}

using FTalmerProjectSettingsTest = FTalmerTestBase;

// Pins the constructor's defaults. Changing one on purpose means changing its row here as well.
TEST_F(FTalmerProjectSettingsTest, WithoutConfigEveryReaderSeesTheDefaults)
{
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	ASSERT_NE(Settings, nullptr);
	// The settings are read from the class default object, not from a copy. Code that edits them
	// through GetMutableDefault relies on this to have its change seen by those who call Get().
	EXPECT_EQ(Settings, GetDefault<UTalmerProjectSettings>());

	// One or more fields of every kind the class holds.
	const FFieldCase Cases[] = {
		{TEXT("GameTitle"), TEXT("\"\"")},
		{TEXT("VersionText"), TEXT("\"\"")},
		{TEXT("NewGameMap"), TEXT("/Talmer/Examples/Maps/Talmer_Gameplay.Talmer_Gameplay")},
		{TEXT("MainMenuMap"), TEXT("/Talmer/Examples/Maps/Talmer_MainMenu.Talmer_MainMenu")},
		{TEXT("Style"), TEXT("/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style")},
		{TEXT("SettingsLayout"), TEXT("/Talmer/Settings/DA_Talmer_Settings.DA_Talmer_Settings")},
		{TEXT("MenuLayout"), TEXT("/Talmer/Menus/DA_Talmer_Menus.DA_Talmer_Menus")},
		{TEXT("LoadingSettings"), TEXT("/Talmer/Loading/DA_Talmer_Loading.DA_Talmer_Loading")},
		{TEXT("IntroSequence"), TEXT("None")},
		{TEXT("TitleScreenClass"), TEXT("None")},
		{TEXT("DialogClass"), TEXT("None")},
		{TEXT("LocalJoinScreenClass"), TEXT("None")},
		{TEXT("bPoolScreens"), TEXT("False")},
		{TEXT("bShowContinue"), TEXT("True")},
		{TEXT("bShowTitleScreenOnce"), TEXT("True")},
		{TEXT("Credits"), TEXT("()")},
		{TEXT("PauseKeys"), TEXT("(Escape,Gamepad_Special_Right)")},
		{TEXT("SaveProviderClass"), TEXT("/Script/Talmer.TalmerDefaultSaveProvider")},
		{TEXT("SaveGameClass"), TEXT("/Script/Talmer.TalmerSaveGame")},
		{TEXT("SaveVersion"), TEXT("1")},
		{TEXT("MaxSaveSlots"), TEXT("12")},
		{TEXT("SettingsSlotName"), TEXT("\"TalmerSettings\"")},
		{TEXT("KeepDisplayChangesSeconds"), TEXT("15.0")},
		{TEXT("FrameRateLimits"), TEXT("(30,60,90,120,144,165,240,0)")},
		{TEXT("Languages"), TEXT("(\"en\",\"de\",\"fr\",\"es\",\"pt-BR\")")},
		{TEXT("bRegisterBuiltInTranslations"), TEXT("True")},
		{TEXT("ConflictPolicy"), TEXT("Ask")},
		{TEXT("ReservedKeys"), TEXT("(Escape,Gamepad_Special_Right,Gamepad_Special_Left)")},
		{TEXT("DropdownMinOptions"), TEXT("6")},
		{TEXT("SettingsFileName"), TEXT("\"TalmerSettings.ini\"")},
		{TEXT("Upscalers"), TEXT("((DisplayName=INVTEXT(\"NVIDIA DLSS\"),ConsoleVariables=(\"r.NGX.DLSS.Enable\")),"
								 "(DisplayName=INVTEXT(\"AMD FSR\"),ConsoleVariables=(\"r.FidelityFX.FSR4.Enabled\",\"r.FidelityFX.FSR3.Enabled\",\"r.FidelityFX.FSR2.Enabled\")),"
								 "(DisplayName=INVTEXT(\"Intel XeSS\"),ConsoleVariables=(\"r.XeSS.Enabled\")))")},
		{TEXT("FrameGenerationVariables"), TEXT("(\"r.Streamline.DLSSG.Enable\",\"r.FidelityFX.FI.Enabled\")")},
		{TEXT("SpeakerColors"), TEXT("()")},
		{TEXT("bFirstLaunchSetup"), TEXT("False")},
		{TEXT("SetupSteps"), TEXT("(Language,Brightness,Subtitles,Accessibility)")},
		{TEXT("WarningMinSeconds"), TEXT("2.0")},
		{TEXT("ProfileIcons"), TEXT("()")},
		{TEXT("ProfileNameMaxLength"), TEXT("16")},
		{TEXT("News"), TEXT("()")},
		{TEXT("NewsRotateSeconds"), TEXT("7.0")},
		{TEXT("LocalPlayMap"), TEXT("None")},
		{TEXT("MasterSoundClass"), TEXT("/Talmer/Audio/SC_Talmer_Master.SC_Talmer_Master")},
		{TEXT("UiSoundClass"), TEXT("/Talmer/Audio/SC_Talmer_Interface.SC_Talmer_Interface")},
		{TEXT("SoundMix"), TEXT("/Talmer/Audio/SCM_Talmer_Volumes.SCM_Talmer_Volumes")},
		{TEXT("ExtraVolumes"), TEXT("()")},
		{TEXT("MenuInputMode"), TEXT("UIOnly")},
		{TEXT("bShowMouseCursorInGame"), TEXT("False")},
		{TEXT("bEnableMultiplayer"), TEXT("False")},
		{TEXT("OnlineSubsystem"), TEXT("NULL")},
		{TEXT("Maps"), TEXT("()")},
		{TEXT("Modes"), TEXT("()")},
		{TEXT("MultiplayerMap"), TEXT("None")},
		{TEXT("LobbyMap"), TEXT("/Talmer/Examples/Maps/Talmer_Lobby.Talmer_Lobby")},
		{TEXT("MaxPlayersLimit"), TEXT("16")},
		{TEXT("DefaultNetwork"), TEXT("LAN")},
		{TEXT("ChatMaxLength"), TEXT("120")},
		{TEXT("StartCountdownSeconds"), TEXT("5.0")},
		{TEXT("DefaultMatchSettings"), TEXT("(MapIndex=0,ModeIndex=0,TimeLimitMinutes=10,ScoreLimit=0,Teams=0)")},
		{TEXT("TeamNames"), TEXT("()")},
		{TEXT("TeamColors"), TEXT("((R=0.85,G=0.25,B=0.22,A=1.0),(R=0.2,G=0.5,B=0.95,A=1.0),(R=0.3,G=0.78,B=0.35,A=1.0),(R=0.95,G=0.75,B=0.2,A=1.0))")},
		{TEXT("DedicatedServerName"), TEXT("\"Dedicated Server\"")},
		{TEXT("ScoreboardKeys"), TEXT("(Tab,Gamepad_Special_Left)")},
		{TEXT("ScoreboardColumns"), TEXT("(Score,Kills,Deaths,Ping)")},
	};
	// EXPECT keeps the loop going after a mismatch, so one run reports every wrong field. The
	// assertion result already carries the field's name and both values.
	for (const FFieldCase& Case : Cases)
	{
		EXPECT_TRUE(FieldHolds(Settings, Case.Field, Case.Text));
	}

	// The language list is the one of the built-in texts.
	EXPECT_EQ(Settings->Languages, TalmerText::GetBuiltInCultures());
}

// Pins the names that connect the class to its ini section and to its place in the project
// settings window.
TEST_F(FTalmerProjectSettingsTest, EveryFieldIsReadFromTheGameConfigUnderPlugins)
{
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	const UClass* Class = UTalmerProjectSettings::StaticClass();
	// "Game" chooses the ini file, and the path name below is the section header within it.
	// Renaming the class or its module changes that header, and values that projects already wrote
	// under the old one would no longer be read.
	EXPECT_EQ(Utf8(Class->ClassConfigName.ToString()), "Game");
	EXPECT_EQ(Utf8(Class->GetPathName()), "/Script/Talmer.TalmerProjectSettings");
	EXPECT_EQ(Utf8(Settings->GetCategoryName().ToString()), "Plugins");
	EXPECT_EQ(Utf8(Settings->GetContainerName().ToString()), "Project");
	EXPECT_EQ(Utf8(Settings->GetSectionName().ToString()), "TalmerProjectSettings");

	// A field without the config marker would silently ignore what the project sets.
	for (const FProperty* Property : Class->GetOwnProperties())
	{
		// This walks the reflected properties rather than a table, so a newly added field is
		// checked without an entry of its own.
		EXPECT_TRUE(Property->HasAnyPropertyFlags(CPF_Config)) << Utf8(Property->GetName());
	}
}

// Boots the engine with two ini layers over the constructor's defaults: the project's, then the
// player's. Both use the same section, so the result shows the order in which they are applied.
class FTalmerProjectSettingsIniTest : public FTalmerTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		// The values cover the forms an ini can use: bare and localized text, enum names, object
		// paths, "+" lines that each add one element, and whole structs or maps on one line. Those
		// checked below need to differ from the defaults, as MaxSaveSlots=20 does from 12, or an
		// ignored line would go unnoticed.
		Options.ProjectIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\n"
												  "GameTitle=NSLOCTEXT(\"MyGame\", \"Title\", \"Starfall\")\n"
												  "VersionText=1.4.2\n"
												  "bPoolScreens=True\n"
												  "bShowQuit=False\n"
												  "MaxSaveSlots=20\n"
												  "KeepDisplayChangesSeconds=8.5\n"
												  "ConflictPolicy=Swap\n"
												  "DefaultNetwork=Online\n"
												  "OnlineSubsystem=LANOnly\n"
												  "DialogClass=/Game/UI/WBP_MyDialog.WBP_MyDialog_C\n"
												  "NewGameMap=/Game/Maps/Intro.Intro\n"
												  "+FrameRateLimits=50\n"
												  "+FrameRateLimits=100\n"
												  "+Languages=en\n"
												  "+Languages=ja\n"
												  "+Languages=de\n"
												  "+PauseKeys=P\n"
												  "+SetupSteps=Audio\n"
												  "+SetupSteps=Language\n"
												  "DefaultMatchSettings=(MapIndex=2,Teams=2)\n"
												  "SpeakerColors=((\"Narrator\", (R=1.0,G=0.5,B=0.0,A=1.0)),(\"Ann\", (R=0.0,G=0.0,B=1.0,A=1.0)))\n"
												  "+Upscalers=(DisplayName=INVTEXT(\"Sharp\"),ConsoleVariables=(\"r.Sharp.Enable\",\"r.Sharp.Mode\"))\n"
												  "+Credits=(Title=INVTEXT(\"Code\"),Names=(INVTEXT(\"Ann\"),INVTEXT(\"Bo\")))\n"));
		// The player's layer clears one list and trims another the project set.
		Options.UserIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\n"
											   "!FrameRateLimits=ClearArray\n"
											   "+FrameRateLimits=75\n"
											   "-Languages=en\n"));
	}
};

// Follows the layers through to the final values, including fields that neither layer mentions.
TEST_F(FTalmerProjectSettingsIniTest, ConfiguredValuesReplaceTheDefaults)
{
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	// FrameRateLimits shows the full path: the constructor's eight entries give way to the
	// project's (50,100), the player's "!" line empties that, and "+" leaves (75). Languages
	// becomes (en,ja,de) from the project, then loses "en" to the player's "-" line, which keeps
	// the order of the rest.
	const FFieldCase Cases[] = {
		{TEXT("GameTitle"), TEXT("NSLOCTEXT(\"MyGame\", \"Title\", \"Starfall\")")},
		{TEXT("VersionText"), TEXT("\"1.4.2\"")},
		{TEXT("bPoolScreens"), TEXT("True")},
		{TEXT("bShowQuit"), TEXT("False")},
		{TEXT("MaxSaveSlots"), TEXT("20")},
		{TEXT("KeepDisplayChangesSeconds"), TEXT("8.5")},
		{TEXT("ConflictPolicy"), TEXT("Swap")},
		{TEXT("DefaultNetwork"), TEXT("Online")},
		{TEXT("OnlineSubsystem"), TEXT("LANOnly")},
		{TEXT("DialogClass"), TEXT("/Game/UI/WBP_MyDialog.WBP_MyDialog_C")},
		{TEXT("NewGameMap"), TEXT("/Game/Maps/Intro.Intro")},
		{TEXT("FrameRateLimits"), TEXT("(75)")},
		{TEXT("Languages"), TEXT("(\"ja\",\"de\")")},
		// A list the ini names replaces the constructor's list rather than adding to it.
		{TEXT("PauseKeys"), TEXT("(P)")},
		{TEXT("SetupSteps"), TEXT("(Audio,Language)")},
		// Members the struct text leaves out keep their defaults.
		{TEXT("DefaultMatchSettings"), TEXT("(MapIndex=2,ModeIndex=0,TimeLimitMinutes=10,ScoreLimit=0,Teams=2)")},
		{TEXT("SpeakerColors"), TEXT("((\"Narrator\", (R=1.0,G=0.5,B=0.0,A=1.0)),(\"Ann\", (R=0.0,G=0.0,B=1.0,A=1.0)))")},
		{TEXT("Upscalers"), TEXT("((DisplayName=INVTEXT(\"Sharp\"),ConsoleVariables=(\"r.Sharp.Enable\",\"r.Sharp.Mode\")))")},
		{TEXT("Credits"), TEXT("((Title=INVTEXT(\"Code\"),Names=(INVTEXT(\"Ann\"),INVTEXT(\"Bo\"))))")},
		// What the ini does not name stays as the constructor left it.
		{TEXT("ScoreboardKeys"), TEXT("(Tab,Gamepad_Special_Left)")},
		{TEXT("bShowContinue"), TEXT("True")},
		{TEXT("SaveVersion"), TEXT("1")},
	};
	for (const FFieldCase& Case : Cases)
	{
		EXPECT_TRUE(FieldHolds(Settings, Case.Field, Case.Text));
	}

	// Typed reads of the same values, as the subsystems see them.
	EXPECT_EQ(Utf8(Settings->GameTitle.ToString()), "Starfall");
	// Only the path is read and the class is not resolved, so no such asset has to exist for the
	// test.
	EXPECT_EQ(Utf8(Settings->DialogClass.ToSoftObjectPath().ToString()), "/Game/UI/WBP_MyDialog.WBP_MyDialog_C");
	// Find returns null when the key is absent, so the assertion has to come before the read
	// through the pointer.
	const FLinearColor* Narrator = Settings->SpeakerColors.Find(TEXT("Narrator"));
	ASSERT_NE(Narrator, nullptr);
	EXPECT_FLOAT_EQ(Narrator->G, 0.5f);
	// The constructor lists three upscalers and the ini adds one, so a count of 1 proves
	// replacement; appending would give 4. It also guards the index 0 used next.
	ASSERT_EQ(Settings->Upscalers.Num(), 1);
	// The two names sit in a list nested inside a struct inside a list, so this shows that the
	// inner parentheses were read as a list of their own.
	EXPECT_EQ(Settings->Upscalers[0].ConsoleVariables.Num(), 2);
}

// Starts a whole game on top of a configured engine, to show that the ini value is still there
// once the game is running.
class FTalmerProjectSettingsGameTest : public FTalmerGameTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ProjectIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\nMaxLocalPlayers=2\n"));
	}
};

// Joins the pieces the other tests look at alone: the module, the configured settings object and
// the built-in texts.
TEST_F(FTalmerProjectSettingsGameTest, TheRunningGameReadsTheConfiguredObject)
{
	// The checks below are about a running game, so the test stops here if there is none.
	ASSERT_NE(GetGameInstance(), nullptr);
	EXPECT_TRUE(FModuleManager::Get().IsModuleLoaded(TEXT("Talmer")));
	EXPECT_EQ(UTalmerProjectSettings::Get()->MaxLocalPlayers, 2);
	// A couple of frames pass first, so the text lookup is made in a game that is ticking and not
	// merely started.
	TickFrames(2);
	// This is the English wording, so the check holds only while the run's language is English.
	EXPECT_EQ(Utf8(TalmerText::Get(TEXT("Menu.NewGame")).ToString()), "New Game");
}
