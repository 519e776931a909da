/*
 * Keeps a player's video, quality and audio choices and moves them between the settings file, one
 * settings object and the running engine. The engine object creates that settings object on first
 * request, which loads, validates and applies what was stored. Setters change members that wait
 * for an apply call, except those for HDR output and audio quality, which act at once. The video
 * mode also has a confirmed copy: a caller sets a mode, applies it, then either confirms it or
 * reverts and applies again. Saving is a separate last step, so a change that is applied but not
 * saved is gone after a restart.
 */
#include "GameFramework/GameUserSettings.h"

#include "AudioDevice.h"
#include "Engine/DisplayModel.h"
#include "Engine/Engine.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Parse.h"
#include "Sound/AudioSettings.h"
#include "Templates/Casts.h"
#include "UObject/ObjectConfig.h"
#include "UObject/PropertyText.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

DEFINE_LOG_CATEGORY_STATIC(LogGameUserSettings, Log, All);

namespace
{
	// Accepts digits only, with blanks around them allowed: " 12 " passes, while "-1", "1.0" and
	// an empty text fail. LoadSettings uses it to tell a damaged version entry from a readable
	// one.
	bool IsUnsignedNumber(const FString& Text)
	{
		const FString Trimmed = Text.TrimStartAndEnd();
		if (Trimmed.IsEmpty())
		{
			return false;
		}
		for (TCHAR C : Trimmed.GetStd())
		{
			if (C < '0' || C > '9')
			{
				return false;
			}
		}
		return true;
	}

	// Both limits are inclusive, so 16384 passes and 16385 fails. A negative size that was cast to
	// uint32 fails as well, since -1 becomes 4294967295.
	bool IsUsableSize(uint32 X, uint32 Y)
	{
		return X > 0 && Y > 0 && X <= 16384 && Y <= 16384;
	}
}

UGameUserSettings::UGameUserSettings()
{
	// Taking the defaults asks the display model for the desktop size and window mode, so the
	// model must be usable before an object of this class is built.
	SetToDefaults();
}

UGameUserSettings* UEngine::GetGameUserSettings()
{
	if (GameUserSettings == nullptr)
	{
		// The member stays null until CreateForEngine returns. Code that runs inside the load or
		// the first apply must not call this getter, or it would start a second creation.
		GameUserSettings = UGameUserSettings::CreateForEngine(this);
	}
	return Cast<UGameUserSettings>(GameUserSettings);
}

const UGameUserSettings* UEngine::GetGameUserSettings() const
{
	// The const is cast away because even a read may have to create the object first.
	return const_cast<UEngine*>(this)->GetGameUserSettings();
}

UGameUserSettings* UGameUserSettings::GetGameUserSettings()
{
	return GEngine ? GEngine->GetGameUserSettings() : nullptr;
}

UGameUserSettings* UGameUserSettings::CreateForEngine(UObject* Outer)
{
	UGameUserSettings* Settings = NewObject<UGameUserSettings>(Outer);
	// The forced load also validates, so the apply calls below work with sizes and levels already
	// brought into range.
	Settings->LoadSettings(true);
	// A starting game shows what was stored; only an explicit apply writes the file.
	Settings->ApplyResolutionSettings(true);
	Settings->ApplyNonResolutionSettings();
	return Settings;
}

// Sets the working and the confirmed video mode to the same values, so a revert right after a
// reset stays at the defaults. Version is left alone; callers that reset because of a version set
// it themselves.
void UGameUserSettings::SetToDefaults()
{
	const FIntPoint Default = GetDefaultResolution();
	ResolutionSizeX = LastUserConfirmedResolutionSizeX = (uint32)Default.X;
	ResolutionSizeY = LastUserConfirmedResolutionSizeY = (uint32)Default.Y;
	FullscreenMode = LastConfirmedFullscreenMode = (int32)GetDefaultWindowMode();
	bUseVSync = false;
	FrameRateLimit = 0.0f;
	AudioQualityLevel = 0;
	LastCPUBenchmarkResult = -1.0f;
	LastGPUBenchmarkResult = -1.0f;
	bUseHDRDisplayOutput = false;
	HDRDisplayOutputNits = 1000;
	ScalabilityQuality.SetDefaults();
}

