/*
 * Overloads one hash function by argument type and offers a combiner for hashes of several parts.
 */
#pragma once

#include "CoreTypes.h"

#include <cstring>
#include <type_traits>

/* Mixes with wrapping unsigned arithmetic. Order matters, so combine the parts in the same
   sequence everywhere. */
FORCEINLINE uint32 HashCombine(uint32 A, uint32 C)
{
	uint32 B = 0x9e3779b9;
	A += B;
	A -= B;
	A -= C;
	A ^= (C >> 13);
	B -= C;
	B -= A;
	B ^= (A << 8);
	C -= A;
	C -= B;
	C ^= (B >> 13);
	A -= B;
	A -= C;
	A ^= (C >> 12);
	B -= C;
	B -= A;
	B ^= (A << 16);
	C -= A;
	C -= B;
	C ^= (B >> 5);
	A -= B;
	A -= C;
	A ^= (C >> 3);
	B -= C;
	B -= A;
	B ^= (A << 10);
	C -= A;
	C -= B;
	C ^= (B >> 15);
	return C;
}

template <typename T>
FORCEINLINE std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, uint32> GetTypeHash(T Value)
{
	const uint64 V = (uint64)Value;
	/* Folds the upper half in: 5 hashes to 5, and 1 << 32 to 23. */
	return (uint32)V ^ (uint32)(V >> 32) * 23u;
}
FORCEINLINE uint32 GetTypeHash(float Value)
{
	uint32 Bits;
	std::memcpy(&Bits, &Value, sizeof(Bits));
	return Bits;
}
FORCEINLINE uint32 GetTypeHash(double Value)
{
	uint64 Bits;
	std::memcpy(&Bits, &Value, sizeof(Bits));
	return (uint32)Bits ^ (uint32)(Bits >> 32);
}
FORCEINLINE uint32 GetTypeHash(const void* Ptr)
{
	const UPTRINT V = (UPTRINT)Ptr;
	/* Drops the low four bits, which alignment often leaves zero: 0x1230 gives 0x123. */
	return (uint32)(V >> 4) ^ (uint32)(V >> 36);
}
/* Character pointers also land here and hash by address, not by text. */
template <typename T>
FORCEINLINE uint32 GetTypeHash(T* Ptr)
{
	return GetTypeHash((const void*)Ptr);
}
