// The types of the project settings' own fields, and the classes they name by soft reference
// (declared only: the settings never need the classes themselves, and the features that define
// them stand above the settings).
#pragma once

#include "CoreMinimal.h"
#include "Sound/SoundClass.h"
#include "UObject/ObjectMacros.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerProjectSettingsTypes.generated.h"

class UTalmerBrightnessScreen;
class UTalmerCreditsScreen;
class UTalmerDialog;
class UTalmerDropdownPopup;
class UTalmerHostScreen;
class UTalmerInputGuideScreen;
class UTalmerIntroScreen;
class UTalmerIntroSequence;
class UTalmerLoadingScreen;
class UTalmerLoadingSettings;
class UTalmerLobbyScreen;
class UTalmerLocalJoinScreen;
class UTalmerMainMenu;
class UTalmerMenuBackground;
class UTalmerMenuLayout;
class UTalmerMultiplayerScreen;
class UTalmerNewsScreen;
class UTalmerPauseMenu;
class UTalmerProfileScreen;
class UTalmerQuickMatchScreen;
class UTalmerSaveGame;
class UTalmerSaveScreen;
class UTalmerScoreboard;
class UTalmerSettingsLayout;
class UTalmerSettingsScreen;
class UTalmerSetupScreen;
class UTalmerStyle;
class UTalmerSubtitleWidget;
class UTalmerTextInputDialog;
class UTalmerTitleScreen;
class UTalmerToast;
class UTalmerWarningScreen;

// One step of the first-launch setup.
UENUM(BlueprintType)
enum class ETalmerSetupStep : uint8
{
	Language,
	Brightness,
	Subtitles,
	Accessibility,
	Controls,
	Audio,
};

// Input mode while a screen is open.
UENUM(BlueprintType)
enum class ETalmerMenuInputMode : uint8
{
	UIOnly,
	GameAndUI,
};

// One upscaler choice of the upscaler setting: its name as shown, and the console variables it
// switches on (those the engine does not know are skipped).
USTRUCT(BlueprintType)
struct FTalmerUpscalerOption
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<FString> ConsoleVariables;
};

// A further volume setting: the setting id that holds the volume and the sound class it drives.
USTRUCT(BlueprintType)
struct FTalmerExtraVolume
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FName SettingId;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftObjectPtr<USoundClass> SoundClass;
};
