#include "Async/ParallelFor.h"

#include "Misc/App.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
	struct FParallelJob
	{
		FParallelJob(int32 InNum, void (*InCall)(void*, int32), void* InBody)
			: Num(InNum), Call(InCall), Body(InBody) {}

		// Bodies are taken one at a time, so a slow one does not hold up the others' share.
		void Work()
		{
			for (int32 Index = Next.fetch_add(1, std::memory_order_relaxed); Index < Num; Index = Next.fetch_add(1, std::memory_order_relaxed))
			{
				Call(Body, Index);
			}
		}

		const int32 Num;
		void (*const Call)(void*, int32);
		void* const Body;
		std::atomic<int32> Next{0};
		// Workers inside Work(), counted under the pool's lock.
		int32 Active = 0;
		// How many workers it wants, and how many have been woken for it so far (under the lock).
		int32 Wanted = 0;
		int32 Woken = 0;
	};

	thread_local bool GInsideParallelFor = false;

	// Made on first use and never destroyed: its threads wait on it until the process ends.
	class FWorkerPool
	{
	public:
		static FWorkerPool& Get()
		{
			static FWorkerPool* Pool = new FWorkerPool();
			return *Pool;
		}

		int32 GetNumWorkers() const { return NumWorkers; }

		// False when another caller has the workers: the caller then does the work itself.
		bool Run(FParallelJob& Job)
		{
			std::unique_lock<std::mutex> Caller(CallerLock, std::try_to_lock);
			if (!Caller.owns_lock())
			{
				return false;
			}
			// Only as many workers as there are bodies left for them: each one woken for nothing
			// costs a switch into the kernel and back, and a frame runs many small jobs. The
			// caller wakes two and each woken one two more: waking them all itself would keep the
			// caller in the kernel for as long as it takes to rouse every core, one after another.
			int32 First = 0;
			{
				std::lock_guard<std::mutex> Lock(Mutex);
				Current = &Job;
				++Generation;
				Job.Wanted = std::min(Job.Num - 1, NumWorkers);
				First = std::min(Job.Wanted, WakeFanOut);
				Job.Woken = First;
			}
			for (int32 Index = 0; Index < First; ++Index)
			{
				Wake.notify_one();
			}
			Job.Work();
			std::unique_lock<std::mutex> Lock(Mutex);
			// No worker joins once the job is withdrawn; those inside finish their last body.
			Current = nullptr;
			Done.wait(Lock, [&Job]
					  { return Job.Active == 0; });
			return true;
		}

	private:
		FWorkerPool()
		{
			// Every core but the caller's, up to the sixteen bands a frame's big elements are cut into:
			// with fewer threads than bands, a frame waits on a second round of them.
			const int32 Cores = (int32)std::thread::hardware_concurrency();
			NumWorkers = std::clamp(Cores - 1, 0, 15);
			for (int32 Index = 0; Index < NumWorkers; ++Index)
			{
				std::thread([this]
							{ Loop(); })
					.detach();
			}
		}

		void Loop()
		{
			GInsideParallelFor = true;
			uint64 Seen = 0;
			std::unique_lock<std::mutex> Lock(Mutex);
			for (;;)
			{
				Wake.wait(Lock, [this, &Seen]
						  { return Generation != Seen; });
				Seen = Generation;
				FParallelJob* Job = Current;
				if (!Job)
				{
					continue;
				}
				++Job->Active;
				const int32 More = std::min(Job->Wanted - Job->Woken, WakeFanOut);
				Job->Woken += std::max(More, 0);
				Lock.unlock();
				for (int32 Index = 0; Index < More; ++Index)
				{
					Wake.notify_one();
				}
				Job->Work();
				Lock.lock();
				if (--Job->Active == 0)
				{
					Done.notify_all();
				}
			}
		}

		static constexpr int32 WakeFanOut = 2;
		int32 NumWorkers = 0;
		std::mutex CallerLock;
		std::mutex Mutex;
		std::condition_variable Wake;
		std::condition_variable Done;
		FParallelJob* Current = nullptr;
		uint64 Generation = 0;
	};
}

void ParallelForDetail::Run(int32 Num, void (*Call)(void*, int32), void* Body, bool bForceSingleThread)
{
	if (Num <= 0)
	{
		return;
	}
	FParallelJob Job(Num, Call, Body);
	if (Num == 1 || bForceSingleThread || GInsideParallelFor || !FApp::ShouldUseThreadingForPerformance() || FWorkerPool::Get().GetNumWorkers() == 0)
	{
		Job.Work();
		return;
	}
	GInsideParallelFor = true;
	if (!FWorkerPool::Get().Run(Job))
	{
		Job.Work();
	}
	GInsideParallelFor = false;
}

int32 GetParallelForThreads()
{
	return FWorkerPool::Get().GetNumWorkers() + 1;
}
