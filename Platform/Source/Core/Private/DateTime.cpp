/*
 * Converts between calendar fields and a single tick count since 0001-01-01, and reads and writes
 * dates as text. The field constructor turns a date into a day number and then ticks; GetDate
 * undoes this, and the year, month and day getters and ToString build on it. Both parsers collect
 * digits into fields, run Validate, and set their output just on success. Now and UtcNow ask an
 * installable provider first and the system clock otherwise; that provider is shared state guarded
 * by a mutex.
 */
#include "Misc/DateTime.h"

#include "Misc/FractionDigits.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace
{
	// Entry Month - 1 holds the days before that month and entry Month the days through its end,
	// so the 13th entry gives December 365 - 334 = 31 days. Code using the table adds the leap day
	// itself.
	const int32 DaysBeforeMonth[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

	// Days from 0001-01-01 to the first day of Year.
	int64 DaysBeforeYear(int32 Year)
	{
		// Counts the complete years before Year: year 1 gives 0, and 1970 gives 718685 + 492 - 19
		// + 4 = 719162 days.
		const int64 Y = (int64)Year - 1;
		return Y * 365 + Y / 4 - Y / 100 + Y / 400;
	}

	// Ticks since 0001-01-01 of the system clock's current UTC time.
	int64 SystemUtcTicks()
	{
		const auto SinceEpoch = std::chrono::system_clock::now().time_since_epoch();
		const int64 UnixTicks = std::chrono::duration_cast<std::chrono::duration<int64, std::ratio<1, 10000000>>>(SinceEpoch).count();
		return DaysBeforeYear(1970) * ETimespan::TicksPerDay + UnixTicks;
	}

	int64 SystemLocalOffsetTicks()
	{
		const std::time_t Now = std::time(nullptr);
		std::tm Local{};
		if (!localtime_r(&Now, &Local))
		{
			// With no local time available the offset is zero, so Now falls back to UTC.
			return 0;
		}
		// tm_gmtoff is seconds east of UTC, daylight saving included, so it is added to UTC to get
		// local time.
		return (int64)Local.tm_gmtoff * ETimespan::TicksPerSecond;
	}

	std::mutex GNowProviderMutex;
	TFunction<FDateTime()> GNowProvider;

	// Needs exactly Count digits. The terminating zero counts as a non-digit, so a short string
	// fails without being read past its end.
	bool ReadDigits(const TCHAR*& Cursor, int32 Count, int32& OutValue)
	{
		OutValue = 0;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			if (*Cursor < u'0' || *Cursor > u'9')
			{
				return false;
			}
			OutValue = OutValue * 10 + (*Cursor - u'0');
			++Cursor;
		}
		return true;
	}
}

FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	// Must come first, since Month indexes the table below. Bad fields give tick 0, the same value
	// as 0001-01-01, so a caller that has to tell them apart calls Validate itself.
	if (!Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
	{
		Ticks = 0;
		return;
	}
	int64 TotalDays = DaysBeforeYear(Year) + DaysBeforeMonth[Month - 1] + (Day - 1);
	// The table describes a common year; 2024-03-01 is 59 + 1 = 60 days into its year.
	if (Month > 2 && IsLeapYear(Year))
	{
		++TotalDays;
	}
	Ticks = TotalDays * ETimespan::TicksPerDay + (int64)Hour * ETimespan::TicksPerHour + (int64)Minute * ETimespan::TicksPerMinute + (int64)Second * ETimespan::TicksPerSecond + (int64)Millisecond * ETimespan::TicksPerMillisecond;
}

bool FDateTime::IsLeapYear(int32 Year)
{
	// Century years must divide by 400: 1900 is a common year, 2000 a leap year.
	return (Year % 4 == 0) && ((Year % 100 != 0) || (Year % 400 == 0));
}

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
	if (Month < 1 || Month > 12)
	{
		return 0;
	}
	if (Month == 2 && IsLeapYear(Year))
	{
		return 29;
	}
	return DaysBeforeMonth[Month] - DaysBeforeMonth[Month - 1];
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	return Year >= 1 && Year <= 9999 && Month >= 1 && Month <= 12 && Day >= 1 && Day <= DaysInMonth(Year, Month) && Hour >= 0 && Hour <= 23 && Minute >= 0 && Minute <= 59 && Second >= 0 && Second <= 59 && Millisecond >= 0 && Millisecond <= 999;
}

void FDateTime::SetNowProvider(TFunction<FDateTime()> Provider)
{
	std::lock_guard<std::mutex> Lock(GNowProviderMutex);
	GNowProvider = std::move(Provider);
}

FDateTime FDateTime::Now()
{
	TFunction<FDateTime()> Provider;
	{
		// The provider is copied under the lock and called after its release: the mutex is not
		// recursive, so a provider that itself calls Now or SetNowProvider would otherwise
		// deadlock.
		std::lock_guard<std::mutex> Lock(GNowProviderMutex);
		Provider = GNowProvider;
	}
	if (Provider)
	{
		return Provider();
	}
	return FDateTime(SystemUtcTicks() + SystemLocalOffsetTicks());
}

