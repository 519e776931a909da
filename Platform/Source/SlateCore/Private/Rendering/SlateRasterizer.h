#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Math/Color.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateDamageTracker.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Templates/SharedPointer.h"

#include <cwchar>
#include <memory>
#include <mutex>

struct FGlyphBitmap;
struct FRoundedCornerRows;
class FSlateFontCache;
struct FShapedGlyphSequence;
namespace SlateRaster
{
	struct FPremul;
}

// The colour tables every pass shares: sRGB bytes to 16-bit linear and back.
namespace SlateColorTables
{
	struct FTables
	{
		uint16 ToLinear[256];
		float ToLinearFloat[256];
		// Indexed by 16-bit linear >> 4. Every byte survives a round trip through ToLinear.
		uint8 ToSrgb[4096];
		// The same two in words, which wide instruction sets can gather eight at a time.
		uint32 ToLinear32[256];
		uint32 ToSrgb32[4096];
	};
	const FTables& Get();

	FORCEINLINE uint8 EncodeLinear(const FTables& T, float Linear)
	{
		const float Clamped = Linear < 0.f ? 0.f : (Linear > 1.f ? 1.f : Linear);
		return T.ToSrgb[(uint32)(Clamped * 65535.f + 0.5f) >> 4];
	}
}

namespace SlateColorTables
{
	// A pixel as one word: spans are filled a word at a time, not a byte at a time.
	typedef uint32 __attribute__((__may_alias__)) FPackedPixel;

	FORCEINLINE void FillPixels(FColor* Begin, int64 Count, const FColor& Color)
	{
		FPackedPixel Packed;
		static_assert(sizeof(Packed) == sizeof(Color), "a pixel is one word");
		__builtin_memcpy(&Packed, &Color, sizeof(Packed));
		// Where the C library's wide characters are words its fill is the fastest there is (the
		// widest stores the processor has, and string stores for long runs).
		// A short run (the gap between two boxes over a backdrop) is cheaper stored than called for.
		if (Count <= 16)
		{
			uint8* Out = reinterpret_cast<uint8*>(Begin);
			for (int64 I = 0; I < Count; ++I)
			{
				__builtin_memcpy(Out + I * 4, &Packed, sizeof(Packed));
			}
			return;
		}
		if constexpr (sizeof(wchar_t) == sizeof(FPackedPixel))
		{
			if (Count > 0)
			{
				wchar_t Char;
				__builtin_memcpy(&Char, &Packed, sizeof(Char));
				std::wmemset(reinterpret_cast<wchar_t*>(Begin), Char, (size_t)Count);
			}
			return;
		}
		// Four pixels a store; the word type's aliasing rule keeps the compiler from widening it.
		typedef uint32 FFour __attribute__((vector_size(16)));
		const FFour Four = {Packed, Packed, Packed, Packed};
		uint8* Out = reinterpret_cast<uint8*>(Begin);
		int64 I = 0;
		for (; I + 4 <= Count; I += 4)
		{
			__builtin_memcpy(Out + I * 4, &Four, sizeof(Four));
		}
		for (; I < Count; ++I)
		{
			__builtin_memcpy(Out + I * 4, &Packed, sizeof(Packed));
		}
	}
}

// Draws one element list into one frame. Holds the scratch storage that makes a warm frame free of
// allocations.
class FSlateRasterizer
{
public:
	FSlateRasterizer();
	void Draw(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame);
	// bKeepFades keeps the coarse blurs made for a fade, which the rest of the fade blends.
	void FlushCaches(bool bKeepFades = false);
	// Lets go of the scratch blurs are made in (the kept backdrops stay).
	void ReleaseBlurScratch();
	// Lets go of everything kept between frames and of the scratch: the next frame starts cold.
	void ReleaseMemory();
	SIZE_T GetBlurMemoryBytes() const;
	// Only the pixels inside Region are touched; everything else stays as the frame held it. Only
	// the elements whose draw order (FSlateDamageTracker::GetSortKey) is within [MinKey, MaxKey].
	void Draw(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& Region, uint64 MinKey = 0, uint64 MaxKey = ~0ull);
	// Draws a region its caller has just cleared to one colour. An unchanged start of the list
	// (the screens beneath a dialog that fades in, a backdrop under a panel that slides) is then
	// not drawn again: the pixels it left the last time are copied back.
	void DrawCleared(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& Region);
	// How many elements of the last draw came from the kept pixels instead of being drawn.
	int32 GetElementsReusedLastDraw() const { return ReusedLastDraw; }
	SIZE_T GetReusedPixelMemoryBytes() const { return (SIZE_T)Prefix.Pixels.Max() * sizeof(FColor); }
	SIZE_T GetKeptPictureMemoryBytes() const;
	// The pixels under and over the ink of lines kept over pictures, of every band.
	SIZE_T GetKeptTextMemoryBytes() const;
	// What the draws keep between frames: blurs, kept pictures and text line masks, of every band.
	SIZE_T GetHeldMemoryBytes() const;
	// Hands the heap's free pages back if a rasterizer let go of several megabytes since the
	// last time. It takes a few milliseconds, so a frame loop calls it where it would wait.
	static void TrimHeapIfAsked();
	static void TrimHeap();
	// A big area is drawn by several threads at once, in up to this many bands of rows.
	static constexpr int32 MaxRowBands = 16;
	// How many bands of rows a big region's element list is drawn in at once, each by its own
	// thread: 0 as many as there are threads (up to DefaultElementBands), 1 all on the calling
	// thread (a measure against another one-thread renderer stays a fair one).
	void SetElementBands(int32 InBands) { ElementBandLimit = FMath::Clamp(InBands, 0, MaxRowBands); }
	static constexpr int32 DefaultElementBands = MaxRowBands;
	// Below this many pixels a region is drawn on one thread: waking the others costs more.
	static constexpr int64 ElementBandMinPixels = 1 << 17;
	// Nor is a band made thinner than this: elements crossing many bands are set up in each.
	static constexpr int32 ElementBandMinRows = 32;

