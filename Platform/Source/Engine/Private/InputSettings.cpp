/*
 * Keeps the action and axis key mappings and lets callers query, edit and save them. An edit
 * changes only the arrays: it reaches live player input through ForceRebuildKeymaps and the config
 * through SaveKeyMappings, and neither step implies the other.
 */
#include "GameFramework/InputSettings.h"

#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectIterator.h"

UInputSettings::UInputSettings()
{
}

UInputSettings* UInputSettings::GetInputSettings()
{
	// The class default object is the one shared instance, so an edit is seen by all callers.
	return GetMutableDefault<UInputSettings>();
}

void UInputSettings::GetActionNames(TArray<FName>& ActionNames) const
{
	ActionNames.Reset();
	for (const FInputActionKeyMapping& Mapping : ActionMappings)
	{
		// Gives each name once, in order of first appearance: mappings for Jump, Fire and Jump
		// give Jump, Fire.
		ActionNames.AddUnique(Mapping.ActionName);
	}
}

void UInputSettings::GetAxisNames(TArray<FName>& AxisNames) const
{
	AxisNames.Reset();
	for (const FInputAxisKeyMapping& Mapping : AxisMappings)
	{
		AxisNames.AddUnique(Mapping.AxisName);
	}
}

void UInputSettings::GetActionMappingByName(const FName InActionName, TArray<FInputActionKeyMapping>& OutMappings) const
{
	OutMappings.Reset();
	for (const FInputActionKeyMapping& Mapping : ActionMappings)
	{
		if (Mapping.ActionName == InActionName)
		{
			OutMappings.Add(Mapping);
		}
	}
}

void UInputSettings::GetAxisMappingByName(const FName InAxisName, TArray<FInputAxisKeyMapping>& OutMappings) const
{
	OutMappings.Reset();
	for (const FInputAxisKeyMapping& Mapping : AxisMappings)
	{
		if (Mapping.AxisName == InAxisName)
		{
			OutMappings.Add(Mapping);
		}
	}
}

void UInputSettings::AddActionMapping(const FInputActionKeyMapping& KeyMapping, bool bForceRebuildKeymaps)
{
	ActionMappings.AddUnique(KeyMapping);
	// Pass false for a batch of edits and true for the last, so that the rebuild runs once.
	if (bForceRebuildKeymaps)
	{
		ForceRebuildKeymaps();
	}
}

void UInputSettings::RemoveActionMapping(const FInputActionKeyMapping& KeyMapping, bool bForceRebuildKeymaps)
{
	for (int32 Index = ActionMappings.Num() - 1; Index >= 0; --Index)
	{
		if (ActionMappings[Index] == KeyMapping)
		{
			ActionMappings.RemoveAt(Index);
		}
	}
	if (bForceRebuildKeymaps)
	{
		ForceRebuildKeymaps();
	}
}

void UInputSettings::AddAxisMapping(const FInputAxisKeyMapping& KeyMapping, bool bForceRebuildKeymaps)
{
	AxisMappings.AddUnique(KeyMapping);
	if (bForceRebuildKeymaps)
	{
		ForceRebuildKeymaps();
	}
}

void UInputSettings::RemoveAxisMapping(const FInputAxisKeyMapping& KeyMapping, bool bForceRebuildKeymaps)
{
	for (int32 Index = AxisMappings.Num() - 1; Index >= 0; --Index)
	{
		if (AxisMappings[Index] == KeyMapping)
		{
			AxisMappings.RemoveAt(Index);
		}
	}
	if (bForceRebuildKeymaps)
	{
		ForceRebuildKeymaps();
	}
}

void UInputSettings::SaveKeyMappings()
{
	// Sorting makes the saved order depend on the mappings rather than on when they were added. It
	// also reorders the live arrays, so GetActionNames may list names differently afterwards.
	ActionMappings.StableSort();
	AxisMappings.StableSort();
	SaveConfig();
}

void UInputSettings::ForceRebuildKeymaps()
{
	// The settings are shared, so the player input of all players is rebuilt, not just one.
	for (TObjectIterator<UPlayerInput> It; It; ++It)
	{
		It->ForceRebuildingKeyMaps(true);
	}
}
