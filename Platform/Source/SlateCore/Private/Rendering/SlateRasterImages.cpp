// Images and nine-slice boxes drawn upright on whole pixels: each piece of the slice sampled in
// integer arithmetic and blended span by span, flat and repeating pieces found and filled, and the
// samples or pixels of big pictures kept from one frame to the next.
#include "SlateRasterGlowRows.h"
#include "SlateRasterImageSampling.h"
#include "Styling/SlateBrush.h"
#include "Textures/SlateTextureData.h"

using namespace SlateRaster;

namespace
{
	// Where the pixels of the blown-up picture being drawn sample, made once before its bands.
	thread_local TArray<FMagnifyBlock> GMagnifyBlocks;
}

const FSlateRasterizer::FTextureDigest& FSlateRasterizer::DigestTexture(const FSlateTextureData* Texture)
{
	for (const FTextureDigest& Digest : TextureDigests)
	{
		if (Digest.Texture == Texture)
		{
			return Digest;
		}
	}
	FTextureDigest& Digest = TextureDigests.AddDefaulted_GetRef();
	if (DigestOwner)
	{
		Digest = DigestOwner->ShareDigest(Texture);
		return Digest;
	}
	Digest.Texture = Texture;
	Digest.Revision = Texture->GetRevision();
	for (const FTextureDigest& Kept : LastFrameDigests)
	{
		if (Kept.Texture == Texture && Kept.Revision == Digest.Revision)
		{
			Digest = Kept;
			return Digest;
		}
	}
	const uint16* Texels = Texture->GetLinearPremultiplied16();
	const int64 Count = (int64)Texture->GetWidth() * Texture->GetHeight();
	// Four texels at a time, each into a hash of its own, so the multiplies do not wait on each
	// other: a big picture is hashed every frame it is drawn.
	uint64 Lanes[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull, 0x7f4a7c159e3779b9ull};
	uint32 AllAlpha = 65535u;
	int64 I = 0;
	for (; I + 4 <= Count; I += 4)
	{
		for (int32 L = 0; L < 4; ++L)
		{
			uint64 Word;
			__builtin_memcpy(&Word, Texels + (I + L) * 4, sizeof(Word));
			Lanes[L] = (Lanes[L] ^ Word) * 0x100000001b3ull + (Lanes[L] >> 29);
			AllAlpha &= Texels[(I + L) * 4 + 3];
		}
	}
	for (; I < Count; ++I)
	{
		uint64 Word;
		__builtin_memcpy(&Word, Texels + I * 4, sizeof(Word));
		Lanes[0] = (Lanes[0] ^ Word) * 0x100000001b3ull + (Lanes[0] >> 29);
		AllAlpha &= Texels[I * 4 + 3];
	}
	Digest.Hash = MixHash(MixHash(Lanes[0], Lanes[1]), MixHash(Lanes[2], Lanes[3]));
	Digest.bOpaque = Count > 0 && AllAlpha == 65535u;
	return Digest;
}

FSlateRasterizer::FMagnifiedEntry* FSlateRasterizer::KeepMagnified(const FSlateDrawElement& Element, const uint32 Tint[4], int32 Width, int32 Height, int32 SampledWidth, bool bOpaque, bool& bOutValid)
{
	// The samples depend on the texels, the tint and where each column and row samples; the texels
	// are hashed whole (once a frame), so a texture freed and another made at its address is not
	// taken for it.
	const FSlateTextureData* Texture = Element.Texture;
	uint64 Key = MixHash(0x510e527fu, (uint64)(UPTRINT)Texture);
	Key = MixHash(Key, Texture->GetRevision());
	Key = MixHash(Key, (uint64)(uint32)Texture->GetWidth() | ((uint64)(uint32)Texture->GetHeight() << 32));
	Key = MixHash(Key, (uint64)(uint32)Width | ((uint64)(uint32)Height << 32));
	for (int32 C = 0; C < 4; ++C)
	{
		Key = MixHash(Key, Tint[C]);
	}
	auto HashWords = [](uint64 Hash, const void* Data, int64 Bytes)
	{
		const uint8* P = static_cast<const uint8*>(Data);
		int64 I = 0;
		for (; I + 8 <= Bytes; I += 8)
		{
			uint64 Word;
			__builtin_memcpy(&Word, P + I, sizeof(Word));
			Hash = (Hash ^ Word) * 0x100000001b3ull + (Hash >> 29);
		}
		for (; I < Bytes; ++I)
		{
			Hash = (Hash ^ P[I]) * 0x100000001b3ull;
		}
		return Hash;
	};
	Key = HashWords(Key, ColumnTexels.GetData(), (int64)Width * 3 * sizeof(int32));
	Key = HashWords(Key, RowTexels.GetData(), (int64)Height * 3 * sizeof(int32));
	Key = MixHash(Key, DigestTexture(Texture).Hash);
	Key = MixHash(Key, bOpaque ? 1u : 0u);
	for (FMagnifiedEntry& Entry : MagnifiedCache)
	{
		// Opaque pixels are the same wherever they go, so every copy of a picture shares them; the
		// rows kept of a translucent one belong to one place.
		if (Entry.Key == Key && Entry.Width == Width && Entry.Height == Height && Entry.bOpaque == bOpaque && (bOpaque || !Entry.bUsed))
		{
			Entry.bUsed = true;
			if (bOpaque || Entry.bMade)
			{
				bOutValid = true;
				return &Entry;
			}
			// Drawn as it was last frame: now it is worth keeping, in storage the entry may hold.
			// A picture tinted black (a vignette) has samples of no colour: their alpha is all there is.
			const bool bAlphaOnly = Tint[0] == 0u && Tint[1] == 0u && Tint[2] == 0u;
			const int64 Channels = bAlphaOnly ? 1 : 4;
			if ((int64)GetKeptPictureMemoryBytes() - (int64)Entry.GetAllocatedBytes() + (int64)SampledWidth * Height * Channels * (int64)sizeof(uint16) > MagnifiedBudget)
			{
				return nullptr;
			}
			Entry.bMade = true;
			Entry.bResults = false;
			Entry.bAlphaOnly = bAlphaOnly;
			const int32 NumTexels = (int32)((int64)SampledWidth * Height * Channels);
			if (Entry.Texels.Max() > NumTexels)
			{
				// Storage of a coloured picture's samples holds four times what a colourless one needs.
				Entry.Texels.Empty();
				Entry.Texels.Shrink();
			}
			Entry.Texels.SetNumUninitialized(NumTexels);
			bOutValid = false;
			return &Entry;
		}
	}
	// Something about it changed (a tint fading): last frame's storage of the same size is taken
	// before new storage is made.
	FMagnifiedEntry* Entry = nullptr;
	for (FMagnifiedEntry& Candidate : MagnifiedCache)
	{
		if (!Candidate.bUsed && Candidate.Width == Width && Candidate.Height == Height && Candidate.bOpaque == bOpaque)
		{
			Entry = &Candidate;
			break;
		}
	}
	if (!Entry)
	{
		// A translucent entry holds nothing until its picture holds still.
		const int64 Bytes = bOpaque ? (int64)Width * Height * 4 : 0;
		if (MagnifiedCache.Num() >= MagnifiedMaxEntries || (int64)GetKeptPictureMemoryBytes() + Bytes > MagnifiedBudget)
		{
			return nullptr;
		}
		Entry = &MagnifiedCache.AddDefaulted_GetRef();
	}
	Entry->Key = Key;
	Entry->Width = Width;
	Entry->Height = Height;
	Entry->bUsed = true;
	Entry->bResults = false;
	Entry->bOpaque = bOpaque;
	if (!bOpaque)
	{
		// A translucent picture new or changed since last frame may be on its way somewhere: its
		// samples would be written and read back once only. It is drawn without them, and only
		// remembered (keeping last frame's storage for it, if any) until it holds still.
		Entry->bMade = false;
		return nullptr;
	}
	Entry->Texels.Empty();
	Entry->After.SetNumUninitialized(Width * Height);
	bOutValid = false;
	return Entry;
}

