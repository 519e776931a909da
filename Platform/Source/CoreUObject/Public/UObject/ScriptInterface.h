/*
 * Pairs an object with a pointer to one of its native interfaces, and TScriptInterface fills both
 * from whichever of the two it is given. Identity and the bool test follow the object alone.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include <type_traits>

// An object together with its native interface pointer. The interface pointer is null when the
// object implements the interface only in script; Execute_ functions still work on GetObject().
class FScriptInterface
{
public:
	FScriptInterface() = default;
	FScriptInterface(UObject* InObject, void* InInterface)
		: ObjectPointer(InObject), InterfacePointer(InInterface) {}

	UObject* GetObject() const { return ObjectPointer; }
	// Without an object the answer is null, even if an interface pointer is still stored.
	void* GetInterface() const { return ObjectPointer ? InterfacePointer : nullptr; }
	// Leaves InterfacePointer as it was, so a caller changing the object must call SetInterface as
	// well.
	void SetObject(UObject* InObject) { ObjectPointer = InObject; }
	void SetInterface(void* InInterface) { InterfacePointer = InInterface; }
	bool operator==(const FScriptInterface& Other) const { return ObjectPointer == Other.ObjectPointer; }

protected:
	UObject* ObjectPointer = nullptr;
	void* InterfacePointer = nullptr;
};

template <typename InterfaceType>
class TScriptInterface : public FScriptInterface
{
public:
	TScriptInterface() = default;
	TScriptInterface(std::nullptr_t) {}
	template <typename U>
	TScriptInterface(U* Source)
	{
		*this = Source;
	}
	template <typename U>
	TScriptInterface& operator=(U* Source)
	{
		// The static type of Source decides which half is already known. The other half comes from
		// dynamic_cast and is null when the instance does not have it.
		if constexpr (std::is_convertible_v<U*, UObject*>)
		{
			ObjectPointer = Source;
			InterfacePointer = Source ? dynamic_cast<InterfaceType*>(Source) : nullptr;
		}
		else
		{
			InterfacePointer = Source ? static_cast<InterfaceType*>(Source) : nullptr;
			ObjectPointer = Source ? dynamic_cast<UObject*>(Source) : nullptr;
		}
		return *this;
	}
	TScriptInterface& operator=(std::nullptr_t)
	{
		ObjectPointer = nullptr;
		InterfacePointer = nullptr;
		return *this;
	}

	InterfaceType* GetInterface() const { return static_cast<InterfaceType*>(FScriptInterface::GetInterface()); }
	InterfaceType* operator->() const { return GetInterface(); }
	InterfaceType& operator*() const { return *GetInterface(); }
	// Can be true while GetInterface() is null, so check GetInterface() before using operator-> or
	// operator*.
	explicit operator bool() const { return ObjectPointer != nullptr; }
	bool operator==(std::nullptr_t) const { return ObjectPointer == nullptr; }
};
