// Which settings layout is in force: a project's data asset, else the built-in one made in code.
#include "Engine/GameInstance.h"
#include "GameTestEngine.h"
#include "Settings/KeyBinding/TalmerAllBindingsSetting.h"
#include "Settings/KeyBinding/TalmerResetBindingsSetting.h"
#include "Settings/Rows/TalmerHeaderSetting.h"
#include "Settings/Rows/TalmerOpenScreenSetting.h"
#include "Settings/Rows/TalmerResetAllSetting.h"
#include "Settings/Rows/TalmerSettingsLayout.h"
#include "Settings/Rows/TalmerValueSetting.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerProjectSettings.h"
#include "UObject/PropertyText.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// The /Game root stands for the project's Content folder, so this object path leads to the
	// file Content/Settings/DA_MyLayout.uasset that ConfigureOptions adds. The two must change
	// together, or Get falls back to the built-in layout and the project tests fail.
	const TCHAR* const ProjectLayoutPath = TEXT("/Game/Settings/DA_MyLayout.DA_MyLayout");

	// Two tabs, the second only in the main menu and applied at once, with one row it does not
	// list (Unused) and an object of a class that does not exist.
	const TCHAR* const ProjectLayout = TEXT(
		"[Asset]\n"
		"Class=/Script/Talmer.TalmerSettingsLayout\n"
		"+Categories=(Id=Gameplay,DisplayName=\"Gameplay\",Settings=(Speed,Heading))\n"
		"+Categories=(Id=Online,DisplayName=\"Online\",bMainMenuOnly=True,bApplyInstantly=True,Settings=(Guide))\n"
		"[Object Speed]\n"
		"Class=/Script/Talmer.TalmerSetting_Value\n"
		"Id=My.GameSpeed\n"
		"Type=Slider\n"
		"Min=0.5\n"
		"Max=2.0\n"
		"StepSize=0.25\n"
		"DefaultValue=1.0\n"
		"Format=Decimal\n"
		"DisplayName=\"Game Speed\"\n"
		"[Object Heading]\n"
		"Class=/Script/Talmer.TalmerSetting_Header\n"
		"DisplayName=\"More\"\n"
		"[Object Guide]\n"
		"Class=/Script/Talmer.TalmerSetting_OpenScreen\n"
		"BuiltIn=InputGuide\n"
		"ButtonLabel=\"Look\"\n"
		"[Object Unused]\n"
		"Class=/Script/Talmer.TalmerSetting_ResetAll\n");

	// Turns the tab ids into UTF-8 strings in tab order, so one comparison covers both the set of
	// tabs and their sequence, and a mismatch prints readably. Layout must not be null.
	std::vector<std::string> CategoryIds(const UTalmerSettingsLayout* Layout)
	{
		std::vector<std::string> Ids;
		for (const FTalmerSettingsCategory& Category : Layout->Categories)
		{
			Ids.push_back(Category.Id.ToString().ToUtf8());
		}
		return Ids;
	}

	// "Video WindowMode", "Audio Master", "OpenScreen Brightness", "Header": the class without its
	// prefix and the enumerator that picks the row, if it has one.
	std::vector<std::string> RowNames(const FTalmerSettingsCategory& Category)
	{
		std::vector<std::string> Names;
		for (const UTalmerSetting* Row : Category.Settings)
		{
			// An empty row keeps its place in the list as "null". A lost row then shows up as a
			// text mismatch at its index instead of a crash on GetClass.
			if (!Row)
			{
				Names.push_back("null");
				continue;
			}
			FString Name = Row->GetClass()->GetName();
			Name.RemoveFromStart(TEXT("TalmerSetting_"));
			// The properties are looked up by name through reflection, so rows of any class pass
			// through the same loop. A class with none of the three keeps its bare name. An
			// OpenScreen row whose BuiltIn is InputGuide becomes "OpenScreen InputGuide", while a
			// header row stays "Header".
			for (const TCHAR* PropertyName : {TEXT("Setting"), TEXT("Channel"), TEXT("BuiltIn")})
			{
				if (const FProperty* Property = Row->GetClass()->FindPropertyByName(PropertyName))
				{
					Name += TEXT(" ") + FPropertyText::ExportText_InContainer(Property, Row);
				}
			}
			Names.push_back(Name.ToUtf8());
		}
		return Names;
	}
}

