#pragma once

#include "CoreTypes.h"
#include "Fonts/CompositeFont.h"
#include "Math/Color.h"
#include "Templates/SharedPointer.h"
#include "Templates/TypeHash.h"
#include "UObject/NameTypes.h"

class UObject;

// A rim drawn around every glyph, beneath it.
struct FFontOutlineSettings
{
	// Pixels at a font scale of 1.
	int32 OutlineSize = 0;
	FLinearColor OutlineColor = FLinearColor::Black;

	FFontOutlineSettings() = default;
	FFontOutlineSettings(int32 InOutlineSize, const FLinearColor& InColor = FLinearColor::Black)
		: OutlineSize(InOutlineSize), OutlineColor(InColor) {}
	bool IsIdenticalToForCaching(const FFontOutlineSettings& O) const { return OutlineSize == O.OutlineSize; }
	bool operator==(const FFontOutlineSettings& O) const { return OutlineSize == O.OutlineSize && OutlineColor == O.OutlineColor; }
	bool operator!=(const FFontOutlineSettings& O) const { return !(*this == O); }
};

// Which font, which face and how large. Size is in points at 96 DPI, as everywhere in the UI: the
// em is drawn Size * 96 / 72 pixels tall at an application scale of 1 (a 24 point font has a 32
// pixel em), times the scale the text is painted at.
//
// The family comes from CompositeFont when set, else from FontObject through the font registry's
// object resolver, else it is the engine font (Roboto).
struct FSlateFontInfo
{
	const UObject* FontObject = nullptr;
	TSharedPtr<const FCompositeFont> CompositeFont;
	// "Regular", "Bold", "Light", "Italic", ...; None means the family's first face.
	FName TypefaceFontName;
	float Size = 24.f;
	// Extra space after each character but the last, in thousandths of an em.
	int32 LetterSpacing = 0;
	FFontOutlineSettings OutlineSettings;

	FSlateFontInfo() = default;
	FSlateFontInfo(const UObject* InFontObject, float InSize, FName InTypefaceFontName = NAME_None, const FFontOutlineSettings& InOutline = FFontOutlineSettings())
		: FontObject(InFontObject), TypefaceFontName(InTypefaceFontName), Size(InSize), OutlineSettings(InOutline)
	{
	}
	FSlateFontInfo(TSharedPtr<const FCompositeFont> InCompositeFont, float InSize, FName InTypefaceFontName = NAME_None,
				   const FFontOutlineSettings& InOutline = FFontOutlineSettings())
		: CompositeFont(InCompositeFont), TypefaceFontName(InTypefaceFontName), Size(InSize), OutlineSettings(InOutline)
	{
	}

	// The family this font draws from (never null: the engine font when nothing else resolves).
	TSharedPtr<const FCompositeFont> GetCompositeFont() const;
	bool HasValidFont() const { return CompositeFont.IsValid() || FontObject != nullptr; }
	// Pixels per em at the given scale.
	float GetPixelSize(float FontScale = 1.f) const { return Size * (96.f / 72.f) * FontScale; }

	bool IsIdenticalTo(const FSlateFontInfo& O) const
	{
		return FontObject == O.FontObject && CompositeFont.Get() == O.CompositeFont.Get() && TypefaceFontName == O.TypefaceFontName &&
			   Size == O.Size && LetterSpacing == O.LetterSpacing && OutlineSettings == O.OutlineSettings;
	}
	bool operator==(const FSlateFontInfo& O) const { return IsIdenticalTo(O); }
	bool operator!=(const FSlateFontInfo& O) const { return !IsIdenticalTo(O); }
};

inline uint32 GetTypeHash(const FSlateFontInfo& Font)
{
	uint32 Hash = GetTypeHash(Font.TypefaceFontName);
	Hash = HashCombine(Hash, GetTypeHash(Font.Size));
	Hash = HashCombine(Hash, GetTypeHash((uint64)(UPTRINT)Font.FontObject ^ (uint64)(UPTRINT)Font.CompositeFont.Get()));
	return HashCombine(Hash, GetTypeHash(Font.OutlineSettings.OutlineSize));
}
