/*
 * Exercises the FString operations that take text apart or put it together: cuts, reversal,
 * splitting, trimming, path joining, inserting and removing. The cuts share one constant string
 * with two surrogate pairs; ApplyCut runs the table rows on it, a second test sweeps the positions
 * directly, and HasBrokenPair scans the results for a lone surrogate. Many results are compared
 * with a case-sensitive Equals, because == on FString ignores case and would accept text in the
 * wrong case.
 */
#include "Containers/UnrealString.h"
#include "StringTestPrinters.h"

#include <gtest/gtest.h>

namespace
{
	// "a😀b😀c": the emoji are surrogate pairs at indices 1-2 and 4-5 (7 units in all).
	const FString Emoji(u"a\U0001F600b\U0001F600c");

	// B is read only by Mid, as its count. The other operations take A alone, so their rows hold 0
	// there.
	struct FCutCase
	{
		const char* Operation;
		int32 A;
		int32 B;
		const char16_t* Expected;
	};

	// Turns the row's operation name into the matching FString call. Mid is the fall-through and
	// its name is not tested, so a new operation needs its own branch above the last return.
	FString ApplyCut(const FString& S, const FCutCase& Case)
	{
		const std::string Op = Case.Operation;
		if (Op == "Left")
		{
			return S.Left(Case.A);
		}
		if (Op == "Right")
		{
			return S.Right(Case.A);
		}
		if (Op == "LeftChop")
		{
			return S.LeftChop(Case.A);
		}
		if (Op == "RightChop")
		{
			return S.RightChop(Case.A);
		}
		return S.Mid(Case.A, Case.B);
	}

	// Reports a high surrogate with no low one after it, or a low one with no high one before it.
	// For the units D83D DE00 the high half at index 0 is checked against index 1, and the extra
	// step then skips index 1.
	bool HasBrokenPair(const FString& S)
	{
		for (int32 I = 0; I < S.Len(); ++I)
		{
			const bool bHigh = FChar::IsHighSurrogate(S[I]);
			const bool bLow = FChar::IsLowSurrogate(S[I]);
			// The length is tested first, so S[I + 1] is read only when that index exists.
			if (bHigh && (I + 1 >= S.Len() || !FChar::IsLowSurrogate(S[I + 1])))
			{
				return true;
			}
			if (bLow && (I == 0 || !FChar::IsHighSurrogate(S[I - 1])))
			{
				return true;
			}
			if (bHigh)
			{
				++I;
			}
		}
		return false;
	}
}

TEST(StringCut, CutsNeverSplitASurrogatePairAndDropTheBrokenOne)
{
	// A cut that lands inside a pair drops the half it would keep; it does not widen to the whole
	// character. Mid(2, 3) covers units 2 to 4: unit 2 is a low half and unit 4 a high half, so
	// only the b at 3 is left. Counts past the end are clamped, and a negative Left gives empty
	// text.
	const FCutCase Cases[] = {
		{"Left", 1, 0, u"a"},
		{"Left", 2, 0, u"a"}, // would end inside the first pair
		{"Left", 3, 0, u"a\U0001F600"},
		{"Left", 100, 0, u"a\U0001F600b\U0001F600c"},
		{"Left", -3, 0, u""},
		{"Right", 1, 0, u"c"},
		{"Right", 2, 0, u"c"}, // would start inside the second pair
		{"Right", 3, 0, u"\U0001F600c"},
		{"Right", 100, 0, u"a\U0001F600b\U0001F600c"},
		{"LeftChop", 1, 0, u"a\U0001F600b\U0001F600"},
		{"LeftChop", 2, 0, u"a\U0001F600b"},
		{"LeftChop", 100, 0, u""},
		{"RightChop", 1, 0, u"\U0001F600b\U0001F600c"},
		{"RightChop", 2, 0, u"b\U0001F600c"}, // would start inside the first pair
		{"RightChop", 3, 0, u"b\U0001F600c"},
		{"RightChop", 0, 0, u"a\U0001F600b\U0001F600c"},
		{"Mid", 2, 3, u"b"}, // both ends inside pairs
		{"Mid", 1, 2, u"\U0001F600"},
		{"Mid", 0, 0, u""},
		{"Mid", 3, 100, u"b\U0001F600c"},
		{"Mid", -1, 3, u"a"}, // the range [-1, 2) clipped to [0, 2), which ends inside a pair
		{"Mid", 50, 2, u""},
	};
	for (const FCutCase& Case : Cases)
	{
		const FString Result = ApplyCut(Emoji, Case);
		EXPECT_TRUE(Result.Equals(FString(Case.Expected), ESearchCase::CaseSensitive)) << Case.Operation << "(" << Case.A << ", " << Case.B << ") gave " << Result.ToUtf8();
		EXPECT_FALSE(HasBrokenPair(Result)) << Case.Operation << "(" << Case.A << ")";
	}
}

