#pragma once

#include "Containers/Array.h"
#include "Templates/TypeHash.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

// Hash index over the positions of an insertion-ordered element list: keys are hashed with
// GetTypeHash and compared with operator==, as the engine's containers do, and iteration follows
// insertion order so every run sees the same order. The container keeps the elements; the index
// reads their keys through the GetKey callable it is handed (position to key).
//
// Up to LinearMax elements there is no table: comparing a handful of keys in order is quicker than
// hashing one, and most maps (a JSON object's fields, a widget's slots) stay that small. Beyond it,
// open addressing with linear probing in one flat table: one allocation instead of one node per
// key, and a lookup reads neighbouring slots instead of chasing pointers. Each slot keeps the full
// hash so a probe compares keys only on a hash match.
class FOrderedHashIndex
{
public:
	static constexpr int32 LinearMax = 8;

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

	// The position of Key among the Num elements. OutHash is the key's hash when a table was used
	// (to hand to Added for the same key), left alone otherwise.
	template <typename GetKeyType, typename KeyType>
	int32 Find(int32 Num, const KeyType& Key, GetKeyType GetKey, uint32& OutHash) const
	{
		if (Slots.empty())
		{
			for (int32 I = 0; I < Num; ++I)
			{
				if (GetKey(I) == Key)
				{
					return I;
				}
			}
			return INDEX_NONE;
		}
		OutHash = GetTypeHash(Key);
		return FindInTable(OutHash, Key, GetKey);
	}
	template <typename GetKeyType, typename KeyType>
	int32 Find(int32 Num, const KeyType& Key, GetKeyType GetKey) const
	{
		uint32 Hash = 0;
		return Find(Num, Key, GetKey, Hash);
	}
	// An element was appended at NewIndex; Hash is what Find gave for its key.
	template <typename GetKeyType>
	void Added(int32 NewIndex, uint32 Hash, GetKeyType GetKey)
	{
		if (!Slots.empty())
		{
			AddToTable(Hash, NewIndex);
		}
		else if (NewIndex >= LinearMax)
		{
			Rebuild(NewIndex + 1, GetKey);
		}
	}
	// The element at Index is about to be removed; every later position moves down by one.
	template <typename GetKeyType>
	void Removing(int32 Index, GetKeyType GetKey)
	{
		if (!Slots.empty())
		{
			RemoveAndShift(GetTypeHash(GetKey(Index)), Index);
		}
	}
	// After the elements were reordered.
	template <typename GetKeyType>
	void Rebuild(int32 Num, GetKeyType GetKey)
	{
		Reset();
		if (Num > LinearMax || !Slots.empty())
		{
			ReserveTable(Num);
			for (int32 I = 0; I < Num; ++I)
			{
				AddToTable(GetTypeHash(GetKey(I)), I);
			}
		}
	}
	// Room for InCount elements, Num of which are there now.
	template <typename GetKeyType>
	void Reserve(int32 InCount, int32 Num, GetKeyType GetKey)
	{
		if (InCount <= LinearMax)
		{
			return;
		}
		if (Slots.empty())
		{
			ReserveTable(InCount);
			for (int32 I = 0; I < Num; ++I)
			{
				AddToTable(GetTypeHash(GetKey(I)), I);
			}
			return;
		}
		ReserveTable(InCount);
	}
	void Reset()
	{
		if (Count > 0)
		{
			std::fill(Slots.begin(), Slots.end(), FSlot());
			Count = 0;
		}
	}

private:
	struct FSlot
	{
		uint32 Hash = 0;
		int32 Index = INDEX_NONE;
	};

	template <typename GetKeyType, typename KeyType>
	int32 FindInTable(uint32 Hash, const KeyType& Key, GetKeyType GetKey) const
	{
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
	void AddToTable(uint32 Hash, int32 Index)
	{
		if ((SIZE_T)(Count + 1) * 4 > Slots.size() * 3)
		{
			Rehash(Count + 1);
		}
		Insert(Hash, Index);
		++Count;
	}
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
	void ReserveTable(int32 InCount)
	{
		if (InCount > 0 && (SIZE_T)InCount * 4 > Slots.size() * 3)
		{
			Rehash(InCount);
		}
	}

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

	// A table at most three quarters full, at least sixteen slots.
	void Rehash(int32 MinCount)
	{
		SIZE_T Wanted = ((SIZE_T)MinCount * 4 + 2) / 3;
		Wanted = std::bit_ceil(Wanted < 16 ? (SIZE_T)16 : Wanted);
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
		uint32 Hash = 0;
		const int32 Found = FindIndex(Item, Hash);
		if (bIsAlreadyInSet)
		{
			*bIsAlreadyInSet = Found != INDEX_NONE;
		}
		if (Found != INDEX_NONE)
		{
			return &Elements[Found];
		}
		Index.Added(Elements.Add(Item), Hash, KeyAt());
		return &Elements.Last();
	}
	InElementType* Add(InElementType&& Item, bool* bIsAlreadyInSet = nullptr)
	{
		uint32 Hash = 0;
		const int32 Found = FindIndex(Item, Hash);
		if (bIsAlreadyInSet)
		{
			*bIsAlreadyInSet = Found != INDEX_NONE;
		}
		if (Found != INDEX_NONE)
		{
			return &Elements[Found];
		}
		Index.Added(Elements.Add(std::move(Item)), Hash, KeyAt());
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
		uint32 Hash = 0;
		const int32 Found = FindIndex(Item, Hash);
		if (Found == INDEX_NONE)
		{
			return 0;
		}
		Index.Removing(Found, KeyAt());
		Elements.RemoveAt(Found);
		return 1;
	}
	bool Contains(const InElementType& Item) const { return Index.Find(Elements.Num(), Item, KeyAt()) != INDEX_NONE; }
	const InElementType* Find(const InElementType& Item) const
	{
		const int32 Found = Index.Find(Elements.Num(), Item, KeyAt());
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
		Index.Reserve(Count, Elements.Num(), KeyAt());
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
	auto KeyAt() const
	{
		return [this](int32 I) -> const InElementType&
		{ return Elements[I]; };
	}
	int32 FindIndex(const InElementType& Item, uint32& OutHash) const { return Index.Find(Elements.Num(), Item, KeyAt(), OutHash); }

	TArray<InElementType> Elements;
	FOrderedHashIndex Index;
};
