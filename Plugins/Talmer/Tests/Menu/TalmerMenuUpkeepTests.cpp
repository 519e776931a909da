/*
 * Checks what the menu subsystem keeps in step with its screen stack: input mode, mouse cursor,
 * game pause, the engine's focus rectangle, button prompts, the scoreboard and the rebuild after a
 * style change. The fixture runs the gameplay map, and the tests open and close screens through
 * Push() and the subsystem, then read the outcome from the player controller, the world or the
 * subsystem. Some effects are expected at once and others after a certain number of ticks, so the
 * tick counts are part of what is tested. Project and engine settings are changed in their class
 * default objects, which outlive a test, so SetUp and TearDown save and restore them.
 */
#include "Engine/GameInstance.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameInputTestHelpers.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Lobby/TalmerScoreboard.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerStackTestTypes.h"
#include "Menu/TalmerUpkeepTestTypes.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"

#include <gtest/gtest.h>

class FTalmerMenuUpkeepTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// Goes through FSavedSettings::operator=, which copies five fields. A test that changes
		// another project setting has to add it there and in TearDown, or the change leaks into
		// later tests.
		Saved = *GetMutableDefault<UTalmerProjectSettings>();
		SavedRule = GetDefault<UUserInterfaceSettings>()->RenderFocusRule;
		// The first frames settle the pawn and the settings binding.
		FGameTestEngine::Get().TickFrames(2);
	}

	void TearDown() override
	{
		UTalmerProjectSettings* Settings = GetMutableDefault<UTalmerProjectSettings>();
		Settings->bPauseInStandalone = Saved.bPauseInStandalone;
		Settings->MenuInputMode = Saved.MenuInputMode;
		Settings->bRestoreGameInputAfterLoad = Saved.bRestoreGameInputAfterLoad;
		Settings->bShowMouseCursorInGame = Saved.bShowMouseCursorInGame;
		Settings->bHideEngineFocusRectangle = Saved.bHideEngineFocusRectangle;
		GetMutableDefault<UUserInterfaceSettings>()->RenderFocusRule = SavedRule;
		FTalmerUITestBase::TearDown();
	}

	UTalmerMenuSubsystem* Menu() const
	{
		return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController());
	}

	// A pausing screen takes precedence over the cursor choice: Push(true, false) still opens the
	// pausing class, and bShowMouseCursor counts only when bPauseGame is false.
	UTalmerScreen* Push(bool bPauseGame, bool bShowMouseCursor = true)
	{
		UClass* Class = bPauseGame         ? UTalmerUpkeepPausingScreen::StaticClass()
						: bShowMouseCursor ? UTalmerStackTestScreen::StaticClass()
										   : UTalmerUpkeepNoCursorScreen::StaticClass();
		return Menu()->PushScreen(Class);
	}

	struct FSavedSettings
	{
		bool bPauseInStandalone = true;
		ETalmerMenuInputMode MenuInputMode = ETalmerMenuInputMode::UIOnly;
		bool bRestoreGameInputAfterLoad = true;
		bool bShowMouseCursorInGame = false;
		bool bHideEngineFocusRectangle = true;
		// Takes the settings object itself, so SetUp can assign the dereferenced default object
		// without making a second UObject.
		FSavedSettings& operator=(const UTalmerProjectSettings& From)
		{
			bPauseInStandalone = From.bPauseInStandalone;
			MenuInputMode = From.MenuInputMode;
			bRestoreGameInputAfterLoad = From.bRestoreGameInputAfterLoad;
			bShowMouseCursorInGame = From.bShowMouseCursorInGame;
			bHideEngineFocusRectangle = From.bHideEngineFocusRectangle;
			return *this;
		}
	} Saved;
	ERenderFocusRule SavedRule = ERenderFocusRule::NavigationOnly;
};

