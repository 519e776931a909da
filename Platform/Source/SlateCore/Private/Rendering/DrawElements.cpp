/*
 * Records what a window draws as a flat list of elements, with clip states, stencil zones, text,
 * points and gradient stops in side arrays that elements and states refer to by index. The Make
 * functions drop what would not show, then add an element carrying the clip current at that
 * moment. A mark notes the array sizes before a subtree paints; CopyFrom lifts out what was added
 * since, with indexes made relative, and AppendCached puts it back later with indexes shifted to
 * the new place. Whoever adds an array must carry it through reset, mark, copy, append and
 * truncate alike.
 */
#include "Rendering/DrawElements.h"

#include "Fonts/FontCache.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateBrush.h"

void FSlateWindowElementList::ResetElementList()
{
	// All arrays go together, since an index left in one would point into another that has been
	// emptied. Reset keeps the memory for the next paint.
	Elements.Reset();
	ClipStates.Reset();
	StencilZones.Reset();
	ClipStack.Reset();
	TextPool.Reset();
	PointPool.Reset();
	GradientStopPool.Reset();
}

int32 FSlateWindowElementList::PushClip(const FSlateClippingZone& InClipZone)
{
	const int32 ParentIndex = GetClippingIndex();
	const bool bInheritParent = ParentIndex != INDEX_NONE && InClipZone.GetShouldIntersectParent();

	FSlateClippingState State;
	State.ScissorRect = InClipZone.GetBoundingBox();
	// A state's zones must be one unbroken run, so inherited zones are copied rather than referred
	// to. With two parent zones at 0 and 1 and a tilted child, the run starts at 2, takes copies
	// at 2 and 3, adds the child's own at 4 and counts 3.
	State.FirstStencilZone = StencilZones.Num();
	if (bInheritParent)
	{
		// Copy, not reference: the parent's entry may move as the arrays grow.
		const FSlateClippingState Parent = ClipStates[ParentIndex];
		State.ScissorRect = State.ScissorRect.IntersectionWith(Parent.ScissorRect);
		for (int32 I = 0; I < Parent.NumStencilZones; ++I)
		{
			const FSlateClippingZone Zone = StencilZones[Parent.FirstStencilZone + I];
			StencilZones.Add(Zone);
		}
	}
	// The scissor is only the bounding box, which is too wide for a tilted zone; the exact shape
	// goes along as a stencil zone. Upright zones need none.
	if (!InClipZone.IsAxisAligned())
	{
		StencilZones.Add(InClipZone);
	}
	State.NumStencilZones = StencilZones.Num() - State.FirstStencilZone;
	const int32 Index = ClipStates.Add(State);
	ClipStack.Add(Index);
	return Index;
}

void FSlateWindowElementList::PopClip()
{
	if (ensure(ClipStack.Num() > 0))
	{
		// Only the stack entry goes. The state stays in ClipStates, because elements already
		// recorded refer to it by index.
		ClipStack.Pop();
	}
}

FSlateDrawElement& FSlateDrawElement::Add(FSlateWindowElementList& ElementList, ESlateDrawElementType InType, int32 InLayer, const FPaintGeometry& PaintGeometry,
										  ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	// The reference holds until the next element is added, which may move the array, so callers
	// fill it in at once.
	FSlateDrawElement& Element = ElementList.Elements.AddDefaulted_GetRef();
	Element.Type = InType;
	Element.Layer = InLayer;
	Element.Effects = InDrawEffects;
	Element.Tint = InTint;
	Element.Transform = PaintGeometry.GetAccumulatedRenderTransform();
	Element.LocalSize = PaintGeometry.GetLocalSize();
	Element.ClipIndex = ElementList.GetClippingIndex();
	return Element;
}

namespace
{
	// Nothing the renderer would draw: skipped here so the list stays short.
	bool IsInvisible(const FSlateWindowElementList& ElementList, const FLinearColor& Tint, ESlateDrawEffect Effects)
	{
		if (Tint.A <= 0.f)
		{
			return true;
		}
		const int32 Clip = ElementList.GetClippingIndex();
		return Clip != INDEX_NONE && ElementList.GetClippingStates()[Clip].ScissorRect.IsEmpty();
	}

