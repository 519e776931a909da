#pragma once

#include "CoreMinimal.h"

// Long package names ("/Game/Maps/Arena", "/Talmer/Examples/Maps/Talmer_MainMenu") and the files
// behind them: "/Game/" is the project's Content folder, "/<Plugin>/" a plugin's Content folder.
class ENGINE_API FPackageName
{
public:
	// Starts with a mounted root, has a name after it, and holds no characters a package name may
	// not have. OutReason says why not.
	static bool IsValidLongPackageName(const FString& InLongPackageName, bool bIncludeReadOnlyRoots = false, FText* OutReason = nullptr);
	static bool IsShortPackageName(const FString& PossiblyLongName) { return !PossiblyLongName.Contains(TEXT("/")); }
	// "/Game/Maps/Arena" -> "<Project>/Content/Maps/Arena<Extension>". False for unknown roots.
	static bool TryConvertLongPackageNameToFilename(const FString& InLongPackageName, FString& OutFilename, const FString& InExtension = TEXT(""));
	static FString LongPackageNameToFilename(const FString& InLongPackageName, const FString& InExtension = TEXT(""));
	// The reverse, for files under a content folder.
	static bool TryConvertFilenameToLongPackageName(const FString& InFilename, FString& OutPackageName);
	// A package exists when a content file with one of the known asset extensions is behind it.
	// OutFilename gets that file.
	static bool DoesPackageExist(const FString& LongPackageName, FString* OutFilename = nullptr);
	// "/Game/Maps/Arena" -> "Arena"
	static FString GetShortName(const FString& LongName);
	// "/Game/Maps/Arena.Arena" -> "/Game/Maps/Arena"
	static FString ObjectPathToPackageName(const FString& InObjectPath);
	// "/Game/Maps/Arena.Arena" -> "Arena"
	static FString ObjectPathToObjectName(const FString& InObjectPath);
	static FString GetLongPackagePath(const FString& InLongPackageName);
	// Finds a map named by short name ("Talmer_MainMenu") under every content folder.
	static bool SearchForPackageOnDisk(const FString& PackageName, FString* OutLongPackageName = nullptr, FString* OutFilename = nullptr);

	static const FString& GetMapPackageExtension();
	static const FString& GetAssetPackageExtension();
	// The content roots: "/Game/" and one per enabled plugin that has content.
	static void QueryRootContentPaths(TArray<FString>& OutRootContentPaths);
	// The folder behind a root ("/Game/" -> "<Project>/Content/"); false for unknown roots.
	static bool GetContentFolderForRoot(const FString& Root, FString& OutFolder);
};
