// Key-binding rows, the all-bindings stand-in and the action rows (reset bindings, reset all, open
// a screen), against a project's own input mappings.
#include "Engine/GameInstance.h"
#include "Frontend/TalmerDialog.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenu.h"
#include "Menu/TalmerStackTestTypes.h"
#include "Settings/KeyBinding/TalmerAllBindingsSetting.h"
#include "Settings/KeyBinding/TalmerKeyBindingSetting.h"
#include "Settings/KeyBinding/TalmerResetBindingsSetting.h"
#include "Settings/Rows/TalmerOpenScreenSetting.h"
#include "Settings/Rows/TalmerResetAllSetting.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Screens/TalmerBrightnessScreen.h"
#include "Settings/Screens/TalmerSetupScreen.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "TalmerProjectSettings.h"
#include "TalmerSettingsTestListener.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"

#include "Settings/KeyBinding/TalmerKeyBindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// Actions Jump and Interact; MoveForward and OpenMap both ways, LookBehind only backwards, Zoom
	// only with a scale of 0.
	const TCHAR* const InputIni = TEXT(
		"[/Script/Engine.InputSettings]\n"
		"+ActionMappings=(ActionName=\"Jump\",Key=SpaceBar)\n"
		"+ActionMappings=(ActionName=\"Interact\",Key=E)\n"
		"+ActionMappings=(ActionName=\"Jump\",Key=Gamepad_FaceButton_Bottom)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=1.0,Key=W)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=-1.0,Key=S)\n"
		"+AxisMappings=(AxisName=\"OpenMap\",Scale=-1.0,Key=N)\n"
		"+AxisMappings=(AxisName=\"OpenMap\",Scale=1.0,Key=M)\n"
		"+AxisMappings=(AxisName=\"LookBehind\",Scale=-1.0,Key=B)\n"
		"+AxisMappings=(AxisName=\"Zoom\",Scale=0.0,Key=Z)\n");

	// The defaults describe an action, for which the scale tells no direction. Axis rows go
	// through Axis, which sets the source and passes a signed scale.
	FTalmerBindingId Binding(const TCHAR* Name, ETalmerBindingSource Source = ETalmerBindingSource::ActionMapping, float Scale = 1.f)
	{
		FTalmerBindingId Result;
		Result.Name = Name;
		Result.Source = Source;
		Result.AxisScale = Scale;
		return Result;
	}

	FTalmerBindingId Axis(const TCHAR* Name, float Scale)
	{
		return Binding(Name, ETalmerBindingSource::AxisMapping, Scale);
	}

	// Turns a row into one line of text so that whole lists can be compared. A missing row or one
	// without a binding gives "?". Only axes get a sign: MoveForward with scale -1 reads
	// MoveForward- "Move Backward", and a scale of 0 counts as plus, so Zoom reads Zoom+ "Zoom".
	std::string Describe(const UTalmerSetting* Row)
	{
		FTalmerBindingId Id;
		FName Group;
		if (!Row || !Row->GetBinding(Id, Group))
		{
			return "?";
		}
		return Id.Name.ToString().ToUtf8() + (Id.Source == ETalmerBindingSource::AxisMapping ? (Id.AxisScale < 0.f ? "-" : "+") : "") + " \"" + Row->GetLabel().ToString().ToUtf8() + "\"";
	}
}

class FTalmerBindingSettingsTest : public FTalmerUITestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override { Options.ProjectIni.Add(TEXT("Input"), InputIni); }

	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A failed ASSERT in the base class returns only from its own SetUp, so without this check
		// the code below would use a game that may not exist.
		if (HasFatalFailure())
		{
			return;
		}
		// The project's own bindings alone: the example character's defaults, which join them in
		// play, are tested with the character.
		TalmerInput::ResetDefaultMappings();
		// The subsystem and its save are both asserted here because the tests use them unchecked:
		// Overrides goes straight through GetSave.
		Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
		ASSERT_NE(Settings, nullptr);
		ASSERT_NE(Settings->GetSave(), nullptr);
	}

	// Makes a row that is ready for use, with settings and player set. The tests hold it by a raw
	// pointer, which the garbage collector does not see, so the root set keeps it alive. Tests
	// that need a row without context call NewObject themselves.
	template <typename T>
	T* MakeRow()
	{
		T* Row = NewObject<T>();
		Row->AddToRoot();
		Row->SetContext(Settings, GetPlayerController());
		return Row;
	}

	// Describes the children at once, since nothing here keeps them alive past a garbage
	// collection. Without an outer they are made in the transient package.
	std::vector<std::string> Expand(UTalmerSetting_AllBindings* All, UObject* Outer = nullptr)
	{
		TArray<UTalmerSetting*> Children;
		All->ExpandChildren(Children, Outer ? Outer : GetTransientPackage());
		std::vector<std::string> Rows;
		for (const UTalmerSetting* Child : Children)
		{
			Rows.push_back(Describe(Child));
		}
		return Rows;
	}

	UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }

	TArray<FTalmerKeyOverride>& Overrides() { return Settings->GetSave()->KeyOverrides; }

	UTalmerSettingsSubsystem* Settings = nullptr;
};

