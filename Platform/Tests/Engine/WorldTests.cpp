// A world's frame: spawning and ending play, tick groups, pause, timers and transforms.
#include "Containers/Ticker.h"
#include "CoreGlobals.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "FrameworkTestTypes.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/WorldSettings.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/App.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
	// Runs each test in the lobby map with a fresh journal. The helpers spawn labelled actors that
	// write to the journal, and filter what they wrote.
	class FWorldTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureGame(FGameTestOptions& InOutOptions) override
		{
			FFrameworkJournal::Reset();
			InOutOptions.Map = TEXT("/Talmer/Examples/Maps/Talmer_Lobby");
		}

		// Construction is deferred because the label and tick group must be set before
		// FinishSpawning: that call runs BeginPlay, which already writes the label to the journal.
		// The group applies to the actor alone; its component keeps its own.
		AJournalActor* Spawn(const FString& Label, ETickingGroup Group = TG_PrePhysics)
		{
			FActorSpawnParameters Params;
			Params.bDeferConstruction = true;
			AJournalActor* Actor = GetWorld()->SpawnActor<AJournalActor>(AJournalActor::StaticClass(), Params);
			Actor->Label = Label;
			Actor->PrimaryActorTick.TickGroup = Group;
			Actor->FinishSpawning(FTransform());
			return Actor;
		}

		TArray<FString> EntriesEndingWith(const FString& Suffix) const
		{
			TArray<FString> Result;
			for (const FString& Entry : FFrameworkJournal::Get())
			{
				if (Entry.EndsWith(Suffix))
				{
					Result.Add(Entry);
				}
			}
			return Result;
		}
	};
}

TEST_F(FWorldTest, DeferredSpawnWaitsForFinishAndDestroyEndsPlayInOrder)
{
	FActorSpawnParameters Params;
	Params.bDeferConstruction = true;
	Params.Name = TEXT("Door");
	AJournalActor* Actor = GetWorld()->SpawnActor<AJournalActor>(AJournalActor::StaticClass(), Params);
	ASSERT_NE(Actor, nullptr);
	// Until FinishSpawning the actor exists but has run none of its journaled events.
	EXPECT_TRUE(FFrameworkJournal::Get().IsEmpty());
	EXPECT_FALSE(Actor->HasActorBegunPlay());
	Actor->Label = TEXT("Door");
	Actor->FinishSpawning(FTransform(FVector(10.f, 0.f, 0.f)));
	// Play begins within FinishSpawning, with no frame in between, for the actor first and then
	// for its component.
	EXPECT_EQ(FFrameworkJournal::Get(), TArray<FString>({TEXT("Door:PostInitializeComponents"), TEXT("Door:BeginPlay"), TEXT("Door.Component:BeginPlay")}));
	EXPECT_TRUE(Actor->HasActorBegunPlay());
	EXPECT_NEAR(Actor->GetActorLocation().X, 10.f, 1e-4f);

	// A name already used in the level is refused.
	EXPECT_EQ(GetWorld()->SpawnActor<AJournalActor>(AJournalActor::StaticClass(), Params), nullptr);

	// Params still holds the name Door, which is what makes the second spawn above fail. From here
	// the actor is followed by a weak pointer, as it is about to be collected.
	TWeakObjectPtr<AJournalActor> Weak(Actor);
	FFrameworkJournal::Reset();
	EXPECT_TRUE(Actor->Destroy());
	EXPECT_EQ(FFrameworkJournal::Get(), TArray<FString>({TEXT("Door:EndPlay(Destroyed)"), TEXT("Door.Component:EndPlay"), TEXT("Door:Destroyed")}));
	// World queries stop finding the actor as soon as Destroy returns, though its memory stays
	// until garbage is collected below.
	EXPECT_EQ(UGameplayStatics::GetActorOfClass(GetWorld(), AJournalActor::StaticClass()), nullptr);
	TickFrames(2);
	EXPECT_EQ(EntriesEndingWith(TEXT(":Tick")).Num(), 0);
	CollectGarbage();
	EXPECT_FALSE(Weak.IsValid(true));
}

