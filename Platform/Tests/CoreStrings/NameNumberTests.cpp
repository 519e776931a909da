/*
 * Checks how a name's text is split into a plain base and a number, and how the two are joined
 * again. The stored number is one more than the printed suffix, so 0 means no suffix and Foo_0
 * stays distinct from Foo. Names built from text, from a base with a number or from UTF-8 must
 * agree in equality, hash and printed form. The name table outlives each test, so a name expected
 * to be missing or new must not be added anywhere else in the program.
 */
#include "StringTestPrinters.h"
#include "UObject/NameTypes.h"

#include "Containers/Map.h"
#include "Logging/LogMacros.h"

#include <gtest/gtest.h>

TEST(NameNumber, TextIsSplitOnlyWhenTheSuffixReadsBack)
{
	struct FCase
	{
		const char16_t* Text;
		const char16_t* Plain;
		// The stored form, one above the suffix: Foo_12 holds 13, and 0 means the text was not
		// split.
		int32 Number;
	};
	const FCase Cases[] = {
		{u"Foo_12", u"Foo", 13},
		{u"Foo_0", u"Foo", 1},
		{u"Foo_1_2", u"Foo_1", 3}, // only the last suffix is the number
		{u"Foo__7", u"Foo_", 8},
		{u"Foo_2147483646", u"Foo", 2147483647},
		{u"None_5", u"None", 6},
		{u"Foo_012", u"Foo_012", 0}, // a leading zero would not print back
		{u"Foo_00", u"Foo_00", 0},
		{u"Foo_", u"Foo_", 0},
		{u"Foo_99999999999", u"Foo_99999999999", 0},
		{u"Foo_2147483647", u"Foo_2147483647", 0}, // one more would not fit
		{u"Foo_-3", u"Foo_-3", 0},
		{u"Foo12", u"Foo12", 0},
		{u"_5", u"_5", 0}, // the base would be empty, which is None
		{u"5", u"5", 0},
	};
	// Each text must print back exactly and then parse to an equal name, whether it was split or
	// kept whole.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Text).ToUtf8());
		const FName Name(Case.Text);
		EXPECT_TRUE(FString(Name.GetPlainNameString()).Equals(Case.Plain, ESearchCase::CaseSensitive));
		EXPECT_EQ(Name.GetNumber(), Case.Number);
		EXPECT_TRUE(Name.ToString().Equals(Case.Text, ESearchCase::CaseSensitive));
		EXPECT_EQ(FName(Name.ToString()), Name);
		EXPECT_EQ(FName(FString(Case.Text).ToUtf8().c_str()), Name);
		EXPECT_FALSE(Name.IsNone());
	}
}

TEST(NameNumber, NumberedNamesEqualTheirText)
{
	EXPECT_EQ(FName(TEXT("Foo"), NAME_NO_NUMBER_INTERNAL), FName(TEXT("Foo")));
	EXPECT_EQ(FName(TEXT("Foo_3")), FName(TEXT("Foo"), 4));
	// The macro turns the printed 3 into the stored 4, the same number as the line above passes
	// directly.
	EXPECT_EQ(FName(TEXT("Foo_3")), FName(FString(TEXT("Foo")), NAME_EXTERNAL_TO_INTERNAL(3)));
	EXPECT_EQ(FName(TEXT("Foo_3")), FName("Foo", 4));
	EXPECT_EQ(FName(TEXT("Foo_3")), FName(FName(TEXT("Foo")), 4));
	EXPECT_NE(FName(TEXT("Foo_3")), FName(TEXT("Foo_4")));
	EXPECT_NE(FName(TEXT("Foo_0")), FName(TEXT("Foo")));
	// Foo_012 is a plain name with no number, while Foo_12 is Foo with 13, so they differ although
	// both suffixes read as twelve.
	EXPECT_NE(FName(TEXT("Foo_012")), FName(TEXT("Foo_12")));
	EXPECT_EQ(NAME_INTERNAL_TO_EXTERNAL(FName(TEXT("Foo_12")).GetNumber()), 12);

	// A number of none reads the base as text, so equal texts are always equal names.
	EXPECT_EQ(FName(TEXT("Foo_3"), NAME_NO_NUMBER_INTERNAL), FName(TEXT("Foo_3")));
	// A base with a suffix of its own keeps it when numbered.
	const FName Nested(TEXT("Foo_3"), NAME_EXTERNAL_TO_INTERNAL(0));
	// The base Foo_3 gets the stored number 1, which prints as _0. Reading Foo_3_0 back takes off
	// only the last suffix and reaches the same pair.
	EXPECT_EQ(Nested.ToString(), FString(TEXT("Foo_3_0")));
	EXPECT_EQ(Nested, FName(TEXT("Foo_3_0")));

	FName Changed(TEXT("Foo"));
	Changed.SetNumber(NAME_EXTERNAL_TO_INTERNAL(41));
	EXPECT_EQ(Changed.ToString(), FString(TEXT("Foo_41")));
	EXPECT_EQ(Changed, FName(TEXT("Foo_41")));
}

TEST(NameNumber, CaseIsIgnoredAndTheFirstSpellingKept)
{
	const FName First(TEXT("CaseNumbered_7"));
	const FName Other(TEXT("CASENUMBERED_7"));
	EXPECT_EQ(First, Other);
	// Both names print the first spelling, so even a comparison that respects case finds them
	// equal.
	EXPECT_TRUE(First.IsEqual(Other, ESearchCase::CaseSensitive));
	EXPECT_EQ(First, FName(TEXT("casenumbered"), 8));
	EXPECT_TRUE(Other.ToString().Equals(TEXT("CaseNumbered_7"), ESearchCase::CaseSensitive));
	EXPECT_EQ(First.Compare(Other), 0);
	EXPECT_NE(First, FName(TEXT("casenumbered_8")));
}

