#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerInputDevice.generated.h"

// The kind of device a player used last; prompts and hints follow it.
UENUM(BlueprintType)
enum class ETalmerInputDevice : uint8
{
	KeyboardMouse = 0,
	Gamepad = 1,
};
