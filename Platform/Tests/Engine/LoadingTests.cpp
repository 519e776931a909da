// What level loading relies on: the events of blocking and seamless travel, background package
// loads (their progress, failures, and a preloaded map kept in memory), streaming levels and the
// frame time after a load.
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Engine/Level.h"
#include "Engine/LevelStreaming.h"
#include "Engine/World.h"
#include "FrameworkTestTypes.h"
#include "GameTestEngine.h"
#include "HAL/PlatformTime.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/App.h"
#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UObject/Package.h"
#include "UObject/PackageLoading.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
	// Package names of the files that ConfigureOptions adds: /Game/Maps/Start is
	// Content/Maps/Start.umap. The tower's streaming sections spell out the cellar and the attic
	// again, so a renamed map must be changed there and in the file list too.
	const TCHAR* StartMap = TEXT("/Game/Maps/Start");
	const TCHAR* TowerMap = TEXT("/Game/Maps/Tower");
	const TCHAR* CellarMap = TEXT("/Game/Maps/Cellar");
	const TCHAR* AtticMap = TEXT("/Game/Maps/Attic");

	// Builds the text of a map holding a single JournalActor. The label marks which map, or which
	// version of its file, a world was made from, and it prefixes the actor's journal entries, as
	// in Start:Tick.
	FString StatueMap(const TCHAR* Label)
	{
		return FString::Printf(TEXT("[GameMode]\nClass=/Script/Engine.GameModeBase\nDefaultPawnClass=None\n[Actor Statue]\nClass=/Script/EngineFrameworkTests.JournalActor\nLabel=%s\n"), Label);
	}

	// A missing world is written as null, so an event raised without one shows up in the journal
	// as text instead of crashing its handler.
	FString MapName(UWorld* World)
	{
		return World ? World->GetMapName() : FString(TEXT("null"));
	}

	FString StatueLabel(UWorld* World)
	{
		for (TActorIterator<AJournalActor> It(World); It; ++It)
		{
			// Returning from the first pass is enough, since each map here has one statue; a world
			// without one gives the empty string below.
			return It->Label;
		}
		return FString();
	}

	class FLoadingTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& InOutOptions) override
		{
			InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Start.umap"), StatueMap(TEXT("Start")));
			// The tower lists three streaming levels: Cellar is wanted loaded and visible from the
			// start, Attic waits until a test asks for it, and Broken has a name that is no
			// package, so it must not reach the world's list.
			InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Tower.umap"), StatueMap(TEXT("Tower")) +
																			   TEXT("[StreamingLevel Cellar]\nPackageNameToLoad=/Game/Maps/Cellar\nbShouldBeLoaded=True\nbShouldBeVisible=True\n"
																					"[StreamingLevel Attic]\nPackageNameToLoad=/Game/Maps/Attic\nbShouldBeLoaded=False\n"
																					"[StreamingLevel Broken]\nPackageNameToLoad=not a package\nbShouldBeLoaded=True\n"));
			InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Cellar.umap"), StatueMap(TEXT("Cellar")));
			InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Attic.umap"), StatueMap(TEXT("Attic")));
		}
		void ConfigureGame(FGameTestOptions& InOutOptions) override
		{
			// The journal is static and outlives a test, so entries of an earlier one have to go
			// before this game starts writing.
			FFrameworkJournal::Reset();
			InOutOptions.Map = StartMap;
		}

		// Looked up afresh on every call because travel replaces the world. The result is
		// dereferenced unchecked, so the current world must belong to a context.
		FWorldContext& Context() { return *GEngine->GetWorldContextFromWorld(GetWorld()); }

		// Replaces a map's file on disk, found through its package name. A failed assertion in
		// here only leaves this helper; the calling test goes on.
		static void RewriteMap(const TCHAR* PackageName, const FString& Text)
		{
			FString Filename;
			ASSERT_TRUE(FPackageName::DoesPackageExist(PackageName, &Filename));
			ASSERT_TRUE(FFileHelper::SaveStringToFile(Text, *Filename));
		}

		// Journals every travel event with its arguments.
		void RecordTravelEvents()
		{
			FCoreUObjectDelegates::PreLoadMap.AddLambda([](const FString& Map)
														{ FFrameworkJournal::Add(TEXT("PreLoadMap ") + Map); });
			// The context still holds the old world when this is raised, which is what the word
			// from records.
			FCoreUObjectDelegates::PreLoadMapWithContext.AddLambda([](const FWorldContext& WorldContext, const FString& Map)
																   { FFrameworkJournal::Add(FString::Printf(TEXT("PreLoadMapWithContext %s %s from %s"), *WorldContext.ContextHandle.ToString(), *Map, *MapName(WorldContext.World()))); });
			FEngineLoadingHooks::BlockingLoadStarted.AddLambda([]
															   { FFrameworkJournal::Add(TEXT("BlockingLoadStarted")); });
			// This event brings no world along, so the handler reads the first context's; that
			// shows whether the new world was already in place at that moment.
			FEngineLoadingHooks::BlockingLoadFinished.AddLambda([]
																{ FFrameworkJournal::Add(TEXT("BlockingLoadFinished ") + MapName(GEngine->GetWorldContexts()[0]->World())); });
			// The suffix is added only if BeginPlay has already run when the event arrives, so the
			// expected strings check that order as well.
			FCoreUObjectDelegates::PostLoadMapWithWorld.AddLambda([](UWorld* World)
																  { FFrameworkJournal::Add(TEXT("PostLoadMapWithWorld ") + MapName(World) + (World && World->HasBegunPlay() ? TEXT(" playing") : TEXT(""))); });
			FWorldDelegates::OnSeamlessTravelStart.AddLambda([](UWorld* World, const FString& Level)
															 { FFrameworkJournal::Add(FString::Printf(TEXT("SeamlessTravelStart %s %s"), *MapName(World), *Level)); });
			FWorldDelegates::OnSeamlessTravelTransition.AddLambda([](UWorld* World)
																  { FFrameworkJournal::Add(TEXT("SeamlessTravelTransition ") + MapName(World)); });
		}

		// Keeps the entries without a colon. Actor entries such as Start:Tick have one and the
		// travel entries do not, so a travel entry worded with a colon would silently drop out of
		// the comparisons.
		static TArray<FString> TravelEvents()
		{
			TArray<FString> Events;
			for (const FString& Entry : FFrameworkJournal::Get())
			{
				if (!Entry.Contains(TEXT(":")))
				{
					Events.Add(Entry);
				}
			}
			return Events;
		}
	};
}