FIntPoint UGameUserSettings::GetDefaultResolution()
{
	return FDisplayModel::Get().GetDesktopResolution();
}

// Repairs whatever the file held, in an order that matters: the version check may replace
// everything, the working size is fixed next, and the confirmed size then falls back to that fixed
// size. Besides the members it touches the audio device, through SetAudioQualityLevel.
void UGameUserSettings::ValidateSettings()
{
	// Any difference counts, a newer version as much as an older one. The reset covers the
	// scalability levels too, which is why LoadSettings reads them before it calls this method.
	if (Version != CurrentVersion)
	{
		SetToDefaults();
		Version = CurrentVersion;
	}
	if (!IsUsableSize(ResolutionSizeX, ResolutionSizeY))
	{
		// Both sides go together: a kept side with a replaced one would be a size nobody chose.
		const FIntPoint Desktop = GetDesktopResolution();
		UE_LOG(LogGameUserSettings, Warning, TEXT("Stored resolution %ux%u is out of range (1 to 16384 each side); using the desktop's %dx%d"), ResolutionSizeX, ResolutionSizeY, Desktop.X, Desktop.Y);
		ResolutionSizeX = (uint32)Desktop.X;
		ResolutionSizeY = (uint32)Desktop.Y;
	}
	if (!IsUsableSize(LastUserConfirmedResolutionSizeX, LastUserConfirmedResolutionSizeY))
	{
		UE_LOG(LogGameUserSettings, Warning, TEXT("Stored confirmed resolution %ux%u is out of range; using %ux%u"), LastUserConfirmedResolutionSizeX, LastUserConfirmedResolutionSizeY, ResolutionSizeX, ResolutionSizeY);
		// Uses the size repaired above, not the stored one. With a stored size of 0x1080 and a
		// desktop of 2560x1440, an unusable confirmed size also ends as 2560x1440.
		LastUserConfirmedResolutionSizeX = ResolutionSizeX;
		LastUserConfirmedResolutionSizeY = ResolutionSizeY;
	}
	FullscreenMode = (int32)EWindowMode::ConvertIntToWindowMode(FullscreenMode);
	LastConfirmedFullscreenMode = (int32)EWindowMode::ConvertIntToWindowMode(LastConfirmedFullscreenMode);
	// A negative limit becomes 0, the same floor that SetFrameRateLimit keeps.
	FrameRateLimit = FMath::Max(0.0f, FrameRateLimit);
	SetAudioQualityLevel(AudioQualityLevel);
}

// Reads the stored values over the present members, then validates. With bForceReload the members
// go back to defaults first, so an entry the file lacks ends as a default; without it such an
// entry keeps the value the object had.
void UGameUserSettings::LoadSettings(bool bForceReload)
{
	if (bForceReload)
	{
		SetToDefaults();
		// Clears the version the object already carried, so that only one read from the file can
		// pass the check in ValidateSettings.
		Version = 0;
	}
	const FString Section = FObjectConfig::GetConfigSectionName(GetClass());
	FString StoredVersion;
	// A missing entry makes GetString return false and takes the ordinary path below; only an
	// entry that is present but not numeric takes this branch.
	if (GConfig->GetString(*Section, TEXT("Version"), StoredVersion, GGameUserSettingsIni) && !IsUnsignedNumber(StoredVersion))
	{
		// Without a version nothing stored can be trusted to mean what it meant; the validation
		// below resets the display settings. The rest is read as usual, the version left out so
		// the damage is reported once, with what it costs.
		UE_LOG(LogGameUserSettings, Warning, TEXT("%s: Version '%s' is not a number; every display setting goes back to its default"), *GGameUserSettingsIni, *StoredVersion);
		for (const FProperty* Property : GetClass()->GetAllProperties())
		{
			if (Property->HasAnyPropertyFlags(CPF_Config) && Property->GetFName() != FName(TEXT("Version")))
			{
				FObjectConfig::LoadProperty(Property, this, Section, GGameUserSettingsIni);
			}
		}
		// Makes the version check in ValidateSettings fail, which does the actual reset. This
		// relies on CurrentVersion being something other than 0.
		Version = 0;
	}
	else
	{
		LoadConfig();
	}
	Scalability::LoadState(GGameUserSettingsIni, ScalabilityQuality);
	// Must stay last: it has to see both the config properties and the scalability levels in order
	// to repair or reset them.
	ValidateSettings();
}

