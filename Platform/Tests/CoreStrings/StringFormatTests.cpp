/*
 * Checks the text that FString builds from format strings, ordered arguments, numbers and repeated
 * characters. Results go through ExpectText, which compares case-sensitively, so ff and FF differ,
 * and prints both texts on failure. Many format strings put | or brackets around their fields so
 * that padding at an edge stays visible.
 */
#include "Containers/UnrealString.h"
#include "StringTestPrinters.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
	void ExpectText(const FString& Actual, const char16_t* Expected)
	{
		EXPECT_TRUE(Actual.Equals(FString(Expected), ESearchCase::CaseSensitive)) << "got \"" << Actual.ToUtf8() << "\" expected \"" << FString(Expected).ToUtf8() << "\"";
	}
}

TEST(StringFormat, PrintfIntegerSpecifiers)
{
	ExpectText(FString::Printf(TEXT("%d|%i|%u"), -5, 7, 4000000000u), u"-5|7|4000000000");
	ExpectText(FString::Printf(TEXT("%x|%X|%#x|%o"), 255, 255, 255, 8), u"ff|FF|0xff|10");
	ExpectText(FString::Printf(TEXT("%5d|%-5d|%05d|%+d|% d"), 42, 42, 42, 42, 42), u"   42|42   |00042|+42| 42");
	// The casts make the arguments match %lld and %llu, since the 64-bit types may be plain long
	// on some platforms.
	ExpectText(FString::Printf(TEXT("%lld|%llu"), (long long)INT64_MIN, (unsigned long long)UINT64_MAX), u"-9223372036854775808|18446744073709551615");
	ExpectText(FString::Printf(TEXT("%zu|%ld"), (size_t)123456789012ull, 5l), u"123456789012|5");
	// Each * takes its width from the argument before the value: 4 and 1 give three spaces and a
	// 1, while 3 and 2 give a 2 and two spaces.
	ExpectText(FString::Printf(TEXT("%*d|%-*d|%.3d"), 4, 1, 3, 2, 7), u"   1|2  |007");
	// The length modifiers narrow the value: 300 - 256 is 44 and 70000 - 65536 is 4464.
	ExpectText(FString::Printf(TEXT("%hhd|%hu"), 300, 70000), u"44|4464");
}

TEST(StringFormat, PrintfFloatingSpecifiers)
{
	// 2.5 is exact in binary, so %.0f meets a true tie and rounds to the even 2.
	ExpectText(FString::Printf(TEXT("%f|%.2f|%.0f"), 1.5, 3.14159, 2.5), u"1.500000|3.14|2");
	ExpectText(FString::Printf(TEXT("%8.3f|%-8.1f|"), 3.14159, 2.0), u"   3.142|2.0     |");
	ExpectText(FString::Printf(TEXT("%g|%g|%e|%E"), 0.0001, 1e20, 12345.678, 0.5), u"0.0001|1e+20|1.234568e+04|5.000000E-01");
	ExpectText(FString::Printf(TEXT("%.2f"), 0.8f), u"0.80"); // a float argument is promoted
	const FString Long = FString::Printf(TEXT("%f"), 1e300);
	// 1e300 has 301 digits before the point, followed by the point and six decimals.
	EXPECT_EQ(Long.Len(), 301 + 7);
}

TEST(StringFormat, PrintfStringsCharsAndPercent)
{
	const FString Name(TEXT("Größe 😀"));
	ExpectText(FString::Printf(TEXT("[%s]"), *Name), u"[Größe 😀]");
	ExpectText(FString::Printf(TEXT("[%8s]|[%-4s]"), TEXT("ab"), TEXT("ab")), u"[      ab]|[ab  ]");
	ExpectText(FString::Printf(TEXT("[%.3s]"), TEXT("abcdef")), u"[abc]");
	ExpectText(FString::Printf(TEXT("[%.1s]"), u"😀x"), u"[]"); // precision never splits a pair
	ExpectText(FString::Printf(TEXT("%s"), (const TCHAR*)nullptr), u"(null)");
	ExpectText(FString::Printf(TEXT("%c%c%3c"), TEXT('a'), TEXT('é'), TEXT('z')), u"aé  z");
	ExpectText(FString::Printf(TEXT("100%% of %d%%"), 5), u"100% of 5%");
	ExpectText(FString::Printf(TEXT("no arguments")), u"no arguments");
	ExpectText(FString::Printf(TEXT("")), u"");
}

TEST(StringFormat, PrintfPointerAndOddSpecifiers)
{
	int32 Local = 0;
	const FString Pointer = FString::Printf(TEXT("%p"), (void*)&Local);
	EXPECT_TRUE(Pointer.StartsWith(TEXT("0x")));
	// A dangling or unknown specifier is shown, not guessed at.
	ExpectText(FString::Printf(TEXT("50%")), u"50%");
	// The unknown specifier uses up no argument, so the 3 still reaches %d.
	ExpectText(FString::Printf(TEXT("%q|%d"), 3), u"%q|3");
}

TEST(StringFormat, FormatInsertsOrderedArgumentsVerbatim)
{
	ExpectText(FString::Format(TEXT("{0} beats {1}, {0} wins"), {TEXT("Red"), TEXT("Blue")}), u"Red beats Blue, Red wins");
	ExpectText(FString::Format(TEXT("{0}"), {TEXT("{1}")}), u"{1}"); // inserted text is not formatted again
	// An index with no argument, a name in braces and an unclosed brace all stay as written.
	ExpectText(FString::Format(TEXT("{2} {x} {"), {TEXT("a")}), u"{2} {x} {");
}

TEST(StringFormat, NumbersToText)
{
	// Written as a subtraction because 2147483648 does not fit in an int32.
	ExpectText(FString::FromInt(-2147483647 - 1), u"-2147483648");
	FString S(TEXT("Slot"));
	S.AppendInt(3);
	ExpectText(S, u"Slot3");
	ExpectText(FString::ChrN(3, TEXT('-')) + FString::Chr(TEXT('>')), u"--->");
	ExpectText(FString::ChrN(-1, TEXT('-')), u"");
}
