/*
 * Finds the parts of a frame that must be drawn again by comparing the new element list with the
 * list last marked as drawn. FindDamage walks both lists side by side, notes the bounds of
 * elements without a match, merges them into a few rectangles and grows those over the blurs they
 * touch. It also leaves in TopBlur where the front-most blur lies and whether what is beneath it
 * changed. MarkDrawn stores the list, texture revisions and frame size that the next comparison
 * reads, so it belongs after a frame is drawn; before its first call the whole frame counts as
 * damaged.
 */
#include "Rendering/SlateDamageTracker.h"

#include "Fonts/FontCache.h"
#include "Math/UnrealMathUtility.h"
#include "Textures/SlateTextureData.h"

#include <cmath>
#include <limits>

namespace
{
	// How far past its geometry an element may touch pixels: antialiased edges and the half-pixel
	// snap of upright boxes.
	constexpr int32 EdgeSlackPixels = 2;
	// How far an element may move in the list before it is taken for a different one.
	constexpr int32 MatchWindow = 32;

	// The indices belong to different lists, so the clips' contents are compared, not their
	// numbers. Two elements without a valid clip match.
	bool SameClip(const FSlateWindowElementList& A, int32 ClipA, const FSlateWindowElementList& B, int32 ClipB)
	{
		const bool bHasA = A.GetClippingStates().IsValidIndex(ClipA);
		const bool bHasB = B.GetClippingStates().IsValidIndex(ClipB);
		if (bHasA != bHasB)
		{
			return false;
		}
		if (!bHasA)
		{
			return true;
		}
		const FSlateClippingState& SA = A.GetClippingStates()[ClipA];
		const FSlateClippingState& SB = B.GetClippingStates()[ClipB];
		if (SA.ScissorRect != SB.ScissorRect || SA.NumStencilZones != SB.NumStencilZones)
		{
			return false;
		}
		for (int32 I = 0; I < SA.NumStencilZones; ++I)
		{
			const FSlateClippingZone& ZA = A.GetStencilZones()[SA.FirstStencilZone + I];
			const FSlateClippingZone& ZB = B.GetStencilZones()[SB.FirstStencilZone + I];
			if (ZA.TopLeft != ZB.TopLeft || ZA.TopRight != ZB.TopRight || ZA.BottomLeft != ZB.BottomLeft || ZA.BottomRight != ZB.BottomRight)
			{
				return false;
			}
		}
		return true;
	}

	// Count serves both ranges, so callers compare the two lengths first. An empty range matches
	// without reading either array.
	template <typename T>
	bool SameRange(const TArray<T>& A, int32 StartA, const TArray<T>& B, int32 StartB, int32 Count)
	{
		for (int32 I = 0; I < Count; ++I)
		{
			if (!(A[StartA + I] == B[StartB + I]))
			{
				return false;
			}
		}
		return true;
	}

	bool SameStops(const TArray<FSlateGradientStop>& A, int32 StartA, const TArray<FSlateGradientStop>& B, int32 StartB, int32 Count)
	{
		for (int32 I = 0; I < Count; ++I)
		{
			if (A[StartA + I].Position != B[StartB + I].Position || A[StartA + I].Color != B[StartB + I].Color)
			{
				return false;
			}
		}
		return true;
	}

	// An unchanged pointer does not show that a texture's content is unchanged; the revision does.
	uint32 TextureRevision(const FSlateTextureData* Texture)
	{
		return Texture ? Texture->GetRevision() : 0u;
	}

