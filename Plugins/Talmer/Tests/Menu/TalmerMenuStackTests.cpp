/*
 * Drives the menu's screen stack inside a running game and checks what a player would see and what
 * listeners hear: stacking, draw order, closing, pooling, rebuilding for a new look, travel
 * between maps and fallbacks for bad settings. The fixtures load a map, then each test fetches the
 * first player's menu subsystem, pushes and pops screens through it and ticks the engine by hand
 * so that transitions can end. State is read back from the subsystem's open, closing and pooled
 * lists, from event listeners, from hit tests at the middle of the viewport, or from captured log
 * lines. Project settings and the base style are shared objects, so tests that alter them affect
 * whatever runs later in the same process unless the old values are put back.
 */
#include "Components/AudioComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Frontend/TalmerCreditsScreen.h"
#include "Frontend/TalmerDialog.h"
#include "Frontend/TalmerLocalPlayersSubsystem.h"
#include "Frontend/TalmerMenuLayout.h"
#include "Frontend/TalmerNewsScreen.h"
#include "Frontend/TalmerTextInputDialog.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerIntroSequence.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerStackTestTypes.h"
#include "Settings/Rows/TalmerSettingsLayout.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Sound/SoundClass.h"
#include "Sound/SoundMix.h"
#include "Sound/SoundWave.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

// Shared fixture for the stack tests. GoogleTest builds a fresh fixture for each test, so the
// members start empty, but the settings object that the tests change outlives the fixture.
class FTalmerMenuStackTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		// The base set-up comes first, and the pooling flag is read before the test body can
		// change it, so the saved value is the one from before the test.
		FTalmerUITestBase::SetUp();
		bSavedPoolScreens = GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens;
	}

	void TearDown() override
	{
		// GetMutableDefault returns the class's one default object, so a pooling flag left changed
		// here would carry over into later tests.
		GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = bSavedPoolScreens;
		for (UTalmerScreenEventListener* Listener : Listeners)
		{
			// Undoes the rooting done in Listen, after which the garbage collector may free the
			// listener.
			Listener->RemoveFromRoot();
		}
		FTalmerUITestBase::TearDown();
	}

	UTalmerMenuSubsystem* Menu() const
	{
		return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController());
	}

	// Pushes by class and returns the result as T. A refused push gives null, because Cast passes
	// null through, so tests that go on to use the screen assert on it first where a refusal is
	// possible.
	template <typename T = UTalmerStackTestScreen>
	T* Push()
	{
		return Cast<T>(Menu()->PushScreen(T::StaticClass()));
	}

	// Lets every running transition end.
	void Settle()
	{
		// Eight ticks of 0.1 come to 0.8 seconds of game time. Small steps let work that spans
		// several frames, such as a close followed by entry into the pool, run its course as it
		// would in play.
		for (int32 i = 0; i < 8; ++i)
		{
			FGameTestEngine::Get().TickOnce(0.1);
		}
	}

	// The front-most of the candidates at the middle of the viewport.
	UUserWidget* FrontAtCentre()
	{
		// A widget that was just added has no geometry to hit until Slate has laid it out, so one
		// short tick must come before the hit test.
		FGameTestEngine::Get().TickOnce(0.02);
		const FVector2D Centre = FUITestHelpers::GetViewport()->GetViewportSize() * 0.5f;
		UWidget* Hit = FUITestHelpers::GetWidgetAt(Centre);
		// The hit can be an inner widget such as a border or text block, so this climbs to the
		// user widget that holds it. Where nothing is hit, the result is null.
		while (Hit && !Hit->IsA(UUserWidget::StaticClass()))
		{
			Hit = Hit->GetOwningUserWidget();
		}
		return Cast<UUserWidget>(Hit);
	}

	// Whether Screen is drawn at exactly ZOrder: above a probe one lower, below a later probe of
	// the same order (equal orders put the one added later on top).
	bool IsDrawnAt(UUserWidget* Screen, int32 ZOrder)
	{
		// Two checks pin the order from both sides. For 104, the probe sits first at 103 and then
		// at 104. A screen really at 103 loses the first check to the later probe, and one at 105
		// fails the second because it still covers the probe.
		UTalmerStackProbe* Probe = CreateWidget<UTalmerStackProbe>(GetPlayerController(), UTalmerStackProbe::StaticClass());
		if (!Probe)
		{
			return false;
		}
		Probe->AddToViewport(ZOrder - 1);
		const bool bAboveLower = FrontAtCentre() == Screen;
		Probe->RemoveFromParent();
		// Removing and adding the probe again makes it the later arrival, which is what lets it
		// win the tie at the same order.
		Probe->AddToViewport(ZOrder);
		const bool bBelowEqual = FrontAtCentre() == Probe;
		Probe->RemoveFromParent();
		return bAboveLower && bBelowEqual;
	}

	// Listens to the first player's open and close events.
	UTalmerScreenEventListener* Listen()
	{
		// Only events from this call on are recorded, so a test calls it after the pushes it does
		// not want to count.
		UTalmerScreenEventListener* Listener = NewObject<UTalmerScreenEventListener>(GetTransientPackage());
		Menu()->OnScreenOpened.AddDynamic(Listener, &UTalmerScreenEventListener::HandleOpened);
		Menu()->OnScreenClosed.AddDynamic(Listener, &UTalmerScreenEventListener::HandleClosed);
		// Dynamic delegates hold their targets weakly, and the fixture's array is invisible to the
		// garbage collector, so without rooting the listener could be freed in the middle of a
		// test.
		Listener->AddToRoot();
		Listeners.Add(Listener);
		return Listener;
	}

	bool bSavedPoolScreens = false;
	// Raw pointers, valid because each listener is rooted until TearDown walks this list.
	TArray<UTalmerScreenEventListener*> Listeners;
};

