#include "Settings/Applier/TalmerSettingsApplier.h"

#include "AudioDevice.h"
#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "HAL/IConsoleManager.h"
#include "Internationalization/Internationalization.h"
#include "Kismet/GameplayStatics.h"
#include "Kismet/KismetInternationalizationLibrary.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Rendering/RenderingCommon.h"
#include "Rendering/SlateRenderer.h"
#include "Settings/Applier/TalmerAxisProperties.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Values/TalmerSettingsStore.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Sound/AudioSettings.h"
#include "Sound/SoundClass.h"
#include "Sound/SoundMix.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerAssetSetting.h"
#include "TalmerProjectSettings.h"
#include "UObject/GCObject.h"

namespace
{
	// The engine's display gamma at brightness 0; the brightness setting adds up to one on top.
	constexpr float BaseDisplayGamma = 1.7f;

	bool IsProjectVolumeId(FName Id, const UTalmerProjectSettings& Project)
	{
		return Project.ExtraVolumes.ContainsByPredicate([Id](const FTalmerExtraVolume& Extra)
														{ return Extra.SettingId == Id; });
	}

	EColorVisionDeficiency ToDeficiency(int32 Mode)
	{
		switch (Mode)
		{
			case 1:
				return EColorVisionDeficiency::Protanope;
			case 2:
				return EColorVisionDeficiency::Deuteranope;
			case 3:
				return EColorVisionDeficiency::Tritanope;
			default:
				return EColorVisionDeficiency::NormalVision;
		}
	}

	UGameUserSettings* GetEngineUserSettings()
	{
		return GEngine ? GEngine->GetGameUserSettings() : nullptr;
	}

	FString GetSystemCultureName()
	{
		return FInternationalization::Get().GetDefaultCulture()->GetName();
	}

	// The controllers of the game instance's local players in its world, in player order.
	TArray<APlayerController*> GetLocalControllers(const UGameInstance* GameInstance, const UWorld* World)
	{
		TArray<APlayerController*> Controllers;
		if (!GameInstance || !World)
		{
			return Controllers;
		}
		for (const TObjectPtr<ULocalPlayer>& Player : GameInstance->GetLocalPlayers())
		{
			if (APlayerController* Controller = Player ? Player->GetPlayerController(World) : nullptr)
			{
				Controllers.Add(Controller);
			}
		}
		return Controllers;
	}
}

FTalmerSettingsApplier::FTalmerSettingsApplier(UTalmerSettingsSubsystem& InOwner, const FTalmerSettingsStore& InStore)
	: Owner(InOwner), Store(InStore)
{
}

void FTalmerSettingsApplier::BuildApplyTable()
{
	using namespace TalmerSettingIds;
	auto Add = [this](std::initializer_list<FName> Ids, FApplyFunction Function, bool bConsole = false)
	{
		for (const FName Id : Ids)
		{
			ApplyTable.Add(Id, FApplyEntry{Function, bConsole});
		}
	};
	Add({AudioMaster, AudioMusic, AudioEffects, AudioDialogue, AudioInterface}, &FTalmerSettingsApplier::ApplyCurrentVolumes);
	Add({DisplayBrightness}, &FTalmerSettingsApplier::ApplyBrightness);
	Add({AccessibilityColorVision, AccessibilityColorVisionStrength}, &FTalmerSettingsApplier::ApplyColorVision);
	Add({AccessibilityInterfaceScale}, &FTalmerSettingsApplier::ApplyInterfaceScale);
	Add({GameLanguage}, &FTalmerSettingsApplier::ApplyLanguage);
	Add({ControlsMouseSensitivity, ControlsInvertLook, ControlsGamepadSensitivity, ControlsVibration, ControlsInvertLookX, ControlsStickDeadZone}, &FTalmerSettingsApplier::ApplyControls);
	Add({DisplayMotionBlur}, &FTalmerSettingsApplier::ApplyMotionBlur, true);
	Add({DisplayAntiAliasingMethod}, &FTalmerSettingsApplier::ApplyAntiAliasing, true);
	Add({DisplayHDR}, &FTalmerSettingsApplier::ApplyHDR, true);
	Add({DisplayUpscaler}, &FTalmerSettingsApplier::ApplyUpscaler, true);
	Add({DisplayFrameGeneration}, &FTalmerSettingsApplier::ApplyFrameGeneration, true);
	Add({AudioQuality}, &FTalmerSettingsApplier::ApplyAudioQuality, true);
	// "Audio.OutputDevice" has no entry: it is kept and saved only, as the engine offers no switch
	// of the output device.
	Add({AccessibilitySafeZone, AccessibilityHighContrast, AccessibilityTextSize}, &FTalmerSettingsApplier::ApplyStyle);
}

