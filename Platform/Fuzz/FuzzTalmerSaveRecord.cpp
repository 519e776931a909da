// A save slot is a file on the player's disk, listed with its thumbnail every time the save
// screen opens: whatever the bytes, reading the record and decoding the thumbnail it carries must
// not crash, a thumbnail that decodes must have the size it claims within the cap, and a record
// that loads must save and load again to the same bytes. The input is also tried as a thumbnail
// on its own, so the decoder is reached without first finding a record's layout.
//   FuzzTalmerSaveRecord -max_total_time=60 Platform/Fuzz/corpus/TalmerSaveRecord
// The seeds were written by this target: TALMER_FUZZ_WRITE_SEEDS=<folder> FuzzTalmerSaveRecord -runs=0
#include "Kismet/GameplayStatics.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Save/TalmerSaveGame.h"
#include "Save/TalmerSaveSubsystem.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
	void CheckThumbnail(const TArray<uint8>& Png)
	{
		TArray<uint8> Bgra;
		int32 Width = 0;
		int32 Height = 0;
		if (!UTalmerSaveSubsystem::DecodeThumbnailPng(Png, Bgra, Width, Height))
		{
			return;
		}
		const int32 Max = UTalmerSaveSubsystem::MaxThumbnailDimension;
		if (Width <= 0 || Height <= 0 || Width > Max || Height > Max || (int64)Bgra.Num() != (int64)Width * Height * 4)
		{
			__builtin_trap();
		}
	}

	void WriteSeeds(const FString& Folder)
	{
		TArray<FColor> Pixels;
		for (int32 Index = 0; Index < 8 * 6; ++Index)
		{
			Pixels.Add(FColor((uint8)(Index * 5), (uint8)(255 - Index * 5), 40, 255));
		}
		UTalmerSaveGame* Full = NewObject<UTalmerSaveGame>();
		Full->DisplayName = FText::FromString(TEXT("Chapter 2"));
		Full->Details = FText::FromString(TEXT("By the river"));
		Full->SaveVersion = 3;
		Full->LevelName = TEXT("/Game/Maps/River");
		Full->PlayTimeSeconds = 4321.5f;
		Full->bHasPlayerTransform = true;
		Full->PlayerTransform = FTransform(FVector(10.f, -20.f, 30.f));
		Full->ThumbnailPng = UTalmerSaveSubsystem::EncodeThumbnailPng(Pixels, 8, 6);
		Full->CustomData.Add(FName(TEXT("Coins")), TEXT("12"));
		UTalmerSaveGame* Bare = NewObject<UTalmerSaveGame>();
		Bare->bAutosave = true;
		const TPair<const TCHAR*, UTalmerSaveGame*> Seeds[] = {{TEXT("full_record.sav"), Full}, {TEXT("bare_autosave.sav"), Bare}};
		for (const TPair<const TCHAR*, UTalmerSaveGame*>& Seed : Seeds)
		{
			TArray<uint8> Bytes;
			if (UGameplayStatics::SaveGameToMemory(Seed.Value, Bytes))
			{
				FFileHelper::SaveArrayToFile(Bytes, *(Folder / Seed.Key));
			}
		}
		FFileHelper::SaveArrayToFile(Full->ThumbnailPng, *(Folder / TEXT("thumbnail_8x6.png")));
	}
}

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
	UTalmerSaveGame::StaticClass();
	FLogSink::SetEchoToConsole(false);
	if (const char* Folder = std::getenv("TALMER_FUZZ_WRITE_SEEDS"))
	{
		WriteSeeds(FString(Folder));
	}
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > 1024 * 1024)
	{
		return 0;
	}
	const TArray<uint8> Bytes(Data, (int32)Size);
	CheckThumbnail(Bytes);
	if (UTalmerSaveGame* Record = Cast<UTalmerSaveGame>(UGameplayStatics::LoadGameFromMemory(Bytes)))
	{
		CheckThumbnail(Record->ThumbnailPng);
		TArray<uint8> Saved;
		if (!UGameplayStatics::SaveGameToMemory(Record, Saved))
		{
			__builtin_trap();
		}
		UTalmerSaveGame* Reloaded = Cast<UTalmerSaveGame>(UGameplayStatics::LoadGameFromMemory(Saved));
		TArray<uint8> SavedAgain;
		if (!Reloaded || !UGameplayStatics::SaveGameToMemory(Reloaded, SavedAgain) || SavedAgain != Saved)
		{
			__builtin_trap();
		}
		Record->MarkAsGarbage();
		Reloaded->MarkAsGarbage();
	}
	FLogSink::ResetCaptured();
	CollectGarbage();
	return 0;
}
