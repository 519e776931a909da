/*
 * Holds one text with its native string and its translations by culture. Culture names are
 * canonicalized on the way in and on lookup, so "de_DE" and "de-DE" mean the same entry.
 */
#include "Internationalization/PolyglotTextData.h"

#include "Internationalization/Internationalization.h"

FPolyglotTextData::FPolyglotTextData(ELocalizedTextSourceCategory InCategory, const FString& InNamespace, const FString& InKey, const FString& InNativeString, const FString& InNativeCulture)
	: Category(InCategory), Namespace(InNamespace), Key(InKey), NativeString(InNativeString)
{
	SetNativeCulture(InNativeCulture);
}

bool FPolyglotTextData::IsValid() const
{
	return !Key.IsEmpty() && !NativeString.IsEmpty();
}

// An empty stored culture counts as English here, while the field itself stays empty.
FString FPolyglotTextData::GetNativeCulture() const
{
	return NativeCulture.IsEmpty() ? FString(TEXT("en")) : NativeCulture;
}

void FPolyglotTextData::SetNativeCulture(const FString& InNativeCulture)
{
	NativeCulture = FInternationalization::CanonicalizeCultureName(InNativeCulture);
}

// A second string for the same culture replaces the first, and a name that canonicalizes to
// nothing is ignored.
void FPolyglotTextData::AddLocalizedString(const FString& InCulture, const FString& InLocalizedString)
{
	const FString Culture = FInternationalization::CanonicalizeCultureName(InCulture);
	if (!Culture.IsEmpty())
	{
		LocalizedStrings.Add(Culture, InLocalizedString);
	}
}

void FPolyglotTextData::RemoveLocalizedString(const FString& InCulture)
{
	LocalizedStrings.Remove(FInternationalization::CanonicalizeCultureName(InCulture));
}

// Looks for this exact culture without trying its parents. On a miss the output is left untouched.
bool FPolyglotTextData::GetLocalizedString(const FString& InCulture, FString& OutLocalizedString) const
{
	if (const FString* Found = LocalizedStrings.Find(FInternationalization::CanonicalizeCultureName(InCulture)))
	{
		OutLocalizedString = *Found;
		return true;
	}
	return false;
}

FText FPolyglotTextData::GetText() const
{
	return FText::AsLocalizable_Advanced(Namespace, Key, NativeString);
}
