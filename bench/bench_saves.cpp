// Cost of saving and listing games with the default provider: one save with its 384 x 216
// thumbnail (the record built, the picture encoded as PNG, the slot written atomically), and the
// list the menus ask for on every refresh, over twelve numbered slots and the autosave, each with
// a thumbnail read, checked and decoded into a texture.

#include "Engine/GameInstance.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Save/TalmerSaveSubsystem.h"
#include "TalmerBenchGame.h"
#include "UObject/UObjectGlobals.h"
#include "UnrealClient.h"

#include <benchmark/benchmark.h>

TALMER_LINK_MODULE(Talmer)

namespace
{
	// The game's picture as a 1920 x 1080 screenshot of varied colours, taken into the thumbnail.
	UTalmerSaveSubsystem* PrepareSaves(benchmark::State& State, APlayerController*& OutPlayer)
	{
		UGameInstance* GameInstance = FGameTestEngine::Get().GetGameInstance();
		OutPlayer = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
		UTalmerSaveSubsystem* Saves = OutPlayer ? UTalmerSaveSubsystem::Get(OutPlayer) : nullptr;
		if (!Saves)
		{
			State.SkipWithError("No save subsystem");
			return nullptr;
		}
		TArray<FColor> Picture;
		Picture.Reserve(1920 * 1080);
		for (int32 Y = 0; Y < 1080; ++Y)
		{
			for (int32 X = 0; X < 1920; ++X)
			{
				Picture.Add(FColor((uint8)(X * 3 + Y), (uint8)(Y * 5), (uint8)((X ^ Y) & 0xff), 255));
			}
		}
		FScreenshotRequest::SetPictureForTests(1920, 1080, Picture);
		Saves->CaptureThumbnail();
		FGameTestEngine::Get().TickFrames(3);
		if (Saves->ThumbnailWidth != 384 || Saves->ThumbnailHeight != 216)
		{
			State.SkipWithError("No thumbnail");
			return nullptr;
		}
		return Saves;
	}
}

static void BM_SaveWithThumbnail(benchmark::State& State)
{
	FMenuBench Bench(State);
	APlayerController* Player = nullptr;
	UTalmerSaveSubsystem* Saves = Bench.Menu ? PrepareSaves(State, Player) : nullptr;
	if (!Saves)
	{
		return;
	}
	for (auto _ : State)
	{
		const bool bSaved = Saves->SaveToSlot(Player, TEXT("Talmer_Save_00"));
		benchmark::DoNotOptimize(bSaved);
		if (!bSaved)
		{
			State.SkipWithError("The save failed");
			break;
		}
	}
}
BENCHMARK(BM_SaveWithThumbnail)->Unit(benchmark::kMillisecond);

// Fills the twelve numbered slots and the autosave.
static void SaveEverySlot(UTalmerSaveSubsystem* Saves, APlayerController* Player)
{
	for (int32 Slot = 0; Slot < 12; ++Slot)
	{
		Saves->SaveToSlot(Player, FString::Printf(TEXT("Talmer_Save_%02d"), Slot));
	}
	Saves->SaveToSlot(Player, TEXT("Autosave"));
}

// A menu's refresh: the cards of the last list still show its thumbnails.
static void BM_ListSavesWithThumbnails(benchmark::State& State)
{
	FMenuBench Bench(State);
	APlayerController* Player = nullptr;
	UTalmerSaveSubsystem* Saves = Bench.Menu ? PrepareSaves(State, Player) : nullptr;
	if (!Saves)
	{
		return;
	}
	SaveEverySlot(Saves, Player);
	TArray<FTalmerSaveSlot> Shown = Saves->ListSaves(Player);
	for (auto _ : State)
	{
		Shown = Saves->ListSaves(Player);
		benchmark::DoNotOptimize(Shown.GetData());
	}
	if (Shown.Num() != 13 || !Shown[0].Thumbnail)
	{
		State.SkipWithError("Not every slot was listed with its thumbnail");
	}
}
BENCHMARK(BM_ListSavesWithThumbnails)->Unit(benchmark::kMillisecond);

// The first list after the thumbnails were collected: every picture decoded.
static void BM_ListSavesCold(benchmark::State& State)
{
	FMenuBench Bench(State);
	APlayerController* Player = nullptr;
	UTalmerSaveSubsystem* Saves = Bench.Menu ? PrepareSaves(State, Player) : nullptr;
	if (!Saves)
	{
		return;
	}
	SaveEverySlot(Saves, Player);
	int32 Listed = 0;
	for (auto _ : State)
	{
		State.PauseTiming();
		CollectGarbage();
		State.ResumeTiming();
		Listed = Saves->ListSaves(Player).Num();
	}
	if (Listed != 13)
	{
		State.SkipWithError("Not every slot was listed");
	}
}
BENCHMARK(BM_ListSavesCold)->Unit(benchmark::kMillisecond);
