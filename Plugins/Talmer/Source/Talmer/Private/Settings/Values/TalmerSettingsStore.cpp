/*
 * Holds the player's settings as numbers, texts and key overrides in one record object, and
 * answers every read from that record first and from the project's or built-in defaults second.
 * Only key bindings equal to the project's own are left out of the record; numbers and texts are
 * stored as given. BeginEdit copies the record and the display state, after which the record can
 * be compared with that copy, put back from it, or have single ids carried into it. SetRecord has
 * to come first: without a record, reads fall back to defaults and writes return false or do
 * nothing.
 */
#include "Settings/Values/TalmerSettingsStore.h"

#include "GameFramework/InputSettings.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "UObject/GCObject.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	// Built on first use (a function-local static, so also safe if two threads ask first) and never
	// changed afterwards. "Controls.ButtonPrompts" is not here: it follows the style.
	const TMap<FName, float>& GetBuiltInDefaults()
	{
		static const TMap<FName, float> Defaults = []
		{
			using namespace TalmerSettingIds;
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
			// A step rather than a factor: the subsystem's GetTextScale turns 0 into 1.0, 1 into
			// 1.15 and anything from 2 up into 1.3.
			Table.Add(AccessibilityTextSize, 0.f);
			Table.Add(AccessibilityHighContrast, 0.f);
			// The share of the screen in use: 1 gives no padding, while 0.8, the least GetSafeZone
			// returns, leaves (1 - 0.8) * 0.5 = 10% free on each side.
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

	// The result points into Overrides, so it must not be kept across a change to that array. Null
	// means the slot has no override and the project's binding counts.
	const FTalmerKeyOverride* FindOverride(const TArray<FTalmerKeyOverride>& Overrides, const FTalmerBindingId& Binding, ETalmerBindingSlot Slot)
	{
		return Overrides.FindByPredicate([&](const FTalmerKeyOverride& Override)
										 { return Override.Slot == Slot && TalmerInput::IsSameBinding(Override.Binding, Binding); });
	}

	void GetProjectDefaults(const FTalmerBindingId& Binding, FKey (&OutKeys)[FTalmerBindingRow::NumSlots], uint8 (&OutModifiers)[FTalmerBindingRow::NumSlots])
	{
		TalmerInput::GetProjectBindingKeys(Binding, TalmerInput::GetDefaultActionMappings(), TalmerInput::GetDefaultAxisMappings(), OutKeys, OutModifiers);
	}

	// A slot value outside the row, as a damaged record could hold, becomes 0 so that the
	// fixed-size key arrays are not read past their end.
	int32 SlotIndex(ETalmerBindingSlot Slot)
	{
		const int32 Index = (int32)Slot;
		return Index >= 0 && Index < FTalmerBindingRow::NumSlots ? Index : 0;
	}

	// A number that is not a number equals itself here, so a damaged value stored on both sides does
	// not count as a change for ever.
	bool IsSameNumber(float A, float B)
	{
		return A == B || (FMath::IsNaN(A) && FMath::IsNaN(B));
	}

	int32 SignOf(float Value)
	{
		return Value > 0.f ? 1 : (Value < 0.f ? -1 : 0);
	}

	// Axis scales count by sign alone: scales 1 and 0.5 on the same axis name are one binding, 1
	// and -1 are two. For other sources the scale is ignored.
	bool IsSameOverride(const FTalmerKeyOverride& A, const FTalmerKeyOverride& B)
	{
		if (A.Binding.Name != B.Binding.Name || A.Binding.Source != B.Binding.Source || A.Slot != B.Slot)
		{
			return false;
		}
		if (A.Binding.Source == ETalmerBindingSource::AxisMapping && SignOf(A.Binding.AxisScale) != SignOf(B.Binding.AxisScale))
		{
			return false;
		}
		// Ctrl+K and Shift+K are different bindings: a change of modifiers alone must be offered for
		// saving like any other.
		return A.Key == B.Key && A.Modifiers == B.Modifiers;
	}

	// With the counts equal, finding each entry of A in B is enough, because B then has no room
	// for an extra one. Overrides are compared index by index, so their order matters too.
	bool HasSameRecordValues(const UTalmerUserSettingsSave& A, const UTalmerUserSettingsSave& B)
	{
		if (A.Values.Num() != B.Values.Num() || A.Strings.Num() != B.Strings.Num() || A.KeyOverrides.Num() != B.KeyOverrides.Num())
		{
			return false;
		}
		for (const TPair<FName, float>& Entry : A.Values)
		{
			const float* Other = B.Values.Find(Entry.Key);
			if (!Other || !IsSameNumber(Entry.Value, *Other))
			{
				return false;
			}
		}
		for (const TPair<FName, FString>& Entry : A.Strings)
		{
			const FString* Other = B.Strings.Find(Entry.Key);
			if (!Other || !Entry.Value.Equals(*Other, ESearchCase::IgnoreCase))
			{
				return false;
			}
		}
		for (int32 Index = 0; Index < A.KeyOverrides.Num(); ++Index)
		{
			if (!IsSameOverride(A.KeyOverrides[Index], B.KeyOverrides[Index]))
			{
				return false;
			}
		}
		return true;
	}
}

UTalmerUserSettingsSave* FTalmerSettingsStore::GetRecord() const
{
	return Record;
}

// Leaves the snapshot and the editing flag alone: an open edit compares the new record with the
// old copy until BeginEdit runs again.
void FTalmerSettingsStore::SetRecord(UTalmerUserSettingsSave* InRecord)
{
	Record = InRecord;
}

// OutValue is written only on success, so a caller's own starting value survives a miss.
bool FTalmerSettingsStore::FindStoredValue(FName Id, float& OutValue) const
{
	if (!Record)
	{
		return false;
	}
	const float* Stored = Record->Values.Find(Id);
	if (!Stored || !FMath::IsFinite(*Stored))
	{
		return false;
	}
	OutValue = *Stored;
	return true;
}

// Default counts only for ids without a built-in default. With no music volume stored, or NaN
// stored, GetValue(AudioMusic, 0.3f) gives 0.8, not 0.3.
float FTalmerSettingsStore::GetValue(FName Id, float Default) const
{
	float Value = 0.f;
	if (FindStoredValue(Id, Value) || FindBuiltInDefault(Id, Value))
	{
		return Value;
	}
	return Default;
}

bool FTalmerSettingsStore::IsFlagSet(FName Id) const
{
	return IsSet(GetValue(Id, 0.f));
}

// The button prompts are worked out on each call, so a changed style shows at once; without a
// style they fall back to Xbox, which is 0.
bool FTalmerSettingsStore::FindBuiltInDefault(FName Id, float& OutValue)
{
	if (Id == TalmerSettingIds::ControlsButtonPrompts)
	{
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

// A stored empty text is returned as it is; Default stands in only when the id has no entry.
FString FTalmerSettingsStore::GetString(FName Id, const FString& Default) const
{
	if (Record)
	{
		if (const FString* Stored = Record->Strings.Find(Id))
		{
			return *Stored;
		}
	}
	return Default;
}

// Built-in defaults do not count here, and neither does a number that is not finite.
bool FTalmerSettingsStore::HasValue(FName Id) const
{
	float Unused = 0.f;
	return Record && (Record->Strings.Contains(Id) || FindStoredValue(Id, Unused));
}

// The number is not checked here; FindStoredValue filters out NaN and infinity on reading. A text
// under the same id stays, since numbers and texts have separate maps.
bool FTalmerSettingsStore::StoreValue(FName Id, float Value)
{
	if (!Record || Id.IsNone())
	{
		return false;
	}
	Record->Values.Add(Id, Value);
	return true;
}

bool FTalmerSettingsStore::StoreString(FName Id, const FString& Value)
{
	if (!Record || Id.IsNone())
	{
		return false;
	}
	Record->Strings.Add(Id, Value);
	return true;
}

// True even when nothing was stored under Id, so ClearValue still applies the setting and tells
// its listeners.
bool FTalmerSettingsStore::Remove(FName Id)
{
	if (!Record || Id.IsNone())
	{
		return false;
	}
	Record->Values.Remove(Id);
	Record->Strings.Remove(Id);
	return true;
}

void FTalmerSettingsStore::RemoveAllExcept(TFunctionRef<bool(FName)> IsKept)
{
	if (!Record)
	{
		return;
	}
	// The ids are copied out first because the loop removes entries from the map it would
	// otherwise be walking.
	TArray<FName> Ids;
	Record->Values.GetKeys(Ids);
	for (const FName Id : Ids)
	{
		if (!IsKept(Id))
		{
			Record->Values.Remove(Id);
		}
	}
	Record->Strings.GetKeys(Ids);
	for (const FName Id : Ids)
	{
		if (!IsKept(Id))
		{
			Record->Strings.Remove(Id);
		}
	}
}

const TArray<FTalmerKeyOverride>& FTalmerSettingsStore::GetKeyOverrides() const
{
	// Static, so the returned reference stays valid after the call when there is no record.
	static const TArray<FTalmerKeyOverride> NoOverrides;
	return Record ? Record->KeyOverrides : NoOverrides;
}

FKey FTalmerSettingsStore::GetDefaultBindingKey(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot)
{
	FKey Keys[FTalmerBindingRow::NumSlots];
	uint8 Modifiers[FTalmerBindingRow::NumSlots];
	GetProjectDefaults(Binding, Keys, Modifiers);
	return Keys[SlotIndex(Slot)];
}

uint8 FTalmerSettingsStore::GetDefaultBindingModifiers(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot)
{
	FKey Keys[FTalmerBindingRow::NumSlots];
	uint8 Modifiers[FTalmerBindingRow::NumSlots];
	GetProjectDefaults(Binding, Keys, Modifiers);
	return Modifiers[SlotIndex(Slot)];
}

FKey FTalmerSettingsStore::GetBindingKey(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const
{
	if (Binding.Source == ETalmerBindingSource::EnhancedInput)
	{
		return FKey();
	}
	// An override with an invalid key is an answer too: the player emptied the slot, and the
	// project's key must not come back in its place.
	if (const FTalmerKeyOverride* Override = FindOverride(GetKeyOverrides(), Binding, Slot))
	{
		return Override->Key;
	}
	return GetDefaultBindingKey(Binding, Slot);
}

// Only action mappings carry modifiers. An override's modifiers are taken even when they are 0, so
// K over a project default of Ctrl+K stays plain K.
uint8 FTalmerSettingsStore::GetBindingModifiers(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const
{
	if (Binding.Source != ETalmerBindingSource::ActionMapping)
	{
		return 0;
	}
	if (const FTalmerKeyOverride* Override = FindOverride(GetKeyOverrides(), Binding, Slot))
	{
		return Override->Modifiers;
	}
	return GetDefaultBindingModifiers(Binding, Slot);
}

bool FTalmerSettingsStore::StoreBinding(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot, FKey Key, uint8 Modifiers)
{
	if (!Record || Binding.Source == ETalmerBindingSource::EnhancedInput)
	{
		return false;
	}
	// Must come before the comparison with the defaults below, or leftover modifiers on an emptied
	// slot or an axis would be stored as a difference.
	if (Binding.Source != ETalmerBindingSource::ActionMapping || !Key.IsValid())
	{
		Modifiers = 0;
	}

	TArray<FTalmerKeyOverride>& Overrides = Record->KeyOverrides;
	// Removing every match, not just the first, leaves at most one override per slot even if the
	// loaded record held duplicates.
	Overrides.RemoveAll([&](const FTalmerKeyOverride& Override)
						{ return Override.Slot == Slot && TalmerInput::IsSameBinding(Override.Binding, Binding); });

	FKey DefaultKeys[FTalmerBindingRow::NumSlots];
	uint8 DefaultModifiers[FTalmerBindingRow::NumSlots];
	GetProjectDefaults(Binding, DefaultKeys, DefaultModifiers);
	const int32 Index = SlotIndex(Slot);
	// With K as the project's key and no modifiers, storing J adds an override, storing K again
	// leaves none, and storing an invalid key adds an override that keeps the slot empty.
	if (Key.GetFName() != DefaultKeys[Index].GetFName() || Modifiers != DefaultModifiers[Index])
	{
		FTalmerKeyOverride Override;
		Override.Binding = Binding;
		Override.Slot = Slot;
		Override.Key = Key;
		Override.Modifiers = Modifiers;
		Overrides.Add(Override);
	}
	return true;
}

void FTalmerSettingsStore::RemoveKeyOverrides()
{
	if (Record)
	{
		Record->KeyOverrides.Empty();
	}
}

void FTalmerSettingsStore::BeginEdit(UObject* Outer, const FTalmerDisplayState& Display)
{
	// Every showing of the settings begins an edit: the last edit's copy takes the record's
	// properties (the ones a duplicate would copy) rather than a new object being made each time.
	if (Record && IsValid(Snapshot) && Snapshot->GetOuter() == Outer && Snapshot->GetClass() == Record->GetClass())
	{
		// A property added to the record has to be copied here as well; otherwise a reused
		// snapshot would keep its value from an earlier edit.
		Snapshot->Version = Record->Version;
		Snapshot->Values = Record->Values;
		Snapshot->Strings = Record->Strings;
		Snapshot->KeyOverrides = Record->KeyOverrides;
		Snapshot->SettingsFileDigest = Record->SettingsFileDigest;
	}
	else
	{
		// Without a record the snapshot is null while bEditing still becomes true, which is why
		// HasSnapshot checks all three.
		Snapshot = Record ? DuplicateObject<UTalmerUserSettingsSave>(Record.Get(), Outer) : nullptr;
	}
	EditStartDisplay = Display;
	bEditing = true;
}

bool FTalmerSettingsStore::HasSnapshot() const
{
	return bEditing && Record && Snapshot;
}

UTalmerUserSettingsSave* FTalmerSettingsStore::GetSnapshot() const
{
	return Snapshot;
}

bool FTalmerSettingsStore::HasRecordChanged() const
{
	return HasSnapshot() && !HasSameRecordValues(*Record, *Snapshot);
}

bool FTalmerSettingsStore::IsEditStartDisplay(const FTalmerDisplayState& Display) const
{
	const FTalmerDisplayState& Start = EditStartDisplay;
	// The tolerances absorb rounding only: a resolution scale off by 0.0005 is unchanged, while a
	// frame rate limit of 60 against 61 is a change.
	return Display.Resolution == Start.Resolution && Display.FullscreenMode == Start.FullscreenMode && Display.bVSync == Start.bVSync && FMath::Abs(Display.FrameRateLimit - Start.FrameRateLimit) <= 1e-8f && FMath::Abs(Display.ResolutionScale - Start.ResolutionScale) <= 0.001f && Display.QualityLevels == Start.QualityLevels;
}

bool FTalmerSettingsStore::RestoreSnapshot()
{
	if (!HasSnapshot())
	{
		return false;
	}
	// Copies into the existing record, so pointers handed out by GetRecord stay good. Version and
	// SettingsFileDigest are not put back, and the edit stays open.
	Record->Values = Snapshot->Values;
	Record->Strings = Snapshot->Strings;
	Record->KeyOverrides = Snapshot->KeyOverrides;
	return true;
}

// Afterwards these ids no longer count as changed, and RestoreSnapshot does not undo them. Key
// overrides are not carried over.
void FTalmerSettingsStore::KeepInSnapshot(const TArray<FName>& Ids)
{
	if (!HasSnapshot())
	{
		return;
	}
	for (const FName Id : Ids)
	{
		if (const float* Value = Record->Values.Find(Id))
		{
			Snapshot->Values.Add(Id, *Value);
		}
		else
		{
			// An id cleared from the record must go from the copy too, or discarding the edit
			// would bring the old value back.
			Snapshot->Values.Remove(Id);
		}
		if (const FString* Text = Record->Strings.Find(Id))
		{
			Snapshot->Strings.Add(Id, *Text);
		}
		else
		{
			Snapshot->Strings.Remove(Id);
		}
	}
}

// This class is not a UObject, so without this report the garbage collector could destroy both
// objects while they are still in use here.
void FTalmerSettingsStore::AddReferencedObjects(FReferenceCollector& Collector, const UObject* Referencer)
{
	Collector.AddReferencedObject(Record, Referencer);
	Collector.AddReferencedObject(Snapshot, Referencer);
}