TEST_F(FTalmerMenuUpkeepTest, InputModeAndCursorFollowTheStack)
{
	// The first four fields set the scene, the last three are what the controller must show while
	// the screen is open and after it has closed.
	struct FCase
	{
		ETalmerMenuInputMode MenuInputMode;
		bool bScreenWantsCursor;
		bool bRestoreGameInputAfterLoad;
		bool bCursorBeforeMenu;
		EInputModeKind OpenKind;
		bool bCursorOpen;
		bool bCursorAfterClose;
	};
	const FCase Cases[] = {
		{ETalmerMenuInputMode::UIOnly, true, true, false, EInputModeKind::UIOnly, true, false},
		{ETalmerMenuInputMode::GameAndUI, true, true, false, EInputModeKind::GameAndUI, true, false},
		{ETalmerMenuInputMode::UIOnly, false, true, false, EInputModeKind::UIOnly, false, false},
		// Without the restore-after-load rule the cursor the game had comes back.
		{ETalmerMenuInputMode::UIOnly, true, false, true, EInputModeKind::UIOnly, true, true},
		{ETalmerMenuInputMode::UIOnly, false, false, true, EInputModeKind::UIOnly, false, true},
	};
	APlayerController* PC = GetPlayerController();
	ASSERT_NE(PC, nullptr);
	UTalmerProjectSettings* Settings = GetMutableDefault<UTalmerProjectSettings>();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "mode " << int(Case.MenuInputMode) << " cursor " << Case.bScreenWantsCursor << " restore " << Case.bRestoreGameInputAfterLoad);
		Settings->MenuInputMode = Case.MenuInputMode;
		Settings->bRestoreGameInputAfterLoad = Case.bRestoreGameInputAfterLoad;
		// The game's own cursor setting stays off in each case. In the last two rows the cursor
		// was on before the menu, so a cursor after closing can only be the remembered one, not
		// this setting.
		Settings->bShowMouseCursorInGame = false;
		PC->bShowMouseCursor = Case.bCursorBeforeMenu;

		UTalmerScreen* Screen = Push(false, Case.bScreenWantsCursor);
		ASSERT_NE(Screen, nullptr);
		// Read without a tick in between: opening a screen has to apply the mode within the call,
		// and so does closing it below.
		const FAppliedInputMode Open = FGameInputTestHelpers::GetInputMode(PC);
		EXPECT_EQ(Open.Kind, Case.OpenKind);
		EXPECT_EQ(Open.MouseLockMode, EMouseLockMode::DoNotLock);
		EXPECT_FALSE(Open.bHideCursorDuringCapture);
		EXPECT_EQ(FGameInputTestHelpers::IsMouseCursorShown(PC), Case.bCursorOpen);

		// Closing the one screen also empties the stack for the next case, which needs to start
		// from plain game input.
		Menu()->PopScreen(Screen);
		const FAppliedInputMode Closed = FGameInputTestHelpers::GetInputMode(PC);
		EXPECT_EQ(Closed.Kind, EInputModeKind::GameOnly);
		EXPECT_TRUE(Closed.bConsumeCaptureMouseDown);
		EXPECT_EQ(FGameInputTestHelpers::IsMouseCursorShown(PC), Case.bCursorAfterClose);
		EXPECT_FALSE(Menu()->IsMenuInputActive());
	}
}

TEST_F(FTalmerMenuUpkeepTest, GamepadPlayersGetNoCursor)
{
	// The device is set before the push, so the screen opens for a gamepad player although its
	// class asks for a cursor.
	Menu()->SetInputDevice(true);
	ASSERT_NE(Push(false, true), nullptr);
	EXPECT_FALSE(FGameInputTestHelpers::IsMouseCursorShown(GetPlayerController()));
	// A cursor can also be shown late, once an opening transition is over, so the check is
	// repeated after a second.
	FGameTestEngine::Get().TickSeconds(1.0);
	EXPECT_FALSE(FGameInputTestHelpers::IsMouseCursorShown(GetPlayerController()));
}

