/*
 * Exercises date and time-span values against literal expected results. A date is held as a count
 * of 100-nanosecond ticks from midnight on 1 January of year 1, and a span is a signed count of
 * the same ticks, so adding a span or subtracting two dates is plain tick arithmetic. The tests go
 * from composing and splitting fields to text output, then feed that text back through the
 * parsers. The clock test swaps a process-wide time source and has to restore it before it
 * returns.
 */
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DateTime, FieldsOfAComposedDate)
{
	const FDateTime Date(2024, 2, 29, 13, 45, 30, 123);
	EXPECT_EQ(Date.GetYear(), 2024);
	EXPECT_EQ(Date.GetMonth(), 2);
	EXPECT_EQ(Date.GetMonthOfYear(), EMonthOfYear::February);
	EXPECT_EQ(Date.GetDay(), 29);
	EXPECT_EQ(Date.GetHour(), 13);
	EXPECT_EQ(Date.GetHour12(), 1);
	EXPECT_EQ(Date.GetMinute(), 45);
	EXPECT_EQ(Date.GetSecond(), 30);
	EXPECT_EQ(Date.GetMillisecond(), 123);
	// 31 days of January plus 29 of February give 60.
	EXPECT_EQ(Date.GetDayOfYear(), 60);
	EXPECT_EQ(Date.GetDayOfWeek(), EDayOfWeek::Thursday);
	EXPECT_EQ(Date.GetDate(), FDateTime(2024, 2, 29));
	// The fifth span argument is in nanoseconds, while the date's last argument is in
	// milliseconds, so 123 ms is written as 123000000.
	EXPECT_EQ(Date.GetTimeOfDay(), FTimespan(0, 13, 45, 30, 123000000));

	EXPECT_EQ(FDateTime(1, 1, 1).GetTicks(), 0);
	EXPECT_EQ(FDateTime(1, 1, 1).GetDayOfWeek(), EDayOfWeek::Monday);
	EXPECT_EQ(FDateTime(2000, 1, 1).GetDayOfWeek(), EDayOfWeek::Saturday);
	// 719162 days lie between year 1 and 1970; at 864000000000 ticks a day that gives this offset,
	// which Unix conversions depend on.
	EXPECT_EQ(FDateTime(1970, 1, 1).GetTicks(), 621355968000000000);
	EXPECT_EQ(FDateTime(2000, 1, 1).ToUnixTimestamp(), 946684800);
	EXPECT_EQ(FDateTime::FromUnixTimestamp(946684800), FDateTime(2000, 1, 1));
	// Here 12 is the year and the hour is 0. Midnight must read as 12 on a 12-hour clock, not as
	// 0.
	EXPECT_EQ(FDateTime(12, 12, 31, 0, 0, 0).GetHour12(), 12);
	// The last valid tick is one short of year 10000: 999 ms plus 9999 ticks is 999.9999 ms.
	EXPECT_EQ(FDateTime::MaxValue(), FDateTime(9999, 12, 31, 23, 59, 59, 999) + FTimespan(9999));
}

