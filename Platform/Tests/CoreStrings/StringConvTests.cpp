/*
 * Checks conversion between UTF-8 and UTF-16, both ways on valid text and one way each on damaged
 * text. Broken UTF-8 goes through Utf8ToUtf16 and unpaired surrogates through Utf16ToUtf8; either
 * way the damage must turn into U+FFFD while the good characters around it survive.
 */
#include "Containers/StringConv.h"
#include "Containers/UnrealString.h"
#include "StringTestPrinters.h"

#include <gtest/gtest.h>

TEST(StringConv, Utf8RoundTripsEveryPlane)
{
	const std::string Utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // A é € 😀
	const std::u16string Utf16 = StringConv::Utf8ToUtf16(Utf8);
	EXPECT_EQ(Utf16, u"Aé€😀");
	EXPECT_EQ(StringConv::Utf16ToUtf8(Utf16), Utf8);
	// Four characters but five units, since the emoji lies above U+FFFF and needs a surrogate
	// pair: 1 + 1 + 1 + 2.
	EXPECT_EQ(FString(Utf8.c_str()).Len(), 5);
	EXPECT_STREQ(TCHAR_TO_UTF8(TEXT("é")), "\xC3\xA9");
	EXPECT_EQ(std::u16string(UTF8_TO_TCHAR("\xC3\xA9")), u"é");
}

TEST(StringConv, MalformedUtf8BecomesReplacementCharacters)
{
	struct FCase
	{
		std::string Input;
		std::u16string Expected;
	};
	// A valid start that is cut short gives one U+FFFD for the whole fragment, as with E2 82,
	// while a sequence that can never be valid gives one for each byte, as with E0 80 AF. Literals
	// are split before a b because a hex escape would swallow it as a digit.
	const FCase Cases[] = {
		{"a\xFF"
		 "b",
		 u"a\uFFFDb"}, // byte that never starts a sequence
		{"a\x80"
		 "b",
		 u"a\uFFFDb"},       // stray continuation
		{"\xC3", u"\uFFFD"}, // cut short at the end
		{"\xE2\x82"
		 "x",
		 u"\uFFFDx"},                                      // cut short in the middle: the x survives
		{"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong slash
		{"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte form
		{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
		{"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
		{"\xF0\x9F\x98", u"\uFFFD"},
		{std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(StringConv::Utf8ToUtf16(Case.Input), Case.Expected) << Case.Input;
	}
}

TEST(StringConv, UnpairedSurrogatesBecomeReplacementCharacters)
{
	const char16_t LoneHigh[] = {u'a', 0xD83D, u'b', 0};
	const char16_t LoneLow[] = {0xDE00, u'c', 0};
	const char16_t HighAtEnd[] = {u'x', 0xD83D, 0};
	EXPECT_EQ(StringConv::Utf16ToUtf8(LoneHigh), "a\xEF\xBF\xBD"
												 "b");
	EXPECT_EQ(StringConv::Utf16ToUtf8(LoneLow), "\xEF\xBF\xBD"
												"c");
	EXPECT_EQ(StringConv::Utf16ToUtf8(HighAtEnd), "x\xEF\xBF\xBD");
}
