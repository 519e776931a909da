// The small character-level helpers the string sources share: comparing ranges with or without
// case, and widening ASCII text from the C library. Kept inline here so the search and cutting
// loops still inline them as they did when all of FString lived in one source.
#pragma once

#include "Containers/UnrealString.h"

#include <string_view>

namespace UnrealStringInternal
{
	FORCEINLINE bool CharsEqual(TCHAR A, TCHAR B, ESearchCase::Type SearchCase)
	{
		return A == B || (SearchCase == ESearchCase::IgnoreCase && FChar::ToLower(A) == FChar::ToLower(B));
	}

	inline bool RangeEquals(const TCHAR* A, const TCHAR* B, SIZE_T Count, ESearchCase::Type SearchCase)
	{
		for (SIZE_T I = 0; I < Count; ++I)
		{
			if (!CharsEqual(A[I], B[I], SearchCase))
			{
				return false;
			}
		}
		return true;
	}

	inline int32 CompareRanges(std::u16string_view A, std::u16string_view B, ESearchCase::Type SearchCase)
	{
		const SIZE_T Common = A.size() < B.size() ? A.size() : B.size();
		for (SIZE_T I = 0; I < Common; ++I)
		{
			TCHAR CA = A[I];
			TCHAR CB = B[I];
			if (SearchCase == ESearchCase::IgnoreCase)
			{
				CA = FChar::ToLower(CA);
				CB = FChar::ToLower(CB);
			}
			if (CA != CB)
			{
				return CA < CB ? -1 : 1;
			}
		}
		if (A.size() == B.size())
		{
			return 0;
		}
		return A.size() < B.size() ? -1 : 1;
	}

	inline void AppendAscii(std::u16string& Out, const char* Text, int32 Count)
	{
		for (int32 I = 0; I < Count; ++I)
		{
			Out += (char16_t)(uint8)Text[I];
		}
	}

	inline FString FromAscii(const char* Text)
	{
		std::u16string Out;
		while (*Text)
		{
			Out += (char16_t)(uint8)*Text++;
		}
		return FString(std::move(Out));
	}
}
