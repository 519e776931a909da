/*
 * Drives the local join screen, where pads join, pick a colour, get ready and leave before a local
 * game starts. The joined slots live in a game-instance subsystem; tests write and read them as
 * short strings, send keys either straight to the screen or through the UI layer and the
 * process-wide join hook, and check which sounds were heard. Starting the game turns slots into
 * local players and loads a map. Opening resets the slots, so a test that needs a certain state
 * sets it after Open. Two derived fixtures change the boot: a platform that refuses one pad, and
 * three players left over from before.
 */
#include "Components/HorizontalBox.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerLocalJoinScreen.h"
#include "Frontend/TalmerLocalJoinTestTypes.h"
#include "Frontend/TalmerLocalPlayersSubsystem.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Menu/TalmerInputProcessor.h"
#include "Menu/TalmerMenu.h"
#include "Menu/TalmerStackTestTypes.h"
#include "Misc/Paths.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerToast.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

namespace
{
	const TCHAR* const LobbyMap = TEXT("/Talmer/Examples/Maps/Talmer_Lobby");
	const TCHAR* const MainMenuMap = TEXT("/Talmer/Examples/Maps/Talmer_MainMenu");

	// Builds the path of the world object, which bears the name of its package: a package ending
	// in /Talmer_Lobby gets ".Talmer_Lobby" added. An empty or null name gives a null pointer,
	// meaning that no map is set.
	TSoftObjectPtr<UWorld> MapSetting(const TCHAR* PackageName)
	{
		if (!PackageName || !*PackageName)
		{
			return TSoftObjectPtr<UWorld>();
		}
		const FString Package(PackageName);
		return TSoftObjectPtr<UWorld>(FSoftObjectPath(Package + TEXT(".") + FPaths::GetBaseFilename(Package)));
	}

	// "controller/colour", with "r" when ready: "0/0r 2/1".
	FString Describe(const TArray<FTalmerLocalSlot>& Slots)
	{
		TArray<FString> Parts;
		for (const FTalmerLocalSlot& Slot : Slots)
		{
			Parts.Add(FString::Printf(TEXT("%d/%d%s"), Slot.ControllerId, Slot.ColorIndex, Slot.bReady ? TEXT("r") : TEXT("")));
		}
		return FString::Join(Parts, TEXT(" "));
	}

	// The reverse of Describe: "0/0r 2/1" becomes a ready slot for controller 0 with colour 0 and
	// an unready one for controller 2 with colour 1.
	TArray<FTalmerLocalSlot> Parse(const TCHAR* Text)
	{
		TArray<FString> Parts;
		FString(Text).ParseIntoArray(Parts, TEXT(" "));
		TArray<FTalmerLocalSlot> Slots;
		// Taken by value, because the ready mark is cut off the string below.
		for (FString Part : Parts)
		{
			FTalmerLocalSlot& Slot = Slots.AddDefaulted_GetRef();
			// Removes the mark and reports whether it was there. It goes before the split so that
			// the colour part is a bare number.
			Slot.bReady = Part.RemoveFromEnd(TEXT("r"));
			FString Id, Color;
			Part.Split(TEXT("/"), &Id, &Color);
			Slot.ControllerId = FCString::Atoi(*Id);
			Slot.ColorIndex = FCString::Atoi(*Color);
		}
		return Slots;
	}
}