	// The pixels a clip lets through, rounded outwards.
	FSlatePixelRect ClipBounds(const FSlateWindowElementList& List, int32 ClipIndex, const FSlatePixelRect& Frame)
	{
		if (!List.GetClippingStates().IsValidIndex(ClipIndex))
		{
			return Frame;
		}
		const FSlateRect& Scissor = List.GetClippingStates()[ClipIndex].ScissorRect;
		// Answered before rounding, which would open an empty scissor from 10.2 to 10.2 into the
		// pixel column 10 to 11.
		if (Scissor.IsEmpty())
		{
			return FSlatePixelRect();
		}
		// Right and bottom are exclusive: 10.2 to 20.5 becomes 10 to 21, which covers pixels 10 to
		// 20.
		const FSlatePixelRect Rect((int32)std::floor(Scissor.Left), (int32)std::floor(Scissor.Top), (int32)std::ceil(Scissor.Right), (int32)std::ceil(Scissor.Bottom));
		return Rect.Intersection(Frame);
	}
}

FSlatePixelRect FSlatePixelRect::Union(const FSlatePixelRect& O) const
{
	// An empty rectangle's coordinates must not take part in the minimum and maximum, or they
	// would stretch the result towards a place that covers nothing.
	if (IsEmpty())
	{
		return O;
	}
	if (O.IsEmpty())
	{
		return *this;
	}
	return FSlatePixelRect(FMath::Min(X0, O.X0), FMath::Min(Y0, O.Y0), FMath::Max(X1, O.X1), FMath::Max(Y1, O.Y1));
}

FSlatePixelRect FSlatePixelRect::Intersection(const FSlatePixelRect& O) const
{
	// Rectangles that do not meet give crossed edges: 0 to 10 and 20 to 30 give 20 to 10. These
	// become the default empty rectangle.
	FSlatePixelRect R(FMath::Max(X0, O.X0), FMath::Max(Y0, O.Y0), FMath::Min(X1, O.X1), FMath::Min(Y1, O.Y1));
	return R.IsEmpty() ? FSlatePixelRect() : R;
}

// A wrong "different" costs only some drawing, but a wrong "same" leaves old pixels on screen, so
// whatever changes an element's look has to be compared here.
bool FSlateDamageTracker::SameElement(const FSlateWindowElementList& CurrentList, int32 CurrentIndex, int32 DrawnIndex) const
{
	const FSlateDrawElement& A = CurrentList.GetDrawElements()[CurrentIndex];
	const FSlateDrawElement& B = Drawn.GetDrawElements()[DrawnIndex];
	if (A.Type != B.Type || A.Layer != B.Layer || A.Effects != B.Effects || !(A.Transform == B.Transform) || A.LocalSize != B.LocalSize || A.Tint != B.Tint)
	{
		return false;
	}
	if (!SameClip(CurrentList, A.ClipIndex, Drawn, B.ClipIndex))
	{
		return false;
	}
	switch (A.Type)
	{
		case ESlateDrawElementType::Box:
			// Both lists point at the same texture object, so its present revision is held against
			// the one MarkDrawn noted, not against itself.
			return A.DrawAs == B.DrawAs && A.Tiling == B.Tiling && A.Texture == B.Texture && TextureRevision(A.Texture) == DrawnTextureRevisions[DrawnIndex] &&
				   A.Margin == B.Margin && A.ImageSize == B.ImageSize;
		case ESlateDrawElementType::Text:
			// The lengths are compared before SameRange runs, as it reads A.TextLength characters
			// from both pools.
			return A.TextLength == B.TextLength && A.FontChain == B.FontChain && A.FontPixelSize == B.FontPixelSize && A.LetterSpacing == B.LetterSpacing &&
				   A.OutlineSize == B.OutlineSize && A.OutlineColor == B.OutlineColor &&
				   SameRange(CurrentList.GetTextPool(), A.TextStart, Drawn.GetTextPool(), B.TextStart, A.TextLength);
		case ESlateDrawElementType::Lines:
			return A.DataCount == B.DataCount && A.Thickness == B.Thickness && A.bAntialias == B.bAntialias &&
				   SameRange(CurrentList.GetPointPool(), A.DataStart, Drawn.GetPointPool(), B.DataStart, A.DataCount);
		case ESlateDrawElementType::Gradient:
			return A.DataCount == B.DataCount && A.GradientOrientation == B.GradientOrientation &&
				   SameStops(CurrentList.GetGradientStopPool(), A.DataStart, Drawn.GetGradientStopPool(), B.DataStart, A.DataCount);
		case ESlateDrawElementType::Blur:
			return A.BlurStrength == B.BlurStrength;
	}
	return false;
}

