// Level travel behind the loading screen: the phases and progress of a loading, its waits and
// time limits, and the engine events it follows (only those of its own game instance).
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Frontend/TalmerPauseMenu.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "GameInputTestHelpers.h"
#include "HAL/PlatformTime.h"
#include "InputCoreTypes.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerLoadingScreen.h"
#include "Loading/TalmerWarningScreen.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "ShaderCompiler.h"
#include "TalmerLibrary.h"
#include "TalmerLoadingTestBase.h"
#include "TalmerProjectSettings.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UObject/PackageLoading.h"

namespace
{
	// Phases gets an entry when the phase differs from the last one noted, so a phase that lasts
	// 40 frames appears once, while one that is left and entered again would appear twice. Samples
	// gets a value on each call, repeated or not.
	struct FPhaseLog
	{
		TArray<ETalmerLoadingPhase> Phases;
		TArray<float> Samples;

		void Note(const UTalmerLoadingSubsystem& Loading)
		{
			if (Phases.IsEmpty() || Phases.Last() != Loading.GetPhase())
			{
				Phases.Add(Loading.GetPhase());
			}
			Samples.Add(Loading.GetProgress());
		}
	};
}

class FTalmerLoadingSubsystemTest : public FTalmerLoadingTestBase
{
protected:
	UTalmerMenuSubsystem* Menu() const { return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController()); }

	// Runs a whole loading to Level frame by frame, noting each phase and the progress each frame.
	FPhaseLog RunLoading(const FString& Level)
	{
		// The first note is taken before any tick, so the opening phase is logged even if the
		// first frame already ends it. The cap of 600 frames stops a loading that hangs; its log
		// then lacks the closing None, which makes the phase comparison fail.
		FPhaseLog Log;
		Loading()->OpenLevel(Level, FString());
		Log.Note(*Loading());
		for (int32 Frame = 0; Frame < 600 && Loading()->IsLoading(); ++Frame)
		{
			TickFrames(1);
			Log.Note(*Loading());
		}
		return Log;
	}
};

TEST_F(FTalmerLoadingSubsystemTest, ALoadingRunsItsPhasesInOrderAndItsProgressOnlyRises)
{
	using enum ETalmerLoadingPhase;
	struct FCase
	{
		const TCHAR* Level;
		bool bPreloads;
	};
	// The second opens the level the first arrived in: reopening it loads nothing in advance.
	const FCase Cases[] = {{NextMap, true}, {NextMap, false}};
	// The cases depend on each other: the second one is a reopening because the first has left the
	// game in NextMap.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Level));
		Tune();
		UTalmerLoadingEventListener* Listener = Listen();
		const FPhaseLog Log = RunLoading(Case.Level);

		EXPECT_EQ(Log.Phases, TArray<ETalmerLoadingPhase>({Preloading, Traveling, WaitingForWorld, Finishing, None}));
		EXPECT_EQ(GetWorld()->GetMapName(), Case.Level);
		EXPECT_EQ(Listener->Started, TArray<FString>({Case.Level}));
		EXPECT_EQ(Listener->Finished, TArray<FString>({Case.Level}));
		// Broadcasts must rise strictly, so an unchanged value may not be sent again. The samples
		// taken each frame may stand still, hence the weaker comparison in the loop after this
		// one.
		for (int32 Index = 1; Index < Listener->Progress.Num(); ++Index)
		{
			EXPECT_GT(Listener->Progress[Index], Listener->Progress[Index - 1]) << "broadcast " << Index;
		}
		for (int32 Index = 1; Index < Log.Samples.Num(); ++Index)
		{
			EXPECT_GE(Log.Samples[Index], Log.Samples[Index - 1]) << "frame " << Index;
		}
		// The preload fills the first 0.7 as the package arrives; then the fixed steps of travel.
		const TArray<float> Tail = {0.7f, 0.72f, 0.8f, 1.f};
		ASSERT_GE(Listener->Progress.Num(), Tail.Num());
		// Copies the last four broadcasts: with six of them the copy starts at index 6 - 4 = 2.
		// The size assertion above keeps that start from going below zero.
		const TArray<float> Last(Listener->Progress.GetData() + Listener->Progress.Num() - Tail.Num(), Tail.Num());
		EXPECT_EQ(Last, Tail);
		// A real preload reports values below 0.7 first, so there are more than four broadcasts.
		// The reopened level has nothing to report on the way and sends exactly the four of the
		// tail.
		EXPECT_EQ(Listener->Progress.Num() > Tail.Num(), Case.bPreloads);
		EXPECT_FLOAT_EQ(Loading()->GetProgress(), 1.f) << "the progress stays until the next loading";
		EXPECT_EQ(Loading()->Widget, nullptr);
		Listener->RemoveFromRoot();
	}
}

