#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreMinimal.h"
#include "Internationalization/Text.h"
#include "Types/TalmerSettingTypes.h"

// The plugin's built-in interface texts: the string table "Talmer" (namespace "Talmer"), one
// entry per key in English, with German, French, Spanish and Brazilian Portuguese registered as
// its translations. Screens obtain every built-in text through Get, Format and Format2, so a
// language switch shows at once.
namespace TalmerText
{
	// The text of Key in the table "Talmer". A null key is looked up as the empty key; a key the
	// table does not hold shows the engine's text for a missing entry.
	TALMER_API FText Get(const TCHAR* Key);
	// The table text of Key with Arg in place of {0}.
	TALMER_API FText Format(const TCHAR* Key, const FText& Arg);
	// The table text of Key with Arg0 in place of {0} and Arg1 in place of {1}.
	TALMER_API FText Format2(const TCHAR* Key, const FText& Arg0, const FText& Arg1);

	// A slider value as a settings row writes it: "50%", "90", "1.0" or "90°".
	TALMER_API FText FormatValue(float Value, ETalmerValueFormat Format);

	// Registers the table "Talmer" from the built-in rows unless a table of that id is registered
	// already (a project's own table wins and is left as it is); with bRegisterTranslations the
	// four translations of every row are registered too, also over a project's table.
	TALMER_API void RegisterBuiltInTable(bool bRegisterTranslations);

	// Every built-in text of Key, one per built-in culture in column order; empty for a key the
	// built-in table does not hold. A layout sized to the longest keeps its shape in every language.
	TALMER_API TArray<FString> GetTranslations(const TCHAR* Key);

	// The cultures of the built-in texts, in column order: "en", "de", "fr", "es", "pt-BR".
	TALMER_API const TArray<FString>& GetBuiltInCultures();
}