	// How many blurs were made coarse, ever (their strength was changing, or one was made anew
	// while coarse-while-moving is set): a frame that made one is drawn whole again once nothing
	// moves, or the coarse one would stay on screen.
	uint32 GetReducedBlursMade() const;
	// How many blurs were made, ever (coarse or not); a blur taken from the kept backdrops is not.
	uint32 GetBlursMade() const { return BlursMade; }
	// Whether the last blur drawn went into the frame whole, at full opacity, from a kept backdrop
	// that still covers Area: then its pixels there can be put back from it (PasteShownBlur)
	// rather than from a copy of the frame.
	bool HoldsShownBlur(const FSlatePixelRect& Area) const;
	// Its pixels inside Rect (within the Area it holds) written into the frame; false if it holds
	// none there.
	bool PasteShownBlur(FSlateFrameBuffer& Frame, const FSlatePixelRect& Rect);
	// Whether the last blur drawn was shown only partly (it fades with its screen).
	bool WasLastBlurFading() const { return bLastBlurFading; }
	// Set by a caller that draws the frame again whole once nothing moves: a blur made anew at all
	// (a new place, or new pixels beneath) is then made coarse as well, as it shows for a moment.
	void SetCoarseWhileMoving(bool bIn) { bCoarseWhileMoving = bIn; }

	// A convex quad as four edge functions, each >= 0 inside.
	struct FStencilQuad
	{
		float A[4];
		float B[4];
		float C[4];
		FORCEINLINE bool Contains(float X, float Y) const
		{
			return A[0] * X + B[0] * Y + C[0] >= 0.f && A[1] * X + B[1] * Y + C[1] >= 0.f && A[2] * X + B[2] * Y + C[2] >= 0.f &&
				   A[3] * X + B[3] * Y + C[3] >= 0.f;
		}
	};

