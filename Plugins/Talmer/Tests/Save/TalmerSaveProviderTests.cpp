/*
 * Checks the default save provider against real slots on disk: how slots are named and filled,
 * which ids are refused, how saves are listed, and how damaged files and thumbnails are treated.
 * Tests write through the save subsystem, as a game would, then read back through ReadRecord, the
 * list or the raw slot bytes. Where a state cannot be reached by saving, they alter a record or
 * its bytes and write it to the slot directly, past the provider. Slot limits are changed on the
 * project settings' default object in the middle of a test and take effect on the next call.
 */
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"
#include "Save/TalmerDefaultSaveProvider.h"
#include "Save/TalmerSaveCard.h"
#include "Save/TalmerSaveGame.h"
#include "Save/TalmerSaveSubsystem.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "TalmerProjectSettings.h"
#include "TalmerSaveTestTypes.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
	// Finds the first occurrence by comparing at each offset, without the needle's terminator.
	// Data shorter than the needle never enters the loop and gives INDEX_NONE.
	int32 FindBytes(const TArray<uint8>& Bytes, const char* Needle)
	{
		const int32 Length = (int32)std::strlen(Needle);
		for (int32 Index = 0; Index + Length <= Bytes.Num(); ++Index)
		{
			if (std::memcmp(Bytes.GetData() + Index, Needle, Length) == 0)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
}

// A player with a pawn in the gameplay map and the default provider with 12 numbered slots.
class FTalmerSaveProviderTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		if (!HasFatalFailure())
		{
			TickFrames(2);
			ASSERT_NE(GetPlayerController()->GetPawn(), nullptr);
			ASSERT_NE(Provider(), nullptr);
		}
	}

	UTalmerSaveSubsystem* Saves() const { return UTalmerSaveSubsystem::Get(GetPlayerController()); }

	FTalmerSaveSettingsGuard SettingsGuard;
	// The cast gives null if the subsystem uses another kind of provider; SetUp asserts that it
	// does not.
	UTalmerDefaultSaveProvider* Provider() const { return Cast<UTalmerDefaultSaveProvider>(Saves()->GetProvider()); }

	bool Save(const FString& SlotId) { return Saves()->SaveToSlot(GetPlayerController(), SlotId); }

	TArray<FString> ListedIds()
	{
		TArray<FString> Ids;
		for (const FTalmerSaveSlot& Slot : Saves()->ListSaves(GetPlayerController()))
		{
			Ids.Add(Slot.SlotId);
		}
		return Ids;
	}

	// Reads the slot itself rather than the list, so names that are not listed can be checked too.
	// A missing or damaged slot gives a text that shows up in the failed comparison instead of a
	// null access.
	FString NameIn(const FString& SlotName) const
	{
		const UTalmerSaveGame* Record = UTalmerDefaultSaveProvider::ReadRecord(SlotName);
		return Record ? Record->DisplayName.ToString() : FString(TEXT("<unreadable>"));
	}
};

