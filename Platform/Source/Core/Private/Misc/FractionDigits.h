#pragma once

#include "CoreTypes.h"

namespace TalmerParse
{
	// Reads the digits after a decimal point as a whole number of units of 10^-Places: digits
	// finer than that are dropped, fewer are padded with zeros. False when no digit follows.
	template <typename IntType>
	bool ReadFraction(const TCHAR*& Cursor, int32 Places, IntType& OutValue)
	{
		OutValue = 0;
		int32 Digits = 0;
		while (*Cursor >= u'0' && *Cursor <= u'9')
		{
			if (Digits < Places)
			{
				OutValue = OutValue * 10 + (*Cursor - u'0');
			}
			++Digits;
			++Cursor;
		}
		for (int32 Pad = Digits; Pad < Places; ++Pad)
		{
			OutValue *= 10;
		}
		return Digits > 0;
	}
}
