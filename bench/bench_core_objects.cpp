// The object table under many namesakes: every game instance of a process has its own
// "PlayerController_0", "PlayerState_0" and so on, so a process with many in-process clients holds
// thousands of objects that share a name. Freeing them all (a collection at teardown) must cost a
// constant per object, not a walk over the namesakes; the complexity fit shows which it is.
#include "UObject/Object.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

static void BM_CollectManyNamesakes(benchmark::State& State)
{
	const int32 Count = (int32)State.range(0);
	const FName Shared(TEXT("PlayerController"));
	for (auto _ : State)
	{
		State.PauseTiming();
		for (int32 I = 0; I < Count; ++I)
		{
			UObject* Outer = NewObject<UObject>(GetTransientPackage());
			benchmark::DoNotOptimize(NewObject<UObject>(Outer, UObject::StaticClass(), Shared));
		}
		State.ResumeTiming();
		CollectGarbage();
	}
	State.SetComplexityN(Count);
}
BENCHMARK(BM_CollectManyNamesakes)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond)->Complexity();
