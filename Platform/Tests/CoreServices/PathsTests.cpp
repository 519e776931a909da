/*
 * Checks the path helpers, which for the most part work on the text alone and need no such file on
 * disk. Tables pair an input path with its expected parts or its collapsed form. The last test
 * uses the fixture because it changes the project directory, a shared setting from which the
 * saved, config, content, plugin, log and screenshot folders are derived. It ends by checking that
 * a reset makes the current working directory the project directory again.
 */
#include "HAL/FileManager.h"
#include "Misc/Paths.h"
#include "ServicesTestFixture.h"

namespace
{
	// Gives gtest a type it can compare with plain literals and print on failure.
	std::string U(const FString& S)
	{
		return S.ToUtf8();
	}

	struct FPathPartsCase
	{
		const TCHAR* Path;
		const char* Clean;
		const char* Base;
		const char* Extension;
		const char* Folder;
	};

	struct FCollapseCase
	{
		const TCHAR* In;
		// False when a ".." has nothing left to remove; Out is then the input unchanged.
		bool bOk;
		const char* Out;
	};
}

TEST(Paths, CombineJoinsWithOneSeparator)
{
	EXPECT_EQ(U(FPaths::Combine(FString(TEXT("a")), TEXT("b"), TEXT("c.txt"))), "a/b/c.txt");
	// A slash on both sides of the joint becomes a single one.
	EXPECT_EQ(U(FPaths::Combine(FString(TEXT("a/")), FString(TEXT("/b")))), "a/b");
	// Empty parts add no separator, whether they come first or in the middle.
	EXPECT_EQ(U(FPaths::Combine(FString(TEXT("/root")), TEXT(""), TEXT("x"))), "/root/x");
	EXPECT_EQ(U(FPaths::Combine(FString(TEXT("")), TEXT("x"))), "x");
	// A trailing backslash already counts as a separator, so it is kept and no slash is added.
	EXPECT_EQ(U(FPaths::Combine(FString(TEXT("dir\\")), TEXT("x"))), "dir\\x");
}

TEST(Paths, SplitsIntoParts)
{
	// Only the last dot of the last part starts an extension: "c.tar.gz" splits into "c.tar" and
	// "gz", and the dot in "dir.d/file" is ignored. A trailing slash leaves the file name empty,
	// and ".hidden" is all extension with an empty base.
	const FPathPartsCase Cases[] = {
		{TEXT("Saved/SaveGames/Slot1.sav"), "Slot1.sav", "Slot1", "sav", "Saved/SaveGames"},
		{TEXT("a\\b\\c.tar.gz"), "c.tar.gz", "c.tar", "gz", "a\\b"},
		{TEXT("dir.d/file"), "file", "file", "", "dir.d"},
		{TEXT("noext"), "noext", "noext", "", ""},
		{TEXT("dir/"), "", "", "", "dir"},
		{TEXT("/abs/.hidden"), ".hidden", "", "hidden", "/abs"},
	};
	for (const FPathPartsCase& Case : Cases)
	{
		const FString Path(Case.Path);
		EXPECT_EQ(U(FPaths::GetCleanFilename(Path)), Case.Clean) << U(Path);
		EXPECT_EQ(U(FPaths::GetBaseFilename(Path)), Case.Base) << U(Path);
		EXPECT_EQ(U(FPaths::GetExtension(Path)), Case.Extension) << U(Path);
		EXPECT_EQ(U(FPaths::GetPath(Path)), Case.Folder) << U(Path);
	}
	EXPECT_EQ(U(FPaths::GetExtension(FString(TEXT("a/b.png")), true)), ".png");
	// False keeps the folder and strips just the extension.
	EXPECT_EQ(U(FPaths::GetBaseFilename(FString(TEXT("a/b.png")), false)), "a/b");
	// The trailing slash is ignored here, whereas GetCleanFilename gives an empty name for "dir/".
	EXPECT_EQ(U(FPaths::GetPathLeaf(FString(TEXT("a/b/leaf/")))), "leaf");
}

