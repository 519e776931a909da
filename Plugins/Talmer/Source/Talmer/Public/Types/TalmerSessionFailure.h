#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "TalmerSessionFailure.generated.h"

// How a session operation ended. The menus and the lobby show these too, so the enumeration sits
// below every folder that reports a session's outcome. The numbers stay as they are: scripts
// store them.
UENUM(BlueprintType)
enum class ETalmerSessionFailure : uint8
{
	None = 0,
	NoOnlineService = 1,
	Busy = 2,
	CreateFailed = 3,
	SearchFailed = 4,
	NotFound = 5,
	SessionFull = 6,
	WrongPassword = 7,
	IncompatibleVersion = 8,
	JoinFailed = 9,
	ConnectionFailed = 10,
	Cancelled = 11,
	NotInSession = 12,
	NotHost = 13,
	UpdateFailed = 14,
	DestroyFailed = 15,
	Kicked = 16,
	ConnectionLost = 17,
	Timeout = 18,
};
