// Property replication of a lobby-sized object (64 player records with statistics, 40 chat
// lines) to 8 receivers: the bytes an idle lobby and a lobby where one record changes every
// 0.25 s cost per receiver and second, the size of the whole state a late joiner gets, and the
// server's time to bring all 8 receivers up to date once.
#include "Net/RepLayout.h"
#include "ReplicationTestTypes.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

namespace
{
	constexpr int32 NumReceivers = 8;
	// Turns bytes per update into bytes per second: four updates stand for one every 0.25 s. The
	// loops run without waiting, so this rate exists only in the arithmetic of the counters.
	constexpr double UpdatesPerSecond = 4.0;

	// Builds the same lobby on each call, since every value comes from the index. The lobby is
	// returned rooted, so the caller must call RemoveFromRoot when done with it.
	URepTestLobby* MakeLobby()
	{
		URepTestLobby* Lobby = NewObject<URepTestLobby>();
		Lobby->AddToRoot();
		for (int32 Index = 0; Index < 64; ++Index)
		{
			FRepTestPlayer Player;
			Player.PlayerName = FString::Printf(TEXT("Player %02d"), Index);
			Player.Team = Index % 4;
			Player.Score = (float)Index * 3.5f;
			for (const TCHAR* Stat : {TEXT("Score"), TEXT("Kills"), TEXT("Deaths"), TEXT("Assists")})
			{
				Player.Stats.Add(FRepTestStat{FName(Stat), Index});
			}
			Lobby->Players.Add(Player);
		}
		for (int32 Index = 0; Index < 40; ++Index)
		{
			Lobby->Chat.Add(FString::Printf(TEXT("Message number %d from the lobby chat"), Index));
		}
		Lobby->Phase = ERepTestPhase::Lobby;
		return Lobby;
	}

	// One shadow state for each receiver, owned here. The constructor sends the lobby once to each
	// shadow and drops the bytes, so the first whole send stays out of the timed loops and out of
	// their byte counts.
	struct FReceivers
	{
		explicit FReceivers(const FRepLayout& Layout, const URepTestLobby* Lobby)
		{
			for (int32 Index = 0; Index < NumReceivers; ++Index)
			{
				Shadows.Add(Layout.CreateShadowState());
				TArray<uint8> Bytes;
				Layout.SendProperties(Lobby, *Shadows.Last(), FRepSendContext(), Bytes);
			}
		}
		TArray<TUniquePtr<FRepShadowState>> Shadows;
	};
}

static void BM_IdleLobbyToEightReceivers(benchmark::State& State)
{
	URepTestLobby* Lobby = MakeLobby();
	TSharedRef<const FRepLayout> Layout = FRepLayout::Get(URepTestLobby::StaticClass());
	FReceivers Receivers(*Layout, Lobby);
	int64 Bytes = 0;
	int64 Updates = 0;
	for (auto _ : State)
	{
		for (TUniquePtr<FRepShadowState>& Shadow : Receivers.Shadows)
		{
			TArray<uint8> Out;
			Layout->SendProperties(Lobby, *Shadow, FRepSendContext(), Out);
			Bytes += Out.Num();
		}
		++Updates;
	}
	// Average over updates and receivers, scaled to a second: 800 bytes over 10 updates is 800 /
	// 80 * 4 = 40.
	State.counters["BytesPerSecondPerReceiver"] = (double)Bytes / (double)(Updates * NumReceivers) * UpdatesPerSecond;
	Lobby->RemoveFromRoot();
}
BENCHMARK(BM_IdleLobbyToEightReceivers);

static void BM_OneRecordChangesToEightReceivers(benchmark::State& State)
{
	URepTestLobby* Lobby = MakeLobby();
	TSharedRef<const FRepLayout> Layout = FRepLayout::Get(URepTestLobby::StaticClass());
	FReceivers Receivers(*Layout, Lobby);
	int64 Bytes = 0;
	int64 Updates = 0;
	for (auto _ : State)
	{
		// Walks the records in turn and wraps round: update 63 changes record 63, update 64 record
		// 0 again. The 64 must not exceed the number of players MakeLobby adds.
		FRepTestPlayer& Changed = Lobby->Players[(int32)(Updates % 64)];
		// Changed once before the inner loop, so all the receivers are sent the same change.
		Changed.bReady = !Changed.bReady;
		Changed.Stats[0].Value += 1;
		for (TUniquePtr<FRepShadowState>& Shadow : Receivers.Shadows)
		{
			TArray<uint8> Out;
			Layout->SendProperties(Lobby, *Shadow, FRepSendContext(), Out);
			Bytes += Out.Num();
		}
		++Updates;
	}
	State.counters["BytesPerSecondPerReceiver"] = (double)Bytes / (double)(Updates * NumReceivers) * UpdatesPerSecond;
	Lobby->RemoveFromRoot();
}
BENCHMARK(BM_OneRecordChangesToEightReceivers);

static void BM_WholeStateForALateJoiner(benchmark::State& State)
{
	URepTestLobby* Lobby = MakeLobby();
	URepTestLobby* Joiner = NewObject<URepTestLobby>();
	Joiner->AddToRoot();
	TSharedRef<const FRepLayout> Layout = FRepLayout::Get(URepTestLobby::StaticClass());
	int64 Bytes = 0;
	for (auto _ : State)
	{
		// A new shadow on each pass makes every send a first one. Creating it and receiving into
		// Joiner are both part of the measured time.
		TUniquePtr<FRepShadowState> Shadow = Layout->CreateShadowState();
		TArray<uint8> Out;
		Layout->SendProperties(Lobby, *Shadow, FRepSendContext(), Out);
		Layout->ReceiveProperties(Joiner, Out.GetData(), Out.Num(), nullptr);
		// Assigned, not summed: the lobby stays the same, so any pass gives the size of one whole
		// state.
		Bytes = Out.Num();
	}
	State.counters["Bytes"] = (double)Bytes;
	Lobby->RemoveFromRoot();
	Joiner->RemoveFromRoot();
}
BENCHMARK(BM_WholeStateForALateJoiner);
