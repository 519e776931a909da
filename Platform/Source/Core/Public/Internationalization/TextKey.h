#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// A localisation namespace or key. Unlike FString these compare case-sensitively: "Play" and
// "play" are two different entries in a string table or a translation.
class FTextKey
{
public:
	FTextKey() = default;
	FTextKey(const TCHAR* InStr)
		: Str(InStr) {}
	FTextKey(const FString& InStr)
		: Str(InStr) {}
	FTextKey(FString&& InStr)
		: Str(std::move(InStr)) {}

	const FString& GetString() const { return Str; }
	const TCHAR* GetChars() const { return *Str; }
	bool IsEmpty() const { return Str.IsEmpty(); }

	bool operator==(const FTextKey& Other) const { return Str.Equals(Other.Str, ESearchCase::CaseSensitive); }
	bool operator!=(const FTextKey& Other) const { return !(*this == Other); }

	// Hashing ignores case (as FString's does); equal keys still hash alike, which is all a map needs.
	friend uint32 GetTypeHash(const FTextKey& Key) { return GetTypeHash(Key.Str); }

private:
	FString Str;
};

// A namespace and key together: the identity of one localisable text.
struct FTextId
{
	FTextId() = default;
	FTextId(const FTextKey& InNamespace, const FTextKey& InKey)
		: Namespace(InNamespace), Key(InKey) {}

	bool operator==(const FTextId& Other) const { return Namespace == Other.Namespace && Key == Other.Key; }
	bool operator!=(const FTextId& Other) const { return !(*this == Other); }
	friend uint32 GetTypeHash(const FTextId& Id) { return HashCombine(GetTypeHash(Id.Namespace), GetTypeHash(Id.Key)); }

	FTextKey Namespace;
	FTextKey Key;
};
