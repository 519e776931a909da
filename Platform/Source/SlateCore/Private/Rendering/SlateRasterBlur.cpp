// Blur elements: where one blurs, the backdrops kept while what lies under them stays the same (so a
// still screen under a dialog is blurred once), the elements such a kept backdrop hides, and the
// copy of a blur into the frame, which takes a translucent tint laid right over it a row at a time.
// Making a blur is in SlateRasterBlurPasses.cpp.
#include "SlateRasterKernels.h"
#include "Styling/SlateBrush.h"
#include "Textures/SlateTextureData.h"

using namespace SlateRaster;

void FSlateRasterizer::FlushCaches(bool bKeepFades)
{
	// Samples of magnified pictures depend on the elements alone, not on the frame: they stay.
	BlurCache.RemoveAll([bKeepFades](const FBlurEntry& Entry)
						{ return !bKeepFades || Entry.Weight >= 256 || Entry.CoarseSamples.Num() == 0; });
	for (FBlurEntry& Entry : BlurCache)
	{
		Entry.bBeneathMoved = true;
	}
	ReleaseBlurScratch();
}

void FSlateRasterizer::ReleaseBlurScratch()
{
	// Emptying alone keeps the storage.
	BlurA.Empty();
	BlurA.Shrink();
	BlurB.Empty();
	BlurB.Shrink();
}

void FSlateRasterizer::SizeBlurScratch(int32 Count, int64 PassCount)
{
	// Kept between frames, but not at the size of a bigger blur made earlier (a backdrop whose
	// strength rises as its screen fades in is made at full resolution first).
	if (BlurA.Max() > Count * 2 || BlurB.Max() > PassCount * 2)
	{
		ReleaseBlurScratch();
	}
	if (BlurA.Num() != Count)
	{
		BlurA.SetNumUninitialized(Count);
	}
	if (BlurB.Num() != PassCount)
	{
		BlurB.SetNumUninitialized((int32)PassCount);
	}
}

SIZE_T FSlateRasterizer::GetBlurMemoryBytes() const
{
	SIZE_T Bytes = (SIZE_T)BlurA.Max() * sizeof(uint16) + (SIZE_T)BlurB.Max() * sizeof(uint16);
	for (const FBlurEntry& Entry : BlurCache)
	{
		Bytes += (SIZE_T)(Entry.Pixels.Max() + Entry.FadeSamples.Max()) * sizeof(FColor) + (SIZE_T)(Entry.Samples.Max() + Entry.CoarseSamples.Max()) * sizeof(uint16);
	}
	return Bytes;
}

bool FSlateRasterizer::BlurPlace(const FSlateDrawElement& Element, const FClip& Clip, FBlurPlace& Out) const
{
	const FSlateRenderTransform& T = Element.Transform;
	const float Sigma = Element.BlurStrength * T.GetUniformScale();
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	if (Sigma < 0.5f || !(W > 0.f) || !(H > 0.f) || FMath::Abs(T.Determinant()) < 1e-12f)
	{
		return false;
	}
	FVector2D Min = T.TransformPoint(FVector2D(0.f, 0.f));
	FVector2D Max = Min;
	const FVector2D Others[3] = {T.TransformPoint(FVector2D(W, 0.f)), T.TransformPoint(FVector2D(0.f, H)), T.TransformPoint(FVector2D(W, H))};
	for (const FVector2D& P : Others)
	{
		Min = FVector2D::Min(Min, P);
		Max = FVector2D::Max(Max, P);
	}
	Out.X0 = FMath::Max(SnapEdge(Min.X), Clip.X0);
	Out.Y0 = FMath::Max(SnapEdge(Min.Y), Clip.Y0);
	Out.X1 = FMath::Min(SnapEdge(Max.X), Clip.X1);
	Out.Y1 = FMath::Min(SnapEdge(Max.Y), Clip.Y1);
	Out.Sigma = Sigma;
	if (Out.X1 <= Out.X0 || Out.Y1 <= Out.Y0)
	{
		return false;
	}
	// What is under the blur is what was drawn before it: the same elements, rectangle and strength
	// give the same pixels, so a still screen under a dialog is blurred once.
	Out.Key = MixHash(BeneathHash, (uint64)(uint32)Out.X0 | ((uint64)(uint32)Out.Y0 << 32));
	Out.Key = MixHash(Out.Key, (uint64)(uint32)(Out.X1 - Out.X0) | ((uint64)(uint32)(Out.Y1 - Out.Y0) << 32));
	Out.Key = MixHash(Out.Key, FloatBits(Sigma));
	// A blur that covers its whole rectangle hides everything drawn before it inside it.
	Out.bCoversRect = T.IsAxisAlignedScale() && Clip.NumStencils == 0;
	return true;
}

