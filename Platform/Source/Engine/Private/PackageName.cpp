/*
 * Translates between long package names such as "/Game/Maps/Arena", object paths and files on
 * disk. Going from name to file splits off the root and asks GetContentFolderForRoot for its
 * folder; the reverse conversion and the disk search try the roots from QueryRootContentPaths in
 * order, and the first match wins. The conversions work on text alone, while DoesPackageExist asks
 * the asset loader for a file and SearchForPackageOnDisk walks the folders. Plugin roots are
 * looked up in the plugin manager on each call rather than remembered here.
 */
#include "Misc/PackageName.h"

#include "Engine/AssetLoader.h"
#include "HAL/FileManager.h"
#include "Interfaces/IPluginManager.h"
#include "Internationalization/Text.h"
#include "Misc/Paths.h"

#include <filesystem>
#include <system_error>

namespace
{
	// "/Game/Maps/Arena" -> ("/Game/", "Maps/Arena"); false when there is no root.
	bool SplitRoot(const FString& LongName, FString& OutRoot, FString& OutRest)
	{
		if (!LongName.StartsWith(TEXT("/")) || LongName.Len() < 3)
		{
			return false;
		}
		// The search starts at 1 to skip the leading slash. A hit at 1 means the name began with
		// "//" and so has an empty root.
		const int32 Slash = LongName.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromStart, 1);
		if (Slash == INDEX_NONE || Slash == 1)
		{
			return false;
		}
		OutRoot = LongName.Left(Slash + 1);
		// Empty for a bare root such as "/Game/"; that still counts as a split, so callers that
		// need a name must test for it.
		OutRest = LongName.Mid(Slash + 1);
		return true;
	}

	// The slash is not in the list because it separates the parts of a name. The dot and the colon
	// are, since they separate object names in a path.
	bool HasInvalidCharacters(const FString& Name)
	{
		static const TCHAR* Invalid = TEXT("\\:*?\"<>|' ,.&!~\n\r\t@#");
		for (int32 Index = 0; Index < Name.Len(); ++Index)
		{
			for (const TCHAR* Bad = Invalid; *Bad; ++Bad)
			{
				if (Name[Index] == *Bad)
				{
					return true;
				}
			}
		}
		return false;
	}
}

const FString& FPackageName::GetMapPackageExtension()
{
	static const FString Extension(TEXT(".umap"));
	return Extension;
}

const FString& FPackageName::GetAssetPackageExtension()
{
	static const FString Extension(TEXT(".uasset"));
	return Extension;
}

// Expects the root with both slashes, as SplitRoot returns it. A disabled or unknown plugin counts
// as not mounted, and OutFolder is then left alone.
bool FPackageName::GetContentFolderForRoot(const FString& Root, FString& OutFolder)
{
	if (Root.Equals(TEXT("/Game/"), ESearchCase::IgnoreCase))
	{
		OutFolder = FPaths::ProjectContentDir();
		return true;
	}
	if (Root.Equals(TEXT("/Engine/"), ESearchCase::IgnoreCase))
	{
		OutFolder = FPaths::EngineContentDir();
		return true;
	}
	// Strips both slashes: "/Weather/" has 9 characters, so Mid(1, 7) gives "Weather".
	const FString PluginName = Root.Mid(1, Root.Len() - 2);
	TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(PluginName);
	if (Plugin.IsValid() && Plugin->IsEnabled())
	{
		OutFolder = Plugin->GetContentDir();
		// Callers append the rest of the name directly, so without the slash the folder and the
		// file name would run together.
		if (!OutFolder.EndsWith(TEXT("/")))
		{
			OutFolder += TEXT("/");
		}
		return true;
	}
	return false;
}

// The order matters to the callers: the project's content is tried before that of the plugins.
void FPackageName::QueryRootContentPaths(TArray<FString>& OutRootContentPaths)
{
	OutRootContentPaths.Reset();
	OutRootContentPaths.Add(TEXT("/Game/"));
	for (const TSharedRef<IPlugin>& Plugin : IPluginManager::Get().GetEnabledPlugins())
	{
		OutRootContentPaths.Add(Plugin->GetMountedAssetPath());
	}
}

