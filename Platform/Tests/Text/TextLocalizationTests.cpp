/*
 * Checks that a text finds its string when it is shown, not when it is made. The usual pattern is
 * to create FText values, change the language, a string table or the registered translations, and
 * then read the same values again through Shown. Translations enter the localization manager by
 * namespace and key, and a string table entry meets its translation through the namespace its
 * table was given. All of this lives in process-wide singletons, so the tests rely on the
 * fixtures' TearDown to reset them.
 */
#include "Internationalization/PolyglotTextData.h"
#include "Internationalization/StringTableRegistry.h"
#include "Internationalization/TextInspector.h"
#include "Internationalization/TextLocalizationManager.h"
#include "TextTestHelpers.h"

// LOCTEXT takes its namespace from this macro. No test may register translations under it, because
// CultureThenParentsThenNativeString expects a LOCTEXT text to stay untranslated.
#define LOCTEXT_NAMESPACE "TalmerTests"

namespace
{
	// Registers one native English string with any number of (culture, translation) pairs. An
	// empty list still registers the native string, which RegistrationMovesTheRevisionOn uses to
	// turn "Before" into "After".
	void Translate(const TCHAR* Namespace, const TCHAR* Key, const TCHAR* Native, std::initializer_list<std::pair<const TCHAR*, const TCHAR*>> Translations)
	{
		FPolyglotTextData Data(ELocalizedTextSourceCategory::Game, Namespace, Key, Native, TEXT("en"));
		for (const auto& Translation : Translations)
		{
			Data.AddLocalizedString(Translation.first, Translation.second);
		}
		// Registering once, after the loop, makes one call count as one change of the revision
		// however many translations it carries.
		FTextLocalizationManager::Get().RegisterPolyglotTextData(Data);
	}

	// Gives each test a table with two entries of which only "Play" is translated, so "Quit" shows
	// what happens without a translation in any language.
	class FStringTableTextTest : public FTextTest
	{
	protected:
		void SetUp() override
		{
			FTextTest::SetUp();
			LOCTABLE_NEW("/Talmer/Text/ST_Menu", "TalmerMenu");
			LOCTABLE_SETSTRING("/Talmer/Text/ST_Menu", "Play", "Play");
			LOCTABLE_SETSTRING("/Talmer/Text/ST_Menu", "Quit", "Quit game");
			// The translation is filed under the table's namespace, "TalmerMenu", not under its
			// path. Namespace and key must both match the table's or the entry would keep showing
			// its source string.
			Translate(TEXT("TalmerMenu"), TEXT("Play"), TEXT("Play"), {{TEXT("de"), TEXT("Spielen")}, {TEXT("fr"), TEXT("Jouer")}});
		}
		void TearDown() override
		{
			// The loader set in UnregisteredTableIsAskedOfTheLoaderOnce holds a reference to a
			// local array that is gone by now, so it is removed before anything else can look up a
			// table.
			FStringTableRegistry::Get().SetStringTableLoader(nullptr);
			FTextTest::TearDown();
		}
	};

	TEST_F(FStringTableTextTest, EntryMadeBeforeSwitchShowsNewLanguage)
	{
		// Both texts are made once, in English, and never made again, so the loop below passes
		// only if they look their string up anew after each switch.
		const FText Play = LOCTABLE("/Talmer/Text/ST_Menu", "Play");
		const FText Quit = LOCTABLE("/Talmer/Text/ST_Menu", "Quit");
		EXPECT_EQ(Shown(Play), "Play");

		struct FCase
		{
			const TCHAR* Culture;
			const char* Play;
		};
		// The order matters: "es" follows "fr", so a text that kept its last translation would
		// show "Jouer" instead of "Play". "de-DE" has no translation of its own and takes the one
		// of its parent, "de".
		const FCase Cases[] = {
			{TEXT("de"), "Spielen"},
			{TEXT("fr"), "Jouer"},
			// No translation: the table's source string.
			{TEXT("es"), "Play"},
			{TEXT("de-DE"), "Spielen"},
			{TEXT("en"), "Play"},
		};
		for (const FCase& Case : Cases)
		{
			SwitchTo(Case.Culture);
			EXPECT_EQ(Shown(Play), Case.Play) << FString(Case.Culture).ToUtf8();
			EXPECT_EQ(Shown(Quit), "Quit game");
		}
	}

