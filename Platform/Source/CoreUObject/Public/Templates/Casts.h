#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/ObjectPtr.h"

#include <type_traits>

namespace TalmerCast
{
	template <typename T>
	constexpr bool IsObjectType = std::is_convertible_v<T*, const volatile UObject*>;
}

// Object-to-object casts check the reflected class chain (so script subclasses cast to their
// native parents); casts to or from interfaces use the C++ type.
template <typename To, typename From>
FORCEINLINE To* Cast(From* Src)
{
	if (Src == nullptr)
	{
		return nullptr;
	}
	if constexpr (TalmerCast::IsObjectType<To> && TalmerCast::IsObjectType<From>)
	{
		return Src->IsA(To::StaticClass()) ? (To*)(Src) : nullptr;
	}
	else
	{
		return dynamic_cast<To*>(Src);
	}
}
template <typename To, typename From>
FORCEINLINE const To* Cast(const From* Src)
{
	return Cast<To>(const_cast<From*>(Src));
}
template <typename To, typename From>
FORCEINLINE To* Cast(const TObjectPtr<From>& Src)
{
	return Cast<To>(Src.Get());
}

enum class ECastCheckedType : uint8
{
	NullAllowed,
	NullChecked,
};

// As Cast, but a failed cast (or a null source unless allowed) is reported through check.
template <typename To, typename From>
FORCEINLINE To* CastChecked(From* Src, ECastCheckedType CheckType = ECastCheckedType::NullChecked)
{
	if (Src == nullptr)
	{
		check(CheckType == ECastCheckedType::NullAllowed);
		return nullptr;
	}
	To* Result = Cast<To>(Src);
	check(Result != nullptr);
	return Result;
}
template <typename To, typename From>
FORCEINLINE To* CastChecked(const TObjectPtr<From>& Src, ECastCheckedType CheckType = ECastCheckedType::NullChecked)
{
	return CastChecked<To>(Src.Get(), CheckType);
}

// Only objects whose class is exactly T::StaticClass().
template <typename To, typename From>
FORCEINLINE To* ExactCast(From* Src)
{
	return (Src && Src->GetClass() == To::StaticClass()) ? (To*)(Src) : nullptr;
}
