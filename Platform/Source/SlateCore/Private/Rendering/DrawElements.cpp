#include "Rendering/DrawElements.h"

#include "Fonts/FontCache.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateBrush.h"

void FSlateWindowElementList::ResetElementList()
{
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
		ClipStack.Pop();
	}
}

FSlateDrawElement& FSlateDrawElement::Add(FSlateWindowElementList& ElementList, ESlateDrawElementType InType, int32 InLayer, const FPaintGeometry& PaintGeometry,
										  ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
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
}

void FSlateDrawElement::MakeBox(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
								ESlateDrawEffect InDrawEffects, const FLinearColor& InTint)
{
	if (!InBrush || InBrush->DrawAs == ESlateBrushDrawType::NoDrawType || IsInvisible(ElementList, InTint, InDrawEffects))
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
	EndIndex = FMath::Clamp(EndIndex, StartIndex, InText.Len());
	if (EndIndex == StartIndex || InFontInfo.Size <= 0.f || IsInvisible(ElementList, InTint, InDrawEffects))
	{
		return;
	}
	const int32 Chain = FSlateFontCache::Get().ResolveFontChain(InFontInfo);
	if (Chain == INDEX_NONE)
	{
		return;
	}
	FSlateDrawElement& Element = Add(ElementList, ESlateDrawElementType::Text, InLayer, PaintGeometry, InDrawEffects, InTint);
	Element.TextStart = ElementList.TextPool.Num();
	Element.TextLength = EndIndex - StartIndex;
	ElementList.TextPool.Append(*InText + StartIndex, EndIndex - StartIndex);
	Element.FontChain = Chain;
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
	Element.DataStart = ElementList.PointPool.Num();
	Element.DataCount = Points.Num();
	ElementList.PointPool.Append(Points);
	Element.bAntialias = bAntialias;
	Element.Thickness = FMath::Max(Thickness, 0.f);
}

void FSlateDrawElement::MakeGradient(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry,
									 const TArray<FSlateGradientStop>& InGradientStops, EOrientation InGradientType, ESlateDrawEffect InDrawEffects)
{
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
	if (Strength <= 0.f || IsInvisible(ElementList, Tint, ESlateDrawEffect::None))
	{
		return;
	}
	FSlateDrawElement& Element = Add(ElementList, ESlateDrawElementType::Blur, InLayer, PaintGeometry, ESlateDrawEffect::None, Tint);
	Element.BlurStrength = Strength;
}
