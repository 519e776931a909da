/*
 * Pins the exact wording of dates and times for fixed moments, so the results do not depend on the
 * clock. Culture decides order, separators and the 12 or 24 hour form, while style decides how
 * much is spelled out. The tests that do not switch first expect English.
 */
#include "Misc/DateTime.h"
#include "TextTestHelpers.h"

namespace
{
	using FTextDateTimeTest = FTextTest;

	// Thursday 7 March 2024, 15:04:05.
	const FDateTime Moment(2024, 3, 7, 15, 4, 5);

	TEST_F(FTextDateTimeTest, DatesPerCultureAndStyle)
	{
		struct FCase
		{
			const TCHAR* Culture;
			EDateTimeStyle::Type Style;
			const char* Expected;
		};
		// Default gives the same as Medium. Short is not uniform: "en" and "de" cut the year to
		// two digits, "en-GB" keeps four, and "en" alone leaves day and month without leading
		// zeros.
		const FCase Cases[] = {
			{TEXT("en"), EDateTimeStyle::Short, "3/7/24"},
			{TEXT("en"), EDateTimeStyle::Medium, "Mar 7, 2024"},
			{TEXT("en"), EDateTimeStyle::Default, "Mar 7, 2024"},
			{TEXT("en"), EDateTimeStyle::Long, "March 7, 2024"},
			{TEXT("en"), EDateTimeStyle::Full, "Thursday, March 7, 2024"},
			{TEXT("de"), EDateTimeStyle::Short, "07.03.24"},
			{TEXT("de"), EDateTimeStyle::Medium, "07.03.2024"},
			{TEXT("de"), EDateTimeStyle::Long, "7. März 2024"},
			{TEXT("de"), EDateTimeStyle::Full, "Donnerstag, 7. März 2024"},
			{TEXT("en-GB"), EDateTimeStyle::Short, "07/03/2024"},
			{TEXT("fr"), EDateTimeStyle::Long, "7 mars 2024"},
			{TEXT("es"), EDateTimeStyle::Long, "7 de marzo de 2024"},
			{TEXT("pt-BR"), EDateTimeStyle::Full, "quinta-feira, 7 de março de 2024"},
		};
		for (const FCase& Case : Cases)
		{
			SwitchTo(Case.Culture);
			EXPECT_EQ(Shown(FText::AsDate(Moment, Case.Style)), Case.Expected) << FString(Case.Culture).ToUtf8() << " " << Case.Style;
		}
	}

	TEST_F(FTextDateTimeTest, TimesAndDateTimes)
	{
		EXPECT_EQ(Shown(FText::AsTime(Moment, EDateTimeStyle::Short)), "3:04 PM");
		EXPECT_EQ(Shown(FText::AsTime(Moment)), "3:04:05 PM");
		// Hours 0 and 12 are both written as 12, so only AM and PM tell midnight from noon.
		EXPECT_EQ(Shown(FText::AsTime(FDateTime(2024, 1, 1, 0, 30), EDateTimeStyle::Short)), "12:30 AM");
		EXPECT_EQ(Shown(FText::AsTime(FDateTime(2024, 1, 1, 12, 0), EDateTimeStyle::Short)), "12:00 PM");
		EXPECT_EQ(Shown(FText::AsDateTime(Moment)), "Mar 7, 2024, 3:04:05 PM");
		// Date and time styles are chosen separately. A long date is joined to the time with "at"
		// instead of a comma.
		EXPECT_EQ(Shown(FText::AsDateTime(Moment, EDateTimeStyle::Long, EDateTimeStyle::Short)), "March 7, 2024 at 3:04 PM");

		// Built once in English and shown again after the switch, so the text has to keep the
		// moment and its styles, not a finished string.
		const FText Both = FText::AsDateTime(Moment, EDateTimeStyle::Short, EDateTimeStyle::Short);
		EXPECT_EQ(Shown(Both), "3/7/24, 3:04 PM");
		SwitchTo(TEXT("de"));
		EXPECT_EQ(Shown(Both), "07.03.24, 15:04");
		EXPECT_EQ(Shown(FText::AsTime(Moment)), "15:04:05");
		EXPECT_EQ(Shown(FText::AsDateTime(Moment, EDateTimeStyle::Long, EDateTimeStyle::Medium)), "7. März 2024 um 15:04:05");
		EXPECT_EQ(Shown(FText::AsTime(FDateTime(2024, 1, 1, 9, 5), EDateTimeStyle::Short)), "09:05");
	}

	TEST_F(FTextDateTimeTest, CalendarEdges)
	{
		struct FCase
		{
			FDateTime Date;
			const char* Expected;
		};
		// The full style is used because it includes the weekday, which exposes a count that is
		// off by a day. 2000 is a leap year, being divisible by 400, but 1900 is not. Year 1 is
		// written without padding, and the last second of 9999 must not round up into the next
		// day.
		const FCase Cases[] = {
			{FDateTime(2000, 2, 29), "Tuesday, February 29, 2000"},
			{FDateTime(1900, 3, 1), "Thursday, March 1, 1900"},
			{FDateTime(1, 1, 1), "Monday, January 1, 1"},
			{FDateTime(9999, 12, 31, 23, 59, 59), "Friday, December 31, 9999"},
			{FDateTime(1970, 1, 1), "Thursday, January 1, 1970"},
		};
		for (const FCase& Case : Cases)
		{
			EXPECT_EQ(Shown(FText::AsDate(Case.Date, EDateTimeStyle::Full)), Case.Expected);
		}
	}
}