// Puts two layout assets into the test project and lets a test choose at run time which path the
// project settings name. The tests then ask UTalmerSettingsLayout::Get again and compare object
// pointers to see which layout is in force.
class FTalmerSettingsLayoutTest : public FTalmerGameTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ProjectFiles.Add(TEXT("Content/Settings/DA_MyLayout.uasset"), ProjectLayout);
		// An asset of the right class that lists no categories. It separates "the layout is empty"
		// from "the layout could not be loaded".
		Options.ProjectFiles.Add(TEXT("Content/Settings/DA_NoTabs.uasset"), TEXT("[Asset]\nClass=/Script/Talmer.TalmerSettingsLayout\n"));
	}

	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetLayoutPath(const TCHAR* Path)
	{
		// Writes to the class default object, the same instance that code reading the project
		// settings gets. The soft pointer only holds the path here, so nothing is loaded until the
		// layout is asked for.
		GetMutableDefault<UTalmerProjectSettings>()->SettingsLayout = TSoftObjectPtr<UTalmerSettingsLayout>(FSoftObjectPath(Path));
	}
};

TEST_F(FTalmerSettingsLayoutTest, BuiltInLayoutHasSixTabsAndIsMadeOnce)
{
	// The default setting names the plugin's layout asset, which is not shipped: the built-in applies.
	UTalmerSettingsLayout* Layout = UTalmerSettingsLayout::Get();
	ASSERT_NE(Layout, nullptr);
	// The object name tells the layout made in code from one loaded from an asset.
	EXPECT_EQ(Layout->GetName(), TEXT("TalmerBuiltInSettingsLayout"));
	EXPECT_EQ(CategoryIds(Layout), (std::vector<std::string>{"Display", "Graphics", "Audio", "Controls", "Accessibility", "Game"}));
	const char* const Titles[] = {"Display", "Graphics", "Audio", "Controls", "Accessibility", "Game"};
	for (int32 Index = 0; Index < Layout->Categories.Num(); ++Index)
	{
		const FTalmerSettingsCategory& Category = Layout->Categories[Index];
		EXPECT_EQ(Category.DisplayName.ToString().ToUtf8(), Titles[Index]);
		EXPECT_FALSE(Category.bMainMenuOnly);
		EXPECT_FALSE(Category.bApplyInstantly);
		for (const UTalmerSetting* Row : Category.Settings)
		{
			ASSERT_NE(Row, nullptr);
			// Rows must have the layout as their outer, so that they belong to it and not to some
			// temporary object.
			EXPECT_EQ(Row->GetOuter(), Layout);
		}
	}
	// An empty path is a second way to end at the built-in layout. It must give the object made
	// earlier, since a second build would break pointers already held to its rows.
	SetLayoutPath(TEXT(""));
	EXPECT_EQ(UTalmerSettingsLayout::Get(), Layout);
	// The raw local pointer does not keep a UObject alive. Get returning the same object
	// afterwards, with its six tabs, shows that the layout is held elsewhere against collection.
	CollectGarbage();
	EXPECT_EQ(UTalmerSettingsLayout::Get(), Layout);
	EXPECT_EQ(Layout->Categories.Num(), 6);

	// BuildBuiltIn starts from nothing, and AddCategory makes a plain tab.
	UTalmerSettingsLayout* Fresh = NewObject<UTalmerSettingsLayout>();
	// The extra tab is there to be thrown away. If BuildBuiltIn appended to what it found, the
	// count below would be 7 instead of 6.
	Fresh->AddCategory(TEXT("Extra"), TEXT("Cat.Game"));
	Fresh->BuildBuiltIn();
	EXPECT_EQ(Fresh->Categories.Num(), 6);
	// The first argument is stored as the id unchanged, while the second is a text key that is
	// looked up: "Cat.Audio" becomes the title "Audio" on a tab with the id "Mods".
	FTalmerSettingsCategory& Added = Fresh->AddCategory(TEXT("Mods"), TEXT("Cat.Audio"));
	EXPECT_EQ(Added.Id, FName(TEXT("Mods")));
	EXPECT_EQ(Added.DisplayName.ToString(), TEXT("Audio"));
	EXPECT_TRUE(Added.Settings.IsEmpty());
}

