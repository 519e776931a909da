/*
 * Combines the player's sensitivity, inversion and dead zone for one axis key with the project's
 * input settings and hands the result to the player input.
 */
#include "Settings/Applier/TalmerAxisProperties.h"

#include "GameFramework/InputSettings.h"
#include "GameFramework/PlayerInput.h"
#include "UObject/Class.h"

void TalmerInput::SetAxisProperties(UPlayerInput* Input, const FKey& Key, float Sensitivity, bool bInvert, float DeadZone)
{
	if (!Input)
	{
		return;
	}
	// A key without properties of its own starts from the engine's defaults.
	FInputAxisProperties Properties;
	Input->GetAxisProperties(Key, Properties);

	// Read from the project's config, not from the input, so repeated calls do not multiply up:
	// 0.07 times 2 stays 0.14.
	float ProjectSensitivity = 1.f;
	bool bProjectInvert = false;
	for (const FInputAxisConfigEntry& Entry : GetDefault<UInputSettings>()->AxisConfig)
	{
		if (Entry.AxisKeyName == Key.GetFName())
		{
			ProjectSensitivity = Entry.AxisProperties.Sensitivity;
			bProjectInvert = Entry.AxisProperties.bInvert;
			break;
		}
	}

	Properties.DeadZone = Key.IsGamepadKey() ? DeadZone : 0.f;
	Properties.Sensitivity = ProjectSensitivity * Sensitivity;
	// Two inversions cancel out.
	Properties.bInvert = bInvert != bProjectInvert;
	Input->SetAxisProperties(Key, Properties);
}
