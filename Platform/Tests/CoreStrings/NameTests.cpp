/*
 * Checks that names differing only in letter case are one name, whichever constructor or thread
 * made them, and that the first spelling added is the one printed. It also covers the inputs that
 * give None, lookups that must not add, alphabetical sorting and the splitting of identifiers into
 * words for display. The name table is shared by the whole process, so a first spelling or a
 * missing name holds only if nothing else in the program has added that name before.
 */
#include "StringTestPrinters.h"
#include "UObject/NameTypes.h"

#include "Containers/Map.h"
#include "Logging/LogMacros.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Name, EqualityIgnoresCaseAndKeepsTheFirstSpelling)
{
	const FName First(TEXT("TalmerMainMenu"));
	const FName Second(TEXT("talmermainmenu"));
	const FName FromUtf8("TALMERMAINMENU");
	const FName FromString(FString(TEXT("TalmerMAINMenu")));
	EXPECT_EQ(First, Second);
	EXPECT_EQ(First, FromUtf8);
	EXPECT_EQ(First, FromString);
	// Names that compare equal need equal hashes to work as map keys.
	EXPECT_EQ(GetTypeHash(First), GetTypeHash(Second));
	// Second was written in small letters but prints as First was spelled, since First added the
	// entry.
	EXPECT_TRUE(Second.ToString().Equals(FString(TEXT("TalmerMainMenu")), ESearchCase::CaseSensitive));
	EXPECT_NE(First, FName(TEXT("TalmerMainMenu2")));
	EXPECT_TRUE(First.IsEqual(Second));
}

TEST(Name, NoneCases)
{
	EXPECT_TRUE(FName().IsNone());
	EXPECT_TRUE(FName(NAME_None).IsNone());
	EXPECT_TRUE(FName(TEXT("")).IsNone());
	// The cast is needed to choose the TCHAR overload, because a bare nullptr would fit the char
	// one as well.
	EXPECT_TRUE(FName((const TCHAR*)nullptr).IsNone());
	EXPECT_TRUE(FName("").IsNone());
	EXPECT_TRUE(FName(TEXT("None")).IsNone());
	EXPECT_TRUE(FName(TEXT("NONE")).IsNone());
	EXPECT_EQ(FName(), NAME_None);
	EXPECT_NE(FName(TEXT("Something")), NAME_None);
	EXPECT_EQ(FName().ToString(), FString(TEXT("None")));
}

TEST(Name, OverlongNamesBecomeNoneWithoutAsserting)
{
	FLogSink::SetEchoToConsole(false);
	const int32 FailuresBefore = TalmerAssert::GetFailureCount();
	// NAME_SIZE - 1 characters is the longest accepted name, so this pair tests both sides of the
	// limit.
	const FString Longest = FString::ChrN(NAME_SIZE - 1, TEXT('a'));
	const FString TooLong = FString::ChrN(NAME_SIZE, TEXT('a'));
	EXPECT_FALSE(FName(Longest).IsNone());
	EXPECT_EQ(FName(Longest).ToString().Len(), NAME_SIZE - 1);
	EXPECT_TRUE(FName(TooLong).IsNone());
	EXPECT_TRUE(FName(*FString::ChrN(100000, TEXT('b'))).IsNone());
	// An overlong name is refused quietly: none of the calls above may raise the assertion failure
	// count.
	EXPECT_EQ(TalmerAssert::GetFailureCount(), FailuresBefore);
}

TEST(Name, FindDoesNotAdd)
{
	EXPECT_TRUE(FName(TEXT("NeverAddedBeforeThisTest"), FNAME_Find).IsNone());
	EXPECT_TRUE(FName(TEXT("NeverAddedBeforeThisTest"), FNAME_Find).IsNone()); // the first Find added nothing
	const FName Added(TEXT("AddedForFind"));
	EXPECT_EQ(FName(TEXT("addedforfind"), FNAME_Find), Added);
}

