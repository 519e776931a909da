// The hash table behind the object system's indexes (names, live objects, outers' inners): open
// addressing with linear probing in one flat array, so a lookup, an insertion and a removal each
// touch one or two cache lines whatever the table holds. Node-based tables cost a cache miss per
// node on the way to an entry, and a process that frees a hundred thousand objects at once (a
// teardown of many game instances) spends most of its time in those misses. Removal shifts the
// entries after the freed slot back, so there are no tombstones and probes stay short under churn.

#pragma once

#include "CoreTypes.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace TalmerObjects
{
	// Spreads every bit of a key over the low bits the table masks with (pointers are aligned and
	// name numbers sit in the high half, so neither may be used as it stands).
	inline uint64 MixHash(uint64 Value)
	{
		Value ^= Value >> 33;
		Value *= 0xff51afd7ed558ccdull;
		Value ^= Value >> 33;
		Value *= 0xc4ceb9fe1a85ec53ull;
		Value ^= Value >> 33;
		return Value;
	}

	// Asks for the cache line at Address without waiting for it; never faults, whatever Address
	// holds, and reads nothing the program sees. Written out on x86-64 because the compiler drops
	// its own prefetch builtin from some of the collector's loops.
	inline void PrefetchLine(const void* Address)
	{
#if defined(__x86_64__)
		asm volatile("prefetcht0 (%0)"
					 :
					 : "r"(Address));
#else
		__builtin_prefetch(Address);
#endif
	}

	// A list of objects that holds one without the heap: most names and most outers have a single
	// object, and a teardown that frees a list per object pays a cache miss per list.
	template <typename ElementType>
	class TInlineList
	{
	public:
		size_t size() const { return Heap.empty() ? (Inline ? 1 : 0) : Heap.size(); }
		bool empty() const { return size() == 0; }
		ElementType* begin() { return Heap.empty() ? &Inline : Heap.data(); }
		ElementType* end() { return begin() + size(); }
		const ElementType* begin() const { return const_cast<TInlineList*>(this)->begin(); }
		const ElementType* end() const { return const_cast<TInlineList*>(this)->end(); }
		ElementType& operator[](size_t Index) { return begin()[Index]; }
		ElementType& back() { return begin()[size() - 1]; }

		// Elements are never null: a null inline element is the empty list.
		void push_back(ElementType Element)
		{
			if (!Heap.empty())
			{
				Heap.push_back(Element);
			}
			else if (!Inline)
			{
				Inline = Element;
			}
			else
			{
				Heap.push_back(Inline);
				Heap.push_back(Element);
				Inline = ElementType();
			}
		}
		void pop_back()
		{
			if (Heap.empty())
			{
				Inline = ElementType();
				return;
			}
			Heap.pop_back();
			if (Heap.size() == 1)
			{
				Inline = Heap[0];
				Heap.clear();
			}
		}

	private:
		ElementType Inline = ElementType();
		std::vector<ElementType> Heap;
	};

	template <typename KeyType, typename ValueType, typename HashType>
	class TFlatTable
	{
	public:
		ValueType* Find(const KeyType& Key)
		{
			const size_t Slot = FindSlot(Key);
			return Slot == NotFound ? nullptr : &Slots[Slot].Value;
		}
		const ValueType* Find(const KeyType& Key) const { return const_cast<TFlatTable*>(this)->Find(Key); }

		// The entry for Key, made with a default value when there was none.
		ValueType& FindOrAdd(const KeyType& Key)
		{
			if ((Count + 1) * 4 > Slots.size() * 3)
			{
				Grow();
			}
			const uint64 Hash = HashOf(Key);
			for (size_t Slot = (size_t)Hash & Mask;; Slot = (Slot + 1) & Mask)
			{
				FSlot& Entry = Slots[Slot];
				if (Entry.Hash == 0)
				{
					Entry.Hash = Hash;
					Entry.Key = Key;
					Entry.Value = ValueType();
					++Count;
					return Entry.Value;
				}
				if (Entry.Hash == Hash && Entry.Key == Key)
				{
					return Entry.Value;
				}
			}
		}

		bool Remove(const KeyType& Key)
		{
			size_t Hole = FindSlot(Key);
			if (Hole == NotFound)
			{
				return false;
			}
			// Each entry after the hole moves into it unless it already sits between its home
			// slot and the hole (moving it would put it before its home, where no probe looks).
			for (size_t Next = (Hole + 1) & Mask; Slots[Next].Hash != 0; Next = (Next + 1) & Mask)
			{
				const size_t Home = (size_t)Slots[Next].Hash & Mask;
				const bool bHomeAfterHole = Hole <= Next ? (Home > Hole && Home <= Next) : (Home > Hole || Home <= Next);
				if (!bHomeAfterHole)
				{
					Slots[Hole] = std::move(Slots[Next]);
					Hole = Next;
				}
			}
			Slots[Hole].Hash = 0;
			Slots[Hole].Key = KeyType();
			Slots[Hole].Value = ValueType();
			--Count;
			return true;
		}

		// Starts the read of the line Find(Key) looks at first, for a caller with other work to do
		// before the lookup.
		void Prefetch(const KeyType& Key) const { PrefetchHashed(HashOf(Key)); }

		// The same in two steps for a caller that keeps the key's hash between them (it stays right
		// while the table grows), so the lookup does not work it out again.
		static uint64 HashOf(const KeyType& Key) { return (uint64)HashType()(Key) | (1ull << 63); }
		// A slot is not a whole number of lines, so one may end on the line after the one it starts
		// on, and a probe often goes on to the next slot: both lines the two slots lie on are asked for.
		void PrefetchHashed(uint64 Hash) const
		{
			const FSlot* Home = Slots.data() + ((size_t)Hash & Mask);
			PrefetchLine(Home);
			PrefetchLine(reinterpret_cast<const uint8*>(Home) + 2 * sizeof(FSlot) - 1);
		}
		const ValueType* FindHashed(const KeyType& Key, uint64 Hash) const
		{
			const size_t Slot = FindSlot(Key, Hash);
			return Slot == NotFound ? nullptr : &Slots[Slot].Value;
		}

		size_t Num() const { return Count; }

	private:
		struct FSlot
		{
			// 0 marks a free slot; a used one always has its top bit set.
			uint64 Hash = 0;
			KeyType Key = KeyType();
			ValueType Value = ValueType();
		};
		static constexpr size_t NotFound = ~(size_t)0;

		size_t FindSlot(const KeyType& Key) const { return FindSlot(Key, HashOf(Key)); }
		size_t FindSlot(const KeyType& Key, uint64 Hash) const
		{
			if (Count == 0)
			{
				return NotFound;
			}
			for (size_t Slot = (size_t)Hash & Mask;; Slot = (Slot + 1) & Mask)
			{
				const FSlot& Entry = Slots[Slot];
				if (Entry.Hash == 0)
				{
					return NotFound;
				}
				if (Entry.Hash == Hash && Entry.Key == Key)
				{
					return Slot;
				}
			}
		}

		void Grow()
		{
			std::vector<FSlot> Old = std::move(Slots);
			Slots.clear();
			Slots.resize(Old.empty() ? 64 : Old.size() * 2);
			Mask = Slots.size() - 1;
			for (FSlot& Entry : Old)
			{
				if (Entry.Hash != 0)
				{
					size_t Slot = (size_t)Entry.Hash & Mask;
					while (Slots[Slot].Hash != 0)
					{
						Slot = (Slot + 1) & Mask;
					}
					Slots[Slot] = std::move(Entry);
				}
			}
		}

		std::vector<FSlot> Slots;
		size_t Count = 0;
		size_t Mask = 0;
	};
}