FDateTime FDateTime::UtcNow()
{
	TFunction<FDateTime()> Provider;
	{
		std::lock_guard<std::mutex> Lock(GNowProviderMutex);
		Provider = GNowProvider;
	}
	if (Provider)
	{
		return Provider();
	}
	return FDateTime(SystemUtcTicks());
}

void FDateTime::GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const
{
	// Peel off whole 400-, 100-, 4- and 1-year cycles; the last day of a 100- or 4-year cycle
	// (the leap day of a leap year) must stay in that cycle's final year.
	int64 Days = (Ticks < 0 ? 0 : Ticks) / ETimespan::TicksPerDay;
	const int64 N400 = Days / 146097;
	Days -= N400 * 146097;
	int64 N100 = Days / 36524;
	// 2000-12-31 is day 730484. Four 400-year cycles leave 146096, which is exactly 4 * 36524, so
	// N100 is held at 3 and 36524 days remain. Then 24 four-year cycles leave 1460, where N1 is
	// likewise held at 3, giving 1600 + 300 + 96 + 3 + 1 = 2000.
	if (N100 == 4)
	{
		N100 = 3;
	}
	Days -= N100 * 36524;
	const int64 N4 = Days / 1461;
	Days -= N4 * 1461;
	int64 N1 = Days / 365;
	if (N1 == 4)
	{
		N1 = 3;
	}
	Days -= N1 * 365;

	const int32 Year = (int32)(N400 * 400 + N100 * 100 + N4 * 4 + N1 + 1);
	const bool bLeap = IsLeapYear(Year);
	int32 Month = 1;
	while (Month < 12)
	{
		// This is the first day of the following month, one later from March on in a leap year.
		// There, day 59 is below 60 and stays in February as 59 - 31 + 1 = 29.
		const int32 NextStart = DaysBeforeMonth[Month] + ((bLeap && Month >= 2) ? 1 : 0);
		if (Days < NextStart)
		{
			break;
		}
		++Month;
	}
	const int32 MonthStart = DaysBeforeMonth[Month - 1] + ((bLeap && Month > 2) ? 1 : 0);
	OutYear = Year;
	OutMonth = Month;
	OutDay = (int32)(Days - MonthStart) + 1;
}

int32 FDateTime::GetYear() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Year;
}

int32 FDateTime::GetMonth() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Month;
}

int32 FDateTime::GetDay() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Day;
}

int32 FDateTime::GetDayOfYear() const
{
	const int32 Year = GetYear();
	return (int32)(Ticks / ETimespan::TicksPerDay - DaysBeforeYear(Year)) + 1;
}

int32 FDateTime::GetHour12() const
{
	const int32 Hour = GetHour();
	// Hour 0 shows as 12, noon stays 12 and 13 becomes 1.
	if (Hour < 1)
	{
		return 12;
	}
	return Hour > 12 ? Hour - 12 : Hour;
}

FString FDateTime::ToString() const
{
	return ToString(TEXT("%Y.%m.%d-%H.%M.%S"));
}

FString FDateTime::ToIso8601() const
{
	// The Z is literal text and no zone conversion takes place, so the value should already be
	// UTC.
	return ToString(TEXT("%Y-%m-%dT%H:%M:%S.%sZ"));
}

