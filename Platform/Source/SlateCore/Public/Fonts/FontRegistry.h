#pragma once

#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Fonts/CompositeFont.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

class UObject;

// Process-wide table of font families by the engine's asset path
// ("/Engine/EngineFonts/Roboto.Roboto"), each a composite of typeface name -> font file. The engine
// font is registered from the system's Roboto with DejaVu Sans as its per-character fallback; font
// assets register their own families the same way.
class FSlateFontRegistry
{
public:
	static FSlateFontRegistry& Get();

	static const TCHAR* GetDefaultFontPath() { return TEXT("/Engine/EngineFonts/Roboto.Roboto"); }

	// Replaces any family of that path.
	void RegisterFont(const FString& FontPath, TSharedPtr<const FCompositeFont> Font);
	TSharedPtr<const FCompositeFont> FindFont(const FString& FontPath) const;
	// The engine font; an empty family when even that was unregistered.
	TSharedPtr<const FCompositeFont> GetDefaultFont() const;

	// How a font object (a UFont) names its family; without a resolver, or when it gives null, the
	// engine font is used.
	using FFontObjectResolver = TFunction<TSharedPtr<const FCompositeFont>(const UObject*)>;
	void SetFontObjectResolver(FFontObjectResolver InResolver);
	TSharedPtr<const FCompositeFont> ResolveFontObject(const UObject* FontObject) const;

	// Back to the built-in families and no resolver.
	void ResetForTests();

private:
	FSlateFontRegistry();
	void RegisterBuiltInFonts();

	TMap<FString, TSharedPtr<const FCompositeFont>> Fonts;
	FFontObjectResolver FontObjectResolver;
};