TEST_F(FLoadingTest, BlockingTravelRaisesItsEventsInOrderWithTheirArguments)
{
	// The handlers are added after the boot, so the load of the start map is not among the
	// recorded events.
	RecordTravelEvents();
	const FString Handle = Context().ContextHandle.ToString();
	// This only asks for the travel; the tick that follows carries it out.
	UGameplayStatics::OpenLevel(GetWorld(), FName(TowerMap));
	TickFrames(1);
	const TArray<FString> Expected = {
		FString(TEXT("PreLoadMap ")) + TowerMap,
		FString::Printf(TEXT("PreLoadMapWithContext %s %s from %s"), *Handle, TowerMap, StartMap),
		TEXT("BlockingLoadStarted"),
		// The new world is in place and playing before the loading screen is told to go.
		FString(TEXT("BlockingLoadFinished ")) + TowerMap,
		FString(TEXT("PostLoadMapWithWorld ")) + TowerMap + TEXT(" playing"),
	};
	EXPECT_EQ(TravelEvents(), Expected);
}

TEST_F(FLoadingTest, SeamlessTravelLoadsInTheBackgroundWhileTheOldWorldPlays)
{
	// Three frames give the load a known length, from which the expected percentages below are
	// worked out.
	SetAsyncLoadingFramesForTests(3);
	RecordTravelEvents();
	UWorld* OldWorld = GetWorld();
	TWeakObjectPtr<UWorld> WeakOld(OldWorld);
	ASSERT_TRUE(OldWorld->SeamlessTravel(TowerMap, true));
	EXPECT_TRUE(OldWorld->IsInSeamlessTravel());
	// A second travel while one runs is refused.
	EXPECT_FALSE(OldWorld->SeamlessTravel(StartMap, true));
	// The list still holds one entry, so the refused travel raised no start event of its own.
	EXPECT_EQ(TravelEvents(), TArray<FString>({FString::Printf(TEXT("SeamlessTravelStart %s %s"), StartMap, TowerMap)}));

	TickFrames(1);
	// The transition comes within the first tick and still names the start map: the old world is
	// the current one while the tower loads.
	EXPECT_EQ(TravelEvents().Last(), FString(TEXT("SeamlessTravelTransition ")) + StartMap);
	TArray<float> Percentages;
	int32 Frames = 0;
	// Comparing addresses alone could be fooled by a new world placed where the old one was, so
	// the weak pointer is asked too. The count of ten ends the loop if the travel never finishes.
	while (GetWorld() == OldWorld && WeakOld.IsValid() && Frames < 10)
	{
		// Read before each tick, so the three samples are 0/3, 1/3 and 2/3 of the load: 0, 33.3
		// and 66.7. The third tick completes it and swaps the worlds, so 100 is never seen.
		Percentages.Add(GetAsyncLoadPercentage(FName(TowerMap)));
		// The old world keeps playing: its statue ticks every frame.
		const int32 TicksBefore = FFrameworkJournal::Get().FilterByPredicate([](const FString& E)
																			 { return E == TEXT("Start:Tick"); })
									  .Num();
		TickFrames(1);
		++Frames;
		// In the tick that swaps the worlds the old statue need not have ticked, so that frame is
		// left out.
		if (WeakOld.IsValid() && GetWorld() == OldWorld)
		{
			EXPECT_GT(FFrameworkJournal::Get().FilterByPredicate([](const FString& E)
																 { return E == TEXT("Start:Tick"); })
						  .Num(),
					  TicksBefore);
		}
	}
	EXPECT_EQ(Percentages, TArray<float>({0.f, 100.f / 3.f, 200.f / 3.f}));
	EXPECT_EQ(MapName(GetWorld()), TowerMap);
	// With true, an object merely marked for destruction would still count as valid; false
	// therefore means the old world has really been collected.
	EXPECT_FALSE(WeakOld.IsValid(true));
	EXPECT_FALSE(GetWorld()->IsInSeamlessTravel());
	// No blocking load: no PreLoadMap, no loading screen; the travel ends with PostLoadMapWithWorld.
	const TArray<FString> Expected = {
		FString::Printf(TEXT("SeamlessTravelStart %s %s"), StartMap, TowerMap),
		FString(TEXT("SeamlessTravelTransition ")) + StartMap,
		FString(TEXT("PostLoadMapWithWorld ")) + TowerMap + TEXT(" playing"),
	};
	EXPECT_EQ(TravelEvents(), Expected);
}

