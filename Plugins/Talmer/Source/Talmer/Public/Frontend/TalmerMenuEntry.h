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

	// A new entry opens the settings: the one action every menu can run.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerEntryAction Action = ETalmerEntryAction::Settings;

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

	// Empty: "Menu.ComingSoon".
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText LockedReason;
};

namespace TalmerUI
{
	// What an entry's button, its confirmation and its locked notice call it: its own label when it
	// has one, else the built-in text of its action; an action with no text of its own (open level,
	// open screen, run event), or a text the table leaves empty, shows the entry's id.
	TALMER_API FText GetEntryLabel(const FTalmerMenuEntry& Entry);
}
