#include "Settings/Rows/TalmerResetAllSetting.h"

#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Text/TalmerText.h"

ETalmerSettingType UTalmerSetting_ResetAll::GetSettingType_Implementation() const
{
	return ETalmerSettingType::Action;
}

FText UTalmerSetting_ResetAll::GetActionLabel_Implementation() const
{
	return TalmerText::Get(TEXT("Action.ResetAll"));
}

void UTalmerSetting_ResetAll::Execute_Implementation()
{
	// A row copy's outer is the screen that made it: that screen asks first and refreshes its rows.
	if (UTalmerSettingsScreen* Screen = Cast<UTalmerSettingsScreen>(GetOuter()))
	{
		Screen->ResetAll();
		return;
	}
	if (Settings)
	{
		Settings->ResetAllSettings();
	}
}

FText UTalmerSetting_ResetAll::DefaultLabel() const
{
	return TalmerText::Get(TEXT("Set.ResetAll"));
}

FText UTalmerSetting_ResetAll::DefaultDescription() const
{
	return TalmerText::Get(TEXT("Desc.ResetAll"));
}
