#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "UObject/NameTypes.h"

// One font file.
struct FFontData
{
	FString FontFilename;

	FFontData() = default;
	explicit FFontData(const FString& InFontFilename)
		: FontFilename(InFontFilename) {}
	bool operator==(const FFontData& O) const { return FontFilename.Equals(O.FontFilename, ESearchCase::CaseSensitive); }
};

// A named face of a family: "Regular" -> Roboto-Regular.ttf.
struct FTypefaceEntry
{
	FName Name;
	FFontData Font;

	FTypefaceEntry() = default;
	FTypefaceEntry(FName InName, const FString& InFilename)
		: Name(InName), Font(InFilename) {}
};

// The faces of one family by name.
struct FTypeface
{
	TArray<FTypefaceEntry> Fonts;

	FTypeface() = default;
	FTypeface(FName InName, const FString& InFilename) { AppendFont(InName, InFilename); }
	FTypeface& AppendFont(FName InName, const FString& InFilename)
	{
		Fonts.Emplace(InName, InFilename);
		return *this;
	}
	// The entry of that name; the first entry for None or an unknown name; null when empty.
	const FTypefaceEntry* FindOrDefault(FName InName) const
	{
		for (const FTypefaceEntry& Entry : Fonts)
		{
			if (Entry.Name == InName)
			{
				return &Entry;
			}
		}
		return Fonts.Num() > 0 ? &Fonts[0] : nullptr;
	}
};

struct FCompositeFallbackFont
{
	FTypeface Typeface;
};

// A family as text sees it: the default typeface, and a fallback family whose faces supply the
// characters the default one lacks (picked per character, by the same typeface name).
struct FCompositeFont
{
	FTypeface DefaultTypeface;
	FCompositeFallbackFont FallbackTypeface;

	FCompositeFont() = default;
	FCompositeFont(FName InName, const FString& InFilename)
		: DefaultTypeface(InName, InFilename) {}
};
