/*
 * Keeps the list of cultures and the one currently in use. The singleton builds the list once from
 * the culture data, picks a start culture from the system locale and then hands out shared
 * references to its entries. Names given by callers are canonicalized before the search, so
 * different spellings reach the same entry. A change of culture moves the text revision on and
 * then tells the listeners, which is how cached display strings come to be rebuilt.
 */
#include "Internationalization/Internationalization.h"

#include "CultureData.h"
#include "HAL/PlatformMisc.h"
#include "Internationalization/TextLocalizationManager.h"

namespace
{
	// Maps a to z and leaves other characters alone, so the result does not depend on the system
	// locale.
	FString UpperAscii(const FString& In)
	{
		FString Out = In;
		for (int32 Index = 0; Index < Out.Len(); ++Index)
		{
			if (Out[Index] >= u'a' && Out[Index] <= u'z')
			{
				Out[Index] = (TCHAR)(Out[Index] - u'a' + u'A');
			}
		}
		return Out;
	}

	FString LowerAscii(const FString& In)
	{
		FString Out = In;
		for (int32 Index = 0; Index < Out.Len(); ++Index)
		{
			if (Out[Index] >= u'A' && Out[Index] <= u'Z')
			{
				Out[Index] = (TCHAR)(Out[Index] - u'A' + u'a');
			}
		}
		return Out;
	}
}

// FCulture

FCulture::FCulture(TSharedRef<const FCultureData> InData)
	: Data(std::move(InData))
{
}

const FString& FCulture::GetName() const
{
	return Data->Name;
}

const FString& FCulture::GetNativeName() const
{
	return Data->NativeName;
}

// The name is in the language of the current culture, so it can change when that does. If the
// language or region has no name there, the English name is used whole rather than mixing two
// languages. With "German" and "Austria" found, the result is "German (Austria)".
FString FCulture::GetDisplayName() const
{
	const FString DisplayLanguage = FInternationalization::Get().GetCurrentCulture()->GetTwoLetterISOLanguageName();
	const FString Language = CultureData::GetLanguageDisplayName(DisplayLanguage, Data->LanguageCode);
	if (Language.IsEmpty())
	{
		return Data->EnglishName;
	}
	if (Data->RegionCode.IsEmpty())
	{
		return Language;
	}
	const FString Region = CultureData::GetRegionDisplayName(DisplayLanguage, Data->RegionCode);
	return Region.IsEmpty() ? Data->EnglishName : Language + TEXT(" (") + Region + TEXT(")");
}

const FString& FCulture::GetEnglishName() const
{
	return Data->EnglishName;
}

const FString& FCulture::GetTwoLetterISOLanguageName() const
{
	return Data->LanguageCode;
}

const FString& FCulture::GetThreeLetterISOLanguageName() const
{
	return Data->ThreeLetterLanguageCode;
}

const FString& FCulture::GetNativeLanguage() const
{
	return Data->NativeLanguage;
}

const FString& FCulture::GetNativeRegion() const
{
	return Data->NativeRegion;
}

const FString& FCulture::GetRegion() const
{
	return Data->RegionCode;
}

const TArray<FString>& FCulture::GetPrioritizedParentCultureNames() const
{
	return Data->PrioritizedParentCultureNames;
}

const FDecimalNumberFormattingRules& FCulture::GetDecimalNumberFormattingRules() const
{
	return Data->DecimalRules;
}

const FDecimalNumberFormattingRules& FCulture::GetPercentFormattingRules() const
{
	return Data->PercentRules;
}

// FInternationalization

namespace
{
	TArray<FCultureRef> MakeCultures()
	{
		TArray<FCultureRef> Cultures;
		// Moves the records out of a temporary list that lives until the loop ends. Their order is
		// kept, and the constructor relies on it: entry 0 becomes the English fallback.
		for (FCultureData& Data : CultureData::MakeAllCultures())
		{
			Cultures.Add(MakeShared<FCulture>(TSharedRef<const FCultureData>(std::make_shared<const FCultureData>(std::move(Data)))));
		}
		return Cultures;
	}
}

FInternationalization& FInternationalization::Get()
{
	static FInternationalization Instance;
	return Instance;
}

// Cultures must be declared before the two members that read Cultures[0], as members initialise in
// declaration order, and it must not be empty. The start culture is chosen in the body because
// GetDefaultCulture needs the finished list and EnglishCulture.
FInternationalization::FInternationalization()
	: Cultures(MakeCultures()), EnglishCulture(Cultures[0]), CurrentCulture(Cultures[0])
{
	CurrentCulture = GetDefaultCulture();
}

