/*
 * Lets code refer to an object without keeping it alive, by storing a slot index and serial number
 * in place of an address. The typed template wraps the untyped struct and converts at its edges:
 * going in, a pointer becomes a UObject pointer, and coming out, the resolved object is cast back
 * to T. Resolving happens on each Get, so the answer can change from a pointer to null between two
 * calls, while equality and hashing between weak pointers use the stored numbers alone.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectPtr.h"

#include <type_traits>

class UObject;

// An object's slot in the object array plus that slot's serial number when the pointer was made.
// A slot reused by a new object gets a new serial, so the pointer never resolves to it.
struct FWeakObjectPtr
{
	FWeakObjectPtr() = default;
	FWeakObjectPtr(std::nullptr_t) {}
	FWeakObjectPtr(const UObject* Object) { *this = Object; }
	FWeakObjectPtr& operator=(const UObject* Object);

	// Null once the object is collected or marked as garbage (unless bEvenIfPendingKill).
	UObject* Get(bool bEvenIfPendingKill = false) const;
	bool IsValid(bool bEvenIfPendingKill = false) const { return Get(bEvenIfPendingKill) != nullptr; }
	// Was set to an object that is gone now.
	bool IsStale(bool bIncludingIfPendingKill = true) const;
	// False for a stale pointer: Get returns null there, but the old index is still stored.
	bool IsExplicitlyNull() const { return ObjectIndex == INDEX_NONE; }
	void Reset()
	{
		ObjectIndex = INDEX_NONE;
		ObjectSerialNumber = 0;
	}
	// The object itself is not looked up, so two pointers to the same object stay equal after it
	// is gone.
	bool operator==(const FWeakObjectPtr& Other) const { return ObjectIndex == Other.ObjectIndex && ObjectSerialNumber == Other.ObjectSerialNumber; }
	bool operator!=(const FWeakObjectPtr& Other) const { return !(*this == Other); }

	int32 ObjectIndex = INDEX_NONE;
	int32 ObjectSerialNumber = 0;
};

FORCEINLINE uint32 GetTypeHash(const FWeakObjectPtr& P)
{
	// Built from the stored numbers, so a key keeps its hash when its object dies. Index 5 with
	// serial 0 gives 5, and with serial 1 gives 5 ^ 2654435761 = 2654435764.
	return (uint32)P.ObjectIndex ^ ((uint32)P.ObjectSerialNumber * 2654435761u);
}

template <typename T>
class TWeakObjectPtr
{
public:
	TWeakObjectPtr() = default;
	TWeakObjectPtr(std::nullptr_t) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakObjectPtr(U* Object)
		: Weak(AsObject(Object))
	{
	}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakObjectPtr(const TObjectPtr<U>& Object)
		: Weak(AsObject(Object.Get()))
	{
	}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakObjectPtr(const TWeakObjectPtr<U>& Other)
		: Weak(Other.GetWeak())
	{
	}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TWeakObjectPtr& operator=(U* Object)
	{
		Weak = AsObject(Object);
		return *this;
	}
	TWeakObjectPtr& operator=(std::nullptr_t)
	{
		Weak.Reset();
		return *this;
	}

	T* Get(bool bEvenIfPendingKill = false) const { return FromObject(Weak.Get(bEvenIfPendingKill)); }
	bool IsValid(bool bEvenIfPendingKill = false) const { return Weak.IsValid(bEvenIfPendingKill); }
	bool IsStale(bool bIncludingIfPendingKill = true) const { return Weak.IsStale(bIncludingIfPendingKill); }
	bool IsExplicitlyNull() const { return Weak.IsExplicitlyNull(); }
	void Reset() { Weak.Reset(); }
	T* operator->() const { return Get(); }
	T& operator*() const { return *Get(); }
	explicit operator bool() const { return IsValid(); }
	const FWeakObjectPtr& GetWeak() const { return Weak; }

	template <typename U>
	bool operator==(const TWeakObjectPtr<U>& Other) const
	{
		return Weak == Other.GetWeak();
	}
	template <typename U>
	bool operator!=(const TWeakObjectPtr<U>& Other) const
	{
		return !(Weak == Other.GetWeak());
	}
	template <typename U>
	bool operator==(const U* Other) const
	{
		return Get() == Other;
	}
	// A stale pointer equals nullptr here, yet differs from a default-constructed weak pointer,
	// whose index is INDEX_NONE.
	bool operator==(std::nullptr_t) const { return !IsValid(); }
	bool operator!=(std::nullptr_t) const { return IsValid(); }

private:
	template <typename U>
	static const UObject* AsObject(U* Object)
	{
		// Types not derived from UObject, such as interfaces, need the dynamic_cast, so they must
		// be polymorphic. If the object behind one is not a UObject, the result is null.
		if constexpr (std::is_convertible_v<U*, const UObject*>)
		{
			return Object;
		}
		else
		{
			return Object ? dynamic_cast<const UObject*>(Object) : nullptr;
		}
	}
	static T* FromObject(UObject* Object)
	{
		if constexpr (std::is_convertible_v<T*, const UObject*>)
		{
			return static_cast<T*>(Object);
		}
		else
		{
			return Object ? dynamic_cast<T*>(Object) : nullptr;
		}
	}

	FWeakObjectPtr Weak;
};

template <typename T>
FORCEINLINE uint32 GetTypeHash(const TWeakObjectPtr<T>& P)
{
	return GetTypeHash(P.GetWeak());
}

template <typename T>
FORCEINLINE TWeakObjectPtr<T> MakeWeakObjectPtr(T* Object)
{
	return TWeakObjectPtr<T>(Object);
}