bool FSlateRasterizer::PixelBounds(const FSlateDrawElement& Element, const FClip& Clip, int32 Out[4]) const
{
	Out[0] = Clip.X0;
	Out[1] = Clip.Y0;
	Out[2] = Clip.X1;
	Out[3] = Clip.Y1;
	// Text and lines can ink past their geometry; only their clip bounds them.
	if (Element.Type != ESlateDrawElementType::Box && Element.Type != ESlateDrawElementType::Gradient)
	{
		return true;
	}
	const FSlateRenderTransform& T = Element.Transform;
	FVector2D Min = T.TransformPoint(FVector2D(0.f, 0.f));
	FVector2D Max = Min;
	const FVector2D Others[3] = {T.TransformPoint(FVector2D(Element.LocalSize.X, 0.f)), T.TransformPoint(FVector2D(0.f, Element.LocalSize.Y)),
								 T.TransformPoint(Element.LocalSize)};
	for (const FVector2D& P : Others)
	{
		Min = FVector2D::Min(Min, P);
		Max = FVector2D::Max(Max, P);
	}
	if (!FMath::IsFinite(Min.X) || !FMath::IsFinite(Min.Y) || !FMath::IsFinite(Max.X) || !FMath::IsFinite(Max.Y))
	{
		return false;
	}
	// As wide as the antialiased path reaches.
	Out[0] = FMath::Max(Out[0], (int32)FMath::Max(std::floor(Min.X) - 1.f, -1e9f));
	Out[1] = FMath::Max(Out[1], (int32)FMath::Max(std::floor(Min.Y) - 1.f, -1e9f));
	Out[2] = FMath::Min(Out[2], (int32)FMath::Min(std::ceil(Max.X) + 1.f, 1e9f));
	Out[3] = FMath::Min(Out[3], (int32)FMath::Min(std::ceil(Max.Y) + 1.f, 1e9f));
	return true;
}

bool FSlateRasterizer::IsHiddenByKeptBlur(const FSlateDrawElement& Element, const FClip& Clip, int32 Position) const
{
	if (KeptBlurs.Num() == 0 || Element.Type == ESlateDrawElementType::Blur)
	{
		return false;
	}
	int32 Bounds[4];
	if (!PixelBounds(Element, Clip, Bounds))
	{
		return false;
	}
	for (const FKeptBlur& Kept : KeptBlurs)
	{
		if (Kept.Position > Position && Kept.PreviousBlur < Position && Bounds[0] >= Kept.X0 && Bounds[1] >= Kept.Y0 && Bounds[2] <= Kept.X1 && Bounds[3] <= Kept.Y1)
		{
			return true;
		}
	}
	return false;
}

namespace
{
	void LetGo(TArray<FColor>& Pixels)
	{
		Pixels.Empty();
		Pixels.Shrink();
	}
}

