/*
 * Checks how FString and its helpers compare, search, replace, escape and match text. Letter case
 * runs through it all: comparing and searching ignore case unless told otherwise, accented letters
 * included, and ESearchCase::CaseSensitive asks for an exact match. The FChar conversions behind
 * such matching are tested letter by letter. Many expected texts are checked with a case-sensitive
 * Equals, because == would accept the wrong case.
 */
#include "Containers/UnrealString.h"
#include "StringTestPrinters.h"

#include <gtest/gtest.h>

TEST(StringSearch, EqualityIgnoresCaseButEqualsCanBeStrict)
{
	struct FCase
	{
		const char16_t* A;
		const char16_t* B;
		bool bEqualIgnoringCase;
		bool bEqualCaseSensitive;
	};
	// ß has no partner here and matches only itself, so the Straße row differs in the other
	// letters alone.
	const FCase Cases[] = {
		{u"Hello", u"hELLO", true, false},
		{u"Hello", u"Hello", true, true},
		{u"Hello", u"Hell", false, false},
		{u"", u"", true, true},
		{u"Straße", u"STRAßE", true, false},
		{u"Élan", u"élan", true, false},
		{u"ação", u"AÇÃO", true, false},
		{u"Ñandú", u"ñANDÚ", true, false},
		{u"Œuvre", u"œuvre", true, false},
		{u"a", u"b", false, false},
	};
	for (const FCase& Case : Cases)
	{
		const FString A(Case.A);
		const FString B(Case.B);
		EXPECT_EQ(A == B, Case.bEqualIgnoringCase) << A.ToUtf8() << " vs " << B.ToUtf8();
		EXPECT_EQ(A.Equals(B, ESearchCase::CaseSensitive), Case.bEqualCaseSensitive) << A.ToUtf8();
		EXPECT_EQ(A.Compare(B, ESearchCase::IgnoreCase) == 0, Case.bEqualIgnoringCase) << A.ToUtf8();
		if (Case.bEqualIgnoringCase)
		{
			// Strings that compare equal must hash alike, or a hashed container would miss a key
			// that differs only in case.
			EXPECT_EQ(GetTypeHash(A), GetTypeHash(B)) << A.ToUtf8();
		}
	}
}

TEST(StringSearch, CompareOrdersAlphabetically)
{
	EXPECT_LT(FString(TEXT("apple")).Compare(FString(TEXT("Banana")), ESearchCase::IgnoreCase), 0);
	EXPECT_GT(FString(TEXT("apple")).Compare(FString(TEXT("Banana")), ESearchCase::CaseSensitive), 0); // 'a' > 'B'
	// When one string is the start of the other, the shorter sorts first.
	EXPECT_LT(FString(TEXT("abc")).Compare(FString(TEXT("ABCD")), ESearchCase::IgnoreCase), 0);
	EXPECT_LT(FCString::Stricmp(TEXT("Alpha"), TEXT("beta")), 0);
	// Only the first six characters are compared, so the different endings do not count.
	EXPECT_EQ(FCString::Strnicmp(TEXT("PREFIXed"), TEXT("prefixES"), 6), 0);
	EXPECT_NE(FCString::Strcmp(TEXT("a"), TEXT("A")), 0);
}

TEST(StringSearch, CharacterCaseCoversWesternEuropeanLetters)
{
	struct FCase
	{
		TCHAR Lower;
		TCHAR Upper;
	};
	// No single offset covers these pairs, so each is checked both ways: ä and Ä are 0x20 apart, ā
	// and Ā are neighbours, and ÿ is U+00FF while Ÿ is U+0178.
	const FCase Pairs[] = {
		{u'a', u'A'},
		{u'z', u'Z'},
		{u'ä', u'Ä'},
		{u'ö', u'Ö'},
		{u'ü', u'Ü'},
		{u'é', u'É'},
		{u'è', u'È'},
		{u'ê', u'Ê'},
		{u'ç', u'Ç'},
		{u'ñ', u'Ñ'},
		{u'ã', u'Ã'},
		{u'õ', u'Õ'},
		{u'ø', u'Ø'},
		{u'þ', u'Þ'},
		{u'ÿ', u'Ÿ'},
		{u'œ', u'Œ'},
		{u'ł', u'Ł'},
		{u'ž', u'Ž'},
		{u'ā', u'Ā'},
	};
	for (const FCase& Pair : Pairs)
	{
		EXPECT_EQ(FChar::ToUpper(Pair.Lower), Pair.Upper) << (int)Pair.Lower;
		EXPECT_EQ(FChar::ToLower(Pair.Upper), Pair.Lower) << (int)Pair.Upper;
		EXPECT_TRUE(FChar::IsLower(Pair.Lower)) << (int)Pair.Lower;
		EXPECT_TRUE(FChar::IsUpper(Pair.Upper)) << (int)Pair.Upper;
	}
	// No case: sharp s, the multiplication and division signs, digits, punctuation.
	for (const TCHAR C : {u'ß', u'×', u'÷', u'1', u'-', u'ĸ'})
	{
		// × and ÷ sit among the accented letters and are 0x20 apart like a real pair, so
		// converting by range alone would wrongly turn one into the other.
		EXPECT_EQ(FChar::ToUpper(C), C) << (int)C;
		EXPECT_EQ(FChar::ToLower(C), C) << (int)C;
	}
	EXPECT_EQ(FString(TEXT("Größe ist Çà")).ToUpper(), FString(TEXT("GRÖßE IST ÇÀ")));
}

