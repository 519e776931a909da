// Text: each line shaped by the font cache (and found again by its characters while it is drawn
// frame after frame), then its glyphs' coverage blitted on whole pixels (eight pixels at a time
// where the processor allows, remembering blends over flat panels) or, under a transform, mapped
// through the quad coverage stage. Outlines are a pass of their own beneath. A line over a picture
// that stays as it was copies back the pixels it left there.
#include "Fonts/FontCache.h"
#include "SlateRasterFlatRuns.h"
#include "SlateRasterQuad.h"

#include <utility>

using namespace SlateRaster;

namespace
{
	// One glyph's coverage drawn under a full transform; outside the bitmap is empty.
	struct FGlyphShader
	{
		const FTables& Tables;
		const FGlyphBitmap* Bitmap;
		FPremul Color;

		FORCEINLINE float Texel(int32 X, int32 Y) const
		{
			if (X < 0 || Y < 0 || X >= Bitmap->Width || Y >= Bitmap->Height)
			{
				return 0.f;
			}
			return (float)Bitmap->Coverage[Y * Bitmap->Width + X];
		}

		FORCEINLINE void Shade(float U, float V, float Coverage, FColor& Pixel) const
		{
			const float FX = U - 0.5f;
			const float FY = V - 0.5f;
			const int32 X0 = (int32)std::floor(FX);
			const int32 Y0 = (int32)std::floor(FY);
			const float AX = FX - (float)X0;
			const float AY = FY - (float)Y0;
			const float C = (Texel(X0, Y0) * (1.f - AX) + Texel(X0 + 1, Y0) * AX) * (1.f - AY) + (Texel(X0, Y0 + 1) * (1.f - AX) + Texel(X0 + 1, Y0 + 1) * AX) * AY;
			const uint32 Cov = (uint32)(C / 255.f * Coverage * 256.f);
			if (Cov > 0)
			{
				BlendOver(Tables, Pixel, ScaleBy(Color, FMath::Min(Cov, 256u)));
			}
		}
	};
}

namespace
{
#if SLATE_WIDE_KERNELS
	// The whole eights of pixels of one run, while the frame holds what was under them: how many
	// pixels were copied (short of Count rounded down to eight where an eight differed).
	SLATE_WIDE_KERNEL int32 CopyBackEights(uint8* Out, const uint8* From, uint32 UnderWord, const uint8* To, int32 Count)
	{
		const __m256i Flat = _mm256_set1_epi32((int)UnderWord);
		int32 I = 0;
		for (; I + 8 <= Count; I += 8)
		{
			const __m256i Now = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Out + I * 4));
			const __m256i Was = From ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(From + I * 4)) : Flat;
			const __m256i Diff = _mm256_xor_si256(Now, Was);
			if (!_mm256_testz_si256(Diff, Diff))
			{
				break;
			}
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + I * 4), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(To + I * 4)));
		}
		return I;
	}
#endif

	// The kept pixels of a line's inked runs copied back where the frame still holds, to the bit,
	// what lay under them (Under, or UnderWord everywhere where Under is null): compared and copied
	// in one pass over each run, eight pixels a step, so a run's frame pixels are read once. Runs
	// holds (row, first column, end column) triples from (X0, Y0). At the first pixel that differs
	// every pixel copied so far is given back what was under it (the very value it held), and the
	// frame is left as it was: false.
	bool CopyBackOverSameUnder(FColor* Pixels, int64 FrameWidth, int32 X0, int32 Y0, const int32* Runs, int32 NumWords, const FColor* Under,
							   uint32 UnderWord, const FColor* Over)
	{
		typedef uint32 FEight __attribute__((vector_size(32)));
		const FEight FlatEight = {UnderWord, UnderWord, UnderWord, UnderWord, UnderWord, UnderWord, UnderWord, UnderWord};
#if SLATE_WIDE_KERNELS
		const bool bWide = HasWideKernels();
#endif
		int64 At = 0;
		int32 Run = 0;
		int32 Done = 0;
		bool bSame = true;
		for (; Run < NumWords && bSame; Run += 3)
		{
			uint8* Out = reinterpret_cast<uint8*>(Pixels + (int64)(Y0 + Runs[Run]) * FrameWidth + X0 + Runs[Run + 1]);
			const uint8* From = reinterpret_cast<const uint8*>(Under ? Under + At : nullptr);
			const uint8* To = reinterpret_cast<const uint8*>(Over + At);
			const int32 Count = Runs[Run + 2] - Runs[Run + 1];
			int32 I = 0;
#if SLATE_WIDE_KERNELS
			if (bWide)
			{
				I = CopyBackEights(Out, From, UnderWord, To, Count);
				bSame = I == (Count & ~7);
			}
#endif
			for (; bSame && I + 8 <= Count; I += 8)
			{
				FEight Now;
				FEight Was = FlatEight;
				__builtin_memcpy(&Now, Out + I * 4, sizeof(Now));
				if (Under)
				{
					__builtin_memcpy(&Was, From + I * 4, sizeof(Was));
				}
				const FEight Diff = Now ^ Was;
				if ((Diff[0] | Diff[1] | Diff[2] | Diff[3] | Diff[4] | Diff[5] | Diff[6] | Diff[7]) != 0)
				{
					bSame = false;
					break;
				}
				__builtin_memcpy(Out + I * 4, To + I * 4, sizeof(FEight));
			}
			for (; bSame && I < Count; ++I)
			{
				uint32 Now;
				uint32 Was = UnderWord;
				__builtin_memcpy(&Now, Out + I * 4, sizeof(Now));
				if (Under)
				{
					__builtin_memcpy(&Was, From + I * 4, sizeof(Was));
				}
				if (Now != Was)
				{
					bSame = false;
					break;
				}
				__builtin_memcpy(Out + I * 4, To + I * 4, sizeof(Now));
			}
			Done = I;
			At += Count;
		}
		if (bSame)
		{
			return true;
		}
		// Run - 3 is the run that differed, Done pixels into it.
		At = 0;
		for (int32 Back = 0; Back < Run; Back += 3)
		{
			const int32 Count = Back + 3 < Run ? Runs[Back + 2] - Runs[Back + 1] : Done;
			FColor* Out = Pixels + (int64)(Y0 + Runs[Back]) * FrameWidth + X0 + Runs[Back + 1];
			if (Under)
			{
				std::memcpy(static_cast<void*>(Out), Under + At, (size_t)Count * sizeof(FColor));
			}
			else
			{
				FColor Flat;
				__builtin_memcpy(static_cast<void*>(&Flat), &UnderWord, sizeof(UnderWord));
				SlateColorTables::FillPixels(Out, Count, Flat);
			}
			At += Runs[Back + 2] - Runs[Back + 1];
		}
		return false;
	}
}

