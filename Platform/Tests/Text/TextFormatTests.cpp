/*
 * Checks how FText::Format fills a pattern with arguments, by position or by name, and how the
 * result behaves when the culture changes. A placeholder without a matching argument stays in the
 * text as written, and a backtick makes a brace literal. Formatted texts can be arguments of other
 * formatted texts, and a culture switch reaches through all the layers.
 */
#include "Internationalization/PolyglotTextData.h"
#include "Internationalization/TextLocalizationManager.h"
#include "TextTestHelpers.h"

namespace
{
	using FTextFormatTest = FTextTest;

	// Arguments are inserted in one pass and not read again, so the "{1}" inside the first one
	// survives. Numbers are parsed, which makes "{00}" mean argument 0, but "{-1}" is no index and
	// stays. In "``{0}" the pair gives one backtick and the placeholder still works, while a
	// backtick before an ordinary letter is kept.
	TEST_F(FTextFormatTest, OrderedArgumentsAreInsertedVerbatim)
	{
		struct FCase
		{
			const TCHAR* Pattern;
			const char* Expected;
		};
		// Arguments: {0} = "A{1}", {1} = "`{0`}", {2} = 3.
		const FCase Cases[] = {
			{TEXT("{0} and {1}"), "A{1} and `{0`}"},
			{TEXT("{1}{0}{1}"), "`{0`}A{1}`{0`}"},
			{TEXT("{2} left"), "3 left"},
			{TEXT("`{0`} is literal"), "{0} is literal"},
			{TEXT("``{0}"), "`A{1}"},
			{TEXT("`x stays"), "`x stays"},
			{TEXT("{5} is out of range"), "{5} is out of range"},
			{TEXT("{-1}{00}{01}"), "{-1}A{1}`{0`}"},
			{TEXT("{Name} is not ordered"), "{Name} is not ordered"},
			{TEXT("{0"), "{0"},
			{TEXT("{{0}}"), "{A{1}}"},
			{TEXT("{}"), "{}"},
			{TEXT("}{"), "}{"},
			{TEXT(""), ""},
		};
		const FText Arguments[] = {FText::FromString(TEXT("A{1}")), FText::FromString(TEXT("`{0`}"))};
		for (const FCase& Case : Cases)
		{
			const FText Result = FText::Format(FText::FromString(Case.Pattern), Arguments[0], Arguments[1], 3);
			EXPECT_EQ(Shown(Result), Case.Expected) << FString(Case.Pattern).ToUtf8();
		}
	}

	TEST_F(FTextFormatTest, ArgumentListForms)
	{
		FFormatOrderedArguments Ordered;
		Ordered.Add(FText::FromString(TEXT("one")));
		Ordered.Add(2);
		EXPECT_EQ(Shown(FText::Format(INVTEXT("{0} {1}"), Ordered)), "one 2");
		EXPECT_EQ(Shown(FText::Format(INVTEXT("{0} {1}"), {FText::FromString(TEXT("a")), 1.5})), "a 1.5");
		EXPECT_EQ(Shown(FText::FormatOrdered(INVTEXT("{0}-{1}"), 1, 2u)), "1-2");
		EXPECT_EQ(Shown(FText::Format(FTextFormat::FromString(TEXT("{0}")), 1234567)), "1,234,567");
		// An empty list is no error; the placeholder is simply left standing.
		EXPECT_EQ(Shown(FText::Format(INVTEXT("{0}"), FFormatOrderedArguments())), "{0}");
	}

	TEST_F(FTextFormatTest, NamedArguments)
	{
		FFormatNamedArguments Arguments;
		// The value looks like a placeholder for which an argument exists, so a second pass over
		// the result would turn it into "1,500".
		Arguments.Add(TEXT("Player"), FText::FromString(TEXT("{Count}")));
		Arguments.Add(TEXT("Count"), 1500);
		Arguments.Add(TEXT("0"), FText::FromString(TEXT("zero")));
		struct FCase
		{
			const TCHAR* Pattern;
			const char* Expected;
		};
		// Names ignore case. With named arguments "{0}" is a name like the others and finds the
		// entry called "0", not the first one added.
		const FCase Cases[] = {
			{TEXT("{Player} has {Count} points"), "{Count} has 1,500 points"},
			{TEXT("{player}"), "{Count}"},
			{TEXT("{Missing} stays"), "{Missing} stays"},
			{TEXT("{0}"), "zero"},
			{TEXT("`{Player`}"), "{Player}"},
		};
		for (const FCase& Case : Cases)
		{
			EXPECT_EQ(Shown(FText::Format(FText::FromString(Case.Pattern), Arguments)), Case.Expected) << FString(Case.Pattern).ToUtf8();
		}
		// FormatNamed takes its arguments as alternating names and values.
		EXPECT_EQ(Shown(FText::FormatNamed(INVTEXT("{A}/{B}"), TEXT("A"), 1, TEXT("B"), FText::FromString(TEXT("two")))), "1/two");
	}

	TEST_F(FTextFormatTest, FormattedTextFollowsCultureSwitch)
	{
		// Namespace, key and source text repeat those of the NSLOCTEXT below, which is how that
		// text finds its German string.
		FPolyglotTextData Pattern(ELocalizedTextSourceCategory::Game, TEXT("HUD"), TEXT("Score"), TEXT("{0}: {1} points"), TEXT("en"));
		Pattern.AddLocalizedString(TEXT("de"), TEXT("{0}: {1} Punkte"));
		FPolyglotTextData Name(ELocalizedTextSourceCategory::Game, TEXT("HUD"), TEXT("Team"), TEXT("Red team"), TEXT("en"));
		Name.AddLocalizedString(TEXT("de"), TEXT("Rotes Team"));
		FTextLocalizationManager::Get().RegisterPolyglotTextData({Pattern, Name});

		const FText Score = FText::Format(NSLOCTEXT("HUD", "Score", "{0}: {1} points"), NSLOCTEXT("HUD", "Team", "Red team"), 12345.5);
		// This pattern has no translation of its own, so any change in Nested after a switch must
		// come through Score.
		const FText Nested = FText::Format(INVTEXT("[{0}]"), Score);
		EXPECT_EQ(Shown(Score), "Red team: 12,345.5 points");
		SwitchTo(TEXT("de"));
		EXPECT_EQ(Shown(Score), "Rotes Team: 12.345,5 Punkte");
		EXPECT_EQ(Shown(Nested), "[Rotes Team: 12.345,5 Punkte]");
		// Going back shows that the switch to German did not overwrite the English source or the
		// number.
		SwitchTo(TEXT("en"));
		EXPECT_EQ(Shown(Nested), "[Red team: 12,345.5 points]");
	}
}
