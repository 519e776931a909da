#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerChatKind.generated.h"

// What raised a line of the lobby chat; decides how the line is shown.
UENUM(BlueprintType)
enum class ETalmerChatKind : uint8
{
	Player,
	Joined,
	Left,
	Kicked,
	TeamChanged,
	// A text the game sent.
	Notice,
};