void FSlateDamageTracker::AddElementBounds(const FSlateWindowElementList& List, const FSlateDrawElement& Element, TArray<FSlatePixelRect>& OutRects) const
{
	AddRect(GetElementBounds(List, Element), OutRects);
}

// Index counts in the list that bDrawn picks. The sort key is kept with the bounds so that
// FindDamage can later tell whether the change lies beneath the top blur.
void FSlateDamageTracker::NoteChange(bool bDrawn, int32 Index)
{
	const FSlateWindowElementList& List = bDrawn ? Drawn : *Finding;
	const FSlateDrawElement& Element = List.GetDrawElements()[Index];
	FChange Change;
	Change.Bounds = GetElementBounds(List, Element);
	Change.SortKey = GetSortKey(Element.Layer, Index);
	Change.bDrawn = bDrawn;
	if (!Change.Bounds.IsEmpty())
	{
		Changes.Add(Change);
	}
}

FSlatePixelRect FSlateDamageTracker::GetElementBounds(const FSlateWindowElementList& List, const FSlateDrawElement& Element) const
{
	const FSlateRenderTransform& T = Element.Transform;
	FVector2D LocalMin(0.f, 0.f);
	FVector2D LocalMax = FVector2D::Max(Element.LocalSize, FVector2D(0.f, 0.f));
	if (Element.Type == ESlateDrawElementType::Lines)
	{
		const TArray<FVector2D>& Points = List.GetPointPool();
		// Lines are bounded by their points, not by LocalSize. At least one point is expected,
		// since the first is the starting value.
		LocalMin = LocalMax = Points[Element.DataStart];
		for (int32 I = 1; I < Element.DataCount; ++I)
		{
			LocalMin = FVector2D::Min(LocalMin, Points[Element.DataStart + I]);
			LocalMax = FVector2D::Max(LocalMax, Points[Element.DataStart + I]);
		}
		// Half the thickness plus one local unit on each side: a thickness of 4 widens the bounds
		// by 3.
		const float Half = Element.Thickness * 0.5f + 1.f;
		LocalMin -= FVector2D(Half, Half);
		LocalMax += FVector2D(Half, Half);
	}
	else if (Element.Type == ESlateDrawElementType::Text)
	{
		// Glyphs are not bound by the geometry they were given: the lines' real extent, with room
		// for overhanging glyphs and the outline.
		const float Scale = FMath::Max(T.GetUniformScale(), 1e-6f);
		// Text is shaped at its size on screen and the result divided by Scale, because the
		// corners still go through the transform below. At size 12 and scale 2 it is shaped at 24,
		// and a width of 100 pixels becomes 50 local units.
		const float PixelSize = Element.FontPixelSize * Scale;
		FSlateFontCache& Fonts = FSlateFontCache::Get();
		const float LineHeight = (float)FMath::CeilToInt(Fonts.GetLineMetrics(Element.FontChain, PixelSize).LineHeight);
		const TCHAR* Text = List.GetTextPool().GetData() + Element.TextStart;
		float Width = 0.f;
		int32 NumLines = 0;
		int32 Start = 0;
		// Runs one step past the last character to close the final line, which has no line break:
		// "ab\ncd" gives 0 to 2 and 3 to 5. Empty text counts as one line.
		for (int32 I = 0; I <= Element.TextLength; ++I)
		{
			if (I == Element.TextLength || Text[I] == TEXT('\n'))
			{
				if (const TSharedPtr<const FShapedGlyphSequence> Shaped = Fonts.ShapeText(Element.FontChain, PixelSize, Element.LetterSpacing, Text + Start, I - Start))
				{
					Width = FMath::Max(Width, Shaped->Width);
				}
				++NumLines;
				Start = I + 1;
			}
		}
		const float Pad = Element.FontPixelSize + (float)Element.OutlineSize;
		LocalMin = FVector2D(-Pad, -Pad);
		LocalMax = FVector2D::Max(LocalMax, FVector2D(Width / Scale, (float)NumLines * LineHeight / Scale)) + FVector2D(Pad, Pad);
	}
	// Under rotation any corner can be the outermost, so all four are transformed.
	const FVector2D Corners[4] = {T.TransformPoint(LocalMin), T.TransformPoint(FVector2D(LocalMax.X, LocalMin.Y)), T.TransformPoint(FVector2D(LocalMin.X, LocalMax.Y)),
								  T.TransformPoint(LocalMax)};
	FVector2D Min = Corners[0];
	FVector2D Max = Corners[0];
	for (const FVector2D& P : Corners)
	{
		Min = FVector2D::Min(Min, P);
		Max = FVector2D::Max(Max, P);
	}
	// Caught before the conversion to integers, which has no defined result for such values. The
	// element then adds no damage.
	if (!FMath::IsFinite(Min.X) || !FMath::IsFinite(Min.Y) || !FMath::IsFinite(Max.X) || !FMath::IsFinite(Max.Y))
	{
		return FSlatePixelRect();
	}
	const FSlatePixelRect Frame(0, 0, DrawnWidth, DrawnHeight);
	// The limit keeps the conversion within int32 and leaves room to add EdgeSlackPixels.
	const auto ToPixel = [](float V)
	{ return (int32)FMath::Clamp(V, -1.0e9f, 1.0e9f); };
	const FSlatePixelRect Box(ToPixel(std::floor(Min.X)) - EdgeSlackPixels, ToPixel(std::floor(Min.Y)) - EdgeSlackPixels, ToPixel(std::ceil(Max.X)) + EdgeSlackPixels,
							  ToPixel(std::ceil(Max.Y)) + EdgeSlackPixels);
	return Box.Intersection(ClipBounds(List, Element.ClipIndex, Frame));
}

