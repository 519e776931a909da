/*
 * Keeps a player's settings as numbers and strings under named ids in a save record, and answers
 * what each one currently is. A number is looked up in the record first, then among the built-in
 * defaults, and only then falls back to the caller's own default. Writes go to the record, are
 * applied, and are then broadcast, so listeners that read back see the new state. The typed
 * getters sit on top of that lookup and limit or translate the raw number for their users.
 * Initialize has to run first, because until a record exists writes are dropped and reads see only
 * defaults.
 */
#include "Settings/TalmerSettingsSubsystem.h"

#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "GameFramework/GameUserSettings.h"
#include "HAL/IConsoleManager.h"
#include "Settings/TalmerUserSettingsSave.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"

namespace
{
	// Names the live console variable and is also the key into EngineConsoleValues, so both
	// lookups in GetEngineDefault must keep using this one string.
	const TCHAR* const AntiAliasingVariable = TEXT("r.DefaultFeature.AntiAliasing");
	// The engine's own default method when it has no such variable at all.
	constexpr float FallbackAntiAliasingMethod = 2.f;

	// Built on first use (a function-local static, so also safe if two threads ask first) and never
	// changed afterwards. "Controls.ButtonPrompts" is not here: it follows the style.
	const TMap<FName, float>& GetBuiltInDefaults()
	{
		static const TMap<FName, float> Defaults = []
		{
			using namespace TalmerSettingIds;
			// An entry here overrides the default a caller passes to GetValue, so a number changed
			// here takes effect even where a getter names another one. Flags are held as 0 or 1.
			// The anti-aliasing method and audio quality have no entry because GetEngineDefault
			// works them out at run time.
			TMap<FName, float> Table;
			Table.Add(DisplayBrightness, 0.5f);
			Table.Add(DisplayMotionBlur, 1.f);
			Table.Add(DisplayHDR, 0.f);
			Table.Add(DisplayUpscaler, 0.f);
			Table.Add(DisplayFrameGeneration, 0.f);
			Table.Add(AudioMaster, 1.f);
			Table.Add(AudioMusic, 0.8f);
			Table.Add(AudioEffects, 1.f);
			Table.Add(AudioDialogue, 1.f);
			Table.Add(AudioInterface, 0.8f);
			Table.Add(ControlsMouseSensitivity, 1.f);
			Table.Add(ControlsGamepadSensitivity, 1.f);
			Table.Add(ControlsInvertLook, 0.f);
			Table.Add(ControlsInvertLookX, 0.f);
			Table.Add(ControlsStickDeadZone, 0.2f);
			Table.Add(ControlsVibration, 1.f);
			Table.Add(ControlsToggleMode, 0.f);
			Table.Add(AccessibilitySubtitles, 1.f);
			Table.Add(AccessibilitySubtitleSize, 1.f);
			Table.Add(AccessibilitySubtitleBackground, 0.6f);
			Table.Add(AccessibilitySpeakerNames, 1.f);
			Table.Add(AccessibilitySpeakerColors, 1.f);
			Table.Add(AccessibilityColorVision, 0.f);
			Table.Add(AccessibilityColorVisionStrength, 1.f);
			Table.Add(AccessibilityInterfaceScale, 1.f);
			Table.Add(AccessibilityTextSize, 0.f);
			Table.Add(AccessibilityHighContrast, 0.f);
			Table.Add(AccessibilitySafeZone, 1.f);
			Table.Add(AccessibilityCameraShake, 1.f);
			Table.Add(AccessibilityReduceMotion, 0.f);
			Table.Add(AccessibilityHoldToConfirm, 0.f);
			Table.Add(GameDifficulty, 1.f);
			Table.Add(GameFieldOfView, 90.f);
			Table.Add(GameShowHUD, 1.f);
			Table.Add(GameShowCrosshair, 1.f);
			Table.Add(GameShowHints, 1.f);
			Table.Add(ProfileIcon, 0.f);
			Table.Add(SetupDone, 0.f);
			Table.Add(WarningSeen, 0.f);
			return Table;
		}();
		return Defaults;
	}
}

// The scale and the audio quality are placeholders until Initialize reads the real ones; the audio
// quality stays 0 if the engine has no user settings object.
UTalmerSettingsSubsystem::UTalmerSettingsSubsystem()
	: bEditing(false), bDisplayChangeAwaiting(false), BaseApplicationScale(1.f), bRestartRequired(false), StartAudioQuality(0.f)
{
}

UTalmerSettingsSubsystem* UTalmerSettingsSubsystem::Get(UObject* WorldContext)
{
	if (!WorldContext)
	{
		return nullptr;
	}
	if (GEngine)
	{
		// ReturnNull makes an object without a world a quiet miss, so the lookup can go on to the
		// cast below.
		if (UWorld* World = GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull))
		{
			if (UGameInstance* GameInstance = World->GetGameInstance())
			{
				return GameInstance->GetSubsystem<UTalmerSettingsSubsystem>();
			}
		}
	}
	// A game instance passed as the context can answer for itself even when no world led to one.
	if (UGameInstance* GameInstance = Cast<UGameInstance>(WorldContext))
	{
		return GameInstance->GetSubsystem<UTalmerSettingsSubsystem>();
	}
	return nullptr;
}

void UTalmerSettingsSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);

	// Both starting values are taken before any player setting is loaded or applied, otherwise
	// they could pick up the player's choices instead of the state the game started with.
	BaseApplicationScale = GetDefault<UUserInterfaceSettings>()->ApplicationScale;
	UGameUserSettings* UserSettings = GEngine ? GEngine->GetGameUserSettings() : nullptr;
	if (UserSettings)
	{
		StartAudioQuality = (float)UserSettings->GetAudioQualityLevel();
	}

	// Reads and writes always have a record to go to from here on.
	LoadSettings();

	// The engine's own settings first (resolution is in force since the engine started), then ours
	// over them: everything takes effect before any screen exists. Volumes wait for the first world.
	if (UserSettings)
	{
		UserSettings->ApplyNonResolutionSettings();
	}
	ApplyAllSettings();

	// The core ticker is not owned by this object and may call after it is gone, so the lambda
	// holds a weak pointer. Returning false then removes the ticker. The interval is 0.2 seconds,
	// about five calls a second.
	TWeakObjectPtr<UTalmerSettingsSubsystem> WeakThis(this);
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("TalmerSettings"), 0.2f,
														[WeakThis](float DeltaTime)
														{
															UTalmerSettingsSubsystem* Settings = WeakThis.Get();
															return Settings ? Settings->Tick(DeltaTime) : false;
														});
}

// A stored number that is infinite or not a number counts as missing, which lets the defaults take
// over from a damaged record. OutValue is left untouched on failure.
bool UTalmerSettingsSubsystem::FindStoredValue(FName Id, float& OutValue) const
{
	if (!Save)
	{
		return false;
	}
	const float* Stored = Save->Values.Find(Id);
	if (!Stored || !FMath::IsFinite(*Stored))
	{
		return false;
	}
	OutValue = *Stored;
	return true;
}

// With nothing stored, asking for AudioMusic with a default of 1 still gives 0.8, because the
// built-in table comes before the argument.
float UTalmerSettingsSubsystem::GetValue(FName Id, float Default) const
{
	float Value = 0.f;
	if (FindStoredValue(Id, Value) || FindBuiltInDefault(Id, Value))
	{
		return Value;
	}
	return Default;
}

void UTalmerSettingsSubsystem::SetValue(FName Id, float Value)
{
	if (!Save || Id.IsNone())
	{
		return;
	}
	// Add replaces an earlier value for the same id. The number is stored as given; range limits
	// belong to the getters.
	Save->Values.Add(Id, Value);
	ApplySetting(Id);
	OnSettingChanged.Broadcast(Id);
}

FString UTalmerSettingsSubsystem::GetString(FName Id, const FString& Default) const
{
	if (Save)
	{
		if (const FString* Stored = Save->Strings.Find(Id))
		{
			return *Stored;
		}
	}
	return Default;
}

void UTalmerSettingsSubsystem::SetString(FName Id, const FString& Value)
{
	if (!Save || Id.IsNone())
	{
		return;
	}
	Save->Strings.Add(Id, Value);
	ApplySetting(Id);
	OnSettingChanged.Broadcast(Id);
}

// Built-in defaults do not count, so this tells a player's stored choice from a fallback. A string
// counts as soon as its key exists, even if it is empty.
bool UTalmerSettingsSubsystem::HasValue(FName Id) const
{
	float Unused = 0.f;
	return Save && (Save->Strings.Contains(Id) || FindStoredValue(Id, Unused));
}

void UTalmerSettingsSubsystem::ClearValue(FName Id)
{
	if (!Save || Id.IsNone())
	{
		return;
	}
	// Numbers and strings live in separate tables and the caller gives only an id, so both are
	// cleared. GetValue then returns the default again, and the broadcast goes out even if nothing
	// was stored.
	Save->Values.Remove(Id);
	Save->Strings.Remove(Id);
	ApplySetting(Id);
	OnSettingChanged.Broadcast(Id);
}

bool UTalmerSettingsSubsystem::FindBuiltInDefault(FName Id, float& OutValue)
{
	if (Id == TalmerSettingIds::ControlsButtonPrompts)
	{
		// Looked up on every call, so the default follows the current style. PlayStation is 1 and
		// everything else, including no style at all, is 0, the same coding GetGamepadStyle reads
		// back.
		const UTalmerStyle* Style = TalmerUI::GetStyle();
		const ETalmerGamepadStyle Preferred = Style ? Style->DefaultGamepadStyle : ETalmerGamepadStyle::Xbox;
		OutValue = Preferred == ETalmerGamepadStyle::PlayStation ? 1.f : 0.f;
		return true;
	}
	if (const float* Default = GetBuiltInDefaults().Find(Id))
	{
		OutValue = *Default;
		return true;
	}
	return false;
}

