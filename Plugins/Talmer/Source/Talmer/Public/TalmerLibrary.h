#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "Frontend/TalmerLocalSlot.h"
#include "Frontend/TalmerNewsItem.h"
#include "InputCoreTypes.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Math/Color.h"
#include "Settings/Values/TalmerAudioChannel.h"
#include "Settings/Values/TalmerProfile.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleTypes.h"
#include "Style/TalmerTexture.h"
#include "Styling/SlateBrush.h"
#include "Types/TalmerBindingTypes.h"
#include "Types/TalmerInputDevice.h"
#include "Types/TalmerMainMenuLayout.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerLibrary.generated.h"

class APlayerController;
class UAudioComponent;
class USoundBase;
class USoundClass;
class UTalmerMenuSubsystem;
class UTexture2D;

// The front end as visual scripts reach it, without holding any subsystem. Menu functions act for
// the first local player of the context's world, settings functions on the settings of its game
// instance; a missing link (world, game instance, player, subsystem) makes a function do nothing
// and return its fallback. Holds no state.
UCLASS()
class TALMER_API UTalmerLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// Menus and screens

	// The menu of Player's local player; with no Player, of the world's first local player.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static UTalmerMenuSubsystem* GetTalmerMenu(const UObject* WorldContext, APlayerController* Player);

	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static bool IsMenuOpen(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void CloseAllMenus(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void ShowTitleScreen(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void ShowMainMenu(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void PlayIntro(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenPauseMenu(UObject* WorldContext);

	// Each call with true must be matched by one with false; the pause keys open the pause menu
	// while more have asked for it than withdrew.
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void EnablePauseMenu(UObject* WorldContext, bool bEnable);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenSettings(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenProfile(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenBrightnessCalibration(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenFirstLaunchSetup(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenInputGuide(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenNews(UObject* WorldContext, int32 Item);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenLocalPlay(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void ReturnToGameInput(UObject* WorldContext);

	// The lock wins over the entry's own in every menu of the first player.
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void SetMenuEntryLocked(UObject* WorldContext, FName EntryId, bool bLocked, FText Reason);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void ShowToast(UObject* WorldContext, FText Title, FText Message, float Seconds, bool bPlaySound);

	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static ETalmerInputDevice GetLastInputDevice(UObject* WorldContext);

	// Subtitles: the first subtitle widget of the context's world, shown or nested; nothing without.

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void ShowSubtitle(UObject* WorldContext, const FText& Text, float Duration, const FText& Speaker);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void ClearSubtitle(UObject* WorldContext);

	// Music and sounds

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void PlayMenuMusic(UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void SetMenuMusic(UObject* WorldContext, USoundBase* Music, float CrossfadeSeconds);

	// A negative time fades out over the style's MusicFadeOutSeconds.
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void StopMenuMusic(UObject* WorldContext, float FadeOutSeconds);

	// Whether it played (UI sounds are throttled).
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static bool PlayUISound(UObject* WorldContext, ETalmerUISound Sound);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static bool PlayMenuSound(UObject* WorldContext, USoundBase* Sound);

	// A 2D sound under the channel's sound class, so the player's volume of that channel governs
	// it; destroyed when it ends. Null when nothing plays.
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static UAudioComponent* PlayGameSound(UObject* WorldContext, USoundBase* Sound, ETalmerAudioChannel Channel, float VolumeMultiplier, float PitchMultiplier);

	// Settings

	// The stored value, else the setting's built-in default, else Default.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static float GetSettingValue(UObject* WorldContext, FName Id, float Default);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void SetSettingValue(UObject* WorldContext, FName Id, float Value, bool bSave);

	// 0 to 1; the channel's built-in default while nothing is stored or without settings.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static float GetVolume(UObject* WorldContext, ETalmerAudioChannel Channel);

	// Value is clamped to 0..1.
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void SetVolume(UObject* WorldContext, ETalmerAudioChannel Channel, float Value, bool bSave);

	// The project's sound class of the channel; null when unset or not a sound class.
	UFUNCTION(BlueprintPure)
	static USoundClass* GetVolumeSoundClass(ETalmerAudioChannel Channel);

	// 0 to 1.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static float GetCameraShakeScale(UObject* WorldContext);

	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static int32 GetDifficulty(UObject* WorldContext);

	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static float GetFieldOfView(UObject* WorldContext);

	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static float GetLookSensitivity(UObject* WorldContext, bool bGamepad);

	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static bool IsLookInverted(UObject* WorldContext);

	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static bool IsToggleInputMode(UObject* WorldContext);

	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static bool IsReduceMotionEnabled(UObject* WorldContext);

	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static bool IsHUDElementVisible(UObject* WorldContext, ETalmerHUDElement Element);

	// Stores the culture as the language setting, switches to it and saves.
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void SetLanguage(UObject* WorldContext, FString Culture);

	// Key bindings

	// The key in force for one slot of an action or axis mapping; empty without settings.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static FKey GetBoundKey(UObject* WorldContext, FName ActionOrAxisName, ETalmerBindingSlot Slot, bool bAxis, float AxisScale);

	// Gamepad buttons in the prompt style the player chose.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static FText GetKeyDisplayName(UObject* WorldContext, FKey Key);

	// Profile

	// The eight built-in pictures (when the project offers them) first, then the project's.
	UFUNCTION(BlueprintPure)
	static int32 GetProfileIconCount();

	// The picture at Index, clamped into the list, and its tint (white for the project's
	// pictures); null with a white tint when there are none or the picture does not load.
	UFUNCTION(BlueprintPure)
	static UTexture2D* GetProfileIcon(int32 Index, FLinearColor& OutTint);

	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static int32 GetProfileIconIndex(UObject* WorldContext);

	// The stored name, else the name network play shows, else "Player".
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static FString GetProfileName(UObject* WorldContext);

	// Stores the name (trimmed and cut to the project's limit; empty goes back to the default
	// name) and the picture (clamped into the list), and saves.
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void SetProfile(UObject* WorldContext, FString Name, int32 Icon);

	// News, local players and levels

	// The game instance's news (its feed, then the project's items); outside a game, the
	// project's own items.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static TArray<FTalmerNewsItem> GetNews(UObject* WorldContext);

	// From now on the news are exactly Items: no feed is fetched and the project's items are not
	// added.
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void SetNews(UObject* WorldContext, const TArray<FTalmerNewsItem>& Items);

	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static TArray<FTalmerLocalSlot> GetLocalPlayers(UObject* WorldContext);

	// Travels behind the loading screen.
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenLevelWithLoadingScreen(UObject* WorldContext, TSoftObjectPtr<UWorld> Level, FString Options);

	// Style

	// Puts the preset and main-menu layout over the project's style until reset; open screens
	// are rebuilt with the new look on the next frame.
	UFUNCTION(BlueprintCallable)
	static void SetStylePreset(ETalmerStylePreset Preset, ETalmerMainMenuLayout MainMenuLayout);

	UFUNCTION(BlueprintCallable)
	static void ResetStylePreset();
};