TEST_F(FTalmerLoadingSubsystemTest, ThePreloadedPackageIsHeldUntilTheMapHasArrived)
{
	Tune();
	// The level is given as an object path and the option without a question mark; the package
	// name and the travel URL checked below show what becomes of both.
	Loading()->OpenLevel(FString(NextMap) + TEXT(".Next"), TEXT("listen"));
	EXPECT_EQ(Loading()->GetLoadingLevel(), NextMap) << "an object path loads its package";
	while (Loading()->GetPhase() == ETalmerLoadingPhase::Preloading)
	{
		TickFrames(1);
	}
	// The pointer is set once Preloading is over and must last through the travel, since an
	// unreferenced package could be collected before the map is opened from it. It is cleared on
	// arrival, so it does not keep the old map in memory.
	ASSERT_NE(Loading()->LoadedPackage, nullptr);
	EXPECT_EQ(Loading()->LoadedPackage->GetName(), NextMap);
	ASSERT_TRUE(Game().TickUntilMapIs(NextMap));
	EXPECT_EQ(Loading()->LoadedPackage, nullptr);
	EXPECT_TRUE(GetWorld()->GetURL().HasOption(TEXT("listen")));
	EXPECT_TRUE(TickUntilLoaded());
}

TEST_F(FTalmerLoadingSubsystemTest, CallsDuringALoadingAndEmptyNamesAreDropped)
{
	Tune();
	UTalmerLoadingEventListener* Listener = Listen();
	Loading()->OpenLevel(FString(), FString());
	// Cut at the dot, this object path leaves an empty package name, so it has to be dropped like
	// the empty string before it.
	Loading()->OpenLevel(TEXT(".Next"), FString());
	EXPECT_FALSE(Loading()->IsLoading());

	Loading()->OpenLevel(NextMap, FString());
	// Two frames put the loading well under way, so the next two calls, one direct and one through
	// the library, meet a running loading and must not replace its level.
	TickFrames(2);
	Loading()->OpenLevel(StreamedMap, FString());
	UTalmerLibrary::OpenLevelWithLoadingScreen(GetPlayerController(), TSoftObjectPtr<UWorld>(FSoftObjectPath(TEXT("/Game/Maps/Streamed.Streamed"))), FString());
	EXPECT_EQ(Loading()->GetLoadingLevel(), NextMap);
	ASSERT_TRUE(TickUntilLoaded());
	EXPECT_EQ(GetWorld()->GetMapName(), NextMap);
	EXPECT_EQ(Listener->Started.Num(), 1);

	// The library's call is the same loading.
	UTalmerLibrary::OpenLevelWithLoadingScreen(GetPlayerController(), TSoftObjectPtr<UWorld>(FSoftObjectPath(TEXT("/Game/Maps/Streamed.Streamed"))), FString());
	EXPECT_EQ(Loading()->GetLoadingLevel(), StreamedMap);
	ASSERT_TRUE(TickUntilLoaded());
	EXPECT_EQ(GetWorld()->GetMapName(), StreamedMap);
}

