#pragma once

#include "CoreMinimal.h"

class UObject;

namespace TalmerUI
{
	namespace Private
	{
		// The engine font asset, found once and remembered weakly; null when it does not exist.
		const UObject* GetEngineFont();
	}
}
