/*
 * Keeps the registered translations by namespace and key and finds the string for a culture.
 * Registering texts moves a revision counter on and tells the listeners, which is how cached
 * display strings learn that they are out of date. Lookups go through the culture names in order
 * of priority and fall back to the native string.
 */
#include "Internationalization/TextLocalizationManager.h"

#include "Internationalization/Internationalization.h"

FTextLocalizationManager& FTextLocalizationManager::Get()
{
	static FTextLocalizationManager Instance;
	return Instance;
}

void FTextLocalizationManager::RegisterPolyglotTextData(const FPolyglotTextData& InPolyglotTextData)
{
	if (!InPolyglotTextData.IsValid())
	{
		return;
	}
	PolyglotTexts.Add(FTextId(InPolyglotTextData.GetNamespace(), InPolyglotTextData.GetKey()), InPolyglotTextData);
	// Comes after the text is stored, because listeners run inside this call and may look it up at
	// once.
	DirtyTextRevision();
}

void FTextLocalizationManager::RegisterPolyglotTextData(const TArray<FPolyglotTextData>& InPolyglotTextDataArray)
{
	// One notification covers the whole array, and none is sent if no entry was valid.
	bool bAnyAdded = false;
	for (const FPolyglotTextData& Data : InPolyglotTextDataArray)
	{
		if (Data.IsValid())
		{
			PolyglotTexts.Add(FTextId(Data.GetNamespace(), Data.GetKey()), Data);
			bAnyAdded = true;
		}
	}
	if (bAnyAdded)
	{
		DirtyTextRevision();
	}
}

TOptional<FString> FTextLocalizationManager::FindLocalizedString(const FTextKey& Namespace, const FTextKey& Key, const TArray<FString>& PrioritizedCultureNames) const
{
	const FPolyglotTextData* Data = PolyglotTexts.Find(FTextId(Namespace, Key));
	if (!Data)
	{
		// Unset means the text is not registered; a registered text without a fitting translation
		// gives its native string instead.
		return TOptional<FString>();
	}
	const FString NativeCulture = Data->GetNativeCulture();
	for (const FString& CultureName : PrioritizedCultureNames)
	{
		FString Localized;
		if (Data->GetLocalizedString(CultureName, Localized))
		{
			return Localized;
		}
		// The native string outranks the cultures after it. With native "fr" and the names
		// "fr-CA", "fr", "en", an English translation is not used.
		if (CultureName == NativeCulture)
		{
			break;
		}
	}
	return Data->GetNativeString();
}

TOptional<FString> FTextLocalizationManager::FindLocalizedString(const FTextKey& Namespace, const FTextKey& Key) const
{
	if (PolyglotTexts.IsEmpty())
	{
		return TOptional<FString>();
	}
	return FindLocalizedString(Namespace, Key, FInternationalization::Get().GetCurrentCulture()->GetPrioritizedParentCultureNames());
}

TArray<FString> FTextLocalizationManager::GetLocalizedCultureNames() const
{
	TArray<FString> Names;
	for (const auto& Pair : PolyglotTexts)
	{
		Names.AddUnique(Pair.Value.GetNativeCulture());
		for (const auto& Localized : Pair.Value.GetLocalizedStrings())
		{
			Names.AddUnique(Localized.Key);
		}
	}
	return Names;
}

TArray<FString> FTextLocalizationManager::GetLocalizedCultureNames(ELocalizationLoadFlags InLoadFlags) const
{
	return EnumHasAnyFlags(InLoadFlags, ELocalizationLoadFlags::Game) ? GetLocalizedCultureNames() : TArray<FString>();
}

void FTextLocalizationManager::ResetForTests()
{
	PolyglotTexts.Empty();
	// Listeners go first, so the notification below reaches none of them, while the revision still
	// moves on.
	OnTextRevisionChangedEvent.Clear();
	DirtyTextRevision();
}

void FTextLocalizationManager::DirtyTextRevision()
{
	++TextRevision;
	if (TextRevision <= 0)
	{
		// Zero is what a text that was never built holds.
		TextRevision = 1;
	}
	OnTextRevisionChangedEvent.Broadcast();
}