TEST_F(FLoadingTest, ASeamlessTravelThatFailsOrIsOvertakenLeavesTheWorldInPlace)
{
	RecordTravelEvents();
	UWorld* World = GetWorld();
	// A package that does not exist is refused on the spot, before any event is raised.
	EXPECT_FALSE(World->SeamlessTravel(TEXT("/Game/Maps/Missing"), true));
	EXPECT_TRUE(TravelEvents().IsEmpty());

	// The file exists, so this travel is accepted and breaks only later, during the background
	// load.
	SetPackageLoadFailingForTests(FName(TowerMap));
	ASSERT_TRUE(World->SeamlessTravel(TowerMap, true));
	// Eight frames are more than the transition and the default load of four frames need, so the
	// failure has come through by the checks.
	TickFrames(8);
	EXPECT_EQ(GetWorld(), World);
	EXPECT_TRUE(World->HasBegunPlay());
	EXPECT_FALSE(World->IsInSeamlessTravel());
	EXPECT_FALSE(Context().LastError.IsEmpty());
	EXPECT_EQ(TravelEvents().Num(), 2) << "start and transition, no post-load";

	// A blocking load during a seamless travel ends the seamless one: its destination never
	// replaces the world the blocking load made.
	SetPackageLoadFailingForTests(FName(TowerMap), false);
	ASSERT_TRUE(World->SeamlessTravel(TowerMap, true));
	// One tick takes the travel into its transition while the tower is still loading, so the
	// blocking load cuts in midway.
	TickFrames(1);
	FString Error;
	ASSERT_TRUE(GEngine->LoadMap(Context(), FURL(StartMap), Error));
	UWorld* Loaded = GetWorld();
	EXPECT_FALSE(Loaded->IsInSeamlessTravel());
	// Long enough for the tower's background load to run out; if it could still replace the world,
	// it would do so here.
	TickFrames(8);
	EXPECT_EQ(GetWorld(), Loaded);
	EXPECT_EQ(MapName(GetWorld()), StartMap);
}