TEST_F(FTalmerMenuStackTest, EveryLocalPlayerHasAMenuAndAScreenFindsItsStack)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	ASSERT_NE(Subsystem, nullptr);
	EXPECT_TRUE(UTalmerMenuSubsystem::GetLiveMenus().Contains(Subsystem));
	EXPECT_EQ(UTalmerMenuSubsystem::GetForPlayerController(nullptr), nullptr);
	EXPECT_FALSE(Subsystem->IsMenuOpen());
	EXPECT_EQ(Subsystem->GetTopScreen(), nullptr);

	// Both refusals must leave the stack untouched, which is why the menu is checked for being
	// closed again afterwards.
	EXPECT_EQ(Subsystem->PushScreen(nullptr), nullptr);
	EXPECT_EQ(Subsystem->PushScreen(UTalmerScreen::StaticClass()), nullptr) << "an abstract class makes no widget";
	EXPECT_FALSE(Subsystem->IsMenuOpen());

	UTalmerStackTestScreen* Bottom = Push();
	UTalmerStackTestScreen* Top = Push();
	ASSERT_NE(Bottom, nullptr);
	ASSERT_NE(Top, nullptr);
	EXPECT_EQ(Subsystem->GetTopScreen(), Top);
	EXPECT_TRUE(Bottom->bObscured);

	// A screen's own close goes through its stack: the bottom takes the top with it.
	Bottom->CloseScreen();
	EXPECT_FALSE(Subsystem->IsMenuOpen());
	EXPECT_TRUE(Top->bClosing);
	EXPECT_TRUE(Bottom->bClosing);
	// Closing has two stages: the screens leave the open stack at once, then stay in the closing
	// list until their transitions end. Both are still there before the first tick, and the list
	// is empty after Settle.
	EXPECT_EQ(Subsystem->GetClosingScreens().Num(), 2);
	Settle();
	EXPECT_EQ(Subsystem->GetClosingScreens().Num(), 0);
	EXPECT_FALSE(Top->IsInViewport());
}

// The order follows from the depth in the stack: 102 plus twice the index, so index 0 is drawn at
// 102 and index 1 at 104.
TEST_F(FTalmerMenuStackTest, ScreensAreDrawnTwoOrdersApartFrom102)
{
	UTalmerStackTestScreen* First = Push();
	Settle();
	EXPECT_TRUE(IsDrawnAt(First, 102));
	UTalmerStackTestScreen* Second = Push();
	Settle();
	EXPECT_TRUE(IsDrawnAt(Second, 104));
	// This brings the stack back to one screen, so the next push has index 1 again and lands at
	// 104. An order that only counted upwards would give 106.
	Menu()->PopScreen(Second);
	Settle();
	UTalmerStackTestScreen* Third = Push();
	Settle();
	EXPECT_TRUE(IsDrawnAt(Third, 104)) << "the popped screen's place is taken again";
}

// With A, B, C and D open, popping B closes the range from index 1 to the top. The events come in
// the order D, C, B, and only A remains, no longer obscured.
TEST_F(FTalmerMenuStackTest, PoppingMidStackClosesFromTheTopDown)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	UTalmerStackTestScreen* A = Push();
	UTalmerStackTestScreen* B = Push();
	UTalmerStackTestScreen* C = Push();
	UTalmerStackTestScreen* D = Push();

	UTalmerScreenEventListener* Listener = Listen();
	TArray<int32> StackSizeWhenHeard;
	Listener->Reaction = [&](UTalmerScreen*)
	{
		// Reads the size from inside the handler, while the closing is still under way. Removing
		// screens one by one would show 3, 2, 1 here; taking the whole range out first shows 1
		// each time.
		StackSizeWhenHeard.Add(Subsystem->GetScreens().Num());
	};
	Subsystem->PopScreen(B);
	// A reference, not a copy, so the count checked after the second pop would include any further
	// event.
	const TArray<UTalmerScreen*>& Heard = Listener->Closed;

	EXPECT_EQ(Heard, (TArray<UTalmerScreen*>{D, C, B}));
	EXPECT_EQ(StackSizeWhenHeard, (TArray<int32>{1, 1, 1})) << "the closed range leaves the stack before anyone hears of it";
	EXPECT_EQ(Subsystem->GetScreens(), (TArray<UTalmerScreen*>{A}));
	EXPECT_FALSE(A->bObscured);

	Subsystem->PopScreen(B);
	EXPECT_EQ(Heard.Num(), 3) << "a screen that left the stack is not closed again";
}