TEST_F(FTalmerSettingsLayoutTest, BuiltInTabsHoldTheirRowsInOrder)
{
	const UTalmerSettingsLayout* Layout = UTalmerSettingsLayout::Get();
	// Stops the test here if the count is wrong, because the fixed indexes 0 to 5 below would run
	// past the array.
	ASSERT_EQ(Layout->Categories.Num(), 6);
	// The outer index is the tab's position and each inner list is what RowNames gives for that
	// tab. The two value rows both read "Value", as their class has none of the properties
	// RowNames looks for, so they are told apart further down.
	const std::vector<std::vector<std::string>> Expected = {
		{"Video WindowMode", "Video Resolution", "Video VSync", "Video FrameRateLimit", "Video ResolutionScale", "Video Brightness", "OpenScreen Brightness", "Extra HDROutput"},
		{"Video OverallQuality", "Video AutoDetect", "Video ViewDistance", "Video AntiAliasing", "Video Shadows", "Video GlobalIllumination", "Video Reflections", "Video PostProcessing", "Video Textures", "Video Effects", "Video Foliage", "Video Shading", "Extra AntiAliasingMethod", "Extra MotionBlur", "Extra Upscaler", "Extra FrameGeneration"},
		{"Audio Master", "Audio Music", "Audio Effects", "Audio Dialogue", "Audio Interface", "Extra AudioOutputDevice", "Extra AudioQuality"},
		{"Controls MouseSensitivity", "Controls InvertLook", "Controls GamepadSensitivity", "Controls Vibration", "Controls ButtonPrompts", "Controls HoldOrToggle", "Extra InvertLookX", "Extra StickDeadZone", "Header", "OpenScreen InputGuide", "AllBindings", "ResetBindings"},
		{"Accessibility Subtitles", "Accessibility SubtitleSize", "Accessibility SubtitleBackground", "Accessibility ColorVisionMode", "Accessibility ColorVisionStrength", "Accessibility InterfaceScale", "Accessibility CameraShake", "Accessibility ReduceMotion", "Extra TextSize", "Extra HighContrast", "Extra SafeZone", "Extra SpeakerNames", "Extra SpeakerColors", "Extra HoldToConfirm"},
		{"Language", "Value", "Value", "Extra ShowHUD", "Extra ShowCrosshair", "Extra ShowHints", "ResetAll"},
	};
	for (int32 Index = 0; Index < 6; ++Index)
	{
		EXPECT_EQ(RowNames(Layout->Categories[Index]), Expected[Index]) << Layout->Categories[Index].Id.ToString().ToUtf8();
	}

	// Rows show the built-in texts of their classes, except the heading and the two value rows.
	const FTalmerSettingsCategory& Controls = Layout->Categories[3];
	// Guards the indexes 8, 9 and 10, which are the header, the input guide button and the list of
	// all bindings. Adding a row before them means moving these indexes as well as the expected
	// list.
	ASSERT_EQ(Controls.Settings.Num(), 12);
	EXPECT_EQ(Controls.Settings[8]->GetLabel().ToString(), TEXT("Key Bindings"));
	EXPECT_EQ(Controls.Settings[9]->GetLabel().ToString(), TEXT("Controls Overview"));
	const UTalmerSetting_AllBindings* All = Cast<UTalmerSetting_AllBindings>(Controls.Settings[10]);
	ASSERT_NE(All, nullptr);
	EXPECT_TRUE(All->bActionMappings && All->bAxisMappings && All->Exclude.IsEmpty());
	for (const FTalmerSettingsCategory& Category : Layout->Categories)
	{
		for (const UTalmerSetting* Row : Category.Settings)
		{
			// Headers and value rows carry their own texts. The other rows must leave both fields
			// empty, so that GetLabel supplies the class's text, as with "Controls Overview" on
			// the input guide row.
			if (!Row->IsA<UTalmerSetting_Header>() && !Row->IsA<UTalmerSetting_Value>())
			{
				EXPECT_TRUE(Row->DisplayName.IsEmpty() && Row->Description.IsEmpty()) << Row->GetClass()->GetName().ToUtf8();
			}
		}
	}

	// The Game tab's value rows: difficulty and field of view.
	const FTalmerSettingsCategory& Game = Layout->Categories[5];
	// The value rows are at 1 and 2, directly after the language row.
	ASSERT_EQ(Game.Settings.Num(), 7);
	UTalmerSetting_Value* const Values[] = {Cast<UTalmerSetting_Value>(Game.Settings[1]), Cast<UTalmerSetting_Value>(Game.Settings[2])};
	ASSERT_NE(Values[0], nullptr);
	ASSERT_NE(Values[1], nullptr);
	const UTalmerSetting_Value* Difficulty = Values[0];
	EXPECT_EQ(Difficulty->Id, TalmerSettingIds::GameDifficulty);
	EXPECT_EQ(Difficulty->GetSettingType(), ETalmerSettingType::Choice);
	ASSERT_EQ(Difficulty->GetOptions().Num(), 3);
	EXPECT_EQ(Difficulty->GetOptions()[0].ToString(), TEXT("Story"));
	EXPECT_EQ(Difficulty->GetOptions()[2].ToString(), TEXT("Hard"));
	EXPECT_FLOAT_EQ(Difficulty->DefaultValue, 1.f);
	EXPECT_EQ(Difficulty->GetLabel().ToString(), TEXT("Difficulty"));

	// The field of view steps in whole degrees between 70° and 110° and resets to 90°: on a copy
	// with the game's settings, as the screen uses it.
	UTalmerSettingsSubsystem* Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
	ASSERT_NE(Settings, nullptr);
	// SetContext changes the row it is called on, and the rows in the layout are shared templates.
	// Working on a copy keeps the template free of this game's settings, which the last check of
	// the test confirms.
	UTalmerSetting_Value* FieldOfView = DuplicateObject<UTalmerSetting_Value>(Values[1], GetTransientPackage());
	ASSERT_NE(FieldOfView, nullptr);
	// The copy is held by nothing but this raw pointer, so rooting it keeps garbage collection
	// from taking it during the test.
	FieldOfView->AddToRoot();
	FieldOfView->SetContext(Settings, nullptr);
	EXPECT_EQ(FieldOfView->GetLabel().ToString(), TEXT("Field of View"));
	// Nothing has been stored for this id yet, so the number shown is the row's default.
	EXPECT_EQ(FieldOfView->FormatNumber(FieldOfView->GetNumber()).ToString(), TEXT("90°"));
	FieldOfView->StepValue(+1);
	EXPECT_EQ(FieldOfView->FormatNumber(FieldOfView->GetNumber()).ToString(), TEXT("91°"));
	// A value between two steps and less than one step below the top. A plain step would reach
	// 110.6, so the row has to stop at its maximum of 110.
	Settings->SetValue(TalmerSettingIds::GameFieldOfView, 109.6f);
	FieldOfView->StepValue(+1);
	EXPECT_FLOAT_EQ(Settings->GetValue(TalmerSettingIds::GameFieldOfView, 0.f), 110.f);
	FieldOfView->ResetToDefault();
	// The fallback passed is 0, so reading 90 shows that the reset reached the settings and not
	// just the row.
	EXPECT_FLOAT_EQ(Settings->GetValue(TalmerSettingIds::GameFieldOfView, 0.f), 90.f);
	// The template itself was never given the settings.
	EXPECT_EQ(Values[1]->GetSettings(), nullptr);
}

