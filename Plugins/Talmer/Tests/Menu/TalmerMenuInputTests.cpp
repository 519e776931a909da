/*
 * Sends made-up key, mouse and stick events through Slate and checks what the menus' input
 * pre-processor makes of them: a menu action, a captured key, a change of device, or nothing. The
 * fixture registers a counting probe behind that pre-processor, so an event that leaves the
 * probe's count unchanged was consumed by the menus. The tests push a recording screen or start a
 * key capture, send events, then compare the recorded lists with the menu's own state. A consumed
 * press is remembered until its release, so most tests send presses and releases in pairs. Project
 * settings and the join hook outlive a test and have to be put back.
 */
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerInputProcessor.h"
#include "Menu/TalmerMenuInputTestTypes.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Modules/ModuleManager.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

namespace
{
	// Sits behind the menus' pre-processor: what reaches it was not consumed.
	class FPassThroughProbe : public IInputProcessor
	{
	public:
		// Runs on for the whole test; Consumed compares two readings of it, so it needs no reset.
		int32 Seen = 0;
		// Pure virtual in the engine's interface, so it has to be here even though the probe does
		// nothing per frame.
		void Tick(const float DeltaTime, FSlateApplication& SlateApp, TSharedRef<ICursor> Cursor) override {}
		bool HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent) override { return See(); }
		bool HandleKeyUpEvent(FSlateApplication& SlateApp, const FKeyEvent& InKeyEvent) override { return See(); }
		bool HandleMouseButtonDownEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent) override { return See(); }
		bool HandleMouseButtonUpEvent(FSlateApplication& SlateApp, const FPointerEvent& MouseEvent) override { return See(); }
		bool HandleMouseWheelOrGestureEvent(FSlateApplication& SlateApp, const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent) override
		{
			return See();
		}

	private:
		// Returning false lets the event travel on to the widgets as if the probe were not there;
		// true would swallow what the menus had let through.
		bool See()
		{
			++Seen;
			return false;
		}
	};

	// What a Recorder has been given so far, and the answer it gives for the next key. The
	// recorder holds it by reference, so it has to live at least as long as the menu's capture.
	struct FCapture
	{
		TArray<FKey> Keys;
		bool bEnd = false;
	};
}

