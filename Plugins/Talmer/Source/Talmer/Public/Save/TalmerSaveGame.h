#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Misc/DateTime.h"

#include "TalmerSaveGame.generated.h"

// One saved game as it is stored. A game keeps its own data in a subclass (named by the project's
// SaveGameClass), filled in OnBeforeSave and read back in OnAfterLoad of the save subsystem.
UCLASS(BlueprintType, Blueprintable)
class TALMER_API UTalmerSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText DisplayName;

	// Empty: lists show the level's name instead.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Details;

	// The project's SaveVersion when saved; kept for the game's own use, never compared on load.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 SaveVersion = 0;

	// Local wall-clock time of the save.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FDateTime Timestamp;

	// Long package name of the level; empty loads the project's new-game map.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString LevelName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float PlayTimeSeconds = 0.f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAutosave = false;

	// A record saved without a pawn keeps the identity transform and restores only the view.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bHasPlayerTransform = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FTransform PlayerTransform;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FRotator ControlRotation = FRotator::ZeroRotator;

	// PNG file bytes of the thumbnail.
	UPROPERTY()
	TArray<uint8> ThumbnailPng;

	// The game's free data; the framework never reads it.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TMap<FName, FString> CustomData;
};