TEST(Paths, ChangeAndSetExtension)
{
	EXPECT_EQ(U(FPaths::ChangeExtension(FString(TEXT("d.x/a.txt")), FString(TEXT("ini")))), "d.x/a.ini");
	// A dot supplied with the new extension is not doubled.
	EXPECT_EQ(U(FPaths::ChangeExtension(FString(TEXT("a.txt")), FString(TEXT(".ini")))), "a.ini");
	EXPECT_EQ(U(FPaths::ChangeExtension(FString(TEXT("a.txt")), FString())), "a");
	// ChangeExtension replaces an extension but adds none where there is none; SetExtension does
	// add one. The dot in the folder "d.x" misleads neither.
	EXPECT_EQ(U(FPaths::ChangeExtension(FString(TEXT("d.x/a")), FString(TEXT("ini")))), "d.x/a");
	EXPECT_EQ(U(FPaths::SetExtension(FString(TEXT("d.x/a")), FString(TEXT("ini")))), "d.x/a.ini");
}

TEST(Paths, CollapseRelativeDirectories)
{
	// Each ".." removes the part before it: "/x/y/../../z/" loses y, then x, and leaves "/z/".
	// Backslashes come out as slashes. Climbing above the start, the root or the drive fails.
	const FCollapseCase Cases[] = {
		{TEXT("a/b/../c"), true, "a/c"},
		{TEXT("a/./b/./c"), true, "a/b/c"},
		{TEXT("/x/y/../../z/"), true, "/z/"},
		{TEXT("a\\b\\..\\c"), true, "a/c"},
		{TEXT("a/.."), true, ""},
		{TEXT("../a"), false, "../a"},
		{TEXT("a/../../b"), false, "a/../../b"},
		{TEXT("/.."), false, "/.."},
		{TEXT("C:/a/../.."), false, "C:/a/../.."},
	};
	for (const FCollapseCase& Case : Cases)
	{
		// The call edits its argument, so each case works on its own copy.
		FString Path(Case.In);
		EXPECT_EQ(FPaths::CollapseRelativeDirectories(Path), Case.bOk) << U(FString(Case.In));
		EXPECT_EQ(U(Path), Case.Out) << U(FString(Case.In));
	}
}

TEST(Paths, NormalizeRelativeAndSame)
{
	FString File(TEXT("a\\b\\c.txt"));
	FPaths::NormalizeFilename(File);
	EXPECT_EQ(U(File), "a/b/c.txt");
	FString Dir(TEXT("a\\b\\"));
	FPaths::NormalizeDirectoryName(Dir);
	EXPECT_EQ(U(Dir), "a/b");
	// The root keeps its slash, since removing it would leave an empty path.
	FString Root(TEXT("/"));
	FPaths::NormalizeDirectoryName(Root);
	EXPECT_EQ(U(Root), "/");

	EXPECT_TRUE(FPaths::IsRelative(FString(TEXT("a/b"))));
	EXPECT_FALSE(FPaths::IsRelative(FString(TEXT("/a"))));
	EXPECT_FALSE(FPaths::IsRelative(FString(TEXT("C:/a"))));
	// The ".." removes "dir" and the "." vanishes; an absolute second path, as in the next check,
	// ignores the base.
	EXPECT_EQ(U(FPaths::ConvertRelativePathToFull(FString(TEXT("/base/dir/")), FString(TEXT("../x/./y.txt")))), "/base/x/y.txt");
	EXPECT_EQ(U(FPaths::ConvertRelativePathToFull(FString(TEXT("/base")), FString(TEXT("/abs/y")))), "/abs/y");
	// Both sides come down to "/a/c", as doubled and trailing slashes do not count. Letter case
	// does.
	EXPECT_TRUE(FPaths::IsSamePath(FString(TEXT("/a/b/../c/")), FString(TEXT("/a//c"))));
	EXPECT_FALSE(FPaths::IsSamePath(FString(TEXT("/a/C")), FString(TEXT("/a/c"))));

	FString Relative(TEXT("/p/Content/Maps/M.umap"));
	// One ".." climbs from Config to "/p", and the rest of the path leads down from there.
	EXPECT_TRUE(FPaths::MakePathRelativeTo(Relative, TEXT("/p/Config/")));
	EXPECT_EQ(U(Relative), "../Content/Maps/M.umap");
}

