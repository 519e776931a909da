/*
 * Offers the game's languages as a choice row whose value is kept as a culture name, not as a
 * position. GetCultures builds the list anew on each call, and the options, the index and the
 * reset all go through it, so a position means the same entry in each of them while the list's
 * sources stay unchanged. An empty name, where it is offered, stands for following the system's
 * language. SetIndex hands the chosen name to the settings subsystem and does nothing further with
 * it here.
 */
#include "Settings/Rows/TalmerLanguageSetting.h"

#include "Internationalization/Culture.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	// The name before the region: "pt" of "pt-BR", the whole name when it has no region.
	FString GetLanguagePart(const FString& Name)
	{
		int32 Dash = INDEX_NONE;
		// The first dash counts, so "zh-Hans-CN" gives "zh": a script is dropped along with the
		// region.
		return Name.FindChar(u'-', Dash) ? Name.Left(Dash) : Name;
	}

	bool ContainsIgnoringCase(const TArray<FString>& Names, const FString& Name)
	{
		return Names.ContainsByPredicate([&Name](const FString& Entry)
										 { return Entry.Equals(Name, ESearchCase::IgnoreCase); });
	}
}

// A project list with at least one entry replaces the built-in one altogether and is taken as it
// stands; only the names appended after it are checked for being empty or already listed.
TArray<FString> UTalmerSetting_Language::GetCultures()
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	TArray<FString> Cultures = Project->Languages.Num() > 0 ? Project->Languages : TalmerText::GetBuiltInCultures();
	if (Project->bAddLocalizedCultures)
	{
		for (const FString& Name : FTextLocalizationManager::Get().GetLocalizedCultureNames(ELocalizationLoadFlags::Game))
		{
			if (!Name.IsEmpty() && !ContainsIgnoringCase(Cultures, Name))
			{
				Cultures.Add(Name);
			}
		}
	}
	if (Project->bOfferSystemLanguage)
	{
		// Inserted last and in front, so the other methods can recognise the system entry by an
		// empty first name. It moves the rest by one: in {en, de}, "de" goes from 1 to 2, which a
		// stored name survives.
		Cultures.Insert(FString(), 0);
	}
	return Cultures;
}

// Tries the table, then the engine's culture data, and shows the raw name when neither knows the
// culture. Table names must match whole, so "pt" does not find "pt-BR" here.
FText UTalmerSetting_Language::GetNativeName(const FString& Culture)
{
	struct FNativeName
	{
		const TCHAR* Culture;
		const TCHAR* Name;
	};
	static const FNativeName Table[] = {
		{TEXT("en"), TEXT("English")},
		{TEXT("de"), TEXT("Deutsch")},
		{TEXT("fr"), TEXT("Français")},
		{TEXT("es"), TEXT("Español")},
		{TEXT("pt-BR"), TEXT("Português (Brasil)")},
		{TEXT("it"), TEXT("Italiano")},
		{TEXT("pl"), TEXT("Polski")},
		{TEXT("ru"), TEXT("Русский")},
		{TEXT("ja"), TEXT("日本語")},
		{TEXT("zh-Hans"), TEXT("简体中文")},
		{TEXT("ko"), TEXT("한국어")},
		{TEXT("tr"), TEXT("Türkçe")},
	};
	for (const FNativeName& Entry : Table)
	{
		if (Culture.Equals(Entry.Culture, ESearchCase::IgnoreCase))
		{
			return FText::AsCultureInvariant(Entry.Name);
		}
	}
	const FCulturePtr Known = FInternationalization::Get().GetCulture(Culture);
	return FText::AsCultureInvariant(Known.IsValid() ? Known->GetNativeName() : Culture);
}

// Searches in three passes: the full name, the bare language, then the first entry with any region
// of it. With {"en", "pt-BR"}, "pt-PT" fails the first two and gives 1 by the third. INDEX_NONE
// means no match, which the callers raise to 0.
int32 UTalmerSetting_Language::FindCulture(const TArray<FString>& Cultures, const FString& Name)
{
	const int32 Exact = Cultures.IndexOfByPredicate([&Name](const FString& Entry)
													{ return Entry.Equals(Name, ESearchCase::IgnoreCase); });
	if (Exact != INDEX_NONE)
	{
		return Exact;
	}
	const FString Language = GetLanguagePart(Name);
	const int32 SameLanguage = Cultures.IndexOfByPredicate([&Language](const FString& Entry)
														   { return Entry.Equals(Language, ESearchCase::IgnoreCase); });
	if (SameLanguage != INDEX_NONE)
	{
		return SameLanguage;
	}
	// The dash belongs to the prefix: without it "fi" would also match "fil-PH".
	const FString RegionPrefix = Language + TEXT("-");
	return Cultures.IndexOfByPredicate([&RegionPrefix](const FString& Entry)
									   { return Entry.StartsWith(RegionPrefix, ESearchCase::IgnoreCase); });
}

void UTalmerSetting_Language::ResetToDefault_Implementation()
{
	// With the system entry offered, the default is to follow the system; without it, the listed
	// culture nearest to the system's language.
	const TArray<FString> Cultures = GetCultures();
	int32 Index = 0;
	// An empty list comes through here too: the search fails, -1 becomes 0, and SetIndex rejects
	// that as no valid position, so nothing is written.
	if (Cultures.Num() == 0 || !Cultures[0].IsEmpty())
	{
		Index = FMath::Max(FindCulture(Cultures, FInternationalization::Get().GetDefaultLanguage()->GetName()), 0);
	}
	SetIndex(Index);
}

void UTalmerSetting_Language::SetIndex_Implementation(int32 Index)
{
	const TArray<FString> Cultures = GetCultures();
	if (Settings && Cultures.IsValidIndex(Index))
	{
		Settings->SetString(TalmerSettingIds::GameLanguage, Cultures[Index]);
	}
}

int32 UTalmerSetting_Language::GetIndex_Implementation() const
{
	const TArray<FString> Cultures = GetCultures();
	FString Name = Settings ? Settings->GetString(TalmerSettingIds::GameLanguage, FString()) : FString();
	if (Name.IsEmpty())
	{
		if (Cultures.Num() > 0 && Cultures[0].IsEmpty())
		{
			return 0;
		}
		// Nothing is stored and no system entry is offered, so the row shows the language the game
		// is running in.
		Name = FInternationalization::Get().GetCurrentLanguage()->GetName();
	}
	// FindCulture tries the exact name first.
	return FMath::Max(FindCulture(Cultures, Name), 0);
}

TArray<FText> UTalmerSetting_Language::GetOptions_Implementation() const
{
	TArray<FText> Options;
	for (const FString& Culture : GetCultures())
	{
		Options.Add(Culture.IsEmpty() ? TalmerText::Format(TEXT("Set.LanguageSystem"), GetNativeName(FInternationalization::Get().GetDefaultLanguage()->GetName())) : GetNativeName(Culture));
	}
	return Options;
}

ETalmerSettingType UTalmerSetting_Language::GetSettingType_Implementation() const
{
	return ETalmerSettingType::Choice;
}

FText UTalmerSetting_Language::DefaultLabel() const
{
	return TalmerText::Get(TEXT("Set.Language"));
}

FText UTalmerSetting_Language::DefaultDescription() const
{
	return TalmerText::Get(TEXT("Desc.Language"));
}
