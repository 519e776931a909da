/*
 * Runs a real game world through saving, travelling and loading, and checks what a load brings
 * back and when it is refused or dropped. The fixture starts in the gameplay map with a possessed
 * pawn; tests write a record to disk, often through SaveHere, and ask the save subsystem to load
 * it. A successful load starts the level travel and keeps the record pending until it can be
 * applied in the new world, so frames must be ticked before the player's state is checked. The
 * event log collects what the subsystem announced and which records were restored.
 */
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerLoadingSettings.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Save/TalmerDefaultSaveProvider.h"
#include "Save/TalmerSaveGame.h"
#include "Save/TalmerSaveSubsystem.h"
#include "TalmerProjectSettings.h"
#include "TalmerSaveTestTypes.h"

#include <gtest/gtest.h>

namespace
{
	const TCHAR* const GameplayMap = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	const TCHAR* const MenuMap = TEXT("/Talmer/Examples/Maps/Talmer_MainMenu");
}

// A game that saves in the gameplay map, goes to the main menu and loads the save from there.
class FTalmerSaveLoadTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = GameplayMap;
	}

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		// Set before a test saves anything, so the records on disk are of the test's own class and
		// its extra fields can be checked after a load.
		GetMutableDefault<UTalmerProjectSettings>()->SaveGameClass = UTalmerTestGameSave::StaticClass();
		Log = NewObject<UTalmerSaveEventLog>();
		Log->Listen(Saves());
		TickFrames(2);
		ASSERT_NE(Pawn(), nullptr);
	}

	void TearDown() override
	{
		// gtest runs TearDown even when SetUp stopped early, so Log can still be null here.
		if (Log)
		{
			Log->RemoveFromRoot();
		}
		FTalmerGameTestBase::TearDown();
	}

	UTalmerSaveSubsystem* Saves() const { return GetGameInstance()->GetSubsystem<UTalmerSaveSubsystem>(); }
	UTalmerLoadingSubsystem* Loading() const { return GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>(); }
	// Gives null without a controller as well as without a pawn, so it can be asked right after
	// travelling or unpossessing.
	APawn* Pawn() const { return GetPlayerController() ? GetPlayerController()->GetPawn() : nullptr; }

	void TravelTo(const TCHAR* Map)
	{
		Loading()->OpenLevel(Map, FString());
		ASSERT_TRUE(Game().TickUntilMapIs(Map));
		TickUntilLoaded();
	}

	// The loading screen stays up past the map's arrival (readiness, the pawn time-out of a menu map, fade).
	void TickUntilLoaded()
	{
		// The limit of 6000 frames turns a loading that hangs into a failed assertion naming its
		// phase, instead of an endless loop.
		for (int32 Frame = 0; Frame < 6000 && Loading()->IsLoading(); ++Frame)
		{
			TickFrames(1);
		}
		ASSERT_FALSE(Loading()->IsLoading()) << "phase " << int(Loading()->GetPhase());
		TickFrames(2);
	}

	// Stands the pawn somewhere on the floor and looks somewhere else, then saves.
	void SaveHere(const FVector& Where, const FRotator& View, float PlayTime)
	{
		// Where.Z is ignored in favour of the pawn's own height, and the pawn takes just the yaw.
		// With a view of pitch -20 and yaw 75, the pawn turns to 75 while the pitch lives in the
		// control rotation alone.
		Pawn()->SetActorLocationAndRotation(FVector(Where.X, Where.Y, Pawn()->GetActorLocation().Z), FRotator(0.f, View.Yaw, 0.f));
		GetPlayerController()->SetControlRotation(View);
		Saves()->PlayTime = PlayTime;
		// An empty id asks for the lowest free numbered slot. With no earlier saves that is
		// Talmer_Save_00, the name the tests load.
		ASSERT_TRUE(Saves()->SaveToSlot(GetPlayerController(), FString()));
	}

	FTalmerSaveSettingsGuard SettingsGuard;
	UTalmerSaveEventLog* Log = nullptr;
};

