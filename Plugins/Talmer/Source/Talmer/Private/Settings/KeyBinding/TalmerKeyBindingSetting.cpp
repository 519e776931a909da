/*
 * A setting that stands for the keys of one binding. It holds the binding's identity and conflict
 * group, while changed keys live as overrides in the user settings save; availability is checked
 * against the default mappings.
 */
#include "Settings/KeyBinding/TalmerKeyBindingSetting.h"

#include "GameFramework/InputSettings.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "Text/TalmerText.h"

UTalmerSetting_KeyBinding::UTalmerSetting_KeyBinding()
	: ConflictGroup(TEXT("Default")), bGamepadSlot(true)
{
}

ETalmerSettingType UTalmerSetting_KeyBinding::GetSettingType_Implementation() const
{
	return ETalmerSettingType::KeyBinding;
}

bool UTalmerSetting_KeyBinding::IsAvailable_Implementation() const
{
	if (Binding.Name.IsNone() || Binding.Source == ETalmerBindingSource::EnhancedInput)
	{
		return false;
	}
	if (Binding.Source == ETalmerBindingSource::ActionMapping)
	{
		for (const FInputActionKeyMapping& Mapping : TalmerInput::GetDefaultActionMappings())
		{
			if (Mapping.ActionName == Binding.Name)
			{
				return true;
			}
		}
		return false;
	}
	// Only the name is compared, so an axis binding counts as available even when no default key
	// drives its direction.
	for (const FInputAxisKeyMapping& Mapping : TalmerInput::GetDefaultAxisMappings())
	{
		if (Mapping.AxisName == Binding.Name)
		{
			return true;
		}
	}
	return false;
}

void UTalmerSetting_KeyBinding::ResetToDefault_Implementation()
{
	if (!Settings || Binding.Source == ETalmerBindingSource::EnhancedInput)
	{
		return;
	}
	if (UTalmerUserSettingsSave* Save = Settings->GetSave())
	{
		// The slot plays no part in the match, so one reset drops the overrides of every slot of
		// this binding. An axis's opposite direction keeps its own.
		const FTalmerBindingId Own = Binding;
		Save->KeyOverrides.RemoveAll([&Own](const FTalmerKeyOverride& Override)
									 { return TalmerInput::IsSameBinding(Override.Binding, Own); });
	}
	// This comes after the removal, so neither the players nor the listeners are served from the
	// dropped overrides.
	Settings->ApplyToPlayers();
	Settings->OnSettingChanged.Broadcast(Binding.Name);
}

bool UTalmerSetting_KeyBinding::GetBinding(FTalmerBindingId& OutBinding, FName& OutConflictGroup) const
{
	OutBinding = Binding;
	OutConflictGroup = ConflictGroup;
	return true;
}

FText UTalmerSetting_KeyBinding::DefaultLabel() const
{
	return TalmerInput::GetBindingLabel(Binding, false);
}

FText UTalmerSetting_KeyBinding::DefaultDescription() const
{
	return TalmerText::Get(TEXT("Desc.Binding"));
}