TEST_F(FTalmerBindingSettingsTest, AllBindingsStandsForEveryActionAndAxisDirection)
{
	UTalmerSetting_AllBindings* All = MakeRow<UTalmerSetting_AllBindings>();
	EXPECT_EQ(All->GetSettingType(), ETalmerSettingType::Header);
	EXPECT_TRUE(All->GetLabel().IsEmpty());

	// Actions in mapping order, then each axis positive first; a direction is named only where the
	// axis has both, and names of their own (MoveForward) take their built-in texts.
	const std::vector<std::string> Everything = {
		"Jump \"Jump\"",
		"Interact \"Interact\"",
		"MoveForward+ \"Move Forward\"",
		"MoveForward- \"Move Backward\"",
		"OpenMap+ \"Open Map +\"",
		"OpenMap- \"Open Map \u2212\"",
		"LookBehind- \"Look Behind\"",
		"Zoom+ \"Zoom\"",
	};
	// Nine mappings give eight rows, because Jump has two keys but makes one row. OpenMap lists -1
	// before 1 in the ini and still comes out plus first. Its two labels carry a sign because
	// nothing else tells them apart, while LookBehind, mapped one way, has none.
	EXPECT_EQ(Expand(All), Everything);

	// Names match without regard to case, and an excluded axis loses both directions: 8 rows less
	// Interact and the two of OpenMap leave 5.
	All->Exclude = {TEXT("interact"), TEXT("OpenMap")};
	EXPECT_EQ(Expand(All), (std::vector<std::string>{"Jump \"Jump\"", "MoveForward+ \"Move Forward\"", "MoveForward- \"Move Backward\"", "LookBehind- \"Look Behind\"", "Zoom+ \"Zoom\""}));
	All->Exclude.Empty();
	All->bActionMappings = false;
	// Without the two actions, 6 axis rows remain: two each for MoveForward and OpenMap, one each
	// for LookBehind and Zoom.
	EXPECT_EQ(Expand(All).size(), 6u);
	All->bAxisMappings = false;
	EXPECT_TRUE(Expand(All).empty());

	// The children belong to the outer they are made in, carry the parent's context and the
	// defaults of a key-binding row.
	All->bActionMappings = true;
	UObject* Outer = NewObject<UTalmerSettingsTestListener>();
	TArray<UTalmerSetting*> Children;
	All->ExpandChildren(Children, Outer);
	ASSERT_EQ(Children.Num(), 2);
	UTalmerSetting_KeyBinding* Jump = Cast<UTalmerSetting_KeyBinding>(Children[0]);
	ASSERT_NE(Jump, nullptr);
	EXPECT_EQ(Jump->GetOuter(), Outer);
	EXPECT_EQ(Jump->GetSettings(), Settings);
	EXPECT_EQ(Jump->GetPlayer(), GetPlayerController());
	EXPECT_EQ(Jump->ConflictGroup, FName(TEXT("Default")));
	EXPECT_TRUE(Jump->bGamepadSlot);
	EXPECT_EQ(Jump->GetSettingType(), ETalmerSettingType::KeyBinding);
	EXPECT_TRUE(Jump->IsAvailable());
	EXPECT_FALSE(Jump->GetDescriptionText().IsEmpty());
}