TEST_F(FTalmerMenuUpkeepTest, PausesOnlyAStandaloneGameAndOnlyLiftsItsOwnPause)
{
	struct FCase
	{
		// The first three fields set the scene. A listen server must not pause even though the
		// project allows it, and a standalone game must not pause when the project forbids it.
		ENetMode NetMode;
		bool bPauseInStandalone;
		bool bPausedBefore;
		bool bPausedOpen;
		bool bPausedAfterClose;
	};
	const FCase Cases[] = {
		{NM_Standalone, true, false, true, false},
		{NM_Standalone, false, false, false, false},
		{NM_ListenServer, true, false, false, false},
		// Someone else's pause outlives the menu.
		{NM_Standalone, true, true, true, true},
	};
	APlayerController* PC = GetPlayerController();
	ASSERT_NE(PC, nullptr);
	UTalmerProjectSettings* Settings = GetMutableDefault<UTalmerProjectSettings>();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "net mode " << int(Case.NetMode) << " allowed " << Case.bPauseInStandalone << " paused before " << Case.bPausedBefore);
		FGameTestEngine::Get().SetNetMode(Case.NetMode);
		Settings->bPauseInStandalone = Case.bPauseInStandalone;
		if (Case.bPausedBefore)
		{
			ASSERT_TRUE(UGameplayStatics::SetGamePaused(PC, true));
		}

		UTalmerScreen* Screen = Push(true);
		ASSERT_NE(Screen, nullptr);
		EXPECT_EQ(UGameplayStatics::IsGamePaused(PC), Case.bPausedOpen);
		// The menu owns the pause only if it set it: the first row gives true && !false, so true,
		// while the last row, paused beforehand, gives true && !true, so false.
		EXPECT_EQ(Menu()->IsPausedByMenu(), Case.bPausedOpen && !Case.bPausedBefore);

		Menu()->PopScreen(Screen);
		EXPECT_EQ(UGameplayStatics::IsGamePaused(PC), Case.bPausedAfterClose);
		EXPECT_FALSE(Menu()->IsPausedByMenu());

		// The last row ends with the other pause still on. Net mode and pause are both put back so
		// that no case hands its state to the next.
		FGameTestEngine::Get().SetNetMode(NM_Standalone);
		UGameplayStatics::SetGamePaused(PC, false);
	}
}

TEST_F(FTalmerMenuUpkeepTest, PauseHoldsWhileAnyPausingScreenIsStacked)
{
	APlayerController* PC = GetPlayerController();
	UTalmerScreen* Pausing = Push(true);
	ASSERT_NE(Pausing, nullptr);
	// This screen does not ask for a pause, so the checks show that the whole stack decides and
	// not the top screen alone.
	UTalmerScreen* Above = Push(false);
	ASSERT_NE(Above, nullptr);
	EXPECT_TRUE(UGameplayStatics::IsGamePaused(PC));
	Menu()->PopScreen(Above);
	EXPECT_TRUE(UGameplayStatics::IsGamePaused(PC));
	Menu()->PopScreen(Pausing);
	EXPECT_FALSE(UGameplayStatics::IsGamePaused(PC));
}

TEST_F(FTalmerMenuUpkeepTest, FocusRectangleIsHiddenWhileAMenuIsOpen)
{
	GetMutableDefault<UTalmerProjectSettings>()->bHideEngineFocusRectangle = true;
	UUserInterfaceSettings* UISettings = GetMutableDefault<UUserInterfaceSettings>();
	// A value other than Never, so the end of the test can tell a restored rule from one that was
	// left hidden.
	UISettings->RenderFocusRule = ERenderFocusRule::NonPointer;
	UTalmerScreen* First = Push(false);
	// The second screen opens while the rule is already Never. If that push saved the rule again,
	// closing the last screen would bring back Never instead of NonPointer.
	UTalmerScreen* Second = Push(false);
	ASSERT_TRUE(First && Second);
	EXPECT_EQ(UISettings->RenderFocusRule, ERenderFocusRule::Never);
	Menu()->PopScreen(Second);
	EXPECT_EQ(UISettings->RenderFocusRule, ERenderFocusRule::Never);
	Menu()->PopScreen(First);
	EXPECT_EQ(UISettings->RenderFocusRule, ERenderFocusRule::NonPointer);
}

