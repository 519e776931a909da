/*
 * Takes paths apart and builds them as text, asking the system only for the working folder, the
 * base folder and whether something exists. The project and engine roots are two strings behind
 * one mutex, set explicitly or filled in on first read; the other folder getters append to them.
 * Both roots are stored with a trailing '/', which those appends depend on.
 * ConvertRelativePathToFull normalises, joins and collapses a path, and MakePathRelativeTo and
 * IsSamePath compare its results.
 */
#include "Misc/Paths.h"

#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"

#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	typedef std::u16string FStr;

	// Linux limits: NAME_MAX bytes for one name, PATH_MAX bytes for the whole path.
	constexpr size_t MaxNameBytes = 255;
	// One less than PATH_MAX, which also counts the terminating null.
	constexpr size_t MaxPathBytes = 4095;

	bool IsSeparator(char16_t C)
	{
		return C == u'/' || C == u'\\';
	}

	size_t LastSeparator(const FStr& Path)
	{
		return Path.find_last_of(u"/\\");
	}

	// Index of the dot starting the extension of the last path part, or npos.
	size_t ExtensionDot(const FStr& Path)
	{
		const size_t Dot = Path.rfind(u'.');
		if (Dot == FStr::npos)
		{
			return FStr::npos;
		}
		const size_t Sep = LastSeparator(Path);
		// A dot before the last separator belongs to a folder name, so "a.b/c" has no extension. A
		// leading dot does count: ".ini" has an empty base name.
		return (Sep != FStr::npos && Sep > Dot) ? FStr::npos : Dot;
	}

	FStr WithDot(const FStr& Extension)
	{
		// An empty extension stays empty, so callers can strip an extension without leaving a dot
		// behind.
		if (Extension.empty() || Extension[0] == u'.')
		{
			return Extension;
		}
		return u"." + Extension;
	}

	bool IsDriveRoot(const FStr& Part)
	{
		return Part.size() == 2 && Part[1] == u':';
	}

	void EnsureTrailingSlash(FString& Dir)
	{
		// Looks for '/' only, so the path must have its backslashes converted first. An empty path
		// becomes "/".
		if (Dir.IsEmpty() || Dir.GetStd().back() != u'/')
		{
			Dir.GetStd() += u'/';
		}
	}

	FString CurrentWorkingDir()
	{
		std::string Buffer(4096, '\0');
		if (::getcwd(Buffer.data(), Buffer.size()) == nullptr)
		{
			return FString(TEXT("/"));
		}
		// getcwd leaves the rest of the buffer filled with nulls; this cuts the string at the
		// first one.
		Buffer.resize(std::char_traits<char>::length(Buffer.c_str()));
		FString Dir(Buffer);
		EnsureTrailingSlash(Dir);
		return Dir;
	}

	// The source tree's Platform folder, as the build knows it (a compiler cache may hand this
	// file a relative path of its own, so its name says nothing about where the tree is).
	FString DefaultEngineDir()
	{
		FString Dir(TALMER_PLATFORM_DIR);
		FPaths::NormalizeFilename(Dir);
		EnsureTrailingSlash(Dir);
		Dir += TEXT("Engine/");
		return Dir;
	}

	struct FPathState
	{
		// Guards both strings. It is not recursive, so code holding it must not call ProjectDir or
		// EngineDir; those return copies, made while the lock is held.
		std::mutex Mutex;
		FString ProjectDir;
		FString EngineDir;
	};

	FPathState& PathState()
	{
		static FPathState State;
		return State;
	}

	FString MakeDirAbsolute(const FString& InDir)
	{
		// Resolves against the working folder, whereas the one-argument ConvertRelativePathToFull
		// uses the process's base folder.
		FString Dir = FPaths::ConvertRelativePathToFull(CurrentWorkingDir(), InDir);
		EnsureTrailingSlash(Dir);
		return Dir;
	}
}

FString FPaths::ProjectDir()
{
	FPathState& State = PathState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	if (State.ProjectDir.IsEmpty())
	{
		// The first call fixes the working folder as the root, so a later change of folder has no
		// effect until ResetForTests or SetProjectDir.
		State.ProjectDir = CurrentWorkingDir();
	}
	return State.ProjectDir;
}

FString FPaths::ProjectSavedDir()
{
	return ProjectDir() + TEXT("Saved/");
}

FString FPaths::ProjectConfigDir()
{
	return ProjectDir() + TEXT("Config/");
}

FString FPaths::ProjectContentDir()
{
	return ProjectDir() + TEXT("Content/");
}

FString FPaths::ProjectPluginsDir()
{
	return ProjectDir() + TEXT("Plugins/");
}