TEST_F(FTalmerBindingSettingsTest, KeyBindingRowsShowOnlyForMappedBindings)
{
	struct FCase
	{
		FTalmerBindingId Binding;
		bool bAvailable;
		const char* Label;
	};
	// The name must be mapped in the kind of input the row asks for: Jump is an action and so no
	// axis, OpenMap is an axis and so no action. The label is made even for an unavailable row,
	// and a single row adds no sign to Open Map, unlike the expanded list.
	const FCase Cases[] = {
		{Binding(TEXT("Jump")), true, "Jump"},
		{Axis(TEXT("OpenMap"), -1.f), true, "Open Map"},
		// An axis row is shown for an axis of that name whatever its direction.
		{Axis(TEXT("LookBehind"), 1.f), true, "Look Behind"},
		{Binding(TEXT("Dance")), false, "Dance"},
		{Axis(TEXT("Jump"), 1.f), false, "Jump"},
		{Binding(TEXT("OpenMap")), false, "Open Map"},
		{Binding(TEXT("Jump"), ETalmerBindingSource::EnhancedInput), false, "Jump"},
		{FTalmerBindingId(), false, "None"},
	};
	UTalmerSetting_KeyBinding* Row = MakeRow<UTalmerSetting_KeyBinding>();
	for (const FCase& Case : Cases)
	{
		Row->Binding = Case.Binding;
		EXPECT_EQ(Row->IsAvailable(), Case.bAvailable) << Case.Binding.Name.ToString().ToUtf8();
		EXPECT_EQ(Row->GetLabel().ToString().ToUtf8(), Case.Label);
	}
	FTalmerBindingId Id;
	FName Group;
	Row->Binding = Binding(TEXT("Jump"));
	Row->ConflictGroup = TEXT("Vehicle");
	ASSERT_TRUE(Row->GetBinding(Id, Group));
	EXPECT_EQ(Id.Name, FName(TEXT("Jump")));
	EXPECT_EQ(Group, FName(TEXT("Vehicle")));
}

TEST_F(FTalmerBindingSettingsTest, ResettingOneBindingKeepsEveryOtherOverride)
{
	using S = ETalmerBindingSlot;
	UTalmerSettingsTestListener* Listener = NewObject<UTalmerSettingsTestListener>();
	Listener->AddToRoot();
	Settings->OnSettingChanged.AddDynamic(Listener, &UTalmerSettingsTestListener::HandleSettingChanged);
	// Four overrides: two slots of one direction, the opposite direction and another action. The
	// reset below may take only the first two.
	Settings->SetBinding(Axis(TEXT("MoveForward"), 1.f), S::Primary, EKeys::I, 0);
	Settings->SetBinding(Axis(TEXT("MoveForward"), 1.f), S::Gamepad, EKeys::Gamepad_RightY, 0);
	Settings->SetBinding(Axis(TEXT("MoveForward"), -1.f), S::Primary, EKeys::K, 0);
	Settings->SetBinding(Binding(TEXT("Jump")), S::Primary, EKeys::J, 0);
	ASSERT_EQ(Overrides().Num(), 4);
	const UPlayerInput* Input = GetPlayerController()->PlayerInput.Get();
	ASSERT_NE(Input, nullptr);
	// Reads the mappings the player's input holds, not the save, and keeps to positive scales so
	// that the keys for moving backward stay out.
	auto ForwardKeys = [Input]
	{
		TArray<FKey> Keys;
		for (const FInputAxisKeyMapping& Mapping : Input->AxisMappings)
		{
			if (Mapping.AxisName == FName(TEXT("MoveForward")) && Mapping.Scale > 0.f)
			{
				Keys.Add(Mapping.Key);
			}
		}
		return Keys;
	};
	EXPECT_TRUE(ForwardKeys().Contains(EKeys::I));

	UTalmerSetting_KeyBinding* Forward = MakeRow<UTalmerSetting_KeyBinding>();
	// A scale of 0.5 has no mapping of its own. The sign picks the direction, so this row still
	// stands for the overrides made with scale 1.
	Forward->Binding = Axis(TEXT("MoveForward"), 0.5f);
	Listener->Heard.Reset();
	Forward->ResetToDefault();
	// 4 - 2 = 2: the primary and the gamepad override go together, and the rest keep their order,
	// K before J.
	ASSERT_EQ(Overrides().Num(), 2);
	EXPECT_EQ(Overrides()[0].Key, EKeys::K);
	EXPECT_EQ(Overrides()[1].Key, EKeys::J);
	EXPECT_EQ(Settings->GetBindingKey(Axis(TEXT("MoveForward"), 1.f), S::Primary), EKeys::W);
	// In force for the player at once, and told to the screens by the binding's name.
	EXPECT_TRUE(ForwardKeys().Contains(EKeys::W));
	EXPECT_FALSE(ForwardKeys().Contains(EKeys::I));
	// One message, though two slots were reset.
	EXPECT_EQ(Listener->Heard, (TArray<FName>{TEXT("MoveForward")}));

	// Enhanced-input rows and rows without settings change nothing.
	UTalmerSetting_KeyBinding* Enhanced = MakeRow<UTalmerSetting_KeyBinding>();
	// The name is that of an overridden action, so a reset that ignored the source would drop the
	// Jump override and bring the count to 1.
	Enhanced->Binding = Binding(TEXT("Jump"), ETalmerBindingSource::EnhancedInput);
	Enhanced->ResetToDefault();
	UTalmerSetting_KeyBinding* Loose = NewObject<UTalmerSetting_KeyBinding>();
	Loose->Binding = Binding(TEXT("Jump"));
	Loose->ResetToDefault();
	EXPECT_EQ(Overrides().Num(), 2);
	Listener->RemoveFromRoot();
}

