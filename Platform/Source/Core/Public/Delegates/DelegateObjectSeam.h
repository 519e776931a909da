#pragma once

#include "CoreTypes.h"

// Delegates hold UObjects weakly, but Core cannot see the object system. CoreUObject fills in
// the two hooks below when it starts; until then every bound object counts as alive and a
// reference is just its address.
class UObject;

// Enough to recognise an object again after its slot was reused: the address alone is not.
struct FDelegateObjectRef
{
	const UObject* Object = nullptr;
	int32 Index = INDEX_NONE;
	int32 Serial = 0;
};

// Answers whether the object a reference was made from still exists (same slot, same serial,
// not yet destroyed). Must accept a reference whose object has been freed.
extern bool (*GIsDelegateObjectAlive)(const FDelegateObjectRef& Ref);

// Makes a reference for a live object; called once when a delegate is bound.
extern FDelegateObjectRef (*GMakeDelegateObjectRef)(const UObject* Object);

namespace DelegateObjectSeam
{
	inline FDelegateObjectRef MakeRef(const UObject* Object)
	{
		if (Object == nullptr)
		{
			return FDelegateObjectRef();
		}
		if (GMakeDelegateObjectRef != nullptr)
		{
			return GMakeDelegateObjectRef(Object);
		}
		FDelegateObjectRef Ref;
		Ref.Object = Object;
		return Ref;
	}

	inline bool IsAlive(const FDelegateObjectRef& Ref)
	{
		if (Ref.Object == nullptr)
		{
			return false;
		}
		return GIsDelegateObjectAlive == nullptr || GIsDelegateObjectAlive(Ref);
	}

	// The object if it is still alive, else null; never hands out a dangling pointer.
	inline UObject* Resolve(const FDelegateObjectRef& Ref)
	{
		return IsAlive(Ref) ? const_cast<UObject*>(Ref.Object) : nullptr;
	}
}
