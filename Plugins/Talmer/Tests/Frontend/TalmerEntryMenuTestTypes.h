#pragma once

#include "CoreMinimal.h"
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
