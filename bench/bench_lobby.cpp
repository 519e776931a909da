// The lobby actor's own replicated state (64 players, each with a player state reference and four
// statistics, a full chat ring of 40 lines) sent to 8 receivers: the bytes per receiver and second
// while nothing changes and while one player's record changes every 0.25 s, as the lobby's
// player sync runs. Targets: under 1 KB/s idle, under 4 KB/s with the change.
//
// And what one client receives of the lobby actor's state in a running lobby of 2, 8, 32 and 64
// players whose chat is full (through the same replication layout the net driver sends with):
// idle, and while the players change ready, team and chat at a rate that does not grow with their
// number (each second two ready changes, one team change with its line and one chat line).
// Targets: under 1 KB/s idle and under 4 KB/s changing at 64; the changing cost flat in the player
// count, under 500 B/s at 8 and at 64. The figures are printed as a table beside the targets.
//
// And the scoreboard's full rebuild of 64 players in four teams, as it runs four times a second
// while shown. Target: under 200 us.
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/GameStateBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Lobby/TalmerLobby.h"
#include "Lobby/TalmerLobbyServices.h"
#include "Lobby/TalmerScoreboard.h"
#include "Modules/ModuleManager.h"
#include "Net/RepLayout.h"
#include "TalmerBenchGame.h"
#include "TalmerProjectSettings.h"
#include "TestEngine.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>
#include <cstdio>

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
				FTalmerChatMessage& Message = Lobby->ChatRing.AddDefaulted_GetRef();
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

namespace
{
	// A hosted game of 64 places that never travels.
	class FBenchLobbyServices : public ITalmerLobbyServices
	{
	public:
		bool IsHosting() const override { return true; }
		int32 GetMaxPlayers() const override { return 64; }
		void UpdateSessionMatch(int32, int32, TFunction<void()> Done) override
		{
			if (Done)
			{
				Done();
			}
		}
		bool StartMatch(const FTalmerMatchSettings&) override { return false; }
		FTalmerLobbyCarry* GetCarry() override { return nullptr; }
	};

	constexpr double IdleTarget = 1024.0;
	constexpr double ChangingTarget = 500.0;
	constexpr double ChangingTargetAtMost = 4096.0;

	// The lobby sizes' figures, printed once every run has ended.
	class FTrafficTable
	{
	public:
		~FTrafficTable()
		{
			if (Rows.IsEmpty())
			{
				return;
			}
			std::printf("\nLobby traffic per client, bytes per second (chat full)\n");
			std::printf("%8s %10s %10s %10s %10s\n", "players", "idle", "target", "changing", "target");
			// The flat target is the stricter one; at 64 the changing cost must also stay under 4 KB/s.
			for (const FRow& Row : Rows)
			{
				const bool bMet = Row.Idle >= 0.0 && Row.Changing >= 0.0 && Row.Idle < IdleTarget && Row.Changing < ChangingTarget && Row.Changing < ChangingTargetAtMost;
				std::printf("%8d %10.0f %10s %10.0f %10s   %s\n", Row.Players, Row.Idle, "< 1024", Row.Changing, "< 500", bMet ? "met" : "MISSED");
			}
			std::fflush(stdout);
		}

		void Record(int32 Players, bool bChanging, double BytesPerSecond)
		{
			FRow* Row = Rows.FindByPredicate([Players](const FRow& Each)
											 { return Each.Players == Players; });
			if (!Row)
			{
				Row = &Rows.AddDefaulted_GetRef();
				Row->Players = Players;
			}
			(bChanging ? Row->Changing : Row->Idle) = BytesPerSecond;
		}

	private:
		struct FRow
		{
			int32 Players = 0;
			double Idle = -1.0;
			double Changing = -1.0;
		};
		TArray<FRow> Rows;
	};

	FTrafficTable& TrafficTable()
	{
		static FTrafficTable Table;
		return Table;
	}

	constexpr float StepSeconds = 0.05f;
	constexpr int32 StepsPerSecond = 20;
	constexpr int32 LobbyTeams = 3;

	void Advance(UWorld* World, float Seconds)
	{
		for (float Done = 0.f; Done < Seconds; Done += StepSeconds)
		{
			World->Tick(LEVELTICK_All, StepSeconds);
		}
	}
}

