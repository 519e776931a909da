#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Layout/Clipping.h"
#include "Layout/PaintGeometry.h"
#include "Layout/SlateRect.h"
#include "Math/Color.h"
#include "Math/Margin.h"
#include "Math/Vector2D.h"
#include "Rendering/RenderingCommon.h"
#include "Rendering/SlateRenderTransform.h"

struct FSlateBrush;
struct FSlateFontInfo;
class FSlateTextureData;
class FSlateWindowElementList;

enum class ESlateDrawElementType : uint8
{
	Box,
	Text,
	Lines,
	Gradient,
	Blur,
};

// One thing to draw, made by the Make* functions, drawn by the renderer in layer order (elements of
// one layer in the order they were made). The colour passed in is final: painting code multiplies
// the brush tint, its own colour and the opacity handed down the tree before making the element.
class FSlateDrawElement
{
public:
	// A brush over the geometry: whole (Image), nine-slice (Box), frame (Border), or nothing.
	static void MakeBox(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FSlateBrush* InBrush,
						ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White);
	// One line of text (line breaks start new lines), its line box's top left at the geometry's origin.
	static void MakeText(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FString& InText,
						 const FSlateFontInfo& InFontInfo, ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White);
	// Units [StartIndex, EndIndex) of the text.
	static void MakeText(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const FString& InText, int32 StartIndex,
						 int32 EndIndex, const FSlateFontInfo& InFontInfo, ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None,
						 const FLinearColor& InTint = FLinearColor::White);
	// A polyline through Points (local space); Thickness in local units.
	static void MakeLines(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, const TArray<FVector2D>& Points,
						  ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None, const FLinearColor& InTint = FLinearColor::White, bool bAntialias = true,
						  float Thickness = 1.f);
	// Colours interpolated (in linear space) between stops. Orient_Vertical: stripes are vertical, so the
	// colour changes along X and stops are placed by Position.X; Orient_Horizontal changes along Y.
	static void MakeGradient(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry,
							 const TArray<FSlateGradientStop>& InGradientStops, EOrientation InGradientType, ESlateDrawEffect InDrawEffects = ESlateDrawEffect::None);
	// Blurs what is already drawn beneath the geometry's bounds. Strength is the Gaussian's standard
	// deviation in local units (so it grows with the scale the widget is drawn at); 0 draws nothing.
	// Below 1, Opacity shows the blur only partly over what lies beneath (a blur fading in or out with
	// its screen): the same blur at the same strength throughout, so it is made once for the fade.
	static void MakeBlur(FSlateWindowElementList& ElementList, int32 InLayer, const FPaintGeometry& PaintGeometry, float Strength, float Opacity = 1.f);

	ESlateDrawElementType GetElementType() const { return Type; }
	int32 GetLayer() const { return Layer; }
	ESlateDrawEffect GetDrawEffects() const { return Effects; }
	int32 GetClippingIndex() const { return ClipIndex; }
	const FSlateRenderTransform& GetRenderTransform() const { return Transform; }
	const FVector2D& GetLocalSize() const { return LocalSize; }
	const FLinearColor& GetTint() const { return Tint; }

private:
	friend class FSlateWindowElementList;
	friend class FSlateSoftwareRenderer;
	friend class FSlateRasterizer;
	friend class FSlateDamageTracker;
	friend class FSlateCachedElements;

	// Every field the renderer reads, pool indices included.
	bool IsSameAs(const FSlateDrawElement& Other) const;

	static FSlateDrawElement& Add(FSlateWindowElementList& ElementList, ESlateDrawElementType InType, int32 InLayer, const FPaintGeometry& PaintGeometry,
								  ESlateDrawEffect InDrawEffects, const FLinearColor& InTint);

	FSlateRenderTransform Transform;
	FVector2D LocalSize;
	FLinearColor Tint;
	int32 Layer = 0;
	int32 ClipIndex = INDEX_NONE;
	ESlateDrawElementType Type = ESlateDrawElementType::Box;
	ESlateDrawEffect Effects = ESlateDrawEffect::None;

	// Box
	uint8 DrawAs = 0;
	uint8 Tiling = 0;
	const FSlateTextureData* Texture = nullptr;
	FMargin Margin;
	FVector2D ImageSize;

	// Text: units in the list's text pool, and the font as the font cache knows it.
	int32 TextStart = 0;
	int32 TextLength = 0;
	int32 FontChain = INDEX_NONE;
	float FontPixelSize = 0.f;
	int32 LetterSpacing = 0;
	int32 OutlineSize = 0;
	FLinearColor OutlineColor;