bool FSlateRasterizer::FindCover(const FSlateDrawElement& Element, const FClip& Clip, FCover& Out)
{
	// Only boxes drawn the ways that never read the frame where they are opaque: a solid fill, or
	// texels sampled upright and blended, whose fully opaque samples are written as they are.
	if (Element.Type != ESlateDrawElementType::Box || Clip.NumStencils != 0 || Element.DrawAs == ESlateBrushDrawType::Border)
	{
		return false;
	}
	const FSlateRenderTransform& T = Element.Transform;
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	if (!(W > 0.f) || !(H > 0.f) || !T.IsAxisAlignedScale() || !(T.M00 > 0.f) || !(T.M11 > 0.f) || HasDrawEffect(Element.Effects, ESlateDrawEffect::NoPixelSnapping) ||
		HasDrawEffect(Element.Effects, ESlateDrawEffect::DisabledEffect))
	{
		return false;
	}
	const FLinearColor Tint = ApplyEffects(Element.Tint, Element.Effects);
	const FSlatePixelRect Covered = UprightPixels(Element, Clip);
	const int32 X0 = Covered.X0;
	const int32 X1 = Covered.X1;
	const int32 Y0 = Covered.Y0;
	const int32 Y1 = Covered.Y1;
	if (X1 <= X0 || Y1 <= Y0)
	{
		return false;
	}
	const FSlateTextureData* Texture = Element.Texture;
	if (!Texture || !Texture->IsValid())
	{
		const FPremul Premul = PremulFromStraight(Tint);
		if (Premul.A < 65535u)
		{
			return false;
		}
		Out.X0 = X0;
		Out.Y0 = Y0;
		Out.X1 = X1;
		Out.Y1 = Y1;
		Out.Flat = EncodeOpaque(Tables, Premul);
		Out.bFlat = true;
		return true;
	}
	// The tint's alpha as the sampling takes it: a sample of opaque texels stays opaque only at one.
	if (Element.Tiling != ESlateBrushTileType::NoTile || (uint32)(Clamp01(Tint.A) * 65536.f + 0.5f) < 65536u)
	{
		return false;
	}
	const uint16* Texels = Texture->GetLinearPremultiplied16();
	if (!Texels)
	{
		return false;
	}
	const int32 TexW = Texture->GetWidth();
	const int32 TexH = Texture->GetHeight();
	const bool bSliced = Element.DrawAs == ESlateBrushDrawType::Box;
	FSliceAxis AxisU;
	FSliceAxis AxisV;
	AxisU.Setup(W, Element.Margin.Left, Element.Margin.Right, Element.ImageSize.X, (float)TexW, bSliced);
	AxisV.Setup(H, Element.Margin.Top, Element.Margin.Bottom, Element.ImageSize.Y, (float)TexH, bSliced);
	FAxisPiece PiecesX[3];
	FAxisPiece PiecesY[3];
	const int32 NumX = SplitAxis(AxisU, T.Translation.X, T.M00, X0, X1, PiecesX);
	const int32 NumY = SplitAxis(AxisV, T.Translation.Y, T.M11, Y0, Y1, PiecesY);
	// The middle piece: the whole of an image, the centre of a nine-sliced box.
	const int32 MiddleX = (bSliced && AxisU.Start > 0.f) ? 1 : 0;
	const int32 MiddleY = (bSliced && AxisV.Start > 0.f) ? 1 : 0;
	const FAxisPiece& Columns = PiecesX[MiddleX];
	const FAxisPiece& Rows = PiecesY[MiddleY];
	if (Columns.End <= Columns.Begin || Rows.End <= Rows.Begin)
	{
		return false;
	}
	// The texels the piece's samples read, as the sampling finds them (both ends of a piece whose
	// step only grows).
	auto Window = [](const FAxisPiece& Piece, int32 Size, int32& First, int32& Last)
	{
		const int64 A = (Piece.Fixed + 128) >> 16;
		const int64 B = (Piece.Fixed + Piece.Step * (int64)(Piece.End - 1 - Piece.Begin) + 128) >> 16;
		First = (int32)FMath::Clamp<int64>(FMath::Min(A, B), 0, Size - 1);
		Last = (int32)FMath::Clamp<int64>(FMath::Max(A, B) + 1, 0, Size - 1);
	};
	int32 TX0, TX1, TY0, TY1;
	Window(Columns, TexW, TX0, TX1);
	Window(Rows, TexH, TY0, TY1);
	auto AllOpaque = [Texels, TexW](int32 FromX, int32 ToX, int32 FromY, int32 ToY)
	{
		uint32 AllAlpha = 65535u;
		for (int32 Y = FromY; Y <= ToY; ++Y)
		{
			for (int32 X = FromX; X <= ToX; ++X)
			{
				AllAlpha &= Texels[((int64)Y * TexW + X) * 4 + 3];
			}
		}
		return AllAlpha == 65535u;
	};
	if ((int64)(TX1 - TX0 + 1) * (TY1 - TY0 + 1) <= 4096)
	{
		if (!AllOpaque(TX0, TX1, TY0, TY1))
		{
			return false;
		}
	}
	// A big window is looked through whole only for a whole image, which its drawing digests too.
	else if (bSliced || !DigestTexture(Texture).bOpaque)
	{
		return false;
	}
	Out.X0 = Columns.Begin;
	Out.X1 = Columns.End;
	Out.Y0 = Rows.Begin;
	Out.Y1 = Rows.End;
	if (!bSliced || TX1 - TX0 >= 64 || TY1 - TY0 >= 64)
	{
		return true;
	}
	// A side piece's pixels next to the middle are opaque too where all they sample across the
	// middle's window is (a soft corner's rim is a pixel or two wide): the middle rows widened or
	// the middle columns lengthened, whichever covers more, hide what lies under a panel's edges
	// or end rows. The texels opaque across the window, from the middle's outward, as far as
	// Piece samples: [From, To] of an axis whose line Index is opaque when Opaque(Index).
	auto OpaqueReach = [](const FAxisPiece& Piece, bool bBefore, int32 Size, int32 MiddleFirst, int32 MiddleLast, auto&& Opaque)
	{
		const int64 Far = (Piece.Fixed + Piece.Step * (int64)(bBefore ? 0 : Piece.End - 1 - Piece.Begin) + 128) >> 16;
		int32 Reach = bBefore ? MiddleFirst : MiddleLast;
		if (bBefore)
		{
			const int32 Limit = (int32)FMath::Clamp<int64>(Far, 0, Size - 1);
			while (Reach > Limit && Opaque(Reach - 1))
			{
				--Reach;
			}
		}
		else
		{
			const int32 Limit = (int32)FMath::Clamp<int64>(Far + 1, 0, Size - 1);
			while (Reach < Limit && Opaque(Reach + 1))
			{
				++Reach;
			}
		}
		return Reach;
	};
	// The edge past the last pixel of Piece, walked from its end next to the middle outward,
	// whose two texels along the axis lie in [From, To].
	auto Widen = [](const FAxisPiece& Piece, bool bBefore, int32 Size, int32 From, int32 To)
	{
		int32 Edge = bBefore ? Piece.End : Piece.Begin;
		const int32 Count = Piece.End - Piece.Begin;
		for (int32 I = 0; I < Count; ++I)
		{
			const int32 P = bBefore ? Piece.End - 1 - I : Piece.Begin + I;
			const int64 Texel = (Piece.Fixed + Piece.Step * (int64)(P - Piece.Begin) + 128) >> 16;
			const int64 A = FMath::Clamp<int64>(Texel, 0, Size - 1);
			const int64 B = FMath::Clamp<int64>(Texel + 1, 0, Size - 1);
			if (FMath::Min(A, B) < From || FMath::Max(A, B) > To)
			{
				break;
			}
			Edge = bBefore ? P : P + 1;
		}
		return Edge;
	};
	auto ColumnOpaque = [&](int32 X)
	{ return AllOpaque(X, X, TY0, TY1); };
	auto RowOpaque = [&](int32 Y)
	{ return AllOpaque(TX0, TX1, Y, Y); };
	FCover Wide = Out;
	FCover Tall = Out;
	const bool bLeft = MiddleX == 1 && PiecesX[0].End == Columns.Begin;
	const bool bRight = MiddleX + 1 < NumX && PiecesX[MiddleX + 1].Begin == Columns.End;
	const bool bTop = MiddleY == 1 && PiecesY[0].End == Rows.Begin;
	const bool bBottom = MiddleY + 1 < NumY && PiecesY[MiddleY + 1].Begin == Rows.End;
	const int32 FromX = bLeft ? OpaqueReach(PiecesX[0], true, TexW, TX0, TX1, ColumnOpaque) : TX0;
	const int32 ToX = bRight ? OpaqueReach(PiecesX[MiddleX + 1], false, TexW, TX0, TX1, ColumnOpaque) : TX1;
	const int32 FromY = bTop ? OpaqueReach(PiecesY[0], true, TexH, TY0, TY1, RowOpaque) : TY0;
	const int32 ToY = bBottom ? OpaqueReach(PiecesY[MiddleY + 1], false, TexH, TY0, TY1, RowOpaque) : TY1;
	if (bLeft)
	{
		Wide.X0 = Widen(PiecesX[0], true, TexW, FromX, ToX);
	}
	if (bRight)
	{
		Wide.X1 = Widen(PiecesX[MiddleX + 1], false, TexW, FromX, ToX);
	}
	if (bTop)
	{
		Tall.Y0 = Widen(PiecesY[0], true, TexH, FromY, ToY);
	}
	if (bBottom)
	{
		Tall.Y1 = Widen(PiecesY[MiddleY + 1], false, TexH, FromY, ToY);
	}
	const int64 WideArea = (int64)(Wide.X1 - Wide.X0) * (Wide.Y1 - Wide.Y0);
	const int64 TallArea = (int64)(Tall.X1 - Tall.X0) * (Tall.Y1 - Tall.Y0);
	Out = TallArea > WideArea ? Tall : Wide;
	return true;
}

