#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/FastDecimalFormat.h"

// Everything a culture knows. Date and time patterns use the usual field letters: y yy, M MM
// MMM MMMM, d dd, EEE EEEE, H HH (0-23), h hh (1-12), m mm, s ss, a (am/pm), z (zone), with
// 'quoted' literals. Date-time patterns join the two parts: {1} is the date, {0} the time.
struct FCultureData
{
	FString Name;
	FString LanguageCode;
	FString ThreeLetterLanguageCode;
	FString RegionCode;
	FString EnglishName;
	FString NativeName;
	FString NativeLanguage;
	FString NativeRegion;
	TArray<FString> PrioritizedParentCultureNames;

	FDecimalNumberFormattingRules DecimalRules;
	FDecimalNumberFormattingRules PercentRules;

	// Indexed by EDateTimeStyle Short, Medium, Long, Full (minus one).
	FString DatePatterns[4];
	FString TimePatterns[4];
	FString DateTimePatterns[4];
	FString MonthNames[12];
	FString MonthAbbreviations[12];
	// Sunday first.
	FString DayNames[7];
	FString DayAbbreviations[7];
	FString AmPm[2];
};

namespace CultureData
{
	// Every culture we ship, parents before their regional variants.
	TArray<FCultureData> MakeAllCultures();
	// The name of a language and a region in the language DisplayLanguage ("de"), empty if unknown.
	FString GetLanguageDisplayName(const FString& DisplayLanguage, const FString& LanguageCode);
	FString GetRegionDisplayName(const FString& DisplayLanguage, const FString& RegionCode);
}
