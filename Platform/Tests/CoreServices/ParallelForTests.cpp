#include "Async/ParallelFor.h"
#include "Misc/App.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{
	// How many times each index ran.
	std::vector<int32> RunCounts(int32 Num, bool bForceSingleThread = false)
	{
		std::vector<std::atomic<int32>> Counts(Num > 0 ? (size_t)Num : 0);
		ParallelFor(
			Num, [&Counts](int32 Index)
			{ Counts[(size_t)Index].fetch_add(1); },
			bForceSingleThread);
		std::vector<int32> Result;
		for (const std::atomic<int32>& Count : Counts)
		{
			Result.push_back(Count.load());
		}
		return Result;
	}
}

TEST(FParallelForTest, RunsEveryIndexExactlyOnce)
{
	for (const int32 Num : {0, 1, 2, 7, 16, 1000})
	{
		EXPECT_EQ(RunCounts(Num), std::vector<int32>((size_t)Num, 1)) << Num;
		EXPECT_EQ(RunCounts(Num, true), std::vector<int32>((size_t)Num, 1)) << Num << " on one thread";
	}
	EXPECT_GE(GetParallelForThreads(), 1);
	int32 Calls = 0;
	ParallelFor(-3, [&Calls](int32)
				{ ++Calls; });
	EXPECT_EQ(Calls, 0);
}

// A body that shares work out itself, and two threads sharing work out at once: every index of
// every call runs once, and no call waits on another for ever.
TEST(FParallelForTest, NestedAndConcurrentCallsAllFinish)
{
	std::vector<std::atomic<int32>> Inner(64 * 32);
	ParallelFor(64, [&Inner](int32 Outer)
				{ ParallelFor(32, [&Inner, Outer](int32 Index)
							  { Inner[(size_t)(Outer * 32 + Index)].fetch_add(1); }); });
	for (const std::atomic<int32>& Count : Inner)
	{
		ASSERT_EQ(Count.load(), 1);
	}

	std::vector<int32> First;
	std::vector<int32> Second;
	std::thread Other([&Second]
					  { Second = RunCounts(5000); });
	First = RunCounts(5000);
	Other.join();
	EXPECT_EQ(First, std::vector<int32>(5000, 1));
	EXPECT_EQ(Second, std::vector<int32>(5000, 1));
}

TEST(FParallelForTest, WithoutThreadingEveryBodyRunsOnTheCallingThread)
{
	FApp::SetUseThreadingForPerformance(false);
	std::set<std::thread::id> Threads;
	ParallelFor(200, [&Threads](int32)
				{ Threads.insert(std::this_thread::get_id()); });
	FApp::SetUseThreadingForPerformance(true);
	EXPECT_EQ(Threads, std::set<std::thread::id>({std::this_thread::get_id()}));
}

// Jobs of a few bodies one straight after another, from two threads, each body slow enough that
// workers are still inside one job as the next is handed out: every body of every job runs once
// and before its call returns, so no worker still holds a job its caller is done with.
TEST(FParallelForTest, NoBodyRunsAfterItsCallReturns)
{
	std::atomic<int32> Late{0};
	auto RunJobs = [&Late](int32 Seed, std::vector<int32>& OutWrong)
	{
		for (int32 Round = 0; Round < 400; ++Round)
		{
			const int32 Num = 2 + (Round * 7 + Seed) % 19;
			std::vector<std::atomic<int32>> Counts((size_t)Num);
			std::atomic<bool> bReturned{false};
			ParallelFor(Num, [&](int32 Index)
						{
							std::atomic<int32> Spin{0};
							while (Spin.fetch_add(1, std::memory_order_relaxed) < 2000)
							{
							}
							Late.fetch_add(bReturned.load() ? 1 : 0);
							Counts[(size_t)Index].fetch_add(1); });
			bReturned.store(true);
			for (const std::atomic<int32>& Count : Counts)
			{
				if (Count.load() != 1)
				{
					OutWrong.push_back(Round);
					break;
				}
			}
		}
	};
	std::vector<int32> WrongHere;
	std::vector<int32> WrongThere;
	std::thread Other([&]
					  { RunJobs(5, WrongThere); });
	RunJobs(0, WrongHere);
	Other.join();
	EXPECT_TRUE(WrongHere.empty()) << WrongHere.size() << " jobs ran a body other than once";
	EXPECT_TRUE(WrongThere.empty()) << WrongThere.size() << " jobs ran a body other than once";
	EXPECT_EQ(Late.load(), 0);
}
