// Nine-sliced boxes whose middle is one colour along each row and whose sides repeat down the
// middle rows (a rounded panel, a soft-edged button): the middle rows are worked out once and
// replayed row after row, the corner rows are kept for every box of the same make and tint, and a
// box that stays put keeps all it was set up with from one frame to the next. The pixels are those
// the general upright texture path makes, to the bit; boxes of any other make are left to it.
#include "Rendering/SlateSoftwareRenderer.h"
#include "SlateRasterFlatRuns.h"
#include "SlateRasterImageSampling.h"
#include "Styling/SlateBrush.h"
#include "Textures/SlateTextureData.h"

#include <atomic>
#include <cstring>

using namespace SlateRaster;

namespace
{
	std::atomic<bool> bRoundedBoxShortcut{true};

	// A stretch of one row: pixels of one opaque colour, one translucent colour blended, or texels
	// that change from pixel to pixel blended as a span.
	enum class ERunKind : uint8
	{
		Fill,
		Blend,
		Texels,
	};

	struct FRowRun
	{
		int32 Begin = 0;
		int32 End = 0;
		ERunKind Kind = ERunKind::Fill;
		// Fill: the pixel written. Blend: the texel, for joining equal neighbours.
		uint64 Texel = 0;
		FColor Opaque;
		FPremul Color;
		uint32 Channels[4] = {};
		// Blend of a short run: the last pixel it went over and what that became. The sides of a
		// box's middle rows lie over the same colour row after row (a backdrop, a panel).
		uint32 LastUnder = 0;
		uint32 LastOut = 0;
		const uint16* Texels = nullptr;
	};

	// How one piece of one row of slices is sampled, as the general path decides it.
	struct FPieceKind
	{
		bool bEmpty = true;
		bool bSameDownColumns = false;
		bool bSameAlongRows = false;
		bool bEnlarged = false;
		bool bOneToOne = false;
		int32 FirstTexel = 0;
		int32 TexSpan = 0;
	};

	// What a box is set up with, per thread (bands of one box draw on several at once).
	struct FBoxScratch
	{
		// Column samples of each column piece (the middle one: its first and last column only) and
		// row samples of each row piece (likewise), three words each.
		TArray<int32> Columns[3];
		TArray<int32> Rows[3];
		// The middle rows' samples and runs, made once.
		TArray<uint16> MiddleSpans;
		TArray<FRowRun> MiddleRuns;
	};

	struct FRowScratch
	{
		TArray<uint16> Spans;
		TArray<uint16> Lerp;
		TArray<FRowRun> Runs;
		TArray<FRowRun> CornerRuns;
	};

	thread_local FBoxScratch GBox;
	thread_local FRowScratch GRow;

	FORCEINLINE uint64 TexelWord(const uint16* P)
	{
		uint64 Word;
		__builtin_memcpy(&Word, P, sizeof(Word));
		return Word;
	}

	FORCEINLINE FPremul ToPremul(const uint16* P)
	{
		FPremul Premul;
		Premul.B = P[0];
		Premul.G = P[1];
		Premul.R = P[2];
		Premul.A = P[3];
		return Premul;
	}

	// Runs of a row, in order along it, joined where a pixel continues the run before.
	class FRunBuilder
	{
	public:
		FRunBuilder(const FTables& InTables, TArray<FRowRun>& InRuns)
			: Tables(InTables), Runs(InRuns) { Runs.Reset(); }

		// Pixels [Begin, End) all of the texel at P.
		void AddFlat(int32 Begin, int32 End, const uint16* P)
		{
			if (End <= Begin || P[3] == 0u)
			{
				return;
			}
			const uint64 Texel = TexelWord(P);
			const ERunKind Kind = P[3] >= 65535u ? ERunKind::Fill : ERunKind::Blend;
			if (Runs.Num() > 0)
			{
				FRowRun& Last = Runs.Last();
				if (Last.End == Begin && Last.Kind == Kind && Last.Texel == Texel)
				{
					Last.End = End;
					return;
				}
			}
			FRowRun& Run = Runs.AddDefaulted_GetRef();
			Run.Begin = Begin;
			Run.End = End;
			Run.Kind = Kind;
			Run.Texel = Texel;
			Run.Color = ToPremul(P);
			if (Kind == ERunKind::Fill)
			{
				Run.Opaque = EncodeOpaque(Tables, Run.Color);
				return;
			}
			Run.Channels[0] = P[0];
			Run.Channels[1] = P[1];
			Run.Channels[2] = P[2];
			Run.Channels[3] = P[3];
			// Primed with a pixel of nothing, so the first pixel met needs no test of its own.
			FColor Nothing(0, 0, 0, 0);
			BlendOver(Tables, Nothing, Run.Color);
			__builtin_memcpy(&Run.LastOut, &Nothing, sizeof(uint32));
			Run.LastUnder = 0;
		}

		// Pixels [Begin, End) of texels that may change from pixel to pixel, Span holding Begin's.
		void AddSpan(int32 Begin, int32 End, const uint16* Span)
		{
			int32 X = Begin;
			while (X < End)
			{
				const uint16* P = Span + (int64)(X - Begin) * 4;
				const uint32 A = P[3];
				if (A == 0u || A >= 65535u)
				{
					int32 Next = X + 1;
					while (Next < End && TexelWord(Span + (int64)(Next - Begin) * 4) == TexelWord(P))
					{
						++Next;
					}
					AddFlat(X, Next, P);
					X = Next;
					continue;
				}
				// Translucent texels: many in a row that differ (a soft edge drawn large) go to the
				// span blend; a few, or a run of one texel, are blended here.
				int32 Next = X + 1;
				bool bSame = true;
				while (Next < End)
				{
					const uint16* Q = Span + (int64)(Next - Begin) * 4;
					if (Q[3] == 0u || Q[3] >= 65535u)
					{
						break;
					}
					bSame &= TexelWord(Q) == TexelWord(P);
					++Next;
				}
				if (!bSame && Next - X >= TexelSpanMinRun)
				{
					FRowRun& Run = Runs.AddDefaulted_GetRef();
					Run.Begin = X;
					Run.End = Next;
					Run.Kind = ERunKind::Texels;
					Run.Texels = P;
					X = Next;
					continue;
				}
				for (int32 I = X; I < Next;)
				{
					const uint16* Q = Span + (int64)(I - Begin) * 4;
					int32 J = I + 1;
					while (J < Next && TexelWord(Span + (int64)(J - Begin) * 4) == TexelWord(Q))
					{
						++J;
					}
					AddFlat(I, J, Q);
					I = J;
				}
				X = Next;
			}
		}

		static constexpr int32 TexelSpanMinRun = 16;

