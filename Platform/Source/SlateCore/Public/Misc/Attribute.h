#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

#include <type_traits>
#include <utility>

// A value a widget reads when it needs it: either a fixed value or a getter called on every read.
// Widgets re-read their attributes each frame, so a bound getter is how a widget follows changing
// data without being told.
template <typename ObjectType>
class TAttribute
{
public:
	using FGetter = TFunction<ObjectType()>;

	TAttribute() = default;
	TAttribute(const ObjectType& InValue)
		: Value(InValue), bIsSet(true)
	{
	}
	TAttribute(ObjectType&& InValue)
		: Value(std::move(InValue)), bIsSet(true)
	{
	}
	// Anything the value type can be made from (a TCHAR* for an FString, an EVisibility constant...).
	template <typename OtherType,
			  typename = std::enable_if_t<!std::is_same_v<std::decay_t<OtherType>, TAttribute> && !std::is_same_v<std::decay_t<OtherType>, ObjectType> &&
										  std::is_constructible_v<ObjectType, OtherType&&> && !std::is_invocable_v<OtherType&>>>
	TAttribute(OtherType&& InValue)
		: Value(ObjectType(std::forward<OtherType>(InValue))), bIsSet(true)
	{
	}

	static TAttribute Create(FGetter InGetter)
	{
		TAttribute Result;
		Result.Bind(std::move(InGetter));
		return Result;
	}
	template <typename LambdaType>
	static TAttribute CreateLambda(LambdaType&& InLambda)
	{
		return Create(FGetter(std::forward<LambdaType>(InLambda)));
	}
	// A const or non-const member function of an object that outlives the attribute.
	template <typename UserClass, typename MethodType>
	static TAttribute CreateRaw(UserClass* InObject, MethodType InMethod)
	{
		return Create([InObject, InMethod]()
					  { return (InObject->*InMethod)(); });
	}
	// A member of a shared object; reads the last value once the object is gone.
	template <typename UserClass, typename MethodType>
	static TAttribute CreateSP(const TSharedPtr<UserClass>& InObject, MethodType InMethod)
	{
		TWeakPtr<UserClass> Weak(InObject);
		TAttribute Result;
		Result.Bind([Weak, InMethod, Fallback = ObjectType()]()
					{
			if (TSharedPtr<UserClass> Pinned = Weak.Pin())
			{
				return ObjectType((Pinned.Get()->*InMethod)());
			}
			return Fallback; });
		return Result;
	}

	void Set(const ObjectType& InValue)
	{
		Getter.Reset();
		Value = InValue;
		bIsSet = true;
	}
	void Bind(FGetter InGetter)
	{
		Getter = std::move(InGetter);
		bIsSet = (bool)Getter;
	}
	template <typename LambdaType>
	void BindLambda(LambdaType&& InLambda)
	{
		Bind(FGetter(std::forward<LambdaType>(InLambda)));
	}

	// The bound getter's value (kept, so the reference stays good until the next read) or the set one.
	const ObjectType& Get() const
	{
		if (Getter)
		{
			Value = Getter();
		}
		return Value;
	}
	const ObjectType& Get(const ObjectType& DefaultValue) const { return bIsSet ? Get() : DefaultValue; }

	bool IsSet() const { return bIsSet; }
	bool IsBound() const { return (bool)Getter; }
	// Two attributes that give the same value now and later: equal fixed values, or both unbound-and-unset.
	bool IdenticalTo(const TAttribute& Other) const { return !IsBound() && !Other.IsBound() && bIsSet == Other.bIsSet && Value == Other.Value; }

private:
	mutable ObjectType Value = ObjectType();
	FGetter Getter;
	bool bIsSet = false;
};

template <typename T>
TAttribute<T> MakeAttributeLambda(TFunction<T()> InGetter)
{
	return TAttribute<T>::Create(std::move(InGetter));
}
