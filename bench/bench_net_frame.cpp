// Cost of a listen server's frame with eight clients joined in the same process over the
// loopback address: the server's world alone (receiving, ticking, sending), and a whole engine
// frame of all nine games.
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameTestEngine.h"
#include "NetPlayTestHelpers.h"
#include "TestEngine.h"

#include <benchmark/benchmark.h>

namespace
{
	constexpr int32 NumClients = 8;

	// Boots a listen server on the lobby map and joins the clients; false when any did not join.
	bool StartServerWithClients(TArray<UGameInstance*>& OutClients)
	{
		FTestEngineOptions Options;
		FNetPlayTestHelpers::AddMaps(Options);
		if (!FTestEngine::Get().Boot(Options))
		{
			return false;
		}
		FGameTestOptions Game;
		Game.Map = FNetPlayTestHelpers::LobbyMap;
		Game.MapOptions = TEXT("?listen");
		if (!FGameTestEngine::Get().Start(Game) || FGameTestEngine::Get().GetWorld() == nullptr)
		{
			return false;
		}
		const int32 Port = FGameTestEngine::Get().GetWorld()->URL.Port;
		for (int32 Index = 0; Index < NumClients; ++Index)
		{
			UGameInstance* Client = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
			FNetPlayTestHelpers::Join(Client, Port, FString::Printf(TEXT("?Name=Client%d"), Index));
			OutClients.Add(Client);
		}
		const bool bAllJoined = FNetPlayTestHelpers::TickUntil([&OutClients]
			{
				for (UGameInstance* Client : OutClients)
				{
					if (!FNetPlayTestHelpers::HasJoined(Client))
					{
						return false;
					}
				}
				return true;
			});
		// Settle first: the first frames after joining do one-off work.
		FGameTestEngine::Get().TickFrames(30);
		return bAllJoined;
	}

	void Stop()
	{
		FGameTestEngine::Get().Stop();
		FTestEngine::Get().Shutdown();
	}
}

static void BM_NetServerWorldFrame8Clients(benchmark::State& State)
{
	TArray<UGameInstance*> Clients;
	if (!StartServerWithClients(Clients))
	{
		State.SkipWithError("The clients did not join");
		Stop();
		return;
	}
	UWorld* Server = FGameTestEngine::Get().GetWorld();
	for (auto _ : State)
	{
		Server->Tick(LEVELTICK_All, 1.f / 60.f);
		// The clients answer outside the measured time, as other machines would.
		State.PauseTiming();
		for (UGameInstance* Client : Clients)
		{
			Client->GetWorld()->Tick(LEVELTICK_All, 1.f / 60.f);
		}
		State.ResumeTiming();
	}
	Stop();
}
BENCHMARK(BM_NetServerWorldFrame8Clients);

static void BM_NetEngineFrameServerAnd8Clients(benchmark::State& State)
{
	TArray<UGameInstance*> Clients;
	if (!StartServerWithClients(Clients))
	{
		State.SkipWithError("The clients did not join");
		Stop();
		return;
	}
	for (auto _ : State)
	{
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
	}
	Stop();
}
BENCHMARK(BM_NetEngineFrameServerAnd8Clients);
