// Widgets reach the menu, the settings and the loading screen only through the sources those
// register when the plugin starts. These tests check that the running plugin answers through
// them, and that a widget whose source is missing still works as in a game without that part.

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Menu/TalmerMenu.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerWidgetServices.h"
#include "Widgets/TalmerWidgetTestTypes.h"

#include <gtest/gtest.h>

class FTalmerWidgetServicesTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		MenuSource = TalmerWidgetServices::GetMenuSource();
		SettingsSource = TalmerWidgetServices::GetSettingsSource();
		LoadingSource = TalmerWidgetServices::GetLoadingSource();
	}

	void TearDown() override
	{
		TalmerWidgetServices::SetMenuSource(MenuSource);
		TalmerWidgetServices::SetSettingsSource(SettingsSource);
		TalmerWidgetServices::SetLoadingSource(LoadingSource);
		FTalmerUITestBase::TearDown();
	}

	void ForgetSources()
	{
		TalmerWidgetServices::SetMenuSource(nullptr);
		TalmerWidgetServices::SetSettingsSource(nullptr);
		TalmerWidgetServices::SetLoadingSource(nullptr);
	}

	UTalmerTestScreen* OpenOutsideTheStack()
	{
		UTalmerTestScreen* Screen = CreateWidget<UTalmerTestScreen>(GetPlayerController());
		if (Screen)
		{
			Screen->AddToPlayerScreen(102);
			Screen->OnShown();
		}
		return Screen;
	}

	const ITalmerWidgetMenuSource* MenuSource = nullptr;
	const ITalmerWidgetSettingsSource* SettingsSource = nullptr;
	const ITalmerWidgetLoadingSource* LoadingSource = nullptr;
};

TEST_F(FTalmerWidgetServicesTest, TheRunningPluginAnswersTheWidgetsThroughItsParts)
{
	UTalmerMenuSubsystem* Menu = TalmerMenu::GetForLocalPlayer(GetLocalPlayer());
	UTalmerSettingsSubsystem* Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
	const UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(GetWorld());
	ASSERT_NE(Menu, nullptr);
	ASSERT_NE(Settings, nullptr);
	ASSERT_NE(Loading, nullptr);

	EXPECT_EQ(TalmerWidgetServices::FindMenu(GetPlayerController()), Menu);
	EXPECT_EQ(TalmerWidgetServices::GetKeptMenu(TalmerWidgetServices::KeepMenu(Menu)), Menu);
	EXPECT_EQ(TalmerWidgetServices::FindSettings(GetWorld()), Settings);
	EXPECT_FALSE(TalmerWidgetServices::IsLoading(GetWorld()));

	// The stack's screen is the stack's, and closing it takes it off the stack.
	UTalmerScreen* Screen = TalmerMenu::PushScreen(Menu, UTalmerTestScreen::StaticClass());
	ASSERT_NE(Screen, nullptr);
	TickFrames(2);
	EXPECT_EQ(Screen->GetMenu(), Menu);
	EXPECT_EQ(Screen->GetSettings(), Settings);
	EXPECT_TRUE(TalmerWidgetServices::HoldsScreen(Menu, Screen));
	EXPECT_EQ(TalmerWidgetServices::GetTopScreen(Menu), Screen);
	Screen->CloseScreen();
	EXPECT_FALSE(TalmerMenu::GetScreens(Menu).Contains(Screen));

	// Values the widgets draw from follow the player's settings.
	Settings->SetValue(TalmerSettingIds::AccessibilityReduceMotion, 1.f);
	Settings->SetValue(TalmerSettingIds::ControlsButtonPrompts, 1.f);
	EXPECT_TRUE(TalmerWidgetServices::IsReduceMotion(GetWorld()));
	EXPECT_EQ(TalmerWidgetServices::GetGamepadStyle(GetWorld(), ETalmerGamepadStyle::Xbox), ETalmerGamepadStyle::PlayStation);
	const FKey Cross = EKeys::Gamepad_FaceButton_Bottom;
	EXPECT_TRUE(TalmerWidgetServices::GetKeyLabel(Cross, ETalmerGamepadStyle::PlayStation).EqualTo(TalmerInput::GetKeyLabel(Cross, ETalmerGamepadStyle::PlayStation)));
	EXPECT_EQ(TalmerWidgetServices::GetMenuKey(ETalmerMenuAction::Back, ETalmerInputDevice::Gamepad), EKeys::Gamepad_FaceButton_Right);
}

TEST_F(FTalmerWidgetServicesTest, WithoutTheirSourcesWidgetsWorkAsInAGameWithoutThoseParts)
{
	ForgetSources();
	UTalmerTestScreen* Screen = OpenOutsideTheStack();
	ASSERT_NE(Screen, nullptr);
	TickFrames(3);

	EXPECT_EQ(Screen->GetMenu(), nullptr);
	EXPECT_EQ(Screen->GetSettings(), nullptr);
	EXPECT_EQ(Screen->GetInputDevice(), ETalmerInputDevice::KeyboardMouse);
	EXPECT_EQ(TalmerWidgetServices::GetGamepadStyle(GetWorld(), ETalmerGamepadStyle::PlayStation), ETalmerGamepadStyle::PlayStation) << "the caller's default";
	EXPECT_FALSE(TalmerWidgetServices::GetBindingKey(GetWorld(), FTalmerBindingId(), ETalmerBindingSlot::Primary).IsValid());
	FTalmerSubtitleOptions Options;
	Options.Size = 3.f;
	EXPECT_FALSE(TalmerWidgetServices::ReadSubtitleOptions(GetWorld(), Options));
	EXPECT_EQ(Options.Size, 3.f) << "the options stay as given";

	// Nothing is loading, so the screen takes the focus as the top of no stack.
	EXPECT_TRUE(Screen->HasUserFocus(GetPlayerController()) || Screen->HasUserFocusedDescendants(GetPlayerController()));

	// Keys still read as something, and menu actions show no key rather than a wrong one.
	EXPECT_FALSE(TalmerWidgetServices::GetKeyLabel(EKeys::SpaceBar, ETalmerGamepadStyle::Xbox).IsEmpty());
	EXPECT_EQ(TalmerWidgetServices::GetKeyLabel(FKey(), ETalmerGamepadStyle::Xbox).ToString(), FString(TEXT("\u2014")));
	EXPECT_FALSE(TalmerWidgetServices::GetMenuKey(ETalmerMenuAction::Accept, ETalmerInputDevice::KeyboardMouse).IsValid());

	// Without a stack to pop it from, the screen closes itself.
	Screen->CloseScreen();
	EXPECT_TRUE(Screen->bClosing);
	TickSeconds(0.5);
	EXPECT_FALSE(Screen->IsInViewport());
}
