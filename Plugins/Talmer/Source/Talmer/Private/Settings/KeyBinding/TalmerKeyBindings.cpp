/*
 * Maps bindings to the engine's key mappings and back. A binding is a name, a source and, for an
 * axis, a direction; CollectMappingIndices finds its mappings, and MappingForSlot lets the first
 * two non-gamepad ones and the first gamepad one fill its three slots. GetProjectBindingKeys reads
 * keys through that rule and ApplyKeyOverrides writes them through it, so both mean the same
 * mapping by a slot. FindConflict and AssignKey work on rows alone and touch no mapping. The
 * default mappings are those of the input settings followed by those added from code, which are
 * held in two static lists.
 */
#include "Settings/KeyBinding/TalmerKeyBindings.h"

#include "GameFramework/InputSettings.h"

#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	constexpr int32 PrimaryIndex = (int32)ETalmerBindingSlot::Primary;
	constexpr int32 SecondaryIndex = (int32)ETalmerBindingSlot::Secondary;
	constexpr int32 GamepadIndex = (int32)ETalmerBindingSlot::Gamepad;

	// A scale that is not a number counts as positive, as the mapping match below treats it.
	int32 SignOf(float Value)
	{
		return Value < 0.f ? -1 : (Value > 0.f ? 1 : 0);
	}

	bool IsNegative(float Value)
	{
		return Value < 0.f;
	}

	// An unknown key name reads like an unbound slot everywhere: the engine cannot deliver it.
	bool IsBound(const FKey& Key)
	{
		return Key.IsValid();
	}

	int32 SlotIndex(ETalmerBindingSlot Slot)
	{
		// A slot value outside the enum's range falls back to the primary slot, which keeps the
		// result a valid index into the fixed-size key and modifier arrays.
		const int32 Index = (int32)Slot;
		return Index >= 0 && Index < FTalmerBindingRow::NumSlots ? Index : PrimaryIndex;
	}

	// Packs the four flags into one number: shift and alt together give 1 + 4 = 5. SetModifiers
	// reads the same bits, so the two must change together.
	uint8 ModifiersOf(const FInputActionKeyMapping& Mapping)
	{
		return (Mapping.bShift ? 1 : 0) | (Mapping.bCtrl ? 2 : 0) | (Mapping.bAlt ? 4 : 0) | (Mapping.bCmd ? 8 : 0);
	}

	void SetModifiers(FInputActionKeyMapping& Mapping, uint8 Modifiers)
	{
		Mapping.bShift = (Modifiers & 1) != 0;
		Mapping.bCtrl = (Modifiers & 2) != 0;
		Mapping.bAlt = (Modifiers & 4) != 0;
		Mapping.bCmd = (Modifiers & 8) != 0;
	}

	// The mapping a slot stands for among a binding's matches, or -1.
	int32 MappingForSlot(ETalmerBindingSlot Slot, const TArray<int32>& KeyboardIndices, const TArray<int32>& GamepadIndices)
	{
		// A third or later keyboard mapping belongs to no slot, so overrides neither change nor
		// remove it.
		switch (Slot)
		{
			case ETalmerBindingSlot::Primary:
				return KeyboardIndices.Num() > 0 ? KeyboardIndices[0] : -1;
			case ETalmerBindingSlot::Secondary:
				return KeyboardIndices.Num() > 1 ? KeyboardIndices[1] : -1;
			case ETalmerBindingSlot::Gamepad:
				return GamepadIndices.Num() > 0 ? GamepadIndices[0] : -1;
		}
		return -1;
	}
}

bool TalmerInput::IsSameBinding(const FTalmerBindingId& A, const FTalmerBindingId& B)
{
	if (A.Name != B.Name || A.Source != B.Source)
	{
		return false;
	}
	// Only the sign of an axis scale matters: 1 and 0.5 name the same binding, 1 and -1 two
	// different ones. Actions and other sources ignore the scale.
	return A.Source != ETalmerBindingSource::AxisMapping || SignOf(A.AxisScale) == SignOf(B.AxisScale);
}

