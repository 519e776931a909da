// Subsystems live and die with their owners; local players come and go within the engine's limit.
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "FrameworkTestTypes.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
	// Turns the journalling subsystems on for the length of a test, so that their Initialize and
	// Deinitialize calls can be compared with the lives of the game instance and its players.
	class FSubsystemTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureGame(FGameTestOptions& InOutOptions) override
		{
			FFrameworkJournal::Reset();
			// Set before the game starts, because the subsystems are created along with their
			// owners. The flag is shared by all tests.
			FFrameworkJournal::SubsystemsEnabled() = true;
			InOutOptions.NumLocalPlayers = 1;
			InOutOptions.Map = TEXT("/Talmer/Examples/Maps/Talmer_Lobby");
		}
		void TearDown() override
		{
			// The base takes the game down first, and only then is the flag cleared, so that later
			// tests do not get these subsystems.
			FTalmerGameTestBase::TearDown();
			FFrameworkJournal::SubsystemsEnabled() = false;
		}
	};
}

TEST_F(FSubsystemTest, CreatedWithOwnersAndDeinitializedBeforeThem)
{
	UGameInstance* GameInstance = GetGameInstance();
	ASSERT_NE(GameInstance, nullptr);
	UJournalGameSubsystem* GameSubsystem = GameInstance->GetSubsystem<UJournalGameSubsystem>();
	UJournalDependentSubsystem* Dependent = GameInstance->GetSubsystem<UJournalDependentSubsystem>();
	ASSERT_NE(GameSubsystem, nullptr);
	ASSERT_NE(Dependent, nullptr);
	// The dependency was made for the dependent one, once.
	EXPECT_EQ(Dependent->Dependency, GameSubsystem);
	EXPECT_EQ(FFrameworkJournal::Count(TEXT("GameSubsystem:Initialize")), 1);
	// Indices are places in the journal, so the smaller one came first: the dependency is ready
	// before the subsystem that needs it.
	EXPECT_LT(FFrameworkJournal::IndexOf(TEXT("GameSubsystem:Initialize")), FFrameworkJournal::IndexOf(TEXT("DependentSubsystem:Initialize")));
	EXPECT_EQ(UGameInstance::GetSubsystem<UJournalGameSubsystem>(GameInstance), GameSubsystem);
	EXPECT_EQ(GameSubsystem->GetWorld(), GetWorld());

	UJournalPlayerSubsystem* PlayerSubsystem = ULocalPlayer::GetSubsystem<UJournalPlayerSubsystem>(GetLocalPlayer(0));
	ASSERT_NE(PlayerSubsystem, nullptr);
	EXPECT_EQ(PlayerSubsystem->GetLocalPlayer(), GetLocalPlayer(0));
	// The id was noted during Initialize, so the owner already had its controller id by then.
	EXPECT_EQ(PlayerSubsystem->ControllerIdAtInit, 0);
	// Game instance subsystems exist before any player does.
	EXPECT_LT(FFrameworkJournal::IndexOf(TEXT("DependentSubsystem:Initialize")), FFrameworkJournal::IndexOf(TEXT("PlayerSubsystem0:Initialize")));

	// Weak pointers do not keep the subsystems alive, so they can show whether the collection at
	// the end frees them.
	TWeakObjectPtr<UJournalGameSubsystem> WeakGame(GameSubsystem);
	TWeakObjectPtr<UJournalPlayerSubsystem> WeakPlayer(PlayerSubsystem);
	// Emptied here, so that the comparison below sees only what stopping the game writes.
	FFrameworkJournal::Reset();
	Game().Stop();

	// Players first, with their owner whole; then the game instance's own, newest first.
	const TArray<FString> Expected = {TEXT("PlayerSubsystem0:Deinitialize"), TEXT("DependentSubsystem:Deinitialize"), TEXT("GameSubsystem:Deinitialize")};
	EXPECT_EQ(FFrameworkJournal::Get(), Expected);
	::CollectGarbage();
	EXPECT_FALSE(WeakGame.IsValid());
	EXPECT_FALSE(WeakPlayer.IsValid());
}

