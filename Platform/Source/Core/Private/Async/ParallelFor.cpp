#include "Async/ParallelFor.h"

#include "Misc/App.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
	// Waits while Word holds Expected (or until woken), and wakes up to Count threads waiting on
	// Word: one call into the kernel each, with no lock for a woken thread to queue on.
	void WaitOn(std::atomic<uint32>& Word, uint32 Expected)
	{
		syscall(SYS_futex, reinterpret_cast<uint32*>(&Word), FUTEX_WAIT_PRIVATE, Expected, nullptr, nullptr, 0);
	}

	void WakeOn(std::atomic<uint32>& Word, int32 Count)
	{
		if (Count > 0)
		{
			syscall(SYS_futex, reinterpret_cast<uint32*>(&Word), FUTEX_WAKE_PRIVATE, Count, nullptr, nullptr, 0);
		}
	}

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
		// How many workers are yet to be woken for it.
		std::atomic<int32> ToWake{0};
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
			// caller wakes a few and each woken one a few more, so the caller starts on its own
			// share at once, and no woken worker waits on a lock the others hold before it joins:
			// a worker that joins late takes a body the caller would have drawn sooner, and the
			// frame waits on it.
			const int32 Wanted = std::min(Job.Num - 1, NumWorkers);
			const int32 First = std::min(Wanted, WakeFanOut);
			Job.ToWake.store(Wanted - First, std::memory_order_relaxed);
			Current.store(&Job);
			Generation.fetch_add(1);
			WakeOn(Generation, First);
			Job.Work();
			// No worker joins once the job is withdrawn; those inside finish their last body. A
			// worker counts itself in before it looks for the job, so once none is counted, none
			// holds this one.
			Current.store(nullptr);
			for (uint32 Inside = Active.load(); Inside != 0; Inside = Active.load())
			{
				bCallerWaits.store(true);
				// A worker that left just before the flag was up did not wake anyone.
				if (Active.load() == 0)
				{
					break;
				}
				WaitOn(Active, Inside);
			}
			bCallerWaits.store(false, std::memory_order_relaxed);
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
			uint32 Seen = Generation.load();
			for (;;)
			{
				const uint32 Now = Generation.load();
				if (Now == Seen)
				{
					WaitOn(Generation, Seen);
					continue;
				}
				Seen = Now;
				Active.fetch_add(1);
				if (FParallelJob* Job = Current.load())
				{
					int32 Left = Job->ToWake.load(std::memory_order_relaxed);
					while (Left > 0 && !Job->ToWake.compare_exchange_weak(Left, Left - std::min(Left, WakeFanOut), std::memory_order_relaxed))
					{
					}
					WakeOn(Generation, std::min(Left, WakeFanOut));
					Job->Work();
				}
				if (Active.fetch_sub(1) == 1 && bCallerWaits.load())
				{
					WakeOn(Active, 1);
				}
			}
		}

		static constexpr int32 WakeFanOut = 3;
		int32 NumWorkers = 0;
		std::mutex CallerLock;
		std::atomic<FParallelJob*> Current{nullptr};
		std::atomic<uint32> Generation{0};
		// Workers between joining a job and leaving it.
		std::atomic<uint32> Active{0};
		std::atomic<bool> bCallerWaits{false};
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
