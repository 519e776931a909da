/*
 * Replaces the program's global operator new and delete, once the macro at the end is expanded,
 * with versions that count each request and then use the C heap. The new operators go through
 * Allocate or AllocateNoThrow, which raise one atomic total, and the delete operators go through
 * Release, which leaves it alone. A test opens an FScope, runs the code under test and reads how
 * far the total has risen. The total belongs to the whole process, so allocations made by other
 * threads during a scope are included. Direct calls to malloc are not counted, and without the
 * macro the total stays at zero.
 */
#pragma once

#include "CoreTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// Counts every C++ heap allocation of the program, so a test can assert that a warm path
// allocates nothing. Header-only because the replacement operators must live in exactly one
// translation unit of each program: that file expands TALMER_DEFINE_ALLOCATION_COUNTER() once.
class FAllocationCounter
{
public:
	static FAllocationCounter& Get();

	// The running total since the program started. It never goes down when memory is released, so
	// it measures requests and not memory in use.
	int64 GetAllocations() const
	{
		return Allocations.load();
	}

	// Called from inside operator new, so it must not allocate: that would lead straight back here
	// without end. The increment is atomic, so threads allocating at the same moment do not lose
	// counts.
	void CountAllocation()
	{
		++Allocations;
	}

	// The allocations made since the scope began.
	class FScope
	{
	public:
		// Remembers the total instead of resetting it, so scopes can nest or overlap without
		// disturbing one another.
		FScope()
			: Start(FAllocationCounter::Get().GetAllocations())
		{
		}

		// Can be read repeatedly while the scope lives. If the total was 120 at the start and is
		// 123 now, the answer is 3; an inner scope begun at 122 answers 1 at the same moment.
		int64 GetAllocations() const
		{
			return FAllocationCounter::Get().GetAllocations() - Start;
		}

	private:
		int64 Start;
	};

private:
	// It must be constexpr for the constinit definition of Instance below to compile, and it is
	// private so that no second counter can be made outside the class.
	constexpr FAllocationCounter() = default;

	// Starts from a constant, which the constant initialisation of Instance depends on.
	std::atomic<int64> Allocations{0};

	// Only declared here, because the class is still incomplete at this point. The definition
	// below is inline, so all source files that include the header share one object: a scope in a
	// test file sees what operator new counted from another file.
	static FAllocationCounter Instance;
};

// Constant-initialised: operator new may run before any dynamic initialiser has.
inline constinit FAllocationCounter FAllocationCounter::Instance;

// Returns an object that is ready before any code runs, so a call does no set-up and can be made
// from the very first allocation.
inline FAllocationCounter& FAllocationCounter::Get()
{
	return Instance;
}

namespace TalmerAllocationCounter
{
	// Every replacement allocates with malloc or aligned_alloc and releases with free, and all of
	// them are replaced together: a form left to the library would hand out memory its own
	// deallocator expects back, and a sanitizer rightly reports that pairing as a mismatch.
	// They stay out of line so the compiler never sees malloc met by a delete expression (or
	// operator new met by free) inside one caller, which is the only place it could mistake the
	// consistent pairing for a mismatched one.
	[[gnu::noinline]] inline void* Allocate(std::size_t Size, std::size_t Alignment)
	{
		// Counted once per request, before the loop. Retries after a new-handler add nothing,
		// while a request that ends in bad_alloc is still included.
		FAllocationCounter::Get().CountAllocation();
		// Operator new must return a non-null pointer even for zero bytes, but malloc(0) may
		// return null, which the loop below would take for exhausted memory.
		Size = Size ? Size : 1;
		// Tries, lets the new-handler act, and tries again. The loop ends only by returning memory
		// or by an exception, unless the handler ends the program.
		for (;;)
		{
			void* Ptr = nullptr;
			// Memory from malloc already suits any alignment up to that of max_align_t, and the
			// plain forms, which pass 0, land here too. A larger alignment takes the next branch,
			// where the size is rounded up: 100 bytes at alignment 64 become (100 + 63) / 64 * 64
			// = 128.
			if (Alignment <= alignof(std::max_align_t))
			{
				Ptr = std::malloc(Size);
			}
			else if (Size <= SIZE_MAX - Alignment)
			{
				// aligned_alloc wants a size that is a multiple of the alignment.
				Ptr = std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
			}
			else
			{
				// Here the rounding could wrap past SIZE_MAX and ask for a tiny block instead of a
				// huge one. The handler is not tried, since freeing memory cannot make such a size
				// fit.
				throw std::bad_alloc();
			}
			if (Ptr)
			{
				return Ptr;
			}
			// Fetched anew on each round, because a handler may install another one or remove
			// itself. Once none is installed, the failure is reported as bad_alloc.
			std::new_handler Handler = std::get_new_handler();
			if (!Handler)
			{
				throw std::bad_alloc();
			}
			// A handler that returns is expected to have made memory available or changed the
			// installed handler, since the loop then simply tries again. An exception it throws
			// leaves through Allocate to the caller.
			Handler();
		}
	}

