// The rasterizer's top level: clips and stencils prepared, the element list put in draw order, the
// cleared start of a frame copied back when it did not change, and each element handed to the stage
// that draws it (SlateRasterShapes, SlateRasterImages, SlateRasterText, SlateRasterBlur), with the
// hashes that tell one frame's elements from the last's.
#include "Async/ParallelFor.h"
#include "Misc/App.h"
#include "SlateRasterKernels.h"
#include "Templates/UnrealTemplate.h"
#include "Textures/SlateTextureData.h"

#include <algorithm>
#include <atomic>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace SlateRaster;

FSlateRasterizer::FSlateRasterizer()
	: Tables(SlateColorTables::Get())
{
}

void FSlateRasterizer::PrepareClips(const FSlateWindowElementList& ElementList, const FSlatePixelRect& Region, const FSlatePixelRect& WholeRegion)
{
	const TArray<FSlateClippingState>& States = ElementList.GetClippingStates();
	const TArray<FSlateClippingZone>& Zones = ElementList.GetStencilZones();
	Clips.Reset();
	StencilQuads.Reset();
	for (const FSlateClippingState& State : States)
	{
		FClip Clip;
		Clip.X0 = FMath::Max(SnapEdge(State.ScissorRect.Left), Region.X0);
		Clip.Y0 = FMath::Max(SnapEdge(State.ScissorRect.Top), Region.Y0);
		Clip.X1 = FMath::Min(SnapEdge(State.ScissorRect.Right), Region.X1);
		Clip.Y1 = FMath::Min(SnapEdge(State.ScissorRect.Bottom), Region.Y1);
		Clip.WholeY0 = FMath::Max(SnapEdge(State.ScissorRect.Top), WholeRegion.Y0);
		Clip.WholeY1 = FMath::Min(SnapEdge(State.ScissorRect.Bottom), WholeRegion.Y1);
		Clip.FirstStencil = StencilQuads.Num();
		for (int32 I = 0; I < State.NumStencilZones; ++I)
		{
			const FSlateClippingZone& Zone = Zones[State.FirstStencilZone + I];
			const FVector2D Corners[4] = {Zone.TopLeft, Zone.TopRight, Zone.BottomRight, Zone.BottomLeft};
			float Area = 0.f;
			for (int32 C = 0; C < 4; ++C)
			{
				Area += Corners[C] ^ Corners[(C + 1) % 4];
			}
			const float Sign = Area >= 0.f ? 1.f : -1.f;
			FStencilQuad Quad;
			for (int32 C = 0; C < 4; ++C)
			{
				const FVector2D& P = Corners[C];
				const FVector2D& Q = Corners[(C + 1) % 4];
				// Cross((Q - P), (X - P)) >= 0 inside for a positive winding.
				Quad.A[C] = -(Q.Y - P.Y) * Sign;
				Quad.B[C] = (Q.X - P.X) * Sign;
				Quad.C[C] = ((Q.Y - P.Y) * P.X - (Q.X - P.X) * P.Y) * Sign;
			}
			StencilQuads.Add(Quad);
		}
		Clip.NumStencils = StencilQuads.Num() - Clip.FirstStencil;
		Clips.Add(Clip);
	}
}

void FSlateRasterizer::Draw(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame)
{
	Draw(ElementList, Frame, FSlatePixelRect(0, 0, Frame.GetWidth(), Frame.GetHeight()));
}

void FSlateRasterizer::Draw(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& InRegion, uint64 MinKey, uint64 MaxKey)
{
	DrawRange(ElementList, Frame, InRegion, MinKey, MaxKey, false);
}

void FSlateRasterizer::DrawCleared(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& InRegion)
{
	DrawRange(ElementList, Frame, InRegion, 0, ~0ull, true);
}

