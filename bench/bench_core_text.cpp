/*
 * Measures what it costs to show localized text: a string-table label already built, the same
 * label after a culture switch, and a formatted line. The benchmarks share one table of 200
 * entries with English sources and German translations, registered on first use. Culture is global
 * state, so the switching benchmark puts English back when it ends.
 */
#include "Internationalization/Internationalization.h"
#include "Internationalization/PolyglotTextData.h"
#include "Internationalization/StringTableRegistry.h"
#include "Internationalization/Text.h"
#include "Internationalization/TextLocalizationManager.h"

#include <benchmark/benchmark.h>

namespace
{
	void SetUpMenuTable()
	{
		// The library may call a benchmark function several times while it settles on an iteration
		// count; this keeps the registration to one run.
		static bool bDone = false;
		if (bDone)
		{
			return;
		}
		bDone = true;
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		LOCTABLE_NEW("/Talmer/Bench/ST_Menu", "BenchMenu");
		for (int32 Index = 0; Index < 200; ++Index)
		{
			const FString Key = FString::Printf(TEXT("Entry%d"), Index);
			FStringTableRegistry::Get().Internal_SetLocTableEntry(TEXT("/Talmer/Bench/ST_Menu"), Key, Key + TEXT(" source"));
			// Namespace and key must match the table's, or the translation would not be found:
			// Entry100 shows "Entry100 source" in English and "Entry100 Quelle" in German.
			FPolyglotTextData Data(ELocalizedTextSourceCategory::Game, TEXT("BenchMenu"), Key, Key + TEXT(" source"), TEXT("en"));
			Data.AddLocalizedString(TEXT("de"), Key + TEXT(" Quelle"));
			FTextLocalizationManager::Get().RegisterPolyglotTextData(Data);
		}
	}

	// Showing a string-table text that is already built: the per-frame cost of a label.
	void BM_TextStringTableToStringWarm(benchmark::State& State)
	{
		SetUpMenuTable();
		const FText Text = LOCTABLE("/Talmer/Bench/ST_Menu", "Entry100");
		// Builds the display string once before timing starts.
		Text.ToString();
		for (auto _ : State)
		{
			benchmark::DoNotOptimize(Text.ToString().Len());
		}
	}
	BENCHMARK(BM_TextStringTableToStringWarm);

	// Building a string-table text after a culture switch: table, entry and translation lookups.
	void BM_TextStringTableToStringAfterSwitch(benchmark::State& State)
	{
		SetUpMenuTable();
		const FText Text = LOCTABLE("/Talmer/Bench/ST_Menu", "Entry100");
		bool bGerman = false;
		for (auto _ : State)
		{
			// Flipping first makes pass one German, so each pass really changes the culture; the
			// switch itself is part of the measured time.
			bGerman = !bGerman;
			FInternationalization::Get().SetCurrentCulture(bGerman ? TEXT("de") : TEXT("en"));
			benchmark::DoNotOptimize(Text.ToString().Len());
		}
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
	}
	BENCHMARK(BM_TextStringTableToStringAfterSwitch);

	// Making and showing a two-argument format, as a HUD line does when its value changes.
	void BM_TextFormatTwoArguments(benchmark::State& State)
	{
		SetUpMenuTable();
		const FText Pattern = NSLOCTEXT("Bench", "Score", "{0}: {1} points");
		const FText Name = LOCTABLE("/Talmer/Bench/ST_Menu", "Entry5");
		int32 Score = 0;
		for (auto _ : State)
		{
			// The rising score gives each pass a new result, starting with "Entry5 source: 1
			// points".
			const FText Result = FText::Format(Pattern, Name, ++Score);
			benchmark::DoNotOptimize(Result.ToString().Len());
		}
	}
	BENCHMARK(BM_TextFormatTwoArguments);
}