FString FPaths::ProjectLogDir()
{
	return ProjectSavedDir() + TEXT("Logs/");
}

FString FPaths::GeneratedConfigDir()
{
	return ProjectSavedDir() + TEXT("Config/");
}

FString FPaths::ScreenShotDir()
{
	return ProjectSavedDir() + TEXT("Screenshots/");
}

FString FPaths::EngineDir()
{
	FPathState& State = PathState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	if (State.EngineDir.IsEmpty())
	{
		State.EngineDir = DefaultEngineDir();
	}
	return State.EngineDir;
}

FString FPaths::EngineContentDir()
{
	return EngineDir() + TEXT("Content/");
}

FString FPaths::EngineConfigDir()
{
	return EngineDir() + TEXT("Config/");
}

FString FPaths::GetProjectFilePath()
{
	// The project file is named after the project folder, as the engine lays projects out.
	FString Dir = ProjectDir();
	// The trailing slash has to go, or GetCleanFilename would return nothing. "/work/Game/" leads
	// to "/work/Game/Game.uproject".
	NormalizeDirectoryName(Dir);
	return ProjectDir() + GetCleanFilename(Dir) + TEXT(".uproject");
}

void FPaths::SetProjectDir(const FString& InProjectDir)
{
	// Worked out before taking the lock, which then covers just the assignment.
	FString Dir = InProjectDir.IsEmpty() ? CurrentWorkingDir() : MakeDirAbsolute(InProjectDir);
	FPathState& State = PathState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	State.ProjectDir = Dir;
}

void FPaths::SetEngineDir(const FString& InEngineDir)
{
	FString Dir = InEngineDir.IsEmpty() ? DefaultEngineDir() : MakeDirAbsolute(InEngineDir);
	FPathState& State = PathState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	State.EngineDir = Dir;
}

void FPaths::ResetForTests()
{
	FPathState& State = PathState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	// An empty string makes the next getter work out its default again.
	State.ProjectDir.Empty();
	State.EngineDir.Empty();
}

FString FPaths::CombineInternal(const FString* Parts, int32 Count)
{
	FStr Result;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FStr& Part = Parts[Index].GetStd();
		if (Part.empty())
		{
			continue;
		}
		if (Result.empty())
		{
			Result = Part;
			continue;
		}
		const bool bEndsWithSep = IsSeparator(Result.back());
		size_t Skip = 0;
		// Later parts lose their leading separators, so "/a/" and "/b" give "/a/b"; an absolute
		// later part does not replace what came before. The first non-empty part is kept as it is.
		while (Skip < Part.size() && IsSeparator(Part[Skip]))
		{
			++Skip;
		}
		if (!bEndsWithSep)
		{
			Result += u'/';
		}
		Result.append(Part, Skip, FStr::npos);
	}
	return FString(std::move(Result));
}

FString FPaths::GetCleanFilename(const FString& InPath)
{
	const FStr& Path = InPath.GetStd();
	const size_t Sep = LastSeparator(Path);
	return Sep == FStr::npos ? InPath : FString(Path.substr(Sep + 1));
}

FString FPaths::GetBaseFilename(const FString& InPath, bool bRemovePath)
{
	FStr Work = bRemovePath ? GetCleanFilename(InPath).GetStd() : InPath.GetStd();
	const size_t Dot = ExtensionDot(Work);
	if (Dot != FStr::npos)
	{
		Work.resize(Dot);
	}
	return FString(std::move(Work));
}

FString FPaths::GetExtension(const FString& InPath, bool bIncludeDot)
{
	const FStr& Path = InPath.GetStd();
	const size_t Dot = ExtensionDot(Path);
	if (Dot == FStr::npos)
	{
		return FString();
	}
	return FString(Path.substr(bIncludeDot ? Dot : Dot + 1));
}

FString FPaths::GetPath(const FString& InPath)
{
	const FStr& Path = InPath.GetStd();
	const size_t Sep = LastSeparator(Path);
	// The separator itself is left out, so "/a/b/" gives "/a/b" and "/a" gives an empty string.
	return Sep == FStr::npos ? FString() : FString(Path.substr(0, Sep));
}

FString FPaths::GetPathLeaf(const FString& InPath)
{
	FStr Path = InPath.GetStd();
	// Without this "/a/b/" would give an empty leaf instead of "b".
	while (Path.size() > 1 && IsSeparator(Path.back()))
	{
		Path.pop_back();
	}
	return GetCleanFilename(FString(std::move(Path)));
}

FString FPaths::ChangeExtension(const FString& InPath, const FString& InNewExtension)
{
	const FStr& Path = InPath.GetStd();
	const size_t Dot = ExtensionDot(Path);
	if (Dot == FStr::npos)
	{
		// This is where it differs from SetExtension, which adds the extension to a path that has
		// none.
		return InPath;
	}
	return FString(Path.substr(0, Dot) + WithDot(InNewExtension.GetStd()));
}