const FTalmerSettingsApplier::FApplyEntry* FTalmerSettingsApplier::FindEntry(FName Id)
{
	if (ApplyTable.IsEmpty())
	{
		BuildApplyTable();
	}
	return ApplyTable.Find(Id);
}

void FTalmerSettingsApplier::RememberEngineStart()
{
	BaseApplicationScale = GetDefault<UUserInterfaceSettings>()->ApplicationScale;
	if (const UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		StartAudioQuality = (float)UserSettings->GetAudioQualityLevel();
	}
}

void FTalmerSettingsApplier::StartTicking()
{
	// The ticker may outlive the subsystem; this part lives exactly as long as its owner.
	TWeakObjectPtr<UTalmerSettingsSubsystem> WeakOwner(&Owner);
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("TalmerSettings"), 0.2f,
														[this, WeakOwner](float DeltaTime)
														{
															return WeakOwner.Get() ? Tick(DeltaTime) : false;
														});
}

void FTalmerSettingsApplier::StopTicking()
{
	if (TickerHandle.IsValid())
	{
		FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
		TickerHandle.Reset();
	}
}

bool FTalmerSettingsApplier::FindCommandLineCulture(FString& OutCulture)
{
	return FParse::Value(FCommandLine::Get(), TEXT("culture="), OutCulture);
}

void FTalmerSettingsApplier::ApplyAll()
{
	using namespace TalmerSettingIds;
	// Through the subsystem, so that a game's own ApplySetting sees these too.
	Owner.ApplySetting(DisplayBrightness);
	Owner.ApplySetting(AccessibilityColorVision);
	Owner.ApplySetting(AccessibilityInterfaceScale);
	ApplyStyleAccessibility();

	for (const FName Id : {DisplayMotionBlur, DisplayAntiAliasingMethod, DisplayHDR, DisplayUpscaler, DisplayFrameGeneration, AudioQuality})
	{
		ApplyConsoleSetting(Id);
	}

	// A language given on the command line holds for the whole run. An empty stored language leaves
	// the culture the engine started in.
	FString CommandLineCulture;
	if (FindCommandLineCulture(CommandLineCulture))
	{
		if (!CommandLineCulture.IsEmpty() && !CommandLineCulture.Equals(UKismetInternationalizationLibrary::GetCurrentCulture(), ESearchCase::IgnoreCase))
		{
			UKismetInternationalizationLibrary::SetCurrentCulture(CommandLineCulture, false);
		}
	}
	else
	{
		SetCulture(Store.GetString(GameLanguage, FString()), false);
	}

	ApplyVolumes(MixWorld.Get(), false);
	ApplyToPlayers();
}

void FTalmerSettingsApplier::Apply(FName Id)
{
	// Volumes first: a project volume that reuses another id is only a volume.
	if (IsProjectVolumeId(Id, *UTalmerProjectSettings::Get()))
	{
		ApplyVolumes(MixWorld.Get(), false);
	}
	else if (const FApplyEntry* Entry = FindEntry(Id))
	{
		(this->*Entry->Function)(Id);
	}
	// Any other id is read by whoever needs it, when it needs it.
}

void FTalmerSettingsApplier::ApplyCurrentVolumes(FName Id)
{
	ApplyVolumes(MixWorld.Get(), false);
}

void FTalmerSettingsApplier::ApplyBrightness(FName Id)
{
	if (GEngine)
	{
		GEngine->DisplayGamma = BaseDisplayGamma + FMath::Clamp(Store.GetValue(TalmerSettingIds::DisplayBrightness, 0.5f), 0.f, 1.f);
	}
}

void FTalmerSettingsApplier::ApplyColorVision(FName Id)
{
	using namespace TalmerSettingIds;
	FSlateRenderer* Renderer = FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetRenderer() : nullptr;
	if (!Renderer)
	{
		return;
	}
	const EColorVisionDeficiency Deficiency = ToDeficiency(FMath::RoundToInt(Store.GetValue(AccessibilityColorVision, 0.f)));
	const int32 Severity = Deficiency == EColorVisionDeficiency::NormalVision ? 0 : FMath::Clamp(FMath::RoundToInt(Store.GetValue(AccessibilityColorVisionStrength, 1.f) * 10.f), 0, 10);
	// Corrected for the deficiency rather than simulating it: the player sees colours they can tell
	// apart.
	Renderer->SetColorVisionDeficiencyType(Deficiency, Severity, true, false);
}

void FTalmerSettingsApplier::ApplyInterfaceScale(FName Id)
{
	GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = FMath::Clamp(Store.GetValue(TalmerSettingIds::AccessibilityInterfaceScale, 1.f), 0.5f, 2.f) * BaseApplicationScale;
}

