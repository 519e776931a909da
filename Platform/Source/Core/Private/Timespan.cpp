/*
 * Builds time spans from floating-point amounts, prints them through a format string and parses
 * them from text. A span is held as one signed tick count. Floating-point results go through
 * TicksFromDouble, which rounds and saturates, while Assign and Parse add up integer ticks. Parse
 * moves a cursor strictly left to right, with ReadNumber consuming each run of digits, and sets
 * its output only after the whole text has been accepted.
 */
#include "Misc/Timespan.h"

#include "Misc/FractionDigits.h"

#include <cmath>

int64 FTimespan::TicksFromDouble(double InTicks)
{
	// Only NaN differs from itself. It must be caught first, because it would pass both range
	// tests below and reach a cast that is undefined for it.
	if (InTicks != InTicks)
	{
		return 0;
	}
	// Halves round towards positive infinity: 2.5 gives 3, but -2.5 gives -2.
	const double Rounded = std::floor(InTicks + 0.5);
	// As a double this literal is 2^63, one more than int64 can hold, so the test needs >= to keep
	// that value away from the cast.
	if (Rounded >= 9223372036854775807.0)
	{
		return ETimespan::MaxTicks;
	}
	if (Rounded <= -9223372036854775808.0)
	{
		return ETimespan::MinTicks;
	}
	return (int64)Rounded;
}

FTimespan FTimespan::FromDays(double Days)
{
	return FTimespan(TicksFromDouble(Days * (double)ETimespan::TicksPerDay));
}

FTimespan FTimespan::FromHours(double Hours)
{
	return FTimespan(TicksFromDouble(Hours * (double)ETimespan::TicksPerHour));
}

FTimespan FTimespan::FromMinutes(double Minutes)
{
	return FTimespan(TicksFromDouble(Minutes * (double)ETimespan::TicksPerMinute));
}

FTimespan FTimespan::FromSeconds(double Seconds)
{
	return FTimespan(TicksFromDouble(Seconds * (double)ETimespan::TicksPerSecond));
}

FTimespan FTimespan::FromMilliseconds(double Milliseconds)
{
	return FTimespan(TicksFromDouble(Milliseconds * (double)ETimespan::TicksPerMillisecond));
}

FTimespan FTimespan::FromMicroseconds(double Microseconds)
{
	return FTimespan(TicksFromDouble(Microseconds * (double)ETimespan::TicksPerMicrosecond));
}

FTimespan FTimespan::operator*(double Scalar) const
{
	// The tick count passes through a double, so beyond 2^53 its lowest digits can change even
	// when Scalar is 1.
	return FTimespan(TicksFromDouble((double)Ticks * Scalar));
}

FTimespan FTimespan::operator/(double Scalar) const
{
	// Division by zero saturates by the sign of the span, and a zero span stays zero.
	if (Scalar == 0.0)
	{
		return FTimespan(Ticks == 0 ? 0 : (Ticks > 0 ? ETimespan::MaxTicks : ETimespan::MinTicks));
	}
	return FTimespan(TicksFromDouble((double)Ticks / Scalar));
}

void FTimespan::Assign(int32 Days, int32 Hours, int32 Minutes, int32 Seconds, int32 FractionNano)
{
	// In 64-bit arithmetic, so large components cannot overflow on the way.
	const int64 TotalTicks = (int64)Days * ETimespan::TicksPerDay + (int64)Hours * ETimespan::TicksPerHour + (int64)Minutes * ETimespan::TicksPerMinute + (int64)Seconds * ETimespan::TicksPerSecond + (int64)FractionNano / ETimespan::NanosecondsPerTick;
	Ticks = TotalTicks;
}

FString FTimespan::ToString() const
{
	return ToString(GetDays() == 0 ? TEXT("%h:%m:%s.%f") : TEXT("%d.%h:%m:%s.%f"));
}