	private:
		const FTables& Tables;
		TArray<FRowRun>& Runs;
	};

	// Everything the rows of one corner piece of a box depend on: the texture and its texels, the
	// tint, where each piece of the row samples and how, and where the corner rows sample.
	// A key of words compared whole and hashed from a seed of its own kind.
	template <int32 NumWords, uint64 Seed>
	struct TWordKey
	{
		int64 Words[NumWords] = {};
		bool operator==(const TWordKey& Other) const { return std::memcmp(Words, Other.Words, sizeof(Words)) == 0; }
		uint64 Hash() const
		{
			uint64 H = Seed;
			for (int64 Word : Words)
			{
				H = MixHash(H, (uint64)Word);
			}
			return H;
		}
	};

	constexpr int32 CornerKeyWords = 21;
	using FCornerKey = TWordKey<CornerKeyWords, 0x2545f4914f6cdd1dull>;

	// A run of a kept corner row, small (the corners of many boxes are read every frame), its ends
	// held against the box's sides: the left side's first pixel (anchor bit clear) or the right
	// side's (set), whatever the box's width.
	struct FCornerRun
	{
		int16 BeginOffset = 0;
		int16 EndOffset = 0;
		// Bit 0 for the beginning, bit 1 for the end.
		uint8 Anchors = 0;
		ERunKind Kind = ERunKind::Fill;
		// Blend: the colour (B, G, R, A).
		uint16 Color[4] = {};
		// Fill: the pixel. Texels: where its texels start in the entry's samples.
		uint32 Word = 0;
		uint32 LastUnder = 0;
		uint32 LastOut = 0;
	};
}

namespace
{
	// Slots found by their keys' hashes: open addressing in one array, probed a word at a time
	// (a map of nodes costs a miss or two a lookup, for every box of every frame).
	class FSlotIndex
	{
	public:
		void Size(int32 MaxSlots)
		{
			int32 Capacity = 16;
			while (Capacity < MaxSlots * 2)
			{
				Capacity *= 2;
			}
			Cells.SetNumUninitialized(Capacity, false);
			for (FCell& Cell : Cells)
			{
				Cell.Slot = -1;
			}
			Mask = Capacity - 1;
		}

		int32 Find(uint64 Hash) const
		{
			int32 Probes = 0;
			for (int32 At = (int32)(Hash & Mask); Cells[At].Slot >= 0 && Probes <= Mask; At = (At + 1) & Mask, ++Probes)
			{
				if (Cells[At].Hash == Hash)
				{
					return Cells[At].Slot;
				}
			}
			return -1;
		}

		// A hash already held keeps its slot.
		void Add(uint64 Hash, int32 Slot)
		{
			int32 At = (int32)(Hash & Mask);
			int32 Probes = 0;
			for (; Cells[At].Slot >= 0; At = (At + 1) & Mask)
			{
				// Full (it never is: it holds at most half as many as it has room for).
				if (Cells[At].Hash == Hash || ++Probes > Mask)
				{
					return;
				}
			}
			Cells[At].Hash = Hash;
			Cells[At].Slot = Slot;
		}

		void Remove(uint64 Hash, int32 Slot)
		{
			int32 At = (int32)(Hash & Mask);
			int32 Probes = 0;
			for (; Cells[At].Slot >= 0 && Probes <= Mask; At = (At + 1) & Mask, ++Probes)
			{
				if (Cells[At].Hash == Hash)
				{
					break;
				}
			}
			if (Cells[At].Slot != Slot || Cells[At].Hash != Hash)
			{
				return;
			}
			// The ones after it that probed past it move back, so every one stays reachable.
			int32 Hole = At;
			for (int32 Next = (Hole + 1) & Mask; Cells[Next].Slot >= 0 && Next != At; Next = (Next + 1) & Mask)
			{
				const int32 Home = (int32)(Cells[Next].Hash & Mask);
				const bool bPastHole = Hole <= Next ? (Home <= Hole || Home > Next) : (Home <= Hole && Home > Next);
				if (bPastHole)
				{
					Cells[Hole] = Cells[Next];
					Hole = Next;
				}
			}
			Cells[Hole].Slot = -1;
		}

		SIZE_T GetAllocatedBytes() const { return (SIZE_T)Cells.Max() * sizeof(FCell); }

		void Prefetch(uint64 Hash) const
		{
			if (Cells.Num() > 0)
			{
				__builtin_prefetch(&Cells[(int32)(Hash & Mask)]);
			}
		}

	private:
		// A hash beside its slot: a lookup, one a box a frame, waits on one line of memory, not two.
		struct FCell
		{
			uint64 Hash = 0;
			int32 Slot = -1;
		};
		TArray<FCell> Cells;
		int32 Mask = 0;
	};
}

// The rows of the corner pieces of rounded boxes, kept from one box to the next and one frame to
// the next: panels of one make share their corners, and most of a corner row is working out its
// runs, not drawing them.
struct FRoundedCornerRows
{
	struct FEntry
	{
		FCornerKey Key;
		uint64 KeyHash = 0;
		uint64 LastUsed = 0;
		// Changes whenever the slot is given to other rows, so a box that kept it finds out.
		uint32 Generation = 0;
		TArray<FCornerRun> Runs;
		// Row R's runs are Runs[RowStarts[R], RowStarts[R + 1]).
		TArray<int32> RowStarts;
		TArray<uint16> Samples;
		SIZE_T GetAllocatedBytes() const
		{
			return (SIZE_T)Runs.Max() * sizeof(FCornerRun) + (SIZE_T)RowStarts.Max() * sizeof(int32) + (SIZE_T)Samples.Max() * sizeof(uint16);
		}
	};
	// Enough for the corners of a few busy screens of panels in colours of their own. A frame big
	// enough for bands has sixteen band rasterizers, each keeping its own: they keep a few only,
	// or a window's resident memory would grow by what sixteen whole-frame stores hold.
	static constexpr int32 WholeFrameEntries = 256;
	static constexpr int32 BandEntries = 8;
	int32 MaxEntries = WholeFrameEntries;
	TArray<FEntry> Entries;
	// Each entry's Generation again, side by side: every kept box checks those of its corners, which
	// a few hundred big entries would spread over as many lines of memory.
	TArray<uint32> Generations;
	FSlotIndex Index;
	uint64 Stamp = 0;

