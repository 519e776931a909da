/*
 * Builds the built-in table of cultures and looks up the names of languages and regions. Each
 * language starts in MakeLanguage, gets its number rules from SetNumbers and its patterns and
 * names from Fill; MakeRegion then copies the finished language and changes what identifies the
 * region. MakeAllCultures puts the results in one array, each language ahead of its regions. The
 * display names come from two separate constant tables, read by FindName, so a new culture needs
 * entries there as well.
 */
#include "CultureData.h"

namespace
{
	// Copies by position and stops at N, so surplus values are dropped. With fewer than N values
	// the remaining elements keep what they held, which in a region is the text copied from its
	// language.
	template <int32 N>
	void Fill(FString (&Out)[N], std::initializer_list<const TCHAR*> Values)
	{
		int32 Index = 0;
		for (const TCHAR* Value : Values)
		{
			if (Index < N)
			{
				Out[Index++] = Value;
			}
		}
	}

	// Sets up a culture without a region: Name equals the bare code and RegionCode is not set. The
	// formatting rules, patterns and calendar names are left for the caller to fill.
	FCultureData MakeLanguage(const TCHAR* Code, const TCHAR* ThreeLetterCode, const TCHAR* EnglishName, const TCHAR* NativeName)
	{
		FCultureData Data;
		Data.Name = Code;
		Data.LanguageCode = Code;
		Data.ThreeLetterLanguageCode = ThreeLetterCode;
		Data.EnglishName = EnglishName;
		Data.NativeName = NativeName;
		Data.NativeLanguage = NativeName;
		// The culture heads its own fallback list, and MakeRegion relies on this when it appends
		// the parent's list.
		Data.PrioritizedParentCultureNames.Add(Data.Name);
		return Data;
	}

	// A regional variant inherits everything from its language and overrides what differs.
	FCultureData MakeRegion(const FCultureData& Parent, const TCHAR* RegionCode, const TCHAR* EnglishRegion, const TCHAR* NativeRegion)
	{
		// A full copy, so the parent must be completely filled in before this call; later changes
		// to it do not reach the region.
		FCultureData Data = Parent;
		Data.RegionCode = RegionCode;
		// Built from LanguageCode, so "en" and "GB" give "en-GB". The parent is expected to be a
		// plain language, as a regional parent's own region would be missing from the name.
		Data.Name = Parent.LanguageCode + TEXT("-") + Data.RegionCode;
		Data.EnglishName = Parent.EnglishName + TEXT(" (") + EnglishRegion + TEXT(")");
		Data.NativeRegion = NativeRegion;
		// Starts from NativeLanguage, which holds the bare language name, and so gives "Deutsch
		// (Deutschland)" for German in Germany.
		Data.NativeName = Parent.NativeLanguage + TEXT(" (") + NativeRegion + TEXT(")");
		// The copied list already holds the parent's name. Clearing it first puts the most
		// specific name in front: "en-GB", then "en". Without this the list would begin with "en"
		// and hold it twice.
		Data.PrioritizedParentCultureNames.Reset();
		Data.PrioritizedParentCultureNames.Add(Data.Name);
		Data.PrioritizedParentCultureNames.Append(Parent.PrioritizedParentCultureNames);
		return Data;
	}

	// Grouping and Decimal are single characters, while the percent suffix is a string because
	// some languages put a space before the sign. Rule fields not set here keep the defaults of
	// their type.
	void SetNumbers(FCultureData& Data, TCHAR Grouping, TCHAR Decimal, uint8 MinimumGroupingDigits, const TCHAR* PercentSuffix)
	{
		Data.DecimalRules.GroupingSeparatorCharacter = Grouping;
		Data.DecimalRules.DecimalSeparatorCharacter = Decimal;
		Data.DecimalRules.MinimumGroupingDigits = MinimumGroupingDigits;
		// Must follow the three assignments above, so that percentages use the same separators.
		// The suffixes come after the copy so that they touch PercentRules alone.
		Data.PercentRules = Data.DecimalRules;
		Data.PercentRules.PositiveSuffixString = PercentSuffix;
		Data.PercentRules.NegativeSuffixString = PercentSuffix;
	}

