/*
 * Checks conversion between numbers and text: printing with SanitizeFloat and LexToString,
 * recognition with IsNumeric, and parsing with the FCString functions and LexFromString. Atoi and
 * Atod skip leading spaces, read as far as the text makes sense and give zero if it never does,
 * and values out of range end at a limit of the type. IsNumeric is stricter and has rules of its
 * own: it refuses an exponent or a leading space, both of which Atod reads.
 */
#include "Containers/UnrealString.h"
#include "StringTestPrinters.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

TEST(StringNumber, SanitizeFloatPrintsAsTheEngineDoes)
{
	struct FCase
	{
		double Value;
		int32 MinFractionalDigits;
		const char16_t* Expected;
	};
	// The value is rounded to six decimals, then trailing zeros are dropped until
	// MinFractionalDigits remain. So 0.0000006 becomes 0.000001, 2.25 with a minimum of 3 becomes
	// 2.250, and 2.0 with a minimum of 0 loses its point as well. A minimum above six pads with
	// zeros.
	const FCase Cases[] = {
		{1.0, 1, u"1.0"},
		{0.8, 1, u"0.8"},
		{90.0, 1, u"90.0"},
		{0.8f, 1, u"0.8"}, // the float's extra binary digits are beyond six decimals
		{0.1f, 1, u"0.1"},
		{1.0 / 3.0, 1, u"0.333333"},
		{-2.5, 1, u"-2.5"},
		{100.125, 1, u"100.125"},
		{0.0, 1, u"0.0"},
		{-0.0, 1, u"0.0"},
		{-0.0000001, 1, u"0.0"}, // rounds to zero: no minus sign
		{0.0000004, 1, u"0.0"},
		{0.0000006, 1, u"0.000001"},
		{1234567.0, 1, u"1234567.0"},
		{1e20, 1, u"100000000000000000000.0"},
		{2.0, 0, u"2"},
		{2.5, 0, u"2.5"},
		{2.0, 3, u"2.000"},
		{2.25, 3, u"2.250"},
		{1.5, 8, u"1.50000000"},
		{std::numeric_limits<double>::infinity(), 1, u"inf"},
		{-std::numeric_limits<double>::infinity(), 1, u"-inf"},
		{std::numeric_limits<double>::quiet_NaN(), 1, u"nan"},
	};
	for (const FCase& Case : Cases)
	{
		const FString Printed = FString::SanitizeFloat(Case.Value, Case.MinFractionalDigits);
		EXPECT_TRUE(Printed.Equals(FString(Case.Expected), ESearchCase::CaseSensitive)) << Case.Value << " gave " << Printed.ToUtf8();
	}
	// The largest double prints all its digits without trouble.
	const FString Max = FString::SanitizeFloat(DBL_MAX);
	// DBL_MAX is about 1.8e308, which makes 309 digits, then the point and one zero.
	EXPECT_EQ(Max.Len(), 311);
	EXPECT_TRUE(Max.EndsWith(TEXT(".0")));
}

TEST(StringNumber, IsNumericFollowsTheEngineRules)
{
	struct FCase
	{
		const char16_t* Text;
		bool bNumeric;
	};
	// One optional sign in front, at most one point and at least one digit, with nothing else
	// allowed. A point may therefore come first or last, but not stand alone.
	const FCase Cases[] = {
		{u"0", true},
		{u"123", true},
		{u"-123", true},
		{u"+7", true},
		{u"1.5", true},
		{u".5", true},
		{u"5.", true},
		{u"-0.25", true},
		{u"", false},
		{u"-", false},
		{u".", false},
		{u"1.2.3", false},
		{u"1e5", false},
		{u" 1", false},
		{u"1 ", false},
		{u"--1", false},
		{u"1-", false},
		{u"0x10", false},
		{u"abc", false},
		{u"١٢", false}, // only ASCII digits count
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FString(Case.Text).IsNumeric(), Case.bNumeric) << FString(Case.Text).ToUtf8();
	}
	EXPECT_FALSE(FCString::IsNumeric(nullptr));
}

TEST(StringNumber, AtoiSaturatesAndStopsAtJunk)
{
	struct FCase
	{
		const char16_t* Text;
		int32 Expected32;
		int64 Expected64;
	};
	// Both parsers read the same text, so the rows beyond 32 bits show Atoi held at its limit
	// while Atoi64 still gives the exact value. Overflow is judged by value and not by length: the
	// long run of zeros before 42 changes nothing.
	const FCase Cases[] = {
		{u"42", 42, 42},
		{u"  -17", -17, -17},
		{u"+8", 8, 8},
		{u"12abc", 12, 12},
		{u"abc", 0, 0},
		{u"", 0, 0},
		{u"-", 0, 0},
		{u"2147483647", INT32_MAX, 2147483647ll},
		{u"2147483648", INT32_MAX, 2147483648ll},
		{u"-2147483648", INT32_MIN, -2147483648ll},
		{u"-2147483649", INT32_MIN, -2147483649ll},
		{u"99999999999", INT32_MAX, 99999999999ll},
		{u"-99999999999", INT32_MIN, -99999999999ll},
		{u"9223372036854775807", INT32_MAX, INT64_MAX},
		{u"9223372036854775808", INT32_MAX, INT64_MAX},
		{u"-9223372036854775808", INT32_MIN, INT64_MIN},
		{u"-99999999999999999999999999", INT32_MIN, INT64_MIN},
		{u"0000000000000000000000042", 42, 42},
		{u"3.9", 3, 3},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FCString::Atoi(Case.Text), Case.Expected32) << FString(Case.Text).ToUtf8();
		EXPECT_EQ(FCString::Atoi64(Case.Text), Case.Expected64) << FString(Case.Text).ToUtf8();
	}
	EXPECT_EQ(FCString::Atoi(nullptr), 0);
}