// The first player in the gameplay map, with a sound in every slot the join screen plays.
class FTalmerLocalJoinTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		// The base style is handed out as const, but the tests need sounds of their own in it.
		UTalmerStyle* Style = const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("ConfirmWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Back, TalmerTestSounds::MakeSound(TEXT("BackWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::SliderTick, TalmerTestSounds::MakeSound(TEXT("TickWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::ToggleOn, TalmerTestSounds::MakeSound(TEXT("OnWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::ToggleOff, TalmerTestSounds::MakeSound(TEXT("OffWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Error, TalmerTestSounds::MakeSound(TEXT("ErrorWave")));
		// Given a sound as well, so that its absence in the toast test means it was not played and
		// not that there was nothing to play.
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Notification, TalmerTestSounds::MakeSound(TEXT("NotificationWave")));
		// Records every UI sound in the order played; tests compare whole lists, so an extra sound
		// fails just as a missing one does.
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Sound, USoundBase*)
											  { Heard.Add(Sound); });
		// A known start for every test: four players at most and no map to travel to. The guard
		// member puts the earlier values back afterwards.
		Settings.Settings->MaxLocalPlayers = 4;
		Settings.Settings->LocalPlayMap = TSoftObjectPtr<UWorld>();
		Settings.Settings->NewGameMap = TSoftObjectPtr<UWorld>();
		TickFrames(2);
	}

	void TearDown() override
	{
		// The hook is process-wide and can point to a screen of this game, so it is cleared before
		// the base class takes the game down.
		TalmerInput::LocalJoinKeyHook() = nullptr;
		FTalmerUITestBase::TearDown();
	}

	UTalmerMenuSubsystem* Menu(int32 Player = 0) const { return TalmerMenu::GetForPlayerController(GetPlayerController(Player)); }
	UTalmerLocalPlayersSubsystem* LocalPlayers() const { return GetGameInstance()->GetSubsystem<UTalmerLocalPlayersSubsystem>(); }
	FString SlotsNow() const { return Describe(LocalPlayers()->Slots); }

	// Lets openings, closings and the interval between equal sounds pass, then forgets what was
	// heard, so that a test sees only the sounds it causes itself.
	void Settle()
	{
		TickSeconds(0.6);
		Heard.Reset();
	}

	// Opens on the first player's stack and returns with Heard empty. The result is null when the
	// screen was refused.
	UTalmerLocalJoinScreen* Open()
	{
		UTalmerLocalJoinScreen* Screen = Cast<UTalmerLocalJoinScreen>(TalmerMenu::OpenLocalJoin(Menu()));
		Settle();
		return Screen;
	}

	// A key as a player presses it: through the UI layer and the join hook.
	bool Press(const FKey& Key, int32 User, bool bRepeat = false)
	{
		// The result is that of the press alone. The release always follows, so no key stays held
		// into the next step.
		const bool bHandled = FUITestHelpers::PressKey(Key, User, bRepeat);
		FUITestHelpers::ReleaseKey(Key, User);
		return bHandled;
	}

	// As a member it reads the settings when the fixture is constructed, before SetUp changes
	// them, and restores them when the fixture is destroyed, after TearDown.
	FTalmerLocalPlaySettingsGuard Settings;
	TArray<ETalmerUISound> Heard;
};

TEST_F(FTalmerLocalJoinTest, EachKeyJoinsStepsReadiesOrLeavesByItsController)
{
	// Before and After use the notation of Describe. A consumed key stops at the join screen; one
	// that is not consumed goes on to the menu's own handling.
	struct FCase
	{
		const char* What;
		const TCHAR* Before;
		int32 Controller;
		FKey Key;
		bool bConsumed;
		const TCHAR* After;
		TArray<ETalmerUISound> Sounds;
	};
	// The colour given on joining is the position in the list, not the controller: pad 2 joining
	// second gets colour 1. Steps run through 0 to 7 and wrap, so Left from 0 gives 7 and Right
	// from 7 gives 0.
	const FCase Cases[] = {
		{"a pad joins with the colour of its position", TEXT("0/0"), 2, EKeys::Gamepad_FaceButton_Bottom, true, TEXT("0/0 2/1"), {ETalmerUISound::Confirm}},
		{"another pad's Enter is no join", TEXT("0/0"), 2, EKeys::Enter, true, TEXT("0/0"), {}},
		{"a pad that has not joined has every key taken", TEXT("0/0"), 3, EKeys::Gamepad_DPad_Left, true, TEXT("0/0"), {}},
		{"the first player's Escape goes on to the menu", TEXT("0/0"), 0, EKeys::Escape, false, TEXT("0/0"), {}},
		{"the first player cannot leave", TEXT("0/0"), 0, EKeys::Gamepad_FaceButton_Right, false, TEXT("0/0"), {}},
		{"Enter readies the first player", TEXT("0/0"), 0, EKeys::Enter, true, TEXT("0/0r"), {ETalmerUISound::ToggleOn}},
		{"so does the space bar", TEXT("0/0"), 0, EKeys::SpaceBar, true, TEXT("0/0r"), {ETalmerUISound::ToggleOn}},
		{"a colour step wraps below 0", TEXT("0/0"), 0, EKeys::Left, true, TEXT("0/7"), {ETalmerUISound::SliderTick}},
		{"and above 7", TEXT("0/0 1/7"), 1, EKeys::Gamepad_LeftStick_Right, true, TEXT("0/0 1/0"), {ETalmerUISound::SliderTick}},
		{"a ready first player's Left goes on to navigation", TEXT("0/3r"), 0, EKeys::Left, false, TEXT("0/3r"), {}},
		{"a ready pad keeps its colour", TEXT("0/0 2/1r"), 2, EKeys::Gamepad_DPad_Right, true, TEXT("0/0 2/1r"), {}},
		{"A takes the ready back", TEXT("0/0 2/1r"), 2, EKeys::Gamepad_FaceButton_Bottom, true, TEXT("0/0 2/1"), {ETalmerUISound::ToggleOff}},
		{"leaving first takes the ready back", TEXT("0/0 2/1r"), 2, EKeys::Gamepad_FaceButton_Right, true, TEXT("0/0 2/1"), {ETalmerUISound::Back}},
		{"leaving unready removes the slot and later ones move up", TEXT("0/0 2/1 3/2"), 2, EKeys::Gamepad_FaceButton_Right, true, TEXT("0/0 3/2"), {ETalmerUISound::Back}},
		{"a fifth pad is taken without joining", TEXT("0/0 1/1 2/2 3/3"), 4, EKeys::Gamepad_FaceButton_Bottom, true, TEXT("0/0 1/1 2/2 3/3"), {}},
	};
	UTalmerLocalJoinScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		// Written straight into the subsystem, so no case depends on what the one before it left
		// behind.
		LocalPlayers()->Slots = Parse(Case.Before);
		// Past the interval that keeps one sound from repeating at once.
		Settle();
		// Calls the screen directly, without the UI layer or the hook, so the result is the
		// screen's own answer.
		EXPECT_EQ(Screen->HandleJoinKey(Case.Controller, Case.Key), Case.bConsumed);
		EXPECT_EQ(SlotsNow(), Case.After);
		EXPECT_EQ(Heard, Case.Sounds);
	}
}

