/*
 * Supplies the plugin's default project settings and turns a map or mode index into a name or an
 * asset. The constructor fills the values, and Get hands out the class default object that carries
 * them, so readers share one object and need no instance. The constructor leaves Maps, Modes and
 * MultiplayerMap alone, so the lookups at the end accept an index that matches no entry and fall
 * back step by step to NewGameMap or to a default text.
 */
#include "TalmerProjectSettings.h"

#include "Text/TalmerText.h"
#include "Types/TalmerMapNames.h"
#include "UObject/SoftObjectPath.h"

namespace
{
	// The console variables keep the order in which they are passed, so a caller decides which one
	// stands first.
	FTalmerUpscalerOption MakeUpscaler(const TCHAR* DisplayName, std::initializer_list<const TCHAR*> ConsoleVariables)
	{
		FTalmerUpscalerOption Option;
		// A product name, the same in every language: not a table text.
		Option.DisplayName = FText::AsCultureInvariant(DisplayName);
		for (const TCHAR* Variable : ConsoleVariables)
		{
			Option.ConsoleVariables.Add(Variable);
		}
		return Option;
	}

	// A map named only by its asset, as the editor would label it.
	FText MapAssetDisplayName(const TSoftObjectPtr<UWorld>& Map)
	{
		const FString Asset = TalmerMaps::GetAssetName(Map.ToSoftObjectPath());
		// NameToDisplayString splits the asset name at underscores and capitals: "Talmer_MainMenu"
		// becomes "Talmer Main Menu". The false says the name is not that of a bool, so a leading
		// "b" is not treated as a prefix.
		return Asset.IsEmpty() ? FText::GetEmpty() : FText::FromString(FName::NameToDisplayString(Asset, false));
	}
}

