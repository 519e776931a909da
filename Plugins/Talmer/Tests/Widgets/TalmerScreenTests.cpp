/*
 * Takes test screens through opening, being covered, focusing, hint actions and closing in a
 * running game, and checks opacity, transform, visibility and focus on the way. No menu stack
 * takes part: a test adds the screen to the player's viewport and calls OnShown, OnObscured or
 * OnShownAgain itself. Those calls only start a change, and ticks carry it on, so what a check may
 * expect depends on how many frames ran before it. Sounds, script events and closing callbacks are
 * counted in locals that the handlers capture by reference. The two-player fixture reuses the same
 * helpers with a second local player.
 */
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Sound/SoundWave.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestStyle.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetTestTypes.h"

#include <gtest/gtest.h>

namespace
{
	// Gives the look behind the base style in a form a test may change. The change has to be made
	// before the screen is shown if its opening is to follow it.
	UTalmerStyleLook* EditableStyle()
	{
		return TalmerTestStyle::EditableLook(TalmerUI::GetBaseStyle());
	}

	// Left and right share one expected value, as do top and bottom, because the safe zone is
	// expected to inset opposite sides equally.
	void ExpectPadding(const FMargin& Padding, float Horizontal, float Vertical)
	{
		EXPECT_NEAR(Padding.Left, Horizontal, 1e-3f);
		EXPECT_NEAR(Padding.Right, Horizontal, 1e-3f);
		EXPECT_NEAR(Padding.Top, Vertical, 1e-3f);
		EXPECT_NEAR(Padding.Bottom, Vertical, 1e-3f);
	}

	// Flattens the hints to one string, so a single comparison covers their order, actions and
	// labels. Each entry ends in a space, the last one too, as in "6:Navigate 0:Select ".
	FString ActionsOf(const TArray<FTalmerHint>& Hints)
	{
		FString Out;
		for (const FTalmerHint& Hint : Hints)
		{
			Out += FString::Printf(TEXT("%d:%s "), static_cast<int32>(Hint.Action), *Hint.Label.ToString());
		}
		return Out;
	}
}

class FTalmerScreenTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
		Options.NumLocalPlayers = NumPlayers;
	}

	// Leaves the screen in the state right after OnShown, with no tick run yet, so the transition
	// is still at its start. Without a class it opens the plain test screen. The result is null if
	// the widget could not be created, which callers assert on.
	UTalmerTestScreen* Open(UClass* Class = nullptr, int32 Player = 0)
	{
		UTalmerTestScreen* Screen = CreateWidget<UTalmerTestScreen>(GetPlayerController(Player), Class ? Class : UTalmerTestScreen::StaticClass());
		if (Screen)
		{
			Screen->AddToPlayerScreen(102);
			Screen->OnShown();
		}
		return Screen;
	}

	// Runs one single tick of the given length. Tests that depend on the exact number or length of
	// frames use this instead of TickSeconds.
	void Advance(double Seconds)
	{
		FGameTestEngine::Get().TickOnce(Seconds);
	}

	// Read by ConfigureGame, so a fixture that needs more players has to set it in its
	// constructor, which gtest runs before SetUp.
	int32 NumPlayers = 1;
};