FSlatePixelRect FSlateRasterizer::CoverSearchBound(const FSlateDrawElement& Element, const FClip& Clip)
{
	const FSlatePixelRect ClipRect(Clip.X0, Clip.Y0, Clip.X1, Clip.Y1);
	const FSlateRenderTransform& T = Element.Transform;
	if (Element.Type != ESlateDrawElementType::Box || !T.IsAxisAlignedScale())
	{
		return ClipRect;
	}
	const float XA = T.Translation.X;
	const float XB = XA + Element.LocalSize.X * T.M00;
	const float YA = T.Translation.Y;
	const float YB = YA + Element.LocalSize.Y * T.M11;
	if (!FMath::IsFinite(XB) || !FMath::IsFinite(YB) || FMath::Abs(XB) > 1.0e8f || FMath::Abs(YB) > 1.0e8f || FMath::Abs(XA) > 1.0e8f || FMath::Abs(YA) > 1.0e8f)
	{
		return ClipRect;
	}
	// Soft edges and unsnapped boxes reach into the pixels around the ones they lie on: two of
	// slack on every side is more than any of them takes.
	const int32 X0 = (int32)std::floor(FMath::Min(XA, XB)) - 2;
	const int32 X1 = (int32)std::ceil(FMath::Max(XA, XB)) + 2;
	const int32 Y0 = (int32)std::floor(FMath::Min(YA, YB)) - 2;
	const int32 Y1 = (int32)std::ceil(FMath::Max(YA, YB)) + 2;
	return FSlatePixelRect(FMath::Max(X0, Clip.X0), FMath::Max(Y0, Clip.Y0), FMath::Min(X1, Clip.X1), FMath::Min(Y1, Clip.Y1));
}

bool FSlateRasterizer::FindFlatOver(const FSlateDrawElement& Element, const FClip& Clip, int32 At, int32& InOutSteps, FCover& Out)
{
	// Only a translucent box drawn as a solid fill of whole pixels, as the covers of opaque ones.
	if (Element.Type != ESlateDrawElementType::Box || Clip.NumStencils != 0 || Element.DrawAs == ESlateBrushDrawType::Border ||
		(Element.Texture && Element.Texture->IsValid()))
	{
		return false;
	}
	const FSlateRenderTransform& T = Element.Transform;
	if (!(Element.LocalSize.X > 0.f) || !(Element.LocalSize.Y > 0.f) || !T.IsAxisAlignedScale() || !(T.M00 > 0.f) || !(T.M11 > 0.f) ||
		HasDrawEffect(Element.Effects, ESlateDrawEffect::NoPixelSnapping))
	{
		return false;
	}
	const FLinearColor Tint = ApplyEffects(Element.Tint, Element.Effects);
	const FPremul Premul = PremulFromStraight(Tint);
	if (!(Tint.A > 0.f) || Premul.A == 0u || Premul.A >= 65535u)
	{
		return false;
	}
	const FSlatePixelRect Box = UprightPixels(Element, Clip);
	if (Box.X1 <= Box.X0 || Box.Y1 <= Box.Y0)
	{
		return false;
	}
	// The nearest element before it that may touch its pixels decides: a flat cover over all of
	// them leaves them one colour, anything else an unknown picture. The walks of a frame are
	// bounded, so a screen of many such boxes costs no more than a few of them.
	for (int32 Before = At - 1; Before >= 0 && InOutSteps > 0; --Before)
	{
		--InOutSteps;
		const FSlatePixelRect& Bound = CoverSearchBounds[Before];
		if (Bound.X0 >= Box.X1 || Bound.X1 <= Box.X0 || Bound.Y0 >= Box.Y1 || Bound.Y1 <= Box.Y0)
		{
			continue;
		}
		const int32 Under = CoverSearchCover[Before];
		if (Under < 0)
		{
			return false;
		}
		const FCover& Cover = Covers[Under];
		if (!Cover.bFlat || Cover.X0 > Box.X0 || Cover.Y0 > Box.Y0 || Cover.X1 < Box.X1 || Cover.Y1 < Box.Y1)
		{
			return false;
		}
		FColor Pixel = Cover.Flat;
		BlendOver(Tables, Pixel, Premul);
		Out.X0 = Box.X0;
		Out.Y0 = Box.Y0;
		Out.X1 = Box.X1;
		Out.Y1 = Box.Y1;
		Out.Flat = Pixel;
		Out.bFlat = true;
		return true;
	}
	return false;
}