FString FTimespan::ToString(const TCHAR* Format) const
{
	FString Result;
	// The sign is always written, so a zero span starts with '+', and a null Format yields the
	// sign alone.
	Result += Ticks < 0 ? TEXT('-') : TEXT('+');
	if (!Format)
	{
		return Result;
	}
	// Print magnitudes; the sign is written once above.
	auto Abs = [](int64 Value)
	{ return Value < 0 ? -Value : Value; };
	while (*Format)
	{
		// A '%' at the very end has nothing to select and is printed as it is.
		if (*Format == u'%' && Format[1])
		{
			++Format;
			switch (*Format)
			{
				case u'd':
					Result += FString::Printf(TEXT("%lld"), (long long)Abs(GetDays()));
					break;
				case u'D':
					Result += FString::Printf(TEXT("%08lld"), (long long)Abs(GetDays()));
					break;
				case u'h':
					Result += FString::Printf(TEXT("%02lld"), (long long)Abs(GetHours()));
					break;
				case u'm':
					Result += FString::Printf(TEXT("%02lld"), (long long)Abs(GetMinutes()));
					break;
				case u's':
					Result += FString::Printf(TEXT("%02lld"), (long long)Abs(GetSeconds()));
					break;
				case u'f':
					// Fractions are padded with zeros because each digit's place counts: 4
					// milliseconds must print as 004.
					Result += FString::Printf(TEXT("%03lld"), (long long)Abs(GetFractionMilli()));
					break;
				case u'u':
					Result += FString::Printf(TEXT("%06lld"), (long long)Abs(GetFractionMicro()));
					break;
				case u't':
					Result += FString::Printf(TEXT("%07lld"), (long long)Abs(GetFractionTicks()));
					break;
				case u'n':
					Result += FString::Printf(TEXT("%09lld"), (long long)Abs(GetFractionNano()));
					break;
				default:
					// An unknown letter is printed without its '%', which also makes "%%" print a
					// single '%'.
					Result += *Format;
					break;
			}
		}
		else
		{
			Result += *Format;
		}
		++Format;
	}
	return Result;
}

namespace
{
	// Reads one unsigned decimal field; false when there is no digit or it is too long.
	bool ReadNumber(const TCHAR*& Cursor, int64& OutValue, int32& OutDigits)
	{
		OutValue = 0;
		OutDigits = 0;
		while (*Cursor >= u'0' && *Cursor <= u'9')
		{
			// Twelve digits stay below 10^12, so the multiplication by ten cannot overflow int64.
			// A thirteenth digit fails the field.
			if (OutDigits >= 12)
			{
				return false;
			}
			OutValue = OutValue * 10 + (*Cursor - u'0');
			++OutDigits;
			++Cursor;
		}
		return OutDigits > 0;
	}
}

bool FTimespan::Parse(const FString& TimespanString, FTimespan& OutTimespan)
{
	const TCHAR* Cursor = *TimespanString;
	bool bNegative = false;
	if (*Cursor == u'-' || *Cursor == u'+')
	{
		bNegative = *Cursor == u'-';
		++Cursor;
	}

	int64 First = 0;
	int32 Digits = 0;
	if (!ReadNumber(Cursor, First, Digits))
	{
		return false;
	}
	int64 Days = 0;
	int64 Hours = First;
	// The first number is taken as hours until a '.' shows that it was days: "1.02:03" is 1 day, 2
	// hours and 3 minutes, "02:03" only hours and minutes.
	if (*Cursor == u'.')
	{
		++Cursor;
		Days = First;
		if (!ReadNumber(Cursor, Hours, Digits))
		{
			return false;
		}
	}
	if (*Cursor != u':')
	{
		return false;
	}
	++Cursor;
	int64 Minutes = 0;
	if (!ReadNumber(Cursor, Minutes, Digits))
	{
		return false;
	}
	int64 Seconds = 0;
	int64 FractionTicks = 0;
	// Seconds are optional, and a fraction is accepted only after them.
	if (*Cursor == u':')
	{
		++Cursor;
		if (!ReadNumber(Cursor, Seconds, Digits))
		{
			return false;
		}
		if (*Cursor == u'.')
		{
			++Cursor;
			// Up to seven fraction digits are ticks; more are below the resolution and dropped.
			if (!TalmerParse::ReadFraction(Cursor, 7, FractionTicks))
			{
				return false;
			}
		}
	}
	// Trailing text fails the parse. Hours stop at 23 even when no days are given, so "24:00" is
	// refused and has to be written "1.00:00".
	if (*Cursor != 0 || Hours > 23 || Minutes > 59 || Seconds > 59 || Days > 10675199)
	{
		return false;
	}
	const int64 Total = Days * ETimespan::TicksPerDay + Hours * ETimespan::TicksPerHour + Minutes * ETimespan::TicksPerMinute + Seconds * ETimespan::TicksPerSecond + FractionTicks;
	// The sign applies to the whole sum: "-1.02:00" is minus 26 hours.
	OutTimespan = FTimespan(bNegative ? -Total : Total);
	return true;
}