// Keeps OutRects free of overlaps and at no more than MaxRects entries, at the price of covering
// some unchanged pixels.
void FSlateDamageTracker::AddRect(const FSlatePixelRect& InRect, TArray<FSlatePixelRect>& OutRects)
{
	if (InRect.IsEmpty())
	{
		return;
	}
	// Overlapping rectangles become one, so no pixel is drawn twice.
	FSlatePixelRect Rect = InRect;
	for (int32 I = OutRects.Num() - 1; I >= 0; --I)
	{
		if (OutRects[I].Intersects(Rect))
		{
			Rect = Rect.Union(OutRects[I]);
			OutRects.RemoveAtSwap(I);
			// The grown rectangle may now overlap ones already passed, so the scan starts again
			// from the last entry. Each restart has removed an entry, so it ends.
			I = OutRects.Num();
		}
	}
	OutRects.Add(Rect);
	while (OutRects.Num() > MaxRects)
	{
		int32 BestA = 0;
		int32 BestB = 1;
		int64 BestGrowth = std::numeric_limits<int64>::max();
		for (int32 A = 0; A < OutRects.Num(); ++A)
		{
			for (int32 B = A + 1; B < OutRects.Num(); ++B)
			{
				// The pixels a merge would add needlessly. Two 10 by 10 squares in the same rows,
				// 10 pixels apart, join into 30 by 10: 300 - 200 = 100.
				const int64 Growth = OutRects[A].Union(OutRects[B]).GetArea() - OutRects[A].GetArea() - OutRects[B].GetArea();
				if (Growth < BestGrowth)
				{
					BestGrowth = Growth;
					BestA = A;
					BestB = B;
				}
			}
		}
		const FSlatePixelRect Merged = OutRects[BestA].Union(OutRects[BestB]);
		// BestB is the higher index, so removing it first leaves the entry at BestA in place.
		OutRects.RemoveAtSwap(BestB);
		OutRects.RemoveAtSwap(BestA);
		// The merged rectangle may overlap others and so goes through the same steps. Two entries
		// went and one comes back, so the recursion ends.
		AddRect(Merged, OutRects);
	}
}