	// A box squashed flat (a fill scaled to nothing along one axis until it grows, an empty size)
	// has no area to draw in; every button at rest holds one such fill.
	bool CoversNothing(const FPaintGeometry& PaintGeometry)
	{
		const FSlateRenderTransform& Transform = PaintGeometry.GetAccumulatedRenderTransform();
		const FVector2D& Size = PaintGeometry.GetLocalSize();
		// The determinant is the factor by which the transform scales area: a scale of 0 by 1
		// gives 0 * 1 - 0 * 0 = 0. The test is exact, so a very thin box is still drawn.
		return Transform.M00 * Transform.M11 - Transform.M01 * Transform.M10 == 0.f || Size.X == 0.f || Size.Y == 0.f;
	}
}

void FSlateDrawElement::MakeBox(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
								ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	if (!InBrush || InBrush->DrawAs == ESlateBrushDrawType::NoDrawType || IsInvisible(ElementList, InTint, InDrawEffects) || CoversNothing(PaintGeometry))
	{
		return;
	}
	FSlateDrawElement& Element = Add(ElementList, ESlateDrawElementType::Box, InLayer, PaintGeometry, InDrawEffects, InTint);
	Element.DrawAs = (uint8)InBrush->DrawAs;
	Element.Tiling = (uint8)InBrush->Tiling;
	Element.Texture = InBrush->GetRenderTexture();
	Element.Margin = InBrush->Margin;
	Element.ImageSize = InBrush->ImageSize;
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FString& InText,
								 const FSlateFontInfo& InFontInfo, ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	MakeText(ElementList, InLayer, PaintGeometry, InText, 0, InText.Len(), InFontInfo, InDrawEffects, InTint);
}

void FSlateDrawElement::MakeText(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FString& InText, int32 StartIndex,
								 int32 EndIndex, const FSlateFontInfo& InFontInfo, ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	StartIndex = FMath::Clamp(StartIndex, 0, InText.Len());
	// The end is clamped against the start already clamped, so a reversed range becomes empty: in
	// a text of 5, 3 to 1 becomes 3 to 3 and draws nothing, while -2 to 9 becomes 0 to 5.
	EndIndex = FMath::Clamp(EndIndex, StartIndex, InText.Len());
	if (EndIndex == StartIndex || InFontInfo.Size <= 0.f || IsInvisible(ElementList, InTint, InDrawEffects))
	{
		return;
	}
	// Resolved before the element is added, so a font without a chain leaves no half filled
	// element behind.
	const int32 Chain = FSlateFontCache::Get().ResolveFontChain(InFontInfo);
	if (Chain == INDEX_NONE)
	{
		return;
	}
	FSlateDrawElement& Element = Add(ElementList, ESlateDrawElementType::Text, InLayer, PaintGeometry, InDrawEffects, InTint);
	// The start must be read before the append. The pool holds its own copy of the characters with
	// no terminator between runs, so TextLength is what ends a run.
	Element.TextStart = ElementList.TextPool.Num();
	Element.TextLength = EndIndex - StartIndex;
	ElementList.TextPool.Append(*InText + StartIndex, EndIndex - StartIndex);
	Element.FontChain = Chain;
	// Taken at scale 1, since the scale the text is drawn with is already in the element's
	// transform.
	Element.FontPixelSize = InFontInfo.GetPixelSize(1.f);
	Element.LetterSpacing = InFontInfo.LetterSpacing;
	Element.OutlineSize = InFontInfo.OutlineSettings.OutlineSize;
	Element.OutlineColor = InFontInfo.OutlineSettings.OutlineColor;
}

void FSlateDrawElement::MakeLines(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const TArray<FVector2D>& Points,
								  ESlateDrawEffect InDrawEffects, const FLinearColor& InTint, bool bAntialias, float Thickness)
{
	if (Points.Num() < 2 || IsInvisible(ElementList, InTint, InDrawEffects))
	{
		return;
	}
	FSlateDrawElement& Element = Add(ElementList, ESlateDrawElementType::Lines, InLayer, PaintGeometry, InDrawEffects, InTint);
	// DataStart counts into PointPool for lines but into GradientStopPool for gradients. The
	// element's type decides, and the switches in CopyFrom and AppendCached must agree with what
	// is stored here.
	Element.DataStart = ElementList.PointPool.Num();
	Element.DataCount = Points.Num();
	ElementList.PointPool.Append(Points);
	Element.bAntialias = bAntialias;
	Element.Thickness = FMath::Max(Thickness, 0.f);
}

