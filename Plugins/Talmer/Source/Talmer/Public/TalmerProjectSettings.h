#pragma once

#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Frontend/TalmerCreditSection.h"
#include "Frontend/TalmerNewsItem.h"
#include "InputCoreTypes.h"
#include "Lobby/TalmerLobbyTypes.h"
#include "Online/TalmerSessionTypes.h"
#include "Settings/Screens/TalmerSetupStep.h"
#include "Sound/SoundClass.h"
#include "Sound/SoundMix.h"
#include "Types/TalmerBindingTypes.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerProjectSettings.generated.h"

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

// The project-wide configuration of the front end, read from [/Script/Talmer.TalmerProjectSettings]
// of the game's ini files. Every subsystem reads its fields from the default object when it needs
// them; nothing writes to it at run time.
UCLASS(config = Game, defaultconfig)
class TALMER_API UTalmerProjectSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UTalmerProjectSettings();

	// The default object, made (with the configured values) on first use. Read-only.
	static const UTalmerProjectSettings* Get();

	// The name shown for a map of Maps. An index outside the list names the map a game falls back
	// to, never an entry's own display name, so a stale index cannot pass for a chosen map.
	UFUNCTION(BlueprintPure)
	FText GetMapDisplayName(int32 Index) const;

	// The name shown for a mode of Modes; "Standard" for an index outside the list.
	UFUNCTION(BlueprintPure)
	FText GetModeDisplayName(int32 Index) const;

	// The level a game on that map index travels to: the entry's map, else the first entry's,
	// else MultiplayerMap, else NewGameMap. Empty when none of them is set.
	UFUNCTION(BlueprintPure)
	TSoftObjectPtr<UWorld> GetSessionMap(int32 Index) const;

	// UDeveloperSettings
	FName GetCategoryName() const override;

	// Identity

	// Shown on the title screen and main menu; empty shows the project name.
	UPROPERTY(EditAnywhere, Config)
	FText GameTitle;

	// Subtitle shown with the game title on the title screen and the main menu.
	UPROPERTY(EditAnywhere, Config)
	FText GameSubtitle;

	// Version text shown by the front-end screens.
	UPROPERTY(EditAnywhere, Config)
	FString VersionText;

	// Maps and data assets

	// Level opened by the new-game entry.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<UWorld> NewGameMap;

	// Opened by the pause menu's main-menu entry.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<UWorld> MainMenuMap;

	// The style data asset.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<UTalmerStyle> Style;

	// The settings layout data asset.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<UTalmerSettingsLayout> SettingsLayout;

	// The main and pause menu entries.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<UTalmerMenuLayout> MenuLayout;

	// Loading-screen settings.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<UTalmerLoadingSettings> LoadingSettings;

	// The intro runs only when this is set and has steps.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<UTalmerIntroSequence> IntroSequence;

	// Screen classes: empty, or naming no class of the expected kind, means the plugin's own class.

	// Class of the title screen; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerTitleScreen> TitleScreenClass;

	// Class of the main menu; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerMainMenu> MainMenuClass;

	// Class of the pause menu; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerPauseMenu> PauseMenuClass;

	// Class of the settings screen; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerSettingsScreen> SettingsScreenClass;

	// Class of the save/load screen; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerSaveScreen> SaveScreenClass;

	// Class of the credits; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerCreditsScreen> CreditsScreenClass;

	// Class of the server browser; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerMultiplayerScreen> MultiplayerScreenClass;

	// Class of the host form; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerHostScreen> HostScreenClass;

	// Class of the lobby; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerLobbyScreen> LobbyScreenClass;

	// Class of the quick match; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerQuickMatchScreen> QuickMatchScreenClass;

	// Class of the text-input dialog; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerTextInputDialog> TextInputDialogClass;

	// Class of the scoreboard; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerScoreboard> ScoreboardClass;

	// Class of the toast; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerToast> ToastClass;

	// Class of the message dialog; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerDialog> DialogClass;

	// Class of the loading widget; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerLoadingScreen> LoadingScreenClass;

	// Class of the intro; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerIntroScreen> IntroScreenClass;

	// Class of the menu background; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerMenuBackground> MenuBackgroundClass;

	// Class of the subtitle line; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerSubtitleWidget> SubtitleWidgetClass;

	// Class of the input guide; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerInputGuideScreen> InputGuideScreenClass;

	// The dropdown's pop-up list.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerDropdownPopup> DropdownClass;

	// Class of the first-launch setup; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerSetupScreen> SetupScreenClass;

	// Class of the brightness calibration; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerBrightnessScreen> BrightnessScreenClass;

	// Class of the warning screen; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerWarningScreen> WarningScreenClass;

	// Class of the profile; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerProfileScreen> ProfileScreenClass;

	// Class of the news; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerNewsScreen> NewsScreenClass;

	// Class of the local multiplayer join; empty uses the plugin's own.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerLocalJoinScreen> LocalJoinScreenClass;

	// Screens and menus

	// Keep closed screens for reuse.
	UPROPERTY(EditAnywhere, Config)
	bool bPoolScreens;

	// Show the continue entry of the main menu.
	UPROPERTY(EditAnywhere, Config)
	bool bShowContinue;

	// Show the new-game entry.
	UPROPERTY(EditAnywhere, Config)
	bool bShowNewGame;

	// Show the load entry.
	UPROPERTY(EditAnywhere, Config)
	bool bShowLoadGame;

	// Show the credits entry.
	UPROPERTY(EditAnywhere, Config)
	bool bShowCredits;

	// Show the quit entry.
	UPROPERTY(EditAnywhere, Config)
	bool bShowQuit;

	// After the intro, show the title screen even when the main menu was asked for.
	UPROPERTY(EditAnywhere, Config)
	bool bTitleScreenAfterIntro;

	// Once the title screen was shown, later requests for it show the main menu.
	UPROPERTY(EditAnywhere, Config)
	bool bShowTitleScreenOnce;

	// Ask before a new game replaces existing progress.
	UPROPERTY(EditAnywhere, Config)
	bool bConfirmNewGame;

	// Credit sections, each a title and a list of names.
	UPROPERTY(EditAnywhere, Config)
	TArray<FTalmerCreditSection> Credits;

	// Pause menu and saving

	// Open the pause menu when no screen is open, and act as back on a screen.
	UPROPERTY(EditAnywhere, Config)
	TArray<FKey> PauseKeys;

	// Pause under pausing screens when there is no network play.
	UPROPERTY(EditAnywhere, Config)
	bool bPauseInStandalone;

	// Show the save entry of the pause menu.
	UPROPERTY(EditAnywhere, Config)
	bool bShowSaveInPause;

	// Show the load entry of the pause menu.
	UPROPERTY(EditAnywhere, Config)
	bool bShowLoadInPause;

	// Must implement the save-provider interface.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UObject> SaveProviderClass;

	// Class of the save-game record.
	UPROPERTY(EditAnywhere, Config)
	TSoftClassPtr<UTalmerSaveGame> SaveGameClass;

	// Written into each save.
	UPROPERTY(EditAnywhere, Config)
	int32 SaveVersion;

	// Number of numbered save slots.
	UPROPERTY(EditAnywhere, Config)
	int32 MaxSaveSlots;

	// Settings

	// Save slot of the user settings record; a name that is no plain file name gives the default,
	// with a warning.
	UPROPERTY(EditAnywhere, Config)
	FString SettingsSlotName;

	// Time to confirm a display change before it reverts.
	UPROPERTY(EditAnywhere, Config)
	float KeepDisplayChangesSeconds;

	// Choices of the frame-rate limit; 0 is unlimited.
	UPROPERTY(EditAnywhere, Config)
	TArray<int32> FrameRateLimits;

	// Cultures offered by the language setting.
	UPROPERTY(EditAnywhere, Config)
	TArray<FString> Languages;

	// Add the cultures the project is localised into to the language choices.
	UPROPERTY(EditAnywhere, Config)
	bool bAddLocalizedCultures;

	// Offer the system language as a choice.
	UPROPERTY(EditAnywhere, Config)
	bool bOfferSystemLanguage;

	// Register the German, French, Spanish and Brazilian Portuguese built-in texts.
	UPROPERTY(EditAnywhere, Config)
	bool bRegisterBuiltInTranslations;

	// What a new key binding does to another binding of the same key.
	UPROPERTY(EditAnywhere, Config)
	ETalmerConflictPolicy ConflictPolicy;

	// Keys that cannot be bound.
	UPROPERTY(EditAnywhere, Config)
	TArray<FKey> ReservedKeys;

	// Allow bindings with modifier keys.
	UPROPERTY(EditAnywhere, Config)
	bool bAllowKeyCombinations;

	// Apply graphics-quality changes at once while editing.
	UPROPERTY(EditAnywhere, Config)
	bool bLiveGraphicsPreview;

	// Fewest options for which a choice row opens a dropdown.
	UPROPERTY(EditAnywhere, Config)
	int32 DropdownMinOptions;

	// Also write the plain-text settings file.
	UPROPERTY(EditAnywhere, Config)
	bool bWriteSettingsFile;

	// Name of the settings file in the saved-data folder; a name that is no plain file name gives the
	// default, with a warning.
	UPROPERTY(EditAnywhere, Config)
	FString SettingsFileName;

	// Upscaler choices and the console variables each one switches.
	UPROPERTY(EditAnywhere, Config)
	TArray<FTalmerUpscalerOption> Upscalers;

	// Console variables switched by the frame-generation setting.
	UPROPERTY(EditAnywhere, Config)
	TArray<FString> FrameGenerationVariables;

	// Colour of each subtitle speaker's name.
	UPROPERTY(EditAnywhere, Config)
	TMap<FString, FLinearColor> SpeakerColors;

	// Run the first-launch setup before the first menu.
	UPROPERTY(EditAnywhere, Config)
	bool bFirstLaunchSetup;

	// Steps of the first-launch setup in order.
	UPROPERTY(EditAnywhere, Config)
	TArray<ETalmerSetupStep> SetupSteps;

	// Warning, profile, news and local play

	// Show the warning screen before the first menu.
	UPROPERTY(EditAnywhere, Config)
	bool bShowWarning;

	// Show it at every start, not only until it was accepted once.
	UPROPERTY(EditAnywhere, Config)
	bool bWarningEveryStart;

	// Empty shows the built-in warning title.
	UPROPERTY(EditAnywhere, Config)
	FText WarningTitle;

	// Empty shows the built-in warning text.
	UPROPERTY(EditAnywhere, Config)
	FText WarningText;

	// Time before the warning can be dismissed.
	UPROPERTY(EditAnywhere, Config)
	float WarningMinSeconds;

	// Profile icons offered after the built-in ones.
	UPROPERTY(EditAnywhere, Config)
	TArray<TSoftObjectPtr<UTexture2D>> ProfileIcons;

	// Offer the eight built-in profile icons first.
	UPROPERTY(EditAnywhere, Config)
	bool bBuiltInProfileIcons;

	// Longest profile name in characters.
	UPROPERTY(EditAnywhere, Config)
	int32 ProfileNameMaxLength;

	// Shown while no feed was fetched.
	UPROPERTY(EditAnywhere, Config)
	TArray<FTalmerNewsItem> News;

	// Address of the JSON news feed; empty fetches nothing.
	UPROPERTY(EditAnywhere, Config)
	FString NewsUrl;

	// Show the rotating news banner on the main menu.
	UPROPERTY(EditAnywhere, Config)
	bool bNewsBanner;

	// Time each banner item is shown.
	UPROPERTY(EditAnywhere, Config)
	float NewsRotateSeconds;

	// Most local players that can join.
	UPROPERTY(EditAnywhere, Config)
	int32 MaxLocalPlayers;

	// Level opened for local play.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<UWorld> LocalPlayMap;

	// Audio

	// Given to the sounds played on the master channel; the master volume itself goes to the
	// audio device.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<USoundClass> MasterSoundClass;

	// Music volume, and the class of the menu music.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<USoundClass> MusicSoundClass;

	// Effects volume.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<USoundClass> SfxSoundClass;

	// Dialogue volume.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<USoundClass> VoiceSoundClass;

	// Interface volume.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<USoundClass> UiSoundClass;

	// The mix through which the volumes are applied.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<USoundMix> SoundMix;

	// The effects volume also governs sounds that have no sound class.
	UPROPERTY(EditAnywhere, Config)
	bool bSfxControlsUnassignedSounds;

	// Further volume settings: a setting id and the sound class it drives.
	UPROPERTY(EditAnywhere, Config)
	TArray<FTalmerExtraVolume> ExtraVolumes;

	// Input, loading and multiplayer

	// Travel behind the loading screen.
	UPROPERTY(EditAnywhere, Config)
	bool bUseLoadingScreen;

	// Keep the mouse cursor when game input is given back.
	UPROPERTY(EditAnywhere, Config)
	bool bShowMouseCursorInGame;

	// Input mode while a screen is open.
	UPROPERTY(EditAnywhere, Config)
	ETalmerMenuInputMode MenuInputMode;

	// Hide the engine's focus rectangle while a screen is open.
	UPROPERTY(EditAnywhere, Config)
	bool bHideEngineFocusRectangle;

	// Give game-only input back after a level load, and when a new pawn arrives, while no screen
	// is open.
	UPROPERTY(EditAnywhere, Config)
	bool bRestoreGameInputAfterLoad;

	// Give each local player's viewport a subtitle line.
	UPROPERTY(EditAnywhere, Config)
	bool bUseSubtitleWidget;

	// Offer network play.
	UPROPERTY(EditAnywhere, Config)
	bool bEnableMultiplayer;

	// Online subsystem used for sessions.
	UPROPERTY(EditAnywhere, Config)
	FName OnlineSubsystem;

	// Maps a host can choose: display name, map, description, thumbnail.
	UPROPERTY(EditAnywhere, Config)
	TArray<FTalmerMapOption> Maps;

	// Game modes a host can choose: display name, id, game-mode class, travel options, teams.
	UPROPERTY(EditAnywhere, Config)
	TArray<FTalmerModeOption> Modes;

	// Map of a hosted game when no map list is set.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<UWorld> MultiplayerMap;

	// Where hosted games gather; none travels straight to the match.
	UPROPERTY(EditAnywhere, Config)
	TSoftObjectPtr<UWorld> LobbyMap;

	// Default player count of a hosted game.
	UPROPERTY(EditAnywhere, Config)
	int32 MaxPlayers;

	// Highest player count a host can choose.
	UPROPERTY(EditAnywhere, Config)
	int32 MaxPlayersLimit;

	// Only builds with the same key see each other's sessions; empty uses the project name and
	// version.
	UPROPERTY(EditAnywhere, Config)
	FString SessionBuildKey;

	// Offer quick match.
	UPROPERTY(EditAnywhere, Config)
	bool bEnableQuickMatch;

	// Offer hosting.
	UPROPERTY(EditAnywhere, Config)
	bool bEnableHosting;

	// Let the player choose between LAN and online.
	UPROPERTY(EditAnywhere, Config)
	bool bOfferNetworkChoice;

	// Network chosen first.
	UPROPERTY(EditAnywhere, Config)
	ETalmerNetworkFilter DefaultNetwork;

	// Open the lobby screen in the lobby level.
	UPROPERTY(EditAnywhere, Config)
	bool bOpenLobbyScreen;

	// Lobby chat.
	UPROPERTY(EditAnywhere, Config)
	bool bEnableLobbyChat;

	// Longest chat message in characters.
	UPROPERTY(EditAnywhere, Config)
	int32 ChatMaxLength;

	// Players may change team.
	UPROPERTY(EditAnywhere, Config)
	bool bAllowTeamSwitch;

	// The countdown starts only when all players are ready.
	UPROPERTY(EditAnywhere, Config)
	bool bRequireAllReady;

	// Fewest players to start a match.
	UPROPERTY(EditAnywhere, Config)
	int32 MinPlayersToStart;

	// Length of the start countdown.
	UPROPERTY(EditAnywhere, Config)
	float StartCountdownSeconds;

	// The host may change map, mode and limits in the lobby.
	UPROPERTY(EditAnywhere, Config)
	bool bHostEditsMatchSettings;

	// What a new lobby starts from.
	UPROPERTY(EditAnywhere, Config)
	FTalmerMatchSettings DefaultMatchSettings;

	// Empty uses the built-in numbered team names.
	UPROPERTY(EditAnywhere, Config)
	TArray<FText> TeamNames;

	// Team colours.
	UPROPERTY(EditAnywhere, Config)
	TArray<FLinearColor> TeamColors;

	// The hosting server spawns the replicated lobby actor.
	UPROPERTY(EditAnywhere, Config)
	bool bSpawnLobbyState;

	// A dedicated server creates and advertises its own session.
	UPROPERTY(EditAnywhere, Config)
	bool bDedicatedServerHostsSession;

	// Server name a dedicated server advertises.
	UPROPERTY(EditAnywhere, Config)
	FString DedicatedServerName;

	// Show the scoreboard while a scoreboard key is held in a networked game.
	UPROPERTY(EditAnywhere, Config)
	bool bEnableScoreboard;

	// Keys that show the scoreboard.
	UPROPERTY(EditAnywhere, Config)
	TArray<FKey> ScoreboardKeys;

	// Statistic columns of the scoreboard.
	UPROPERTY(EditAnywhere, Config)
	TArray<FName> ScoreboardColumns;
};
