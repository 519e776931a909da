/*
 * Checks that save games survive the trip through slot files and memory buffers, and that bad
 * names, damaged bytes, failed writes and null objects are refused without side effects. The
 * fixture makes save objects that differ only in Score, so the score read back tells which save a
 * slot holds. It also spells out slot paths and lists the project's files, which lets the tests
 * compare what UGameplayStatics reports with what is on disk. Steps inside a test build on each
 * other, since a slot written early is reloaded, replaced or deleted later.
 */
#include "Containers/Ticker.h"
#include "HAL/FileManager.h"
#include "Kismet/GameplayStatics.h"
#include "MediaTestSupport.h"
#include "MediaTestTypes.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/SaveGameArchive.h"

namespace
{
	// Slot names longer than this are refused.
	constexpr int32 MaxSlotName = 128;

	class FSaveSlotTest : public FMediaTestBase
	{
	protected:
		// Two saves with the same score hold equal data, which the byte comparison in
		// SlotRoundTrip relies on. The player name has a letter outside ASCII so that a round trip
		// also covers text encoding.
		UMediaTestSave* MakeSave(int32 Score)
		{
			UMediaTestSave* Save = Cast<UMediaTestSave>(UGameplayStatics::CreateSaveGameObject(UMediaTestSave::StaticClass()));
			Save->Score = Score;
			Save->PlayerName = TEXT("Zo\u00eb");
			Save->Levels = {1, 2, 3};
			return Save;
		}

		// Builds the path by hand instead of asking the save code, so a change of folder or
		// extension there makes the tests fail.
		FString SlotFile(const FString& Slot) const { return FPaths::ProjectSavedDir() + TEXT("SaveGames/") + Slot + TEXT(".sav"); }

		// Every file under the project folder, to show a refused name wrote nothing anywhere.
		TArray<FString> AllFiles() const
		{
			TArray<FString> Files;
			// The two flags ask for files and leave out directories, so a newly made empty folder
			// would not show up in the list.
			IFileManager::Get().FindFilesRecursive(Files, *FTestEngine::Get().GetProjectDir(), TEXT("*"), true, false);
			return Files;
		}
	};
}

TEST_F(FSaveSlotTest, SlotRoundTrip)
{
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Slot1"), 0));
	EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Slot1"), 0), nullptr);

	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(42), TEXT("Slot1"), 0));
	EXPECT_TRUE(IFileManager::Get().FileExists(*SlotFile(TEXT("Slot1"))));
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("Slot1"), 0));

	UMediaTestSave* Loaded = Cast<UMediaTestSave>(UGameplayStatics::LoadGameFromSlot(TEXT("Slot1"), 0));
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Loaded->Score, 42);
	EXPECT_EQ(Loaded->PlayerName, TEXT("Zo\u00eb"));
	EXPECT_EQ(Loaded->Levels, (TArray<int32>{1, 2, 3}));

	// Saving again replaces the slot.
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(7), TEXT("Slot1"), 0));
	EXPECT_EQ(Cast<UMediaTestSave>(UGameplayStatics::LoadGameFromSlot(TEXT("Slot1"), 0))->Score, 7);

	// The raw bytes are the record the memory functions make.
	TArray<uint8> FromSlot;
	ASSERT_TRUE(UGameplayStatics::LoadDataFromSlot(FromSlot, TEXT("Slot1"), 0));
	TArray<uint8> FromMemory;
	ASSERT_TRUE(UGameplayStatics::SaveGameToMemory(MakeSave(7), FromMemory));
	// Equality means the slot file has no wrapper of its own and the record holds nothing that
	// varies between two saves of equal data.
	EXPECT_EQ(FromSlot, FromMemory);
	EXPECT_EQ(Cast<UMediaTestSave>(UGameplayStatics::LoadGameFromMemory(FromMemory))->Score, 7);

	EXPECT_TRUE(UGameplayStatics::DeleteGameInSlot(TEXT("Slot1"), 0));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Slot1"), 0));
	// The result tells whether a file was removed, so deleting an empty slot is false.
	EXPECT_FALSE(UGameplayStatics::DeleteGameInSlot(TEXT("Slot1"), 0));
}

