#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// Longest name the name table accepts; longer ones become None rather than asserting.
#define NAME_SIZE 1024

enum EName
{
	NAME_None = 0,
};

enum EFindName
{
	FNAME_Find,
	FNAME_Add,
};

// A name's number is kept as the visible suffix plus one, so that 0 can mean "no suffix":
// "Foo_0" is base "Foo" with number 1.
#define NAME_NO_NUMBER_INTERNAL 0
#define NAME_EXTERNAL_TO_INTERNAL(x) ((x) + 1)
#define NAME_INTERNAL_TO_EXTERNAL(x) ((x)-1)

// Case-insensitive interned name. Two names are equal when they differ only in case; the text
// shown is the spelling first added. Comparisons are by index (fast); LexicalLess orders by text.
// "" and "None" (any case) are NAME_None; a name of NAME_SIZE units or more becomes None with a
// warning. The table is process-wide and thread-safe; GetPlainNameString stays valid for good.
//
// A name is a table entry (its base) plus a number, so "Widget_1", "Widget_2", ... share one
// entry and making numbered names never grows the table. Text ending in "_<digits>" is split
// into base and number when the digits read back to the same text (no leading zero unless the
// suffix is "0", and small enough to fit); anything else stays part of the base. A number of
// NAME_NO_NUMBER_INTERNAL given with a base is read as the text says, so two names are equal
// exactly when their texts are.
class FName
{
public:
	FName() = default;
	FName(EName) {}
	FName(const TCHAR* Name, EFindName FindType = FNAME_Add);
	FName(const char* Utf8Name, EFindName FindType = FNAME_Add);
	FName(const FString& Name, EFindName FindType = FNAME_Add);
	// Internal numbers: FName(TEXT("Foo"), NAME_EXTERNAL_TO_INTERNAL(12)) is "Foo_12".
	FName(const TCHAR* Base, int32 InNumber);
	FName(const char* Utf8Base, int32 InNumber);
	FName(const FString& Base, int32 InNumber);
	FName(FName Base, int32 InNumber)
		: ComparisonIndex(Base.ComparisonIndex), DisplayIndex(Base.DisplayIndex), Number(InNumber)
	{
	}

	bool IsNone() const { return ComparisonIndex == 0 && Number == NAME_NO_NUMBER_INTERNAL; }
	bool IsValid() const { return true; }
	FString ToString() const;
	void ToString(FString& Out) const { Out = ToString(); }
	void AppendString(FString& Out) const { Out += ToString(); }
	// The base alone, without the number.
	const TCHAR* GetPlainNameString() const;
	uint32 GetComparisonIndex() const { return ComparisonIndex; }
	uint32 GetDisplayIndex() const { return DisplayIndex; }
	int32 GetNumber() const { return Number; }
	void SetNumber(int32 InNumber) { Number = InNumber; }

	bool operator==(const FName& Other) const { return ComparisonIndex == Other.ComparisonIndex && Number == Other.Number; }
	bool operator!=(const FName& Other) const { return !(*this == Other); }
	bool operator==(EName) const { return IsNone(); }
	bool operator!=(EName) const { return !IsNone(); }
	// Fast order by table index, then number: stable within a run, not alphabetical.
	bool FastLess(const FName& Other) const { return ComparisonIndex != Other.ComparisonIndex ? ComparisonIndex < Other.ComparisonIndex : Number < Other.Number; }
	// Alphabetical by the full text, ignoring case.
	bool LexicalLess(const FName& Other) const { return Compare(Other) < 0; }
	int32 Compare(const FName& Other) const;
	bool operator<(const FName& Other) const { return LexicalLess(Other); }
	// Each name keeps one spelling, so both case rules give the same answer.
	bool IsEqual(const FName& Other, ESearchCase::Type Case = ESearchCase::IgnoreCase) const;

	// "Talmer_Gameplay" -> "Talmer Gameplay", "OpenMap" -> "Open Map", "bShowWarning" -> "Show Warning"
	// (with bIsBool), "HUDScale" -> "HUD Scale", "Texture2D" -> "Texture 2D". Underscores become
	// single spaces and the first letter is capitalised.
	static FString NameToDisplayString(const FString& InDisplayName, bool bIsBool);

	// Entries in the name table, "None" included. A diagnostic for leak tests.
	static int32 GetNameTableSize();

private:
	void InitFromText(std::u16string_view Text, EFindName FindType);
	void InitFromBase(std::u16string_view Base, int32 InNumber);

	uint32 ComparisonIndex = 0; // same for names that differ only in case
	uint32 DisplayIndex = 0;    // the spelling first seen
	int32 Number = NAME_NO_NUMBER_INTERNAL;
};

FORCEINLINE uint32 GetTypeHash(const FName& Name)
{
	// Un-numbered names hash as the index alone.
	return (Name.GetComparisonIndex() * 2654435761u) ^ ((uint32)Name.GetNumber() * 0x85EBCA6Bu);
}

FORCEINLINE FString LexToString(const FName& Name)
{
	return Name.ToString();
}

FORCEINLINE void LexFromString(FName& Out, const TCHAR* Str)
{
	Out = FName(Str);
}

struct FNameLexicalLess
{
	bool operator()(const FName& A, const FName& B) const { return A.LexicalLess(B); }
};
struct FNameFastLess
{
	bool operator()(const FName& A, const FName& B) const { return A.FastLess(B); }
};
