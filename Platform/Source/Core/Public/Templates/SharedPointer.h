/*
 * Gives the standard smart pointers the engine's interface. TSharedPtr may be null, TSharedRef is
 * meant to hold an object, and TWeakPtr observes without keeping the object alive. They convert
 * into one another by passing the underlying std pointer through GetStd, so they share one
 * reference count. TSharedFromThis lets an object hand out such pointers to itself.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <memory>
#include <utility>

// Reference-counted pointers over the standard ones; the engine's names and null rules.
template <typename ObjectType>
class TSharedRef;
template <typename ObjectType>
class TWeakPtr;

template <typename ObjectType>
class TSharedPtr
{
public:
	TSharedPtr() = default;
	TSharedPtr(std::nullptr_t) {}
	// Takes ownership and starts a new count. Pass a given raw pointer to one owner only and copy
	// that owner afterwards; a second count would delete the object twice.
	explicit TSharedPtr(ObjectType* Raw)
		: Ptr(Raw) {}
	TSharedPtr(std::shared_ptr<ObjectType> In)
		: Ptr(std::move(In)) {}
	// Accepts pointers that convert implicitly, such as derived to base, and shares their count.
	// Going from base to derived needs StaticCastSharedPtr.
	template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
	TSharedPtr(const TSharedPtr<Other>& In)
		: Ptr(In.GetStd())
	{
	}
	template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
	TSharedPtr(const TSharedRef<Other>& In)
		: Ptr(In.GetStd())
	{
	}

	bool IsValid() const { return (bool)Ptr; }
	explicit operator bool() const { return (bool)Ptr; }
	ObjectType* Get() const { return Ptr.get(); }
	ObjectType* operator->() const { return Ptr.get(); }
	ObjectType& operator*() const { return *Ptr; }
	void Reset() { Ptr.reset(); }
	int32 GetSharedReferenceCount() const { return (int32)Ptr.use_count(); }
	// A default-constructed pointer has a count of 0, so it is not unique.
	bool IsUnique() const { return Ptr.use_count() == 1; }
	// Call this only on a non-null pointer, because TSharedRef does not test what it is given.
	// TSharedRef is only declared at this point, which is enough as the body is instantiated on
	// use.
	TSharedRef<ObjectType> ToSharedRef() const { return TSharedRef<ObjectType>(Ptr); }
	const std::shared_ptr<ObjectType>& GetStd() const { return Ptr; }

	template <typename Other>
	bool operator==(const TSharedPtr<Other>& B) const
	{
		// Compares addresses, not the contents of the objects.
		return Get() == B.Get();
	}
	bool operator==(std::nullptr_t) const { return !Ptr; }

private:
	std::shared_ptr<ObjectType> Ptr;
};

template <typename ObjectType>
class TSharedRef
{
public:
	explicit TSharedRef(std::shared_ptr<ObjectType> In)
		: Ptr(std::move(In)) {}
	template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
	TSharedRef(const TSharedRef<Other>& In)
		: Ptr(In.GetStd())
	{
	}

	ObjectType& Get() const { return *Ptr; }
	ObjectType* operator->() const { return Ptr.get(); }
	ObjectType& operator*() const { return *Ptr; }
	// Constant, resting on the rule that a reference is built from a non-null pointer; it performs
	// no test.
	bool IsValid() const { return true; }
	TSharedPtr<ObjectType> ToSharedPtr() const { return TSharedPtr<ObjectType>(Ptr); }
	int32 GetSharedReferenceCount() const { return (int32)Ptr.use_count(); }
	const std::shared_ptr<ObjectType>& GetStd() const { return Ptr; }

	template <typename Other>
	bool operator==(const TSharedRef<Other>& B) const
	{
		return Ptr.get() == B.GetStd().get();
	}

private:
	std::shared_ptr<ObjectType> Ptr;
};

template <typename ObjectType>
class TWeakPtr
{
public:
	TWeakPtr() = default;
	TWeakPtr(std::nullptr_t) {}
	template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
	TWeakPtr(const TSharedPtr<Other>& In)
		: Ptr(In.GetStd())
	{
	}
	template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
	TWeakPtr(const TSharedRef<Other>& In)
		: Ptr(In.GetStd())
	{
	}

	// lock() yields either an owner or null in one step. Pin and test the result rather than
	// calling IsValid first, since the last owner may let go in between.
	TSharedPtr<ObjectType> Pin() const { return TSharedPtr<ObjectType>(Ptr.lock()); }
	bool IsValid() const { return !Ptr.expired(); }
	void Reset() { Ptr.reset(); }
	// An expired pointer pins to null, so it matches only a null Other.
	bool HasSameObject(const void* Other) const { return Pin().Get() == Other; }

private:
	std::weak_ptr<ObjectType> Ptr;
};

template <typename ObjectType>
class TSharedFromThis : public std::enable_shared_from_this<ObjectType>
{
public:
	// The object must already be owned by a shared pointer; otherwise shared_from_this throws
	// std::bad_weak_ptr. That rules out calls from the object's own constructor.
	TSharedRef<ObjectType> AsShared() { return TSharedRef<ObjectType>(this->shared_from_this()); }
	TSharedRef<const ObjectType> AsShared() const { return TSharedRef<const ObjectType>(this->shared_from_this()); }
	// Locking instead of calling shared_from_this gives an empty weak pointer, not an exception,
	// when there is no owner.
	TWeakPtr<ObjectType> AsWeak() { return TWeakPtr<ObjectType>(TSharedPtr<ObjectType>(this->weak_from_this().lock())); }
};

template <typename ObjectType, typename... ArgTypes>
FORCEINLINE TSharedRef<ObjectType> MakeShared(ArgTypes&&... Args)
{
	// Creates the object together with its count, so no raw pointer is ever exposed to a second
	// owner.
	return TSharedRef<ObjectType>(std::make_shared<ObjectType>(std::forward<ArgTypes>(Args)...));
}

template <typename ObjectType>
FORCEINLINE TSharedPtr<ObjectType> MakeShareable(ObjectType* Raw)
{
	return TSharedPtr<ObjectType>(Raw);
}

template <typename To, typename From>
FORCEINLINE TSharedPtr<To> StaticCastSharedPtr(const TSharedPtr<From>& In)
{
	// The cast is unchecked, so the object must really be a To. The result shares the count with
	// In.
	return TSharedPtr<To>(std::static_pointer_cast<To>(In.GetStd()));
}
template <typename To, typename From>
FORCEINLINE TSharedRef<To> StaticCastSharedRef(const TSharedRef<From>& In)
{
	return TSharedRef<To>(std::static_pointer_cast<To>(In.GetStd()));
}

template <typename T>
FORCEINLINE uint32 GetTypeHash(const TSharedPtr<T>& P)
{
	// Hashes the address, in step with operator==, so equal pointers hash alike.
	return GetTypeHash((const void*)P.Get());
}

template <typename T>
using TUniquePtr = std::unique_ptr<T>;
template <typename T, typename... ArgTypes>
FORCEINLINE TUniquePtr<T> MakeUnique(ArgTypes&&... Args)
{
	return std::make_unique<T>(std::forward<ArgTypes>(Args)...);
}