TEST(DateTime, LeapYearsAndInvalidDates)
{
	struct FCase
	{
		int32 Year;
		bool bLeap;
	};
	// Century years are leap years when divisible by 400, so 1600 and 2000 qualify while 1900 and
	// 2100 don't.
	const FCase Cases[] = {{1600, true}, {1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false}, {4, true}};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FDateTime::IsLeapYear(Case.Year), Case.bLeap) << Case.Year;
		EXPECT_EQ(FDateTime::DaysInMonth(Case.Year, 2), Case.bLeap ? 29 : 28) << Case.Year;
		EXPECT_EQ(FDateTime::DaysInYear(Case.Year), Case.bLeap ? 366 : 365) << Case.Year;
		EXPECT_EQ(FDateTime::Validate(Case.Year, 2, 29, 0, 0, 0, 0), Case.bLeap) << Case.Year;
	}
	// A month outside 1 to 12 yields 0 days, so a day number of 1 or more can't fit in it.
	EXPECT_EQ(FDateTime::DaysInMonth(2023, 13), 0);
	EXPECT_EQ(FDateTime(2023, 2, 28) + FTimespan::FromDays(1), FDateTime(2023, 3, 1));
	EXPECT_EQ(FDateTime(2024, 2, 28) + FTimespan::FromDays(1), FDateTime(2024, 2, 29));
	EXPECT_EQ(FDateTime(2024, 12, 31, 23, 59, 59) + FTimespan::FromSeconds(1), FDateTime(2025, 1, 1));

	// Invalid parts give MinValue rather than a date that wrapped into another month.
	EXPECT_EQ(FDateTime(2023, 2, 29), FDateTime::MinValue());
	EXPECT_EQ(FDateTime(2023, 4, 31), FDateTime::MinValue());
	// Hour 24 is refused, not carried into the next day. MinValue is also the real date
	// 0001-01-01, so a caller that must tell the two apart has to call Validate first.
	EXPECT_EQ(FDateTime(2023, 1, 1, 24, 0, 0), FDateTime::MinValue());
	EXPECT_EQ(FDateTime(0, 1, 1), FDateTime::MinValue());
	EXPECT_EQ(FDateTime(10000, 1, 1), FDateTime::MinValue());
}

TEST(DateTime, EveryDayOfTheCalendarRoundTrips)
{
	// Walks the whole range one day at a time: splitting ticks into a date and composing it
	// again must give the same day, and the fields must advance like a calendar.
	int32 PrevYear = 1, PrevMonth = 1, PrevDay = 0;
	// The division drops the time of day from MaxValue, leaving the zero-based index of 31
	// December 9999, which is 3652058. PrevDay starts at 0 so that day 1 of year 1 counts as an
	// ordinary next day.
	const int64 LastDay = FDateTime::MaxValue().GetTicks() / ETimespan::TicksPerDay;
	for (int64 DayIndex = 0; DayIndex <= LastDay; ++DayIndex)
	{
		const FDateTime Date(DayIndex * ETimespan::TicksPerDay);
		int32 Year, Month, Day;
		Date.GetDate(Year, Month, Day);
		// ASSERT ends the walk at the first bad day; EXPECT could report millions of follow-on
		// failures.
		ASSERT_EQ(FDateTime(Year, Month, Day), Date) << Year << "-" << Month << "-" << Day;
		const bool bNextDay = Year == PrevYear && Month == PrevMonth && Day == PrevDay + 1;
		// A month may end only on the day DaysInMonth gives, which ties the month lengths to the
		// splitting of ticks.
		const bool bNextMonth = Year == PrevYear && Month == PrevMonth + 1 && Day == 1 && PrevDay == FDateTime::DaysInMonth(PrevYear, PrevMonth);
		const bool bNextYear = Year == PrevYear + 1 && Month == 1 && Day == 1 && PrevMonth == 12 && PrevDay == 31;
		ASSERT_TRUE(bNextDay || bNextMonth || bNextYear) << Year << "-" << Month << "-" << Day;
		PrevYear = Year;
		PrevMonth = Month;
		PrevDay = Day;
	}
	EXPECT_EQ(PrevYear, 9999);
	EXPECT_EQ(PrevMonth, 12);
	EXPECT_EQ(PrevDay, 31);
}

TEST(DateTime, FormatsAsText)
{
	const FDateTime Date(2024, 2, 29, 13, 5, 7, 9);
	EXPECT_EQ(Date.ToString().ToUtf8(), "2024.02.29-13.05.07");
	EXPECT_EQ(Date.ToIso8601().ToUtf8(), "2024-02-29T13:05:07.009Z");
	// %D is the day of the year padded to three digits, %s the milliseconds, and %h the 12-hour
	// value. An unknown code such as %q loses its percent sign and keeps its letter.
	EXPECT_EQ(Date.ToString(TEXT("%Y-%m-%d %H:%M:%S.%s|%D|%y|%h%a|%A|%%|%q")).ToUtf8(), "2024-02-29 13:05:07.009|060|24|01pm|PM|%|q");
	EXPECT_EQ(FDateTime(5, 1, 2, 9, 0, 0).ToString(TEXT("%Y %h%A")).ToUtf8(), "0005 09AM");
	EXPECT_EQ(FDateTime::MaxValue().ToString().ToUtf8(), "9999.12.31-23.59.59");
	EXPECT_EQ(FDateTime::MinValue().ToString().ToUtf8(), "0001.01.01-00.00.00");
}

