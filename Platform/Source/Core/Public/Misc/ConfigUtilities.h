#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"

// The text forms that config values and reflected properties share: quoted strings with
// backslash escapes, and parenthesised lists "(A=1,B=(C=2),S="x,y")" whose items may nest and
// may hold quoted commas. Everything here works on a bounded cursor and fails cleanly (false or
// null) on unbalanced or unterminated input.
struct FConfigValueText
{
	// Escapes \ " and line breaks and wraps the text in quotes: Hello "you" -> "Hello \"you\"".
	static FString QuoteString(const FString& Text);

	// Reads a quoted string at Cursor (which must point at the opening quote). Understands
	// \" \\ \n \r \t; any other backslash is kept as written. On success Cursor is just past the
	// closing quote; on failure (no opening or closing quote) Cursor and OutText are untouched.
	static bool ParseQuotedString(const TCHAR*& Cursor, const TCHAR* End, FString& OutText);
	static bool ParseQuotedString(const FString& Text, FString& OutText);

	// The end of one value starting at Cursor: the first ',' or ')' (or '=' when bStopAtEquals)
	// outside quotes and brackets, or End. Null when a quote or bracket is left open.
	static const TCHAR* FindEndOfValue(const TCHAR* Cursor, const TCHAR* End, bool bStopAtEquals = false);

	// "(a, (b,c), "d,e")" -> {"a", "(b,c)", "\"d,e\""}: the top-level items of a parenthesised
	// list, trimmed, quotes kept. "()" gives no items. False when the text is not one balanced
	// list (leading/trailing whitespace around it is allowed).
	static bool SplitList(const FString& Text, TArray<FString>& OutItems);

	// "Name = Value" -> "Name", "Value" at the first '=' outside quotes and brackets, both trimmed.
	static bool SplitAssignment(const FString& Item, FString& OutName, FString& OutValue);

	// Ini values: true when the value would not read back unchanged if written bare (leading or
	// trailing whitespace, a leading quote, a line break).
	static bool NeedsIniQuoting(const FString& Value);
	static FString ToIniValue(const FString& Value);

	// Texts: NSLOCTEXT("Namespace", "Key", "Source"), LOCTEXT("Key", "Source"), INVTEXT("Text"),
	// LOCTABLE("TableId", "Key"), a quoted string, or bare text (the whole value). False, with
	// OutText untouched, for a malformed macro or trailing junk after one.
	static bool ImportText(const FString& Value, FText& OutText);
	// The form ImportText reads back as the same text: localised texts keep namespace, key and
	// source; string-table texts their table and key; culture-invariant ones INVTEXT; texts
	// built from a format or a number are written as the string they show.
	static FString ExportText(const FText& Text);
};
