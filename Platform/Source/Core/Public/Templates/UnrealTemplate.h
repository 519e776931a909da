/*
 * Small value helpers: casts for moving and forwarding, copying, swapping, a scoped override and
 * an array length.
 */
#pragma once

#include "CoreTypes.h"

#include <type_traits>
#include <utility>

// Only a cast; nothing moves until the result is used to construct or assign.
template <typename T>
FORCEINLINE constexpr std::remove_reference_t<T>&& MoveTemp(T&& Obj) noexcept
{
	return static_cast<std::remove_reference_t<T>&&>(Obj);
}

// T cannot be deduced from this parameter, so callers must name it.
template <typename T>
FORCEINLINE constexpr T&& Forward(std::remove_reference_t<T>& Obj) noexcept
{
	return static_cast<T&&>(Obj);
}

template <typename T>
FORCEINLINE constexpr T&& Forward(std::remove_reference_t<T>&& Obj) noexcept
{
	return static_cast<T&&>(Obj);
}

template <typename T>
FORCEINLINE T CopyTemp(const T& Val)
{
	return Val;
}

template <typename T>
FORCEINLINE void Swap(T& A, T& B)
{
	std::swap(A, B);
}

template <typename T>
FORCEINLINE void Exchange(T& A, T& B)
{
	std::swap(A, B);
}

// Sets a variable for the rest of a scope and puts the old value back when the scope ends.
template <typename T>
class TGuardValue
{
public:
	// The old value is saved in the initialiser list, before the body overwrites it. The variable
	// must outlive the guard.
	TGuardValue(T& InRef, const T& NewValue)
		: Ref(InRef), OldValue(InRef) { Ref = NewValue; }
	~TGuardValue() { Ref = OldValue; }
	TGuardValue(const TGuardValue&) = delete;
	TGuardValue& operator=(const TGuardValue&) = delete;

private:
	T& Ref;
	T OldValue;
};

// N is deduced from the array type, so a plain pointer is rejected at compile time.
template <typename T, SIZE_T N>
constexpr SIZE_T GetArrayLength(const T (&)[N])
{
	return N;
}