	TEST_F(FStringTableTextTest, EditsToTheTableShowUp)
	{
		const FText Quit = LOCTABLE("/Talmer/Text/ST_Menu", "Quit");
		EXPECT_EQ(Shown(Quit), "Quit game");
		// Setting a key that exists replaces its source string, and the text made before the edit
		// shows the new one.
		LOCTABLE_SETSTRING("/Talmer/Text/ST_Menu", "Quit", "Leave");
		EXPECT_EQ(Shown(Quit), "Leave");

		// Keys are case-sensitive.
		EXPECT_EQ(Shown(LOCTABLE("/Talmer/Text/ST_Menu", "quit")), "<MISSING STRING TABLE ENTRY>");
	}

	TEST_F(FStringTableTextTest, MissingTableOrEntryShowsMarkerUntilItArrives)
	{
		// Neither this key nor the next line's table exists yet. The texts keep the table id and
		// key they were made with, so they can resolve once both have arrived.
		const FText NoEntry = LOCTABLE("/Talmer/Text/ST_Menu", "Options");
		const FText NoTable = LOCTABLE("/Talmer/Text/ST_Later", "Title");
		EXPECT_EQ(Shown(NoEntry), "<MISSING STRING TABLE ENTRY>");
		EXPECT_EQ(Shown(NoTable), "<MISSING STRING TABLE ENTRY>");
		EXPECT_TRUE(NoTable.IsFromStringTable());

		LOCTABLE_SETSTRING("/Talmer/Text/ST_Menu", "Options", "Options");
		LOCTABLE_NEW("/Talmer/Text/ST_Later", "Later");
		LOCTABLE_SETSTRING("/Talmer/Text/ST_Later", "Title", "Talmer");
		EXPECT_EQ(Shown(NoEntry), "Options");
		EXPECT_EQ(Shown(NoTable), "Talmer");

		// Taking the table away brings the marker back, although the text has already shown
		// "Talmer" once.
		FStringTableRegistry::Get().UnregisterStringTable(TEXT("/Talmer/Text/ST_Later"));
		EXPECT_EQ(Shown(NoTable), "<MISSING STRING TABLE ENTRY>");
	}

	TEST_F(FStringTableTextTest, UnregisteredTableIsAskedOfTheLoaderOnce)
	{
		TArray<FName> Asked;
		FStringTableRegistry::Get().SetStringTableLoader([&Asked](const FName TableId)
														 {
			// Noted before the id is judged, so refused requests count too: Asked.Num() is 1 after
			// ST_Asset and 2 after ST_Nowhere.
			Asked.Add(TableId);
			if (TableId != FName(TEXT("/Game/ST_Asset")))
			{
				return false;
			}
			FStringTableRef Table = FStringTable::NewStringTable();
			Table->SetNamespace(TEXT("Asset"));
			Table->SetSourceString(TEXT("Hello"), TEXT("Hello from the asset"));
			// The loader registers the table itself, and its return value only tells whether it
			// did. The second text for the same id then finds the table without another request.
			FStringTableRegistry::Get().RegisterStringTable(TableId, Table);
			return true; });

		// The table is asked for while the text is being made: the count is already 1 before Shown
		// is called.
		const FText Loaded = FText::FromStringTable(TEXT("/Game/ST_Asset"), TEXT("Hello"));
		EXPECT_EQ(Asked.Num(), 1);
		EXPECT_EQ(Shown(Loaded), "Hello from the asset");
		EXPECT_EQ(Shown(FText::FromStringTable(TEXT("/Game/ST_Asset"), TEXT("Hello"))), "Hello from the asset");
		EXPECT_EQ(Asked.Num(), 1);

		// A refusal is remembered. The text is shown twice with a language switch in between, yet
		// the loader hears of this table only once.
		const FText Missing = FText::FromStringTable(TEXT("/Game/ST_Nowhere"), TEXT("Hello"));
		EXPECT_EQ(Shown(Missing), "<MISSING STRING TABLE ENTRY>");
		SwitchTo(TEXT("de"));
		EXPECT_EQ(Shown(Missing), "<MISSING STRING TABLE ENTRY>");
		EXPECT_EQ(Asked.Num(), 2);

		// Find alone never loads.
		EXPECT_EQ(Shown(FText::FromStringTable(TEXT("/Game/ST_Other"), TEXT("Hello"), EStringTableLoadingPolicy::Find)), "<MISSING STRING TABLE ENTRY>");
		EXPECT_EQ(Asked.Num(), 2);
	}