bool FSlateRasterizer::IsTintOver(const FSlateDrawElement& Element, const FClip& Clip, const FBlurPlace& Place, uint32 OutColor[4]) const
{
	// As the solid fill of an upright box on whole pixels takes it, with nothing over it left out.
	const FSlateRenderTransform& T = Element.Transform;
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	if (Element.Type != ESlateDrawElementType::Box || !(W > 0.f) || !(H > 0.f) || (Element.Texture && Element.Texture->IsValid()) ||
		Element.DrawAs == ESlateBrushDrawType::Border || HasDrawEffect(Element.Effects, ESlateDrawEffect::NoPixelSnapping) || !T.IsAxisAlignedScale() ||
		Clip.NumStencils > 0 || Covers.Num() > 0)
	{
		return false;
	}
	const FLinearColor Tint = ApplyEffects(Element.Tint, Element.Effects);
	if (!(Tint.A > 0.f))
	{
		return false;
	}
	const FPremul Color = PremulFromStraight(Tint);
	if (Color.A == 0u || Color.A >= 65535u)
	{
		return false;
	}
	const float L = T.Translation.X;
	const float Tp = T.Translation.Y;
	const int32 X0 = FMath::Max(SnapEdge(L), Clip.X0);
	const int32 X1 = FMath::Min(SnapEdge(L + W * T.M00), Clip.X1);
	const int32 Y0 = FMath::Max(SnapEdge(Tp), Clip.Y0);
	const int32 Y1 = FMath::Min(SnapEdge(Tp + H * T.M11), Clip.Y1);
	if (X0 != Place.X0 || X1 != Place.X1 || Y0 != Place.Y0 || Y1 != Place.Y1)
	{
		return false;
	}
	OutColor[0] = Color.B;
	OutColor[1] = Color.G;
	OutColor[2] = Color.R;
	OutColor[3] = Color.A;
	return true;
}

bool FSlateRasterizer::DrawBlurAndTint(const TArray<FSlateDrawElement>& Elements, const FSlateDrawElement& Element, const FClip& Clip, int32& Position,
									   uint64 MinKey, uint64 MaxKey, const FClip& FullFrame, int32 KeepAt)
{
	uint32 Tint[4];
	const int32 TintAt = FindTintAfterBlur(Elements, Position, MinKey, MaxKey, FullFrame, KeepAt, Tint);
	if (!DrawBlur(Element, Clip, TintAt != INDEX_NONE ? Tint : nullptr))
	{
		return false;
	}
	BeneathHash = MixHash(BeneathHash, ElementHashes[Position]);
	Position = TintAt;
	BeneathHash = MixHash(BeneathHash, ElementHashes[Position]);
	return true;
}

int32 FSlateRasterizer::FindTintAfterBlur(const TArray<FSlateDrawElement>& Elements, int32 Position, uint64 MinKey, uint64 MaxKey, const FClip& FullFrame, int32 KeepAt,
										  uint32 OutColor[4]) const
{
	const FClip* BlurClip = nullptr;
	const FSlateDrawElement* Blur = FindDrawn(Elements, Position, MinKey, MaxKey, FullFrame, BlurClip);
	FBlurPlace Place;
	if (!Blur || !BlurPlace(*Blur, *BlurClip, Place) || !Place.bCoversRect || BlurWeight(*Blur) < 256)
	{
		return INDEX_NONE;
	}
	for (int32 Next = Position + 1; Next < SortKeys.Num(); ++Next)
	{
		// The frame kept at KeepAt holds the blur without the tint.
		if (Next == KeepAt)
		{
			return INDEX_NONE;
		}
		const FClip* Clip = nullptr;
		const FSlateDrawElement* Drawn = FindDrawn(Elements, Next, MinKey, MaxKey, FullFrame, Clip);
		if (Drawn)
		{
			return !IsHiddenByKeptBlur(*Drawn, *Clip, Next) && IsTintOver(*Drawn, *Clip, Place, OutColor) ? Next : INDEX_NONE;
		}
	}
	return INDEX_NONE;
}

uint32 FSlateRasterizer::BlurWeight(const FSlateDrawElement& Element)
{
	// An element is made only with some opacity, so some of it always shows.
	return (uint32)FMath::Clamp(FMath::RoundToInt(Element.Tint.A * 256.f), 1, 256);
}

