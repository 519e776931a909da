#include "Input/HittestGrid.h"

#include "Widgets/SWidget.h"

void FHittestGrid::AddWidget(const SWidget* Widget, const FGeometry& Geometry, const FSlateRect& CullingRect, bool bHitTestable, bool bFocusable)
{
	FEntry& Entry = Entries.AddDefaulted_GetRef();
	Entry.Widget = TSharedPtr<SWidget>(const_cast<SWidget*>(Widget)->weak_from_this().lock());
	Entry.WidgetPtr = Widget;
	Entry.Geometry = Geometry;
	Entry.CullingRect = CullingRect;
	Entry.bHitTestable = bHitTestable;
	Entry.bFocusable = bFocusable;
}

TSharedPtr<SWidget> FHittestGrid::FindWidgetAt(const FVector2D& AbsolutePosition) const
{
	for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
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
	for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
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

TSharedPtr<SWidget> FHittestGrid::FindInDirection(const SWidget* StartWidget, const FSlateRect& StartRect, const FSlateRect& BoundaryRect, EUINavigation Direction,
												  const SWidget* BoundaryWidget) const
{
	// Edges closer than this count as touching, so that rounding does not hide a neighbour.
	constexpr float Tolerance = 0.5f;
	const bool bVertical = Direction == EUINavigation::Up || Direction == EUINavigation::Down;

	const FEntry* Best = nullptr;
	bool bBestOverlaps = false;
	float BestScore = 0.f;
	float BestCentreDistance = 0.f;
	for (const FEntry& Entry : Entries)
	{
		if (!IsCandidate(Entry, StartWidget, BoundaryWidget))
		{
			continue;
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
			case EUINavigation::Left:
				Gap = StartRect.Left - Rect.Right;
				break;
			default:
				return TSharedPtr<SWidget>();
		}
		if (Gap < -Tolerance)
		{
			continue;
		}
		Gap = FMath::Max(Gap, 0.f);
		const float Overlap = bVertical ? FMath::Min(Rect.Right, StartRect.Right) - FMath::Max(Rect.Left, StartRect.Left)
										: FMath::Min(Rect.Bottom, StartRect.Bottom) - FMath::Max(Rect.Top, StartRect.Top);
		const bool bOverlaps = Overlap > 0.f;
		// Off the start's band, the distance across counts double: a widget straight ahead wins over
		// a nearer one off to the side.
		const float Score = bOverlaps ? Gap : Gap + 2.f * (-Overlap);
		const FVector2D CentreDelta = Rect.GetCenter() - StartRect.GetCenter();
		const float CentreDistance = bVertical ? FMath::Abs(CentreDelta.X) : FMath::Abs(CentreDelta.Y);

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
		else if (Score <= BestScore + Tolerance && CentreDistance < BestCentreDistance)
		{
			bBetter = true;
		}
		if (bBetter)
		{
			Best = &Entry;
			bBestOverlaps = bOverlaps;
			BestScore = Score;
			BestCentreDistance = CentreDistance;
		}
	}
	return Best ? Best->Widget.Pin() : TSharedPtr<SWidget>();
}

TSharedPtr<SWidget> FHittestGrid::FindInOrder(const SWidget* StartWidget, bool bForward, bool bWrap, const SWidget* BoundaryWidget) const
{
	int32 StartIndex = INDEX_NONE;
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		if (Entries[Index].WidgetPtr == StartWidget)
		{
			StartIndex = Index;
			break;
		}
	}
	const int32 Count = Entries.Num();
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