	// The lists are positional: four patterns from short to full, months from January, days from
	// Sunday and the morning marker before the afternoon one. The other languages keep the same
	// order.
	FCultureData MakeEnglish()
	{
		FCultureData Data = MakeLanguage(TEXT("en"), TEXT("eng"), TEXT("English"), TEXT("English"));
		SetNumbers(Data, u',', u'.', 1, TEXT("%"));
		Fill(Data.DatePatterns, {TEXT("M/d/yy"), TEXT("MMM d, y"), TEXT("MMMM d, y"), TEXT("EEEE, MMMM d, y")});
		Fill(Data.TimePatterns, {TEXT("h:mm a"), TEXT("h:mm:ss a"), TEXT("h:mm:ss a z"), TEXT("h:mm:ss a z")});
		// The quotes make "at" literal text; unquoted, its "a" would be read as the am/pm field.
		Fill(Data.DateTimePatterns, {TEXT("{1}, {0}"), TEXT("{1}, {0}"), TEXT("{1} 'at' {0}"), TEXT("{1} 'at' {0}")});
		Fill(Data.MonthNames, {TEXT("January"), TEXT("February"), TEXT("March"), TEXT("April"), TEXT("May"), TEXT("June"), TEXT("July"), TEXT("August"), TEXT("September"), TEXT("October"), TEXT("November"), TEXT("December")});
		Fill(Data.MonthAbbreviations, {TEXT("Jan"), TEXT("Feb"), TEXT("Mar"), TEXT("Apr"), TEXT("May"), TEXT("Jun"), TEXT("Jul"), TEXT("Aug"), TEXT("Sep"), TEXT("Oct"), TEXT("Nov"), TEXT("Dec")});
		Fill(Data.DayNames, {TEXT("Sunday"), TEXT("Monday"), TEXT("Tuesday"), TEXT("Wednesday"), TEXT("Thursday"), TEXT("Friday"), TEXT("Saturday")});
		Fill(Data.DayAbbreviations, {TEXT("Sun"), TEXT("Mon"), TEXT("Tue"), TEXT("Wed"), TEXT("Thu"), TEXT("Fri"), TEXT("Sat")});
		Fill(Data.AmPm, {TEXT("AM"), TEXT("PM")});
		return Data;
	}

	// Overrides the date and time patterns and the am/pm markers. Number rules, month and day
	// names and the patterns that join date and time stay as copied from English.
	FCultureData MakeBritishEnglish(const FCultureData& English)
	{
		FCultureData Data = MakeRegion(English, TEXT("GB"), TEXT("United Kingdom"), TEXT("United Kingdom"));
		Fill(Data.DatePatterns, {TEXT("dd/MM/y"), TEXT("d MMM y"), TEXT("d MMMM y"), TEXT("EEEE d MMMM y")});
		Fill(Data.TimePatterns, {TEXT("HH:mm"), TEXT("HH:mm:ss"), TEXT("HH:mm:ss z"), TEXT("HH:mm:ss z")});
		Fill(Data.AmPm, {TEXT("am"), TEXT("pm")});
		return Data;
	}

	FCultureData MakeGerman()
	{
		FCultureData Data = MakeLanguage(TEXT("de"), TEXT("deu"), TEXT("German"), TEXT("Deutsch"));
		// Point and comma swap their English roles, so with groups of three 1234.5 reads
		// "1.234,5". The no-break space in the suffix keeps the percent sign on the same line as
		// the number.
		SetNumbers(Data, u'.', u',', 1, TEXT("\u00A0%"));
		Fill(Data.DatePatterns, {TEXT("dd.MM.yy"), TEXT("dd.MM.y"), TEXT("d. MMMM y"), TEXT("EEEE, d. MMMM y")});
		Fill(Data.TimePatterns, {TEXT("HH:mm"), TEXT("HH:mm:ss"), TEXT("HH:mm:ss z"), TEXT("HH:mm:ss z")});
		Fill(Data.DateTimePatterns, {TEXT("{1}, {0}"), TEXT("{1}, {0}"), TEXT("{1} 'um' {0}"), TEXT("{1} 'um' {0}")});
		Fill(Data.MonthNames, {TEXT("Januar"), TEXT("Februar"), TEXT("März"), TEXT("April"), TEXT("Mai"), TEXT("Juni"), TEXT("Juli"), TEXT("August"), TEXT("September"), TEXT("Oktober"), TEXT("November"), TEXT("Dezember")});
		// Abbreviations differ in length, and some carry no full stop, such as "Mai" beside
		// "Sept.", so code that shows them cannot assume a fixed width or add the stop itself.
		Fill(Data.MonthAbbreviations, {TEXT("Jan."), TEXT("Feb."), TEXT("März"), TEXT("Apr."), TEXT("Mai"), TEXT("Juni"), TEXT("Juli"), TEXT("Aug."), TEXT("Sept."), TEXT("Okt."), TEXT("Nov."), TEXT("Dez.")});
		Fill(Data.DayNames, {TEXT("Sonntag"), TEXT("Montag"), TEXT("Dienstag"), TEXT("Mittwoch"), TEXT("Donnerstag"), TEXT("Freitag"), TEXT("Samstag")});
		Fill(Data.DayAbbreviations, {TEXT("So."), TEXT("Mo."), TEXT("Di."), TEXT("Mi."), TEXT("Do."), TEXT("Fr."), TEXT("Sa.")});
		Fill(Data.AmPm, {TEXT("AM"), TEXT("PM")});
		return Data;
	}