// SkipIndex names a blur that need not be drawn whole; INDEX_NONE skips none.
void FSlateDamageTracker::SpreadOverBlurs(const FSlateWindowElementList& List, int32 SkipIndex, TArray<FSlatePixelRect>& OutRects) const
{
	// A blur drawn over part of its area would blur less than it sees when drawn whole: every
	// rectangle that touches a blur takes in all of it.
	TArray<FSlatePixelRect> BlurAreas;
	const TArray<FSlateDrawElement>& Elements = List.GetDrawElements();
	for (int32 Index = 0; Index < Elements.Num(); ++Index)
	{
		if (Elements[Index].Type == ESlateDrawElementType::Blur && Index != SkipIndex)
		{
			const FSlatePixelRect Area = GetElementBounds(List, Elements[Index]);
			if (!Area.IsEmpty())
			{
				BlurAreas.Add(Area);
			}
		}
	}
	bool bGrew = BlurAreas.Num() > 0;
	while (bGrew)
	{
		// A rectangle grown over one blur may reach another, so passes repeat until nothing grows.
		bGrew = false;
		for (const FSlatePixelRect& Area : BlurAreas)
		{
			for (int32 I = 0; I < OutRects.Num(); ++I)
			{
				if (OutRects[I].Intersects(Area) && !OutRects[I].Contains(Area))
				{
					const FSlatePixelRect Grown = OutRects[I].Union(Area);
					OutRects.RemoveAtSwap(I);
					AddRect(Grown, OutRects);
					bGrew = true;
					// AddRect may have merged and reordered the list, so the index no longer
					// holds; the next pass looks at the rest.
					break;
				}
			}
		}
	}
}