uint32 FSlateRasterizer::CoverageTableSet(const uint32 Color[4], uint32 Dest) const
{
	uint64 Hash = MixHash(Dest, (uint64)Color[0] | ((uint64)Color[1] << 32));
	Hash = MixHash(Hash, (uint64)Color[2] | ((uint64)Color[3] << 32));
	return ((uint32)(Hash >> 40) & (CoverageTableCount / CoverageTableWays - 1)) * CoverageTableWays;
}

const uint32* FSlateRasterizer::FindCoverageTable(const uint32 Color[4], uint32 Dest)
{
	if (!CoverageTables)
	{
		return nullptr;
	}
	const uint32 Set = CoverageTableSet(Color, Dest);
	for (uint32 Way = Set; Way < Set + CoverageTableWays; ++Way)
	{
		const FCoverageTable& Table = CoverageTables[Way];
		if (CoverageTableUsed[Way] != 0 && Table.Dest == Dest && Table.Color[0] == Color[0] && Table.Color[1] == Color[1] && Table.Color[2] == Color[2] && Table.Color[3] == Color[3])
		{
			CoverageTableUsed[Way] = DrawSerial;
			return Table.Out;
		}
	}
	return nullptr;
}

const uint32* FSlateRasterizer::MakeCoverageTable(const uint32 Color[4], uint32 Dest)
{
	if (!CoverageTables)
	{
		CoverageTables.reset(new FCoverageTable[CoverageTableCount]);
		CoverageTableUsed.SetNum(CoverageTableCount);
		for (uint64& Used : CoverageTableUsed)
		{
			Used = 0;
		}
	}
	const uint32 Set = CoverageTableSet(Color, Dest);
	uint32 Oldest = Set;
	for (uint32 Way = Set + 1; Way < Set + CoverageTableWays; ++Way)
	{
		Oldest = CoverageTableUsed[Way] < CoverageTableUsed[Oldest] ? Way : Oldest;
	}
	CoverageTableUsed[Oldest] = DrawSerial;
	FCoverageTable& Table = CoverageTables[Oldest];
	std::memcpy(Table.Color, Color, sizeof(Table.Color));
	Table.Dest = Dest;
	// Made by the very blends it stands for, so a pixel comes out the same either way.
	uint8 Coverage[256];
	for (int32 I = 0; I < 256; ++I)
	{
		Coverage[I] = (uint8)I;
		Table.Out[I] = Dest;
	}
	int32 Done = 0;
#if SLATE_WIDE_KERNELS
	if (HasWideKernels() && AllowAvx2SpanKernels())
	{
		Done = BlendCoverageWide(Tables, reinterpret_cast<FColor*>(Table.Out), Coverage, 256, Color);
	}
#endif
	FPremul Premul;
	Premul.B = Color[0];
	Premul.G = Color[1];
	Premul.R = Color[2];
	Premul.A = Color[3];
	for (int32 I = FMath::Max(Done, 1); I < 256; ++I)
	{
		FColor Pixel;
		__builtin_memcpy(static_cast<void*>(&Pixel), &Table.Out[I], sizeof(Pixel));
		BlendOver(Tables, Pixel, ScaleBy(Premul, (uint32)I + ((uint32)I >> 7)));
		__builtin_memcpy(&Table.Out[I], &Pixel, sizeof(Pixel));
	}
	return Table.Out;
}

class FSlateRasterizer::FGlyphBlend
{
public:
	FGlyphBlend(FSlateRasterizer& InOwner, const uint32 InColor[4])
		: Owner(InOwner), Color(InColor)
	{
#if SLATE_WIDE_KERNELS
		bWide = HasWideKernels() && AllowAvx2SpanKernels();
#endif
	}

	// Count pixels from Out, each blended with its coverage byte: eight at a time over one colour
	// through its table, over anything else (a picture, the glyph before) by the wide blend.
	void Row(FColor* Out, const uint8* Coverage, int32 Count, const FPremul& Premul)
	{
		++BusyRows;
		SlateColorTables::FPackedPixel* Words = reinterpret_cast<SlateColorTables::FPackedPixel*>(Out);
		// Eights to blend wide are gathered into one call: over a picture a whole row is.
		int32 Wide = -1;
		auto FlushWide = [&](int32 End)
		{
#if SLATE_WIDE_KERNELS
			if (Wide >= 0)
			{
				BlendCoverageWide(Owner.Tables, Out + Wide, Coverage + Wide, End - Wide, Color);
				Wide = -1;
			}
#endif
		};
		int32 I = 0;
		for (; I + 8 <= Count; I += 8)
		{
			uint64 Bytes;
			__builtin_memcpy(&Bytes, Coverage + I, sizeof(Bytes));
			if (Bytes == 0)
			{
				continue;
			}
			const uint32 Dest = Words[I];
			bool bFlat = true;
			for (int32 K = 1; K < 8; ++K)
			{
				bFlat &= Words[I + K] == Dest;
			}
			if (bFlat && ((Table && Dest == TableDest) || TableFor(Dest)))
			{
				FlushWide(I);
				// A table's first entry is its destination: no coverage leaves the pixel as it was.
				for (int32 K = 0; K < 8; ++K)
				{
					Words[I + K] = Table[Coverage[I + K]];
				}
				continue;
			}
			if (bWide)
			{
				Wide = Wide < 0 ? I : Wide;
				continue;
			}
			BlendPixels(Out + I, Coverage + I, 8, Premul);
		}
		FlushWide(I);
		BlendPixels(Out + I, Coverage + I, Count - I, Premul);
	}

