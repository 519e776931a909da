#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreMinimal.h"
#include "Types/TalmerBindingTypes.h"

// The plain-text settings file that players may edit while the game is closed: its lines as written,
// and what a reader accepts from lines a person typed. Kept apart from the subsystem so the format can
// be checked byte for byte and fed anything.
namespace TalmerSettingsFile
{
	// A line the reader could make nothing of: its number in the file (from 1) and why.
	struct FSkippedLine
	{
		int32 LineNumber = 0;
		const TCHAR* Reason = TEXT("");
	};

	// What one read of the file gives. A section that never appeared leaves its collection empty and
	// its flag false: the caller keeps what it had for it.
	struct FContents
	{
		// Every line that was neither empty, a comment nor a section header and was not taken.
		TArray<FSkippedLine> SkippedLines;
		TMap<FName, float> Values;
		TMap<FName, FString> Strings;
		TArray<FTalmerKeyOverride> KeyOverrides;
		bool bHasValues = false;
		bool bHasStrings = false;
		bool bHasKeys = false;
	};

	// The file's lines, without terminators (the writer ends each with CR LF): the comment header,
	// "[Values]" and "[Strings]" sorted by id, then "[Keys]" in list order.
	TALMER_API TArray<FString> BuildLines(const TMap<FName, float>& Values, const TMap<FName, FString>& Strings, const TArray<FTalmerKeyOverride>& KeyOverrides);

	// Reads lines as a person may have left them. Whatever a line does not make sense as is skipped
	// alone: numbers that are not plain decimals or do not fit a float, ids that are empty, "None" or
	// too long for a name, key lines with too few fields.
	TALMER_API FContents ParseLines(const TArray<FString>& Lines);

	// Keeps the first override of each binding and slot, the one every lookup reads, and drops the
	// later ones, so that no slot stands for two keys.
	TALMER_API void RemoveDuplicateOverrides(TArray<FTalmerKeyOverride>& KeyOverrides);
}
