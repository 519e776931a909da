#include "Input/HittestGrid.h"

#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Widgets/SWidget.h"

void FHittestGrid::Clear()
{
	// Past the end of the paint before lies what older paints left: references nobody reads, and
	// which the next paint must not take for its own.
	Entries.SetNum(NumEntries, false);
	++PaintSerial;
	NumEntries = 0;
}

FHittestGrid::FEntry& FHittestGrid::NextEntry()
{
	if (NumEntries == Entries.Num())
	{
		Entries.AddDefaulted();
	}
	return Entries[NumEntries++];
}

void FHittestGrid::AddWidget(const SWidget* Widget, const FGeometry& Geometry, const FSlateRect& CullingRect, bool bHitTestable, bool bFocusable)
{
	// Locking the widget's own weak reference costs several atomic count changes per widget and
	// frame. Most frames paint the same widgets in the same order, so the entry is written over the
	// one the paint before left at this place, whose reference is kept when it still refers to a
	// live widget at this address: two live widgets cannot share one, so it is this widget.
	FEntry& Entry = NextEntry();
	if (Entry.WidgetPtr != Widget || !Entry.Widget.IsValid())
	{
		Entry.Widget = TSharedPtr<SWidget>(const_cast<SWidget*>(Widget)->weak_from_this().lock());
	}
	Entry.WidgetPtr = Widget;
	Entry.Geometry = Geometry;
	Entry.CullingRect = CullingRect;
	Entry.bHitTestable = bHitTestable;
	Entry.bFocusable = bFocusable;
}

void FHittestGrid::CopyEntries(int32 Start, TArray<FEntry>& OutEntries, FPlacement& OutPlacement) const
{
	OutEntries.Reset();
	OutEntries.Append(Entries.GetData() + Start, NumEntries - Start);
	OutPlacement.Grid = this;
	OutPlacement.PaintSerial = PaintSerial;
	OutPlacement.Index = Start;
}

void FHittestGrid::AppendEntries(const TArray<FEntry>& Kept, FPlacement& Placement, bool bMayStayInPlace)
{
	// Kept entries going where the paint before put them find themselves there: nothing else was
	// written there since (entries are written in order, and only dropped by a check, which does
	// not leave them in place).
	const bool bInPlace = bMayStayInPlace && Placement.Grid == this && Placement.PaintSerial + 1 == PaintSerial && Placement.Index == NumEntries &&
						  NumEntries + Kept.Num() <= Entries.Num();
	Placement.Grid = bMayStayInPlace ? this : nullptr;
	Placement.PaintSerial = PaintSerial;
	Placement.Index = NumEntries;
	if (bInPlace)
	{
		NumEntries += Kept.Num();
		return;
	}
	for (const FEntry& KeptEntry : Kept)
	{
		// The caller found every kept widget alive; one alive now was alive when the paint before
		// left its entry here, so an entry there for the same address is for the same widget.
		FEntry& Entry = NextEntry();
		if (Entry.WidgetPtr != KeptEntry.WidgetPtr)
		{
			Entry.Widget = KeptEntry.Widget;
		}
		Entry.WidgetPtr = KeptEntry.WidgetPtr;
		Entry.Geometry = KeptEntry.Geometry;
		Entry.CullingRect = KeptEntry.CullingRect;
		Entry.bHitTestable = KeptEntry.bHitTestable;
		Entry.bFocusable = KeptEntry.bFocusable;
	}
}

bool FHittestGrid::IsSameEntry(const FEntry& A, const FEntry& B)
{
	return A.WidgetPtr == B.WidgetPtr && A.Geometry == B.Geometry && A.CullingRect == B.CullingRect && A.bHitTestable == B.bHitTestable &&
		   A.bFocusable == B.bFocusable;
}

TSharedPtr<SWidget> FHittestGrid::FindWidgetAt(const FVector2D& AbsolutePosition) const
{
	for (int32 Index = NumEntries - 1; Index >= 0; --Index)
	{
		const FEntry& Entry = Entries[Index];
		if (Entry.bHitTestable && Entry.CullingRect.ContainsPoint(AbsolutePosition) && Entry.Geometry.IsUnderLocation(AbsolutePosition))
		{
			if (TSharedPtr<SWidget> Widget = Entry.Widget.Pin())
			{
				return Widget;
			}
		}
	}
	return TSharedPtr<SWidget>();
}

const FHittestGrid::FEntry* FHittestGrid::FindEntry(const SWidget* Widget) const
{
	for (int32 Index = NumEntries - 1; Index >= 0; --Index)
	{
		if (Entries[Index].WidgetPtr == Widget)
		{
			return &Entries[Index];
		}
	}
	return nullptr;
}