	// French groups digits with a narrow no-break space (U+202F) and puts one before '%'.
	FCultureData MakeFrench()
	{
		FCultureData Data = MakeLanguage(TEXT("fr"), TEXT("fra"), TEXT("French"), TEXT("Français"));
		// The separator is given as a code point because the parameter takes one character, while
		// the suffix needs a string.
		SetNumbers(Data, 0x202F, u',', 1, TEXT("\u202F%"));
		Fill(Data.DatePatterns, {TEXT("dd/MM/y"), TEXT("d MMM y"), TEXT("d MMMM y"), TEXT("EEEE d MMMM y")});
		Fill(Data.TimePatterns, {TEXT("HH:mm"), TEXT("HH:mm:ss"), TEXT("HH:mm:ss z"), TEXT("HH:mm:ss z")});
		// The short style joins date and time with a space alone, the medium style with a comma,
		// and the two longer ones with a quoted word.
		Fill(Data.DateTimePatterns, {TEXT("{1} {0}"), TEXT("{1}, {0}"), TEXT("{1} 'à' {0}"), TEXT("{1} 'à' {0}")});
		Fill(Data.MonthNames, {TEXT("janvier"), TEXT("février"), TEXT("mars"), TEXT("avril"), TEXT("mai"), TEXT("juin"), TEXT("juillet"), TEXT("août"), TEXT("septembre"), TEXT("octobre"), TEXT("novembre"), TEXT("décembre")});
		Fill(Data.MonthAbbreviations, {TEXT("janv."), TEXT("févr."), TEXT("mars"), TEXT("avr."), TEXT("mai"), TEXT("juin"), TEXT("juil."), TEXT("août"), TEXT("sept."), TEXT("oct."), TEXT("nov."), TEXT("déc.")});
		Fill(Data.DayNames, {TEXT("dimanche"), TEXT("lundi"), TEXT("mardi"), TEXT("mercredi"), TEXT("jeudi"), TEXT("vendredi"), TEXT("samedi")});
		Fill(Data.DayAbbreviations, {TEXT("dim."), TEXT("lun."), TEXT("mar."), TEXT("mer."), TEXT("jeu."), TEXT("ven."), TEXT("sam.")});
		Fill(Data.AmPm, {TEXT("AM"), TEXT("PM")});
		return Data;
	}

	// Spanish leaves four-digit numbers ungrouped ("1234") and groups from five digits ("12.345").
	FCultureData MakeSpanish()
	{
		FCultureData Data = MakeLanguage(TEXT("es"), TEXT("spa"), TEXT("Spanish"), TEXT("Español"));
		// The 2 raises the grouping threshold in BuildString to the group size plus two digits.
		// With groups of three that is five digits, where the other languages start at four.
		SetNumbers(Data, u'.', u',', 2, TEXT("\u00A0%"));
		// "de" has to be quoted, as its "d" would otherwise print the day of the month again.
		Fill(Data.DatePatterns, {TEXT("d/M/yy"), TEXT("d MMM y"), TEXT("d 'de' MMMM 'de' y"), TEXT("EEEE, d 'de' MMMM 'de' y")});
		Fill(Data.TimePatterns, {TEXT("H:mm"), TEXT("H:mm:ss"), TEXT("H:mm:ss z"), TEXT("H:mm:ss z")});
		Fill(Data.DateTimePatterns, {TEXT("{1}, {0}"), TEXT("{1}, {0}"), TEXT("{1}, {0}"), TEXT("{1}, {0}")});
		Fill(Data.MonthNames, {TEXT("enero"), TEXT("febrero"), TEXT("marzo"), TEXT("abril"), TEXT("mayo"), TEXT("junio"), TEXT("julio"), TEXT("agosto"), TEXT("septiembre"), TEXT("octubre"), TEXT("noviembre"), TEXT("diciembre")});
		Fill(Data.MonthAbbreviations, {TEXT("ene"), TEXT("feb"), TEXT("mar"), TEXT("abr"), TEXT("may"), TEXT("jun"), TEXT("jul"), TEXT("ago"), TEXT("sept"), TEXT("oct"), TEXT("nov"), TEXT("dic")});
		Fill(Data.DayNames, {TEXT("domingo"), TEXT("lunes"), TEXT("martes"), TEXT("miércoles"), TEXT("jueves"), TEXT("viernes"), TEXT("sábado")});
		Fill(Data.DayAbbreviations, {TEXT("dom"), TEXT("lun"), TEXT("mar"), TEXT("mié"), TEXT("jue"), TEXT("vie"), TEXT("sáb")});
		// The no-break space stops a line break from splitting the marker between its two letters.
		Fill(Data.AmPm, {TEXT("a.\u00A0m."), TEXT("p.\u00A0m.")});
		return Data;
	}

