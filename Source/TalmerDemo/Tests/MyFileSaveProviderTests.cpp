// The demo's file provider as a project selects it, seen through the save subsystem and the files
// it leaves in Saved/MySaves.
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "HAL/FileManager.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "MyFileSaveProvider.h"
#include "Save/TalmerSaveSubsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
	// Drives a file-backed save provider through the save and loading subsystems and checks the
	// files on disk, the slot list and where the pawn ends up. The fixture selects the provider
	// through the project's ini and starts on the gameplay map. Tests make saves through Save, or
	// place handmade files with WriteFile, then compare raw bytes or load them. A successful load
	// only begins the travel, so the pawn's position counts only after TickUntilLoaded. An id maps
	// to a .txt with level and position and a .png with the picture.
	const TCHAR* const GameplayMap = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	const TCHAR* const MenuMap = TEXT("/Talmer/Examples/Maps/Talmer_MainMenu");

	// An unreadable file gives "<missing>" and an empty one gives "", so a test can tell a picture
	// file written empty from one that was never written.
	std::string BytesOf(const FString& File)
	{
		TArray<uint8> Bytes;
		if (!FFileHelper::LoadFileToArray(Bytes, *File))
		{
			return "<missing>";
		}
		// The length is passed along because picture data may contain zero bytes, which would
		// otherwise end the string early.
		return std::string(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
	}

	// A picture of one colour, as the save subsystem would hold after a screenshot.
	void SetThumbnail(UTalmerSaveSubsystem* Saves, const FColor& Colour)
	{
		Saves->ThumbnailWidth = 4;
		Saves->ThumbnailHeight = 2;
		// The pixel count has to match the size set above: 4 * 2 = 8.
		Saves->ThumbnailPixels.Init(Colour, 8);
	}
}

// A player with a pawn on the gameplay map's floor; the project names the file provider.
class FMyFileSaveProviderTest : public FTalmerGameTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ProjectIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\nSaveProviderClass=/Script/TalmerDemo.MyFileSaveProvider\n"));
	}

	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = GameplayMap; }

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		// A fatal assertion in the base SetUp returns only from that function, so without this
		// check the code below would go on without a running game.
		if (HasFatalFailure())
		{
			return;
		}
		TickSeconds(1.0);
		ASSERT_NE(Pawn(), nullptr);
		// Stops every test here if the ini did not select this provider; otherwise they would
		// exercise some other one.
		ASSERT_NE(Cast<UMyFileSaveProvider>(Saves()->GetProvider()), nullptr);
		// Read after the second of ticking above, so it is the height at which the pawn stands
		// rather than the one at which it appeared.
		RestingZ = Pawn()->GetActorLocation().Z;
	}

	UTalmerSaveSubsystem* Saves() const { return GetGameInstance()->GetSubsystem<UTalmerSaveSubsystem>(); }
	UTalmerLoadingSubsystem* Loading() const { return GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>(); }
	APawn* Pawn() const { return GetPlayerController() ? GetPlayerController()->GetPawn() : nullptr; }

	static FString FileOf(const FString& Name) { return FPaths::Combine(UMyFileSaveProvider::GetSaveFolder(), Name); }
	// Writes past the provider, so tests can place files that it would not produce itself.
	static bool WriteFile(const FString& Name, const std::string& Bytes)
	{
		TArray<uint8> Data;
		Data.Append(reinterpret_cast<const uint8*>(Bytes.data()), (int32)Bytes.size());
		return FFileHelper::SaveArrayToFile(Data, *FileOf(Name));
	}

	bool Save(const FString& SlotId) { return Saves()->SaveToSlot(GetPlayerController(), SlotId); }
	bool Load(const FString& SlotId) { return Saves()->LoadFromSlot(GetPlayerController(), SlotId); }
	bool Delete(const FString& SlotId) { return Saves()->DeleteSlot(GetPlayerController(), SlotId); }

	TArray<FString> ListedIds()
	{
		TArray<FString> Ids;
		for (const FTalmerSaveSlot& Slot : Saves()->ListSaves(GetPlayerController()))
		{
			Ids.Add(Slot.SlotId);
		}
		return Ids;
	}

	// Ticks until the loading is over and returns where the pawn stands in the frame it ended.
	FVector TickUntilLoaded()
	{
		// The frame limit turns a loading that never ends into a failed expectation instead of a
		// hanging test.
		for (int32 Frame = 0; Frame < 6000 && Loading()->IsLoading(); ++Frame)
		{
			TickFrames(1);
		}
		EXPECT_FALSE(Loading()->IsLoading());
		// Without a pawn the result is (-1, -1, -1), which matches none of the positions the tests
		// expect.
		return Pawn() ? Pawn()->GetActorLocation() : FVector(-1.f, -1.f, -1.f);
	}

	// Keeps the resting height, so the pawn neither falls nor gets pushed out of the floor between
	// being placed and being checked.
	void StandAt(float X, float Y) { Pawn()->SetActorLocation(FVector(X, Y, RestingZ)); }

	float RestingZ = 0.f;
};

