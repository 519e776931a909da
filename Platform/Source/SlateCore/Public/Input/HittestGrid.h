#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Layout/Geometry.h"
#include "Layout/SlateRect.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"

class SWidget;

// Everything painted in one frame, back to front, with where it was drawn: the pointer hits the
// front-most entry under it, and navigation searches the focusable entries. Rebuilt by every
// paint into the same storage, so a steady frame allocates nothing; an entry whose widget comes
// again at the same place in the painting order keeps its reference from the frame before.
class FHittestGrid
{
public:
	struct FEntry
	{
		TWeakPtr<SWidget> Widget;
		const SWidget* WidgetPtr = nullptr;
		FGeometry Geometry;
		// What the clipping of the ancestors leaves of the widget, in window space.
		FSlateRect CullingRect;
		bool bHitTestable = false;
		// Supports keyboard focus and is enabled, itself and through its ancestors.
		bool bFocusable = false;
	};

	// Starts a paint: the entries are written anew over those of the paint before.
	void Clear();
	void AddWidget(const SWidget* Widget, const FGeometry& Geometry, const FSlateRect& CullingRect, bool bHitTestable, bool bFocusable);

	// The front-most hit-testable widget under the window-space point.
	TSharedPtr<SWidget> FindWidgetAt(const FVector2D& AbsolutePosition) const;
	const FEntry* FindEntry(const SWidget* Widget) const;

	// The focusable widget a move in Direction from StartRect reaches inside BoundaryRect: the
	// nearest one lying beyond StartRect in that direction, preferring those that overlap it on
	// the other axis. With Wrap, a search that finds nothing starts again from the far side of
	// the boundary. Next and Previous go through the focusable widgets in painting order.
	TSharedPtr<SWidget> FindNextFocusableWidget(const SWidget* StartWidget, const FSlateRect& StartRect, const FSlateRect& BoundaryRect,
												EUINavigation Direction, bool bWrap, const SWidget* BoundaryWidget) const;

	int32 GetNumEntries() const { return NumEntries; }
	const FEntry& GetEntry(int32 Index) const { return Entries[Index]; }

	// Where a subtree's kept entries were last added: added again at the same place in the next
	// paint, they are found there and nothing is written.
	struct FPlacement
	{
		const FHittestGrid* Grid = nullptr;
		uint64 PaintSerial = 0;
		int32 Index = 0;
	};
	// For a subtree whose paint is kept and drawn again: the entries it added past Start, and those
	// entries added again as they were (every widget in them must be alive). Entries dropped again
	// by TruncateEntries must not be left in place (bMayStayInPlace false), since what comes after
	// writes over them.
	void CopyEntries(int32 Start, TArray<FEntry>& OutEntries, FPlacement& OutPlacement) const;
	void AppendEntries(const TArray<FEntry>& Kept, FPlacement& Placement, bool bMayStayInPlace);
	void TruncateEntries(int32 Num) { NumEntries = Num < NumEntries ? Num : NumEntries; }
	static bool IsSameEntry(const FEntry& A, const FEntry& B);

private:
	TSharedPtr<SWidget> FindInDirection(const SWidget* StartWidget, const FSlateRect& StartRect, const FSlateRect& BoundaryRect, EUINavigation Direction,
										const SWidget* BoundaryWidget) const;
	TSharedPtr<SWidget> FindInOrder(const SWidget* StartWidget, bool bForward, bool bWrap, const SWidget* BoundaryWidget) const;
	bool IsCandidate(const FEntry& Entry, const SWidget* StartWidget, const SWidget* BoundaryWidget) const;

	FEntry& NextEntry();

	// The first NumEntries are this paint's; past them lie those of the paint before still.
	TArray<FEntry> Entries;
	int32 NumEntries = 0;
	uint64 PaintSerial = 0;
};