TEST_F(FSubsystemTest, LocalPlayersJoinAndLeaveWithTheirSubsystems)
{
	UGameInstance* GameInstance = GetGameInstance();
	ASSERT_EQ(GameInstance->GetNumLocalPlayers(), 1);
	FString Error;
	// Ids: the lowest free one for -1, an explicit one as asked.
	ULocalPlayer* Second = GameInstance->CreateLocalPlayer(-1, Error, true);
	ULocalPlayer* Fourth = GameInstance->CreateLocalPlayer(5, Error, true);
	// Ids 0, 1 and 5 are taken, so -1 gives 2, the lowest gap, and not 6. With false the player is
	// made without a controller.
	ULocalPlayer* Third = GameInstance->CreateLocalPlayer(-1, Error, false);
	ASSERT_NE(Second, nullptr);
	ASSERT_NE(Fourth, nullptr);
	ASSERT_NE(Third, nullptr);
	EXPECT_EQ(Second->GetControllerId(), 1);
	EXPECT_EQ(Fourth->GetControllerId(), 5);
	EXPECT_EQ(Third->GetControllerId(), 2);
	EXPECT_EQ(Third->GetPlayerController(GetWorld()), nullptr);
	EXPECT_NE(Fourth->GetPlayerController(GetWorld()), nullptr);
	EXPECT_EQ(ULocalPlayer::GetSubsystem<UJournalPlayerSubsystem>(Fourth)->ControllerIdAtInit, 5);

	// A fifth player, or a taken id, is refused with a reason.
	EXPECT_EQ(GameInstance->CreateLocalPlayer(-1, Error, true), nullptr);
	EXPECT_FALSE(Error.IsEmpty());
	// The refused player leaves the count at the limit of four.
	EXPECT_EQ(GameInstance->GetNumLocalPlayers(), 4);

	// The lookup goes by controller id and not by position: 5 finds the third player created,
	// while 3 belongs to nobody.
	EXPECT_EQ(UGameplayStatics::GetPlayerControllerFromID(GetWorld(), 5), Fourth->GetPlayerController(GetWorld()));
	EXPECT_EQ(UGameplayStatics::GetPlayerControllerFromID(GetWorld(), 3), nullptr);
	EXPECT_EQ(GameInstance->GetFirstLocalPlayerController(), GetLocalPlayer(0)->GetPlayerController(GetWorld()));
	// Four local players but three controllers, since Third was made without one.
	EXPECT_EQ(GetWorld()->GetNumPlayerControllers(), 3);

	TWeakObjectPtr<APlayerController> FourthController(Fourth->GetPlayerController(GetWorld()));
	TWeakObjectPtr<UJournalPlayerSubsystem> FourthSubsystem(ULocalPlayer::GetSubsystem<UJournalPlayerSubsystem>(Fourth));
	FFrameworkJournal::Reset();
	EXPECT_TRUE(GameInstance->RemoveLocalPlayer(Fourth));
	// Removing the same player twice is refused, and the journal below shows that its subsystem
	// was shut down only once.
	EXPECT_FALSE(GameInstance->RemoveLocalPlayer(Fourth));
	EXPECT_EQ(FFrameworkJournal::Get(), TArray<FString>({TEXT("PlayerSubsystem5:Deinitialize")}));
	// The controller counts as gone right after the removal, whereas the subsystem is checked only
	// after a collection has run.
	EXPECT_FALSE(FourthController.IsValid());
	EXPECT_EQ(GetWorld()->GetNumPlayerControllers(), 2);
	CollectGarbage();
	EXPECT_FALSE(FourthSubsystem.IsValid());

	// The freed slot can be taken again.
	EXPECT_NE(GameInstance->CreateLocalPlayer(-1, Error, true), nullptr);
	// Four less the removed one plus the new one is four again.
	EXPECT_EQ(GameInstance->GetNumLocalPlayers(), 4);
}