void UGameUserSettings::SaveSettings()
{
	// Stamped before the loop below exports the properties, so the file carries the current
	// version and the next load keeps its values.
	Version = CurrentVersion;
	Scalability::SaveState(GGameUserSettingsIni, ScalabilityQuality);
	// Every value is written, defaults too: the file is the player's whole choice, and a value
	// left out would follow whatever the defaults become.
	const FString Section = FObjectConfig::GetConfigSectionName(GetClass());
	for (const FProperty* Property : GetClass()->GetAllProperties())
	{
		if (Property->HasAnyPropertyFlags(CPF_Config))
		{
			GConfig->SetString(*Section, *Property->GetName(), FPropertyText::ExportText_InContainer(Property, this), GGameUserSettingsIni);
		}
	}
	// SetString changes the config held in memory; the flush is what brings it to disk.
	GConfig->Flush(false, GGameUserSettingsIni);
}

// Command-line overrides reach the display only, not the members, so the save that follows stores
// the player's own choice.
void UGameUserSettings::ApplySettings(bool bCheckForCommandLineOverrides)
{
	ApplyResolutionSettings(bCheckForCommandLineOverrides);
	ApplyNonResolutionSettings();
	SaveSettings();
}

// Works on local copies, so an override lasts for this call only. With 1920x1080 stored and
// ResX=1280 on the command line, the display gets 1280x1080 while the members still say 1920x1080.
void UGameUserSettings::ApplyResolutionSettings(bool bCheckForCommandLineOverrides)
{
	FIntPoint Resolution = GetScreenResolution();
	EWindowMode::Type Mode = GetFullscreenMode();
	if (bCheckForCommandLineOverrides)
	{
		const TCHAR* CommandLine = FCommandLine::Get();
		int32 Value = 0;
		// Each side is overridden on its own, and a value of 0 or less is ignored, which keeps the
		// stored side.
		if (FParse::Value(CommandLine, TEXT("ResX="), Value) && Value > 0)
		{
			Resolution.X = Value;
		}
		if (FParse::Value(CommandLine, TEXT("ResY="), Value) && Value > 0)
		{
			Resolution.Y = Value;
		}
		// Fullscreen wins when both switches are given; with neither, the stored mode is used.
		if (FParse::Param(CommandLine, TEXT("Fullscreen")))
		{
			Mode = EWindowMode::Fullscreen;
		}
		else if (FParse::Param(CommandLine, TEXT("Windowed")))
		{
			Mode = EWindowMode::Windowed;
		}
	}
	FDisplayModel::Get().ApplyVideoMode(Resolution, Mode);
}

// Pushes everything but size and window mode to the engine and saves nothing. Audio goes through
// its setter, which clamps the level again before using it.
void UGameUserSettings::ApplyNonResolutionSettings()
{
	FDisplayModel& Display = FDisplayModel::Get();
	Display.SetVSyncEnabled(bUseVSync);
	Display.SetFrameRateLimit(FrameRateLimit);
	Display.SetHDREnabled(bUseHDRDisplayOutput, HDRDisplayOutputNits);
	Scalability::SetQualityLevels(ScalabilityQuality);
	SetAudioQualityLevel(AudioQualityLevel);
}

// Makes the working mode the one RevertVideoMode returns to. Call it once the player has accepted
// the applied mode; it changes members only, so SaveSettings must follow if the choice is to last.
void UGameUserSettings::ConfirmVideoMode()
{
	LastConfirmedFullscreenMode = FullscreenMode;
	LastUserConfirmedResolutionSizeX = ResolutionSizeX;
	LastUserConfirmedResolutionSizeY = ResolutionSizeY;
}

