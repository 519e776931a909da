// The lobby actor's own replicated state (64 players, each with a player state reference and four
// statistics, a full chat ring of 40 lines) sent to 8 receivers: the bytes per receiver and second
// while nothing changes and while one player's record changes every 0.25 s, as the lobby's
// player sync runs. Targets: under 1 KB/s idle, under 4 KB/s with the change.
//
// And the scoreboard's full rebuild of 64 players in four teams, as it runs four times a second
// while shown. Target: under 200 us.
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerScoreboard.h"
#include "Modules/ModuleManager.h"
#include "Net/RepLayout.h"
#include "TalmerBenchGame.h"
#include "TalmerProjectSettings.h"
#include "TestEngine.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

TALMER_LINK_MODULE(Talmer)

namespace
{
	constexpr int32 NumPlayers = 64;
	constexpr int32 NumReceivers = 8;
	constexpr double SendsPerSecond = 4.0;

	// Both ends name the player states by number.
	class FIndexResolver : public INetGUIDResolver
	{
	public:
		FNetworkGUID GetNetGUID(const UObject* Object) override
		{
			const int32 Index = Objects.IndexOfByKey(Object);
			return FNetworkGUID(Index == INDEX_NONE ? 0u : (uint32)Index + 1u);
		}
		UObject* GetObjectFromNetGUID(FNetworkGUID Guid) override { return Guid.Value >= 1 && (int32)Guid.Value <= Objects.Num() ? Objects[Guid.Value - 1] : nullptr; }

		TArray<UObject*> Objects;
	};

	class FLobbyBench
	{
	public:
		explicit FLobbyBench(benchmark::State& State)
		{
			FTestEngineOptions Options;
			if (!FTestEngine::Get().Boot(Options))
			{
				State.SkipWithError("The core did not boot");
				return;
			}
			bBooted = true;
			FModuleManager::Get().LoadModule(TEXT("Talmer"));
			Lobby = NewObject<ATalmerLobby>();
			Lobby->AddToRoot();
			for (int32 Index = 0; Index < NumPlayers; ++Index)
			{
				APlayerState* PlayerState = NewObject<APlayerState>(Lobby);
				Resolver.Objects.Add(PlayerState);
				FTalmerLobbyPlayer& Player = Lobby->Players.AddDefaulted_GetRef();
				Player.PlayerState = PlayerState;
				Player.PlayerName = FString::Printf(TEXT("Player %02d"), Index);
				Player.Key = FString::Printf(TEXT("net-%08d"), Index * 7919);
				Player.Team = Index % 4;
				Player.Icon = Index % 64;
				Player.bHost = Index == 0;
				for (const TCHAR* Stat : {TEXT("Score"), TEXT("Kills"), TEXT("Deaths"), TEXT("Assists")})
				{
					Player.Stats.Add(FTalmerStat{FName(Stat), Index});
				}
			}
			for (int32 Index = 1; Index <= TalmerLobby::ChatCapacity; ++Index)
			{
				FTalmerChatMessage& Message = Lobby->Chat.AddDefaulted_GetRef();
				Message.Sender = FString::Printf(TEXT("Player %02d"), Index % NumPlayers);
				Message.Text = FString::Printf(TEXT("Message number %d from the lobby chat"), Index);
				Message.Id = Index;
			}
			Layout = FRepLayout::Get(ATalmerLobby::StaticClass());
			Context.Resolver = &Resolver;
			for (int32 Index = 0; Index < NumReceivers; ++Index)
			{
				Shadows.Add(Layout->CreateShadowState());
				TArray<uint8> Bytes;
				Layout->SendProperties(Lobby, *Shadows.Last(), Context, Bytes);
			}
		}

		~FLobbyBench()
		{
			if (Lobby)
			{
				Lobby->RemoveFromRoot();
			}
			if (bBooted)
			{
				FModuleManager::Get().UnloadModule(TEXT("Talmer"));
				FTestEngine::Get().Shutdown();
			}
		}

		// One send to every receiver; the bytes of all of them.
		int64 SendToAll()
		{
			int64 Bytes = 0;
			for (TUniquePtr<FRepShadowState>& Shadow : Shadows)
			{
				TArray<uint8> Out;
				Layout->SendProperties(Lobby, *Shadow, Context, Out);
				Bytes += Out.Num();
			}
			return Bytes;
		}

