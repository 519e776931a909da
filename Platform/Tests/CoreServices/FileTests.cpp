/*
 * Checks text encoding and decoding, whole-file saves and loads, and the file manager's folder,
 * search, time and delete operations on real files. The fixture's TempPath and NativePath name the
 * same file in the two string types, and WriteBytes and ReadBytes let a test set up or inspect raw
 * contents without the helpers it checks. Text tests compare UTF-16 units and also the captured
 * log, which has to be cleared before the load being judged. The test of leftover temporary files
 * also starts processes, because a file's fate depends on whether its writer still runs.
 */
#include "HAL/FileManager.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "ServicesTestFixture.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The environment handed to posix_spawnp, so that the spawned program inherits it.
extern char** environ;

namespace
{
	typedef FFileHelper::EEncodingOptions EEncoding;

	// Text to save, the encoding asked for and the exact bytes expected on disk.
	struct FEncodingCase
	{
		const char* Label;
		const TCHAR* Text;
		EEncoding Encoding;
		std::string Bytes;
	};

	// Raw file contents and the text that loading them must give.
	struct FDecodeCase
	{
		const char* Label;
		std::string Bytes;
		const TCHAR* Expected;
	};

	std::string U(const FString& S)
	{
		return S.ToUtf8();
	}

	// Builds a string from byte values. Zero bytes survive, whereas a string made from a plain
	// literal would end at the first one.
	std::string Bytes(std::initializer_list<int> Values)
	{
		std::string Result;
		for (int Value : Values)
		{
			Result += (char)Value;
		}
		return Result;
	}
}

// Automatic choice writes pure ASCII as single bytes without a mark, and other text as
// little-endian UTF-16 after FF FE. The ANSI form holds é as the one byte E9 but has no place for
// €, which becomes a question mark.
TEST_F(FServicesTest, SaveStringWritesTheChosenEncoding)
{
	// "é" is U+00E9, "€" U+20AC.
	const FEncodingCase Cases[] = {
		{"ascii auto", TEXT("Hi\n"), EEncoding::AutoDetect, "Hi\n"},
		{"non-ascii auto", TEXT("é"), EEncoding::AutoDetect, Bytes({0xFF, 0xFE, 0xE9, 0x00})},
		{"ansi", TEXT("é€"), EEncoding::ForceAnsi, Bytes({0xE9, '?'})},
		{"unicode", TEXT("A"), EEncoding::ForceUnicode, Bytes({0xFF, 0xFE, 'A', 0x00})},
		{"utf8", TEXT("€"), EEncoding::ForceUTF8, Bytes({0xEF, 0xBB, 0xBF, 0xE2, 0x82, 0xAC})},
		{"utf8 no bom", TEXT("€"), EEncoding::ForceUTF8WithoutBOM, Bytes({0xE2, 0x82, 0xAC})},
	};
	for (const FEncodingCase& Case : Cases)
	{
		ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(Case.Text), *TempPath("out.txt"), Case.Encoding)) << Case.Label;
		EXPECT_EQ(ReadBytes("out.txt"), Case.Bytes) << Case.Label;
		FString Back;
		ASSERT_TRUE(FFileHelper::LoadFileToString(Back, *TempPath("out.txt"))) << Case.Label;
		// ANSI is left out because it loses characters: the saved question mark cannot turn back
		// into €.
		if (Case.Encoding != EEncoding::ForceAnsi)
		{
			EXPECT_EQ(Back.GetStd(), std::u16string(Case.Text)) << Case.Label;
		}
	}
}