TEST(Paths, FileNamesAndValidation)
{
	// Separators, reserved characters and the tab are dropped, or replaced where a character is
	// given. Spaces and dots stay.
	EXPECT_EQ(U(FPaths::MakeValidFileName(FString(TEXT("a/b:c*d?\"e<f>g|h\\i\tj")))), "abcdefghij");
	EXPECT_EQ(U(FPaths::MakeValidFileName(FString(TEXT("a/b")), u'_')), "a_b");
	EXPECT_EQ(U(FPaths::MakeValidFileName(FString(TEXT("Slot 1.sav")))), "Slot 1.sav");

	FString Reason;
	EXPECT_TRUE(FPaths::ValidatePath(FString(TEXT("Saved/SaveGames/Slot 1.sav")), &Reason));
	EXPECT_TRUE(Reason.IsEmpty());
	EXPECT_FALSE(FPaths::ValidatePath(FString(TEXT("Saved/Slot?.sav")), &Reason));
	EXPECT_FALSE(Reason.IsEmpty());
	EXPECT_FALSE(FPaths::ValidatePath(FString(TEXT(""))));
	EXPECT_FALSE(FPaths::ValidatePath(FString(TEXT("Saved/a:b"))));
	// A single name may have 255 characters but not 256.
	EXPECT_FALSE(FPaths::ValidatePath(FString(std::string(256, 'x'))));
	EXPECT_TRUE(FPaths::ValidatePath(FString(std::string(255, 'x'))));
}

TEST_F(FServicesTest, ProjectFoldersFollowTheProjectDir)
{
	FPaths::SetProjectDir(FString(TempDir));
	const std::string Root = TempDir + "/";
	EXPECT_EQ(U(FPaths::ProjectDir()), Root);
	EXPECT_EQ(U(FPaths::ProjectSavedDir()), Root + "Saved/");
	EXPECT_EQ(U(FPaths::ProjectConfigDir()), Root + "Config/");
	EXPECT_EQ(U(FPaths::ProjectContentDir()), Root + "Content/");
	EXPECT_EQ(U(FPaths::ProjectPluginsDir()), Root + "Plugins/");
	EXPECT_EQ(U(FPaths::GeneratedConfigDir()), Root + "Saved/Config/");
	EXPECT_EQ(U(FPaths::ProjectLogDir()), Root + "Saved/Logs/");
	EXPECT_EQ(U(FPaths::ScreenShotDir()), Root + "Saved/Screenshots/");

	// The folder is stored collapsed, with forward slashes and one slash at the end.
	FPaths::SetProjectDir(FString(TempDir + "/sub/../other\\"));
	EXPECT_EQ(U(FPaths::ProjectDir()), Root + "other/");

	const std::string EngineDir = U(FPaths::EngineDir());
	// "Platform/Engine/" has 16 characters, and the length test comes first so that the
	// subtraction cannot wrap below zero.
	EXPECT_TRUE(EngineDir.size() > 16 && EngineDir.compare(EngineDir.size() - 16, 16, "Platform/Engine/") == 0) << EngineDir;
	EXPECT_EQ(U(FPaths::EngineContentDir()), EngineDir + "Content/");

	ResetCoreServicesForTests();
	EXPECT_EQ(U(FPaths::ProjectDir()), U(FString(std::filesystem::current_path().string())) + "/");
}
