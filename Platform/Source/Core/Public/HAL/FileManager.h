#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Templates/Function.h"

#include "Misc/DateTime.h"

enum EFileWrite
{
	FILEWRITE_None = 0x00,
	FILEWRITE_NoFail = 0x01,
	FILEWRITE_NoReplaceExisting = 0x02,
	FILEWRITE_EvenIfReadOnly = 0x04,
	// Appending keeps the atomic guarantee: the old bytes and the new are written to a temporary
	// file that replaces the original.
	FILEWRITE_Append = 0x08,
	FILEWRITE_AllowRead = 0x10,
	FILEWRITE_Silent = 0x20,
};

enum EFileRead
{
	FILEREAD_None = 0x00,
	FILEREAD_NoFail = 0x01,
	FILEREAD_Silent = 0x02,
	FILEREAD_AllowWrite = 0x04,
};

enum ECopyResult
{
	COPY_OK = 0,
	COPY_Fail = 1,
	COPY_Canceled = 2,
};

// The file system. Get() answers the real disk; everything that writes goes through
// WriteFileAtomically, so no caller can leave a half-written file behind.
class IFileManager
{
public:
	static IFileManager& Get();
	virtual ~IFileManager() = default;

	virtual bool FileExists(const TCHAR* Filename) = 0;
	virtual bool DirectoryExists(const TCHAR* Directory) = 0;
	// bTree creates every missing parent as well; an existing folder counts as success.
	virtual bool MakeDirectory(const TCHAR* Path, bool bTree = false) = 0;
	// Deletes a file; a missing file is success unless bRequireExists.
	virtual bool Delete(const TCHAR* Filename, bool bRequireExists = false, bool bEvenReadOnly = false, bool bQuiet = false) = 0;
	// Deletes a folder (bTree: with everything in it; otherwise only when empty).
	virtual bool DeleteDirectory(const TCHAR* Path, bool bRequireExists = false, bool bTree = false) = 0;
	virtual bool Move(const TCHAR* Dest, const TCHAR* Src, bool bReplace = true, bool bEvenIfReadOnly = false, bool bAttributes = false, bool bDoNotRetryOrError = false) = 0;
	virtual uint32 Copy(const TCHAR* Dest, const TCHAR* Src, bool bReplace = true, bool bEvenIfReadOnly = false, bool bAttributes = false) = 0;
	// Bytes, or -1 when the file does not exist.
	virtual int64 FileSize(const TCHAR* Filename) = 0;
	// Modification time (UTC); FDateTime::MinValue() when the file does not exist.
	virtual FDateTime GetTimeStamp(const TCHAR* Filename) = 0;
	virtual bool SetTimeStamp(const TCHAR* Filename, const FDateTime& DateTime) = 0;

	// Clean names (no folder) matching the wildcard in the last part of Filename ("Dir/*.sav";
	// a plain folder lists everything in it). Sorted, so every run sees the same order.
	virtual void FindFiles(TArray<FString>& FoundNames, const TCHAR* Filename, bool bFiles, bool bDirectories) = 0;
	// Clean names of files in Directory with the extension (".sav" or "sav"; null for all).
	void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension);
	// Full paths under StartDirectory whose name matches the wildcard Filename, sorted.
	virtual void FindFilesRecursive(TArray<FString>& FoundNames, const TCHAR* StartDirectory, const TCHAR* Filename, bool bFiles, bool bDirectories, bool bClearFileNames = true) = 0;
	// Calls Visitor(full path, is directory) for each entry until it returns false; false when
	// the folder cannot be read or the visitor stopped.
	virtual bool IterateDirectory(const TCHAR* Directory, TFunction<bool(const TCHAR*, bool)> Visitor) = 0;
	virtual bool IterateDirectoryRecursively(const TCHAR* Directory, TFunction<bool(const TCHAR*, bool)> Visitor) = 0;

	// Whole-file I/O used by FFileHelper. The write goes to a uniquely named temporary file in
	// the target's folder (missing parents are created), is flushed to disk and renamed over the
	// target; on any failure the temporary file is removed and the old file stays as it was.
	virtual bool ReadFile(const TCHAR* Filename, TArray<uint8>& OutBytes) = 0;
	virtual bool WriteFileAtomically(const TCHAR* Filename, const uint8* Data, int64 Size, uint32 WriteFlags = FILEWRITE_None) = 0;

	// The longest name a file may have, in bytes of its UTF-8 form, and how many bytes the
	// temporary name of an atomic write adds to its target's name at most.
	static constexpr int32 MaxFileNameBytes = 255;
	static constexpr int32 TempFileNameExtraBytes = 36;

	// Deletes, in Directory only, the temporary files atomic writes of this program leave behind
	// when the process dies mid-write: only names of the exact temporary pattern, and only when no
	// live process of this program can still be writing them. Returns how many went.
	static int32 RemoveStaleTempFiles(const TCHAR* Directory);

	// Test hook: the next Count atomic writes fail after writing part of the temporary file.
	static void InjectWriteFailures(int32 Count);
	static int32 GetPendingWriteFailures();
	// Test hook: how many atomic writes were asked for since the process started, failed ones
	// included; what a test compares before and after to count the writes of one step.
	static int64 GetWritesStarted();
};