// The checks run from the general to the specific, and OutReason receives the first one that
// fails; on success it is not written.
bool FPackageName::IsValidLongPackageName(const FString& InLongPackageName, bool bIncludeReadOnlyRoots, FText* OutReason)
{
	FString Root;
	FString Rest;
	auto Fail = [OutReason](const TCHAR* Why)
	{
		if (OutReason)
		{
			*OutReason = FText::FromString(Why);
		}
		return false;
	};
	if (InLongPackageName.IsEmpty())
	{
		return Fail(TEXT("The package name is empty"));
	}
	if (!SplitRoot(InLongPackageName, Root, Rest) || Rest.IsEmpty())
	{
		return Fail(TEXT("The package name must start with a root such as /Game/"));
	}
	if (Rest.EndsWith(TEXT("/")) || Rest.Contains(TEXT("//")))
	{
		return Fail(TEXT("The package name has an empty part"));
	}
	if (HasInvalidCharacters(Rest) || HasInvalidCharacters(Root))
	{
		return Fail(TEXT("The package name has characters a package may not have"));
	}
	FString Folder;
	// Script packages have no content folder, so their root passes only when the caller asks for
	// read-only roots.
	if (!GetContentFolderForRoot(Root, Folder) && !(bIncludeReadOnlyRoots && Root.Equals(TEXT("/Script/"), ESearchCase::IgnoreCase)))
	{
		return Fail(TEXT("The package name's root is not mounted"));
	}
	return true;
}

// With the extension ".umap", "/Game/Maps/Arena" becomes the project's content folder followed by
// "Maps/Arena.umap". Neither the characters of the name nor the existence of the file is checked.
bool FPackageName::TryConvertLongPackageNameToFilename(const FString& InLongPackageName, FString& OutFilename, const FString& InExtension)
{
	FString Root;
	FString Rest;
	FString Folder;
	if (!SplitRoot(InLongPackageName, Root, Rest) || !GetContentFolderForRoot(Root, Folder))
	{
		return false;
	}
	OutFilename = Folder + Rest + InExtension;
	return true;
}

// Gives an empty string when the root is missing or not mounted.
FString FPackageName::LongPackageNameToFilename(const FString& InLongPackageName, const FString& InExtension)
{
	FString Result;
	TryConvertLongPackageNameToFilename(InLongPackageName, Result, InExtension);
	return Result;
}

bool FPackageName::TryConvertFilenameToLongPackageName(const FString& InFilename, FString& OutPackageName)
{
	FString Filename = InFilename;
	FPaths::NormalizeFilename(Filename);
	TArray<FString> Roots;
	QueryRootContentPaths(Roots);
	for (const FString& Root : Roots)
	{
		FString Folder;
		// This compares text, so the filename must be written in the same form, relative or
		// absolute, as the content folders.
		if (GetContentFolderForRoot(Root, Folder) && Filename.StartsWith(Folder))
		{
			const FString Relative = Filename.Mid(Folder.Len());
			int32 Dot = INDEX_NONE;
			// Cuts at the last dot: "Maps/Arena.umap" becomes "Maps/Arena", which the root then
			// turns into "/Game/Maps/Arena".
			const FString NoExtension = Relative.FindLastChar(TCHAR('.'), Dot) ? Relative.Left(Dot) : Relative;
			OutPackageName = Root + NoExtension;
			return true;
		}
	}
	return false;
}

// Takes an object path as well as a package name. OutFilename is written only when a file was
// found.
bool FPackageName::DoesPackageExist(const FString& LongPackageName, FString* OutFilename)
{
	const FString PackageName = ObjectPathToPackageName(LongPackageName);
	if (!IsValidLongPackageName(PackageName))
	{
		return false;
	}
	FString Filename;
	if (!FAssetLoader::Get().FindPackageFile(PackageName, Filename))
	{
		return false;
	}
	if (OutFilename)
	{
		*OutFilename = Filename;
	}
	return true;
}