void FSlateRasterizer::DrawRange(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& InRegion, uint64 MinKey, uint64 MaxKey, bool bCleared)
{
	ReusedLastDraw = 0;
	Pixels = Frame.GetData();
	FrameWidth = Frame.GetWidth();
	FrameHeight = Frame.GetHeight();
	const FSlatePixelRect Region = InRegion.Intersection(FSlatePixelRect(0, 0, FrameWidth, FrameHeight));
	if (!Pixels || Region.IsEmpty())
	{
		return;
	}
	PrepareClips(ElementList, Region, Region);

	// Layer order, then the order of making: the index in the low half keeps the sort stable.
	const TArray<FSlateDrawElement>& Elements = ElementList.GetDrawElements();
	SortKeys.Reset();
	bool bSorted = true;
	int32 NumBlurs = 0;
	for (int32 I = 0; I < Elements.Num(); ++I)
	{
		NumBlurs += Elements[I].Type == ESlateDrawElementType::Blur ? 1 : 0;
		const uint64 Key = FSlateDamageTracker::GetSortKey(Elements[I].GetLayer(), I);
		bSorted = bSorted && (SortKeys.Num() == 0 || SortKeys.Last() < Key);
		SortKeys.Add(Key);
	}
	if (!bSorted)
	{
		std::sort(SortKeys.begin(), SortKeys.end());
	}
	const bool bAnyBlur = NumBlurs > 0;
	++DrawSerial;
	BlursMadeThisDraw = 0;
	BlursFilledThisDraw = 0;
	BlursKeptThisDraw = 0;

	const FClip FullFrame = FClip::Whole(Region);
	// What the frame held before: a coarse sample, so a frame cleared to another colour does not
	// reuse a blur of the old one.
	BeneathHash = MixHash(0x6a09e667u, (uint64)(uint32)FrameWidth | ((uint64)(uint32)FrameHeight << 32));
	constexpr int32 Samples = 16;
	for (int32 SY = 0; SY < Samples; ++SY)
	{
		const FColor* Row = Pixels + (int64)(SY * (FrameHeight - 1) / (Samples - 1)) * FrameWidth;
		for (int32 SX = 0; SX < Samples; ++SX)
		{
			SlateColorTables::FPackedPixel Packed;
			__builtin_memcpy(&Packed, Row + SX * (FrameWidth - 1) / (Samples - 1), sizeof(Packed));
			BeneathHash = MixHash(BeneathHash, Packed);
		}
	}
	for (FBlurEntry& Entry : BlurCache)
	{
		Entry.bUsed = false;
	}
	for (FMagnifiedEntry& Entry : MagnifiedCache)
	{
		Entry.bUsed = false;
	}
	Swap(LastFrameDigests, TextureDigests);
	TextureDigests.Reset();
	// Blurs that will be taken from the cache this frame, found before drawing: what they cover
	// completely need not be drawn under them at all.
	const uint64 StartHash = BeneathHash;
	ElementHashes.Reset();
	KeptBlurs.Reset();
	if (bAnyBlur)
	{
		// Another blur in between reads what is drawn before it, so only what lies after the
		// previous blur may be left out.
		int32 LastBlur = -1;
		for (int32 Position = 0; Position < SortKeys.Num(); ++Position)
		{
			const FSlateDrawElement& Element = Elements[(int32)(SortKeys[Position] & 0xffffffffu)];
			const FClip& Clip = GetClip(Element, FullFrame);
			const uint64 ElementHash = Clip.IsEmpty() ? 0u : HashElement(ElementList, Element, Clip);
			ElementHashes.Add(ElementHash);
			FBlurPlace Place;
			if (!Clip.IsEmpty() && Element.Type == ESlateDrawElementType::Blur && BlurPlace(Element, Clip, Place) && Place.bCoversRect)
			{
				// A fading blur is blended over the pixels under it, drawn anew.
				const bool bFading = BlurWeight(Element) < 256;
				for (const FBlurEntry& Entry : BlurCache)
				{
					if (Entry.Key == Place.Key && !Entry.bReduced && !bFading)
					{
						KeptBlurs.Add({Position, LastBlur, Place.X0, Place.Y0, Place.X1, Place.Y1});
						break;
					}
				}
			}
			if (!Clip.IsEmpty())
			{
				BeneathHash = MixHash(BeneathHash, ElementHash);
				LastBlur = Element.Type == ESlateDrawElementType::Blur ? Position : LastBlur;
			}
		}
		BeneathHash = StartHash;
	}

	// A cleared region drawn about whole: the elements at the start of the list that are the same
	// as the last such draw's left the same pixels, which are copied back instead of drawn. Only
	// a big region is worth the copy kept between frames.
	int32 StartPosition = 0;
	int32 KeepAt = -1;
	const uint32 ReducedAtStart = ReducedBlursMade;
	const bool bReuse = bCleared && (int64)Region.GetArea() * 2 >= (int64)FrameWidth * FrameHeight;
	if (bReuse)
	{
		if (!bAnyBlur)
		{
			for (int32 Position = 0; Position < SortKeys.Num(); ++Position)
			{
				const FSlateDrawElement& Element = Elements[(int32)(SortKeys[Position] & 0xffffffffu)];
				const FClip& Clip = GetClip(Element, FullFrame);
				ElementHashes.Add(Clip.IsEmpty() ? 0u : HashElement(ElementList, Element, Clip));
			}
		}
		const uint64 PlaceKey = HashPlace(Region);
		int32 Common = 0;
		if (PlaceKey == Prefix.PlaceKey && Region == Prefix.Region)
		{
			const int32 Limit = FMath::Min(ElementHashes.Num(), Prefix.Hashes.Num());
			while (Common < Limit && ElementHashes[Common] == Prefix.Hashes[Common])
			{
				++Common;
			}
		}
		if (Prefix.Count > 0 && Prefix.Count <= Common)
		{
			Frame.PasteRect(Prefix.Pixels, Region.X0, Region.Y0, Region.X1 - Region.X0, Region.X0, Region.Y0, Region.X1, Region.Y1);
			StartPosition = Prefix.Count;
			ReusedLastDraw = Prefix.Count;
			for (int32 Position = 0; Position < StartPosition; ++Position)
			{
				const FSlateDrawElement& Element = Elements[(int32)(SortKeys[Position] & 0xffffffffu)];
				const FClip& Clip = GetClip(Element, FullFrame);
				BeneathHash = Clip.IsEmpty() ? BeneathHash : MixHash(BeneathHash, ElementHashes[Position]);
			}
		}
		else
		{
			// Pixels of a longer start than what still matches are of another picture now.
			ReleasePrefix();
		}
		// A kept blur leaves out what it covers, so the pixels beneath it are not all there.
		if (Common > StartPosition && Common < SortKeys.Num() && KeptBlurs.Num() == 0)
		{
			KeepAt = Common;
		}
		Prefix.PlaceKey = PlaceKey;
		Prefix.Region = Region;
		Prefix.Hashes.Reset();
		Prefix.Hashes.Append(ElementHashes);
	}
	// What later opaque boxes paint over is left out of the boxes under them. A blur reads what lies
	// under it and a frame drawn in parts leaves some elements out, so only a whole draw without
	// blurs looks for covers.
	Covers.Reset();
	CoversHash = 0;
	CoverCellStarts.Reset();
	ElementCovers.Reset();
	NextCover = 0;
	CurrentRun = 0;
	const bool bCovers = !bAnyBlur && MinKey == 0 && MaxKey == ~0ull;
	const int32 Bands = CountElementBands(Region);
	if (Bands > 1)
	{
		DrawBanded(ElementList, Frame, Region, Bands, StartPosition, KeepAt, ReducedAtStart, MinKey, MaxKey, bCovers, bAnyBlur);
	}
	else
	{
		if (bCovers)
		{
			FindCovers(Elements, FullFrame, StartPosition, KeepAt);
		}
		for (int32 Position = StartPosition; Position < SortKeys.Num(); ++Position)
		{
			CurrentRun = (KeepAt >= 0 && Position >= KeepAt) ? 1 : 0;
			while (NextCover < Covers.Num() && Covers[NextCover].Position <= Position)
			{
				++NextCover;
			}
			// Coarse blurs are redrawn once still, so pixels that hold one are not kept.
			if (Position == KeepAt && ReducedBlursMade == ReducedAtStart)
			{
				Frame.CopyRect(Region.X0, Region.Y0, Region.X1, Region.Y1, Prefix.Pixels);
				Prefix.Count = Position;
			}
			const FClip* ClipOf = nullptr;
			const FSlateDrawElement* Drawn = FindDrawn(Elements, Position, MinKey, MaxKey, FullFrame, ClipOf);
			if (!Drawn)
			{
				continue;
			}
			const FSlateDrawElement& Element = *Drawn;
			const FClip& Clip = *ClipOf;
			const uint64 ElementHash = bAnyBlur ? ElementHashes[Position] : 0u;
			if (IsHiddenByKeptBlur(Element, Clip, Position))
			{
				BeneathHash = MixHash(BeneathHash, ElementHash);
				continue;
			}
			if (Element.Type == ESlateDrawElementType::Blur)
			{
				if (DrawBlurAndTint(Elements, Element, Clip, Position, MinKey, MaxKey, FullFrame, KeepAt))
				{
					continue;
				}
			}
			else
			{
				DrawElement(ElementList, Element, Clip);
			}
			BeneathHash = MixHash(BeneathHash, ElementHash);
		}
	}
	// A blur or kept picture no longer drawn lets its pixels go; only a whole frame can tell, since
	// a frame drawn in parts leaves out what is still on screen.
	const bool bWholeFrame = MinKey == 0 && MaxKey == ~0ull && Region.X0 == 0 && Region.Y0 == 0 && Region.X1 == FrameWidth && Region.Y1 == FrameHeight;
	if (bWholeFrame)
	{
		BlurCache.RemoveAll([](const FBlurEntry& Entry)
							{ return !Entry.bUsed; });
		// Pictures under pixels copied back were not drawn, but are still on screen: the frame that
		// draws them again (the dialog over them gone) finds them kept.
		if (ReusedLastDraw == 0)
		{
			MagnifiedCache.RemoveAll([](const FMagnifiedEntry& Entry)
									 { return !Entry.bUsed; });
			DropUnusedLineMasks();
		}
		// A whole frame drawn on one thread draws every later one so: what the bands kept goes.
		if (Bands <= 1)
		{
			BandRasterizers.Reset();
		}
	}
	if (Bands > 1)
	{
		const bool bDropUnused = bWholeFrame && ReusedLastDraw == 0;
		for (int32 Band = 0; Band < Bands; ++Band)
		{
			BandRasterizers[Band]->EndBand(bDropUnused);
		}
	}
	// A frame drawn in parts (a window repainting around a dialog's backdrop never draws whole)
	// can still tell how many blurs are on screen: backdrops beyond that count, the least recently
	// drawn first, are of places no longer drawn. Without this, every place a blur passed through
	// while its screen moved in would keep a backdrop of the whole area for as long as any blur
	// stayed on screen.
	while (BlurCache.Num() > NumBlurs)
	{
		int32 Oldest = 0;
		for (int32 I = 1; I < BlurCache.Num(); ++I)
		{
			Oldest = BlurCache[I].LastUsed < BlurCache[Oldest].LastUsed ? I : Oldest;
		}
		BlurCache.RemoveAt(Oldest);
	}
	// The scratch serves the making of a blur only: once every blur on screen comes out of the
	// kept backdrops or is filled with its one colour (or none is left), it is let go rather than
	// held for one that may never come.
	if (BlursMadeThisDraw == BlursFilledThisDraw && (BlurCache.Num() == 0 || BlursKeptThisDraw + BlursFilledThisDraw > 0))
	{
		ReleaseBlurScratch();
	}
	TrimHeapAfterRelease(false);
}