TEST_F(FTalmerLocalJoinTest, PadsJoinThroughTheHookOnlyWhileTheScreenIsOnTopAndOpen)
{
	// Leftovers of an earlier game: opening must drop pad 3 as well as the first player's colour
	// and ready mark.
	LocalPlayers()->Slots = Parse(TEXT("0/4r 3/3"));
	UTalmerLocalJoinScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(SlotsNow(), TEXT("0/0")) << "every showing starts from the first player alone";
	ASSERT_NE(Screen->SlotRow, nullptr);
	// The row has a place for every possible player, joined or not.
	EXPECT_EQ(Screen->SlotRow->GetChildrenCount(), 4);

	EXPECT_TRUE(Press(EKeys::Gamepad_FaceButton_Bottom, 2));
	// A second real press would ready the pad; a held key that repeats must not.
	Press(EKeys::Gamepad_FaceButton_Bottom, 2, true);
	EXPECT_EQ(SlotsNow(), TEXT("0/0 2/1")) << "a repeat does not ready";

	UTalmerScreen* Above = TalmerMenu::PushScreen(Menu(), UTalmerStackTestScreen::StaticClass());
	ASSERT_NE(Above, nullptr);
	// Pad 3 would join here if the covered screen still took keys.
	Press(EKeys::Gamepad_FaceButton_Bottom, 3);
	EXPECT_EQ(SlotsNow(), TEXT("0/0 2/1")) << "under another screen the hook passes keys on";
	TalmerMenu::PopScreen(Menu(), Above);
	Settle();

	// Pad 3 joins before pad 1, so it gets colour 2 and pad 1 gets colour 3: slots follow the
	// order of joining, not the controller ids.
	EXPECT_TRUE(Press(EKeys::Gamepad_FaceButton_Bottom, 3));
	EXPECT_TRUE(Press(EKeys::Gamepad_FaceButton_Bottom, 1));
	EXPECT_EQ(Screen->StatusText->GetText().ToString(), TEXT("4 of 4 players. More players: press A on another gamepad."));
	EXPECT_TRUE(Press(EKeys::Gamepad_FaceButton_Bottom, 5)) << "a fifth pad's press is consumed";
	EXPECT_EQ(SlotsNow(), TEXT("0/0 2/1 3/2 1/3"));
	EXPECT_EQ(Screen->StatusText->GetText().ToString(), TEXT("4 of 4 players. More players: press A on another gamepad."));

	// The first player's Escape is the menu's back; a closing screen takes nothing more.
	Press(EKeys::Escape, 0);
	// Closing has begun, but the screen is still there. The press that follows would ready pad 2
	// if it were still taken.
	EXPECT_TRUE(Screen->bClosing);
	Press(EKeys::Gamepad_FaceButton_Bottom, 2);
	EXPECT_EQ(SlotsNow(), TEXT("0/0 2/1 3/2 1/3"));
	Settle();
	EXPECT_FALSE(Screen->IsInViewport());
	EXPECT_FALSE(static_cast<bool>(TalmerInput::LocalJoinKeyHook())) << "the hook goes with the screen";
}

