#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/PolyglotTextData.h"
#include "Internationalization/TextKey.h"
#include "Misc/Optional.h"

// Which localisation data a query is about.
enum class ELocalizationLoadFlags : uint8
{
	None = 0,
	Native = 1 << 0,
	Editor = 1 << 1,
	Game = 1 << 2,
	Engine = 1 << 3,
	Additional = 1 << 4,
};

inline ELocalizationLoadFlags operator|(ELocalizationLoadFlags A, ELocalizationLoadFlags B)
{
	return (ELocalizationLoadFlags)((uint8)A | (uint8)B);
}

inline bool EnumHasAnyFlags(ELocalizationLoadFlags Flags, ELocalizationLoadFlags Contains)
{
	return ((uint8)Flags & (uint8)Contains) != 0;
}

// Holds the translations of every localisable text and the text revision: a counter that moves
// on whenever what a text would show may have changed (culture switch, new translations, string
// table edits). Texts keep their built string until the revision moves.
class FTextLocalizationManager
{
public:
	static FTextLocalizationManager& Get();

	// Adds or replaces the translations of one text.
	void RegisterPolyglotTextData(const FPolyglotTextData& InPolyglotTextData);
	void RegisterPolyglotTextData(const TArray<FPolyglotTextData>& InPolyglotTextDataArray);

	// The string to show for (Namespace, Key) in the given cultures (most specific first), then
	// the native string of its polyglot data. Unset when no translation of the text is known.
	TOptional<FString> FindLocalizedString(const FTextKey& Namespace, const FTextKey& Key, const TArray<FString>& PrioritizedCultureNames) const;
	// The same for the current culture and its parents.
	TOptional<FString> FindLocalizedString(const FTextKey& Namespace, const FTextKey& Key) const;

	// Cultures any registered text has a translation (or its native string) in.
	TArray<FString> GetLocalizedCultureNames() const;
	// The same for one kind of localisation data. Every text registered at run time belongs to the
	// game's localisation; the engine and the editor bring none of their own here.
	TArray<FString> GetLocalizedCultureNames(ELocalizationLoadFlags InLoadFlags) const;

	int32 GetTextRevision() const { return TextRevision; }
	// Moves the revision on and tells the listeners: every text rebuilds what it shows.
	void DirtyTextRevision();

	// Drops every registered translation and listener, for a test harness booting anew.
	void ResetForTests();

	// Raised after the revision moved on.
	FTextRevisionChangedEvent OnTextRevisionChangedEvent;

private:
	FTextLocalizationManager() = default;

	TMap<FTextId, FPolyglotTextData> PolyglotTexts;
	int32 TextRevision = 1;
};
