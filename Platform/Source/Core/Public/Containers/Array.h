/*
 * Presents a std::vector through an int32-indexed array interface, with the vector as its single
 * piece of state. Adding methods return the index or a reference of what they added, and searches
 * answer INDEX_NONE or nullptr when nothing matches. Many methods are thin layers over a few
 * others: the key and predicate lookups go through the IndexOf methods, and the zeroed and
 * uninitialized variants through the defaulted ones. Growing may move the storage, so pointers,
 * references and iterators taken earlier must not be kept across an addition. Removing elements
 * keeps the capacity; Empty and Shrink are the calls that ask for memory back.
 */
#pragma once

#include "CoreTypes.h"
#include "Misc/AssertionMacros.h"

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace EAllowShrinking
{
	// Unscoped, so No and Yes convert to false and true when passed to the bool bAllowShrinking
	// parameters below.
	enum Type
	{
		No,
		Yes
	};
}

// Dynamic array with the engine's interface over a std::vector. Indices are int32; an index
// out of range is reported through check and answered with a safe no-op where one exists.
template <typename InElementType>
class TArray
{
public:
	typedef InElementType ElementType;
	typedef std::vector<InElementType> StorageType;
	typedef typename StorageType::iterator iterator;
	typedef typename StorageType::const_iterator const_iterator;

	TArray() = default;
	TArray(std::initializer_list<InElementType> Init)
		: Data(Init) {}
	// Copies Count elements; a zero or negative Count gives an empty array without reading Ptr.
	TArray(const InElementType* Ptr, int32 Count)
		: Data(Ptr, Ptr + (Count > 0 ? Count : 0)) {}
	// conjunction stops at the first false, so for a struct holding an array of itself the
	// copy constructor's own check never asks whether that struct is copyable while answering it.
	template <typename OtherType, typename = std::enable_if_t<std::conjunction_v<std::negation<std::is_same<OtherType, InElementType>>, std::is_constructible<InElementType, const OtherType&>>>>
	explicit TArray(const TArray<OtherType>& Other)
	{
		// Reserving first means one allocation for the whole conversion. Each element is then
		// built directly from its counterpart in Other.
		Data.reserve(Other.Num());
		for (const OtherType& Item : Other)
		{
			Data.emplace_back(Item);
		}
	}

	// Access
	FORCEINLINE int32 Num() const { return (int32)Data.size(); }
	FORCEINLINE bool IsEmpty() const { return Data.empty(); }
	// The capacity, not the largest element.
	FORCEINLINE int32 Max() const { return (int32)Data.capacity(); }
	FORCEINLINE bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	FORCEINLINE InElementType* GetData() { return Data.data(); }
	FORCEINLINE const InElementType* GetData() const { return Data.data(); }
	FORCEINLINE SIZE_T GetTypeSize() const { return sizeof(InElementType); }
	FORCEINLINE SIZE_T GetAllocatedSize() const { return Data.capacity() * sizeof(InElementType); }

	FORCEINLINE InElementType& operator[](int32 Index)
	{
		// Index must lie in [0, Num()); the vector's own operator[] makes no range test.
		check(IsValidIndex(Index));
		return Data[(SIZE_T)Index];
	}
	FORCEINLINE const InElementType& operator[](int32 Index) const
	{
		check(IsValidIndex(Index));
		return Data[(SIZE_T)Index];
	}
	// Counts back from the end: with 5 elements, Last(0) is index 4 and Last(1) is index 3. The
	// array must not be empty.
	InElementType& Last(int32 IndexFromTheEnd = 0) { return (*this)[Num() - IndexFromTheEnd - 1]; }
	const InElementType& Last(int32 IndexFromTheEnd = 0) const { return (*this)[Num() - IndexFromTheEnd - 1]; }
	InElementType& Top() { return Last(); }
	const InElementType& Top() const { return Last(); }