TEST_F(FMyFileSaveProviderTest, ASaveIsTwoAsciiLinesWithoutFinalLineFeedAndThePictureBytes)
{
	// No frame is ticked between this and the save, so the pawn cannot fall and the file must show
	// exactly these values, with three decimals each: 12.5 becomes 12.500.
	Pawn()->SetActorLocation(FVector(12.5f, -3.f, 100.f));
	SetThumbnail(Saves(), FColor(200, 40, 10, 255));
	ASSERT_TRUE(Save(TEXT("first")));

	EXPECT_EQ(BytesOf(FileOf(TEXT("first.txt"))), "/Talmer/Examples/Maps/Talmer_Gameplay\nX=12.500 Y=-3.000 Z=100.000");
	const TArray<uint8> Png = Saves()->GetThumbnailPng();
	ASSERT_FALSE(Png.IsEmpty());
	EXPECT_EQ(BytesOf(FileOf(TEXT("first.png"))), std::string(reinterpret_cast<const char*>(Png.GetData()), Png.Num()));

	// Without a picture the file is still written, empty, so no older picture stays with the save.
	Saves()->ThumbnailPixels.Reset();
	ASSERT_TRUE(Save(TEXT("first")));
	EXPECT_EQ(BytesOf(FileOf(TEXT("first.png"))), "");
	TArray<FString> Left;
	IFileManager::Get().FindFiles(Left, *UMyFileSaveProvider::GetSaveFolder(), true, false);
	// The exact list also shows that two saves in a row leave no temporary file in the folder.
	EXPECT_EQ(Left, (TArray<FString>{TEXT("first.png"), TEXT("first.txt")}));
}

TEST_F(FMyFileSaveProviderTest, AnEmptyIdTakesTheFirstFreeNumberAndAGivenIdReplacesItsSave)
{
	ASSERT_TRUE(Save(FString()));
	ASSERT_TRUE(Save(FString()));
	EXPECT_TRUE(IFileManager::Get().FileExists(*FileOf(TEXT("slot1.txt"))));
	EXPECT_TRUE(IFileManager::Get().FileExists(*FileOf(TEXT("slot2.txt"))));

	// Opens a gap below slot2; the next save without an id has to fill it as slot1 rather than go
	// on to slot3.
	ASSERT_TRUE(Delete(TEXT("slot1")));
	ASSERT_TRUE(Save(FString()));
	EXPECT_TRUE(IFileManager::Get().FileExists(*FileOf(TEXT("slot1.txt"))));
	EXPECT_FALSE(IFileManager::Get().FileExists(*FileOf(TEXT("slot3.txt"))));

	Pawn()->SetActorLocation(FVector(1.f, 2.f, 3.f));
	ASSERT_TRUE(Save(TEXT("slot2")));
	EXPECT_EQ(BytesOf(FileOf(TEXT("slot2.txt"))), "/Talmer/Examples/Maps/Talmer_Gameplay\nX=1.000 Y=2.000 Z=3.000");
}

TEST_F(FMyFileSaveProviderTest, AFailedTextWriteLeavesTheOldSaveAndItsPictureAsTheyWere)
{
	StandAt(10.f, 20.f);
	SetThumbnail(Saves(), FColor::Red);
	ASSERT_TRUE(Save(TEXT("keep")));
	const std::string OldText = BytesOf(FileOf(TEXT("keep.txt")));
	const std::string OldPng = BytesOf(FileOf(TEXT("keep.png")));

	for (int32 Failures : {1, 2})
	{
		SCOPED_TRACE(Failures);
		// Position and colour both differ from the kept save, so even a partial overwrite would
		// show in the bytes.
		StandAt(-50.f, 70.f);
		SetThumbnail(Saves(), FColor::Blue);
		IFileManager::InjectWriteFailures(Failures);
		EXPECT_FALSE(Save(TEXT("keep")));
		// Clears failures that were not used up, so they cannot hit the next round or a later
		// write.
		IFileManager::InjectWriteFailures(0);
		EXPECT_EQ(BytesOf(FileOf(TEXT("keep.txt"))), OldText);
		EXPECT_EQ(BytesOf(FileOf(TEXT("keep.png"))), OldPng);
		EXPECT_EQ(ListedIds(), TArray<FString>{TEXT("keep")});
	}
}

