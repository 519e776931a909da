// The scene renderer: runs the stages (gather, sky, meshes) for each view and keeps the picture,
// which is drawn again only when what it would show has changed.
#include "Rendering/SceneRenderer.h"

#include "Async/ParallelFor.h"
#include "Rendering/ScenePasses.h"
#include "Rendering/SceneWideIntrinsics.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace
{
	// The engine's default near clipping plane.
	constexpr float NearClipPlane = 10.f;
	constexpr int32 MinBandRows = 32;

	float GDefaultMotionTolerance = 0.f;
	std::atomic<bool> GKeepsBandBuffers{true};

	// What a commit of rows drawn into scratch works on: rows [Y0, Y1), drawn into Rows (whole rows
	// of the picture's width from Y0 on), go into the picture where they differ from it, and each
	// block of a row that did has its bit set in Changed (WordsPerRow words a row). Colours holds,
	// for each block of the picture (BlocksPerRow a row), the one colour all its pixels have, or 0
	// where that is not known: most blocks of a level's picture are of one colour (sky, floor, flat
	// faces), and a block drawn in one colour is told from the last one by that word alone. A
	// picture's pixels are opaque, so no block of one colour has 0 for it. Drawn is scratch of a
	// word a block of the rows, for what a pass finds of the blocks drawn.
	struct FCommit
	{
		const FColor* Rows;
		FColor* Picture;
		int32 Width;
		int32 Height;
		int32 Y0;
		int32 Y1;
		uint64* Changed;
		int32 WordsPerRow;
		uint32* Colours;
		int32 BlocksPerRow;
		uint32* Drawn;

		const FColor* From(int32 Y) const { return Rows + (int64)(Y - Y0) * Width; }
		FColor* To(int32 Y) const { return Picture + (int64)Y * Width; }
		uint32* Kept(int32 Y) const { return Colours + (int64)Y * BlocksPerRow; }
		uint32* Now(int32 Y) const { return Drawn + (int64)(Y - Y0) * BlocksPerRow; }
		uint64* Words(int32 Y) const { return Changed + (int64)Y * WordsPerRow; }
		void Mark(int32 Y, int32 B) const { Words(Y)[B / 64] |= 1ull << (B % 64); }
	};

	constexpr int32 Block = FSceneRenderer::ChangeBlockPixels;
	static_assert(Block == 16, "a block is sixteen pixels, a line of memory");

	// A picture's storage need not start on a line of memory, and then each block of it lies across
	// two: asking only for the line it starts on leaves the visit waiting on the other.
	FORCEINLINE void AskForBlock(const FColor* Pixels)
	{
		__builtin_prefetch(Pixels, 1, 3);
		__builtin_prefetch(Pixels + Block - 1, 1, 3);
	}

	// Columns [XA, XB) of a row, inside one block but not all of it (a view's edge cuts it): the
	// block's colour is not known after.
	void CommitPart(const FCommit& C, int32 Y, int32 XA, int32 XB)
	{
		const SIZE_T Bytes = sizeof(FColor) * (SIZE_T)(XB - XA);
		C.Kept(Y)[XA / Block] = 0u;
		if (std::memcmp(C.From(Y) + XA, C.To(Y) + XA, Bytes) != 0)
		{
			std::memcpy(static_cast<void*>(C.To(Y) + XA), C.From(Y) + XA, Bytes);
			C.Mark(Y, XA / Block);
		}
	}

	// Whole blocks [B0, B1) of every row. The last picture left the caches long ago, and the few
	// blocks whose pixels are read or written are scattered over it, so a pass of one miss after
	// another would wait on each: the colours of the rows drawn are found first, and the lines of
	// the picture that will be needed asked for all together, before any is touched.
	void CommitBlocks(const FCommit& C, int32 B0, int32 B1)
	{
		for (int32 Y = C.Y0; Y < C.Y1; ++Y)
		{
			const FColor* From = C.From(Y);
			const FColor* To = C.To(Y);
			const uint32* Kept = C.Kept(Y);
			uint32* Now = C.Now(Y);
			for (int32 B = B0; B < B1; ++B)
			{
				const FColor* Pixels = From + B * Block;
				uint32 First;
				std::memcpy(&First, Pixels, sizeof(First));
				bool bOneColour;
#if defined(__SSE2__)
				const __m128i Fill = _mm_set1_epi32((int32)First);
				const __m128i* Vectors = reinterpret_cast<const __m128i*>(Pixels);
				const __m128i Same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(Vectors), Fill), _mm_cmpeq_epi32(_mm_loadu_si128(Vectors + 1), Fill)),
												   _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(Vectors + 2), Fill), _mm_cmpeq_epi32(_mm_loadu_si128(Vectors + 3), Fill)));
				bOneColour = _mm_movemask_epi8(Same) == 0xffff;
