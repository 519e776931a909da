/*
 * Expands two kinds of pattern into display text: message patterns with arguments in braces, and
 * date patterns made of runs of letters such as yyyy or MMM. Both are scanned once from left to
 * right, and inserted text goes straight to the result. For a date, the ticks are first split into
 * calendar fields, then each run of one letter becomes a number, or a name taken from the
 * culture's data.
 */
#include "CultureData.h"
#include "TextHistory.h"

namespace
{
	// The escape character of format patterns: it makes the next brace, pipe or backtick literal.
	constexpr TCHAR EscapeChar = u'`';

	// An escape character before anything else is ordinary text and stays in the result.
	bool IsEscapable(TCHAR Char)
	{
		return Char == u'{' || Char == u'}' || Char == u'|' || Char == EscapeChar;
	}

	struct FCivilDateTime
	{
		int64 Year = 1;
		int32 Month = 1;
		int32 Day = 1;
		int32 Hour = 0;
		int32 Minute = 0;
		int32 Second = 0;
		// 0 = Sunday.
		int32 DayOfWeek = 0;
	};

	// AppendField indexes the name arrays with Month - 1 and DayOfWeek, so Month must stay within
	// 1 to 12 and DayOfWeek within 0 to 6.
	FCivilDateTime CivilFromTicks(int64 Ticks)
	{
		constexpr int64 TicksPerSecond = 10000000;
		constexpr int64 TicksPerDay = TicksPerSecond * 86400;
		if (Ticks < 0)
		{
			// Division truncates toward zero, so negative ticks would give negative fields; they
			// are shown as 0001-01-01 00:00:00 instead.
			Ticks = 0;
		}
		const int64 DaysSinceEpoch = Ticks / TicksPerDay;
		const int64 SecondsOfDay = (Ticks % TicksPerDay) / TicksPerSecond;

		FCivilDateTime Out;
		Out.Hour = (int32)(SecondsOfDay / 3600);
		Out.Minute = (int32)((SecondsOfDay / 60) % 60);
		Out.Second = (int32)(SecondsOfDay % 60);
		// 0001-01-01 was a Monday.
		Out.DayOfWeek = (int32)((DaysSinceEpoch + 1) % 7);

		// Days since 0000-03-01 in the proleptic Gregorian calendar, then era arithmetic.
		const int64 Z = DaysSinceEpoch + 306;
		// The calendar repeats every 400 years, or 146097 days. Starting years on 1 March puts the
		// leap day at the very end of a year.
		const int64 Era = Z / 146097;
		const int64 DayOfEra = Z - Era * 146097;
		// Takes out the leap days before dividing by 365. On the last day of an era this is
		// (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be 400, one year too
		// many.
		const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
		const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
		// Months count from March as 0. Ticks of 0 give DayOfYear 306, so MonthPrime is 1532 / 153
		// = 10 and Day is 1: 1 January.
		const int64 MonthPrime = (5 * DayOfYear + 2) / 153;
		Out.Day = (int32)(DayOfYear - (153 * MonthPrime + 2) / 5 + 1);
		Out.Month = (int32)(MonthPrime < 10 ? MonthPrime + 3 : MonthPrime - 9);
		// January and February close a year that began in March, so they belong to the next
		// calendar year.
		Out.Year = YearOfEra + Era * 400 + (Out.Month <= 2 ? 1 : 0);
		return Out;
	}

	// MinDigits is a minimum: 7 with 2 gives "07", but 2024 with 1 stays "2024".
	void AppendPadded(FString& Out, int64 Value, int32 MinDigits)
	{
		FString Digits = FString(std::to_string(Value));
		while (Digits.Len() < MinDigits)
		{
			Digits = FString(TEXT("0")) + Digits;
		}
		Out += Digits;
	}

