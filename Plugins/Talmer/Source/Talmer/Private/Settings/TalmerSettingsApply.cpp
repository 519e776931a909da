#include "Settings/TalmerSettingsSubsystem.h"

#include "AudioDevice.h"
#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/InputSettings.h"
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
#include "Settings/TalmerAxisProperties.h"
#include "Settings/TalmerKeyBindings.h"
#include "Settings/TalmerUserSettingsSave.h"
#include "Sound/AudioSettings.h"
#include "Sound/SoundClass.h"
#include "Sound/SoundMix.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"

namespace
{
	const TCHAR* const MotionBlurAmountVariable = TEXT("r.MotionBlur.Amount");
	const TCHAR* const MotionBlurQualityVariable = TEXT("r.MotionBlurQuality");
	const TCHAR* const AntiAliasingVariable = TEXT("r.DefaultFeature.AntiAliasing");

	// The engine's display gamma at brightness 0; the brightness setting adds up to one on top.
	constexpr float BaseDisplayGamma = 1.7f;
	constexpr int32 HDRDisplayNits = 1000;

	bool IsVolumeId(FName Id, const UTalmerProjectSettings& Project)
	{
		using namespace TalmerSettingIds;
		if (Id == AudioMaster || Id == AudioMusic || Id == AudioEffects || Id == AudioDialogue || Id == AudioInterface)
		{
			return true;
		}
		return Project.ExtraVolumes.ContainsByPredicate([Id](const FTalmerExtraVolume& Extra)
														{ return Extra.SettingId == Id; });
	}

	bool IsControlsId(FName Id)
	{
		using namespace TalmerSettingIds;
		return Id == ControlsMouseSensitivity || Id == ControlsInvertLook || Id == ControlsGamepadSensitivity || Id == ControlsVibration || Id == ControlsInvertLookX || Id == ControlsStickDeadZone;
	}

	bool IsConsoleId(FName Id)
	{
		using namespace TalmerSettingIds;
		return Id == DisplayMotionBlur || Id == DisplayAntiAliasingMethod || Id == DisplayHDR || Id == DisplayUpscaler || Id == DisplayFrameGeneration || Id == AudioQuality || Id == AudioOutputDevice;
	}

	bool IsStyleId(FName Id)
	{
		using namespace TalmerSettingIds;
		return Id == AccessibilitySafeZone || Id == AccessibilityHighContrast || Id == AccessibilityTextSize;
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

void UTalmerSettingsSubsystem::Deinitialize()
{
	// Engine state stays as the settings left it, and nothing is saved: the player's changes are
	// only kept by applying or saving them.
	if (TickerHandle.IsValid())
	{
		FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
		TickerHandle.Reset();
	}
	Super::Deinitialize();
}

bool UTalmerSettingsSubsystem::FindCommandLineCulture(FString& OutCulture)
{
	return FParse::Value(FCommandLine::Get(), TEXT("culture="), OutCulture);
}

void UTalmerSettingsSubsystem::ApplyAllSettings()
{
	using namespace TalmerSettingIds;
	ApplySetting(DisplayBrightness);
	ApplySetting(AccessibilityColorVision);
	ApplySetting(AccessibilityInterfaceScale);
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
		SetCulture(GetString(GameLanguage, FString()), false);
	}

	ApplyVolumes(MixWorld.Get(), false);
	ApplyToPlayers();
}

void UTalmerSettingsSubsystem::ApplySetting(FName Id)
{
	using namespace TalmerSettingIds;
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();

	// Volumes first: a project volume that reuses another id is only a volume.
	if (IsVolumeId(Id, *Project))
	{
		ApplyVolumes(MixWorld.Get(), false);
	}
	else if (Id == DisplayBrightness)
	{
		if (GEngine)
		{
			GEngine->DisplayGamma = BaseDisplayGamma + FMath::Clamp(GetValue(DisplayBrightness, 0.5f), 0.f, 1.f);
		}
	}
	else if (Id == AccessibilityColorVision || Id == AccessibilityColorVisionStrength)
	{
		FSlateRenderer* Renderer = FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetRenderer() : nullptr;
		if (Renderer)
		{
			const EColorVisionDeficiency Deficiency = ToDeficiency(FMath::RoundToInt(GetValue(AccessibilityColorVision, 0.f)));
			const int32 Severity = Deficiency == EColorVisionDeficiency::NormalVision ? 0 : FMath::Clamp(FMath::RoundToInt(GetValue(AccessibilityColorVisionStrength, 1.f) * 10.f), 0, 10);
			// Corrected for the deficiency rather than simulating it: the player sees colours they can
			// tell apart.
			Renderer->SetColorVisionDeficiencyType(Deficiency, Severity, true, false);
		}
	}
	else if (Id == AccessibilityInterfaceScale)
	{
		GetMutableDefault<UUserInterfaceSettings>()->ApplicationScale = FMath::Clamp(GetValue(AccessibilityInterfaceScale, 1.f), 0.5f, 2.f) * BaseApplicationScale;
	}
	else if (Id == GameLanguage)
	{
		// A language given on the command line holds for the whole run, as it does at start.
		FString CommandLineCulture;
		if (!FindCommandLineCulture(CommandLineCulture))
		{
			const FString Language = GetString(GameLanguage, FString());
			SetCulture(Language.IsEmpty() ? GetSystemCultureName() : Language, false);
		}
	}
	else if (IsControlsId(Id))
	{
		ApplyToPlayers();
	}
	else if (IsConsoleId(Id))
	{
		ApplyConsoleSetting(Id);
	}
	else if (IsStyleId(Id))
	{
		ApplyStyleAccessibility();
	}
	// Any other id is read by whoever needs it, when it needs it.
}

void UTalmerSettingsSubsystem::ApplyVolumes(UWorld* World, bool bPushMix)
{
	using namespace TalmerSettingIds;
	if (!World)
	{
		return;
	}
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();

	USoundMix* Mix = Project->SoundMix.IsNull() ? nullptr : Project->SoundMix.LoadSynchronous();
	if (!Mix)
	{
		if (!RuntimeMix)
		{
			RuntimeMix = NewObject<USoundMix>(this, TEXT("TalmerVolumeMix"));
		}
		Mix = RuntimeMix;
	}

	const FAudioDeviceHandle Device = World->GetAudioDevice();
	if (Device)
	{
		Device->SetTransientMasterVolume(FMath::Clamp(GetValue(AudioMaster, 1.f), 0.f, 1.f));
	}

	bool bOverrideSet = false;
	auto SetChannel = [&](const TSoftObjectPtr<USoundClass>& SoundClass, FName Id)
	{
		USoundClass* Loaded = SoundClass.IsNull() ? nullptr : SoundClass.LoadSynchronous();
		if (!Loaded)
		{
			return;
		}
		UGameplayStatics::SetSoundMixClassOverride(World, Mix, Loaded, FMath::Clamp(GetValue(Id, 1.f), 0.f, 1.f), 1.f, 0.f, true);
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
			UGameplayStatics::SetSoundMixClassOverride(World, Mix, DefaultClass, FMath::Clamp(GetValue(AudioEffects, 1.f), 0.f, 1.f), 1.f, 0.f, false);
			bOverrideSet = true;
		}
	}

