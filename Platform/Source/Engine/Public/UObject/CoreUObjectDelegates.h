#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"

class UWorld;
struct FWorldContext;

// Process-wide events of loading.
struct ENGINE_API FCoreUObjectDelegates
{
	DECLARE_MULTICAST_DELEGATE_OneParam(FPreLoadMapDelegate, const FString& /*MapName*/);
	DECLARE_MULTICAST_DELEGATE_OneParam(FPostLoadMapDelegate, UWorld* /*LoadedWorld*/);

	DECLARE_MULTICAST_DELEGATE_TwoParams(FPreLoadMapWithContextDelegate, const FWorldContext& /*WorldContext*/, const FString& /*MapName*/);

	// Raised by a blocking LoadMap before the old world is torn down, with the long package name
	// of the map to load; then PreLoadMapWithContext with the context whose world is replaced.
	// A seamless travel raises neither.
	static FPreLoadMapDelegate PreLoadMap;
	static FPreLoadMapWithContextDelegate PreLoadMapWithContext;
	// Raised by LoadMap and at the end of a seamless travel once the new world has begun play
	// (null when the load failed after the old world was gone).
	static FPostLoadMapDelegate PostLoadMapWithWorld;

	static void ResetForTests();
};
