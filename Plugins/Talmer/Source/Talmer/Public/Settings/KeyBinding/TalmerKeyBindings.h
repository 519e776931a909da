#pragma once

#include "CoreMinimal.h"
#include "GameFramework/PlayerInput.h"
#include "InputCoreTypes.h"
#include "Internationalization/Text.h"
#include "Types/TalmerInputDevice.h"
#include "Types/TalmerMenuAction.h"
#include "Types/TalmerBindingTypes.h"
#include "Types/TalmerGamepadStyle.h"

// The settings screen's working copy of one key-binding row, for conflict checks while the player
// rebinds. Keys and Modifiers are indexed by ETalmerBindingSlot.
struct FTalmerBindingRow
{
	static constexpr int32 NumSlots = 3;

	FTalmerBindingId Binding;
	// The setting's label, for the conflict message.
	FText Label;
	// Rows only conflict inside one group.
	FName ConflictGroup;
	FKey Keys[NumSlots];
	uint8 Modifiers[NumSlots] = {0, 0, 0};
};

// Binding vocabulary shared by the settings, the key icons and the rebinding flow. Stateless: they
// read the project settings and the mapping arrays they are given, nothing else.
namespace TalmerInput
{
	// One binding is the same as another when name and source match and, for axis bindings, the sign
	// of the scale (the two directions of one axis are two bindings).
	TALMER_API bool IsSameBinding(const FTalmerBindingId& A, const FTalmerBindingId& B);

	// Default mappings a game adds in code (a ready-made character's keys, say): in memory only,
	// never written to a config file. They are defaults like the project's own, so the players
	// see, rebind and reset them; each player's input carries its own copy.
	TALMER_API void AddDefaultActionMapping(const FInputActionKeyMapping& Mapping);
	TALMER_API void AddDefaultAxisMapping(const FInputAxisKeyMapping& Mapping);
	TALMER_API void ResetDefaultMappings();
	// The project's mappings followed by the ones added in code.
	TALMER_API TArray<FInputActionKeyMapping> GetDefaultActionMappings();
	TALMER_API TArray<FInputAxisKeyMapping> GetDefaultAxisMappings();
	// Names in first-seen order.
	TALMER_API void GetDefaultActionNames(TArray<FName>& OutNames);
	TALMER_API void GetDefaultAxisNames(TArray<FName>& OutNames);
	// Adds the in-code defaults that Input's own mappings lack; true when it added any.
	TALMER_API bool AddCodeDefaultsTo(UPlayerInput* Input);

	// What a player reads for a key: gamepad buttons in the given style, short names elsewhere.
	TALMER_API FText GetKeyLabel(const FKey& Key, ETalmerGamepadStyle Style);
	// "Ctrl + Shift + Alt + Cmd" for the bits that are set; empty for none.
	TALMER_API FText GetModifiersText(uint8 Modifiers);
	// The ETalmerModifierKeys bit a modifier key stands for; 0 for other keys.
	TALMER_API uint8 GetModifierFlag(const FKey& Key);
	// The key shown for a menu action on a device.
	TALMER_API FKey GetMenuKey(ETalmerMenuAction Action, ETalmerInputDevice Device);
	// Keys a player may not bind: Escape always, and the project's ReservedKeys.
	TALMER_API bool IsReservedKey(const FKey& Key);
	// Gamepad keys belong in the gamepad slot, all others in the two keyboard and mouse slots.
	TALMER_API bool KeyFitsSlot(ETalmerBindingSlot Slot, const FKey& Key);
	// The row label of a binding; bShowDirection marks the direction of an axis that has both.
	TALMER_API FText GetBindingLabel(const FTalmerBindingId& Binding, bool bShowDirection);

	// The mappings of a binding, in array order, split into keyboard/mouse and gamepad indices.
	TALMER_API void CollectMappingIndices(const FTalmerBindingId& Binding, const TArray<FInputActionKeyMapping>& ActionMappings, const TArray<FInputAxisKeyMapping>& AxisMappings, TArray<int32>& OutKeyboardIndices, TArray<int32>& OutGamepadIndices);
	// The keys and modifiers the mappings give the three slots of a binding.
	TALMER_API void GetProjectBindingKeys(const FTalmerBindingId& Binding, const TArray<FInputActionKeyMapping>& ActionMappings, const TArray<FInputAxisKeyMapping>& AxisMappings, FKey (&OutKeys)[FTalmerBindingRow::NumSlots], uint8 (&OutModifiers)[FTalmerBindingRow::NumSlots]);
	// Lays a player's overrides over that player's copy of the project mappings. Only the first
	// override of a binding and slot counts, as it does for every lookup.
	TALMER_API void ApplyKeyOverrides(TArray<FInputActionKeyMapping>& ActionMappings, TArray<FInputAxisKeyMapping>& AxisMappings, const TArray<FTalmerKeyOverride>& Overrides);

	// The index of the row of that binding, -1 when there is none.
	TALMER_API int32 FindRow(const TArray<FTalmerBindingRow>& Rows, const FTalmerBindingId& Binding);
	// The first other slot of the same conflict group that holds the key with the same modifiers.
	TALMER_API bool FindConflict(const TArray<FTalmerBindingRow>& Rows, int32 RowIndex, ETalmerBindingSlot Slot, const FKey& Key, uint8 Modifiers, int32& OutRowIndex, ETalmerBindingSlot& OutSlot);
	// Puts the key into the slot, resolving the first conflict by the policy; the indices of the rows
	// it changed (empty when it changed nothing).
	TALMER_API TArray<int32> AssignKey(TArray<FTalmerBindingRow>& Rows, int32 RowIndex, ETalmerBindingSlot Slot, const FKey& Key, ETalmerConflictPolicy Policy, uint8 Modifiers);
}
