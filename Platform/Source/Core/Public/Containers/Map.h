/*
 * Keeps key-value pairs in one array in insertion order and finds them through a hash index that
 * stores only array positions. Lookups ask the index for a position and then read the pair there;
 * an insertion appends the pair first and then reports its position to the index. Removal tells
 * the index before the array changes, and sorting rebuilds it afterwards, since the two must agree
 * whenever a lookup starts. Small maps are searched by comparing keys in order, without hashing.
 */
#pragma once

#include "Containers/Set.h"
#include "Templates/Tuple.h"

// Insertion-ordered map: iteration follows the order keys were first added, so every run of the
// game (and every saved file) sees the same order.
template <typename InKeyType, typename InValueType>
class TMap
{
public:
	typedef InKeyType KeyType;
	typedef InValueType ValueType;
	typedef TPair<InKeyType, InValueType> ElementType;

	TMap() = default;
	TMap(std::initializer_list<ElementType> Init)
	{
		for (const ElementType& Pair : Init)
		{
			Add(Pair.Key, Pair.Value);
		}
	}

	int32 Num() const { return Pairs.Num(); }
	bool IsEmpty() const { return Pairs.IsEmpty(); }

	InValueType& Add(const InKeyType& Key, const InValueType& Value) { return Emplace(Key, Value); }
	InValueType& Add(const InKeyType& Key, InValueType&& Value) { return Emplace(Key, std::move(Value)); }
	InValueType& Add(InKeyType&& Key, const InValueType& Value) { return Emplace(std::move(Key), Value); }
	InValueType& Add(InKeyType&& Key, InValueType&& Value) { return Emplace(std::move(Key), std::move(Value)); }
	// Resets the value of a key that is already present to a default one, whereas Emplace(Key)
	// below leaves it alone.
	InValueType& Add(const InKeyType& Key) { return Emplace(Key, InValueType()); }
	template <typename V>
	InValueType& Emplace(const InKeyType& Key, V&& Value)
	{
		return EmplaceKeyed(Key, std::forward<V>(Value));
	}
	// A key given as a temporary is moved in, not copied, when it is new.
	template <typename V>
	InValueType& Emplace(InKeyType&& Key, V&& Value)
	{
		return EmplaceKeyed(std::move(Key), std::forward<V>(Value));
	}
	InValueType& Emplace(const InKeyType& Key) { return FindOrAdd(Key); }
	InValueType& FindOrAdd(const InKeyType& Key)
	{
		uint32 Hash = 0;
		const int32 Found = FindIndex(Key, Hash);
		if (Found != INDEX_NONE)
		{
			return Pairs[Found].Value;
		}
		Index.Added(Pairs.Emplace(Key, InValueType()), Hash, KeyAt());
		return Pairs.Last().Value;
	}
	InValueType& FindOrAdd(const InKeyType& Key, const InValueType& Default)
	{
		uint32 Hash = 0;
		const int32 Found = FindIndex(Key, Hash);
		if (Found != INDEX_NONE)
		{
			return Pairs[Found].Value;
		}
		// Hash stays 0 while the index has no table, and Added ignores it then. The ninth pair
		// lands at position 8, which makes the index build its table and hash all nine keys
		// itself.
		Index.Added(Pairs.Emplace(Key, Default), Hash, KeyAt());
		return Pairs.Last().Value;
	}
	InValueType* Find(const InKeyType& Key)
	{
		const int32 Found = Index.Find(Pairs.Num(), Key, KeyAt());
		return Found == INDEX_NONE ? nullptr : &Pairs[Found].Value;
	}
	const InValueType* Find(const InKeyType& Key) const
	{
		const int32 Found = Index.Find(Pairs.Num(), Key, KeyAt());
		return Found == INDEX_NONE ? nullptr : &Pairs[Found].Value;
	}
	InValueType FindRef(const InKeyType& Key) const
	{
		const InValueType* Found = Find(Key);
		return Found ? *Found : InValueType();
	}
	InValueType& FindChecked(const InKeyType& Key)
	{
		InValueType* Found = Find(Key);
		check(Found);
		return *Found;
	}
	const InValueType& FindChecked(const InKeyType& Key) const
	{
		const InValueType* Found = Find(Key);
		check(Found);
		return *Found;
	}
	const InKeyType* FindKey(const InValueType& Value) const
	{
		for (const ElementType& Pair : Pairs)
		{
			if (Pair.Value == Value)
			{
				return &Pair.Key;
			}
		}
		return nullptr;
	}
	bool Contains(const InKeyType& Key) const { return Index.Find(Pairs.Num(), Key, KeyAt()) != INDEX_NONE; }
	int32 Remove(const InKeyType& Key)
	{
		uint32 Hash = 0;
		const int32 Found = FindIndex(Key, Hash);
		if (Found == INDEX_NONE)
		{
			return 0;
		}
		// Must come before RemoveAt, because the index hashes the key still stored at Found to
		// locate its slot. Removing position 2 of 10 turns the indexed positions 3..9 into 2..8.
		Index.Removing(Found, KeyAt());
		Pairs.RemoveAt(Found);
		return 1;
	}
	bool RemoveAndCopyValue(const InKeyType& Key, InValueType& OutValue)
	{
		InValueType* Found = Find(Key);
		if (!Found)
		{
			return false;
		}
		// Moving the value out first is fine because Remove searches by key alone.
		OutValue = std::move(*Found);
		Remove(Key);
		return true;
	}
	InValueType FindAndRemoveChecked(const InKeyType& Key)
	{
		InValueType Value{};
		RemoveAndCopyValue(Key, Value);
		return Value;
	}
	void Empty(int32 Slack = 0)
	{
		Pairs.Empty(Slack);
		// Clears the slots but keeps the table, so a map that once outgrew the linear search goes
		// on hashing even with few pairs.
		Index.Reset();
	}
	void Reset()
	{
		Pairs.Reset();
		Index.Reset();
	}
	void Reserve(int32 Count)
	{
		Pairs.Reserve(Count);
		// A Count above 8 creates the table at once: Reserve(20) gives 32 slots, which hold 24
		// pairs before growing.
		Index.Reserve(Count, Pairs.Num(), KeyAt());
	}
	// Keys already here keep their position and take Other's value; new ones follow in Other's
	// order.
	void Append(const TMap& Other)
	{
		for (const ElementType& Pair : Other)
		{
			Add(Pair.Key, Pair.Value);
		}
	}
	int32 GetKeys(TArray<InKeyType>& OutKeys) const
	{
		OutKeys.Reset();
		for (const ElementType& Pair : Pairs)
		{
			OutKeys.Add(Pair.Key);
		}
		return OutKeys.Num();
	}
	void GenerateKeyArray(TArray<InKeyType>& OutKeys) const { GetKeys(OutKeys); }
	void GenerateValueArray(TArray<InValueType>& OutValues) const
	{
		OutValues.Reset();
		for (const ElementType& Pair : Pairs)
		{
			OutValues.Add(Pair.Value);
		}
	}
	template <typename PredicateType>
	void KeySort(PredicateType Predicate)
	{
		Pairs.StableSort([&](const ElementType& A, const ElementType& B)
						 { return Predicate(A.Key, B.Key); });
		// The slots still hold the positions from before the sort. Pairs added later go to the
		// end, not to their sorted place.
		Reindex();
	}
	template <typename PredicateType>
	void ValueSort(PredicateType Predicate)
	{
		Pairs.StableSort([&](const ElementType& A, const ElementType& B)
						 { return Predicate(A.Value, B.Value); });
		Reindex();
	}
	// Ignores order. With equal counts and unique keys, finding each pair of this map in Other is
	// enough.
	bool operator==(const TMap& Other) const
	{
		if (Num() != Other.Num())
		{
			return false;
		}
		for (const ElementType& Pair : Pairs)
		{
			const InValueType* OtherValue = Other.Find(Pair.Key);
			if (!OtherValue || !(*OtherValue == Pair.Value))
			{
				return false;
			}
		}
		return true;
	}
	bool operator!=(const TMap& Other) const { return !(*this == Other); }

