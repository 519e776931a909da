/*
 * Resolves a font asset to the composite font Slate draws with, and ties font assets into Slate
 * and the asset loader. A font with faces of its own builds its composite from their files, while
 * one without faces is looked up in the registry by its path name. Both results share one cache,
 * keyed by the face count. RegisterEngineFonts installs the resolver through which Slate reaches
 * GetCompositeFont.
 */
#include "Engine/Font.h"

#include "Engine/AssetLoader.h"
#include "Fonts/CompositeFont.h"
#include "Fonts/FontRegistry.h"
#include "Misc/Paths.h"
#include "Templates/Casts.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

TSharedPtr<const FCompositeFont> UFont::GetCompositeFont() const
{
	if (Faces.Num() == 0)
	{
		// Text measures and paints ask every frame; the path is built only until the registry
		// has the font.
		if (!CachedFont.IsValid() || CachedFaceCount != 0)
		{
			CachedFont = FSlateFontRegistry::Get().FindFont(GetPathName());
			CachedFaceCount = 0;
		}
		return CachedFont;
	}
	// A differing count means Faces changed since the last build, so the composite is made anew
	// instead of being patched.
	if (!CachedFont.IsValid() || CachedFaceCount != Faces.Num())
	{
		TSharedPtr<FCompositeFont> Font = MakeShared<FCompositeFont>();
		for (const FFontFaceEntry& Face : Faces)
		{
			// A relative file is taken from the project directory; an absolute one is used as it
			// stands.
			const FString File = FPaths::IsRelative(Face.FontFile) ? FPaths::ProjectDir() + Face.FontFile : Face.FontFile;
			Font->DefaultTypeface.AppendFont(Face.Name, File);
		}
		// Characters the asset's files lack come from the engine font's fallback.
		if (TSharedPtr<const FCompositeFont> EngineFont = FSlateFontRegistry::Get().GetDefaultFont())
		{
			Font->FallbackTypeface = EngineFont->FallbackTypeface;
		}
		CachedFont = Font;
		CachedFaceCount = Faces.Num();
	}
	return CachedFont;
}

void UFont::AddFace(FName InName, const FString& InFontFile)
{
	FFontFaceEntry Entry;
	Entry.Name = InName;
	Entry.FontFile = InFontFile;
	Faces.Add(Entry);
	// The next GetCompositeFont call rebuilds with the new face.
	CachedFont.Reset();
}

void UFont::RegisterEngineFonts()
{
	FSlateFontRegistry::Get().SetFontObjectResolver([](const UObject* Object) -> TSharedPtr<const FCompositeFont>
													{
		const UFont* Font = Cast<UFont>(Object);
		// A null object or one that is not a UFont yields a null font.
		return Font ? Font->GetCompositeFont() : TSharedPtr<const FCompositeFont>(); });

	const FString EnginePath = FSlateFontRegistry::GetDefaultFontPath();
	if (!FindObject<UFont>(nullptr, *EnginePath))
	{
		UPackage* Package = CreatePackage(TEXT("/Engine/EngineFonts/Roboto"));
		if (Package)
		{
			// This object gets no faces, so GetCompositeFont takes the registry lookup for it.
			NewObject<UFont>(Package, FName(TEXT("Roboto")), RF_Public | RF_Standalone);
		}
	}

	auto LoadFontFile = [](const FString& Filename, UPackage* Package, FName AssetName) -> UObject*
	{
		if (!FPaths::FileExists(Filename))
		{
			return nullptr;
		}
		UFont* Font = NewObject<UFont>(Package, AssetName, RF_Public | RF_Standalone);
		// The full path keeps GetCompositeFont from putting the project directory in front of it.
		Font->AddFace(FName(TEXT("Regular")), FPaths::ConvertRelativePathToFull(Filename));
		return Font;
	};
	FAssetLoader::Get().RegisterFileLoader(TEXT("ttf"), LoadFontFile);
	FAssetLoader::Get().RegisterFileLoader(TEXT("otf"), LoadFontFile);
}