	// A box as it was set up the last time it was drawn where it was, with the tint it had: its
	// pieces, the runs of its middle rows and the corner rows it takes. Most boxes stay put.
	constexpr static int32 BoxKeyWords = 14;
	using FBoxKey = TWordKey<BoxKeyWords, 0x9e3779b97f4a7c15ull>;
	struct FBox
	{
		FBoxKey Key;
		uint64 KeyHash = 0;
		uint64 LastUsed = 0;
		// Whether it is a box this path draws at all.
		bool bShortcut = false;
		// The box drawn after it the last time, and where the corner rows it took lay then: a
		// screen draws its boxes in the same order frame after frame, and what the next one reads
		// is asked for while this one is drawn (a frame's pixels between two frames push it all
		// out of the nearer caches).
		int32 NextSlot = -1;
		const void* CornerRunsAt[3] = {};
		int32 CornerRunBytes[3] = {};
		// The covers over it the last time, found in a list of covers that hashed to CoversHash
		// (0: none kept) with the draw at CoverAt of it in run CoverRun; whether one hid it all.
		uint64 CoversHash = 0;
		int32 CoverAt = 0;
		int32 CoverRun = 0;
		bool bHiddenWhole = false;
		TArray<FSlateRasterizer::FCover> Covers;
		FAxisPiece PiecesX[3];
		FAxisPiece PiecesY[3];
		// The corner entries of its top and bottom rows (-1: none), as they were when taken.
		int32 Corners[3] = {-1, -1, -1};
		uint32 CornerGenerations[3] = {};
		TArray<FRowRun> MiddleRuns;
		// Where in MiddleSpans each texel span of MiddleRuns starts (a kept box moves in memory).
		TArray<int32> MiddleTexelsAt;
		TArray<uint16> MiddleSpans;
		SIZE_T GetAllocatedBytes() const
		{
			return (SIZE_T)MiddleRuns.Max() * sizeof(FRowRun) + (SIZE_T)MiddleTexelsAt.Max() * sizeof(int32) + (SIZE_T)MiddleSpans.Max() * sizeof(uint16) +
				   (SIZE_T)Covers.Max() * sizeof(FSlateRasterizer::FCover);
		}
	};
	static constexpr int32 WholeFrameBoxes = 1024;
	static constexpr int32 BandBoxes = 32;
	int32 MaxBoxes = WholeFrameBoxes;
	TArray<FBox> Boxes;
	FSlotIndex BoxIndex;
	// The box drawn last, whose next one the box drawn now is.
	int32 LastBoxSlot = -1;

	// Asks for what the box drawn after Slot's read the last time, and for the kept box after
	// that one, so each arrives a box ahead of its use.
	void PrefetchAfter(int32 Slot, const FColor* Pixels, int32 FrameWidth, int32 FrameHeight) const
	{
		const int32 Next = Boxes[Slot].NextSlot;
		if (Next < 0 || Next >= Boxes.Num() || !Boxes[Next].bShortcut)
		{
			return;
		}
		auto Lines = [](const void* At, int64 Bytes)
		{
			const uint8* First = static_cast<const uint8*>(At);
			for (int64 Offset = 0; Offset < Bytes; Offset += 64)
			{
				__builtin_prefetch(First + Offset);
			}
		};
		const FBox& Box = Boxes[Next];
		BoxIndex.Prefetch(Box.KeyHash);
		Lines(Box.MiddleRuns.GetData(), (int64)Box.MiddleRuns.Num() * (int64)sizeof(FRowRun));
		Lines(Box.MiddleSpans.GetData(), (int64)Box.MiddleSpans.Num() * (int64)sizeof(uint16));
		Lines(Box.MiddleTexelsAt.GetData(), (int64)Box.MiddleTexelsAt.Num() * (int64)sizeof(int32));
		for (int32 PY = 0; PY < 3; PY += 2)
		{
			const int32 Corner = Box.Corners[PY];
			if (Corner >= 0 && Corner < Entries.Num())
			{
				Lines(&Entries[Corner], (int64)sizeof(FEntry));
				Lines(Box.CornerRunsAt[PY], Box.CornerRunBytes[PY]);
				__builtin_prefetch(Generations.GetData() + FMath::Min(Corner, Generations.Num() - 1));
			}
		}
		// Its first rows of the frame, at the far end of the frame from where this box is, often
		// (within the frame as it is now: the box was kept from a frame of another size, maybe).
		const int32 BoxX0 = FMath::Max(Box.PiecesX[0].Begin, 0);
		const int32 BoxX1 = FMath::Min(Box.PiecesX[2].End, FrameWidth);
		const int32 BoxY0 = FMath::Max(Box.PiecesY[0].Begin, 0);
		const int32 BoxY1 = FMath::Min(FMath::Min(Box.PiecesY[0].Begin + 2, Box.PiecesY[2].End), FrameHeight);
		for (int32 Y = BoxY0; Y < BoxY1 && BoxX1 > BoxX0; ++Y)
		{
			PrefetchRow(Pixels + (int64)Y * FrameWidth + BoxX0, BoxX1 - BoxX0);
		}
		const int32 AfterNext = Box.NextSlot;
		if (AfterNext >= 0 && AfterNext < Boxes.Num())
		{
			Lines(&Boxes[AfterNext], (int64)sizeof(FBox));
		}
	}

	// The slot for Key in Slots (found through SlotIndex, at most MaxSlots of them), and whether
	// it was there already; -1 when none can be had. Slots stamped with Stamp are never taken.
	template <typename TSlot, typename TKey>
	int32 FindSlot(TArray<TSlot>& Slots, FSlotIndex& SlotIndex, int32 MaxSlots, const TKey& Key, bool& bOutFound)
	{
		const uint64 Hash = Key.Hash();
		const int32 Found = SlotIndex.Find(Hash);
		if (Found >= 0 && Slots[Found].Key == Key)
		{
			Slots[Found].LastUsed = Stamp;
			Slots[Found].KeyHash = Hash;
			bOutFound = true;
			return Found;
		}
		bOutFound = false;
		int32 Slot = -1;
		if (Slots.Num() < MaxSlots)
		{
			Slot = Slots.Num();
			Slots.AddDefaulted();
		}
		else
		{
			// The one drawn least lately makes way.
			uint64 Oldest = Stamp;
			for (int32 I = 0; I < Slots.Num(); ++I)
			{
				if (Slots[I].LastUsed < Oldest)
				{
					Oldest = Slots[I].LastUsed;
					Slot = I;
				}
			}
			if (Slot < 0)
			{
				return -1;
			}
			SlotIndex.Remove(Slots[Slot].Key.Hash(), Slot);
		}
		Slots[Slot].Key = Key;
		Slots[Slot].KeyHash = Hash;
		Slots[Slot].LastUsed = Stamp;
		// A key whose hash another holds is drawn all the same, only not found again.
		SlotIndex.Add(Hash, Slot);
		return Slot;
	}