TEST(StringCut, EveryCutOfEveryLengthKeepsPairsWhole)
{
	// Runs from -1 to one past the length, here 8, so that negative counts and counts larger than
	// the string are swept too.
	for (int32 A = -1; A <= Emoji.Len() + 1; ++A)
	{
		EXPECT_FALSE(HasBrokenPair(Emoji.Left(A)));
		EXPECT_FALSE(HasBrokenPair(Emoji.Right(A)));
		EXPECT_FALSE(HasBrokenPair(Emoji.LeftChop(A)));
		EXPECT_FALSE(HasBrokenPair(Emoji.RightChop(A)));
		// The bound is "at most" because dropping half a pair shortens the result: Left(2) has
		// length 1. A negative count must give nothing, hence the 0.
		EXPECT_LE(Emoji.Left(A).Len(), A < 0 ? 0 : A);
		for (int32 B = 0; B <= Emoji.Len(); ++B)
		{
			EXPECT_FALSE(HasBrokenPair(Emoji.Mid(A, B)));
			EXPECT_LE(Emoji.Mid(A, B).Len(), B);
		}
	}
}

TEST(StringCut, ReverseKeepsPairsInOrder)
{
	// Reversing unit by unit would put every low half before its high half, so a pair has to move
	// as one while the order of the characters turns round.
	EXPECT_TRUE(Emoji.Reverse().Equals(FString(u"c\U0001F600b\U0001F600a"), ESearchCase::CaseSensitive));
	EXPECT_FALSE(HasBrokenPair(Emoji.Reverse()));
	EXPECT_EQ(FString(TEXT("abc")).Reverse(), FString(TEXT("cba")));
	EXPECT_TRUE(FString().Reverse().IsEmpty());
}

TEST(StringCut, SplitFromStartAndEnd)
{
	struct FCase
	{
		const char16_t* Source;
		const char16_t* Delim;
		ESearchCase::Type Case;
		ESearchDir::Type Dir;
		bool bFound;
		const char16_t* Left;
		const char16_t* Right;
	};
	// The delimiter belongs to neither half. With two = signs, FromStart gives Key and Value=More,
	// FromEnd gives Key=Value and More. Both outputs are empty for "abc" and for "=", so only the
	// return value tells a missing delimiter from one with nothing around it.
	const FCase Cases[] = {
		{u"Key=Value=More", u"=", ESearchCase::IgnoreCase, ESearchDir::FromStart, true, u"Key", u"Value=More"},
		{u"Key=Value=More", u"=", ESearchCase::IgnoreCase, ESearchDir::FromEnd, true, u"Key=Value", u"More"},
		{u"/Game/Maps/Menu.Menu", u".", ESearchCase::IgnoreCase, ESearchDir::FromEnd, true, u"/Game/Maps/Menu", u"Menu"},
		{u"aXbxc", u"x", ESearchCase::CaseSensitive, ESearchDir::FromStart, true, u"aXb", u"c"},
		{u"aXbxc", u"x", ESearchCase::IgnoreCase, ESearchDir::FromStart, true, u"a", u"bxc"},
		{u"abc", u"::", ESearchCase::IgnoreCase, ESearchDir::FromStart, false, u"", u""},
		{u"=", u"=", ESearchCase::IgnoreCase, ESearchDir::FromStart, true, u"", u""},
		{u"a::b", u"::", ESearchCase::IgnoreCase, ESearchDir::FromEnd, true, u"a", u"b"},
	};
	for (const FCase& Case : Cases)
	{
		FString Left;
		FString Right;
		const bool bFound = FString(Case.Source).Split(Case.Delim, &Left, &Right, Case.Case, Case.Dir);
		EXPECT_EQ(bFound, Case.bFound) << FString(Case.Source).ToUtf8();
		EXPECT_TRUE(Left.Equals(FString(Case.Left), ESearchCase::CaseSensitive)) << FString(Case.Source).ToUtf8() << " left " << Left.ToUtf8();
		EXPECT_TRUE(Right.Equals(FString(Case.Right), ESearchCase::CaseSensitive)) << FString(Case.Source).ToUtf8() << " right " << Right.ToUtf8();
	}
}