TEST(DateTime, ParseReadsTheToStringForm)
{
	// No milliseconds here: the default text form leaves them out, so a date that had them would
	// not compare equal after parsing.
	const FDateTime Date(2024, 2, 29, 13, 5, 7);
	FDateTime Parsed;
	ASSERT_TRUE(FDateTime::Parse(Date.ToString(), Parsed));
	EXPECT_EQ(Parsed, Date);
	ASSERT_TRUE(FDateTime::Parse(FString(TEXT("2024.02.29-13.05.07:250")), Parsed));
	EXPECT_EQ(Parsed, FDateTime(2024, 2, 29, 13, 5, 7, 250));
	ASSERT_TRUE(FDateTime::Parse(FString(TEXT("2024-02-29 13:05:07")), Parsed));
	EXPECT_EQ(Parsed, Date);

	// The rows cover a missing time, 29 February in a common year, trailing characters, an empty
	// field, a dangling separator, one field too many, hour 24 and a year too large for 32 bits.
	const TCHAR* Invalid[] = {
		TEXT(""),
		TEXT("abc"),
		TEXT("2024.02.29"),
		TEXT("2023.02.29-00.00.00"),
		TEXT("2024.02.29-13.05.07x"),
		TEXT("2024..02.29-13.05.07"),
		TEXT("2024.02.29-13.05.07."),
		TEXT("2024.02.29-13.05.07.1.2"),
		TEXT("2024.02.29-24.00.00"),
		TEXT("99999999999.01.01-00.00.00"),
	};
	for (const TCHAR* Text : Invalid)
	{
		// 42 ticks is a marker value: a failed parse must leave the output as it was.
		FDateTime Untouched(42);
		EXPECT_FALSE(FDateTime::Parse(FString(Text), Untouched)) << FString(Text).ToUtf8();
		EXPECT_EQ(Untouched.GetTicks(), 42);
	}
}

TEST(DateTime, ParseIso8601ConvertsZonesToUtc)
{
	struct FCase
	{
		const TCHAR* Text;
		FDateTime Expected;
	};
	// The offset is subtracted to reach UTC: 13:45:30+02:00 becomes 11:45:30, and 23:30-0100
	// crosses into 1 March. Text without a zone is taken as UTC. A fraction is read as a decimal,
	// so .5 is 500 ms, and digits past the third are cut off.
	const FCase Cases[] = {
		{TEXT("2024-02-29T13:05:07.009Z"), FDateTime(2024, 2, 29, 13, 5, 7, 9)},
		{TEXT("2024-02-29"), FDateTime(2024, 2, 29)},
		{TEXT("2024-02-29T13:05"), FDateTime(2024, 2, 29, 13, 5, 0)},
		{TEXT("2024-02-29T13:05:07.5"), FDateTime(2024, 2, 29, 13, 5, 7, 500)},
		{TEXT("2024-02-29T13:05:07.123456Z"), FDateTime(2024, 2, 29, 13, 5, 7, 123)},
		{TEXT("2024-02-29T13:45:30+02:00"), FDateTime(2024, 2, 29, 11, 45, 30)},
		{TEXT("2024-02-29T23:30:00-0100"), FDateTime(2024, 3, 1, 0, 30, 0)},
		{TEXT("2024-02-29T10:00:00+05"), FDateTime(2024, 2, 29, 5, 0, 0)},
	};
	for (const FCase& Case : Cases)
	{
		FDateTime Parsed;
		ASSERT_TRUE(FDateTime::ParseIso8601(Case.Text, Parsed)) << FString(Case.Text).ToUtf8();
		EXPECT_EQ(Parsed, Case.Expected) << FString(Case.Text).ToUtf8() << " gave " << Parsed.ToIso8601().ToUtf8();
	}

	// The last row is well formed, but removing its one-hour offset would land before tick 0, so
	// the range check has to come after the zone is applied.
	const TCHAR* Invalid[] = {
		TEXT(""),
		TEXT("2024-2-29"),
		TEXT("2024-02-30"),
		TEXT("2024-02-29T25:00"),
		TEXT("2024-02-29T13"),
		TEXT("2024-02-29T13:05:07+"),
		TEXT("2024-02-29T13:05:07."),
		TEXT("2024-02-29T13:05:07Zjunk"),
		TEXT("0001-01-01T00:00:00+01:00"),
	};
	for (const TCHAR* Text : Invalid)
	{
		FDateTime Parsed;
		EXPECT_FALSE(FDateTime::ParseIso8601(Text, Parsed)) << FString(Text).ToUtf8();
	}
	FDateTime Parsed;
	EXPECT_FALSE(FDateTime::ParseIso8601(nullptr, Parsed));

	const FDateTime Date(1999, 12, 31, 23, 59, 58, 765);
	// The dereferenced temporary string lives until the end of this full expression, so the
	// pointer stays valid during the call.
	ASSERT_TRUE(FDateTime::ParseIso8601(*Date.ToIso8601(), Parsed));
	EXPECT_EQ(Parsed, Date);
}