TEST_F(FTalmerScreenTest, OpeningPlaysTheTransitionOfTheScreen)
{
	// Frames of 0.2 s advance as 0.05 s would, against the style's 0.24 s.
	const float Step = 0.05f / 0.24f;
	struct FCase
	{
		ETalmerTransition Transition;
		bool bReduceMotion;
		FVector2D Translation; // at the second frame, as a share of the slide distance
		// A negative value marks the zoom, whose scale has to be worked out from the progress; a
		// positive one is the expected scale itself.
		float Scale;
	};
	// With reduced motion the slide and the zoom expect no movement and a scale of 1, which leaves
	// just the fade.
	const FCase Cases[] = {
		{ETalmerTransition::Fade, false, FVector2D(0, 0), 1.f},
		{ETalmerTransition::SlideFromLeft, false, FVector2D(-1, 0), 1.f},
		{ETalmerTransition::SlideFromRight, false, FVector2D(1, 0), 1.f},
		{ETalmerTransition::SlideFromBottom, false, FVector2D(0, 1), 1.f},
		{ETalmerTransition::SlideFromLeft, true, FVector2D(0, 0), 1.f},
		{ETalmerTransition::Zoom, false, FVector2D(0, 0), -1.f},
		{ETalmerTransition::Zoom, true, FVector2D(0, 0), 1.f},
	};
	UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(GetWorld());
	ASSERT_NE(Settings, nullptr);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(static_cast<int32>(Case.Transition));
		// Written for both values, since the setting would otherwise carry over from the case
		// before.
		Settings->SetValue(TalmerSettingIds::AccessibilityReduceMotion, Case.bReduceMotion ? 1.f : 0.f);
		UTalmerTestScreen* Screen = CreateWidget<UTalmerTestScreen>(GetPlayerController());
		ASSERT_NE(Screen, nullptr);
		Screen->Transition = Case.Transition;
		Screen->AddToPlayerScreen(102);
		Screen->OnShown();
		EXPECT_FLOAT_EQ(Screen->GetRenderOpacity(), 0.f) << "the first frame shows the start";
		// The starting scale has to be in place before the first tick, or the content would show
		// at full size for a frame.
		if (Case.Transition == ETalmerTransition::Zoom && !Case.bReduceMotion)
		{
			EXPECT_FLOAT_EQ(Screen->GetContent()->GetRenderTransform().Scale.X, 0.965f);
		}

		Advance(0.2);
		Advance(0.2);
		// Two long frames count as 0.05 s each: 0.1 / 0.24 gives a progress of about 0.417, where
		// the real 0.4 s would already have finished the transition.
		EXPECT_NEAR(Screen->TransitionProgress, 2 * Step, 1e-4f);
		// The expected values come from the screen's own progress, so the small tolerance on the
		// progress does not add to the errors checked below.
		const float P = TalmerUI::Ease(ETalmerEasing::EaseOut, Screen->TransitionProgress);
		EXPECT_NEAR(Screen->GetRenderOpacity(), P, 1e-5f);
		const FVector2D Translation = Screen->GetContent()->GetRenderTransform().Translation;
		// The offset shrinks from 36 to 0 as the eased progress grows. For a slide from the left,
		// an eased value of 0.75 would leave -1 * 36 * 0.25 = -9.
		EXPECT_NEAR(Translation.X, Case.Translation.X * 36.f * (1.f - P), 1e-3f);
		EXPECT_NEAR(Translation.Y, Case.Translation.Y * 36.f * (1.f - P), 1e-3f);
		// The zoom runs from 0.965 up to 1, as 0.965 + 0.035 is exactly full size.
		const float ExpectedScale = Case.Scale > 0.f ? Case.Scale : 0.965f + 0.035f * P;
		EXPECT_NEAR(Screen->GetContent()->GetRenderTransform().Scale.X, ExpectedScale, 1e-5f);

		TickSeconds(0.5);
		EXPECT_FLOAT_EQ(Screen->TransitionProgress, 1.f);
		EXPECT_FLOAT_EQ(Screen->GetRenderOpacity(), 1.f);
		EXPECT_FLOAT_EQ(Screen->GetContent()->GetRenderTransform().Scale.X, 1.f);
		EXPECT_EQ(Screen->GetContent()->GetRenderTransform().Translation, FVector2D(0, 0));
		// Takes the screen away so that the next case does not open on top of it.
		Screen->RemoveFromParent();
	}
}

TEST_F(FTalmerScreenTest, WithoutAnimationsAScreenIsFullyShownFromTheFirstFrame)
{
	// Set before the screen exists, so OnShown already sees animations turned off and has to skip
	// the slide.
	EditableStyle()->bAnimations = false;
	UTalmerTestScreen* Screen = CreateWidget<UTalmerTestScreen>(GetPlayerController());
	ASSERT_NE(Screen, nullptr);
	Screen->Transition = ETalmerTransition::SlideFromLeft;
	Screen->AddToPlayerScreen(102);
	Screen->OnShown();
	TickFrames(1);
	EXPECT_FLOAT_EQ(Screen->GetRenderOpacity(), 1.f);
	EXPECT_EQ(Screen->GetContent()->GetRenderTransform().Translation, FVector2D(0, 0));
}

