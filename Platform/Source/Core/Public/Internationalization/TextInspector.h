#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"
#include "Misc/Optional.h"
#include "UObject/NameTypes.h"

// What an FText was made from.
enum class ETextSourceKind : uint8
{
	// FromString, FromName, AsCultureInvariant, ToUpper/ToLower, and the empty text.
	String,
	// A namespace, key and source string (NSLOCTEXT, LOCTEXT, AsLocalizable_Advanced).
	Localized,
	// A string-table entry (LOCTABLE, FromStringTable).
	StringTable,
	Formatted,
	Number,
	Percent,
	Memory,
	Date,
	Time,
	DateTime,
};

// Read access to what a text was made from, for code that writes texts back out (property
// export as NSLOCTEXT / INVTEXT / LOCTABLE) or reasons about them.
class FTextInspector
{
public:
	static ETextSourceKind GetSourceKind(const FText& Text);

	// The localisation namespace and key: those given to NSLOCTEXT, or for a string-table text
	// the table's namespace and the entry key. Unset for texts that have none.
	static TOptional<FString> GetNamespace(const FText& Text);
	static TOptional<FString> GetKey(const FText& Text);

	// The string the text was made from: the source of a localised text, the string of a plain
	// one, the source of a string-table entry (empty while the table or entry is missing). For
	// generated texts (format, number, date) the string they show now.
	static FString GetSourceString(const FText& Text);
	static const FString& GetDisplayString(const FText& Text) { return Text.ToString(); }

	// The table id and key of a string-table text; false for any other text.
	static bool GetTableIdAndKey(const FText& Text, FName& OutTableId, FString& OutKey);
};