#else
				bOneColour = true;
				for (int32 I = 1; I < Block; ++I)
				{
					uint32 Word;
					std::memcpy(&Word, Pixels + I, sizeof(Word));
					bOneColour = bOneColour && Word == First;
				}
#endif
				Now[B] = bOneColour ? First : 0u;
				if (Kept[B] == 0u || Kept[B] != Now[B])
				{
					// Read to compare, or written: either way the lines are needed.
					AskForBlock(To + B * Block);
				}
			}
		}
		for (int32 Y = C.Y0; Y < C.Y1; ++Y)
		{
			const FColor* From = C.From(Y);
			FColor* To = C.To(Y);
			uint32* Kept = C.Kept(Y);
			const uint32* Now = C.Now(Y);
			for (int32 B = B0; B < B1; ++B)
			{
				const int32 X = B * Block;
				const bool bDiffers = Kept[B] != 0u ? Kept[B] != Now[B] : std::memcmp(From + X, To + X, sizeof(FColor) * Block) != 0;
				Kept[B] = Now[B];
				if (bDiffers)
				{
					std::memcpy(static_cast<void*>(To + X), From + X, sizeof(FColor) * Block);
					C.Mark(Y, B);
				}
			}
		}
	}

#if defined(__x86_64__)
	// The same, a block a register, and without working out each block's colour first: a block of
	// the rows that is all of its block's known colour is the same as the picture's, and any other
	// is either of no known colour (no pixel of an opaque picture is the 0 that stands for that) or
	// changed, so one comparison of its pixels with that word a block finds the few that need their
	// lines. Only those are visited again, and only their colours are worked out. Drawn holds, for
	// each row, a bit a block from B0 on of those found.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vl"))) void CommitBlocksWide(const FCommit& C, int32 B0, int32 B1)
	{
		const int32 WordsPerRow = (B1 - B0 + 31) / 32;
		for (int32 Y = C.Y0; Y < C.Y1; ++Y)
		{
			const FColor* From = C.From(Y);
			const FColor* To = C.To(Y);
			const uint32* Kept = C.Kept(Y);
			uint32* Needed = C.Drawn + (int64)(Y - C.Y0) * WordsPerRow;
			for (int32 First = B0; First < B1; First += 32)
			{
				const int32 Count = FMath::Min(32, B1 - First);
				uint32 Bits = 0;
				for (int32 I = 0; I < Count; ++I)
				{
					const int32 B = First + I;
					const __mmask16 Differs = _mm512_cmpneq_epi32_mask(_mm512_loadu_si512(From + B * Block), _mm512_set1_epi32((int32)Kept[B]));
					Bits |= (uint32)(Differs != 0) << I;
				}
				// A block of no known colour is compared with the picture whatever it holds now, so a
				// picture that is not opaque is still laid right.
				const __mmask16 Low = (__mmask16)(Count >= 16 ? 0xffffu : (1u << Count) - 1u);
				const __mmask16 High = (__mmask16)(Count >= 32 ? 0xffffu : (Count > 16 ? (1u << (Count - 16)) - 1u : 0u));
				Bits |= (uint32)_mm512_mask_cmpeq_epi32_mask(Low, _mm512_maskz_loadu_epi32(Low, Kept + First), _mm512_setzero_si512());
				Bits |= (uint32)_mm512_mask_cmpeq_epi32_mask(High, _mm512_maskz_loadu_epi32(High, Kept + First + 16), _mm512_setzero_si512()) << 16;
				Needed[(First - B0) / 32] = Bits;
				for (; Bits != 0; Bits &= Bits - 1)
				{
					AskForBlock(To + (First + __builtin_ctz(Bits)) * Block);
				}
			}
		}
		for (int32 Y = C.Y0; Y < C.Y1; ++Y)
		{
			const FColor* From = C.From(Y);
			FColor* To = C.To(Y);
			uint32* Kept = C.Kept(Y);
			const uint32* Needed = C.Drawn + (int64)(Y - C.Y0) * WordsPerRow;
			for (int32 Word = 0; Word < WordsPerRow; ++Word)
			{
				for (uint32 Bits = Needed[Word]; Bits != 0; Bits &= Bits - 1)
				{
					const int32 B = B0 + Word * 32 + __builtin_ctz(Bits);
					const __m512i Drawn = _mm512_loadu_si512(From + B * Block);
					uint32 FirstPixel;
					std::memcpy(&FirstPixel, From + B * Block, sizeof(FirstPixel));
					const bool bDiffers = Kept[B] != 0u || _mm512_cmpneq_epi32_mask(Drawn, _mm512_loadu_si512(To + B * Block)) != 0;
					Kept[B] = _mm512_cmpneq_epi32_mask(Drawn, _mm512_set1_epi32((int32)FirstPixel)) == 0 ? FirstPixel : 0u;
					if (bDiffers)
					{
						_mm512_storeu_si512(To + B * Block, Drawn);
						C.Mark(Y, B);
					}
				}
			}
		}
	}

	// Whether a block of sixteen pixels holds nothing but Word.
	__attribute__((target("avx2"))) FORCEINLINE bool IsAllEight(const FColor* Pixels, __m256i Word)
	{
		const __m256i Same = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Pixels)), Word),
											  _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Pixels + 8)), Word));
		return _mm256_movemask_epi8(Same) == -1;
	}

	// CommitBlocksWide's work a block two registers, for processors without the sixteen-wide ones;
	// Drawn holds the same bits.
	__attribute__((target("avx2,bmi"))) void CommitBlocksEight(const FCommit& C, int32 B0, int32 B1)
	{
		const int32 WordsPerRow = (B1 - B0 + 31) / 32;
		for (int32 Y = C.Y0; Y < C.Y1; ++Y)
		{
			const FColor* From = C.From(Y);
			const FColor* To = C.To(Y);
			const uint32* Kept = C.Kept(Y);
			uint32* Needed = C.Drawn + (int64)(Y - C.Y0) * WordsPerRow;
			for (int32 First = B0; First < B1; First += 32)
			{
				const int32 Count = FMath::Min(32, B1 - First);
				uint32 Bits = 0;
				for (int32 I = 0; I < Count; ++I)
				{
					const int32 B = First + I;
					// A block of no known colour is compared with the picture whatever it holds now,
					// so a picture that is not opaque is still laid right.
					const bool bNeeded = Kept[B] == 0u || !IsAllEight(From + B * Block, _mm256_set1_epi32((int32)Kept[B]));
					Bits |= (uint32)bNeeded << I;
				}
				Needed[(First - B0) / 32] = Bits;
				for (; Bits != 0; Bits &= Bits - 1)
				{
					AskForBlock(To + (First + __builtin_ctz(Bits)) * Block);
				}
			}
		}
		for (int32 Y = C.Y0; Y < C.Y1; ++Y)
		{
			const FColor* From = C.From(Y);
			FColor* To = C.To(Y);
			uint32* Kept = C.Kept(Y);
			const uint32* Needed = C.Drawn + (int64)(Y - C.Y0) * WordsPerRow;
			for (int32 Word = 0; Word < WordsPerRow; ++Word)
			{
				for (uint32 Bits = Needed[Word]; Bits != 0; Bits &= Bits - 1)
				{
					const int32 B = B0 + Word * 32 + __builtin_ctz(Bits);
					const __m256i* Drawn = reinterpret_cast<const __m256i*>(From + B * Block);
					__m256i* Picture = reinterpret_cast<__m256i*>(To + B * Block);
					const __m256i DrawnLow = _mm256_loadu_si256(Drawn);
					const __m256i DrawnHigh = _mm256_loadu_si256(Drawn + 1);
					uint32 FirstPixel;
					std::memcpy(&FirstPixel, From + B * Block, sizeof(FirstPixel));
					bool bDiffers = Kept[B] != 0u;
					if (!bDiffers)
					{
						const __m256i Same = _mm256_and_si256(_mm256_cmpeq_epi32(DrawnLow, _mm256_loadu_si256(Picture)), _mm256_cmpeq_epi32(DrawnHigh, _mm256_loadu_si256(Picture + 1)));
						bDiffers = _mm256_movemask_epi8(Same) != -1;
					}
					Kept[B] = IsAllEight(From + B * Block, _mm256_set1_epi32((int32)FirstPixel)) ? FirstPixel : 0u;
					if (bDiffers)
					{
						_mm256_storeu_si256(Picture, DrawnLow);
						_mm256_storeu_si256(Picture + 1, DrawnHigh);
						C.Mark(Y, B);
					}
				}
			}
		}
	}

	bool HasWideCommit()
	{
		static const bool bHas = []
		{
			__builtin_cpu_init();
			return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
		}();
		return bHas;
	}