TEST_F(FTalmerScreenTest, AScreenBelowAModalOneStaysDrawnAndOtherwiseCollapses)
{
	UTalmerTestScreen* Below = Open();
	ASSERT_NE(Below, nullptr);
	TickSeconds(0.5);

	// The argument says whether the covering screen is modal. A modal one leaves this screen
	// visible around it, so its opacity has to stay at 1.
	Below->OnObscured(true);
	TickSeconds(0.5);
	EXPECT_FLOAT_EQ(Below->GetRenderOpacity(), 1.f);
	EXPECT_EQ(Below->GetVisibility(), ESlateVisibility::HitTestInvisible) << "drawn, but takes no clicks";

	Below->OnShownAgain();
	TickSeconds(0.1);
	EXPECT_EQ(Below->GetVisibility(), ESlateVisibility::Visible);
	// After 0.1 s the fade out is still under way. The screen must already refuse clicks, yet it
	// may not collapse, because a collapsed widget is not drawn and the fade would be cut off.
	Below->OnObscured(false);
	TickSeconds(0.1);
	EXPECT_GT(Below->GetRenderOpacity(), 0.f) << "fades out first";
	EXPECT_EQ(Below->GetVisibility(), ESlateVisibility::HitTestInvisible);
	TickSeconds(0.5);
	EXPECT_EQ(Below->GetVisibility(), ESlateVisibility::Collapsed);
}

// Follows Back through both outcomes: first the script claims the action and nothing closes, then
// it declines and the screen closes itself. Sound, script event and callback must each come
// exactly once for the one close.
TEST_F(FTalmerScreenTest, BackClosesTheScreenWithItsSoundUnlessAScriptHandlesIt)
{
	USoundWave* BackSound = NewObject<USoundWave>(GetTransientPackage(), USoundWave::StaticClass(), FName(TEXT("BackWave")));
	// Gives the Back slot a wave of its own, so the slot has something to play when the listener
	// below records it.
	TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Back, BackSound);
	TArray<ETalmerUISound> Played;
	TalmerUI::OnUISoundPlayed().AddLambda([&Played](ETalmerUISound Slot, USoundBase*)
										  { Played.Add(Slot); });

	UClass* ScriptClass = NewScriptClass(UTalmerTestScreen::StaticClass(), TEXT("BP_TalmerTestScreen_C"));
	int32 Opened = 0;
	int32 Closed = 0;
	bool bScriptHandlesBack = true;
	SetScriptOverride(ScriptClass, TEXT("K2_OnOpened"), &UTalmerScreen::K2_OnOpened, [&Opened](UTalmerScreen*)
					  { ++Opened; });
	SetScriptOverride(ScriptClass, TEXT("K2_OnClosed"), &UTalmerScreen::K2_OnClosed, [&Closed](UTalmerScreen*)
					  { ++Closed; });
	// The flag is captured by reference, so the test can switch the script's answer later without
	// opening a new screen.
	SetScriptOverride(ScriptClass, TEXT("K2_OnMenuAction"), &UTalmerScreen::K2_OnMenuAction,
					  [&bScriptHandlesBack](UTalmerScreen*, ETalmerMenuAction Action)
					  { return bScriptHandlesBack && Action == ETalmerMenuAction::Back; });

	UTalmerTestScreen* Screen = Open(ScriptClass);
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Opened, 1);
	TickSeconds(0.5);

	// True means the action was handled, not that the screen closed; here the script alone handled
	// it.
	EXPECT_TRUE(Screen->TriggerAction(ETalmerMenuAction::Back));
	TickSeconds(0.5);
	EXPECT_TRUE(Screen->IsInViewport()) << "the script kept it open";
	EXPECT_FALSE(Screen->bClosing);
	EXPECT_TRUE(Played.IsEmpty());
	// The script answers false for anything but Back, and the screen has no use of its own for
	// Primary, so the action stays unhandled.
	EXPECT_FALSE(Screen->TriggerAction(ETalmerMenuAction::Primary));

	bScriptHandlesBack = false;
	int32 Callbacks = 0;
	Screen->OnClosedCallback = [&Callbacks, Screen](UTalmerScreen* Closing)
	{
		EXPECT_EQ(Closing, Screen);
		++Callbacks;
	};
	// A screen no stack holds closes itself, and the back sound goes with an actual close.
	EXPECT_TRUE(Screen->TriggerAction(ETalmerMenuAction::Back));
	// Closing starts at once but takes time: the screen is still in the viewport, already ignores
	// clicks, and has played its sound.
	EXPECT_TRUE(Screen->bClosing);
	EXPECT_EQ(Screen->GetVisibility(), ESlateVisibility::HitTestInvisible);
	ASSERT_EQ(Played.Num(), 1);
	EXPECT_EQ(Played[0], ETalmerUISound::Back);
	EXPECT_FALSE(Screen->TriggerAction(ETalmerMenuAction::Back)) << "refused while closing";
	// A second request during the close must not start it over; the counts of 1 below would show
	// it.
	Screen->CloseScreen();

	TickSeconds(0.5);
	EXPECT_FALSE(Screen->IsInViewport());
	EXPECT_EQ(Closed, 1);
	EXPECT_EQ(Callbacks, 1);
	// The callback is dropped once it has run, which also releases whatever it captured.
	EXPECT_FALSE(static_cast<bool>(Screen->OnClosedCallback));
	EXPECT_EQ(Played.Num(), 1);
}

