/*
 * Maps font asset paths to composite font families and decides which family a font info uses. The
 * built-in table is grouped into families when the registry is constructed, and further families
 * can be registered by path. A font info's own family comes first, then whatever the installed
 * resolver makes of its font object, then the default font. The font cache builds its face chains
 * from the result.
 */
#include "Fonts/FontRegistry.h"

#include "Fonts/SlateFontInfo.h"

namespace
{
	// The families the platform ships with: engine font path, typeface, file. Fonts come from the
	// system packages (fonts-roboto-unhinted, fonts-dejavu-core).
	struct FBuiltInFace
	{
		const TCHAR* FontPath;
		const char* Typeface;
		const char* Filename;
		// Puts the face in the family's fallback typeface, which the font cache tries after the
		// default typeface.
		bool bFallback;
	};

	constexpr const char* RobotoDir = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
	constexpr const char* DejaVuDir = "/usr/share/fonts/truetype/dejavu/";

	// Rows with the same path form one family. For Roboto "Regular" the cache tries
	// Roboto-Regular.ttf first, then DejaVuSans.ttf for characters the first lacks.
	const FBuiltInFace BuiltInFaces[] = {
		{TEXT("/Engine/EngineFonts/Roboto.Roboto"), "Regular", "Roboto-Regular.ttf", false},
		{TEXT("/Engine/EngineFonts/Roboto.Roboto"), "Bold", "Roboto-Bold.ttf", false},
		{TEXT("/Engine/EngineFonts/Roboto.Roboto"), "Light", "Roboto-Light.ttf", false},
		{TEXT("/Engine/EngineFonts/Roboto.Roboto"), "Italic", "Roboto-Italic.ttf", false},
		{TEXT("/Engine/EngineFonts/Roboto.Roboto"), "Medium", "Roboto-Medium.ttf", false},
		{TEXT("/Engine/EngineFonts/Roboto.Roboto"), "Black", "Roboto-Black.ttf", false},
		{TEXT("/Engine/EngineFonts/Roboto.Roboto"), "Thin", "Roboto-Thin.ttf", false},
		{TEXT("/Engine/EngineFonts/Roboto.Roboto"), "BoldItalic", "Roboto-BoldItalic.ttf", false},
		{TEXT("/Engine/EngineFonts/Roboto.Roboto"), "LightItalic", "Roboto-LightItalic.ttf", false},
		// Roboto has no arrows, geometric shapes or dingbats; DejaVu Sans draws those.
		{TEXT("/Engine/EngineFonts/Roboto.Roboto"), "Regular", "DejaVuSans.ttf", true},
		{TEXT("/Engine/EngineFonts/Roboto.Roboto"), "Bold", "DejaVuSans-Bold.ttf", true},
		{TEXT("/Engine/EngineFonts/DejaVuSans.DejaVuSans"), "Regular", "DejaVuSans.ttf", false},
		{TEXT("/Engine/EngineFonts/DejaVuSans.DejaVuSans"), "Bold", "DejaVuSans-Bold.ttf", false},
		{TEXT("/Engine/EngineFonts/DroidSansMono.DroidSansMono"), "Regular", "DejaVuSansMono.ttf", false},
		{TEXT("/Engine/EngineFonts/DroidSansMono.DroidSansMono"), "Bold", "DejaVuSansMono-Bold.ttf", false},
	};

	FString BuiltInFile(const char* Filename)
	{
		// Searching backwards from position 0 can match only at the start, so this is a prefix
		// test that picks the directory.
		const bool bDejaVu = std::string(Filename).rfind("DejaVu", 0) == 0;
		return FString(std::string(bDejaVu ? DejaVuDir : RobotoDir) + Filename);
	}
}

FSlateFontRegistry& FSlateFontRegistry::Get()
{
	static FSlateFontRegistry Registry;
	return Registry;
}

// Runs while the static in Get is being constructed, so nothing called from here may call Get.
FSlateFontRegistry::FSlateFontRegistry()
{
	RegisterBuiltInFonts();
}

void FSlateFontRegistry::RegisterBuiltInFonts()
{
	TMap<FString, TSharedPtr<FCompositeFont>> Building;
	// Keeps the paths in table order, so families are registered in that order whatever order the
	// map iterates in.
	TArray<FString> Order;
	for (const FBuiltInFace& Face : BuiltInFaces)
	{
		const FString Path(Face.FontPath);
		TSharedPtr<FCompositeFont>* Found = Building.Find(Path);
		if (!Found)
		{
			Building.Add(Path, MakeShared<FCompositeFont>());
			Order.Add(Path);
			Found = Building.Find(Path);
		}
		FTypeface& Typeface = Face.bFallback ? (*Found)->FallbackTypeface.Typeface : (*Found)->DefaultTypeface;
		Typeface.AppendFont(FName(Face.Typeface), BuiltInFile(Face.Filename));
	}
	for (const FString& Path : Order)
	{
		RegisterFont(Path, *Building.Find(Path));
	}
}

// A path already registered gets the new family. Chains the font cache has built hold their own
// reference to the old family and are not rebuilt.
void FSlateFontRegistry::RegisterFont(const FString& FontPath, TSharedPtr<const FCompositeFont> Font)
{
	Fonts.Add(FontPath, Font);
}

TSharedPtr<const FCompositeFont> FSlateFontRegistry::FindFont(const FString& FontPath) const
{
	const TSharedPtr<const FCompositeFont>* Found = Fonts.Find(FontPath);
	return Found ? *Found : TSharedPtr<const FCompositeFont>();
}

// Never returns null: if the default path is not registered, callers get one shared family without
// faces.
TSharedPtr<const FCompositeFont> FSlateFontRegistry::GetDefaultFont() const
{
	static const TSharedPtr<const FCompositeFont> Empty = MakeShared<FCompositeFont>();
	TSharedPtr<const FCompositeFont> Found = FindFont(GetDefaultFontPath());
	return Found ? Found : Empty;
}

void FSlateFontRegistry::SetFontObjectResolver(FFontObjectResolver InResolver)
{
	FontObjectResolver = InResolver;
}

// The resolver may return null for an object it cannot turn into a family; that case, a null
// object and an unset resolver all end at the default font.
TSharedPtr<const FCompositeFont> FSlateFontRegistry::ResolveFontObject(const UObject* FontObject) const
{
	if (FontObject && FontObjectResolver)
	{
		if (TSharedPtr<const FCompositeFont> Resolved = FontObjectResolver(FontObject))
		{
			return Resolved;
		}
	}
	return GetDefaultFont();
}

// Registering again creates new family objects, so the font cache, which looks chains up by family
// address, builds new chains for them.
void FSlateFontRegistry::ResetForTests()
{
	Fonts.Empty();
	FontObjectResolver = nullptr;
	RegisterBuiltInFonts();
}

// A family set directly on the font info wins over its font object. The result is never null,
// since the last resort is GetDefaultFont.
TSharedPtr<const FCompositeFont> FSlateFontInfo::GetCompositeFont() const
{
	if (CompositeFont)
	{
		return CompositeFont;
	}
	return FSlateFontRegistry::Get().ResolveFontObject(FontObject);
}