bool FSlateRasterizer::DrawBlur(const FSlateDrawElement& Element, const FClip& Clip, const uint32* Tint)
{
	ShownBlurKey = 0;
	bLastBlurFading = false;
	FBlurPlace Place;
	if (!BlurPlace(Element, Clip, Place))
	{
		return false;
	}
	const FSlateRenderTransform& T = Element.Transform;
	const float W = Element.LocalSize.X;
	const float H = Element.LocalSize.Y;
	const float Sigma = Place.Sigma;
	const uint64 Key = Place.Key;
	const int32 X0 = Place.X0;
	const int32 Y0 = Place.Y0;
	const int32 RW = Place.X1 - Place.X0;
	const int32 RH = Place.Y1 - Place.Y0;
	const uint32 Weight = BlurWeight(Element);
	const bool bFading = Weight < 256;
	bLastBlurFading = bFading;

	const bool bUpright = T.IsAxisAlignedScale();
	const bool bWhole = bUpright && Clip.NumStencils == 0;
	bool bFoundFlat = false;
	FBlurEntry* Entry = nullptr;
	// A backdrop made coarse while its strength moved is made again in full once it holds still;
	// one made coarse for a fade serves the fade while its opacity moves.
	for (FBlurEntry& Candidate : BlurCache)
	{
		const bool bFadesOn = bFading && Candidate.CoarseSamples.Num() > 0 && Candidate.Weight != Weight;
		// Kept for its fade though the pixels under it moved since: the fade goes on with it.
		const bool bKeptForFade = bFadesOn && Candidate.bBeneathMoved && Candidate.X0 == X0 && Candidate.Y0 == Y0 && Candidate.Width == RW &&
								  Candidate.Height == RH && Candidate.Sigma == Sigma;
		if ((Candidate.Key == Key || bKeptForFade) && !Candidate.bUsed && (!Candidate.bReduced || bFadesOn))
		{
			Entry = &Candidate;
			break;
		}
	}
	if (!Entry)
	{
		// Something under it changed: remake it in the storage of last frame's blur of this place.
		for (FBlurEntry& Candidate : BlurCache)
		{
			if (!Candidate.bUsed && Candidate.X0 == X0 && Candidate.Y0 == Y0 && Candidate.Width == RW && Candidate.Height == RH)
			{
				Entry = &Candidate;
				break;
			}
		}
		// Last frame's blur of this place at another strength: the strength is on its way
		// somewhere (a screen fading in), and a frame of the way is seen for a moment only. So is
		// a blur of a new place or over new pixels, for a caller that draws again once still; one
		// made coarse over the very pixels under it now is what that caller draws again. A fading
		// blur keeps its strength through the fade: over pixels that held still since the last
		// frame it is made in full, once, and blended from then on; over pixels that move with it
		// (a screen beneath fading out) it is seen for a frame only.
		const bool bSameBeneath = Entry && Entry->Key == Key && !Entry->bBeneathMoved;
		const bool bReduced = bFading ? !bSameBeneath : ((Entry && Entry->Sigma != Sigma) || (bCoarseWhileMoving && !bSameBeneath));
		if (!Entry)
		{
			Entry = &BlurCache.AddDefaulted_GetRef();
		}
		Entry->Key = Key;
		Entry->X0 = X0;
		Entry->Y0 = Y0;
		Entry->Width = RW;
		Entry->Height = RH;
		Entry->Sigma = Sigma;
		Entry->bReduced = bReduced;
		Entry->bBeneathMoved = false;
		LetGo(Entry->FadeSamples);
		Entry->CoarseSamples.Empty();
		Entry->CoarseSamples.Shrink();
		++BlursMadeThisDraw;
		++BlursMade;
		ReducedBlursMade += bReduced ? 1u : 0u;
		// A coarse blur is made straight into the frame over the whole of its place (blended
		// there, if it fades). One that fades is kept for the rest of the fade, which is seen for
		// a moment only, through the fading screen: its frames only blend it. Any other is never
		// taken again, and nothing of it is kept.
		if (bReduced && bWhole && (!bFading || CanBlendCoarse(RW, RH, Sigma)))
		{
			Entry->bUsed = true;
			Entry->LastUsed = DrawSerial;
			Entry->Weight = Weight;
			MakeBlur(X0, Y0, RW, RH, Sigma, true, Pixels + (int64)Y0 * FrameWidth + X0, FrameWidth, Weight, bFading ? &Entry->CoarseSamples : nullptr);
			return false;
		}
		// One to be kept is kept at half resolution where it is made so; over one colour it is
		// that colour, kept as one (a backdrop over an empty frame holds no frame-sized copy).
		FColor Flat;
		Entry->bFlat = false;
		if (bWhole && IsOneColour(X0, Y0, RW, RH, Flat))
		{
			++BlursFilledThisDraw;
			bFoundFlat = true;
			Entry->bFlat = true;
			Entry->Flat = Flat;
			LetGo(Entry->Pixels);
			Entry->Samples.Empty();
			Entry->Samples.Shrink();
		}
		else if (!bReduced && Sigma >= 4.f && RW >= 4 && RH >= 4 && (bWhole || !IsOneColour(X0, Y0, RW, RH, Flat)))
		{
			LetGo(Entry->Pixels);
			MakeBlur(X0, Y0, RW, RH, Sigma, false, nullptr, RW, 256, &Entry->Samples);
		}
		else
		{
			Entry->Samples.Empty();
			Entry->Samples.Shrink();
			Entry->Pixels.SetNumUninitialized(RW * RH);
			MakeBlur(X0, Y0, RW, RH, Sigma, bReduced, Entry->Pixels.GetData(), RW);
		}
		// The rest of the fade blends what is kept now: the scratch would only sit beside it.
		if (bFading && !bReduced)
		{
			ReleaseBlurScratch();
		}
	}
	else
	{
		++BlursKeptThisDraw;
	}
	Entry->bUsed = true;
	Entry->LastUsed = DrawSerial;
	Entry->Weight = Weight;
	if (Entry->CoarseSamples.Num() > 0)
	{
		// Taken for a frame of its fade: the pixels under it were drawn.
		BlendQuarterBlur(Entry->CoarseSamples.GetData(), RW, RH, Pixels + (int64)Y0 * FrameWidth + X0, FrameWidth, Weight);
		return false;
	}
	if (!bFading || Entry->bReduced || Entry->bFlat)
	{
		LetGo(Entry->FadeSamples);
	}
	// Pixels found to be of the one colour just now, or drawn under a fading one as they were when
	// it was made, hold it already; a still one kept hides what was drawn under it.
	if (Entry->bFlat && (bFoundFlat || bFading))
	{
		ShownBlurKey = bFading ? 0u : Key;
		return false;
	}
	if (Entry->bFlat)
	{
		const FColor Flat = Entry->Flat;
		ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32)
					{
			for (int32 Y = First; Y < End; ++Y)
			{
				SlateColorTables::FillPixels(Pixels + (int64)(Y0 + Y) * FrameWidth + X0, RW, Flat);
			} });
		ShownBlurKey = bFading ? 0u : Key;
		return false;
	}

	// Only pixels inside the (possibly rotated) element and the clip take the blurred colour.
	const FColor* Blurred = Entry->Pixels.GetData();
	const bool bFromSamples = Entry->Samples.Num() > 0;
	const int32 Bands = NumRowBands(RH, RW);
	for (int32 Band = 0; Band < Bands; ++Band)
	{
		BandRows[Band].SetNumUninitialized(FMath::Max(RW, BandRows[Band].Num()), false);
	}
	if (bWhole)
	{
		// Seen through the fade only: made full size from encoded samples, a step or two from the
		// still blur's pixels at most, and the still blur is made from the samples themselves.
		if (bFading && bFromSamples && Entry->FadeSamples.Num() == 0)
		{
			EncodeFadeSamples(*Entry);
		}
		ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32 Band)
					{
			for (int32 Y = First; Y < End; ++Y)
			{
				FColor* Row = Pixels + (int64)(Y0 + Y) * FrameWidth + X0;
				if (!bFading)
				{
					KeptBlurRow(*Entry, Y, Row);
					if (Tint)
					{
						BlendFlatRun(Row - X0, X0, X0 + RW, Tint);
					}
					continue;
				}
				const FColor* In = Blurred + (int64)Y * RW;
				if (bFromSamples)
				{
					FadeBlurRow(*Entry, Y, BandRows[Band].GetData());
					In = BandRows[Band].GetData();
				}
				BlendTowards(Row, In, Row, RW, Weight);
			} });
		ShownBlurKey = bFading ? 0u : Key;
		return Tint && !bFading;
	}
	const FSlateRenderTransform Inv = T.Inverse();
	for (int32 Y = 0; Y < RH; ++Y)
	{
		FColor* Row = Pixels + (int64)(Y0 + Y) * FrameWidth + X0;
		const FColor* In = Blurred + (int64)Y * RW;
		if (bFromSamples)
		{
			KeptBlurRow(*Entry, Y, BandRows[0].GetData());
			In = BandRows[0].GetData();
		}
		for (int32 X = 0; X < RW; ++X)
		{
			const FVector2D P((float)(X0 + X) + 0.5f, (float)(Y0 + Y) + 0.5f);
			if (!bUpright)
			{
				const FVector2D L = Inv.TransformPoint(P);
				if (L.X < 0.f || L.Y < 0.f || L.X >= W || L.Y >= H)
				{
					continue;
				}
			}
			if (Clip.NumStencils > 0 && !PassesStencil(Clip, P.X, P.Y))
			{
				continue;
			}
			if (bFading)
			{
				BlendTowards(Row + X, In + X, Row + X, 1, Weight);
			}
			else
			{
				Row[X] = In[X];
			}
		}
	}
	return false;
}

