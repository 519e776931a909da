/*
 * Checks the command line parser and the stored command line, largely with tables of input text
 * and expected results. The switch and value lookups search a whole line, while the token, line
 * and command readers move the caller's pointer past what they took, so repeated calls walk
 * through the text. One test builds a line from an argument array and reads it back with the same
 * parser. The test that changes the stored command line uses the fixture, because that line is
 * shared state.
 */
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "ServicesTestFixture.h"

namespace
{
	struct FParamCase
	{
		const TCHAR* Stream;
		const TCHAR* Param;
		bool bExpected;
	};

	struct FValueCase
	{
		const TCHAR* Stream;
		const TCHAR* Match;
		bool bFound;
		// Null where nothing should be found; the output is then expected to keep its old text.
		const TCHAR* Expected;
	};
}

TEST(ParseParam, MatchesWholeSwitchesIgnoringCase)
{
	// A switch needs a dash or slash at the start of a word and must end at whitespace or the end
	// of the text, so "-TalmerSkipIntro=1" is not a match. Text inside quotes does not count, and
	// an empty name matches nothing.
	const FParamCase Cases[] = {
		{TEXT("-TalmerSkipIntro"), TEXT("TalmerSkipIntro"), true},
		{TEXT("/TalmerSkipIntro"), TEXT("TalmerSkipIntro"), true},
		{TEXT("game -talmerskipintro -windowed"), TEXT("TalmerSkipIntro"), true},
		{TEXT("-windowed\t-TalmerSkipIntro"), TEXT("TalmerSkipIntro"), true},
		{TEXT("-TalmerSkipIntroNow"), TEXT("TalmerSkipIntro"), false},
		{TEXT("-NoTalmerSkipIntro"), TEXT("TalmerSkipIntro"), false},
		{TEXT("TalmerSkipIntro"), TEXT("TalmerSkipIntro"), false},
		{TEXT("-TalmerSkipIntro=1"), TEXT("TalmerSkipIntro"), false},
		{TEXT("-map=/Game/TalmerSkipIntro"), TEXT("TalmerSkipIntro"), false},
		{TEXT("-title=\"x -TalmerSkipIntro\""), TEXT("TalmerSkipIntro"), false},
		{TEXT(""), TEXT("TalmerSkipIntro"), false},
		{TEXT("-a -b"), TEXT(""), false},
	};
	for (const FParamCase& Case : Cases)
	{
		EXPECT_EQ(FParse::Param(Case.Stream, Case.Param), Case.bExpected) << FString(Case.Stream).ToUtf8();
	}
	EXPECT_FALSE(FParse::Param(nullptr, TEXT("X")));
}

TEST(ParseValue, TellsAbsentFromEmptyFromValue)
{
	// The match text includes the equals sign and must cover the whole key, so "-subculture=de" is
	// passed over and the search goes on to a later "-culture=fr". An unquoted value ends at
	// whitespace or a comma; a quote that is never closed takes the rest of the line.
	const FValueCase Cases[] = {
		{TEXT("-culture=de"), TEXT("culture="), true, TEXT("de")},
		{TEXT("-CULTURE=pt-BR -windowed"), TEXT("culture="), true, TEXT("pt-BR")},
		{TEXT("-culture="), TEXT("culture="), true, TEXT("")},
		{TEXT("-culture= -windowed"), TEXT("culture="), true, TEXT("")},
		{TEXT("-windowed"), TEXT("culture="), false, nullptr},
		{TEXT("-subculture=de"), TEXT("culture="), false, nullptr},
		{TEXT("-r.culture=de"), TEXT("culture="), false, nullptr},
		{TEXT("-subculture=de -culture=fr"), TEXT("culture="), true, TEXT("fr")},
		{TEXT("-name=\"a b\" -x"), TEXT("name="), true, TEXT("a b")},
		{TEXT("-name=\"\""), TEXT("name="), true, TEXT("")},
		{TEXT("-name=\"unterminated value"), TEXT("name="), true, TEXT("unterminated value")},
		{TEXT("-list=a,b"), TEXT("list="), true, TEXT("a")},
		{TEXT("-title=\"x -culture=de\""), TEXT("culture="), false, nullptr},
		{TEXT("-ID=7"), TEXT("id="), true, TEXT("7")},
	};
	for (const FValueCase& Case : Cases)
	{
		// Seeded with text that no case yields, so a value found empty can be told from one not
		// found.
		FString Value(TEXT("untouched"));
		EXPECT_EQ(FParse::Value(Case.Stream, Case.Match, Value), Case.bFound) << FString(Case.Stream).ToUtf8();
		EXPECT_EQ(Value.ToUtf8(), FString(Case.bFound ? Case.Expected : TEXT("untouched")).ToUtf8()) << FString(Case.Stream).ToUtf8();
	}

	FString Whole;
	// With the last argument false a comma no longer ends the value, but a space still does.
	EXPECT_TRUE(FParse::Value(TEXT("-list=a,b c"), TEXT("list="), Whole, false));
	EXPECT_EQ(Whole.ToUtf8(), "a,b");
}