	// A row over one colour: each pixel straight from that colour's table. False when the row is
	// not all one colour or no table is at hand for it.
	bool FlatRow(FColor* Out, const uint8* Coverage, int32 Count)
	{
		SlateColorTables::FPackedPixel* Words = reinterpret_cast<SlateColorTables::FPackedPixel*>(Out);
		const uint32 Dest = Words[0];
		// A second row over the same colour is worth a table: a label's rows mostly are.
		if (Count < 8 || !AllPixelsAre(Out, Dest, Count) || !((Table && Dest == TableDest) || TableFor(Dest, 2)))
		{
			return false;
		}
		const uint32* const Results = Table;
		for (int32 I = 0; I < Count; ++I)
		{
			Words[I] = Results[Coverage[I]];
		}
		return true;
	}

	// Rows blended by Row, over pixels of more than one colour, since the blend was made.
	int32 BusyRows = 0;

private:
	void BlendPixels(FColor* Out, const uint8* Coverage, int32 Count, const FPremul& Premul) const
	{
		SlateColorTables::FPackedPixel* Words = reinterpret_cast<SlateColorTables::FPackedPixel*>(Out);
		for (int32 I = 0; I < Count; ++I)
		{
			const uint32 Cov = Coverage[I];
			if (Cov == 0)
			{
				continue;
			}
			if (Table && Words[I] == TableDest)
			{
				Words[I] = Table[Cov];
				continue;
			}
			BlendOver(Owner.Tables, Out[I], ScaleBy(Premul, Cov + (Cov >> 7)));
		}
	}

	// Whether a table over Dest is at hand. One is made once a few runs over the same colour
	// found none: text over a gradient would make one a run and never use it.
	bool TableFor(uint32 Dest, int32 MinRuns = 3)
	{
		const uint32* Found = Owner.FindCoverageTable(Color, Dest);
		if (!Found)
		{
			CandidateRuns = Dest == Candidate ? CandidateRuns + 1 : 1;
			Candidate = Dest;
			if (CandidateRuns < MinRuns)
			{
				return false;
			}
			Found = Owner.MakeCoverageTable(Color, Dest);
		}
		Table = Found;
		TableDest = Dest;
		return true;
	}

	FSlateRasterizer& Owner;
	const uint32* Color;
	const uint32* Table = nullptr;
	uint32 TableDest = 0;
	uint32 Candidate = 0;
	int32 CandidateRuns = 0;
	bool bWide = false;
};

void FSlateRasterizer::MakeLineMask(FSlateFontCache& Fonts, FLineMask& Line, const FClip& Clip)
{
	// Where each glyph lands, and the box of them all.
	LineGlyphs.Reset();
	int32 LX0 = INT32_MAX;
	int32 LY0 = INT32_MAX;
	int32 LX1 = INT32_MIN;
	int32 LY1 = INT32_MIN;
	float PenX = 0.f;
	for (const FShapedGlyphEntry& Glyph : Line.Shaped->Glyphs)
	{
		const FGlyphBitmap* Bitmap = Fonts.GetGlyphBitmap(Glyph.FaceIndex, Glyph.GlyphIndex, Line.PixelSize, Line.PassOutline);
		if (Bitmap && Bitmap->Width > 0 && Bitmap->Height > 0)
		{
			const int32 GX = (int32)std::round(Line.OriginX + PenX + Glyph.XOffset) + Bitmap->Left;
			const int32 GY = (int32)std::round(Line.BaselineY + Glyph.YOffset) - Bitmap->Top;
			LineGlyphs.Add({Bitmap, GX, GY});
			LX0 = FMath::Min(LX0, GX);
			LY0 = FMath::Min(LY0, GY);
			LX1 = FMath::Max(LX1, GX + Bitmap->Width);
			LY1 = FMath::Max(LY1, GY + Bitmap->Height);
		}
		PenX += Glyph.XAdvance;
	}
	Line.bOverlap = false;
	Line.bBoxOnly = false;
	// Pixels left by another mask are not this one's.
	LineResultBytes -= Line.GetResultBytes();
	Line.bOverBusy = false;
	Line.UnderHash = 0;
	Line.bInkedRuns = false;
	Line.InkedRuns.Empty();
	Line.Under.Empty();
	Line.bUnderFlat = false;
	Line.Over.Empty();
	if (LineGlyphs.Num() == 0)
	{
		Line.X0 = Line.Y0 = Line.Width = Line.Height = 0;
		Line.Coverage.Reset();
		Line.Ink.Reset();
		return;
	}
	Line.X0 = LX0;
	Line.Y0 = LY0;
	Line.Width = LX1 - LX0;
	Line.Height = LY1 - LY0;
	if (!LineMeetsClip(Line, Clip))
	{
		Line.bBoxOnly = true;
		Line.Coverage.Reset();
		Line.Ink.Reset();
		return;
	}
	if ((int64)Line.Width * Line.Height > LineMaskMaxPixels)
	{
		Line.bOverlap = true;
		return;
	}
	const int32 LW = Line.Width;
	Line.Coverage.SetNumUninitialized(LW * Line.Height, false);
	std::memset(Line.Coverage.GetData(), 0, (size_t)Line.Coverage.Num());
	uint8* const Mask = Line.Coverage.GetData();
	uint8 Met = 0;
	for (const FPlacedGlyph& Placed : LineGlyphs)
	{
		const FGlyphBitmap& Bitmap = *Placed.Bitmap;
		for (int32 SY = 0; SY < Bitmap.Height; ++SY)
		{
			uint8* __restrict Out = Mask + (int64)(Placed.Y - LY0 + SY) * LW + (Placed.X - LX0);
			const uint8* __restrict In = Bitmap.Coverage.GetData() + (int64)SY * Bitmap.Width;
			for (int32 I = 0; I < Bitmap.Width; ++I)
			{
				Met |= (uint8)((Out[I] != 0) & (In[I] != 0));
				Out[I] |= In[I];
			}
		}
	}
	if (Met)
	{
		Line.bOverlap = true;
		Line.Coverage.Reset();
		return;
	}
	Line.Ink.SetNumUninitialized(Line.Height * 2, false);
	for (int32 Y = 0; Y < Line.Height; ++Y)
	{
		const uint8* Row = Mask + (int64)Y * LW;
		int32 First = 0;
		int32 End = LW;
		while (First < End && Row[First] == 0)
		{
			++First;
		}
		while (End > First && Row[End - 1] == 0)
		{
			--End;
		}
		Line.Ink[Y * 2] = First;
		Line.Ink[Y * 2 + 1] = End;
	}
}