// Restores the members only. The screen keeps the rejected mode until ApplyResolutionSettings is
// called.
void UGameUserSettings::RevertVideoMode()
{
	FullscreenMode = LastConfirmedFullscreenMode;
	ResolutionSizeX = LastUserConfirmedResolutionSizeX;
	ResolutionSizeY = LastUserConfirmedResolutionSizeY;
}

// Drops pending changes by reading back what the engine is using now. HDR and audio quality are
// not read back; their setters do not leave a change waiting.
void UGameUserSettings::ResetToCurrentSettings()
{
	const FDisplayModel& Display = FDisplayModel::Get();
	FullscreenMode = (int32)Display.GetCurrentWindowMode();
	// In windowed fullscreen the requested size never reaches the screen; keep the choice.
	if (Display.GetCurrentWindowMode() != EWindowMode::WindowedFullscreen)
	{
		ResolutionSizeX = (uint32)Display.GetCurrentResolution().X;
		ResolutionSizeY = (uint32)Display.GetCurrentResolution().Y;
	}
	bUseVSync = Display.IsVSyncEnabled();
	FrameRateLimit = Display.GetFrameRateLimit();
	ScalabilityQuality = Scalability::GetQualityLevels();
}

bool UGameUserSettings::IsScreenResolutionDirty() const
{
	const FDisplayModel& Display = FDisplayModel::Get();
	// Windowed fullscreen is compared with the desktop size, not the chosen one. With 1280x720
	// chosen on a 1920x1080 desktop, a screen running at 1920x1080 is not dirty.
	if (GetFullscreenMode() == EWindowMode::WindowedFullscreen)
	{
		return Display.GetCurrentResolution() != Display.GetDesktopResolution();
	}
	return GetScreenResolution() != Display.GetCurrentResolution();
}

bool UGameUserSettings::IsFullscreenModeDirty() const
{
	return GetFullscreenMode() != FDisplayModel::Get().GetCurrentWindowMode();
}

bool UGameUserSettings::IsVSyncDirty() const
{
	return bUseVSync != FDisplayModel::Get().IsVSyncEnabled();
}

bool UGameUserSettings::IsDirty() const
{
	// The frame rate limits are compared exactly, so this depends on the display model returning
	// the same float it was given.
	return IsScreenResolutionDirty() || IsFullscreenModeDirty() || IsVSyncDirty() || FrameRateLimit != FDisplayModel::Get().GetFrameRateLimit() || ScalabilityQuality != Scalability::GetQualityLevels();
}

void UGameUserSettings::SetScreenResolution(FIntPoint Resolution)
{
	// Stops a negative side from wrapping to a huge unsigned number. The upper limit is not
	// checked here but at the next load, where a side of 0 or above 16384 replaces the whole size.
	ResolutionSizeX = (uint32)FMath::Max(0, Resolution.X);
	ResolutionSizeY = (uint32)FMath::Max(0, Resolution.Y);
}

FIntPoint UGameUserSettings::GetScreenResolution() const
{
	return FIntPoint((int32)ResolutionSizeX, (int32)ResolutionSizeY);
}

FIntPoint UGameUserSettings::GetLastConfirmedScreenResolution() const
{
	return FIntPoint((int32)LastUserConfirmedResolutionSizeX, (int32)LastUserConfirmedResolutionSizeY);
}

FIntPoint UGameUserSettings::GetDesktopResolution() const
{
	return FDisplayModel::Get().GetDesktopResolution();
}

void UGameUserSettings::SetFullscreenMode(EWindowMode::Type InFullscreenMode)
{
	FullscreenMode = (int32)EWindowMode::ConvertIntToWindowMode((int32)InFullscreenMode);
}

EWindowMode::Type UGameUserSettings::GetFullscreenMode() const
{
	return EWindowMode::ConvertIntToWindowMode(FullscreenMode);
}

EWindowMode::Type UGameUserSettings::GetLastConfirmedFullscreenMode() const
{
	return EWindowMode::ConvertIntToWindowMode(LastConfirmedFullscreenMode);
}