TEST_F(FSaveSlotTest, DamagedOrForeignSlotFilesGiveNoObject)
{
	TArray<uint8> Good;
	ASSERT_TRUE(UGameplayStatics::SaveGameToMemory(MakeSave(42), Good));
	// This class also has an int32 Score, so its record resembles a save and has to be refused for
	// its class. The serializer itself accepts the object, which leaves the refusal to the loading
	// side.
	UMediaTestForeignRecord* Foreign = NewObject<UMediaTestForeignRecord>();
	Foreign->Score = 1;
	TArray<uint8> ForeignBytes;
	ASSERT_TRUE(FSaveGameSerializer::SaveToMemory(Foreign, ForeignBytes));

	struct FCase
	{
		const TCHAR* Name;
		TArray<uint8> Bytes;
	};
	// The cuts fall at the start, inside the property data and just before the last byte, so a
	// partly read object must never be returned. The text case passes 13 bytes, which leaves out
	// the string's terminator.
	const TArray<FCase> Cases = {
		{TEXT("empty"), TArray<uint8>()},
		{TEXT("truncated header"), TArray<uint8>(Good.GetData(), 10)},
		{TEXT("truncated in the properties"), TArray<uint8>(Good.GetData(), Good.Num() - 7)},
		{TEXT("one byte short"), TArray<uint8>(Good.GetData(), Good.Num() - 1)},
		{TEXT("not a save game class"), ForeignBytes},
		{TEXT("text"), TArray<uint8>((const uint8*)"[Values]\nA=1\n", 13)},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(UGameplayStatics::SaveDataToSlot(Case.Bytes, TEXT("Damaged"), 0)) << FString(Case.Name);
		// Existence only says that there is a file; even zero bytes count, and whether they load
		// is a separate question.
		EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("Damaged"), 0)) << FString(Case.Name);
		EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Damaged"), 0), nullptr) << FString(Case.Name);
		EXPECT_EQ(UGameplayStatics::LoadGameFromMemory(Case.Bytes), nullptr) << FString(Case.Name);
	}
}

TEST_F(FSaveSlotTest, SlotNamesThatAreNotPlainFileNamesAreRefused)
{
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(1), TEXT("Keep"), 0));
	// Taken after Keep is saved, so the later comparison catches both added and removed files.
	const TArray<FString> Before = AllFiles();
	const FString Refused[] = {
		TEXT(""),
		TEXT("."),
		TEXT(".."),
		TEXT("..."),
		TEXT("a/b"),
		TEXT("../Keep"),
		TEXT("a\\b"),
		TEXT("/tmp/evil"),
		TEXT("C:evil"),
		TEXT("tab\there"),
		TEXT("line\nbreak"),
		TEXT("wild*"),
		TEXT("trailing."),
		TEXT("trailing "),
		FString::ChrN(MaxSlotName + 1, 'a'),
		// Each would write a file the name does not show, or one another name writes too.
		FString(std::u16string(u"lone\xD800high")),
		FString(std::u16string(u"lone\xDC00low")),
		FString(std::u16string(u"end\xD83D")),
		TEXT("c1\u0085control"),
		TEXT("c1\u009Fcontrol"),
		TEXT("del\u007F"),
		TEXT("save\u202Evas.exe"),
		TEXT("mark\u200Eleft"),
		TEXT("mark\u200Fright"),
		TEXT("isolate\u2066x\u2069"),
		TEXT("embed\u202Ax"),
		// Within the unit count, but the temporary file's name passes 255 bytes.
		FString::ChrN(108, u'\u00fc'),
		FString::ChrN(MaxSlotName, u'\u00fc'),
		FString::ChrN(72, u'\u6587'),
	};
	TArray<uint8> Bytes = {1, 2, 3};
	for (const FString& Name : Refused)
	{
		// Reading, querying and deleting must refuse the name as well as writing, so each entry
		// point is tried.
		EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(MakeSave(2), Name, 0)) << Name;
		EXPECT_FALSE(UGameplayStatics::SaveDataToSlot(Bytes, Name, 0)) << Name;
		EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(Name, 0)) << Name;
		EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(Name, 0), nullptr) << Name;
		TArray<uint8> Out;
		EXPECT_FALSE(UGameplayStatics::LoadDataFromSlot(Out, Name, 0)) << Name;
		EXPECT_FALSE(UGameplayStatics::DeleteGameInSlot(Name, 0)) << Name;
	}
	EXPECT_EQ(AllFiles(), Before);
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("Keep"), 0));

	// Plain names of any script are fine, up to the limit, and each loads back from its own file.
	const FString Accepted[] = {
		TEXT("Spielstand \u00fc 1"),
		FString::ChrN(MaxSlotName, 'a'),
		TEXT(".hidden"),
		FString::ChrN(107, u'\u00fc'),
		FString::ChrN(71, u'\u6587'),
		TEXT("\U0001F600 smile"),
		TEXT("\u05E9\u05DC\u05D5\u05DD"),
	};
	int32 Score = 10;
	for (const FString& Name : Accepted)
	{
		// The score rises before each save, giving the seven names 11 to 17, so a load that
		// returned an earlier name's save would not match.
		EXPECT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(++Score), Name, 0)) << Name;
		UMediaTestSave* Loaded = Cast<UMediaTestSave>(UGameplayStatics::LoadGameFromSlot(Name, 0));
		ASSERT_NE(Loaded, nullptr) << Name;
		EXPECT_EQ(Loaded->Score, Score) << Name;
	}
}