	// Plain "pt" follows Brazilian conventions, as the common locale data does.
	FCultureData MakePortuguese()
	{
		FCultureData Data = MakeLanguage(TEXT("pt"), TEXT("por"), TEXT("Portuguese"), TEXT("Português"));
		// Separators match the German ones, but the percent sign follows the number with no space.
		SetNumbers(Data, u'.', u',', 1, TEXT("%"));
		Fill(Data.DatePatterns, {TEXT("dd/MM/y"), TEXT("d 'de' MMM 'de' y"), TEXT("d 'de' MMMM 'de' y"), TEXT("EEEE, d 'de' MMMM 'de' y")});
		Fill(Data.TimePatterns, {TEXT("HH:mm"), TEXT("HH:mm:ss"), TEXT("HH:mm:ss z"), TEXT("HH:mm:ss z")});
		Fill(Data.DateTimePatterns, {TEXT("{1} {0}"), TEXT("{1} {0}"), TEXT("{1} {0}"), TEXT("{1} {0}")});
		Fill(Data.MonthNames, {TEXT("janeiro"), TEXT("fevereiro"), TEXT("março"), TEXT("abril"), TEXT("maio"), TEXT("junho"), TEXT("julho"), TEXT("agosto"), TEXT("setembro"), TEXT("outubro"), TEXT("novembro"), TEXT("dezembro")});
		Fill(Data.MonthAbbreviations, {TEXT("jan."), TEXT("fev."), TEXT("mar."), TEXT("abr."), TEXT("mai."), TEXT("jun."), TEXT("jul."), TEXT("ago."), TEXT("set."), TEXT("out."), TEXT("nov."), TEXT("dez.")});
		Fill(Data.DayNames, {TEXT("domingo"), TEXT("segunda-feira"), TEXT("terça-feira"), TEXT("quarta-feira"), TEXT("quinta-feira"), TEXT("sexta-feira"), TEXT("sábado")});
		Fill(Data.DayAbbreviations, {TEXT("dom."), TEXT("seg."), TEXT("ter."), TEXT("qua."), TEXT("qui."), TEXT("sex."), TEXT("sáb.")});
		Fill(Data.AmPm, {TEXT("AM"), TEXT("PM")});
		return Data;
	}

	// One row of a name table: the code to search for and its name in each display language. Names
	// is indexed by position in DisplayLanguages, so both must keep the same order and length.
	struct FNameRow
	{
		const TCHAR* Code;
		// In English, German, French, Spanish, Portuguese.
		const TCHAR* Names[5];
	};

	// Gives the column for each display language. Adding one means widening this array,
	// FNameRow::Names and the loop bound in FindName together, and adding a name to every row.
	const TCHAR* const DisplayLanguages[5] = {TEXT("en"), TEXT("de"), TEXT("fr"), TEXT("es"), TEXT("pt")};

	const FNameRow LanguageNames[] = {
		{TEXT("en"), {TEXT("English"), TEXT("Englisch"), TEXT("Anglais"), TEXT("Inglés"), TEXT("Inglês")}},
		{TEXT("de"), {TEXT("German"), TEXT("Deutsch"), TEXT("Allemand"), TEXT("Alemán"), TEXT("Alemão")}},
		{TEXT("fr"), {TEXT("French"), TEXT("Französisch"), TEXT("Français"), TEXT("Francés"), TEXT("Francês")}},
		{TEXT("es"), {TEXT("Spanish"), TEXT("Spanisch"), TEXT("Espagnol"), TEXT("Español"), TEXT("Espanhol")}},
		{TEXT("pt"), {TEXT("Portuguese"), TEXT("Portugiesisch"), TEXT("Portugais"), TEXT("Portugués"), TEXT("Português")}},
	};

