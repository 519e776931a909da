/*
 * Turns the default action and axis mappings into key-binding rows. ExpandChildren asks
 * TalmerInput for the names, drops those in Exclude, and has AddRow append one row for each action
 * and one for each direction an axis has keys in.
 */
#include "Settings/KeyBinding/TalmerAllBindingsSetting.h"

#include "GameFramework/InputSettings.h"
#include "Settings/KeyBinding/TalmerKeyBindingSetting.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "UObject/UObjectGlobals.h"

UTalmerSetting_AllBindings::UTalmerSetting_AllBindings()
	: bActionMappings(true), bAxisMappings(true), bEnhancedInput(true)
{
}

void UTalmerSetting_AllBindings::ExpandChildren(TArray<UTalmerSetting*>& OutChildren, UObject* Outer)
{
	auto AddRow = [&](FName Name, ETalmerBindingSource Source, float Scale, bool bShowDirection)
	{
		UTalmerSetting_KeyBinding* Row = NewObject<UTalmerSetting_KeyBinding>(Outer);
		if (!Row)
		{
			return;
		}
		// The binding is filled in before the label is asked for, because GetBindingLabel works
		// from it.
		Row->Binding.Name = Name;
		Row->Binding.Source = Source;
		Row->Binding.AxisScale = Scale;
		Row->DisplayName = TalmerInput::GetBindingLabel(Row->Binding, bShowDirection);
		Row->SetContext(Settings, Player);
		OutChildren.Add(Row);
	};

	if (bActionMappings)
	{
		TArray<FName> Actions;
		TalmerInput::GetDefaultActionNames(Actions);
		for (const FName Name : Actions)
		{
			if (!Exclude.Contains(Name))
			{
				AddRow(Name, ETalmerBindingSource::ActionMapping, 1.f, false);
			}
		}
	}
	if (bAxisMappings)
	{
		TArray<FName> Axes;
		TalmerInput::GetDefaultAxisNames(Axes);
		const TArray<FInputAxisKeyMapping> AxisMappings = TalmerInput::GetDefaultAxisMappings();
		for (const FName Name : Axes)
		{
			if (Exclude.Contains(Name))
			{
				continue;
			}
			// An axis with keys at 1 and -0.5 gets two rows, with scales 1 and -1, both asking for
			// the direction in their label. One with positive keys only gets a single row without
			// it. A scale of zero counts as positive.
			bool bPositive = false;
			bool bNegative = false;
			for (const FInputAxisKeyMapping& Mapping : AxisMappings)
			{
				if (Mapping.AxisName == Name)
				{
					(Mapping.Scale < 0.f ? bNegative : bPositive) = true;
				}
			}
			const bool bBoth = bPositive && bNegative;
			if (bPositive)
			{
				AddRow(Name, ETalmerBindingSource::AxisMapping, 1.f, bBoth);
			}
			if (bNegative)
			{
				AddRow(Name, ETalmerBindingSource::AxisMapping, -1.f, bBoth);
			}
		}
	}
}