	if (bPushMix && bOverrideSet)
	{
		UGameplayStatics::PushSoundMixModifier(World, Mix);
	}
}

void UTalmerSettingsSubsystem::ApplyConsoleSetting(FName Id)
{
	using namespace TalmerSettingIds;
	float Stored = 0.f;
	const bool bStored = FindStoredValue(Id, Stored);
	const float Value = GetValue(Id, GetEngineDefault(Id));
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();

	if (Id == DisplayMotionBlur)
	{
		const FString Name = IConsoleManager::Get().FindConsoleVariable(MotionBlurAmountVariable) ? MotionBlurAmountVariable : MotionBlurQualityVariable;
		const FString Off = TEXT("0");
		SetConsoleVariable(Name, bStored && !IsSet(Value) ? &Off : nullptr);
	}
	else if (Id == DisplayAntiAliasingMethod)
	{
		const FString Method = FString::FromInt(FMath::RoundToInt(Value));
		SetConsoleVariable(AntiAliasingVariable, bStored ? &Method : nullptr);
	}
	else if (Id == DisplayHDR)
	{
		// Without a stored choice HDR stays as the engine has it.
		UGameUserSettings* UserSettings = GetEngineUserSettings();
		if (bStored && UserSettings && UserSettings->SupportsHDRDisplayOutput() && UserSettings->IsHDREnabled() != IsSet(Value))
		{
			UserSettings->EnableHDRDisplayOutput(IsSet(Value), HDRDisplayNits);
		}
	}
	else if (Id == DisplayUpscaler)
	{
		// One entry on, every other off; a variable listed by two entries takes the later one's text.
		const int32 Chosen = FMath::RoundToInt(Value);
		for (int32 Index = 0; Index < Project->Upscalers.Num(); ++Index)
		{
			const FString Text = Chosen == Index + 1 ? TEXT("1") : TEXT("0");
			for (const FString& Name : Project->Upscalers[Index].ConsoleVariables)
			{
				SetConsoleVariable(Name, bStored ? &Text : nullptr);
			}
		}
	}
	else if (Id == DisplayFrameGeneration)
	{
		const FString Text = IsSet(Value) ? TEXT("1") : TEXT("0");
		for (const FString& Name : Project->FrameGenerationVariables)
		{
			SetConsoleVariable(Name, bStored ? &Text : nullptr);
		}
	}
	else if (Id == AudioQuality)
	{
		// With nothing stored the value is the level found at start.
		if (UGameUserSettings* UserSettings = GetEngineUserSettings())
		{
			const int32 Level = FMath::RoundToInt(Value);
			if (Level != UserSettings->GetAudioQualityLevel())
			{
				UserSettings->SetAudioQualityLevel(Level);
			}
		}
	}
	// "Audio.OutputDevice" is kept and saved only: the engine offers no switch of the output device.
}

