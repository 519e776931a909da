/*
 * Supplies a key and value pair that can be compared and hashed, plus engine names for std::tuple.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <tuple>
#include <utility>

template <typename KeyType, typename ValueType>
struct TPair
{
	KeyType Key;
	ValueType Value;

	TPair() = default;
	/* Separate parameter types let the key be moved while the value is copied, or the reverse. */
	template <typename K, typename V>
	TPair(K&& InKey, V&& InValue)
		: Key(std::forward<K>(InKey)), Value(std::forward<V>(InValue))
	{
	}

	bool operator==(const TPair& Other) const { return Key == Other.Key && Value == Other.Value; }
	bool operator!=(const TPair& Other) const { return !(*this == Other); }
};

template <typename KeyType, typename ValueType>
FORCEINLINE uint32 GetTypeHash(const TPair<KeyType, ValueType>& Pair)
{
	/* HashCombine depends on argument order, so swapping key and value generally changes the hash. */
	return HashCombine(GetTypeHash(Pair.Key), GetTypeHash(Pair.Value));
}

template <typename... Types>
using TTuple = std::tuple<Types...>;

/* Decayed types make the tuple hold values: an lvalue is copied, and an array becomes a pointer. */
template <typename... Types>
FORCEINLINE TTuple<std::decay_t<Types>...> MakeTuple(Types&&... Args)
{
	return std::make_tuple(std::forward<Types>(Args)...);
}
