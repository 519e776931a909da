/*
 * Measures FName operations: construction from strings that were made into names before, a search
 * for an absent name, comparison, ordering and conversion to text. The construction benchmarks
 * step through one shared list of 4096 strings, built on first use and kept for the process, so
 * its cost stays outside the timed loops.
 */
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

#include <benchmark/benchmark.h>

namespace
{
	// A table of realistic size, so lookups hash into a populated table rather than an empty one.
	TArray<FString> MakeNameStrings(int32 Count)
	{
		TArray<FString> Strings;
		for (int32 I = 0; I < Count; ++I)
		{
			Strings.Add(FString::Printf(TEXT("/Script/Talmer.TalmerWidget_%d"), I));
			FName Added(Strings.Last());
			benchmark::DoNotOptimize(Added);
		}
		return Strings;
	}

	const TArray<FString>& GetNameStrings()
	{
		// The count must stay 4096 because the loops wrap their index with the mask 4095.
		static const TArray<FString> Strings = MakeNameStrings(4096);
		return Strings;
	}
}

static void BM_FNameFromExistingFString(benchmark::State& State)
{
	const TArray<FString>& Strings = GetNameStrings();
	int32 Index = 0;
	for (auto _ : State)
	{
		FName Name(Strings[Index]);
		benchmark::DoNotOptimize(Name);
		// Wraps without a division: after 4095 comes 4096 & 4095 = 0. This needs a power-of-two
		// count.
		Index = (Index + 1) & 4095;
	}
}
BENCHMARK(BM_FNameFromExistingFString);

static void BM_FNameFromExistingTCHAR(benchmark::State& State)
{
	const TArray<FString>& Strings = GetNameStrings();
	int32 Index = 0;
	for (auto _ : State)
	{
		FName Name(*Strings[Index]);
		benchmark::DoNotOptimize(Name);
		Index = (Index + 1) & 4095;
	}
}
BENCHMARK(BM_FNameFromExistingTCHAR);

static void BM_FNameFromExistingDifferentCase(benchmark::State& State)
{
	// Uppercased before the loop so that only the name lookup is timed, which ignores case.
	TArray<FString> Upper;
	for (const FString& S : GetNameStrings())
	{
		Upper.Add(S.ToUpper());
	}
	int32 Index = 0;
	for (auto _ : State)
	{
		FName Name(Upper[Index]);
		benchmark::DoNotOptimize(Name);
		Index = (Index + 1) & 4095;
	}
}
BENCHMARK(BM_FNameFromExistingDifferentCase);

static void BM_FNameFindMissing(benchmark::State& State)
{
	// Called only to fill the name table; the returned list is not needed.
	GetNameStrings();
	const FString Missing(TEXT("/Script/Talmer.NotARegisteredName"));
	for (auto _ : State)
	{
		// FNAME_Find does not add the name, so every pass misses; adding it would turn later
		// passes into hits.
		FName Name(Missing, FNAME_Find);
		benchmark::DoNotOptimize(Name);
	}
}
BENCHMARK(BM_FNameFindMissing);

static void BM_FNameCompareEqual(benchmark::State& State)
{
	const FName A(TEXT("TalmerMainMenu"));
	const FName B(TEXT("talmermainmenu"));
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(A == B);
	}
}
BENCHMARK(BM_FNameCompareEqual);

static void BM_FNameLexicalLess(benchmark::State& State)
{
	// A is a prefix of B, so the order is decided only after all 14 characters of A match.
	const FName A(TEXT("TalmerMainMenu"));
	const FName B(TEXT("TalmerMainMenuSettings"));
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(A.LexicalLess(B));
	}
}
BENCHMARK(BM_FNameLexicalLess);

static void BM_FNameToString(benchmark::State& State)
{
	const FName Name(TEXT("/Script/Talmer.TalmerMainMenu"));
	for (auto _ : State)
	{
		FString Text = Name.ToString();
		benchmark::DoNotOptimize(Text);
	}
}
BENCHMARK(BM_FNameToString);
