/*
 * Checks how FInternationalization finds cultures by name, switches between them, names them and
 * saves the choice. The tests work on one process-wide object, so the current culture, the change
 * listeners, the saver and the locale override outlive a single call and can reach from one step
 * into the next. Several tests expect English to be current when they begin. A listener or saver
 * that captures locals by reference has to be gone before its test returns.
 */
#include "Internationalization/Culture.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextLocalizationManager.h"
#include "TextTestHelpers.h"

namespace
{
	using FCultureTest = FTextTest;

	TEST_F(FCultureTest, LookupIgnoresCaseAndTakesUnderscores)
	{
		struct FCase
		{
			const TCHAR* Asked;
			const char* Found; // nullptr: unknown
		};
		// The name is tidied before the lookup: " fr " loses its spaces, and "de_DE.UTF-8" loses
		// its encoding and swaps the underscore for a hyphen, giving "de-DE". The lookup itself is
		// exact. "en-ZZ" names a known language with an unknown region and finds nothing, rather
		// than falling back to "en".
		const FCase Cases[] = {
			{TEXT("pt_br"), "pt-BR"},
			{TEXT("PT-br"), "pt-BR"},
			{TEXT("en-US"), "en-US"},
			{TEXT("en_gb"), "en-GB"},
			{TEXT("DE"), "de"},
			{TEXT(" fr "), "fr"},
			{TEXT("de_DE.UTF-8"), "de-DE"},
			{TEXT("xx"), nullptr},
			{TEXT("en-ZZ"), nullptr},
			{TEXT(""), nullptr},
			{TEXT("-"), nullptr},
		};
		for (const FCase& Case : Cases)
		{
			const FCulturePtr Culture = FInternationalization::Get().GetCulture(Case.Asked);
			if (Case.Found)
			{
				// An ASSERT, because it leaves the test on failure and the next line dereferences
				// the pointer.
				ASSERT_TRUE(Culture.IsValid()) << FString(Case.Asked).ToUtf8();
				EXPECT_EQ(Culture->GetName().ToUtf8(), Case.Found);
			}
			else
			{
				EXPECT_FALSE(Culture.IsValid()) << FString(Case.Asked).ToUtf8();
			}
		}
	}

	TEST_F(FCultureTest, RegionalCulturesFallBackToTheirLanguage)
	{
		const FCulturePtr American = FInternationalization::Get().GetCulture(TEXT("en-US"));
		ASSERT_TRUE(American.IsValid());
		// The list begins with the culture itself and goes from the most specific name to the
		// least, so a search for a translation can walk it front to back.
		const TArray<FString>& Parents = American->GetPrioritizedParentCultureNames();
		ASSERT_EQ(Parents.Num(), 2);
		EXPECT_EQ(Parents[0].ToUtf8(), "en-US");
		EXPECT_EQ(Parents[1].ToUtf8(), "en");

		// The same list can be had from a name alone, with the same tidying: "pt_BR" ends in "pt".
		// An unknown name gives an empty list, not the English one.
		const TArray<FString> Brazilian = FInternationalization::Get().GetPrioritizedCultureNames(TEXT("pt_BR"));
		ASSERT_EQ(Brazilian.Num(), 2);
		EXPECT_EQ(Brazilian[1].ToUtf8(), "pt");
		EXPECT_TRUE(FInternationalization::Get().GetPrioritizedCultureNames(TEXT("xx")).IsEmpty());
	}

	TEST_F(FCultureTest, UnknownCultureChangesNothing)
	{
		int32 Changes = 0;
		const FDelegateHandle Handle = FInternationalization::Get().OnCultureChanged().AddLambda([&Changes]()
																								 { ++Changes; });
		// Taken before the failing calls, so that a revision raised by a refused switch would
		// show.
		const int32 Revision = FTextLocalizationManager::Get().GetTextRevision();

		EXPECT_FALSE(FInternationalization::Get().SetCurrentCulture(TEXT("xx")));
		EXPECT_FALSE(FInternationalization::Get().SetCurrentCulture(TEXT("")));
		EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName().ToUtf8(), "en");
		EXPECT_EQ(Changes, 0);
		EXPECT_EQ(FTextLocalizationManager::Get().GetTextRevision(), Revision);