TEST(StringCut, SplitIntoItsOwnOutputs)
{
	FString S(TEXT("Head.Tail"));
	// S is the source and the left output at once, so Split must have finished reading the source
	// before it writes there. The null pointer means the right half is not wanted.
	ASSERT_TRUE(S.Split(TEXT("."), &S, nullptr));
	EXPECT_EQ(S, FString(TEXT("Head")));
}

TEST(StringCut, ParseIntoArrayKeepsOrCullsEmptyParts)
{
	struct FCase
	{
		const char16_t* Source;
		const char16_t* Delim;
		bool bCullEmpty;
		TArray<FString> Expected;
	};
	// Without culling, the parts number one more than the delimiters: "a,,b," has three commas and
	// gives four parts, two of them empty. The empty source is the exception and gives no parts at
	// all. An empty delimiter leaves the text whole.
	const FCase Cases[] = {
		{u"a,b,c", u",", true, {TEXT("a"), TEXT("b"), TEXT("c")}},
		{u"a,,b,", u",", true, {TEXT("a"), TEXT("b")}},
		{u"a,,b,", u",", false, {TEXT("a"), TEXT(""), TEXT("b"), TEXT("")}},
		{u",a", u",", false, {TEXT(""), TEXT("a")}},
		{u",", u",", false, {TEXT(""), TEXT("")}},
		{u",", u",", true, {}},
		{u"", u",", false, {}},
		{u"one::two::", u"::", false, {TEXT("one"), TEXT("two"), TEXT("")}},
		{u"no delimiter", u";", true, {TEXT("no delimiter")}},
		{u"abc", u"", true, {TEXT("abc")}},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FString> Parts;
		const int32 Count = FString(Case.Source).ParseIntoArray(Parts, Case.Delim, Case.bCullEmpty);
		EXPECT_EQ(Count, Parts.Num());
		// Stops the test on a mismatch, because the loop below uses the same index for both
		// arrays.
		ASSERT_EQ(Parts.Num(), Case.Expected.Num()) << FString(Case.Source).ToUtf8();
		for (int32 I = 0; I < Parts.Num(); ++I)
		{
			EXPECT_TRUE(Parts[I].Equals(Case.Expected[I], ESearchCase::CaseSensitive)) << FString(Case.Source).ToUtf8() << " part " << I;
		}
	}
}

TEST(StringCut, ParseIntoArrayReplacesWhatWasInTheArray)
{
	// The old entry is there so that appending would show up as two elements.
	TArray<FString> Parts = {TEXT("stale")};
	FString(TEXT("x")).ParseIntoArray(Parts, TEXT(","));
	ASSERT_EQ(Parts.Num(), 1);
	EXPECT_EQ(Parts[0], FString(TEXT("x")));
}

TEST(StringCut, ParseIntoArrayLinesTreatsEveryLineEndingAsOne)
{
	TArray<FString> Lines;
	FString(TEXT("one\r\ntwo\nthree\rfour")).ParseIntoArrayLines(Lines);
	// The parentheses keep the macro from taking the commas inside the braces as its own argument
	// separators.
	EXPECT_EQ(Lines, (TArray<FString>{TEXT("one"), TEXT("two"), TEXT("three"), TEXT("four")}));

	// Passing false keeps empty lines, so a \r\n counted as two breaks would show as an extra
	// empty entry. Here the two breaks in a row leave one empty line and the final break leaves
	// another.
	FString(TEXT("a\r\n\r\nb\n")).ParseIntoArrayLines(Lines, false);
	EXPECT_EQ(Lines, (TArray<FString>{TEXT("a"), TEXT(""), TEXT("b"), TEXT("")}));
}

