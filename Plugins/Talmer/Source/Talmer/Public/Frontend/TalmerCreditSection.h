// Kept so the includes of the credit section go on working; the type is shared and lives in Types/TalmerFrontendContent.h.
#pragma once

#include "Types/TalmerFrontendContent.h"