TEST_F(FTalmerLoadingSubsystemTest, WithoutTheLoadingScreenTheLevelOpensAtOnceWithoutEvents)
{
	GetMutableDefault<UTalmerProjectSettings>()->bUseLoadingScreen = false;
	UTalmerLoadingEventListener* Listener = Listen();
	Loading()->OpenLevel(NextMap, FString());
	EXPECT_FALSE(Loading()->IsLoading());
	// Three frames are enough because there is no preload to wait for. The two further ticks give
	// a late event the chance to show up before the listener is checked.
	ASSERT_TRUE(Game().TickUntilMapIs(NextMap, 3));
	TickFrames(2);
	EXPECT_TRUE(Listener->Started.IsEmpty());
	EXPECT_TRUE(Listener->Finished.IsEmpty());
	EXPECT_FALSE(Loading()->IsLoading()) << "nor does the engine's map load start one";
}

TEST_F(FTalmerLoadingSubsystemTest, ALoadingLastsItsMinimumTimeAndEachWaitEndsAtItsLimit)
{
	// Each case changes the shared settings through Setup and gives a window for the total time.
	// The lower bound proves that the wait was kept, the upper one that it ended at its own limit:
	// the first case must take from 3.0 to 3.55 seconds, the streamed level at most 1.0, far below
	// the 60 seconds of MaxWaitTime.
	struct FCase
	{
		const TCHAR* Name;
		TFunction<void(UTalmerLoadingSettings&)> Setup;
		const TCHAR* Level;
		// Virtual seconds from OpenLevel to the end of the loading.
		double MinSeconds;
		double MaxSeconds;
	};
	const FCase Cases[] = {
		{TEXT("minimum display time with nothing to wait for"), [](UTalmerLoadingSettings& S)
		 { S.MinimumDisplayTime = 3.f; },
		 NextMap, 3.0, 3.0 + 0.35 + 0.2},
		{TEXT("no pawn arrives: the pawn check gives up"), [](UTalmerLoadingSettings& S)
		 { S.bWaitForPawn = true; S.PawnTimeout = 2.f; },
		 NextMap, 2.0, 2.0 + 0.35 + 0.3},
		{TEXT("shaders never finish: the world counts as ready at the limit"), [](UTalmerLoadingSettings& S)
		 { S.bWaitForShaders = true; S.MaxWaitTime = 4.f; GShaderCompilingManager->SetNumRemainingJobsForTests(3); },
		 NextMap, 4.0, 4.0 + 0.35 + 0.3},
		{TEXT("streamed level arrives"), [](UTalmerLoadingSettings& S)
		 { S.bWaitForStreamingLevels = true; },
		 StreamedMap, 0.05, 1.0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Name));
		Case.Setup(Tune());
		// The clock is read before OpenLevel, so preload, travel, waits and fade all count towards
		// the measured time.
		const double Start = FPlatformTime::Seconds();
		Loading()->OpenLevel(Case.Level, FString());
		ASSERT_TRUE(TickUntilLoaded(1200));
		const double Seconds = FPlatformTime::Seconds() - Start;
		EXPECT_GE(Seconds, Case.MinSeconds);
		EXPECT_LE(Seconds, Case.MaxSeconds);
		EXPECT_FLOAT_EQ(Loading()->GetProgress(), 1.f);
		EXPECT_EQ(GetWorld()->GetMapName(), Case.Level);

		// Back to the plain settings and the start map for the next case.
		GShaderCompilingManager->SetNumRemainingJobsForTests(0);
		// Tune() switches the waits off on its first call in a test and not again, so whatever a
		// case changed has to be put back by hand here. A wait left on would stretch the next case
		// past its window.
		UTalmerLoadingSettings& Settings = Tune();
		Settings.MinimumDisplayTime = 0.f;
		Settings.bWaitForPawn = false;
		Settings.bWaitForShaders = false;
		Settings.bWaitForStreamingLevels = false;
		Settings.MaxWaitTime = 60.f;
		// Starting each case from StartMap makes its target a different map; a reopened level
		// would skip the preload.
		Loading()->OpenLevel(StartMap, FString());
		ASSERT_TRUE(TickUntilLoaded());
	}
}

