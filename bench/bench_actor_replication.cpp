// A lobby-sized actor (64 player records) replicated from a listen server to eight clients in
// one process over the loopback address: bytes per client and second when nothing changes and
// when one record changes every 0.25 s, the bytes a late joiner is sent to catch up, and the
// server world's frame with the eight clients.
#include "BenchNetTypes.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameTestEngine.h"
#include "Net/ActorReplication.h"
#include "NetPlayTestHelpers.h"
#include "TestEngine.h"

#include <benchmark/benchmark.h>

namespace
{
	constexpr int32 NumClients = 8;
	constexpr float FrameSeconds = 1.f / 60.f;

	struct FLobbyServer
	{
		UWorld* Server = nullptr;
		ABenchNetLobby* Lobby = nullptr;
		TArray<UGameInstance*> Clients;
		int32 Port = 0;

		FActorReplication* Replication() const
		{
			return static_cast<FActorReplication*>(Server->GetNetDriver()->GetBunchHandler());
		}
		bool Join(int32 Index)
		{
			UGameInstance* Client = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
			FNetPlayTestHelpers::Join(Client, Port, FString::Printf(TEXT("?Name=Client%d"), Index));
			Clients.Add(Client);
			return FNetPlayTestHelpers::TickUntil([Client]
												  { return FNetPlayTestHelpers::HasJoined(Client); });
		}
		// Every world one frame, as the engine steps them.
		void Frame()
		{
			FGameTestEngine::Get().TickOnce(FrameSeconds);
		}
	};

	bool Start(FLobbyServer& Out)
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
		Out.Server = FGameTestEngine::Get().GetWorld();
		Out.Port = Out.Server->URL.Port;
		Out.Lobby = Cast<ABenchNetLobby>(Out.Server->SpawnActor(ABenchNetLobby::StaticClass(), (const FTransform*)nullptr));
		if (Out.Lobby == nullptr)
		{
			return false;
		}
		for (int32 Index = 0; Index < 64; ++Index)
		{
			FBenchNetPlayer Player;
			Player.PlayerName = FString::Printf(TEXT("Player %02d"), Index);
			Player.Team = Index % 4;
			Player.Score = (float)Index * 3.5f;
			for (const TCHAR* Stat : {TEXT("Score"), TEXT("Kills"), TEXT("Deaths"), TEXT("Assists")})
			{
				Player.Stats.Add(FBenchNetStat{FName(Stat), Index});
			}
			Out.Lobby->Players.Add(Player);
		}
		for (int32 Index = 0; Index < NumClients; ++Index)
		{
			if (!Out.Join(Index))
			{
				return false;
			}
		}
		// Settle: the first frames after joining carry the initial states.
		for (int32 Frame = 0; Frame < 120; ++Frame)
		{
			Out.Frame();
		}
		return true;
	}

	void Stop()
	{
		FGameTestEngine::Get().Stop();
		FTestEngine::Get().Shutdown();
	}

	// Bytes per client and second over Seconds of frames; ChangeEvery > 0 changes one record
	// that often.
	double MeasureBytesPerClientSecond(FLobbyServer& Lobby, double Seconds, double ChangeEvery)
	{
		const int64 Before = Lobby.Replication()->GetBytesSent();
		double SinceChange = 0.0;
		int32 Next = 0;
		const int32 Frames = (int32)(Seconds / FrameSeconds);
		for (int32 Frame = 0; Frame < Frames; ++Frame)
		{
			SinceChange += FrameSeconds;
			if (ChangeEvery > 0.0 && SinceChange >= ChangeEvery)
			{
				SinceChange = 0.0;
				FBenchNetPlayer& Player = Lobby.Lobby->Players[Next++ % Lobby.Lobby->Players.Num()];
				Player.bReady = !Player.bReady;
				Player.Stats[1].Value++;
			}
			Lobby.Frame();
		}
		return (double)(Lobby.Replication()->GetBytesSent() - Before) / NumClients / Seconds;
	}
}

static void BM_LobbyActorIdleBytesPerClientSecond(benchmark::State& State)
{
	FLobbyServer Lobby;
	if (!Start(Lobby))
	{
		State.SkipWithError("The clients did not join");
		Stop();
		return;
	}
	double Rate = 0.0;
	for (auto _ : State)
	{
		Rate = MeasureBytesPerClientSecond(Lobby, 10.0, 0.0);
	}
	State.counters["BytesPerClientSecond"] = Rate;
	Stop();
}
BENCHMARK(BM_LobbyActorIdleBytesPerClientSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_LobbyActorOneChangeEveryQuarterSecond(benchmark::State& State)
{
	FLobbyServer Lobby;
	if (!Start(Lobby))
	{
		State.SkipWithError("The clients did not join");
		Stop();
		return;
	}
	double Rate = 0.0;
	for (auto _ : State)
	{
		Rate = MeasureBytesPerClientSecond(Lobby, 10.0, 0.25);
	}
	State.counters["BytesPerClientSecond"] = Rate;
	Stop();
}
BENCHMARK(BM_LobbyActorOneChangeEveryQuarterSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_LobbyActorLateJoinerInitialBytes(benchmark::State& State)
{
	FLobbyServer Lobby;
	if (!Start(Lobby))
	{
		State.SkipWithError("The clients did not join");
		Stop();
		return;
	}
	// What the others are sent over the same frames is measured apart and taken off.
	const double IdlePerFrame = MeasureBytesPerClientSecond(Lobby, 2.0, 0.0) * NumClients * FrameSeconds;
	double Initial = 0.0;
	for (auto _ : State)
	{
		const int64 Before = Lobby.Replication()->GetBytesSent();
		int32 Frames = 0;
		UGameInstance* Late = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
		FNetPlayTestHelpers::Join(Late, Lobby.Port, TEXT("?Name=Late"));
		FNetPlayTestHelpers::TickUntil([&]
									   { ++Frames; return FNetPlayTestHelpers::HasJoined(Late); });
		for (int32 Frame = 0; Frame < 30; ++Frame, ++Frames)
		{
			Lobby.Frame();
		}
		Initial = (double)(Lobby.Replication()->GetBytesSent() - Before) - IdlePerFrame * Frames;
	}
	State.counters["InitialBytes"] = Initial;
	Stop();
}
BENCHMARK(BM_LobbyActorLateJoinerInitialBytes)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_LobbyServerWorldFrame8Clients(benchmark::State& State)
{
	FLobbyServer Lobby;
	if (!Start(Lobby))
	{
		State.SkipWithError("The clients did not join");
		Stop();
		return;
	}
	int32 Frame = 0;
	for (auto _ : State)
	{
		// One record changes every 15 frames (0.25 s), as in the lobby above.
		if (++Frame % 15 == 0)
		{
			Lobby.Lobby->Players[Frame % 64].Stats[0].Value++;
		}
		Lobby.Server->Tick(LEVELTICK_All, FrameSeconds);
		State.PauseTiming();
		for (UGameInstance* Client : Lobby.Clients)
		{
			Client->GetWorld()->Tick(LEVELTICK_All, FrameSeconds);
		}
		State.ResumeTiming();
	}
	Stop();
}
BENCHMARK(BM_LobbyServerWorldFrame8Clients)->Unit(benchmark::kMicrosecond);
