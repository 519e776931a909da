/*
 * References objects and classes by path, so they can be named before they are loaded.
 * FSoftObjectPtr holds the path and a weak cache, and the typed wrappers pass what it resolves
 * through Checked, which turns an object of the wrong type into null. Get only looks in memory,
 * while LoadSynchronous may load. Equality and hashing use the path alone, so they give the same
 * answer whether or not the target is loaded.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtr.h"

#include <type_traits>

// A soft path plus a weak cache of the object it resolved to.
struct FSoftObjectPtr
{
	FSoftObjectPtr() = default;
	FSoftObjectPtr(const FSoftObjectPath& InPath)
		: Path(InPath) {}
	FSoftObjectPtr(const UObject* Object)
		: Path(Object), Cached(Object) {}

	// The object if it is in memory, else null. Never loads.
	UObject* Get() const;
	UObject* LoadSynchronous() const;
	const FSoftObjectPath& ToSoftObjectPath() const { return Path; }
	const FSoftObjectPath& GetUniqueID() const { return Path; }
	void SetPath(const FSoftObjectPath& InPath)
	{
		Path = InPath;
		// The cache belongs to the old path; left in place, it could still name the previous
		// object.
		Cached.Reset();
	}
	void Reset() { SetPath(FSoftObjectPath()); }
	bool IsNull() const { return Path.IsNull(); }
	bool operator==(const FSoftObjectPtr& Other) const { return Path == Other.Path; }

private:
	FSoftObjectPath Path;
	// Mutable so that the const lookups can update it. Being weak, it does not keep the object
	// alive.
	mutable FWeakObjectPtr Cached;
};

namespace TalmerSoftPtr
{
	// Checked passes its object on without a null test, so Object may be null here.
	bool IsObjectOfClass(const UObject* Object, const UClass* Class);
}

template <typename T>
class TSoftObjectPtr
{
public:
	TSoftObjectPtr() = default;
	TSoftObjectPtr(std::nullptr_t) {}
	TSoftObjectPtr(const FSoftObjectPath& Path)
		: Ptr(Path) {}
	TSoftObjectPtr(const T* Object)
		: Ptr(AsObject(Object)) {}
	TSoftObjectPtr(const TObjectPtr<T>& Object)
		: Ptr(AsObject(Object.Get())) {}
	// Copies only the path; the new pointer starts with an empty cache.
	template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
	TSoftObjectPtr(const TSoftObjectPtr<U>& Other)
		: Ptr(Other.ToSoftObjectPath())
	{
	}
	TSoftObjectPtr& operator=(const T* Object)
	{
		Ptr = FSoftObjectPtr(AsObject(Object));
		return *this;
	}
	TSoftObjectPtr& operator=(std::nullptr_t)
	{
		Ptr.Reset();
		return *this;
	}

	// The object if it is in memory and is a T, else null. Never loads.
	T* Get() const { return Checked(Ptr.Get()); }
	// Loads through the asset loader when needed; an object that is not a T gives null.
	T* LoadSynchronous() const { return Checked(Ptr.LoadSynchronous()); }
	bool IsNull() const { return Ptr.IsNull(); }
	// Names something that is not in memory (yet).
	bool IsPending() const { return !IsNull() && Get() == nullptr; }
	// Not the opposite of IsNull: a path whose target is not loaded has IsNull false, IsPending
	// true and IsValid false. A loaded object of the wrong type gives the same three answers,
	// because Get returns null for it.
	bool IsValid() const { return Get() != nullptr; }
	explicit operator bool() const { return IsValid(); }
	// Does not load, so it gives null while the target is pending.
	T* operator->() const { return Get(); }
	void Reset() { Ptr.Reset(); }
	FString ToString() const { return Ptr.ToSoftObjectPath().ToString(); }
	const FSoftObjectPath& ToSoftObjectPath() const { return Ptr.ToSoftObjectPath(); }
	const FSoftObjectPath& GetUniqueID() const { return Ptr.ToSoftObjectPath(); }
	FString GetAssetName() const { return Ptr.ToSoftObjectPath().GetAssetName(); }
	FString GetLongPackageName() const { return Ptr.ToSoftObjectPath().GetLongPackageName(); }
	bool operator==(const TSoftObjectPtr& Other) const { return Ptr == Other.Ptr; }
	bool operator!=(const TSoftObjectPtr& Other) const { return !(Ptr == Other.Ptr); }

private:
	static const UObject* AsObject(const T* Object)
	{
		// T may also be an interface type that does not derive from UObject. The object is then
		// found with dynamic_cast, and an instance that is not a UObject leaves the reference
		// null.
		if constexpr (std::is_convertible_v<const T*, const UObject*>)
		{
			return Object;
		}
		else
		{
			return Object ? dynamic_cast<const UObject*>(Object) : nullptr;
		}
	}
	static T* Checked(UObject* Object)
	{
		// UObject types are checked through reflection before the static_cast. Other types have no
		// usable StaticClass for this test, so dynamic_cast does both the check and the
		// conversion.
		if constexpr (std::is_convertible_v<T*, UObject*>)
		{
			return TalmerSoftPtr::IsObjectOfClass(Object, T::StaticClass()) ? static_cast<T*>(Object) : nullptr;
		}
		else
		{
			return Object ? dynamic_cast<T*>(Object) : nullptr;
		}
	}

	FSoftObjectPtr Ptr;
};

// Uses the path, so loading or unloading the target does not disturb its place in a map or set.
template <typename T>
FORCEINLINE uint32 GetTypeHash(const TSoftObjectPtr<T>& P)
{
	return GetTypeHash(P.ToSoftObjectPath());
}

// A soft reference to a class that must be T or derive from it.
template <typename T>
class TSoftClassPtr
{
public:
	TSoftClassPtr() = default;
	TSoftClassPtr(std::nullptr_t) {}
	TSoftClassPtr(const FSoftObjectPath& Path)
		: Ptr(Path) {}
	TSoftClassPtr(const UClass* Class)
		: Ptr(Class) {}
	TSoftClassPtr& operator=(const UClass* Class)
	{
		Ptr = FSoftObjectPtr(Class);
		return *this;
	}

	// Null both when the class is not in memory and when it does not derive from T.
	UClass* Get() const { return Checked(Ptr.Get()); }
	UClass* LoadSynchronous() const { return Checked(Ptr.LoadSynchronous()); }
	bool IsNull() const { return Ptr.IsNull(); }
	bool IsPending() const { return !IsNull() && Get() == nullptr; }
	bool IsValid() const { return Get() != nullptr; }
	explicit operator bool() const { return IsValid(); }
	void Reset() { Ptr.Reset(); }
	FString ToString() const { return Ptr.ToSoftObjectPath().ToString(); }
	const FSoftObjectPath& ToSoftObjectPath() const { return Ptr.ToSoftObjectPath(); }
	FString GetAssetName() const { return Ptr.ToSoftObjectPath().GetAssetName(); }
	FString GetLongPackageName() const { return Ptr.ToSoftObjectPath().GetLongPackageName(); }
	bool operator==(const TSoftClassPtr& Other) const { return Ptr == Other.Ptr; }
	bool operator!=(const TSoftClassPtr& Other) const { return !(Ptr == Other.Ptr); }

private:
	static UClass* Checked(UObject* Object)
	{
		// Two tests in order: the object must itself be a UClass before the cast is valid, and
		// only then can its ancestry be compared with T. A path to a data asset fails the first; a
		// class outside T's hierarchy fails the second.
		UClass* Class = (Object && Object->IsA(UClass::StaticClass())) ? static_cast<UClass*>(Object) : nullptr;
		return (Class && Class->IsChildOf(T::StaticClass())) ? Class : nullptr;
	}

	FSoftObjectPtr Ptr;
};

template <typename T>
FORCEINLINE uint32 GetTypeHash(const TSoftClassPtr<T>& P)
{
	return GetTypeHash(P.ToSoftObjectPath());
}
