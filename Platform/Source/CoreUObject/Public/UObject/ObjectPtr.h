/*
 * Holds one raw pointer and converts freely to and from T*, so comparison and hashing go by
 * address, and nothing in the class itself owns the object or notices its deletion.
 */
#pragma once

#include "CoreMinimal.h"

#include <type_traits>

class UObject;

// A plain object pointer with the engine's name; same layout as T*, so reflection treats a
// TObjectPtr<T> member exactly like a T* member.
template <typename T>
class TObjectPtr
{
public:
	TObjectPtr() = default;
	TObjectPtr(std::nullptr_t) {}
	TObjectPtr(T* In)
		: Ptr(In) {}
	// Takes part only where U* converts to T*, so derived to base works and base to derived needs
	// an explicit cast.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TObjectPtr(const TObjectPtr<U>& Other)
		: Ptr(Other.Get())
	{
	}
	TObjectPtr& operator=(T* In)
	{
		Ptr = In;
		return *this;
	}
	TObjectPtr& operator=(std::nullptr_t)
	{
		Ptr = nullptr;
		return *this;
	}

	T* Get() const { return Ptr; }
	operator T*() const { return Ptr; }
	T* operator->() const { return Ptr; }
	// No null check, here or in operator->; test the pointer first.
	T& operator*() const { return *Ptr; }
	explicit operator bool() const { return Ptr != nullptr; }
	bool operator!() const { return Ptr == nullptr; }
	template <typename U>
	bool operator==(const TObjectPtr<U>& Other) const
	{
		return Ptr == Other.Get();
	}
	template <typename U>
	bool operator==(U* Other) const
	{
		return Ptr == Other;
	}
	bool operator==(std::nullptr_t) const { return Ptr == nullptr; }

private:
	T* Ptr = nullptr;
};

// Hashes the address, not the object's contents.
template <typename T>
FORCEINLINE uint32 GetTypeHash(const TObjectPtr<T>& P)
{
	return GetTypeHash((const void*)P.Get());
}

template <typename T>
FORCEINLINE TObjectPtr<T> MakeObjectPtr(T* In)
{
	return TObjectPtr<T>(In);
}