	SIZE_T GetAllocatedBytes() const
	{
		SIZE_T Bytes = (SIZE_T)Entries.Max() * sizeof(FEntry) + (SIZE_T)Generations.Max() * sizeof(uint32) + (SIZE_T)Boxes.Max() * sizeof(FBox) + Index.GetAllocatedBytes() +
					   BoxIndex.GetAllocatedBytes();
		for (const FEntry& Entry : Entries)
		{
			Bytes += Entry.GetAllocatedBytes();
		}
		for (const FBox& Box : Boxes)
		{
			Bytes += Box.GetAllocatedBytes();
		}
		return Bytes;
	}

	// The corner entry for Key, and whether it holds its rows already; -1 when none can be had.
	int32 FindCorner(const FCornerKey& Key, bool& bOutMade)
	{
		const int32 Slot = FindSlot(Entries, Index, MaxEntries, Key, bOutMade);
		if (Slot >= 0 && !bOutMade)
		{
			FEntry& Entry = Entries[Slot];
			++Entry.Generation;
			if (Generations.Num() < Entries.Num())
			{
				Generations.SetNumZeroed(Entries.Num());
			}
			Generations[Slot] = Entry.Generation;
			Entry.Runs.Reset();
			Entry.RowStarts.Reset();
			Entry.Samples.Reset();
		}
		return Slot;
	}
};

void FSlateSoftwareRenderer::SetRoundedBoxShortcut(bool bOn)
{
	bRoundedBoxShortcut.store(bOn, std::memory_order_relaxed);
}