TEST(ParseValue, TypedValuesRefuseJunkAndSaturate)
{
	int32 Int = 5;
	EXPECT_TRUE(FParse::Value(TEXT("-n=-42"), TEXT("n="), Int));
	EXPECT_EQ(Int, -42);
	// A number out of range still counts as found and is clamped to the nearest limit.
	EXPECT_TRUE(FParse::Value(TEXT("-n=99999999999"), TEXT("n="), Int));
	EXPECT_EQ(Int, 2147483647);
	EXPECT_TRUE(FParse::Value(TEXT("-n=-99999999999"), TEXT("n="), Int));
	// Written as a subtraction because 2147483648 does not fit in an int, so the minimum has no
	// direct literal.
	EXPECT_EQ(Int, -2147483647 - 1);
	Int = 5;
	// Refused input leaves the variable alone, so the 5 survives trailing letters, an empty value
	// and a missing key.
	EXPECT_FALSE(FParse::Value(TEXT("-n=12abc"), TEXT("n="), Int));
	EXPECT_FALSE(FParse::Value(TEXT("-n="), TEXT("n="), Int));
	EXPECT_FALSE(FParse::Value(TEXT("-m=1"), TEXT("n="), Int));
	EXPECT_EQ(Int, 5);

	uint32 Unsigned = 3;
	EXPECT_TRUE(FParse::Value(TEXT("-n=-1"), TEXT("n="), Unsigned));
	// A negative number becomes 0 for an unsigned target and does not wrap round to 4294967295.
	EXPECT_EQ(Unsigned, 0u);

	float Float = 0.0f;
	EXPECT_TRUE(FParse::Value(TEXT("-scale=0.75"), TEXT("scale="), Float));
	EXPECT_FLOAT_EQ(Float, 0.75f);
	EXPECT_FALSE(FParse::Value(TEXT("-scale=fast"), TEXT("scale="), Float));
	// The C library would read "nan" as a number, but it is refused here and the earlier 0.75
	// stays.
	EXPECT_FALSE(FParse::Value(TEXT("-scale=nan"), TEXT("scale="), Float));
	EXPECT_FLOAT_EQ(Float, 0.75f);

	bool bOn = false;
	EXPECT_TRUE(FParse::Value(TEXT("-vsync=True"), TEXT("vsync="), bOn));
	EXPECT_TRUE(bOn);
	EXPECT_TRUE(FParse::Bool(TEXT("-vsync=off"), TEXT("vsync="), bOn));
	EXPECT_FALSE(bOn);
	// Set to true first, so that an untouched variable differs from one parsed as false.
	bOn = true;
	EXPECT_FALSE(FParse::Bool(TEXT("-vsync=maybe"), TEXT("vsync="), bOn));
	EXPECT_TRUE(bOn);

	FName Name;
	EXPECT_TRUE(FParse::Value(TEXT("-map=Talmer_Gameplay"), TEXT("map="), Name));
	EXPECT_TRUE(Name == FName(TEXT("talmer_gameplay")));
}

TEST(ParseToken, SplitsAtWhitespaceAndKeepsQuotedWordsTogether)
{
	const TCHAR* Stream = TEXT("  open \"My Map\" -x=\"a b\" \"say \\\"hi\\\"\"");
	TArray<std::string> Tokens;
	FString Token;
	// Each call moves Stream past the token it returns, and the loop ends when none is left.
	while (FParse::Token(Stream, Token, true))
	{
		Tokens.Add(Token.ToUtf8());
	}
	// Quotes are dropped even in the middle of a word, while escaped ones stay as characters.
	EXPECT_EQ(Tokens, (TArray<std::string>{"open", "My Map", "-x=a b", "say \"hi\""}));
}