		// Asking for the culture already current is no change either.
		EXPECT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("EN")));
		// "EN" resolves to the current "en", so the call succeeds without telling the listeners.
		// The return value says that the culture is known, not that something changed.
		EXPECT_EQ(Changes, 0);

		EXPECT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de")));
		EXPECT_EQ(Changes, 1);
		EXPECT_GT(FTextLocalizationManager::Get().GetTextRevision(), Revision);
		EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName().ToUtf8(), "de");
		// The lambda holds a reference to the local Changes, and a later switch would write
		// through it after this test has returned.
		FInternationalization::Get().OnCultureChanged().Remove(Handle);
	}

	TEST_F(FCultureTest, ListenerMayRemoveItselfWhileCalled)
	{
		FCultureChangedEvent& Event = FInternationalization::Get().OnCultureChanged();
		int32 Calls = 0;
		// Declared ahead of AddLambda because the lambda captures it by reference. It is read only
		// when the event fires, by which time the assignment has filled it in.
		FDelegateHandle Handle;
		Handle = Event.AddLambda([&]()
								 {
			++Calls;
			// This runs in the middle of the broadcast, so the event has to cope with its listener
			// list changing while it is being called.
			Event.Remove(Handle); });
		SwitchTo(TEXT("de"));
		SwitchTo(TEXT("fr"));
		// The switch to "de" makes the one call; by the switch to "fr" the listener is gone.
		EXPECT_EQ(Calls, 1);
	}

	TEST_F(FCultureTest, NamesInEveryForm)
	{
		struct FCase
		{
			const TCHAR* Culture;
			const char* Native;
			const char* English;
			const char* TwoLetter;
		};
		// The native name is in the culture's own language, so only the English cultures repeat it
		// in the English column. The two-letter code drops the region: "pt-BR" gives "pt".
		const FCase Cases[] = {
			{TEXT("en"), "English", "English", "en"},
			{TEXT("de"), "Deutsch", "German", "de"},
			{TEXT("fr"), "Français", "French", "fr"},
			{TEXT("es"), "Español", "Spanish", "es"},
			{TEXT("pt-BR"), "Português (Brasil)", "Portuguese (Brazil)", "pt"},
			{TEXT("en-US"), "English (United States)", "English (United States)", "en"},
		};
		for (const FCase& Case : Cases)
		{
			const FCulturePtr Culture = FInternationalization::Get().GetCulture(Case.Culture);
			ASSERT_TRUE(Culture.IsValid());
			EXPECT_EQ(Culture->GetNativeName().ToUtf8(), Case.Native);
			EXPECT_EQ(Culture->GetEnglishName().ToUtf8(), Case.English);
			EXPECT_EQ(Culture->GetTwoLetterISOLanguageName().ToUtf8(), Case.TwoLetter);
		}
	}

	TEST_F(FCultureTest, DisplayNameFollowsCurrentLanguage)
	{
		// Both pointers are kept across the switches below. The same object must answer in a new
		// language each time, so a display name fixed at lookup would fail here.
		const FCulturePtr German = FInternationalization::Get().GetCulture(TEXT("de"));
		const FCulturePtr Brazilian = FInternationalization::Get().GetCulture(TEXT("pt-BR"));
		EXPECT_EQ(German->GetDisplayName().ToUtf8(), "German");
		EXPECT_EQ(Brazilian->GetDisplayName().ToUtf8(), "Portuguese (Brazil)");
		SwitchTo(TEXT("de"));
		EXPECT_EQ(German->GetDisplayName().ToUtf8(), "Deutsch");
		EXPECT_EQ(Brazilian->GetDisplayName().ToUtf8(), "Portugiesisch (Brasilien)");
		SwitchTo(TEXT("fr"));
		EXPECT_EQ(German->GetDisplayName().ToUtf8(), "Allemand");
	}

	TEST_F(FCultureTest, AllRequiredCulturesAreListed)
	{
		TArray<FString> Names;
		FInternationalization::Get().GetCultureNames(Names);
		for (const TCHAR* Required : {TEXT("en"), TEXT("de"), TEXT("fr"), TEXT("es"), TEXT("pt-BR"), TEXT("en-US"), TEXT("en-GB"), TEXT("pt")})
		{
			EXPECT_TRUE(Names.Contains(FString(Required))) << FString(Required).ToUtf8();
		}
		// Only the counts are compared: the list of names and the list of culture objects must be
		// equally long.
		EXPECT_EQ(FInternationalization::Get().GetAvailableCultures().Num(), Names.Num());
	}

	TEST_F(FCultureTest, DefaultCultureIsTheSystemLanguage)
	{
		struct FCase
		{
			const TCHAR* SystemLocale;
			const char* Expected;
		};
		// Unlike GetCulture, the default always has to be some culture: "de-AT" drops to "de", and
		// "xx-YY", with no known language either, ends at "en".
		const FCase Cases[] = {
			{TEXT("de-DE"), "de-DE"},
			{TEXT("pt_BR"), "pt-BR"},
			// A region without data of its own keeps its language.
			{TEXT("de-AT"), "de"},
			{TEXT("fr-CA"), "fr"},
			{TEXT("xx-YY"), "en"},
		};
		for (const FCase& Case : Cases)
		{
			FPlatformMisc::SetDefaultLocaleOverride(Case.SystemLocale);
			EXPECT_EQ(FInternationalization::Get().GetDefaultCulture()->GetName().ToUtf8(), Case.Expected) << FString(Case.SystemLocale).ToUtf8();
		}
		// The default culture is what the system says; it does not follow the current one.
		FPlatformMisc::SetDefaultLocaleOverride(TEXT("fr"));
		// The current culture is made to differ from the system's, so that mixing up the two would
		// show.
		SwitchTo(TEXT("de"));
		EXPECT_EQ(FInternationalization::Get().GetDefaultCulture()->GetName().ToUtf8(), "fr");
		// Language and locale are one culture here.
		EXPECT_EQ(FInternationalization::Get().GetDefaultLanguage()->GetName().ToUtf8(), "fr");
		EXPECT_EQ(FInternationalization::Get().GetCurrentLanguage()->GetName().ToUtf8(), "de");
	}

	TEST_F(FCultureTest, SavingGoesThroughTheSaver)
	{
		TArray<FString> Saved;
		FInternationalization::Get().SetCultureSaver([&Saved](const FString& Culture)
													 { Saved.Add(Culture); });

		SwitchTo(TEXT("fr"));
		// A switch that does not ask for saving must leave the saver alone.
		EXPECT_TRUE(Saved.IsEmpty());
		EXPECT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("pt_br"), true));
		EXPECT_FALSE(FInternationalization::Get().SetCurrentCulture(TEXT("xx"), true));
		FInternationalization::Get().ClearSavedCulture();

		// Of the three calls since then, two reach the saver. "pt_br" is passed on under its
		// proper name "pt-BR", the refused "xx" is not passed on at all, and clearing sends an
		// empty string.
		ASSERT_EQ(Saved.Num(), 2);
		EXPECT_EQ(Saved[0].ToUtf8(), "pt-BR");
		EXPECT_TRUE(Saved[1].IsEmpty());
		// The saver refers to the local Saved, so it must not stay installed after the test.
		FInternationalization::Get().SetCultureSaver(nullptr);
	}
}