SIZE_T FSlateRasterizer::GetKeptTextMemoryBytes() const
{
	SIZE_T Bytes = LineResultBytes;
	for (const TSharedPtr<FSlateRasterizer>& Band : BandRasterizers)
	{
		Bytes += Band->LineResultBytes;
	}
	return Bytes;
}

void FSlateRasterizer::IndexLineMasks()
{
	LastLineMask = -1;
	int32 Slots = 64;
	while (Slots < LineMasks.Num() * 2)
	{
		Slots *= 2;
	}
	LineMaskSlots.SetNumUninitialized(Slots, false);
	for (int32& Slot : LineMaskSlots)
	{
		Slot = -1;
	}
	for (int32 I = 0; I < LineMasks.Num(); ++I)
	{
		int32 At = (int32)(LineMasks[I].Key & (uint64)(Slots - 1));
		while (LineMaskSlots[At] >= 0)
		{
			At = (At + 1) & (Slots - 1);
		}
		LineMaskSlots[At] = I;
	}
}

void FSlateRasterizer::DropUnusedLineMasks()
{
	const int32 Before = LineMasks.Num();
	LineMasks.RemoveAll([this](const FLineMask& Line)
						{ return Line.LastUsed != DrawSerial; });
	if (LineMasks.Num() != Before)
	{
		// A screen of many labels gone leaves room for all of them in the list (a quarter of a
		// kilobyte a line) that the next screen seldom needs.
		if (LineMasks.Max() > LineMasks.Num() * 2 + 64)
		{
			LineMasks.Shrink();
			LineMaskSlots.Empty();
			LineMaskSlots.Shrink();
		}
		LineMaskBytes = 0;
		LineResultBytes = 0;
		for (const FLineMask& Line : LineMasks)
		{
			LineMaskBytes += Line.GetAllocatedBytes();
			LineResultBytes += Line.GetResultBytes();
		}
		IndexLineMasks();
	}
}

FSlateRasterizer::FLineMask& FSlateRasterizer::FindLineMask(FSlateFontCache& Fonts, const TSharedPtr<const FShapedGlyphSequence>& Shaped, float OriginX,
															float BaselineY, float PixelSize, int32 PassOutline, const FClip& Clip)
{
	auto Found = [&](int32 Index) -> FLineMask&
	{
		FLineMask& Line = LineMasks[Index];
		LastLineMask = Index;
		Line.LastUsed = DrawSerial;
		if (Line.bBoxOnly && LineMeetsClip(Line, Clip))
		{
			LineMaskBytes -= Line.GetAllocatedBytes();
			MakeLineMask(Fonts, Line, Clip);
			LineMaskBytes += Line.GetAllocatedBytes();
		}
		return Line;
	};
	auto IsSameLine = [&](const FLineMask& Line)
	{
		return Line.Shaped.Get() == Shaped.Get() && Line.OriginX == OriginX && Line.BaselineY == BaselineY && Line.PixelSize == PixelSize &&
			   Line.PassOutline == PassOutline;
	};
	// Lines are mostly drawn in the order they were last drawn in, which is the order they are kept
	// in: the one after the line found last is tried first, read where memory is read next anyway.
	if (LineMasks.IsValidIndex(LastLineMask + 1) && IsSameLine(LineMasks[LastLineMask + 1]))
	{
		return Found(LastLineMask + 1);
	}
	uint64 Key = MixHash(0x3c6ef372u, (uint64)(UPTRINT)Shaped.Get());
	Key = MixHash(Key, FloatBits(OriginX) | (FloatBits(BaselineY) << 32));
	Key = MixHash(Key, FloatBits(PixelSize) | ((uint64)(uint32)PassOutline << 32));
	if (LineMaskSlots.Num() > 0)
	{
		const int32 Mask = LineMaskSlots.Num() - 1;
		for (int32 At = (int32)(Key & (uint64)Mask); LineMaskSlots[At] >= 0; At = (At + 1) & Mask)
		{
			const int32 Index = LineMaskSlots[At];
			if (LineMasks[Index].Key == Key && IsSameLine(LineMasks[Index]))
			{
				return Found(Index);
			}
		}
	}
	auto Fill = [&](FLineMask& Line)
	{
		Line.Shaped = Shaped;
		Line.Key = Key;
		Line.OriginX = OriginX;
		Line.BaselineY = BaselineY;
		Line.PixelSize = PixelSize;
		Line.PassOutline = PassOutline;
		Line.LastUsed = DrawSerial;
		MakeLineMask(Fonts, Line, Clip);
	};
	// A band draws a sixteenth of the frame's rows: an eighth of the whole frame's store is room
	// for its lines and those crossing into it, where sixteen full stores would hold a window's
	// memory far above what its text needs.
	const SIZE_T MaxBytes = DigestOwner ? LineMaskMaxBytes / 8 : LineMaskMaxBytes;
	const int32 MaxLines = DigestOwner ? LineMaskMaxLines / 8 : LineMaskMaxLines;
	auto IsFull = [this, MaxBytes, MaxLines]
	{ return LineMaskBytes >= MaxBytes || LineMasks.Num() >= MaxLines; };
	if (IsFull())
	{
		// Full: the lines this draw has not drawn (a screen gone, text that moved) make room.
		DropUnusedLineMasks();
	}
	if (IsFull())
	{
		Fill(ScratchLine);
		// The scratch holds no line between draws.
		ScratchLine.Shaped.Reset();
		return ScratchLine;
	}
	FLineMask& Line = LineMasks.AddDefaulted_GetRef();
	Fill(Line);
	LineMaskBytes += Line.GetAllocatedBytes();
	LastLineMask = LineMasks.Num() - 1;
	if (LineMaskSlots.Num() < LineMasks.Num() * 2)
	{
		IndexLineMasks();
		return Line;
	}
	const int32 Mask = LineMaskSlots.Num() - 1;
	int32 At = (int32)(Key & (uint64)Mask);
	while (LineMaskSlots[At] >= 0)
	{
		At = (At + 1) & Mask;
	}
	LineMaskSlots[At] = LineMasks.Num() - 1;
	return Line;
}

