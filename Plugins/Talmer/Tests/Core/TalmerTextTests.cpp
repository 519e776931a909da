/*
 * Checks the texts that TalmerText serves: argument placement, culture switches, keys the table
 * lacks, keys reused in one buffer, the culture list and the registration of the string table.
 * Tests fetch an FText by key, turn it into UTF-8 and compare it with a literal, often reading one
 * held text again after the culture or the table's state has changed. Two derived fixtures alter
 * the boot before the module starts: one registers a project table under the same name first, the
 * other turns the built-in translations off by ini.
 */
#include "Internationalization/Internationalization.h"
#include "Internationalization/StringTableCore.h"
#include "Internationalization/StringTableRegistry.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Modules/ModuleManager.h"
#include "Support/TalmerTestBoot.h"
#include "TestEngine.h"
#include "Text/TalmerText.h"

#include <gtest/gtest.h>

namespace
{
	// The text is resolved at the moment of the call, so calling this twice on one FText shows
	// whether a culture switch reached it.
	std::string Shown(const FText& Text)
	{
		return Text.ToString().ToUtf8();
	}

	const FName TableId(TEXT("Talmer"));
}

using FTalmerTextTest = FTalmerTestBase;

TEST_F(FTalmerTextTest, ArgumentsGoInPlaceOfThePlaceholders)
{
	// The two numbers differ, so swapped arguments would show as "8 / 3 players".
	EXPECT_EQ(Shown(TalmerText::Format2(TEXT("MP.Players"), FText::AsNumber(3), FText::AsNumber(8))), "3 / 8 players");
	EXPECT_EQ(Shown(TalmerText::Format(TEXT("Menu.Version"), FText::FromString(TEXT("1.2")))), "Version 1.2");
	EXPECT_EQ(Shown(TalmerText::Format2(TEXT("Bind.ConflictBody"), FText::FromString(TEXT("Space")), FText::FromString(TEXT("Jump")))), "Space is already bound to Jump.");
	// Arguments go in as they are, even when they look like placeholders themselves.
	EXPECT_EQ(Shown(TalmerText::Format(TEXT("Lobby.Joined"), FText::FromString(TEXT("{1}")))), "{1} joined.");
	// The degree sign is two bytes in UTF-8, so this narrow literal matches only if the compiler
	// keeps such literals in UTF-8.
	EXPECT_EQ(Shown(TalmerText::Format(TEXT("Value.Degrees"), FText::AsNumber(90))), "90°");
}

TEST_F(FTalmerTextTest, TextsFollowTheCurrentCulture)
{
	// Both texts are made once, in the starting culture, and are not fetched again; the loop reads
	// these same objects after each switch.
	const FText Continue = TalmerText::Get(TEXT("Menu.Continue"));
	const FText Players = TalmerText::Format2(TEXT("MP.Players"), FText::AsNumber(3), FText::AsNumber(8));
	EXPECT_EQ(Shown(Continue), "Continue");

	struct FCase
	{
		const TCHAR* Culture;
		const char* Continue;
		const char* Players;
	};
	// Spanish and Brazilian Portuguese share "Continuar", so only the players text tells them
	// apart. The last row goes back to English to prove that the source text returns.
	const FCase Cases[] = {
		{TEXT("de"), "Fortsetzen", "3 / 8 Spieler"},
		{TEXT("fr"), "Continuer", "3 / 8 joueurs"},
		{TEXT("es"), "Continuar", "3 / 8 jugadores"},
		{TEXT("pt-BR"), "Continuar", "3 / 8 jogadores"},
		{TEXT("en"), "Continue", "3 / 8 players"},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(Case.Culture)) << FString(Case.Culture).ToUtf8();
		// Texts made before the switch show the new language at once.
		EXPECT_EQ(Shown(Continue), Case.Continue);
		EXPECT_EQ(Shown(Players), Case.Players);
		EXPECT_EQ(Shown(TalmerText::Get(TEXT("Menu.Continue"))), Case.Continue);
	}

	// A regional culture takes the texts of its language.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de-DE")));
	// The loop ended in English and "de-DE" has no texts of its own, so "Fortsetzen" can only come
	// from falling back to "de".
	EXPECT_EQ(Shown(Continue), "Fortsetzen");
}