void FSlateRasterizer::DrawElement(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip)
{
	switch (Element.Type)
	{
		case ESlateDrawElementType::Box:
			DrawBox(Element, Clip);
			break;
		case ESlateDrawElementType::Text:
			DrawText(ElementList, Element, Clip);
			break;
		case ESlateDrawElementType::Lines:
			DrawLines(ElementList, Element, Clip);
			break;
		case ESlateDrawElementType::Gradient:
			DrawGradient(ElementList, Element, Clip);
			break;
		case ESlateDrawElementType::Blur:
			break;
	}
}

int32 FSlateRasterizer::CountElementBands(const FSlatePixelRect& Region) const
{
	const int32 Rows = Region.Y1 - Region.Y0;
	if (ElementBandLimit > 1)
	{
		return FMath::Min(ElementBandLimit, Rows);
	}
	if (ElementBandLimit == 1 || !FApp::ShouldUseThreadingForPerformance())
	{
		return 1;
	}
	const int64 Limit = FMath::Min(DefaultElementBands, GetParallelForThreads());
	return (int32)FMath::Max<int64>(1, FMath::Min<int64>(FMath::Min<int64>(Limit, Rows / ElementBandMinRows), (int64)Region.GetArea() / ElementBandMinPixels));
}

void FSlateRasterizer::DrawBanded(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& Region, int32 Bands, int32 StartPosition,
								  int32 KeepAt, uint32 ReducedAtStart, uint64 MinKey, uint64 MaxKey, bool bCovers, bool bAnyBlur)
{
	while (BandRasterizers.Num() < Bands)
	{
		BandRasterizers.Add(MakeShared<FSlateRasterizer>());
		BandRasterizers.Last()->DigestOwner = this;
		BandRasterizers.Last()->CoverageTableCount = BandCoverageTables;
	}
	const int32 Rows = Region.Y1 - Region.Y0;
	BandPositions.Reset();
	// Each wakes every thread, which costs about what a small element does: a band's setup is
	// done with its first elements, not on its own.
	bool bBegun = false;
	auto DrawPending = [&]
	{
		if (BandPositions.Num() > 0)
		{
			ParallelFor(Bands, [&](int32 Band)
						{
							FSlateRasterizer& Worker = *BandRasterizers[Band];
							if (!bBegun)
							{
								const FSlatePixelRect Rect(Region.X0, Region.Y0 + (int32)((int64)Rows * Band / Bands), Region.X1,
														   Region.Y0 + (int32)((int64)Rows * (Band + 1) / Bands));
								Worker.BeginBand(ElementList, Pixels, FrameWidth, FrameHeight, Rect, Region, Bands, SortKeys, StartPosition, KeepAt, bCovers);
							}
							Worker.DrawBandElements(ElementList, BandPositions.GetData(), BandPositions.Num(), KeepAt); });
			bBegun = true;
			BandPositions.Reset();
		}
	};
	const FClip FullFrame = FClip::Whole(Region);
	const TArray<FSlateDrawElement>& Elements = ElementList.GetDrawElements();
	for (int32 Position = StartPosition; Position < SortKeys.Num(); ++Position)
	{
		// The kept copy holds every pixel drawn before it, of every band.
		if (Position == KeepAt && ReducedBlursMade == ReducedAtStart)
		{
			DrawPending();
			Frame.CopyRect(Region.X0, Region.Y0, Region.X1, Region.Y1, Prefix.Pixels);
			Prefix.Count = Position;
		}
		const FClip* ClipOf = nullptr;
		const FSlateDrawElement* Drawn = FindDrawn(Elements, Position, MinKey, MaxKey, FullFrame, ClipOf);
		if (!Drawn)
		{
			continue;
		}
		const FSlateDrawElement& Element = *Drawn;
		const FClip& Clip = *ClipOf;
		const uint64 ElementHash = bAnyBlur ? ElementHashes[Position] : 0u;
		if (!IsHiddenByKeptBlur(Element, Clip, Position))
		{
			if (Element.Type == ESlateDrawElementType::Blur)
			{
				DrawPending();
				if (DrawBlurAndTint(Elements, Element, Clip, Position, MinKey, MaxKey, FullFrame, KeepAt))
				{
					continue;
				}
			}
			else
			{
				BandPositions.Add(Position);
			}
		}
		BeneathHash = MixHash(BeneathHash, ElementHash);
	}
	DrawPending();
}