TEST(ParseLine, SplitsAtAnyLineEnding)
{
	// A carriage return with a newline is one ending, so no empty line follows "one". A bar also
	// splits unless it is quoted, and // drops the rest of its line, leaving "five " with its
	// space.
	const TCHAR* Stream = TEXT("one\r\ntwo\nthree\rfour|five // note\n\"a|b\"");
	TArray<std::string> Lines;
	FString Line;
	while (FParse::Line(&Stream, Line))
	{
		Lines.Add(Line.ToUtf8());
	}
	EXPECT_EQ(Lines, (TArray<std::string>{"one", "two", "three", "four", "five ", "\"a|b\""}));

	const TCHAR* Exact = TEXT("a|b // c\n");
	// Exact mode ignores bars and comments, and the final newline does not open another, empty
	// line.
	ASSERT_TRUE(FParse::Line(&Exact, Line, true));
	EXPECT_EQ(Line.ToUtf8(), "a|b // c");
	EXPECT_FALSE(FParse::Line(&Exact, Line, true));
}

TEST(ParseCommand, MatchesLeadingWordOnly)
{
	const TCHAR* Stream = TEXT("  open Map");
	// A failed match must leave the pointer where it was, or the next call would miss "open". A
	// successful one also skips the spaces after the word.
	EXPECT_FALSE(FParse::Command(&Stream, TEXT("ope")));
	EXPECT_TRUE(FParse::Command(&Stream, TEXT("OPEN")));
	EXPECT_EQ(FString(Stream).ToUtf8(), "Map");
}

TEST_F(FServicesTest, CommandLineKeepsTheOriginalAndResets)
{
	EXPECT_FALSE(FCommandLine::IsInitialized());
	// The first Set fixes the original line. The later Set replaces the current line, appended
	// text included, but not the original.
	FCommandLine::Set(TEXT("-culture=de"));
	FCommandLine::Append(TEXT(" -TalmerSkipIntro"));
	FCommandLine::Set(TEXT("-culture=fr"));
	EXPECT_EQ(FString(FCommandLine::Get()).ToUtf8(), "-culture=fr");
	EXPECT_EQ(FString(FCommandLine::GetOriginal()).ToUtf8(), "-culture=de");

	ResetCoreServicesForTests();
	EXPECT_FALSE(FCommandLine::IsInitialized());
	EXPECT_EQ(FString(FCommandLine::Get()).ToUtf8(), "");
}

TEST(CommandLine, BuildFromArgVQuotesSoParseReadsItBack)
{
	char Program[] = "TalmerDemo";
	char Map[] = "Talmer_Gameplay";
	char Title[] = "-title=Two Words";
	char Path[] = "/tmp/a b";
	char* ArgV[] = {Program, Map, Title, Path};
	// The program name is left out. For "-title=Two Words" the quotes go round the value alone, so
	// the key stays readable to the parser.
	const FString Line = FCommandLine::BuildFromArgV(nullptr, 4, ArgV, TEXT("-TalmerSkipIntro"));
	EXPECT_EQ(Line.ToUtf8(), "Talmer_Gameplay -title=\"Two Words\" \"/tmp/a b\" -TalmerSkipIntro");

	FString Title2;
	EXPECT_TRUE(FParse::Value(*Line, TEXT("title="), Title2));
	EXPECT_EQ(Title2.ToUtf8(), "Two Words");

	TArray<FString> Tokens;
	TArray<FString> Switches;
	FCommandLine::Parse(*Line, Tokens, Switches);
	// The path counts as a token although it begins with a slash, which FParse::Param accepts as
	// the start of a switch.
	ASSERT_EQ(Tokens.Num(), 2);
	EXPECT_EQ(Tokens[1].ToUtf8(), "/tmp/a b");
	ASSERT_EQ(Switches.Num(), 2);
	EXPECT_EQ(Switches[0].ToUtf8(), "title=Two Words");
}
