/*
 * Checks the exact strings that numbers, percentages and memory sizes turn into. Most tests walk a
 * table of values with the culture or options to use and the expected text, compared as UTF-8 so
 * that the kind of space counts too. The culture is either passed in, which ties the text to it,
 * or left out, in which case the text follows the current one; the base fixture makes that English
 * before each test.
 */
#include "TextTestHelpers.h"

#include <cmath>
#include <limits>

namespace
{
	using FTextNumberTest = FTextTest;

	TEST_F(FTextNumberTest, GroupingAndSeparatorsPerCulture)
	{
		struct FCase
		{
			const TCHAR* Culture;
			double Value;
			const char* Expected;
		};
		// French groups digits with U+202F, a narrow no-break space, which looks like an ordinary
		// blank in a failure message but does not compare equal to one.
		const FCase Cases[] = {
			{TEXT("en"), 1234567.5, "1,234,567.5"},
			{TEXT("de"), 1234567.5, "1.234.567,5"},
			{TEXT("fr"), 1234567.5, "1\u202F234\u202F567,5"},
			{TEXT("es"), 1234567.5, "1.234.567,5"},
			{TEXT("pt-BR"), 1234567.5, "1.234.567,5"},
			{TEXT("en-GB"), 1234567.5, "1,234,567.5"},
			{TEXT("en"), -1234.25, "-1,234.25"},
			{TEXT("de"), -1234.25, "-1.234,25"},
			{TEXT("fr"), -0.5, "-0,5"},
			{TEXT("en"), 999.0, "999"},
			{TEXT("en"), 1000.0, "1,000"},
			// Spanish leaves four digits alone.
			{TEXT("es"), 1234.0, "1234"},
			{TEXT("es"), 12345.0, "12.345"},
			{TEXT("de"), 1234.0, "1.234"},
		};
		for (const FCase& Case : Cases)
		{
			// The culture is passed in, not switched to, so the current one stays English
			// throughout and cannot be what produces the German or French separators.
			const FCulturePtr Culture = FInternationalization::Get().GetCulture(Case.Culture);
			ASSERT_TRUE(Culture.IsValid());
			EXPECT_EQ(Shown(FText::AsNumber(Case.Value, nullptr, Culture)), Case.Expected) << FString(Case.Culture).ToUtf8() << " " << Case.Value;
		}
	}

	TEST_F(FTextNumberTest, IntegersKeepEveryDigit)
	{
		// The extremes of both 64-bit types. A double could not hold all 19 or 20 digits, and the
		// magnitude of the smallest int64 does not fit in an int64, so simply negating it would
		// overflow.
		EXPECT_EQ(Shown(FText::AsNumber(std::numeric_limits<int64>::min())), "-9,223,372,036,854,775,808");
		EXPECT_EQ(Shown(FText::AsNumber(std::numeric_limits<uint64>::max())), "18,446,744,073,709,551,615");
		EXPECT_EQ(Shown(FText::AsNumber(0)), "0");
		// int8 is a character-sized type; the cast checks that it is formatted as a number and not
		// as a character.
		EXPECT_EQ(Shown(FText::AsNumber((int8)-5)), "-5");
		EXPECT_EQ(Shown(FText::AsNumber(1234567)), "1,234,567");
	}

