/*
 * Wraps an enum in a single uint8: values are narrowed on the way in and cast back to TEnum on the
 * way out, while hashing and wrapper-to-wrapper equality work on the stored byte.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

// Stores an old-style enum (namespace EFoo { enum Type {...}; }) in one byte.
template <typename TEnum>
class TEnumAsByte
{
public:
	typedef TEnum EnumType;

	TEnumAsByte() = default;
	TEnumAsByte(TEnum InValue)
		: Value((uint8)InValue) {}
	// Explicit, so an integer does not turn into an enum silently; the cast keeps the low eight
	// bits, so 257 is stored as 1.
	explicit TEnumAsByte(int32 InValue)
		: Value((uint8)InValue) {}
	explicit TEnumAsByte(uint8 InValue)
		: Value(InValue) {}

	TEnumAsByte& operator=(TEnum InValue)
	{
		Value = (uint8)InValue;
		return *this;
	}
	bool operator==(TEnum InValue) const { return (TEnum)Value == InValue; }
	bool operator==(const TEnumAsByte& Other) const { return Value == Other.Value; }
	bool operator!=(TEnum InValue) const { return (TEnum)Value != InValue; }
	operator TEnum() const { return (TEnum)Value; }
	TEnum GetValue() const { return (TEnum)Value; }
	uint8 GetIntValue() const { return Value; }

private:
	uint8 Value = 0;
};

template <typename T>
FORCEINLINE uint32 GetTypeHash(const TEnumAsByte<T>& Enum)
{
	return GetTypeHash(Enum.GetIntValue());
}