TEST_F(FLoadingTest, AsyncLoadPercentageRisesFromZeroOverTheFramesItTakes)
{
	struct FCase
	{
		int32 Frames; // 0: the default
		// The number of ticks until the callback; the row with 0 frames expects the default of
		// four.
		int32 ExpectedFrames;
	};
	const FCase Cases[] = {{0, 4}, {1, 1}, {6, 6}};
	for (const FCase& Case : Cases)
	{
		// Clears the frame count set by the row before, or by another test, so that the first row
		// really measures the default.
		ResetAsyncLoadingForTests();
		if (Case.Frames > 0)
		{
			SetAsyncLoadingFramesForTests(Case.Frames);
		}
		bool bDone = false;
		// The flag is set only by a package that arrived successfully. A failed load leaves it
		// false, the loop stops at ten samples, and the assertion after it reports the row.
		LoadPackageAsync(TowerMap, FLoadPackageAsyncDelegate::CreateLambda([&bDone](const FName&, UPackage* Package, EAsyncLoadingResult::Type Result)
																		   { bDone = Package && Result == EAsyncLoadingResult::Succeeded; }));
		TArray<float> Seen;
		while (!bDone && Seen.Num() < 10)
		{
			// One sample is taken before each tick, so the number of samples equals the frames the
			// load took: six frames give six samples, the first of them 0.
			Seen.Add(GetAsyncLoadPercentage(FName(TowerMap)));
			TickFrames(1);
		}
		ASSERT_TRUE(bDone) << Case.Frames;
		ASSERT_EQ(Seen.Num(), Case.ExpectedFrames) << Case.Frames;
		EXPECT_EQ(Seen[0], 0.f);
		for (int32 Index = 1; Index < Seen.Num(); ++Index)
		{
			EXPECT_GT(Seen[Index], Seen[Index - 1]) << Case.Frames;
			EXPECT_LT(Seen[Index], 100.f) << Case.Frames;
		}
		// Done: not being loaded any more.
		EXPECT_EQ(GetAsyncLoadPercentage(FName(TowerMap)), -1.f);
	}
}

TEST_F(FLoadingTest, AFailingPackageFailsInTheBackgroundAndInLoadMapUntilMended)
{
	SetPackageLoadFailingForTests(FName(TowerMap));
	TArray<TPair<UPackage*, int32>> Results;
	auto Record = [&Results](const FName&, UPackage* Package, EAsyncLoadingResult::Type Result)
	{ Results.Add(TPair<UPackage*, int32>(Package, (int32)Result)); };
	LoadPackageAsync(TowerMap, FLoadPackageAsyncDelegate::CreateLambda(Record));
	// Four ticks match the default length of a background load.
	TickFrames(4);
	ASSERT_EQ(Results.Num(), 1);
	// A failed load still calls its delegate, once, with a null package, so a caller has to check
	// before using it.
	EXPECT_EQ(Results[0].Key, nullptr);
	EXPECT_EQ(Results[0].Value, (int32)EAsyncLoadingResult::Failed);

	UWorld* World = GetWorld();
	FString Error;
	EXPECT_FALSE(GEngine->LoadMap(Context(), FURL(TowerMap), Error));
	EXPECT_TRUE(Error.Contains(TowerMap)) << TCHAR_TO_UTF8(*Error);
	// LoadMap gives up before it touches the running world, which stays current and keeps playing.
	EXPECT_EQ(GetWorld(), World);
	EXPECT_TRUE(World->HasBegunPlay());

	SetPackageLoadFailingForTests(FName(TowerMap), false);
	// The earlier failure is not remembered: the same request succeeds once the package can be
	// read again.
	LoadPackageAsync(TowerMap, FLoadPackageAsyncDelegate::CreateLambda(Record));
	TickFrames(4);
	ASSERT_EQ(Results.Num(), 2);
	EXPECT_NE(Results[1].Key, nullptr);
	EXPECT_TRUE(GEngine->LoadMap(Context(), FURL(TowerMap), Error)) << TCHAR_TO_UTF8(*Error);
}