TEST_F(FMyFileSaveProviderTest, LoadingTravelsToTheSavedLevelAndPutsThePawnWhereLineTwoSays)
{
	// SecondLine is a printf format whose %s, where present, takes the resting height; X and Y are
	// where the pawn must arrive. "z=%s y=7 x=-4" shows that neither order nor case matters. "X=40
	// Q=1" keeps X = 40 and stops at the missing Y, which stays 0. "Y=5 Z=7" stops at once for
	// want of X, so its Y is not used either.
	struct FCase
	{
		const char* SecondLine;
		float X;
		float Y;
	};
	// The reader looks for X, then Y, then Z and stops at the first it cannot find.
	const FCase Cases[] = {
		{"X=120.000 Y=-35.500 Z=%s", 120.f, -35.5f},
		{"z=%s y=7 x=-4", -4.f, 7.f},
		{"X=40 Q=1", 40.f, 0.f},
		{"Y=5 Z=7", 0.f, 0.f},
		{"damaged", 0.f, 0.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.SecondLine);
		// Starts away from every expected position, so a pawn that was not moved fails the check.
		StandAt(300.f, 300.f);
		char Line[96];
		// Formats without %s ignore the extra argument, so all cases can share this call.
		std::snprintf(Line, sizeof(Line), Case.SecondLine, TCHAR_TO_UTF8(*FString::SanitizeFloat(RestingZ)));
		// Carriage returns and a third line, as a text editor might leave them, must not disturb
		// the level name or the position.
		ASSERT_TRUE(WriteFile(TEXT("hand.txt"), std::string("/Talmer/Examples/Maps/Talmer_Gameplay\r\n") + Line + "\r\nignored third line\n"));
		ASSERT_TRUE(Load(TEXT("hand")));
		ASSERT_TRUE(Loading()->IsLoading());
		const FVector Arrived = TickUntilLoaded();
		EXPECT_NEAR(Arrived.X, Case.X, 0.01f);
		EXPECT_NEAR(Arrived.Y, Case.Y, 0.01f);
	}

	// A save made here comes back here from another level, and only once.
	StandAt(-80.f, 45.f);
	ASSERT_TRUE(Save(TEXT("trip")));
	// Leaves the gameplay map first, so the load has to change the level and not just move the
	// pawn.
	Loading()->OpenLevel(MenuMap, FString());
	TickUntilLoaded();
	ASSERT_TRUE(Load(TEXT("trip")));
	const FVector Arrived = TickUntilLoaded();
	EXPECT_NEAR(Arrived.X, -80.f, 0.01f);
	EXPECT_NEAR(Arrived.Y, 45.f, 0.01f);
	StandAt(5.f, 5.f);
	// Opens the level without a save. A position still pending from the last load would put the
	// pawn at X = -80 instead of the start near 0.
	Loading()->OpenLevel(GameplayMap, FString());
	EXPECT_NEAR(TickUntilLoaded().X, 0.f, 1.f) << "the player start, not the save";
}

TEST_F(FMyFileSaveProviderTest, LoadsThatCannotSucceedAreRefusedWithoutATravel)
{
	struct FCase
	{
		const TCHAR* SlotId;
		const char* Text;
	};
	// A level without a second line is refused, with or without a line feed after it, whereas a
	// second line that holds only nonsense still loads. A null Text writes no file at all.
	const FCase Cases[] = {
		{TEXT("oneline"), "/Talmer/Examples/Maps/Talmer_Gameplay"},
		{TEXT("oneline_lf"), "/Talmer/Examples/Maps/Talmer_Gameplay\n"},
		{TEXT("gone"), "/Talmer/Examples/Maps/Talmer_Removed\nX=1 Y=2 Z=3"},
		{TEXT("nolevel"), "\nX=1 Y=2 Z=3"},
		{TEXT("empty"), ""},
		{TEXT("missing"), nullptr},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.SlotId));
		if (Case.Text)
		{
			ASSERT_TRUE(WriteFile(FString(Case.SlotId) + TEXT(".txt"), Case.Text));
		}
		EXPECT_FALSE(Load(Case.SlotId));
		EXPECT_FALSE(Loading()->IsLoading());
	}
	// Every text file is listed all the same; only loading it tells.
	EXPECT_EQ(ListedIds().Num(), 5);
}

