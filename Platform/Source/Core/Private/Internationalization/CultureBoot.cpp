/*
 * Picks the culture at startup and installs the function that saves a later choice. A non-empty
 * culture= on the command line wins, then the user settings file, then the game file, and last the
 * default culture.
 */
#include "Internationalization/Internationalization.h"

#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Parse.h"

namespace
{
	const TCHAR* const InternationalizationSection = TEXT("Internationalization");
	const TCHAR* const CultureKey = TEXT("Culture");

	void SaveCultureToUserConfig(const FString& CultureName)
	{
		if (!GConfig)
		{
			return;
		}
		// An empty name deletes the key, so the next start falls through to the game file's value.
		if (CultureName.IsEmpty())
		{
			GConfig->RemoveKey(InternationalizationSection, CultureKey, GGameUserSettingsIni);
		}
		else
		{
			GConfig->SetString(InternationalizationSection, CultureKey, CultureName, GGameUserSettingsIni);
		}
		GConfig->Flush(false, GGameUserSettingsIni);
	}
}

void FInternationalization::InitializeCultureFromConfig()
{
	SetCultureSaver(&SaveCultureToUserConfig);

	FString Requested;
	if (!FParse::Value(FCommandLine::Get(), TEXT("culture="), Requested) || Requested.IsEmpty())
	{
		Requested.Empty();
		if (GConfig)
		{
			if (!GConfig->GetString(InternationalizationSection, CultureKey, Requested, GGameUserSettingsIni) || Requested.IsEmpty())
			{
				GConfig->GetString(InternationalizationSection, CultureKey, Requested, GGameIni);
			}
		}
	}
	// An unknown or empty name leaves the system language in force.
	if (Requested.IsEmpty() || !SetCurrentCulture(Requested))
	{
		// Also reached when SetCurrentCulture refuses the requested name.
		SetCurrentCulture(GetDefaultCulture()->GetName());
	}
}