FString FPackageName::GetShortName(const FString& LongName)
{
	const FString PackageName = ObjectPathToPackageName(LongName);
	int32 Slash = INDEX_NONE;
	return PackageName.FindLastChar(TCHAR('/'), Slash) ? PackageName.Mid(Slash + 1) : PackageName;
}

// Cuts at the first dot, so "/Game/Maps/Arena.Arena:Door" gives "/Game/Maps/Arena". The colon is
// looked for separately to cover a path that has one before the dot, or no dot.
FString FPackageName::ObjectPathToPackageName(const FString& InObjectPath)
{
	int32 Dot = INDEX_NONE;
	FString Result = InObjectPath;
	if (Result.FindChar(TCHAR('.'), Dot))
	{
		Result = Result.Left(Dot);
	}
	int32 Colon = INDEX_NONE;
	if (Result.FindChar(TCHAR(':'), Colon))
	{
		Result = Result.Left(Colon);
	}
	return Result;
}

// From "/Game/Maps/Arena.Arena:Door" this takes "Arena:Door" and then "Arena", the outer object.
// Without a dot, the object is taken to be named like its package.
FString FPackageName::ObjectPathToObjectName(const FString& InObjectPath)
{
	int32 Dot = INDEX_NONE;
	if (!InObjectPath.FindChar(TCHAR('.'), Dot))
	{
		return GetShortName(InObjectPath);
	}
	FString Result = InObjectPath.Mid(Dot + 1);
	int32 Colon = INDEX_NONE;
	if (Result.FindChar(TCHAR(':'), Colon))
	{
		Result = Result.Left(Colon);
	}
	return Result;
}

// Returns the folder without a trailing slash: "/Game/Maps" for "/Game/Maps/Arena".
FString FPackageName::GetLongPackagePath(const FString& InLongPackageName)
{
	int32 Slash = INDEX_NONE;
	return InLongPackageName.FindLastChar(TCHAR('/'), Slash) ? InLongPackageName.Left(Slash) : InLongPackageName;
}

// Takes a short name such as "Arena" and returns the first map or asset file with that stem,
// ignoring case. A miss walks the whole tree of each root, so this is costly on large projects.
bool FPackageName::SearchForPackageOnDisk(const FString& PackageName, FString* OutLongPackageName, FString* OutFilename)
{
	if (PackageName.IsEmpty() || !IsShortPackageName(PackageName))
	{
		return false;
	}
	TArray<FString> Roots;
	QueryRootContentPaths(Roots);
	for (const FString& Root : Roots)
	{
		FString Folder;
		if (!GetContentFolderForRoot(Root, Folder))
		{
			continue;
		}
		std::error_code Error;
		const std::filesystem::path Base(Folder.ToUtf8());
		if (!std::filesystem::is_directory(Base, Error))
		{
			continue;
		}
		// The error_code overloads report a file system failure through Error instead of throwing;
		// an error while opening or advancing ends the walk of this root.
		for (std::filesystem::recursive_directory_iterator It(Base, Error), End; !Error && It != End; It.increment(Error))
		{
			if (!It->is_regular_file(Error))
			{
				continue;
			}
			const FString Stem(It->path().stem().string());
			// Rebuilt with one leading dot; a file without an extension yields "." and matches
			// neither package type.
			const FString Extension = FString(TEXT(".")) + FString(It->path().extension().string()).Mid(1);
			if (Stem.Equals(PackageName, ESearchCase::IgnoreCase) && (Extension == GetMapPackageExtension() || Extension == GetAssetPackageExtension()))
			{
				FString LongName;
				if (TryConvertFilenameToLongPackageName(FString(It->path().string()), LongName))
				{
					if (OutLongPackageName)
					{
						*OutLongPackageName = LongName;
					}
					if (OutFilename)
					{
						*OutFilename = FString(It->path().string());
					}
					return true;
				}
			}
		}
	}
	return false;
}