TEST_F(FMyFileSaveProviderTest, FilesFarLargerThanASaveAreLeftUnreadWithALineNamingThem)
{
	// A save that would load, and a picture that would show, each padded out (sparse on disk).
	SetThumbnail(Saves(), FColor::Green);
	ASSERT_TRUE(Save(TEXT("huge")));
	// Growing a file keeps its first bytes and adds zeros, so the valid save still stands at the
	// front and the size is what gives reason to refuse it.
	std::filesystem::resize_file(std::filesystem::path(FileOf(TEXT("huge.txt")).ToUtf8()), 50ull * 1024 * 1024);
	std::filesystem::resize_file(std::filesystem::path(FileOf(TEXT("huge.png")).ToUtf8()), 50ull * 1024 * 1024);
	// Drops the lines logged so far, so the check below sees only what the load and the listing
	// write.
	FLogSink::ResetCaptured();

	EXPECT_FALSE(Load(TEXT("huge")));
	EXPECT_FALSE(Loading()->IsLoading());
	const TArray<FTalmerSaveSlot> Slots = Saves()->ListSaves(GetPlayerController());
	// The oversized save keeps its place in the list and only goes without a picture.
	ASSERT_EQ(Slots.Num(), 1);
	EXPECT_EQ(Slots[0].Thumbnail, nullptr);
	for (const TCHAR* Name : {TEXT("huge.txt"), TEXT("huge.png")})
	{
		const FString Path = FileOf(Name);
		EXPECT_TRUE(FLogSink::GetCapturedLines().ContainsByPredicate([&Path](const FString& Line)
																	 { return Line.Contains(TEXT("Warning")) && Line.Contains(Path) && Line.Contains(TEXT("unread")); }))
			<< TCHAR_TO_UTF8(Name);
	}
}

TEST_F(FMyFileSaveProviderTest, ALoadDuringARunningLoadingIsRefusedAndMovesNobodyLater)
{
	StandAt(-120.f, 60.f);
	ASSERT_TRUE(Save(TEXT("elsewhere")));
	StandAt(0.f, 0.f);
	// Starts a plain loading first, so the load below comes while the subsystem is busy.
	Loading()->OpenLevel(GameplayMap, FString());
	ASSERT_TRUE(Loading()->IsLoading());

	EXPECT_FALSE(Load(TEXT("elsewhere")));
	const FVector Arrived = TickUntilLoaded();
	// The saved spot lies about 134 units from the origin, so a distance above 50 tells the normal
	// start from the saved position with room to spare.
	EXPECT_GT(FVector::Dist(Arrived, FVector(-120.f, 60.f, RestingZ)), 50.f);

	// The next loading is a plain one too: nothing was left armed for it.
	Loading()->OpenLevel(GameplayMap, FString());
	EXPECT_GT(FVector::Dist(TickUntilLoaded(), FVector(-120.f, 60.f, RestingZ)), 50.f);
}

TEST_F(FMyFileSaveProviderTest, DeletingRemovesBothFilesAndAMissingSaveCountsAsDeleted)
{
	ASSERT_TRUE(Save(TEXT("gone")));
	// This save never had a picture, so its deletion must succeed with only the text file to
	// remove.
	ASSERT_TRUE(WriteFile(TEXT("nopicture.txt"), "/Talmer/Examples/Maps/Talmer_Gameplay\nX=0 Y=0 Z=0"));

	EXPECT_TRUE(Delete(TEXT("gone")));
	EXPECT_FALSE(IFileManager::Get().FileExists(*FileOf(TEXT("gone.txt"))));
	EXPECT_FALSE(IFileManager::Get().FileExists(*FileOf(TEXT("gone.png"))));
	EXPECT_TRUE(Delete(TEXT("nopicture")));
	EXPECT_TRUE(Delete(TEXT("neverwas")));
	EXPECT_TRUE(ListedIds().IsEmpty());
}