TEST_F(FTalmerBindingSettingsTest, ResetRowsResetBindingsOrEverythingAtOnceOutsideAScreen)
{
	using S = ETalmerBindingSlot;
	UTalmerSettingsTestListener* Listener = NewObject<UTalmerSettingsTestListener>();
	Listener->AddToRoot();
	Settings->OnSettingChanged.AddDynamic(Listener, &UTalmerSettingsTestListener::HandleSettingChanged);

	UTalmerSetting_ResetBindings* ResetBindings = MakeRow<UTalmerSetting_ResetBindings>();
	UTalmerSetting_ResetAll* ResetAll = MakeRow<UTalmerSetting_ResetAll>();
	EXPECT_EQ(ResetBindings->GetSettingType(), ETalmerSettingType::Action);
	EXPECT_EQ(ResetAll->GetSettingType(), ETalmerSettingType::Action);
	EXPECT_EQ(ResetBindings->GetActionLabel().ToString().ToUtf8(), "Revert");
	EXPECT_EQ(ResetAll->GetActionLabel().ToString().ToUtf8(), "Reset Everything");
	EXPECT_EQ(ResetAll->GetLabel().ToString().ToUtf8(), "Reset All Settings");

	// Without settings neither does anything.
	Settings->SetBinding(Binding(TEXT("Jump")), S::Primary, EKeys::J, 0);
	// One override and one stored value give both resets something to undo, so a row that does
	// nothing can be told from one with nothing to do.
	Settings->SetValue(TalmerSettingIds::AudioMusic, 0.2f);
	NewObject<UTalmerSetting_ResetBindings>()->Execute();
	NewObject<UTalmerSetting_ResetAll>()->Execute();
	EXPECT_EQ(Overrides().Num(), 1);
	EXPECT_TRUE(Settings->HasValue(TalmerSettingIds::AudioMusic));

	Listener->Heard.Reset();
	ResetBindings->Execute();
	EXPECT_TRUE(Overrides().IsEmpty());
	EXPECT_TRUE(Settings->HasValue(TalmerSettingIds::AudioMusic));
	// Resetting all bindings is told once, under no name, where one row's reset names its binding.
	EXPECT_EQ(Listener->Heard, (TArray<FName>{NAME_None}));

	// The bindings reset above has emptied the overrides, so one is set again to show that the
	// full reset clears them too. The music value is still stored from before.
	Settings->SetBinding(Binding(TEXT("Jump")), S::Primary, EKeys::J, 0);
	Settings->SetString(TalmerSettingIds::ProfileName, TEXT("Ada"));
	ResetAll->Execute();
	EXPECT_TRUE(Overrides().IsEmpty());
	EXPECT_FALSE(Settings->HasValue(TalmerSettingIds::AudioMusic));
	// The profile name is the one value here that outlives the full reset.
	EXPECT_EQ(Settings->GetString(TalmerSettingIds::ProfileName, FString()), TEXT("Ada"));

	// A copy on a settings screen runs the screen's reset, which asks first.
	UTalmerSettingsScreen* Screen = Cast<UTalmerSettingsScreen>(TalmerMenu::OpenSettings(Menu()));
	ASSERT_NE(Screen, nullptr);
	// Having the screen as outer is what sets this copy apart from ResetAll above, which lives
	// outside a screen and resets at once.
	UTalmerSetting_ResetAll* OnScreen = NewObject<UTalmerSetting_ResetAll>(Screen);
	OnScreen->SetContext(Settings, GetPlayerController());
	Settings->SetValue(TalmerSettingIds::AudioMusic, 0.2f);
	OnScreen->Execute();
	UTalmerDialog* Confirm = Cast<UTalmerDialog>(TalmerMenu::GetTopScreen(Menu()));
	ASSERT_NE(Confirm, nullptr);
	EXPECT_TRUE(Settings->HasValue(TalmerSettingIds::AudioMusic));
	Confirm->Finish(TEXT("Confirm"));
	EXPECT_FALSE(Settings->HasValue(TalmerSettingIds::AudioMusic));
	Listener->RemoveFromRoot();
}