void FSlateRasterizer::FindCovers(const TArray<FSlateDrawElement>& Elements, const FClip& FullFrame, int32 StartPosition, int32 KeepAt)
{
	const int32 Count = FMath::Max(SortKeys.Num() - StartPosition, 0);
	CoverSearchBounds.SetNumUninitialized(Count, false);
	CoverSearchCover.SetNumUninitialized(Count, false);
	int32 FlatSteps = 1 << 16;
	for (int32 Position = StartPosition; Position < SortKeys.Num(); ++Position)
	{
		const FSlateDrawElement& Element = Elements[(int32)(SortKeys[Position] & 0xffffffffu)];
		const FClip& Clip = Clips.IsValidIndex(Element.ClipIndex) ? Clips[Element.ClipIndex] : FullFrame;
		const int32 At = Position - StartPosition;
		CoverSearchCover[At] = -1;
		if (Clip.IsEmpty())
		{
			CoverSearchBounds[At] = FSlatePixelRect(0, 0, 0, 0);
			continue;
		}
		CoverSearchBounds[At] = CoverSearchBound(Element, Clip);
		FCover Cover;
		if (FindCover(Element, Clip, Cover) || FindFlatOver(Element, Clip, At, FlatSteps, Cover))
		{
			Cover.Position = Position;
			Cover.Run = (KeepAt >= 0 && Position >= KeepAt) ? 1 : 0;
			Cover.Element = &Element;
			CoverSearchCover[At] = Covers.Num();
			Covers.Add(Cover);
		}
	}
	uint64 Hash = MixHash(0x3c6ef372fe94f82bull, (uint64)Covers.Num());
	for (const FCover& Cover : Covers)
	{
		Hash = MixHash(Hash, (uint64)(uint32)Cover.Position | ((uint64)(uint32)Cover.Run << 32));
		Hash = MixHash(Hash, (uint64)(uint32)Cover.X0 | ((uint64)(uint32)Cover.Y0 << 32));
		Hash = MixHash(Hash, (uint64)(uint32)Cover.X1 | ((uint64)(uint32)Cover.Y1 << 32));
	}
	CoversHash = Hash != 0 ? Hash : 1;
	// Every element looks for the covers after it that meet it: with many of them (a screen of
	// tiles) they are found through a grid of cells, each listing the covers over it in order.
	CoverCells.Reset();
	CoverCellStarts.Reset();
	if (Covers.Num() < CoverGridMinCovers)
	{
		return;
	}
	CoverCellsX = ((FrameWidth - 1) >> CoverCellShift) + 1;
	CoverCellsY = ((FrameHeight - 1) >> CoverCellShift) + 1;
	const int32 NumCells = CoverCellsX * CoverCellsY;
	CoverCellStarts.SetNumUninitialized(NumCells + 1, false);
	for (int32& Start : CoverCellStarts)
	{
		Start = 0;
	}
	auto ForCells = [this](const FCover& Cover, auto&& Body)
	{
		const int32 CX1 = FMath::Min((Cover.X1 - 1) >> CoverCellShift, CoverCellsX - 1);
		const int32 CY1 = FMath::Min((Cover.Y1 - 1) >> CoverCellShift, CoverCellsY - 1);
		for (int32 CY = FMath::Max(Cover.Y0, 0) >> CoverCellShift; CY <= CY1; ++CY)
		{
			for (int32 CX = FMath::Max(Cover.X0, 0) >> CoverCellShift; CX <= CX1; ++CX)
			{
				Body(CY * CoverCellsX + CX);
			}
		}
	};
	for (const FCover& Cover : Covers)
	{
		ForCells(Cover, [this](int32 Cell)
				 { ++CoverCellStarts[Cell + 1]; });
	}
	for (int32 Cell = 0; Cell < NumCells; ++Cell)
	{
		CoverCellStarts[Cell + 1] += CoverCellStarts[Cell];
	}
	CoverCells.SetNumUninitialized(CoverCellStarts[NumCells], false);
	CoverCellFill.SetNumUninitialized(NumCells, false);
	for (int32 Cell = 0; Cell < NumCells; ++Cell)
	{
		CoverCellFill[Cell] = CoverCellStarts[Cell];
	}
	for (int32 I = 0; I < Covers.Num(); ++I)
	{
		ForCells(Covers[I], [this, I](int32 Cell)
				 { CoverCells[CoverCellFill[Cell]++] = I; });
	}
	// From here on: each cell's first cover not yet left behind by the draw.
	for (int32 Cell = 0; Cell < NumCells; ++Cell)
	{
		CoverCellFill[Cell] = CoverCellStarts[Cell];
	}
	CoverSeen.SetNumUninitialized(Covers.Num(), false);
	for (uint32& Seen : CoverSeen)
	{
		Seen = 0;
	}
	CoverStamp = 0;
}