FString FPaths::SetExtension(const FString& InPath, const FString& InNewExtension)
{
	const FStr& Path = InPath.GetStd();
	const size_t Dot = ExtensionDot(Path);
	// With no dot found, Dot is npos and substr takes the whole path, so "a/b" with "txt" becomes
	// "a/b.txt".
	return FString(Path.substr(0, Dot) + WithDot(InNewExtension.GetStd()));
}

void FPaths::NormalizeFilename(FString& InPath)
{
	for (char16_t& C : InPath.GetStd())
	{
		if (C == u'\\')
		{
			C = u'/';
		}
	}
}

void FPaths::NormalizeDirectoryName(FString& InPath)
{
	NormalizeFilename(InPath);
	FStr& Path = InPath.GetStd();
	// Stops at "/" and at a drive root such as "C:/", which would mean something else without
	// their slash.
	while (Path.size() > 1 && Path.back() == u'/' && !(Path.size() == 3 && Path[1] == u':'))
	{
		Path.pop_back();
	}
}

void FPaths::RemoveDuplicateSlashes(FString& InPath)
{
	FStr& Path = InPath.GetStd();
	FStr Result;
	Result.reserve(Path.size());
	for (char16_t C : Path)
	{
		if (C == u'/' && !Result.empty() && Result.back() == u'/')
		{
			continue;
		}
		Result += C;
	}
	Path = std::move(Result);
}

bool FPaths::CollapseRelativeDirectories(FString& InPath)
{
	// Works on a copy, so InPath is untouched when the collapse fails.
	FString Normalized = InPath;
	NormalizeFilename(Normalized);
	const FStr& Path = Normalized.GetStd();
	if (Path.empty())
	{
		return true;
	}

	const bool bAbsolute = Path[0] == u'/';
	const bool bTrailingSlash = Path.size() > 1 && Path.back() == u'/';

	std::vector<FStr> Parts;
	size_t Start = 0;
	while (Start <= Path.size())
	{
		size_t End = Path.find(u'/', Start);
		if (End == FStr::npos)
		{
			End = Path.size();
		}
		FStr Part = Path.substr(Start, End - Start);
		Start = End + 1;
		if (Part.empty() || Part == u".")
		{
			continue;
		}
		if (Part == u"..")
		{
			// A ".." with nothing left to remove fails the whole call, for "/.." as well as
			// "a/../../b". Otherwise it drops the part before it: "/a/./b/../c/" becomes "/a/c/".
			if (Parts.empty() || IsDriveRoot(Parts.back()))
			{
				return false;
			}
			Parts.pop_back();
			continue;
		}
		Parts.push_back(std::move(Part));
	}

	FStr Result = bAbsolute ? u"/" : u"";
	for (size_t Index = 0; Index < Parts.size(); ++Index)
	{
		if (Index > 0)
		{
			Result += u'/';
		}
		Result += Parts[Index];
	}
	// An empty result gets no slash, or "a/../" would turn into the root folder.
	if (bTrailingSlash && !Result.empty() && Result.back() != u'/')
	{
		Result += u'/';
	}
	InPath = FString(std::move(Result));
	return true;
}

bool FPaths::IsRelative(const FString& InPath)
{
	const FStr& Path = InPath.GetStd();
	if (Path.empty())
	{
		return true;
	}
	if (IsSeparator(Path[0]))
	{
		return false;
	}
	// A colon in second place counts as a drive, so "C:foo" is treated as absolute too.
	return !(Path.size() >= 2 && Path[1] == u':');
}

FString FPaths::ConvertRelativePathToFull(const FString& InPath)
{
	return ConvertRelativePathToFull(FString(FPlatformProcess::BaseDir()), InPath);
}

FString FPaths::ConvertRelativePathToFull(const FString& BasePath, const FString& InPath)
{
	FString Full = InPath;
	NormalizeFilename(Full);
	if (IsRelative(Full))
	{
		FString Base = BasePath;
		NormalizeFilename(Base);
		Full = Combine(Base, Full);
	}
	FString Collapsed = Full;
	if (CollapseRelativeDirectories(Collapsed))
	{
		Full = Collapsed;
	}
	// Matters when the collapse failed: Full then keeps its ".." parts and may still hold doubled
	// slashes.
	RemoveDuplicateSlashes(Full);
	return Full;
}