TEST_F(FTalmerBindingSettingsTest, OpenScreenRowsPushTheirScreenOnThePlayersMenu)
{
	// This is the class default object, shared by the whole process, so the screen classes set
	// below are cleared again at the end.
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	const FSoftObjectPath TestScreen(UTalmerStackTestScreen::StaticClass()->GetPathName());
	const FSoftObjectPath NotAScreen(TEXT("/Script/Talmer.TalmerSettingsSubsystem"));
	ASSERT_NE(Menu(), nullptr);

	UTalmerSetting_OpenScreen* Custom = MakeRow<UTalmerSetting_OpenScreen>();
	EXPECT_EQ(Custom->GetSettingType(), ETalmerSettingType::Action);
	// Neither a screen class nor a built-in screen has been chosen, so the row is unavailable and
	// Execute opens nothing.
	EXPECT_FALSE(Custom->IsAvailable());
	EXPECT_TRUE(Custom->GetLabel().IsEmpty());
	EXPECT_EQ(Custom->GetActionLabel().ToString().ToUtf8(), "Open");
	Custom->ButtonLabel = FText::FromString(TEXT("Show me"));
	EXPECT_EQ(Custom->GetActionLabel().ToString().ToUtf8(), "Show me");
	Custom->Execute();
	EXPECT_EQ(TalmerMenu::GetScreens(Menu()).Num(), 0);

	// A class that is no screen opens nothing; a screen class is pushed.
	Custom->Screen = TSoftClassPtr<UTalmerScreen>(NotAScreen);
	// For availability it is enough that a class is set; whether it is a screen matters only in
	// Execute.
	EXPECT_TRUE(Custom->IsAvailable());
	Custom->Execute();
	EXPECT_EQ(TalmerMenu::GetScreens(Menu()).Num(), 0);
	Custom->Screen = TSoftClassPtr<UTalmerScreen>(TestScreen);
	Custom->Execute();
	ASSERT_EQ(TalmerMenu::GetScreens(Menu()).Num(), 1);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu())->GetClass(), UTalmerStackTestScreen::StaticClass());

	// Without a player nothing opens.
	UTalmerSetting_OpenScreen* Unowned = NewObject<UTalmerSetting_OpenScreen>();
	Unowned->Screen = Custom->Screen;
	// The class is the one that opened a moment ago, so the missing context is the only reason
	// left for the count to stay at 1.
	Unowned->Execute();
	EXPECT_EQ(TalmerMenu::GetScreens(Menu()).Num(), 1);

	// A built-in screen: the project's class when it is a screen class, else the plugin's own.
	UTalmerSetting_OpenScreen* Guide = MakeRow<UTalmerSetting_OpenScreen>();
	Guide->BuiltIn = ETalmerSettingScreen::InputGuide;
	EXPECT_TRUE(Guide->IsAvailable());
	EXPECT_EQ(Guide->GetLabel().ToString().ToUtf8(), "Controls Overview");
	Project->InputGuideScreenClass = TSoftClassPtr<UTalmerInputGuideScreen>(TestScreen);
	Guide->Execute();
	// Opened screens stay on the stack, so the counts build up through the test: 1, 2, 3, then 4.
	ASSERT_EQ(TalmerMenu::GetScreens(Menu()).Num(), 2);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu())->GetClass(), UTalmerStackTestScreen::StaticClass());

	UTalmerSetting_OpenScreen* Brightness = MakeRow<UTalmerSetting_OpenScreen>();
	Brightness->BuiltIn = ETalmerSettingScreen::Brightness;
	EXPECT_EQ(Brightness->GetLabel().ToString().ToUtf8(), "Calibrate Brightness");
	// A path to a class of the wrong kind can be stored here; it matters only on opening, where
	// the plugin's own brightness screen steps in.
	Project->BrightnessScreenClass = TSoftClassPtr<UTalmerBrightnessScreen>(NotAScreen);
	Brightness->Execute();
	ASSERT_EQ(TalmerMenu::GetScreens(Menu()).Num(), 3);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu())->GetClass(), UTalmerBrightnessScreen::StaticClass());

	// The first-launch setup opens through the menu's own opener.
	UTalmerSetting_OpenScreen* Setup = MakeRow<UTalmerSetting_OpenScreen>();
	Setup->BuiltIn = ETalmerSettingScreen::FirstLaunchSetup;
	EXPECT_EQ(Setup->GetLabel().ToString().ToUtf8(), "First-Start Setup");
	Setup->Execute();
	ASSERT_EQ(TalmerMenu::GetScreens(Menu()).Num(), 4);
	EXPECT_TRUE(TalmerMenu::GetTopScreen(Menu())->IsA(UTalmerSetupScreen::StaticClass()));
	Project->InputGuideScreenClass.Reset();
	Project->BrightnessScreenClass.Reset();
}