	void AppendField(FString& Out, TCHAR Letter, int32 Count, const FCivilDateTime& Civil, const FCultureData& Data)
	{
		switch (Letter)
		{
			case u'y':
				if (Count == 2)
				{
					AppendPadded(Out, Civil.Year % 100, 2);
				}
				else
				{
					AppendPadded(Out, Civil.Year, Count);
				}
				break;
			case u'M':
				if (Count >= 4)
				{
					Out += Data.MonthNames[Civil.Month - 1];
				}
				else if (Count == 3)
				{
					Out += Data.MonthAbbreviations[Civil.Month - 1];
				}
				else
				{
					AppendPadded(Out, Civil.Month, Count);
				}
				break;
			case u'd':
				AppendPadded(Out, Civil.Day, Count);
				break;
			case u'E':
				Out += Count >= 4 ? Data.DayNames[Civil.DayOfWeek] : Data.DayAbbreviations[Civil.DayOfWeek];
				break;
			case u'H':
				AppendPadded(Out, Civil.Hour, Count);
				break;
			case u'h':
				// Hours 0 and 12 both show as 12, and 13 shows as 1.
				AppendPadded(Out, Civil.Hour % 12 == 0 ? 12 : Civil.Hour % 12, Count);
				break;
			case u'm':
				AppendPadded(Out, Civil.Minute, Count);
				break;
			case u's':
				AppendPadded(Out, Civil.Second, Count);
				break;
			case u'a':
				Out += Data.AmPm[Civil.Hour < 12 ? 0 : 1];
				break;
			case u'z':
				Out += TEXT("UTC");
				break;
			default:
				// A letter with no meaning here is copied as often as it stood in the pattern.
				for (int32 Index = 0; Index < Count; ++Index)
				{
					Out += Letter;
				}
				break;
		}
	}
}

namespace TextFormatting
{
	FString FormatPattern(const FString& Pattern, const TFunction<const FFormatArgumentValue*(const FString& Name)>& GetArgument)
	{
		FString Result;
		Result.Reserve(Pattern.Len() + 16);
		const int32 Len = Pattern.Len();
		int32 Index = 0;
		while (Index < Len)
		{
			const TCHAR Char = Pattern[Index];
			if (Char == EscapeChar && Index + 1 < Len && IsEscapable(Pattern[Index + 1]))
			{
				Result += Pattern[Index + 1];
				Index += 2;
				continue;
			}
			if (Char == u'{')
			{
				int32 Close = Index + 1;
				// Another opening brace ends the search, so in "{a{b}" the first brace and the "a"
				// are literal and "b" is the argument.
				while (Close < Len && Pattern[Close] != u'}' && Pattern[Close] != u'{')
				{
					++Close;
				}
				if (Close < Len && Pattern[Close] == u'}' && Close > Index + 1)
				{
					const FString Name = Pattern.Mid(Index + 1, Close - Index - 1);
					if (const FFormatArgumentValue* Argument = GetArgument(Name))
					{
						// Inserted as is: whatever braces the argument holds are not looked at again.
						Result += Argument->ToFormattedString();
					}
					else
					{
						// An unknown argument keeps its braces and name, so the gap stays visible
						// in the result.
						Result += Pattern.Mid(Index, Close - Index + 1);
					}
					Index = Close + 1;
					continue;
				}
			}
			Result += Char;
			++Index;
		}
		return Result;
	}

	FString FormatDateTimePattern(const FString& Pattern, int64 Ticks, const FCulture& Culture)
	{
		const FCivilDateTime Civil = CivilFromTicks(Ticks);
		const FCultureData& Data = Culture.GetCultureData();
		FString Result;
		const int32 Len = Pattern.Len();
		int32 Index = 0;
		while (Index < Len)
		{
			const TCHAR Char = Pattern[Index];
			if (Char == u'\'')
			{
				// 'literal', and '' for a quote.
				int32 End = Index + 1;
				if (End < Len && Pattern[End] == u'\'')
				{
					Result += u'\'';
					Index += 2;
					continue;
				}
				// A quote that is not closed makes the rest of the pattern literal.
				while (End < Len && Pattern[End] != u'\'')
				{
					Result += Pattern[End];
					++End;
				}
				Index = End + 1;
				continue;
			}
			if (FChar::IsAlpha(Char))
			{
				int32 Count = 1;
				while (Index + Count < Len && Pattern[Index + Count] == Char)
				{
					++Count;
				}
				AppendField(Result, Char, Count, Civil, Data);
				Index += Count;
				continue;
			}
			Result += Char;
			++Index;
		}
		return Result;
	}
}
