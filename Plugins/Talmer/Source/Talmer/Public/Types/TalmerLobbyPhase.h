#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerLobbyPhase.generated.h"

// Where a hosted game stands; changed by the server only.
UENUM(BlueprintType)
enum class ETalmerLobbyPhase : uint8
{
	// Players gather, change team, ready state and chat; the host edits the match.
	Lobby,
	// The host has started; the match begins when the server time reaches the countdown's end.
	Countdown,
	// The lobby actor lives in a match level; the time limit runs.
	Match,
};