TEST_F(FTalmerLoadingSubsystemTest, AWorldStillStreamingKeepsTheLoadingWaitingWithPartialProgress)
{
	Tune().bWaitForStreamingLevels = true;
	// With 30 frames for an async load, the streamed level is still missing five frames after its
	// map has arrived, which is the state this test looks at.
	SetAsyncLoadingFramesForTests(30);
	Loading()->OpenLevel(StreamedMap, FString());
	ASSERT_TRUE(Game().TickUntilMapIs(StreamedMap, 120));
	TickFrames(5);
	EXPECT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::WaitingForWorld);
	// Starts as true so that the false checked below can come from nowhere but the call.
	bool bReady = true;
	EXPECT_FLOAT_EQ(Loading()->GetWorldReadiness(GetWorld(), bReady), 0.f);
	EXPECT_FALSE(bReady);
	// The wait for the world begins at 0.8 and ends at 1. Readiness is 0 here, so the progress has
	// not moved beyond that start.
	EXPECT_FLOAT_EQ(Loading()->GetProgress(), 0.8f);
	// Without a world the readiness is 0, not an error.
	EXPECT_FLOAT_EQ(Loading()->GetWorldReadiness(nullptr, bReady), 0.f);
	ASSERT_TRUE(TickUntilLoaded());
	EXPECT_FLOAT_EQ(Loading()->GetWorldReadiness(GetWorld(), bReady), 1.f);
	EXPECT_TRUE(bReady);
}

TEST_F(FTalmerLoadingSubsystemTest, APreloadThatOutlivesItsTimeLimitTravelsWithoutThePackage)
{
	// The load would need 1000 frames but the limit is half a second, so the limit is what ends
	// the preload. At 0.45 seconds it must still be waiting, with a progress below the 0.7 of a
	// finished package.
	Tune().MaxWaitTime = 0.5f;
	UTalmerLoadingEventListener* Listener = Listen();
	SetAsyncLoadingFramesForTests(1000);
	Loading()->OpenLevel(NextMap, FString());
	TickSeconds(0.45);
	EXPECT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::Preloading);
	EXPECT_LT(Loading()->GetProgress(), 0.7f);
	while (Loading()->GetPhase() == ETalmerLoadingPhase::Preloading)
	{
		TickFrames(1);
	}
	EXPECT_EQ(Loading()->LoadedPackage, nullptr);
	ASSERT_TRUE(TickUntilLoaded());
	// 0.7 is broadcast when the package is there, 0.72 when the travel begins. Seeing the second
	// without the first shows that the travel started with nothing preloaded.
	EXPECT_FALSE(Listener->Progress.Contains(0.7f)) << "no preloaded package, no 0.7";
	EXPECT_TRUE(Listener->Progress.Contains(0.72f));
	EXPECT_EQ(GetWorld()->GetMapName(), NextMap);
	EXPECT_EQ(Loading()->LoadedPackage, nullptr);
}

TEST_F(FTalmerLoadingSubsystemTest, ALatePreloadOfAnEndedLoadingIsIgnoredByTheNextOne)
{
	Tune();
	SetAsyncLoadingFramesForTests(10);
	Loading()->OpenLevel(NextMap, FString());
	TickFrames(2);
	// Game code gives up on the loading; the next one starts while the first package still loads.
	Loading()->FinishLoading();
	// The first package needs 10 frames and this one 1000, so within the 2 + 12 frames ticked in
	// this test the first can arrive and the second cannot. Any move out of Preloading would
	// therefore come from the wrong package.
	SetAsyncLoadingFramesForTests(1000);
	Loading()->OpenLevel(StreamedMap, FString());
	TickFrames(12);
	EXPECT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::Preloading) << "the first package is not this loading's";
	EXPECT_EQ(Loading()->LoadedPackage, nullptr);
	// Still on the start map: the late package has not set off a travel either.
	EXPECT_EQ(GetWorld()->GetMapName(), StartMap);
}