// Shared ground for the input tests. The helpers named after an event return true when the menus
// consumed it, which holds only while the probe stays registered behind the menus' pre-processor.
class FTalmerMenuInputTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// The settings live in the class default object, which the whole process shares, so a
		// test's pause keys would leak into later tests without this copy.
		SavedPauseKeys = GetMutableDefault<UTalmerProjectSettings>()->PauseKeys;
		Probe = MakeShared<FPassThroughProbe>();
		// Without an index the probe goes behind the processors registered so far. In front of the
		// menus' one it would count events before they had a chance to be consumed.
		FSlateApplication::Get().RegisterInputPreProcessor(Probe);
	}

	void TearDown() override
	{
		GetMutableDefault<UTalmerProjectSettings>()->PauseKeys = SavedPauseKeys;
		// FSlateApplication::Get() needs an existing application, so the probe is taken out only
		// when there still is one.
		if (FSlateApplication::IsInitialized())
		{
			FSlateApplication::Get().UnregisterInputPreProcessor(Probe);
		}
		FTalmerUITestBase::TearDown();
	}

	// Looked up afresh on each call, so it follows a player whose controller changed. Callers use
	// the result directly, so the player must exist and have a menu.
	UTalmerMenuSubsystem* Menu(int32 Player = 0) const
	{
		return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController(Player));
	}

	// Null when the push gives no screen or one of another class; the tests assert on it before
	// they read the recorded lists.
	UTalmerInputTestScreen* Push(int32 Player = 0)
	{
		return Cast<UTalmerInputTestScreen>(Menu(Player)->PushScreen(UTalmerInputTestScreen::StaticClass()));
	}

	// A capture that records what it gets and ends when told to.
	TFunction<bool(const FKey&)> Recorder(FCapture& Capture)
	{
		// bEnd is read at the time of the call, so a test can let several keys through and then
		// set it to make the next key the last one.
		return [&Capture](const FKey& Key)
		{
			Capture.Keys.Add(Key);
			return Capture.bEnd;
		};
	}

	// Relative to where the cursor stands now, so successive moves add up. The result is the
	// helper's own and says nothing about consumption: the probe does not count mouse movement.
	static bool MoveMouseBy(const FVector2D& Delta)
	{
		const FVector2D From = FSlateApplication::Get().GetCursorPos();
		return FUITestHelpers::MoveMouseTo(From + Delta);
	}

	// Each returns whether the menus consumed the event.
	bool Consumed(TFunction<void()> Send)
	{
		const int32 Before = Probe->Seen;
		Send();
		return Probe->Seen == Before;
	}
	// User is the Slate user index that decides which player's menu is asked; bRepeat marks the
	// event as the auto-repeat of a held key.
	bool PressKey(const FKey& Key, int32 User = 0, bool bRepeat = false)
	{
		return Consumed([&]
						{ FUITestHelpers::PressKey(Key, User, bRepeat); });
	}
	bool ReleaseKey(const FKey& Key, int32 User = 0)
	{
		return Consumed([&]
						{ FUITestHelpers::ReleaseKey(Key, User); });
	}
	bool MouseButtonDown(const FVector2D& At, const FKey& Button = EKeys::LeftMouseButton)
	{
		return Consumed([&]
						{ FUITestHelpers::MouseButtonDown(At, Button); });
	}
	bool MouseButtonUp(const FVector2D& At, const FKey& Button = EKeys::LeftMouseButton)
	{
		return Consumed([&]
						{ FUITestHelpers::MouseButtonUp(At, Button); });
	}
	// The sign of Delta picks the wheel key: a capture records -1 as MouseScrollDown.
	bool ScrollAt(const FVector2D& At, float Delta)
	{
		return Consumed([&]
						{ FUITestHelpers::ScrollAt(At, Delta); });
	}

	TArray<FKey> SavedPauseKeys;
	TSharedPtr<FPassThroughProbe> Probe;
};