	// A clip in whole pixels: columns [X0, X1), rows [Y0, Y1), and the quads pixels must also be in.
	struct FClip
	{
		int32 X0 = 0;
		int32 Y0 = 0;
		int32 X1 = 0;
		int32 Y1 = 0;
		int32 FirstStencil = 0;
		int32 NumStencils = 0;
		// The rows it holds in the whole region drawn: a band of them drawn by one thread holds
		// fewer, but what is worth keeping is decided by all of them.
		int32 WholeY0 = 0;
		int32 WholeY1 = 0;
		bool IsEmpty() const { return X1 <= X0 || Y1 <= Y0; }
		// The clip of elements that have none: all of the region drawn, or of the band of it one
		// thread draws.
		static FClip Whole(const FSlatePixelRect& Region) { return Whole(Region, Region); }
		static FClip Whole(const FSlatePixelRect& Band, const FSlatePixelRect& Region)
		{
			FClip Clip;
			Clip.X0 = Band.X0;
			Clip.Y0 = Band.Y0;
			Clip.X1 = Band.X1;
			Clip.Y1 = Band.Y1;
			Clip.WholeY0 = Region.Y0;
			Clip.WholeY1 = Region.Y1;
			return Clip;
		}
	};

private:
	const FClip& GetClip(const FSlateDrawElement& Element, const FClip& FullFrame) const { return Clips.IsValidIndex(Element.ClipIndex) ? Clips[Element.ClipIndex] : FullFrame; }
	// The element at Position of the draw order and its clip, or null when this draw leaves it
	// out: a frame drawn in parts takes only its part's range of draw order, and an element
	// clipped away whole draws nothing.
	const FSlateDrawElement* FindDrawn(const TArray<FSlateDrawElement>& Elements, int32 Position, uint64 MinKey, uint64 MaxKey, const FClip& FullFrame, const FClip*& OutClip) const
	{
		if (SortKeys[Position] < MinKey || SortKeys[Position] > MaxKey)
		{
			return nullptr;
		}
		const FSlateDrawElement& Element = Elements[(int32)(SortKeys[Position] & 0xffffffffu)];
		OutClip = &GetClip(Element, FullFrame);
		return OutClip->IsEmpty() ? nullptr : &Element;
	}
	void PrepareClips(const FSlateWindowElementList& ElementList, const FSlatePixelRect& Region, const FSlatePixelRect& WholeRegion);
	void DrawBox(const FSlateDrawElement& Element, const FClip& Clip);
	// An upright, pixel-snapped textured box without stencils, drawn piece by nine-slice piece in
	// integer arithmetic. False when the element needs the general path.
	// The whole pixels an upright element covers, inside Clip (empty where X1 <= X0 or Y1 <= Y0).
	static FSlatePixelRect UprightPixels(const FSlateDrawElement& Element, const FClip& Clip);
	bool DrawTexturedUpright(const FSlateDrawElement& Element, const FClip& Clip, const FLinearColor& Tint, bool bSliced, bool bBorder);
	// The same for a nine-sliced box (not a border) whose middle is one colour along each row and
	// whose middle rows are all alike, a rounded panel: those rows are worked out once. False when
	// the box is not one of those.
	bool DrawRoundedUpright(const FSlateDrawElement& Element, const FClip& Clip, const FLinearColor& Tint);
	// The corner rows of rounded boxes, kept between boxes and frames, with the covers each box
	// met.
	friend struct FRoundedCornerRows;
	TSharedPtr<FRoundedCornerRows> RoundedCorners;
	SIZE_T GetRoundedCornerBytes() const;
	// A rectangle of whole pixels an element later in the draw order paints opaque whatever lies
	// under it: pixels of earlier elements there are never seen. Covers of one run share a run
	// number; a kept copy of the frame between two elements starts a new run, since that copy must
	// hold every pixel drawn before it.
	struct FCover
	{
		int32 Position = 0;
		int32 Run = 0;
		int32 X0 = 0;
		int32 Y0 = 0;
		int32 X1 = 0;
		int32 Y1 = 0;
		// The element paints all of it in the one pixel Flat: an opaque solid box, or a translucent
		// one over such a box with nothing drawn between them there, which is then filled, not
		// blended, and hides the box under it.
		const FSlateDrawElement* Element = nullptr;
		FColor Flat;
		bool bFlat = false;
	};
	// Where the element paints opaque, if anywhere.
	bool FindCover(const FSlateDrawElement& Element, const FClip& Clip, FCover& Out);
	// The pixel a translucent solid box drawn now fills all of its pixels with, if it is one whose
	// covers found so.
	const FColor* FindFlatFill(const FSlateDrawElement& Element) const
	{
		const FCover* Own = NextCover > 0 ? &Covers[NextCover - 1] : nullptr;
		return Own && Own->Element == &Element && Own->bFlat ? &Own->Flat : nullptr;
	}
	void FindCovers(const TArray<FSlateDrawElement>& Elements, const FClip& FullFrame, int32 StartPosition, int32 KeepAt);
	// The pixels an element may touch, at most its clip.
	static FSlatePixelRect CoverSearchBound(const FSlateDrawElement& Element, const FClip& Clip);
	// Whether the element at At (from the first position drawn) is a translucent solid box over
	// one colour, with the pixel it then makes; InOutSteps bounds the elements looked back at.
	bool FindFlatOver(const FSlateDrawElement& Element, const FClip& Clip, int32 At, int32& InOutSteps, FCover& Out);
	// The covers that hide part of [X0, X1) x [Y0, Y1) drawn at the current position, into
	// ElementCovers; whether one hides all of it.
	bool GatherCovers(int32 X0, int32 Y0, int32 X1, int32 Y1);
	// Where those covers hide row Y within [X0, X1): merged [begin, end) pairs in order, as many
	// as fit; NextChange: the row at which they next change.
	int32 FindHiddenSpans(int32 Y, int32 X0, int32 X1, int32* Hidden, int32& NextChange) const;
	static constexpr int32 MaxHiddenSpans = 16;
	// Body(Row, Begin, End) for each piece of rows [First, End) of [X0, X1) no cover hides.
	template <typename TBody>
	void ForVisibleSpans(int32 X0, int32 X1, int32 First, int32 End, TBody&& Body) const
	{
		int32 Hidden[MaxHiddenSpans * 2];
		int32 NumHidden = 0;
		int32 HiddenUntil = ElementCovers.Num() > 0 ? First : INT32_MAX;
		for (int32 Y = First; Y < End; ++Y)
		{
			if (Y >= HiddenUntil)
			{
				NumHidden = FindHiddenSpans(Y, X0, X1, Hidden, HiddenUntil);
			}
			FColor* Row = Pixels + (int64)Y * FrameWidth;
			int32 Begin = X0;
			for (int32 H = 0; H <= NumHidden; ++H)
			{
				const int32 SpanEnd = H < NumHidden ? Hidden[H * 2] : X1;
				if (SpanEnd > Begin)
				{
					Body(Y, Row, Begin, SpanEnd);
				}
				if (H < NumHidden)
				{
					Begin = FMath::Max(Begin, Hidden[H * 2 + 1]);
				}
			}
		}
	}
	TArray<FCover> Covers;
	// What Covers held when they were found this draw, never 0 (0 until they are): an element
	// found again where it was, at the same place in a list of the same covers, meets the covers
	// it met then.
	uint64 CoversHash = 0;
	TArray<FCover> ElementCovers;
	// The pixels each element found covers for may touch (by position from the first drawn), and
	// the cover each has, if any (-1).
	TArray<FSlatePixelRect> CoverSearchBounds;
	TArray<int32> CoverSearchCover;
	// With many covers, the covers over each cell of a grid over the frame, cell by cell
	// (CoverCellStarts has one more entry than there are cells), where in each cell's list the
	// covers not yet behind the draw begin (CoverCellFill), and the covers an element has
	// already met through another cell.
	static constexpr int32 CoverCellShift = 6;
	static constexpr int32 CoverGridMinCovers = 32;
	int32 CoverCellsX = 0;
	int32 CoverCellsY = 0;
	TArray<int32> CoverCells;
	TArray<int32> CoverCellStarts;
	TArray<int32> CoverCellFill;
	TArray<uint32> CoverSeen;
	uint32 CoverStamp = 0;
	// The run of the element being drawn, and the first cover after it.
	int32 CurrentRun = 0;
	int32 NextCover = 0;
	// The samples of a big magnified picture, a row of four 16-bit channels at the texture's width
	// (blended down from its two texture rows) for each of its Height rows, or the pixels an opaque
	// one makes.
	struct FMagnifiedEntry
	{
		uint64 Key = 0;
		int32 Width = 0;
		int32 Height = 0;
		bool bUsed = false;
		bool bResults = false;
		// Opaque: only the pixels it makes are kept, the same over anything.
		bool bOpaque = false;
		// A translucent one's storage holds samples for Key. Until a picture is drawn the same two
		// frames running (a glow fading with its screen changes every frame), none are kept.
		bool bMade = false;
		// Samples of no colour keep one channel, their alpha, in Texels.
		bool bAlphaOnly = false;
		TArray<uint16> Texels;
		TArray<uint32> After;
		SIZE_T GetAllocatedBytes() const
		{
			return (SIZE_T)Texels.Max() * sizeof(uint16) + (SIZE_T)After.Max() * sizeof(uint32);
		}
	};
	// Where they are kept between frames for the element's texture, tint and the column and row
	// samples now in ColumnTexels and RowTexels. bOutValid says whether the samples are already
	// there or are to be made now. SampledWidth is how many texels a kept row of samples holds. Null when nothing is kept this frame: nothing more fits, or a
	// translucent picture was not drawn so last frame.
	FMagnifiedEntry* KeepMagnified(const FSlateDrawElement& Element, const uint32 Tint[4], int32 Width, int32 Height, int32 SampledWidth, bool bOpaque, bool& bOutValid);
	static constexpr int64 MagnifiedMinPixels = 256 * 1024;
	static constexpr int64 OpaqueKeptMinPixels = 4096;
	static constexpr int32 MagnifiedMaxEntries = 64;
	// Enough for the pixels of a full-screen opaque picture beside the samples of a few glows, and
	// no more: the whole program stays within its memory budget.
	static constexpr int64 MagnifiedMaxBytes = 16ll * 1024 * 1024;
	// This rasterizer's share of that: the bands' rasterizers split it between them.
	int64 MagnifiedBudget = MagnifiedMaxBytes;
	// A texture's texels hashed, and whether all are opaque: worked out once a frame per texture
	// (the frame's elements keep their textures alive while it is drawn), unless last frame's
	// digest is of the same revision. A revision is new with every change of the texels and never
	// given to two textures, so it stands for the texels the renderer samples, and a texture made
	// anew where a freed one was is not taken for it.
	struct FTextureDigest
	{
		const FSlateTextureData* Texture = nullptr;
		uint32 Revision = 0;
		uint64 Hash = 0;
		bool bOpaque = false;
	};
	const FTextureDigest& DigestTexture(const FSlateTextureData* Texture);
	TArray<FTextureDigest> TextureDigests;
	TArray<FTextureDigest> LastFrameDigests;
	// A band's rasterizer takes its digests from the one whose frame it draws, which works each
	// out once for all bands: a big picture's texels are read once a frame, not once a band.
	FSlateRasterizer* DigestOwner = nullptr;
	std::mutex DigestLock;
	FTextureDigest ShareDigest(const FSlateTextureData* Texture);
	// One premultiplied 16-bit colour (B, G, R, A) over pixels [X0, X1) of a row.
	void BlendFlatRun(FColor* Row, int32 X0, int32 X1, const uint32 Color[4]);
	// The same for one of many runs of the colour (the rows of a box), which mostly begin over what
	// the last one ended on: Memo holds that pixel and its blend from one run to the next.
	struct FFlatBlendMemo
	{
		bool bValid = false;
		uint32 Under = 0;
		uint32 Out = 0;
		// The colour found no tables for an earlier run of the box: its other runs, no longer,
		// blend without asking again.
		bool bNoTables = false;
	};
	void BlendFlatRun(FColor* Row, int32 X0, int32 X1, const uint32 Color[4], FFlatBlendMemo* Memo);
	void DrawText(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip);
	// The blends of every glyph coverage of one text colour over one destination colour: text
	// mostly lies on flat panels, so most glyph pixels take their result from one of these.
	// Left unwritten until made (its way's draw serial says whether it is), so the pages of the
	// tables a screen's few text colours never reach are never touched and take no memory.
	struct FCoverageTable
	{
		uint32 Color[4];
		uint32 Dest;
		uint32 Out[256];
	};
	// Sets of a few found by colour and destination, made when first needed, the one drawn least
	// lately making way: a screen of labels over panels of many colours (tiles, rows) finds each
	// table again the next frame.
	static constexpr int32 CoverageTableWays = 4;
	static constexpr int32 NumCoverageTables = 512;
	// A band's rasterizer draws a share of the text only, and has a share of the tables.
	int32 CoverageTableCount = NumCoverageTables;
	static constexpr int32 BandCoverageTables = NumCoverageTables / 8;
	std::unique_ptr<FCoverageTable[]> CoverageTables;
	// Per way, the draw serial of the draw that used its table last; 0 for one never made.
	TArray<uint64> CoverageTableUsed;
	uint32 CoverageTableSet(const uint32 Color[4], uint32 Dest) const;
	const uint32* FindCoverageTable(const uint32 Color[4], uint32 Dest);
	const uint32* MakeCoverageTable(const uint32 Color[4], uint32 Dest);
	// Blends the rows of one text pass's glyphs, through those tables where it can.
	class FGlyphBlend;
	// The glyphs of one line of one text pass where they land, and their coverage put together in
	// one mask of the line's box. Kept between frames for the same shaped line at the same place
	// (the entry holds the line, so no other takes its address), as labels mostly stay put.
	struct FPlacedGlyph
	{
		const FGlyphBitmap* Bitmap = nullptr;
		int32 X = 0;
		int32 Y = 0;
	};
	struct FLineMask
	{
		TSharedPtr<const FShapedGlyphSequence> Shaped;
		uint64 Key = 0;
		float OriginX = 0.f;
		float BaselineY = 0.f;
		float PixelSize = 0.f;
		int32 PassOutline = 0;
		int32 X0 = 0;
		int32 Y0 = 0;
		int32 Width = 0;
		int32 Height = 0;
		// Two glyphs ink one pixel: each is blended over the other in turn, never as one mask.
		bool bOverlap = false;
		// Its box lay outside the clip it was first drawn in (a band of rows another thread
		// draws): only the box is known, the coverage is made once a clip meets it.
		bool bBoxOnly = false;
		uint64 LastUsed = 0;
		TArray<uint8> Coverage;
		// Per row, the first column with ink and the one past the last (none: first >= end).
		TArray<int32> Ink;
		SIZE_T GetAllocatedBytes() const { return (SIZE_T)Coverage.Max() + (SIZE_T)Ink.Max() * sizeof(int32); }
		// A line over pixels of more than one colour (a label over a picture) blends every one of its
		// pixels on its own. Once what lies under it held still from one draw to the next, the
		// pixels of its ink spans are kept as they were under it and as it left them: while they are
		// found again under it, in the same colour and clip, its pixels are copied back.
		bool bOverBusy = false;
		uint64 UnderHash = 0;
		uint32 ResultColor[4] = {};
		int32 ResultClip[4] = {};
		// The pixels kept, as runs of inked ones in ResultClip (row, first column, end column): the
		// wide gaps between them are left as they are by the blend and need no keeping.
		bool bInkedRuns = false;
		TArray<int32> InkedRuns;
		TArray<FColor> Under;
		// Or, where every pixel under its ink was one colour (a label on a panel), that colour alone.
		bool bUnderFlat = false;
		uint32 UnderWord = 0;
		TArray<FColor> Over;
		SIZE_T GetResultBytes() const { return ((SIZE_T)Under.Max() + (SIZE_T)Over.Max()) * sizeof(FColor) + (SIZE_T)InkedRuns.Max() * sizeof(int32); }
	};
	TArray<FLineMask> LineMasks;
	// The mask found or made last, whose next is tried first.
	int32 LastLineMask = -1;
	// Open addressing over LineMasks by key: -1 is an empty slot.
	TArray<int32> LineMaskSlots;
	SIZE_T LineMaskBytes = 0;
	// A line not kept (all the room is taken) is made here for the draw at hand.
	FLineMask ScratchLine;
	TArray<FPlacedGlyph> LineGlyphs;
	// Enough for every label of a few busy screens.
	static constexpr SIZE_T LineMaskMaxBytes = 2 * 1024 * 1024;
	// Lines of nothing but spaces hold no coverage, but each holds its shaped line.
	static constexpr int32 LineMaskMaxLines = 4096;
	// A line bigger than this (a huge heading) is blended glyph by glyph rather than put together.
	static constexpr int64 LineMaskMaxPixels = 256 * 1024;
	// What the kept lines' pixels under and over them hold, and at most: the labels of a screen over
	// a picture.
	SIZE_T LineResultBytes = 0;
	static constexpr SIZE_T LineResultMaxBytes = 4 * 1024 * 1024;
	FLineMask& FindLineMask(FSlateFontCache& Fonts, const TSharedPtr<const FShapedGlyphSequence>& Shaped, float OriginX, float BaselineY, float PixelSize,
							int32 PassOutline, const FClip& Clip);
	void MakeLineMask(FSlateFontCache& Fonts, FLineMask& Line, const FClip& Clip);
	static bool LineMeetsClip(const FLineMask& Line, const FClip& Clip)
	{
		return Line.Width > 0 && Line.Height > 0 && Line.X0 < Clip.X1 && Line.X0 + Line.Width > Clip.X0 && Line.Y0 < Clip.Y1 && Line.Y0 + Line.Height > Clip.Y0;
	}
	void IndexLineMasks();
	// The lines' coverage and the room their list takes.
	SIZE_T GetLineMaskBytes() const { return LineMaskBytes + (SIZE_T)LineMasks.Max() * sizeof(FLineMask) + (SIZE_T)LineMaskSlots.Max() * sizeof(int32); }
	// Lets go of the kept lines not drawn by the draw under way.
	void DropUnusedLineMasks();
	// The shaped lines of the text drawn lately, found again by their characters, font and size
	// without queueing on the font cache's lock: a screen's labels are the same from frame to frame.
	// The text is kept in ShapedLineText; an entry holds its line, which stays as it was made.
	struct FShapedLine
	{
		uint64 Key = 0;
		int32 Chain = INDEX_NONE;
		float PixelSize = 0.f;
		int32 LetterSpacing = 0;
		int32 TextAt = 0;
		int32 TextLen = 0;
		uint64 LastUsed = 0;
		TSharedPtr<const FShapedGlyphSequence> Shaped;
	};
	TArray<FShapedLine> ShapedLines;
	// Open addressing over ShapedLines by key: -1 is an empty slot.
	TArray<int32> ShapedLineSlots;
	TArray<TCHAR> ShapedLineText;
	int32 LastShapedLine = -1;
	// A line not kept (all the room is taken) is held here for the draw at hand.
	TSharedPtr<const FShapedGlyphSequence> ScratchShaped;
	// Room for the labels of several screens; a band keeps an eighth, as it does of its masks.
	static constexpr int32 ShapedLineMax = 4096;
	static constexpr int32 ShapedLineMaxText = 128 * 1024;
	const TSharedPtr<const FShapedGlyphSequence>& FindShapedLine(FSlateFontCache& Fonts, int32 Chain, float PixelSize, int32 LetterSpacing, const TCHAR* Text,
																 int32 Len);
	void IndexShapedLines();
	SIZE_T GetShapedLineBytes() const;
	// The metrics of the font and size drawn last: text mostly comes in one or two.
	int32 MetricsChain = INDEX_NONE;
	float MetricsPixelSize = 0.f;
	float MetricsAscent = 0.f;
	float MetricsDescent = 0.f;
	float MetricsLineHeight = 0.f;
	// One shaped line of one pass blitted upright on whole pixels.
	void DrawLineMask(FSlateFontCache& Fonts, const TSharedPtr<const FShapedGlyphSequence>& Shaped, float OriginX, float BaselineY, float PixelSize,
					  int32 PassOutline, const FClip& Clip, FGlyphBlend& Blend, const SlateRaster::FPremul& Color);
	void DrawLines(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip);
	void DrawGradient(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip);
	// With Tint, the premultiplied colour of a translucent box over exactly the blur's pixels drawn
	// next: each row of the blur takes it as it is made, while in the nearest cache, where the blur
	// is made full size from what it keeps. True where the tint was drawn so.
	bool DrawBlur(const FSlateDrawElement& Element, const FClip& Clip, const uint32* Tint = nullptr);
	// How much of a blur shows over what lies beneath it, in 256ths.
	static uint32 BlurWeight(const FSlateDrawElement& Element);
	// Where a blur element blurs, and the cache key of what it would make there.
	struct FBlurPlace
	{
		int32 X0 = 0;
		int32 Y0 = 0;
		int32 X1 = 0;
		int32 Y1 = 0;
		float Sigma = 0.f;
		uint64 Key = 0;
		bool bCoversRect = false;
	};
	bool BlurPlace(const FSlateDrawElement& Element, const FClip& Clip, FBlurPlace& Out) const;
	// Whether Element is a translucent box of one colour the solid fill would blend over exactly
	// the pixels Place covers, row by row, and its colour.
	bool IsTintOver(const FSlateDrawElement& Element, const FClip& Clip, const FBlurPlace& Place, uint32 OutColor[4]) const;
	// The place in the draw order of such a tint drawn right after the blur at Position, which no
	// copy of the frame kept between them needs without it, and its colour; INDEX_NONE where there
	// is none.
	int32 FindTintAfterBlur(const TArray<FSlateDrawElement>& Elements, int32 Position, uint64 MinKey, uint64 MaxKey, const FClip& FullFrame, int32 KeepAt,
							uint32 OutColor[4]) const;
	// Draws the blur at Position, with such a tint folded in where there is one. True where the tint
	// was drawn so: the hash of what lies beneath has then taken in the blur and the tint, and
	// Position stands at the tint's place.
	bool DrawBlurAndTint(const TArray<FSlateDrawElement>& Elements, const FSlateDrawElement& Element, const FClip& Clip, int32& Position, uint64 MinKey,
						 uint64 MaxKey, const FClip& FullFrame, int32 KeepAt);
	// Pixels [X0, X1) x [Y0, Y1) an element can touch. False when unknown.
	bool PixelBounds(const FSlateDrawElement& Element, const FClip& Clip, int32 Out[4]) const;
	// Drawn before a blur taken from the cache and wholly inside it: the blur's copy hides it.
	bool IsHiddenByKeptBlur(const FSlateDrawElement& Element, const FClip& Clip, int32 Position) const;
	// Whether the frame's RW x RH pixels from (X0, Y0) are all one colour, and which.
	bool IsOneColour(int32 X0, int32 Y0, int32 RW, int32 RH, FColor& OutColor) const;
	// Blurs columns [X0, X0 + RW) of rows [Y0, Y0 + RH) of the frame into Out, rows OutStride
	// pixels apart (Out may be those very pixels: they are all read before any is written).
	// bReduced: the blur shows for one frame only and may be coarser.
	// Below 256, Opacity (in 256ths) blends the blur over what Out holds instead of replacing it;
	// only a coarse one (bReduced) of at least 8 x 8 pixels and strength 2 may be blended so.
	// With OutSamples, a blur made at half resolution is left there as its samples (four 16-bit
	// linear channels each), not made full size into Out; a coarse one leaves its encoded samples
	// there besides.
	void MakeBlur(int32 X0, int32 Y0, int32 RW, int32 RH, float Sigma, bool bReduced, FColor* Out, int64 OutStride, uint32 Opacity = 256,
				  TArray<uint16>* OutSamples = nullptr);
	static bool CanBlendCoarse(int32 RW, int32 RH, float Sigma) { return Sigma >= 2.f && RW >= 8 && RH >= 8; }
	// Each byte of Sharp moved Weight / 256 of the way to Blurred's, into Out (which may be Sharp).
	static void BlendTowards(const FColor* Sharp, const FColor* Blurred, FColor* Out, int32 Count, uint32 Weight);
	// The same at a quarter of the resolution on each axis, for a blur seen for a frame (or, with
	// OutEncoded, for the frames of a fade, which blend the encoded samples left there).
	void MakeQuarterBlur(int32 X0, int32 Y0, int32 RW, int32 RH, float Sigma, FColor* Out, int64 OutStride, uint32 Opacity, TArray<uint16>* OutEncoded = nullptr);
	// A quarter-resolution blur's encoded samples made full size over RW x RH pixels of Out,
	// blended by Opacity (256ths) below 256.
	void BlendQuarterBlur(const uint16* Encoded, int32 RW, int32 RH, FColor* Out, int64 OutStride, uint32 Opacity);
	// Everything about an element that decides the pixels it draws.
	uint64 HashElement(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip) const;