// A cut-off but so far valid start counts as one sequence, so E2 82 gives one U+FFFD. Bytes that
// can never start or continue a valid sequence count singly: the overlong C0 AF gives two. In
// UTF-16 the pair D83D DE00 joins into U+1F600, while half a pair is damage.
TEST_F(FServicesTest, LoadStringDecodesEachSequenceAndNamesDamagedFiles)
{
	// Each malformed sequence costs one U+FFFD and nothing around it; only damage warns.
	const FDecodeCase Cases[] = {
		{"utf8", "gr\xC3\xBC\xC3\x9F", TEXT("grüß")},
		{"utf8 bom stripped", "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F", TEXT("grüß")},
		{"four-byte utf8", "\xF0\x9F\x98\x80!", TEXT("\U0001F600!")},
		{"utf16 le", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE, 'a', 0}), TEXT("\U0001F600a")},
		{"utf16 be", Bytes({0xFE, 0xFF, 0xD8, 0x3D, 0xDE, 0x00, 0, 'a'}), TEXT("\U0001F600a")},
		{"empty", "", TEXT("")},
		{"line endings kept", "a\r\nb\rc\n", TEXT("a\r\nb\rc\n")},
		{"one bad byte spares the rest", "J\xC3\xBCrgen \xFF \xE6\x96\x87", TEXT("Jürgen \uFFFD 文")},
		{"8-bit byte", Bytes({'c', 'a', 'f', 0xE9}), TEXT("caf\uFFFD")},
		{"stray continuation", "a\x80\xBF"
							   "b",
		 TEXT("a\uFFFD\uFFFDb")},
		{"bad continuation", "\xC3(", TEXT("\uFFFD(")},
		{"overlong slash", "\xC0\xAF/", TEXT("\uFFFD\uFFFD/")},
		{"overlong three-byte", "\xE0\x80\xAF", TEXT("\uFFFD\uFFFD\uFFFD")},
		{"encoded surrogate", "\xED\xA0\x80x", TEXT("\uFFFD\uFFFD\uFFFDx")},
		{"past U+10FFFF", "\xF4\x90\x80\x80", TEXT("\uFFFD\uFFFD\uFFFD\uFFFD")},
		{"lead past F4", "\xF5\x80", TEXT("\uFFFD\uFFFD")},
		{"truncated two of three", Bytes({'a', 0xE2, 0x82}), TEXT("a\uFFFD")},
		{"truncated one of four", Bytes({'a', 0xF0}), TEXT("a\uFFFD")},
		{"truncated then ascii", "\xE2\x82z", TEXT("\uFFFDz")},
		{"utf16 odd last byte", Bytes({0xFF, 0xFE, 'a', 0, 'b'}), TEXT("a\uFFFD")},
		{"utf16 lone high surrogate", Bytes({0xFF, 0xFE, 0x3D, 0xD8, 'a', 0}), TEXT("\uFFFDa")},
		{"utf16 lone low surrogate", Bytes({0xFE, 0xFF, 0xDE, 0x00}), TEXT("\uFFFD")},
	};
	for (const FDecodeCase& Case : Cases)
	{
		WriteBytes("in.txt", Case.Bytes);
		// Cleared for each row, so that the lines counted below belong to this load alone.
		FLogSink::ResetCaptured();
		// Old contents must be replaced, also when the file is empty.
		FString Text(TEXT("stale"));
		ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *TempPath("in.txt"))) << Case.Label;
		EXPECT_EQ(Text.GetStd(), std::u16string(Case.Expected)) << Case.Label;

		// No row holds a genuine U+FFFD in its input, so finding one in the result means that the
		// decoder put it there.
		const bool bDamaged = Text.GetStd().find(u'\uFFFD') != std::u16string::npos;
		const TArray<FString>& Lines = FLogSink::GetCapturedLines();
		// One warning covers the whole file: four replaced bytes still give a single line.
		ASSERT_EQ(Lines.Num(), bDamaged ? 1 : 0) << Case.Label;
		if (bDamaged)
		{
			EXPECT_TRUE(Lines[0].Contains(TEXT("Warning"))) << U(Lines[0]);
			EXPECT_TRUE(Lines[0].Contains(TempPath("in.txt"))) << U(Lines[0]);
		}

		// Decoding the same bytes from memory must match decoding them from disk.
		FString Decoded;
		FFileHelper::BufferToString(Decoded, (const uint8*)Case.Bytes.data(), (int32)Case.Bytes.size());
		EXPECT_EQ(Decoded.GetStd(), Text.GetStd()) << Case.Label;
	}
	// A missing file and a folder both fail to load, unlike an empty file, which loads as empty
	// text.
	FString Missing(TEXT("kept"));
	EXPECT_FALSE(FFileHelper::LoadFileToString(Missing, *TempPath("missing.txt")));
	EXPECT_FALSE(FFileHelper::LoadFileToString(Missing, *FString(TempDir)));
}