TEST_F(FTalmerMenuInputTest, ThePreProcessorRunsOnceForTheProcess)
{
	const TSharedPtr<FTalmerInputProcessor> Processor = UTalmerMenuSubsystem::GetInputProcessor();
	ASSERT_TRUE(Processor.IsValid());
	// Compared with case, because the plain comparison of FString ignores it.
	EXPECT_TRUE(FString(Processor->GetDebugName()).Equals(TEXT("Talmer"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(FSlateApplication::Get().FindInputPreProcessor(Processor) != INDEX_NONE);
}

// Takes the players away one by one: two menus, one, none, then one again. The processor has to
// survive the first removal, go with the second and be a new object after the join.
TEST_F(FTalmerMenuInputTest, ThePreProcessorGoesWithTheLastMenuAndANewPlayerBringsANewOne)
{
	UGameInstance* GameInstance = GetGameInstance();
	FString Error;
	ULocalPlayer* Joined = GameInstance->CreateLocalPlayer(1, Error, true);
	ASSERT_NE(Joined, nullptr) << TCHAR_TO_UTF8(*Error);
	// Holding the old processor keeps its memory in use, so the new one cannot turn up at the same
	// address and the later comparison of the two means something.
	const TSharedPtr<FTalmerInputProcessor> First = UTalmerMenuSubsystem::GetInputProcessor();
	ASSERT_TRUE(First.IsValid());

	ASSERT_TRUE(GameInstance->RemoveLocalPlayer(Joined));
	EXPECT_EQ(UTalmerMenuSubsystem::GetInputProcessor(), First) << "another menu still lives";
	EXPECT_NE(FSlateApplication::Get().FindInputPreProcessor(First), INDEX_NONE);

	// Leaves no local player, hence no menu to keep the processor for.
	ASSERT_TRUE(GameInstance->RemoveLocalPlayer(GetLocalPlayer(0)));
	EXPECT_FALSE(UTalmerMenuSubsystem::GetInputProcessor().IsValid());
	EXPECT_EQ(FSlateApplication::Get().FindInputPreProcessor(First), INDEX_NONE);

	ASSERT_NE(GameInstance->CreateLocalPlayer(0, Error, true), nullptr) << TCHAR_TO_UTF8(*Error);
	const TSharedPtr<FTalmerInputProcessor> Next = UTalmerMenuSubsystem::GetInputProcessor();
	ASSERT_TRUE(Next.IsValid());
	EXPECT_NE(Next, First);
	EXPECT_NE(FSlateApplication::Get().FindInputPreProcessor(Next), INDEX_NONE);
	EXPECT_EQ(FSlateApplication::Get().FindInputPreProcessor(First), INDEX_NONE);
}

// The menus are still alive here, so it is the module's shut-down, not the end of the last menu,
// that has to unregister.
TEST_F(FTalmerMenuInputTest, TheModuleShutDownUnregistersAPreProcessorStillHeld)
{
	// This reference keeps the processor from being destroyed, so its absence from Slate
	// afterwards shows an explicit unregistration.
	const TSharedPtr<FTalmerInputProcessor> Held = UTalmerMenuSubsystem::GetInputProcessor();
	ASSERT_TRUE(Held.IsValid());
	ASSERT_FALSE(UTalmerMenuSubsystem::GetLiveMenus().IsEmpty());

	ASSERT_TRUE(FModuleManager::Get().UnloadModule(TEXT("Talmer")));
	EXPECT_FALSE(UTalmerMenuSubsystem::GetInputProcessor().IsValid());
	EXPECT_EQ(FSlateApplication::Get().FindInputPreProcessor(Held), INDEX_NONE);

	// Back as the harness expects it for the rest of the game; the players' menus still live, and
	// the players leave with the game as they always do.
	EXPECT_NE(FModuleManager::Get().LoadModule(TEXT("Talmer")), nullptr);
}

// Sends each key of the table to one screen and checks the action, the device and the consumed
// state through press and release.
TEST_F(FTalmerMenuInputTest, KeysTurnIntoMenuActionsForTheTopScreen)
{
	// Q is both a pause key and the key for the previous tab, which checks that a key's own action
	// wins over the pause key's Back. P and the gamepad's special key have no action and so fall
	// to Back.
	GetMutableDefault<UTalmerProjectSettings>()->PauseKeys = {EKeys::P, EKeys::Gamepad_Special_Right, EKeys::Q};
	struct FCase
	{
		FKey Key;
		// Unset when the key must produce no action at all.
		TOptional<ETalmerMenuAction> Action;
		// Checked for keys without an action too: the device follows the press, whatever the menu
		// does with the key.
		ETalmerInputDevice Device;
	};
	const FCase Cases[] = {
		{EKeys::Escape, ETalmerMenuAction::Back, ETalmerInputDevice::KeyboardMouse},
		{EKeys::Gamepad_FaceButton_Right, ETalmerMenuAction::Back, ETalmerInputDevice::Gamepad},
		{EKeys::Q, ETalmerMenuAction::TabPrevious, ETalmerInputDevice::KeyboardMouse},
		{EKeys::Gamepad_LeftShoulder, ETalmerMenuAction::TabPrevious, ETalmerInputDevice::Gamepad},
		{EKeys::E, ETalmerMenuAction::TabNext, ETalmerInputDevice::KeyboardMouse},
		{EKeys::Gamepad_RightShoulder, ETalmerMenuAction::TabNext, ETalmerInputDevice::Gamepad},
		{EKeys::F, ETalmerMenuAction::Primary, ETalmerInputDevice::KeyboardMouse},
		{EKeys::Gamepad_FaceButton_Left, ETalmerMenuAction::Primary, ETalmerInputDevice::Gamepad},
		{EKeys::R, ETalmerMenuAction::Secondary, ETalmerInputDevice::KeyboardMouse},
		{EKeys::Gamepad_FaceButton_Top, ETalmerMenuAction::Secondary, ETalmerInputDevice::Gamepad},
		// Pause keys without an action of their own leave the screen; one with an action keeps it.
		{EKeys::P, ETalmerMenuAction::Back, ETalmerInputDevice::KeyboardMouse},
		{EKeys::Gamepad_Special_Right, ETalmerMenuAction::Back, ETalmerInputDevice::Gamepad},
		// Confirm keys reach the focused control: no key produces Accept.
		{EKeys::Enter, {}, ETalmerInputDevice::KeyboardMouse},
		{EKeys::Gamepad_FaceButton_Bottom, {}, ETalmerInputDevice::Gamepad},
		{EKeys::A, {}, ETalmerInputDevice::KeyboardMouse},
	};
	UTalmerInputTestScreen* Screen = Push();
	ASSERT_NE(Screen, nullptr);
	for (const FCase& Case : Cases)
	{
		const FString Name = Case.Key.ToString();
		SCOPED_TRACE(TCHAR_TO_UTF8(*Name));
		// Starts the list afresh, so that exactly one entry can be expected for this key.
		Screen->Actions.Reset();
		const bool bConsumed = PressKey(Case.Key);
		EXPECT_EQ(Menu()->GetInputDevice(), Case.Device);
		if (Case.Action.IsSet())
		{
			ASSERT_EQ(Screen->Actions.Num(), 1);
			EXPECT_EQ(Screen->Actions[0], Case.Action.GetValue());
			EXPECT_TRUE(bConsumed);
			EXPECT_TRUE(Menu()->GetConsumedKeys().Contains(Case.Key));
			EXPECT_TRUE(ReleaseKey(Case.Key)) << "the release of a consumed press is consumed too";
			EXPECT_FALSE(Menu()->GetConsumedKeys().Contains(Case.Key));
		}
		else
		{
			EXPECT_TRUE(Screen->Actions.IsEmpty());
			EXPECT_FALSE(Menu()->GetConsumedKeys().Contains(Case.Key));
			// The result is left unchecked; the release just keeps the key from being held into
			// the next case.
			ReleaseKey(Case.Key);
		}
	}
	EXPECT_TRUE(Menu()->IsMenuOpen()) << "the screen handled Back itself";
}

// Separates three kinds of press: a repeat of Back, which is swallowed, a repeat of another
// action, which passes, and a first press that the screen declines.
TEST_F(FTalmerMenuInputTest, RepeatsTriggerNothingAndAHeldBackStaysConsumed)
{
	UTalmerInputTestScreen* Screen = Push();
	ASSERT_NE(Screen, nullptr);
	EXPECT_TRUE(PressKey(EKeys::Escape));
	EXPECT_TRUE(PressKey(EKeys::Escape, 0, true));
	EXPECT_TRUE(PressKey(EKeys::Gamepad_FaceButton_Right, 0, true)) << "a repeated back is consumed even unpressed";
	// Still one action after three key-down events: neither repeat reached the screen.
	ASSERT_EQ(Screen->Actions.Num(), 1);
	EXPECT_TRUE(ReleaseKey(EKeys::Escape));
	EXPECT_FALSE(ReleaseKey(EKeys::Gamepad_FaceButton_Right)) << "nothing consumed its press";

	// A repeat of another action reaches the widgets, and the screen hears nothing.
	Screen->bHandleActions = false;
	EXPECT_FALSE(PressKey(EKeys::E, 0, true));
	EXPECT_EQ(Screen->Actions.Num(), 1);
	// A press the screen did not take is not consumed, nor is its release.
	EXPECT_FALSE(PressKey(EKeys::E));
	// The count goes from 1 to 2 although the screen declined: it was asked and recorded the
	// action before it said no.
	EXPECT_EQ(Screen->Actions.Num(), 2);
	EXPECT_FALSE(ReleaseKey(EKeys::E));
}

TEST_F(FTalmerMenuInputTest, AClosingScreenAndNoScreenLetKeysThrough)
{
	// The level's menu component enables the pause menu, which would take Escape.
	Menu()->SetPauseMenuEnabled(false);
	EXPECT_FALSE(PressKey(EKeys::Escape)) << "without a screen, Escape belongs to the game";
	ReleaseKey(EKeys::Escape);
	UTalmerInputTestScreen* Screen = Push();
	ASSERT_NE(Screen, nullptr);
	Screen->CloseScreen();
	EXPECT_FALSE(PressKey(EKeys::Escape));
	// Escape went neither to the closing screen nor to the pause menu, which is switched off
	// above.
	EXPECT_TRUE(Screen->Actions.IsEmpty());
}

// With bAnyKeyContinues set the screen is handed raw keys and buttons instead of menu actions, and
// even confirm keys are consumed.
TEST_F(FTalmerMenuInputTest, AnyKeyScreensGetEveryKeyAndButtonWithItsRelease)
{
	UTalmerInputTestScreen* Screen = Push();
	ASSERT_NE(Screen, nullptr);
	Screen->bAnyKeyContinues = true;
	EXPECT_TRUE(PressKey(EKeys::A));
	EXPECT_TRUE(PressKey(EKeys::A, 0, true));
	EXPECT_TRUE(ReleaseKey(EKeys::A));
	EXPECT_TRUE(PressKey(EKeys::Gamepad_FaceButton_Bottom));
	EXPECT_TRUE(ReleaseKey(EKeys::Gamepad_FaceButton_Bottom));
	const FVector2D At(10.f, 10.f);
	EXPECT_TRUE(MouseButtonDown(At));
	EXPECT_TRUE(MouseButtonUp(At));
	EXPECT_EQ(Screen->Pressed, (TArray<FKey>{EKeys::A, EKeys::Gamepad_FaceButton_Bottom, EKeys::LeftMouseButton})) << "repeats are not keys of their own";
	EXPECT_EQ(Screen->Released, (TArray<FKey>{EKeys::A, EKeys::Gamepad_FaceButton_Bottom, EKeys::LeftMouseButton}));
	EXPECT_TRUE(Screen->Actions.IsEmpty());
	// Each of the three presses was matched by a release, so nothing may be left as held.
	EXPECT_TRUE(Menu()->GetConsumedKeys().IsEmpty());
}

// Walks the device back and forth with input just below and just above what counts as use, and
// records each broadcast to show that unchanged input raises none.
TEST_F(FTalmerMenuInputTest, TheDeviceFollowsRealUseOnly)
{
	UTalmerMenuSubsystem* M = Menu();
	TArray<ETalmerInputDevice> Changes;
	FDelegateHandle Handle = M->OnPromptsChanged.AddLambda([&Changes, M]()
														   { Changes.Add(M->GetInputDevice()); });
	ASSERT_EQ(M->GetInputDevice(), ETalmerInputDevice::KeyboardMouse);

	FUITestHelpers::SendAnalog(EKeys::Gamepad_LeftX, 0.35f);
	EXPECT_EQ(M->GetInputDevice(), ETalmerInputDevice::KeyboardMouse) << "stick noise";
	// Judged by size, not direction: 0.35 was not enough, while -0.36 is, although it is the
	// smaller number.
	FUITestHelpers::SendAnalog(EKeys::Gamepad_LeftX, -0.36f);
	EXPECT_EQ(M->GetInputDevice(), ETalmerInputDevice::Gamepad);
	EXPECT_FALSE(TalmerUI::IsUsingMouse());

	MoveMouseBy(FVector2D(2.f, 0.f));
	EXPECT_EQ(M->GetInputDevice(), ETalmerInputDevice::Gamepad) << "two pixels are a bumped desk";
	// This step is about 2.24 pixels long, against 2 for the one before.
	MoveMouseBy(FVector2D(2.f, 1.f));
	EXPECT_EQ(M->GetInputDevice(), ETalmerInputDevice::KeyboardMouse);
	EXPECT_TRUE(TalmerUI::IsUsingMouse());

	FUITestHelpers::TapKey(EKeys::Gamepad_DPad_Down);
	EXPECT_EQ(M->GetInputDevice(), ETalmerInputDevice::Gamepad);
	EXPECT_FALSE(TalmerUI::IsUsingMouse()) << "a key leaves pointer mode";
	// A second tap on the device already in use; it must add no entry to Changes.
	FUITestHelpers::TapKey(EKeys::Gamepad_DPad_Down);
	MouseButtonDown(FVector2D(5.f, 5.f));
	MouseButtonUp(FVector2D(5.f, 5.f));
	EXPECT_EQ(M->GetInputDevice(), ETalmerInputDevice::KeyboardMouse);

	// The four entries come from the stick at -0.36, the second mouse move, the first D-pad tap
	// and the mouse button.
	EXPECT_EQ(Changes, (TArray<ETalmerInputDevice>{ETalmerInputDevice::Gamepad, ETalmerInputDevice::KeyboardMouse, ETalmerInputDevice::Gamepad, ETalmerInputDevice::KeyboardMouse}))
		<< "raised on changes only";
	// The lambda refers to the local Changes, so it must be gone before this function returns.
	M->OnPromptsChanged.Remove(Handle);
}

// The same fixture with a second local player, for tests of which menu a user's keys reach.
class FTalmerTwoPlayerInputTest : public FTalmerMenuInputTest
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		FTalmerMenuInputTest::ConfigureGame(Options);
		Options.NumLocalPlayers = 2;
	}
};

// Sends keys under two user indices and checks that actions, device and held keys are kept apart
// for the two menus.
TEST_F(FTalmerTwoPlayerInputTest, EachPlayerGetsTheKeysOfItsOwnUserIndex)
{
	UTalmerInputTestScreen* First = Push(0);
	UTalmerInputTestScreen* Second = Push(1);
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	// The controller id is what Slate reports as the user of a key event, so it is taken from the
	// player rather than assumed to be 1.
	const int32 SecondUser = GetLocalPlayer(1)->GetControllerId();
	ASSERT_NE(SecondUser, GetLocalPlayer(0)->GetControllerId());
	EXPECT_EQ(UTalmerMenuSubsystem::FindMenuForUser(SecondUser), Menu(1));

	EXPECT_TRUE(PressKey(EKeys::Gamepad_RightShoulder, SecondUser));
	EXPECT_TRUE(PressKey(EKeys::Q, 0));
	EXPECT_EQ(Second->Actions, (TArray<ETalmerMenuAction>{ETalmerMenuAction::TabNext}));
	EXPECT_EQ(First->Actions, (TArray<ETalmerMenuAction>{ETalmerMenuAction::TabPrevious}));
	EXPECT_EQ(Menu(1)->GetInputDevice(), ETalmerInputDevice::Gamepad);
	EXPECT_EQ(Menu(0)->GetInputDevice(), ETalmerInputDevice::KeyboardMouse);
	// Consumed keys are kept per menu. Player 0 never pressed this key, so its release passes, and
	// the second player's hold stays in place for the next line.
	EXPECT_FALSE(ReleaseKey(EKeys::Gamepad_RightShoulder, 0)) << "only its own player held it";
	EXPECT_TRUE(ReleaseKey(EKeys::Gamepad_RightShoulder, SecondUser));

	// A user without a player of its own lands on the first player.
	EXPECT_EQ(UTalmerMenuSubsystem::FindMenuForUser(7), Menu(0));
}

// Runs one capture that accepts axes and one that does not, feeding both a stick direction and
// mouse movement.
TEST_F(FTalmerMenuInputTest, AKeyCaptureTakesKeysButtonsWheelAndMouseAxes)
{
	UTalmerInputTestScreen* Screen = Push();
	ASSERT_NE(Screen, nullptr);
	FCapture Capture;
	// True asks for axes: the stick's up direction is then recorded as Gamepad_LeftY and the
	// trigger press as its axis key.
	Menu()->BeginKeyCapture(Recorder(Capture), true);
	EXPECT_TRUE(PressKey(EKeys::Gamepad_LeftStick_Up));
	// Consumed like the press but not recorded again, as the list below shows.
	EXPECT_TRUE(PressKey(EKeys::Gamepad_LeftStick_Up, 0, true));
	EXPECT_TRUE(ReleaseKey(EKeys::Gamepad_LeftStick_Up)) << "its press was consumed";
	EXPECT_TRUE(PressKey(EKeys::Gamepad_RightTrigger));
	EXPECT_TRUE(PressKey(EKeys::Escape));
	EXPECT_TRUE(ScrollAt(FVector2D(20.f, 20.f), -1.f));
	MoveMouseBy(FVector2D(30.f, 40.f));
	// Both moves together give a single MouseY. The vertical part is the larger one in each (40
	// against 30, 25 against 10) and in their sum (20, 65).
	MoveMouseBy(FVector2D(-10.f, 25.f));
	EXPECT_EQ(Capture.Keys, (TArray<FKey>{EKeys::Gamepad_LeftY, EKeys::Gamepad_RightTriggerAxis, EKeys::Escape, EKeys::MouseScrollDown, EKeys::MouseY}));
	EXPECT_TRUE(Screen->Actions.IsEmpty()) << "a capture keeps keys from the screens";

	// The recorder reads this at its next call, so the right button below is still recorded and
	// then ends the capture.
	Capture.bEnd = true;
	EXPECT_TRUE(MouseButtonDown(FVector2D(20.f, 20.f), EKeys::RightMouseButton));
	EXPECT_EQ(Capture.Keys.Last(), EKeys::RightMouseButton);
	EXPECT_FALSE(Menu()->IsCapturingKeys()) << "true ends the capture";
	MouseButtonUp(FVector2D(20.f, 20.f), EKeys::RightMouseButton);
	// The trigger and Escape were pressed during the capture and are still held; releasing them
	// here clears them before the next one.
	ReleaseKey(EKeys::Gamepad_RightTrigger);
	ReleaseKey(EKeys::Escape);

	// Without axes a stick direction is captured as it is, and movement is no key.
	Capture = FCapture();
	Menu()->BeginKeyCapture(Recorder(Capture), false);
	MoveMouseBy(FVector2D(100.f, 0.f));
	EXPECT_TRUE(PressKey(EKeys::Gamepad_LeftStick_Up));
	EXPECT_EQ(Capture.Keys, (TArray<FKey>{EKeys::Gamepad_LeftStick_Up}));
	Menu()->CloseAllScreens();
	EXPECT_FALSE(Menu()->IsCapturingKeys()) << "closing every screen ends a capture";
}

// Replaces a running capture by another and then ends that one through world cleanup, checking
// both times that the release callback went with its capture.
TEST_F(FTalmerMenuInputTest, AReleaseCallbackNeverOutlivesItsCapture)
{
	FCapture First;
	TArray<FKey> Releases;
	Menu()->BeginKeyCapture(Recorder(First), false);
	// Set after BeginKeyCapture, because a new capture drops the callback of the one before.
	Menu()->SetKeyReleaseCallback(
		[&Releases](const FKey& Key)
		{
			Releases.Add(Key);
			return false;
		});
	EXPECT_TRUE(PressKey(EKeys::K));
	EXPECT_TRUE(ReleaseKey(EKeys::K));
	EXPECT_EQ(Releases, (TArray<FKey>{EKeys::K}));

	// A new capture that asked for no releases must not feed the old callback.
	FCapture Second;
	// The first capture is still running, as its bEnd stayed false, so this replaces it rather
	// than starting from rest.
	Menu()->BeginKeyCapture(Recorder(Second), false);
	EXPECT_FALSE(Menu()->IsCapturingKeyReleases());
	EXPECT_TRUE(PressKey(EKeys::L));
	EXPECT_TRUE(ReleaseKey(EKeys::L)) << "a consumed press has its release consumed";
	EXPECT_EQ(Releases.Num(), 1);
	EXPECT_EQ(Second.Keys, (TArray<FKey>{EKeys::L}));
	EXPECT_TRUE(First.Keys == (TArray<FKey>{EKeys::K}));

	// The world going away ends whatever capture ran in it.
	Menu()->SetKeyReleaseCallback(
		[&Releases](const FKey& Key)
		{
			Releases.Add(Key);
			return false;
		});
	// Sends the cleanup notice by hand for the player's world. The world itself stays, so the menu
	// can still be asked about it afterwards.
	FWorldDelegates::OnWorldCleanup.Broadcast(GetPlayerController()->GetWorld(), true, true);
	EXPECT_FALSE(Menu()->IsCapturingKeys());
	EXPECT_FALSE(Menu()->IsCapturingKeyReleases());
	EXPECT_FALSE(PressKey(EKeys::M));
	ReleaseKey(EKeys::M);
	// Still the one release of K: neither L nor M reached a callback.
	EXPECT_EQ(Releases.Num(), 1);
}

// The hook takes one key and declines another, which shows that it runs before both the device
// tracking and the screen's actions.
TEST_F(FTalmerMenuInputTest, TheJoinHookSeesKeyPressesBeforeTheMenus)
{
	UTalmerInputTestScreen* Screen = Push();
	ASSERT_NE(Screen, nullptr);
	TArray<int32> Users;
	// The hook is shared by the process and this lambda refers to a local array. It is set after
	// the last assertion that could leave the test early, so the reset at the end is reached.
	TalmerInput::LocalJoinKeyHook() = [&Users](int32 User, const FKey& Key, bool bIsRepeat)
	{
		Users.Add(User);
		return Key == EKeys::Gamepad_Special_Right;
	};
	// User 3 has no player of its own here; the hook is still told that index, not the first
	// player's.
	EXPECT_TRUE(PressKey(EKeys::Gamepad_Special_Right, 3));
	EXPECT_EQ(Menu()->GetInputDevice(), ETalmerInputDevice::KeyboardMouse) << "a key the hook took is nobody else's";
	EXPECT_TRUE(PressKey(EKeys::Escape));
	EXPECT_EQ(Users, (TArray<int32>{3, 0}));
	EXPECT_EQ(Screen->Actions, (TArray<ETalmerMenuAction>{ETalmerMenuAction::Back})) << "keys it declines go on";
	ReleaseKey(EKeys::Escape);
	TalmerInput::LocalJoinKeyHook() = nullptr;
}

// Takes focus away behind the screen's back and checks that the first navigation key is spent on
// bringing it back, while the next one goes to the widgets.
TEST_F(FTalmerMenuInputTest, ANavigationKeyGivesFocusBackToAScreenThatLostIt)
{
	UTalmerInputTestScreen* Screen = Push();
	ASSERT_NE(Screen, nullptr);
	FSlateApplication::Get().ClearAllUserFocus();
	// Without this the key below could be consumed for another reason and the test would prove
	// nothing.
	ASSERT_FALSE(Screen->HasAnyUserFocus() || Screen->HasFocusedDescendants());
	EXPECT_TRUE(PressKey(EKeys::Gamepad_DPad_Down)) << "the key only brings focus back";
	EXPECT_TRUE(Screen->HasAnyUserFocus() || Screen->HasFocusedDescendants());
	EXPECT_FALSE(PressKey(EKeys::Down)) << "with focus in place the widgets move it";
	EXPECT_FALSE(PressKey(EKeys::A)) << "other keys never take focus";
	EXPECT_TRUE(Screen->Actions.IsEmpty());
}
