#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerMenuAction.generated.h"

// What a screen is asked to do, whichever key, button or hint asked for it. No key produces Accept
// or Navigate: confirm keys reach the focused control directly, and Navigate only labels a hint.
UENUM(BlueprintType)
enum class ETalmerMenuAction : uint8
{
	Accept = 0,
	Back = 1,
	TabPrevious = 2,
	TabNext = 3,
	Primary = 4,
	Secondary = 5,
	Navigate = 6,
};
