#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerMenuBackgroundType.generated.h"

// What is shown behind screens that want a menu background.
UENUM(BlueprintType)
enum class ETalmerMenuBackground : uint8
{
	// The game scene stays visible, optionally dimmed.
	LiveScene = 0,
	Image = 1,
	Video = 2,
	Color = 3,
};