// The handler pushes a new screen in the middle of a multi-screen close. When C's event arrives
// the stack already holds only A, so the new screen takes index 1, where B used to be, and B's
// event must still follow. Code that closed by index while sending events could shut the new
// screen instead of B.
TEST_F(FTalmerMenuStackTest, AHandlerThatChangesTheStackWhileScreensCloseLosesNoScreen)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	UTalmerStackTestScreen* A = Push();
	UTalmerStackTestScreen* B = Push();
	UTalmerStackTestScreen* C = Push();
	UTalmerScreen* Opened = nullptr;
	UTalmerScreenEventListener* Listener = Listen();
	Listener->Reaction = [&](UTalmerScreen*)
	{
		// Limits the handler to one push; the event for B would otherwise add a second screen.
		if (!Opened)
		{
			Opened = Subsystem->PushScreen(UTalmerStackTestScreen::StaticClass());
		}
	};
	Subsystem->PopScreen(B);
	const TArray<UTalmerScreen*>& Heard = Listener->Closed;

	EXPECT_EQ(Heard, (TArray<UTalmerScreen*>{C, B}));
	EXPECT_EQ(Subsystem->GetScreens(), (TArray<UTalmerScreen*>{A, Opened}));
	EXPECT_TRUE(B->bClosing);
	EXPECT_TRUE(C->bClosing);
	EXPECT_FALSE(Opened->bClosing);
}

// The pool is a queue: closed screens join at the back, a full pool drops its front, and reuse
// takes the first match from the front.
TEST_F(FTalmerMenuStackTest, TheBusiestScreensStayPooledUpToTwelve)
{
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	UTalmerMenuSubsystem* Subsystem = Menu();
	TArray<UTalmerScreen*> Closed;
	// One more than the pool holds, so that exactly one eviction has to happen.
	for (int32 i = 0; i < 13; ++i)
	{
		Closed.Add(Push<UTalmerPoolableTestScreen>());
	}
	// Closed one at a time from the top, so the last one pushed is the first to reach the pool.
	for (int32 i = Closed.Num() - 1; i >= 0; --i)
	{
		// Popping the current top closes one screen only, and settling before the next pop fixes
		// the order of arrival in the pool.
		Subsystem->PopScreen(Closed[i]);
		Settle();
	}
	// One not meant for reuse stays out of the pool.
	UTalmerStackTestScreen* Plain = Push();
	Subsystem->PopScreen(Plain);
	Settle();

	ASSERT_EQ(Subsystem->GetPooledScreens().Num(), 12);
	EXPECT_FALSE(Subsystem->GetPooledScreens().Contains(Plain));
	EXPECT_FALSE(Subsystem->GetPooledScreens().Contains(Closed.Last())) << "the first one closed is evicted";
	// Arrival runs from Closed[12] down to Closed[0]. The thirteenth arrival, Closed[0], pushes
	// out Closed[12], which leaves Closed[11] at the front and Closed[0] at the back.
	EXPECT_EQ(Subsystem->GetPooledScreens()[0], Closed[11]);
	EXPECT_EQ(Subsystem->GetPooledScreens().Last(), Closed[0]);

	UTalmerPoolableTestScreen* Reused = Push<UTalmerPoolableTestScreen>();
	EXPECT_EQ(Reused, Closed[11]) << "the oldest matching screen comes back";
	EXPECT_EQ(Subsystem->GetPooledScreens().Num(), 11);
	// Reuse must pass through the screen's own reuse step once and clear the closing flag left
	// from its last close, or it would come back marked as closing.
	EXPECT_EQ(Reused->Reuses, 1);
	EXPECT_FALSE(Reused->bClosing);
	EXPECT_FALSE(Subsystem->GetPooledScreens().Contains(Reused)) << "a screen is never both open and pooled";
}

TEST_F(FTalmerMenuStackTest, WithoutPoolingEveryPushMakesANewScreen)
{
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = false;
	UTalmerMenuSubsystem* Subsystem = Menu();
	UTalmerPoolableTestScreen* First = Push<UTalmerPoolableTestScreen>();
	Subsystem->PopScreen(First);
	Settle();
	// The class used here is one that can be pooled, so the empty pool is down to the project
	// setting and not to the screen.
	EXPECT_EQ(Subsystem->GetPooledScreens().Num(), 0);
	EXPECT_NE(Push<UTalmerPoolableTestScreen>(), First);
}

TEST_F(FTalmerMenuStackTest, AScreenBuiltWithAnOlderLookIsNeverReused)
{
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	UTalmerMenuSubsystem* Subsystem = Menu();
	UTalmerPoolableTestScreen* Old = Push<UTalmerPoolableTestScreen>();
	Subsystem->PopScreen(Old);
	Settle();
	// Without this the test could pass for the wrong reason: a screen that never reached the pool
	// would not be reused either.
	ASSERT_TRUE(Subsystem->GetPooledScreens().Contains(Old));

	const int32 Before = TalmerUI::GetStyleVersion();
	TalmerUI::SetAccessibilityOptions(true, 1.f, 1.f);
	// The style version is what tells an old screen from a current one. If the call had not raised
	// it, handing back the pooled screen would be correct.
	ASSERT_GT(TalmerUI::GetStyleVersion(), Before);

	UTalmerPoolableTestScreen* Fresh = Push<UTalmerPoolableTestScreen>();
	ASSERT_NE(Fresh, nullptr);
	EXPECT_NE(Fresh, Old);
	EXPECT_EQ(Fresh->StyleVersion, TalmerUI::GetStyleVersion());
	EXPECT_TRUE(Subsystem->GetPooledScreens().Contains(Old)) << "it waits there until evicted or the pool is emptied";
}