TEST_F(FTalmerTextTest, KeysTheTableDoesNotHoldShowTheMissingEntryText)
{
	// The wording for a missing entry is not fixed here. It is taken from an unknown key, must be
	// neither empty nor the key itself, and then serves as the yardstick for the other bad keys.
	const std::string Missing = Shown(TalmerText::Get(TEXT("Menu.NoSuchKey")));
	EXPECT_NE(Missing, "");
	EXPECT_NE(Missing, "Menu.NoSuchKey");
	EXPECT_EQ(Shown(TalmerText::Get(nullptr)), Missing);
	EXPECT_EQ(Shown(TalmerText::Get(TEXT(""))), Missing);
	// Formatting a missing entry gives the same text; the argument leaves no trace in it.
	EXPECT_EQ(Shown(TalmerText::Format(nullptr, FText::AsNumber(1))), Missing);
	// Keys match with their letter case, also once the key in the table's case was asked for.
	ASSERT_EQ(Shown(TalmerText::Get(TEXT("Menu.Continue"))), "Continue");
	// FName compares without case, so a lookup that relied on FName alone would find the entry
	// fetched one line earlier.
	EXPECT_EQ(Shown(TalmerText::Get(TEXT("menu.continue"))), Missing);
}

// Each key gets its own text, also when keys built at run time come in the same memory one after
// another.
TEST_F(FTalmerTextTest, KeysInTheSameBufferGetTheirOwnTexts)
{
	TCHAR Buffer[32] = {};
	// "Menu.Quit" and "Menu.Cont" are both nine characters long, so address and length alone
	// cannot tell them apart. "Menu.Cont" is also a mere prefix of a real key, and its null in
	// Expected stands for the missing-entry text.
	const TCHAR* const Keys[] = {TEXT("Menu.Continue"), TEXT("Menu.Quit"), TEXT("Menu.Cont"), TEXT("Menu.Continue")};
	const char* const Expected[] = {"Continue", "Quit Game", nullptr, "Continue"};
	for (int32 Index = 0; Index < (int32)UE_ARRAY_COUNT(Keys); ++Index)
	{
		const int32 Length = FCString::Strlen(Keys[Index]);
		ASSERT_LT(Length, (int32)UE_ARRAY_COUNT(Buffer));
		// The bound includes the terminator. Without it, "Menu.Quit" written over "Menu.Continue"
		// would read "Menu.Quitinue".
		for (int32 Char = 0; Char <= Length; ++Char)
		{
			Buffer[Char] = Keys[Index][Char];
		}
		const std::string Text = Shown(TalmerText::Get(Buffer));
		EXPECT_EQ(Text, Expected[Index] ? std::string(Expected[Index]) : Shown(TalmerText::Get(TEXT("Menu.NoSuchKey")))) << FString(Keys[Index]).ToUtf8();
	}
}

TEST_F(FTalmerTextTest, TheCulturesAreTheFiveColumnsInOrder)
{
	// Held by reference, because a copy would make the address comparison at the end fail.
	const TArray<FString>& Cultures = TalmerText::GetBuiltInCultures();
	ASSERT_EQ(Cultures.Num(), 5);
	const char* Expected[] = {"en", "de", "fr", "es", "pt-BR"};
	for (int32 Index = 0; Index < 5; ++Index)
	{
		EXPECT_EQ(Cultures[Index].ToUtf8(), Expected[Index]);
	}
	// One process-wide list.
	EXPECT_EQ(&Cultures, &TalmerText::GetBuiltInCultures());
}

// A project that registers its own table "Talmer" before the plugin starts.
class FTalmerProjectTableTest : public FTalmerTestBase
{
protected:
	// Only queues the callback; the table has to be in the registry before the plugin registers
	// its own under the same name.
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		TalmerTestBoot::RunBeforeNextModuleStartup([]
												   {
			FStringTableRef Table = FStringTable::NewStringTable();
			// Translations are matched by namespace and key, so another namespace here would leave
			// "Carry On" untranslated in German.
			Table->SetNamespace(TEXT("Talmer"));
			Table->SetSourceString(TEXT("Menu.Continue"), TEXT("Carry On"));
			Table->SetSourceString(TEXT("Game.Own"), TEXT("Our own text"));
			FStringTableRegistry::Get().RegisterStringTable(TableId, Table); });
	}
};