	TEST_F(FStringTableTextTest, TableEnumeratesInOrderAndStops)
	{
		const FStringTableConstPtr Table = FStringTableRegistry::Get().FindStringTable(TEXT("/Talmer/Text/ST_Menu"));
		ASSERT_TRUE(Table.IsValid());
		EXPECT_EQ(Table->GetNamespace().ToUtf8(), "TalmerMenu");
		TArray<FString> Keys;
		Table->EnumerateSourceStrings([&Keys](const FString& Key, const FString&)
									  {
			Keys.Add(Key);
			return true; });
		// An assertion, because the indexing below would run past the end of a shorter array.
		ASSERT_EQ(Keys.Num(), 2);
		EXPECT_EQ(Keys[0].ToUtf8(), "Play");
		EXPECT_EQ(Keys[1].ToUtf8(), "Quit");

		int32 Visited = 0;
		Table->EnumerateSourceStrings([&Visited](const FString&, const FString&)
									  {
			++Visited;
			// Returning false ends the walk, so one of the two entries is visited.
			return false; });
		EXPECT_EQ(Visited, 1);

		// The entry is fetched before the switch to French. Its display string follows the
		// language while its source string stays as it was set.
		const FStringTableEntryConstPtr Entry = Table->FindEntry(TEXT("Play"));
		ASSERT_TRUE(Entry.IsValid());
		SwitchTo(TEXT("fr"));
		EXPECT_EQ(Entry->GetDisplayString().ToUtf8(), "Jouer");
		EXPECT_EQ(Entry->GetSourceString().ToUtf8(), "Play");
		EXPECT_FALSE(Table->FindEntry(TEXT("Nope")).IsValid());
	}