bool FSlateRasterizer::GatherCovers(int32 X0, int32 Y0, int32 X1, int32 Y1)
{
	ElementCovers.Reset();
	// Whether Cover hides all of the box, after adding it to ElementCovers if it meets it.
	auto Take = [&](const FCover& Cover)
	{
		if (Cover.X0 >= X1 || Cover.X1 <= X0 || Cover.Y0 >= Y1 || Cover.Y1 <= Y0)
		{
			return false;
		}
		if (Cover.X0 <= X0 && Cover.X1 >= X1 && Cover.Y0 <= Y0 && Cover.Y1 >= Y1)
		{
			return true;
		}
		ElementCovers.Add(Cover);
		return false;
	};
	if (CoverCellStarts.Num() == 0)
	{
		for (int32 I = NextCover; I < Covers.Num() && Covers[I].Run == CurrentRun; ++I)
		{
			if (Take(Covers[I]))
			{
				return true;
			}
		}
		return false;
	}
	// Which covers are taken matters not to the pixels, only to how many are left out: the order
	// they are found in through the cells is as good as any.
	if (++CoverStamp == 0)
	{
		for (uint32& Seen : CoverSeen)
		{
			Seen = 0;
		}
		CoverStamp = 1;
	}
	const int32 CX0 = FMath::Max(X0, 0) >> CoverCellShift;
	const int32 CY0 = FMath::Max(Y0, 0) >> CoverCellShift;
	const int32 CX1 = FMath::Min((X1 - 1) >> CoverCellShift, CoverCellsX - 1);
	const int32 CY1 = FMath::Min((Y1 - 1) >> CoverCellShift, CoverCellsY - 1);
	for (int32 CY = CY0; CY <= CY1; ++CY)
	{
		for (int32 CX = CX0; CX <= CX1; ++CX)
		{
			const int32 Cell = CY * CoverCellsX + CX;
			const int32 CellEnd = CoverCellStarts[Cell + 1];
			// A cell lists its covers in draw order and the draw only moves on: those of elements
			// already drawn are stepped over once, not again by every element after.
			int32 K = CoverCellFill[Cell];
			while (K < CellEnd && CoverCells[K] < NextCover)
			{
				++K;
			}
			CoverCellFill[Cell] = K;
			for (; K < CellEnd; ++K)
			{
				const int32 I = CoverCells[K];
				if (CoverSeen[I] == CoverStamp)
				{
					continue;
				}
				// Runs only grow along the list: past the element's own run, none is of use.
				if (Covers[I].Run != CurrentRun)
				{
					break;
				}
				CoverSeen[I] = CoverStamp;
				if (Take(Covers[I]))
				{
					return true;
				}
			}
		}
	}
	return false;
}

int32 FSlateRasterizer::FindHiddenSpans(int32 Y, int32 X0, int32 X1, int32* Hidden, int32& NextChange) const
{
	int32 NumHidden = 0;
	NextChange = INT32_MAX;
	for (const FCover& Cover : ElementCovers)
	{
		if (Y < Cover.Y0)
		{
			NextChange = FMath::Min(NextChange, Cover.Y0);
			continue;
		}
		if (Y >= Cover.Y1)
		{
			continue;
		}
		NextChange = FMath::Min(NextChange, Cover.Y1);
		if (NumHidden == MaxHiddenSpans)
		{
			continue;
		}
		int32 Begin = FMath::Max(Cover.X0, X0);
		int32 End = FMath::Min(Cover.X1, X1);
		// Into place among the ones before, joined with those it touches.
		int32 At = NumHidden;
		while (At > 0 && Hidden[(At - 1) * 2] > Begin)
		{
			--At;
		}
		if (At > 0 && Hidden[(At - 1) * 2 + 1] >= Begin)
		{
			--At;
			Begin = Hidden[At * 2];
			End = FMath::Max(End, Hidden[At * 2 + 1]);
		}
		int32 Past = At;
		while (Past < NumHidden && Hidden[Past * 2] <= End)
		{
			End = FMath::Max(End, Hidden[Past * 2 + 1]);
			++Past;
		}
		const int32 Shift = 1 - (Past - At);
		if (Shift > 0)
		{
			std::memmove(Hidden + (Past + Shift) * 2, Hidden + Past * 2, (size_t)(NumHidden - Past) * 2 * sizeof(int32));
		}
		else if (Shift < 0)
		{
			std::memmove(Hidden + (At + 1) * 2, Hidden + Past * 2, (size_t)(NumHidden - Past) * 2 * sizeof(int32));
		}
		NumHidden += Shift;
		Hidden[At * 2] = Begin;
		Hidden[At * 2 + 1] = End;
	}
	return NumHidden;
}

FSlatePixelRect FSlateRasterizer::UprightPixels(const FSlateDrawElement& Element, const FClip& Clip)
{
	const FSlateRenderTransform& T = Element.Transform;
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	return FSlatePixelRect(FMath::Max(SnapEdge(T.Translation.X), Clip.X0), FMath::Max(SnapEdge(T.Translation.Y), Clip.Y0), FMath::Min(SnapEdge(T.Translation.X + W * T.M00), Clip.X1),
						   FMath::Min(SnapEdge(T.Translation.Y + H * T.M11), Clip.Y1));
}