TEST_F(FTalmerSaveLoadTest, ALoadedSaveRestoresThePlayerAndTheGamesOwnDataInItsLevel)
{
	Log->CoinsToSave = 42;
	const FVector Where(320.f, -150.f, 0.f);
	const FRotator View(-20.f, 75.f, 0.f);
	SaveHere(Where, View, 3725.5f);
	const float SavedZ = Pawn()->GetActorLocation().Z;

	TravelTo(MenuMap);
	// With the clock at zero and the events emptied, the 3725.5 s and the event list checked below
	// can come from this load alone.
	Saves()->ResetPlayTime();
	Log->Events.Reset();
	ASSERT_TRUE(Saves()->LoadFromSlot(GetPlayerController(), TEXT("Talmer_Save_00")));
	// The play time is taken over when the load is accepted, before the level changes; the pawn
	// and view follow in the new world.
	EXPECT_FLOAT_EQ(Saves()->GetPlayTime(), 3725.5f);
	EXPECT_TRUE(Loading()->IsLoading());
	ASSERT_TRUE(Game().TickUntilMapIs(GameplayMap));
	TickFrames(3);

	ASSERT_NE(Pawn(), nullptr);
	EXPECT_FLOAT_EQ(Pawn()->GetActorLocation().X, Where.X);
	EXPECT_FLOAT_EQ(Pawn()->GetActorLocation().Y, Where.Y);
	EXPECT_NEAR(Pawn()->GetActorLocation().Z, SavedZ, 1.f);
	EXPECT_NEAR(Pawn()->GetActorRotation().Yaw, View.Yaw, 0.01f);
	EXPECT_TRUE(GetPlayerController()->GetControlRotation().Equals(View, 0.001f)) << TCHAR_TO_UTF8(*GetPlayerController()->GetControlRotation().ToString());
	EXPECT_EQ(Saves()->GetPendingLoad(), nullptr);
	EXPECT_EQ(Log->Events, TArray<FString>({TEXT("load Talmer_Save_00"), TEXT("after load")}));
	ASSERT_EQ(Log->Loaded.Num(), 1);
	const UTalmerTestGameSave* Own = Cast<UTalmerTestGameSave>(Log->Loaded[0]);
	ASSERT_NE(Own, nullptr) << "the game's own record class comes back";
	EXPECT_EQ(Own->Coins, 42);
	EXPECT_EQ(Own->Inventory, TArray<FString>({TEXT("Lamp"), TEXT("Key 42")}));
	EXPECT_EQ(Own->LevelName, GameplayMap);
	EXPECT_EQ(Own->SaveVersion, GetDefault<UTalmerProjectSettings>()->SaveVersion);
	// Another second of frames gives a second restore the chance to show itself and lets the clock
	// move past 3725.5.
	TickSeconds(1.0);
	EXPECT_EQ(Log->Loaded.Num(), 1) << "restored once";
	EXPECT_GT(Saves()->GetPlayTime(), 3725.5f) << "the clock runs on from the saved time";
}

TEST_F(FTalmerSaveLoadTest, ASaveWithoutAPawnRestoresOnlyTheViewAndLoadsIntoTheSameLevel)
{
	const FVector Start = Pawn()->GetActorLocation();
	GetPlayerController()->SetControlRotation(FRotator(10.f, -30.f, 0.f));
	// UnPossess clears the controller's pawn, so the pointer is kept to possess the same pawn
	// again after the save.
	APawn* Kept = Pawn();
	GetPlayerController()->UnPossess();
	ASSERT_TRUE(Saves()->SaveToSlot(GetPlayerController(), FString()));
	const UTalmerSaveGame* Record = UTalmerDefaultSaveProvider::ReadRecord(TEXT("Talmer_Save_00"));
	ASSERT_NE(Record, nullptr);
	// The flag is what tells a save without a pawn from one whose pawn stood at the origin, since
	// both hold an identity location.
	EXPECT_FALSE(Record->bHasPlayerTransform);
	EXPECT_TRUE(Record->PlayerTransform.Equals(FTransform::Identity));
	GetPlayerController()->Possess(Kept);

	// Loading into the level already open travels to a new world of it.
	GetPlayerController()->SetControlRotation(FRotator::ZeroRotator);
	ASSERT_TRUE(Saves()->LoadFromSlot(GetPlayerController(), TEXT("Talmer_Save_00")));
	// The map has the same name before and after, so waiting for that name could not tell the old
	// world from the new one. A fixed number of frames is run instead.
	TickFrames(30);
	ASSERT_NE(Pawn(), nullptr);
	EXPECT_EQ(Log->Loaded.Num(), 1);
	EXPECT_TRUE(GetPlayerController()->GetControlRotation().Equals(FRotator(10.f, -30.f, 0.f), 0.001f));
	EXPECT_NEAR(Pawn()->GetActorLocation().X, Start.X, 1.f) << "the new pawn stays at its start";
}

