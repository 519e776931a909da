// Map travel: scheduled, then a blocking load with its events, the old world torn down and play
// begun in the new one.
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "FrameworkTestTypes.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerStart.h"
#include "GameFramework/WorldSettings.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/PackageName.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UObject/PackageLoading.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
	const TCHAR* MenuMap = TEXT("/Talmer/Examples/Maps/Talmer_MainMenu");
	const TCHAR* GameplayMap = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	// /Game stands for the project's Content folder, so this name leads to the
	// Content/Maps/Arena.umap entry that FTravelTest adds.
	const TCHAR* ArenaMap = TEXT("/Game/Maps/Arena");

	// Ghost names a class that cannot be found, to show that the loader passes over it and goes on
	// to the next section. DefaultPawnClass=None leaves the player with a controller but no pawn.
	// Extra sits 10 above the statue, so its world height is 7 + 10 = 17.
	const TCHAR* ArenaText = TEXT(
		"[GameMode]\n"
		"Class=/Script/Engine.GameModeBase\n"
		"DefaultPawnClass=None\n"
		"[Actor Statue]\n"
		"Class=/Script/EngineFrameworkTests.JournalActor\n"
		"Location=(X=5,Y=6,Z=7)\n"
		"Label=Statue\n"
		"Count=3\n"
		"Tags=(\"Art\")\n"
		"[Actor Ghost]\n"
		"Class=/Script/Nowhere.Ghost\n"
		"[Component Statue.Extra]\n"
		"Class=/Script/Engine.SceneComponent\n"
		"RelativeLocation=(X=0,Y=0,Z=10)\n");

	// Each test starts with the Arena map already loaded, so the statue has been set up and has
	// begun play before the test body runs.
	class FTravelTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& InOutOptions) override
		{
			InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Arena.umap"), ArenaText);
		}
		void ConfigureGame(FGameTestOptions& InOutOptions) override
		{
			// Cleared before the map loads, not in the test bodies, because the statue writes its
			// first entries during that load and one test reads them.
			FFrameworkJournal::Reset();
			InOutOptions.Map = ArenaMap;
		}
	};
}

TEST_F(FTravelTest, MapsAreContentFilesNamedByPackage)
{
	// bValid is about the name alone: a mounted root, a path after it and legal characters.
	// bExists also needs a map file, so a name can be valid and still not exist, as
	// /Game/Maps/Missing is.
	struct FCase
	{
		const TCHAR* Name;
		bool bValid;
		bool bExists;
	};
	const FCase Cases[] = {
		{MenuMap, true, true},
		{GameplayMap, true, true},
		{TEXT("/Talmer/Examples/Maps/Talmer_Lobby"), true, true},
		{ArenaMap, true, true},
		{TEXT("/Game/Maps/Missing"), true, false},
		{TEXT("/Unmounted/Map"), false, false},
		{TEXT("Talmer_MainMenu"), false, false},
		{TEXT("/Game/"), false, false},
		{TEXT("/Game/Bad Name"), false, false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FPackageName::IsValidLongPackageName(Case.Name), Case.bValid) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(FPackageName::DoesPackageExist(Case.Name), Case.bExists) << TCHAR_TO_UTF8(Case.Name);
	}
	// Just the end of the path is compared, since the folders in front of it depend on where the
	// project lies.
	EXPECT_TRUE(FPackageName::LongPackageNameToFilename(ArenaMap, TEXT(".umap")).EndsWith(TEXT("/Content/Maps/Arena.umap")));
	EXPECT_TRUE(FPackageName::LongPackageNameToFilename(MenuMap, TEXT(".umap")).EndsWith(TEXT("Plugins/Talmer/Content/Examples/Maps/Talmer_MainMenu.umap")));
	// An object path names the package and then the object after a dot; the short name is plain
	// Arena, without folders and without the second Arena.
	EXPECT_EQ(FPackageName::GetShortName(TEXT("/Game/Maps/Arena.Arena")), TEXT("Arena"));
}