	bool PassesStencil(const FClip& Clip, float X, float Y) const
	{
		for (int32 I = 0; I < Clip.NumStencils; ++I)
		{
			if (!StencilQuads[Clip.FirstStencil + I].Contains(X, Y))
			{
				return false;
			}
		}
		return true;
	}

	template <typename TShader>
	void RasterQuad(const FSlateRenderTransform& Transform, float Width, float Height, const FClip& Clip, bool bAntialias, TShader& Shader);

	FColor* Pixels = nullptr;
	int32 FrameWidth = 0;
	int32 FrameHeight = 0;
	const SlateColorTables::FTables& Tables;

	TArray<uint64> SortKeys;
	TArray<FClip> Clips;
	TArray<FStencilQuad> StencilQuads;
	// Per column and per row of an upright textured box: the two texel offsets bilinear sampling
	// reads and the weight of the second, 0..256.
	TArray<int32> ColumnTexels;
	TArray<int32> RowTexels;
	TArray<uint16> RowLerp;
	// A blurred backdrop kept while what is under it stays the same.
	struct FBlurEntry
	{
		uint64 Key = 0;
		int32 X0 = 0;
		int32 Y0 = 0;
		int32 Width = 0;
		int32 Height = 0;
		bool bUsed = false;
		// The DrawSerial of the last draw that showed it.
		uint64 LastUsed = 0;
		float Sigma = 0.f;
		// Made coarse while its strength was changing: never taken as it is for a still frame.
		bool bReduced = false;
		TArray<FColor> Pixels;
		// Or, for one made at half resolution, its samples: a quarter of the pixels, made full
		// size row by row as they are shown.
		TArray<uint16> Samples;
		// Or, over pixels of one colour, that colour: the blur of it is itself.
		bool bFlat = false;
		FColor Flat;
		// A coarse one made while it fades: its quarter-resolution samples, encoded, which the rest
		// of the fade blends while the opacity moves; made again in full once it holds still.
		TArray<uint16> CoarseSamples;
		uint32 Weight = 256;
		// Kept for its fade by FlushCaches though the pixels under it changed: what it shows is
		// not of the pixels beneath now.
		bool bBeneathMoved = false;
		// While a blur kept as samples fades, the samples encoded: each frame of the fade makes its
		// rows from these with no lookup per pixel. Let go once it shows whole.
		TArray<FColor> FadeSamples;
	};
	TArray<FBlurEntry> BlurCache;
	uint64 DrawSerial = 0;
	// Blurs made anew and blurs taken from BlurCache by the draw under way.
	int32 BlursMadeThisDraw = 0;
	// Of those, the ones over a single colour, made without scratch.
	int32 BlursFilledThisDraw = 0;
	int32 BlursKeptThisDraw = 0;
	uint32 ReducedBlursMade = 0;
	uint32 BlursMade = 0;
	// The kept backdrop the last blur drawn was copied from whole, or 0.
	uint64 ShownBlurKey = 0;
	bool bLastBlurFading = false;
	const FBlurEntry* FindShownBlur(const FSlatePixelRect& Area) const;
	// Row Y of a kept backdrop, full size.
	void KeptBlurRow(const FBlurEntry& Entry, int32 Y, FColor* Out) const;
	// Row Y of a fading backdrop kept as samples, full size, from its encoded samples (made here
	// when missing): at most a step or two from KeptBlurRow's.
	void EncodeFadeSamples(FBlurEntry& Entry) const;
	static void FadeBlurRow(const FBlurEntry& Entry, int32 Y, FColor* Out);
	bool bCoarseWhileMoving = false;
	TArray<FMagnifiedEntry> MagnifiedCache;
	struct FKeptBlur
	{
		int32 Position = 0;
		int32 PreviousBlur = -1;
		int32 X0 = 0;
		int32 Y0 = 0;
		int32 X1 = 0;
		int32 Y1 = 0;
	};
	TArray<FKeptBlur> KeptBlurs;
	// Per element in drawing order, when some element blurs.
	TArray<uint64> ElementHashes;
	// Of everything drawn so far this frame, and of what the frame held before.
	uint64 BeneathHash = 0;
	// Scratch of the blur being made, four 16-bit linear channels a sample: the image blurred in
	// place, and the rows and strips its passes go through, a few for each band at work.
	TArray<uint16> BlurA;
	TArray<uint16> BlurB;

