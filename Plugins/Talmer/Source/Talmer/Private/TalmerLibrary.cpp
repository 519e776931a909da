/*
 * Gives game code one set of static calls into the plugin's menus, settings, sound, profile, news,
 * level loading and style. Most calls take a world context, look up the subsystem that does the
 * work, and forward their arguments to it. Menu calls go from the context to its world, then to
 * the first local player's controller, then to the menu subsystem. When a lookup finds nothing,
 * actions quietly do nothing and queries return a fallback, so callers need no checks of their own
 * but are not told either. Nothing is cached here: each call repeats its lookup.
 */
#include "TalmerLibrary.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/AudioComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Texture2D.h"
#include "Frontend/TalmerLocalPlayersSubsystem.h"
#include "Frontend/TalmerNewsSubsystem.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Rows/TalmerAudioSetting.h"
#include "Settings/Values/TalmerProfile.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundClass.h"
#include "Style/TalmerColorPalette.h"
#include "Style/TalmerIcons.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerSubtitleWidget.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// Null without an engine or a context. ReturnNull keeps a context that belongs to no world
	// from being logged as an error, since here that is an ordinary answer.
	UWorld* GetContextWorld(const UObject* WorldContext)
	{
		return (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	}

	// Each step may come up empty, such as a world with no game instance, and null is then carried
	// through to the end. Passing the world limits the search to a controller living in that same
	// world.
	APlayerController* GetFirstPlayerController(const UObject* WorldContext)
	{
		const UWorld* World = GetContextWorld(WorldContext);
		const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
		return GameInstance ? GameInstance->GetFirstLocalPlayerController(World) : nullptr;
	}

	// The controller may be null and is handed on as it is, so the result must be tested before
	// use.
	UTalmerMenuSubsystem* GetMenu(const UObject* WorldContext)
	{
		return UTalmerMenuSubsystem::GetForPlayerController(GetFirstPlayerController(WorldContext));
	}

	UTalmerSettingsSubsystem* GetSettings(UObject* WorldContext)
	{
		return UTalmerSettingsSubsystem::Get(WorldContext);
	}

	// Flags are read as floats: 1 is on, 0 is off, and exactly 0.5 still counts as off. The
	// fallback of 0 makes a flag without a value read as off, the same as having no settings at
	// all.
	bool IsFlagSet(UObject* WorldContext, FName Id)
	{
		const UTalmerSettingsSubsystem* Settings = GetSettings(WorldContext);
		return Settings && Settings->GetValue(Id, 0.f) > 0.5f;
	}

	// Points at the member inside Project instead of copying it, so the result is good only as
	// long as Project is. It is never null, though the setting it points at may be empty. A
	// channel without a case of its own gets the master class.
	const TSoftObjectPtr<USoundClass>* GetChannelSoundClass(const UTalmerProjectSettings& Project, ETalmerAudioChannel Channel)
	{
		switch (Channel)
		{
			case ETalmerAudioChannel::Music:
				return &Project.MusicSoundClass;
			case ETalmerAudioChannel::Effects:
				return &Project.SfxSoundClass;
			case ETalmerAudioChannel::Dialogue:
				return &Project.VoiceSoundClass;
			case ETalmerAudioChannel::Interface:
				return &Project.UiSoundClass;
			default:
				return &Project.MasterSoundClass;
		}
	}

	// Default starts at 0 because the lookup's own result is not examined: an id for which it
	// writes nothing reads as 0.
	float GetChannelDefault(FName Id)
	{
		float Default = 0.f;
		UTalmerSettingsSubsystem::FindBuiltInDefault(Id, Default);
		return Default;
	}

	// Searches the live widgets on every call and takes the first match, so with several subtitle
	// widgets which one answers is not fixed. The world is tested first so that a missing engine
	// or context never reaches the search.
	UTalmerSubtitleWidget* FindSubtitleWidget(UObject* WorldContext)
	{
		if (!GetContextWorld(WorldContext))
		{
			return nullptr;
		}
		TArray<UUserWidget*> Found;
		// The last argument turns off the top-level-only filter; with it on, a subtitle widget
		// nested inside a HUD would not be found.
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(WorldContext, Found, UTalmerSubtitleWidget::StaticClass(), false);
		return Found.IsEmpty() ? nullptr : Cast<UTalmerSubtitleWidget>(Found[0]);
	}
}

