/*
 * Holds one value or nothing, stored in place by std::optional; test IsSet, or go through Get or
 * GetPtrOrNull, when the value may be absent.
 */
#pragma once

#include "CoreTypes.h"

#include <optional>
#include <utility>

template <typename OptionalType>
class TOptional
{
public:
	TOptional() = default;
	TOptional(const OptionalType& In)
		: Value(In) {}
	TOptional(OptionalType&& In)
		: Value(std::move(In)) {}

	bool IsSet() const { return Value.has_value(); }
	explicit operator bool() const { return Value.has_value(); }
	/* Needs a set optional: dereferencing an empty std::optional is undefined behaviour. */
	const OptionalType& GetValue() const { return *Value; }
	OptionalType& GetValue() { return *Value; }
	OptionalType Get(const OptionalType& Default) const { return Value ? *Value : Default; }
	const OptionalType* GetPtrOrNull() const { return Value ? &*Value : nullptr; }
	OptionalType* GetPtrOrNull() { return Value ? &*Value : nullptr; }
	void Reset() { Value.reset(); }
	template <typename... ArgTypes>
	OptionalType& Emplace(ArgTypes&&... Args)
	{
		/* Any held value is destroyed before the new one is built, so Args must not refer into it. */
		return Value.emplace(std::forward<ArgTypes>(Args)...);
	}
	const OptionalType& operator*() const { return *Value; }
	OptionalType& operator*() { return *Value; }
	const OptionalType* operator->() const { return &*Value; }
	OptionalType* operator->() { return &*Value; }
	/* Two unset optionals compare equal; a set one never equals an unset one. */
	bool operator==(const TOptional& Other) const { return Value == Other.Value; }
	bool operator!=(const TOptional& Other) const { return !(Value == Other.Value); }

private:
	std::optional<OptionalType> Value;
};