TEST_F(FWorldTest, TickGroupsRunInOrderAndOnlyPauseTickersRunWhilePaused)
{
	// Spawned in another order than they should tick, so the order checked below must come from
	// the groups and not from spawning.
	AJournalActor* Late = Spawn(TEXT("Late"), TG_PostPhysics);
	AJournalActor* Early = Spawn(TEXT("Early"), TG_PrePhysics);
	AJournalActor* Always = Spawn(TEXT("Always"), TG_DuringPhysics);
	Always->SetTickableWhenPaused(true);
	// The actor and its component tick separately, so each needs its own permission to run while
	// paused.
	Always->Journal->SetTickableWhenPaused(true);
	Always->Journal->SetTickGroup(TG_LastDemotable);
	// The other two components are switched off to keep their entries out of the exact list
	// compared below.
	Late->Journal->SetComponentTickEnabled(false);
	Early->Journal->SetComponentTickEnabled(false);
	FFrameworkJournal::Reset();

	TickFrames(1);
	EXPECT_EQ(FFrameworkJournal::Get(), TArray<FString>({TEXT("Early:Tick"), TEXT("Always:Tick"), TEXT("Late:Tick"), TEXT("Always.Component:Tick")}));

	AGameModeBase* GameMode = GetWorld()->GetAuthGameMode();
	ASSERT_TRUE(GameMode->SetPause(nullptr));
	EXPECT_TRUE(Game().IsGamePaused());
	FFrameworkJournal::Reset();
	TickFrames(3);
	// One frame ran before the pause and three during it: the ordinary actors stay at 1, and the
	// one allowed to run while paused reaches 1 + 3 = 4.
	EXPECT_EQ(Early->Ticks, 1);
	EXPECT_EQ(Late->Ticks, 1);
	EXPECT_EQ(Always->Ticks, 4);
	EXPECT_EQ(Always->Journal->Ticks, 4);

	EXPECT_TRUE(GameMode->ClearPause());
	TickFrames(1);
	EXPECT_EQ(Early->Ticks, 2);
	EXPECT_EQ(Late->Ticks, 2);

	// A tick interval gathers the frames in between into one delta.
	Early->SetActorTickInterval(0.1f);
	const int32 Before = Early->Ticks;
	// Twelve frames of 1/60 s make 0.2 s, which holds two intervals of 0.1 s. The delta may be off
	// by 0.02 s, a little over one frame, because a tick can run only on a frame.
	TickFrames(12);
	EXPECT_EQ(Early->Ticks - Before, 2);
	EXPECT_NEAR(Early->LastDelta, 0.1f, 0.02f);
	Early->SetActorTickEnabled(false);
	TickFrames(12);
	EXPECT_EQ(Early->Ticks - Before, 2);
}

// Compares three clocks across a pause: the world's timers stand still, while the game instance's
// timers and the core ticker go on. The sequence is one second running, two paused and two running
// again.
TEST_F(FWorldTest, WorldTimersStopWhilePausedButTickersAndGameInstanceTimersRun)
{
	int32 WorldFires = 0;
	int32 GameInstanceFires = 0;
	int32 TickerCalls = 0;
	FTimerHandle Looping;
	FTimerHandle Once;
	GetWorld()->GetTimerManager().SetTimer(
		Looping, [&WorldFires]
		{ ++WorldFires; },
		0.5f, true);
	// Its callback does nothing; the timer is there so that its remaining time can be read before
	// and after the pause.
	GetWorld()->GetTimerManager().SetTimer(
		Once, [] {}, 2.f, false);
	FTimerHandle GameInstanceHandle;
	GetGameInstance()->GetTimerManager().SetTimer(
		GameInstanceHandle, [&GameInstanceFires]
		{ ++GameInstanceFires; },
		0.5f, true);
	// Returning true keeps the ticker registered, and a delay of zero calls it on every frame, so
	// the count equals the number of frames.
	FTSTicker::GetCoreTicker().AddTicker(TEXT("Count"), 0.f, [&TickerCalls](float)
										 {
		++TickerCalls;
		return true; });

	TickSeconds(1.0);
	EXPECT_EQ(WorldFires, 2);
	EXPECT_EQ(GameInstanceFires, 2);
	EXPECT_EQ(TickerCalls, 60);
	const float GameTime = GetWorld()->GetTimeSeconds();
	EXPECT_NEAR(GameTime, 1.f, 1e-3f);

	ASSERT_TRUE(GetWorld()->GetAuthGameMode()->SetPause(nullptr));
	// One of its two seconds has passed, so about one is left, and the same amount must be left
	// after two paused seconds.
	const float RemainingWhenPaused = GetWorld()->GetTimerManager().GetTimerRemaining(Once);
	TickSeconds(2.0);
	EXPECT_EQ(WorldFires, 2);
	EXPECT_TRUE(GetWorld()->GetTimerManager().IsTimerActive(Once));
	EXPECT_FLOAT_EQ(GetWorld()->GetTimerManager().GetTimerRemaining(Once), RemainingWhenPaused);
	EXPECT_FLOAT_EQ(GetWorld()->GetTimeSeconds(), GameTime);
	// Real time includes the pause, 1 + 2 = 3 s, while game time stays at 1 s.
	EXPECT_NEAR(GetWorld()->GetRealTimeSeconds(), 3.f, 1e-3f);
	// Two paused seconds add four firings at 0.5 s each, 2 + 4 = 6, and 120 frames, 60 + 120 =
	// 180.
	EXPECT_EQ(GameInstanceFires, 6);
	EXPECT_EQ(TickerCalls, 180);

	GetWorld()->GetAuthGameMode()->ClearPause();
	TickSeconds(1.0);
	// One more second of game time gives two more firings, 2 + 2 = 4, and brings the one-shot
	// timer to its two seconds, after which it no longer exists.
	EXPECT_EQ(WorldFires, 4);
	EXPECT_FALSE(GetWorld()->GetTimerManager().TimerExists(Once));
	GetWorld()->GetTimerManager().ClearTimer(Looping);
	// Clearing also resets the caller's handle, so it cannot be mistaken for a live timer.
	EXPECT_FALSE(Looping.IsValid());
	TickSeconds(1.0);
	EXPECT_EQ(WorldFires, 4);
}