// A given Player wins and WorldContext is then not used, which is how a second local player's menu
// is reached. Without one it is the first local player's.
UTalmerMenuSubsystem* UTalmerLibrary::GetTalmerMenu(const UObject* WorldContext, APlayerController* Player)
{
	return UTalmerMenuSubsystem::GetForPlayerController(Player ? Player : GetFirstPlayerController(WorldContext));
}

bool UTalmerLibrary::IsMenuOpen(UObject* WorldContext)
{
	const UTalmerMenuSubsystem* Menu = GetMenu(WorldContext);
	return Menu && Menu->IsMenuOpen();
}

void UTalmerLibrary::CloseAllMenus(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->CloseAllScreens();
	}
}

void UTalmerLibrary::ShowTitleScreen(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->ShowTitleScreen();
	}
}

void UTalmerLibrary::ShowMainMenu(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->ShowMainMenu();
	}
}

void UTalmerLibrary::PlayIntro(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->PlayIntro();
	}
}

void UTalmerLibrary::OpenPauseMenu(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->OpenPauseMenu();
	}
}

void UTalmerLibrary::EnablePauseMenu(UObject* WorldContext, bool bEnable)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->SetPauseMenuEnabled(bEnable);
	}
}

void UTalmerLibrary::OpenSettings(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->OpenSettings();
	}
}

void UTalmerLibrary::OpenProfile(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->OpenProfile();
	}
}

void UTalmerLibrary::OpenBrightnessCalibration(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->OpenBrightnessCalibration();
	}
}

void UTalmerLibrary::OpenFirstLaunchSetup(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->OpenFirstLaunchSetup();
	}
}

void UTalmerLibrary::OpenInputGuide(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->OpenInputGuide();
	}
}

// Item is handed on as given; its range is not checked here.
void UTalmerLibrary::OpenNews(UObject* WorldContext, int32 Item)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->OpenNews(Item);
	}
}

void UTalmerLibrary::OpenLocalPlay(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->OpenLocalJoin();
	}
}

void UTalmerLibrary::ReturnToGameInput(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->ApplyGameInput();
	}
}

// Reason is passed on when unlocking as well as when locking.
void UTalmerLibrary::SetMenuEntryLocked(UObject* WorldContext, FName EntryId, bool bLocked, FText Reason)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->SetMenuEntryLocked(EntryId, bLocked, Reason);
	}
}

void UTalmerLibrary::ShowToast(UObject* WorldContext, FText Title, FText Message, float Seconds, bool bPlaySound)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->ShowToast(Title, Message, Seconds, bPlaySound);
	}
}

// Keyboard and mouse is also the answer when there is no menu, so it does not prove that such a
// device was used.
ETalmerInputDevice UTalmerLibrary::GetLastInputDevice(UObject* WorldContext)
{
	const UTalmerMenuSubsystem* Menu = GetMenu(WorldContext);
	return Menu ? Menu->GetInputDevice() : ETalmerInputDevice::KeyboardMouse;
}

// The line goes only to a widget that exists now. Nothing is queued here, so a widget created
// later will not show it.
void UTalmerLibrary::ShowSubtitle(UObject* WorldContext, const FText& Text, float Duration, const FText& Speaker)
{
	if (UTalmerSubtitleWidget* Subtitles = FindSubtitleWidget(WorldContext))
	{
		Subtitles->ShowLine(Text, Duration, Speaker);
	}
}

