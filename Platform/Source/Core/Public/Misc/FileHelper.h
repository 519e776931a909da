#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "HAL/FileManager.h"

#ifndef LINE_TERMINATOR
#define LINE_TERMINATOR TEXT("\n")
#endif
#define LINE_TERMINATOR_CRLF TEXT("\r\n")

// Whole-file reads and writes. Readers accept UTF-8 with or without a byte-order mark and UTF-16
// little or big endian with a mark. Text is decoded sequence by sequence: each malformed sequence
// (a bad lead or continuation byte, an overlong form, a surrogate, a code point past U+10FFFF, a
// sequence cut off at the end, an unpaired UTF-16 surrogate) becomes one U+FFFD and the rest of
// the file reads as written; LoadFileToString warns, naming the file. Every write is atomic (see
// IFileManager::WriteFileAtomically).
struct FFileHelper
{
	enum class EEncodingOptions
	{
		// 7-bit text as is, anything else as UTF-16 LE with a byte-order mark.
		AutoDetect,
		// One byte per character; characters above U+00FF become '?'.
		ForceAnsi,
		// UTF-16 LE with a byte-order mark.
		ForceUnicode,
		// UTF-8 with a byte-order mark.
		ForceUTF8,
		ForceUTF8WithoutBOM,
	};

	enum class EHashOptions
	{
		None = 0,
	};

	static bool LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags = FILEREAD_None);
	// The file's text as stored: line endings are kept.
	static bool LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions VerifyFlags = EHashOptions::None, uint32 ReadFlags = FILEREAD_None);
	// One entry per line, split at CR LF, LF or a lone CR. Empty lines are kept; a terminator at
	// the very end does not make an extra empty line.
	static bool LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename);
	// Decodes bytes as the readers do (byte-order mark, then UTF-8), without the warning.
	static void BufferToString(FString& Result, const uint8* Buffer, int32 Size);
	// Encodes as SaveStringToFile would write it.
	static void StringToBuffer(TArray<uint8>& Result, const FString& String, EEncodingOptions EncodingOptions);

	static bool SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename, IFileManager* FileManager = &IFileManager::Get(), uint32 WriteFlags = FILEWRITE_None);
	static bool SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect, IFileManager* FileManager = &IFileManager::Get(), uint32 WriteFlags = FILEWRITE_None);
	// Each line followed by LineTerminator (the settings file wants TEXT("\r\n") and ForceUTF8WithoutBOM).
	static bool SaveStringArrayToFile(const TArray<FString>& Lines, const TCHAR* Filename, EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect, IFileManager* FileManager = &IFileManager::Get(), uint32 WriteFlags = FILEWRITE_None, const TCHAR* LineTerminator = LINE_TERMINATOR);

	// Test hook (same counter as IFileManager::InjectWriteFailures): the next Count writes fail
	// midway and leave the previous file untouched.
	static void InjectWriteFailures(int32 Count) { IFileManager::InjectWriteFailures(Count); }
};