bool FHittestGrid::IsCandidate(const FEntry& Entry, const SWidget* StartWidget, const SWidget* BoundaryWidget) const
{
	if (!Entry.bFocusable || !Entry.bHitTestable || Entry.WidgetPtr == StartWidget || !Entry.Widget.IsValid())
	{
		return false;
	}
	if (BoundaryWidget && !Entry.WidgetPtr->IsDescendantOf(BoundaryWidget))
	{
		return false;
	}
	return !Entry.CullingRect.IntersectionWith(Entry.Geometry.GetRenderBoundingRect()).IsEmpty();
}

TSharedPtr<SWidget> FHittestGrid::FindNextFocusableWidget(const SWidget* StartWidget, const FSlateRect& StartRect, const FSlateRect& BoundaryRect,
														  EUINavigation Direction, bool bWrap, const SWidget* BoundaryWidget) const
{
	if (Direction == EUINavigation::Next || Direction == EUINavigation::Previous)
	{
		return FindInOrder(StartWidget, Direction == EUINavigation::Next, bWrap, BoundaryWidget);
	}
	if (TSharedPtr<SWidget> Found = FindInDirection(StartWidget, StartRect, BoundaryRect, Direction, BoundaryWidget))
	{
		return Found;
	}
	if (!bWrap)
	{
		return TSharedPtr<SWidget>();
	}
	// Start again from just outside the far edge of the boundary, keeping the other axis.
	FSlateRect WrappedStart = StartRect;
	switch (Direction)
	{
		case EUINavigation::Down:
			WrappedStart.Top = BoundaryRect.Top - 1.f;
			WrappedStart.Bottom = BoundaryRect.Top - 1.f;
			break;
		case EUINavigation::Up:
			WrappedStart.Top = BoundaryRect.Bottom + 1.f;
			WrappedStart.Bottom = BoundaryRect.Bottom + 1.f;
			break;
		case EUINavigation::Right:
			WrappedStart.Left = BoundaryRect.Left - 1.f;
			WrappedStart.Right = BoundaryRect.Left - 1.f;
			break;
		case EUINavigation::Left:
			WrappedStart.Left = BoundaryRect.Right + 1.f;
			WrappedStart.Right = BoundaryRect.Right + 1.f;
			break;
		default:
			break;
	}
	const FSlateRect Widened = BoundaryRect.Expand(2.f);
	return FindInDirection(nullptr, WrappedStart, Widened, Direction, BoundaryWidget);
}

namespace
{
	// How many of the controls a search can reach, and the start, lie under each of their ancestors.
	using FCandidateCounts = TMap<const SWidget*, int32>;

	void CountUnderAncestors(const SWidget* Widget, FCandidateCounts& Counts)
	{
		for (const SWidget* Ancestor = Widget ? Widget->GetParentWidgetPtr() : nullptr; Ancestor; Ancestor = Ancestor->GetParentWidgetPtr())
		{
			++Counts.FindOrAdd(Ancestor);
		}
	}

	// A control that sits alone in a row of the layout (a text box at the end of a labelled row)
	// stands for the whole row when moving across rows: the row is what the player sees in line.
	// The row is the largest painted ancestor holding no other control of the search.
	FSlateRect RowOf(const SWidget* Widget, const FSlateRect& OwnRect, const FCandidateCounts& Counts, const SWidget* BoundaryWidget)
	{
		FSlateRect Row = OwnRect;
		for (const SWidget* Ancestor = Widget ? Widget->GetParentWidgetPtr() : nullptr; Ancestor && Ancestor != BoundaryWidget; Ancestor = Ancestor->GetParentWidgetPtr())
		{
			const int32* Count = Counts.Find(Ancestor);
			if (!Count || *Count > 1 || !Ancestor->WasPaintedLastFrame())
			{
				break;
			}
			Row = Ancestor->GetPaintSpaceGeometry().GetRenderBoundingRect();
		}
		return Row;
	}
}