TEST_F(FTalmerLocalJoinTest, AScreenStillClosingLeavesTheHookToTheOneOpenedAfterIt)
{
	// Open is not used here, because its wait would let the first screen finish closing before the
	// second one exists.
	UTalmerLocalJoinScreen* Closing = Cast<UTalmerLocalJoinScreen>(TalmerMenu::OpenLocalJoin(Menu()));
	ASSERT_NE(Closing, nullptr);
	// Only starts the closing. The first screen ends later, during Settle, when the second has
	// already set the hook.
	Closing->CloseScreen();
	UTalmerLocalJoinScreen* Reopened = Cast<UTalmerLocalJoinScreen>(TalmerMenu::OpenLocalJoin(Menu()));
	ASSERT_NE(Reopened, nullptr);
	ASSERT_NE(Reopened, Closing);
	Settle();
	ASSERT_FALSE(Closing->IsInViewport()) << "the first one has ended";

	// The join works only if the first screen, on ending, left alone a hook that was no longer its
	// own.
	EXPECT_TRUE(Press(EKeys::Gamepad_FaceButton_Bottom, 1));
	EXPECT_EQ(SlotsNow(), TEXT("0/0 1/1"));
}

TEST_F(FTalmerLocalJoinTest, TheNumberOfSlotsIsHeldToWhatTheEngineCanCreate)
{
	struct FCase
	{
		int32 Setting;
		int32 Slots;
	};
	// Held to 1 through 4: -2 and 0 both give 1, and 9 gives 4.
	const FCase Cases[] = {{-2, 1}, {0, 1}, {2, 2}, {4, 4}, {9, 4}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "MaxLocalPlayers " << Case.Setting);
		// Set before opening, since the screen makes its row of slots from it.
		Settings.Settings->MaxLocalPlayers = Case.Setting;
		UTalmerLocalJoinScreen* Screen = Open();
		ASSERT_NE(Screen, nullptr);
		// Six pads are more than any case has room for. With a single slot the first player fills
		// it and no pad gets in.
		for (int32 Pad = 1; Pad <= 6; ++Pad)
		{
			Screen->HandleJoinKey(Pad, EKeys::Gamepad_FaceButton_Bottom);
		}
		EXPECT_EQ(LocalPlayers()->Slots.Num(), Case.Slots);
		EXPECT_EQ(Screen->SlotRow->GetChildrenCount(), Case.Slots);
		TalmerMenu::CloseAllScreens(Menu());
		Settle();
	}
}

TEST_F(FTalmerLocalJoinTest, StartingWithAPlayerNotReadyRefusesWithAToast)
{
	UTalmerLocalJoinScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	// The pad joins but does not get ready, while the first player does, so the refusal must come
	// from looking at every slot and not just the first.
	Screen->HandleJoinKey(1, EKeys::Gamepad_FaceButton_Bottom);
	Screen->HandleJoinKey(0, EKeys::Enter);
	Heard.Reset();

	EXPECT_TRUE(Screen->TriggerAction(ETalmerMenuAction::Primary));
	EXPECT_EQ(Heard, TArray<ETalmerUISound>({ETalmerUISound::Error})) << "the toast makes no sound of its own";
	ASSERT_EQ(TalmerMenu::GetToastCount(Menu()), 1);
	const UTalmerToast* Toast = TalmerMenu::GetToasts(Menu())[0];
	EXPECT_EQ(Toast->TitleText->GetText().ToString(), TEXT("Local Play"));
	EXPECT_EQ(Toast->MessageText->GetText().ToString(), TEXT("Every player must be ready."));
	EXPECT_FLOAT_EQ(Toast->Duration, 3.f);
	// A refusal changes nothing: the screen stays on top, no player is made and the slots keep
	// their state.
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), Screen);
	EXPECT_EQ(GetGameInstance()->GetNumLocalPlayers(), 1);
	EXPECT_EQ(SlotsNow(), TEXT("0/0r 1/1"));
}

