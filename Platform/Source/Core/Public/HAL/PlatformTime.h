#pragma once

#include "CoreTypes.h"

// The process clock. It is either REAL (a steady clock) or VIRTUAL: virtual time moves only when
// someone advances it, so tests and the headless engine loop see exactly the times they step.
// FPlatformTime::Seconds, cycle counts, FDateTime::Now/UtcNow, the frame delta and the core ticker
// all read this one clock.
struct FPlatformTime
{
	// Seconds since an arbitrary point; only differences mean anything.
	static double Seconds();
	// Cycle counters count nanoseconds (32-bit wraps after about 4.3 seconds, as in the engine).
	static uint32 Cycles();
	static uint64 Cycles64();
	static double GetSecondsPerCycle() { return 1e-9; }
	static double GetSecondsPerCycle64() { return 1e-9; }
	static double ToSeconds(uint32 Cycles) { return (double)Cycles * 1e-9; }
	static double ToSeconds64(uint64 Cycles) { return (double)Cycles * 1e-9; }
	static double ToMilliseconds(uint32 Cycles) { return (double)Cycles * 1e-6; }
	static double ToMilliseconds64(uint64 Cycles) { return (double)Cycles * 1e-6; }

	// Clock control for tests and the headless engine loop. Switching to virtual keeps the
	// current virtual time (0 after a reset); virtual "now" for FDateTime is
	// GetVirtualEpoch() plus the virtual seconds.
	static void SetVirtualClock(bool bVirtual);
	static bool IsVirtualClock();
	static void AdvanceVirtualTime(double DeltaSeconds);
	static void SetVirtualTime(double InSeconds);
	static double GetVirtualTime();
	// Ticks of FDateTime (100 ns since 0001-01-01) for 2026-01-01 12:00:00, where virtual time starts.
	static int64 GetVirtualEpochTicks();
	// Back to the real clock with virtual time 0.
	static void ResetForTests();
};