// Covers a rebuild of three open screens with another in the pool: old ones are swapped for new
// instances at the same index, state is carried across, and the player's listeners hear nothing.
TEST_F(FTalmerMenuStackTest, ARebuildForANewLookKeepsEveryScreenInPlaceSilently)
{
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	UTalmerMenuSubsystem* Subsystem = Menu();
	UTalmerPoolableTestScreen* Pooled = Push<UTalmerPoolableTestScreen>();
	Subsystem->PopScreen(Pooled);
	Settle();
	ASSERT_EQ(Subsystem->GetPooledScreens().Num(), 1);

	UTalmerStackTestScreen* Bottom = Push();
	UTalmerStackTestScreen* Kept = Push();
	UTalmerStackTestScreen* Top = Push();
	// Two different marks on the outer screens, so the checks notice both lost state and state
	// handed to the wrong replacement.
	Bottom->State = 7;
	Top->State = 9;
	Kept->bRebuildForLook = false;
	Settle();

	// Attached after the pushes above, so any event it records comes from the rebuild.
	UTalmerScreenEventListener* Listener = Listen();
	TalmerUI::SetAccessibilityOptions(true, 1.f, 1.f);
	Subsystem->RebuildScreensForLook();

	EXPECT_EQ(Listener->Opened.Num() + Listener->Closed.Num(), 0);
	EXPECT_EQ(Subsystem->GetPooledScreens().Num(), 0) << "pooled screens have the old look";
	const TArray<UTalmerScreen*> Screens = Subsystem->GetScreens();
	ASSERT_EQ(Screens.Num(), 3);
	auto* NewBottom = Cast<UTalmerStackTestScreen>(Screens[0]);
	auto* NewTop = Cast<UTalmerStackTestScreen>(Screens[2]);
	ASSERT_NE(NewBottom, nullptr);
	ASSERT_NE(NewTop, nullptr);
	EXPECT_NE(NewBottom, Bottom);
	EXPECT_EQ(Screens[1], Kept) << "a screen that asks not to be rebuilt stays";
	EXPECT_NE(NewTop, Top);
	EXPECT_EQ(NewBottom->State, 7);
	EXPECT_EQ(NewTop->State, 9);
	EXPECT_EQ(NewTop->StyleVersion, TalmerUI::GetStyleVersion());
	// The replacements must also take over their place in the layering: the bottom one is covered
	// and the top one is not.
	EXPECT_TRUE(NewBottom->bObscured);
	EXPECT_FALSE(NewTop->bObscured);
	// No tick has run since the rebuild, so the old widgets have to be off the viewport by the
	// time the call returns.
	EXPECT_FALSE(Bottom->IsInViewport());
	EXPECT_FALSE(Top->IsInViewport());
	EXPECT_EQ(Subsystem->GetClosingScreens().Num(), 0) << "replaced screens do not pass through closing";
	// Index 2 gives 102 + 2 * 2 = 106, the order the replaced top screen had.
	EXPECT_TRUE(IsDrawnAt(NewTop, 106));

	// Nothing older remains, so a second rebuild replaces nothing.
	Subsystem->RebuildScreensForLook();
	EXPECT_EQ(Subsystem->GetTopScreen(), NewTop);
}

// The close sound belongs to leaving the menu by closing the pause menu. It stays silent when
// everything is closed in one go or when another screen is uncovered.
TEST_F(FTalmerMenuStackTest, ClosingThePauseMenuAloneSoundsTheClose)
{
	USoundWave* CloseSound = NewObject<USoundWave>(GetTransientPackage(), USoundWave::StaticClass(), FName(TEXT("MenuCloseWave")));
	// Gives the close slot a sound to play. The style getter returns a const pointer, hence the
	// cast.
	const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle())->MenuCloseSound = CloseSound;
	int32 CloseSounds = 0;
	const FDelegateHandle Handle = TalmerUI::OnUISoundPlayed().AddLambda(
		[&CloseSounds](ETalmerUISound Slot, USoundBase*)
		{
			// Sounds from other slots, such as those that opening a screen may play, are reported
			// here too and must not count.
			CloseSounds += Slot == ETalmerUISound::MenuClose ? 1 : 0;
		});
	UTalmerMenuSubsystem* Subsystem = Menu();

	struct FCase
	{
		const TCHAR* What;
		bool bScreenBelow;
		bool bCloseAll;
		int32 Expected;
	};
	const FCase Cases[] = {
		{TEXT("the pause menu alone"), false, false, 1},
		{TEXT("everything closed at once"), false, true, 0},
		{TEXT("a screen remains below"), true, false, 0},
	};
	for (const FCase& Case : Cases)
	{
		// Clears sounds counted during the previous case's clean-up, since CloseAllScreens below
		// runs after that case was checked.
		CloseSounds = 0;
		if (Case.bScreenBelow)
		{
			Push();
		}
		UTalmerScreen* Pause = Push<UTalmerTestPauseMenu>();
		ASSERT_NE(Pause, nullptr);
		if (Case.bCloseAll)
		{
			Subsystem->CloseAllScreens();
		}
		else
		{
			Subsystem->PopScreen(Pause);
		}
		EXPECT_EQ(CloseSounds, Case.Expected) << TCHAR_TO_UTF8(Case.What);
		Subsystem->CloseAllScreens();
		Settle();
		// The throttle lets the same sound play again only after its interval.
		FGameTestEngine::Get().TickOnce(1.0);
	}
	// The lambda refers to the local CloseSounds, so the binding must not outlive that variable.
	TalmerUI::OnUISoundPlayed().Remove(Handle);
}