void FSlateRasterizer::BeginBand(const FSlateWindowElementList& ElementList, FColor* InPixels, int32 Width, int32 Height, const FSlatePixelRect& Band,
								 const FSlatePixelRect& Whole, int32 Bands, const TArray<uint64>& InSortKeys, int32 StartPosition, int32 KeepAt, bool bCovers)
{
	// The bands' kept pictures together stay within what one rasterizer may keep.
	MagnifiedBudget = MagnifiedMaxBytes / Bands;
	bBandBegun = true;
	Pixels = InPixels;
	FrameWidth = Width;
	FrameHeight = Height;
	++DrawSerial;
	PrepareClips(ElementList, Band, Whole);
	SortKeys.Reset();
	SortKeys.Append(InSortKeys);
	for (FMagnifiedEntry& Entry : MagnifiedCache)
	{
		Entry.bUsed = false;
	}
	TextureDigests.Reset();
	BandFrame = FClip::Whole(Band, Whole);
	Covers.Reset();
	CoversHash = 0;
	CoverCellStarts.Reset();
	ElementCovers.Reset();
	NextCover = 0;
	CurrentRun = 0;
	if (bCovers)
	{
		FindCovers(ElementList.GetDrawElements(), BandFrame, StartPosition, KeepAt);
	}
}

