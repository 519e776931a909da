#pragma once

#include "Containers/Array.h"
#include "Containers/ArraySnapshot.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

// Returns true to keep ticking, false to be removed.
DECLARE_DELEGATE_RetVal_OneParam(bool, FTickerDelegate, float);

// Calls its delegates from the engine loop, first thing each frame and whether or not the game is
// paused. A ticker with a delay fires once at least that many seconds have passed since it was
// added or last fired, and is handed the time since then. Tickers added during a Tick first fire
// on the next one; tickers removed during a Tick are not called again, even later in that Tick.
class FTSTicker
{
public:
	static FTSTicker& GetCoreTicker();

	FTSTicker() = default;
	FTSTicker(const FTSTicker&) = delete;
	FTSTicker& operator=(const FTSTicker&) = delete;

	FDelegateHandle AddTicker(const FTickerDelegate& InDelegate, float InDelay = 0.0f);
	// The name is for debugging only.
	FDelegateHandle AddTicker(const TCHAR* InName, float InDelay, TFunction<bool(float)> Function);
	void RemoveTicker(FDelegateHandle Handle);
	void Tick(float DeltaTime);

	int32 GetNumTickers() const;
	// Removes every ticker (test hook).
	void Reset();

private:
	struct FElement
	{
		FDelegateHandle Handle;
		FTickerDelegate Delegate;
		double Delay = 0.0;
		double SinceLastFire = 0.0;
		bool bRemoved = false;
	};

	TArray<TSharedRef<FElement>> Elements;
	TArraySnapshotStorage<TSharedRef<FElement>> TickSnapshot;
	bool bInTick = false;
};

typedef FTSTicker FTicker;