void UTalmerLibrary::ClearSubtitle(UObject* WorldContext)
{
	if (UTalmerSubtitleWidget* Subtitles = FindSubtitleWidget(WorldContext))
	{
		Subtitles->ClearLine();
	}
}

void UTalmerLibrary::PlayMenuMusic(UObject* WorldContext)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->PlayMenuMusic();
	}
}

void UTalmerLibrary::SetMenuMusic(UObject* WorldContext, USoundBase* Music, float CrossfadeSeconds)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->SetMenuMusic(Music, CrossfadeSeconds);
	}
}

void UTalmerLibrary::StopMenuMusic(UObject* WorldContext, float FadeOutSeconds)
{
	if (UTalmerMenuSubsystem* Menu = GetMenu(WorldContext))
	{
		Menu->StopMenuMusic(FadeOutSeconds);
	}
}

// Needs no menu: the sound request goes straight to the interface sound code, and its result is
// returned unchanged.
bool UTalmerLibrary::PlayUISound(UObject* WorldContext, ETalmerUISound Sound)
{
	return TalmerUI::PlayUISound(WorldContext, Sound);
}

bool UTalmerLibrary::PlayMenuSound(UObject* WorldContext, USoundBase* Sound)
{
	return TalmerUI::PlayUISoundAsset(WorldContext, Sound);
}

// Null when there is no sound or no component could be made, for example without an audio device.
// The last argument of the create call lets the component destroy itself when the sound ends, so a
// caller keeping the pointer must expect it to go.
UAudioComponent* UTalmerLibrary::PlayGameSound(UObject* WorldContext, USoundBase* Sound, ETalmerAudioChannel Channel, float VolumeMultiplier, float PitchMultiplier)
{
	if (!Sound)
	{
		return nullptr;
	}
	// Made stopped and started once under the channel's class: a sound started before the class
	// is set would be heard for a moment at a volume the player did not choose.
	UAudioComponent* Component = UGameplayStatics::CreateSound2D(WorldContext, Sound, VolumeMultiplier, PitchMultiplier, 0.f, nullptr, false, true);
	if (Component)
	{
		// When the channel has no class the override is null, and the sound keeps the class set on
		// its own asset.
		Component->SoundClassOverride = GetVolumeSoundClass(Channel);
		Component->Play(0.f);
	}
	return Component;
}

// Default serves twice: it is returned when there are no settings, and is handed to the settings
// as their fallback for Id.
float UTalmerLibrary::GetSettingValue(UObject* WorldContext, FName Id, float Default)
{
	const UTalmerSettingsSubsystem* Settings = GetSettings(WorldContext);
	return Settings ? Settings->GetValue(Id, Default) : Default;
}

// The value is set before the save so that the save includes it. With bSave false the save is
// skipped here, which suits a slider that changes on every step.
void UTalmerLibrary::SetSettingValue(UObject* WorldContext, FName Id, float Value, bool bSave)
{
	if (UTalmerSettingsSubsystem* Settings = GetSettings(WorldContext))
	{
		Settings->SetValue(Id, Value);
		if (bSave)
		{
			Settings->SaveSettings();
		}
	}
}

// Falls back to the channel's built-in default rather than a caller's number, with or without
// settings.
float UTalmerLibrary::GetVolume(UObject* WorldContext, ETalmerAudioChannel Channel)
{
	const FName Id = UTalmerSetting_Audio::GetSettingId(Channel);
	const float Default = GetChannelDefault(Id);
	const UTalmerSettingsSubsystem* Settings = GetSettings(WorldContext);
	return Settings ? Settings->GetValue(Id, Default) : Default;
}

// Limits the value to 0 to 1 before it is set: 1.5 is passed on as 1 and -0.2 as 0.
void UTalmerLibrary::SetVolume(UObject* WorldContext, ETalmerAudioChannel Channel, float Value, bool bSave)
{
	SetSettingValue(WorldContext, UTalmerSetting_Audio::GetSettingId(Channel), FMath::Clamp(Value, 0.f, 1.f), bSave);
}