TEST_F(FTalmerSaveProviderTest, SlotsAreNumberedFilledInOrderAndTheAutosaveHasItsOwn)
{
	// Numbers are padded to at least two digits and grow beyond that: 0 gives 00, 11 stays 11 and
	// 100 takes three. The name is made from the number alone, whether or not such a slot is in
	// use.
	EXPECT_EQ(Provider()->GetSlotName(0), TEXT("Talmer_Save_00"));
	EXPECT_EQ(Provider()->GetSlotName(11), TEXT("Talmer_Save_11"));
	EXPECT_EQ(Provider()->GetSlotName(100), TEXT("Talmer_Save_100"));
	EXPECT_EQ(Provider()->GetAutosaveSlotName(), TEXT("Talmer_Save_Auto"));

	// Three saves without an id fill 00, 01 and 02. Display numbers count from one, so slot 02
	// reads Save 3.
	ASSERT_TRUE(Save(TEXT("")));
	ASSERT_TRUE(Save(TEXT("")));
	ASSERT_TRUE(Save(TEXT("")));
	EXPECT_EQ(NameIn(TEXT("Talmer_Save_02")), TEXT("Save 3")) << "the third free slot carries the number 3";
	// A numbered slot freed in the middle is the next one filled.
	ASSERT_TRUE(Saves()->DeleteSlot(GetPlayerController(), TEXT("Talmer_Save_01")));
	ASSERT_TRUE(Save(TEXT("")));
	EXPECT_EQ(NameIn(TEXT("Talmer_Save_01")), TEXT("Save 2"));
	// Overwriting a numbered slot by name, in any case, keeps its number.
	ASSERT_TRUE(Save(TEXT("talmer_save_00")));
	EXPECT_EQ(NameIn(TEXT("Talmer_Save_00")), TEXT("Save 1"));

	for (const TCHAR* Id : {TEXT("Autosave"), TEXT("AUTOSAVE"), TEXT("Talmer_Save_Auto")})
	{
		// The first round has no autosave to delete, so the result is ignored. Deleting makes each
		// round prove that its own spelling of the id wrote the file.
		ASSERT_TRUE(UGameplayStatics::DeleteGameInSlot(TEXT("Talmer_Save_Auto"), 0) || true);
		ASSERT_TRUE(Save(Id)) << TCHAR_TO_UTF8(Id);
		const UTalmerSaveGame* Auto = UTalmerDefaultSaveProvider::ReadRecord(TEXT("Talmer_Save_Auto"));
		ASSERT_NE(Auto, nullptr) << TCHAR_TO_UTF8(Id);
		EXPECT_TRUE(Auto->bAutosave);
		EXPECT_EQ(Auto->DisplayName.ToString(), TEXT("Autosave"));
	}

	// A name of the caller's choosing is kept, loadable and deletable, but not listed.
	ASSERT_TRUE(Save(TEXT("Chapter Two")));
	// A chosen name has no slot number and reads 0, which no numbered slot can show because those
	// begin at 1.
	EXPECT_EQ(NameIn(TEXT("Chapter Two")), TEXT("Save 0"));
	EXPECT_FALSE(ListedIds().Contains(TEXT("Chapter Two")));
	EXPECT_TRUE(Saves()->DeleteSlot(GetPlayerController(), TEXT("Chapter Two")));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Chapter Two"), 0));
}

TEST_F(FTalmerSaveProviderTest, WithEveryNumberedSlotTakenANewSaveFailsButTheAutosaveWorks)
{
	GetMutableDefault<UTalmerProjectSettings>()->MaxSaveSlots = 2;
	ASSERT_TRUE(Save(TEXT("")));
	ASSERT_TRUE(Save(TEXT("")));
	EXPECT_FALSE(Save(TEXT("")));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Talmer_Save_02"), 0)) << "nothing written past the last slot";
	// The autosave lies outside the count, so it can still be written when both numbered slots are
	// full.
	EXPECT_TRUE(Save(TEXT("Autosave")));

	// Lowering the count hides saves above it without deleting them.
	GetMutableDefault<UTalmerProjectSettings>()->MaxSaveSlots = 1;
	// On disk are 00, 01 and the autosave. With a limit of 1 the list keeps 00 and the autosave,
	// while 01 merely drops out of sight.
	EXPECT_EQ(ListedIds().Num(), 2) << "slot 00 and the autosave";
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("Talmer_Save_01"), 0));
	GetMutableDefault<UTalmerProjectSettings>()->MaxSaveSlots = 0;
	EXPECT_FALSE(Save(TEXT("")));
	EXPECT_EQ(ListedIds(), TArray<FString>({TEXT("Talmer_Save_Auto")}));
}

