// The object table under many namesakes: every game instance of a process has its own
// "PlayerController_0", "PlayerState_0" and so on, so a process with many in-process clients holds
// thousands of objects that share a name. Freeing them all (a collection at teardown) must cost a
// constant per object, not a walk over the namesakes; the complexity fit shows which it is.
// A collection that frees nothing over a game's worth of kept objects is what a running game pays
// every minute, in the frame it lands in.
#include "BenchObjectTypes.h"
#include "UObject/Object.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_CollectManyNamesakes(benchmark::State& State)
{
	const int32 Count = (int32)State.range(0);
	const FName Shared(TEXT("PlayerController"));
	// A teardown meets objects made long before, out of the caches, whatever their number: without
	// this the small counts run from cache and the fit reads the caches' sizes, not the index.
	std::vector<uint8> Evictor(64 << 20, 1);
	for (auto _ : State)
	{
		State.PauseTiming();
		for (int32 I = 0; I < Count; ++I)
		{
			UObject* Outer = NewObject<UObject>(GetTransientPackage());
			benchmark::DoNotOptimize(NewObject<UObject>(Outer, UObject::StaticClass(), Shared));
		}
		for (size_t I = 0; I < Evictor.size(); I += 64)
		{
			++Evictor[I];
		}
		benchmark::DoNotOptimize(Evictor.data());
		State.ResumeTiming();
		CollectGarbage();
	}
	State.SetComplexityN(Count);
}
BENCHMARK(BM_CollectManyNamesakes)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();

// 25k kept objects in rows of 25 (a row's children, each pointing at its neighbour), as a screen
// of a thousand list rows holds: the collection marks them all and frees none.
static void BM_CollectKeptObjects(benchmark::State& State)
{
	const int32 Rows = (int32)State.range(0);
	UBenchNode* Root = NewObject<UBenchNode>(GetTransientPackage());
	Root->AddToRoot();
	for (int32 Row = 0; Row < Rows; ++Row)
	{
		UBenchNode* RowNode = NewObject<UBenchNode>(Root);
		Root->Children.Add(RowNode);
		UObject* Previous = nullptr;
		for (int32 Child = 0; Child < 24; ++Child)
		{
			UBenchNode* Node = NewObject<UBenchNode>(RowNode);
			Node->Neighbour = Previous;
			RowNode->Children.Add(Node);
			Previous = Node;
		}
	}
	CollectGarbage();
	// A game collects once a minute, long after its frames pushed the objects out of the caches.
	std::vector<uint8> Evictor(64 << 20, 1);
	for (auto _ : State)
	{
		State.PauseTiming();
		for (size_t I = 0; I < Evictor.size(); I += 64)
		{
			++Evictor[I];
		}
		benchmark::DoNotOptimize(Evictor.data());
		State.ResumeTiming();
		CollectGarbage();
	}
	State.counters["objects"] = (double)(Rows * 25);
	Root->RemoveFromRoot();
	CollectGarbage();
}
BENCHMARK(BM_CollectKeptObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);
