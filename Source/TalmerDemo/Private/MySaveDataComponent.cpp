/*
 * Carries coins and inventory between this component and the save record: one handler copies them
 * out before a save, the other copies them back after a load.
 */
#include "MySaveDataComponent.h"

#include "MyGameSave.h"
#include "Save/TalmerSaveSubsystem.h"

UMySaveDataComponent::UMySaveDataComponent()
{
	PrimaryComponentTick.bCanEverTick = false;
}

void UMySaveDataComponent::BeginPlay()
{
	Super::BeginPlay();
	// Never unbound: the save subsystem drops bindings whose object is gone.
	if (UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(this))
	{
		// Adding uniquely keeps a repeated BeginPlay from binding the handler twice.
		Saves->OnBeforeSave.AddUniqueDynamic(this, &UMySaveDataComponent::HandleBeforeSave);
		Saves->OnAfterLoad.AddUniqueDynamic(this, &UMySaveDataComponent::HandleAfterLoad);
	}
}

void UMySaveDataComponent::HandleBeforeSave(UTalmerSaveGame* SaveGame)
{
	// A null record or one of another class fails the cast and is left untouched.
	if (UMyGameSave* Record = Cast<UMyGameSave>(SaveGame))
	{
		Record->Coins = Coins;
		Record->Inventory = Inventory;
		Record->Details = FText::Format(NSLOCTEXT("MyGame", "SlotDetails", "{0} coins"), FText::AsNumber(Coins));
	}
}

void UMySaveDataComponent::HandleAfterLoad(UTalmerSaveGame* SaveGame)
{
	if (const UMyGameSave* Record = Cast<UMyGameSave>(SaveGame))
	{
		Coins = Record->Coins;
		Inventory = Record->Inventory;
	}
}