TEST_F(FTalmerMenuUpkeepTest, SettingChangesRaisePromptsAndRefreshTextsLater)
{
	UGameInstance* GameInstance = FGameTestEngine::Get().GetGameInstance();
	UTalmerSettingsSubsystem* Settings = GameInstance ? GameInstance->GetSubsystem<UTalmerSettingsSubsystem>() : nullptr;
	ASSERT_NE(Settings, nullptr);
	int32 Prompts = 0;
	Menu()->OnPromptsChanged.AddLambda([&Prompts]()
									   { ++Prompts; });

	// A change of the prompt setting is announced inside the broadcast, without a tick.
	Settings->OnSettingChanged.Broadcast(FName(TEXT("Controls.ButtonPrompts")));
	EXPECT_EQ(Prompts, 1);

	ASSERT_NE(Push(false), nullptr);
	// Counting starts afresh, so that nothing raised so far is taken for an effect of the language
	// change.
	Prompts = 0;
	Settings->OnSettingChanged.Broadcast(FName(TEXT("Game.Language")));
	EXPECT_EQ(Prompts, 0);
	// The language change is deferred: still 0 after the first frame, 1 after the second, and
	// still 1 three frames later, so it is raised once and does not repeat.
	FGameTestEngine::Get().TickFrames(1);
	EXPECT_EQ(Prompts, 0);
	FGameTestEngine::Get().TickFrames(1);
	EXPECT_EQ(Prompts, 1);
	FGameTestEngine::Get().TickFrames(3);
	EXPECT_EQ(Prompts, 1);
}

TEST_F(FTalmerMenuUpkeepTest, GameInputComesBackAfterWorldCleanup)
{
	ASSERT_NE(Push(false), nullptr);
	ASSERT_NE(Push(true), nullptr);
	UWorld* World = FGameTestEngine::Get().GetWorld();
	ASSERT_NE(World, nullptr);
	// Sends the engine's cleanup event by hand while the world stays alive, so the same controller
	// can be asked afterwards. The stack, closing screens included, must be empty at once, but
	// game input returns only with the next tick.
	FWorldDelegates::OnWorldCleanup.Broadcast(World, true, true);
	EXPECT_TRUE(Menu()->GetScreens().Num() == 0);
	EXPECT_TRUE(Menu()->GetClosingScreens().Num() == 0);
	EXPECT_TRUE(Menu()->IsGameInputRestorePending());
	FGameTestEngine::Get().TickFrames(1);
	EXPECT_FALSE(Menu()->IsGameInputRestorePending());
	EXPECT_EQ(FGameInputTestHelpers::GetInputMode(GetPlayerController()).Kind, EInputModeKind::GameOnly);
}