#endif

	std::atomic<FSceneRenderer::EKernels> GKernels{FSceneRenderer::EKernels::Widest};

	// For each level of an encoded channel, the least linear value that encodes to it or above.
	// The encoding only grows with the value, so each is found by halving over the floats between
	// 0 and 1 (whose bits are in the same order as they are) with the encoding itself, and a value
	// is encoded by counting the levels it reaches: the sky's rows and the level's faces take a
	// colour each, and a power a channel costs more than the rest of a short row. The count starts
	// from the level of the least value sharing the value's exponent and top mantissa bits, a range
	// narrower than a level wherever levels are narrowest, so it mostly ends there or one further.
	struct FEncodedLevels
	{
		// Below this (2^-12) every value encodes to 0; above, a range a bucket.
		static constexpr uint32 FirstBucketBits = 0x39800000u;
		static constexpr int32 BucketShift = 16;
		static constexpr int32 Buckets = (int32)((0x3f800000u - FirstBucketBits) >> BucketShift) + 1;

		// One past the top level stands for no level, so a count never runs past it.
		float Least[257];
		uint8 BucketLevel[Buckets];

		FEncodedLevels()
		{
			const auto LevelOf = [](uint32 Bits)
			{
				float Value;
				std::memcpy(&Value, &Bits, sizeof(Value));
				return (int32)FLinearColor(Value, 0.f, 0.f, 1.f).ToFColor(true).R;
			};
			Least[0] = 0.f;
			Least[256] = std::numeric_limits<float>::infinity();
			// The bits of a value below the level sought, and of one at or above it (1 is the top
			// level).
			uint32 Below = 0u;
			for (int32 Level = 1; Level < 256; ++Level)
			{
				uint32 AtOrAbove = 0x3f800000u;
				while (AtOrAbove - Below > 1u)
				{
					const uint32 Middle = Below + (AtOrAbove - Below) / 2u;
					(LevelOf(Middle) >= Level ? AtOrAbove : Below) = Middle;
				}
				std::memcpy(&Least[Level], &AtOrAbove, sizeof(float));
			}
			uint32 Level = 0;
			for (int32 Bucket = 0; Bucket < Buckets; ++Bucket)
			{
				const uint32 Bits = FirstBucketBits + ((uint32)Bucket << BucketShift);
				float Value;
				std::memcpy(&Value, &Bits, sizeof(Value));
				while (Least[Level + 1] <= Value)
				{
					++Level;
				}
				BucketLevel[Bucket] = (uint8)Level;
			}
		}

		uint32 Encode(float Value) const
		{
			// As the colour clamps it, no number to the top.
			Value = FMath::Clamp(Value, 0.f, 1.f);
			uint32 Bits;
			std::memcpy(&Bits, &Value, sizeof(Bits));
			// Only a negative zero keeps its sign past the clamp.
			Bits &= 0x7fffffffu;
			uint32 Level = Bits < FirstBucketBits ? 0u : BucketLevel[(Bits - FirstBucketBits) >> BucketShift];
			while (Least[Level + 1] <= Value)
			{
				++Level;
			}
			return Level;
		}
	};

	// Columns [X0, X1) of the rows: the whole blocks together, then any cut by the view's edges.
	void CommitChangedRows(const FCommit& C, int32 X0, int32 X1)
	{
		if (X1 <= X0)
		{
			return;
		}
		const int32 FirstWhole = (X0 + Block - 1) / Block;
		const int32 EndWhole = X1 / Block;
		// The colours of the next rows' blocks come in while those rows are drawn.
		for (int32 Y = C.Y1; Y < FMath::Min(C.Height, 2 * C.Y1 - C.Y0); ++Y)
		{
			const uint32* Kept = C.Kept(Y);
			for (int32 B = FirstWhole; B < EndWhole; B += 64 / (int32)sizeof(uint32))
			{
				__builtin_prefetch(Kept + B, 0, 3);
			}
		}
		if (FirstWhole < EndWhole)
		{
#if defined(__x86_64__)
			const ScenePasses::EWidth Wide = ScenePasses::WideLoops();
			if (Wide == ScenePasses::EWidth::Sixteen && HasWideCommit())
			{
				CommitBlocksWide(C, FirstWhole, EndWhole);
			}
			else if (Wide != ScenePasses::EWidth::Baseline)
			{
				CommitBlocksEight(C, FirstWhole, EndWhole);
			}
			else
			{
				CommitBlocks(C, FirstWhole, EndWhole);
			}
#else
			CommitBlocks(C, FirstWhole, EndWhole);
#endif
		}
		const int32 HeadEnd = FMath::Min(X1, FirstWhole * Block);
		const int32 TailStart = FMath::Max(HeadEnd, EndWhole * Block);
		for (int32 Y = C.Y0; Y < C.Y1; ++Y)
		{
			if (X0 < HeadEnd)
			{
				CommitPart(C, Y, X0, HeadEnd);
			}
			if (TailStart < X1)
			{
				CommitPart(C, Y, TailStart, X1);
			}
		}
	}

	// The columns the triangles of one run of rows of the groups may fill, a pixel or two wider than
	// their corners reach so that no rounding of an edge falls outside; all of them where a corner
	// is not a number.
	void ColumnsReached(const FSceneMeshScratch& Meshes, const FSceneMeshGroups& Groups, int32 Group, FSceneTarget& Target)
	{
		float Left = FLT_MAX;
		float Right = -FLT_MAX;
		bool bFinite = Group + 1 < Groups.GroupStart.Num();
		for (int32 Entry = bFinite ? Groups.GroupStart[Group] : 0; bFinite && Entry < Groups.GroupStart[Group + 1]; ++Entry)
		{
			const FSceneScreenTriangle& Triangle = Meshes.Triangles[Groups.GroupTriangles[Entry]];
			for (const float X : {Triangle.A.X, Triangle.B.X, Triangle.C.X})
			{
				bFinite = bFinite && FMath::IsFinite(X);
				Left = FMath::Min(Left, X);
				Right = FMath::Max(Right, X);
			}
		}
		if (!bFinite)
		{
			Target.DepthX0 = 0;
			Target.DepthX1 = Target.Width;
			return;
		}
		Target.DepthX0 = Left > Right ? 0 : (int32)FMath::Clamp(std::floor(Left) - 2.f, 0.f, (float)Target.Width);
		Target.DepthX1 = Left > Right ? 0 : (int32)FMath::Clamp(std::ceil(Right) + 2.f, 0.f, (float)Target.Width);
	}

	// The most, in pixels, that anything a picture drawn from one view shows can have moved on the
	// screen in another, for a picture whose nearest point is at depth NearestQ. Turning by a small
	// angle moves a point at r pixels from the centre by about (focal + r^2 / focal) times the angle;
	// moving sideways by s and along the view by a moves a point at depth q by about
	// q * (focal * s + r * a). Both are taken at the farthest pixel from the centre. Something
	// nearer than anything the picture shows, just outside it, can come in at an edge by more: it
	// shows with the next picture, a few frames later at most, and once the view rests.
	float ScreenMotion(const FSceneViewSetup& Drawn, const FSceneViewSetup& Now, float NearestQ)
	{
		if (Drawn.X0 != Now.X0 || Drawn.Y0 != Now.Y0 || Drawn.X1 != Now.X1 || Drawn.Y1 != Now.Y1 || Drawn.Focal != Now.Focal || Drawn.Near != Now.Near)
		{
			return FLT_MAX;
		}
		const float HalfWidth = 0.5f * (float)(Now.X1 - Now.X0);
		const float HalfHeight = 0.5f * (float)(Now.Y1 - Now.Y0);
		const float Reach = FMath::Sqrt(HalfWidth * HalfWidth + HalfHeight * HalfHeight);
		const float Focal = FMath::Max(Now.Focal, 1e-3f);
		// The chord between unit axes is the angle they turned by, a little less.
		const float Turn = FMath::Max((Now.Forward - Drawn.Forward).Size(), FMath::Max((Now.Right - Drawn.Right).Size(), (Now.Up - Drawn.Up).Size()));
		const FVector Moved = Now.Origin - Drawn.Origin;
		const float Along = FMath::Abs(Moved | Drawn.Forward);
		const float Sideways = (Moved - Drawn.Forward * (Moved | Drawn.Forward)).Size();
		const float Pixels = Turn * 1.01f * (Focal + Reach * Reach / Focal) + NearestQ * (Focal * Sideways + Reach * Along);
		return FMath::IsFinite(Pixels) ? Pixels : FLT_MAX;
	}
}