void FSlateRasterizer::DrawBandElements(const FSlateWindowElementList& ElementList, const int32* Positions, int32 Count, int32 KeepAt)
{
	const TArray<FSlateDrawElement>& Elements = ElementList.GetDrawElements();
	for (int32 I = 0; I < Count; ++I)
	{
		const int32 Position = Positions[I];
		CurrentRun = (KeepAt >= 0 && Position >= KeepAt) ? 1 : 0;
		while (NextCover < Covers.Num() && Covers[NextCover].Position <= Position)
		{
			++NextCover;
		}
		const FSlateDrawElement& Element = Elements[(int32)(SortKeys[Position] & 0xffffffffu)];
		const FClip& Clip = GetClip(Element, BandFrame);
		if (!Clip.IsEmpty())
		{
			DrawElement(ElementList, Element, Clip);
		}
	}
}

FSlateRasterizer::FTextureDigest FSlateRasterizer::ShareDigest(const FSlateTextureData* Texture)
{
	std::lock_guard<std::mutex> Lock(DigestLock);
	return DigestTexture(Texture);
}

void FSlateRasterizer::EndBand(bool bDropUnused)
{
	// A band that drew nothing this time holds what it kept from the draws before.
	const bool bBegun = bBandBegun;
	bBandBegun = false;
	if (bDropUnused && bBegun)
	{
		MagnifiedCache.RemoveAll([](const FMagnifiedEntry& Entry)
								 { return !Entry.bUsed; });
		DropUnusedLineMasks();
	}
}