void UTalmerSettingsSubsystem::SetConsoleVariable(const FString& Name, const FString* Value)
{
	IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(*Name);
	if (!Variable)
	{
		return;
	}
	// Keyed by the variable's own name, so two spellings of one variable share one memory.
	const FString Key = Variable->GetName();
	FString Wanted;
	if (const FString* Recorded = EngineConsoleValues.Find(Key))
	{
		Wanted = Value ? *Value : *Recorded;
	}
	else
	{
		if (!Value)
		{
			// Never changed by the settings: the engine's value is in force already.
			return;
		}
		EngineConsoleValues.Add(Key, Variable->GetString());
		Wanted = *Value;
	}
	if (!Variable->GetString().Equals(Wanted, ESearchCase::IgnoreCase))
	{
		Variable->Set(*Wanted, ECVF_SetByCode);
	}
}

void UTalmerSettingsSubsystem::SetCulture(const FString& Culture, bool bSaveToConfig)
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

void UTalmerSettingsSubsystem::ApplyStyleAccessibility()
{
	TalmerUI::SetAccessibilityOptions(IsHighContrast(), GetTextScale(), GetSafeZone());
}

void UTalmerSettingsSubsystem::ApplyToPlayers()
{
	const UGameInstance* GameInstance = GetGameInstance();
	for (APlayerController* Controller : GetLocalControllers(GameInstance, GameInstance ? GameInstance->GetWorld() : nullptr))
	{
		ApplyToPlayerController(Controller);
	}
}

void UTalmerSettingsSubsystem::ApplyToPlayerController(APlayerController* Controller)
{
	using namespace TalmerSettingIds;
	UPlayerInput* Input = Controller ? Controller->PlayerInput.Get() : nullptr;
	if (!Input || !Save)
	{
		return;
	}

	// Enhanced-input overrides name a binding but carry no keys for the player's mappings.
	const bool bHasMappingOverride = Save->KeyOverrides.ContainsByPredicate([](const FTalmerKeyOverride& Override)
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
			TalmerInput::ApplyKeyOverrides(Input->ActionMappings, Input->AxisMappings, Save->KeyOverrides);
		}
		Input->ForceRebuildingKeyMaps(false);
	}

	const float Mouse = FMath::Clamp(GetValue(ControlsMouseSensitivity, 1.f), 0.05f, 5.f);
	const float Gamepad = FMath::Clamp(GetValue(ControlsGamepadSensitivity, 1.f), 0.05f, 5.f);
	const bool bInvertY = IsFlagSet(ControlsInvertLook);
	const bool bInvertX = IsFlagSet(ControlsInvertLookX);
	const float DeadZone = FMath::Clamp(GetValue(ControlsStickDeadZone, 0.2f), 0.f, 0.6f);
	TalmerInput::SetAxisProperties(Input, EKeys::MouseX, Mouse, bInvertX, DeadZone);
	TalmerInput::SetAxisProperties(Input, EKeys::MouseY, Mouse, bInvertY, DeadZone);
	TalmerInput::SetAxisProperties(Input, EKeys::Gamepad_RightX, Gamepad, bInvertX, DeadZone);
	TalmerInput::SetAxisProperties(Input, EKeys::Gamepad_RightY, Gamepad, bInvertY, DeadZone);
	TalmerInput::SetAxisProperties(Input, EKeys::Gamepad_LeftX, 1.f, false, DeadZone);
	TalmerInput::SetAxisProperties(Input, EKeys::Gamepad_LeftY, 1.f, false, DeadZone);

	Controller->bForceFeedbackEnabled = IsFlagSet(ControlsVibration);
}

bool UTalmerSettingsSubsystem::Tick(float DeltaTime)
{
	UGameInstance* GameInstance = GetGameInstance();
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

void TalmerInput::SetAxisProperties(UPlayerInput* Input, const FKey& Key, float Sensitivity, bool bInvert, float DeadZone)
{
	if (!Input)
	{
		return;
	}
	// A key without properties of its own starts from the engine's defaults.
	FInputAxisProperties Properties;
	Input->GetAxisProperties(Key, Properties);

	float ProjectSensitivity = 1.f;
	bool bProjectInvert = false;
	for (const FInputAxisConfigEntry& Entry : GetDefault<UInputSettings>()->AxisConfig)
	{
		if (Entry.AxisKeyName == Key.GetFName())
		{
			ProjectSensitivity = Entry.AxisProperties.Sensitivity;
			bProjectInvert = Entry.AxisProperties.bInvert;
			break;
		}
	}

	Properties.DeadZone = Key.IsGamepadKey() ? DeadZone : 0.f;
	Properties.Sensitivity = ProjectSensitivity * Sensitivity;
	Properties.bInvert = bInvert != bProjectInvert;
	Input->SetAxisProperties(Key, Properties);
}
