#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Fonts/SlateFontInfo.h"
#include "Templates/SharedPointer.h"

// Vertical metrics of a line of text, in pixels.
struct FFontLineMetrics
{
	// Baseline to the top of the line box.
	float Ascent = 0.f;
	// Baseline to the bottom of the line box (positive).
	float Descent = 0.f;
	float LineHeight = 0.f;
};

struct FShapedGlyphEntry
{
	uint32 GlyphIndex = 0;
	// INDEX_NONE for a character that draws nothing (a control).
	int32 FaceIndex = INDEX_NONE;
	// The first UTF-16 unit of the character (cluster) this glyph draws.
	int32 SourceIndex = 0;
	// Pixels; letter spacing is already in the advance.
	float XAdvance = 0.f;
	float XOffset = 0.f;
	float YOffset = 0.f;
};

// One line of text shaped at one pixel size: its glyphs in visual order and where a caret sits
// before each UTF-16 unit.
struct FShapedGlyphSequence
{
	TArray<FShapedGlyphEntry> Glyphs;
	// Len + 1 entries: caret x before unit I; the last is the width.
	TArray<float> CaretPositions;
	float Width = 0.f;
	FFontLineMetrics Metrics;
	float PixelSize = 0.f;
	// Characters no face of the family (nor its fallback) has.
	int32 NumMissingCharacters = 0;
};

struct FFontCacheStats
{
	int64 ShapeHits = 0;
	int64 ShapeMisses = 0;
	int64 GlyphsRasterized = 0;
};

// A rasterised glyph: 8-bit coverage, placed relative to the pen on the baseline.
struct FGlyphBitmap
{
	int32 Width = 0;
	int32 Height = 0;
	// Pixels right of the pen to the bitmap's left edge.
	int32 Left = 0;
	// Pixels above the baseline to the bitmap's top edge.
	int32 Top = 0;
	TArray<uint8> Coverage;
};

// The process-wide font service over FreeType and HarfBuzz: faces loaded once, families resolved to
// chains of faces (the typeface, then its fallback), lines shaped and cached (least recently used
// out), glyph bitmaps cached per face, size and outline. Every call is thread-safe.
class FSlateFontCache
{
public:
	static FSlateFontCache& Get();

	// A chain id for the font's family and typeface, or INDEX_NONE when no face of it loads.
	int32 ResolveFontChain(const FSlateFontInfo& Font);
	FFontLineMetrics GetLineMetrics(int32 Chain, float PixelSize);
	// Shapes a single line (no line breaks). Null for an unknown chain. Shaping the same text at the
	// same size again returns the cached sequence without allocating.
	TSharedPtr<const FShapedGlyphSequence> ShapeText(int32 Chain, float PixelSize, int32 LetterSpacing, const TCHAR* Text, int32 Len);
	// Characters of the text that no face of the chain can draw, as code points.
	int32 FindMissingCharacters(int32 Chain, const TCHAR* Text, int32 Len, TArray<uint32>* OutMissing);
	// Stays valid until FlushCache. Null for an empty glyph (a space) or a bad face.
	const FGlyphBitmap* GetGlyphBitmap(int32 FaceIndex, uint32 GlyphIndex, float PixelSize, int32 OutlinePixels);

	FFontCacheStats GetStats() const;
	// Drops shaped lines and glyph bitmaps (faces and chains stay).
	void FlushCache();

	~FSlateFontCache();

private:
	FSlateFontCache();
	struct FImpl;
	FImpl* Impl;
};