uint64 FSlateRasterizer::HashElement(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip) const
{
	const FSlateRenderTransform& T = Element.Transform;
	uint64 H = MixHash(0x51ed27u, (uint64)Element.Type | ((uint64)Element.Effects << 8) | ((uint64)Element.DrawAs << 16) | ((uint64)Element.Tiling << 24));
	const float Floats[] = {T.M00,
							T.M01,
							T.M10,
							T.M11,
							T.Translation.X,
							T.Translation.Y,
							Element.LocalSize.X,
							Element.LocalSize.Y,
							Element.Tint.R,
							Element.Tint.G,
							Element.Tint.B,
							Element.Tint.A,
							Element.Margin.Left,
							Element.Margin.Top,
							Element.Margin.Right,
							Element.Margin.Bottom,
							Element.ImageSize.X,
							Element.ImageSize.Y,
							Element.FontPixelSize,
							Element.OutlineColor.R,
							Element.OutlineColor.G,
							Element.OutlineColor.B,
							Element.OutlineColor.A,
							Element.Thickness,
							Element.BlurStrength};
	for (const float F : Floats)
	{
		H = MixHash(H, FloatBits(F));
	}
	H = MixHash(H, (uint64)(uint32)Clip.X0 | ((uint64)(uint32)Clip.Y0 << 32));
	H = MixHash(H, (uint64)(uint32)Clip.X1 | ((uint64)(uint32)Clip.Y1 << 32));
	for (int32 I = 0; I < Clip.NumStencils; ++I)
	{
		const FStencilQuad& Q = StencilQuads[Clip.FirstStencil + I];
		for (int32 E = 0; E < 4; ++E)
		{
			H = MixHash(H, FloatBits(Q.A[E]) | (FloatBits(Q.B[E]) << 32));
			H = MixHash(H, FloatBits(Q.C[E]));
		}
	}
	switch (Element.Type)
	{
		case ESlateDrawElementType::Box:
			// The texture by identity and by revision: edited pixels are a change too.
			H = MixHash(H, (uint64)(UPTRINT)Element.Texture);
			H = MixHash(H, Element.Texture ? Element.Texture->GetRevision() : 0u);
			break;
		case ESlateDrawElementType::Text:
		{
			H = MixHash(H, (uint64)(uint32)Element.FontChain | ((uint64)(uint32)Element.LetterSpacing << 32));
			H = MixHash(H, (uint64)(uint32)Element.OutlineSize | ((uint64)(uint32)Element.TextLength << 32));
			const TCHAR* Text = ElementList.GetTextPool().GetData() + Element.TextStart;
			for (int32 I = 0; I < Element.TextLength; ++I)
			{
				H = MixHash(H, (uint64)Text[I]);
			}
			break;
		}
		case ESlateDrawElementType::Lines:
		{
			H = MixHash(H, (uint64)Element.bAntialias);
			const FVector2D* Points = ElementList.GetPointPool().GetData() + Element.DataStart;
			for (int32 I = 0; I < Element.DataCount; ++I)
			{
				H = MixHash(H, FloatBits(Points[I].X) | (FloatBits(Points[I].Y) << 32));
			}
			break;
		}
		case ESlateDrawElementType::Gradient:
		{
			H = MixHash(H, (uint64)Element.GradientOrientation);
			const FSlateGradientStop* Stops = ElementList.GetGradientStopPool().GetData() + Element.DataStart;
			for (int32 I = 0; I < Element.DataCount; ++I)
			{
				H = MixHash(H, FloatBits(Stops[I].Position.X) | (FloatBits(Stops[I].Position.Y) << 32));
				H = MixHash(H, FloatBits(Stops[I].Color.R) | (FloatBits(Stops[I].Color.G) << 32));
				H = MixHash(H, FloatBits(Stops[I].Color.B) | (FloatBits(Stops[I].Color.A) << 32));
			}
			break;
		}
		case ESlateDrawElementType::Blur:
			break;
	}
	return H;
}

