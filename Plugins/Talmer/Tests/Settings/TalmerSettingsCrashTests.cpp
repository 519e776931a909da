// A game killed while it saves its settings: a copy of the test process saves over and over and is
// killed at seeded random points; after each kill the next start must read both files and come back
// with the last finished save or the one in flight, never an older one.
#include "Engine/GameInstance.h"
#include "ForkedChild.h"
#include "GameTestEngine.h"
#include "HAL/FileManager.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Misc/SecureHash.h"
#include "Settings/Values/TalmerSettingsFile.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

namespace
{
	const FName Ids[] = {TEXT("Audio.Music"), TEXT("Game.FieldOfView"), TEXT("Custom.Counter")};
	const FName ProfileName(TEXT("Profile.Name"));

	FString ProfileText(int32 Save)
	{
		return FString::Printf(TEXT("Player %d"), Save);
	}

	class FTalmerSettingsCrashTest : public FTalmerGameTestBase
	{
	protected:
		void SetUp() override
		{
			FTalmerGameTestBase::SetUp();
			if (!HasFatalFailure())
			{
				Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
				ASSERT_NE(Settings, nullptr);
			}
		}

		void Restart()
		{
			Game().Stop();
			FGameTestOptions Options;
			ConfigureGame(Options);
			ASSERT_TRUE(Game().Start(Options));
			Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
			ASSERT_NE(Settings, nullptr);
			ASSERT_NE(Settings->GetSave(), nullptr);
		}

		// Save number N: every id holds N, the text names it and the key's modifiers count with it.
		void Fill(int32 Save) const
		{
			UTalmerUserSettingsSave* Record = Settings->GetSave();
			Record->Values.Reset();
			for (const FName Id : Ids)
			{
				Record->Values.Add(Id, (float)Save);
			}
			Record->Strings = {{ProfileName, ProfileText(Save)}};
			FTalmerKeyOverride Override;
			Override.Binding.Name = TEXT("Jump");
			Override.Slot = ETalmerBindingSlot::Primary;
			Override.Key = EKeys::J;
			Override.Modifiers = (uint8)(Save % 16);
			Record->KeyOverrides = {Override};
		}

		// The number of the save the loaded settings all come from, or nothing when they are mixed.
		std::optional<int32> LoadedSave() const
		{
			const float First = Settings->GetValue(Ids[0], -1.f);
			for (const FName Id : Ids)
			{
				if (Settings->GetValue(Id, -1.f) != First)
				{
					return std::nullopt;
				}
			}
			const int32 Save = (int32)First;
			const TArray<FTalmerKeyOverride>& Keys = Settings->GetKeyOverrides();
			if ((float)Save != First || Settings->GetString(ProfileName, TEXT("")) != ProfileText(Save) || Keys.Num() != 1 || Keys[0].Modifiers != Save % 16)
			{
				return std::nullopt;
			}
			return Save;
		}

		// What a start will find: the slot as a settings record and the file as the game writes it.
		// Gives the save each of them holds, and sets bFileAhead when the file is newer than the
		// slot's record of it.
		void ExpectBothFilesReadable(int32 Kill, int32& OutSlotSave, int32& OutFileSave, bool& bFileAhead) const
		{
			TArray<uint8> SlotBytes;
			ASSERT_TRUE(UGameplayStatics::LoadDataFromSlot(SlotBytes, Settings->GetSlotName(), 0)) << "kill " << Kill;
			const UTalmerUserSettingsSave* Record = Cast<UTalmerUserSettingsSave>(UGameplayStatics::LoadGameFromMemory(SlotBytes));
			ASSERT_NE(Record, nullptr) << "kill " << Kill;
			const float* SlotSave = Record->Values.Find(Ids[0]);
			ASSERT_NE(SlotSave, nullptr) << "kill " << Kill;
			OutSlotSave = (int32)*SlotSave;

			TArray<uint8> FileBytes;
			ASSERT_TRUE(FFileHelper::LoadFileToArray(FileBytes, *Settings->GetSettingsFilePath())) << "kill " << Kill;
			TArray<FString> Lines;
			ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *Settings->GetSettingsFilePath()));
			const TalmerSettingsFile::FContents Contents = TalmerSettingsFile::ParseLines(Lines);
			EXPECT_TRUE(Contents.bHasValues && Contents.bHasStrings && Contents.bHasKeys) << "kill " << Kill;
			EXPECT_TRUE(Contents.SkippedLines.IsEmpty()) << "kill " << Kill;
			ASSERT_EQ(Contents.Values.Num(), std::size(Ids)) << "kill " << Kill;
			OutFileSave = (int32)Contents.Values.FindChecked(Ids[0]);
			bFileAhead = FMD5::HashBytes(FileBytes.GetData(), FileBytes.Num()) != Record->SettingsFileDigest;
		}

		UTalmerSettingsSubsystem* Settings = nullptr;
	};
}

