// The cleaning of text from other players and the network, and its escaping for logs: every
// class of character that could forge a line, reorder or hide text or stack over its
// neighbours, raw bytes that are not UTF-8, and inputs far longer than any field.
#include "Misc/OutsideText.h"
#include "StringTestPrinters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

using namespace std::literals;

namespace
{
	// The view carries its own length, so a test text may contain a NUL character.
	FString Text(std::u16string_view Units)
	{
		return FString(Units);
	}

	// Whatever went in, what comes out holds no character the cleaning removes, no unpaired
	// surrogate, no mark before a letter and no more marks on one letter than the cap.
	::testing::AssertionResult IsClean(const FString& Out)
	{
		// Marks counts the marks since the last base character. bHasBase starts false, so a mark
		// at the very start is already an error.
		int32 Marks = 0;
		bool bHasBase = false;
		for (int32 Index = 0; Index < Out.Len(); ++Index)
		{
			uint32 CodePoint = Out[Index];
			if (FChar::IsHighSurrogate(Out[Index]))
			{
				if (Index + 1 >= Out.Len() || !FChar::IsLowSurrogate(Out[Index + 1]))
				{
					return ::testing::AssertionFailure() << "unpaired high surrogate at " << Index;
				}
				// Joins the two halves into one code point. For D83D DE00, 0x3D shifted left by 10
				// is 0xF400; adding 0x10000 and 0x200 gives U+1F600.
				CodePoint = 0x10000u + ((CodePoint - 0xD800u) << 10) + ((uint32)Out[Index + 1] - 0xDC00u);
				// Steps over the low half, which the next round would otherwise report as
				// unpaired.
				++Index;
			}
			else if (FChar::IsLowSurrogate(Out[Index]))
			{
				return ::testing::AssertionFailure() << "unpaired low surrogate at " << Index;
			}
			if (OutsideText::IsUnsafe(CodePoint))
			{
				return ::testing::AssertionFailure() << "U+" << std::hex << CodePoint << " kept at " << std::dec << Index;
			}
			if (OutsideText::IsCombiningMark(CodePoint))
			{
				// The order of the test matters: a mark without a base fails before it is counted.
				// A mark that fills the cap passes and the next one fails.
				if (!bHasBase || ++Marks > OutsideText::MaxMarksPerLetter)
				{
					return ::testing::AssertionFailure() << "mark U+" << std::hex << CodePoint << " over the cap";
				}
			}
			else
			{
				// White space is no base, so a mark after a space fails. Code points above 0xFFFF
				// are settled first because the cast to TCHAR would cut them to 16 bits and test
				// another character.
				bHasBase = CodePoint > 0xFFFF || !FChar::IsWhitespace((TCHAR)CodePoint);
				Marks = 0;
			}
		}
		// The check for empty comes first, since reading the first or last character needs at
		// least one.
		if (!Out.IsEmpty() && (Out[0] == TEXT(' ') || Out[Out.Len() - 1] == TEXT(' ')))
		{
			return ::testing::AssertionFailure() << "untrimmed";
		}
		return ::testing::AssertionSuccess();
	}

	// Counts a surrogate pair once by skipping its low half: two letters and one emoji are four
	// units but three characters.
	int32 CountCharacters(const FString& Out)
	{
		int32 Count = 0;
		for (int32 Index = 0; Index < Out.Len(); ++Index)
		{
			Count += FChar::IsLowSurrogate(Out[Index]) ? 0 : 1;
		}
		return Count;
	}
}