	// Adding
	int32 Add(const InElementType& Item)
	{
		// Item may be an element of this same array; push_back copes with that even when it
		// reallocates.
		Data.push_back(Item);
		return Num() - 1;
	}
	int32 Add(InElementType&& Item)
	{
		Data.push_back(std::move(Item));
		return Num() - 1;
	}
	template <typename... ArgsType>
	int32 Emplace(ArgsType&&... Args)
	{
		Data.emplace_back(std::forward<ArgsType>(Args)...);
		return Num() - 1;
	}
	template <typename... ArgsType>
	InElementType& Emplace_GetRef(ArgsType&&... Args)
	{
		// The returned reference lasts only until the array next grows.
		Data.emplace_back(std::forward<ArgsType>(Args)...);
		return Data.back();
	}
	InElementType& Add_GetRef(const InElementType& Item)
	{
		Data.push_back(Item);
		return Data.back();
	}
	InElementType& Add_GetRef(InElementType&& Item)
	{
		Data.push_back(std::move(Item));
		return Data.back();
	}
	// Compares with == from the front, so the cost grows with the array. A duplicate is not added
	// and the index of the existing element is returned.
	int32 AddUnique(const InElementType& Item)
	{
		const int32 Found = Find(Item);
		return Found != INDEX_NONE ? Found : Add(Item);
	}
	// Returns the index of the first new element: with 3 elements, AddDefaulted(2) returns 3 and
	// leaves 5. A Count of zero or less adds nothing and returns Num().
	int32 AddDefaulted(int32 Count = 1)
	{
		const int32 First = Num();
		if (Count > 0)
		{
			Data.resize(Data.size() + (SIZE_T)Count);
		}
		return First;
	}
	InElementType& AddDefaulted_GetRef()
	{
		Data.emplace_back();
		return Data.back();
	}
	// Elements are value-initialised, not memset: numbers and pointers become zero, while a class
	// with its own default constructor gets what that sets.
	int32 AddZeroed(int32 Count = 1)
	{
		const int32 First = Num();
		for (int32 I = 0; I < Count; ++I)
		{
			Data.emplace_back();
		}
		return First;
	}
	// The new elements are fully constructed, so they can be read or assigned at once.
	int32 AddUninitialized(int32 Count = 1) { return AddDefaulted(Count); }
	void Push(const InElementType& Item) { Add(Item); }
	void Push(InElementType&& Item) { Add(std::move(Item)); }
	InElementType Pop(bool bAllowShrinking = true)
	{
		if (IsEmpty())
		{
			check(false);
			return InElementType();
		}
		// Moved out first, because pop_back destroys the element.
		InElementType Result = std::move(Data.back());
		Data.pop_back();
		return Result;
	}
	template <typename OtherRange>
	void Append(const OtherRange& Source)
	{
		// Decided at compile time, since comparing addresses makes sense only when Source is this
		// same array type.
		if constexpr (std::is_same_v<OtherRange, TArray>)
		{
			if (&Source == this)
			{
				// Appending to itself would read elements that growing has moved.
				const StorageType Copy = Data;
				Data.insert(Data.end(), Copy.begin(), Copy.end());
				return;
			}
		}
		for (const auto& Item : Source)
		{
			Data.push_back(Item);
		}
	}
	void Append(TArray&& Source)
	{
		if (Data.empty())
		{
			// An empty array takes over the source's buffer instead of moving elements one by one.
			Data = std::move(Source.Data);
		}
		else
		{
			for (InElementType& Item : Source.Data)
			{
				Data.push_back(std::move(Item));
			}
		}
		// Leaves Source empty on both paths; otherwise the loop would leave it full of moved-from
		// elements.
		Source.Data.clear();
	}
	// Null Ptr or a non-positive Count does nothing. Ptr must not point into this array, as
	// vector's range insert forbids it.
	void Append(const InElementType* Ptr, int32 Count)
	{
		if (Ptr && Count > 0)
		{
			Data.insert(Data.end(), Ptr, Ptr + Count);
		}
	}
	void Append(std::initializer_list<InElementType> Init) { Data.insert(Data.end(), Init); }
	TArray& operator+=(const TArray& Other)
	{
		Append(Other);
		return *this;
	}
	int32 Insert(const InElementType& Item, int32 Index)
	{
		// An out-of-range Index is clamped, not rejected: inserting at 99 into 3 elements appends,
		// and 3 is returned.
		Index = Index < 0 ? 0 : (Index > Num() ? Num() : Index);
		Data.insert(Data.begin() + Index, Item);
		return Index;
	}
	int32 Insert(InElementType&& Item, int32 Index)
	{
		Index = Index < 0 ? 0 : (Index > Num() ? Num() : Index);
		Data.insert(Data.begin() + Index, std::move(Item));
		return Index;
	}
	int32 Insert(const TArray& Items, int32 Index)
	{
		Index = Index < 0 ? 0 : (Index > Num() ? Num() : Index);
		// A vector can't insert a range of itself, so self-insertion reads from a copy: [a, b]
		// inserted into itself at 1 gives a, a, b, b.
		const StorageType Copy = &Items == this ? Data : StorageType();
		const StorageType& Source = &Items == this ? Copy : Items.Data;
		Data.insert(Data.begin() + Index, Source.begin(), Source.end());
		return Index;
	}
	void InsertDefaulted(int32 Index, int32 Count = 1)
	{
		Index = Index < 0 ? 0 : (Index > Num() ? Num() : Index);
		Data.insert(Data.begin() + Index, (SIZE_T)(Count > 0 ? Count : 0), InElementType());
	}
	void InsertZeroed(int32 Index, int32 Count = 1) { InsertDefaulted(Index, Count); }

