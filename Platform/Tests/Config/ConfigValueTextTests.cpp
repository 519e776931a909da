/*
 * Checks the low-level text helpers that take config values apart and build them: splitting a
 * bracketed list, splitting a name from its value, quoting strings, and reading and writing
 * localizable text. The tests are table-driven and call the helpers directly, without ini files or
 * reflected properties. Outputs are often filled with a marker beforehand, which shows whether a
 * failing call left them alone and whether a successful one replaced them.
 */
#include "Internationalization/TextInspector.h"
#include "Misc/ConfigUtilities.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
	// Converts to standard strings so that a whole result list can be compared with a table row in
	// one check.
	std::vector<std::string> ToStd(const TArray<FString>& Items)
	{
		std::vector<std::string> Result;
		for (const FString& Item : Items)
		{
			Result.push_back(Item.ToUtf8());
		}
		return Result;
	}
}

TEST(ConfigValueText, SplitListRespectsNestingAndQuotes)
{
	struct FCase
	{
		const char* Text;
		bool bOk;
		std::vector<std::string> Items;
	};
	// Commas split only at the outermost level, outside quotes and inner brackets, and items lose
	// their outer spaces. A comma closes the item before it, so "(1,2,)" gives two items and "(,)"
	// gives one empty item, while "()" gives none. Brackets must close in matching order, which is
	// why "(1,[2)]" fails.
	const FCase Cases[] = {
		{"(1,2,3)", true, {"1", "2", "3"}},
		{"  ( 1 , 2 )  ", true, {"1", "2"}},
		{"()", true, {}},
		{"(  )", true, {}},
		{"(A=1,B=(C=2),S=\"x,y\")", true, {"A=1", "B=(C=2)", "S=\"x,y\""}},
		{"((\"a\", 1),(\"b\", 2))", true, {"(\"a\", 1)", "(\"b\", 2)"}},
		{"(\"a\\\"),b\",c)", true, {"\"a\\\"),b\"", "c"}},
		{"(T=NSLOCTEXT(\"ns\",\"k\",\"a,b\"),N=2)", true, {"T=NSLOCTEXT(\"ns\",\"k\",\"a,b\")", "N=2"}},
		{"(1,2,)", true, {"1", "2"}},
		{"(,)", true, {""}},
		{"(1,(2)", false, {}},
		{"(1,2))", false, {}},
		{"(\"open)", false, {}},
		{"1,2", false, {}},
		{"(1,[2)]", false, {}},
		{"", false, {}},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FString> Items;
		// On success the marker must be gone, since the list is replaced and not appended to; on
		// failure it must be the only item left.
		Items.Add(FString(TEXT("untouched")));
		const bool bOk = FConfigValueText::SplitList(FString(Case.Text), Items);
		EXPECT_EQ(bOk, Case.bOk) << Case.Text;
		if (Case.bOk)
		{
			EXPECT_EQ(ToStd(Items), Case.Items) << Case.Text;
		}
		else
		{
			EXPECT_EQ(ToStd(Items), std::vector<std::string>{"untouched"}) << Case.Text;
		}
	}
}

TEST(ConfigValueText, SplitAssignmentFindsTopLevelEquals)
{
	struct FCase
	{
		const char* Text;
		bool bOk;
		const char* Name;
		const char* Value;
	};
	// The split happens at the first equals sign outside quotes and brackets. In "A = (B=2)" that
	// is the one after A, whereas "(B=2)" and "\"a=b\"" have none at the top level and fail.
	const FCase Cases[] = {
		{"A=1", true, "A", "1"},
		{" A = (B=2) ", true, "A", "(B=2)"},
		{"S=\"x=y\"", true, "S", "\"x=y\""},
		{"(B=2)", false, "", ""},
		{"\"a=b\"", false, "", ""},
		{"NoEquals", false, "", ""},
	};
	for (const FCase& Case : Cases)
	{
		FString Name, Value;
		EXPECT_EQ(FConfigValueText::SplitAssignment(FString(Case.Text), Name, Value), Case.bOk) << Case.Text;
		if (Case.bOk)
		{
			EXPECT_EQ(Name.ToUtf8(), Case.Name) << Case.Text;
			EXPECT_EQ(Value.ToUtf8(), Case.Value) << Case.Text;
		}
	}
}

TEST(ConfigValueText, QuotedStringsRoundTrip)
{
	// The text ending in a backslash would escape its own closing quote if the backslash were not
	// doubled. The one holding a backslash followed by the letter n must not come back as a line
	// break.
	const char* Texts[] = {"", "plain", "say \"hi\"", "back\\slash\\", "two\nlines\r\n", "\\n is not a newline", "tab\tkept"};
	for (const char* Text : Texts)
	{
		const FString Original(Text);
		const FString Quoted = FConfigValueText::QuoteString(Original);
		FString Parsed(TEXT("junk"));
		ASSERT_TRUE(FConfigValueText::ParseQuotedString(Quoted, Parsed)) << Quoted.ToUtf8();
		// Compared with case sensitivity, so that a change of letter case counts as a failure too.
		EXPECT_TRUE(Parsed.Equals(Original, ESearchCase::CaseSensitive)) << Quoted.ToUtf8();
	}

	// In the last entry the final quote is escaped, so it belongs to the content and the string
	// never ends.
	const char* Broken[] = {"\"unterminated", "no quotes", "\"a\" trailing", "\"ends in escape\\\""};
	for (const char* Text : Broken)
	{
		FString Parsed(TEXT("kept"));
		EXPECT_FALSE(FConfigValueText::ParseQuotedString(FString(Text), Parsed)) << Text;
		EXPECT_EQ(Parsed, TEXT("kept"));
	}
}