	TEST_F(FStringTableTextTest, ResetForTestsStartsOverWithTheSystemLanguage)
	{
		const FText Play = LOCTABLE("/Talmer/Text/ST_Menu", "Play");
		// Shares namespace and key with the fixture's translated "Play" but has a literal of its
		// own, so seeing "Play (source)" after the reset proves that the registered strings are
		// gone.
		const FText Localized = NSLOCTEXT("TalmerMenu", "Play", "Play (source)");
		int32 Saves = 0;
		// Counts calls to the saver. Zero is expected at the end, even though the last
		// SetCurrentCulture passes true after the reset.
		FInternationalization::Get().SetCultureSaver([&Saves](const FString&)
													 { ++Saves; });
		SwitchTo(TEXT("de"));
		EXPECT_EQ(Shown(Play), "Spielen");

		// Must be set before the reset below, which picks the culture anew: "fr-FR" then replaces
		// the "de" chosen above.
		FPlatformMisc::SetDefaultLocaleOverride(TEXT("fr-FR"));
		FStringTableRegistry::Get().ResetForTests();
		FTextLocalizationManager::Get().ResetForTests();
		FInternationalization::Get().ResetForTests();

		EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName().ToUtf8(), "fr-FR");
		EXPECT_EQ(Shown(Play), "<MISSING STRING TABLE ENTRY>");
		EXPECT_EQ(Shown(Localized), "Play (source)");
		EXPECT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de"), true));
		EXPECT_EQ(Saves, 0);
	}

	using FPolyglotTest = FTextTest;

	TEST_F(FPolyglotTest, CultureThenParentsThenNativeString)
	{
		Translate(TEXT("Settings"), TEXT("Colour"), TEXT("Colour"), {{TEXT("pt"), TEXT("Cor")}, {TEXT("en-US"), TEXT("Color")}});
		// The culture is written "pt_BR" here and found as "pt-BR" below, so both spellings name
		// the same culture.
		Translate(TEXT("Settings"), TEXT("Sound"), TEXT("Sound"), {{TEXT("pt"), TEXT("Som")}, {TEXT("pt_BR"), TEXT("Áudio")}, {TEXT("de"), TEXT("Ton")}});
		const FText Colour = NSLOCTEXT("Settings", "Colour", "Colour");
		// Has the same key as the registered "Sound" but the namespace TalmerTests, so the
		// translations above do not apply to it.
		const FText Sound = LOCTEXT("Sound", "Sound");
		const FText SoundInSettings = NSLOCTEXT("Settings", "Sound", "Sound");

		struct FCase
		{
			const TCHAR* Culture;
			const char* Colour;
			const char* Sound;
		};
		// The search goes from a culture to its parents and then to the native string, never to a
		// sibling. "pt-BR" has no "Colour" and takes "Cor" from "pt", while "en-GB" shows "Colour"
		// and not the "Color" of "en-US".
		const FCase Cases[] = {
			{TEXT("pt-BR"), "Cor", "Áudio"},
			{TEXT("pt"), "Cor", "Som"},
			{TEXT("en-US"), "Color", "Sound"},
			{TEXT("en-GB"), "Colour", "Sound"},
			{TEXT("de-DE"), "Colour", "Ton"},
			{TEXT("fr"), "Colour", "Sound"},
		};
		for (const FCase& Case : Cases)
		{
			SwitchTo(Case.Culture);
			EXPECT_EQ(Shown(Colour), Case.Colour) << FString(Case.Culture).ToUtf8();
			EXPECT_EQ(Shown(SoundInSettings), Case.Sound) << FString(Case.Culture).ToUtf8();
		}
		// LOCTEXT is in this file's namespace, which has no translations.
		EXPECT_EQ(Shown(Sound), "Sound");
	}

	TEST_F(FPolyglotTest, NativeStringShowsWhereNoTranslationApplies)
	{
		// The text's literal source differs from the registered native string: the registered one wins.
		FPolyglotTextData Data(ELocalizedTextSourceCategory::Game, TEXT("HUD"), TEXT("Ammo"), TEXT("Ammunition"), TEXT(""));
		Data.AddLocalizedString(TEXT("de"), TEXT("Munition"));
		EXPECT_EQ(Data.GetNativeCulture().ToUtf8(), "en");
		FString Out;
		// Culture names are matched without regard to case. For a culture it lacks, the data
		// returns false and does not offer its native string: that fallback happens only when a
		// text is shown.
		EXPECT_TRUE(Data.GetLocalizedString(TEXT("DE"), Out));
		EXPECT_FALSE(Data.GetLocalizedString(TEXT("fr"), Out));
		FTextLocalizationManager::Get().RegisterPolyglotTextData(Data);

		const FText Ammo = NSLOCTEXT("HUD", "Ammo", "Ammo");
		EXPECT_EQ(Shown(Ammo), "Ammunition");
		EXPECT_EQ(Shown(Data.GetText()), "Ammunition");
		SwitchTo(TEXT("de"));
		EXPECT_EQ(Shown(Ammo), "Munition");
		SwitchTo(TEXT("es"));
		EXPECT_EQ(Shown(Ammo), "Ammunition");

		// Invalid data (no key) is refused.
		const int32 Revision = FTextLocalizationManager::Get().GetTextRevision();
		FTextLocalizationManager::Get().RegisterPolyglotTextData(FPolyglotTextData(ELocalizedTextSourceCategory::Game, TEXT("HUD"), TEXT(""), TEXT("x")));
		EXPECT_EQ(FTextLocalizationManager::Get().GetTextRevision(), Revision);
	}

	TEST_F(FPolyglotTest, RegistrationMovesTheRevisionOn)
	{
		int32 Notified = 0;
		// The lambda refers to a local counter while the manager outlives the test, so the handle
		// is kept and removed before the counter goes.
		const FDelegateHandle Handle = FTextLocalizationManager::Get().OnTextRevisionChangedEvent.AddLambda([&Notified]()
																											{ ++Notified; });
		const FText Late = NSLOCTEXT("Late", "Key", "Before");
		EXPECT_EQ(Shown(Late), "Before");
		Translate(TEXT("Late"), TEXT("Key"), TEXT("After"), {});
		EXPECT_EQ(Shown(Late), "After");
		EXPECT_EQ(Notified, 1);
		FTextLocalizationManager::Get().OnTextRevisionChangedEvent.Remove(Handle);
	}

	TEST_F(FPolyglotTest, LocalizedCulturesAreTheGames)
	{
		// "de" comes in with both registrations but is listed once, and the native "en" counts as
		// well: de, en and it make three.
		Translate(TEXT("Menu"), TEXT("Play"), TEXT("Play"), {{TEXT("de"), TEXT("Spielen")}, {TEXT("it"), TEXT("Gioca")}});
		Translate(TEXT("Menu"), TEXT("Quit"), TEXT("Quit"), {{TEXT("de"), TEXT("Beenden")}});
		TArray<FString> Game = FTextLocalizationManager::Get().GetLocalizedCultureNames(ELocalizationLoadFlags::Game);
		// Sorted so that the checks by index do not depend on the order in which the manager lists
		// them.
		Game.Sort();
		ASSERT_EQ(Game.Num(), 3);
		EXPECT_EQ(Game[0].ToUtf8(), "de");
		EXPECT_EQ(Game[1].ToUtf8(), "en");
		EXPECT_EQ(Game[2].ToUtf8(), "it");
		EXPECT_EQ(FTextLocalizationManager::Get().GetLocalizedCultureNames(ELocalizationLoadFlags::Engine | ELocalizationLoadFlags::Game).Num(), 3);
		// Texts registered at run time are the game's; nothing here belongs to the engine.
		EXPECT_TRUE(FTextLocalizationManager::Get().GetLocalizedCultureNames(ELocalizationLoadFlags::Engine).IsEmpty());
	}

	using FTextInspectorTest = FStringTableTextTest;

	TEST_F(FTextInspectorTest, TellsWhatATextWasMadeFrom)
	{
		const FText Localized = NSLOCTEXT("Menu", "Start", "Start game");
		const FText Invariant = INVTEXT("v1.0");
		const FText Table = LOCTABLE("/Talmer/Text/ST_Menu", "Play");
		// A culture-invariant pattern around a localized argument, so the formatted text has no
		// key of its own.
		const FText Formatted = FText::Format(INVTEXT("{0}!"), Localized);

		EXPECT_EQ(FTextInspector::GetSourceKind(Localized), ETextSourceKind::Localized);
		EXPECT_EQ(FTextInspector::GetNamespace(Localized).GetValue().ToUtf8(), "Menu");
		EXPECT_EQ(FTextInspector::GetKey(Localized).GetValue().ToUtf8(), "Start");
		EXPECT_EQ(FTextInspector::GetSourceString(Localized).ToUtf8(), "Start game");
		EXPECT_FALSE(Localized.IsCultureInvariant());

		EXPECT_EQ(FTextInspector::GetSourceKind(Invariant), ETextSourceKind::String);
		EXPECT_TRUE(Invariant.IsCultureInvariant());
		EXPECT_TRUE(FText::FromString(TEXT("x")).IsCultureInvariant());
		// The optional is unset for a text without a namespace, so GetValue is called only on
		// texts known to have one.
		EXPECT_FALSE(FTextInspector::GetNamespace(Invariant).IsSet());
		EXPECT_EQ(FTextInspector::GetSourceString(Invariant).ToUtf8(), "v1.0");

		FName TableId;
		FString Key;
		ASSERT_TRUE(FTextInspector::GetTableIdAndKey(Table, TableId, Key));
		EXPECT_EQ(TableId.ToString().ToUtf8(), "/Talmer/Text/ST_Menu");
		EXPECT_EQ(Key.ToUtf8(), "Play");
		// A table text reports the namespace of its table, and its source string is read from the
		// table too.
		EXPECT_EQ(FTextInspector::GetNamespace(Table).GetValue().ToUtf8(), "TalmerMenu");
		EXPECT_EQ(FTextInspector::GetSourceString(Table).ToUtf8(), "Play");
		EXPECT_FALSE(FTextInspector::GetTableIdAndKey(Localized, TableId, Key));

		EXPECT_EQ(FTextInspector::GetSourceKind(Formatted), ETextSourceKind::Formatted);
		// Built from the source string of the argument: "{0}!" with "Start game" gives "Start
		// game!".
		EXPECT_EQ(FTextInspector::GetSourceString(Formatted).ToUtf8(), "Start game!");
		EXPECT_EQ(FTextInspector::GetSourceKind(FText()), ETextSourceKind::String);
	}

	TEST_F(FTextInspectorTest, IdentityAndEquality)
	{
		const FText A = NSLOCTEXT("Menu", "Start", "Start");
		const FText Copy = A;
		const FText SameKey = NSLOCTEXT("Menu", "Start", "Start");
		const FText OtherKey = NSLOCTEXT("Menu", "Begin", "Start");

		EXPECT_TRUE(A.IdenticalTo(Copy));
		// By default only copies of one text are identical. A text made separately from the same
		// namespace and key needs DeepCompare, and a different key fails even that.
		EXPECT_FALSE(A.IdenticalTo(SameKey));
		EXPECT_TRUE(A.IdenticalTo(SameKey, ETextIdenticalModeFlags::DeepCompare));
		EXPECT_FALSE(A.IdenticalTo(OtherKey, ETextIdenticalModeFlags::DeepCompare));
		// EqualTo compares the strings shown, so the different key does not matter here.
		EXPECT_TRUE(A.EqualTo(OtherKey));
		EXPECT_FALSE(A.EqualTo(FText::FromString(TEXT("start"))));
		EXPECT_TRUE(A.EqualToCaseIgnored(FText::FromString(TEXT("start"))));

		EXPECT_FALSE(INVTEXT("x").IdenticalTo(INVTEXT("x")));
		EXPECT_TRUE(INVTEXT("x").IdenticalTo(INVTEXT("x"), ETextIdenticalModeFlags::LexicalCompareInvariants));
		EXPECT_TRUE(LOCTABLE("/Talmer/Text/ST_Menu", "Play").IdenticalTo(LOCTABLE("/Talmer/Text/ST_Menu", "Play"), ETextIdenticalModeFlags::DeepCompare));
		// Generated texts have no key, and a deep comparison tells them apart by their number.
		EXPECT_TRUE(FText::AsNumber(5).IdenticalTo(FText::AsNumber(5), ETextIdenticalModeFlags::DeepCompare));
		EXPECT_FALSE(FText::AsNumber(5).IdenticalTo(FText::AsNumber(6), ETextIdenticalModeFlags::DeepCompare));
	}

	TEST_F(FTextInspectorTest, EmptinessAndCase)
	{
		EXPECT_TRUE(FText().IsEmpty());
		EXPECT_TRUE(FText::GetEmpty().IsEmpty());
		// The no-break space U+00A0 counts as whitespace along with the blank and the tab.
		EXPECT_TRUE(FText::FromString(TEXT(" \t\u00A0")).IsEmptyOrWhitespace());
		EXPECT_FALSE(FText::FromString(TEXT(" a ")).IsEmptyOrWhitespace());
		EXPECT_EQ(Shown(FText::FromName(FName(TEXT("Talmer_Gameplay")))), "Talmer_Gameplay");

		const FText Upper = LOCTABLE("/Talmer/Text/ST_Menu", "Play").ToUpper();
		EXPECT_EQ(Shown(Upper), "PLAY");
		// The table's text follows the language, but its upper-case form counts as culture
		// invariant.
		EXPECT_TRUE(Upper.IsCultureInvariant());
		EXPECT_EQ(Shown(INVTEXT("MiXeD").ToLower()), "mixed");
	}
}

#undef LOCTEXT_NAMESPACE
