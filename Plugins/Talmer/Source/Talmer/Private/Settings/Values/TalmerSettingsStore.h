#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Settings/Applier/TalmerDisplayState.h"
#include "Types/TalmerBindingTypes.h"
#include "UObject/ObjectPtr.h"

class FReferenceCollector;
class UObject;
class UTalmerUserSettingsSave;

// The record every read and write of a setting goes to, and the copy of it an open edit compares
// and discards against. Storing a value here never puts it in force: that is the applier's.
//
// The records are objects the subsystem holds outside reflection; it reports them to every
// collection through AddReferencedObjects.
class FTalmerSettingsStore
{
public:
	// --- The record ---

	UTalmerUserSettingsSave* GetRecord() const;
	void SetRecord(UTalmerUserSettingsSave* InRecord);

	// Whether a flag's value counts as set.
	static bool IsSet(float Value) { return Value > 0.5f; }

	// The finite number stored under Id, if any: a stored number that is not finite reads as absent,
	// so a damaged record or file cannot feed NaN into every reader's clamp.
	bool FindStoredValue(FName Id, float& OutValue) const;
	// The stored number, else the built-in default, else Default.
	float GetValue(FName Id, float Default) const;
	bool IsFlagSet(FName Id) const;
	static bool FindBuiltInDefault(FName Id, float& OutValue);

	FString GetString(FName Id, const FString& Default) const;
	bool HasValue(FName Id) const;

	// Each stores exactly what it is given and is false (storing nothing) without a record or for
	// the id None.
	bool StoreValue(FName Id, float Value);
	bool StoreString(FName Id, const FString& Value);
	bool Remove(FName Id);

	// Every number and text whose id IsKept does not keep goes.
	void RemoveAllExcept(TFunctionRef<bool(FName)> IsKept);

	// --- Key overrides ---

	// The record's overrides, or an empty list while there is no record.
	const TArray<FTalmerKeyOverride>& GetKeyOverrides() const;
	FKey GetBindingKey(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const;
	uint8 GetBindingModifiers(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const;
	static FKey GetDefaultBindingKey(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot);
	static uint8 GetDefaultBindingModifiers(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot);

	// Replaces the override of one slot; the project's own key and modifiers leave none. False
	// (nothing changed) without a record or for an enhanced-input binding.
	bool StoreBinding(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot, FKey Key, uint8 Modifiers);
	void RemoveKeyOverrides();

	// --- The edit snapshot ---

	// A copy of the record (made inside Outer) and the display state to compare and discard against.
	void BeginEdit(UObject* Outer, const FTalmerDisplayState& Display);
	bool IsEditing() const { return bEditing; }
	// Editing, with a record and its copy to compare.
	bool HasSnapshot() const;
	UTalmerUserSettingsSave* GetSnapshot() const;
	const FTalmerDisplayState& GetEditStartDisplay() const { return EditStartDisplay; }

	// Values, texts (ignoring letter case) or key bindings with their modifiers differ from the
	// snapshot; false without one.
	bool HasRecordChanged() const;
	bool IsEditStartDisplay(const FTalmerDisplayState& Display) const;

	// The record's values, texts and key overrides back to the snapshot's; false without one.
	bool RestoreSnapshot();

	// The snapshot takes the record's numbers and texts of Ids, present or absent.
	void KeepInSnapshot(const TArray<FName>& Ids);

	void AddReferencedObjects(FReferenceCollector& Collector, const UObject* Referencer);

private:
	TObjectPtr<UTalmerUserSettingsSave> Record;
	// Copy of the record taken when editing begins.
	TObjectPtr<UTalmerUserSettingsSave> Snapshot;
	FTalmerDisplayState EditStartDisplay;
	bool bEditing = false;
};