float UTalmerSettingsSubsystem::GetEngineDefault(FName Id) const
{
	if (Id == TalmerSettingIds::DisplayAntiAliasingMethod)
	{
		// The recorded text wins over the live variable, which may have been changed since it was
		// recorded.
		if (const FString* Recorded = EngineConsoleValues.Find(AntiAliasingVariable))
		{
			const float Method = FCString::Atof(**Recorded);
			if (FMath::IsFinite(Method))
			{
				return Method;
			}
		}
		if (const IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(AntiAliasingVariable))
		{
			return (float)Variable->GetInt();
		}
		return FallbackAntiAliasingMethod;
	}
	if (Id == TalmerSettingIds::AudioQuality)
	{
		return StartAudioQuality;
	}
	float Value = 0.f;
	// Ignores what the player has stored; an id without a built-in default gives 0.
	return FindBuiltInDefault(Id, Value) ? Value : 0.f;
}

bool UTalmerSettingsSubsystem::IsFlagSet(FName Id) const
{
	return IsSet(GetValue(Id, 0.f));
}

// The comparisons below are written so that a value that is not a number lands on the safe end of
// the range; GetValue never returns one for these ids, but a reader must not depend on that.

float UTalmerSettingsSubsystem::GetCameraShakeScale() const
{
	const float Value = GetValue(TalmerSettingIds::AccessibilityCameraShake, 1.f);
	return Value >= 0.f ? FMath::Min(Value, 1.f) : 0.f;
}

ETalmerGamepadStyle UTalmerSettingsSubsystem::GetGamepadStyle() const
{
	return IsFlagSet(TalmerSettingIds::ControlsButtonPrompts) ? ETalmerGamepadStyle::PlayStation : ETalmerGamepadStyle::Xbox;
}

float UTalmerSettingsSubsystem::GetSafeZone() const
{
	const float Value = GetValue(TalmerSettingIds::AccessibilitySafeZone, 1.f);
	// Kept between 0.8 and 1, so a stored 0.5 becomes 0.8 and the padding never exceeds a tenth of
	// the viewport on each side.
	return Value >= 0.8f ? FMath::Min(Value, 1.f) : 0.8f;
}

FMargin UTalmerSettingsSubsystem::GetSafeZonePadding(FVector2D ViewportSize) const
{
	// The part left outside the safe zone is split between two opposite edges. At 0.9 on a 1920 by
	// 1080 viewport the share is 0.05, giving 96 left and right and 54 top and bottom.
	const float Share = (1.f - GetSafeZone()) * 0.5f;
	const float Horizontal = ViewportSize.X * Share;
	const float Vertical = ViewportSize.Y * Share;
	return FMargin(Horizontal, Vertical, Horizontal, Vertical);
}

float UTalmerSettingsSubsystem::GetStickDeadZone() const
{
	const float Value = GetValue(TalmerSettingIds::ControlsStickDeadZone, 0.2f);
	// Kept between 0 and 0.6, so a stored 0.9 cannot swallow most of the stick's travel.
	return Value >= 0.f ? FMath::Min(Value, 0.6f) : 0.f;
}

float UTalmerSettingsSubsystem::GetTextScale() const
{
	// Rounding saturates, so a huge stored size is the largest text rather than a wrapped-around
	// negative one.
	const int32 Size = FMath::RoundToInt(GetValue(TalmerSettingIds::AccessibilityTextSize, 0.f));
	// Only three sizes exist: 0 and below give 1, 1 gives 1.15, and 2 or more gives 1.3. A stored
	// 1.4 rounds to 1 and so gives 1.15.
	if (Size <= 0)
	{
		return 1.f;
	}
	return Size == 1 ? 1.15f : 1.3f;
}

bool UTalmerSettingsSubsystem::IsHighContrast() const
{
	return IsFlagSet(TalmerSettingIds::AccessibilityHighContrast);
}

bool UTalmerSettingsSubsystem::IsHoldToConfirm() const
{
	return IsFlagSet(TalmerSettingIds::AccessibilityHoldToConfirm);
}

bool UTalmerSettingsSubsystem::IsReduceMotion() const
{
	return IsFlagSet(TalmerSettingIds::AccessibilityReduceMotion);
}

bool UTalmerSettingsSubsystem::IsToggleMode() const
{
	return IsFlagSet(TalmerSettingIds::ControlsToggleMode);
}

// The HUD flag is the master switch: while it is off, the crosshair and hints are hidden whatever
// their own flags say.
bool UTalmerSettingsSubsystem::IsHUDElementVisible(ETalmerHUDElement Element) const
{
	// The HUD itself counts as shown from exactly one half on, unlike every other flag.
	if (!(GetValue(TalmerSettingIds::GameShowHUD, 1.f) >= 0.5f))
	{
		return false;
	}
	switch (Element)
	{
		case ETalmerHUDElement::HUD:
			return true;
		case ETalmerHUDElement::Crosshair:
			return IsFlagSet(TalmerSettingIds::GameShowCrosshair);
		case ETalmerHUDElement::Hints:
			return IsFlagSet(TalmerSettingIds::GameShowHints);
	}
	// Reached only for a value outside the listed elements, which is treated as hidden.
	return false;
}

bool UTalmerSettingsSubsystem::IsRestartRequired() const
{
	return bRestartRequired;
}