// This screen class names ControlB as its own choice. A remembered ControlA is preferred, but it
// has to be enabled and visible at the moment of asking, not when it was remembered.
TEST_F(FTalmerScreenTest, TheRememberedFocusTargetWinsWhileItCanTakeFocusElseTheScreensOwnChoice)
{
	UTalmerTestScreen* Screen = Open(UTalmerTestDefaultFocusScreen::StaticClass());
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->GetDesiredFocusTarget(), Screen->ControlB) << "nothing remembered";

	struct FCase
	{
		const TCHAR* Name;
		bool bEnabled;
		ESlateVisibility Visibility;
		bool bRememberedWins;
	};
	const FCase Cases[] = {
		{TEXT("usable"), true, ESlateVisibility::Visible, true},
		{TEXT("disabled"), false, ESlateVisibility::Visible, false},
		{TEXT("collapsed"), true, ESlateVisibility::Collapsed, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		Screen->ControlA->SetIsEnabled(Case.bEnabled);
		Screen->ControlA->SetVisibility(Case.Visibility);
		Screen->FocusTarget = Screen->ControlA;
		EXPECT_EQ(Screen->GetDesiredFocusTarget(), Case.bRememberedWins ? Screen->ControlA.Get() : Screen->ControlB.Get());
	}

	// The focus goes where the screen wants it once it is the top.
	Screen->FocusTarget = nullptr;
	// The request is carried out by a later tick, so focus is checked after two frames.
	Screen->RequestFocus();
	TickFrames(2);
	EXPECT_TRUE(Screen->ControlB->HasUserFocus(GetPlayerController()));
}

TEST_F(FTalmerScreenTest, WithoutCloseOnBackThereIsNoBackHintAndBackDoesNothing)
{
	UTalmerTestScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	TArray<FTalmerHint> Hints;
	Screen->GetHints(Hints);
	EXPECT_EQ(ActionsOf(Hints), FString(TEXT("6:Navigate 0:Select 1:Back ")));

	Screen->bCloseOnBack = false;
	Hints.Reset();
	Screen->GetHints(Hints);
	EXPECT_EQ(ActionsOf(Hints), FString(TEXT("6:Navigate 0:Select ")));
	// Both ways in are tried, the action itself and a click on its hint, because leaving the hint
	// out of the list does not by itself stop either.
	EXPECT_FALSE(Screen->TriggerAction(ETalmerMenuAction::Back));
	Screen->HandleHintAction(ETalmerMenuAction::Back);
	TickSeconds(0.5);
	EXPECT_TRUE(Screen->IsInViewport());
	EXPECT_FALSE(Screen->bClosing);
}