TEST(StringCut, ParseIntoArrayWSSplitsOnAnyWhitespaceAndTheExtraDelimiter)
{
	TArray<FString> Parts;
	// Runs of whitespace count as one separator, and spaces at the ends add no empty parts. The
	// comma only joins the set of separators; it does not replace it.
	FString(TEXT("  alpha\tbeta \r\n gamma,delta ")).ParseIntoArrayWS(Parts, TEXT(","));
	EXPECT_EQ(Parts, (TArray<FString>{TEXT("alpha"), TEXT("beta"), TEXT("gamma"), TEXT("delta")}));
}

TEST(StringCut, TrimmingAndQuotes)
{
	EXPECT_TRUE(FString(TEXT(" \t x y \r\n")).TrimStartAndEnd().Equals(FString(TEXT("x y")), ESearchCase::CaseSensitive));
	EXPECT_TRUE(FString(TEXT("  x ")).TrimStart().Equals(FString(TEXT("x ")), ESearchCase::CaseSensitive));
	EXPECT_TRUE(FString(TEXT("  x ")).TrimEnd().Equals(FString(TEXT("  x")), ESearchCase::CaseSensitive));
	EXPECT_TRUE(FString(TEXT(" \t ")).TrimStartAndEnd().IsEmpty());

	bool bRemoved = false;
	EXPECT_EQ(FString(TEXT("\"quoted\"")).TrimQuotes(&bRemoved), FString(TEXT("quoted")));
	EXPECT_TRUE(bRemoved);
	// The flag is still true from the call before, so this also shows that TrimQuotes writes false
	// when it finds no quotes.
	EXPECT_EQ(FString(TEXT("plain")).TrimQuotes(&bRemoved), FString(TEXT("plain")));
	EXPECT_FALSE(bRemoved);
	// A lone quote counts as a removed one: the text becomes empty and the flag is set.
	EXPECT_EQ(FString(TEXT("\"")).TrimQuotes(&bRemoved), FString());
	EXPECT_TRUE(bRemoved);
}

TEST(StringCut, PathJoinPutsExactlyOneSlashBetween)
{
	struct FCase
	{
		const char16_t* A;
		const char16_t* B;
		const char16_t* Expected;
	};
	// An empty side adds no slash, so joining "" and Config gives a relative path and not /Config.
	// A backslash at the join counts as a separator and comes out as a forward slash, while a left
	// side that is only "/" stays the root.
	const FCase Cases[] = {
		{u"Saved", u"Config", u"Saved/Config"},
		{u"Saved/", u"Config", u"Saved/Config"},
		{u"Saved", u"/Config", u"Saved/Config"},
		{u"Saved/", u"/Config", u"Saved/Config"},
		{u"Saved\\", u"Config", u"Saved/Config"},
		{u"/", u"tmp", u"/tmp"},
		{u"", u"Config", u"Config"},
		{u"Saved", u"", u"Saved"},
		{u"a/b", u"c/d.ini", u"a/b/c/d.ini"},
	};
	for (const FCase& Case : Cases)
	{
		const FString Joined = FString(Case.A) / FString(Case.B);
		EXPECT_TRUE(Joined.Equals(FString(Case.Expected), ESearchCase::CaseSensitive)) << Joined.ToUtf8();
	}
}

TEST(StringCut, InsertAndRemoveClampToTheString)
{
	FString S(TEXT("abc"));
	S.InsertAt(1, TEXT('X'));
	// An index past the end is clamped to the end, so this appends: aXbc becomes aXbc!.
	S.InsertAt(100, FString(TEXT("!")));
	EXPECT_TRUE(S.Equals(FString(TEXT("aXbc!")), ESearchCase::CaseSensitive));
	// The count is clamped to the four characters that follow index 1's start, which leaves only
	// the a.
	S.RemoveAt(1, 100);
	EXPECT_TRUE(S.Equals(FString(TEXT("a")), ESearchCase::CaseSensitive));
	// An index outside the string removes nothing, whether it is negative or past the end; it is
	// not clamped as it is for InsertAt.
	S.RemoveAt(-1);
	S.RemoveAt(5);
	EXPECT_TRUE(S.Equals(FString(TEXT("a")), ESearchCase::CaseSensitive));
}