FString FDateTime::ToString(const TCHAR* Format) const
{
	FString Result;
	if (!Format)
	{
		return Result;
	}
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	while (*Format)
	{
		if (*Format == u'%' && Format[1])
		{
			++Format;
			switch (*Format)
			{
				case u'a':
					Result += IsMorning() ? TEXT("am") : TEXT("pm");
					break;
				case u'A':
					Result += IsMorning() ? TEXT("AM") : TEXT("PM");
					break;
				case u'd':
					Result += FString::Printf(TEXT("%02d"), Day);
					break;
				case u'D':
					Result += FString::Printf(TEXT("%03d"), GetDayOfYear());
					break;
				case u'm':
					Result += FString::Printf(TEXT("%02d"), Month);
					break;
				case u'y':
					Result += FString::Printf(TEXT("%02d"), Year % 100);
					break;
				case u'Y':
					Result += FString::Printf(TEXT("%04d"), Year);
					break;
				case u'h':
					Result += FString::Printf(TEXT("%02d"), GetHour12());
					break;
				case u'H':
					Result += FString::Printf(TEXT("%02d"), GetHour());
					break;
				case u'M':
					Result += FString::Printf(TEXT("%02d"), GetMinute());
					break;
				case u'S':
					Result += FString::Printf(TEXT("%02d"), GetSecond());
					break;
				case u's':
					Result += FString::Printf(TEXT("%03d"), GetMillisecond());
					break;
				default:
					// An unknown letter is written without its percent sign, which is also how
					// "%%" yields "%".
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

bool FDateTime::Parse(const FString& DateTimeString, FDateTime& OutDateTime)
{
	// Fields are runs of digits; each separator must be one of '-', '.', ':' or ' '.
	int32 Fields[7] = {0, 0, 0, 0, 0, 0, 0};
	int32 NumFields = 0;
	const TCHAR* Cursor = *DateTimeString;
	while (*Cursor)
	{
		if (NumFields == 7)
		{
			return false;
		}
		int32 Value = 0;
		int32 Digits = 0;
		while (*Cursor >= u'0' && *Cursor <= u'9')
		{
			// Nine digits reach at most 999999999, which fits int32, so Value cannot overflow.
			if (++Digits > 9)
			{
				return false;
			}
			Value = Value * 10 + (*Cursor - u'0');
			++Cursor;
		}
		if (Digits == 0)
		{
			return false;
		}
		Fields[NumFields++] = Value;
		if (*Cursor == 0)
		{
			break;
		}
		if (*Cursor != u'-' && *Cursor != u'.' && *Cursor != u':' && *Cursor != u' ')
		{
			return false;
		}
		++Cursor;
		if (*Cursor == 0)
		{
			return false;
		}
	}
	// Milliseconds may be left out but the time may not: "2024.03.05-14.07.09" fills six fields
	// and passes.
	if (NumFields < 6)
	{
		return false;
	}
	if (!Validate(Fields[0], Fields[1], Fields[2], Fields[3], Fields[4], Fields[5], Fields[6]))
	{
		return false;
	}
	OutDateTime = FDateTime(Fields[0], Fields[1], Fields[2], Fields[3], Fields[4], Fields[5], Fields[6]);
	return true;
}

bool FDateTime::ParseIso8601(const TCHAR* DateTimeString, FDateTime& OutDateTime)
{
	if (!DateTimeString)
	{
		return false;
	}
	const TCHAR* Cursor = DateTimeString;
	int32 Year = 0, Month = 0, Day = 0;
	int32 Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
	int32 ZoneMinutes = 0;

	// Evaluation stops at the first mismatch, so nothing is read after Cursor++ has stepped over
	// the terminator.
	if (!ReadDigits(Cursor, 4, Year) || *Cursor++ != u'-' || !ReadDigits(Cursor, 2, Month) || *Cursor++ != u'-' || !ReadDigits(Cursor, 2, Day))
	{
		return false;
	}
	if (*Cursor == u'T' || *Cursor == u't' || *Cursor == u' ')
	{
		++Cursor;
		if (!ReadDigits(Cursor, 2, Hour) || *Cursor++ != u':' || !ReadDigits(Cursor, 2, Minute))
		{
			return false;
		}
		if (*Cursor == u':')
		{
			++Cursor;
			if (!ReadDigits(Cursor, 2, Second))
			{
				return false;
			}
			if (*Cursor == u'.' || *Cursor == u',')
			{
				++Cursor;
				// Milliseconds from the first three fraction digits; finer digits are dropped.
				if (!TalmerParse::ReadFraction(Cursor, 3, Millisecond))
				{
					return false;
				}
			}
		}
		if (*Cursor == u'Z' || *Cursor == u'z')
		{
			++Cursor;
		}
		else if (*Cursor == u'+' || *Cursor == u'-')
		{
			const int32 Sign = *Cursor == u'-' ? -1 : 1;
			++Cursor;
			int32 ZoneHours = 0, ZoneMins = 0;
			if (!ReadDigits(Cursor, 2, ZoneHours))
			{
				return false;
			}
			if (*Cursor == u':')
			{
				++Cursor;
			}
			// Zone minutes are optional, with or without a colon: "+05", "+0530" and "+05:30" are
			// all accepted.
			if (*Cursor && !ReadDigits(Cursor, 2, ZoneMins))
			{
				return false;
			}
			if (ZoneHours > 23 || ZoneMins > 59)
			{
				return false;
			}
			ZoneMinutes = Sign * (ZoneHours * 60 + ZoneMins);
		}
	}
	if (*Cursor != 0 || !Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
	{
		return false;
	}
	const FDateTime Local(Year, Month, Day, Hour, Minute, Second, Millisecond);
	// The offset is subtracted: 12:00 at +05:30 has ZoneMinutes 330 and becomes 06:30 UTC. Text
	// without a zone keeps 0 and is taken as UTC.
	const int64 UtcTicks = Local.GetTicks() - (int64)ZoneMinutes * ETimespan::TicksPerMinute;
	// The fields were valid before the shift, but a zone offset can still push a date near either
	// end out of range.
	if (UtcTicks < MinValue().GetTicks() || UtcTicks > MaxValue().GetTicks())
	{
		return false;
	}
	OutDateTime = FDateTime(UtcTicks);
	return true;
}
