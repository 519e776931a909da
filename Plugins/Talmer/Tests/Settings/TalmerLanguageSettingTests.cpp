// The language row: the cultures it offers with their native names, the entry it shows for what
// is stored, and what choosing and resetting store.
#include "Internationalization/Internationalization.h"
#include "Internationalization/PolyglotTextData.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Settings/Rows/TalmerLanguageSetting.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "TalmerSettingRowsTestTypes.h"

namespace
{
	using namespace TalmerSettingIds;

	// The order is that of the built-in cultures en, de, fr, es and pt-BR, and the expected
	// indices in the tests below rest on it.
	const std::vector<std::string> BuiltInNames = {"English", "Deutsch", "Français", "Español", "Português (Brasil)"};

	// A text of the game translated into one more culture, as the game's localisation would bring.
	void LocalizeInto(const TCHAR* Culture)
	{
		// The culture is part of the key, so each call registers a text of its own and leaves
		// those of earlier calls alone.
		FPolyglotTextData Data(ELocalizedTextSourceCategory::Game, TEXT("Game"), FString(TEXT("Title.")) + Culture, TEXT("Title"), TEXT("en"));
		Data.AddLocalizedString(Culture, TEXT("Title"));
		FTextLocalizationManager::Get().RegisterPolyglotTextData(Data);
	}

	class FTalmerLanguageSettingTest : public FTalmerSettingRowsTest
	{
	protected:
		UTalmerSetting_Language* Row(bool bWithSettings = true) { return MakeRow<UTalmerSetting_Language>(bWithSettings); }
		// The fallback tells nothing stored apart from an empty text stored, which stands for the
		// system language.
		FString Stored() const { return Settings->GetString(GameLanguage, TEXT("<none>")); }
		std::string Current() const { return FInternationalization::Get().GetCurrentCulture()->GetName().ToUtf8(); }
	};

	class FTalmerLanguageSettingGermanTest : public FTalmerLanguageSettingTest
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& Options) override { Options.SystemLanguage = TEXT("de-DE"); }
	};
}

TEST_F(FTalmerLanguageSettingTest, OffersTheSystemLanguageThenTheCulturesByTheirNativeNames)
{
	UTalmerSetting_Language* Language = Row();
	// The system entry takes index 0 and moves each culture up by one, so English is 1 and German
	// is 2.
	std::vector<std::string> Expected = {"System Default (English)"};
	Expected.insert(Expected.end(), BuiltInNames.begin(), BuiltInNames.end());
	// The built-in translations are localised cultures too, and are not listed twice.
	EXPECT_EQ(Shown(Language->GetOptions()), Expected);
	EXPECT_EQ(Language->GetIndex(), 0);
	EXPECT_EQ(Language->GetSettingType(), ETalmerSettingType::Choice);
	EXPECT_EQ(Shown(Language->GetLabel()), "Language");

	// Further cultures of the game's localisation follow: one from the table, one the engine
	// knows, one nobody knows, and one already listed in other letters.
	LocalizeInto(TEXT("it"));
	LocalizeInto(TEXT("en-GB"));
	LocalizeInto(TEXT("nl"));
	LocalizeInto(TEXT("PT-br"));
	// Four cultures were registered but three are added, because PT-br is the listed pt-BR in
	// other letters.
	Expected.insert(Expected.end(), {"Italiano", "English (United Kingdom)", "nl"});
	EXPECT_EQ(Shown(Language->GetOptions()), Expected);

	Project()->bAddLocalizedCultures = false;
	Project()->bOfferSystemLanguage = false;
	EXPECT_EQ(Shown(Language->GetOptions()), BuiltInNames);
	// An empty project list is the built-in cultures.
	Project()->Languages.Empty();
	EXPECT_EQ(UTalmerSetting_Language::GetCultures(), (TArray<FString>{TEXT("en"), TEXT("de"), TEXT("fr"), TEXT("es"), TEXT("pt-BR")}));
	Project()->Languages = {TEXT("ja"), TEXT("zh-Hans"), TEXT("ko"), TEXT("ru"), TEXT("pl"), TEXT("tr")};
	EXPECT_EQ(Shown(Language->GetOptions()), (std::vector<std::string>{"日本語", "简体中文", "한국어", "Русский", "Polski", "Türkçe"}));
}

TEST_F(FTalmerLanguageSettingTest, FindingACultureTriesTheNameThenItsLanguageThenARegionOfIt)
{
	const TArray<FString> Cultures = {TEXT(""), TEXT("en"), TEXT("de-AT"), TEXT("pt-BR"), TEXT("fr")};
	struct FCase
	{
		const TCHAR* Name;
		int32 Found;
	};
	// Without an exact match "en-US" falls back to en at 1, and "pt-PT", with no plain pt in the
	// list, to the region pt-BR at 3. "e" finds nothing: a language has to match whole, not as the
	// start of "en". The empty name matches just the empty entry.
	const FCase Cases[] = {
		{TEXT("fr"), 4},
		{TEXT("PT-br"), 3},
		{TEXT("en-US"), 1},
		{TEXT("fr-CA"), 4},
		{TEXT("pt-PT"), 3},
		{TEXT("de"), 2},
		{TEXT("de-CH"), 2},
		{TEXT(""), 0},
		{TEXT("es"), INDEX_NONE},
		{TEXT("e"), INDEX_NONE},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UTalmerSetting_Language::FindCulture(Cultures, Case.Name), Case.Found) << FString(Case.Name).ToUtf8();
	}
	EXPECT_EQ(UTalmerSetting_Language::FindCulture({}, TEXT("en")), INDEX_NONE);
}