TEST_F(FTalmerLocalJoinTest, StartingCreatesAPlayerPerPadAndTravelsToTheLocalPlayMap)
{
	struct FCase
	{
		const TCHAR* LocalPlayMap;
		const TCHAR* NewGameMap;
		const TCHAR* Expected;
	};
	// The local play map wins, the new game map stands in when it is empty, and with neither set
	// there is no travel.
	const FCase Cases[] = {
		{LobbyMap, MainMenuMap, LobbyMap},
		{TEXT(""), MainMenuMap, MainMenuMap},
		{TEXT(""), TEXT(""), nullptr},
	};
	UTalmerLoadingSubsystem* Loading = GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>();
	ASSERT_NE(Loading, nullptr);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Expected ? TCHAR_TO_UTF8(Case.Expected) : "no map");
		Settings.Settings->LocalPlayMap = MapSetting(Case.LocalPlayMap);
		Settings.Settings->NewGameMap = MapSetting(Case.NewGameMap);
		UTalmerLocalJoinScreen* Screen = Open();
		ASSERT_NE(Screen, nullptr);
		// The case before left four local players, so opening the screen must have removed three
		// of them.
		ASSERT_EQ(GetGameInstance()->GetNumLocalPlayers(), 1) << "players of the last local game are gone";
		for (int32 Pad = 1; Pad <= 3; ++Pad)
		{
			Screen->HandleJoinKey(Pad, EKeys::Gamepad_FaceButton_Bottom);
			// The first press joins the pad and the second readies it; the game does not start
			// while a player is not ready.
			Screen->HandleJoinKey(Pad, EKeys::Gamepad_FaceButton_Bottom);
		}
		Screen->HandleJoinKey(0, EKeys::Enter);
		Settle();

		EXPECT_TRUE(Screen->TriggerAction(ETalmerMenuAction::Primary));
		EXPECT_EQ(Heard, TArray<ETalmerUISound>({ETalmerUISound::Confirm}));
		EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), nullptr) << "every screen closes";
		ASSERT_EQ(GetGameInstance()->GetNumLocalPlayers(), 4);
		for (int32 Pad = 1; Pad <= 3; ++Pad)
		{
			// Each new player carries the id of its pad, which is what ties the pad's input to
			// that player.
			const ULocalPlayer* Player = GetGameInstance()->FindLocalPlayerFromControllerId(Pad);
			ASSERT_NE(Player, nullptr) << Pad;
			EXPECT_NE(Player->PlayerController, nullptr) << Pad;
		}
		if (!Case.Expected)
		{
			// Without a map the players are still made, but nothing loads, so there is no travel
			// to wait for.
			EXPECT_FALSE(Loading->IsLoading());
			continue;
		}
		// Read right after the start, while the level is still on its way; the next line waits for
		// the map itself.
		EXPECT_EQ(Loading->GetLoadingLevel(), FString(Case.Expected));
		ASSERT_TRUE(Game().TickUntilMapIs(Case.Expected, 240));
		TickSeconds(3.0);
		// The slots sit in a game-instance subsystem, which outlives the change of map.
		EXPECT_EQ(SlotsNow(), TEXT("0/0r 1/1r 2/2r 3/3r")) << "the game reads who plays after the travel";
	}
}

TEST_F(FTalmerLocalJoinTest, TheScreenLooksAsItsReferenceWithTwoPlayers)
{
	UTalmerLocalJoinScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	Screen->HandleJoinKey(1, EKeys::Gamepad_FaceButton_Bottom);
	// Two steps go from 0 through 1 to 2. Colour 1 belongs to the pad but is not skipped,
	// otherwise the first player would end on 3.
	Screen->HandleJoinKey(0, EKeys::Right);
	Screen->HandleJoinKey(0, EKeys::Right);
	Screen->HandleJoinKey(0, EKeys::Enter);
	ASSERT_EQ(SlotsNow(), TEXT("0/2r 1/1"));
	// Parks the pointer near the bottom right corner, so that it is in the same place in every
	// run.
	FUITestHelpers::MoveMouseTo(FVector2D(1900.f, 1060.f));
	Settle();
	Settle();

	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	FString Message;
	// Regenerate with TALMER_UPDATE_REFERENCES=1 (see UITestHelpers.h) after a deliberate change of look.
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/LocalJoinTwoPlayers.png"), 8, 0.005, Message))
		<< TCHAR_TO_UTF8(*Message);
}

