#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// Path helpers and the project's well-known folders. Paths use '/' only; folders returned by
// the *Dir functions end with '/'. The project root is settable so tests and the demo can point
// the whole engine at a folder of their choosing.
class FPaths
{
public:
	// Well-known folders (absolute, ending with '/').
	static FString ProjectDir();
	static FString ProjectUserDir() { return ProjectDir(); }
	static FString ProjectSavedDir();
	static FString ProjectConfigDir();
	static FString ProjectContentDir();
	static FString ProjectPluginsDir();
	static FString ProjectLogDir();
	static FString GeneratedConfigDir();
	static FString ScreenShotDir();
	static FString EngineDir();
	static FString EngineContentDir();
	static FString EngineConfigDir();
	static FString GetProjectFilePath();

	// Sets the project root (made absolute, normalised, with a trailing '/'). Empty restores the
	// default: the current working directory at the time of the call.
	static void SetProjectDir(const FString& InProjectDir);
	// The engine folder defaults to Platform/Engine/ in the source tree.
	static void SetEngineDir(const FString& InEngineDir);
	static void ResetForTests();

	// Joins parts with exactly one '/' between them; empty parts are skipped.
	template <typename... PathTypes>
	static FString Combine(const PathTypes&... InPaths)
	{
		const FString Parts[] = {ToPathString(InPaths)...};
		return CombineInternal(Parts, (int32)sizeof...(PathTypes));
	}

	// "a/b/c.txt" -> "c.txt"
	static FString GetCleanFilename(const FString& InPath);
	// "a/b/c.tar.gz" -> "c.tar" ("a/b/c.tar" with bRemovePath false)
	static FString GetBaseFilename(const FString& InPath, bool bRemovePath = true);
	// "a/b/c.txt" -> "txt" (".txt" with bIncludeDot); a dot in a folder name is not an extension.
	static FString GetExtension(const FString& InPath, bool bIncludeDot = false);
	// "a/b/c.txt" -> "a/b"
	static FString GetPath(const FString& InPath);
	// "a/b/c" -> "c"; trailing separators are ignored.
	static FString GetPathLeaf(const FString& InPath);
	// Replaces an existing extension; a path without one is returned unchanged.
	static FString ChangeExtension(const FString& InPath, const FString& InNewExtension);
	// Replaces the extension or adds one.
	static FString SetExtension(const FString& InPath, const FString& InNewExtension);

	static void NormalizeFilename(FString& InPath);
	// Normalises and drops a trailing '/', except for the root itself.
	static void NormalizeDirectoryName(FString& InPath);
	// Resolves "." and ".." ("a/b/../c" -> "a/c"). False, leaving the path as it was, when a ".."
	// would climb above the start of the path.
	static bool CollapseRelativeDirectories(FString& InPath);
	static void RemoveDuplicateSlashes(FString& InPath);

	static bool IsRelative(const FString& InPath);
	// Relative paths are taken from the executable's folder, as the engine does.
	static FString ConvertRelativePathToFull(const FString& InPath);
	static FString ConvertRelativePathToFull(const FString& BasePath, const FString& InPath);
	static bool MakePathRelativeTo(FString& InPath, const TCHAR* InRelativeTo);

	static bool FileExists(const FString& InPath);
	static bool DirectoryExists(const FString& InPath);

	// Removes (or replaces with ReplacementChar) every character no file system accepts in a
	// file name: separators, wildcards, quotes, redirections and control characters.
	static FString MakeValidFileName(const FString& InString, TCHAR InReplacementChar = 0);
	static bool IsSamePath(const FString& PathA, const FString& PathB);
	// False, with the reason in OutReason, for paths with characters no file system accepts, an
	// over-long name part or an over-long whole.
	static bool ValidatePath(const FString& InPath, FString* OutReason = nullptr);

private:
	static FString ToPathString(const FString& In) { return In; }
	static FString ToPathString(const TCHAR* In) { return FString(In); }
	static FString CombineInternal(const FString* Parts, int32 Count);
};