TEST_F(FTalmerMenuUpkeepTest, GameInputWaitsForTheLevelLoadToEnd)
{
	UTalmerLoadingSubsystem* Loading = FGameTestEngine::Get().GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>();
	ASSERT_NE(Loading, nullptr);
	ASSERT_NE(Push(false), nullptr);
	Loading->BeginLoading(TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"), false);
	FWorldDelegates::OnWorldCleanup.Broadcast(FGameTestEngine::Get().GetWorld(), true, true);
	// Without a load one frame is enough to restore game input; here three frames pass and the
	// restore still waits.
	FGameTestEngine::Get().TickFrames(3);
	EXPECT_TRUE(Menu()->IsGameInputRestorePending());

	// The end of the load performs the waiting restore itself, so no tick is needed before the
	// checks.
	Loading->FinishLoading();
	EXPECT_FALSE(Menu()->IsGameInputRestorePending());
	EXPECT_EQ(FGameInputTestHelpers::GetInputMode(GetPlayerController()).Kind, EInputModeKind::GameOnly);
}

TEST_F(FTalmerMenuUpkeepTest, AnOpenMenuKeepsItsInputModeThroughALoad)
{
	UTalmerLoadingSubsystem* Loading = FGameTestEngine::Get().GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>();
	ASSERT_NE(Loading, nullptr);
	Loading->BeginLoading(TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"), false);
	ASSERT_NE(Push(false), nullptr);
	// Takes the input away from the open menu during the load. The end of the load must put the
	// menu's mode back, not the game's.
	GetPlayerController()->SetInputMode(FInputModeGameOnly());
	Loading->FinishLoading();
	EXPECT_TRUE(Menu()->IsMenuInputActive());
	EXPECT_EQ(FGameInputTestHelpers::GetInputMode(GetPlayerController()).Kind, EInputModeKind::UIOnly);
}

TEST_F(FTalmerMenuUpkeepTest, AStartScreenShowsTheCursorAfterItsOpeningTransition)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	ASSERT_NE(Style, nullptr);
	// The test samples the middle of the transition, so it needs animations switched on and a
	// transition long enough to hit between two frames.
	ASSERT_TRUE(Style->bAnimations && Style->TransitionTime > 0.1f);
	APlayerController* PC = GetPlayerController();
	PC->bShowMouseCursor = false;
	ASSERT_NE(Menu()->ShowMainMenu(), nullptr);
	EXPECT_FALSE(FGameInputTestHelpers::IsMouseCursorShown(PC));
	// The checks fall at half and at one and a half transition times: with 0.2 seconds that is
	// 0.1, still hidden, and 0.3, shown.
	FGameTestEngine::Get().TickSeconds(Style->TransitionTime * 0.5);
	EXPECT_FALSE(FGameInputTestHelpers::IsMouseCursorShown(PC));
	FGameTestEngine::Get().TickSeconds(Style->TransitionTime);
	EXPECT_TRUE(FGameInputTestHelpers::IsMouseCursorShown(PC));
}

TEST_F(FTalmerMenuUpkeepTest, TheScoreboardGoesInTheFirstTickAfterAScreenOpens)
{
	// Held open by its key, as in a networked game.
	Game().SetNetMode(NM_ListenServer);
	Menu()->HandleKey(EKeys::Tab, false);
	UTalmerScoreboard* Scoreboard = Menu()->GetScoreboard();
	ASSERT_NE(Scoreboard, nullptr);
	// Two frames with no screen open show that ticking alone does not take the scoreboard away.
	FGameTestEngine::Get().TickFrames(2);
	EXPECT_EQ(Menu()->GetScoreboard(), Scoreboard);

	ASSERT_NE(Push(false), nullptr);
	FGameTestEngine::Get().TickFrames(1);
	EXPECT_EQ(Menu()->GetScoreboard(), nullptr);
	EXPECT_FALSE(Scoreboard->IsInViewport());

	// The screen took the key over: once it is gone, its release ends no later showing.
	Menu()->CloseAllScreens();
	Menu()->ShowScoreboard(true);
	Menu()->HandleKeyRelease(EKeys::Tab);
	EXPECT_TRUE(Menu()->IsScoreboardVisible());
}

TEST_F(FTalmerMenuUpkeepTest, AStyleChangeRebuildsOpenScreensOnceInTheNextTick)
{
	UTalmerScreen* Before = Push(false);
	ASSERT_NE(Before, nullptr);
	FGameTestEngine::Get().TickFrames(1);
	// The screen must have survived a tick unchanged, or the replacement below could not be put
	// down to the style change.
	ASSERT_EQ(Menu()->GetTopScreen(), Before);

	const int32 Version = TalmerUI::GetStyleVersion();
	// Raises the style version, which is what the assertion below relies on; without a new version
	// there would be nothing to rebuild for.
	TalmerUI::SetAccessibilityOptions(true, 1.25f, 1.f);
	ASSERT_GT(TalmerUI::GetStyleVersion(), Version);
	FGameTestEngine::Get().TickFrames(1);
	UTalmerScreen* After = Menu()->GetTopScreen();
	EXPECT_NE(After, Before);
	// The rebuilt screen takes the place of the old one, so the stack does not grow.
	EXPECT_EQ(Menu()->GetScreens().Num(), 1);
	// Further ticks keep the same object: one version change leads to one rebuild, not to one per
	// frame.
	FGameTestEngine::Get().TickFrames(2);
	EXPECT_EQ(Menu()->GetTopScreen(), After);
}
