// The demo's own record as the demo project ships it: the default provider stores it, and the
// data component on the demo's character fills it before a save and empties it after a load.
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "MyGameSave.h"
#include "MySaveDataComponent.h"
#include "Save/TalmerDefaultSaveProvider.h"
#include "Save/TalmerSaveGame.h"
#include "Save/TalmerSaveSubsystem.h"
#include "TalmerDemoCharacter.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

class FMySaveDataComponentTest : public FTalmerGameTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override { Options.ConfigFromProject = FTestEngine::GetDemoProjectDir(); }

	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		TickFrames(2);
		Data = CharacterData();
		ASSERT_NE(Data, nullptr) << "the player of the gameplay level is the demo's character, which carries the game's data";
	}

	// The data on the player's character in the world open now.
	UMySaveDataComponent* CharacterData() const
	{
		const APlayerController* Player = GetPlayerController();
		const ATalmerDemoCharacter* Character = Player ? Cast<ATalmerDemoCharacter>(Player->GetPawn()) : nullptr;
		return Character ? Character->FindComponentByClass<UMySaveDataComponent>() : nullptr;
	}

	UTalmerSaveSubsystem* Saves() const { return GetGameInstance()->GetSubsystem<UTalmerSaveSubsystem>(); }

	UMySaveDataComponent* Data = nullptr;
};

TEST_F(FMySaveDataComponentTest, TheGamesValuesAreStoredWithEverySaveAndComeBackOnLoad)
{
	Data->Coins = 1234;
	Data->Inventory = {FName(TEXT("Sword")), FName(TEXT("Key")), FName(TEXT("Sword"))};
	ASSERT_TRUE(Saves()->SaveToSlot(GetPlayerController(), FString()));

	const TArray<FTalmerSaveSlot> Slots = Saves()->ListSaves(GetPlayerController());
	ASSERT_EQ(Slots.Num(), 1);
	EXPECT_EQ(Slots[0].Details.ToString(), TEXT("1,234 coins"));

	UMyGameSave* Stored = Cast<UMyGameSave>(UTalmerDefaultSaveProvider::ReadRecord(Slots[0].SlotId));
	ASSERT_NE(Stored, nullptr) << "the project's record class is the demo's";
	EXPECT_EQ(Stored->Coins, 1234);
	EXPECT_EQ(Stored->Inventory, Data->Inventory);

	const TArray<FName> Saved = Data->Inventory;
	Data->Coins = 7;
	Data->Inventory.Reset();
	Saves()->OnAfterLoad.Broadcast(Stored);
	EXPECT_EQ(Data->Coins, 1234);
	EXPECT_EQ(Data->Inventory, Saved);
}

TEST_F(FMySaveDataComponentTest, RecordsOfOtherClassesAreLeftAloneBothWays)
{
	Data->Coins = 55;
	UTalmerSaveGame* Foreign = NewObject<UTalmerSaveGame>();
	Foreign->Details = FText::FromString(TEXT("theirs"));
	Saves()->OnBeforeSave.Broadcast(Foreign);
	EXPECT_EQ(Foreign->Details.ToString(), TEXT("theirs"));

	Saves()->OnAfterLoad.Broadcast(Foreign);
	Saves()->OnAfterLoad.Broadcast(nullptr);
	EXPECT_EQ(Data->Coins, 55);
}

// What a player does: save, play on (the values change), load. The load travels to a new world
// whose new character starts empty; what it holds after the load can only have come from the save.
TEST_F(FMySaveDataComponentTest, LoadingASaveBringsTheCharactersCoinsAndItemsBackInTheNewLevel)
{
	Data->Coins = 1234;
	Data->Inventory = {FName(TEXT("Sword")), FName(TEXT("Lantern"))};
	ASSERT_TRUE(Saves()->SaveToSlot(GetPlayerController(), FString()));
	const TArray<FTalmerSaveSlot> Slots = Saves()->ListSaves(GetPlayerController());
	ASSERT_EQ(Slots.Num(), 1);
	Data->Coins = 3;
	Data->Inventory = {FName(TEXT("Pebble"))};

	const TWeakObjectPtr<UMySaveDataComponent> Before(Data);
	ASSERT_TRUE(Saves()->LoadFromSlot(GetPlayerController(), Slots[0].SlotId));
	const UTalmerLoadingSubsystem* Loading = GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>();
	ASSERT_NE(Loading, nullptr);
	for (int32 Frame = 0; Frame < 1200 && (Loading->IsLoading() || Saves()->GetPendingLoad()); ++Frame)
	{
		TickFrames(1);
	}
	ASSERT_FALSE(Loading->IsLoading());
	EXPECT_EQ(Saves()->GetPendingLoad(), nullptr) << "the save was restored";

	UMySaveDataComponent* After = CharacterData();
	ASSERT_NE(After, nullptr);
	EXPECT_NE(After, Before.Get()) << "the load made a new world with a new character";
	EXPECT_EQ(After->Coins, 1234);
	EXPECT_EQ(After->Inventory, TArray<FName>({FName(TEXT("Sword")), FName(TEXT("Lantern"))}));
}
