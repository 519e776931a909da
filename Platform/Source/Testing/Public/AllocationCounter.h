#pragma once

#include "CoreTypes.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every C++ heap allocation of the program, so a test can assert that a warm path
// allocates nothing. Header-only because the replacement operators must live in exactly one
// translation unit of each program: that file expands TALMER_DEFINE_ALLOCATION_COUNTER() once.
class FAllocationCounter
{
public:
	static FAllocationCounter& Get();

	int64 GetAllocations() const
	{
		return Allocations.load();
	}

	void CountAllocation()
	{
		++Allocations;
	}

	// The allocations made since the scope began.
	class FScope
	{
	public:
		FScope()
			: Start(FAllocationCounter::Get().GetAllocations())
		{
		}

		int64 GetAllocations() const
		{
			return FAllocationCounter::Get().GetAllocations() - Start;
		}

	private:
		int64 Start;
	};

private:
	constexpr FAllocationCounter() = default;

	std::atomic<int64> Allocations{0};

	static FAllocationCounter Instance;
};

// Constant-initialised: operator new may run before any dynamic initialiser has.
inline constinit FAllocationCounter FAllocationCounter::Instance;

inline FAllocationCounter& FAllocationCounter::Get()
{
	return Instance;
}

#define TALMER_DEFINE_ALLOCATION_COUNTER()                  \
	void* operator new(std::size_t Size)                    \
	{                                                       \
		FAllocationCounter::Get().CountAllocation();        \
		if (void* Ptr = std::malloc(Size ? Size : 1))       \
		{                                                   \
			return Ptr;                                     \
		}                                                   \
		throw std::bad_alloc();                             \
	}                                                       \
	void* operator new[](std::size_t Size)                  \
	{                                                       \
		return ::operator new(Size);                        \
	}                                                       \
	void operator delete(void* Ptr) noexcept                \
	{                                                       \
		std::free(Ptr);                                     \
	}                                                       \
	void operator delete[](void* Ptr) noexcept              \
	{                                                       \
		std::free(Ptr);                                     \
	}                                                       \
	void operator delete(void* Ptr, std::size_t) noexcept   \
	{                                                       \
		std::free(Ptr);                                     \
	}                                                       \
	void operator delete[](void* Ptr, std::size_t) noexcept \
	{                                                       \
		std::free(Ptr);                                     \
	}
