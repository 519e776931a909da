#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Layout/Margin.h"
#include "Math/Vector2D.h"
#include "Settings/TalmerGamepadStyle.h"
#include "Settings/TalmerSettingIds.h"
#include "Subsystems/GameInstanceSubsystem.h"

#include "TalmerSettingsSubsystem.generated.h"

class USoundMix;
class UTalmerUserSettingsSave;

// The parts of the in-game interface a player can hide.
UENUM(BlueprintType)
enum class ETalmerHUDElement : uint8
{
	HUD = 0,
	Crosshair = 1,
	Hints = 2,
};

// Id None: any number of settings may have changed at once.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerSettingChanged, FName, Id);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTalmerSettingsApplied);

// The value of every setting of the game instance, by setting id: numbers (flags are numbers that
// count as set above 0.5) and texts. Everything else reads settings through here each time it needs
// one and listens to OnSettingChanged; nothing keeps a copy.
//
// Writes store exactly what they are given: ranges belong to the readers, so a value a player typed
// into the settings file survives even where today's range would cut it.
UCLASS(BlueprintType)
class TALMER_API UTalmerSettingsSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	UTalmerSettingsSubsystem();

	// The settings of the game instance that the context's world belongs to (or of the context itself
	// when it is a game instance); null otherwise.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static UTalmerSettingsSubsystem* Get(UObject* WorldContext);

	// USubsystem
	void Initialize(FSubsystemCollectionBase& Collection) override;

	// The stored number, else the built-in default, else Default. A stored number that is not finite
	// reads as absent: a damaged record or file must not feed NaN into every reader's clamp.
	UFUNCTION(BlueprintPure)
	float GetValue(FName Id, float Default) const;

	UFUNCTION(BlueprintCallable)
	void SetValue(FName Id, float Value);

	// The stored text, else Default (texts have no built-in defaults).
	UFUNCTION(BlueprintPure)
	FString GetString(FName Id, const FString& Default) const;

	UFUNCTION(BlueprintCallable)
	void SetString(FName Id, const FString& Value);

	UFUNCTION(BlueprintPure)
	bool HasValue(FName Id) const;

	// Removes the number and the text of the id, so it takes effect at its default again.
	UFUNCTION(BlueprintCallable)
	void ClearValue(FName Id);

	// The finite number stored under Id, if any; what "stored" means wherever a reader must tell a
	// player's choice from a default.
	bool FindStoredValue(FName Id, float& OutValue) const;

	// The built-in default of a setting id, without a game instance. "Controls.ButtonPrompts" follows
	// the prompt style the project's look prefers.
	static bool FindBuiltInDefault(FName Id, float& OutValue);

	// The default of an id as the engine has it: the fallback for settings whose default is the
	// engine's own (anti-aliasing method, audio quality); other ids give their built-in default or 0.
	float GetEngineDefault(FName Id) const;

	// Makes one setting take effect in the engine; every write and clear runs it. Ids it does not know
	// are left alone: their readers ask when they need the value.
	virtual void ApplySetting(FName Id);

	// Typed readers: each reads its id through GetValue and clamps to the range it uses.

	UFUNCTION(BlueprintPure)
	float GetCameraShakeScale() const;

	UFUNCTION(BlueprintPure)
	ETalmerGamepadStyle GetGamepadStyle() const;

	UFUNCTION(BlueprintPure)
	float GetSafeZone() const;

	// The padding that keeps the interface inside the safe zone of a viewport of that size.
	UFUNCTION(BlueprintPure)
	FMargin GetSafeZonePadding(FVector2D ViewportSize) const;

	UFUNCTION(BlueprintPure)
	float GetStickDeadZone() const;

	UFUNCTION(BlueprintPure)
	float GetTextScale() const;

	UFUNCTION(BlueprintPure)
	bool IsHighContrast() const;

	UFUNCTION(BlueprintPure)
	bool IsHoldToConfirm() const;

	UFUNCTION(BlueprintPure)
	bool IsReduceMotion() const;

	UFUNCTION(BlueprintPure)
	bool IsToggleMode() const;

	// Nothing shows with the whole HUD hidden.
	UFUNCTION(BlueprintPure)
	bool IsHUDElementVisible(ETalmerHUDElement Element) const;

	// True once an applied change needs the game restarted.
	UFUNCTION(BlueprintPure)
	bool IsRestartRequired() const;

	// The live record every read and write goes to; null only before Initialize.
	UTalmerUserSettingsSave* GetSave() const { return Save; }

	// Raised after every write and clear with its id, and with None after changes of many settings.
	FTalmerSettingChanged OnSettingChanged;

	// Raised when the edited settings were applied.
	FTalmerSettingsApplied OnSettingsApplied;

protected:
	// Whether a flag's value counts as set.
	static bool IsSet(float Value) { return Value > 0.5f; }
	bool IsFlagSet(FName Id) const;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerUserSettingsSave> Save;

	// Copy of the record taken when editing begins.
	UPROPERTY(Transient)
	TObjectPtr<UTalmerUserSettingsSave> Snapshot;

	// The volume mix made when the project supplies none.
	UPROPERTY(Transient)
	TObjectPtr<USoundMix> RuntimeMix;

	bool bRestartRequired;

	// The engine's value of each console variable from just before the settings first changed it.
	TMap<FString, FString> EngineConsoleValues;

	// The engine's audio quality level when the settings started.
	float StartAudioQuality;
};