uint32 ScenePasses::EncodeOpaque(float R, float G, float B)
{
	static const FEncodedLevels Levels;
	return 0xff000000u | (Levels.Encode(R) << 16) | (Levels.Encode(G) << 8) | Levels.Encode(B);
}

void FSceneRenderer::SetKernels(EKernels In)
{
	GKernels.store(In, std::memory_order_relaxed);
}

bool ScenePasses::UseWideKernels()
{
	return GKernels.load(std::memory_order_relaxed) != FSceneRenderer::EKernels::Plain;
}

ScenePasses::EWidth ScenePasses::WideLoops()
{
#if defined(__x86_64__)
	switch (GKernels.load(std::memory_order_relaxed))
	{
		case FSceneRenderer::EKernels::Widest:
			return HasSixteenWide() ? EWidth::Sixteen : (HasEightWide() ? EWidth::Eight : EWidth::Baseline);
		case FSceneRenderer::EKernels::EightWide:
			return HasEightWide() ? EWidth::Eight : EWidth::Baseline;
		case FSceneRenderer::EKernels::Plain:
			break;
	}
#endif
	return EWidth::Baseline;
}

void FSceneRenderer::SetDefaultMotionTolerance(float Pixels)
{
	GDefaultMotionTolerance = FMath::IsFinite(Pixels) ? FMath::Max(0.f, Pixels) : 0.f;
}