void FSlateRasterizer::IndexShapedLines()
{
	LastShapedLine = -1;
	int32 Slots = 64;
	while (Slots < ShapedLines.Num() * 2)
	{
		Slots *= 2;
	}
	ShapedLineSlots.SetNumUninitialized(Slots, false);
	for (int32& Slot : ShapedLineSlots)
	{
		Slot = -1;
	}
	for (int32 I = 0; I < ShapedLines.Num(); ++I)
	{
		int32 At = (int32)(ShapedLines[I].Key & (uint64)(Slots - 1));
		while (ShapedLineSlots[At] >= 0)
		{
			At = (At + 1) & (Slots - 1);
		}
		ShapedLineSlots[At] = I;
	}
}

SIZE_T FSlateRasterizer::GetShapedLineBytes() const
{
	return (SIZE_T)ShapedLines.Max() * sizeof(FShapedLine) + (SIZE_T)ShapedLineSlots.Max() * sizeof(int32) + (SIZE_T)ShapedLineText.Max() * sizeof(TCHAR);
}

const TSharedPtr<const FShapedGlyphSequence>& FSlateRasterizer::FindShapedLine(FSlateFontCache& Fonts, int32 Chain, float PixelSize, int32 LetterSpacing,
																			   const TCHAR* Text, int32 Len)
{
	auto IsSameLine = [&](const FShapedLine& Line)
	{
		return Line.Chain == Chain && Line.PixelSize == PixelSize && Line.LetterSpacing == LetterSpacing && Line.TextLen == Len &&
			   std::memcmp(ShapedLineText.GetData() + Line.TextAt, Text, (size_t)Len * sizeof(TCHAR)) == 0;
	};
	// As with the masks, the line after the one found last is tried first, before any hashing.
	if (ShapedLines.IsValidIndex(LastShapedLine + 1) && IsSameLine(ShapedLines[LastShapedLine + 1]))
	{
		FShapedLine& Line = ShapedLines[++LastShapedLine];
		Line.LastUsed = DrawSerial;
		return Line.Shaped;
	}
	uint64 Key = MixHash(0xbb67ae85u, (uint64)(uint32)Chain | (FloatBits(PixelSize) << 32));
	Key = MixHash(Key, (uint64)(uint32)LetterSpacing | ((uint64)(uint32)Len << 32));
	// Four characters a word: a label hashes in a few multiplies.
	int32 I = 0;
	for (; I + 4 <= Len; I += 4)
	{
		uint64 Word;
		__builtin_memcpy(&Word, Text + I, sizeof(Word));
		Key = MixHash(Key, Word);
	}
	if (I < Len)
	{
		uint64 Word = 0;
		__builtin_memcpy(&Word, Text + I, (size_t)(Len - I) * sizeof(TCHAR));
		Key = MixHash(Key, Word);
	}
	if (ShapedLineSlots.Num() > 0)
	{
		const int32 Mask = ShapedLineSlots.Num() - 1;
		for (int32 At = (int32)(Key & (uint64)Mask); ShapedLineSlots[At] >= 0; At = (At + 1) & Mask)
		{
			FShapedLine& Line = ShapedLines[ShapedLineSlots[At]];
			if (Line.Key == Key && IsSameLine(Line))
			{
				LastShapedLine = ShapedLineSlots[At];
				Line.LastUsed = DrawSerial;
				return Line.Shaped;
			}
		}
	}
	TSharedPtr<const FShapedGlyphSequence> Shaped = Fonts.ShapeText(Chain, PixelSize, LetterSpacing, Text, Len);
	const int32 MaxLines = DigestOwner ? ShapedLineMax / 8 : ShapedLineMax;
	const int32 MaxText = DigestOwner ? ShapedLineMaxText / 8 : ShapedLineMaxText;
	auto IsFull = [&]
	{ return ShapedLines.Num() >= MaxLines || ShapedLineText.Num() + Len > MaxText; };
	if (Shaped && IsFull())
	{
		// Full: the lines this draw has not drawn make room, their text packed together again.
		TArray<TCHAR> Kept;
		ShapedLines.RemoveAll([this](const FShapedLine& Line)
							  { return Line.LastUsed != DrawSerial; });
		for (FShapedLine& Line : ShapedLines)
		{
			const int32 At = Kept.Num();
			Kept.Append(ShapedLineText.GetData() + Line.TextAt, Line.TextLen);
			Line.TextAt = At;
		}
		ShapedLineText = std::move(Kept);
		IndexShapedLines();
	}
	if (!Shaped || IsFull())
	{
		ScratchShaped = std::move(Shaped);
		return ScratchShaped;
	}
	FShapedLine& Line = ShapedLines.AddDefaulted_GetRef();
	Line.Key = Key;
	Line.Chain = Chain;
	Line.PixelSize = PixelSize;
	Line.LetterSpacing = LetterSpacing;
	Line.TextAt = ShapedLineText.Num();
	Line.TextLen = Len;
	Line.LastUsed = DrawSerial;
	Line.Shaped = std::move(Shaped);
	ShapedLineText.Append(Text, Len);
	LastShapedLine = ShapedLines.Num() - 1;
	if (ShapedLineSlots.Num() < ShapedLines.Num() * 2)
	{
		IndexShapedLines();
		return Line.Shaped;
	}
	const int32 Mask = ShapedLineSlots.Num() - 1;
	int32 At = (int32)(Key & (uint64)Mask);
	while (ShapedLineSlots[At] >= 0)
	{
		At = (At + 1) & Mask;
	}
	ShapedLineSlots[At] = ShapedLines.Num() - 1;
	return Line.Shaped;
}