TEST_F(FTalmerProjectTableTest, TheProjectTableKeepsItsTextsAndGetsTheTranslations)
{
	FStringTableConstPtr Table = FStringTableRegistry::Get().FindStringTable(TableId);
	ASSERT_TRUE(Table.IsValid());
	// Nothing of the built-in rows was added to it.
	EXPECT_EQ(Table->Num(), 2);
	EXPECT_EQ(Shown(TalmerText::Get(TEXT("Menu.Continue"))), "Carry On");
	EXPECT_EQ(Shown(TalmerText::Get(TEXT("Game.Own"))), "Our own text");
	// The project's table has no such key, so the missing-entry text shows instead of the built-in
	// English.
	EXPECT_NE(Shown(TalmerText::Get(TEXT("Menu.Quit"))), "Quit Game");

	// The built-in translations reach its entries of the same namespace and key.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de")));
	// The translation applies although the project's source text is "Carry On" and not the
	// built-in "Continue". "Game.Own" has no translation and keeps its source text.
	EXPECT_EQ(Shown(TalmerText::Get(TEXT("Menu.Continue"))), "Fortsetzen");
	EXPECT_EQ(Shown(TalmerText::Get(TEXT("Game.Own"))), "Our own text");
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	EXPECT_EQ(Shown(TalmerText::Get(TEXT("Menu.Continue"))), "Carry On");
}

class FTalmerNoTranslationsTest : public FTalmerTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ProjectIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\nbRegisterBuiltInTranslations=False\n"));
	}
};

TEST_F(FTalmerNoTranslationsTest, OnlyEnglishShowsWhateverTheCulture)
{
	EXPECT_FALSE(FTextLocalizationManager::Get().GetLocalizedCultureNames().Contains(TEXT("de")));
	for (const TCHAR* Culture : {TEXT("de"), TEXT("fr"), TEXT("es"), TEXT("pt-BR")})
	{
		ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(Culture));
		EXPECT_EQ(Shown(TalmerText::Get(TEXT("Menu.Continue"))), "Continue");
		EXPECT_EQ(Shown(TalmerText::Format2(TEXT("MP.Players"), FText::AsNumber(3), FText::AsNumber(8))), "3 / 8 players");
	}
}

TEST_F(FTalmerNoTranslationsTest, RegisteringAgainKeepsTheTableAndAddsTheTranslations)
{
	// Kept to compare identity later: registering again must leave this very table in the
	// registry.
	const FStringTableConstPtr First = FStringTableRegistry::Get().FindStringTable(TableId);
	ASSERT_TRUE(First.IsValid());
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("fr")));
	const FText Continue = TalmerText::Get(TEXT("Menu.Continue"));
	EXPECT_EQ(Shown(Continue), "Continue");

	TalmerText::RegisterBuiltInTable(true);
	EXPECT_EQ(FStringTableRegistry::Get().FindStringTable(TableId), First);
	EXPECT_EQ(First->Num(), 415);
	// The culture has been French all along, so the held text changes because translations
	// arrived, with no new switch.
	EXPECT_EQ(Shown(Continue), "Continuer");
}

TEST_F(FTalmerNoTranslationsTest, ShuttingTheModuleDownLeavesTheTextsAndRestartingKeepsTheTable)
{
	ASSERT_TRUE(FModuleManager::Get().IsModuleLoaded(TEXT("Talmer")));
	const FText Continue = TalmerText::Get(TEXT("Menu.Continue"));
	EXPECT_TRUE(FModuleManager::Get().UnloadModule(TEXT("Talmer")));
	EXPECT_EQ(Shown(Continue), "Continue");
	EXPECT_NE(FModuleManager::Get().LoadModule(TEXT("Talmer")), nullptr);
	// The same 415 rows as after a single registration, so a restart neither loses nor doubles
	// any.
	EXPECT_EQ(FStringTableRegistry::Get().FindStringTable(TableId)->Num(), 415);
}
