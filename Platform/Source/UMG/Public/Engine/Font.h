#pragma once

#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"
#include "UObject/Object.h"
#include "Font.generated.h"

struct FCompositeFont;

// One named face of a font asset and the file that holds it.
USTRUCT()
struct UMG_API FFontFaceEntry
{
	GENERATED_BODY()

	// "Regular", "Bold", "Light", ...
	UPROPERTY(EditAnywhere)
	FName Name;

	// A path on disk (absolute, or relative to the project directory).
	UPROPERTY(EditAnywhere)
	FString FontFile;
};

// A font asset: a family of faces, each a font file. Text that names this object in its
// FSlateFontInfo draws with these files; the engine font /Engine/EngineFonts/Roboto.Roboto is an
// asset of this kind standing for the renderer's built-in Roboto family. Font files under the
// content folders (.ttf, .otf) load as a font asset with that file as its "Regular" face.
UCLASS()
class UMG_API UFont : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	TArray<FFontFaceEntry> Faces;

	// The family the renderer draws with: the faces above, or, for an asset without faces, the
	// family registered for its path (the engine font's). Rebuilt when the faces changed.
	TSharedPtr<const FCompositeFont> GetCompositeFont() const;

	void AddFace(FName InName, const FString& InFontFile);

	// Makes the engine font asset and teaches the renderer to resolve font objects; called when
	// the UI starts.
	static void RegisterEngineFonts();

private:
	mutable TSharedPtr<const FCompositeFont> CachedFont;
	mutable int32 CachedFaceCount = -1;
};
