#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

// Reading switches and key=value pairs out of command lines and similar one-line streams.
// Matching ignores case. Every Value returns false and leaves the output untouched when the key
// is absent; a present key with nothing after it ("culture=") is found with an empty value.
struct FParse
{
	// True when "-Param" or "/Param" appears as a whole word outside quotes.
	static bool Param(const TCHAR* Stream, const TCHAR* Param);

	// The text after Match (e.g. "culture="), which must start a word. A quoted value runs to the
	// closing quote; otherwise the value stops at whitespace or, with bShouldStopOnSeparator, at ','.
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator = true);
	// Numbers must be well formed; integers saturate at the type's range.
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int64& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, float& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, double& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, bool& Value) { return Bool(Stream, Match, Value); }
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FName& Name);
	// true/false, 1/0, yes/no, on/off.
	static bool Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff);

	// Next whitespace-separated token, quotes removed (UseEscape: \" inside quotes is a quote).
	// Advances Str past it; false at the end of the stream.
	static bool Token(const TCHAR*& Str, FString& Arg, bool UseEscape);
	static FString Token(const TCHAR*& Str, bool UseEscape);
	// Next line (CR LF, LF or CR ends it) and advances past the terminator; false at the end.
	// Unless bExact, '|' also ends a line and "//" starts a comment (both outside quotes).
	static bool Line(const TCHAR** Stream, FString& Result, bool bExact = false);
	// True, advancing past it, when the stream starts with the word Match.
	static bool Command(const TCHAR** Stream, const TCHAR* Match, bool bParseMightTriggerExecution = true);
};
