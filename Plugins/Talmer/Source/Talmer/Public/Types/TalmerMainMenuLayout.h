#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerMainMenuLayout.generated.h"

// How the main menu screen arranges its title and entries.
UENUM(BlueprintType)
enum class ETalmerMainMenuLayout : uint8
{
	LeftColumn,
	Centered,
	BottomBar,
};