void FSlateRasterizer::DrawLineMask(FSlateFontCache& Fonts, const TSharedPtr<const FShapedGlyphSequence>& Shaped, float OriginX, float BaselineY, float PixelSize,
									int32 PassOutline, const FClip& Clip, FGlyphBlend& Blend, const FPremul& Color)
{
	FLineMask& Line = FindLineMask(Fonts, Shaped, OriginX, BaselineY, PixelSize, PassOutline, Clip);
	if (Line.bBoxOnly)
	{
		return;
	}
	if (Line.bOverlap)
	{
		// Glyph by glyph, each blended over what the ones before it left.
		float PenX = 0.f;
		for (const FShapedGlyphEntry& Glyph : Shaped->Glyphs)
		{
			const FGlyphBitmap* Bitmap = Fonts.GetGlyphBitmap(Glyph.FaceIndex, Glyph.GlyphIndex, PixelSize, PassOutline);
			if (Bitmap)
			{
				const int32 GX = (int32)std::round(OriginX + PenX + Glyph.XOffset) + Bitmap->Left;
				const int32 GY = (int32)std::round(BaselineY + Glyph.YOffset) - Bitmap->Top;
				const int32 SX0 = FMath::Max(Clip.X0 - GX, 0);
				const int32 SY0 = FMath::Max(Clip.Y0 - GY, 0);
				const int32 SX1 = FMath::Min(Clip.X1 - GX, Bitmap->Width);
				const int32 SY1 = FMath::Min(Clip.Y1 - GY, Bitmap->Height);
				for (int32 SY = SY0; SY < SY1 && SX1 > SX0; ++SY)
				{
					Blend.Row(Pixels + (int64)(GY + SY) * FrameWidth + GX + SX0, Bitmap->Coverage.GetData() + SY * Bitmap->Width + SX0, SX1 - SX0, Color);
				}
			}
			PenX += Glyph.XAdvance;
		}
		return;
	}
	// Glyphs whose inked pixels do not meet (nearly always) are blended as one mask, a row of the
	// line at a time: a row over one colour straight from that colour's table, any other eight
	// pixels at a time across glyph edges.
	const int32 Y0 = FMath::Max(Line.Y0, Clip.Y0);
	const int32 Y1 = FMath::Min(Line.Y0 + Line.Height, Clip.Y1);
	const int32 ClipFirst = Clip.X0 - Line.X0;
	const int32 ClipEnd = Clip.X1 - Line.X0;
	// Body(Out, Coverage, Count) for each row's ink span inside the clip, in order.
	auto ForSpans = [&](auto&& Body)
	{
		for (int32 Y = Y0; Y < Y1; ++Y)
		{
			const int32 Row = Y - Line.Y0;
			const int32 First = FMath::Max(Line.Ink[Row * 2], ClipFirst);
			const int32 End = FMath::Min(Line.Ink[Row * 2 + 1], ClipEnd);
			if (End > First)
			{
				Body(Pixels + (int64)Y * FrameWidth + Line.X0 + First, Line.Coverage.GetData() + (int64)Row * Line.Width + First, End - First);
			}
		}
	};
	// Body(Out, Count) for each run of inked pixels the line keeps, in order.
	auto ForInked = [&](auto&& Body)
	{
		const int32* Run = Line.InkedRuns.GetData();
		for (int32 I = 0; I < Line.InkedRuns.Num(); I += 3)
		{
			Body(Pixels + (int64)(Line.Y0 + Run[I]) * FrameWidth + Line.X0 + Run[I + 1], Run[I + 2] - Run[I + 1]);
		}
	};
	const uint32 ColorWords[4] = {Color.B, Color.G, Color.R, Color.A};
	const int32 ClipWords[4] = {Clip.X0, Clip.X1, Y0, Y1};
	const bool bSameClip = std::memcmp(Line.ResultClip, ClipWords, sizeof(ClipWords)) == 0;
	const bool bSameDraw = bSameClip && std::memcmp(Line.ResultColor, ColorWords, sizeof(ColorWords)) == 0;
	// The scratch line is another line each draw; the plain blends keep nothing.
	const bool bMayKeep = &Line != &ScratchLine && UseFlatRunKernels();
	if (bMayKeep && bSameDraw && Line.Over.Num() > 0 &&
		CopyBackOverSameUnder(Pixels, FrameWidth, Line.X0, Line.Y0, Line.InkedRuns.GetData(), Line.InkedRuns.Num(), Line.bUnderFlat ? nullptr : Line.Under.GetData(),
							  Line.UnderWord, Line.Over.GetData()))
	{
		return;
	}
	// Over pixels of one colour the blend is a table lookup a pixel: nothing is worth keeping.
	// Over others, what lies under is hashed, and kept only when it held still since last time.
	bool bKeep = false;
	if (bMayKeep && Line.bOverBusy)
	{
		LineResultBytes -= Line.GetResultBytes();
		if (!bSameClip || !Line.bInkedRuns)
		{
			// Runs of inked pixels, split where at least InkedGap pixels of no ink lie between:
			// a shorter gap costs less to copy than a run of its own.
			constexpr int32 InkedGap = 16;
			Line.InkedRuns.Reset();
			for (int32 Y = Y0; Y < Y1; ++Y)
			{
				const int32 Row = Y - Line.Y0;
				const int32 First = FMath::Max(Line.Ink[Row * 2], ClipFirst);
				const int32 End = FMath::Min(Line.Ink[Row * 2 + 1], ClipEnd);
				const uint8* Coverage = Line.Coverage.GetData() + (int64)Row * Line.Width;
				int32 RunBegin = -1;
				int32 LastInked = -1;
				for (int32 X = First; X < End; ++X)
				{
					if (Coverage[X] == 0)
					{
						continue;
					}
					if (RunBegin >= 0 && X - LastInked > InkedGap)
					{
						Line.InkedRuns.Append({Row, RunBegin, LastInked + 1});
						RunBegin = -1;
					}
					RunBegin = RunBegin < 0 ? X : RunBegin;
					LastInked = X;
				}
				if (RunBegin >= 0)
				{
					Line.InkedRuns.Append({Row, RunBegin, LastInked + 1});
				}
			}
			Line.bInkedRuns = true;
		}
		uint64 Lanes[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull, 0x7f4a7c159e3779b9ull};
		int64 Total = 0;
		ForInked(
			[&](FColor* Out, int32 Count)
			{
				// Four lanes of words side by side, so the multiplies do not wait on each other.
				const uint8* Bytes = reinterpret_cast<const uint8*>(Out);
				const int64 Size = (int64)Count * (int64)sizeof(FColor);
				int64 I = 0;
				for (; I + 32 <= Size; I += 32)
				{
					for (int32 L = 0; L < 4; ++L)
					{
						uint64 Word;
						__builtin_memcpy(&Word, Bytes + I + L * 8, sizeof(Word));
						Lanes[L] = (Lanes[L] ^ Word) * 0x100000001b3ull;
					}
				}
				for (; I + 4 <= Size; I += 4)
				{
					uint32 Word;
					__builtin_memcpy(&Word, Bytes + I, sizeof(Word));
					Lanes[0] = (Lanes[0] ^ Word) * 0x100000001b3ull;
				}
				// Where a row ends matters as much as what it holds.
				Lanes[1] = (Lanes[1] ^ (uint64)Size) * 0x100000001b3ull;
				Total += Count;
			});
		uint64 Hash = MixHash(MixHash(Lanes[0], Lanes[1]), MixHash(Lanes[2], Lanes[3]));
		Hash = MixHash(Hash, (uint64)Total);
		const bool bStill = bSameDraw && Hash == Line.UnderHash;
		Line.UnderHash = Hash;
		std::memcpy(Line.ResultColor, ColorWords, sizeof(ColorWords));
		std::memcpy(Line.ResultClip, ClipWords, sizeof(ClipWords));
		const SIZE_T Bytes = (SIZE_T)Total * 2 * sizeof(FColor);
		// Only the whole-frame rasterizer keeps what lines left: sixteen bands keeping as much each
		// would hold a window's memory far above what one frame's text needs.
		const SIZE_T MaxBytes = DigestOwner ? 0 : LineResultMaxBytes;
		if (bStill && LineResultBytes + Bytes <= MaxBytes)
		{
			bKeep = true;
			Line.Over.SetNumUninitialized((int32)Total, false);
			// A label on a panel lies over one colour: that colour is all there is to keep of it,
			// and the copy back reads no kept pixels but those it writes.
			Line.bUnderFlat = Line.InkedRuns.Num() >= 3;
			if (Line.bUnderFlat)
			{
				__builtin_memcpy(&Line.UnderWord, Pixels + (int64)(Line.Y0 + Line.InkedRuns[0]) * FrameWidth + Line.X0 + Line.InkedRuns[1], sizeof(uint32));
			}
			ForInked([&](FColor* Out, int32 Count)
					 { Line.bUnderFlat = Line.bUnderFlat && AllPixelsAre(Out, Line.UnderWord, Count); });
			if (Line.bUnderFlat)
			{
				Line.Under.Empty();
			}
			else
			{
				Line.Under.SetNumUninitialized((int32)Total, false);
				int64 At = 0;
				ForInked(
					[&](FColor* Out, int32 Count)
					{
						std::memcpy(Line.Under.GetData() + At, Out, (size_t)Count * sizeof(FColor));
						At += Count;
					});
			}
		}
		else
		{
			Line.bUnderFlat = false;
			Line.Under.Empty();
			Line.Over.Empty();
		}
		LineResultBytes += Line.GetResultBytes();
	}
	const int32 BusyBefore = Blend.BusyRows;
	ForSpans(
		[&](FColor* Out, const uint8* Coverage, int32 Count)
		{
			if (!Blend.FlatRow(Out, Coverage, Count))
			{
				Blend.Row(Out, Coverage, Count, Color);
			}
		});
	if (bMayKeep)
	{
		Line.bOverBusy = Blend.BusyRows != BusyBefore;
	}
	if (bKeep)
	{
		int64 At = 0;
		ForInked(
			[&](FColor* Out, int32 Count)
			{
				std::memcpy(Line.Over.GetData() + At, Out, (size_t)Count * sizeof(FColor));
				At += Count;
			});
	}
}