void FSlateDrawElement::MakeGradient(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry,
									 const TArray<FSlateGradientStop>& InGradientStops, EOrientation InGradientType, ESlateDrawEffect InDrawEffects)
{
	// The tint is white, so only an empty clip can hide a gradient here. A single stop is
	// accepted.
	if (InGradientStops.Num() == 0 || IsInvisible(ElementList, FLinearColor::White, InDrawEffects))
	{
		return;
	}
	FSlateDrawElement& Element = Add(ElementList, ESlateDrawElementType::Gradient, InLayer, PaintGeometry, InDrawEffects, FLinearColor::White);
	Element.DataStart = ElementList.GradientStopPool.Num();
	Element.DataCount = InGradientStops.Num();
	ElementList.GradientStopPool.Append(InGradientStops);
	Element.GradientOrientation = InGradientType;
}

void FSlateDrawElement::MakeBlur(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, float Strength, float Opacity)
{
	// The opacity travels as the tint's alpha, which the damage tracker and the rasterizer's keys
	// already compare.
	const FLinearColor Tint(1.f, 1.f, 1.f, FMath::IsFinite(Opacity) ? FMath::Min(Opacity, 1.f) : 1.f);
	// An opacity that is not finite has become 1 by now and one above 1 is cut to 1. Zero or less
	// is kept as it is, so that the visibility test drops the blur.
	if (Strength <= 0.f || IsInvisible(ElementList, Tint, ESlateDrawEffect::None))
	{
		return;
	}
	FSlateDrawElement& Element = Add(ElementList, ESlateDrawElementType::Blur, InLayer, PaintGeometry, ESlateDrawEffect::None, Tint);
	Element.BlurStrength = Strength;
}

bool FSlateDrawElement::IsSameAs(const FSlateDrawElement& O) const
{
	// Compares where text, points and stops lie in their pools, not what they hold. Two elements
	// can match here and still show different text, which is why the cached comparison goes on to
	// compare the pools. A new element field has to be added here, or changes to it go unnoticed.
	return Transform == O.Transform && LocalSize == O.LocalSize && Tint == O.Tint && Layer == O.Layer && ClipIndex == O.ClipIndex && Type == O.Type &&
		   Effects == O.Effects && DrawAs == O.DrawAs && Tiling == O.Tiling && Texture == O.Texture && Margin == O.Margin && ImageSize == O.ImageSize &&
		   TextStart == O.TextStart && TextLength == O.TextLength && FontChain == O.FontChain && FontPixelSize == O.FontPixelSize &&
		   LetterSpacing == O.LetterSpacing && OutlineSize == O.OutlineSize && OutlineColor == O.OutlineColor && DataStart == O.DataStart &&
		   DataCount == O.DataCount && Thickness == O.Thickness && bAntialias == O.bAntialias && GradientOrientation == O.GradientOrientation &&
		   BlurStrength == O.BlurStrength;
}

FSlateElementListMark FSlateWindowElementList::GetMark() const
{
	// The clip stack is not part of the mark: a subtree is expected to pop every clip it pushes,
	// so the stack is the same before and after.
	FSlateElementListMark Mark;
	Mark.NumElements = Elements.Num();
	Mark.NumClipStates = ClipStates.Num();
	Mark.NumStencilZones = StencilZones.Num();
	Mark.NumText = TextPool.Num();
	Mark.NumPoints = PointPool.Num();
	Mark.NumGradientStops = GradientStopPool.Num();
	return Mark;
}

namespace
{
	// These comparisons must stay above SameArrays. Being in an unnamed namespace, they are found
	// from where the template is written, not from where it is used.
	bool operator==(const FSlateGradientStop& A, const FSlateGradientStop& B)
	{
		return A.Position == B.Position && A.Color == B.Color;
	}

	bool operator==(const FSlateClippingState& A, const FSlateClippingState& B)
	{
		return A.ScissorRect == B.ScissorRect && A.FirstStencilZone == B.FirstStencilZone && A.NumStencilZones == B.NumStencilZones;
	}

	template <typename T>
	void CopyTail(const TArray<T>& From, int32 Start, TArray<T>& To)
	{
		To.Reset();
		To.Append(From.GetData() + Start, From.Num() - Start);
	}

	template <typename T>
	bool SameArrays(const TArray<T>& A, const TArray<T>& B)
	{
		if (A.Num() != B.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < A.Num(); ++Index)
		{
			if (!(A[Index] == B[Index]))
			{
				return false;
			}
		}
		return true;
	}
}

void FSlateCachedElements::Reset()
{
	Elements.Reset();
	ClipStates.Reset();
	StencilZones.Reset();
	TextPool.Reset();
	PointPool.Reset();
	GradientStopPool.Reset();
	EnclosingZones.Reset();
	// This also retires EnclosingScissor, which is read only while the flag is set.
	bEnclosingClipped = false;
}

