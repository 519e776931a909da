// Kept so the includes of the map names go on working; the type is shared and lives in Types/TalmerMapNames.h.
#pragma once

#include "Types/TalmerMapNames.h"
