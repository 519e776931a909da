#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "UObject/ObjectMacros.h"
#include "UObject/SoftObjectPtr.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerMenuEntry.generated.h"

// What a main or pause menu entry does; numbered from 0 in this order.
UENUM(BlueprintType)
enum class ETalmerEntryAction : uint8
{
	Continue,
	NewGame,
	LoadGame,
	SaveGame,
	Multiplayer,
	Settings,
	Credits,
	Resume,
	MainMenu,
	Quit,
	OpenLevel,
	OpenScreen,
	RunEvent,
	Profile,
	News,
	InputGuide,
	LocalPlay,
};

// One entry of the main or pause menu.
USTRUCT(BlueprintType)
struct FTalmerMenuEntry
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FName Id;

	// Empty: the built-in text of the action.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Label;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerEntryAction Action = ETalmerEntryAction::Continue;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<UWorld> Level;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString LevelOptions;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftClassPtr<UTalmerScreen> Screen;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FName EventName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bConfirm = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bHideWhenUnavailable = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bLocked = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText LockedReason;
};
