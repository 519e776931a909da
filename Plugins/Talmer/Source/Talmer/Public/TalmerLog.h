#pragma once

#include "CoreMinimal.h"

// The plugin's one log category: every fallback a game developer would want to hear about (a
// class setting of the wrong kind, a skipped settings line, a missing asset) is a warning here.
DECLARE_LOG_CATEGORY_EXTERN(LogTalmer, Log, All);
