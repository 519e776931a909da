// The one place that tells the screen framework about the features built on it.
#pragma once

#include "CoreMinimal.h"

struct FTalmerMenuFeatures
{
	// Fills in the menu's feature hooks; the module calls it when it starts, and again is harmless.
	static void Register();
};