void FSlateRasterizer::DrawText(const FSlateWindowElementList& ElementList, const FSlateDrawElement& Element, const FClip& Clip)
{
	const FSlateRenderTransform& T = Element.Transform;
	const float Scale = T.GetUniformScale();
	const float PixelSize = Element.FontPixelSize * Scale;
	if (PixelSize < 1.f || Element.TextLength <= 0)
	{
		return;
	}
	FSlateFontCache& Fonts = FSlateFontCache::Get();
	if (Element.FontChain != MetricsChain || PixelSize != MetricsPixelSize)
	{
		const FFontLineMetrics Found = Fonts.GetLineMetrics(Element.FontChain, PixelSize);
		MetricsChain = Element.FontChain;
		MetricsPixelSize = PixelSize;
		MetricsAscent = Found.Ascent;
		MetricsDescent = Found.Descent;
		MetricsLineHeight = Found.LineHeight;
	}
	FFontLineMetrics Metrics;
	Metrics.Ascent = MetricsAscent;
	Metrics.Descent = MetricsDescent;
	Metrics.LineHeight = MetricsLineHeight;
	const float LineHeight = (float)FMath::CeilToInt(Metrics.LineHeight);
	const FLinearColor Tint = ApplyEffects(Element.Tint, Element.Effects);
	const FPremul Fill = PremulFromStraight(Tint);
	FLinearColor OutlineTint = Element.OutlineColor;
	OutlineTint.A *= Tint.A;
	const FPremul Outline = PremulFromStraight(OutlineTint);
	const int32 OutlinePixels = Element.OutlineSize > 0 ? FMath::Max(1, FMath::RoundToInt((float)Element.OutlineSize * Scale)) : 0;
	// Upright and evenly scaled text is blitted on whole pixels; anything else maps each glyph
	// through the transform.
	const bool bBlit = T.IsAxisAlignedScale() && FMath::Abs(T.M00 - T.M11) < 1e-4f * T.M00 && Clip.NumStencils == 0;
	const TCHAR* Text = ElementList.GetTextPool().GetData() + Element.TextStart;
	const int32 Len = Element.TextLength;

	auto DrawPass = [&](const TSharedPtr<const FShapedGlyphSequence>& Shaped, float LineTop, int32 PassOutline, const FPremul& Color)
	{
		const uint32 ColorWords[4] = {Color.B, Color.G, Color.R, Color.A};
		// Text mostly lies on flat panels: a run of glyph pixels over one colour takes each result
		// from the table of that colour's blends, one per coverage.
		FGlyphBlend Blend(*this, ColorWords);
		float PenX = 0.f;
		const float OriginX = std::round(T.Translation.X);
		const float BaselineY = std::round(T.Translation.Y + LineTop + Metrics.Ascent);
		if (bBlit)
		{
			DrawLineMask(Fonts, Shaped, OriginX, BaselineY, PixelSize, PassOutline, Clip, Blend, Color);
			return;
		}
		for (const FShapedGlyphEntry& Glyph : Shaped->Glyphs)
		{
			const FGlyphBitmap* Bitmap = Fonts.GetGlyphBitmap(Glyph.FaceIndex, Glyph.GlyphIndex, PixelSize, PassOutline);
			if (Bitmap)
			{
				// Glyph pixels -> local units -> window pixels.
				const FVector2D LocalPos((PenX + Glyph.XOffset + (float)Bitmap->Left) / Scale, (LineTop + Metrics.Ascent + Glyph.YOffset - (float)Bitmap->Top) / Scale);
				const FSlateRenderTransform GlyphToWindow = FSlateRenderTransform(1.f / Scale, 0.f, 0.f, 1.f / Scale, LocalPos).Concatenate(T);
				FGlyphShader Shader{Tables, Bitmap, Color};
				RasterQuad(GlyphToWindow, (float)Bitmap->Width, (float)Bitmap->Height, Clip, false, Shader);
			}
			PenX += Glyph.XAdvance;
		}
	};

	int32 LineIndex = 0;
	for (int32 Start = 0; Start <= Len; ++LineIndex)
	{
		int32 End = Start;
		while (End < Len && Text[End] != TEXT('\n'))
		{
			++End;
		}
		const int32 VisibleEnd = (End > Start && Text[End - 1] == TEXT('\r')) ? End - 1 : End;
		if (VisibleEnd > Start)
		{
			const TSharedPtr<const FShapedGlyphSequence>& Shaped = FindShapedLine(Fonts, Element.FontChain, PixelSize, Element.LetterSpacing, Text + Start, VisibleEnd - Start);
			if (Shaped)
			{
				const float LineTop = (float)LineIndex * LineHeight;
				if (OutlinePixels > 0 && Outline.A > 0)
				{
					DrawPass(Shaped, LineTop, OutlinePixels, Outline);
				}
				DrawPass(Shaped, LineTop, 0, Fill);
			}
		}
		if (End >= Len)
		{
			break;
		}
		Start = End + 1;
	}
}