	void DrawRange(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& InRegion, uint64 MinKey, uint64 MaxKey, bool bCleared);
	// One element that draws only where it lies (any but a blur).
	void DrawElement(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip);
	// How many bands of rows Region is drawn in.
	int32 CountElementBands(const FSlatePixelRect& Region) const;
	// The element list drawn in Bands bands of rows of Region at once: the elements between two
	// blurs (and on either side of the kept copy at KeepAt) by every band, each on its own thread,
	// and each blur, which reads the pixels of every band, by this one once all bands are there.
	void DrawBanded(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& Region, int32 Bands, int32 StartPosition,
					int32 KeepAt, uint32 ReducedAtStart, uint64 MinKey, uint64 MaxKey, bool bCovers, bool bAnyBlur);
	// As a band's own rasterizer: the start of a frame drawn within rows Band of the frame's
	// pixels, in the draw order SortKeys (covers looked for from StartPosition on when bCovers).
	void BeginBand(const FSlateWindowElementList& ElementList, FColor* InPixels, int32 Width, int32 Height, const FSlatePixelRect& Band, const FSlatePixelRect& Whole,
				   int32 Bands, const TArray<uint64>& InSortKeys, int32 StartPosition, int32 KeepAt, bool bCovers);
	// The elements at Positions of the draw order, within the band.
	void DrawBandElements(const FSlateWindowElementList& ElementList, const int32* Positions, int32 Count, int32 KeepAt);
	// The end of a whole frame: kept pictures and lines it did not draw let go.
	void EndBand(bool bDropUnused);
	int32 ElementBandLimit = 0;
	bool bBandBegun = false;
	// Each band's rasterizer, with its own scratch and kept lines and pictures (of its rows only):
	// bands never share what they write.
	TArray<TSharedPtr<FSlateRasterizer>> BandRasterizers;
	// The draw order positions the bands draw between two meeting points.
	TArray<int32> BandPositions;
	FClip BandFrame;
	uint64 HashPlace(const FSlatePixelRect& Region) const;
	// The blur scratch at Count samples' lanes, and PassCount lanes for its passes.
	void SizeBlurScratch(int32 Count, int64 PassCount);
	void ReleasePrefix();
	// The pixels of a cleared region after the first Count elements of the last such draw, and the
	// hashes of all that draw's elements, which the next one is compared with.
	struct FKeptPrefix
	{
		uint64 PlaceKey = 0;
		int32 Count = 0;
		FSlatePixelRect Region;
		TArray<uint64> Hashes;
		TArray<FColor> Pixels;
	};
	FKeptPrefix Prefix;
	int32 ReusedLastDraw = 0;
	// The most held since the heap was last handed back: a screen with many labels and a blur
	// going leaves its memory free in the heap, where the layer or level picture made next does
	// not fit it, so the heap's free pages are given back once that much was let go: at once
	// when everything goes, otherwise by the frame loop between frames.
	SIZE_T HeldHighBytes = 0;
	static constexpr SIZE_T HeapTrimBytes = 4 * 1024 * 1024;
	void TrimHeapAfterRelease(bool bAtOnce);
	// Each band's own scratch rows: samples of a span and of a row between two texture rows, and
	// the runs a row of a box is drawn in (three words each, at most one a pixel).
	TArray<uint16> BandSpans[MaxRowBands];
	// A row of a coarse blur on its way to being blended over the frame, per band.
	TArray<FColor> BandRows[MaxRowBands];
	TArray<uint16> BandLerps[MaxRowBands];
	TArray<uint32> BandWords[MaxRowBands];
};