void TalmerInput::CollectMappingIndices(const FTalmerBindingId& Binding, const TArray<FInputActionKeyMapping>& ActionMappings, const TArray<FInputAxisKeyMapping>& AxisMappings, TArray<int32>& OutKeyboardIndices, TArray<int32>& OutGamepadIndices)
{
	OutKeyboardIndices.Reset();
	OutGamepadIndices.Reset();
	// Whatever is not a gamepad key, mouse buttons included, goes to the keyboard list. Indices
	// are added in array order, and that order decides which mapping is primary and which
	// secondary. Removing a mapping from the arrays makes the collected indices stale.
	auto Sort = [&](int32 Index, const FKey& Key)
	{ (Key.IsGamepadKey() ? OutGamepadIndices : OutKeyboardIndices).Add(Index); };
	if (Binding.Source == ETalmerBindingSource::ActionMapping)
	{
		for (int32 Index = 0; Index < ActionMappings.Num(); ++Index)
		{
			if (ActionMappings[Index].ActionName == Binding.Name)
			{
				Sort(Index, ActionMappings[Index].Key);
			}
		}
	}
	else if (Binding.Source == ETalmerBindingSource::AxisMapping)
	{
		// Zero falls on the positive side here, for the binding and the mappings alike.
		const bool bNegative = IsNegative(Binding.AxisScale);
		for (int32 Index = 0; Index < AxisMappings.Num(); ++Index)
		{
			const FInputAxisKeyMapping& Mapping = AxisMappings[Index];
			if (Mapping.AxisName == Binding.Name && IsNegative(Mapping.Scale) == bNegative)
			{
				Sort(Index, Mapping.Key);
			}
		}
	}
}

void TalmerInput::GetProjectBindingKeys(const FTalmerBindingId& Binding, const TArray<FInputActionKeyMapping>& ActionMappings, const TArray<FInputAxisKeyMapping>& AxisMappings, FKey (&OutKeys)[FTalmerBindingRow::NumSlots], uint8 (&OutModifiers)[FTalmerBindingRow::NumSlots])
{
	// Slots without a mapping are skipped below, so clearing them first is what makes them come
	// out unbound and without modifiers.
	for (int32 Slot = 0; Slot < FTalmerBindingRow::NumSlots; ++Slot)
	{
		OutKeys[Slot] = FKey();
		OutModifiers[Slot] = 0;
	}
	TArray<int32> Keyboard;
	TArray<int32> Gamepad;
	CollectMappingIndices(Binding, ActionMappings, AxisMappings, Keyboard, Gamepad);
	const bool bAction = Binding.Source == ETalmerBindingSource::ActionMapping;
	for (ETalmerBindingSlot Slot : {ETalmerBindingSlot::Primary, ETalmerBindingSlot::Secondary, ETalmerBindingSlot::Gamepad})
	{
		const int32 Mapping = MappingForSlot(Slot, Keyboard, Gamepad);
		if (Mapping < 0)
		{
			continue;
		}
		const int32 Index = SlotIndex(Slot);
		if (bAction)
		{
			OutKeys[Index] = ActionMappings[Mapping].Key;
			OutModifiers[Index] = ModifiersOf(ActionMappings[Mapping]);
		}
		else
		{
			// Axis mappings carry no modifiers, so the zero set above stays.
			OutKeys[Index] = AxisMappings[Mapping].Key;
		}
	}
}