	// Holds the regions that MakeAllCultures creates; a region added there without a row here gets
	// an empty display name.
	const FNameRow RegionNames[] = {
		{TEXT("US"), {TEXT("United States"), TEXT("Vereinigte Staaten"), TEXT("États-Unis"), TEXT("Estados Unidos"), TEXT("Estados Unidos")}},
		{TEXT("GB"), {TEXT("United Kingdom"), TEXT("Vereinigtes Königreich"), TEXT("Royaume-Uni"), TEXT("Reino Unido"), TEXT("Reino Unido")}},
		{TEXT("DE"), {TEXT("Germany"), TEXT("Deutschland"), TEXT("Allemagne"), TEXT("Alemania"), TEXT("Alemanha")}},
		{TEXT("FR"), {TEXT("France"), TEXT("Frankreich"), TEXT("France"), TEXT("Francia"), TEXT("França")}},
		{TEXT("ES"), {TEXT("Spain"), TEXT("Spanien"), TEXT("Espagne"), TEXT("España"), TEXT("Espanha")}},
		{TEXT("BR"), {TEXT("Brazil"), TEXT("Brasilien"), TEXT("Brésil"), TEXT("Brasil"), TEXT("Brasil")}},
	};

	// Finds the column for the display language, then the row for the code. "de" with "FR" takes
	// column 1 and returns "Frankreich" from the region table. DisplayLanguage must be a bare
	// language code, since "de-DE" matches no column.
	template <int32 N>
	FString FindName(const FNameRow (&Rows)[N], const FString& DisplayLanguage, const FString& Code)
	{
		int32 Column = INDEX_NONE;
		for (int32 Index = 0; Index < 5; ++Index)
		{
			if (DisplayLanguage == DisplayLanguages[Index])
			{
				// The codes are all different, so at most one column matches and the loop can run
				// on.
				Column = Index;
			}
		}
		// INDEX_NONE must not reach the row lookup, where it would index outside Names.
		if (Column == INDEX_NONE)
		{
			return FString();
		}
		for (const FNameRow& Row : Rows)
		{
			if (Code == Row.Code)
			{
				return FString(Row.Names[Column]);
			}
		}
		return FString();
	}
}

namespace CultureData
{
	// Builds a new array on each call. The five languages are finished as locals first, because
	// every region is copied from one of them.
	TArray<FCultureData> MakeAllCultures()
	{
		TArray<FCultureData> Cultures;
		const FCultureData English = MakeEnglish();
		const FCultureData German = MakeGerman();
		const FCultureData French = MakeFrench();
		const FCultureData Spanish = MakeSpanish();
		const FCultureData Portuguese = MakePortuguese();
		Cultures.Add(English);
		// Plain English already follows American conventions, so this region needs only its code
		// and names.
		Cultures.Add(MakeRegion(English, TEXT("US"), TEXT("United States"), TEXT("United States")));
		// The one region here with formatting of its own; the others differ from their language
		// only in identity and names.
		Cultures.Add(MakeBritishEnglish(English));
		Cultures.Add(German);
		Cultures.Add(MakeRegion(German, TEXT("DE"), TEXT("Germany"), TEXT("Deutschland")));
		Cultures.Add(French);
		Cultures.Add(MakeRegion(French, TEXT("FR"), TEXT("France"), TEXT("France")));
		Cultures.Add(Spanish);
		Cultures.Add(MakeRegion(Spanish, TEXT("ES"), TEXT("Spain"), TEXT("España")));
		Cultures.Add(Portuguese);
		Cultures.Add(MakeRegion(Portuguese, TEXT("BR"), TEXT("Brazil"), TEXT("Brasil")));
		return Cultures;
	}

	FString GetLanguageDisplayName(const FString& DisplayLanguage, const FString& LanguageCode)
	{
		// Returns an empty string when either code is missing from the tables, which leaves the
		// choice of a fallback to the caller.
		return FindName(LanguageNames, DisplayLanguage, LanguageCode);
	}

	FString GetRegionDisplayName(const FString& DisplayLanguage, const FString& RegionCode)
	{
		return FindName(RegionNames, DisplayLanguage, RegionCode);
	}
}