bool FPaths::MakePathRelativeTo(FString& InPath, const TCHAR* InRelativeTo)
{
	FString Target = ConvertRelativePathToFull(InPath);
	FString From = ConvertRelativePathToFull(FString(InRelativeTo));
	// A base without a trailing '/' names a file; paths are relative to its folder.
	From = GetPath(From);

	auto Split = [](const FString& In)
	{
		TArray<FString> Parts;
		In.ParseIntoArray(Parts, TEXT("/"), true);
		return Parts;
	};
	const TArray<FString> TargetParts = Split(Target);
	const TArray<FString> FromParts = Split(From);
	const bool bTargetIsDir = Target.GetStd().size() > 1 && Target.GetStd().back() == u'/';

	int32 Common = 0;
	// Counts the leading folders both paths share. For "/a/b/c.txt" relative to "/a/d/e.txt" that
	// is 1, so one "../" climbs out of "d" and the result is "../b/c.txt".
	while (Common < TargetParts.Num() && Common < FromParts.Num() && TargetParts[Common].Equals(FromParts[Common], ESearchCase::CaseSensitive))
	{
		++Common;
	}
	// No relative path leads onto another drive, so InPath is left as it was.
	if (Common == 0 && TargetParts.Num() > 0 && FromParts.Num() > 0 && IsDriveRoot(TargetParts[0].GetStd()))
	{
		return false;
	}

	FStr Result;
	for (int32 Index = Common; Index < FromParts.Num(); ++Index)
	{
		Result += u"../";
	}
	for (int32 Index = Common; Index < TargetParts.Num(); ++Index)
	{
		Result += TargetParts[Index].GetStd();
		if (Index + 1 < TargetParts.Num() || bTargetIsDir)
		{
			Result += u'/';
		}
	}
	InPath = FString(std::move(Result));
	return true;
}

bool FPaths::FileExists(const FString& InPath)
{
	return IFileManager::Get().FileExists(*InPath);
}

bool FPaths::DirectoryExists(const FString& InPath)
{
	return IFileManager::Get().DirectoryExists(*InPath);
}

FString FPaths::MakeValidFileName(const FString& InString, TCHAR InReplacementChar)
{
	static const FStr Invalid = u"/\\:*?\"<>|";
	FStr Result;
	Result.reserve(InString.GetStd().size());
	for (char16_t C : InString.GetStd())
	{
		// Control characters and those Windows reserves in names are each replaced, or dropped
		// when the replacement is 0. "a:b?" with '_' gives "a_b_".
		const bool bBad = C < 0x20 || C == 0x7F || Invalid.find(C) != FStr::npos;
		if (!bBad)
		{
			Result += C;
		}
		else if (InReplacementChar != 0)
		{
			Result += InReplacementChar;
		}
	}
	return FString(std::move(Result));
}

bool FPaths::IsSamePath(const FString& PathA, const FString& PathB)
{
	// Compares text only, with case counting, so two links to one file are different paths, while
	// a trailing slash makes no difference.
	FString A = ConvertRelativePathToFull(PathA);
	FString B = ConvertRelativePathToFull(PathB);
	NormalizeDirectoryName(A);
	NormalizeDirectoryName(B);
	return A.Equals(B, ESearchCase::CaseSensitive);
}

bool FPaths::ValidatePath(const FString& InPath, FString* OutReason)
{
	auto Fail = [OutReason](const TCHAR* Reason)
	{
		if (OutReason)
		{
			*OutReason = FString(Reason);
		}
		return false;
	};

	const FStr& Path = InPath.GetStd();
	if (Path.empty())
	{
		return Fail(TEXT("The path is empty."));
	}
	static const FStr Invalid = u"*?\"<>|";
	for (size_t Index = 0; Index < Path.size(); ++Index)
	{
		const char16_t C = Path[Index];
		// Separators are allowed here, unlike in MakeValidFileName, and a colon only as the second
		// character, for a drive.
		if (C < 0x20 || C == 0x7F || Invalid.find(C) != FStr::npos || (C == u':' && Index != 1))
		{
			return Fail(TEXT("The path contains a character that is not allowed."));
		}
	}
	if (InPath.ToUtf8().size() > MaxPathBytes)
	{
		return Fail(TEXT("The path is too long."));
	}
	size_t Start = 0;
	while (Start < Path.size())
	{
		size_t End = Path.find_first_of(u"/\\", Start);
		if (End == FStr::npos)
		{
			End = Path.size();
		}
		// The limit is in UTF-8 bytes, not characters: 200 letters 'é' take 400 bytes and are
		// refused.
		if (FString(Path.substr(Start, End - Start)).ToUtf8().size() > MaxNameBytes)
		{
			return Fail(TEXT("A name in the path is too long."));
		}
		Start = End + 1;
	}
	if (OutReason)
	{
		// Clears any message left from an earlier failed call.
		OutReason->Empty();
	}
	return true;
}
