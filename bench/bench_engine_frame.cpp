// Cost of one idle frame of the engine loop: one local player in the menu level, nothing moving.
#include "GameTestEngine.h"
#include "TestEngine.h"

#include <benchmark/benchmark.h>

static void BM_EngineIdleFrame(benchmark::State& State)
{
	FTestEngineOptions Options;
	if (!FTestEngine::Get().Boot(Options))
	{
		State.SkipWithError("The core did not boot");
		return;
	}
	FGameTestOptions Game;
	Game.NumLocalPlayers = 1;
	Game.Map = TEXT("/Talmer/Examples/Maps/Talmer_MainMenu");
	if (!FGameTestEngine::Get().Start(Game) || FGameTestEngine::Get().GetWorld() == nullptr)
	{
		State.SkipWithError("The engine did not start in the menu level");
		FTestEngine::Get().Shutdown();
		return;
	}
	// Settle first: the first frames do one-off work.
	FGameTestEngine::Get().TickFrames(10);
	for (auto _ : State)
	{
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
	}
	FGameTestEngine::Get().Stop();
	FTestEngine::Get().Shutdown();
}
BENCHMARK(BM_EngineIdleFrame);
