#pragma once

#include "Containers/Array.h"
#include "Templates/TypeHash.h"

#include <unordered_map>

// Hash index over the positions of an insertion-ordered element list: keys are hashed with
// GetTypeHash and compared with operator==, as the engine's containers do, and iteration follows
// insertion order so every run sees the same order.
class FOrderedHashIndex
{
public:
	template <typename GetKeyType, typename KeyType>
	int32 Find(uint32 Hash, const KeyType& Key, GetKeyType GetKey) const
	{
		auto Range = Buckets.equal_range(Hash);
		for (auto It = Range.first; It != Range.second; ++It)
		{
			if (GetKey(It->second) == Key)
			{
				return It->second;
			}
		}
		return INDEX_NONE;
	}
	void Add(uint32 Hash, int32 Index) { Buckets.emplace(Hash, Index); }
	// Removes the entry of Index and moves every later position down by one.
	void RemoveAndShift(uint32 Hash, int32 Index)
	{
		auto Range = Buckets.equal_range(Hash);
		for (auto It = Range.first; It != Range.second; ++It)
		{
			if (It->second == Index)
			{
				Buckets.erase(It);
				break;
			}
		}
		for (auto& Entry : Buckets)
		{
			if (Entry.second > Index)
			{
				--Entry.second;
			}
		}
	}
	void Reset() { Buckets.clear(); }
	void Reserve(int32 Count) { Buckets.reserve((SIZE_T)(Count > 0 ? Count : 0)); }

private:
	std::unordered_multimap<uint32, int32> Buckets;
};

template <typename InElementType>
class TSet
{
public:
	typedef InElementType ElementType;

	TSet() = default;
	TSet(std::initializer_list<InElementType> Init)
	{
		for (const InElementType& Item : Init)
		{
			Add(Item);
		}
	}
	explicit TSet(const TArray<InElementType>& Init)
	{
		for (const InElementType& Item : Init)
		{
			Add(Item);
		}
	}

	int32 Num() const { return Elements.Num(); }
	bool IsEmpty() const { return Elements.IsEmpty(); }

	InElementType* Add(const InElementType& Item, bool* bIsAlreadyInSet = nullptr)
	{
		const uint32 Hash = GetTypeHash(Item);
		const int32 Found = FindIndex(Hash, Item);
		if (bIsAlreadyInSet)
		{
			*bIsAlreadyInSet = Found != INDEX_NONE;
		}
		if (Found != INDEX_NONE)
		{
			return &Elements[Found];
		}
		Index.Add(Hash, Elements.Add(Item));
		return &Elements.Last();
	}
	InElementType* Emplace(InElementType&& Item) { return Add(Item); }
	void Append(const TArray<InElementType>& Items)
	{
		for (const InElementType& Item : Items)
		{
			Add(Item);
		}
	}
	void Append(const TSet& Items)
	{
		for (const InElementType& Item : Items)
		{
			Add(Item);
		}
	}
	int32 Remove(const InElementType& Item)
	{
		const uint32 Hash = GetTypeHash(Item);
		const int32 Found = FindIndex(Hash, Item);
		if (Found == INDEX_NONE)
		{
			return 0;
		}
		Index.RemoveAndShift(Hash, Found);
		Elements.RemoveAt(Found);
		return 1;
	}
	bool Contains(const InElementType& Item) const { return FindIndex(GetTypeHash(Item), Item) != INDEX_NONE; }
	const InElementType* Find(const InElementType& Item) const
	{
		const int32 Found = FindIndex(GetTypeHash(Item), Item);
		return Found == INDEX_NONE ? nullptr : &Elements[Found];
	}
	void Empty(int32 Slack = 0)
	{
		Elements.Empty(Slack);
		Index.Reset();
	}
	void Reset()
	{
		Elements.Reset();
		Index.Reset();
	}
	void Reserve(int32 Count)
	{
		Elements.Reserve(Count);
		Index.Reserve(Count);
	}
	TArray<InElementType> Array() const { return Elements; }

	TSet Intersect(const TSet& Other) const
	{
		TSet Result;
		for (const InElementType& Item : Elements)
		{
			if (Other.Contains(Item))
			{
				Result.Add(Item);
			}
		}
		return Result;
	}
	TSet Union(const TSet& Other) const
	{
		TSet Result = *this;
		Result.Append(Other);
		return Result;
	}
	TSet Difference(const TSet& Other) const
	{
		TSet Result;
		for (const InElementType& Item : Elements)
		{
			if (!Other.Contains(Item))
			{
				Result.Add(Item);
			}
		}
		return Result;
	}
	bool Includes(const TSet& Other) const
	{
		for (const InElementType& Item : Other)
		{
			if (!Contains(Item))
			{
				return false;
			}
		}
		return true;
	}
	bool operator==(const TSet& Other) const { return Num() == Other.Num() && Includes(Other); }

	// Elements must not be changed through iteration in a way that alters their hash.
	typename TArray<InElementType>::const_iterator begin() const { return Elements.begin(); }
	typename TArray<InElementType>::const_iterator end() const { return Elements.end(); }

private:
	int32 FindIndex(uint32 Hash, const InElementType& Item) const
	{
		return Index.Find(Hash, Item, [this](int32 I) -> const InElementType&
						  { return Elements[I]; });
	}

	TArray<InElementType> Elements;
	FOrderedHashIndex Index;
};
