#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerStartScreen.generated.h"

// The screen a level opens with once play begins; the start gates run before either screen.
UENUM(BlueprintType)
enum class ETalmerStartScreen : uint8
{
	None = 0,
	TitleScreen = 1,
	MainMenu = 2,
};
