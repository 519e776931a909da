#pragma once

#include "CoreMinimal.h"

#include <atomic>

// What a loading shares with its screens, the one painted by the movie player's thread during a
// blocking map load included. Progress is the only field that changes while that thread reads:
// it is atomic. Everything else is written when a loading begins, before any screen is handed
// over, and stays as it is until the next one.
struct TALMER_API FTalmerLoadingScreenState
{
	float GetProgress() const { return Progress.load(std::memory_order_acquire); }
	// Returns the value it replaced.
	float ExchangeProgress(float Value) { return Progress.exchange(Value, std::memory_order_acq_rel); }

	// Which tip shows at clock time Now (platform seconds); INDEX_NONE without tips.
	int32 GetTipIndexAt(double Now) const;
	// The tip shown at clock time Now; empty without tips.
	FText GetTipAt(double Now) const;

	FText Title;
	FText Description;
	TArray<FText> Tips;
	float TipInterval = 6.f;
	double StartTime = 0.0;
	int32 FirstTipIndex = 0;

private:
	std::atomic<float> Progress{0.f};
};