	// Goes through Allocate, so the nothrow forms share its counting, its treatment of zero sizes
	// and its handler loop, and differ only in how failure is reported.
	[[gnu::noinline]] inline void* AllocateNoThrow(std::size_t Size, std::size_t Alignment) noexcept
	{
		// The function is noexcept, so an exception getting out would end the program. Catching
		// everything covers what a new-handler throws as well as bad_alloc.
		try
		{
			return Allocate(Size, Alignment);
		}
		catch (...)
		{
			return nullptr;
		}
	}

	// One function serves all the delete forms, because free takes memory from both malloc and
	// aligned_alloc and needs neither size nor alignment. That is why the operators in the macro
	// ignore those arguments. A change of allocator in Allocate must be matched here.
	[[gnu::noinline]] inline void Release(void* Ptr) noexcept
	{
		// Deleting a null pointer is allowed, and free does nothing with null, so no check is
		// needed.
		std::free(Ptr);
	}
} // namespace TalmerAllocationCounter

// Expanded once per program. Covers every replaceable form: plain, array, nothrow, aligned,
// sized and their combinations, so no allocation of the program bypasses the count or meets a
// deallocator of another family.
#define TALMER_DEFINE_ALLOCATION_COUNTER()                                                             \
	void* operator new(std::size_t Size)                                                               \
	{                                                                                                  \
		return TalmerAllocationCounter::Allocate(Size, 0);                                             \
	}                                                                                                  \
	void* operator new[](std::size_t Size)                                                             \
	{                                                                                                  \
		return TalmerAllocationCounter::Allocate(Size, 0);                                             \
	}                                                                                                  \
	void* operator new(std::size_t Size, const std::nothrow_t&) noexcept                               \
	{                                                                                                  \
		return TalmerAllocationCounter::AllocateNoThrow(Size, 0);                                      \
	}                                                                                                  \
	void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept                             \
	{                                                                                                  \
		return TalmerAllocationCounter::AllocateNoThrow(Size, 0);                                      \
	}                                                                                                  \
	void* operator new(std::size_t Size, std::align_val_t Alignment)                                   \
	{                                                                                                  \
		return TalmerAllocationCounter::Allocate(Size, static_cast<std::size_t>(Alignment));           \
	}                                                                                                  \
	void* operator new[](std::size_t Size, std::align_val_t Alignment)                                 \
	{                                                                                                  \
		return TalmerAllocationCounter::Allocate(Size, static_cast<std::size_t>(Alignment));           \
	}                                                                                                  \
	void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept   \
	{                                                                                                  \
		return TalmerAllocationCounter::AllocateNoThrow(Size, static_cast<std::size_t>(Alignment));    \
	}                                                                                                  \
	void* operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept \
	{                                                                                                  \
		return TalmerAllocationCounter::AllocateNoThrow(Size, static_cast<std::size_t>(Alignment));    \
	}                                                                                                  \
	void operator delete(void* Ptr) noexcept                                                           \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}                                                                                                  \
	void operator delete[](void* Ptr) noexcept                                                         \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}                                                                                                  \
	void operator delete(void* Ptr, std::size_t) noexcept                                              \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}                                                                                                  \
	void operator delete[](void* Ptr, std::size_t) noexcept                                            \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}                                                                                                  \
	void operator delete(void* Ptr, const std::nothrow_t&) noexcept                                    \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}                                                                                                  \
	void operator delete[](void* Ptr, const std::nothrow_t&) noexcept                                  \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}                                                                                                  \
	void operator delete(void* Ptr, std::align_val_t) noexcept                                         \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}                                                                                                  \
	void operator delete[](void* Ptr, std::align_val_t) noexcept                                       \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}                                                                                                  \
	void operator delete(void* Ptr, std::size_t, std::align_val_t) noexcept                            \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}                                                                                                  \
	void operator delete[](void* Ptr, std::size_t, std::align_val_t) noexcept                          \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}                                                                                                  \
	void operator delete(void* Ptr, std::align_val_t, const std::nothrow_t&) noexcept                  \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}                                                                                                  \
	void operator delete[](void* Ptr, std::align_val_t, const std::nothrow_t&) noexcept                \
	{                                                                                                  \
		TalmerAllocationCounter::Release(Ptr);                                                         \
	}