	// Keys must not be changed through iteration.
	typename TArray<ElementType>::iterator begin() { return Pairs.begin(); }
	typename TArray<ElementType>::iterator end() { return Pairs.end(); }
	typename TArray<ElementType>::const_iterator begin() const { return Pairs.begin(); }
	typename TArray<ElementType>::const_iterator end() const { return Pairs.end(); }

private:
	template <typename K, typename V>
	InValueType& EmplaceKeyed(K&& Key, V&& Value)
	{
		uint32 Hash = 0;
		const int32 Found = FindIndex(Key, Hash);
		if (Found != INDEX_NONE)
		{
			// The stored key and its position stay as they were; with FString keys, which compare
			// without case, the first spelling survives.
			Pairs[Found].Value = std::forward<V>(Value);
			return Pairs[Found].Value;
		}
		Index.Added(Pairs.Emplace(std::forward<K>(Key), std::forward<V>(Value)), Hash, KeyAt());
		return Pairs.Last().Value;
	}
	// Made afresh for each index call, as it captures this and would point at the wrong map if
	// kept across a copy or move.
	auto KeyAt() const
	{
		return [this](int32 I) -> const InKeyType&
		{ return Pairs[I].Key; };
	}
	int32 FindIndex(const InKeyType& Key, uint32& OutHash) const { return Index.Find(Pairs.Num(), Key, KeyAt(), OutHash); }
	void Reindex() { Index.Rebuild(Pairs.Num(), KeyAt()); }

	TArray<ElementType> Pairs;
	FOrderedHashIndex Index;
};