// Valid text must come back unit for unit and without a warning. That includes a U+FFFD that was
// in the text from the start, which must not be taken for damage.
TEST_F(FServicesTest, ValidTextRoundTripsThroughEveryUnicodeEncoding)
{
	// The last text passes its length because the plain constructor would stop at the inner zero.
	// The count of 11 also takes in the literal's closing zero: 3 + 1 + 6 + 1.
	const std::u16string Texts[] = {
		u"",
		u"plain ascii\r\n",
		u"Jürgen 文",
		u"\U0001F600 and \U0010FFFF",
		u"\uFFFD stays what it was",
		u"\uFEFF leading mark of the text itself",
		std::u16string(u"nul\0inside", 11),
	};
	const EEncoding Encodings[] = {EEncoding::AutoDetect, EEncoding::ForceUnicode, EEncoding::ForceUTF8, EEncoding::ForceUTF8WithoutBOM};
	for (const std::u16string& Expected : Texts)
	{
		for (EEncoding Encoding : Encodings)
		{
			// The encodings that write a mark put it before the text's own, and loading strips
			// just the first of the two.
			if (Encoding == EEncoding::ForceUTF8WithoutBOM && !Expected.empty() && Expected[0] == 0xFEFF)
			{
				// Without a mark of its own, a text that starts with one reads as marked.
				continue;
			}
			const FString Original(Expected);
			ASSERT_TRUE(FFileHelper::SaveStringToFile(Original, *TempPath("round.txt"), Encoding)) << U(Original);
			FLogSink::ResetCaptured();
			FString Back;
			ASSERT_TRUE(FFileHelper::LoadFileToString(Back, *TempPath("round.txt")));
			EXPECT_EQ(Back.GetStd(), Expected) << U(Original) << " encoding " << (int)Encoding;
			EXPECT_EQ(FLogSink::CountWarningsAndErrors(), 0) << U(Original);
		}
	}
}

TEST_F(FServicesTest, StringArraysSplitAtAnyLineEnding)
{
	// The literal is split after the mark because a hex escape would otherwise swallow the letter
	// a as a further digit.
	WriteBytes("lines.txt", "\xEF\xBB\xBF"
							"a\r\nb\nc\rd\r\n\r\ne");
	TArray<FString> Lines;
	ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *TempPath("lines.txt")));
	TArray<std::string> Got;
	for (const FString& Line : Lines)
	{
		Got.Add(U(Line));
	}
	// CR LF counts as one ending, so the two in a row leave a single empty line between d and e.
	EXPECT_EQ(Got, (TArray<std::string>{"a", "b", "c", "d", "", "e"}));

	// An ending after the last line does not add an empty one. Lines still holds six entries from
	// the first load, so a count of 1 also shows that loading replaces the array.
	WriteBytes("trailing.txt", "x\n");
	ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *TempPath("trailing.txt")));
	EXPECT_EQ(Lines.Num(), 1);
}

TEST_F(FServicesTest, SettingsFileIsCrLfWithoutMark)
{
	const TArray<FString> Lines = {FString(TEXT("[Section]")), FString(TEXT("Name=Zoë")), FString()};
	// Every line gets an ending, the last one included. The empty third line is therefore written
	// as a bare CR LF and is still there after loading.
	ASSERT_TRUE(FFileHelper::SaveStringArrayToFile(Lines, *TempPath("Settings.ini"), EEncoding::ForceUTF8WithoutBOM, &IFileManager::Get(), FILEWRITE_None, LINE_TERMINATOR_CRLF));
	EXPECT_EQ(ReadBytes("Settings.ini"), "[Section]\r\nName=Zo\xC3\xAB\r\n\r\n");

	TArray<FString> Back;
	ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Back, *TempPath("Settings.ini")));
	ASSERT_EQ(Back.Num(), 3);
	EXPECT_EQ(Back[1].GetStd(), std::u16string(u"Name=Zoë"));
}