uint64 FSlateRasterizer::HashPlace(const FSlatePixelRect& Region) const
{
	uint64 Hash = MixHash(0x9b05688cu, (uint64)(uint32)FrameWidth | ((uint64)(uint32)FrameHeight << 32));
	Hash = MixHash(Hash, (uint64)(uint32)Region.X0 | ((uint64)(uint32)Region.Y0 << 32));
	Hash = MixHash(Hash, (uint64)(uint32)Region.X1 | ((uint64)(uint32)Region.Y1 << 32));
	// The colour it was cleared to, by a sample.
	constexpr int32 Samples = 8;
	for (int32 SY = 0; SY < Samples; ++SY)
	{
		const int32 Y = Region.Y0 + SY * (Region.Y1 - Region.Y0 - 1) / (Samples - 1);
		for (int32 SX = 0; SX < Samples; ++SX)
		{
			const int32 X = Region.X0 + SX * (Region.X1 - Region.X0 - 1) / (Samples - 1);
			SlateColorTables::FPackedPixel Packed;
			__builtin_memcpy(&Packed, Pixels + (int64)Y * FrameWidth + X, sizeof(Packed));
			Hash = MixHash(Hash, Packed);
		}
	}
	return Hash;
}

SIZE_T FSlateRasterizer::GetHeldMemoryBytes() const
{
	SIZE_T Bytes = GetBlurMemoryBytes() + GetKeptPictureMemoryBytes() + GetLineMaskBytes() + LineResultBytes + GetRoundedCornerBytes() + GetShapedLineBytes();
	for (const TSharedPtr<FSlateRasterizer>& Band : BandRasterizers)
	{
		Bytes += Band->GetLineMaskBytes() + Band->LineResultBytes + Band->GetRoundedCornerBytes() + Band->GetShapedLineBytes();
	}
	return Bytes;
}