void FSlateDamageTracker::FindDamage(const FSlateWindowElementList& Current, int32 FrameWidth, int32 FrameHeight, TArray<FSlatePixelRect>& OutRects)
{
	OutRects.Reset();
	Changes.Reset();
	// NoteChange reads the new list through this pointer, so it is set before the walk.
	Finding = &Current;
	TopBlur = FSlateTopBlur();
	CurrentTopBlurIndex = INDEX_NONE;
	DrawnTopBlurIndex = INDEX_NONE;
	const TArray<FSlateDrawElement>& Now = Current.GetDrawElements();
	for (int32 Index = 0; Index < Now.Num(); ++Index)
	{
		if (Now[Index].Type == ESlateDrawElementType::Blur && (CurrentTopBlurIndex == INDEX_NONE || GetSortKey(Now[Index].Layer, Index) > TopBlur.SortKey))
		{
			const FSlatePixelRect Area = GetElementBounds(Current, Now[Index]);
			// A blur with no visible pixels is passed over, so it cannot take the place of a
			// visible one further back.
			if (!Area.IsEmpty())
			{
				CurrentTopBlurIndex = Index;
				TopBlur.SortKey = GetSortKey(Now[Index].Layer, Index);
				TopBlur.Area = Area;
			}
		}
	}
	TopBlur.bPresent = CurrentTopBlurIndex != INDEX_NONE;
	if (!bHasDrawn || FrameWidth != DrawnWidth || FrameHeight != DrawnHeight)
	{
		if (FrameWidth > 0 && FrameHeight > 0)
		{
			OutRects.Add(FSlatePixelRect(0, 0, FrameWidth, FrameHeight));
		}
		return;
	}
	const TArray<FSlateDrawElement>& Before = Drawn.GetDrawElements();
	int32 I = 0;
	int32 J = 0;
	while (I < Now.Num() || J < Before.Num())
	{
		if (I < Now.Num() && J < Before.Num() && SameElement(Current, I, J))
		{
			// The old index is set only when the top blur itself matched; otherwise it stays
			// INDEX_NONE and the blur counts as changed.
			if (I == CurrentTopBlurIndex)
			{
				DrawnTopBlurIndex = J;
			}
			++I;
			++J;
			continue;
		}
		// Something appeared (the old element turns up a little later in the new list) or went
		// away (the new one turns up later in the old list): only the skipped elements changed.
		int32 Inserted = INDEX_NONE;
		int32 Removed = INDEX_NONE;
		// The nearest match wins, and at equal distance an insertion goes before a removal. With
		// new A X B against old A B, X fails against B, step 1 finds B one further on, and only X
		// is noted.
		for (int32 Step = 1; Step <= MatchWindow && Inserted == INDEX_NONE && Removed == INDEX_NONE; ++Step)
		{
			if (J < Before.Num() && I + Step < Now.Num() && SameElement(Current, I + Step, J))
			{
				Inserted = Step;
			}
			else if (I < Now.Num() && J + Step < Before.Num() && SameElement(Current, I, J + Step))
			{
				Removed = Step;
			}
		}
		if (Inserted != INDEX_NONE)
		{
			for (int32 K = 0; K < Inserted; ++K)
			{
				NoteChange(false, I + K);
			}
			I += Inserted;
			continue;
		}
		if (Removed != INDEX_NONE)
		{
			for (int32 K = 0; K < Removed; ++K)
			{
				NoteChange(true, J + K);
			}
			J += Removed;
			continue;
		}
		// No match within reach: the new element's place and the old one's are both noted, as one
		// must be drawn and the other uncovered. This also works off the tail of the longer list.
		if (I < Now.Num())
		{
			NoteChange(false, I++);
		}
		if (J < Before.Num())
		{
			NoteChange(true, J++);
		}
	}
	// The front-most blur keeps its pixels when it is the same as before and nothing beneath it,
	// in either frame, changed inside its area.
	bool bBeneathChanged = DrawnTopBlurIndex == INDEX_NONE;
	const uint64 DrawnTopBlurKey = bBeneathChanged ? 0 : GetSortKey(Before[DrawnTopBlurIndex].Layer, DrawnTopBlurIndex);
	for (const FChange& Change : Changes)
	{
		// Keys depend on the index, which shifts between the lists, so each change is measured
		// against the blur's key in its own list.
		const uint64 BlurKey = Change.bDrawn ? DrawnTopBlurKey : TopBlur.SortKey;
		bBeneathChanged |= TopBlur.bPresent && Change.SortKey < BlurKey && Change.Bounds.Intersects(TopBlur.Area);
		AddRect(Change.Bounds, OutRects);
	}
	TopBlur.bBeneathChanged = bBeneathChanged;
	if (OutRects.Num() > 0)
	{
		// An unchanged top blur over unchanged pixels keeps its result, so damage in front of it
		// need not grow to its whole area.
		const int32 SkipCurrent = bBeneathChanged ? INDEX_NONE : CurrentTopBlurIndex;
		const int32 SkipDrawn = bBeneathChanged ? INDEX_NONE : DrawnTopBlurIndex;
		SpreadOverBlurs(Current, SkipCurrent, OutRects);
		SpreadOverBlurs(Drawn, SkipDrawn, OutRects);
		// The two lists' blurs may each have grown a rectangle into the other's.
		SpreadOverBlurs(Current, SkipCurrent, OutRects);
	}
}

// Pass the list and size that really reached the frame, or the next comparison will miss damage.
void FSlateDamageTracker::MarkDrawn(const FSlateWindowElementList& Current, int32 FrameWidth, int32 FrameHeight)
{
	Drawn = Current;
	DrawnTextureRevisions.Reset();
	for (const FSlateDrawElement& Element : Drawn.GetDrawElements())
	{
		// Every element gets an entry, zero for those that are not boxes, so that the revisions
		// share their indices with the drawn elements.
		DrawnTextureRevisions.Add(Element.Type == ESlateDrawElementType::Box ? TextureRevision(Element.Texture) : 0u);
	}
	DrawnWidth = FrameWidth;
	DrawnHeight = FrameHeight;
	bHasDrawn = true;
}