TEST(ConfigValueText, TextFormsImportAndRoundTrip)
{
	struct FCase
	{
		const char* Text;
		ETextSourceKind Kind;
		const char* Namespace; // null: none expected
		const char* Key;
		const char* Source;
	};
	// A form counts as a macro only when its whole name matches, so NSLOCTEXTISH is plain text.
	// Spaces around the brackets and arguments are allowed. LOCTEXT has no namespace argument and
	// yields an empty one.
	const FCase Cases[] = {
		{"NSLOCTEXT(\"Menu\", \"Play\", \"Play the game\")", ETextSourceKind::Localized, "Menu", "Play", "Play the game"},
		{"  NSLOCTEXT ( \"Menu\",\"Quote\",\"Say \\\"hi\\\", (ok)\" )  ", ETextSourceKind::Localized, "Menu", "Quote", "Say \"hi\", (ok)"},
		{"LOCTEXT(\"Key\", \"Src\")", ETextSourceKind::Localized, "", "Key", "Src"},
		{"INVTEXT(\"Fixed\")", ETextSourceKind::String, nullptr, nullptr, "Fixed"},
		{"\"Quoted, text\"", ETextSourceKind::String, nullptr, nullptr, "Quoted, text"},
		{"Bare text (with brackets)", ETextSourceKind::String, nullptr, nullptr, "Bare text (with brackets)"},
		{"NSLOCTEXTISH", ETextSourceKind::String, nullptr, nullptr, "NSLOCTEXTISH"},
	};
	for (const FCase& Case : Cases)
	{
		FText Imported;
		ASSERT_TRUE(FConfigValueText::ImportText(FString(Case.Text), Imported)) << Case.Text;
		EXPECT_EQ(FTextInspector::GetSourceKind(Imported), Case.Kind) << Case.Text;
		EXPECT_EQ(FTextInspector::GetSourceString(Imported).ToUtf8(), Case.Source) << Case.Text;
		// Tests the pointer, not the content: the LOCTEXT row has an empty but non-null namespace
		// and is still checked.
		if (Case.Namespace)
		{
			// The fallback text differs from an empty string, so a missing namespace cannot pass
			// for an empty one.
			EXPECT_EQ(FTextInspector::GetNamespace(Imported).Get(FString(TEXT("<none>"))).ToUtf8(), Case.Namespace) << Case.Text;
			EXPECT_EQ(FTextInspector::GetKey(Imported).Get(FString(TEXT("<none>"))).ToUtf8(), Case.Key) << Case.Text;
		}

		const FString Exported = FConfigValueText::ExportText(Imported);
		FText Reimported;
		ASSERT_TRUE(FConfigValueText::ImportText(Exported, Reimported)) << Exported.ToUtf8();
		EXPECT_EQ(FTextInspector::GetSourceKind(Reimported), FTextInspector::GetSourceKind(Imported)) << Exported.ToUtf8();
		EXPECT_TRUE(FTextInspector::GetSourceString(Reimported).Equals(FTextInspector::GetSourceString(Imported), ESearchCase::CaseSensitive)) << Exported.ToUtf8();
		EXPECT_EQ(FTextInspector::GetNamespace(Reimported).Get(FString()), FTextInspector::GetNamespace(Imported).Get(FString()));
		EXPECT_EQ(FTextInspector::GetKey(Reimported).Get(FString()), FTextInspector::GetKey(Imported).Get(FString()));
		// INVTEXT and plain strings both come back with the String kind, so this flag is compared
		// as well to keep them apart after a round trip.
		EXPECT_EQ(Reimported.IsCultureInvariant(), Imported.IsCultureInvariant()) << Exported.ToUtf8();
	}

	// Table references are checked by table id and key, not by source string, as the test sets up
	// no string table.
	FText TableText;
	ASSERT_TRUE(FConfigValueText::ImportText(FString("LOCTABLE(\"/Talmer/Strings/ST_Menu\", \"Play\")"), TableText));
	FName TableId;
	FString Key;
	ASSERT_TRUE(FTextInspector::GetTableIdAndKey(TableText, TableId, Key));
	EXPECT_EQ(TableId, FName(TEXT("/Talmer/Strings/ST_Menu")));
	EXPECT_EQ(Key, TEXT("Play"));
	EXPECT_EQ(FConfigValueText::ExportText(TableText), TEXT("LOCTABLE(\"/Talmer/Strings/ST_Menu\", \"Play\")"));

	// Once a text begins as a macro or with a quote, it must be complete: missing arguments, a
	// missing bracket, an extra comma or trailing characters are errors and do not fall back to
	// plain text.
	const char* Malformed[] = {"NSLOCTEXT(\"a\", \"b\")", "NSLOCTEXT(\"a\", \"b\", \"c\") junk", "INVTEXT(unquoted)", "LOCTABLE(\"t\", \"k\"", "\"unterminated", "\"a\" b", "INVTEXT(\"a\",)"};
	for (const char* Text : Malformed)
	{
		FText Kept = FText::FromString(FString(TEXT("kept")));
		EXPECT_FALSE(FConfigValueText::ImportText(FString(Text), Kept)) << Text;
		EXPECT_EQ(Kept.ToString(), TEXT("kept")) << Text;
	}
}