// Brings the menu into all three states before travel, with one screen pooled, one open and one
// closing, and checks that none of them survives on a subsystem that does.
TEST_F(FTalmerMenuStackTest, ANewMapStartsWithAnEmptyStackAndAnEmptyPool)
{
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	UTalmerMenuSubsystem* Subsystem = Menu();
	UTalmerPoolableTestScreen* Pooled = Push<UTalmerPoolableTestScreen>();
	Subsystem->PopScreen(Pooled);
	Settle();
	ASSERT_EQ(Subsystem->GetPooledScreens().Num(), 1);
	Push();
	UTalmerStackTestScreen* StillClosing = Push();
	// Deliberately not settled, so the screen is still in its closing transition when the map
	// changes.
	Subsystem->PopScreen(StillClosing);
	ASSERT_EQ(Subsystem->GetClosingScreens().Num(), 1);

	UGameplayStatics::OpenLevel(GetPlayerController(), FName(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu")));
	// OpenLevel only requests the travel; the change happens in later ticks, so nothing about the
	// new map can be checked before this returns.
	ASSERT_TRUE(FGameTestEngine::Get().TickUntilMapIs(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu")));

	ASSERT_EQ(Menu(), Subsystem) << "the menu lives with the local player, not the map";
	EXPECT_FALSE(Subsystem->IsMenuOpen());
	EXPECT_EQ(Subsystem->GetClosingScreens().Num(), 0);
	// Pooled screens belong to the old map's player controller.
	EXPECT_EQ(Subsystem->GetPooledScreens().Num(), 0);
	UTalmerPoolableTestScreen* Fresh = Push<UTalmerPoolableTestScreen>();
	ASSERT_NE(Fresh, nullptr);
	// The old screen of this class had been pooled, so zero reuses shows that this one was newly
	// made, and its owner must be the new map's controller.
	EXPECT_EQ(Fresh->Reuses, 0);
	EXPECT_EQ(Fresh->GetOwningPlayer(), GetPlayerController());
}

TEST_F(FTalmerMenuStackTest, TravelTakesTheOldMapsScreensOffTheViewport)
{
	// The second case opens the map that is already loaded, which is a map change all the same.
	const TCHAR* const MainMenuMap = TEXT("/Talmer/Examples/Maps/Talmer_MainMenu");
	const struct
	{
		const char* What;
		const TCHAR* Map;
	} Cases[] = {{"another map", MainMenuMap}, {"the same map", MainMenuMap}};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		UTalmerMenuSubsystem* Subsystem = Menu();
		ASSERT_NE(Subsystem, nullptr);
		// Weak pointers, because travel may let the garbage collector free the old screens. One
		// that is gone counts as removed, and the checks below look only at those still alive.
		TArray<TWeakObjectPtr<UUserWidget>> Old;
		Old.Add(Push());
		Old.Add(Push());
		UTalmerStackTestScreen* Closing = Push();
		Old.Add(Closing);
		// The list ends up holding two screens that stay open, one that has finished closing and
		// one freshly pushed on top, so travel has to deal with each kind.
		Subsystem->PopScreen(Closing);
		Settle();
		Old.Add(Push());
		ASSERT_EQ(FrontAtCentre(), Old.Last().Get()) << "the newest screen takes the click before travel";

		UGameplayStatics::OpenLevel(GetPlayerController(), FName(Case.Map));
		ASSERT_TRUE(FGameTestEngine::Get().TickUntilMapIs(Case.Map));
		// The travel gets a loading screen over everything; what matters is the map under it.
		const UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(GetPlayerController());
		// The frame limit keeps the test from hanging if loading never ends, and a null subsystem
		// skips the wait.
		for (int32 Frame = 0; Frame < 1200 && Loading && Loading->IsLoading(); ++Frame)
		{
			FGameTestEngine::Get().TickFrames(1);
		}
		Settle();

		for (const TWeakObjectPtr<UUserWidget>& Screen : Old)
		{
			if (UUserWidget* Left = Screen.Get())
			{
				EXPECT_FALSE(Left->IsInViewport());
				EXPECT_FALSE(FUITestHelpers::GetScreenWidgets().Contains(Left));
			}
		}
		// Whatever the new map shows at the centre, no old screen is drawn above it to take the click.
		for (UWidget* Hit = FUITestHelpers::GetWidgetAt(FUITestHelpers::GetViewport()->GetViewportSize() * 0.5f); Hit; Hit = Hit->GetOwningUserWidget())
		{
			EXPECT_FALSE(Old.Contains(TWeakObjectPtr<UUserWidget>(Cast<UUserWidget>(Hit)))) << TCHAR_TO_UTF8(*Hit->GetName());
		}
	}
}

// Time is fed in by hand through AdvanceCountdown, so the expected texts do not depend on frame
// timing.
TEST_F(FTalmerMenuStackTest, ACountdownDialogAnswersWithItsTimeoutOnce)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	UTalmerDialog* Dialog = Push<UTalmerDialog>();
	ASSERT_NE(Dialog, nullptr);
	TArray<FName> Answers;
	Dialog->ResultCallback = [&Answers](FName Id)
	{ Answers.Add(Id); };
	FTalmerDialogButton Keep;
	Keep.Id = FName(TEXT("Keep"));
	FTalmerDialogButton Revert;
	Revert.Id = FName(TEXT("Revert"));
	Dialog->Setup(FText::FromString(TEXT("Display")), FText::FromString(TEXT("Reverting in {0} s")), {Keep, Revert}, 2.5f, Revert.Id);
	// Seconds are shown rounded up: 2.5 reads as 3, and after 0.6 the remaining 1.9 reads as 2.
	EXPECT_EQ(Dialog->GetShownMessage().ToString(), FString(TEXT("Reverting in 3 s")));
	ASSERT_EQ(Dialog->GetButtons().Num(), 2);
	EXPECT_EQ(Dialog->GetButtons()[0].Id, Keep.Id) << "buttons keep the order given";

	Dialog->AdvanceCountdown(0.6f);
	EXPECT_EQ(Dialog->GetShownMessage().ToString(), FString(TEXT("Reverting in 2 s")));
	// The share is the time left over the whole time, 1.9 / 2.5 = 0.76.
	EXPECT_NEAR(Dialog->GetCountdownShare(), 1.9f / 2.5f, 1e-4f);
	EXPECT_TRUE(Answers.IsEmpty());

	// Far more than the 1.9 seconds left. Overshooting must still give one answer, the timeout's
	// Revert.
	Dialog->AdvanceCountdown(5.f);
	EXPECT_EQ(Answers, (TArray<FName>{Revert.Id}));
	EXPECT_FALSE(Subsystem->IsMenuOpen()) << "the answer closes the dialog";
	Dialog->Finish(Keep.Id);
	EXPECT_EQ(Answers.Num(), 1) << "only the first answer counts";

	UTalmerDialog* Waiting = Push<UTalmerDialog>();
	ASSERT_NE(Waiting, nullptr);
	// A length of zero means no countdown, so even 60 seconds bring no answer, and the placeholder
	// stays in the message as it was written.
	Waiting->Setup(FText(), FText::FromString(TEXT("Saved {0}")), {Keep}, 0.f, Revert.Id);
	Waiting->AdvanceCountdown(60.f);
	EXPECT_FALSE(Waiting->HasFinished()) << "without a countdown the dialog waits for the player";
	EXPECT_EQ(Waiting->GetShownMessage().ToString(), FString(TEXT("Saved {0}")));
}

TEST_F(FTalmerMenuStackTest, ATextPromptAnswersOnceWithTheEnteredText)
{
	UTalmerTextInputDialog* Prompt = Push<UTalmerTextInputDialog>();
	ASSERT_NE(Prompt, nullptr);
	int32 Replaced = 0;
	TArray<FString> Answers;
	Prompt->Setup(FText(), FText(), TEXT("Old"), false, 8, [&Replaced](bool, FString)
				  { ++Replaced; });
	// The second call replaces everything from the first: the callback, the password flag and the
	// length limit. The limit of 0 is raised to 1, so the field always accepts at least one
	// character.
	Prompt->Setup(FText(), FText(), TEXT("Slot 1"), true, 0, [&Answers](bool bConfirmed, FString Text)
				  { Answers.Add(FString(bConfirmed ? TEXT("yes:") : TEXT("no:")) + Text); });
	EXPECT_EQ(Prompt->GetMaxLength(), 1);
	EXPECT_TRUE(Prompt->IsPassword());
	ASSERT_NE(Prompt->InputField, nullptr);
	// Cut to the one character allowed, so Keep becomes K and the confirmed answer reads yes:K.
	Prompt->InputField->SetText(TEXT("Keep"));
	Prompt->Finish(true);
	// Comes after the confirming call and must be ignored; otherwise a second entry, starting with
	// no:, would appear.
	Prompt->Finish(false);
	EXPECT_EQ(Replaced, 0) << "a second setup replaces the first answer function";
	ASSERT_EQ(Answers.Num(), 1);
	EXPECT_EQ(Answers[0], FString(TEXT("yes:K"))) << "what the one-character field holds";
	EXPECT_FALSE(Menu()->IsMenuOpen());
}

// A missing asset is the loader's to report; one that loads as something else is ours, or the
// project's replacement screen would vanish without a word.
TEST_F(FTalmerMenuStackTest, ASoftClassSettingIsUsedOnlyWhenItNamesAScreenClass)
{
	UClass* Fallback = UTalmerStackTestScreen::StaticClass();
	struct FCase
	{
		const TCHAR* Path;
		UClass* Expected;
		bool bWarnedOfKind;
	};
	// Only the third row expects the warning: its path names a real class that is not a screen.
	// The last row falls back as well but must not be reported as the wrong kind.
	const FCase Cases[] = {
		{TEXT(""), Fallback, false},
		{TEXT("/Script/Talmer.TalmerPauseMenu"), UTalmerPauseMenu::StaticClass(), false},
		{TEXT("/Script/Talmer.TalmerMenuSubsystem"), Fallback, true},
		{TEXT("/Talmer/Missing/WBP_Nowhere.WBP_Nowhere_C"), Fallback, false},
	};
	for (const FCase& Case : Cases)
	{
		// Lines captured in an earlier case would otherwise satisfy the search for this one.
		FLogSink::ResetCaptured();
		EXPECT_EQ(UTalmerMenuSubsystem::ResolveScreenClass(FSoftObjectPath(Case.Path), Fallback), Case.Expected) << TCHAR_TO_UTF8(Case.Path);
		const bool bWarned = FLogSink::GetCapturedLines().ContainsByPredicate(
			[](const FString& Line)
			{
				// Both fragments must be in the same line, so an unrelated message from the same
				// log category does not count.
				return Line.Contains(TEXT("LogTalmer")) && Line.Contains(TEXT("not a screen class"));
			});
		EXPECT_EQ(bWarned, Case.bWarnedOfKind) << TCHAR_TO_UTF8(Case.Path) << ": " << TCHAR_TO_UTF8(*FString::Join(FLogSink::GetCapturedLines(), TEXT("\n")));
	}
}

// Every setting that names the wrong kind of thing (or an asset that is not there) falls back to
// the plugin's own or to none, and says so with the name the developer typed; a push of
// something that is no screen says so too.
TEST_F(FTalmerMenuStackTest, ASettingOfTheWrongKindFallsBackWithAWarningNamingIt)
{
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	// Soft pointers are copied without loading what they name, so saving and restoring them has no
	// side effect on the assets.
	const TSoftObjectPtr<UTalmerStyle> SavedStyle = Project->Style;
	const TSoftObjectPtr<UTalmerMenuLayout> SavedMenuLayout = Project->MenuLayout;
	const TSoftObjectPtr<UTalmerSettingsLayout> SavedSettingsLayout = Project->SettingsLayout;
	const TSoftClassPtr<UTalmerCreditsScreen> SavedCredits = Project->CreditsScreenClass;
	const TSoftObjectPtr<USoundClass> SavedMusicClass = Project->MusicSoundClass;
	const TSoftObjectPtr<USoundMix> SavedMix = Project->SoundMix;
	const TSoftObjectPtr<UTalmerIntroSequence> SavedIntro = Project->IntroSequence;
	UTalmerStyle* Style = const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
	ASSERT_NE(Style, nullptr);
	const ETalmerMenuBackground SavedBackground = Style->MenuBackground;
	const TSoftObjectPtr<UTexture2D> SavedImage = Style->MenuBackgroundImage;
	// Loads fine, and is none of the things asked for.
	const TCHAR* const WrongKind = TEXT("/Script/Talmer.TalmerMenuSubsystem");
	const FSoftObjectPath WrongPath(WrongKind);
	const TCHAR* const Missing = TEXT("/Talmer/Missing/Nowhere.Nowhere");
	USoundWave* Track = TalmerTestSounds::MakeSound(TEXT("WarnedTrack"), 5.f);
	// Plays with the sound class the project names when it names one that can be used.
	auto PlaysWithoutClass = [this, Track]
	{
		Menu()->StartMusicTrack(Track, 0.f);
		const UAudioComponent* Playing = Menu()->GetMusicTrack();
		const bool bPlain = Playing && Playing->IsPlaying() && Playing->SoundClassOverride == nullptr;
		Menu()->StopMenuMusic(0.f);
		return bPlain;
	};

	struct FCase
	{
		const char* Name;
		TFunction<bool()> Run; // whether the plugin's own stood in
		// Text that the warning line must contain: the configured path, or a piece of the message
		// where no setting is involved.
		const TCHAR* Named;
	};
	const FCase Cases[] = {
		{"style",
		 [&]
		 {
			 Project->Style = TSoftObjectPtr<UTalmerStyle>(WrongPath);
			 return TalmerUI::GetStyle() != nullptr;
		 },
		 WrongKind},
		{"menu layout",
		 [&]
		 {
			 Project->MenuLayout = TSoftObjectPtr<UTalmerMenuLayout>(WrongPath);
			 // The fallback is the layout class's own default object, so the pointers can be
			 // compared directly.
			 return UTalmerMenuLayout::Get() == GetMutableDefault<UTalmerMenuLayout>();
		 },
		 WrongKind},
		{"settings layout",
		 [&]
		 {
			 Project->SettingsLayout = TSoftObjectPtr<UTalmerSettingsLayout>(WrongPath);
			 const UTalmerSettingsLayout* Layout = UTalmerSettingsLayout::Get();
			 // A non-null layout is not enough, since one without categories would leave the
			 // settings screen with nothing to show.
			 return Layout != nullptr && !Layout->Categories.IsEmpty();
		 },
		 WrongKind},
		{"credits screen class",
		 [&]
		 {
			 Project->CreditsScreenClass = TSoftClassPtr<UTalmerCreditsScreen>(WrongPath);
			 const UTalmerScreen* Screen = Menu()->OpenCredits();
			 // Compares the exact class, so a subclass would not pass for the plugin's own credits
			 // screen.
			 return Screen != nullptr && Screen->GetClass() == UTalmerCreditsScreen::StaticClass();
		 },
		 WrongKind},
		{"music sound class of another kind",
		 [&]
		 {
			 Project->MusicSoundClass = TSoftObjectPtr<USoundClass>(WrongPath);
			 return PlaysWithoutClass();
		 },
		 WrongKind},
		{"missing music sound class",
		 [&]
		 {
			 Project->MusicSoundClass = TSoftObjectPtr<USoundClass>(FSoftObjectPath(Missing));
			 return PlaysWithoutClass();
		 },
		 Missing},
		{"sound mix",
		 [&]
		 {
			 Project->SoundMix = TSoftObjectPtr<USoundMix>(WrongPath);
			 UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(GetWorld());
			 if (!Settings)
			 {
				 return false;
			 }
			 // The mix is looked up while volumes are applied. This case returns false only if the
			 // settings subsystem is absent; the log check after the run covers the rest.
			 Settings->ApplyVolumes(GetWorld(), true);
			 return true;
		 },
		 WrongKind},
		{"menu background image",
		 [&]
		 {
			 // Selects the image background so that the image setting is consulted. The look must
			 // keep that type and simply carry no image.
			 Style->MenuBackground = ETalmerMenuBackground::Image;
			 Style->MenuBackgroundImage = TSoftObjectPtr<UTexture2D>(WrongPath);
			 const FTalmerMenuBackgroundLook Look = Menu()->GetMenuBackgroundLook();
			 return Look.Type == ETalmerMenuBackground::Image && Look.Image == nullptr;
		 },
		 WrongKind},
		{"intro sequence",
		 [&]
		 {
			 Project->IntroSequence = TSoftObjectPtr<UTalmerIntroSequence>(FSoftObjectPath(Missing));
			 const UTalmerScreen* Screen = Menu()->ShowMainMenu();
			 // A missing intro must not hold up the main menu: the screen opens straight away and
			 // no intro is playing.
			 return Screen != nullptr && !Menu()->IsIntroPlaying();
		 },
		 Missing},
		{"push of a class that is no screen",
		 [&]
		 {
			 return Menu()->PushScreen(UTalmerMenuSubsystem::StaticClass()) == nullptr;
		 },
		 TEXT("not pushed")},
	};
	for (const FCase& Case : Cases)
	{
		FLogSink::ResetCaptured();
		// Runs the case before the log is read, since the warning is written when the setting is
		// used, not when it is assigned.
		EXPECT_TRUE(Case.Run()) << Case.Name;
		const TArray<FString>& Lines = FLogSink::GetCapturedLines();
		const bool bWarned = Lines.ContainsByPredicate(
			[&Case](const FString& Line)
			{
				return Line.Contains(TEXT("LogTalmer: Warning: ")) && Line.Contains(Case.Named);
			});
		EXPECT_TRUE(bWarned) << Case.Name << ": " << TCHAR_TO_UTF8(*FString::Join(Lines, TEXT("\n")));
		// Restored after each case and not once at the end, so a case sees only its own bad
		// setting and a warning can be traced to it.
		Project->Style = SavedStyle;
		Project->MenuLayout = SavedMenuLayout;
		Project->SettingsLayout = SavedSettingsLayout;
		Project->CreditsScreenClass = SavedCredits;
		Project->MusicSoundClass = SavedMusicClass;
		Project->SoundMix = SavedMix;
		Project->IntroSequence = SavedIntro;
		Style->MenuBackground = SavedBackground;
		Style->MenuBackgroundImage = SavedImage;
	}
	// Drops the warnings provoked on purpose, so they are not found by later readers of the
	// captured log.
	FLogSink::ResetCaptured();
}

// Same set-up with a second local player. GoogleTest does not rerun a parent fixture's tests for a
// derived one, so only tests declared with this class run with two players.
class FTalmerTwoPlayerMenuTest : public FTalmerMenuStackTest
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		// Keeps the parent's map choice and changes only the number of players.
		FTalmerMenuStackTest::ConfigureGame(Options);
		Options.NumLocalPlayers = 2;
	}
};