TEST_F(FTalmerLanguageSettingTest, TheShownEntryIsTheStoredCultureOrTheNearestOne)
{
	UTalmerSetting_Language* Language = Row();
	struct FCase
	{
		bool bOfferSystem;
		const TCHAR* Stored;
		int32 Shown;
	};
	// With the system entry fr-CA lands on French at 3, without it at 2. An unknown culture falls
	// to index 0, which is the system entry in one list and English in the other.
	const FCase Cases[] = {
		{true, TEXT(""), 0},
		{true, TEXT("de"), 2},
		{true, TEXT("fr-CA"), 3},
		{true, TEXT("xx"), 0},
		{false, TEXT("fr-CA"), 2},
		{false, TEXT("pt-PT"), 4},
		{false, TEXT("xx"), 0},
		// Nothing stored and no system entry: the language in force.
		{false, TEXT(""), 0},
	};
	for (const FCase& Case : Cases)
	{
		Project()->bOfferSystemLanguage = Case.bOfferSystem;
		// Written straight into the save, so the row reads this exact text while the language in
		// force stays English. The last case depends on that.
		Settings->GetSave()->Strings.Add(GameLanguage, Case.Stored);
		EXPECT_EQ(Language->GetIndex(), Case.Shown) << FString(Case.Stored).ToUtf8() << (Case.bOfferSystem ? " with" : " without") << " the system entry";
	}
	Project()->bOfferSystemLanguage = false;
	// The last case left the empty text stored, so the shown entry now follows the switch to
	// Spanish, index 3 without the system entry.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("es")));
	EXPECT_EQ(Language->GetIndex(), 3);

	// A template no screen prepared reads as nothing stored and changes nothing.
	Project()->bOfferSystemLanguage = true;
	Settings->SetString(GameLanguage, TEXT("de"));
	UTalmerSetting_Language* Template = Row(false);
	EXPECT_EQ(Template->GetIndex(), 0);
	Template->SetIndex(3);
	EXPECT_EQ(Stored().ToUtf8(), "de");
}

TEST_F(FTalmerLanguageSettingTest, ChoosingSwitchesTheLanguageAndSystemDefaultStoresTheEmptyText)
{
	UTalmerSetting_Language* Language = Row();
	Language->SetIndex(2);
	EXPECT_EQ(Stored().ToUtf8(), "de");
	EXPECT_EQ(Current(), "de");
	EXPECT_EQ(Shown(Language->GetOptions()[0]), "Systemstandard (English)") << "the row's own texts follow at once";

	// From German at 2 one step back is English at 1, and the next reaches the system entry at 0.
	Language->StepValue(-1);
	EXPECT_EQ(Stored().ToUtf8(), "en");
	Language->StepValue(-1);
	// Choosing the system language is a stored choice: the value exists and is empty, which
	// differs from never having chosen.
	EXPECT_TRUE(Settings->HasValue(GameLanguage));
	EXPECT_EQ(Stored().ToUtf8(), "");
	EXPECT_EQ(Current(), "en");

	Language->SetIndex(1);
	Language->ResetToDefault();
	EXPECT_EQ(Stored().ToUtf8(), "");
	// There are six entries, 0 to 5, so 6 is the first index past the end.
	Language->SetIndex(6);
	EXPECT_EQ(Stored().ToUtf8(), "") << "an index outside the list changes nothing";
}

TEST_F(FTalmerLanguageSettingGermanTest, ResetFollowsTheSystemLanguage)
{
	ASSERT_EQ(Current(), "de-DE");
	UTalmerSetting_Language* Language = Row();
	EXPECT_EQ(Shown(Language->GetOptions()[0]), "Systemstandard (Deutsch (Deutschland))");

	Language->SetIndex(3);
	EXPECT_EQ(Stored().ToUtf8(), "fr");
	Language->ResetToDefault();
	EXPECT_EQ(Stored().ToUtf8(), "") << "with the system entry, the default is to follow the system";
	EXPECT_EQ(Current(), "de-DE");

	// Without a system entry the reset can't store the empty text. It stores the culture nearest
	// to de-DE, which is de at index 1. Index 2 is French here, so the reset has something to
	// change.
	Project()->bOfferSystemLanguage = false;
	Language->SetIndex(2);
	Language->ResetToDefault();
	EXPECT_EQ(Stored().ToUtf8(), "de");
	EXPECT_EQ(Language->GetIndex(), 1);
}
