/*
 * Holds a raw UClass pointer that is either null or a class compatible with T. Raw pointers are
 * filtered at run time by Accept, while conversion from TSubclassOf<U> is settled at compile time
 * by U* converting to T*.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

#include <type_traits>

// A class that is T or derives from it. Assigning any other class leaves it null.
template <typename T>
class TSubclassOf
{
public:
	TSubclassOf() = default;
	TSubclassOf(std::nullptr_t) {}
	TSubclassOf(UClass* From)
		: Class(Accept(From)) {}
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSubclassOf(const TSubclassOf<U>& Other)
		: Class(Other.Get())
	{
	}
	TSubclassOf& operator=(UClass* From)
	{
		// A rejected class overwrites the earlier value with null rather than leaving it in place.
		Class = Accept(From);
		return *this;
	}

	UClass* Get() const { return Class; }
	operator UClass*() const { return Class; }
	// Here and in operator*, the caller must have ruled out null first.
	UClass* operator->() const { return Class; }
	UClass& operator*() const { return *Class; }
	explicit operator bool() const { return Class != nullptr; }
	T* GetDefaultObject() const { return Class ? static_cast<T*>(Class->GetDefaultObject()) : nullptr; }
	bool operator==(const TSubclassOf& Other) const { return Class == Other.Class; }
	bool operator==(const UClass* Other) const { return Class == Other; }
	bool operator==(std::nullptr_t) const { return Class == nullptr; }

private:
	static UClass* Accept(UClass* From) { return (From && From->IsChildOf(T::StaticClass())) ? From : nullptr; }

	UClass* Class = nullptr;
};

template <typename T>
FORCEINLINE uint32 GetTypeHash(const TSubclassOf<T>& S)
{
	// Hashes the pointer itself, matching operator==, which compares class identity.
	return GetTypeHash((const void*)S.Get());
}