TEST_F(FTalmerScreenTest, SafeZonePaddingFollowsTheFactorAndTheSize)
{
	FSlateApplication::Get().SetViewportSize(FVector2D(1920, 1080));
	UTalmerTestScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	TickFrames(2);
	ExpectPadding(Screen->GetPadding(), 0, 0);

	TalmerUI::SetAccessibilityOptions(false, 1.f, 0.9f);
	TickFrames(2);
	// A factor of 0.9 leaves a tenth of the size for the margins, half on each side: 1920 * 0.1 /
	// 2 = 96 and 1080 * 0.1 / 2 = 54.
	ExpectPadding(Screen->GetPadding(), 96, 54);

	// A resize at the same factor leaves no stale padding behind (a wider screen of the same
	// height keeps the interface scale, so the layout is as wide as the pixels).
	FSlateApplication::Get().SetViewportSize(FVector2D(2560, 1080));
	TickFrames(2);
	// The width alone has changed, so only the horizontal value moves: 2560 * 0.1 / 2 = 128. The
	// applied size is remembered, which is how a resize at an unchanged factor can be noticed.
	ExpectPadding(Screen->GetPadding(), 128, 54);
	EXPECT_EQ(Screen->GetAppliedSafeZoneSize(), FVector2D(2560, 1080));
}

// Taking focus is a single act that clears bWantsFocus. If the request stayed set, a later tick
// would pull focus back from the control the player has just chosen.
TEST_F(FTalmerScreenTest, FocusIsTakenOnceAndTheNextClickIsNotUndone)
{
	APlayerController* PC = GetPlayerController();
	UTalmerTestScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	TickFrames(2);
	EXPECT_TRUE(Screen->HasUserFocus(PC)) << "no target: the screen takes focus itself";
	EXPECT_FALSE(Screen->bWantsFocus);

	Screen->ControlB->SetUserFocus(PC);
	// Five frames give a request that was left standing time to show itself.
	TickFrames(5);
	EXPECT_TRUE(Screen->ControlB->HasUserFocus(PC));

	// Shown again with a target: focus goes there, once.
	Screen->FocusTarget = Screen->ControlC;
	Screen->OnShownAgain();
	TickFrames(2);
	EXPECT_TRUE(Screen->ControlC->HasUserFocus(PC));
	Screen->ControlA->SetUserFocus(PC);
	TickFrames(5);
	EXPECT_TRUE(Screen->ControlA->HasUserFocus(PC));

	// A hidden or disabled target is no target.
	Screen->ControlC->SetIsEnabled(false);
	// Unlike the screen class with a default focus, this one has no choice of its own to fall back
	// on, so the result is null.
	EXPECT_EQ(Screen->GetDesiredFocusTarget(), nullptr);
	// Enabled again first, so that being collapsed is the sole reason for the next null.
	Screen->ControlC->SetIsEnabled(true);
	Screen->ControlC->SetVisibility(ESlateVisibility::Collapsed);
	EXPECT_EQ(Screen->GetDesiredFocusTarget(), nullptr);
}

// Runs the same fixture as split screen, to tell apart what belongs to one player from what
// belongs to the other.
class FTalmerTwoPlayerScreenTest : public FTalmerScreenTest
{
protected:
	FTalmerTwoPlayerScreenTest()
	{
		NumPlayers = 2;
	}
};

TEST_F(FTalmerTwoPlayerScreenTest, TheAcceptHintPressesEnterForItsOwnPlayer)
{
	UTalmerTestScreen* First = Open(nullptr, 0);
	UTalmerTestScreen* Second = Open(nullptr, 1);
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	First->FocusTarget = First->ControlB;
	Second->FocusTarget = Second->ControlB;
	TickFrames(2);
	ASSERT_TRUE(First->ControlB->HasUserFocus(GetPlayerController(0)));
	ASSERT_TRUE(Second->ControlB->HasUserFocus(GetPlayerController(1)));

	// Both targets hold their own player's focus here, so a press sent to the wrong player would
	// show up in First's count.
	Second->HandleHintAction(ETalmerMenuAction::Accept);
	EXPECT_EQ(Second->ControlB->EnterPresses, 1);
	EXPECT_EQ(First->ControlB->EnterPresses, 0);

	// Focus that wandered off comes back to the target before the press.
	First->ControlA->SetUserFocus(GetPlayerController(0));
	First->HandleHintAction(ETalmerMenuAction::Accept);
	EXPECT_EQ(First->ControlB->EnterPresses, 1);
	EXPECT_EQ(First->ControlA->EnterPresses, 0);

	// A closing screen takes no hint clicks.
	Second->CloseScreen();
	Second->HandleHintAction(ETalmerMenuAction::Accept);
	EXPECT_EQ(Second->ControlB->EnterPresses, 1);
}

