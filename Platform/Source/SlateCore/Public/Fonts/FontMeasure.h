#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Fonts/FontCache.h"
#include "Fonts/SlateFontInfo.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"

// One line of wrapped text: units [StartIndex, EndIndex) of the source, trailing spaces and the line
// break excluded.
struct FWrappedTextLine
{
	int32 StartIndex = 0;
	int32 EndIndex = 0;
	float Width = 0.f;
};

struct FWrappedText
{
	TArray<FWrappedTextLine> Lines;
	// Widest line by lines * line height.
	FVector2D Size = FVector2D::ZeroVector;
	float LineHeight = 0.f;
};

// Measures text with real font metrics: shaped advances (kerning included), the family's line
// height, caret positions and word wrapping. All sizes are pixels at FontScale (see FSlateFontInfo
// for points). Results come from the font cache, so measuring the same text again is cheap.
class FSlateFontMeasure
{
public:
	static TSharedRef<FSlateFontMeasure> Create();

	// Width of the widest line by (number of lines * max character height); lines break at '\n'.
	// Empty text is one empty line: zero wide, one line tall.
	FVector2D Measure(const FString& Text, const FSlateFontInfo& Font, float FontScale = 1.f) const;
	// Units [StartIndex, EndIndex) of Text.
	FVector2D Measure(const FString& Text, int32 StartIndex, int32 EndIndex, const FSlateFontInfo& Font, float FontScale = 1.f) const;
	// The line height, rounded up to whole pixels.
	uint16 GetMaxCharacterHeight(const FSlateFontInfo& Font, float FontScale = 1.f) const;
	// Where the baseline is relative to the bottom of the line box: minus the descent, rounded.
	int16 GetBaseline(const FSlateFontInfo& Font, float FontScale = 1.f) const;
	// Unrounded line metrics.
	FFontLineMetrics GetLineMetrics(const FSlateFontInfo& Font, float FontScale = 1.f) const;
	// The caret index (0..Len) nearest to HorizontalOffset on the first line; never inside a surrogate pair.
	int32 FindCharacterIndexAtOffset(const FString& Text, const FSlateFontInfo& Font, int32 HorizontalOffset, float FontScale = 1.f) const;
	// Greedy wrapping at WrapWidth (no wrapping when <= 0): lines break after spaces, at '\n', and
	// inside a word that alone is wider than the line.
	FWrappedText WrapText(const FString& Text, const FSlateFontInfo& Font, float WrapWidth, float FontScale = 1.f) const;
	// The same into OutWrapped, whose line list keeps its memory: a widget that wraps new text of a
	// similar length again allocates nothing.
	void WrapText(const FString& Text, const FSlateFontInfo& Font, float WrapWidth, float FontScale, FWrappedText& OutWrapped) const;
	// Code points of Text the font (with its fallback) cannot draw; true when there are none.
	bool FindMissingCharacters(const FString& Text, const FSlateFontInfo& Font, TArray<uint32>& OutMissing) const;
	bool HasAllGlyphs(const FString& Text, const FSlateFontInfo& Font) const;

	void FlushCache() const;
};
