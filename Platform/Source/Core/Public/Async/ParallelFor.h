#pragma once

#include "CoreTypes.h"

#include <memory>
#include <type_traits>

namespace ParallelForDetail
{
	void Run(int32 Num, void (*Call)(void* Body, int32 Index), void* Body, bool bForceSingleThread);
}

// Runs Body(Index) once for every Index in [0, Num), spread over a few worker threads and the
// calling thread, and returns once every call has returned. The calls may run in any order and
// at the same time, so each must touch only what is its own. A call made while another is running
// (from inside a body, or from a second thread) runs its bodies on its own thread, one by one.
// The body is called where it is, never copied: nothing is allocated.
template <typename TBody>
void ParallelFor(int32 Num, TBody&& Body, bool bForceSingleThread = false)
{
	using FBody = std::remove_reference_t<TBody>;
	ParallelForDetail::Run(
		Num, [](void* Target, int32 Index)
		{ (*static_cast<FBody*>(Target))(Index); },
		const_cast<void*>(static_cast<const void*>(std::addressof(Body))),
		bForceSingleThread);
}

// How many threads ParallelFor spreads its bodies over, the calling one included.
int32 GetParallelForThreads();