namespace
{
	std::atomic<bool> GHeapTrimAsked{false};
}

void FSlateRasterizer::TrimHeap()
{
	GHeapTrimAsked = false;
#if defined(__GLIBC__)
	malloc_trim(0);
#endif
}

void FSlateRasterizer::TrimHeapAfterRelease(bool bAtOnce)
{
	const SIZE_T Held = GetHeldMemoryBytes();
	if (Held + HeapTrimBytes <= HeldHighBytes)
	{
		if (bAtOnce)
		{
			TrimHeap();
		}
		else
		{
			GHeapTrimAsked = true;
		}
		HeldHighBytes = Held;
	}
	HeldHighBytes = FMath::Max(HeldHighBytes, Held);
}

void FSlateRasterizer::TrimHeapIfAsked()
{
	if (GHeapTrimAsked)
	{
		TrimHeap();
	}
}

void FSlateRasterizer::ReleasePrefix()
{
	Prefix.Count = 0;
	Prefix.Pixels.Empty();
	Prefix.Pixels.Shrink();
}

void FSlateRasterizer::ReleaseMemory()
{
	FlushCaches();
	ReleasePrefix();
	Prefix.Hashes.Empty();
	Prefix.Hashes.Shrink();
	MagnifiedCache.Empty();
	MagnifiedCache.Shrink();
	BandRasterizers.Empty();
	BandPositions.Empty();
	for (int32 Band = 0; Band < MaxRowBands; ++Band)
	{
		BandSpans[Band].Empty();
		BandSpans[Band].Shrink();
		BandLerps[Band].Empty();
		BandLerps[Band].Shrink();
		BandWords[Band].Empty();
		BandWords[Band].Shrink();
	}
	RowLerp.Empty();
	RowLerp.Shrink();
	CoverageTables.reset();
	CoverageTableUsed.Empty();
	CoverageTableUsed.Shrink();
	LineMasks.Empty();
	LineMasks.Shrink();
	LineMaskSlots.Empty();
	LineMaskSlots.Shrink();
	LineMaskBytes = 0;
	LineResultBytes = 0;
	ScratchLine = FLineMask();
	LineGlyphs.Empty();
	LineGlyphs.Shrink();
	ShapedLines.Empty();
	ShapedLines.Shrink();
	ShapedLineSlots.Empty();
	ShapedLineSlots.Shrink();
	ShapedLineText.Empty();
	ShapedLineText.Shrink();
	ScratchShaped.Reset();
	RoundedCorners.Reset();
	TrimHeapAfterRelease(true);
}
