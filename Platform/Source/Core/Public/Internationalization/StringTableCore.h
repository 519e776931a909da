#pragma once

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/TextKey.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

class FStringTable;
class FStringTableEntry;
typedef TSharedPtr<FStringTable> FStringTablePtr;
typedef TSharedRef<FStringTable> FStringTableRef;
typedef TSharedPtr<const FStringTable> FStringTableConstPtr;
typedef TSharedRef<const FStringTable> FStringTableConstRef;
typedef TSharedPtr<const FStringTableEntry> FStringTableEntryConstPtr;

// One entry of a string table: its source string (in the native language). What it shows in
// other languages comes from the translations of (table namespace, entry key).
class FStringTableEntry
{
public:
	FStringTableEntry(const FString& InNamespace, const FString& InKey, const FString& InSourceString)
		: Namespace(InNamespace), Key(InKey), SourceString(InSourceString) {}

	const FString& GetSourceString() const { return SourceString; }
	// The string shown in the current culture.
	FString GetDisplayString() const;

private:
	FString Namespace;
	FString Key;
	FString SourceString;
};

// A named set of source strings sharing one localisation namespace. Keys are case-sensitive.
// Any change moves the text revision on, so texts that show an entry pick it up.
class FStringTable
{
public:
	static FStringTableRef NewStringTable();

	const FString& GetNamespace() const { return Namespace; }
	void SetNamespace(const FString& InNamespace);

	// An asset-backed table is registered before its entries are read in; until then it is not
	// loaded. Tables made in code are loaded from the start.
	bool IsLoaded() const { return bIsLoaded; }
	void SetIsLoaded(bool bInIsLoaded) { bIsLoaded = bInIsLoaded; }

	bool GetSourceString(const FString& InKey, FString& OutSourceString) const;
	void SetSourceString(const FString& InKey, const FString& InSourceString);
	void RemoveSourceString(const FString& InKey);
	void ClearSourceStrings();
	// Calls Enumerator(Key, SourceString) in the order entries were added until it returns false.
	void EnumerateSourceStrings(const TFunction<bool(const FString&, const FString&)>& Enumerator) const;
	int32 Num() const { return Entries.Num(); }

	FStringTableEntryConstPtr FindEntry(const FString& InKey) const;

private:
	FString Namespace;
	bool bIsLoaded = true;
	TMap<FTextKey, FStringTableEntryConstPtr> Entries;
};
