#pragma once

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Text.h"

// Which body of texts a translation belongs to.
enum class ELocalizedTextSourceCategory : uint8
{
	Game,
	Engine,
	Editor,
};

// One text with its translations, registered from code or data at run time rather than from
// compiled translation files. The native string is shown wherever no translation applies.
class FPolyglotTextData
{
public:
	FPolyglotTextData() = default;
	// An empty NativeCulture means "en".
	FPolyglotTextData(ELocalizedTextSourceCategory InCategory, const FString& InNamespace, const FString& InKey, const FString& InNativeString, const FString& InNativeCulture = FString());

	// Needs a key and a native string.
	bool IsValid() const;

	ELocalizedTextSourceCategory GetCategory() const { return Category; }
	void SetCategory(ELocalizedTextSourceCategory InCategory) { Category = InCategory; }
	const FString& GetNamespace() const { return Namespace; }
	const FString& GetKey() const { return Key; }
	const FString& GetNativeString() const { return NativeString; }
	void SetNativeString(const FString& InNativeString) { NativeString = InNativeString; }
	// Canonical culture name ("en" when none was given).
	FString GetNativeCulture() const;
	void SetNativeCulture(const FString& InNativeCulture);

	// Culture names are taken as FInternationalization::GetCulture takes them ("pt_br" is "pt-BR").
	void AddLocalizedString(const FString& InCulture, const FString& InLocalizedString);
	void RemoveLocalizedString(const FString& InCulture);
	bool GetLocalizedString(const FString& InCulture, FString& OutLocalizedString) const;
	void ClearLocalizedStrings() { LocalizedStrings.Empty(); }
	// Canonical culture name -> translation, in the order they were added.
	const TMap<FString, FString>& GetLocalizedStrings() const { return LocalizedStrings; }

	// The text this data translates (its namespace and key, the native string as source).
	FText GetText() const;

private:
	ELocalizedTextSourceCategory Category = ELocalizedTextSourceCategory::Game;
	FString Namespace;
	FString Key;
	FString NativeString;
	FString NativeCulture;
	TMap<FString, FString> LocalizedStrings;
};