TEST(Name, LexicalOrderIsAlphabeticalIgnoringCase)
{
	// Added out of order, so table order and alphabetical order differ.
	TArray<FName> Names = {FName(TEXT("Zulu")), FName(TEXT("alpha")), FName(TEXT("Mike")), FName(TEXT("Bravo")), FName(TEXT("charlie"))};
	Names.Sort(FNameLexicalLess());
	TArray<FString> Sorted;
	for (const FName& Name : Names)
	{
		Sorted.Add(Name.ToString());
	}
	// Ordering by character code would put Bravo, Mike and Zulu before alpha, since capitals have
	// lower codes than small letters.
	EXPECT_EQ(Sorted, (TArray<FString>{TEXT("alpha"), TEXT("Bravo"), TEXT("charlie"), TEXT("Mike"), TEXT("Zulu")}));
	EXPECT_EQ(FName(TEXT("abc")).Compare(FName(TEXT("ABC"))), 0);
	EXPECT_LT(FName(TEXT("abc")).Compare(FName(TEXT("abd"))), 0);
	EXPECT_GT(FName(TEXT("b")).Compare(FName(TEXT("A"))), 0);
}

TEST(Name, NamesAsMapKeys)
{
	TMap<FName, int32> Map;
	Map.Add(FName(TEXT("Volume")), 1);
	Map.Add(FName(TEXT("VOLUME")), 2);
	// The second Add finds the first key despite the different case and replaces its value, 1 with
	// 2.
	EXPECT_EQ(Map.Num(), 1);
	EXPECT_EQ(Map.FindRef(FName(TEXT("volume"))), 2);
}

TEST(Name, ConcurrentAddsAgree)
{
	// Every thread adds the same names in different case; all must land on one entry each.
	std::vector<std::thread> Threads;
	// Sized before any thread starts, and each thread appends only to its own inner list, so the
	// lists need no lock.
	std::vector<std::vector<uint32>> Indices(4);
	for (int32 T = 0; T < 4; ++T)
	{
		// T is captured by value because the loop changes it while the threads run.
		Threads.emplace_back([T, &Indices]()
							 {
				for (int32 I = 0; I < 500; ++I)
				{
					FString Text = FString::Printf(TEXT("ThreadName%d"), I);
					// Threads 1 and 3 use capitals, so the two spellings race to be the first one
					// added.
					if (T % 2)
					{
						Text.ToUpperInline();
					}
					Indices[T].push_back(FName(Text).GetComparisonIndex());
				} });
	}
	for (std::thread& Thread : Threads)
	{
		// The lists may be read only once every thread has finished writing.
		Thread.join();
	}
	for (int32 T = 1; T < 4; ++T)
	{
		// Each thread adds the names in the same order, so equal lists mean that every name got
		// the same entry in all threads.
		EXPECT_EQ(Indices[T], Indices[0]);
	}
}

TEST(Name, NameToDisplayStringSplitsWords)
{
	struct FCase
	{
		const char16_t* Name;
		// Tells the function to treat a leading small b as a prefix and drop it when a capital
		// follows.
		bool bIsBool;
		const char16_t* Expected;
	};
	// A run of capitals stays together until one is followed by a small letter, so HUDScale splits
	// before the S. A digit starts a word and keeps a capital after it unless a small letter
	// follows that capital: Texture2DArray gives 2D and then Array, while Player1Score gives 1 and
	// then Score. Underscores and repeated spaces become single spaces, with none left at the
	// ends.
	const FCase Cases[] = {
		{u"Talmer_Gameplay", false, u"Talmer Gameplay"},
		{u"OpenMap", false, u"Open Map"},
		{u"bShowWarning", true, u"Show Warning"},
		{u"bShowWarning", false, u"B Show Warning"},
		{u"bad", true, u"Bad"}, // a small b not starting a word is part of the name
		{u"HUDScale", false, u"HUD Scale"},
		{u"Texture2D", false, u"Texture 2D"},
		{u"Texture2DArray", false, u"Texture 2D Array"},
		{u"Player1Score", false, u"Player 1 Score"},
		{u"MaxFPS", false, u"Max FPS"},
		{u"DA_Talmer_Style", false, u"DA Talmer Style"},
		{u"__Leading__Trailing__", false, u"Leading Trailing"},
		{u"already spaced  words", false, u"Already spaced words"},
		{u"lowercase", false, u"Lowercase"},
		{u"X", false, u"X"},
		{u"", false, u""},
		{u"_", false, u""},
		{u"UIScale_2X", false, u"UI Scale 2X"},
		{u"GrößeÄndern", false, u"Größe Ändern"},
	};
	for (const FCase& Case : Cases)
	{
		const FString Display = FName::NameToDisplayString(FString(Case.Name), Case.bIsBool);
		// Compared with case, because the capital given to the first letter is part of the result.
		EXPECT_TRUE(Display.Equals(FString(Case.Expected), ESearchCase::CaseSensitive)) << FString(Case.Name).ToUtf8() << " gave \"" << Display.ToUtf8() << "\"";
	}
}