// Drives a timer manager by hand, with no world or frames, so that each step can be longer than a
// timer's rate.
TEST(FTimerManagerTest, LoopsCatchUpAndCallbacksMayChangeTimers)
{
	FTimerManager Timers;
	int32 Fast = 0;
	FTimerHandle FastHandle;
	Timers.SetTimer(
		FastHandle, [&Fast]
		{ ++Fast; },
		0.1f, true);
	// One long step must fire the loop once for each full period: 0.35 s holds three of 0.1 s, and
	// the 0.05 s left over counts toward the next.
	Timers.Tick(0.35f);
	EXPECT_EQ(Fast, 3);

	// A timer that clears itself and sets another from its callback; the new one waits for the
	// next tick even when it is already due.
	FTimerHandle Self;
	FTimerHandle Next;
	int32 NextFires = 0;
	Timers.SetTimer(
		Self, [&]
		{
		Timers.ClearTimer(Self);
		Next = Timers.SetTimerForNextTick([&NextFires] { ++NextFires; }); },
		0.05f, true);
	// At a rate of 0.05 s this step would be long enough for two firings, but the first one clears
	// the timer, so the second must not follow.
	Timers.Tick(0.1f);
	EXPECT_FALSE(Timers.TimerExists(Self));
	EXPECT_EQ(NextFires, 0);
	Timers.Tick(0.01f);
	EXPECT_EQ(NextFires, 1);

	// Paused timers keep their remaining time.
	Timers.PauseTimer(FastHandle);
	EXPECT_TRUE(Timers.IsTimerPaused(FastHandle));
	EXPECT_FALSE(Timers.IsTimerActive(FastHandle));
	const int32 FastBefore = Fast;
	Timers.Tick(1.f);
	EXPECT_EQ(Fast, FastBefore);
	Timers.UnPauseTimer(FastHandle);
	// About 0.04 s was left when the timer was paused. It fires once after that time, and the next
	// firing, at about 0.14 s, lies beyond this step.
	Timers.Tick(0.1f);
	EXPECT_EQ(Fast, FastBefore + 1);
	// A rate of zero clears.
	Timers.SetTimer(
		FastHandle, [] {}, 0.f, true);
	EXPECT_FALSE(Timers.TimerExists(FastHandle));
}