void FSlateCachedElements::CopyFrom(const FSlateWindowElementList& List, const FSlateElementListMark& Start)
{
	CopyTail(List.Elements, Start.NumElements, Elements);
	CopyTail(List.ClipStates, Start.NumClipStates, ClipStates);
	CopyTail(List.StencilZones, Start.NumStencilZones, StencilZones);
	CopyTail(List.TextPool, Start.NumText, TextPool);
	CopyTail(List.PointPool, Start.NumPoints, PointPool);
	CopyTail(List.GradientStopPool, Start.NumGradientStops, GradientStopPool);
	for (FSlateDrawElement& Element : Elements)
	{
		if (Element.ClipIndex != INDEX_NONE)
		{
			// Indexes below the mark belong to the clip around the subtree, whose index changes
			// between paints, so a marker stands in for it. With 4 states at the mark, index 2
			// becomes the marker and index 6 becomes 2. INDEX_NONE, for no clip at all, is left
			// alone above.
			Element.ClipIndex = Element.ClipIndex < Start.NumClipStates ? EnclosingClip : Element.ClipIndex - Start.NumClipStates;
		}
		switch (Element.Type)
		{
			case ESlateDrawElementType::Text:
				Element.TextStart -= Start.NumText;
				break;
			case ESlateDrawElementType::Lines:
				Element.DataStart -= Start.NumPoints;
				break;
			case ESlateDrawElementType::Gradient:
				Element.DataStart -= Start.NumGradientStops;
				break;
			default:
				break;
		}
	}
	// A clip pushed inside the subtree copied the zones it inherits into the subtree's own range.
	for (FSlateClippingState& State : ClipStates)
	{
		// This cannot go below zero: even a state without zones noted the size of the zone array
		// when it was pushed, which was at least the mark's.
		State.FirstStencilZone -= Start.NumStencilZones;
	}
	// Painting leaves the clip stack as it found it: the current clip is the enclosing one.
	const int32 Enclosing = List.GetClippingIndex();
	bEnclosingClipped = Enclosing != INDEX_NONE;
	EnclosingZones.Reset();
	if (bEnclosingClipped)
	{
		const FSlateClippingState& State = List.ClipStates[Enclosing];
		EnclosingScissor = State.ScissorRect;
		// Kept by value, because the list may be reset before FitsClipOf compares them.
		EnclosingZones.Append(List.StencilZones.GetData() + State.FirstStencilZone, State.NumStencilZones);
	}
}

bool FSlateCachedElements::FitsClipOf(const FSlateWindowElementList& List) const
{
	const int32 Current = List.GetClippingIndex();
	// The subtree's own states have the enclosing scissor and zones worked into them, so the cache
	// is right only under an equal clip. Equality is by content, as the same clip may have another
	// index in another paint.
	if ((Current != INDEX_NONE) != bEnclosingClipped)
	{
		return false;
	}
	if (!bEnclosingClipped)
	{
		return true;
	}
	const FSlateClippingState& State = List.ClipStates[Current];
	// The counts must match before the loop, which indexes both arrays by the current state's
	// count.
	if (State.ScissorRect != EnclosingScissor || State.NumStencilZones != EnclosingZones.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < State.NumStencilZones; ++Index)
	{
		if (!(List.StencilZones[State.FirstStencilZone + Index] == EnclosingZones[Index]))
		{
			return false;
		}
	}
	return true;
}