// Null when the project settings are missing, the channel's setting is empty, or the load fails.
// The load is synchronous, so the first use can hold up the calling thread; once in memory the
// class is simply found.
USoundClass* UTalmerLibrary::GetVolumeSoundClass(ETalmerAudioChannel Channel)
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const TSoftObjectPtr<USoundClass>* SoundClass = Project ? GetChannelSoundClass(*Project, Channel) : nullptr;
	return (SoundClass && !SoundClass->IsNull()) ? SoundClass->LoadSynchronous() : nullptr;
}

// A factor for the game to multiply its shakes by. It is 1, full strength, without settings, and a
// stored 1.5 also comes back as 1.
float UTalmerLibrary::GetCameraShakeScale(UObject* WorldContext)
{
	return FMath::Clamp(GetSettingValue(WorldContext, TalmerSettingIds::AccessibilityCameraShake, 1.f), 0.f, 1.f);
}

// Rounded rather than cut off, so a float that lands at 1.9999 still gives 2. Without settings the
// answer is 1.
int32 UTalmerLibrary::GetDifficulty(UObject* WorldContext)
{
	return FMath::RoundToInt(GetSettingValue(WorldContext, TalmerSettingIds::GameDifficulty, 1.f));
}

float UTalmerLibrary::GetFieldOfView(UObject* WorldContext)
{
	return GetSettingValue(WorldContext, TalmerSettingIds::GameFieldOfView, 90.f);
}

float UTalmerLibrary::GetLookSensitivity(UObject* WorldContext, bool bGamepad)
{
	return GetSettingValue(WorldContext, bGamepad ? TalmerSettingIds::ControlsGamepadSensitivity : TalmerSettingIds::ControlsMouseSensitivity, 1.f);
}

bool UTalmerLibrary::IsLookInverted(UObject* WorldContext)
{
	return IsFlagSet(WorldContext, TalmerSettingIds::ControlsInvertLook);
}

bool UTalmerLibrary::IsToggleInputMode(UObject* WorldContext)
{
	return IsFlagSet(WorldContext, TalmerSettingIds::ControlsToggleMode);
}

bool UTalmerLibrary::IsReduceMotionEnabled(UObject* WorldContext)
{
	return IsFlagSet(WorldContext, TalmerSettingIds::AccessibilityReduceMotion);
}

// Without settings every element counts as visible, the opposite of the flags above, so missing
// settings never hide the HUD.
bool UTalmerLibrary::IsHUDElementVisible(UObject* WorldContext, ETalmerHUDElement Element)
{
	const UTalmerSettingsSubsystem* Settings = GetSettings(WorldContext);
	return !Settings || Settings->IsHUDElementVisible(Element);
}

// Without settings nothing is switched and the current language stays.
void UTalmerLibrary::SetLanguage(UObject* WorldContext, FString Culture)
{
	if (UTalmerSettingsSubsystem* Settings = GetSettings(WorldContext))
	{
		// Stores the culture, switches the engine to it and tells the listeners.
		Settings->SetString(TalmerSettingIds::GameLanguage, Culture);
		Settings->SaveSettings();
	}
}

// Builds the id the settings look bindings up by. AxisScale tells apart the keys of one axis:
// forward at 1 and back at -1 share a name. Without settings the result is an empty key, for which
// IsValid is false.
FKey UTalmerLibrary::GetBoundKey(UObject* WorldContext, FName ActionOrAxisName, ETalmerBindingSlot Slot, bool bAxis, float AxisScale)
{
	const UTalmerSettingsSubsystem* Settings = GetSettings(WorldContext);
	if (!Settings)
	{
		return FKey();
	}
	FTalmerBindingId Binding;
	Binding.Name = ActionOrAxisName;
	Binding.Source = bAxis ? ETalmerBindingSource::AxisMapping : ETalmerBindingSource::ActionMapping;
	Binding.AxisScale = AxisScale;
	return Settings->GetBindingKey(Binding, Slot);
}

