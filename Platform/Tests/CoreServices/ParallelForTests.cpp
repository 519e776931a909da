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