TEST_F(FTalmerTwoPlayerMenuTest, EachLocalPlayerHasItsOwnStack)
{
	UTalmerMenuSubsystem* First = UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController(0));
	UTalmerMenuSubsystem* Second = UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController(1));
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	ASSERT_NE(First, Second);
	const TArray<TWeakObjectPtr<UTalmerMenuSubsystem>>& Live = UTalmerMenuSubsystem::GetLiveMenus();
	// The exact count also shows that no menu from an earlier game is still listed as live.
	ASSERT_EQ(Live.Num(), 2);
	EXPECT_EQ(Live[0].Get(), First) << "in creation order";
	EXPECT_EQ(Live[1].Get(), Second);

	UTalmerScreen* Mine = Second->PushScreen(UTalmerStackTestScreen::StaticClass());
	ASSERT_NE(Mine, nullptr);
	EXPECT_EQ(Mine->GetOwningPlayer(), GetPlayerController(1));
	EXPECT_FALSE(First->IsMenuOpen());
	// Asks the wrong player's stack to close the screen. It does not hold that screen, so the call
	// must do nothing, whereas CloseScreen below finds the right stack from the screen itself.
	First->PopScreen(Mine);
	EXPECT_TRUE(Second->IsMenuOpen()) << "another player's stack cannot close it";
	Mine->CloseScreen();
	EXPECT_FALSE(Second->IsMenuOpen());
}

// The requested item reaches the screen through a pending value on the menu, which is back at 0
// once the screen has taken it.
TEST_F(FTalmerMenuStackTest, TheNewsScreenOpensAtTheRequestedItemOnce)
{
	UTalmerNewsScreen* News = Cast<UTalmerNewsScreen>(Menu()->OpenNews(3));
	ASSERT_NE(News, nullptr);
	EXPECT_EQ(News->GetCurrentItem(), 3);
	EXPECT_EQ(Menu()->GetPendingNewsItem(), 0);
	Menu()->CloseAllScreens();
	// Opened by a plain push with no request, so it starts at 0. An uncleared pending value would
	// show 3 again.
	EXPECT_EQ(Push<UTalmerNewsScreen>()->GetCurrentItem(), 0);

	EXPECT_NE(UTalmerLocalPlayersSubsystem::Get(GetPlayerController()), nullptr);
	EXPECT_EQ(UTalmerLocalPlayersSubsystem::Get(nullptr), nullptr);
}