// The label style follows the player's button prompt setting, not the pad in use. The flag reads
// as off without settings, so the second style is the fallback.
FText UTalmerLibrary::GetKeyDisplayName(UObject* WorldContext, FKey Key)
{
	const ETalmerGamepadStyle Style = IsFlagSet(WorldContext, TalmerSettingIds::ControlsButtonPrompts) ? ETalmerGamepadStyle::PlayStation : ETalmerGamepadStyle::Xbox;
	return TalmerInput::GetKeyLabel(Key, Style);
}

int32 UTalmerLibrary::GetProfileIconCount()
{
	return TalmerProfile::GetIconCount();
}

UTexture2D* UTalmerLibrary::GetProfileIcon(int32 Index, FLinearColor& OutTint)
{
	return TalmerProfile::GetIcon(Index, OutTint);
}

int32 UTalmerLibrary::GetProfileIconIndex(UObject* WorldContext)
{
	return FMath::RoundToInt(GetSettingValue(WorldContext, TalmerSettingIds::ProfileIcon, 0.f));
}

FString UTalmerLibrary::GetProfileName(UObject* WorldContext)
{
	return TalmerProfile::GetName(WorldContext);
}

// Name is this function's own copy, so it can be moved on without another copy.
void UTalmerLibrary::SetProfile(UObject* WorldContext, FString Name, int32 Icon)
{
	TalmerProfile::Set(WorldContext, MoveTemp(Name), Icon);
}

// The project's list stands in only when there is no news subsystem. An empty list from the
// subsystem is returned empty, not replaced.
TArray<FTalmerNewsItem> UTalmerLibrary::GetNews(UObject* WorldContext)
{
	if (UTalmerNewsSubsystem* News = UTalmerNewsSubsystem::Get(WorldContext))
	{
		return News->GetNews();
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	return Project ? Project->News : TArray<FTalmerNewsItem>();
}

void UTalmerLibrary::SetNews(UObject* WorldContext, const TArray<FTalmerNewsItem>& Items)
{
	if (UTalmerNewsSubsystem* News = UTalmerNewsSubsystem::Get(WorldContext))
	{
		News->SetNews(Items);
	}
}

// Returns a copy of the slots as they are now; later changes do not show in it, and editing it
// changes nothing.
TArray<FTalmerLocalSlot> UTalmerLibrary::GetLocalPlayers(UObject* WorldContext)
{
	const UTalmerLocalPlayersSubsystem* LocalPlayers = UTalmerLocalPlayersSubsystem::Get(WorldContext);
	return LocalPlayers ? LocalPlayers->Slots : TArray<FTalmerLocalSlot>();
}

void UTalmerLibrary::OpenLevelWithLoadingScreen(UObject* WorldContext, TSoftObjectPtr<UWorld> Level, FString Options)
{
	if (UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(WorldContext))
	{
		// The path names an asset inside a package, and only the package is wanted:
		// /Game/Maps/Arena.Arena becomes /Game/Maps/Arena. The level itself is not loaded to get
		// the name.
		Loading->OpenLevel(Level.ToSoftObjectPath().GetLongPackageName(), Options);
	}
}

// Takes no world context because the override is process-wide. Each call raises the style version,
// even with the same values, and so makes the next style request build a new copy; call it on a
// change, not every frame.
void UTalmerLibrary::SetStylePreset(ETalmerStylePreset Preset, ETalmerMainMenuLayout MainMenuLayout)
{
	TalmerUI::SetPresetOverride(Preset, MainMenuLayout);
}

// The style asset's own preset applies again, while high contrast and text scale stay as set. With
// no override active the style version does not move.
void UTalmerLibrary::ResetStylePreset()
{
	TalmerUI::ClearPresetOverride();
}
