/*
 * Runs callbacks after a delay, once or in a loop, on a clock that only Tick moves. Timers sit in
 * one list with absolute expiry times; a handle carries just an id, searched for on each call, so
 * a handle to a finished timer simply finds nothing. Tick takes the earliest due timer,
 * reschedules or removes it, and only then runs its callback, which may therefore set, clear or
 * pause timers.
 */
#include "TimerManager.h"

#include <algorithm>

FTimerManager::~FTimerManager() = default;

int32 FTimerManager::FindIndex(FTimerHandle InHandle) const
{
	if (!InHandle.IsValid())
	{
		return INDEX_NONE;
	}
	for (int32 Index = 0; Index < Timers.Num(); ++Index)
	{
		if (Timers[Index].Id == InHandle.Handle)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

FTimerHandle FTimerManager::AddTimer(FTimerData&& Data, FTimerHandle& InOutHandle, float InRate, float InFirstDelay)
{
	// Setting a timer through an existing handle replaces that timer.
	ClearTimer(InOutHandle);
	// A rate of zero or less only clears: the old timer is gone and the handle stays invalid.
	if (InRate <= 0.f)
	{
		return InOutHandle;
	}
	Data.Id = ++LastId;
	// Tick skips timers stamped with its own serial, so one set from a callback waits for a later
	// tick even if it is already due.
	Data.AddedInTick = bInTick ? TickSerial : 0;
	Data.Rate = InRate;
	// A negative first delay means one full rate. With rate 2 and first delay 0.5, set at time 10,
	// a loop fires at 10.5, 12.5 and 14.5.
	Data.ExpireTime = InternalTime + (InFirstDelay >= 0.f ? InFirstDelay : InRate);
	InOutHandle.Handle = Data.Id;
	Timers.Add(std::move(Data));
	return InOutHandle;
}

void FTimerManager::InternalSetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool bInLoop, float InFirstDelay)
{
	FTimerData Data;
	Data.Delegate = InDelegate;
	Data.bLoop = bInLoop;
	// Lets Tick drop the timer once the delegate is no longer bound; a plain callback has no such
	// check.
	Data.bRequiresDelegate = true;
	AddTimer(std::move(Data), InOutHandle, InRate, InFirstDelay);
}

void FTimerManager::SetTimer(FTimerHandle& InOutHandle, TFunction<void()>&& Callback, float InRate, bool bInLoop, float InFirstDelay)
{
	FTimerData Data;
	Data.Function = std::move(Callback);
	Data.bLoop = bInLoop;
	AddTimer(std::move(Data), InOutHandle, InRate, InFirstDelay);
}

FTimerHandle FTimerManager::SetTimerForNextTick(const FTimerDelegate& InDelegate)
{
	FTimerHandle Handle;
	FTimerData Data;
	Data.Delegate = InDelegate;
	Data.bRequiresDelegate = true;
	Data.Id = ++LastId;
	Data.AddedInTick = bInTick ? TickSerial : 0;
	Data.Rate = 0.0;
	// Due at once, so the next Tick fires it, however small its step.
	Data.ExpireTime = InternalTime;
	Handle.Handle = Data.Id;
	Timers.Add(std::move(Data));
	return Handle;
}

FTimerHandle FTimerManager::SetTimerForNextTick(TFunction<void()>&& Callback)
{
	FTimerHandle Handle;
	FTimerData Data;
	Data.Function = std::move(Callback);
	Data.Id = ++LastId;
	Data.AddedInTick = bInTick ? TickSerial : 0;
	Data.Rate = 0.0;
	Data.ExpireTime = InternalTime;
	Handle.Handle = Data.Id;
	Timers.Add(std::move(Data));
	return Handle;
}

void FTimerManager::ClearTimer(FTimerHandle& InHandle)
{
	const int32 Index = FindIndex(InHandle);
	if (Index != INDEX_NONE)
	{
		Timers.RemoveAt(Index);
	}
	InHandle.Invalidate();
}

// Matches bound delegates only; a timer set with a plain callback has to be cleared through its
// handle.
void FTimerManager::ClearAllTimersForObject(const void* Object)
{
	if (Object == nullptr)
	{
		return;
	}
	for (int32 Index = Timers.Num() - 1; Index >= 0; --Index)
	{
		if (Timers[Index].Delegate.IsBoundToObject(Object))
		{
			Timers.RemoveAt(Index);
		}
	}
}

void FTimerManager::PauseTimer(FTimerHandle InHandle)
{
	const int32 Index = FindIndex(InHandle);
	if (Index != INDEX_NONE && !Timers[Index].bPaused)
	{
		Timers[Index].bPaused = true;
		// The clock runs on during a pause, so the time left is stored. Due at 10 and paused at 7
		// leaves 3; unpaused at 20, it fires at 23.
		Timers[Index].PausedRemaining = std::max(0.0, Timers[Index].ExpireTime - InternalTime);
	}
}

void FTimerManager::UnPauseTimer(FTimerHandle InHandle)
{
	const int32 Index = FindIndex(InHandle);
	if (Index != INDEX_NONE && Timers[Index].bPaused)
	{
		Timers[Index].bPaused = false;
		Timers[Index].ExpireTime = InternalTime + Timers[Index].PausedRemaining;
	}
}

bool FTimerManager::TimerExists(FTimerHandle InHandle) const
{
	return FindIndex(InHandle) != INDEX_NONE;
}

bool FTimerManager::IsTimerActive(FTimerHandle InHandle) const
{
	const int32 Index = FindIndex(InHandle);
	return Index != INDEX_NONE && !Timers[Index].bPaused;
}

bool FTimerManager::IsTimerPaused(FTimerHandle InHandle) const
{
	const int32 Index = FindIndex(InHandle);
	return Index != INDEX_NONE && Timers[Index].bPaused;
}

// Gives -1 for an unknown handle, which includes a one-shot timer asked about from its own
// callback, as Tick has removed it by then.
float FTimerManager::GetTimerRate(FTimerHandle InHandle) const
{
	const int32 Index = FindIndex(InHandle);
	return Index == INDEX_NONE ? -1.f : (float)Timers[Index].Rate;
}

float FTimerManager::GetTimerRemaining(FTimerHandle InHandle) const
{
	const int32 Index = FindIndex(InHandle);
	if (Index == INDEX_NONE)
	{
		return -1.f;
	}
	const FTimerData& Data = Timers[Index];
	return (float)(Data.bPaused ? Data.PausedRemaining : std::max(0.0, Data.ExpireTime - InternalTime));
}

float FTimerManager::GetTimerElapsed(FTimerHandle InHandle) const
{
	const int32 Index = FindIndex(InHandle);
	if (Index == INDEX_NONE)
	{
		return -1.f;
	}
	// Clamped because a first delay may exceed the rate: with rate 2 and first delay 5, this stays
	// 0 for the first 3 seconds.
	return (float)std::max(0.0, Timers[Index].Rate - GetTimerRemaining(InHandle));
}

void FTimerManager::Tick(float DeltaTime)
{
	InternalTime += std::max(0.f, DeltaTime);
	++TickSerial;
	bInTick = true;
	// Fire in expiry order; a timer due several times this frame (looping) fires once per period.
	// Callbacks may set or clear timers, so the list is searched afresh each time.
	for (;;)
	{
		int32 Best = INDEX_NONE;
		for (int32 Index = 0; Index < Timers.Num(); ++Index)
		{
			const FTimerData& Data = Timers[Index];
			// The strict comparison lets the timer earlier in the list win a tie.
			if (!Data.bPaused && Data.ExpireTime <= InternalTime && Data.AddedInTick != TickSerial && (Best == INDEX_NONE || Data.ExpireTime < Timers[Best].ExpireTime))
			{
				Best = Index;
			}
		}
		if (Best == INDEX_NONE)
		{
			break;
		}
		FTimerData& Due = Timers[Best];
		const uint64 Id = Due.Id;
		// Copied out because the callback may change Timers and leave Due dangling.
		FTimerDelegate Delegate = Due.Delegate;
		TFunction<void()> Function = Due.Function;
		const bool bRequiresDelegate = Due.bRequiresDelegate;
		if (Due.bLoop && Due.Rate > 0.0)
		{
			// Counted from the old expiry, not from now, so loops do not drift. Rate 0.1, due at
			// 1.0 with the clock at 1.25: fires for 1.0, 1.1 and 1.2, then waits for 1.3.
			Due.ExpireTime += Due.Rate;
		}
		else
		{
			Timers.RemoveAt(Best);
		}
		if (bRequiresDelegate && !Delegate.IsBound())
		{
			// Its object is gone: the timer goes with it.
			FTimerHandle StaleHandle;
			StaleHandle.Handle = Id;
			// Searched by id since a one-shot timer has already left the list, while a loop is
			// still in it.
			const int32 Stale = FindIndex(StaleHandle);
			if (Stale != INDEX_NONE)
			{
				Timers.RemoveAt(Stale);
			}
			continue;
		}
		CurrentlyExecuting = Id;
		if (bRequiresDelegate)
		{
			Delegate.ExecuteIfBound();
		}
		else if (Function)
		{
			Function();
		}
		CurrentlyExecuting = 0;
	}
	bInTick = false;
}