		ATalmerLobby* Lobby = nullptr;
		TSharedPtr<const FRepLayout> Layout;
		FIndexResolver Resolver;
		FRepSendContext Context;
		TArray<TUniquePtr<FRepShadowState>> Shadows;
		bool bBooted = false;
	};
}

static void BM_IdleLobbyActorToEightReceivers(benchmark::State& State)
{
	FLobbyBench Bench(State);
	if (!Bench.Lobby)
	{
		return;
	}
	int64 Bytes = 0;
	int64 Sends = 0;
	for (auto _ : State)
	{
		Bytes += Bench.SendToAll();
		++Sends;
	}
	State.counters["BytesPerSecondPerReceiver"] = (double)Bytes / (double)(Sends * NumReceivers) * SendsPerSecond;
}
BENCHMARK(BM_IdleLobbyActorToEightReceivers);

static void BM_LobbyActorWithOneChangeEveryQuarterSecond(benchmark::State& State)
{
	FLobbyBench Bench(State);
	if (!Bench.Lobby)
	{
		return;
	}
	int64 Bytes = 0;
	int64 Sends = 0;
	for (auto _ : State)
	{
		FTalmerLobbyPlayer& Changed = Bench.Lobby->Players[(int32)(Sends % NumPlayers)];
		Changed.bReady = !Changed.bReady;
		Changed.Stats[0].Value += 1;
		Bytes += Bench.SendToAll();
		++Sends;
	}
	State.counters["BytesPerSecondPerReceiver"] = (double)Bytes / (double)(Sends * NumReceivers) * SendsPerSecond;
}
BENCHMARK(BM_LobbyActorWithOneChangeEveryQuarterSecond);

static void BM_ScoreboardRebuildWithSixtyFourPlayers(benchmark::State& State)
{
	FMenuBench Bench(State);
	UWorld* World = FGameTestEngine::Get().GetWorld();
	APlayerController* Controller = FGameTestEngine::Get().GetPlayerController();
	if (!Bench.Menu || !World || !Controller)
	{
		return;
	}
	World->SetNetMode(NM_ListenServer);
	ATalmerLobby* Lobby = World->SpawnActor<ATalmerLobby>();
	if (!Lobby)
	{
		State.SkipWithError("No lobby");
		return;
	}
	Lobby->Match.Teams = 4;
	Lobby->Players.Reset();
	TArray<APlayerState*> States = {Controller->PlayerState.Get()};
	while (States.Num() < NumPlayers)
	{
		States.Add(World->SpawnActor<APlayerState>());
	}
	for (int32 Index = 0; Index < States.Num(); ++Index)
	{
		// Scores with many ties, so the stable sort has work to keep in order.
		States[Index]->SetScore((float)((Index * 37) % 20));
		FTalmerLobbyPlayer& Player = Lobby->Players.AddDefaulted_GetRef();
		Player.PlayerState = States[Index];
		Player.PlayerName = FString::Printf(TEXT("Player %02d"), Index);
		Player.Team = Index % 4;
		Player.Icon = Index % 64;
		for (const TCHAR* Stat : {TEXT("Kills"), TEXT("Deaths"), TEXT("Assists")})
		{
			Player.Stats.Add(FTalmerStat{FName(Stat), Index % 9});
		}
	}
	UTalmerScoreboard* Board = CreateWidget<UTalmerScoreboard>(Controller, UTalmerScoreboard::StaticClass());
	Board->AddToViewport(40);
	FGameTestEngine::Get().TickFrames(1);
	int64 Rebuilds = 0;
	for (auto _ : State)
	{
		Board->RefreshScores();
		// The dropped rows are garbage a game collects on its own schedule, outside this measure.
		if (++Rebuilds % 256 == 0)
		{
			State.PauseTiming();
			FGameTestEngine::Get().CollectGarbage();
			State.ResumeTiming();
		}
	}
	Board->RemoveFromParent();
}
BENCHMARK(BM_ScoreboardRebuildWithSixtyFourPlayers)->Unit(benchmark::kMicrosecond);