bool FSlateRasterizer::DrawTexturedUpright(const FSlateDrawElement& Element, const FClip& Clip, const FLinearColor& Tint, bool bSliced, bool bBorder)
{
	const FSlateRenderTransform& T = Element.Transform;
	const FSlateTextureData* Texture = Element.Texture;
	const uint16* Texels = Texture->GetLinearPremultiplied16();
	if (!Texels)
	{
		return false;
	}
	const int32 TexW = Texture->GetWidth();
	const int32 TexH = Texture->GetHeight();
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	const FSlatePixelRect Covered = UprightPixels(Element, Clip);
	const int32 X0 = Covered.X0;
	const int32 X1 = Covered.X1;
	const int32 Y0 = Covered.Y0;
	const int32 Y1 = Covered.Y1;
	if (X1 <= X0 || Y1 <= Y0 || GatherCovers(X0, Y0, X1, Y1))
	{
		return true;
	}

	FSliceAxis AxisU;
	FSliceAxis AxisV;
	AxisU.Setup(W, Element.Margin.Left, Element.Margin.Right, Element.ImageSize.X, (float)TexW, bSliced);
	AxisV.Setup(H, Element.Margin.Top, Element.Margin.Bottom, Element.ImageSize.Y, (float)TexH, bSliced);
	FAxisPiece PiecesX[3];
	FAxisPiece PiecesY[3];
	const int32 NumX = SplitAxis(AxisU, T.Translation.X, T.M00, X0, X1, PiecesX);
	const int32 NumY = SplitAxis(AxisV, T.Translation.Y, T.M11, Y0, Y1, PiecesY);
	// Which piece is the middle one of each axis (the one a border leaves empty).
	const int32 MiddleX = (bSliced && AxisU.Start > 0.f) ? 1 : 0;
	const int32 MiddleY = (bSliced && AxisV.Start > 0.f) ? 1 : 0;

	ColumnTexels.SetNumUninitialized((X1 - X0) * 3, false);
	RowTexels.SetNumUninitialized((Y1 - Y0) * 3, false);
	FillSamples(PiecesX, NumX, X0, TexW, 4, ColumnTexels.GetData());
	FillSamples(PiecesY, NumY, Y0, TexH, TexW * 4, RowTexels.GetData());

	auto ToTint = [](float V)
	{ return (uint32)(Clamp01(V) * 65536.f + 0.5f); };
	const float TintA = Clamp01(Tint.A);
	const FChannels TintFixed = {ToTint(Tint.B * TintA), ToTint(Tint.G * TintA), ToTint(Tint.R * TintA), ToTint(TintA)};

	for (int32 PY = 0; PY < NumY; ++PY)
	{
		const FAxisPiece& RowsPiece = PiecesY[PY];
		if (RowsPiece.End <= RowsPiece.Begin)
		{
			continue;
		}
		const int32* FirstRow = RowTexels.GetData() + (RowsPiece.Begin - Y0) * 3;
		const int32* LastRow = RowTexels.GetData() + (RowsPiece.End - 1 - Y0) * 3;
		const int32 TexY0 = FMath::Min(FirstRow[0], LastRow[0]) / (TexW * 4);
		const int32 TexY1 = FMath::Max(FirstRow[1], LastRow[1]) / (TexW * 4);
		// Each piece's kind first, then row by row across all pieces, so the frame is walked in the
		// order it lies in memory.
		bool bSkip[3] = {};
		bool bSameDownColumns[3] = {};
		bool bSameAlongRows[3] = {};
		int32 FirstTexel[3] = {};
		int32 TexSpan[3] = {};
		bool bOneToOne[3] = {};
		// At most one texel a pixel: the two texture rows are blended once a texel, then across.
		// Chosen by the piece's scale, not by how much of it a clip leaves, so a box cut anywhere
		// keeps the pixels it has whole.
		bool bEnlarged[3] = {};
		for (int32 PX = 0; PX < NumX; ++PX)
		{
			const FAxisPiece& ColumnsPiece = PiecesX[PX];
			bSkip[PX] = ColumnsPiece.End <= ColumnsPiece.Begin || (bBorder && PX == MiddleX && PY == MiddleY);
			if (bSkip[PX])
			{
				continue;
			}
			const int32* FirstColumn = ColumnTexels.GetData() + (ColumnsPiece.Begin - X0) * 3;
			const int32* LastColumn = ColumnTexels.GetData() + (ColumnsPiece.End - 1 - X0) * 3;
			const int32 TexX0 = FMath::Min(FirstColumn[0], LastColumn[0]) / 4;
			const int32 TexX1 = FMath::Max(FirstColumn[1], LastColumn[1]) / 4;
			// Nine-slice centres and edges are often one colour, or one colour down each column or
			// along each row: then a piece is a flat fill, or one sampled span repeated.
			// Looked for only in windows small enough that looking costs less than sampling could.
			const bool bSmallWindow = (int64)(TexX1 - TexX0 + 1) * (TexY1 - TexY0 + 1) <= (int64)(ColumnsPiece.End - ColumnsPiece.Begin) * (RowsPiece.End - RowsPiece.Begin) + 1024;
			bSameDownColumns[PX] = bSmallWindow && TexelsRepeat(Texels, TexW, TexX0, TexX1, TexY0, TexY1, true);
			bSameAlongRows[PX] = bSmallWindow && TexelsRepeat(Texels, TexW, TexX0, TexX1, TexY0, TexY1, false);
			FirstTexel[PX] = TexX0;
			bEnlarged[PX] = ColumnsPiece.Step <= 65536;
			TexSpan[PX] = TexX1 - TexX0 + 1;
			// Unscaled on whole texels (a picture at its own size on whole pixels).
			bOneToOne[PX] = true;
			for (int32 I = 0; I < ColumnsPiece.End - ColumnsPiece.Begin && bOneToOne[PX]; ++I)
			{
				const int32* Column = FirstColumn + I * 3;
				bOneToOne[PX] = Column[0] == (TexX0 + I) * 4 && Column[2] == 0;
			}
			if (RowLerp.Num() < TexSpan[PX] * 4)
			{
				RowLerp.SetNumUninitialized(TexSpan[PX] * 4);
			}
		}
		// A picture blown up over much of the frame (a glow behind a screen) is sampled once and its
		// samples kept: the next frames only blend them. An opaque picture makes the same pixels
		// over anything: those are kept instead.
		FMagnifiedEntry* Kept = nullptr;
		bool bKeptValid = false;
		// Under a picture blown up over much of the frame lies mostly a backdrop of one colour.
		bool bBlownUp = false;
		// All of it the draw shows, not just the band of rows this thread draws, decides.
		const int64 Area = (int64)(X1 - X0) * (FMath::Min(SnapEdge(T.Translation.Y + H * T.M11), Clip.WholeY1) - FMath::Max(SnapEdge(T.Translation.Y), Clip.WholeY0));
		if (NumX == 1 && NumY == 1 && !bSkip[0] && !bSameDownColumns[0] && !bSameAlongRows[0])
		{
			const bool bOpaque = TintFixed[3] >= 65536u && DigestTexture(Texture).bOpaque;
			bBlownUp = !bOneToOne[0] && TexSpan[0] <= X1 - X0 && Area >= MagnifiedMinPixels;
			if ((bOpaque && Area >= OpaqueKeptMinPixels) || bBlownUp)
			{
				const uint32 TintWords[4] = {TintFixed[0], TintFixed[1], TintFixed[2], TintFixed[3]};
				Kept = KeepMagnified(Element, TintWords, X1 - X0, Y1 - Y0, TexSpan[0], bOpaque, bKeptValid);
			}
		}
		// A kept glow's rows are blended straight from their samples where its columns allow, and so
		// are those of one fading (a tint new each frame keeps nothing): its two texture rows are
		// blended down and tinted, and spread across the pixels as they are blended.
		const bool bBlendFading = !Kept && bBlownUp && bEnlarged[0] && !bOneToOne[0] && !bSameDownColumns[0] && !bSameAlongRows[0];
		const bool bBlendSamples = ((Kept && !Kept->bOpaque) || bBlendFading) &&
								   PlanMagnifiedRow(ColumnTexels.GetData() + (PiecesX[0].Begin - X0) * 3, PiecesX[0].End - PiecesX[0].Begin, FirstTexel[0], TexSpan[0], GMagnifyBlocks);
		const FMagnifyBlock* MagnifyBlocks = GMagnifyBlocks.GetData();
		const uint32 TintWords[4] = {TintFixed[0], TintFixed[1], TintFixed[2], TintFixed[3]};
		const bool bNarrow = IsNarrowTint(TintWords);
		// Bands of rows are drawn at once, each with scratch of its own: a span repeated down its
		// columns is sampled again on the first row of each band.
		const int32 Bands = NumRowBands(RowsPiece.End - RowsPiece.Begin, X1 - X0);
		for (int32 Band = 0; Band < Bands; ++Band)
		{
			BandSpans[Band].SetNumUninitialized((X1 - X0) * 4, false);
			BandLerps[Band].SetNumUninitialized(FMath::Max(RowLerp.Num(), 4), false);
			BandWords[Band].SetNumUninitialized((X1 - X0) * 3, false);
		}
		// One row as runs of pixels that take one colour (the corners' insides and outsides, the
		// edges and the middle of a rounded box): an opaque run is a fill, an empty one is left, a
		// translucent one is one colour blended; only a span of changing texels (a picture, the
		// rim of a corner) is blended texel by texel. Runs are three words: first pixel, end (the
		// top bit set for a span of texels), and where in the row's samples its texels are.
		bool bRowsRepeat = true;
		for (int32 PX = 0; PX < NumX; ++PX)
		{
			bRowsRepeat &= bSkip[PX] || bSameDownColumns[PX];
		}
		constexpr uint32 SpanBit = 0x80000000u;
		auto MakeRowRuns = [&](int32 Y, bool bFirstRow, uint16* SpanScratch, uint16* LerpScratch, uint32* Runs)
		{
			const int32* RowSample = RowTexels.GetData() + (Y - Y0) * 3;
			const uint16* Row0 = Texels + RowSample[0];
			const uint16* Row1 = Texels + RowSample[1];
			int32 NumRuns = 0;
			auto TexelAt = [SpanScratch, X0](int32 X)
			{
				uint64 Texel;
				__builtin_memcpy(&Texel, SpanScratch + (int64)(X - X0) * 4, sizeof(Texel));
				return Texel;
			};
			// A run of one texel at the pixel Begin's samples, joined to the run before when that
			// one ends there with the same texel.
			auto AddFlat = [&](int32 Begin, int32 End, int32 At)
			{
				if (NumRuns > 0)
				{
					uint32* Last = Runs + (NumRuns - 1) * 3;
					if ((int32)Last[1] == Begin && TexelAt((int32)Last[2]) == TexelAt(At))
					{
						Last[1] = (uint32)End;
						return;
					}
				}
				uint32* Run = Runs + NumRuns++ * 3;
				Run[0] = (uint32)Begin;
				Run[1] = (uint32)End;
				Run[2] = (uint32)At;
			};
			for (int32 PX = 0; PX < NumX; ++PX)
			{
				if (bSkip[PX])
				{
					continue;
				}
				const FAxisPiece& ColumnsPiece = PiecesX[PX];
				const int32* FirstColumn = ColumnTexels.GetData() + (ColumnsPiece.Begin - X0) * 3;
				const int32 Count = ColumnsPiece.End - ColumnsPiece.Begin;
				uint16* Span = SpanScratch + (ColumnsPiece.Begin - X0) * 4;
				const bool bSample = !bSameDownColumns[PX] || bFirstRow;
				if (bSameAlongRows[PX])
				{
					if (bSample)
					{
						SampleTexel(Row0, Row1, FirstColumn, (uint32)RowSample[2], TintFixed, Span);
					}
					AddFlat(ColumnsPiece.Begin, ColumnsPiece.End, ColumnsPiece.Begin);
					continue;
				}
				if (bSample && bEnlarged[PX])
				{
					if (bOneToOne[PX])
					{
						LerpRows(Row0, Row1, FirstTexel[PX], Count, (uint32)RowSample[2], TintFixed, Span);
					}
					else
					{
						LerpRows(Row0, Row1, FirstTexel[PX], TexSpan[PX], (uint32)RowSample[2], TintFixed, LerpScratch);
						LerpColumns(LerpScratch, FirstTexel[PX], FirstColumn, Count, Span);
					}
				}
				else if (bSample)
				{
					SampleSpan(Row0, Row1, FirstColumn, Count, (uint32)RowSample[2], TintFixed, Span);
				}
				// Texels that change from pixel to pixel are left to the span blend.
				const int32 RunsBefore = NumRuns;
				// The first run may join the one before, which must end where it did if this piece
				// turns out to be a span.
				const uint32 EndBefore = NumRuns > 0 ? Runs[(NumRuns - 1) * 3 + 1] : 0u;
				const int32 MaxRuns = 3 + Count / 3;
				bool bRuns = true;
				uint64 Current = TexelAt(ColumnsPiece.Begin);
				int32 RunBegin = ColumnsPiece.Begin;
				for (int32 X = ColumnsPiece.Begin + 1; X < ColumnsPiece.End && bRuns; ++X)
				{
					const uint64 Texel = TexelAt(X);
					if (Texel != Current)
					{
						AddFlat(RunBegin, X, RunBegin);
						RunBegin = X;
						Current = Texel;
						bRuns = NumRuns - RunsBefore <= MaxRuns;
					}
				}
				if (bRuns)
				{
					AddFlat(RunBegin, ColumnsPiece.End, RunBegin);
				}
				else
				{
					NumRuns = RunsBefore;
					if (NumRuns > 0)
					{
						Runs[(NumRuns - 1) * 3 + 1] = EndBefore;
					}
					uint32* Run = Runs + NumRuns++ * 3;
					Run[0] = (uint32)ColumnsPiece.Begin;
					Run[1] = (uint32)ColumnsPiece.End | SpanBit;
					Run[2] = (uint32)ColumnsPiece.Begin;
				}
			}
			return NumRuns;
		};
		constexpr int32 MaxHidden = MaxHiddenSpans;
		auto FindHidden = [&](int32 Y, int32* Hidden, int32& NextChange)
		{ return FindHiddenSpans(Y, X0, X1, Hidden, NextChange); };
		// Pixels [Begin, End) of a run that starts at RunBegin.
		auto DrawRunPart = [&](FColor* FrameRow, const uint16* SpanScratch, const uint32* Run, int32 RunBegin, int32 Begin, int32 End)
		{
			const uint16* P = SpanScratch + (int64)((int32)Run[2] - X0) * 4;
			if (Run[1] & SpanBit)
			{
				BlendTexels(Tables, FrameRow + Begin, P + (int64)(Begin - RunBegin) * 4, End - Begin, bBlownUp);
				return;
			}
			if (P[3] == 0u)
			{
				return;
			}
			FPremul Premul;
			Premul.B = P[0];
			Premul.G = P[1];
			Premul.R = P[2];
			Premul.A = P[3];
			if (P[3] >= 65535u)
			{
				SlateColorTables::FillPixels(FrameRow + Begin, End - Begin, EncodeOpaque(Tables, Premul));
			}
			else if (End - Begin >= 8)
			{
				const uint32 Color[4] = {P[0], P[1], P[2], P[3]};
				BlendFlatRun(FrameRow, Begin, End, Color);
			}
			else
			{
				for (int32 X = Begin; X < End; ++X)
				{
					BlendOver(Tables, FrameRow[X], Premul);
				}
			}
		};
		// The runs of a row, drawn, but for the pixels in Hidden.
		auto DrawRuns = [&](int32 Y, const uint16* SpanScratch, const uint32* Runs, int32 NumRuns, const int32* Hidden, int32 NumHidden)
		{
			FColor* FrameRow = Pixels + (int64)Y * FrameWidth;
			int32 NextHidden = 0;
			for (int32 R = 0; R < NumRuns; ++R)
			{
				const uint32* Run = Runs + R * 3;
				const int32 RunBegin = (int32)Run[0];
				const int32 RunEnd = (int32)(Run[1] & ~SpanBit);
				// Runs lie in order along the row, and so do the hidden pieces.
				while (NextHidden < NumHidden && Hidden[NextHidden * 2 + 1] <= RunBegin)
				{
					++NextHidden;
				}
				int32 Begin = RunBegin;
				for (int32 H = NextHidden; Begin < RunEnd; ++H)
				{
					const int32 End = H < NumHidden ? FMath::Min(Hidden[H * 2], RunEnd) : RunEnd;
					if (End > Begin)
					{
						DrawRunPart(FrameRow, SpanScratch, Run, RunBegin, Begin, End);
					}
					if (H >= NumHidden)
					{
						break;
					}
					Begin = FMath::Max(Begin, Hidden[H * 2 + 1]);
				}
			}
		};
		auto DrawRows = [&](int32 RowBegin, int32 RowEnd, int32 Band)
		{
			uint16* const SpanScratch = BandSpans[Band].GetData();
			uint16* const LerpScratch = BandLerps[Band].GetData();
			uint32* const WordsScratch = BandWords[Band].GetData();
			int32 NumRuns = 0;
			// What later boxes hide of this row, found again only where one of them starts or ends.
			int32 Hidden[MaxHidden * 2];
			int32 NumHidden = 0;
			int32 HiddenUntil = ElementCovers.Num() > 0 ? RowBegin : INT32_MAX;
			bool bMadeRuns = false;
			for (int32 Y = RowBegin; Y < RowEnd; ++Y)
			{
				const int32* RowSample = RowTexels.GetData() + (Y - Y0) * 3;
				const uint16* Row0 = Texels + RowSample[0];
				const uint16* Row1 = Texels + RowSample[1];
				FColor* FrameRow = Pixels + (int64)Y * FrameWidth;
				// A row blended from samples asks for the row after next as it goes, not all at once.
				FColor* Ahead = bBlendSamples && Y + 2 < Y1 ? FrameRow + 2 * (int64)FrameWidth + PiecesX[0].Begin : nullptr;
				if (Y + 2 < Y1 && !Ahead)
				{
					PrefetchRow(FrameRow + 2 * (int64)FrameWidth + X0, X1 - X0);
				}
				if (!Kept)
				{
					if (Y >= HiddenUntil)
					{
						NumHidden = FindHidden(Y, Hidden, HiddenUntil);
					}
					// A row hidden whole is not even sampled: the next row drawn makes its runs.
					if (NumHidden == 1 && Hidden[0] <= X0 && Hidden[1] >= X1)
					{
						continue;
					}
					if (bBlendSamples)
					{
						LerpRows(Row0, Row1, FirstTexel[0], TexSpan[0], (uint32)RowSample[2], TintFixed, LerpScratch);
						BlendMagnifiedRow(Tables, LerpScratch, TexSpan[0], MagnifyBlocks, PiecesX[0].End - PiecesX[0].Begin, bNarrow, FrameRow + PiecesX[0].Begin, Ahead);
						continue;
					}
					// Where every piece repeats down its columns, the first row's runs serve them all.
					if (!bMadeRuns || !bRowsRepeat)
					{
						NumRuns = MakeRowRuns(Y, !bMadeRuns, SpanScratch, LerpScratch, WordsScratch);
						bMadeRuns = true;
					}
					DrawRuns(Y, SpanScratch, WordsScratch, NumRuns, Hidden, NumHidden);
					continue;
				}
				// A kept picture is one piece that repeats in neither direction.
				const FAxisPiece& ColumnsPiece = PiecesX[0];
				const int32* FirstColumn = ColumnTexels.GetData() + (ColumnsPiece.Begin - X0) * 3;
				const int32 Count = ColumnsPiece.End - ColumnsPiece.Begin;
				// A translucent picture kept is blown up (a glow): each row is kept as its two texture
				// rows blended down and tinted, at the texture's width, and only spread across the
				// pixels again each frame; samples at the frame's size would hold far more.
				const bool bKeptSamples = Kept && !Kept->bOpaque;
				const bool bKeptAlpha = bKeptSamples && Kept->bAlphaOnly;
				uint16* Span = SpanScratch + (ColumnsPiece.Begin - X0) * 4;
				const int32 KeptChannels = bKeptAlpha ? 1 : 4;
				uint16* KeptRow = bKeptSamples ? Kept->Texels.GetData() + (int64)(Y - Y0) * TexSpan[0] * KeptChannels : nullptr;
				const bool bSample = !(bKeptSamples && bKeptValid);
				FColor* Out = FrameRow + ColumnsPiece.Begin;
				// An opaque picture's pixels are the same over anything. A translucent one keeps only its
				// samples: a copy of the rows under it and over it would double what it holds, and the
				// blend of kept samples is cheap beside sampling them.
				uint32* KeptAfter = nullptr;
				if (Kept && Kept->bOpaque)
				{
					KeptAfter = Kept->After.GetData() + (int64)(Y - Y0) * Count;
					if (bKeptValid && Kept->bResults)
					{
						std::memcpy(static_cast<void*>(Out), KeptAfter, (size_t)Count * sizeof(uint32));
						continue;
					}
				}
				if (bKeptSamples)
				{
					const uint16* Lerped = KeptRow;
					if (bSample)
					{
						LerpRows(Row0, Row1, FirstTexel[0], TexSpan[0], (uint32)RowSample[2], TintFixed, LerpScratch);
						if (bKeptAlpha)
						{
							for (int32 I = 0; I < TexSpan[0]; ++I)
							{
								KeptRow[I] = LerpScratch[(int64)I * 4 + 3];
							}
						}
						else
						{
							std::memcpy(KeptRow, LerpScratch, (size_t)TexSpan[0] * 4 * sizeof(uint16));
						}
						Lerped = LerpScratch;
					}
					else if (bKeptAlpha)
					{
						for (int32 I = 0; I < TexSpan[0]; ++I)
						{
							const uint64 Texel = (uint64)KeptRow[I] << 48;
							__builtin_memcpy(LerpScratch + (int64)I * 4, &Texel, sizeof(Texel));
						}
						Lerped = LerpScratch;
					}
					if (bBlendSamples)
					{
						BlendMagnifiedRow(Tables, Lerped, TexSpan[0], MagnifyBlocks, Count, bNarrow, Out, Ahead);
						continue;
					}
					LerpColumns(Lerped, FirstTexel[0], FirstColumn, Count, Span);
				}
				else if (bEnlarged[0])
				{
					// As many pixels as texels or more (a picture drawn 1:1 or enlarged): each texel
					// of the two rows is blended down and tinted once, then each pixel blends two.
					if (bOneToOne[0])
					{
						// Pixel I on texel First + I exactly: the blended rows are the span.
						LerpRows(Row0, Row1, FirstTexel[0], Count, (uint32)RowSample[2], TintFixed, Span);
					}
					else
					{
						LerpRows(Row0, Row1, FirstTexel[0], TexSpan[0], (uint32)RowSample[2], TintFixed, LerpScratch);
						LerpColumns(LerpScratch, FirstTexel[0], FirstColumn, Count, Span);
					}
				}
				else
				{
					SampleSpan(Row0, Row1, FirstColumn, Count, (uint32)RowSample[2], TintFixed, Span);
				}
				BlendTexels(Tables, Out, Span, Count, true);
				if (KeptAfter)
				{
					std::memcpy(KeptAfter, Out, (size_t)Count * sizeof(uint32));
				}
			}
		};
		ForRowBands(RowsPiece.Begin, RowsPiece.End, X1 - X0, DrawRows);
		if (Kept)
		{
			Kept->bResults = true;
		}
	}
	return true;
}

SIZE_T FSlateRasterizer::GetKeptPictureMemoryBytes() const
{
	SIZE_T Bytes = 0;
	for (const FMagnifiedEntry& Entry : MagnifiedCache)
	{
		Bytes += Entry.GetAllocatedBytes();
	}
	for (const TSharedPtr<FSlateRasterizer>& Band : BandRasterizers)
	{
		Bytes += Band->GetKeptPictureMemoryBytes();
	}
	return Bytes;
}