void FTalmerSettingsApplier::ApplyLanguage(FName Id)
{
	// A language given on the command line holds for the whole run, as it does at start.
	FString CommandLineCulture;
	if (!FindCommandLineCulture(CommandLineCulture))
	{
		const FString Language = Store.GetString(TalmerSettingIds::GameLanguage, FString());
		SetCulture(Language.IsEmpty() ? GetSystemCultureName() : Language, false);
	}
}

void FTalmerSettingsApplier::ApplyControls(FName Id)
{
	ApplyToPlayers();
}

void FTalmerSettingsApplier::ApplyStyle(FName Id)
{
	ApplyStyleAccessibility();
}

void FTalmerSettingsApplier::SaveLanguage()
{
	// A language given on the command line holds for the whole run and is never saved.
	FString CommandLineCulture;
	if (FindCommandLineCulture(CommandLineCulture))
	{
		return;
	}
	const FString Language = Store.GetString(TalmerSettingIds::GameLanguage, FString());
	if (Language.IsEmpty())
	{
		// "The system language" must stay that: saving today's system culture would keep it after
		// the system's language changes. The engine forgets its saved culture instead.
		SetCulture(GetSystemCultureName(), false);
		FInternationalization::Get().ClearSavedCulture();
	}
	else
	{
		SetCulture(Language, true);
	}
}