	// Removing
	void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		if (Count <= 0)
		{
			return;
		}
		// The range must fit entirely and is not trimmed: with 5 elements, RemoveAt(3, 3) fails
		// the check and removes nothing.
		if (!IsValidIndex(Index) || Index + Count > Num())
		{
			check(false);
			return;
		}
		// Later elements shift down, so order is kept at a cost that grows with the tail.
		Data.erase(Data.begin() + Index, Data.begin() + Index + Count);
	}
	// Removes [Index, Index + Count) and fills the gap from the end (order is not kept).
	void RemoveAtSwap(int32 Index, int32 Count = 1, bool bAllowShrinking = true)
	{
		if (Count <= 0)
		{
			return;
		}
		if (!IsValidIndex(Index) || Index + Count > Num())
		{
			check(false);
			return;
		}
		// Move the last elements that lie beyond the removed range into it, then cut the tail.
		const int32 NumAfter = Num() - (Index + Count);
		// The smaller count keeps the loop from taking elements out of the removed range. With 10
		// elements, removing 3 at index 2 moves 7, 8 and 9 into 2, 3 and 4; removing 3 at index 6
		// moves just 9 into 6.
		const int32 NumToMove = NumAfter < Count ? NumAfter : Count;
		for (int32 I = 0; I < NumToMove; ++I)
		{
			Data[(SIZE_T)(Index + I)] = std::move(Data[(SIZE_T)(Num() - NumToMove + I)]);
		}
		// resize needs a default-constructible element type even when it only shrinks.
		Data.resize(Data.size() - (SIZE_T)Count);
	}
	// Removes every match, keeps the order of the rest and returns how many went.
	int32 Remove(const InElementType& Item)
	{
		const SIZE_T Before = Data.size();
		Data.erase(std::remove(Data.begin(), Data.end(), Item), Data.end());
		return (int32)(Before - Data.size());
	}
	int32 RemoveSingle(const InElementType& Item)
	{
		const int32 Index = Find(Item);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAt(Index);
		return 1;
	}
	// Goes through Remove, so here the remaining elements do keep their order.
	int32 RemoveSwap(const InElementType& Item) { return Remove(Item); }
	int32 RemoveSingleSwap(const InElementType& Item) { return RemoveSingle(Item); }
	template <typename PredicateType>
	int32 RemoveAll(PredicateType Predicate)
	{
		const SIZE_T Before = Data.size();
		Data.erase(std::remove_if(Data.begin(), Data.end(), [&](const InElementType& Item)
								  { return (bool)Predicate(Item); }),
				   Data.end());
		return (int32)(Before - Data.size());
	}
	template <typename PredicateType>
	void RemoveAllSwap(PredicateType Predicate)
	{
		RemoveAll(Predicate);
	}
	// With no Slack the memory is given up as well; with Slack, capacity is at least that much.
	// Reset differs by keeping its capacity for refilling.
	void Empty(int32 Slack = 0)
	{
		Data.clear();
		if (Slack > 0)
		{
			Data.reserve((SIZE_T)Slack);
		}
		else
		{
			Data.shrink_to_fit();
		}
	}
	void Reset(int32 NewSize = 0)
	{
		Data.clear();
		if (NewSize > 0)
		{
			Data.reserve((SIZE_T)NewSize);
		}
	}
	// A negative NewNum counts as zero. Growth value-initialises the new elements, which is why
	// the zeroed and uninitialized variants can share this.
	void SetNum(int32 NewNum, bool bAllowShrinking = true) { Data.resize((SIZE_T)(NewNum > 0 ? NewNum : 0)); }
	void SetNumZeroed(int32 NewNum, bool bAllowShrinking = true) { SetNum(NewNum); }
	void SetNumUninitialized(int32 NewNum, bool bAllowShrinking = true) { SetNum(NewNum); }
	void Init(const InElementType& Value, int32 Count) { Data.assign((SIZE_T)(Count > 0 ? Count : 0), Value); }
	// Count is the total capacity wanted, not an extra amount, and Num() does not change.
	void Reserve(int32 Count)
	{
		if (Count > 0)
		{
			Data.reserve((SIZE_T)Count);
		}
	}
	void Shrink() { Data.shrink_to_fit(); }

	// Searching
	int32 Find(const InElementType& Item) const
	{
		for (SIZE_T I = 0; I < Data.size(); ++I)
		{
			if (Data[I] == Item)
			{
				return (int32)I;
			}
		}
		return INDEX_NONE;
	}
	bool Find(const InElementType& Item, int32& Index) const
	{
		// Index is written on failure too, as INDEX_NONE.
		Index = Find(Item);
		return Index != INDEX_NONE;
	}
	int32 FindLast(const InElementType& Item) const
	{
		// The counter is signed so the loop can end at -1, which also covers an empty array.
		for (int32 I = Num() - 1; I >= 0; --I)
		{
			if (Data[(SIZE_T)I] == Item)
			{
				return I;
			}
		}
		return INDEX_NONE;
	}
	// Needs only an == between element and key, so a struct can be looked up by an id without
	// building a whole element.
	template <typename KeyType>
	int32 IndexOfByKey(const KeyType& Key) const
	{
		for (SIZE_T I = 0; I < Data.size(); ++I)
		{
			if (Data[I] == Key)
			{
				return (int32)I;
			}
		}
		return INDEX_NONE;
	}
	template <typename PredicateType>
	int32 IndexOfByPredicate(PredicateType Predicate) const
	{
		for (SIZE_T I = 0; I < Data.size(); ++I)
		{
			if (Predicate(Data[I]))
			{
				return (int32)I;
			}
		}
		return INDEX_NONE;
	}
	template <typename PredicateType>
	int32 FindLastByPredicate(PredicateType Predicate) const
	{
		for (int32 I = Num() - 1; I >= 0; --I)
		{
			if (Predicate(Data[(SIZE_T)I]))
			{
				return I;
			}
		}
		return INDEX_NONE;
	}
	template <typename KeyType>
	InElementType* FindByKey(const KeyType& Key)
	{
		const int32 Index = IndexOfByKey(Key);
		// The pointer refers into the storage, so adding or removing elements can invalidate it.
		return Index == INDEX_NONE ? nullptr : &Data[(SIZE_T)Index];
	}
	template <typename KeyType>
	const InElementType* FindByKey(const KeyType& Key) const
	{
		const int32 Index = IndexOfByKey(Key);
		return Index == INDEX_NONE ? nullptr : &Data[(SIZE_T)Index];
	}
	template <typename PredicateType>
	InElementType* FindByPredicate(PredicateType Predicate)
	{
		const int32 Index = IndexOfByPredicate(Predicate);
		return Index == INDEX_NONE ? nullptr : &Data[(SIZE_T)Index];
	}
	template <typename PredicateType>
	const InElementType* FindByPredicate(PredicateType Predicate) const
	{
		const int32 Index = IndexOfByPredicate(Predicate);
		return Index == INDEX_NONE ? nullptr : &Data[(SIZE_T)Index];
	}
	// Returns copies in their original order; this array is left unchanged.
	template <typename PredicateType>
	TArray FilterByPredicate(PredicateType Predicate) const
	{
		TArray Result;
		for (const InElementType& Item : Data)
		{
			if (Predicate(Item))
			{
				Result.Add(Item);
			}
		}
		return Result;
	}
	template <typename KeyType>
	bool Contains(const KeyType& Item) const
	{
		return IndexOfByKey(Item) != INDEX_NONE;
	}
	template <typename PredicateType>
	bool ContainsByPredicate(PredicateType Predicate) const
	{
		return IndexOfByPredicate(Predicate) != INDEX_NONE;
	}

	// Ordering. Sort is not stable, StableSort keeps equal elements in their order.
	void Sort()
	{
		std::sort(Data.begin(), Data.end(), [](const InElementType& A, const InElementType& B)
				  { return A < B; });
	}
	// Predicate(A, B) must say whether A comes strictly before B. A test such as <= breaks
	// std::sort's requirement, as equal elements would each claim to come first. In an array of
	// pointers it receives the pointers themselves.
	template <typename PredicateType>
	void Sort(PredicateType Predicate)
	{
		std::sort(Data.begin(), Data.end(), [&](const InElementType& A, const InElementType& B)
				  { return (bool)Predicate(A, B); });
	}
	void StableSort()
	{
		std::stable_sort(Data.begin(), Data.end(), [](const InElementType& A, const InElementType& B)
						 { return A < B; });
	}
	template <typename PredicateType>
	void StableSort(PredicateType Predicate)
	{
		std::stable_sort(Data.begin(), Data.end(), [&](const InElementType& A, const InElementType& B)
						 { return (bool)Predicate(A, B); });
	}
	// An invalid index makes this a silent no-op, without a check.
	void Swap(int32 A, int32 B)
	{
		if (IsValidIndex(A) && IsValidIndex(B))
		{
			std::swap(Data[(SIZE_T)A], Data[(SIZE_T)B]);
		}
	}

	// Equal means the same length and equal elements in the same order.
	bool operator==(const TArray& Other) const { return Data == Other.Data; }
	bool operator!=(const TArray& Other) const { return !(Data == Other.Data); }

	// Iteration
	iterator begin() { return Data.begin(); }
	iterator end() { return Data.end(); }
	const_iterator begin() const { return Data.begin(); }
	const_iterator end() const { return Data.end(); }

	// Gives direct access to the vector for standard algorithms; changes made through it show up
	// here at once.
	StorageType& GetStorage() { return Data; }
	const StorageType& GetStorage() const { return Data; }

private:
	// Num() and Max() are read from it, so there is no separate count to keep in step.
	StorageType Data;
};

template <typename T>
FORCEINLINE int32 GetNum(const TArray<T>& Array)
{
	return Array.Num();
}

// An alias for the owning array, so passing one by value copies its elements.
template <typename T>
using TArrayView = TArray<T>;