UTalmerProjectSettings::UTalmerProjectSettings()
{
	// Assigning these soft paths loads nothing, which keeps the constructor cheap and free of
	// asset loads while the class default object is made. Each path repeats the asset name after
	// the dot, so moving or renaming an asset means changing both parts here.
	NewGameMap = FSoftObjectPath(TEXT("/Talmer/Examples/Maps/Talmer_Gameplay.Talmer_Gameplay"));
	MainMenuMap = FSoftObjectPath(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu.Talmer_MainMenu"));
	Style = FSoftObjectPath(TEXT("/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style"));
	SettingsLayout = FSoftObjectPath(TEXT("/Talmer/Settings/DA_Talmer_Settings.DA_Talmer_Settings"));
	MenuLayout = FSoftObjectPath(TEXT("/Talmer/Menus/DA_Talmer_Menus.DA_Talmer_Menus"));
	LoadingSettings = FSoftObjectPath(TEXT("/Talmer/Loading/DA_Talmer_Loading.DA_Talmer_Loading"));

	bPoolScreens = false;
	bShowContinue = true;
	bShowNewGame = true;
	bShowLoadGame = true;
	bShowCredits = true;
	bShowQuit = true;
	bTitleScreenAfterIntro = true;
	bShowTitleScreenOnce = true;
	bConfirmNewGame = true;

	PauseKeys = {EKeys::Escape, EKeys::Gamepad_Special_Right};
	bPauseInStandalone = true;
	bShowSaveInPause = true;
	bShowLoadInPause = true;
	// A class is named by its module and its name without the U prefix, unlike the asset paths
	// above.
	SaveProviderClass = FSoftObjectPath(TEXT("/Script/Talmer.TalmerDefaultSaveProvider"));
	SaveGameClass = FSoftObjectPath(TEXT("/Script/Talmer.TalmerSaveGame"));
	SaveVersion = 1;
	MaxSaveSlots = 12;

	SettingsSlotName = TEXT("TalmerSettings");
	KeepDisplayChangesSeconds = 15.0f;
	// The list does not simply rise: 0 comes after 240, so its last entry is not its largest.
	FrameRateLimits = {30, 60, 90, 120, 144, 165, 240, 0};
	// Taken from the text table's own culture list (en, de, fr, es, pt-BR), so a culture added
	// there also appears in this default.
	Languages = TalmerText::GetBuiltInCultures();
	bAddLocalizedCultures = true;
	bOfferSystemLanguage = true;
	bRegisterBuiltInTranslations = true;
	ConflictPolicy = ETalmerConflictPolicy::Ask;
	// These keys are written out separately from PauseKeys and ScoreboardKeys, so a change to
	// either of those lists does not reach this one.
	ReservedKeys = {EKeys::Escape, EKeys::Gamepad_Special_Right, EKeys::Gamepad_Special_Left};
	bAllowKeyCombinations = true;
	bLiveGraphicsPreview = true;
	DropdownMinOptions = 6;
	bWriteSettingsFile = true;
	SettingsFileName = TEXT("TalmerSettings.ini");
	Upscalers.Add(MakeUpscaler(TEXT("NVIDIA DLSS"), {TEXT("r.NGX.DLSS.Enable")}));
	// One option with three variables, listed from FSR4 down to FSR2; the other two options have
	// one variable each.
	Upscalers.Add(MakeUpscaler(TEXT("AMD FSR"), {TEXT("r.FidelityFX.FSR4.Enabled"), TEXT("r.FidelityFX.FSR3.Enabled"), TEXT("r.FidelityFX.FSR2.Enabled")}));
	Upscalers.Add(MakeUpscaler(TEXT("Intel XeSS"), {TEXT("r.XeSS.Enabled")}));
	FrameGenerationVariables = {TEXT("r.Streamline.DLSSG.Enable"), TEXT("r.FidelityFX.FI.Enabled")};
	bFirstLaunchSetup = false;
	SetupSteps = {ETalmerSetupStep::Language, ETalmerSetupStep::Brightness, ETalmerSetupStep::Subtitles, ETalmerSetupStep::Accessibility};

	bShowWarning = false;
	bWarningEveryStart = true;
	WarningMinSeconds = 2.0f;
	bBuiltInProfileIcons = true;
	ProfileNameMaxLength = 16;
	bNewsBanner = true;
	NewsRotateSeconds = 7.0f;
	MaxLocalPlayers = 4;

	MasterSoundClass = FSoftObjectPath(TEXT("/Talmer/Audio/SC_Talmer_Master.SC_Talmer_Master"));
	MusicSoundClass = FSoftObjectPath(TEXT("/Talmer/Audio/SC_Talmer_Music.SC_Talmer_Music"));
	SfxSoundClass = FSoftObjectPath(TEXT("/Talmer/Audio/SC_Talmer_Effects.SC_Talmer_Effects"));
	VoiceSoundClass = FSoftObjectPath(TEXT("/Talmer/Audio/SC_Talmer_Dialogue.SC_Talmer_Dialogue"));
	UiSoundClass = FSoftObjectPath(TEXT("/Talmer/Audio/SC_Talmer_Interface.SC_Talmer_Interface"));
	SoundMix = FSoftObjectPath(TEXT("/Talmer/Audio/SCM_Talmer_Volumes.SCM_Talmer_Volumes"));
	bSfxControlsUnassignedSounds = true;

	bUseLoadingScreen = true;
	bShowMouseCursorInGame = false;
	MenuInputMode = ETalmerMenuInputMode::UIOnly;
	bHideEngineFocusRectangle = true;
	bRestoreGameInputAfterLoad = true;
	bUseSubtitleWidget = true;
	bEnableMultiplayer = false;
	// This is the name of the engine's Null online subsystem as text, not an empty name: it
	// differs from NAME_None.
	OnlineSubsystem = FName(TEXT("NULL"));
	LobbyMap = FSoftObjectPath(TEXT("/Talmer/Examples/Maps/Talmer_Lobby.Talmer_Lobby"));
	MaxPlayers = 4;
	MaxPlayersLimit = 16;
	bEnableQuickMatch = true;
	bEnableHosting = true;
	bOfferNetworkChoice = true;
	DefaultNetwork = ETalmerNetworkFilter::LAN;
	bOpenLobbyScreen = true;
	bEnableLobbyChat = true;
	ChatMaxLength = 120;
	bAllowTeamSwitch = true;
	bRequireAllReady = true;
	MinPlayersToStart = 1;
	StartCountdownSeconds = 5.0f;
	bHostEditsMatchSettings = true;
	TeamColors = {FLinearColor(0.85f, 0.25f, 0.22f, 1.0f), FLinearColor(0.2f, 0.5f, 0.95f, 1.0f), FLinearColor(0.3f, 0.78f, 0.35f, 1.0f), FLinearColor(0.95f, 0.75f, 0.2f, 1.0f)};
	bSpawnLobbyState = true;
	bDedicatedServerHostsSession = true;
	DedicatedServerName = TEXT("Dedicated Server");
	bEnableScoreboard = true;
	ScoreboardKeys = {EKeys::Tab, EKeys::Gamepad_Special_Left};
	ScoreboardColumns = {FName(TEXT("Score")), FName(TEXT("Kills")), FName(TEXT("Deaths")), FName(TEXT("Ping"))};
}

// Returns the shared class default object, which lives as long as its class; callers neither own
// it nor may change it through this pointer.
const UTalmerProjectSettings* UTalmerProjectSettings::Get()
{
	return GetDefault<UTalmerProjectSettings>();
}

FName UTalmerProjectSettings::GetCategoryName() const
{
	return FName(TEXT("Plugins"));
}

FText UTalmerProjectSettings::GetMapDisplayName(int32 Index) const
{
	if (Maps.IsValidIndex(Index))
	{
		// An entry's own name wins; without one, the label is made from the entry's map asset.
		const FTalmerMapOption& Option = Maps[Index];
		return Option.DisplayName.IsEmpty() ? MapAssetDisplayName(Option.Map) : Option.DisplayName;
	}
	// An index outside Maps, such as -1, or 0 while the list is empty, is labelled after the map
	// that GetSessionMap picks for it.
	return MapAssetDisplayName(GetSessionMap(Index));
}

FText UTalmerProjectSettings::GetModeDisplayName(int32 Index) const
{
	if (!Modes.IsValidIndex(Index))
	{
		// With no matching entry there is still a label to show, taken from the text table and so
		// translated.
		return TalmerText::Get(TEXT("MP.DefaultMode"));
	}
	const FTalmerModeOption& Option = Modes[Index];
	// The Id fallback is shown as it is written, without translation.
	return Option.DisplayName.IsEmpty() ? FText::FromName(Option.Id) : Option.DisplayName;
}

// Tries the entry at Index, then the first entry, then MultiplayerMap, then NewGameMap. With two
// maps that both have a path, index 5 gives Maps[0]. The result is null only when NewGameMap is
// reached and has no path either.
TSoftObjectPtr<UWorld> UTalmerProjectSettings::GetSessionMap(int32 Index) const
{
	// IsValidIndex must come first, as it guards the array access. IsNull only tells whether a
	// path is set, so no map is loaded to decide.
	if (Maps.IsValidIndex(Index) && !Maps[Index].Map.IsNull())
	{
		return Maps[Index].Map;
	}
	if (Maps.Num() > 0 && !Maps[0].Map.IsNull())
	{
		return Maps[0].Map;
	}
	return MultiplayerMap.IsNull() ? NewGameMap : MultiplayerMap;
}
