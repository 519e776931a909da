#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerMainMenu.h"
#include "UObject/Object.h"

#include "TalmerEntryMenuTestTypes.generated.h"

// Hears what the menu subsystem tells scripts about entries.
UCLASS()
class UTalmerEntryEventListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<FName> Events;
	int32 NewGames = 0;
	TArray<FString> Continued;

	UFUNCTION()
	void HandleContinue(FString SlotId)
	{
		Continued.Add(SlotId);
	}

	UFUNCTION()
	void HandleEvent(FName EventName)
	{
		Events.Add(EventName);
	}

	UFUNCTION()
	void HandleNewGame()
	{
		++NewGames;
	}
};

// A main menu whose project hooks veto on demand and record what they were told.
UCLASS()
class UTalmerHookedMainMenu : public UTalmerMainMenu
{
	GENERATED_BODY()

public:
	bool bVeto = false;
	TArray<ETalmerEntryAction> After;

	bool OnBeforeEntry_Implementation(const FTalmerMenuEntry& Entry) override
	{
		return !bVeto;
	}

	void OnAfterEntry_Implementation(const FTalmerMenuEntry& Entry) override
	{
		After.Add(Entry.Action);
	}
};