TEST_F(FServicesTest, WritesCreateFoldersAndBytesRoundTrip)
{
	TArray<uint8> Data;
	// All 256 byte values are used, so a change to zeros, line endings or high bytes on the way
	// would show.
	for (int32 Index = 0; Index < 256; ++Index)
	{
		Data.Add((uint8)Index);
	}
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Data, *TempPath("Saved/SaveGames/Slot1.sav")));
	TArray<uint8> Back;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Back, *TempPath("Saved/SaveGames/Slot1.sav")));
	EXPECT_EQ(Back, Data);
	EXPECT_EQ(IFileManager::Get().FileSize(*TempPath("Saved/SaveGames/Slot1.sav")), 256);
	// One entry in the folder means that the save left no temporary file beside its target.
	EXPECT_EQ(CountEntries("Saved/SaveGames"), 1);

	// Appending adds four ANSI bytes to the 256. The two saves after it must fail: one may not
	// replace an existing file, the other names a folder.
	EXPECT_TRUE(FFileHelper::SaveStringToFile(FString(TEXT("more")), *TempPath("Saved/SaveGames/Slot1.sav"), EEncoding::ForceAnsi, &IFileManager::Get(), FILEWRITE_Append));
	EXPECT_EQ(IFileManager::Get().FileSize(*TempPath("Saved/SaveGames/Slot1.sav")), 260);
	EXPECT_FALSE(FFileHelper::SaveStringToFile(FString(TEXT("x")), *TempPath("Saved/SaveGames/Slot1.sav"), EEncoding::ForceAnsi, &IFileManager::Get(), FILEWRITE_NoReplaceExisting));
	EXPECT_FALSE(FFileHelper::SaveStringToFile(FString(TEXT("x")), *TempPath("Saved")));
}

TEST_F(FServicesTest, FailedWriteLeavesTheOldFileAndNoTemporary)
{
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(TEXT("old contents")), *TempPath("Saved/User.ini")));

	// Each of the next two saves uses up one injected failure. The pending count must be back at
	// 0, or the later save that has to succeed would fail as well.
	FFileHelper::InjectWriteFailures(2);
	EXPECT_FALSE(FFileHelper::SaveStringToFile(FString(TEXT("new contents that are longer")), *TempPath("Saved/User.ini")));
	EXPECT_FALSE(FFileHelper::SaveStringArrayToFile({FString(TEXT("x"))}, *TempPath("Saved/Other.ini")));
	EXPECT_EQ(IFileManager::GetPendingWriteFailures(), 0);

	EXPECT_EQ(ReadBytes("Saved/User.ini"), "old contents");
	// A failed first save must not leave an empty or partial file under the final name.
	EXPECT_FALSE(IFileManager::Get().FileExists(*TempPath("Saved/Other.ini")));
	EXPECT_EQ(CountEntries("Saved"), 1);

	EXPECT_TRUE(FFileHelper::SaveStringToFile(FString(TEXT("new")), *TempPath("Saved/User.ini")));
	EXPECT_EQ(ReadBytes("Saved/User.ini"), "new");
	EXPECT_EQ(CountEntries("Saved"), 1);
}

namespace
{
	// The name an atomic write of Target gives its temporary file in process Pid.
	std::string TempNameOf(const std::string& Target, long long Pid, int Counter)
	{
		// For example, target Slot1.sav, pid 1234 and counter 3 give .Slot1.sav.tmp1234-3.
		return "." + Target + ".tmp" + std::to_string(Pid) + "-" + std::to_string(Counter);
	}
}

