#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"

class UPlayerInput;

namespace TalmerInput
{
	// Gives one analog key of a player the player's look settings on top of the project's own axis
	// configuration of that key: the project's sensitivity times Sensitivity, the project's invert
	// flag flipped by bInvert, and DeadZone for gamepad keys only (mouse movement has no rest
	// position to ignore). The curve exponent stays as the player's input has it.
	TALMER_API void SetAxisProperties(UPlayerInput* Input, const FKey& Key, float Sensitivity, bool bInvert, float DeadZone);
}