TEST_F(FTalmerSettingsLayoutTest, ProjectLayoutAssetIsUsedAsItIs)
{
	// Fetched before the path changes, so that the checks below can recognise the fallback by its
	// pointer.
	UTalmerSettingsLayout* BuiltIn = UTalmerSettingsLayout::Get();
	SetLayoutPath(ProjectLayoutPath);
	UTalmerSettingsLayout* Layout = UTalmerSettingsLayout::Get();
	ASSERT_NE(Layout, nullptr);
	ASSERT_NE(Layout, BuiltIn);
	// A second call must return the object already loaded, otherwise rows handed out before would
	// belong to a different layout.
	EXPECT_EQ(UTalmerSettingsLayout::Get(), Layout);
	EXPECT_EQ(CategoryIds(Layout), (std::vector<std::string>{"Gameplay", "Online"}));

	const FTalmerSettingsCategory& Gameplay = Layout->Categories[0];
	EXPECT_EQ(Gameplay.DisplayName.ToString(), TEXT("Gameplay"));
	EXPECT_FALSE(Gameplay.bMainMenuOnly);
	// The rows follow the order in the tab's Settings list. The asset's Unused object is in
	// neither list, so the tabs hold exactly two rows and one row, and its unknown class must not
	// spoil the load.
	ASSERT_EQ(Gameplay.Settings.Num(), 2);
	const UTalmerSetting_Value* Speed = Cast<UTalmerSetting_Value>(Gameplay.Settings[0]);
	ASSERT_NE(Speed, nullptr);
	EXPECT_EQ(Speed->GetOuter(), Layout);
	EXPECT_EQ(Speed->Id, FName(TEXT("My.GameSpeed")));
	// Starting at zero makes sure that a GetRange that wrote nothing would fail the three checks
	// below.
	float Min = 0.f, Max = 0.f, Step = 0.f;
	Speed->GetRange(Min, Max, Step);
	EXPECT_FLOAT_EQ(Min, 0.5f);
	EXPECT_FLOAT_EQ(Max, 2.f);
	EXPECT_FLOAT_EQ(Step, 0.25f);
	EXPECT_EQ(Speed->GetLabel().ToString(), TEXT("Game Speed"));
	// SetContext was not called on this row, so GetNumber has no stored value to use and gives
	// DefaultValue. The Decimal format shows that as "1.0".
	EXPECT_EQ(Speed->FormatNumber(Speed->GetNumber()).ToString(), TEXT("1.0"));
	const UTalmerSetting_Header* Heading = Cast<UTalmerSetting_Header>(Gameplay.Settings[1]);
	ASSERT_NE(Heading, nullptr);
	EXPECT_EQ(Heading->GetLabel().ToString(), TEXT("More"));

	const FTalmerSettingsCategory& Online = Layout->Categories[1];
	EXPECT_TRUE(Online.bMainMenuOnly);
	EXPECT_TRUE(Online.bApplyInstantly);
	ASSERT_EQ(Online.Settings.Num(), 1);
	const UTalmerSetting_OpenScreen* Guide = Cast<UTalmerSetting_OpenScreen>(Online.Settings[0]);
	ASSERT_NE(Guide, nullptr);
	EXPECT_EQ(Guide->BuiltIn, ETalmerSettingScreen::InputGuide);
	// The button text comes from the asset's ButtonLabel, which goes before the text the built-in
	// screen would have.
	EXPECT_EQ(Guide->GetActionLabel().ToString(), TEXT("Look"));

	// A layout without tabs is used unchanged; a missing asset or one of another class is not.
	SetLayoutPath(TEXT("/Game/Settings/DA_NoTabs.DA_NoTabs"));
	UTalmerSettingsLayout* NoTabs = UTalmerSettingsLayout::Get();
	// Having no tabs is no reason for the fallback. The choice depends on whether a layout object
	// could be loaded, not on what it contains.
	ASSERT_NE(NoTabs, BuiltIn);
	EXPECT_TRUE(NoTabs->Categories.IsEmpty());
	SetLayoutPath(TEXT("/Game/Settings/DA_Missing.DA_Missing"));
	EXPECT_EQ(UTalmerSettingsLayout::Get(), BuiltIn);
	SetLayoutPath(TEXT("/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style"));
	EXPECT_EQ(UTalmerSettingsLayout::Get(), BuiltIn);
	// Cleared at run time: the same built-in object again.
	SetLayoutPath(TEXT(""));
	EXPECT_EQ(UTalmerSettingsLayout::Get(), BuiltIn);
	// Switching between project layouts must leave the shared built-in object as it was.
	EXPECT_EQ(BuiltIn->Categories.Num(), 6);
}