void TalmerInput::ApplyKeyOverrides(TArray<FInputActionKeyMapping>& ActionMappings, TArray<FInputAxisKeyMapping>& AxisMappings, const TArray<FTalmerKeyOverride>& Overrides)
{
	// The distinct bindings are gathered first so that all overrides of one binding are resolved
	// against the same indices. Were each applied on its own, unbinding the primary key would turn
	// the secondary mapping into the primary one before the next override was read.
	TArray<FTalmerBindingId> Bindings;
	for (const FTalmerKeyOverride& Override : Overrides)
	{
		if (Override.Binding.Source == ETalmerBindingSource::EnhancedInput)
		{
			continue;
		}
		if (!Bindings.ContainsByPredicate([&](const FTalmerBindingId& Known)
										  { return IsSameBinding(Known, Override.Binding); }))
		{
			Bindings.Add(Override.Binding);
		}
	}

	for (const FTalmerBindingId& Binding : Bindings)
	{
		const bool bAction = Binding.Source == ETalmerBindingSource::ActionMapping;
		TArray<int32> Keyboard;
		TArray<int32> Gamepad;
		// Collected anew for each binding, since the one before may have removed mappings and
		// shifted the rest.
		CollectMappingIndices(Binding, ActionMappings, AxisMappings, Keyboard, Gamepad);

		TArray<int32> Removals;
		// These point into Overrides, which stays unchanged throughout. Removals and additions
		// wait until all slots are read, so the indices hold until then.
		TArray<const FTalmerKeyOverride*> Additions;
		bool bSlotDone[FTalmerBindingRow::NumSlots] = {false, false, false};
		for (const FTalmerKeyOverride& Override : Overrides)
		{
			if (!IsSameBinding(Override.Binding, Binding))
			{
				continue;
			}
			// Each slot stands for one mapping, and only the first override of a slot is in force (as
			// every lookup reads it): a second one must neither add a second key nor remove that mapping
			// a second time, which would take out an unrelated mapping further down.
			const int32 Index = SlotIndex(Override.Slot);
			if (bSlotDone[Index])
			{
				continue;
			}
			bSlotDone[Index] = true;

			const int32 Mapping = MappingForSlot(Override.Slot, Keyboard, Gamepad);
			const bool bKey = IsBound(Override.Key);
			if (Mapping < 0)
			{
				if (bKey)
				{
					Additions.Add(&Override);
				}
			}
			else if (!bKey)
			{
				Removals.Add(Mapping);
			}
			else if (bAction)
			{
				// The mapping is changed in place, which keeps its position and so its slot. For
				// an axis, below, it also keeps the mapping's own scale.
				ActionMappings[Mapping].Key = Override.Key;
				SetModifiers(ActionMappings[Mapping], Override.Modifiers);
			}
			else
			{
				AxisMappings[Mapping].Key = Override.Key;
			}
		}

		// Highest index first, so the indices still to come stay right. Removing 2 before 5 would
		// take out what had been mapping 6.
		Removals.Sort([](int32 A, int32 B)
					  { return A > B; });
		for (int32 Mapping : Removals)
		{
			if (bAction)
			{
				ActionMappings.RemoveAt(Mapping);
			}
			else
			{
				AxisMappings.RemoveAt(Mapping);
			}
		}

		for (const FTalmerKeyOverride* Override : Additions)
		{
			if (bAction)
			{
				FInputActionKeyMapping Added(Binding.Name, Override->Key);
				SetModifiers(Added, Override->Modifiers);
				ActionMappings.Add(Added);
			}
			else
			{
				// A zero scale would make the key do nothing; the smallest positive one keeps the direction.
				float Scale = Binding.AxisScale;
				// Written as negated comparisons so that a scale that is not a number, which fails
				// both, is replaced too. Scales of -0.5 and 1 pass unchanged; 0 and 0.00005 become
				// 0.0001.
				if (!(Scale < 0.f) && !(Scale >= 0.0001f))
				{
					Scale = 0.0001f;
				}
				AxisMappings.Add(FInputAxisKeyMapping(Binding.Name, Override->Key, Scale));
			}
		}
	}
}

// Gives INDEX_NONE when no row has the binding.
int32 TalmerInput::FindRow(const TArray<FTalmerBindingRow>& Rows, const FTalmerBindingId& Binding)
{
	return Rows.IndexOfByPredicate([&Binding](const FTalmerBindingRow& Row)
								   { return IsSameBinding(Row.Binding, Binding); });
}