TEST_F(FTalmerLoadingSubsystemTest, PressAnyKeyHoldsTheLoadingUntilAKeyOrClickAfterTheWorldIsReady)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bMouse;
	};
	const FCase Cases[] = {{TEXT("key"), false}, {TEXT("mouse button"), true}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Name));
		Tune().bPressAnyKeyToContinue = true;
		// One second of minimum time opens a gap in which the world is ready but the prompt is not
		// up yet, so that early input can be tried.
		Tune().MinimumDisplayTime = 1.f;
		Loading()->OpenLevel(NextMap, FString());
		ASSERT_TRUE(Game().TickUntilMapIs(NextMap));
		ASSERT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::WaitingForWorld);
		// Too early: the world is ready but the minimum time has not passed.
		FUITestHelpers::TapKey(EKeys::SpaceBar);
		Loading()->Continue();
		EXPECT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::WaitingForWorld);

		// 1.2 seconds exceed the minimum of 1, so the loading moves on to the prompt. The progress
		// is already 1 there: waiting for the player is not counted as loading.
		TickSeconds(1.2);
		ASSERT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::WaitingForInput);
		EXPECT_FLOAT_EQ(Loading()->GetProgress(), 1.f);
		ASSERT_NE(Loading()->Widget, nullptr);
		EXPECT_TRUE(Loading()->Widget->IsWaitingForContinue());
		TickSeconds(5.0);
		EXPECT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::WaitingForInput) << "no time limit on the key";

		if (Case.bMouse)
		{
			FUITestHelpers::ClickAt(FVector2D(300.f, 300.f));
		}
		else
		{
			FUITestHelpers::TapKey(EKeys::Enter);
		}
		// No frame is ticked between the input and this check, so the key or click itself must end
		// the wait.
		EXPECT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::Finishing);
		ASSERT_TRUE(TickUntilLoaded());
		Tune().bPressAnyKeyToContinue = false;
		Tune().MinimumDisplayTime = 0.f;
		Loading()->OpenLevel(StartMap, FString());
		ASSERT_TRUE(TickUntilLoaded());
	}
}

TEST_F(FTalmerLoadingSubsystemTest, TheWidgetFadesOutAndZeroFadeEndsOnTheFirstFinishingFrame)
{
	Tune().FadeOutTime = 0.5f;
	Loading()->OpenLevel(NextMap, FString());
	while (Loading()->GetPhase() != ETalmerLoadingPhase::Finishing)
	{
		// The loop waits for Finishing and would spin forever if the loading ended without passing
		// through it; this assertion breaks out instead.
		ASSERT_TRUE(Loading()->IsLoading());
		TickFrames(1);
	}
	ASSERT_NE(Loading()->Widget, nullptr);
	EXPECT_TRUE(Loading()->Widget->IsInViewport());
	// Half of the 0.5 second fade gives an opacity of about 0.5. The tolerance of 0.05 allows for
	// the frame on which the fade began.
	TickSeconds(0.25);
	EXPECT_NEAR(Loading()->Widget->GetRenderOpacity(), 0.5f, 0.05f);
	ASSERT_TRUE(TickUntilLoaded());

	Tune().FadeOutTime = 0.f;
	Loading()->OpenLevel(StartMap, FString());
	while (Loading()->GetPhase() != ETalmerLoadingPhase::Finishing)
	{
		ASSERT_TRUE(Loading()->IsLoading());
		TickFrames(1);
	}
	// A fade time of 0 leaves nothing to wait for, and no division by it may hold the widget up:
	// one frame in Finishing has to end the loading.
	TickFrames(1);
	EXPECT_FALSE(Loading()->IsLoading());
}