TSharedPtr<SWidget> FHittestGrid::FindInDirection(const SWidget* StartWidget, const FSlateRect& StartRect, const FSlateRect& BoundaryRect, EUINavigation Direction,
												  const SWidget* BoundaryWidget) const
{
	// Edges closer than this count as touching, so that rounding does not hide a neighbour.
	constexpr float Tolerance = 0.5f;
	const bool bVertical = Direction == EUINavigation::Up || Direction == EUINavigation::Down;
	if (!bVertical && Direction != EUINavigation::Left && Direction != EUINavigation::Right)
	{
		return TSharedPtr<SWidget>();
	}

	struct FCandidate
	{
		const FEntry* Entry;
		FSlateRect Rect;
		float Gap;
	};
	// Every control counts for the rows, also those behind the start. A control that holds others
	// (a text box around its text, a screen that took focus itself) is counted through them.
	TSet<const SWidget*> Holders;
	for (int32 Index = 0; Index < NumEntries; ++Index)
	{
		const FEntry& Entry = Entries[Index];
		if (IsCandidate(Entry, StartWidget, BoundaryWidget))
		{
			for (const SWidget* Ancestor = Entry.WidgetPtr->GetParentWidgetPtr(); Ancestor; Ancestor = Ancestor->GetParentWidgetPtr())
			{
				Holders.Add(Ancestor);
			}
		}
	}
	FCandidateCounts Counts;
	if (!Holders.Contains(StartWidget))
	{
		CountUnderAncestors(StartWidget, Counts);
	}

	TArray<FCandidate> Candidates;
	for (int32 Index = 0; Index < NumEntries; ++Index)
	{
		const FEntry& Entry = Entries[Index];
		if (!IsCandidate(Entry, StartWidget, BoundaryWidget))
		{
			continue;
		}
		if (!Holders.Contains(Entry.WidgetPtr))
		{
			CountUnderAncestors(Entry.WidgetPtr, Counts);
		}
		const FSlateRect Rect = Entry.Geometry.GetRenderBoundingRect().IntersectionWith(Entry.CullingRect);
		if (!Rect.Intersects(BoundaryRect))
		{
			continue;
		}
		// How far the candidate lies beyond the start's leading edge; it must lie beyond it.
		float Gap = 0.f;
		switch (Direction)
		{
			case EUINavigation::Down:
				Gap = Rect.Top - StartRect.Bottom;
				break;
			case EUINavigation::Up:
				Gap = StartRect.Top - Rect.Bottom;
				break;
			case EUINavigation::Right:
				Gap = Rect.Left - StartRect.Right;
				break;
			default:
				Gap = StartRect.Left - Rect.Right;
				break;
		}
		if (Gap >= -Tolerance)
		{
			Candidates.Add({&Entry, Rect, FMath::Max(Gap, 0.f)});
		}
	}
	if (Candidates.Num() == 0)
	{
		return TSharedPtr<SWidget>();
	}

	const FSlateRect StartRow = RowOf(StartWidget, StartRect, Counts, BoundaryWidget);

	const FCandidate* Best = nullptr;
	bool bBestOverlaps = false;
	float BestScore = 0.f;
	float BestAlignment = 0.f;
	for (const FCandidate& Candidate : Candidates)
	{
		const FSlateRect Row = RowOf(Candidate.Entry->WidgetPtr, Candidate.Rect, Counts, BoundaryWidget);
		const float Overlap = bVertical ? FMath::Min(Row.Right, StartRow.Right) - FMath::Max(Row.Left, StartRow.Left)
										: FMath::Min(Row.Bottom, StartRow.Bottom) - FMath::Max(Row.Top, StartRow.Top);
		const bool bOverlaps = Overlap > 0.f;
		// Off the start's band, the distance across counts double: a widget straight ahead wins over
		// a nearer one off to the side.
		const float Score = bOverlaps ? Candidate.Gap : Candidate.Gap + 2.f * (-Overlap);
		// Among equals, the one whose leading edge lines up with the start's row comes first, as
		// the next line of a page starts under the start of the line before.
		const float Alignment = bVertical ? FMath::Abs(Candidate.Rect.Left - StartRow.Left) : FMath::Abs(Candidate.Rect.Top - StartRow.Top);

		bool bBetter = false;
		if (!Best)
		{
			bBetter = true;
		}
		else if (bOverlaps != bBestOverlaps)
		{
			bBetter = bOverlaps;
		}
		else if (Score < BestScore - Tolerance)
		{
			bBetter = true;
		}
		else if (Score <= BestScore + Tolerance && Alignment < BestAlignment)
		{
			bBetter = true;
		}
		if (bBetter)
		{
			Best = &Candidate;
			bBestOverlaps = bOverlaps;
			BestScore = Score;
			BestAlignment = Alignment;
		}
	}
	return Best ? Best->Entry->Widget.Pin() : TSharedPtr<SWidget>();
}

TSharedPtr<SWidget> FHittestGrid::FindInOrder(const SWidget* StartWidget, bool bForward, bool bWrap, const SWidget* BoundaryWidget) const
{
	int32 StartIndex = INDEX_NONE;
	for (int32 Index = 0; Index < NumEntries; ++Index)
	{
		if (Entries[Index].WidgetPtr == StartWidget)
		{
			StartIndex = Index;
			break;
		}
	}
	const int32 Count = NumEntries;
	if (Count == 0)
	{
		return TSharedPtr<SWidget>();
	}
	const int32 Step = bForward ? 1 : -1;
	int32 Index = StartIndex == INDEX_NONE ? (bForward ? 0 : Count - 1) : StartIndex + Step;
	for (int32 Visited = 0; Visited < Count; ++Visited, Index += Step)
	{
		if (Index < 0 || Index >= Count)
		{
			if (!bWrap)
			{
				break;
			}
			Index = (Index + Count) % Count;
		}
		if (IsCandidate(Entries[Index], StartWidget, BoundaryWidget))
		{
			return Entries[Index].Widget.Pin();
		}
	}
	return TSharedPtr<SWidget>();
}