	// Lines and gradients: entries in the list's point or stop pool.
	int32 DataStart = 0;
	int32 DataCount = 0;
	float Thickness = 1.f;
	bool bAntialias = true;
	EOrientation GradientOrientation = Orient_Vertical;

	// Blur
	float BlurStrength = 0.f;
};

// A resolved clip: the upright scissor every zone on the stack narrows to, and the quads (from
// rotated or sheared zones) a pixel must also fall inside.
struct FSlateClippingState
{
	FSlateRect ScissorRect;
	int32 FirstStencilZone = 0;
	int32 NumStencilZones = 0;
};

// Where each of a list's arrays ended at one moment: what a subtree painted after it is the part
// of each array past it.
struct FSlateElementListMark
{
	int32 NumElements = 0;
	int32 NumClipStates = 0;
	int32 NumStencilZones = 0;
	int32 NumText = 0;
	int32 NumPoints = 0;
	int32 NumGradientStops = 0;
};

// What a subtree of widgets painted, kept so that a frame in which nothing in it changed can draw
// the same again without painting it: its elements with the clips, text and points they use, their
// indices counted from where the subtree began, so the copy fits wherever the list stands then.
// An element clipped by the clip the subtree was painted under takes the clip current when the copy
// is appended (whoever keeps the copy checks that clip is the same).
class FSlateCachedElements
{
public:
	// Takes what ElementList holds past Start (the storage is kept: copying again allocates nothing
	// once it has held as much).
	void CopyFrom(const FSlateWindowElementList& ElementList, const FSlateElementListMark& Start);
	void Reset();
	int32 Num() const { return Elements.Num(); }
	// Field by field; on a difference OutDifference says where (for the one who must find the widget
	// that changed without saying so).
	bool IsSameAs(const FSlateCachedElements& Other, FString& OutDifference) const;
	// Whether the list's current clip is the one the copy was made under, so that appending the copy
	// clips it as it was.
	bool FitsClipOf(const FSlateWindowElementList& ElementList) const;

private:
	friend class FSlateWindowElementList;

	// Clip index of an element under the clip the subtree was painted under.
	static constexpr int32 EnclosingClip = -2;

	TArray<FSlateDrawElement> Elements;
	TArray<FSlateClippingState> ClipStates;
	TArray<FSlateClippingZone> StencilZones;
	TArray<TCHAR> TextPool;
	TArray<FVector2D> PointPool;
	TArray<FSlateGradientStop> GradientStopPool;
	// The clip the subtree was painted under.
	bool bEnclosingClipped = false;
	FSlateRect EnclosingScissor;
	TArray<FSlateClippingZone> EnclosingZones;
};

// Everything one window draws in one frame. Reset it each frame: the storage is kept, so a steady
// frame allocates nothing.
class FSlateWindowElementList
{
public:
	FSlateWindowElementList() = default;

	void ResetElementList();

	// Narrows the clip for the elements made until the matching PopClip. A zone that does not
	// intersect its parent (SetShouldIntersectParent(false)) replaces the clip instead.
	int32 PushClip(const FSlateClippingZone& InClipZone);
	void PopClip();
	int32 GetClippingIndex() const { return ClipStack.Num() > 0 ? ClipStack.Last() : INDEX_NONE; }
	int32 GetClipStackDepth() const { return ClipStack.Num(); }

	const TArray<FSlateDrawElement>& GetDrawElements() const { return Elements; }
	const TArray<FSlateClippingState>& GetClippingStates() const { return ClipStates; }
	const TArray<FSlateClippingZone>& GetStencilZones() const { return StencilZones; }
	const TArray<TCHAR>& GetTextPool() const { return TextPool; }
	const TArray<FVector2D>& GetPointPool() const { return PointPool; }
	const TArray<FSlateGradientStop>& GetGradientStopPool() const { return GradientStopPool; }

	FSlateElementListMark GetMark() const;
	// Draws a kept copy again after what the list holds, under the clip current now.
	void AppendCached(const FSlateCachedElements& Cached);
	// Drops everything made after Mark (the clip stack must stand as it did then).
	void TruncateTo(const FSlateElementListMark& Mark);

private:
	friend class FSlateDrawElement;
	friend class FSlateCachedElements;

	TArray<FSlateDrawElement> Elements;
	TArray<FSlateClippingState> ClipStates;
	TArray<FSlateClippingZone> StencilZones;
	TArray<int32> ClipStack;
	TArray<TCHAR> TextPool;
	TArray<FVector2D> PointPool;
	TArray<FSlateGradientStop> GradientStopPool;
};