TEST_F(FLoadingTest, APreloadedMapStaysInMemoryWhileReferencedAndLoadMapUsesIt)
{
	// The file changes after the preload: a map kept in memory is built as it was read, one that
	// nothing held is read again.
	struct FCase
	{
		bool bHold;
		const TCHAR* ExpectedLabel;
	};
	const FCase Cases[] = {{true, TEXT("Cellar")}, {false, TEXT("Rebuilt")}};
	for (const FCase& Case : Cases)
	{
		// The row before left the Rebuilt text on disk, so the original is put back before this
		// row preloads.
		RewriteMap(CellarMap, StatueMap(TEXT("Cellar")));
		// Leave the cellar first, so its package is not the current world's.
		FString Error;
		ASSERT_TRUE(GEngine->LoadMap(Context(), FURL(StartMap), Error));
		UPackage* Loaded = nullptr;
		LoadPackageAsync(CellarMap, FLoadPackageAsyncDelegate::CreateLambda([&Loaded](const FName&, UPackage* Package, EAsyncLoadingResult::Type)
																			{ Loaded = Package; }));
		TickFrames(4);
		ASSERT_NE(Loaded, nullptr);
		if (Case.bHold)
		{
			// Rooting keeps the garbage collector away from the package during LoadMap;
			// RemoveFromRoot at the end of the row gives it up again.
			Loaded->AddToRoot();
		}
		// In the row that holds nothing, Loaded points at a collected object after LoadMap, so
		// only the weak pointer may be asked there.
		TWeakObjectPtr<UPackage> WeakLoaded(Loaded);
		RewriteMap(CellarMap, StatueMap(TEXT("Rebuilt")));

		ASSERT_TRUE(GEngine->LoadMap(Context(), FURL(CellarMap), Error)) << TCHAR_TO_UTF8(*Error);
		UWorld* World = GetWorld();
		// The label tells where the map came from: Cellar is the text read by the preload, Rebuilt
		// the one written to disk after it.
		EXPECT_EQ(StatueLabel(World), Case.ExpectedLabel) << Case.bHold;
		EXPECT_EQ(WeakLoaded.IsValid(), Case.bHold);
		if (Case.bHold)
		{
			// The world lives in the very package that was preloaded, not in a second copy with
			// the same content.
			EXPECT_EQ(World->GetOutermost(), Loaded);
			Loaded->RemoveFromRoot();
		}
	}
}

TEST_F(FLoadingTest, StreamingLevelsOfAMapLoadOverFramesAndLeaveInSteps)
{
	SetAsyncLoadingFramesForTests(3);
	FString Error;
	ASSERT_TRUE(GEngine->LoadMap(Context(), FURL(TowerMap), Error)) << TCHAR_TO_UTF8(*Error);
	UWorld* World = GetWorld();
	// The one without a valid package name is left out.
	ASSERT_EQ(World->GetStreamingLevels().Num(), 2);
	ULevelStreaming* Cellar = World->GetStreamingLevels()[0];
	ULevelStreaming* Attic = World->GetStreamingLevels()[1];
	EXPECT_EQ(Cellar->GetWorldAssetPackageFName(), FName(CellarMap));
	EXPECT_TRUE(Cellar->ShouldBeLoaded());
	EXPECT_TRUE(Cellar->ShouldBeVisible());
	EXPECT_FALSE(Attic->ShouldBeLoaded());
	// LoadMap returns without waiting for the streaming levels, even one that is wanted at once.
	EXPECT_EQ(Cellar->GetLoadedLevel(), nullptr);

	// The first frame asks for the package and three more load it; the world's update in the frame
	// it arrives shows it.
	int32 FramesToLoad = 0;
	while (!Cellar->IsLevelLoaded() && FramesToLoad < 10)
	{
		EXPECT_TRUE(Cellar->IsStreamingStatePending());
		EXPECT_FALSE(Cellar->IsLevelVisible());
		TickFrames(1);
		++FramesToLoad;
	}
	// One frame to ask and three to load, the count set at the top, make four.
	EXPECT_EQ(FramesToLoad, 4);
	ULevel* Level = Cellar->GetLoadedLevel();
	ASSERT_NE(Level, nullptr);
	EXPECT_EQ(Level->GetOwningWorld(), World);
	EXPECT_TRUE(Cellar->IsLevelVisible());
	EXPECT_TRUE(World->GetLevels().Contains(Level));
	EXPECT_FALSE(Cellar->IsStreamingStatePending());
	EXPECT_FALSE(Attic->IsLevelLoaded());

	// Unloading: hidden, then pending unload (the level still present), then gone.
	Cellar->SetShouldBeLoaded(false);
	TickFrames(1);
	EXPECT_FALSE(Cellar->IsLevelVisible());
	EXPECT_FALSE(World->GetLevels().Contains(Level));
	// After the first tick the level has left the world's list but is still held as loaded.
	EXPECT_EQ(Cellar->GetLoadedLevel(), Level);
	TickFrames(1);
	EXPECT_EQ(Cellar->GetLoadedLevel(), nullptr);
	EXPECT_EQ(Cellar->GetPendingUnloadLevel(), Level);
	EXPECT_TRUE(Cellar->IsStreamingStatePending());
	TickFrames(1);
	EXPECT_EQ(Cellar->GetPendingUnloadLevel(), nullptr);
	EXPECT_FALSE(Cellar->IsStreamingStatePending());

	// A level that cannot load stays unloaded and is not retried until asked again.
	SetPackageLoadFailingForTests(FName(AtticMap));
	Attic->SetShouldBeLoaded(true);
	// A load needs four frames, as counted above; the fifth gives a retry the chance to show
	// itself as pending.
	TickFrames(5);
	EXPECT_FALSE(Attic->IsLevelLoaded());
	EXPECT_TRUE(Attic->HasLoadFailed());
	// A failed level does not count as pending, so code that waits for streaming to settle will
	// not wait for it forever.
	EXPECT_FALSE(Attic->IsStreamingStatePending());
	SetPackageLoadFailingForTests(FName(AtticMap), false);
	// Clearing the failure switch is not enough by itself; taking the wish back and making it
	// again is what starts a new attempt.
	Attic->SetShouldBeLoaded(false);
	Attic->SetShouldBeLoaded(true);
	TickFrames(5);
	EXPECT_TRUE(Attic->IsLevelLoaded());
	// Loaded but not wanted visible: it stays hidden.
	EXPECT_FALSE(Attic->IsLevelVisible());
}