TEST(StringNumber, AtodReadsDecimalsAndNeverOverflows)
{
	struct FCase
	{
		const char16_t* Text;
		double Expected;
	};
	// A result too large gives the largest finite double and one too small gives zero. Reading
	// stops at the first character that does not fit, so 2.5f gives 2.5 and 7,5 gives 7.
	const FCase Cases[] = {
		{u"1.5", 1.5},
		{u"  -2.25", -2.25},
		{u"+3", 3.0},
		{u".5", 0.5},
		{u"1e3", 1000.0},
		{u"2.5f", 2.5},
		{u"7,5", 7.0},
		{u"junk", 0.0},
		{u"", 0.0},
		{u"-", 0.0},
		{u"1e400", DBL_MAX},
		{u"-1e400", -DBL_MAX},
		{u"1e-400", 0.0},
		{u"0.000001e-400", 0.0},
		{u"123456789e400", DBL_MAX},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FCString::Atod(Case.Text), Case.Expected) << FString(Case.Text).ToUtf8();
	}
	// Infinity comes back only when the text names it, unlike 1e400 above. The nan case needs
	// isnan because a NaN never equals itself.
	EXPECT_TRUE(std::isinf(FCString::Atod(TEXT("inf"))));
	EXPECT_LT(FCString::Atod(TEXT("-inf")), 0.0);
	EXPECT_TRUE(std::isnan(FCString::Atod(TEXT("nan"))));

	EXPECT_FLOAT_EQ(FCString::Atof(TEXT("0.8")), 0.8f);
	// 1e300 fits in a double, so this limit is the float's own and not the one Atod applies.
	EXPECT_EQ(FCString::Atof(TEXT("1e300")), FLT_MAX);
	EXPECT_EQ(FCString::Atof(TEXT("-1e300")), -FLT_MAX);
}

TEST(StringNumber, Strtoui64HandlesBasesAndSaturates)
{
	TCHAR* End = nullptr;
	const TCHAR* Hex = TEXT("0xFFzz");
	// Base 0 lets the prefix choose the base. The prefix and two F digits make four characters, so
	// End must point at the first z.
	EXPECT_EQ(FCString::Strtoui64(Hex, &End, 0), 255u);
	EXPECT_EQ(End, Hex + 4);
	EXPECT_EQ(FCString::Strtoui64(TEXT("18446744073709551615"), nullptr, 10), UINT64_MAX);
	EXPECT_EQ(FCString::Strtoui64(TEXT("99999999999999999999999"), nullptr, 10), UINT64_MAX);
	const TCHAR* Junk = TEXT("zz");
	EXPECT_EQ(FCString::Strtoui64(Junk, &End, 10), 0u);
	// End stays at the start when no digit was read, which is how a caller tells this 0 from a
	// real one.
	EXPECT_EQ(End, Junk);
}

TEST(StringNumber, LexRoundTrips)
{
	EXPECT_EQ(LexToString(true), FString(TEXT("true")));
	EXPECT_EQ(LexToString(0.5f), FString(TEXT("0.5")));
	EXPECT_EQ(LexToString((int64)-9000000000ll), FString(TEXT("-9000000000")));
	EXPECT_EQ(LexToString((uint32)4000000000u), FString(TEXT("4000000000")));
	EXPECT_EQ(LexToString((uint64)UINT64_MAX), FString(TEXT("18446744073709551615")));
	EXPECT_EQ(LexToString(TEXT("literal")), FString(TEXT("literal")));

	struct FBoolCase
	{
		const char16_t* Text;
		bool bExpected;
	};
	// Case does not matter, and 2 counts as true just as 1 does. Empty or unknown text gives
	// false.
	const FBoolCase Bools[] = {
		{u"True", true},
		{u"yes", true},
		{u"On", true},
		{u"1", true},
		{u"2", true},
		{u"false", false},
		{u"0", false},
		{u"off", false},
		{u"", false},
		{u"garbage", false},
	};
	for (const FBoolCase& Case : Bools)
	{
		// Starts as the opposite of the expected value, so a call that wrote nothing would fail on
		// the false rows too.
		bool bValue = !Case.bExpected;
		LexFromString(bValue, Case.Text);
		EXPECT_EQ(bValue, Case.bExpected) << FString(Case.Text).ToUtf8();
	}

	uint8 Byte = 0;
	// Out-of-range values clamp to the nearest limit. Wrapping would give 44 for 300 and 252 for
	// -4.
	LexFromString(Byte, TEXT("300"));
	EXPECT_EQ(Byte, 255);
	LexFromString(Byte, TEXT("-4"));
	EXPECT_EQ(Byte, 0);
	uint32 Unsigned = 1;
	LexFromString(Unsigned, TEXT("-5"));
	EXPECT_EQ(Unsigned, 0u);
	LexFromString(Unsigned, TEXT("99999999999"));
	EXPECT_EQ(Unsigned, UINT32_MAX);
	uint64 Wide = 1;
	// The space must not hide the minus sign: wrapping -5 would give a value close to UINT64_MAX
	// and not 0.
	LexFromString(Wide, TEXT(" -5"));
	EXPECT_EQ(Wide, 0u);
	// This is above INT64_MAX, so a signed 64-bit parse could not hold it.
	LexFromString(Wide, TEXT("18446744073709551615"));
	EXPECT_EQ(Wide, UINT64_MAX);
	double Value = 0;
	LexFromString(Value, TEXT("2.75"));
	EXPECT_EQ(Value, 2.75);
}
