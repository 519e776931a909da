#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/FastDecimalFormat.h"
#include "Templates/SharedPointer.h"

struct FCultureData;

// One language (and optionally region): its names and how it writes numbers and dates.
// Cultures are created once by FInternationalization and shared; they never change.
class FCulture
{
public:
	explicit FCulture(TSharedRef<const FCultureData> InData);

	// Canonical name: language in lower case, region in upper case ("pt-BR").
	const FString& GetName() const;
	// The name in its own language ("Deutsch", "Português (Brasil)").
	const FString& GetNativeName() const;
	// The name in the current language ("German" while English is current, "Deutsch" in German).
	FString GetDisplayName() const;
	const FString& GetEnglishName() const;
	const FString& GetTwoLetterISOLanguageName() const;
	const FString& GetThreeLetterISOLanguageName() const;
	const FString& GetNativeLanguage() const;
	const FString& GetNativeRegion() const;
	// Region code ("BR"), empty for a language-only culture.
	const FString& GetRegion() const;
	// This culture first, then each parent: "pt-BR" -> {"pt-BR", "pt"}.
	const TArray<FString>& GetPrioritizedParentCultureNames() const;

	const FDecimalNumberFormattingRules& GetDecimalNumberFormattingRules() const;
	const FDecimalNumberFormattingRules& GetPercentFormattingRules() const;

	// The culture's tables, for the formatters of this module.
	const FCultureData& GetCultureData() const { return *Data; }

private:
	TSharedRef<const FCultureData> Data;
};

typedef TSharedPtr<FCulture> FCulturePtr;
typedef TSharedRef<FCulture> FCultureRef;