// Bytes a client receives each second from a lobby of range(0) players whose chat ring is full,
// idle (range(1) 0) or while players change things (range(1) 1). One iteration is a second of
// the lobby's own time, in steps of 50 ms, each followed by what the net driver would send.
static void BM_LobbyTrafficPerClient(benchmark::State& State)
{
	const int32 NumLobbyPlayers = (int32)State.range(0);
	const bool bChanging = State.range(1) != 0;
	FMenuBench Bench(State);
	UWorld* World = FGameTestEngine::Get().GetWorld();
	UGameInstance* Game = FGameTestEngine::Get().GetGameInstance();
	if (!Bench.Menu || !World || !Game || !World->GetGameState())
	{
		return;
	}
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	Project->bAllowTeamSwitch = true;
	Project->bEnableLobbyChat = true;
	Project->ChatMaxLength = 120;
	World->SetNetMode(NM_ListenServer);
	TalmerLobby::SetServices(Game, MakeShared<FBenchLobbyServices>());
	ATalmerLobby* Lobby = World->SpawnActor<ATalmerLobby>();
	if (!Lobby)
	{
		State.SkipWithError("No lobby");
		return;
	}
	// Three teams of a 64-place game always leave a team with room, so a team change is possible
	// at every size.
	Lobby->Match.Teams = LobbyTeams;
	while (World->GetGameState()->PlayerArray.Num() < NumLobbyPlayers)
	{
		APlayerState* Arrival = World->SpawnActor<APlayerState>();
		Arrival->SetPlayerName(FString::Printf(TEXT("Player %02d"), World->GetGameState()->PlayerArray.Num()));
	}
	// The arrivals are listed and their join lines are out; the chat is full whatever the size.
	Advance(World, 2.5f);
	for (int32 Line = 0; Line < TalmerLobby::ChatCapacity; ++Line)
	{
		Lobby->AddChatMessage(ETalmerChatKind::Notice, FString(), FString::Printf(TEXT("Welcome to the lobby, notice %d"), Line), 0);
	}
	TArray<APlayerState*> States;
	FIndexResolver Resolver;
	for (APlayerState* Each : World->GetGameState()->PlayerArray)
	{
		States.Add(Each);
		Resolver.Objects.Add(Each);
	}
	if (Lobby->Players.Num() != NumLobbyPlayers)
	{
		State.SkipWithError("The lobby did not list every player");
		return;
	}
	const TSharedRef<const FRepLayout> Layout = FRepLayout::Get(ATalmerLobby::StaticClass());
	FRepSendContext Context;
	Context.Resolver = &Resolver;
	TUniquePtr<FRepShadowState> Shadow = Layout->CreateShadowState();
	TArray<uint8> Bytes;
	// What a client gets when it arrives is not the lobby's running cost.
	Layout->SendProperties(Lobby, *Shadow, Context, Bytes);

	int64 Received = 0;
	int64 Seconds = 0;
	int32 Action = 0;
	for (auto _ : State)
	{
		for (int32 Step = 0; Step < StepsPerSecond; ++Step)
		{
			if (bChanging && Step % (StepsPerSecond / 4) == 0)
			{
				const int32 Round = Action / 4;
				switch (Action % 4)
				{
					case 0:
					case 2:
					{
						APlayerState* Player = States[(Action / 2) % States.Num()];
						Lobby->SetPlayerReady(Player, !Lobby->FindPlayer(Player)->bReady);
						break;
					}
					case 1:
					{
						APlayerState* Player = States[(Round + 1) % States.Num()];
						const int32 Team = Lobby->FindPlayer(Player)->Team;
						Lobby->SetPlayerTeam(Player, (Team + 1) % LobbyTeams);
						if (Lobby->FindPlayer(Player)->Team == Team)
						{
							// That team is full; the other one has room.
							Lobby->SetPlayerTeam(Player, (Team + 2) % LobbyTeams);
						}
						break;
					}
					default:
						Lobby->PlayerSay(States[Round % States.Num()], TEXT("Anyone up for another round on the docks?"));
						break;
				}
				++Action;
			}
			World->Tick(LEVELTICK_All, StepSeconds);
			Bytes.Reset();
			Layout->SendProperties(Lobby, *Shadow, Context, Bytes);
			Received += Bytes.Num();
		}
		++Seconds;
	}
	const double PerSecond = Seconds > 0 ? (double)Received / (double)Seconds : 0.0;
	State.counters["BytesPerSecondPerClient"] = PerSecond;
	TrafficTable().Record(NumLobbyPlayers, bChanging, PerSecond);
	TalmerLobby::SetServices(Game, nullptr);
}
BENCHMARK(BM_LobbyTrafficPerClient)->ArgsProduct({{2, 8, 32, 64}, {0, 1}})->ArgNames({"players", "changing"})->Iterations(30)->Unit(benchmark::kMillisecond);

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
