// The demo's own record as the demo project ships it: the default provider stores it, and the
// data component fills it before a save and empties it after a load.
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "MyGameSave.h"
#include "MySaveDataComponent.h"
#include "Save/TalmerDefaultSaveProvider.h"
#include "Save/TalmerSaveGame.h"
#include "Save/TalmerSaveSubsystem.h"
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
		AActor* Actor = GetWorld()->SpawnActor(AActor::StaticClass());
		Data = NewObject<UMySaveDataComponent>(Actor);
		Data->RegisterComponent();
		TickFrames(1);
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