TEST_F(FSaveSlotTest, FailedWriteKeepsTheOldSlot)
{
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(42), TEXT("Slot"), 0));
	// Makes just the next write fail, so the save of 99 is the one affected.
	FFileHelper::InjectWriteFailures(1);
	EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(MakeSave(99), TEXT("Slot"), 0));
	UMediaTestSave* Loaded = Cast<UMediaTestSave>(UGameplayStatics::LoadGameFromSlot(TEXT("Slot"), 0));
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Loaded->Score, 42);
	TArray<FString> Leftovers;
	IFileManager::Get().FindFiles(Leftovers, *(FPaths::ProjectSavedDir() + TEXT("SaveGames")), nullptr);
	// Only the slot itself may remain; a temporary file left by the failed save would appear in
	// this list.
	EXPECT_EQ(Leftovers, TArray<FString>{TEXT("Slot.sav")});
}

TEST_F(FSaveSlotTest, TimeStampIsTheSlotFilesAndMissingSlotsHaveNone)
{
	// Starts from a recognisable value to show that a failed query leaves the output untouched,
	// for a missing slot and a refused name alike.
	FDateTime Stamp((int64)1234);
	EXPECT_FALSE(UGameplayStatics::GetSaveGameTimeStamp(TEXT("Slot"), 0, Stamp));
	EXPECT_FALSE(UGameplayStatics::GetSaveGameTimeStamp(TEXT("../Slot"), 0, Stamp));
	EXPECT_EQ(Stamp, FDateTime((int64)1234));

	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(42), TEXT("Slot"), 0));
	const FDateTime Written(2030, 5, 6, 7, 8, 9);
	// A fixed date far from the moment of saving shows that the answer is read from the file.
	ASSERT_TRUE(IFileManager::Get().SetTimeStamp(*SlotFile(TEXT("Slot")), Written));
	ASSERT_TRUE(UGameplayStatics::GetSaveGameTimeStamp(TEXT("Slot"), 0, Stamp));
	EXPECT_EQ(Stamp, Written);
}

TEST_F(FSaveSlotTest, AsyncSaveReportsOnALaterFrame)
{
	TArray<FString> Reports;
	FAsyncSaveGameToSlotDelegate Done;
	// The lambda refers to the local Reports, so both callbacks have to run before the test ends;
	// the single tick below sees to that.
	Done.BindLambda([&Reports](const FString& Slot, const int32 UserIndex, bool bSuccess)
					{ Reports.Add(FString::Printf(TEXT("%s %d %d"), *Slot, UserIndex, bSuccess ? 1 : 0)); });
	UGameplayStatics::AsyncSaveGameToSlot(MakeSave(5), TEXT("Async"), 0, Done);
	UGameplayStatics::AsyncSaveGameToSlot(MakeSave(5), TEXT("a/b"), 1, Done);
	EXPECT_EQ(Reports.Num(), 0);
	Engine().TickFrames(1);
	// Each report reads slot, user index, success. The refused name still gets its callback, with
	// 0, and reports arrive in the order of the requests.
	EXPECT_EQ(Reports, (TArray<FString>{TEXT("Async 0 1"), TEXT("a/b 1 0")}));
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("Async"), 0));
}

TEST_F(FSaveSlotTest, OnlyConcreteSaveGameClassesAreMade)
{
	EXPECT_EQ(UGameplayStatics::CreateSaveGameObject(nullptr), nullptr);
	EXPECT_EQ(UGameplayStatics::CreateSaveGameObject(USaveGame::StaticClass()), nullptr);
	EXPECT_NE(UGameplayStatics::CreateSaveGameObject(UMediaTestSave::StaticClass()), nullptr);
	TArray<uint8> Bytes;
	EXPECT_FALSE(UGameplayStatics::SaveGameToMemory(nullptr, Bytes));
	EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(nullptr, TEXT("Null"), 0));
	// The refused null save must not leave an empty file behind.
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Null"), 0));
}