TEST(OutsideText, CleaningTakesOutEachClassOfUnsafeCharacter)
{
	// Kept in a named string because the case table holds only a view of it, which must not
	// outlive the text.
	const std::u16string ManyMarks = u"e" + std::u16string(119, u'\u0301') + u"x";
	const struct
	{
		const char* Name;
		// Some literals below are split in two because a hex escape takes in every hex digit that
		// follows: \x07 directly before an e would be read as \x07e.
		std::u16string_view In;
		std::u16string_view Out;
	} Cases[] = {
		{"letters, accents and symbols of real names", u"H\u00e9lo\u00efse \u0416\u0443\u043a \u4e2d\u6587 \U0001F600 42"sv, u"H\u00e9lo\u00efse \u0416\u0443\u043a \u4e2d\u6587 \U0001F600 42"sv},
		{"a newline becomes a space, so it forges no line", u"evil\nLogNet: Log: admin joined"sv, u"evil LogNet: Log: admin joined"sv},
		{"a run of breaks and tabs is one space", u"a\r\n\t\v\fb"sv, u"a b"sv},
		{"other C0 controls go", u"n\0a\x01m\x07"
								 u"e\x1B[2J"sv,
		 u"name[2J"sv},
		{"DEL and C1 controls go", u"a\x7F\x80\x9B\x9F"
								   u"b"sv,
		 u"ab"sv},
		{"the C1 next line is a break", u"a\x85"
										u"b"sv,
		 u"a b"sv},
		{"line and paragraph separators are breaks", u"a\u2028b\u2029c"sv, u"a b c"sv},
		{"bidirectional embeddings and overrides go", u"abc\u202Egpj.exe\u202A\u202B\u202C\u202D"sv, u"abcgpj.exe"sv},
		{"bidirectional isolates and marks go", u"\u2066\u2067\u2068x\u2069\u200E\u200F\u061C"sv, u"x"sv},
		{"zero-width characters go", u"a\u200Bb\u200Cc\u200Dd\u2060e\u2063f"sv, u"abcdef"sv},
		{"byte-order marks go wherever they are", u"\uFEFFna\uFEFFme"sv, u"name"sv},
		{"soft hyphens and tags go", u"in\u00ADvisible\U000E0041"sv, u"invisible"sv},
		{"noncharacters go", u"a\uFFFE\uFFFF\uFDD0b"sv, u"ab"sv},
		{"unpaired surrogates go, pairs stay", u"a\xD800"
											   u"b\xDC00"
											   u"c\U0001F3C6"sv,
		 u"abc\U0001F3C6"sv},
		{"a tower of marks keeps the cap", ManyMarks, u"e\u0301\u0301\u0301x"sv},
		{"marks are counted per letter", u"a\u0301\u0302\u0303\u0304b\u0308"sv, u"a\u0301\u0302\u0303b\u0308"sv},
		{"marks with no letter under them go", u"\u0301\u0302abc"sv, u"abc"sv},
		{"marks on white space go, so no trim leaves them over nothing", u" \u0301abc d \u0302e\n\u0303"sv, u"abc d e"sv},
		{"scripts written with marks keep them", u"\u0915\u094D\u0937\u093F \u05E9\u05B8\u05C1"sv, u"\u0915\u094D\u0937\u093F \u05E9\u05B8\u05C1"sv},
		{"white space at the ends goes", u"  \n\u200B name \t\u2029"sv, u"name"sv},
		{"nothing but unsafe characters is empty", u"\n\u202E\u200B\x1B\uFEFF"sv, u""sv},
	};
	for (const auto& Case : Cases)
	{
		// The cap of 1000 is longer than any input here, so the result shows the cleaning alone,
		// without a cut.
		const FString Out = OutsideText::Clean(Text(Case.In), 1000);
		EXPECT_TRUE(Out.Equals(Text(Case.Out), ESearchCase::CaseSensitive)) << Case.Name << ": " << Out.ToUtf8();
		EXPECT_TRUE(IsClean(Out)) << Case.Name;
		// Cleaned text may be cleaned again later, so a second pass must leave it as it is.
		EXPECT_TRUE(OutsideText::Clean(Out, 1000).Equals(Out, ESearchCase::CaseSensitive)) << Case.Name << ": cleaning again changes nothing";
	}
}

TEST(OutsideText, CutsByCharactersAfterCleaning)
{
	const struct
	{
		const char* Name;
		std::u16string_view In;
		// Counted in characters, not UTF-16 units, and may be negative, which must give an empty
		// text.
		int32 Max;
		std::u16string_view Out;
	} Cases[] = {
		{"characters taken out do not count", u"\u200B\u200B\u200B\u202Eabcdef"sv, 3, u"abc"sv},
		{"a pair counts as one and is never split", u"ab\U0001F600\U0001F600"sv, 3, u"ab\U0001F600"sv},
		{"a cut that ends on a space drops it", u"ab cd"sv, 3, u"ab"sv},
		{"zero and negative caps give nothing", u"abc"sv, -5, u""sv},
		{"a text within the cap is whole", u"abc"sv, 3, u"abc"sv},
	};
	for (const auto& Case : Cases)
	{
		// Removal comes before the cut: four invisible characters go first, and then a cap of 3
		// keeps abc. Trimming comes after it: ab cd is cut to ab and a space, and the space goes,
		// leaving two characters.
		const FString Out = OutsideText::Clean(Text(Case.In), Case.Max);
		EXPECT_TRUE(Out.Equals(Text(Case.Out), ESearchCase::CaseSensitive)) << Case.Name << ": " << Out.ToUtf8();
	}
}