TEST_F(FTalmerSettingsCrashTest, AKillAtAnyPointOfASaveLosesAtMostTheSaveInFlight)
{
	constexpr int32 Kills = 200;
	constexpr uint32 Seed = 20261219;
	std::mt19937 Random(Seed);
	// Lines to wait for before the kill (each save reports when it begins and when it is done), and
	// a busy spin after them, so the kill lands anywhere in or between the writes.
	std::uniform_int_distribution<int32> LinesBeforeKill(1, 6);
	std::uniform_int_distribution<int32> Spin(0, 3000000);
	std::uniform_int_distribution<int32> FileMinutes(-1, 1);

	Fill(0);
	Settings->SaveSettings();
	int32 Committed = 0;
	int32 FileAheadKills = 0;
	int32 InFlightKills = 0;
	for (int32 Kill = 1; Kill <= Kills && !HasFailure(); ++Kill)
	{
		const int32 First = Committed + 1;
		const auto SaveOverAndOver = [this, First](FForkedChild& Self)
		{
			for (int32 Save = First; Save < First + 100000; ++Save)
			{
				Fill(Save);
				Self.Report("begin " + std::to_string(Save));
				Settings->SaveSettings();
				Self.Report("done " + std::to_string(Save));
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

		int32 LastDone = Committed;
		// The save the child had begun and not finished when it was killed; -1 for none.
		int32 InFlight = -1;
		for (const std::string& Text : Reported)
		{
			const bool bBegin = Text.rfind("begin ", 0) == 0;
			const int32 Save = std::stoi(Text.substr(Text.find(' ') + 1));
			if (bBegin)
			{
				InFlight = Save;
			}
			else
			{
				LastDone = Save;
				InFlight = -1;
			}
		}
		InFlightKills += InFlight >= 0 ? 1 : 0;

		int32 SlotSave = -1;
		int32 FileSave = -1;
		bool bFileAhead = false;
		ExpectBothFilesReadable(Kill, SlotSave, FileSave, bFileAhead);
		ASSERT_FALSE(HasFatalFailure());
		FileAheadKills += bFileAhead ? 1 : 0;

		// The times on the player's disk prove nothing: a coarse clock gives both files one time,
		// a clock set back makes the newer file look older.
		const FDateTime SlotTime(2031, 3, 4, 12, 10);
		const FTimespan FileOffset = FTimespan::FromMinutes(FileMinutes(Random));
		ASSERT_TRUE(IFileManager::Get().SetTimeStamp(*(FPaths::ProjectSavedDir() + TEXT("SaveGames/") + Settings->GetSlotName() + TEXT(".sav")), SlotTime));
		ASSERT_TRUE(IFileManager::Get().SetTimeStamp(*Settings->GetSettingsFilePath(), SlotTime + FileOffset));

		Restart();
		const std::optional<int32> Loaded = LoadedSave();
		ASSERT_TRUE(Loaded.has_value()) << "kill " << Kill << " left settings of more than one save";
		EXPECT_TRUE(*Loaded == LastDone || (InFlight >= 0 && *Loaded == InFlight))
			<< "kill " << Kill << ": loaded save " << *Loaded << ", last finished " << LastDone << (InFlight >= 0 ? ", in flight " + std::to_string(InFlight) : std::string());
		// Whichever of the two was written last wins: an older file never undoes a newer slot.
		EXPECT_EQ(*Loaded, std::max(SlotSave, FileSave)) << "kill " << Kill << ": slot holds save " << SlotSave << ", file save " << FileSave;
		Committed = *Loaded;
	}
	RecordProperty("KillsDuringASave", InFlightKills);
	RecordProperty("KillsBetweenTheFileAndTheSlot", FileAheadKills);
	std::printf("seed %u: %d kills, %d during a save, %d between the file and the slot\n", Seed, Kills, InFlightKills, FileAheadKills);
}
