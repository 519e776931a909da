// What a project offers its hosts: the network, the maps and the game modes. The project settings
// list them and the sessions advertise them, so they sit with the shared types below both.
#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "UObject/ObjectMacros.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerSessionOptions.generated.h"

// Which network a game is hosted on or searched in.
UENUM(BlueprintType)
enum class ETalmerNetworkFilter : uint8
{
	LAN = 0,
	Online = 1,
};

// A map a host can choose.
USTRUCT(BlueprintType)
struct FTalmerMapOption
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<UWorld> Map;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Description;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<UTexture2D> Thumbnail;
};

// A game mode a host can choose.
USTRUCT(BlueprintType)
struct FTalmerModeOption
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText DisplayName;

	// Advertised with the session and passed as the travel option ?Mode=.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FName Id;

	// Passed as the travel option ?game=.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftClassPtr<AGameModeBase> GameMode;

	// Appended as it stands to the travel URL.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString Options;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 Teams = 0;
};
