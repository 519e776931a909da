#include "Delegates/IDelegateInstance.h"

#include <atomic>

uint64 FDelegateHandle::GenerateNewID()
{
	// Bindings may be made off the game thread (loading screen); an atomic keeps ids unique.
	static std::atomic<uint64> NextID{1};
	uint64 Result = NextID.fetch_add(1, std::memory_order_relaxed);
	if (Result == 0)
	{
		Result = NextID.fetch_add(1, std::memory_order_relaxed);
	}
	return Result;
}
