#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerGamepadStyle.generated.h"

// Which gamepad's button names and glyphs the prompts show. The numbers are what the
// "Controls.ButtonPrompts" setting stores.
UENUM(BlueprintType)
enum class ETalmerGamepadStyle : uint8
{
	Xbox = 0,
	PlayStation = 1,
};
