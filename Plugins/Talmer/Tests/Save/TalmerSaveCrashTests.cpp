// A game killed while it saves: a copy of the test process saves over and over into three slots
// and is killed at seeded random points; after each kill every listed save must load, and each slot
// must hold its last finished save or the one in flight, never an older one or a half.
#include "Engine/GameInstance.h"
#include "ForkedChild.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"
#include "Save/TalmerDefaultSaveProvider.h"
#include "Save/TalmerSaveGame.h"
#include "Save/TalmerSaveSubsystem.h"
#include "UnrealClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace
{
	constexpr int32 SlotCount = 3;

	FString SlotOf(int32 Save)
	{
		return FString::Printf(TEXT("Talmer_Save_%02d"), Save % SlotCount);
	}

	class FTalmerSaveCrashTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureGame(FGameTestOptions& Options) override
		{
			Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
		}

		UTalmerSaveSubsystem* Saves() const { return UTalmerSaveSubsystem::Get(GetPlayerController()); }
	};
}

TEST_F(FTalmerSaveCrashTest, AKillDuringASaveLeavesEveryListedSaveLoadableAndLosesAtMostThatSave)
{
	TickFrames(2);
	// A full-size thumbnail makes each write long enough for kills to land inside it.
	ASSERT_TRUE(FScreenshotRequest::SetPictureForTests(1920, 1080));
	Saves()->CaptureThumbnail();
	TickFrames(3);
	ASSERT_FALSE(Saves()->GetThumbnailPng().IsEmpty());

	constexpr int32 Kills = 120;
	constexpr uint32 Seed = 20261219;
	std::mt19937 Random(Seed);
	std::uniform_int_distribution<int32> LinesBeforeKill(1, 6);
	std::uniform_int_distribution<int32> Spin(0, 2000000);

	// What each slot must hold: the number of its last finished save (the play time says which).
	std::map<int32, int32> Committed;
	int32 Next = 1;
	int32 InFlightKills = 0;
	for (int32 Kill = 1; Kill <= Kills && !HasFailure(); ++Kill)
	{
		const int32 First = Next;
		UTalmerSaveSubsystem* Subsystem = Saves();
		APlayerController* PC = GetPlayerController();
		const auto SaveOverAndOver = [Subsystem, PC, First](FForkedChild& Self)
		{
			for (int32 Save = First; Save < First + 100000; ++Save)
			{
				Subsystem->PlayTime = (float)Save;
				Self.Report("begin " + std::to_string(Save));
				if (Subsystem->SaveToSlot(PC, SlotOf(Save)))
				{
					Self.Report("done " + std::to_string(Save));
				}
			}
		};
		FForkedChild Child;
		ASSERT_TRUE(Child.Start(SaveOverAndOver));
		std::vector<std::string> Reported;
		const int32 Wait = LinesBeforeKill(Random);
		for (int32 Line = 0; Line < Wait; ++Line)
		{
			std::string Text;
			ASSERT_TRUE(Child.ReadLine(Text, 30.0)) << "the saving copy stopped reporting before kill " << Kill;
			Reported.push_back(Text);
		}
		volatile int32 Sink = 0;
		for (int32 Step = Spin(Random); Step > 0; --Step)
		{
			Sink = Sink + 1;
		}
		for (std::string& Text : Child.KillAndDrain())
		{
			Reported.push_back(std::move(Text));
		}

		int32 InFlight = -1;
		for (const std::string& Text : Reported)
		{
			const int32 Save = std::stoi(Text.substr(Text.find(' ') + 1));
			if (Text.rfind("begin ", 0) == 0)
			{
				InFlight = Save;
				Next = Save + 1;
			}
			else
			{
				Committed[Save % SlotCount] = Save;
				InFlight = -1;
			}
		}
		InFlightKills += InFlight >= 0 ? 1 : 0;

		const TArray<FTalmerSaveSlot> Listed = Subsystem->ListSaves(PC);
		for (int32 Slot = 0; Slot < SlotCount; ++Slot)
		{
			const FString Name = SlotOf(Slot);
			const UTalmerSaveGame* Record = UTalmerDefaultSaveProvider::ReadRecord(Name);
			const bool bListed = Listed.ContainsByPredicate([&Name](const FTalmerSaveSlot& Entry)
															{ return Entry.SlotId == Name; });
			const auto Found = Committed.find(Slot);
			const bool bInFlightHere = InFlight >= 0 && InFlight % SlotCount == Slot;
			if (Found == Committed.end() && !bInFlightHere)
			{
				EXPECT_FALSE(bListed) << "kill " << Kill << ": slot " << Slot << " was never written";
				continue;
			}
			ASSERT_NE(Record, nullptr) << "kill " << Kill << ": slot " << Slot << " is unreadable";
			EXPECT_TRUE(bListed) << "kill " << Kill << ": slot " << Slot;
			const int32 Held = (int32)Record->PlayTimeSeconds;
			const bool bLastDone = Found != Committed.end() && Held == Found->second;
			EXPECT_TRUE(bLastDone || (bInFlightHere && Held == InFlight)) << "kill " << Kill << ": slot " << Slot << " holds save " << Held;
			EXPECT_FALSE(Record->ThumbnailPng.IsEmpty());
			if (bInFlightHere && Held == InFlight)
			{
				Committed[Slot] = InFlight;
			}
		}
		for (const FTalmerSaveSlot& Entry : Listed)
		{
			EXPECT_NE(Entry.Thumbnail, nullptr) << "kill " << Kill << ": " << TCHAR_TO_UTF8(*Entry.SlotId);
		}
	}
	// The newest save survives a real load too.
	const TArray<FTalmerSaveSlot> Listed = Saves()->ListSaves(GetPlayerController());
	ASSERT_FALSE(Listed.IsEmpty());
	EXPECT_TRUE(Saves()->LoadFromSlot(GetPlayerController(), Listed[0].SlotId));
	RecordProperty("KillsDuringASave", InFlightKills);
	std::printf("seed %u: %d kills, %d during a save\n", Seed, Kills, InFlightKills);
}
