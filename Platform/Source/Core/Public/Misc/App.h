#pragma once

#include "Containers/UnrealString.h"
#include "CoreGlobals.h"
#include "CoreTypes.h"

#include <atomic>

// Application-wide facts the engine loop maintains: frame times and the project's identity.
// The loop sets the current time and delta from FPlatformTime each frame, so under the virtual
// clock they are exactly the stepped values.
class FApp
{
public:
	static double GetDeltaTime() { return DeltaTime; }
	static void SetDeltaTime(double Seconds) { DeltaTime = Seconds; }
	static double GetCurrentTime() { return CurrentTime; }
	static void SetCurrentTime(double Seconds) { CurrentTime = Seconds; }
	static double GetLastTime() { return LastTime; }
	// Remembers the current time as the previous frame's, before the loop sets the new one.
	static void UpdateLastTime() { LastTime = CurrentTime; }
	static double GetIdleTime() { return IdleTime; }
	static void SetIdleTime(double Seconds) { IdleTime = Seconds; }

	static const TCHAR* GetProjectName();
	static void SetProjectName(const TCHAR* InProjectName);
	static FString GetName() { return FString(GetProjectName()); }

	static bool IsGame() { return bIsGame; }
	static void SetIsGame(bool bInIsGame) { bIsGame = bInIsGame; }
	// Nothing here ever opens a device on its own; a windowed host turns these on.
	static bool CanEverRender() { return bCanEverRender; }
	static void SetCanEverRender(bool bInCanEverRender) { bCanEverRender = bInCanEverRender; }
	static bool IsUnattended() { return bUnattended; }
	static void SetUnattended(bool bInUnattended) { bUnattended = bInUnattended; }
	static bool HasFocus() { return bHasFocus; }
	static void SetHasFocus(bool bInHasFocus) { bHasFocus = bInHasFocus; }
	// Whether work that can be shared out among threads (ParallelFor) is; when not, it all runs
	// on the thread that asks for it.
	static bool ShouldUseThreadingForPerformance() { return bUseThreadingForPerformance.load(std::memory_order_relaxed); }
	static void SetUseThreadingForPerformance(bool bInUse) { bUseThreadingForPerformance.store(bInUse, std::memory_order_relaxed); }

	// Times to zero, project name empty, game flags to their defaults, GFrameCounter to zero.
	static void ResetForTests();

private:
	static inline double DeltaTime = 1.0 / 30.0;
	static inline double CurrentTime = 0.0;
	static inline double LastTime = 0.0;
	static inline double IdleTime = 0.0;
	static inline bool bIsGame = true;
	static inline bool bCanEverRender = false;
	static inline bool bUnattended = false;
	static inline bool bHasFocus = true;
	static inline std::atomic<bool> bUseThreadingForPerformance{true};
};