TEST_F(FLoadingTest, StreamingLevelsGoWithTheirWorldWhileStillLoading)
{
	FString Error;
	ASSERT_TRUE(GEngine->LoadMap(Context(), FURL(TowerMap), Error));
	// This tick asks for the cellar's package; at the default of four frames it is still on its
	// way when the next map replaces the tower.
	TickFrames(1);
	TWeakObjectPtr<ULevelStreaming> Cellar(GetWorld()->GetStreamingLevels()[0]);
	ASSERT_TRUE(Cellar.IsValid());
	// The package arrives after the world is gone; nothing is left behind.
	ASSERT_TRUE(GEngine->LoadMap(Context(), FURL(StartMap), Error));
	// Five frames let the abandoned load arrive, which must neither revive the streaming level nor
	// disturb the new world.
	TickFrames(5);
	EXPECT_FALSE(Cellar.IsValid(true));
	EXPECT_EQ(MapName(GetWorld()), StartMap);
}

namespace
{
	// Frames measured on the virtual clock; every map load pretends to take seconds of it.
	class FLoadTimeTest : public FLoadingTest
	{
	protected:
		void ConfigureGame(FGameTestOptions& InOutOptions) override
		{
			FLoadingTest::ConfigureGame(InOutOptions);
			// Frame times are taken from the clock, which these tests move by hand.
			InOutOptions.bMeasuredFrames = true;
			// Added while the game is being configured, so the boot's own map load already costs
			// its three seconds.
			FCoreUObjectDelegates::PostLoadMapWithWorld.AddLambda([](UWorld*)
																  { FPlatformTime::AdvanceVirtualTime(LoadSeconds); });
		}
		// Static, so that the handler above can use it without capturing the fixture.
		static constexpr double LoadSeconds = 3.0;
	};
}

TEST_F(FLoadTimeTest, TheFrameAfterABlockingLoadIsNotHandedTheLoadTime)
{
	// The boot's map load took three seconds; the first frame only counts its own time.
	FPlatformTime::AdvanceVirtualTime(0.02);
	FEngineLoop::Get().Tick();
	// The clock has moved 3.02 seconds since the boot's load began, but only the 0.02 after it may
	// count.
	EXPECT_NEAR(FApp::GetDeltaTime(), 0.02, 1e-9);

	UGameplayStatics::OpenLevel(GetWorld(), FName(TowerMap));
	// This step belongs to the frame that performs the travel; the handler adds three seconds
	// within that same frame.
	FPlatformTime::AdvanceVirtualTime(0.01);
	FEngineLoop::Get().Tick();
	ASSERT_EQ(MapName(GetWorld()), TowerMap);
	FPlatformTime::AdvanceVirtualTime(0.03);
	FEngineLoop::Get().Tick();
	// If the load time leaked into the next frame, it would be asked to cover 3.03 seconds, not
	// 0.03.
	EXPECT_NEAR(FApp::GetDeltaTime(), 0.03, 1e-9);
	// Without a load, a long stall is still cut to the largest step.
	FPlatformTime::AdvanceVirtualTime(2.0);
	FEngineLoop::Get().Tick();
	EXPECT_NEAR(FApp::GetDeltaTime(), FEngineLoop::Get().GetParams().MaxDeltaSeconds, 1e-9);
}