TEST(DateTime, NowReadsTheInjectedClock)
{
	const FDateTime Fixed(2030, 6, 15, 8, 30, 0);
	FDateTime Virtual = Fixed;
	// Virtual is captured by reference, so moving it later in the test moves the clock without
	// installing a new provider.
	FDateTime::SetNowProvider([&Virtual]()
							  { return Virtual; });
	EXPECT_EQ(FDateTime::Now(), Fixed);
	EXPECT_EQ(FDateTime::UtcNow(), Fixed);
	EXPECT_EQ(FDateTime::Today(), FDateTime(2030, 6, 15));
	Virtual += FTimespan::FromHours(20);
	EXPECT_EQ(FDateTime::UtcNow(), FDateTime(2030, 6, 16, 4, 30, 0));

	// The provider refers to a local variable, so it must be gone before this test returns. The
	// checks above use EXPECT so that a failure still reaches this line.
	FDateTime::ResetNowProvider();
	const FDateTime System = FDateTime::UtcNow();
	EXPECT_GE(System.GetYear(), 2024);
	EXPECT_NE(System, Virtual);
}

TEST(Timespan, ComponentsTotalsAndRounding)
{
	// 5006007 ns is stored as 50060 ticks; the last 7 ns are finer than a tick and are lost. The
	// fraction getters each return the whole sub-second part in their own unit, hence 5, 5006 and
	// 5006000.
	const FTimespan Span(1, 2, 3, 4, 5006007);
	EXPECT_EQ(Span.GetDays(), 1);
	EXPECT_EQ(Span.GetHours(), 2);
	EXPECT_EQ(Span.GetMinutes(), 3);
	EXPECT_EQ(Span.GetSeconds(), 4);
	EXPECT_EQ(Span.GetFractionMilli(), 5);
	EXPECT_EQ(Span.GetFractionMicro(), 5006);
	EXPECT_EQ(Span.GetFractionNano(), 5006000);
	EXPECT_DOUBLE_EQ(FTimespan(0, 1, 30, 0).GetTotalMinutes(), 90.0);
	EXPECT_DOUBLE_EQ(FTimespan::FromMilliseconds(1500).GetTotalSeconds(), 1.5);

	EXPECT_EQ(FTimespan::FromSeconds(1.5).GetTicks(), 15000000);
	EXPECT_EQ(FTimespan::FromMinutes(2).GetTicks(), 2 * ETimespan::TicksPerMinute);
	EXPECT_EQ(FTimespan::FromHours(-1.5), -FTimespan(1, 30, 0));
	EXPECT_EQ(FTimespan::FromDays(1), FTimespan(24, 0, 0));
	// Nearest tick, not truncation: 0.1 s is not exact in binary.
	EXPECT_EQ(FTimespan::FromSeconds(0.1).GetTicks(), 1000000);
	// 0.06 microseconds is 0.6 of a tick, which rounds up to 1.
	EXPECT_EQ(FTimespan::FromMicroseconds(0.06).GetTicks(), 1);
	// Results beyond the tick range stick at the nearest limit, and NaN becomes zero, because
	// converting such doubles straight to an integer is undefined in C++.
	EXPECT_EQ(FTimespan::FromDays(1e30), FTimespan::MaxValue());
	EXPECT_EQ(FTimespan::FromDays(-1e30), FTimespan::MinValue());
	EXPECT_EQ(FTimespan::FromSeconds(std::numeric_limits<double>::quiet_NaN()), FTimespan::Zero());

	EXPECT_EQ(FTimespan::FromSeconds(10) * 0.5, FTimespan::FromSeconds(5));
	EXPECT_EQ(FTimespan::FromSeconds(10) / 4.0, FTimespan::FromSeconds(2.5));
	EXPECT_EQ(FTimespan::FromSeconds(1) / 0.0, FTimespan::MaxValue());
	EXPECT_EQ(FTimespan::FromSeconds(10) % FTimespan::FromSeconds(3), FTimespan::FromSeconds(1));
	EXPECT_EQ(FTimespan::FromSeconds(10) % FTimespan::Zero(), FTimespan::Zero());
	EXPECT_EQ(FTimespan::FromSeconds(-3).GetDuration(), FTimespan::FromSeconds(3));
	EXPECT_EQ(FDateTime(2024, 3, 1) - FDateTime(2024, 2, 1), FTimespan::FromDays(29));
}

