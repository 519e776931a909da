/*
 * Works out which key and modifiers a binding slot has, and records what the player changes.
 * Reading looks for an override in the save record first and falls back to the project's default
 * mappings. Writing replaces the slot's override and stores one just when it differs from the
 * default, so the record holds deviations and a later change of the defaults still reaches
 * untouched slots. Enhanced Input bindings take no part: they read as an empty key and cannot be
 * set here.
 */
#include "GameFramework/InputSettings.h"
#include "Settings/TalmerKeyBindings.h"
#include "Settings/TalmerSettingsSubsystem.h"
#include "Settings/TalmerUserSettingsSave.h"

namespace
{
	const FTalmerKeyOverride* FindOverride(const TArray<FTalmerKeyOverride>& Overrides, const FTalmerBindingId& Binding, ETalmerBindingSlot Slot)
	{
		return Overrides.FindByPredicate([&](const FTalmerKeyOverride& Override)
										 { return Override.Slot == Slot && TalmerInput::IsSameBinding(Override.Binding, Binding); });
	}

	void GetProjectDefaults(const FTalmerBindingId& Binding, FKey (&OutKeys)[FTalmerBindingRow::NumSlots], uint8 (&OutModifiers)[FTalmerBindingRow::NumSlots])
	{
		TalmerInput::GetProjectBindingKeys(Binding, TalmerInput::GetDefaultActionMappings(), TalmerInput::GetDefaultAxisMappings(), OutKeys, OutModifiers);
	}

	int32 SlotIndex(ETalmerBindingSlot Slot)
	{
		// An out-of-range slot falls back to index 0, so the fixed-size default arrays are not
		// read outside their bounds.
		const int32 Index = (int32)Slot;
		return Index >= 0 && Index < FTalmerBindingRow::NumSlots ? Index : 0;
	}
}

const TArray<FTalmerKeyOverride>& UTalmerSettingsSubsystem::GetKeyOverrides() const
{
	// The return type is a reference, so without a record it needs a list that outlives the call.
	static const TArray<FTalmerKeyOverride> NoOverrides;
	return Save ? Save->KeyOverrides : NoOverrides;
}

FKey UTalmerSettingsSubsystem::GetDefaultBindingKey(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const
{
	FKey Keys[FTalmerBindingRow::NumSlots];
	uint8 Modifiers[FTalmerBindingRow::NumSlots];
	GetProjectDefaults(Binding, Keys, Modifiers);
	return Keys[SlotIndex(Slot)];
}

uint8 UTalmerSettingsSubsystem::GetDefaultBindingModifiers(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const
{
	FKey Keys[FTalmerBindingRow::NumSlots];
	uint8 Modifiers[FTalmerBindingRow::NumSlots];
	GetProjectDefaults(Binding, Keys, Modifiers);
	return Modifiers[SlotIndex(Slot)];
}

FKey UTalmerSettingsSubsystem::GetBindingKey(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const
{
	if (Binding.Source == ETalmerBindingSource::EnhancedInput)
	{
		return FKey();
	}
	if (const FTalmerKeyOverride* Override = FindOverride(GetKeyOverrides(), Binding, Slot))
	{
		// An override with an empty key wins too: a cleared slot stays cleared instead of showing
		// its default.
		return Override->Key;
	}
	return GetDefaultBindingKey(Binding, Slot);
}

uint8 UTalmerSettingsSubsystem::GetBindingModifiers(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const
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

void UTalmerSettingsSubsystem::SetBinding(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot, FKey Key, uint8 Modifiers)
{
	if (!Save || Binding.Source == ETalmerBindingSource::EnhancedInput)
	{
		return;
	}
	if (Binding.Source != ETalmerBindingSource::ActionMapping || !Key.IsValid())
	{
		// Zeroed before the comparison below, so modifiers that do not apply cannot create an
		// override.
		Modifiers = 0;
	}

	TArray<FTalmerKeyOverride>& Overrides = Save->KeyOverrides;
	Overrides.RemoveAll([&](const FTalmerKeyOverride& Override)
						{ return Override.Slot == Slot && TalmerInput::IsSameBinding(Override.Binding, Binding); });

	FKey DefaultKeys[FTalmerBindingRow::NumSlots];
	uint8 DefaultModifiers[FTalmerBindingRow::NumSlots];
	GetProjectDefaults(Binding, DefaultKeys, DefaultModifiers);
	const int32 Index = SlotIndex(Slot);
	// With K as the default, choosing K again stores nothing and the slot follows the project once
	// more.
	if (Key.GetFName() != DefaultKeys[Index].GetFName() || Modifiers != DefaultModifiers[Index])
	{
		FTalmerKeyOverride Override;
		Override.Binding = Binding;
		Override.Slot = Slot;
		Override.Key = Key;
		Override.Modifiers = Modifiers;
		Overrides.Add(Override);
	}

	ApplyToPlayers();
	OnSettingChanged.Broadcast(Binding.Name);
}