float FSceneRenderer::GetDefaultMotionTolerance()
{
	return GDefaultMotionTolerance;
}

void FSceneRenderer::SetDefaultKeepsBandBuffers(bool bKeep)
{
	GKeepsBandBuffers.store(bKeep, std::memory_order_relaxed);
}

FSceneViewSetup FSceneViewSetup::Make(const FSceneRenderView& In)
{
	FSceneViewSetup View;
	const FQuat Rotation = In.View.Rotation.Quaternion();
	View.Origin = In.View.Location;
	View.Forward = Rotation.GetForwardVector();
	View.Right = Rotation.GetRightVector();
	View.Up = Rotation.GetUpVector();
	View.X0 = In.X0;
	View.Y0 = In.Y0;
	View.X1 = In.X1;
	View.Y1 = In.Y1;
	View.CentreX = 0.5f * (float)(In.X0 + In.X1);
	View.CentreY = 0.5f * (float)(In.Y0 + In.Y1);
	// The field of view is horizontal: it spans the rectangle's width.
	const float FOV = FMath::IsFinite(In.View.FOV) ? FMath::Clamp(In.View.FOV, 1.f, 170.f) : 90.f;
	View.Focal = 0.5f * (float)FMath::Max(1, In.X1 - In.X0) / std::tan(FMath::DegreesToRadians(FOV) * 0.5f);
	View.Near = In.View.PerspectiveNearClipPlane > 0.f ? In.View.PerspectiveNearClipPlane : NearClipPlane;
	return View;
}