// A platform that turns down one pad's player.
class FTalmerLocalJoinRefusedPadTest : public FTalmerLocalJoinTest
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		// The base call comes first to keep its map; only the game instance class differs.
		FTalmerLocalJoinTest::ConfigureGame(Options);
		Options.GameInstanceClass = UTalmerRefusingGameInstance::StaticClass();
	}
};

TEST_F(FTalmerLocalJoinRefusedPadTest, APadWhosePlayerCouldNotBeMadeLeavesTheSlots)
{
	UTalmerRefusingGameInstance* GameInstance = Cast<UTalmerRefusingGameInstance>(GetGameInstance());
	ASSERT_NE(GameInstance, nullptr);
	// Set once the game is running, so the first player was made as usual and only pad 2 will be
	// refused.
	GameInstance->RefusedControllerId = 2;
	UTalmerLocalJoinScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	for (int32 Pad = 0; Pad <= 3; ++Pad)
	{
		// The first player is in the list from the start, so one press readies it; the other pads
		// need one press to join and another to get ready.
		Screen->HandleJoinKey(Pad, EKeys::Gamepad_FaceButton_Bottom);
		if (Pad > 0)
		{
			Screen->HandleJoinKey(Pad, EKeys::Gamepad_FaceButton_Bottom);
		}
	}
	ASSERT_EQ(SlotsNow(), TEXT("0/0r 1/1r 2/2r 3/3r"));
	Screen->StartLocalGame();
	// Pad 3 moves up one place but keeps its controller and its colour, so the list has a gap at
	// colour 2.
	EXPECT_EQ(SlotsNow(), TEXT("0/0r 1/1r 3/3r")) << "the game must not count a player who is not there";
	// The first player and pads 1 and 3: one refusal does not stop the players after it.
	EXPECT_EQ(GetGameInstance()->GetNumLocalPlayers(), 3);
	EXPECT_EQ(GetGameInstance()->FindLocalPlayerFromControllerId(2), nullptr);
}

// Three extra local players left from an earlier local game.
class FTalmerLocalJoinFourPlayersTest : public FTalmerLocalJoinTest
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		FTalmerLocalJoinTest::ConfigureGame(Options);
		Options.NumLocalPlayers = 4;
	}
};

TEST_F(FTalmerLocalJoinFourPlayersTest, OnlyTheFirstPlayerOpensItAndItRemovesTheOthers)
{
	// Marked values, so that any change made by the second player's refused attempt would show.
	LocalPlayers()->Slots = Parse(TEXT("0/5r 1/1r 2/2r 3/3r"));
	UTalmerMenuSubsystem* Second = Menu(1);
	ASSERT_NE(Second, nullptr);
	// The refusal has to come before any side effect: the checks below expect all four players,
	// the old slots and no hook.
	EXPECT_EQ(TalmerMenu::OpenLocalJoin(Second), nullptr);
	Settle();
	EXPECT_EQ(GetGameInstance()->GetNumLocalPlayers(), 4) << "another player's stack removes nobody";
	EXPECT_EQ(SlotsNow(), TEXT("0/5r 1/1r 2/2r 3/3r"));
	EXPECT_EQ(TalmerMenu::GetTopScreen(Second), nullptr);
	EXPECT_FALSE(static_cast<bool>(TalmerInput::LocalJoinKeyHook()));

	// Fetched before the screen opens, to check afterwards that this same menu survives the
	// removal of the other players and holds the screen.
	UTalmerMenuSubsystem* First = Menu(0);
	UTalmerLocalJoinScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(GetGameInstance()->GetNumLocalPlayers(), 1);
	EXPECT_EQ(GetGameInstance()->GetFirstGamePlayer(), GetLocalPlayer(0));
	EXPECT_EQ(TalmerMenu::GetTopScreen(First), Screen) << "the owner stays with its screen";
	// Colour 5 and the ready mark are gone as well: the first player starts afresh here too.
	EXPECT_EQ(SlotsNow(), TEXT("0/0"));
	EXPECT_TRUE(static_cast<bool>(TalmerInput::LocalJoinKeyHook()));
}