// A leftover goes only if its name fits the whole pattern and its writer is gone. A live pid
// protects a file when it belongs to another process of this program, so names with the pid of
// this process or of a different program are removed.
TEST_F(FServicesTest, RemovesOnlyStaleTemporaryFilesOfTheWritePattern)
{
	// Writers: a child of this program alive while the cleaning runs, one already gone, and a
	// live process of another program holding a pid a dead writer once had.
	int Hold[2];
	// The pipe keeps the helpers alive: each blocks reading from it until the last copy of the
	// write end is closed.
	ASSERT_EQ(::pipe(Hold), 0);
	const pid_t LiveChild = ::fork();
	if (LiveChild == 0)
	{
		::close(Hold[1]);
		// No data is ever sent, so the read returns only at end of file. The child had to close
		// its own write end first, or that end would never come.
		char Byte;
		while (::read(Hold[0], &Byte, 1) > 0)
		{
		}
		::_exit(0);
	}
	// This child exits at once and is reaped below. Until then it would still hold its pid as a
	// zombie.
	const pid_t DeadChild = ::fork();
	if (DeadChild == 0)
	{
		::_exit(0);
	}
	ASSERT_GT(LiveChild, 0);
	ASSERT_GT(DeadChild, 0);
	::waitpid(DeadChild, nullptr, 0);
	posix_spawn_file_actions_t Actions;
	posix_spawn_file_actions_init(&Actions);
	// cat reads the pipe as its standard input and so waits like the child. Its copy of the write
	// end is closed, since holding it open would keep both helpers waiting for ever.
	posix_spawn_file_actions_adddup2(&Actions, Hold[0], 0);
	posix_spawn_file_actions_addclose(&Actions, Hold[1]);
	pid_t OtherProgram = 0;
	// The argument array takes pointers to non-const characters, so the name needs a writable
	// array instead of a literal.
	char Cat[] = "cat";
	char* const Argv[] = {Cat, nullptr};
	ASSERT_EQ(::posix_spawnp(&OtherProgram, "cat", &Actions, nullptr, Argv, environ), 0);
	posix_spawn_file_actions_destroy(&Actions);

	const long long Dead = DeadChild;
	struct FTempCase
	{
		std::string Name;
		bool bRemoved;
	};
	// The third name contains .tmp12-3 itself, so the last such part has to be read as the marker.
	// The rejected names each break one piece of the pattern: the leading dot, the end after the
	// counter, the counter, the pid, the case of .tmp or the target's name.
	const FTempCase Cases[] = {
		{TempNameOf("Slot1.sav", Dead, 3), true},
		{TempNameOf("Game User Settings.ini", ::getpid(), 7), true},
		{TempNameOf("Slot.tmp12-3.sav", Dead, 12), true},
		{TempNameOf("GameUserSettings.ini", OtherProgram, 2), true},
		{TempNameOf("GameUserSettings.ini", LiveChild, 1), false},
		{"Slot1.sav.tmp" + std::to_string(Dead) + "-3", false},
		{TempNameOf("Slot1.sav", Dead, 3) + "x", false},
		{".Slot1.sav.tmp" + std::to_string(Dead) + "-", false},
		{".Slot1.sav.tmp-3", false},
		{".Slot1.sav.tmpabc-3", false},
		{".Slot1.sav.TMP" + std::to_string(Dead) + "-3", false},
		{".tmp" + std::to_string(Dead) + "-3", false},
		{".Slot1.sav", false},
		{"Slot1.sav", false},
	};
	for (const FTempCase& Case : Cases)
	{
		WriteBytes("Saved/" + Case.Name, "half a save");
	}
	// A folder whose name fits the pattern must stay, as must its contents and those of other
	// subfolders.
	const std::string Folder = TempNameOf("Folder", Dead, 1);
	std::filesystem::create_directories(NativePath("Saved/" + Folder));
	WriteBytes("Saved/SaveGames/" + TempNameOf("Slot2.sav", Dead, 4), "deeper");

	// This has to run before the pipe is closed below, while both helpers are still alive.
	const int32 Removed = IFileManager::RemoveStaleTempFiles(*TempPath("Saved"));

	::close(Hold[1]);
	::close(Hold[0]);
	::waitpid(LiveChild, nullptr, 0);
	::waitpid(OtherProgram, nullptr, 0);

	int32 Expected = 0;
	for (const FTempCase& Case : Cases)
	{
		EXPECT_EQ(std::filesystem::exists(NativePath("Saved/" + Case.Name)), !Case.bRemoved) << Case.Name;
		Expected += Case.bRemoved ? 1 : 0;
	}
	// The table marks four files for removal, so neither the folder nor the deeper file may be
	// counted.
	EXPECT_EQ(Removed, Expected);
	EXPECT_TRUE(std::filesystem::is_directory(NativePath("Saved/" + Folder)));
	// Only the folder asked for: its subfolders are cleaned when they are named.
	EXPECT_TRUE(std::filesystem::exists(NativePath("Saved/SaveGames/" + TempNameOf("Slot2.sav", Dead, 4))));
	// A folder that does not exist has nothing to clean and gives 0.
	EXPECT_EQ(IFileManager::RemoveStaleTempFiles(*TempPath("Missing")), 0);
}

