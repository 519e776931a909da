#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Templates/Function.h"

DECLARE_DELEGATE(FTimerDelegate);

// Names one timer of one timer manager. Zero is "no timer"; a cleared handle is invalidated.
class FTimerHandle
{
public:
	FTimerHandle() = default;

	bool IsValid() const { return Handle != 0; }
	void Invalidate() { Handle = 0; }
	bool operator==(const FTimerHandle& Other) const { return Handle == Other.Handle; }
	bool operator!=(const FTimerHandle& Other) const { return Handle != Other.Handle; }
	FString ToString() const { return FString::Printf(TEXT("%llu"), (unsigned long long)Handle); }

private:
	friend class FTimerManager;
	friend uint32 GetTypeHash(const FTimerHandle& InHandle) { return GetTypeHash(InHandle.Handle); }
	uint64 Handle = 0;
};

// Calls delegates after a delay, once or repeatedly. The world's manager advances with the
// game's time, so its timers stand still while the game is paused; the game instance's manager
// advances every frame. A looping timer that falls several periods behind in one frame fires once
// per elapsed period. Timers set or cleared from inside a timer callback take effect at once.
class ENGINE_API FTimerManager
{
public:
	FTimerManager() = default;
	FTimerManager(const FTimerManager&) = delete;
	FTimerManager& operator=(const FTimerManager&) = delete;
	~FTimerManager();

	// A rate of zero or less clears the timer instead. FirstDelay below zero means Rate.
	template <class UserClass, typename MethodType>
	void SetTimer(FTimerHandle& InOutHandle, UserClass* InObj, MethodType InTimerMethod, float InRate, bool bInLoop = false, float InFirstDelay = -1.f)
	{
		InternalSetTimer(InOutHandle, FTimerDelegate::CreateUObject(InObj, InTimerMethod), InRate, bInLoop, InFirstDelay);
	}
	void SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool bInLoop, float InFirstDelay = -1.f)
	{
		InternalSetTimer(InOutHandle, InDelegate, InRate, bInLoop, InFirstDelay);
	}
	void SetTimer(FTimerHandle& InOutHandle, TFunction<void()>&& Callback, float InRate, bool bInLoop, float InFirstDelay = -1.f);
	// Runs the delegate on the manager's next tick.
	FTimerHandle SetTimerForNextTick(const FTimerDelegate& InDelegate);
	FTimerHandle SetTimerForNextTick(TFunction<void()>&& Callback);

	void ClearTimer(FTimerHandle& InHandle);
	// Clears every timer bound to the object.
	void ClearAllTimersForObject(const void* Object);
	void PauseTimer(FTimerHandle InHandle);
	void UnPauseTimer(FTimerHandle InHandle);

	bool TimerExists(FTimerHandle InHandle) const;
	// Exists and is not paused.
	bool IsTimerActive(FTimerHandle InHandle) const;
	bool IsTimerPaused(FTimerHandle InHandle) const;
	bool IsTimerPending(FTimerHandle InHandle) const { return false; }
	// Seconds of the current period: -1 when there is no such timer.
	float GetTimerRate(FTimerHandle InHandle) const;
	float GetTimerElapsed(FTimerHandle InHandle) const;
	float GetTimerRemaining(FTimerHandle InHandle) const;

	void Tick(float DeltaTime);
	// Seconds this manager has advanced.
	double GetTime() const { return InternalTime; }
	int32 GetNumTimers() const { return Timers.Num(); }
	void ClearAll() { Timers.Empty(); }

private:
	struct FTimerData
	{
		uint64 Id = 0;
		FTimerDelegate Delegate;
		TFunction<void()> Function;
		double Rate = 0.0;
		double ExpireTime = 0.0;
		double PausedRemaining = 0.0;
		bool bLoop = false;
		bool bPaused = false;
		bool bRequiresDelegate = false;
		// Timers set during a Tick that are already due wait for the next one.
		uint64 AddedInTick = 0;
	};

	void InternalSetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool bInLoop, float InFirstDelay);
	FTimerHandle AddTimer(FTimerData&& Data, FTimerHandle& InOutHandle, float InRate, float InFirstDelay);
	int32 FindIndex(FTimerHandle InHandle) const;

	TArray<FTimerData> Timers;
	uint64 LastId = 0;
	double InternalTime = 0.0;
	uint64 CurrentlyExecuting = 0;
	uint64 TickSerial = 0;
	bool bInTick = false;
};