// Reports the first slot, in row order, within the same conflict group that holds the same key
// with the same modifiers, so K and Ctrl+K do not clash. The two outputs are written only when it
// returns true.
bool TalmerInput::FindConflict(const TArray<FTalmerBindingRow>& Rows, int32 RowIndex, ETalmerBindingSlot Slot, const FKey& Key, uint8 Modifiers, int32& OutRowIndex, ETalmerBindingSlot& OutSlot)
{
	if (!IsBound(Key) || !Rows.IsValidIndex(RowIndex))
	{
		return false;
	}
	const FTalmerBindingRow& Assigned = Rows[RowIndex];
	const int32 AssignedSlot = SlotIndex(Slot);
	for (int32 Other = 0; Other < Rows.Num(); ++Other)
	{
		const FTalmerBindingRow& Row = Rows[Other];
		if (Row.ConflictGroup != Assigned.ConflictGroup)
		{
			continue;
		}
		// One analog axis may drive both directions of one axis.
		const bool bTwoDirectionsOfOneAxis = Other != RowIndex && Row.Binding.Source == ETalmerBindingSource::AxisMapping && Assigned.Binding.Source == ETalmerBindingSource::AxisMapping && Row.Binding.Name == Assigned.Binding.Name && Key.IsAxis1D();
		for (int32 OtherSlot = 0; OtherSlot < FTalmerBindingRow::NumSlots; ++OtherSlot)
		{
			// Only the slot being assigned is passed over. The same key in another slot of the
			// same row is still a conflict.
			if (Other == RowIndex && OtherSlot == AssignedSlot)
			{
				continue;
			}
			if (Row.Keys[OtherSlot].GetFName() == Key.GetFName() && Row.Modifiers[OtherSlot] == Modifiers && !bTwoDirectionsOfOneAxis)
			{
				OutRowIndex = Other;
				OutSlot = (ETalmerBindingSlot)OtherSlot;
				return true;
			}
		}
	}
	return false;
}

// Returns the indices of the rows it changed, or none when the row is invalid or the key does not
// fit the slot. An unbound key clears the slot and skips both the fit and the conflict check.
TArray<int32> TalmerInput::AssignKey(TArray<FTalmerBindingRow>& Rows, int32 RowIndex, ETalmerBindingSlot Slot, const FKey& Key, ETalmerConflictPolicy Policy, uint8 Modifiers)
{
	TArray<int32> Changed;
	const bool bKey = IsBound(Key);
	if (!Rows.IsValidIndex(RowIndex) || (bKey && !KeyFitsSlot(Slot, Key)))
	{
		return Changed;
	}
	const int32 Index = SlotIndex(Slot);
	// Copied before anything is written, because a swap hands the old key and its modifiers to the
	// conflicting slot.
	const FKey OldKey = Rows[RowIndex].Keys[Index];
	const uint8 OldModifiers = Rows[RowIndex].Modifiers[Index];

	int32 ConflictRow = INDEX_NONE;
	ETalmerBindingSlot ConflictSlot = ETalmerBindingSlot::Primary;
	// Only the first conflict found is resolved. Under a policy other than Swap or Replace the
	// other slot keeps its key, and both end up holding it.
	if (bKey && FindConflict(Rows, RowIndex, Slot, Key, Modifiers, ConflictRow, ConflictSlot))
	{
		FTalmerBindingRow& Other = Rows[ConflictRow];
		const int32 OtherIndex = SlotIndex(ConflictSlot);
		if (Policy == ETalmerConflictPolicy::Swap)
		{
			// With Space here and E in the other row, assigning E gives the other row Space. An
			// old key that does not fit the other slot is dropped, leaving that slot unbound.
			const bool bOldFits = !IsBound(OldKey) || KeyFitsSlot(ConflictSlot, OldKey);
			Other.Keys[OtherIndex] = bOldFits ? OldKey : FKey();
			Other.Modifiers[OtherIndex] = bOldFits && IsBound(OldKey) ? OldModifiers : 0;
			Changed.Add(ConflictRow);
		}
		else if (Policy == ETalmerConflictPolicy::Replace)
		{
			Other.Keys[OtherIndex] = FKey();
			Other.Modifiers[OtherIndex] = 0;
			Changed.Add(ConflictRow);
		}
	}

	Rows[RowIndex].Keys[Index] = Key;
	Rows[RowIndex].Modifiers[Index] = bKey ? Modifiers : 0;
	// The conflict may have been in another slot of this same row, which is then listed already.
	Changed.AddUnique(RowIndex);
	return Changed;
}