TEST(NameNumber, NoneOnlyWithoutANumber)
{
	// The base is None but the stored number is 1. IsNone must look at both parts, or None_0 would
	// pass for an empty name.
	const FName NoneZero(NAME_None, NAME_EXTERNAL_TO_INTERNAL(0));
	EXPECT_FALSE(NoneZero.IsNone());
	EXPECT_NE(NoneZero, NAME_None);
	EXPECT_NE(NoneZero, FName());
	EXPECT_EQ(NoneZero.ToString(), FString(TEXT("None_0")));
	EXPECT_EQ(FName(TEXT("none_0")), NoneZero);
	EXPECT_TRUE(FName(TEXT("None"), NAME_NO_NUMBER_INTERNAL).IsNone());

	// A base that is not there, or is refused, makes the whole name None.
	EXPECT_TRUE(FName(TEXT("NeverAddedNumberedBase_4"), FNAME_Find).IsNone());
	// This would find a name if the lookup above had added its base.
	EXPECT_TRUE(FName(TEXT("NeverAddedNumberedBase"), FNAME_Find).IsNone());
	FLogSink::SetEchoToConsole(false);
	// NAME_SIZE characters is one more than a base may have; the longest allowed is NAME_SIZE - 1.
	const FString Overlong = FString::ChrN(NAME_SIZE, TEXT('a'));
	// The base is refused after the suffix is split off, and the result must be plain None and not
	// None with a number.
	EXPECT_TRUE(FName(Overlong + TEXT("_5")).IsNone());
	EXPECT_TRUE(FName(Overlong, 5).IsNone());
	const FString Longest = FString::ChrN(NAME_SIZE - 1, TEXT('a'));
	const FName LongestNumbered(Longest, NAME_EXTERNAL_TO_INTERNAL(12));
	EXPECT_FALSE(LongestNumbered.IsNone());
	// The limit applies to the base alone: with _12 the printed text is three characters longer
	// than the longest base, yet it still reads back.
	EXPECT_EQ(FName(LongestNumbered.ToString()), LongestNumbered);
}

TEST(NameNumber, NumbersDoNotGrowTheTable)
{
	const FName Base(TEXT("TableGrowthBase"));
	// Taken after the base is added, so from here on only growth caused by the numbers would show.
	const int32 Before = FName::GetNameTableSize();
	for (int32 I = 0; I < 5000; ++I)
	{
		// Covers both ways in: the left side numbers an existing name, and the right side parses
		// the suffix from text.
		EXPECT_EQ(FName(Base, NAME_EXTERNAL_TO_INTERNAL(I)), FName(FString::Printf(TEXT("TableGrowthBase_%d"), I)));
	}
	EXPECT_EQ(FName::GetNameTableSize(), Before);
	(void)FName(TEXT("TableGrowthOther"));
	EXPECT_EQ(FName::GetNameTableSize(), Before + 1);
}

TEST(NameNumber, MapKeysHashLikeEquality)
{
	TMap<FName, int32> Map;
	for (int32 I = 0; I < 1000; ++I)
	{
		Map.Add(FName(TEXT("MapKey"), NAME_EXTERNAL_TO_INTERNAL(I)), I);
	}
	Map.Add(FName(TEXT("MapKey")), -1);
	Map.Add(FName(TEXT("MAPKEY_10")), 110);
	// MapKey_0 to MapKey_999 make 1000 keys and the plain MapKey one more. MAPKEY_10 replaces the
	// value of an existing key.
	EXPECT_EQ(Map.Num(), 1001);
	EXPECT_EQ(Map.FindRef(FName(TEXT("mapkey_10"))), 110);
	EXPECT_EQ(Map.FindRef(FName(TEXT("MapKey_999"))), 999);
	EXPECT_EQ(Map.FindRef(FName(TEXT("MapKey"))), -1);
	EXPECT_EQ(Map.Find(FName(TEXT("MapKey_1000"))), nullptr);
	// Equal names must hash equally or the map would miss them. The suffix 5 is the stored number
	// 6.
	EXPECT_EQ(GetTypeHash(FName(TEXT("MapKey_5"))), GetTypeHash(FName(TEXT("mapkey"), 6)));
}

TEST(NameNumber, LexicalOrderIsByTheFullText)
{
	TArray<FName> Names = {FName(TEXT("Order_9")), FName(TEXT("Order_10")), FName(TEXT("Order")), FName(TEXT("order_1")), FName(TEXT("Alpha_2")), FName(TEXT("Order_1_0"))};
	Names.Sort(FNameLexicalLess());
	TArray<FString> Sorted;
	for (const FName& Name : Names)
	{
		Sorted.Add(Name.ToString());
	}
	// Digits are compared as characters, not as a value, so Order_10 comes before Order_9. It also
	// comes before Order_1_0, because the character 0 sorts before the underscore.
	EXPECT_EQ(Sorted, (TArray<FString>{TEXT("Alpha_2"), TEXT("Order"), TEXT("Order_1"), TEXT("Order_10"), TEXT("Order_1_0"), TEXT("Order_9")}));
	EXPECT_LT(FName(TEXT("Order")).Compare(FName(TEXT("Order_0"))), 0);
	EXPECT_GT(FName(TEXT("Order_0")).Compare(FName(TEXT("Order"))), 0);
	EXPECT_TRUE(FName(TEXT("Order_3")).FastLess(FName(TEXT("Order_4"))));
	// The order is strict: a name is not less than itself.
	EXPECT_FALSE(FName(TEXT("Order_4")).FastLess(FName(TEXT("Order_4"))));
}