// The parent is turned by 90 degrees so that its forward axis is the world's Y. World and relative
// positions then differ, and mixing them up shows.
TEST_F(FWorldTest, AttachmentKeepsWorldOrRelativeTransform)
{
	AJournalActor* Parent = Spawn(TEXT("Parent"));
	AJournalActor* Child = Spawn(TEXT("Child"));
	Parent->SetActorLocation(FVector(100.f, 0.f, 0.f));
	Parent->SetActorRotation(FRotator(0.f, 90.f, 0.f));
	Child->SetActorLocation(FVector(100.f, 50.f, 0.f));

	ASSERT_TRUE(Child->AttachToActor(Parent, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_TRUE(Child->GetActorLocation().Equals(FVector(100.f, 50.f, 0.f), 1e-3f));
	// 50 to the parent's left in the world is 50 forward of a parent turned by 90 degrees.
	EXPECT_TRUE(Child->GetRootComponent()->GetRelativeLocation().Equals(FVector(50.f, 0.f, 0.f), 1e-3f));
	// The relative offset (50, 0, 0) stays and is turned by the parent's yaw, which puts the child
	// at (0, 50, 0) once the parent is at the origin.
	Parent->SetActorLocation(FVector(0.f, 0.f, 0.f));
	EXPECT_TRUE(Child->GetActorLocation().Equals(FVector(0.f, 50.f, 0.f), 1e-3f));
	EXPECT_EQ(Child->GetAttachParentActor(), Parent);

	// No cycles.
	EXPECT_FALSE(Parent->AttachToActor(Child, FAttachmentTransformRules::KeepWorldTransform));

	Child->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
	EXPECT_EQ(Child->GetAttachParentActor(), nullptr);
	EXPECT_TRUE(Child->GetActorLocation().Equals(FVector(0.f, 50.f, 0.f), 1e-3f));

	ASSERT_TRUE(Child->AttachToActor(Parent, FAttachmentTransformRules::SnapToTargetNotIncludingScale));
	// Snapping drops the child's own offset; it lands on the parent instead of keeping its place.
	EXPECT_TRUE(Child->GetActorLocation().Equals(Parent->GetActorLocation(), 1e-3f));
	Child->GetRootComponent()->SetRelativeLocation(FVector(10.f, 0.f, 0.f));
	// Ten forward of the turned parent is ten along the world's Y.
	EXPECT_TRUE(Child->GetActorLocation().Equals(FVector(0.f, 10.f, 0.f), 1e-3f));

	// Destroying the parent leaves the child where it is in the world.
	Parent->Destroy();
	EXPECT_EQ(Child->GetAttachParentActor(), nullptr);
	EXPECT_TRUE(Child->GetActorLocation().Equals(FVector(0.f, 10.f, 0.f), 1e-3f));
}

TEST_F(FWorldTest, ActorIterationAndFrameCounters)
{
	Spawn(TEXT("A"));
	Spawn(TEXT("B"));
	TArray<FString> Labels;
	for (TActorIterator<AJournalActor> It(GetWorld()); It; ++It)
	{
		Labels.Add(It->GetLabel());
	}
	// The iterator visits the actors in the order they were spawned.
	EXPECT_EQ(Labels, TArray<FString>({TEXT("A"), TEXT("B")}));
	TArray<AActor*> All;
	UGameplayStatics::GetAllActorsOfClass(GetWorld(), AJournalActor::StaticClass(), All);
	EXPECT_EQ(All.Num(), 2);
	UGameplayStatics::GetAllActorsWithTag(GetWorld(), TEXT("Lobby"), All);
	// The array still held two actors from the query above; a count of 1 shows that the query
	// empties it before filling it.
	EXPECT_EQ(All.Num(), 1);

	const uint64 Frames = GFrameCounter;
	TickFrames(3);
	EXPECT_EQ(GFrameCounter, Frames + 3);
	// The application's frame time is a fixed 1/60 s here, which the frame counts in the other
	// tests build on.
	EXPECT_NEAR(FApp::GetDeltaTime(), 1.0 / 60.0, 1e-9);
}

TEST_F(FWorldTest, PauseFollowsTheNetMode)
{
	ASSERT_NE(GetPlayerController(0), nullptr);
	EXPECT_TRUE(UGameplayStatics::SetGamePaused(GetWorld(), true));
	EXPECT_TRUE(UGameplayStatics::IsGamePaused(GetWorld()));
	// Already paused: nothing to do, and the caller does not own this pause.
	EXPECT_FALSE(UGameplayStatics::SetGamePaused(GetWorld(), true));
	EXPECT_TRUE(UGameplayStatics::SetGamePaused(GetWorld(), false));
	EXPECT_FALSE(UGameplayStatics::IsGamePaused(GetWorld()));

	Game().SetNetMode(NM_ListenServer);
	EXPECT_EQ(Game().GetNetMode(), NM_ListenServer);
	// A listen server has the authority to pause, just as a standalone game does.
	EXPECT_TRUE(UGameplayStatics::SetGamePaused(GetWorld(), true));
	EXPECT_TRUE(UGameplayStatics::SetGamePaused(GetWorld(), false));

	// A client has no game mode and cannot pause.
	Game().SetNetMode(NM_Client);
	EXPECT_EQ(GetWorld()->GetAuthGameMode(), nullptr);
	EXPECT_FALSE(UGameplayStatics::SetGamePaused(GetWorld(), true));
	EXPECT_FALSE(Game().IsGamePaused());
}