// For " zh_hans_cn.UTF-8" the steps give "zh_hans_cn", then "zh-hans-cn", then the parts "zh",
// "Hans" and "CN", joined as "zh-Hans-CN".
FString FInternationalization::CanonicalizeCultureName(const FString& Name)
{
	// Encoding and modifier suffixes of system locales ("de_DE.UTF-8", "ca_ES@valencia") are no
	// part of the culture.
	FString Clean = Name.TrimStartAndEnd();
	int32 Cut = INDEX_NONE;
	if (Clean.FindChar(u'.', Cut) || Clean.FindChar(u'@', Cut))
	{
		Clean = Clean.Left(Cut);
	}
	Clean = Clean.Replace(TEXT("_"), TEXT("-"));
	TArray<FString> Parts;
	// Empty parts are dropped, so "en__US" becomes "en-US" and a blank name gives an empty result.
	Clean.ParseIntoArray(Parts, TEXT("-"), true);
	FString Result;
	for (int32 Index = 0; Index < Parts.Num(); ++Index)
	{
		if (Index > 0)
		{
			Result += TEXT("-");
		}
		// Language lower case, a two-letter region upper case, a four-letter script title case.
		if (Index == 0)
		{
			Result += LowerAscii(Parts[Index]);
		}
		else if (Parts[Index].Len() == 4)
		{
			Result += UpperAscii(Parts[Index].Left(1)) + LowerAscii(Parts[Index].RightChop(1));
		}
		else
		{
			Result += UpperAscii(Parts[Index]);
		}
	}
	return Result;
}

FCulturePtr FInternationalization::FindCultureByCanonicalName(const FString& CanonicalName) const
{
	for (const FCultureRef& Culture : Cultures)
	{
		if (Culture->GetName().Equals(CanonicalName, ESearchCase::IgnoreCase))
		{
			return Culture;
		}
	}
	return FCulturePtr();
}

FCultureRef FInternationalization::GetCurrentCulture() const
{
	return CurrentCulture;
}

FCultureRef FInternationalization::GetDefaultCulture() const
{
	const FString Canonical = CanonicalizeCultureName(FPlatformMisc::GetDefaultLocale());
	if (const FCulturePtr Exact = FindCultureByCanonicalName(Canonical))
	{
		return Exact.ToSharedRef();
	}
	// A region we have no data for still gets its language ("de-AT" -> "de").
	int32 Dash = INDEX_NONE;
	if (Canonical.FindChar(u'-', Dash))
	{
		if (const FCulturePtr Language = FindCultureByCanonicalName(Canonical.Left(Dash)))
		{
			return Language.ToSharedRef();
		}
	}
	return EnglishCulture;
}

FCulturePtr FInternationalization::GetCulture(const FString& Name) const
{
	return FindCultureByCanonicalName(CanonicalizeCultureName(Name));
}

bool FInternationalization::SetCurrentCulture(const FString& Name, bool bSaveToConfig)
{
	const FCulturePtr Culture = GetCulture(Name);
	if (!Culture.IsValid())
	{
		return false;
	}
	// Saving comes before the check for an unchanged culture, so choosing the one already in use
	// still records it.
	if (bSaveToConfig && CultureSaver)
	{
		CultureSaver(Culture->GetName());
	}
	if (Culture.Get() == &CurrentCulture.Get())
	{
		return true;
	}
	// Listeners run last, so they already see the new culture and the new text revision.
	CurrentCulture = Culture.ToSharedRef();
	FTextLocalizationManager::Get().DirtyTextRevision();
	CultureChangedEvent.Broadcast();
	return true;
}

void FInternationalization::GetCultureNames(TArray<FString>& OutCultureNames) const
{
	OutCultureNames.Reset();
	for (const FCultureRef& Culture : Cultures)
	{
		OutCultureNames.Add(Culture->GetName());
	}
}

TArray<FCultureRef> FInternationalization::GetAvailableCultures() const
{
	return Cultures;
}

TArray<FString> FInternationalization::GetPrioritizedCultureNames(const FString& Name) const
{
	const FCulturePtr Culture = GetCulture(Name);
	return Culture.IsValid() ? Culture->GetPrioritizedParentCultureNames() : TArray<FString>();
}

void FInternationalization::SetCultureSaver(TFunction<void(const FString&)> InSaver)
{
	CultureSaver = std::move(InSaver);
}

// Listeners are dropped before the culture changes, so a reset is not broadcast.
void FInternationalization::ResetForTests()
{
	CultureSaver.Reset();
	CultureChangedEvent.Clear();
	CurrentCulture = GetDefaultCulture();
	FTextLocalizationManager::Get().DirtyTextRevision();
}

// Hands the saver an empty name and leaves the current culture as it is.
void FInternationalization::ClearSavedCulture()
{
	if (CultureSaver)
	{
		CultureSaver(FString());
	}
}