bool FSlateCachedElements::IsSameAs(const FSlateCachedElements& Other, FString& OutDifference) const
{
	if (Elements.Num() != Other.Elements.Num())
	{
		OutDifference = FString::Printf(TEXT("%d elements, now %d"), Elements.Num(), Other.Elements.Num());
		return false;
	}
	for (int32 Index = 0; Index < Elements.Num(); ++Index)
	{
		if (!Elements[Index].IsSameAs(Other.Elements[Index]))
		{
			const FSlateDrawElement& A = Elements[Index];
			const FSlateDrawElement& B = Other.Elements[Index];
			// Only the first difference is reported, and not every field is printed: elements that
			// differ in margin or text range alone show equal values here.
			OutDifference = FString::Printf(TEXT("element %d (type %d, layer %d) differs: tint (%g %g %g %g) / (%g %g %g %g), at (%g %g) / (%g %g), size (%g %g) / (%g %g), texture %s, effects %d / %d"),
											Index, (int32)A.Type, A.Layer, A.Tint.R, A.Tint.G, A.Tint.B, A.Tint.A, B.Tint.R, B.Tint.G, B.Tint.B, B.Tint.A,
											A.Transform.GetTranslation().X, A.Transform.GetTranslation().Y, B.Transform.GetTranslation().X,
											B.Transform.GetTranslation().Y, A.LocalSize.X, A.LocalSize.Y, B.LocalSize.X, B.LocalSize.Y,
											A.Texture == B.Texture ? TEXT("same") : TEXT("differs"), (int32)A.Effects, (int32)B.Effects);
			return false;
		}
	}
	struct FPart
	{
		const TCHAR* Name;
		bool bSame;
	};
	// Reached once all elements match. Their indexes are then equal, so pools compared in order
	// settle whether they also refer to equal content.
	const FPart Parts[] = {
		{TEXT("clips"), SameArrays(ClipStates, Other.ClipStates) && SameArrays(StencilZones, Other.StencilZones)},
		{TEXT("text"), SameArrays(TextPool, Other.TextPool)},
		{TEXT("points"), SameArrays(PointPool, Other.PointPool)},
		{TEXT("gradient stops"), SameArrays(GradientStopPool, Other.GradientStopPool)},
	};
	for (const FPart& Part : Parts)
	{
		if (!Part.bSame)
		{
			OutDifference = FString::Printf(TEXT("the %s differ"), Part.Name);
			return false;
		}
	}
	return true;
}

void FSlateWindowElementList::AppendCached(const FSlateCachedElements& Cached)
{
	// All bases are sizes from before anything is appended; read later, they would shift the
	// indexes too far.
	const int32 ClipBase = ClipStates.Num();
	const int32 ZoneBase = StencilZones.Num();
	const int32 TextBase = TextPool.Num();
	const int32 PointBase = PointPool.Num();
	const int32 StopBase = GradientStopPool.Num();
	const int32 Enclosing = GetClippingIndex();
	// Each element is fixed up as it is copied, in one pass over both lists (a screen of rows at
	// rest appends a hundred of them a frame); the other arrays go in as one block copy each.
	const FSlateDrawElement* Source = Cached.Elements.GetData();
	const int32 NumCached = Cached.Elements.Num();
	for (int32 Index = 0; Index < NumCached; ++Index)
	{
		FSlateDrawElement& Element = Elements.Add_GetRef(Source[Index]);
		if (Element.ClipIndex != INDEX_NONE)
		{
			// Undoes the step in CopyFrom: with 10 states already in the list, cached index 2
			// becomes 12, and the marker becomes whichever clip is current now.
			Element.ClipIndex = Element.ClipIndex == FSlateCachedElements::EnclosingClip ? Enclosing : Element.ClipIndex + ClipBase;
		}
		switch (Element.Type)
		{
			case ESlateDrawElementType::Text:
				Element.TextStart += TextBase;
				break;
			case ESlateDrawElementType::Lines:
				Element.DataStart += PointBase;
				break;
			case ESlateDrawElementType::Gradient:
				Element.DataStart += StopBase;
				break;
			default:
				break;
		}
	}
	ClipStates.Append(Cached.ClipStates.GetData(), Cached.ClipStates.Num());
	StencilZones.Append(Cached.StencilZones.GetData(), Cached.StencilZones.Num());
	TextPool.Append(Cached.TextPool.GetData(), Cached.TextPool.Num());
	PointPool.Append(Cached.PointPool.GetData(), Cached.PointPool.Num());
	GradientStopPool.Append(Cached.GradientStopPool.GetData(), Cached.GradientStopPool.Num());
	// Starts at the old size, since the states before it already count from the start of this
	// list's zones.
	for (int32 Index = ClipBase; Index < ClipStates.Num(); ++Index)
	{
		ClipStates[Index].FirstStencilZone += ZoneBase;
	}
}

void FSlateWindowElementList::TruncateTo(const FSlateElementListMark& Mark)
{
	// The mark must come from this list and not exceed its present sizes, as SetNum would
	// otherwise grow the arrays with default items. Passing false keeps the memory. Clips pushed
	// since the mark must be popped by now, or the stack would name states dropped here.
	Elements.SetNum(Mark.NumElements, false);
	ClipStates.SetNum(Mark.NumClipStates, false);
	StencilZones.SetNum(Mark.NumStencilZones, false);
	TextPool.SetNum(Mark.NumText, false);
	PointPool.SetNum(Mark.NumPoints, false);
	GradientStopPool.SetNum(Mark.NumGradientStops, false);
}