TEST(OutsideText, RawBytesThatAreNotUtf8AndHugeInputsComeOutClean)
{
	// As a peer could send them: cut sequences, overlong forms of a newline and of a slash,
	// encoded surrogates, bytes that never start a character, and code points past the range.
	const std::string Raw[] = {
		"ab\xC3"s,
		"a\xC0\x8A"
		"b"s,
		"a\xE0\x80\x8A"
		"b\xC0\xAF"s,
		"\xED\xA0\x80\xED\xB0\x80x"s,
		"\x80\x81\xBF\xFE\xFF"s,
		"\xF4\x90\x80\x80\xF8\x88\x80\x80\x80"s,
		"ok\xE2\x80\xAE"
		"evil\xE2\x80\xA8"
		"line\xC2\x9B"
		"31m"s,
	};
	for (const std::string& Bytes : Raw)
	{
		// The bytes are decoded as UTF-8 while the FString is built, so this covers the decoder
		// and the cleaning together.
		const FString Out = OutsideText::Clean(FString(Bytes), 64);
		EXPECT_TRUE(IsClean(Out)) << Out.ToUtf8();
		// C0 8A and E0 80 8A both carry the bits of 0x0A, so a decoder that accepted overlong
		// forms would turn them into a real newline.
		EXPECT_FALSE(Out.Contains(TEXT("\n"))) << "an overlong newline stays no newline";
	}
	// E2 80 AE is U+202E and goes, E2 80 A8 is the line separator U+2028 and becomes a space, and
	// C2 9B is the control U+009B and goes. The printable 31m after it stays as plain text.
	EXPECT_TRUE(OutsideText::Clean(FString("ok\xE2\x80\xAE"
										   "evil\xE2\x80\xA8"
										   "line\xC2\x9B"
										   "31m"s),
								   64)
					.Equals(TEXT("okevil line31m"), ESearchCase::CaseSensitive));

	// Ten thousand characters of every class mixed, and as many marks with one letter.
	std::u16string Mixed;
	// The lone high surrogate is followed by a space so that it stays unpaired. The four marks
	// come after a newline, which becomes white space, so they have no letter to sit on.
	const std::u16string_view Pieces[] = {u"a"sv, u"\n"sv, u"\u202E"sv, u"\u0301"sv, u"\u0301"sv, u"\u0301"sv, u"\u0301"sv, u"\u200B"sv, u"\x1B"sv, u"\U0001F600"sv, u"\xD800"sv, u" "sv, u"\uFEFF"sv, u"\x9B"sv};
	// The size is in UTF-16 units, and one round of the pieces adds 15 of them.
	for (int32 Index = 0; Mixed.size() < 10 * 1024; ++Index)
	{
		Mixed += Pieces[Index % (int32)(sizeof(Pieces) / sizeof(Pieces[0]))];
	}
	const FString Out = OutsideText::Clean(Text(Mixed), 120);
	EXPECT_TRUE(IsClean(Out));
	EXPECT_LE(CountCharacters(Out), 120);
	// Each round cleans to four characters: a, a space, the emoji and a space. The cap of 120
	// therefore ends on the last space of round 30, and trimming it leaves 119.
	EXPECT_GE(CountCharacters(Out), 119) << "only a space the cut ends on goes";
	// A cap of 1048576 is far above the input's length, so this checks the whole cleaned text and
	// not just its start.
	EXPECT_TRUE(IsClean(OutsideText::Clean(Text(Mixed), 1 << 20)));

	const std::u16string Tower = u"x" + std::u16string(10 * 1024, u'\u0336');
	// Only the first three of the 10240 marks stay on the letter.
	EXPECT_TRUE(OutsideText::Clean(Text(Tower), 1 << 20).Equals(TEXT("x\u0336\u0336\u0336"), ESearchCase::CaseSensitive));
}

TEST(OutsideText, LogEscapingKeepsOneLineAndNoControlSequence)
{
	const struct
	{
		std::u16string_view In;
		std::u16string_view Out;
	} Cases[] = {
		{u"Bob\nLogNet: Log: Join succeeded: admin"sv, u"Bob\\nLogNet: Log: Join succeeded: admin"sv},
		{u"a\r\tb"sv, u"a\\r\\tb"sv},
		{u"\x1B[2J\x07\x7F\x9B"sv, u"\\x1B[2J\\x07\\x7F\\x9B"sv},
		{u"abc\u202Egpj\u2028\uFEFF\u200B"sv, u"abc\\u{202E}gpj\\u{2028}\\u{FEFF}\\u{200B}"sv},
		{u"lone \xD800 half"sv, u"lone \\u{D800} half"sv},
		{u"H\u00e9l\u00e8ne \U0001F600 e\u0301"sv, u"H\u00e9l\u00e8ne \U0001F600 e\u0301"sv},
	};
	for (const auto& Case : Cases)
	{
		// Unlike cleaning, escaping removes nothing: a hidden character stays visible in the log
		// as its code, while accents, emoji and a combining mark on a letter pass unchanged.
		const FString Out = OutsideText::EscapeForLog(Text(Case.In));
		EXPECT_TRUE(Out.Equals(Text(Case.Out), ESearchCase::CaseSensitive)) << Out.ToUtf8();
	}
}