uint64 FSceneViewSetup::Hash(uint64 Seed) const
{
	const float Values[] = {Origin.X, Origin.Y, Origin.Z, Forward.X, Forward.Y, Forward.Z, Right.X, Right.Y, Right.Z, Up.X, Up.Y, Up.Z, Focal, Near};
	for (float Value : Values)
	{
		Seed = ScenePasses::MixFloat(Seed, Value);
	}
	Seed = ScenePasses::Mix(Seed, ((uint64)(uint32)X0 << 32) | (uint32)Y0);
	return ScenePasses::Mix(Seed, ((uint64)(uint32)X1 << 32) | (uint32)Y1);
}

FSceneRenderer::FSceneRenderer()
	: State(new FSceneRenderState())
{
}

FSceneRenderer::~FSceneRenderer() = default;

bool FSceneRenderer::Render(const UWorld* World, const TArray<FSceneRenderView>& Views, int32 InWidth, int32 InHeight, const TFunction<void()>& BeforeDrawing)
{
	InWidth = FMath::Max(0, InWidth);
	InHeight = FMath::Max(0, InHeight);
	FSceneSnapshot& Scene = State->Scene;
	ScenePasses::Gather(World, State->Actors, Scene);
	const bool bShows = Views.Num() > 0 && InWidth > 0 && InHeight > 0 && (Scene.Meshes.Num() > 0 || !Scene.Lighting.IsSkyBlack());
	uint64 SceneKey = ScenePasses::Mix(Scene.Hash, ((uint64)(uint32)InWidth << 32) | (uint32)InHeight);
	SceneKey = ScenePasses::Mix(SceneKey, bShows ? 1u : 0u);
	uint64 Key = SceneKey;
	const float Tolerance = MotionTolerance >= 0.f ? MotionTolerance : GDefaultMotionTolerance;
	const bool bSameScene = bValid && SceneKey == State->DrawnSceneKey && InWidth == Width && InHeight == Height && Views.Num() == State->DrawnViews.Num();
	bool bWithinTolerance = bSameScene && Tolerance > 0.f;
	for (int32 Index = 0; Index < Views.Num(); ++Index)
	{
		const FSceneViewSetup Setup = FSceneViewSetup::Make(Views[Index]);
		Key = Setup.Hash(Key);
		bWithinTolerance = bWithinTolerance && ScreenMotion(State->DrawnViews[Index], Setup, State->DrawnNearestQ[Index]) < Tolerance;
	}
	// Moving: the views or the scene are not as the last call found them.
	bMoving = !State->bHasLastKey || Key != State->LastKey;
	State->LastKey = Key;
	State->bHasLastKey = true;
	if (bValid && Key == DrawnKey && InWidth == Width && InHeight == Height)
	{
		return false;
	}
	// A view that moved by less than the tolerance shows what the picture drawn from where it was
	// shows, to within that: the picture stands until the motion adds up to more, or stops (then
	// the picture is drawn from where it came to rest).
	if (bWithinTolerance && bShows && bMoving)
	{
		return false;
	}
	const bool bWasShowing = bValid && bHasPicture;
	// The pixels still hold the last picture drawn, whether or not it stood for the views since.
	const bool bHoldsLastPicture = bHasPicture && Width == InWidth && Height == InHeight && Pixels.Num() == (int64)InWidth * InHeight;
	bChangesKnown = false;
	bValid = true;
	DrawnKey = Key;
	State->DrawnSceneKey = SceneKey;
	State->DrawnViews.Reset();
	State->DrawnNearestQ.Reset();
	for (const FSceneRenderView& View : Views)
	{
		State->DrawnViews.Add(FSceneViewSetup::Make(View));
		State->DrawnNearestQ.Add(0.f);
	}
	bHasPicture = bShows;
	Width = InWidth;
	Height = InHeight;
	TrianglesDrawn = 0;
	if (!bShows)
	{
		// Nothing to show stays nothing: only the change from a picture to none is news.
		return bWasShowing;
	}
	if (BeforeDrawing)
	{
		BeforeDrawing();
	}
	const int64 NumPixels = (int64)Width * Height;
	Pixels.SetNumUninitialized((int32)NumPixels, false);
	int64 Covered = 0;
	for (const FSceneRenderView& View : Views)
	{
		const int64 W = FMath::Clamp(View.X1, 0, Width) - FMath::Clamp(View.X0, 0, Width);
		const int64 H = FMath::Clamp(View.Y1, 0, Height) - FMath::Clamp(View.Y0, 0, Height);
		Covered += (W > 0 && H > 0) ? W * H : 0;
	}
	// Pixels no view covers are made black before the views are drawn, which a comparison with the
	// last picture would not see.
	const bool bNoteChanges = bTracksChanges && bHoldsLastPicture && Covered >= NumPixels;
	const int32 BlocksPerRow = (Width + ChangeBlockPixels - 1) / ChangeBlockPixels;
	if (bNoteChanges)
	{
		ChangeWordsPerRow = (Width + ChangeBlockPixels * 64 - 1) / (ChangeBlockPixels * 64);
		ChangedBlocks.SetNumUninitialized(ChangeWordsPerRow * Height, false);
		std::memset(ChangedBlocks.GetData(), 0, sizeof(uint64) * (SIZE_T)ChangedBlocks.Num());
		if (!State->bBlockColoursHold || State->BlockColours.Num() != BlocksPerRow * Height)
		{
			State->BlockColours.SetNumUninitialized(BlocksPerRow * Height, false);
			std::memset(State->BlockColours.GetData(), 0, sizeof(uint32) * (SIZE_T)State->BlockColours.Num());
		}
	}
	else
	{
		ChangedBlocks.Empty();
		ChangeWordsPerRow = 0;
		State->BlockColours.Empty();
	}
	// Only a picture that notes its changes keeps the colours of its blocks up to date.
	State->bBlockColoursHold = bNoteChanges;
	if (Covered < NumPixels)
	{
		std::memset(static_cast<void*>(Pixels.GetData()), 0, sizeof(FColor) * NumPixels);
		for (FColor& Pixel : Pixels)
		{
			Pixel.A = 255;
		}
	}
	for (int32 ViewIndex = 0; ViewIndex < Views.Num(); ++ViewIndex)
	{
		const FSceneViewSetup& Setup = State->DrawnViews[ViewIndex];
		const int32 Top = FMath::Clamp(Setup.Y0, 0, Height);
		const int32 Rows = FMath::Clamp(Setup.Y1, 0, Height) - Top;
		// Bands of rows share nothing but what they read, and each gives the same pixels however
		// many threads draw them; a band below some rows costs more in setting up than it saves.
		const int32 Bands = bParallel ? FMath::Clamp(Rows / MinBandRows, 1, FSceneRenderState::MaxBands) : 1;
		FSceneMeshScratch& Meshes = State->ViewMeshes;
		ScenePasses::PrepareMeshes(Scene, Setup, Width, Height, Meshes);
		const FSceneSkyShade Sky = FSceneSkyShade::Make(Scene.Lighting);
		ParallelFor(
			Bands, [&](int32 Band)
			{
				const int32 BandY0 = Top + (int32)((int64)Rows * Band / Bands);
				const int32 BandY1 = Top + (int32)((int64)Rows * (Band + 1) / Bands);
				TArray<float>& Depth = State->BandDepth[Band];
				TArray<uint32>& BandColours = State->BandBlockColours[Band];
				Depth.SetNumUninitialized(FSceneRenderState::DepthRows * Width, false);
				FSceneTarget Target;
				Target.Pixels = Pixels.GetData();
				if (bNoteChanges)
				{
					TArray<FColor>& Rows = State->BandPixels[Band];
					Rows.SetNumUninitialized(FSceneRenderState::DepthRows * Width, false);
					Target.Pixels = Rows.GetData();
					BandColours.SetNumUninitialized(FSceneRenderState::DepthRows * BlocksPerRow, false);
				}
				Target.Depth = Depth.GetData();
				Target.Width = Width;
				Target.Height = Height;
				FSceneViewSetup Part = Setup;
				Part.Y0 = BandY0;
				Part.Y1 = BandY1;
				FSceneMeshGroups& Groups = State->BandMeshes[Band];
				State->BandTriangles[Band] = ScenePasses::GroupMeshes(Meshes, BandY0, BandY1, FSceneRenderState::DepthRows, Groups);
				for (int32 Y = BandY0; Y < BandY1; Y += FSceneRenderState::DepthRows)
				{
					Part.Y0 = Y;
					Part.Y1 = FMath::Min(Y + FSceneRenderState::DepthRows, BandY1);
					Target.DepthY0 = Y;
					Target.PixelsY0 = bNoteChanges ? Y : 0;
					ColumnsReached(Meshes, Groups, (Y - BandY0) / FSceneRenderState::DepthRows, Target);
					ScenePasses::DrawSky(Scene.Lighting, Sky, Part, Target);
					ScenePasses::DrawMeshes(Meshes, Groups, Part, Target);
					if (bNoteChanges)
					{
						const FCommit Commit{Target.Pixels, Pixels.GetData(), Width, Height, Part.Y0, Part.Y1, ChangedBlocks.GetData(), ChangeWordsPerRow, State->BlockColours.GetData(),
											 BlocksPerRow, BandColours.GetData()};
						CommitChangedRows(Commit, FMath::Clamp(Setup.X0, 0, Width), FMath::Clamp(Setup.X1, 0, Width));
					}
				}
				State->BandNearestQ[Band] = Target.NearestQ; },
			!bParallel);
		for (int32 Band = 0; Band < Bands; ++Band)
		{
			TrianglesDrawn += State->BandTriangles[Band];
			State->DrawnNearestQ[ViewIndex] = FMath::Max(State->DrawnNearestQ[ViewIndex], State->BandNearestQ[Band]);
		}
	}
	bChangesKnown = bNoteChanges;
	++PicturesDrawn;
	if (!GKeepsBandBuffers.load(std::memory_order_relaxed))
	{
		ReleaseBandBuffers();
	}
	return true;
}