TEST(Timespan, TextRoundTrip)
{
	struct FCase
	{
		FTimespan Span;
		const char* Text;
	};
	// The day part appears when it is nonzero, and the sign covers the whole span: -90250 ms is
	// minus 1 minute 30.25 seconds.
	const FCase Cases[] = {
		{FTimespan(0, 1, 30), "+00:01:30.000"},
		{FTimespan(2, 3, 4, 5), "+2.03:04:05.000"},
		{FTimespan::FromMilliseconds(-90250), "-00:01:30.250"},
		{-FTimespan(3, 0, 0, 1), "-3.00:00:01.000"},
		{FTimespan::Zero(), "+00:00:00.000"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Case.Span.ToString().ToUtf8(), Case.Text);
		// Starts nonzero so that the zero case proves Parse wrote its result.
		FTimespan Parsed(12345);
		ASSERT_TRUE(FTimespan::Parse(Case.Span.ToString(), Parsed)) << Case.Text;
		EXPECT_EQ(Parsed, Case.Span) << Case.Text;
	}
	EXPECT_EQ(FTimespan(1, 2, 3, 4, 5006007).ToString(TEXT("%D %h %m %s %f %u %n %%")).ToUtf8(), "+00000001 02 03 04 005 005006 005006000 %");

	FTimespan Parsed;
	// Two fields mean hours and minutes, not minutes and seconds.
	ASSERT_TRUE(FTimespan::Parse(FString(TEXT("12:34")), Parsed));
	EXPECT_EQ(Parsed, FTimespan(12, 34, 0));
	// Seven fraction digits reach down to single ticks.
	ASSERT_TRUE(FTimespan::Parse(FString(TEXT("0:00:00.1234567")), Parsed));
	EXPECT_EQ(Parsed.GetTicks(), 1234567);
	// Hours stop at 23 because longer spans carry a day part, and a day part alone with an hour is
	// not enough.
	for (const TCHAR* Text : {TEXT(""), TEXT("abc"), TEXT("1:60:00"), TEXT("24:00:00"), TEXT("1.2"), TEXT("01:02:03."), TEXT("01:02:03x"), TEXT("-")})
	{
		FTimespan Untouched(7);
		EXPECT_FALSE(FTimespan::Parse(FString(Text), Untouched)) << FString(Text).ToUtf8();
		EXPECT_EQ(Untouched.GetTicks(), 7);
	}
}