	TEST_F(FTextNumberTest, OptionsAndRounding)
	{
		struct FCase
		{
			double Value;
			// Held by value, so the pointer passed to AsNumber below refers to options that live
			// as long as the table.
			FNumberFormattingOptions Options;
			const char* Expected;
		};
		// The shared bases are const: a case that needs another rounding mode copies one first and
		// changes the copy.
		const FNumberFormattingOptions Integer = FNumberFormattingOptions().SetMaximumFractionalDigits(0);
		const FNumberFormattingOptions TwoPlaces = FNumberFormattingOptions().SetMaximumFractionalDigits(2);
		// 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit:
		// 0.12 and 0.38. With default options at most three decimals remain, so 999.9996 rounds to
		// 1000 and gains a separator. A maximum of integral digits keeps the lowest ones: 12345
		// becomes "345".
		const FCase Cases[] = {
			// Halves go to the even neighbour by default.
			{2.5, Integer, "2"},
			{3.5, Integer, "4"},
			{-2.5, Integer, "-2"},
			{0.125, TwoPlaces, "0.12"},
			{0.375, TwoPlaces, "0.38"},
			// 1.005 is really 1.00499999999999989..., so it rounds down.
			{1.005, TwoPlaces, "1"},
			{2.5, FNumberFormattingOptions(Integer).SetRoundingMode(ERoundingMode::HalfFromZero), "3"},
			{-2.5, FNumberFormattingOptions(Integer).SetRoundingMode(ERoundingMode::HalfFromZero), "-3"},
			{2.5, FNumberFormattingOptions(Integer).SetRoundingMode(ERoundingMode::HalfToZero), "2"},
			{2.1, FNumberFormattingOptions(Integer).SetRoundingMode(ERoundingMode::FromZero), "3"},
			{-2.9, FNumberFormattingOptions(Integer).SetRoundingMode(ERoundingMode::ToZero), "-2"},
			{-2.1, FNumberFormattingOptions(Integer).SetRoundingMode(ERoundingMode::ToNegativeInfinity), "-3"},
			{2.1, FNumberFormattingOptions(Integer).SetRoundingMode(ERoundingMode::ToPositiveInfinity), "3"},
			// Carry runs into the integral part and through a group.
			{999.9996, FNumberFormattingOptions(), "1,000"},
			{1.0 / 3.0, FNumberFormattingOptions(), "0.333"},
			{1.5, FNumberFormattingOptions().SetMinimumFractionalDigits(2), "1.50"},
			{7.0, FNumberFormattingOptions().SetMinimumIntegralDigits(3), "007"},
			{12345.0, FNumberFormattingOptions().SetMaximumIntegralDigits(3), "345"},
			{0.5, FNumberFormattingOptions().SetMinimumIntegralDigits(0), ".5"},
			{1234567.0, FNumberFormattingOptions::DefaultNoGrouping(), "1234567"},
			{5.0, FNumberFormattingOptions().SetAlwaysSign(true), "+5"},
			{-5.0, FNumberFormattingOptions().SetAlwaysSign(true), "-5"},
			// Rounded to nothing is zero, not "-0".
			{-0.0001, FNumberFormattingOptions(), "0"},
			// Contradictory limits: the minimum wins.
			{1.23456, FNumberFormattingOptions().SetMinimumFractionalDigits(4).SetMaximumFractionalDigits(1), "1.2346"},
			{std::nan(""), FNumberFormattingOptions(), "NaN"},
			{-std::numeric_limits<double>::infinity(), FNumberFormattingOptions(), "-\u221E"},
			{1e20, FNumberFormattingOptions(), "100,000,000,000,000,000,000"},
		};
		for (const FCase& Case : Cases)
		{
			EXPECT_EQ(Shown(FText::AsNumber(Case.Value, &Case.Options)), Case.Expected) << Case.Value;
		}
	}

	TEST_F(FTextNumberTest, NumberFollowsCultureSwitchUnlessCulturePinned)
	{
		// Only the culture argument differs between these two. Without one the number is formatted
		// anew after the switch; with one it keeps its English separators.
		const FText Number = FText::AsNumber(1234.5);
		const FText Pinned = FText::AsNumber(1234.5, nullptr, FInternationalization::Get().GetCulture(TEXT("en")));
		EXPECT_EQ(Shown(Number), "1,234.5");
		SwitchTo(TEXT("de"));
		EXPECT_EQ(Shown(Number), "1.234,5");
		EXPECT_EQ(Shown(Pinned), "1,234.5");
	}

	TEST_F(FTextNumberTest, Percent)
	{
		struct FCase
		{
			const TCHAR* Culture;
			double Value;
			const char* Expected;
		};
		// The value is multiplied by 100 and then formatted like any number: 12.345 becomes
		// 1234.5, in German "1.234,5". In binary, -0.07 times 100 is not exactly -7, and the
		// rounding hides the remainder.
		const FCase Cases[] = {
			{TEXT("en"), 0.5, "50%"},
			{TEXT("de"), 0.5, "50\u00A0%"},
			{TEXT("fr"), 0.5, "50\u202F%"},
			{TEXT("es"), 0.5, "50\u00A0%"},
			{TEXT("pt-BR"), 0.5, "50%"},
			{TEXT("en"), 0.1234, "12.34%"},
			{TEXT("en"), -0.07, "-7%"},
			{TEXT("de"), 12.345, "1.234,5\u00A0%"},
		};
		for (const FCase& Case : Cases)
		{
			// AsPercent gets no culture here, so each case has to change the current one.
			SwitchTo(Case.Culture);
			EXPECT_EQ(Shown(FText::AsPercent(Case.Value)), Case.Expected) << FString(Case.Culture).ToUtf8();
		}
	}

	TEST_F(FTextNumberTest, Memory)
	{
		EXPECT_EQ(Shown(FText::AsMemory(512)), "512 B");
		// 1536 / 1024 is exactly 1.5. The SI case below divides by 1000 instead and gets 1.536,
		// which shows that sizes keep one decimal by default.
		EXPECT_EQ(Shown(FText::AsMemory(1536)), "1.5 KiB");
		EXPECT_EQ(Shown(FText::AsMemory(1536, nullptr, nullptr, EMemoryUnitStandard::SI)), "1.5 kB");
		// The ull suffix makes the product 64 bits wide; 5 GiB does not fit in 32.
		EXPECT_EQ(Shown(FText::AsMemory(5ull * 1024 * 1024 * 1024)), "5 GiB");
		SwitchTo(TEXT("de"));
		// The decimal separator follows the language; the unit stays the same.
		EXPECT_EQ(Shown(FText::AsMemory(1536)), "1,5 KiB");
	}
}