TEST_F(FMyFileSaveProviderTest, TheListNamesEveryTextFileNewestFirstWithItsPictureWhenOneReads)
{
	SetThumbnail(Saves(), FColor::Green);
	ASSERT_TRUE(Save(TEXT("Autosave")));
	// Only the last extension is cut off, so this file has the id "my.save". The names ending in
	// .md and .new below must not be listed.
	ASSERT_TRUE(WriteFile(TEXT("my.save.txt"), "not even a level"));
	ASSERT_TRUE(WriteFile(TEXT("my.save.png"), "not a picture"));
	ASSERT_TRUE(WriteFile(TEXT("b.txt"), "/Talmer/Examples/Maps/Talmer_Gameplay\nX=0 Y=0 Z=0"));
	ASSERT_TRUE(WriteFile(TEXT("notes.md"), "not a save"));
	ASSERT_TRUE(WriteFile(TEXT("b.txt.new"), "a save half made"));
	IFileManager& Files = IFileManager::Get();
	// Explicit times make the order certain; files written this quickly one after another could
	// share a time stamp.
	ASSERT_TRUE(Files.SetTimeStamp(*FileOf(TEXT("Autosave.txt")), FDateTime(2026, 3, 1)));
	ASSERT_TRUE(Files.SetTimeStamp(*FileOf(TEXT("my.save.txt")), FDateTime(2026, 3, 2)));
	ASSERT_TRUE(Files.SetTimeStamp(*FileOf(TEXT("b.txt")), FDateTime(2026, 3, 3)));

	const TArray<FTalmerSaveSlot> Slots = Saves()->ListSaves(GetPlayerController());
	ASSERT_EQ(Slots.Num(), 3);
	const TCHAR* const Ids[] = {TEXT("b"), TEXT("my.save"), TEXT("Autosave")};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		const FTalmerSaveSlot& Slot = Slots[Index];
		SCOPED_TRACE(TCHAR_TO_UTF8(Ids[Index]));
		EXPECT_EQ(Slot.SlotId, Ids[Index]);
		EXPECT_EQ(Slot.DisplayName.ToString(), Ids[Index]);
		EXPECT_EQ(Slot.Details.ToString(), TEXT("My own save system"));
		EXPECT_EQ(Slot.Timestamp, Files.GetTimeStamp(*FileOf(FString(Ids[Index]) + TEXT(".txt"))));
		// Holds for the slot named "Autosave" as well: the name alone does not mark a save as an
		// autosave.
		EXPECT_FALSE(Slot.bAutosave);
		EXPECT_EQ(Slot.PlayTimeSeconds, 0.f);
	}
	ASSERT_NE(Slots[2].Thumbnail, nullptr);
	EXPECT_EQ(Slots[2].Thumbnail->GetSizeX(), 4);
	// A picture file that cannot be decoded gives no thumbnail, just as the missing one of "b"
	// does, and the slot stays listed.
	EXPECT_EQ(Slots[1].Thumbnail, nullptr);
	EXPECT_EQ(Slots[0].Thumbnail, nullptr);
}

TEST_F(FMyFileSaveProviderTest, IdsThatAreNotPlainFileNamesAreRefusedAndTouchNothingOutside)
{
	// A file next to the save folder that a crafted id could otherwise reach.
	const FString Outside = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("victim.txt"));
	// The content is a complete save, so a load that reached this file would succeed and be
	// noticed.
	const std::string Level = "/Talmer/Examples/Maps/Talmer_Gameplay\nX=0 Y=0 Z=0";
	TArray<uint8> Data;
	Data.Append(reinterpret_cast<const uint8*>(Level.data()), (int32)Level.size());
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *Outside));

	// Covers path separators of both kinds, two dots in a row even inside a name, a colon, control
	// characters including 0x7f, and a length of 65, one above the limit.
	const FString Refused[] = {
		TEXT("../victim"),
		TEXT("..\\..\\x"),
		TEXT("a/b"),
		TEXT("a\\b"),
		TEXT(".."),
		TEXT("x..y"),
		TEXT("C:victim"),
		TEXT("tab\there"),
		TEXT("line\nfeed"),
		FString(TEXT("nul")) + TCHAR(0x7f),
		FString::ChrN(65, 'a'),
	};
	for (const FString& SlotId : Refused)
	{
		// Escaped so that tabs, line feeds and the like stay readable in the trace.
		SCOPED_TRACE(TCHAR_TO_UTF8(*SlotId.ReplaceCharWithEscapedChar()));
		EXPECT_FALSE(Save(SlotId));
		EXPECT_FALSE(Load(SlotId));
		EXPECT_FALSE(Loading()->IsLoading());
		EXPECT_FALSE(Delete(SlotId));
	}
	// Unchanged bytes show that neither the saves nor the deletes above reached the file outside.
	EXPECT_EQ(BytesOf(Outside), Level);
	EXPECT_TRUE(ListedIds().IsEmpty());

	// The other side of each limit: 64 characters are still allowed, and so are spaces and single
	// dots, even a leading one.
	const FString Accepted[] = {FString::ChrN(64, 'a'), TEXT("slot 1"), TEXT(".hidden"), TEXT("my.save")};
	for (const FString& SlotId : Accepted)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*SlotId));
		EXPECT_TRUE(Save(SlotId));
		EXPECT_TRUE(IFileManager::Get().FileExists(*FileOf(SlotId + TEXT(".txt"))));
	}
}