// Checks the loaded world against ArenaText value by value. The statue must be found although the
// Ghost section after it cannot be loaded, and so must the component in the section after Ghost.
TEST_F(FTravelTest, MapActorsGetTheirPropertiesAndUnknownClassesAreSkipped)
{
	UWorld* World = GetWorld();
	ASSERT_NE(World, nullptr);
	EXPECT_EQ(World->GetMapName(), ArenaMap);
	EXPECT_EQ(UGameplayStatics::GetCurrentLevelName(World), TEXT("Arena"));
	AJournalActor* Statue = Cast<AJournalActor>(UGameplayStatics::GetActorOfClass(World, AJournalActor::StaticClass()));
	ASSERT_NE(Statue, nullptr);
	EXPECT_EQ(Statue->GetName(), TEXT("Statue"));
	EXPECT_EQ(Statue->Label, TEXT("Statue"));
	EXPECT_EQ(Statue->Count, 3);
	EXPECT_TRUE(Statue->ActorHasTag(TEXT("Art")));
	EXPECT_TRUE(Statue->GetActorLocation().Equals(FVector(5.f, 6.f, 7.f)));
	// The component is looked up by name inside the statue: the section title Statue.Extra gives
	// the owner before the dot and the component's name after it.
	USceneComponent* Extra = FindObjectFast<USceneComponent>(Statue, TEXT("Extra"));
	ASSERT_NE(Extra, nullptr);
	// The relative offset is added to the statue's location: (5, 6, 7) + (0, 0, 10) = (5, 6, 17).
	EXPECT_TRUE(Extra->GetComponentLocation().Equals(FVector(5.f, 6.f, 17.f)));
	// Everything began play after being set up.
	EXPECT_LT(FFrameworkJournal::IndexOf(TEXT("Statue:PostInitializeComponents")), FFrameworkJournal::IndexOf(TEXT("Statue:BeginPlay")));
	EXPECT_TRUE(Statue->HasActorBegunPlay());
	EXPECT_TRUE(World->HasBegunPlay());
	// The player logged in and has a controller, but no pawn in this map.
	ASSERT_NE(GetPlayerController(0), nullptr);
	EXPECT_EQ(GetPlayerController(0)->GetPawn(), nullptr);
}

// Follows one travel from request to finished load. The map travels to itself, so the same statue
// appears on both sides, first ending play in the old world and then beginning it in the new one.
TEST_F(FTravelTest, OpenLevelTravelsOnALaterFrameWithEventsInOrder)
{
	UWorld* OldWorld = GetWorld();
	// Weak pointers are taken before the travel because it destroys these objects; afterwards the
	// raw OldWorld pointer must not be followed.
	TWeakObjectPtr<UWorld> WeakOld(OldWorld);
	TWeakObjectPtr<APlayerController> OldController(GetPlayerController(0));
	// A reference to the journal's own array, so entries added later show up here without fetching
	// it again.
	TArray<FString>& Journal = FFrameworkJournal::Get();
	FFrameworkJournal::Reset();
	FCoreUObjectDelegates::PreLoadMap.AddLambda([](const FString& Map)
												{ FFrameworkJournal::Add(TEXT("PreLoadMap ") + Map); });
	FWorldDelegates::OnWorldCleanup.AddLambda([](UWorld* World, bool bSessionEnded, bool)
											  { FFrameworkJournal::Add(TEXT("OnWorldCleanup ") + World->GetMapName()); });
	FCoreUObjectDelegates::PostLoadMapWithWorld.AddLambda([](UWorld* World)
														  {
		// Whether play has begun is written down at the moment of the broadcast; asking after the
		// frame could not tell which came first.
		const bool bPlaying = World && World->HasBegunPlay();
		FFrameworkJournal::Add(FString(TEXT("PostLoadMapWithWorld ")) + (World ? World->GetMapName() : FString(TEXT("null"))) + (bPlaying ? TEXT(" playing") : TEXT(""))); });

	// OpenLevel just records the request. The world is unchanged and the journal still empty until
	// a frame is ticked.
	UGameplayStatics::OpenLevel(OldWorld, FName(ArenaMap), true, TEXT("Name=Second"));
	EXPECT_EQ(GetWorld(), OldWorld);
	EXPECT_TRUE(Journal.IsEmpty());
	TickFrames(1);
	UWorld* NewWorld = GetWorld();
	ASSERT_NE(NewWorld, nullptr);
	// (The new world may reuse the old one's memory: identity is checked through weak pointers.)
	ASSERT_FALSE(WeakOld.IsValid(true));

	// The order is the contract: PreLoadMap comes while the old world is whole, its actors end
	// play before the world is cleaned up, and PostLoadMapWithWorld comes last, when the new
	// actors are already playing. Actors come before their components in both directions.
	const TArray<FString> Expected = {
		FString(TEXT("PreLoadMap ")) + ArenaMap,
		TEXT("Statue:EndPlay(LevelTransition)"),
		TEXT("Statue.Component:EndPlay"),
		FString(TEXT("OnWorldCleanup ")) + ArenaMap,
		TEXT("Statue:PostInitializeComponents"),
		TEXT("Statue:BeginPlay"),
		TEXT("Statue.Component:BeginPlay"),
		FString(TEXT("PostLoadMapWithWorld ")) + ArenaMap + TEXT(" playing"),
	};
	// The frame ran (and the statue ticked) before the load at its end.
	EXPECT_EQ(Journal[0], TEXT("Statue:Tick"));
	TArray<FString> Events;
	// Tick entries are left out, the component's as well as the statue's, because their number has
	// no part in the order of the travel events.
	for (const FString& Entry : Journal)
	{
		if (!Entry.EndsWith(TEXT(":Tick")))
		{
			Events.Add(Entry);
		}
	}
	EXPECT_EQ(Events, Expected);
	// The old world and its actors were collected at the transition; the player has a new controller.
	EXPECT_FALSE(OldController.IsValid(true));
	ASSERT_NE(GetPlayerController(0), nullptr);
	EXPECT_EQ(GetPlayerController(0)->GetWorld(), NewWorld);
	// The options given to OpenLevel stay with the world context as part of the URL, joined to the
	// map name by a question mark.
	EXPECT_EQ(GEngine->GetWorldContextFromWorld(NewWorld)->LastURL.ToString(), FString(ArenaMap) + TEXT("?Name=Second"));
}

