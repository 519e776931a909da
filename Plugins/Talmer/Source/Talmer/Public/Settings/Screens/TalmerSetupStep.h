// Kept so the includes of the setup step go on working; the type is shared and lives in Types/TalmerProjectSettingsTypes.h.
#pragma once

#include "Types/TalmerProjectSettingsTypes.h"