TEST_F(FTalmerSaveProviderTest, SlotIdsThatAreNoPlainSaveNameAreRefused)
{
	UTalmerSettingsSubsystem* Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
	ASSERT_NE(Settings, nullptr);
	// Written first so there is a real settings record that a wrongly accepted id could overwrite
	// or delete; its bytes are compared at the end.
	Settings->SaveSettings();
	const FString SettingsSlot = Settings->GetSlotName();
	TArray<uint8> SettingsBefore;
	ASSERT_TRUE(UGameplayStatics::LoadDataFromSlot(SettingsBefore, SettingsSlot, 0));

	// Covers path separators, double dots even inside a name, a leading dot, control characters
	// from both the low and the 0x80 range, and the settings record's own slot. The upper-case
	// copy is there because the comparison with that slot must ignore case.
	const FString Refused[] = {
		TEXT("../Escaped"),
		TEXT("Sub/Slot"),
		TEXT("Sub\\Slot"),
		TEXT(".."),
		TEXT("A..B"),
		TEXT(".Hidden"),
		TEXT("Tab\there"),
		FString(TEXT("Bell")) + TCHAR(7),
		FString(TEXT("Del")) + TCHAR(0x7f),
		FString(TEXT("C1")) + TCHAR(0x85),
		SettingsSlot,
		SettingsSlot.ToUpper(),
	};
	for (const FString& Id : Refused)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*Id));
		EXPECT_FALSE(Save(Id));
		EXPECT_FALSE(Saves()->DeleteSlot(GetPlayerController(), Id));
		EXPECT_FALSE(Saves()->LoadFromSlot(GetPlayerController(), Id));
	}
	TArray<uint8> SettingsAfter;
	ASSERT_TRUE(UGameplayStatics::LoadDataFromSlot(SettingsAfter, SettingsSlot, 0)) << "the settings record is still there";
	EXPECT_EQ(SettingsAfter, SettingsBefore);
	// Spaces, hyphens and digits are allowed, so the refusals above do not come from a rule that
	// is too strict.
	EXPECT_TRUE(Save(TEXT("My Slot - 1")));
}

TEST_F(FTalmerSaveProviderTest, ListsShowReadableSavesNewestFirstWithMadeUpTexts)
{
	Saves()->PlayTime = 3725.5f;
	ASSERT_TRUE(Save(TEXT("")));
	// The pauses give each save a clearly later timestamp, without which the newest-first order
	// could not be relied on.
	TickSeconds(2.0);
	ASSERT_TRUE(Save(TEXT("Autosave")));
	TickSeconds(2.0);
	ASSERT_TRUE(Save(TEXT("Talmer_Save_03")));
	// A record whose names are empty gets them from its slot and level.
	UTalmerSaveGame* Bare = UTalmerDefaultSaveProvider::ReadRecord(TEXT("Talmer_Save_00"));
	ASSERT_NE(Bare, nullptr);
	Bare->DisplayName = FText::GetEmpty();
	// Written past the provider, the record keeps its old timestamp. Slot 00 therefore stays last
	// in the list although its file is now newer than the autosave's.
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Bare, TEXT("Talmer_Save_00"), 0));
	UTalmerSaveGame* Told = UTalmerDefaultSaveProvider::ReadRecord(TEXT("Talmer_Save_03"));
	Told->Details = FText::FromString(TEXT("At the gate"));
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Told, TEXT("Talmer_Save_03"), 0));

	const TArray<FTalmerSaveSlot> Slots = Saves()->ListSaves(GetPlayerController());
	ASSERT_EQ(Slots.Num(), 3);
	EXPECT_EQ(Slots[0].SlotId, TEXT("Talmer_Save_03"));
	EXPECT_EQ(Slots[1].SlotId, TEXT("Talmer_Save_Auto"));
	EXPECT_EQ(Slots[2].SlotId, TEXT("Talmer_Save_00"));
	EXPECT_EQ(Slots[0].DisplayName.ToString(), TEXT("Save 4"));
	EXPECT_EQ(Slots[0].Details.ToString(), TEXT("At the gate"));
	EXPECT_TRUE(Slots[1].bAutosave);
	EXPECT_EQ(Slots[2].DisplayName.ToString(), TEXT("Save 1"));
	EXPECT_EQ(Slots[2].Details.ToString(), TEXT("Talmer Gameplay")) << "the level's short name made readable";
	EXPECT_FLOAT_EQ(Slots[2].PlayTimeSeconds, 3725.5f);
	// 3725.5 s is 3600 + 120 + 5.5, so one hour, two minutes and five seconds with the fraction
	// dropped.
	EXPECT_EQ(UTalmerSaveCard::FormatPlayTime(Slots[2].PlayTimeSeconds).ToString(), TEXT("Play time 1:02:05"));
	EXPECT_TRUE(Saves()->HasAnySave(GetPlayerController()));

	struct FTime
	{
		float Seconds;
		const TCHAR* Text;
	};
	// Negative times count as zero, and fractions are cut rather than rounded, so 59.9 gives 0:59.
	// The hour part appears from 3600 s on, and hours are not limited to two digits: 360000 / 3600
	// is 100.
	const FTime Times[] = {{0.f, TEXT("Play time 0:00")}, {-4.f, TEXT("Play time 0:00")}, {59.9f, TEXT("Play time 0:59")}, {3599.f, TEXT("Play time 59:59")}, {3600.f, TEXT("Play time 1:00:00")}, {360000.f, TEXT("Play time 100:00:00")}};
	for (const FTime& Time : Times)
	{
		EXPECT_EQ(UTalmerSaveCard::FormatPlayTime(Time.Seconds).ToString(), Time.Text) << Time.Seconds;
	}
}

