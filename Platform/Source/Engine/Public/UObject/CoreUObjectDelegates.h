#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"

class UWorld;

// Process-wide events of loading.
struct ENGINE_API FCoreUObjectDelegates
{
	DECLARE_MULTICAST_DELEGATE_OneParam(FPreLoadMapDelegate, const FString& /*MapName*/);
	DECLARE_MULTICAST_DELEGATE_OneParam(FPostLoadMapDelegate, UWorld* /*LoadedWorld*/);

	// Raised by LoadMap before the old world is torn down, with the name of the map to load.
	static FPreLoadMapDelegate PreLoadMap;
	// Raised by LoadMap once the new world has begun play (null when the load failed).
	static FPostLoadMapDelegate PostLoadMapWithWorld;

	static void ResetForTests();
};