TEST_F(FTalmerLoadingSubsystemTest, TravelsStartedElsewhereGetALoadingOnlyWhenTheSettingsAskForIt)
{
	struct FCase
	{
		bool bShowOnAnyTravel;
		bool bSeamless;
	};
	const FCase Cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("show on any travel %d, seamless %d"), Case.bShowOnAnyTravel, Case.bSeamless));
		Tune().bShowOnAnyTravel = Case.bShowOnAnyTravel;
		UTalmerLoadingEventListener* Listener = Listen();
		// The target is always the map the game is not in, so the four cases go back and forth and
		// every travel really changes the map.
		const FString Target = GetWorld()->GetMapName() == NextMap ? StartMap : NextMap;
		if (Case.bSeamless)
		{
			ASSERT_TRUE(GetWorld()->SeamlessTravel(Target, true));
		}
		else
		{
			UGameplayStatics::OpenLevel(GetWorld(), FName(*Target));
		}
		// A plain OpenLevel is carried out on a later frame, so right after the call no loading
		// can be seen yet even when the setting asks for one.
		EXPECT_EQ(Loading()->IsLoading(), Case.bShowOnAnyTravel && Case.bSeamless) << "a seamless travel starts its loading at once";
		if (Case.bShowOnAnyTravel && Case.bSeamless)
		{
			// A travel begun elsewhere has no preload of its own, so its loading enters at
			// Traveling with 0.3 and is at 0.6 one frame later.
			EXPECT_FLOAT_EQ(Loading()->GetProgress(), 0.3f);
			EXPECT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::Traveling);
			TickFrames(1);
			EXPECT_FLOAT_EQ(Loading()->GetProgress(), 0.6f);
		}
		ASSERT_TRUE(Game().TickUntilMapIs(Target));
		if (Case.bShowOnAnyTravel)
		{
			EXPECT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::WaitingForWorld);
		}
		ASSERT_TRUE(TickUntilLoaded());
		EXPECT_EQ(Listener->Started, Case.bShowOnAnyTravel ? TArray<FString>({Target}) : TArray<FString>());
		EXPECT_EQ(Listener->Finished, Listener->Started);
		// Every case binds a fresh listener. Unrooting the old one and clearing the three
		// delegates keeps its bindings from piling up over the four cases.
		Listener->RemoveFromRoot();
		Loading()->OnLoadingStarted.Clear();
		Loading()->OnLoadingFinished.Clear();
		Loading()->OnLoadingProgress.Clear();
	}
}

TEST_F(FTalmerLoadingSubsystemTest, EventsOfAnotherGameInstanceLeaveThisOneAlone)
{
	Tune();
	// The second instance and its world are rooted because only local pointers refer to them, and
	// the travel further down may collect garbage. Both are unrooted at the end.
	UGameInstance* Other = NewObject<UGameInstance>(GetTransientPackage());
	Other->AddToRoot();
	UWorld* OtherWorld = NewObject<UWorld>(GetTransientPackage());
	OtherWorld->AddToRoot();
	OtherWorld->SetGameInstance(Other);
	// A context built by hand is enough, since the events are broadcast directly and the other
	// world never has to travel.
	FWorldContext OtherContext;
	OtherContext.OwningGameInstance = Other;
	OtherContext.SetCurrentWorld(OtherWorld);

	// Nothing runs here: another instance's travel must not start a loading.
	FCoreUObjectDelegates::PreLoadMapWithContext.Broadcast(OtherContext, NextMap);
	FWorldDelegates::OnSeamlessTravelStart.Broadcast(OtherWorld, NextMap);
	EXPECT_FALSE(Loading()->IsLoading());

	// A loading of this instance travelling: another instance's map arriving does not move it on.
	Loading()->OpenLevel(NextMap, FString());
	while (Loading()->GetPhase() == ETalmerLoadingPhase::Preloading)
	{
		TickFrames(1);
	}
	ASSERT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::Traveling);
	// The events below would each move a loading on if they came from its own game. Phase and
	// progress are compared with the values before them, so even a step within Traveling would be
	// noticed.
	const float Before = Loading()->GetProgress();
	FCoreUObjectDelegates::PreLoadMapWithContext.Broadcast(OtherContext, NextMap);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(OtherWorld);
	FWorldDelegates::OnSeamlessTravelTransition.Broadcast(OtherWorld);
	EXPECT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::Traveling);
	EXPECT_FLOAT_EQ(Loading()->GetProgress(), Before);
	ASSERT_TRUE(TickUntilLoaded());
	EXPECT_EQ(GetWorld()->GetMapName(), NextMap);
	OtherWorld->RemoveFromRoot();
	Other->RemoveFromRoot();
}