namespace
{
	// A static inside a function is made on the first call, so mappings can be added even during
	// static initialisation.
	TArray<FInputActionKeyMapping>& CodeActionMappings()
	{
		static TArray<FInputActionKeyMapping> Mappings;
		return Mappings;
	}

	TArray<FInputAxisKeyMapping>& CodeAxisMappings()
	{
		static TArray<FInputAxisKeyMapping> Mappings;
		return Mappings;
	}
}

void TalmerInput::AddDefaultActionMapping(const FInputActionKeyMapping& Mapping)
{
	// The whole mapping is compared, so adding it twice has no effect, while the same action with
	// another key is a second mapping.
	CodeActionMappings().AddUnique(Mapping);
}

void TalmerInput::AddDefaultAxisMapping(const FInputAxisKeyMapping& Mapping)
{
	CodeAxisMappings().AddUnique(Mapping);
}

// Empties only the lists added from code. The input settings, and player inputs that already
// received these mappings, keep theirs.
void TalmerInput::ResetDefaultMappings()
{
	CodeActionMappings().Reset();
	CodeAxisMappings().Reset();
}

TArray<FInputActionKeyMapping> TalmerInput::GetDefaultActionMappings()
{
	TArray<FInputActionKeyMapping> Mappings;
	if (const UInputSettings* Input = UInputSettings::GetInputSettings())
	{
		// A copy, so merging in the code mappings leaves the input settings alone. The project's
		// mappings come first and therefore take the slots ahead of those from code.
		Mappings = Input->GetActionMappings();
	}
	for (const FInputActionKeyMapping& Mapping : CodeActionMappings())
	{
		Mappings.AddUnique(Mapping);
	}
	return Mappings;
}

TArray<FInputAxisKeyMapping> TalmerInput::GetDefaultAxisMappings()
{
	TArray<FInputAxisKeyMapping> Mappings;
	if (const UInputSettings* Input = UInputSettings::GetInputSettings())
	{
		Mappings = Input->GetAxisMappings();
	}
	for (const FInputAxisKeyMapping& Mapping : CodeAxisMappings())
	{
		Mappings.AddUnique(Mapping);
	}
	return Mappings;
}

void TalmerInput::GetDefaultActionNames(TArray<FName>& OutNames)
{
	OutNames.Reset();
	for (const FInputActionKeyMapping& Mapping : GetDefaultActionMappings())
	{
		// An action with three keys still gives one name, placed where it first appears.
		OutNames.AddUnique(Mapping.ActionName);
	}
}

void TalmerInput::GetDefaultAxisNames(TArray<FName>& OutNames)
{
	OutNames.Reset();
	for (const FInputAxisKeyMapping& Mapping : GetDefaultAxisMappings())
	{
		OutNames.AddUnique(Mapping.AxisName);
	}
}

// Calling this again on the same input adds nothing while the mappings are unchanged. It belongs
// before key overrides on the same lists: a mapping whose key was overridden no longer matches,
// and its default key would be added back.
bool TalmerInput::AddCodeDefaultsTo(UPlayerInput* Input)
{
	if (!Input)
	{
		return false;
	}
	bool bAdded = false;
	for (const FInputActionKeyMapping& Mapping : CodeActionMappings())
	{
		if (!Input->ActionMappings.Contains(Mapping))
		{
			Input->ActionMappings.Add(Mapping);
			bAdded = true;
		}
	}
	for (const FInputAxisKeyMapping& Mapping : CodeAxisMappings())
	{
		if (!Input->AxisMappings.Contains(Mapping))
		{
			Input->AxisMappings.Add(Mapping);
			bAdded = true;
		}
	}
	if (bAdded)
	{
		// The player input looks keys up in maps built from these arrays, so new entries need a
		// rebuild. Passing true would reload the arrays from the input settings and lose what was
		// just added.
		Input->ForceRebuildingKeyMaps(false);
	}
	return bAdded;
}