// Here the request comes from a timer inside the frame, while the test above asks between frames.
// The timer is due after 0.01 s and a frame lasts 1/60 s, about 0.017 s, so it fires in the first
// frame; the old world must outlive that frame and be gone after the second.
TEST_F(FTravelTest, TravelRequestedDuringAFrameWaitsForTheNext)
{
	UWorld* OldWorld = GetWorld();
	FTimerHandle Handle;
	OldWorld->GetTimerManager().SetTimer(
		Handle, [OldWorld]
		{ UGameplayStatics::OpenLevel(OldWorld, FName(MenuMap)); },
		0.01f, false);
	TWeakObjectPtr<UWorld> WeakOld(OldWorld);
	TickFrames(1);
	EXPECT_TRUE(WeakOld.IsValid());
	TickFrames(1);
	// Passing true also counts objects marked for destruction but still in memory, so false here
	// means the old world has really been collected.
	EXPECT_FALSE(WeakOld.IsValid(true));
	EXPECT_EQ(GetWorld()->GetMapName(), MenuMap);
}

// A travel that cannot succeed must be turned down before anything is torn down. PreLoadMap is
// counted because its broadcast would tell listeners that the current world is about to go.
TEST_F(FTravelTest, AMissingMapLeavesTheWorldAsItIs)
{
	UWorld* OldWorld = GetWorld();
	int32 PreLoads = 0;
	FCoreUObjectDelegates::PreLoadMap.AddLambda([&PreLoads](const FString&)
												{ ++PreLoads; });
	UGameplayStatics::OpenLevel(OldWorld, TEXT("/Game/Maps/Missing"));
	// Two frames, since a request may be carried out as late as the second one.
	TickFrames(2);
	EXPECT_EQ(GetWorld(), OldWorld);
	EXPECT_EQ(PreLoads, 0);
	EXPECT_TRUE(OldWorld->HasBegunPlay());
	FString Error;
	// Calling LoadMap directly shows the failure that OpenLevel has no way to return: false, with
	// a reason in Error.
	EXPECT_FALSE(GEngine->LoadMap(*GEngine->GetWorldContextFromWorld(OldWorld), FURL(TEXT("/Game/Maps/Missing")), Error));
	EXPECT_FALSE(Error.IsEmpty());
}

