#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Rendering/DrawElements.h"

// Whole pixels: columns [X0, X1), rows [Y0, Y1).
struct FSlatePixelRect
{
	int32 X0 = 0;
	int32 Y0 = 0;
	int32 X1 = 0;
	int32 Y1 = 0;

	FSlatePixelRect() = default;
	FSlatePixelRect(int32 InX0, int32 InY0, int32 InX1, int32 InY1)
		: X0(InX0), Y0(InY0), X1(InX1), Y1(InY1)
	{
	}

	bool IsEmpty() const { return X1 <= X0 || Y1 <= Y0; }
	int64 GetArea() const { return IsEmpty() ? 0 : (int64)(X1 - X0) * (Y1 - Y0); }
	bool Intersects(const FSlatePixelRect& O) const { return X0 < O.X1 && O.X0 < X1 && Y0 < O.Y1 && O.Y0 < Y1; }
	bool Contains(const FSlatePixelRect& O) const { return O.X0 >= X0 && O.Y0 >= Y0 && O.X1 <= X1 && O.Y1 <= Y1; }
	FSlatePixelRect Union(const FSlatePixelRect& O) const;
	FSlatePixelRect Intersection(const FSlatePixelRect& O) const;
	bool operator==(const FSlatePixelRect& O) const { return X0 == O.X0 && Y0 == O.Y0 && X1 == O.X1 && Y1 == O.Y1; }
};

// The blur drawn last (the backdrop of the front-most dialog, say) as the frame about to be drawn
// has it. While nothing beneath it changed, its blurred pixels are the ones drawn before, so a
// change above it (a button fading on the dialog) needs only its own rectangle drawn again: the
// pixels beneath come from a copy of the blurred area taken the last time it was drawn whole.
struct FSlateTopBlur
{
	bool bPresent = false;
	// Everything the blur reads and writes.
	FSlatePixelRect Area;
	// Elements drawn up to and including the blur, in draw order (FSlateDamageTracker::GetSortKey).
	uint64 SortKey = 0;
	// Something beneath it in its area changed (or the blur itself did): a copy taken earlier no
	// longer holds, and every rectangle that touches the area takes all of it in.
	bool bBeneathChanged = true;
};

// What changed on screen between the frame last drawn and the one about to be: every element that
// is new, gone or different marks the pixels it covered and covers now, clipped as it is drawn.
// Drawing only those rectangles over the old frame gives the same pixels as drawing everything.
//
// Elements are matched in the order they were made, so a widget that appears or goes away in the
// middle of the tree marks only itself. A blur reads everything beneath its area, so a change
// anywhere under it marks the whole area. Textures are compared by their pixels' revision, so a
// texture given new pixels marks where it is drawn.
class FSlateDamageTracker
{
public:
	// The rectangles (few, disjoint or not) that must be drawn again to turn the frame last drawn
	// into Current on a frame of the given size. Everything when nothing was drawn yet, the size
	// changed or Invalidate was called. Empty when nothing changed.
	void FindDamage(const FSlateWindowElementList& Current, int32 FrameWidth, int32 FrameHeight, TArray<FSlatePixelRect>& OutRects);
	// Current is what the frame shows now.
	void MarkDrawn(const FSlateWindowElementList& Current, int32 FrameWidth, int32 FrameHeight);
	// The next frame is drawn whole.
	void Invalidate() { bHasDrawn = false; }
	// The front-most blur of the list last handed to FindDamage.
	const FSlateTopBlur& GetTopBlur() const { return TopBlur; }

	// The order elements are drawn in: by layer, then in the order they were made (as the
	// rasterizer sorts them).
	static uint64 GetSortKey(int32 Layer, int32 Index) { return ((uint64)((uint32)Layer ^ 0x80000000u) << 32) | (uint32)Index; }

	// At most this many rectangles are handed out; more are merged where that grows them least.
	static constexpr int32 MaxRects = 8;

private:
	bool SameElement(const FSlateWindowElementList& CurrentList, int32 CurrentIndex, int32 DrawnIndex) const;
	FSlatePixelRect GetElementBounds(const FSlateWindowElementList& List, const FSlateDrawElement& Element) const;
	void AddElementBounds(const FSlateWindowElementList& List, const FSlateDrawElement& Element, TArray<FSlatePixelRect>& OutRects) const;
	static void AddRect(const FSlatePixelRect& Rect, TArray<FSlatePixelRect>& OutRects);
	// Every rectangle touching a blur's area takes all of it in, but for the element SkipIndex.
	void SpreadOverBlurs(const FSlateWindowElementList& List, int32 SkipIndex, TArray<FSlatePixelRect>& OutRects) const;
	// A changed element of the new list (bDrawn false) or the old one, and the pixels it covers.
	void NoteChange(bool bDrawn, int32 Index);

	struct FChange
	{
		FSlatePixelRect Bounds;
		uint64 SortKey = 0;
		bool bDrawn = false;
	};
	TArray<FChange> Changes;
	FSlateTopBlur TopBlur;
	int32 CurrentTopBlurIndex = INDEX_NONE;
	int32 DrawnTopBlurIndex = INDEX_NONE;
	// The list FindDamage is looking at.
	const FSlateWindowElementList* Finding = nullptr;

	FSlateWindowElementList Drawn;
	TArray<uint32> DrawnTextureRevisions;
	int32 DrawnWidth = 0;
	int32 DrawnHeight = 0;
	bool bHasDrawn = false;
};
