// Cost of what the server browser does on every change of its filter or sort header: keep the
// found games that pass the filter and order them stably, over the most a search may return
// (500 games), with names, maps and modes that often tie so the tie-breaks run too.

#include "Internationalization/Text.h"
#include "Online/TalmerSessionTypes.h"
#include "TestEngine.h"

#include <benchmark/benchmark.h>

namespace
{
	TArray<FTalmerSessionResult> MakeFoundGames()
	{
		const TCHAR* Maps[] = {TEXT("Docks"), TEXT("Arena"), TEXT("Harbour"), TEXT("Canyon")};
		const TCHAR* Modes[] = {TEXT("Deathmatch"), TEXT("Capture"), TEXT("Team")};
		TArray<FTalmerSessionResult> Games;
		for (int32 Index = 0; Index < 500; ++Index)
		{
			FTalmerSessionResult Game;
			Game.ServerName = FString::Printf(TEXT("%s game %d"), (Index % 3) ? TEXT("Friday") : TEXT("friday"), Index % 97);
			Game.MapName = FText::FromString(Maps[Index % 4]);
			Game.ModeName = FText::FromString(Modes[Index % 3]);
			Game.MapIndex = Index % 4;
			Game.ModeIndex = Index % 3;
			Game.MaxPlayers = 4 + (Index % 3) * 2;
			Game.Players = Index % (Game.MaxPlayers + 1);
			Game.PingMs = (Index * 37) % 180;
			Game.bCompatible = (Index % 10) != 0;
			Game.bPasswordProtected = (Index % 7) == 0;
			Game.bInLobby = (Index % 5) != 0;
			Games.Add(Game);
		}
		return Games;
	}

	void FilterAndSortFoundGames(benchmark::State& State)
	{
		FTestEngineOptions Options;
		if (!FTestEngine::Get().Boot(Options))
		{
			State.SkipWithError("The core did not boot");
			return;
		}
		const TArray<FTalmerSessionResult> Games = MakeFoundGames();
		FTalmerSessionFilter Filter;
		Filter.SearchText = TEXT(" FRIDAY ");
		Filter.bHideFull = true;
		Filter.SortBy = static_cast<ETalmerSessionSort>(State.range(0));
		Filter.bSortDescending = true;
		for (auto _ : State)
		{
			TArray<FTalmerSessionResult> Shown = TalmerSessions::FilterAndSort(Games, Filter);
			benchmark::DoNotOptimize(Shown.Num());
		}
		FTestEngine::Get().Shutdown();
	}
}

// One run per sort key (name, map, mode, players, ping); the browser's target is under 1 ms.
BENCHMARK(FilterAndSortFoundGames)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
