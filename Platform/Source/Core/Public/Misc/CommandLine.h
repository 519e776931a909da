#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// The process command line as one string, as the engine keeps it. The first Set also becomes
// the original; later Sets and Appends change only the current one.
struct FCommandLine
{
	static const TCHAR* Get();
	static const TCHAR* GetOriginal();
	static bool IsInitialized();
	static bool Set(const TCHAR* NewCommandLine);
	// Appends verbatim (callers include the leading space).
	static void Append(const TCHAR* AppendString);
	// Joins argv[1..] with spaces, quoting arguments that contain whitespace.
	static FString BuildFromArgV(const TCHAR* Prefix, int32 ArgC, char** ArgV, const TCHAR* Suffix);
	// Splits into tokens (plain words) and switches (words after '-' or '/', without it).
	static void Parse(const TCHAR* CmdLine, TArray<FString>& Tokens, TArray<FString>& Switches);
	// Empty and uninitialised again, original included.
	static void ResetForTests();
};
