#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "InputCoreTypes.h"
#include "Layout/Margin.h"
#include "Math/Vector2D.h"
#include "Settings/Applier/TalmerDisplayState.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Types/TalmerBindingTypes.h"
#include "Types/TalmerGamepadStyle.h"
#include "UObject/WeakObjectPtr.h"

#include "TalmerSettingsSubsystem.generated.h"

class APlayerController;
class FReferenceCollector;
class FTalmerDisplaySettings;
class FTalmerSettingsApplier;
class FTalmerSettingsPersistence;
class FTalmerSettingsStore;
class UWorld;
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
	~UTalmerSettingsSubsystem() override;

	// The settings of the game instance that the context's world belongs to (or of the context itself
	// when it is a game instance); null otherwise.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static UTalmerSettingsSubsystem* Get(const UObject* WorldContext);

	// USubsystem
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// UObject: the records and the volume mix are held by the parts, outside reflection.
	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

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

	// --- Applying ---
	// Settings are in force from Initialize on, before any screen exists. A console variable's own
	// value is remembered just before the settings first change it and given back whenever its
	// setting has no stored value.

	// Every setting at once: at start, and after many values changed together.
	void ApplyAllSettings();

	// Key bindings, look axes and vibration of every local player's controller.
	UFUNCTION(BlueprintCallable)
	void ApplyToPlayers();
	void ApplyToPlayerController(APlayerController* Controller);

	// The master volume goes to the world's audio device, the channel volumes to the volume mix as
	// class overrides; with bPushMix the mix is also pushed into the world.
	void ApplyVolumes(UWorld* World, bool bPushMix);

	// The console variables (and the engine's HDR and audio quality) behind one setting.
	void ApplyConsoleSetting(FName Id);
	// Sets a console variable that exists to Value, or with no Value back to the engine's own.
	void SetConsoleVariable(const FString& Name, const FString* Value);
	// Switches the interface language; an empty culture changes nothing.
	void SetCulture(const FString& Culture, bool bSaveToConfig);
	// High contrast, text scale and safe zone into the effective style.
	void ApplyStyleAccessibility();

	// --- Editing ---
	// While the settings screen is open every change is live at once; this is the cycle around it:
	// a snapshot when editing begins, then apply (engine settings, language, saving), discard back
	// to the snapshot, or keep or revert a resolution or window-mode change.

	// A copy of the record and of the display state to compare and discard against.
	UFUNCTION(BlueprintCallable)
	void BeginEdit();

	// Whether anything differs from the snapshot: values, texts (ignoring letter case), key
	// bindings with their modifiers, or the engine's display and quality settings.
	UFUNCTION(BlueprintPure)
	bool HasPendingChanges() const;

	// Applies and saves everything and takes a new snapshot. True when the resolution or window mode
	// changed: the player must then keep it (ConfirmDisplayChanges) or it is reverted.
	UFUNCTION(BlueprintCallable)
	bool ApplyChanges();

	// ApplyChanges without the saving, for edits applied change by change: the caller saves once
	// for a run of them (SaveAppliedChanges) rather than writing every file at each step.
	bool ApplyChangesUnsaved();
	// The saving ApplyChanges does: the language, then SaveSettings.
	void SaveAppliedChanges();

	// Back to the snapshot, on screen too.
	UFUNCTION(BlueprintCallable)
	void DiscardChanges();

	UFUNCTION(BlueprintCallable)
	void ConfirmDisplayChanges();

	// Returns to the resolution and window mode of before the last apply; does nothing unless that
	// apply changed them and they were neither kept nor reverted since.
	UFUNCTION(BlueprintCallable)
	void RevertDisplayChanges();

	// Every setting and binding back to its default, except the profile and the start flags that
	// stand for things already done; resolution and window mode stay. Saves nothing.
	UFUNCTION(BlueprintCallable)
	void ResetAllSettings();

	// Lets the engine measure the machine and choose quality levels (not applied).
	UFUNCTION(BlueprintCallable)
	void RunAutoDetect();

	// Starts the game again with the command line it was started with, and ends this run once the
	// new process is on its way.
	UFUNCTION(BlueprintCallable)
	void RestartGame();

	// An applied change takes effect only after a restart; stays so for the game instance.
	void MarkRestartRequired() { bRestartRequired = true; }

	// Removes every key override.
	void ResetBindings();

	// The engine's display and quality settings now; empty without them.
	FTalmerDisplayState CaptureDisplayState() const;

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

	// --- Key bindings ---
	// The project's input mappings are the defaults; the record keeps only the slots a player changed.

	// The key in force for one slot: the player's override, else the project's mapping. Enhanced-input
	// bindings carry no keys here.
	UFUNCTION(BlueprintPure)
	FKey GetBindingKey(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const;

	// ETalmerModifierKeys bits in force for one slot; 0 for anything but an action binding.
	UFUNCTION(BlueprintPure)
	uint8 GetBindingModifiers(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const;

	// The project's key and modifiers of one slot, overrides ignored.
	UFUNCTION(BlueprintPure)
	FKey GetDefaultBindingKey(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const;

	UFUNCTION(BlueprintPure)
	uint8 GetDefaultBindingModifiers(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const;

	// Stores the player's choice for one slot (an empty key clears it) and puts it in force for every
	// local player. Choosing the project's own key and modifiers drops the override. Does not save.
	UFUNCTION(BlueprintCallable)
	void SetBinding(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot, FKey Key, uint8 Modifiers);

	// The record's overrides, or an empty list while there is no record.
	const TArray<FTalmerKeyOverride>& GetKeyOverrides() const;

	// --- Persistence ---
	// The record lives in a save slot; with bWriteSettingsFile the same values are also written to a
	// plain-text file in the saved-data folder that a player may edit while the game is closed.

	// Replaces the record with the slot's (or a new empty one) and lays the settings file over it when
	// ShouldOverlaySettingsFile says so. Applies nothing.
	UFUNCTION(BlueprintCallable)
	void LoadSettings();

	// The settings file first, then the slot with the file's digest, then the engine's own user settings.
	// False when the slot or the settings file could not be stored; what was on disk before stays.
	UFUNCTION(BlueprintCallable)
	bool SaveSettings();

	// Saves what is decided outside an open edit (the profile, for one) without the edit's unapplied
	// changes: while there are such changes, the settings are saved as the edit's snapshot holds
	// them with only Ids as they are now, and the engine's display settings are not saved. Ids join
	// the snapshot, so discarding the edit keeps them; everything else stays pending. Without
	// unapplied changes the same as SaveSettings. False when nothing could be stored.
	UFUNCTION(BlueprintCallable)
	bool SaveSettingsOutsideEdit(const TArray<FName>& Ids);

	// The saved-data folder joined with the project's SettingsFileName. A name that is not a plain file
	// name (empty, a folder separator, "..") gives the default name instead, so a configured name can
	// never reach outside that folder.
	UFUNCTION(BlueprintPure)
	FString GetSettingsFilePath() const;

	// True when the file was written (atomically: a failed write leaves the previous file whole).
	UFUNCTION(BlueprintPure)
	bool WriteSettingsFile() const;

	// Reads the file and lays it over the record: the values, the texts and the key overrides are each
	// replaced when the file has their section, and kept otherwise. True when the file was read.
	UFUNCTION(BlueprintCallable)
	bool ReadSettingsFile();

	// Whether the start-up should lay the settings file over the record just loaded from the slot: only
	// when the file is written at all, exists and differs from the file the record's save left (the
	// player edited it, or a save was cut short between the file and the slot), whatever the times
	// say. A record that names no file falls back to the times: the file counts unless it is older.
	bool ShouldOverlaySettingsFile() const;

	// The save slot of the record.
	FString GetSlotName() const;

	// The live record every read and write goes to; null only before Initialize.
	UTalmerUserSettingsSave* GetSave() const;

	// Raised after every write and clear with its id, and with None after changes of many settings.
	UPROPERTY(BlueprintAssignable)
	FTalmerSettingChanged OnSettingChanged;

	// Raised when the edited settings were applied.
	UPROPERTY(BlueprintAssignable)
	FTalmerSettingsApplied OnSettingsApplied;

private:
	bool ApplyEditedChanges(bool bSave);

	// The values with the edit's snapshot, what puts them in force, the engine's display settings,
	// and where they are kept between runs. Made with the subsystem, so every call finds them.
	TUniquePtr<FTalmerSettingsStore> Store;
	TUniquePtr<FTalmerSettingsApplier> Applier;
	TUniquePtr<FTalmerDisplaySettings> Display;
	TUniquePtr<FTalmerSettingsPersistence> Persistence;

	bool bRestartRequired;
};