void UGameUserSettings::SetVSyncEnabled(bool bEnable)
{
	bUseVSync = bEnable;
}

bool UGameUserSettings::IsVSyncEnabled() const
{
	return bUseVSync;
}

void UGameUserSettings::SetFrameRateLimit(float NewLimit)
{
	FrameRateLimit = FMath::Max(0.0f, NewLimit);
}

float UGameUserSettings::GetFrameRateLimit() const
{
	return FrameRateLimit;
}

void UGameUserSettings::SetResolutionScaleValueEx(float NewScaleValue)
{
	ScalabilityQuality.ResolutionQuality = Scalability::ClampResolutionScale(NewScaleValue);
}

// Maps 0 to 1 onto the allowed scale range. With a range of 50 to 100, 0.5 gives 75, and 1.5 is
// first cut to 1 and gives 100.
void UGameUserSettings::SetResolutionScaleNormalized(float NewScaleNormalized)
{
	float Min = 0.0f, Max = 0.0f;
	Scalability::GetResolutionScaleRange(Min, Max);
	const float Normalized = FMath::Clamp(NewScaleNormalized, 0.0f, 1.0f);
	SetResolutionScaleValueEx(Min + (Max - Min) * Normalized);
}

void UGameUserSettings::GetResolutionScaleInformationEx(float& CurrentScaleNormalized, float& CurrentScaleValue, float& MinScaleValue, float& MaxScaleValue) const
{
	Scalability::GetResolutionScaleRange(MinScaleValue, MaxScaleValue);
	CurrentScaleValue = ScalabilityQuality.ResolutionQuality;
	CurrentScaleNormalized = GetResolutionScaleNormalized();
}

float UGameUserSettings::GetResolutionScaleNormalized() const
{
	float Min = 0.0f, Max = 0.0f;
	Scalability::GetResolutionScaleRange(Min, Max);
	// An empty range has one scale only, and that one is the full scale.
	if (Max <= Min)
	{
		return 1.0f;
	}
	// The inverse of SetResolutionScaleNormalized: in a range of 50 to 100, a scale of 75 gives
	// 0.5. The check above keeps the divisor positive, and the clamp holds a scale outside the
	// range to 0 or 1.
	return FMath::Clamp((ScalabilityQuality.ResolutionQuality - Min) / (Max - Min), 0.0f, 1.0f);
}

void UGameUserSettings::SetOverallScalabilityLevel(int32 Value)
{
	ScalabilityQuality.SetFromSingleQualityLevel(Value);
}

int32 UGameUserSettings::GetOverallScalabilityLevel() const
{
	return ScalabilityQuality.GetSingleQualityLevel();
}

// Clamps the level but not the index, so callers must pass a group that exists. The new level
// shows only after ApplyNonResolutionSettings.
void UGameUserSettings::SetGroupQuality(int32 GroupIndex, int32 Value)
{
	ScalabilityQuality.GroupLevel(GroupIndex) = FMath::Clamp(Value, 0, Scalability::NumQualityLevels - 1);
}