bool FSlateRasterizer::DrawRoundedUpright(const FSlateDrawElement& Element, const FClip& Clip, const FLinearColor& Tint)
{
	if (!bRoundedBoxShortcut.load(std::memory_order_relaxed))
	{
		return false;
	}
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
	if (X1 <= X0 || Y1 <= Y0)
	{
		return false;
	}
	auto ToTint = [](float V)
	{ return (uint32)(Clamp01(V) * 65536.f + 0.5f); };
	const float TintA = Clamp01(Tint.A);
	const FChannels TintFixed = {ToTint(Tint.B * TintA), ToTint(Tint.G * TintA), ToTint(Tint.R * TintA), ToTint(TintA)};
	if (!RoundedCorners)
	{
		RoundedCorners = MakeShared<FRoundedCornerRows>();
		RoundedCorners->MaxEntries = DigestOwner ? FRoundedCornerRows::BandEntries : FRoundedCornerRows::WholeFrameEntries;
		RoundedCorners->MaxBoxes = DigestOwner ? FRoundedCornerRows::BandBoxes : FRoundedCornerRows::WholeFrameBoxes;
		RoundedCorners->Index.Size(RoundedCorners->MaxEntries);
		RoundedCorners->BoxIndex.Size(RoundedCorners->MaxBoxes);
	}
	FRoundedCornerRows& Corners = *RoundedCorners;
	++Corners.Stamp;
	const uint64 TextureHash = DigestTexture(Texture).Hash;
	FRoundedCornerRows::FBoxKey BoxKey;
	{
		auto Floats = [](float A, float B)
		{
			uint32 WordA;
			uint32 WordB;
			__builtin_memcpy(&WordA, &A, sizeof(WordA));
			__builtin_memcpy(&WordB, &B, sizeof(WordB));
			return (int64)WordA | ((int64)WordB << 32);
		};
		auto Ints = [](int32 A, int32 B)
		{ return (int64)(uint32)A | ((int64)(uint32)B << 32); };
		int32 K = 0;
		BoxKey.Words[K++] = (int64)(UPTRINT)Texture;
		BoxKey.Words[K++] = (int64)TextureHash;
		BoxKey.Words[K++] = Ints(TexW, TexH);
		BoxKey.Words[K++] = Floats(T.Translation.X, T.Translation.Y);
		BoxKey.Words[K++] = Floats(T.M00, T.M11);
		BoxKey.Words[K++] = Floats(W, H);
		BoxKey.Words[K++] = Floats(Element.Margin.Left, Element.Margin.Top);
		BoxKey.Words[K++] = Floats(Element.Margin.Right, Element.Margin.Bottom);
		BoxKey.Words[K++] = Floats(Element.ImageSize.X, Element.ImageSize.Y);
		BoxKey.Words[K++] = Ints(X0, X1);
		BoxKey.Words[K++] = Ints(Y0, Y1);
		BoxKey.Words[K++] = Ints((int32)TintFixed[0], (int32)TintFixed[1]);
		BoxKey.Words[K++] = Ints((int32)TintFixed[2], (int32)TintFixed[3]);
		check(K <= FRoundedCornerRows::BoxKeyWords);
	}
	bool bBoxKept = false;
	const int32 BoxSlot = Corners.FindSlot(Corners.Boxes, Corners.BoxIndex, Corners.MaxBoxes, BoxKey, bBoxKept);
	if (BoxSlot < 0)
	{
		return false;
	}
	if (bBoxKept && Corners.Boxes[BoxSlot].bShortcut)
	{
		// Its corner rows may have made way for others since.
		const FRoundedCornerRows::FBox& Kept = Corners.Boxes[BoxSlot];
		for (int32 PY = 0; PY < 3; PY += 2)
		{
			if (Kept.Corners[PY] >= 0 && Corners.Generations[Kept.Corners[PY]] != Kept.CornerGenerations[PY])
			{
				bBoxKept = false;
			}
		}
	}
	if (bBoxKept && !Corners.Boxes[BoxSlot].bShortcut)
	{
		return false;
	}

	// Short rows far apart: the frame's rows are asked for a few rows ahead.
	constexpr int32 PrefetchRows = 4;
	// A few blends of every byte make a colour's tables; this many pixels of it win them back.
	constexpr int64 MiddleTableMinPixels = 8 * FlatTableMakeMinRun;

	// Set up anew: the box's pieces and their kinds, its middle rows' runs and its corner rows.
	auto SetUp = [&]() -> bool
	{
		FSliceAxis AxisU;
		FSliceAxis AxisV;
		AxisU.Setup(W, Element.Margin.Left, Element.Margin.Right, Element.ImageSize.X, (float)TexW, true);
		AxisV.Setup(H, Element.Margin.Top, Element.Margin.Bottom, Element.ImageSize.Y, (float)TexH, true);
		FAxisPiece PiecesX[3];
		FAxisPiece PiecesY[3];
		if (SplitAxis(AxisU, T.Translation.X, T.M00, X0, X1, PiecesX) != 3 || SplitAxis(AxisV, T.Translation.Y, T.M11, Y0, Y1, PiecesY) != 3)
		{
			return false;
		}
		// Pieces that meet end to end; ends wider than the box between them overlap, and are the
		// general path's.
		auto Tiles = [](const FAxisPiece* Pieces, int32 P0, int32 P1)
		{ return Pieces[0].Begin == P0 && Pieces[0].End == Pieces[1].Begin && Pieces[1].End == Pieces[2].Begin && Pieces[2].End == P1; };
		if (!Tiles(PiecesX, X0, X1) || !Tiles(PiecesY, Y0, Y1))
		{
			return false;
		}

		// Samples of the side pieces whole, of the middle ones at their two ends: the middle is one
		// colour along each row, so its first column is all of it.
		FBoxScratch& Box = GBox;
		auto Samples = [](const FAxisPiece& Piece, bool bEndsOnly, int32 TexSize, int32 Stride, TArray<int32>& Out)
		{
			const int32 Count = Piece.End - Piece.Begin;
			if (Count <= 0)
			{
				Out.Reset();
				return;
			}
			if (!bEndsOnly || Count <= 2)
			{
				Out.SetNumUninitialized(Count * 3, false);
				FillSamples(&Piece, 1, Piece.Begin, TexSize, Stride, Out.GetData());
				return;
			}
			Out.SetNumUninitialized(2 * 3, false);
			FAxisPiece Ends[2] = {Piece, Piece};
			Ends[0].End = Piece.Begin + 1;
			Ends[1].Begin = Piece.End - 1;
			Ends[1].Fixed = Piece.Fixed + Piece.Step * (int64)(Count - 1);
			FillSamples(&Ends[0], 1, Ends[0].Begin, TexSize, Stride, Out.GetData());
			FillSamples(&Ends[1], 1, Ends[1].Begin, TexSize, Stride, Out.GetData() + 3);
		};
		for (int32 P = 0; P < 3; ++P)
		{
			Samples(PiecesX[P], P == 1, TexW, 4, Box.Columns[P]);
			Samples(PiecesY[P], P == 1, TexH, TexW * 4, Box.Rows[P]);
		}

		// Each piece's kind, as the general path finds it.
		FPieceKind Kinds[3][3];
		for (int32 PY = 0; PY < 3; ++PY)
		{
			const int32 Rows = PiecesY[PY].End - PiecesY[PY].Begin;
			if (Rows <= 0)
			{
				continue;
			}
			const int32* FirstRow = Box.Rows[PY].GetData();
			const int32* LastRow = FirstRow + (Box.Rows[PY].Num() - 3);
			const int32 TexY0 = FMath::Min(FirstRow[0], LastRow[0]) / (TexW * 4);
			const int32 TexY1 = FMath::Max(FirstRow[1], LastRow[1]) / (TexW * 4);
			for (int32 PX = 0; PX < 3; ++PX)
			{
				const FAxisPiece& Piece = PiecesX[PX];
				const int32 Count = Piece.End - Piece.Begin;
				FPieceKind& Kind = Kinds[PY][PX];
				if (Count <= 0)
				{
					continue;
				}
				Kind.bEmpty = false;
				const int32* FirstColumn = Box.Columns[PX].GetData();
				const int32* LastColumn = FirstColumn + (Box.Columns[PX].Num() - 3);
				const int32 TexX0 = FMath::Min(FirstColumn[0], LastColumn[0]) / 4;
				const int32 TexX1 = FMath::Max(FirstColumn[1], LastColumn[1]) / 4;
				const bool bSmallWindow = (int64)(TexX1 - TexX0 + 1) * (TexY1 - TexY0 + 1) <= (int64)Count * Rows + 1024;
				Kind.bSameDownColumns = bSmallWindow && TexelsRepeat(Texels, TexW, TexX0, TexX1, TexY0, TexY1, true);
				Kind.bSameAlongRows = bSmallWindow && TexelsRepeat(Texels, TexW, TexX0, TexX1, TexY0, TexY1, false);
				Kind.FirstTexel = TexX0;
				Kind.bEnlarged = Piece.Step <= 65536;
				Kind.TexSpan = TexX1 - TexX0 + 1;
				// Only the side pieces are ever sampled along their columns; the middle one is one texel.
				if (PX != 1)
				{
					Kind.bOneToOne = true;
					for (int32 I = 0; I < Count && Kind.bOneToOne; ++I)
					{
						const int32* Column = FirstColumn + I * 3;
						Kind.bOneToOne = Column[0] == (TexX0 + I) * 4 && Column[2] == 0;
					}
				}
				// The middle of every row is one colour, and the middle rows all alike: else the box is
				// not one this path knows.
				if ((PX == 1 && !Kind.bSameAlongRows) || (PY == 1 && !Kind.bSameDownColumns))
				{
					return false;
				}
			}
		}

		int32 LerpTexels = 1;
		for (int32 PY = 0; PY < 3; ++PY)
		{
			for (int32 PX = 0; PX < 3; PX += 2)
			{
				LerpTexels = FMath::Max(LerpTexels, Kinds[PY][PX].TexSpan);
			}
		}
		const int32 SideCount[2] = {PiecesX[0].End - PiecesX[0].Begin, PiecesX[2].End - PiecesX[2].Begin};
		const int32 SpanTexels = SideCount[0] + SideCount[1] + 1;

		// Row RowSample's samples of the pieces of row piece PY: the two sides into Spans (left, then
		// right, then the middle's one texel), each as the general path samples it.
		auto SampleRow = [&](int32 PY, const int32* RowSample, uint16* Spans, uint16* Lerp, bool bFirstRow)
		{
			const uint16* Row0 = Texels + RowSample[0];
			const uint16* Row1 = Texels + RowSample[1];
			const uint32 FY = (uint32)RowSample[2];
			uint16* Outs[3] = {Spans, Spans + (int64)(SideCount[0] + SideCount[1]) * 4, Spans + (int64)SideCount[0] * 4};
			for (int32 PX = 0; PX < 3; ++PX)
			{
				const FPieceKind& Kind = Kinds[PY][PX];
				if (Kind.bEmpty || (Kind.bSameDownColumns && !bFirstRow))
				{
					continue;
				}
				const int32* Columns = Box.Columns[PX].GetData();
				const int32 Count = PiecesX[PX].End - PiecesX[PX].Begin;
				uint16* Out = Outs[PX];
				if (Kind.bSameAlongRows)
				{
					SampleTexel(Row0, Row1, Columns, FY, TintFixed, Out);
					if (PX != 1)
					{
						for (int32 I = 1; I < Count; ++I)
						{
							__builtin_memcpy(Out + (int64)I * 4, Out, 4 * sizeof(uint16));
						}
					}
				}
				else if (Kind.bEnlarged)
				{
					if (Kind.bOneToOne)
					{
						LerpRows(Row0, Row1, Kind.FirstTexel, Count, FY, TintFixed, Out);
					}
					else
					{
						LerpRows(Row0, Row1, Kind.FirstTexel, Kind.TexSpan, FY, TintFixed, Lerp);
						LerpColumns(Lerp, Kind.FirstTexel, Columns, Count, Out);
					}
				}
				else
				{
					SampleSpan(Row0, Row1, Columns, Count, FY, TintFixed, Out);
				}
			}
		};
		auto BuildRuns = [&](const uint16* Spans, TArray<FRowRun>& Runs)
		{
			FRunBuilder Builder(Tables, Runs);
			Builder.AddSpan(PiecesX[0].Begin, PiecesX[0].End, Spans);
			Builder.AddFlat(PiecesX[1].Begin, PiecesX[1].End, Spans + (int64)(SideCount[0] + SideCount[1]) * 4);
			Builder.AddSpan(PiecesX[2].Begin, PiecesX[2].End, Spans + (int64)SideCount[0] * 4);
		};

		// The middle rows, alike all down: sampled and made into runs once for every band.
		const int32 MiddleRows = PiecesY[1].End - PiecesY[1].Begin;
		if (MiddleRows > 0)
		{
			Box.MiddleSpans.SetNumUninitialized(SpanTexels * 4, false);
			GRow.Lerp.SetNumUninitialized(LerpTexels * 4, false);
			SampleRow(1, Box.Rows[1].GetData(), Box.MiddleSpans.GetData(), GRow.Lerp.GetData(), true);
			BuildRuns(Box.MiddleSpans.GetData(), Box.MiddleRuns);
		}
		else
		{
			Box.MiddleRuns.Reset();
		}

		// The corner rows, top and bottom, kept: found by what they depend on, made on a miss.
		int32 CornerSlots[3] = {-1, -1, -1};
		for (int32 PY = 0; PY < 3; PY += 2)
		{
			const FAxisPiece& RowsPiece = PiecesY[PY];
			const int32 Rows = RowsPiece.End - RowsPiece.Begin;
			if (Rows <= 0)
			{
				continue;
			}
			FCornerKey Key;
			int32 K = 0;
			Key.Words[K++] = (int64)(UPTRINT)Texture;
			Key.Words[K++] = (int64)TextureHash;
			Key.Words[K++] = (int64)TexW | ((int64)TexH << 32);
			Key.Words[K++] = (int64)TintFixed[0] | ((int64)TintFixed[1] << 32);
			Key.Words[K++] = (int64)TintFixed[2] | ((int64)TintFixed[3] << 32);
			for (int32 PX = 0; PX < 3; ++PX)
			{
				const FAxisPiece& Piece = PiecesX[PX];
				const FPieceKind& Kind = Kinds[PY][PX];
				// The middle's length changes none of the row but whether it is there.
				Key.Words[K++] = PX == 1 ? (Piece.End > Piece.Begin ? 1 : 0) : (int64)(Piece.End - Piece.Begin);
				Key.Words[K++] = Piece.Fixed;
				Key.Words[K++] = Piece.Step;
				Key.Words[K++] = (int64)Kind.bEmpty | ((int64)Kind.bSameDownColumns << 1) | ((int64)Kind.bSameAlongRows << 2) | ((int64)Kind.bEnlarged << 3) |
								 ((int64)Kind.bOneToOne << 4) | ((int64)(uint32)Kind.FirstTexel << 8) | ((int64)(uint32)Kind.TexSpan << 36);
			}
			Key.Words[K++] = (int64)Rows | ((int64)PY << 32);
			Key.Words[K++] = RowsPiece.Fixed;
			Key.Words[K++] = RowsPiece.Step;
			check(K <= CornerKeyWords);
			bool bMade = false;
			const int32 Slot = Corners.FindCorner(Key, bMade);
			if (Slot < 0)
			{
				return false;
			}
			CornerSlots[PY] = Slot;
			FRoundedCornerRows::FEntry* Entry = &Corners.Entries[Slot];
			if (bMade)
			{
				continue;
			}
			// Each row sampled and made into runs, their ends held against the sides.
			GRow.Spans.SetNumUninitialized(SpanTexels * 4, false);
			GRow.Lerp.SetNumUninitialized(LerpTexels * 4, false);
			Entry->RowStarts.SetNumUninitialized(Rows + 1, false);
			const int32 LeftBegin = PiecesX[0].Begin;
			const int32 LeftEnd = PiecesX[0].End;
			const int32 RightBegin = PiecesX[2].Begin;
			bool bFits = true;
			for (int32 R = 0; R < Rows; ++R)
			{
				Entry->RowStarts[R] = Entry->Runs.Num();
				SampleRow(PY, Box.Rows[PY].GetData() + R * 3, GRow.Spans.GetData(), GRow.Lerp.GetData(), R == 0);
				BuildRuns(GRow.Spans.GetData(), GRow.CornerRuns);
				for (const FRowRun& Run : GRow.CornerRuns)
				{
					FCornerRun& Kept = Entry->Runs.AddDefaulted_GetRef();
					const bool bBeginRight = Run.Begin > LeftEnd;
					const bool bEndRight = Run.End > LeftEnd;
					const int32 BeginOffset = Run.Begin - (bBeginRight ? RightBegin : LeftBegin);
					const int32 EndOffset = Run.End - (bEndRight ? RightBegin : LeftBegin);
					bFits &= BeginOffset >= INT16_MIN && BeginOffset <= INT16_MAX && EndOffset >= INT16_MIN && EndOffset <= INT16_MAX;
					Kept.BeginOffset = (int16)BeginOffset;
					Kept.EndOffset = (int16)EndOffset;
					Kept.Anchors = (bBeginRight ? 1 : 0) | (bEndRight ? 2 : 0);
					Kept.Kind = Run.Kind;
					Kept.LastUnder = Run.LastUnder;
					Kept.LastOut = Run.LastOut;
					for (int32 C = 0; C < 4; ++C)
					{
						Kept.Color[C] = (uint16)Run.Channels[C];
					}
					if (Run.Kind == ERunKind::Fill)
					{
						__builtin_memcpy(&Kept.Word, &Run.Opaque, sizeof(uint32));
					}
					else if (Run.Kind == ERunKind::Texels)
					{
						Kept.Word = (uint32)Entry->Samples.Num();
						for (int32 I = 0; I < (Run.End - Run.Begin) * 4; ++I)
						{
							Entry->Samples.Add(Run.Texels[I]);
						}
					}
				}
			}
			Entry->RowStarts[Rows] = Entry->Runs.Num();
			// Sides too wide for the runs' offsets (never a corner) are the general path's.
			if (!bFits)
			{
				Corners.Index.Remove(Entry->Key.Hash(), Slot);
				Entry->Key = FCornerKey();
				return false;
			}
		}

		FRoundedCornerRows::FBox& Made = Corners.Boxes[BoxSlot];
		for (int32 P = 0; P < 3; ++P)
		{
			Made.PiecesX[P] = PiecesX[P];
			Made.PiecesY[P] = PiecesY[P];
			Made.Corners[P] = CornerSlots[P];
			Made.CornerGenerations[P] = CornerSlots[P] >= 0 ? Corners.Entries[CornerSlots[P]].Generation : 0u;
		}
		Made.MiddleRuns = Box.MiddleRuns;
		Made.MiddleSpans = Box.MiddleSpans;
		Made.MiddleTexelsAt.SetNumUninitialized(Made.MiddleRuns.Num(), false);
		for (int32 R = 0; R < Made.MiddleRuns.Num(); ++R)
		{
			const FRowRun& Run = Made.MiddleRuns[R];
			Made.MiddleTexelsAt[R] = Run.Kind == ERunKind::Texels ? (int32)(Run.Texels - Box.MiddleSpans.GetData()) : 0;
		}
		return true;
	};
	if (!bBoxKept)
	{
		Corners.Boxes[BoxSlot].CoversHash = 0;
		Corners.Boxes[BoxSlot].bShortcut = false;
		if (!SetUp())
		{
			return false;
		}
		Corners.Boxes[BoxSlot].bShortcut = true;
	}
	FRoundedCornerRows::FBox& Kept = Corners.Boxes[BoxSlot];
	FRoundedCornerRows::FEntry* CornerEntries[3] = {};
	for (int32 PY = 0; PY < 3; PY += 2)
	{
		if (Kept.Corners[PY] >= 0)
		{
			FRoundedCornerRows::FEntry& Entry = Corners.Entries[Kept.Corners[PY]];
			CornerEntries[PY] = &Entry;
			Entry.LastUsed = Corners.Stamp;
			Kept.CornerRunsAt[PY] = Entry.Runs.GetData();
			Kept.CornerRunBytes[PY] = Entry.Runs.Num() * (int32)sizeof(FCornerRun);
		}
	}
	if (Corners.LastBoxSlot >= 0 && Corners.LastBoxSlot < Corners.Boxes.Num() && Corners.LastBoxSlot != BoxSlot)
	{
		Corners.Boxes[Corners.LastBoxSlot].NextSlot = BoxSlot;
	}
	Corners.LastBoxSlot = BoxSlot;
	Corners.PrefetchAfter(BoxSlot, Pixels, FrameWidth, FrameHeight);
	// The rows drawn first are asked for while the covers over the box are gathered.
	for (int32 Y = Y0; Y < FMath::Min(Y0 + PrefetchRows, Y1); ++Y)
	{
		PrefetchRow(Pixels + (int64)Y * FrameWidth + X0, X1 - X0);
	}
	// A still screen meets the same covers frame after frame: the box takes those it met.
	if (CoversHash != 0 && Kept.CoversHash == CoversHash && Kept.CoverAt == NextCover && Kept.CoverRun == CurrentRun)
	{
		if (Kept.bHiddenWhole)
		{
			return true;
		}
		ElementCovers = Kept.Covers;
	}
	else
	{
		Kept.bHiddenWhole = GatherCovers(X0, Y0, X1, Y1);
		Kept.CoversHash = CoversHash;
		Kept.CoverAt = NextCover;
		Kept.CoverRun = CurrentRun;
		Kept.Covers = ElementCovers;
		if (Kept.bHiddenWhole)
		{
			return true;
		}
	}
	const FAxisPiece* PiecesX = Kept.PiecesX;
	const FAxisPiece* PiecesY = Kept.PiecesY;

	// Pixels [Begin, End) of Run, which starts at RunBegin.
	// A panel's middle rows are one colour over many pixels, which is worth that colour's tables.
	const int64 MiddlePixels = (int64)(PiecesY[1].End - PiecesY[1].Begin) * (X1 - X0);
	const bool bMiddleTables = UseFlatRunKernels() && MiddlePixels >= MiddleTableMinPixels;
	auto DrawPart = [this, bMiddleTables, MiddlePixels](FColor* FrameRow, FRowRun& Run, int32 RunBegin, int32 Begin, int32 End)
	{
		switch (Run.Kind)
		{
			case ERunKind::Fill:
				SlateColorTables::FillPixels(FrameRow + Begin, End - Begin, Run.Opaque);
				return;
			case ERunKind::Texels:
				BlendTexels(Tables, FrameRow + Begin, Run.Texels + (int64)(Begin - RunBegin) * 4, End - Begin);
				return;
			case ERunKind::Blend:
				if (bMiddleTables && End - Begin >= FlatTableMinRun && BlendColorThroughTables(Tables, FrameRow + Begin, End - Begin, Run.Channels, MiddlePixels))
				{
					return;
				}
				if (End - Begin >= 8)
				{
					FFlatBlendMemo Memo{true, Run.LastUnder, Run.LastOut};
					BlendFlatRun(FrameRow, Begin, End, Run.Channels, &Memo);
					Run.LastUnder = Memo.Under;
					Run.LastOut = Memo.Out;
					return;
				}
				for (int32 X = Begin; X < End; ++X)
				{
					uint32 Under;
					__builtin_memcpy(&Under, FrameRow + X, sizeof(Under));
					if (Under != Run.LastUnder)
					{
						Run.LastUnder = Under;
						BlendOver(Tables, FrameRow[X], Run.Color);
						__builtin_memcpy(&Run.LastOut, FrameRow + X, sizeof(uint32));
						continue;
					}
					__builtin_memcpy(static_cast<void*>(FrameRow + X), &Run.LastOut, sizeof(uint32));
				}
				return;
		}
	};
	// Pixels [Begin, End) of a kept corner run, which starts at RunBegin.
	auto DrawCornerPart = [this](FColor* FrameRow, FCornerRun& Run, const uint16* Samples, int32 RunBegin, int32 Begin, int32 End)
	{
		switch (Run.Kind)
		{
			case ERunKind::Fill:
			{
				FColor Opaque;
				__builtin_memcpy(static_cast<void*>(&Opaque), &Run.Word, sizeof(uint32));
				SlateColorTables::FillPixels(FrameRow + Begin, End - Begin, Opaque);
				return;
			}
			case ERunKind::Texels:
				BlendTexels(Tables, FrameRow + Begin, Samples + Run.Word + (int64)(Begin - RunBegin) * 4, End - Begin);
				return;
			case ERunKind::Blend:
				if (End - Begin >= 8)
				{
					const uint32 Channels[4] = {Run.Color[0], Run.Color[1], Run.Color[2], Run.Color[3]};
					FFlatBlendMemo Memo{true, Run.LastUnder, Run.LastOut};
					BlendFlatRun(FrameRow, Begin, End, Channels, &Memo);
					// A kept corner written only when it changes stays clean in the cache, and is
					// not written back every frame.
					if (Run.LastUnder != Memo.Under || Run.LastOut != Memo.Out)
					{
						Run.LastUnder = Memo.Under;
						Run.LastOut = Memo.Out;
					}
					return;
				}
				for (int32 X = Begin; X < End; ++X)
				{
					uint32 Under;
					__builtin_memcpy(&Under, FrameRow + X, sizeof(Under));
					if (Under != Run.LastUnder)
					{
						Run.LastUnder = Under;
						BlendOver(Tables, FrameRow[X], ToPremul(Run.Color));
						__builtin_memcpy(&Run.LastOut, FrameRow + X, sizeof(uint32));
						continue;
					}
					__builtin_memcpy(static_cast<void*>(FrameRow + X), &Run.LastOut, sizeof(uint32));
				}
				return;
		}
	};
	// A row's runs, drawn but for the pixels in Hidden (in order along the row, as the runs are).
	// RunAt(R, Begin, End) gives run R and where it lies.
	auto DrawRuns = [&](int32 NumRuns, auto&& RunAt, auto&& Draw, const int32* Hidden, int32 NumHidden)
	{
		int32 NextHidden = 0;
		for (int32 R = 0; R < NumRuns; ++R)
		{
			int32 RunBegin;
			int32 RunEnd;
			RunAt(R, RunBegin, RunEnd);
			if (NumHidden == 0)
			{
				Draw(R, RunBegin, RunBegin, RunEnd);
				continue;
			}
			while (NextHidden < NumHidden && Hidden[NextHidden * 2 + 1] <= RunBegin)
			{
				++NextHidden;
			}
			int32 Begin = RunBegin;
			for (int32 HI = NextHidden; Begin < RunEnd; ++HI)
			{
				const int32 End = HI < NumHidden ? FMath::Min(Hidden[HI * 2], RunEnd) : RunEnd;
				if (End > Begin)
				{
					Draw(R, RunBegin, Begin, End);
				}
				if (HI >= NumHidden)
				{
					break;
				}
				Begin = FMath::Max(Begin, Hidden[HI * 2 + 1]);
			}
		}
	};

	const int32 Anchors[2] = {PiecesX[0].Begin, PiecesX[2].Begin};
	for (int32 PY = 0; PY < 3; PY += 2)
	{
		if (CornerEntries[PY])
		{
			const FRoundedCornerRows::FEntry& Entry = *CornerEntries[PY];
			const uint8* First = reinterpret_cast<const uint8*>(Entry.Runs.GetData());
			const uint8* End = reinterpret_cast<const uint8*>(Entry.Runs.GetData() + Entry.RowStarts[FMath::Min(2, Entry.RowStarts.Num() - 1)]);
			for (; First < End; First += 64)
			{
				__builtin_prefetch(First);
			}
		}
	}
	auto DrawRows = [&](int32 RowBegin, int32 RowEnd, int32)
	{
		// Each band blends the middle rows with runs of its own, whose last blends are its own.
		TArray<FRowRun>& Middle = GRow.Runs;
		bool bMiddleCopied = false;
		int32 Hidden[MaxHiddenSpans * 2];
		int32 NumHidden = 0;
		int32 HiddenUntil = ElementCovers.Num() > 0 ? RowBegin : INT32_MAX;
		for (int32 Y = RowBegin; Y < RowEnd; ++Y)
		{
			if (Y >= HiddenUntil)
			{
				NumHidden = FindHiddenSpans(Y, X0, X1, Hidden, HiddenUntil);
			}
			if (NumHidden == 1 && Hidden[0] <= X0 && Hidden[1] >= X1)
			{
				continue;
			}
			FColor* FrameRow = Pixels + (int64)Y * FrameWidth;
			if (Y + PrefetchRows < Y1)
			{
				PrefetchRow(FrameRow + PrefetchRows * (int64)FrameWidth + X0, X1 - X0);
			}
			if (Y >= PiecesY[1].Begin && Y < PiecesY[1].End)
			{
				if (!bMiddleCopied)
				{
					Middle = Kept.MiddleRuns;
					for (int32 R = 0; R < Middle.Num(); ++R)
					{
						Middle[R].Texels = Kept.MiddleSpans.GetData() + Kept.MiddleTexelsAt[R];
					}
					bMiddleCopied = true;
				}
				DrawRuns(
					Middle.Num(),
					[&](int32 R, int32& Begin, int32& End)
					{
						Begin = Middle[R].Begin;
						End = Middle[R].End;
					},
					[&](int32 R, int32 RunBegin, int32 Begin, int32 End)
					{ DrawPart(FrameRow, Middle[R], RunBegin, Begin, End); },
					Hidden, NumHidden);
				continue;
			}
			const int32 PY = Y < PiecesY[1].Begin ? 0 : 2;
			FRoundedCornerRows::FEntry& Entry = *CornerEntries[PY];
			const int32 Row = Y - PiecesY[PY].Begin;
			FCornerRun* Runs = Entry.Runs.GetData() + Entry.RowStarts[Row];
			// Kept runs are read once a frame, from far away: the row after next is asked for now.
			if (Row + 2 < Entry.RowStarts.Num() - 1)
			{
				const uint8* Next = reinterpret_cast<const uint8*>(Entry.Runs.GetData() + Entry.RowStarts[Row + 2]);
				const uint8* NextEnd = reinterpret_cast<const uint8*>(Entry.Runs.GetData() + Entry.RowStarts[Row + 3]);
				for (; Next < NextEnd; Next += 64)
				{
					__builtin_prefetch(Next);
				}
			}
			const uint16* Samples = Entry.Samples.GetData();
			DrawRuns(
				Entry.RowStarts[Row + 1] - Entry.RowStarts[Row],
				[&](int32 R, int32& Begin, int32& End)
				{
					const FCornerRun& Kept = Runs[R];
					Begin = Anchors[Kept.Anchors & 1] + Kept.BeginOffset;
					End = Anchors[Kept.Anchors >> 1] + Kept.EndOffset;
				},
				[&](int32 R, int32 RunBegin, int32 Begin, int32 End)
				{ DrawCornerPart(FrameRow, Runs[R], Samples, RunBegin, Begin, End); },
				Hidden, NumHidden);
		}
	};
	ForRowBands(Y0, Y1, X1 - X0, DrawRows);
	return true;
}

SIZE_T FSlateRasterizer::GetRoundedCornerBytes() const
{
	return RoundedCorners ? RoundedCorners->GetAllocatedBytes() : 0;
}