// The plugin's own default layout asset is absent by design (the built-in layout stands in), so
// its absence is no warning; a layout the project names and that is missing still is one.
TEST_F(FTalmerSettingsLayoutTest, OnlyAMissingLayoutOfTheProjectsIsReported)
{
	struct FCase
	{
		const TCHAR* Path;
		bool bWarned;
	};
	const FCase Cases[] = {
		{TEXT("/Talmer/Settings/DA_Talmer_Settings.DA_Talmer_Settings"), false},
		{TEXT("/Game/Settings/DA_Missing.DA_Missing"), true},
		{TEXT(""), false},
	};
	// Making the built-in layout before the loop keeps anything logged while it is built out of
	// the counts below.
	UTalmerSettingsLayout* BuiltIn = UTalmerSettingsLayout::Get();
	for (const FCase& Case : Cases)
	{
		SetLayoutPath(Case.Path);
		// Cleared after the path is set and directly before Get, so the count covers what this one
		// lookup logs.
		FLogSink::ResetCaptured();
		EXPECT_EQ(UTalmerSettingsLayout::Get(), BuiltIn) << TCHAR_TO_UTF8(Case.Path);
		// The count is reduced to a yes or no before comparing, so the test does not depend on how
		// many lines one missing asset produces. The captured lines are printed on failure,
		// because engine messages count here as well.
		EXPECT_EQ(FLogSink::CountWarningsAndErrors() > 0, Case.bWarned) << TCHAR_TO_UTF8(Case.Path) << ": " << TCHAR_TO_UTF8(*FString::Join(FLogSink::GetCapturedLines(), TEXT("\n")));
	}
}