// A save that puts a new file in place of the old one has to carry the mode over, or a private
// file would come back with default permissions.
TEST_F(FServicesTest, WriteKeepsTheFileMode)
{
	WriteBytes("mode.txt", "x");
	::chmod(NativePath("mode.txt").c_str(), 0600);
	ASSERT_TRUE(FFileHelper::SaveStringToFile(FString(TEXT("y")), *TempPath("mode.txt")));
	struct stat Info;
	ASSERT_EQ(::stat(NativePath("mode.txt").c_str(), &Info), 0);
	// The mask drops the file type bits, which st_mode also holds.
	EXPECT_EQ(Info.st_mode & 0777, 0600u);
}

// Wildcards ignore case and must match the whole name, so A.SAV is found and a.sav.bak is not.
// FindFiles stays in the one folder and returns bare names, in sorted order.
TEST_F(FServicesTest, FindFilesByWildcard)
{
	WriteBytes("Saved/SaveGames/b.sav", "1");
	WriteBytes("Saved/SaveGames/A.SAV", "1");
	WriteBytes("Saved/SaveGames/a.sav.bak", "1");
	WriteBytes("Saved/SaveGames/notes.txt", "1");
	WriteBytes("Saved/SaveGames/Sub/deep.sav", "1");
	IFileManager& FileManager = IFileManager::Get();

	TArray<FString> Found;
	FileManager.FindFiles(Found, *TempPath("Saved/SaveGames/*.sav"), true, false);
	ASSERT_EQ(Found.Num(), 2);
	EXPECT_EQ(U(Found[0]), "A.SAV");
	EXPECT_EQ(U(Found[1]), "b.sav");

	TArray<FString> ByExtension;
	// This form takes a folder and an extension instead of a wildcard path.
	FileManager.FindFiles(ByExtension, *TempPath("Saved/SaveGames"), TEXT(".txt"));
	ASSERT_EQ(ByExtension.Num(), 1);
	EXPECT_EQ(U(ByExtension[0]), "notes.txt");

	TArray<FString> Folders;
	// The two flags select files and folders; here only the subfolder is wanted.
	FileManager.FindFiles(Folders, *TempPath("Saved/SaveGames/"), false, true);
	ASSERT_EQ(Folders.Num(), 1);
	EXPECT_EQ(U(Folders[0]), "Sub");

	TArray<FString> Single;
	FileManager.FindFiles(Single, *TempPath("Saved/SaveGames/?.sav"), true, false);
	EXPECT_EQ(Single.Num(), 2);

	TArray<FString> Recursive;
	FileManager.FindFilesRecursive(Recursive, *TempPath("Saved"), TEXT("*.sav"), true, false);
	// The recursive search returns full paths. Sub/deep.sav takes the middle place, because
	// capital S sorts before small b.
	ASSERT_EQ(Recursive.Num(), 3);
	EXPECT_EQ(U(Recursive[2]), NativePath("Saved/SaveGames/b.sav"));
	EXPECT_EQ(U(Recursive[0]), NativePath("Saved/SaveGames/A.SAV"));

	TArray<FString> None;
	FileManager.FindFiles(None, *TempPath("Missing/*.sav"), true, false);
	EXPECT_EQ(None.Num(), 0);

	// A visitor that returns false ends the walk, and the call then reports false. The folder has
	// five entries, but only two are visited.
	int32 Visited = 0;
	EXPECT_FALSE(FileManager.IterateDirectory(*TempPath("Saved/SaveGames"), [&Visited](const TCHAR*, bool)
											  { return ++Visited < 2; }));
	EXPECT_EQ(Visited, 2);
}

