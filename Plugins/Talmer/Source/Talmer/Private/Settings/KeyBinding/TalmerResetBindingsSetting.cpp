/*
 * Settings row of the Action type that resets the key bindings: Execute passes straight on to the
 * settings subsystem's ResetBindings and does nothing without a subsystem, while its label and
 * description are looked up by text id.
 */
#include "Settings/KeyBinding/TalmerResetBindingsSetting.h"

#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Text/TalmerText.h"

ETalmerSettingType UTalmerSetting_ResetBindings::GetSettingType_Implementation() const
{
	return ETalmerSettingType::Action;
}

FText UTalmerSetting_ResetBindings::GetActionLabel_Implementation() const
{
	return TalmerText::Get(TEXT("Dialog.Revert"));
}

void UTalmerSetting_ResetBindings::Execute_Implementation()
{
	if (Settings)
	{
		Settings->ResetBindings();
	}
}

FText UTalmerSetting_ResetBindings::DefaultLabel() const
{
	return TalmerText::Get(TEXT("Set.ResetControls"));
}

FText UTalmerSetting_ResetBindings::DefaultDescription() const
{
	return TalmerText::Get(TEXT("Desc.ResetControls"));
}
