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

// Case-insensitive interned name. Two names are equal when they differ only in case; the text
// shown is the spelling first added. Comparisons are by index (fast); LexicalLess orders by text.
// "" and "None" (any case) are NAME_None; a name of NAME_SIZE units or more becomes None with a
// warning. The table is process-wide and thread-safe; GetPlainNameString stays valid for good.
class FName
{
public:
	FName() = default;
	FName(EName) {}
	FName(const TCHAR* Name, EFindName FindType = FNAME_Add);
	FName(const char* Utf8Name, EFindName FindType = FNAME_Add);
	FName(const FString& Name, EFindName FindType = FNAME_Add);

	bool IsNone() const { return ComparisonIndex == 0; }
	bool IsValid() const { return true; }
	FString ToString() const;
	void ToString(FString& Out) const { Out = ToString(); }
	void AppendString(FString& Out) const { Out += ToString(); }
	const TCHAR* GetPlainNameString() const;
	uint32 GetComparisonIndex() const { return ComparisonIndex; }
	uint32 GetDisplayIndex() const { return DisplayIndex; }

	bool operator==(const FName& Other) const { return ComparisonIndex == Other.ComparisonIndex; }
	bool operator!=(const FName& Other) const { return ComparisonIndex != Other.ComparisonIndex; }
	bool operator==(EName) const { return ComparisonIndex == 0; }
	bool operator!=(EName) const { return ComparisonIndex != 0; }
	// Fast order by table index: stable within a run, not alphabetical.
	bool FastLess(const FName& Other) const { return ComparisonIndex < Other.ComparisonIndex; }
	// Alphabetical, ignoring case.
	bool LexicalLess(const FName& Other) const { return Compare(Other) < 0; }
	int32 Compare(const FName& Other) const;
	bool operator<(const FName& Other) const { return LexicalLess(Other); }
	// Each name keeps one spelling, so both case rules give the same answer.
	bool IsEqual(const FName& Other, ESearchCase::Type Case = ESearchCase::IgnoreCase) const;

	// "Talmer_Gameplay" -> "Talmer Gameplay", "OpenMap" -> "Open Map", "bShowWarning" -> "Show Warning"
	// (with bIsBool), "HUDScale" -> "HUD Scale", "Texture2D" -> "Texture 2D". Underscores become
	// single spaces and the first letter is capitalised.
	static FString NameToDisplayString(const FString& InDisplayName, bool bIsBool);

private:
	uint32 ComparisonIndex = 0; // same for names that differ only in case
	uint32 DisplayIndex = 0;    // the spelling first seen
};

FORCEINLINE uint32 GetTypeHash(const FName& Name)
{
	return Name.GetComparisonIndex() * 2654435761u;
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