void FSceneRenderer::ReleaseMemory()
{
	Pixels.Empty();
	ReleaseBandBuffers();
	ChangedBlocks.Empty();
	bChangesKnown = false;
	State->BlockColours.Empty();
	State->bBlockColoursHold = false;
	State->Actors.Empty();
	State->Scene.Meshes.Empty();
	bValid = false;
	bHasPicture = false;
}

SIZE_T FSceneRenderer::GetBandBufferBytes() const
{
	SIZE_T Bytes = 0;
	const FSceneMeshScratch& Meshes = State->ViewMeshes;
	Bytes += (SIZE_T)Meshes.Vertices.Max() * sizeof(FVector) + (SIZE_T)Meshes.Triangles.Max() * sizeof(FSceneScreenTriangle);
	for (int32 Band = 0; Band < FSceneRenderState::MaxBands; ++Band)
	{
		const FSceneMeshGroups& Groups = State->BandMeshes[Band];
		Bytes += (SIZE_T)(Groups.GroupStart.Max() + Groups.GroupTriangles.Max() + Groups.GroupFill.Max()) * sizeof(int32);
		Bytes += (SIZE_T)State->BandDepth[Band].Max() * sizeof(float) + (SIZE_T)State->BandPixels[Band].Max() * sizeof(FColor) +
				 (SIZE_T)State->BandBlockColours[Band].Max() * sizeof(uint32);
	}
	return Bytes;
}

void FSceneRenderer::ReleaseBandBuffers()
{
	State->ViewMeshes.Vertices.Empty();
	State->ViewMeshes.Triangles.Empty();
	for (FSceneMeshGroups& Groups : State->BandMeshes)
	{
		Groups.GroupStart.Empty();
		Groups.GroupTriangles.Empty();
		Groups.GroupFill.Empty();
	}
	for (TArray<float>& Depth : State->BandDepth)
	{
		Depth.Empty();
	}
	for (TArray<FColor>& Rows : State->BandPixels)
	{
		Rows.Empty();
	}
	for (TArray<uint32>& Colours : State->BandBlockColours)
	{
		Colours.Empty();
	}
}