TEST_F(FTalmerSaveLoadTest, ALoadIsRefusedWhileALoadingRunsAndArmsNothing)
{
	SaveHere(FVector(100.f, 100.f, 0.f), FRotator(0.f, 10.f, 0.f), 50.f);
	Loading()->OpenLevel(MenuMap, FString());
	ASSERT_TRUE(Loading()->IsLoading());
	// Differs from the 50 in the record, so a refused load that still took over the play time
	// would be noticed.
	Saves()->PlayTime = 7.f;
	Log->Events.Reset();
	EXPECT_FALSE(Saves()->LoadFromSlot(GetPlayerController(), TEXT("Talmer_Save_00")));
	EXPECT_EQ(Log->Events, TArray<FString>({TEXT("load Talmer_Save_00")})) << "the request is announced even when refused";
	EXPECT_EQ(Saves()->GetPendingLoad(), nullptr);
	EXPECT_FLOAT_EQ(Saves()->PlayTime, 7.f);
	// The travel that was already running has to finish as if no load had been asked for.
	ASSERT_TRUE(Game().TickUntilMapIs(MenuMap));
	TickFrames(5);
	EXPECT_TRUE(Log->Loaded.IsEmpty());
}

TEST_F(FTalmerSaveLoadTest, LoadsOfLevelsThatAreGoneFailBeforeAnythingChanges)
{
	SaveHere(FVector(100.f, 100.f, 0.f), FRotator(0.f, 10.f, 0.f), 50.f);
	UTalmerSaveGame* Record = UTalmerDefaultSaveProvider::ReadRecord(TEXT("Talmer_Save_00"));
	ASSERT_NE(Record, nullptr);
	// Everything but the level name stays as it was in a good record, so a refusal can be put down
	// to the level.
	Record->LevelName = TEXT("/Talmer/Examples/Maps/Talmer_Removed");
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Record, TEXT("Talmer_Save_01"), 0));
	Record->LevelName.Reset();
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Record, TEXT("Talmer_Save_02"), 0));

	Saves()->PlayTime = 7.f;
	EXPECT_FALSE(Saves()->LoadFromSlot(GetPlayerController(), TEXT("Talmer_Save_01")));
	EXPECT_FALSE(Loading()->IsLoading());
	EXPECT_EQ(Saves()->GetPendingLoad(), nullptr);
	EXPECT_FLOAT_EQ(Saves()->PlayTime, 7.f);

	// No level at all: the new-game map, here the menu map.
	GetMutableDefault<UTalmerProjectSettings>()->NewGameMap = FSoftObjectPath(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu.Talmer_MainMenu"));
	ASSERT_TRUE(Saves()->LoadFromSlot(GetPlayerController(), TEXT("Talmer_Save_02")));
	EXPECT_TRUE(Game().TickUntilMapIs(MenuMap));
}

TEST_F(FTalmerSaveLoadTest, APendingLoadWaitsThroughALongLoadingAndIsDroppedByANewGame)
{
	SaveHere(FVector(100.f, 100.f, 0.f), FRotator(0.f, 10.f, 0.f), 50.f);
	UTalmerSaveGame* Record = UTalmerDefaultSaveProvider::ReadRecord(TEXT("Talmer_Save_00"));
	ASSERT_NE(Record, nullptr);

	// Armed by hand for a level that is not reached: only the time without a loading counts.
	Saves()->SetPendingLoad(Record);
	// The world stays the gameplay map, so a record naming the menu map does not meet its level
	// and can end only by running out of time.
	Record->LevelName = MenuMap;
	// Well above the 150 s ticked below, so the loading's own wait limit does not end it early.
	const_cast<UTalmerLoadingSettings*>(UTalmerLoadingSettings::Get())->MaxWaitTime = 1000.f;
	Loading()->BeginLoading(MenuMap, false);
	TickSeconds(150.0);
	EXPECT_EQ(Saves()->GetPendingLoad(), Record) << "a long loading is no reason to give up";
	Loading()->FinishLoading();
	// 119 s stays under the limit of 120 and the next 2 s reach 121. Had the 150 s of loading
	// counted too, the record would already be gone here.
	TickSeconds(119.0);
	EXPECT_EQ(Saves()->GetPendingLoad(), Record);
	TickSeconds(2.0);
	EXPECT_EQ(Saves()->GetPendingLoad(), nullptr) << "given up after 120 s without a loading";
	EXPECT_TRUE(Log->Loaded.IsEmpty());

	// A new game started while a load waits must not get the old game's player back.
	ASSERT_TRUE(Saves()->LoadFromSlot(GetPlayerController(), TEXT("Talmer_Save_00")));
	// Starting the clock afresh also drops the waiting record, at once and before a frame runs.
	// The 30 frames after it show that nothing is restored late.
	Saves()->ResetPlayTime();
	EXPECT_EQ(Saves()->GetPendingLoad(), nullptr);
	EXPECT_EQ(Saves()->GetPlayTime(), 0.f);
	TickFrames(30);
	EXPECT_TRUE(Log->Loaded.IsEmpty());
}