// This setter and the seven like it below write by group index, while the getters read named
// fields. The indices 0 to 7 must therefore match the order GroupLevel uses, or a getter would not
// return what its setter stored.
void UGameUserSettings::SetViewDistanceQuality(int32 Value)
{
	SetGroupQuality(0, Value);
}
int32 UGameUserSettings::GetViewDistanceQuality() const
{
	return ScalabilityQuality.ViewDistanceQuality;
}
void UGameUserSettings::SetAntiAliasingQuality(int32 Value)
{
	SetGroupQuality(1, Value);
}
int32 UGameUserSettings::GetAntiAliasingQuality() const
{
	return ScalabilityQuality.AntiAliasingQuality;
}
void UGameUserSettings::SetShadowQuality(int32 Value)
{
	SetGroupQuality(2, Value);
}
int32 UGameUserSettings::GetShadowQuality() const
{
	return ScalabilityQuality.ShadowQuality;
}
void UGameUserSettings::SetPostProcessingQuality(int32 Value)
{
	SetGroupQuality(3, Value);
}
int32 UGameUserSettings::GetPostProcessingQuality() const
{
	return ScalabilityQuality.PostProcessQuality;
}
void UGameUserSettings::SetTextureQuality(int32 Value)
{
	SetGroupQuality(4, Value);
}
int32 UGameUserSettings::GetTextureQuality() const
{
	return ScalabilityQuality.TextureQuality;
}
void UGameUserSettings::SetVisualEffectQuality(int32 Value)
{
	SetGroupQuality(5, Value);
}
int32 UGameUserSettings::GetVisualEffectQuality() const
{
	return ScalabilityQuality.EffectsQuality;
}
void UGameUserSettings::SetFoliageQuality(int32 Value)
{
	SetGroupQuality(6, Value);
}
int32 UGameUserSettings::GetFoliageQuality() const
{
	return ScalabilityQuality.FoliageQuality;
}
void UGameUserSettings::SetShadingQuality(int32 Value)
{
	SetGroupQuality(7, Value);
}
int32 UGameUserSettings::GetShadingQuality() const
{
	return ScalabilityQuality.ShadingQuality;
}

// Replaces all the scalability levels, the player's own choices included, with the measured ones.
// Nothing is applied or saved until ApplyHardwareBenchmarkResults.
void UGameUserSettings::RunHardwareBenchmark(int32 WorkScale, float CPUMultiplier, float GPUMultiplier)
{
	// The floor of 1 comes before the cast, since a negative work scale would otherwise turn into
	// an enormous unsigned one.
	const Scalability::FQualityLevels Measured = Scalability::BenchmarkQualityLevels((uint32)FMath::Max(1, WorkScale), CPUMultiplier, GPUMultiplier);
	ScalabilityQuality = Measured;
	LastCPUBenchmarkResult = Measured.CPUBenchmarkResults;
	LastGPUBenchmarkResult = Measured.GPUBenchmarkResults;
}

// Leaves the video mode on screen alone, as a benchmark changes quality levels and not the
// resolution.
void UGameUserSettings::ApplyHardwareBenchmarkResults()
{
	ApplyNonResolutionSettings();
	SaveSettings();
}

bool UGameUserSettings::SupportsHDRDisplayOutput() const
{
	return FDisplayModel::Get().IsHDRSupported();
}

void UGameUserSettings::EnableHDRDisplayOutput(bool bEnable, int32 DisplayNits)
{
	// The request is combined with what the display supports, so IsHDREnabled returns false after
	// a request the display cannot meet. The brightness is kept either way.
	bUseHDRDisplayOutput = bEnable && SupportsHDRDisplayOutput();
	HDRDisplayOutputNits = DisplayNits;
	FDisplayModel::Get().SetHDREnabled(bUseHDRDisplayOutput, HDRDisplayOutputNits);
}

bool UGameUserSettings::IsHDREnabled() const
{
	return bUseHDRDisplayOutput;
}

// Reports the display's present state, not the stored setting, and gives 0 while HDR is off.
int32 UGameUserSettings::GetCurrentHDRDisplayNits() const
{
	return FDisplayModel::Get().IsHDREnabled() ? FDisplayModel::Get().GetHDRDisplayNits() : 0;
}

void UGameUserSettings::SetAudioQualityLevel(int32 QualityLevel)
{
	const UAudioSettings* AudioSettings = GetDefault<UAudioSettings>();
	// With three levels the highest index is 2, so 5 becomes 2 and -1 becomes 0. The inner Max
	// keeps the upper bound at 0 when no levels are configured, where the count minus one would be
	// -1.
	AudioQualityLevel = FMath::Clamp(QualityLevel, 0, FMath::Max(0, AudioSettings->QualityLevels.Num() - 1));
	// Takes effect at once, and loading reaches this line through ValidateSettings, so the main
	// audio device must exist before settings are first loaded.
	FAudioDeviceManager::Get().GetMainAudioDevice()->SetMaxChannels(AudioSettings->GetQualityLevelSettings(AudioQualityLevel).MaxChannels);
}