void FTalmerSettingsApplier::ApplyVolumes(UWorld* World, bool bPushMix)
{
	using namespace TalmerSettingIds;
	if (!World)
	{
		return;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();

	USoundMix* Mix = TalmerAsset::LoadOrWarn(Project->SoundMix, TEXT("Sound mix"), TEXT("the volumes go to a mix of the plugin's own"), WarnedSoundMix);
	if (!Mix)
	{
		if (!RuntimeMix)
		{
			RuntimeMix = NewObject<USoundMix>(&Owner, TEXT("TalmerVolumeMix"));
		}
		Mix = RuntimeMix;
	}

	const FAudioDeviceHandle Device = World->GetAudioDevice();
	if (Device)
	{
		Device->SetTransientMasterVolume(FMath::Clamp(Store.GetValue(AudioMaster, 1.f), 0.f, 1.f));
	}

	bool bOverrideSet = false;
	auto SetChannel = [&](const TSoftObjectPtr<USoundClass>& SoundClass, FName Id)
	{
		USoundClass* Loaded = SoundClass.IsNull() ? nullptr : SoundClass.LoadSynchronous();
		if (!Loaded)
		{
			return;
		}
		UGameplayStatics::SetSoundMixClassOverride(World, Mix, Loaded, FMath::Clamp(Store.GetValue(Id, 1.f), 0.f, 1.f), 1.f, 0.f, true);
		bOverrideSet = true;
	};
	SetChannel(Project->MusicSoundClass, AudioMusic);
	SetChannel(Project->SfxSoundClass, AudioEffects);
	SetChannel(Project->VoiceSoundClass, AudioDialogue);
	SetChannel(Project->UiSoundClass, AudioInterface);
	for (const FTalmerExtraVolume& Extra : Project->ExtraVolumes)
	{
		SetChannel(Extra.SoundClass, Extra.SettingId);
	}

	if (Project->bSfxControlsUnassignedSounds)
	{
		// Only the default class itself: its children have classes of their own to follow.
		if (USoundClass* DefaultClass = GetDefault<UAudioSettings>()->GetDefaultSoundClass())
		{
			UGameplayStatics::SetSoundMixClassOverride(World, Mix, DefaultClass, FMath::Clamp(Store.GetValue(AudioEffects, 1.f), 0.f, 1.f), 1.f, 0.f, false);
			bOverrideSet = true;
		}
	}

	if (bPushMix && bOverrideSet)
	{
		UGameplayStatics::PushSoundMixModifier(World, Mix);
	}
}

void FTalmerSettingsApplier::SetCulture(const FString& Culture, bool bSaveToConfig)
{
	if (Culture.IsEmpty())
	{
		return;
	}
	if (bSaveToConfig || !Culture.Equals(UKismetInternationalizationLibrary::GetCurrentCulture(), ESearchCase::IgnoreCase))
	{
		UKismetInternationalizationLibrary::SetCurrentCulture(Culture, bSaveToConfig);
	}
}

void FTalmerSettingsApplier::ApplyStyleAccessibility()
{
	TalmerUI::SetAccessibilityOptions(Owner.IsHighContrast(), Owner.GetTextScale(), Owner.GetSafeZone());
}

void FTalmerSettingsApplier::ApplyToPlayers()
{
	const UGameInstance* GameInstance = Owner.GetGameInstance();
	for (APlayerController* Controller : GetLocalControllers(GameInstance, GameInstance ? GameInstance->GetWorld() : nullptr))
	{
		ApplyToPlayerController(Controller);
	}
}

void FTalmerSettingsApplier::ApplyToPlayerController(APlayerController* Controller)
{
	using namespace TalmerSettingIds;
	UPlayerInput* Input = Controller ? Controller->PlayerInput.Get() : nullptr;
	if (!Input || !Store.GetRecord())
	{
		return;
	}
	const TArray<FTalmerKeyOverride>& KeyOverrides = Store.GetKeyOverrides();

	// Enhanced-input overrides name a binding but carry no keys for the player's mappings.
	const bool bHasMappingOverride = KeyOverrides.ContainsByPredicate([](const FTalmerKeyOverride& Override)
																	  { return Override.Binding.Source != ETalmerBindingSource::EnhancedInput; });
	// An input the settings configured before may still carry overrides the player removed since;
	// one never configured has nothing of ours to take back.
	const bool bConfiguredBefore = ConfiguredInputs.ContainsByPredicate([Input](const TWeakObjectPtr<UPlayerInput>& Configured)
																		{ return Configured.Get() == Input; });
	if (!bHasMappingOverride && !bConfiguredBefore)
	{
		TalmerInput::AddCodeDefaultsTo(Input);
	}
	else
	{
		Input->ForceRebuildingKeyMaps(true);
		// Defaults a game added in code join each player's own mappings, so overrides reach them.
		TalmerInput::AddCodeDefaultsTo(Input);
		if (bHasMappingOverride)
		{
			TalmerInput::ApplyKeyOverrides(Input->ActionMappings, Input->AxisMappings, KeyOverrides);
		}
		Input->ForceRebuildingKeyMaps(false);
	}

	const float Mouse = FMath::Clamp(Store.GetValue(ControlsMouseSensitivity, 1.f), 0.05f, 5.f);
	const float Gamepad = FMath::Clamp(Store.GetValue(ControlsGamepadSensitivity, 1.f), 0.05f, 5.f);
	const bool bInvertY = Store.IsFlagSet(ControlsInvertLook);
	const bool bInvertX = Store.IsFlagSet(ControlsInvertLookX);
	const float DeadZone = FMath::Clamp(Store.GetValue(ControlsStickDeadZone, 0.2f), 0.f, 0.6f);
	TalmerInput::SetAxisProperties(Input, EKeys::MouseX, Mouse, bInvertX, DeadZone);
	TalmerInput::SetAxisProperties(Input, EKeys::MouseY, Mouse, bInvertY, DeadZone);
	TalmerInput::SetAxisProperties(Input, EKeys::Gamepad_RightX, Gamepad, bInvertX, DeadZone);
	TalmerInput::SetAxisProperties(Input, EKeys::Gamepad_RightY, Gamepad, bInvertY, DeadZone);
	TalmerInput::SetAxisProperties(Input, EKeys::Gamepad_LeftX, 1.f, false, DeadZone);
	TalmerInput::SetAxisProperties(Input, EKeys::Gamepad_LeftY, 1.f, false, DeadZone);

	Controller->bForceFeedbackEnabled = Store.IsFlagSet(ControlsVibration);
}

bool FTalmerSettingsApplier::Tick(float DeltaTime)
{
	UGameInstance* GameInstance = Owner.GetGameInstance();
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	if (!World)
	{
		return true;
	}

	// Until the first push the engine's own volumes are heard; each new world gets the mix once.
	if (World != MixWorld.Get())
	{
		MixWorld = World;
		ApplyVolumes(World, true);
	}

	ConfiguredInputs.RemoveAll([](const TWeakObjectPtr<UPlayerInput>& Configured)
							   { return !Configured.IsValid(); });
	// Walks the local players directly: this runs five times a second and must not allocate.
	for (const TObjectPtr<ULocalPlayer>& Player : GameInstance->GetLocalPlayers())
	{
		APlayerController* Controller = Player ? Player->GetPlayerController(World) : nullptr;
		UPlayerInput* Input = Controller ? Controller->PlayerInput.Get() : nullptr;
		if (!Input || ConfiguredInputs.ContainsByPredicate([Input](const TWeakObjectPtr<UPlayerInput>& Configured)
														   { return Configured.Get() == Input; }))
		{
			continue;
		}
		ApplyToPlayerController(Controller);
		ConfiguredInputs.Add(Input);
	}
	return true;
}

void FTalmerSettingsApplier::AddReferencedObjects(FReferenceCollector& Collector, const UObject* Referencer)
{
	Collector.AddReferencedObject(RuntimeMix, Referencer);
}
