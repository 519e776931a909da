#pragma once

#include "Containers/Array.h"
#include "Templates/TypeHash.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

// Hash index over the positions of an insertion-ordered element list: keys are hashed with
// GetTypeHash and compared with operator==, as the engine's containers do, and iteration follows
// insertion order so every run sees the same order.
//
// Open addressing with linear probing in one flat table: a map of a handful of keys costs one
// allocation instead of one node per key, and a lookup reads neighbouring slots instead of
// chasing pointers. Each slot keeps the full hash so a probe compares keys only on a hash match.
class FOrderedHashIndex
{
public:
	FOrderedHashIndex() = default;
	FOrderedHashIndex(const FOrderedHashIndex&) = default;
	FOrderedHashIndex& operator=(const FOrderedHashIndex&) = default;
	FOrderedHashIndex(FOrderedHashIndex&& Other) noexcept
		: Slots(std::move(Other.Slots)), Count(std::exchange(Other.Count, 0)), Shift(std::exchange(Other.Shift, 32))
	{
		Other.Slots.clear();
	}
	FOrderedHashIndex& operator=(FOrderedHashIndex&& Other) noexcept
	{
		if (this != &Other)
		{
			Slots = std::move(Other.Slots);
			Other.Slots.clear();
			Count = std::exchange(Other.Count, 0);
			Shift = std::exchange(Other.Shift, 32);
		}
		return *this;
	}

	template <typename GetKeyType, typename KeyType>
	int32 Find(uint32 Hash, const KeyType& Key, GetKeyType GetKey) const
	{
		if (Count == 0)
		{
			return INDEX_NONE;
		}
		const uint32 Mask = (uint32)Slots.size() - 1;
		for (uint32 Slot = Home(Hash);; Slot = (Slot + 1) & Mask)
		{
			const FSlot& Entry = Slots[Slot];
			if (Entry.Index == INDEX_NONE)
			{
				return INDEX_NONE;
			}
			if (Entry.Hash == Hash && GetKey(Entry.Index) == Key)
			{
				return Entry.Index;
			}
		}
	}
	void Add(uint32 Hash, int32 Index)
	{
		if ((SIZE_T)(Count + 1) * 4 > Slots.size() * 3)
		{
			Rehash(Count + 1);
		}
		Insert(Hash, Index);
		++Count;
	}
	// Removes the entry of Index and moves every later position down by one.
	void RemoveAndShift(uint32 Hash, int32 Index)
	{
		if (Count == 0)
		{
			return;
		}
		const uint32 Mask = (uint32)Slots.size() - 1;
		uint32 Hole = Home(Hash);
		while (Slots[Hole].Index != Index)
		{
			if (Slots[Hole].Index == INDEX_NONE)
			{
				return;
			}
			Hole = (Hole + 1) & Mask;
		}
		// Later members of the probe run move back into the hole unless that would put them
		// before their home slot, so no lookup ever stops early at a gap.
		for (uint32 Next = (Hole + 1) & Mask; Slots[Next].Index != INDEX_NONE; Next = (Next + 1) & Mask)
		{
			const uint32 NextHome = Home(Slots[Next].Hash);
			const bool bMayMove = Hole <= Next ? (NextHome <= Hole || NextHome > Next) : (NextHome <= Hole && NextHome > Next);
			if (bMayMove)
			{
				Slots[Hole] = Slots[Next];
				Hole = Next;
			}
		}
		Slots[Hole] = FSlot();
		--Count;
		for (FSlot& Entry : Slots)
		{
			if (Entry.Index > Index)
			{
				--Entry.Index;
			}
		}
	}
	void Reset()
	{
		if (Count > 0)
		{
			std::fill(Slots.begin(), Slots.end(), FSlot());
			Count = 0;
		}
	}
	void Reserve(int32 InCount)
	{
		if (InCount > 0 && (SIZE_T)InCount * 4 > Slots.size() * 3)
		{
			Rehash(InCount);
		}
	}

private:
	struct FSlot
	{
		uint32 Hash = 0;
		int32 Index = INDEX_NONE;
	};

	// Fibonacci hashing spreads hashes whose low bits repeat (aligned pointers, small integers
	// with a stride) over the whole table.
	uint32 Home(uint32 Hash) const { return Shift >= 32 ? 0u : (uint32)((Hash * 0x9E3779B9u) >> Shift); }

	void Insert(uint32 Hash, int32 Index)
	{
		const uint32 Mask = (uint32)Slots.size() - 1;
		uint32 Slot = Home(Hash);
		while (Slots[Slot].Index != INDEX_NONE)
		{
			Slot = (Slot + 1) & Mask;
		}
		Slots[Slot] = FSlot{Hash, Index};
	}

	// A table at most three quarters full, at least eight slots.
	void Rehash(int32 MinCount)
	{
		SIZE_T Wanted = ((SIZE_T)MinCount * 4 + 2) / 3;
		Wanted = std::bit_ceil(Wanted < 8 ? (SIZE_T)8 : Wanted);
		std::vector<FSlot> Old(Wanted);
		Old.swap(Slots);
		Shift = 32 - (uint32)std::countr_zero(Wanted);
		for (const FSlot& Entry : Old)
		{
			if (Entry.Index != INDEX_NONE)
			{
				Insert(Entry.Hash, Entry.Index);
			}
		}
	}

	std::vector<FSlot> Slots;
	int32 Count = 0;
	// 32 minus the table's size in bits.
	uint32 Shift = 32;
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
	InElementType* Add(InElementType&& Item, bool* bIsAlreadyInSet = nullptr)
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
		Index.Add(Hash, Elements.Add(std::move(Item)));
		return &Elements.Last();
	}
	InElementType* Emplace(InElementType&& Item) { return Add(std::move(Item)); }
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