TEST_F(FTalmerLoadingSubsystemTest, ThePauseKeyOpensNoPauseMenuUnderALoadingScreen)
{
	Tune().bPressAnyKeyToContinue = true;
	ASSERT_NE(Menu(), nullptr);
	Menu()->SetPauseMenuEnabled(true);
	Loading()->OpenLevel(NextMap, FString());
	// Escape is tried during the loading, before the new map is there; the menu must stay shut
	// although the pause menu is enabled.
	FUITestHelpers::TapKey(EKeys::Escape);
	EXPECT_FALSE(Menu()->IsPauseMenuOpen());
	ASSERT_TRUE(Game().TickUntilMapIs(NextMap));
	TickFrames(2);
	ASSERT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::WaitingForInput);
	// Calling the menu directly is refused as well and gives null, so the block does not rest on
	// the key being swallowed.
	EXPECT_EQ(Menu()->OpenPauseMenu(), nullptr);
	EXPECT_FALSE(Menu()->IsPauseMenuOpen());

	Loading()->Continue();
	ASSERT_TRUE(TickUntilLoaded());
	// The new world's play raises the count again, as its menu component would.
	Menu()->SetPauseMenuEnabled(true);
	FUITestHelpers::TapKey(EKeys::Escape);
	EXPECT_TRUE(Menu()->IsPauseMenuOpen()) << "after the loading the key works again";
}

TEST_F(FTalmerLoadingSubsystemTest, KeysAndClicksGoToTheLoadingScreenNotToAMenuScreenUnderIt)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bAnyKeyScreen;
		FKey Key;
		bool bClick;
	};
	// A title screen (any key) and a main menu (actions) as the new world's start flow opens them.
	const FCase Cases[] = {
		{TEXT("any-key screen, key"), true, EKeys::Enter, false},
		{TEXT("any-key screen, click"), true, EKeys::LeftMouseButton, true},
		{TEXT("menu screen, back key"), false, EKeys::Escape, false},
		{TEXT("menu screen, primary key"), false, EKeys::F, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Name));
		Tune().bPressAnyKeyToContinue = true;
		const FString Target = GetWorld()->GetMapName() == NextMap ? StartMap : NextMap;
		Loading()->OpenLevel(Target, FString());
		ASSERT_TRUE(Game().TickUntilMapIs(Target));
		ASSERT_NE(Menu(), nullptr);
		// The screen is pushed while the loading still runs, so it lies under the loading screen
		// when the keys arrive.
		UTalmerLoadingKeyTestScreen* Screen = Cast<UTalmerLoadingKeyTestScreen>(Menu()->PushScreen(UTalmerLoadingKeyTestScreen::StaticClass()));
		ASSERT_NE(Screen, nullptr);
		Screen->bAnyKeyContinues = Case.bAnyKeyScreen;
		// This key comes before the prompt is up. It must neither reach the screen, whose lists
		// are checked below, nor be kept to answer the prompt two frames later.
		FUITestHelpers::TapKey(EKeys::SpaceBar);
		TickFrames(2);
		ASSERT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::WaitingForInput);

		// The same input is sent twice, once under the loading and once after it, so the loading
		// alone accounts for the different outcome.
		const auto Send = [&Case]
		{
			if (Case.bClick)
			{
				FUITestHelpers::ClickAt(FVector2D(300.f, 300.f));
			}
			else
			{
				FUITestHelpers::TapKey(Case.Key);
			}
		};
		Send();
		EXPECT_EQ(Loading()->GetPhase(), ETalmerLoadingPhase::Finishing) << "the loading's prompt got it";
		EXPECT_TRUE(Screen->Pressed.IsEmpty());
		EXPECT_TRUE(Screen->Actions.IsEmpty());
		// No key may be marked as consumed by the menu either, as the loading took it first.
		EXPECT_TRUE(Menu()->GetConsumedKeys().IsEmpty());
		ASSERT_TRUE(TickUntilLoaded());

		// With the loading over the same screen takes its keys again.
		Send();
		// The any-key screen records a key and the menu screen an action, so the sum is 1 in both
		// kinds of case. A press that was handled twice would give 2.
		EXPECT_EQ(Screen->Pressed.Num() + Screen->Actions.Num(), 1);
		Menu()->CloseAllScreens();
		Tune().bPressAnyKeyToContinue = false;
	}
}