TEST_F(FTalmerSaveProviderTest, DamagedOrForeignSlotsAreNeitherListedNorLoaded)
{
	ASSERT_TRUE(Save(TEXT("Talmer_Save_00")));
	TArray<uint8> Good;
	ASSERT_TRUE(UGameplayStatics::LoadDataFromSlot(Good, TEXT("Talmer_Save_00"), 0));
	// The untouched bytes must load, or the cases below could be refused for a reason other than
	// their damage.
	ASSERT_NE(UGameplayStatics::LoadGameFromMemory(Good), nullptr);

	// Each change works on a fresh copy of the good bytes, so the cases do not add up.
	auto Changed = [&Good](TFunction<void(TArray<uint8>&)> Change)
	{
		TArray<uint8> Bytes = Good;
		Change(Bytes);
		return Bytes;
	};
	auto Cut = [&Good](int32 Length)
	{
		TArray<uint8> Bytes = Good;
		Bytes.SetNum(FMath::Clamp(Length, 0, Good.Num()));
		return Bytes;
	};
	// The tag of LevelName: its name, then its type, then an int64 size.
	const int32 LevelTag = FindBytes(Good, "LevelName");
	const int32 LevelType = FindBytes(Good, "StrProperty");
	const int32 ClassPath = FindBytes(Good, "/Script/Talmer.TalmerSaveGame");
	ASSERT_NE(LevelTag, INDEX_NONE);
	// The search gives the first string property in the file. Finding it after the LevelName text
	// rules out a string field that comes earlier, whose size would then be altered by mistake.
	ASSERT_GT(LevelType, LevelTag);
	ASSERT_NE(ClassPath, INDEX_NONE);
	// Skips the type's 11 characters and its terminator, so the size begins 12 bytes after the
	// start of the type name.
	const int32 LevelSize = LevelType + (int32)std::strlen("StrProperty") + 1;
	auto AddToSize = [LevelSize](TArray<uint8>& Bytes, int64 Delta)
	{
		int64 Size;
		// Copied byte by byte because the offset inside the file need not be aligned for an int64.
		std::memcpy(&Size, Bytes.GetData() + LevelSize, 8);
		Size += Delta;
		std::memcpy(Bytes.GetData() + LevelSize, &Size, 8);
	};

	// A well-formed save of another class, so it has to be refused for its type and not for broken
	// data.
	UTalmerUserSettingsSave* Foreign = NewObject<UTalmerUserSettingsSave>();
	TArray<uint8> ForeignBytes;
	ASSERT_TRUE(UGameplayStatics::SaveGameToMemory(Foreign, ForeignBytes));

	struct FCase
	{
		const char* What;
		TArray<uint8> Bytes;
	};
	// The name length is the int32 just before the name; the bytes ff ff ff 7f make it 2147483647
	// in little-endian order. The size cases move LevelName's stored size by 1048576, by -1 and by
	// 1. The unregistered class comes from replacing the last letter of the class path, which
	// turns TalmerSaveGame into TalmerSaveGamX.
	const FCase Cases[] = {
		{"empty", {}},
		{"three bytes of the tag", Cut(3)},
		{"only the tag", Cut(4)},
		{"cut in the header", Cut(ClassPath + 4)},
		{"cut in the middle", Cut(Good.Num() / 2)},
		{"missing its terminator", Cut(Good.Num() - 9)},
		{"one byte short", Cut(Good.Num() - 1)},
		{"another tag", Changed([](TArray<uint8>& B)
								{ B[0] = 'X'; })},
		{"a tag's name length beyond the end", Changed([LevelTag](TArray<uint8>& B)
													   { B[LevelTag - 4] = 0xff; B[LevelTag - 3] = 0xff; B[LevelTag - 2] = 0xff; B[LevelTag - 1] = 0x7f; })},
		{"a tag's size past the end", Changed([&AddToSize](TArray<uint8>& B)
											  { AddToSize(B, 1 << 20); })},
		{"a tag's size shorter than its value", Changed([&AddToSize](TArray<uint8>& B)
														{ AddToSize(B, -1); })},
		{"a tag's size longer than its value", Changed([&AddToSize](TArray<uint8>& B)
													   { AddToSize(B, 1); })},
		{"a class that is not registered", Changed([ClassPath](TArray<uint8>& B)
												   { B[ClassPath + std::strlen("/Script/Talmer.TalmerSaveGam")] = 'X'; })},
		{"another game's record class", ForeignBytes},
		{"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		// The damaged slot sits beside a good one, so the list must skip it and still show
		// Talmer_Save_00.
		ASSERT_TRUE(UGameplayStatics::SaveDataToSlot(Case.Bytes, TEXT("Talmer_Save_01"), 0));
		EXPECT_EQ(UTalmerDefaultSaveProvider::ReadRecord(TEXT("Talmer_Save_01")), nullptr);
		EXPECT_EQ(ListedIds(), TArray<FString>({TEXT("Talmer_Save_00")}));
		// No frame runs between the two readings, so the clock stands still and an exact
		// comparison is right.
		const float PlayTimeBefore = Saves()->PlayTime;
		EXPECT_FALSE(Saves()->LoadFromSlot(GetPlayerController(), TEXT("Talmer_Save_01")));
		EXPECT_EQ(Saves()->GetPendingLoad(), nullptr);
		EXPECT_EQ(Saves()->PlayTime, PlayTimeBefore);
	}
}

TEST_F(FTalmerSaveProviderTest, AListShowsTheThumbnailEachSlotHoldsNow)
{
	auto SaveWithPicture = [this](uint8 Shade)
	{
		// Pictures differ in their red value alone, so one byte of the listed texture tells which
		// save it came from.
		Saves()->ThumbnailPixels.Init(FColor(Shade, 0, 0, 255), 384 * 216);
		Saves()->ThumbnailWidth = 384;
		Saves()->ThumbnailHeight = 216;
		return Save(TEXT("Talmer_Save_00"));
	};
	auto ListedShade = [this]() -> int32
	{
		const TArray<FTalmerSaveSlot> Slots = Saves()->ListSaves(GetPlayerController());
		// Anything but a single slot with a full picture of 384 * 216 * 4 = 331776 bytes gives -1,
		// which cannot be a shade because those run from 0 to 255.
		if (Slots.Num() != 1 || !Slots[0].Thumbnail || Slots[0].Thumbnail->GetResourceData().Pixels.Num() != 384 * 216 * 4)
		{
			return -1;
		}
		// BGRA: red is the third byte.
		return Slots[0].Thumbnail->GetResourceData().Pixels[2];
	};
	ASSERT_TRUE(SaveWithPicture(40));
	// Stands for a menu still showing the first picture. No garbage collection runs before the
	// next save, so the old texture still exists then and must not be handed out again.
	const TArray<FTalmerSaveSlot> Kept = Saves()->ListSaves(GetPlayerController());
	EXPECT_EQ(ListedShade(), 40);
	ASSERT_TRUE(SaveWithPicture(200));
	EXPECT_EQ(ListedShade(), 200) << "a slot saved again shows its new picture while the old one is still on screen";
	// A menu opened afresh, after the textures of the last list were collected.
	CollectGarbage();
	EXPECT_EQ(ListedShade(), 200);
	// Here the collection comes after the save and no list is made in between, so the new picture
	// has to be read from the slot.
	ASSERT_TRUE(SaveWithPicture(90));
	CollectGarbage();
	EXPECT_EQ(ListedShade(), 90) << "a slot saved again while no list was on screen";
	Saves()->ThumbnailPixels.Reset();
	// The slot held a picture until now, so this also checks that an overwrite without one does
	// not leave the old picture in the list.
	Saves()->ThumbnailWidth = 0;
	ASSERT_TRUE(Save(TEXT("Talmer_Save_00")));
	const TArray<FTalmerSaveSlot> Slots = Saves()->ListSaves(GetPlayerController());
	ASSERT_EQ(Slots.Num(), 1);
	EXPECT_EQ(Slots[0].Thumbnail, nullptr) << "a save without a picture lists none";
}