TEST_F(FTravelTest, ExampleMapsLoadWithoutThePlugin)
{
	ASSERT_TRUE(GEngine->GetWorldContextFromWorld(GetWorld()) != nullptr);
	FString Error;
	// LoadMap blocks and replaces the world before it returns, so no frame is ticked here, and the
	// world and its context are fetched anew after each load.
	ASSERT_TRUE(GEngine->LoadMap(*GEngine->GetWorldContextFromWorld(GetWorld()), FURL(GameplayMap), Error)) << Error.ToUtf8();
	UWorld* World = GetWorld();
	TArray<AActor*> Starts;
	UGameplayStatics::GetAllActorsOfClass(World, APlayerStart::StaticClass(), Starts);
	ASSERT_EQ(Starts.Num(), 1);
	TArray<AActor*> Floors;
	UGameplayStatics::GetAllActorsWithTag(World, TEXT("Floor"), Floors);
	EXPECT_EQ(Floors.Num(), 1);
	// The example character does not exist here; the engine's character stands in, at the start.
	APawn* Pawn = GetPlayerController(0) ? GetPlayerController(0)->GetPawn() : nullptr;
	ASSERT_NE(Pawn, nullptr);
	EXPECT_STREQ(TCHAR_TO_UTF8(*Pawn->GetClass()->GetName()), "Character");
	// X and Y are compared but not the height, with room for one unit of difference.
	EXPECT_NEAR(Pawn->GetActorLocation().X, Starts[0]->GetActorLocation().X, 1.f);
	EXPECT_NEAR(Pawn->GetActorLocation().Y, Starts[0]->GetActorLocation().Y, 1.f);

	ASSERT_TRUE(GEngine->LoadMap(*GEngine->GetWorldContextFromWorld(GetWorld()), FURL(MenuMap), Error)) << Error.ToUtf8();
	// The menu actor is there even though its menu component's class is not.
	TArray<AActor*> Menus;
	UGameplayStatics::GetAllActorsWithTag(GetWorld(), TEXT("Menu"), Menus);
	EXPECT_EQ(Menus.Num(), 1);
	EXPECT_EQ(GetPlayerController(0)->GetPawn(), nullptr);
}

TEST_F(FTravelTest, LoadPackageAsyncCompletesOverFrames)
{
	// Spreads each load over four frames, so the progress after each frame is known: 25, 50, 75,
	// then finished.
	SetAsyncLoadingFramesForTests(4);
	TArray<TPair<FString, int32>> Done;
	auto Record = [&Done](const FName& Name, UPackage* Package, EAsyncLoadingResult::Type Result)
	{ Done.Add(TPair<FString, int32>(Name.ToString(), (int32)Result)); };
	EXPECT_NE(LoadPackageAsync(GameplayMap, FLoadPackageAsyncDelegate::CreateLambda(Record)), INDEX_NONE);
	LoadPackageAsync(TEXT("/Game/Maps/Missing"), FLoadPackageAsyncDelegate::CreateLambda(Record));
	// A malformed name gets no request number, yet its callback still runs with Failed, and does
	// so before the two well-formed requests finish.
	EXPECT_EQ(LoadPackageAsync(TEXT("not a package"), FLoadPackageAsyncDelegate::CreateLambda(Record)), INDEX_NONE);

	const FName Gameplay(GameplayMap);
	EXPECT_FLOAT_EQ(GetAsyncLoadPercentage(Gameplay), 0.f);
	TArray<float> Seen;
	for (int32 Frame = 0; Frame < 3; ++Frame)
	{
		TickFrames(1);
		Seen.Add(GetAsyncLoadPercentage(Gameplay));
	}
	EXPECT_EQ(Seen, TArray<float>({25.f, 50.f, 75.f}));
	// Only the bad name has finished (failed) so far.
	ASSERT_EQ(Done.Num(), 1);
	EXPECT_EQ(Done[0].Value, (int32)EAsyncLoadingResult::Failed);
	TickFrames(1);
	// Once the load is over the package is no longer in progress, and -1 says so; a load that has
	// not advanced yet gives 0 instead.
	EXPECT_FLOAT_EQ(GetAsyncLoadPercentage(Gameplay), -1.f);
	ASSERT_EQ(Done.Num(), 3);
	// The missing map takes its four frames like the real one, and the two finish in the order
	// they were asked for. The extra parentheses keep the comma of the template arguments from
	// splitting the macro's arguments.
	EXPECT_EQ(Done[1], (TPair<FString, int32>(GameplayMap, (int32)EAsyncLoadingResult::Succeeded)));
	EXPECT_EQ(Done[2], (TPair<FString, int32>(TEXT("/Game/Maps/Missing"), (int32)EAsyncLoadingResult::Failed)));
	EXPECT_FALSE(IsAsyncLoading());
}
