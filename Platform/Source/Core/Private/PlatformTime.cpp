#include "HAL/PlatformTime.h"

#include "Misc/DateTime.h"

#include <atomic>
#include <chrono>
#include <cmath>

namespace
{
	// Read from the loading-screen thread as well as the game thread.
	std::atomic<bool> GUseVirtualClock{false};
	std::atomic<double> GVirtualSeconds{0.0};

	double RealSeconds()
	{
		const auto Now = std::chrono::steady_clock::now().time_since_epoch();
		return std::chrono::duration<double>(Now).count();
	}

	// A virtual clock has no time zone: local and UTC "now" are the same instant.
	FDateTime VirtualNow()
	{
		const double Ticks = std::floor(GVirtualSeconds.load() * (double)ETimespan::TicksPerSecond + 0.5);
		return FDateTime(FPlatformTime::GetVirtualEpochTicks() + (int64)Ticks);
	}

	uint64 RealNanoseconds()
	{
		const auto Now = std::chrono::steady_clock::now().time_since_epoch();
		return (uint64)std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count();
	}
}

double FPlatformTime::Seconds()
{
	return GUseVirtualClock.load() ? GVirtualSeconds.load() : RealSeconds();
}

uint32 FPlatformTime::Cycles()
{
	return (uint32)Cycles64();
}

uint64 FPlatformTime::Cycles64()
{
	if (GUseVirtualClock.load())
	{
		const double Virtual = GVirtualSeconds.load();
		return Virtual > 0.0 ? (uint64)(Virtual * 1e9 + 0.5) : 0;
	}
	return RealNanoseconds();
}

void FPlatformTime::SetVirtualClock(bool bVirtual)
{
	GUseVirtualClock.store(bVirtual);
	if (bVirtual)
	{
		FDateTime::SetNowProvider(&VirtualNow);
	}
	else
	{
		FDateTime::ResetNowProvider();
	}
}

bool FPlatformTime::IsVirtualClock()
{
	return GUseVirtualClock.load();
}

void FPlatformTime::AdvanceVirtualTime(double DeltaSeconds)
{
	// Time never runs backwards, and a non-finite step must not poison the clock.
	if (!(DeltaSeconds > 0.0) || DeltaSeconds > 1e12)
	{
		return;
	}
	GVirtualSeconds.store(GVirtualSeconds.load() + DeltaSeconds);
}

void FPlatformTime::SetVirtualTime(double InSeconds)
{
	if (InSeconds >= 0.0 && InSeconds <= 1e12)
	{
		GVirtualSeconds.store(InSeconds);
	}
}

double FPlatformTime::GetVirtualTime()
{
	return GVirtualSeconds.load();
}

int64 FPlatformTime::GetVirtualEpochTicks()
{
	// 2026-01-01 12:00:00 in 100-nanosecond ticks since 0001-01-01 00:00:00.
	return 639028656000000000LL;
}

void FPlatformTime::ResetForTests()
{
	SetVirtualClock(false);
	GVirtualSeconds.store(0.0);
}
