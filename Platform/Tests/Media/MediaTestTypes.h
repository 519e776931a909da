#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "UObject/Object.h"

#include "MediaTestTypes.generated.h"

UCLASS()
class UMediaTestSave : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Score = 0;

	UPROPERTY()
	FString PlayerName;

	UPROPERTY()
	TArray<int32> Levels;
};

// A record of a class that is no save game, as a file from elsewhere might hold.
UCLASS()
class UMediaTestForeignRecord : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Score = 0;
};

// Counts the finished events a component sends to a script-style handler.
UCLASS()
class UMediaTestListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleAudioFinished() { ++FinishedCount; }

	int32 FinishedCount = 0;
};