TEST_F(FServicesTest, TimeStampsOfFiles)
{
	IFileManager& FileManager = IFileManager::Get();
	// A missing file has the smallest date as its time and -1 as its size, which keeps it apart
	// from an empty file of size 0.
	EXPECT_EQ(FileManager.GetTimeStamp(*TempPath("missing.sav")), FDateTime::MinValue());
	EXPECT_EQ(FileManager.FileSize(*TempPath("missing.sav")), -1);

	WriteBytes("slot.sav", "x");
	// The 250 milliseconds show that the time is not cut to whole seconds.
	const FDateTime Stamp(2025, 6, 30, 18, 45, 12, 250);
	ASSERT_TRUE(FileManager.SetTimeStamp(*TempPath("slot.sav"), Stamp));
	EXPECT_EQ(FileManager.GetTimeStamp(*TempPath("slot.sav")), Stamp);
	EXPECT_FALSE(FileManager.SetTimeStamp(*TempPath("missing.sav"), Stamp));

	// A minute of slack keeps the check independent of how finely the file system stores times.
	const FDateTime Before = FDateTime::UtcNow() - FTimespan::FromMinutes(1);
	WriteBytes("fresh.sav", "x");
	EXPECT_GT(FileManager.GetTimeStamp(*TempPath("fresh.sav")), Before);
}

TEST_F(FServicesTest, DeleteMoveAndCopy)
{
	IFileManager& FileManager = IFileManager::Get();
	WriteBytes("a/one.txt", "1");
	WriteBytes("a/b/two.txt", "2");

	// The destination comes first, for copies and moves alike, and its missing folders are
	// created.
	EXPECT_EQ(FileManager.Copy(*TempPath("c/copy.txt"), *TempPath("a/one.txt")), (uint32)COPY_OK);
	EXPECT_EQ(ReadBytes("c/copy.txt"), "1");
	// With the third argument false an existing destination is left alone and the call fails.
	EXPECT_EQ(FileManager.Copy(*TempPath("c/copy.txt"), *TempPath("a/b/two.txt"), false), (uint32)COPY_Fail);
	EXPECT_EQ(FileManager.Copy(*TempPath("c/x.txt"), *TempPath("a/none.txt")), (uint32)COPY_Fail);

	EXPECT_TRUE(FileManager.Move(*TempPath("d/moved.txt"), *TempPath("a/one.txt")));
	EXPECT_FALSE(FileManager.FileExists(*TempPath("a/one.txt")));
	EXPECT_EQ(ReadBytes("d/moved.txt"), "1");
	EXPECT_FALSE(FileManager.Move(*TempPath("d/moved.txt"), *TempPath("c/copy.txt"), false));

	EXPECT_TRUE(FileManager.Delete(*TempPath("d/moved.txt")));
	// Deleting a file that is already gone succeeds unless the third argument demands that it
	// exist. A folder is refused.
	EXPECT_TRUE(FileManager.Delete(*TempPath("d/moved.txt")));
	EXPECT_FALSE(FileManager.Delete(*TempPath("d/moved.txt"), true));
	EXPECT_FALSE(FileManager.Delete(*TempPath("a")));

	// The second argument demands that the folder exist, the third allows its contents to go too.
	// Without the latter a folder that is not empty stays whole.
	EXPECT_FALSE(FileManager.DeleteDirectory(*TempPath("a"), false, false));
	EXPECT_TRUE(FileManager.DirectoryExists(*TempPath("a/b")));
	EXPECT_TRUE(FileManager.DeleteDirectory(*TempPath("a"), true, true));
	EXPECT_FALSE(FileManager.DirectoryExists(*TempPath("a")));
	EXPECT_FALSE(FileManager.DeleteDirectory(*TempPath("a"), true, true));
	EXPECT_TRUE(FileManager.DeleteDirectory(*TempPath("a"), false, true));

	EXPECT_TRUE(FileManager.MakeDirectory(*TempPath("x/y/z"), true));
	// Without the tree flag a missing parent is not created, so the call fails.
	EXPECT_FALSE(FileManager.MakeDirectory(*TempPath("p/q"), false));
	EXPECT_TRUE(FPaths::DirectoryExists(TempPath("x/y/z")));
}
