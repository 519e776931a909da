#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Internationalization/Culture.h"
#include "Templates/Function.h"

DECLARE_MULTICAST_DELEGATE(FCultureChangedEvent);
DECLARE_MULTICAST_DELEGATE(FTextRevisionChangedEvent);

// The process-wide culture state: which cultures exist, which one texts are shown in, and which
// one the system asks for. Switching culture makes every FText show the new language at once.
class FInternationalization
{
public:
	static FInternationalization& Get();
	static bool IsAvailable() { return true; }

	// The culture texts, numbers and dates are shown in.
	FCultureRef GetCurrentCulture() const;
	// The system language (FPlatformMisc::GetDefaultLocale, which tests override), its language
	// when we have no data for its region, else English.
	FCultureRef GetDefaultCulture() const;
	// The language of texts, and the one the system asks for. Language and locale are one culture
	// here, so these are the current and the default culture.
	FCultureRef GetCurrentLanguage() const { return GetCurrentCulture(); }
	FCultureRef GetDefaultLanguage() const { return GetDefaultCulture(); }

	// Looks a culture up by name, ignoring case and taking '_' for '-' ("pt_br" finds "pt-BR").
	// Null for a culture we do not know.
	FCulturePtr GetCulture(const FString& Name) const;
	// Switches the shown language. False (and nothing changes) for an unknown culture. With
	// bSaveToConfig the choice is handed to the culture saver so it outlives the session.
	bool SetCurrentCulture(const FString& Name, bool bSaveToConfig = false);

	// Every culture we can show, by canonical name, parents before their regional variants.
	void GetCultureNames(TArray<FString>& OutCultureNames) const;
	TArray<FCultureRef> GetAvailableCultures() const;
	// The culture and its parents, most specific first; empty for an unknown culture.
	TArray<FString> GetPrioritizedCultureNames(const FString& Name) const;
	// "pt_br" -> "pt-BR": the form culture names are stored and compared in.
	static FString CanonicalizeCultureName(const FString& Name);

	// Raised after the current culture changed (and every text's revision moved on).
	FCultureChangedEvent& OnCultureChanged() { return CultureChangedEvent; }

	// Storing the chosen culture belongs to the user's config, which installs this at start-up.
	// The saver is handed the canonical culture name, or an empty string to forget the saved one.
	void SetCultureSaver(TFunction<void(const FString&)> InSaver);
	// Forgets the saved culture, so the next start follows the system language again.
	void ClearSavedCulture();

	// Back to the default culture without a saver or listeners, for a test harness booting anew.
	void ResetForTests();

	// Start-up: picks the culture the way the engine does at boot ("culture=" on the command
	// line, else the one the player saved in the user's game settings, else the project's
	// default, else the system language) and installs the saver that keeps a chosen culture in
	// the user's game settings. Needs the config system to be up.
	void InitializeCultureFromConfig();

private:
	FInternationalization();
	FCulturePtr FindCultureByCanonicalName(const FString& CanonicalName) const;

	TArray<FCultureRef> Cultures;
	FCultureRef EnglishCulture;
	FCultureRef CurrentCulture;
	FCultureChangedEvent CultureChangedEvent;
	TFunction<void(const FString&)> CultureSaver;
};