const FSlateRasterizer::FBlurEntry* FSlateRasterizer::FindShownBlur(const FSlatePixelRect& Area) const
{
	if (ShownBlurKey == 0 || Area.IsEmpty())
	{
		return nullptr;
	}
	for (const FBlurEntry& Entry : BlurCache)
	{
		const bool bHeld = Entry.bFlat || Entry.Pixels.Num() == Entry.Width * Entry.Height || Entry.Samples.Num() == ((Entry.Width + 1) / 2) * ((Entry.Height + 1) / 2) * 4;
		if (Entry.Key == ShownBlurKey && !Entry.bReduced && bHeld)
		{
			const bool bCovers = Area.X0 >= Entry.X0 && Area.Y0 >= Entry.Y0 && Area.X1 <= Entry.X0 + Entry.Width && Area.Y1 <= Entry.Y0 + Entry.Height;
			return bCovers ? &Entry : nullptr;
		}
	}
	return nullptr;
}

bool FSlateRasterizer::HoldsShownBlur(const FSlatePixelRect& Area) const
{
	return FindShownBlur(Area) != nullptr;
}

bool FSlateRasterizer::PasteShownBlur(FSlateFrameBuffer& Frame, const FSlatePixelRect& InRect)
{
	const FSlatePixelRect Rect = InRect.Intersection(FSlatePixelRect(0, 0, Frame.GetWidth(), Frame.GetHeight()));
	const FBlurEntry* Entry = FindShownBlur(Rect);
	if (!Entry)
	{
		return Rect.IsEmpty();
	}
	if (Entry->bFlat)
	{
		FColor* Out = Frame.GetData();
		const int32 Width = Frame.GetWidth();
		for (int32 Y = Rect.Y0; Y < Rect.Y1; ++Y)
		{
			SlateColorTables::FillPixels(Out + (int64)Y * Width + Rect.X0, Rect.X1 - Rect.X0, Entry->Flat);
		}
		return true;
	}
	if (Entry->Samples.Num() == 0)
	{
		Frame.PasteRect(Entry->Pixels, Entry->X0, Entry->Y0, Entry->Width, Rect.X0, Rect.Y0, Rect.X1, Rect.Y1);
		return true;
	}
	// Whole rows are made full size; the part of each inside Rect goes into the frame.
	const int32 Bands = NumRowBands(Rect.Y1 - Rect.Y0, Entry->Width);
	for (int32 Band = 0; Band < Bands; ++Band)
	{
		BandRows[Band].SetNumUninitialized(FMath::Max(Entry->Width, BandRows[Band].Num()), false);
	}
	FColor* Out = Frame.GetData();
	const int32 Width = Frame.GetWidth();
	ForRowBands(Rect.Y0, Rect.Y1, Entry->Width, [&](int32 First, int32 End, int32 Band)
				{
		FColor* Row = BandRows[Band].GetData();
		for (int32 Y = First; Y < End; ++Y)
		{
			KeptBlurRow(*Entry, Y - Entry->Y0, Row);
			std::memcpy(Out + (int64)Y * Width + Rect.X0, Row + (Rect.X0 - Entry->X0), (size_t)(Rect.X1 - Rect.X0) * sizeof(FColor));
		} });
	return true;
}

uint32 FSlateRasterizer::GetReducedBlursMade() const
{
	return ReducedBlursMade;
}