TEST_F(FTalmerScreenTest, ExplicitNavigationRulesAreFollowed)
{
	APlayerController* PC = GetPlayerController();
	UTalmerTestScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	Screen->ControlA->SetNavigationRuleExplicit(EUINavigation::Down, Screen->ControlC);
	Screen->FocusTarget = Screen->ControlA;
	TickFrames(2);
	ASSERT_TRUE(Screen->ControlA->HasUserFocus(PC));

	for (const FKey& Key : {EKeys::Down, EKeys::Gamepad_DPad_Down, EKeys::Gamepad_LeftStick_Down})
	{
		// The round before moved focus to ControlC, so it has to return to ControlA before the
		// next key.
		Screen->ControlA->SetUserFocus(PC);
		FUITestHelpers::TapKey(Key);
		EXPECT_TRUE(Screen->ControlC->HasUserFocus(PC)) << Key.ToString().ToUtf8();
	}

	// A target that is not visible leaves the key to the default handling.
	Screen->ControlC->SetVisibility(ESlateVisibility::Collapsed);
	TickFrames(1);
	Screen->ControlA->SetUserFocus(PC);
	FUITestHelpers::TapKey(EKeys::Down);
	EXPECT_FALSE(Screen->ControlC->HasUserFocus(PC));
}

// A screen appearing under a resting cursor would otherwise sound as if the player had hovered
// something. PlayLimitedSound returns whether the sound was let through.
TEST_F(FTalmerScreenTest, NoHoverSoundRightAfterAScreenOpensOrShowsAgain)
{
	USoundWave* Hover = NewObject<USoundWave>(GetTransientPackage(), USoundWave::StaticClass(), FName(TEXT("HoverWave")));
	TickFrames(30);
	UTalmerTestScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	Advance(0.2);
	EXPECT_FALSE(TalmerUI::PlayLimitedSound(GetWorld(), ETalmerUISound::Hover, Hover)) << "0.2 s after opening";
	// The quiet time after opening ends somewhere between 0.2 s and 0.26 s, and single ticks of
	// known length pin it down.
	Advance(0.06);
	EXPECT_TRUE(TalmerUI::PlayLimitedSound(GetWorld(), ETalmerUISound::Hover, Hover));

	Screen->OnShownAgain();
	Advance(0.15);
	EXPECT_FALSE(TalmerUI::PlayLimitedSound(GetWorld(), ETalmerUISound::Hover, Hover)) << "0.15 s after showing again";
	// Showing again starts a quiet time as well, over by 0.15 + 0.06 = 0.21 s.
	Advance(0.06);
	EXPECT_TRUE(TalmerUI::PlayLimitedSound(GetWorld(), ETalmerUISound::Hover, Hover));
}

// Slate does not tick a collapsed widget, so a close that waited for a fade driven by that tick
// would never end. The screen has to be gone within a few frames, with its callback run once.
TEST_F(FTalmerScreenTest, AScreenCollapsedBehindAnotherStillFinishesClosing)
{
	UTalmerTestScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	TickSeconds(0.5);
	Screen->OnObscured(false);
	TickSeconds(0.5);
	ASSERT_EQ(Screen->GetVisibility(), ESlateVisibility::Collapsed);

	int32 Callbacks = 0;
	Screen->OnClosedCallback = [&Callbacks](UTalmerScreen*)
	{ ++Callbacks; };
	Screen->BeginClosing();
	TickFrames(3);
	EXPECT_FALSE(Screen->IsInViewport());
	EXPECT_EQ(Callbacks, 1);
}