TEST(StringSearch, FindHonoursCaseDirectionAndStart)
{
	// The words start at 0, 4, 8 and 12, which are the positions the table expects.
	const FString S(TEXT("one Two one TWO"));
	struct FCase
	{
		const char16_t* Sub;
		ESearchCase::Type Case;
		ESearchDir::Type Dir;
		int32 Start;
		int32 Expected;
	};
	// INDEX_NONE as the start searches the whole string. From the end, the second "one" fills 8 to
	// 10 and so ends at 11: a start of 11 finds it, while 10 falls back to the one at 0. An empty
	// pattern, one longer than the string, and a start past the end all find nothing.
	const FCase Cases[] = {
		{u"two", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, 4},
		{u"two", ESearchCase::CaseSensitive, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
		{u"TWO", ESearchCase::CaseSensitive, ESearchDir::FromStart, INDEX_NONE, 12},
		{u"two", ESearchCase::IgnoreCase, ESearchDir::FromEnd, INDEX_NONE, 12},
		{u"one", ESearchCase::IgnoreCase, ESearchDir::FromStart, 1, 8},
		{u"one", ESearchCase::IgnoreCase, ESearchDir::FromEnd, 11, 8},
		{u"one", ESearchCase::IgnoreCase, ESearchDir::FromEnd, 10, 0}, // a match must end by StartPosition
		{u"", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
		{u"one Two one TWO and more", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
		{u"one", ESearchCase::IgnoreCase, ESearchDir::FromStart, 100, INDEX_NONE},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(S.Find(Case.Sub, Case.Case, Case.Dir, Case.Start), Case.Expected) << FString(Case.Sub).ToUtf8() << " from " << Case.Start;
	}
	EXPECT_TRUE(S.Contains(TEXT("TWO ONE")));
	EXPECT_FALSE(S.Contains(TEXT("TWO ONE"), ESearchCase::CaseSensitive));
	EXPECT_EQ(FCString::Strifind(TEXT("Hello World"), TEXT("WORLD")) - TEXT("Hello World"), 0 + 6);
	EXPECT_EQ(FCString::Strifind(TEXT("Hello"), TEXT("xyz")), nullptr);
}

TEST(StringSearch, StartsEndsAndRemoveAffixes)
{
	FString S(TEXT("/Script/Talmer.Settings"));
	EXPECT_TRUE(S.StartsWith(TEXT("/script/")));
	EXPECT_FALSE(S.StartsWith(TEXT("/script/"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(S.EndsWith(TEXT(".SETTINGS")));
	// An empty prefix does not count as a match, so it cannot be used as "anything".
	EXPECT_FALSE(S.StartsWith(TEXT("")));
	EXPECT_FALSE(FString(TEXT("ab")).EndsWith(TEXT("xab")));
	// The removals work in place, each on what the last one left: Talmer.Settings, then Talmer.
	// Case is ignored when the affix is matched, and the call that finds nothing leaves the string
	// alone.
	EXPECT_TRUE(S.RemoveFromStart(TEXT("/Script/")));
	EXPECT_TRUE(S.RemoveFromEnd(TEXT(".settings")));
	EXPECT_FALSE(S.RemoveFromEnd(TEXT("nope")));
	EXPECT_TRUE(S.Equals(FString(TEXT("Talmer")), ESearchCase::CaseSensitive));
}

TEST(StringSearch, ReplaceRespectsCaseAndNeverRescansInsertedText)
{
	struct FCase
	{
		const char16_t* Source;
		const char16_t* From;
		const char16_t* To;
		ESearchCase::Type Case;
		const char16_t* Expected;
		int32 Count;
	};
	// The search goes on behind the inserted text, so each a in "aaa" is doubled once and the
	// result has six. Matches do not overlap: "aaaa" holds two "aa", not three. An empty search
	// text matches nothing.
	const FCase Cases[] = {
		{u"a-b-c", u"-", u"+", ESearchCase::IgnoreCase, u"a+b+c", 2},
		{u"Cat cat CAT", u"cat", u"dog", ESearchCase::IgnoreCase, u"dog dog dog", 3},
		{u"Cat cat CAT", u"cat", u"dog", ESearchCase::CaseSensitive, u"Cat dog CAT", 1},
		{u"aaa", u"a", u"aa", ESearchCase::IgnoreCase, u"aaaaaa", 3},
		{u"aaaa", u"aa", u"b", ESearchCase::IgnoreCase, u"bb", 2},
		{u"remove me", u" me", u"", ESearchCase::IgnoreCase, u"remove", 1},
		{u"nothing", u"", u"x", ESearchCase::IgnoreCase, u"nothing", 0},
		{u"", u"a", u"b", ESearchCase::IgnoreCase, u"", 0},
	};
	for (const FCase& Case : Cases)
	{
		const FString Source(Case.Source);
		EXPECT_TRUE(Source.Replace(Case.From, Case.To, Case.Case).Equals(FString(Case.Expected), ESearchCase::CaseSensitive)) << Source.ToUtf8();
		// Replace returns a new string and leaves Source as it was, so the in-place variant can
		// start from the same text and must arrive at the same result.
		FString Inline = Source;
		EXPECT_EQ(Inline.ReplaceInline(Case.From, Case.To, Case.Case), Case.Count) << Source.ToUtf8();
		EXPECT_TRUE(Inline.Equals(FString(Case.Expected), ESearchCase::CaseSensitive)) << Source.ToUtf8();
	}
}

TEST(StringSearch, EscapesRoundTrip)
{
	const FString Raw(TEXT("say \"hi\"\n\tto C:\\path 'now'"));
	const FString Escaped = Raw.ReplaceCharWithEscapedChar();
	// The literal is escaped once more for C++: three backslashes and a quote in the source stand
	// for one backslash and a quote in the text.
	EXPECT_TRUE(Escaped.Equals(FString(TEXT("say \\\"hi\\\"\\n\\tto C:\\\\path \\'now\\'")), ESearchCase::CaseSensitive)) << Escaped.ToUtf8();
	EXPECT_TRUE(Escaped.ReplaceEscapedCharWithChar().Equals(Raw, ESearchCase::CaseSensitive));
	// An escaped backslash followed by n is not a newline.
	EXPECT_TRUE(FString(TEXT("a\\\\nb")).ReplaceEscapedCharWithChar().Equals(FString(TEXT("a\\nb")), ESearchCase::CaseSensitive));
	// Only the bare quote gains a backslash. The one that already has a backslash stays as it is,
	// so a second pass would change nothing here.
	EXPECT_TRUE(FString(TEXT("a\"b\\\"c")).ReplaceQuotesWithEscapedQuotes().Equals(FString(TEXT("a\\\"b\\\"c")), ESearchCase::CaseSensitive));
}

TEST(StringSearch, MatchesWildcard)
{
	struct FCase
	{
		const char16_t* Text;
		const char16_t* Pattern;
		bool bMatch;
	};
	// The whole text has to match, which is why Settings.ini.bak fails. A * may match nothing,
	// while ? needs exactly one character. On abcabd the pattern *ab? first fits abc with text
	// left over, so the * has to widen to abc before ab? can take abd.
	const FCase Cases[] = {
		{u"Settings.ini", u"*.ini", true},
		{u"Settings.INI", u"*.ini", true},
		{u"Settings.ini.bak", u"*.ini", false},
		{u"Slot1.sav", u"Slot?.sav", true},
		{u"Slot12.sav", u"Slot?.sav", false},
		{u"abc", u"*", true},
		{u"", u"*", true},
		{u"", u"?", false},
		{u"abcabd", u"*ab?", true},
		{u"mississippi", u"m*iss*ppi", true},
		{u"mississippi", u"m*iss*ppx", false},
		{u"abc", u"abc", true},
		{u"abc", u"a**c", true},
		{u"abc", u"", false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FString(Case.Text).MatchesWildcard(FString(Case.Pattern)), Case.bMatch) << FString(Case.Text).ToUtf8() << " ~ " << FString(Case.Pattern).ToUtf8();
	}
	EXPECT_FALSE(FString(TEXT("Settings.INI")).MatchesWildcard(FString(TEXT("*.ini")), ESearchCase::CaseSensitive));
}

TEST(StringSearch, JoinAndPad)
{
	// The empty element keeps its place, so two separators follow each other.
	EXPECT_TRUE(FString::Join({TEXT("a"), TEXT(""), TEXT("c")}, TEXT(", ")).Equals(FString(TEXT("a, , c")), ESearchCase::CaseSensitive));
	EXPECT_TRUE(FString::Join({}, TEXT(",")).IsEmpty());
	EXPECT_TRUE(FString(TEXT("ab")).LeftPad(4).Equals(FString(TEXT("  ab")), ESearchCase::CaseSensitive));
	EXPECT_TRUE(FString(TEXT("ab")).RightPad(4).Equals(FString(TEXT("ab  ")), ESearchCase::CaseSensitive));
	// The width is a minimum: longer text comes back whole and is not cut.
	EXPECT_TRUE(FString(TEXT("abc")).LeftPad(2).Equals(FString(TEXT("abc")), ESearchCase::CaseSensitive));
}