TEST_F(FTalmerLoadingSubsystemTest, TheLoadingWidgetTakesInputAndGameInputComesBackAfterwards)
{
	Tune();
	APlayerController* PC = GetPlayerController();
	Loading()->OpenLevel(NextMap, FString());
	ASSERT_NE(Loading()->Widget, nullptr);
	EXPECT_TRUE(Loading()->Widget->IsInViewport());
	EXPECT_EQ(FGameInputTestHelpers::GetInputMode(PC).Kind, EInputModeKind::UIOnly);
	EXPECT_FALSE(FGameInputTestHelpers::IsMouseCursorShown(PC));
	ASSERT_TRUE(TickUntilLoaded());
	// The controller is fetched again because the travel replaced the one held in PC, which
	// belonged to the old world.
	EXPECT_EQ(FGameInputTestHelpers::GetInputMode(GetPlayerController()).Kind, EInputModeKind::GameOnly);
}

TEST_F(FTalmerLoadingSubsystemTest, ThePawnCheckIsReadyWithAPawnASpectatorOrAMenuOpen)
{
	UTalmerLoadingSettings& Settings = Tune();
	Settings.bWaitForPawn = true;
	// 30 seconds is far more than the cases take, so a ready result cannot come from the pawn
	// check giving up.
	Settings.PawnTimeout = 30.f;
	APlayerController* PC = GetPlayerController();
	ASSERT_EQ(PC->GetPawn(), nullptr) << "the start map has no pawn";
	APlayerState* PlayerState = PC->GetPlayerState<APlayerState>();
	ASSERT_NE(PlayerState, nullptr);

	struct FCase
	{
		const TCHAR* Name;
		bool bSpectator;
		bool bMenuOpen;
		bool bReady;
	};
	const FCase Cases[] = {
		{TEXT("nothing yet"), false, false, false},
		{TEXT("a spectator"), true, false, true},
		{TEXT("a menu level"), false, true, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Name));
		PlayerState->SetIsSpectator(Case.bSpectator);
		UTalmerScreen* Screen = Case.bMenuOpen ? Menu()->PushScreen(UTalmerWarningScreen::StaticClass()) : nullptr;
		// Starts as the opposite of the expected answer, so a call that left it untouched would
		// fail the check.
		bool bReady = !Case.bReady;
		EXPECT_FLOAT_EQ(Loading()->GetWorldReadiness(GetWorld(), bReady), Case.bReady ? 1.f : 0.f);
		EXPECT_EQ(bReady, Case.bReady);
		if (Screen)
		{
			Menu()->PopScreen(Screen);
			TickSeconds(1.0);
		}
	}
	PlayerState->SetIsSpectator(false);

	// With every check on, the result is their mean: streaming (nothing to stream) ready, the
	// pawn not, shaders still compiling.
	Settings.bWaitForStreamingLevels = true;
	Settings.bWaitForShaders = true;
	GShaderCompilingManager->SetNumRemainingJobsForTests(2);
	bool bReady = true;
	// One of the three checks is met: (1 + 0 + 0) / 3. Readiness is a mean, but ready needs all of
	// them, so the flag stays false.
	EXPECT_FLOAT_EQ(Loading()->GetWorldReadiness(GetWorld(), bReady), 1.f / 3.f);
	EXPECT_FALSE(bReady);
	GShaderCompilingManager->SetNumRemainingJobsForTests(0);
}
