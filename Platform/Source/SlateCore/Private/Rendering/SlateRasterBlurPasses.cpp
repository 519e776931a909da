// Making a blur: the pixels under it read into 16-bit linear samples (whole, at half or at a quarter
// of the resolution), three box passes along rows and three down columns in bands on several
// threads, and the way back up to full size encoded into the frame. A backdrop of one colour is
// filled instead.
#include "Rendering/SlateSoftwareRenderer.h"
#include "SlateRasterKernels.h"
#include "SlateRasterSrgbBytes.h"
#include "SlateRasterSrgbSearch.h"

#include <atomic>

using namespace SlateRaster;

namespace
{
	// Other than the widest only where a test compares the kernels of each width with the plain
	// loops they stand for.
	std::atomic<FSlateSoftwareRenderer::EKernels> BlurKernels{FSlateSoftwareRenderer::EKernels::Widest};

	// Whether the 256-bit kernels may run (the processor's own check follows).
	FORCEINLINE bool BlurWideKernels()
	{
		return BlurKernels.load(std::memory_order_relaxed) != FSlateSoftwareRenderer::EKernels::Plain;
	}

	// Whether the kernels wider than 256 bits may run.
	FORCEINLINE bool BlurWidestKernels()
	{
		return BlurKernels.load(std::memory_order_relaxed) == FSlateSoftwareRenderer::EKernels::Widest;
	}

	// Box blur widths whose three passes approximate a Gaussian of the given sigma.
	void BoxesForGauss(float Sigma, int32 OutRadii[3])
	{
		const float Ideal = std::sqrt(12.f * Sigma * Sigma / 3.f + 1.f);
		int32 Lower = (int32)std::floor(Ideal);
		if (Lower % 2 == 0)
		{
			--Lower;
		}
		Lower = FMath::Max(Lower, 1);
		const int32 Upper = Lower + 2;
		const float MIdeal = (12.f * Sigma * Sigma - 3.f * Lower * Lower - 12.f * Lower - 9.f) / (-4.f * Lower - 4.f);
		const int32 M = FMath::RoundToInt(MIdeal);
		for (int32 I = 0; I < 3; ++I)
		{
			OutRadii[I] = ((I < M ? Lower : Upper) - 1) / 2;
		}
	}

	// Columns a vertical pass carries at once: their sums stay in registers and cache, and each
	// step down reads one contiguous run of the row.
	constexpr int32 BlurColumnBlock = 16;

	// Sliding-window box passes over 16-bit channels, edges clamped, rounding to nearest, in place:
	// Data is Count samples Stride lanes apart, with Lanes lanes side by side at each sample. A
	// sample is overwritten before the window lets it go Radius + 1 samples later (and the first
	// stands for all those before it), so what each takes out comes from Ring: Radius + 3 samples
	// of Lanes lanes that keep the samples as they were.
	template <int32 Lanes>
	FORCEINLINE void BoxPassLanesInPlace(uint16* Data, int32 Count, int64 Stride, int32 Radius, int32 LanesUsed, uint16* Ring)
	{
		const uint32 Window = (uint32)(2 * Radius + 1);
		// Sums reach 65535 * Window; a 16.16 reciprocal (rounded down, so a full window of 65535
		// stays 65535) divides them within 32 bits, about one part in 65536 low at worst.
		const uint32 Reciprocal = 65536u / Window;
		uint32 Sum[Lanes];
		for (int32 L = 0; L < Lanes; ++L)
		{
			Sum[L] = 0;
		}
		auto At = [Data, Count, Stride](int32 I)
		{ return Data + (int64)FMath::Clamp(I, 0, Count - 1) * Stride; };
		for (int32 I = -Radius - 1; I < Radius; ++I)
		{
			const uint16* P = At(I);
			for (int32 L = 0; L < Lanes; ++L)
			{
				Sum[L] += L < LanesUsed ? P[L] : 0u;
			}
		}
		const int32 Slots = Radius + 2;
		uint16* First = Ring + (int64)Slots * Lanes;
		std::memcpy(First, Data, (size_t)LanesUsed * sizeof(uint16));
		for (int32 I = 0; I < Count; ++I)
		{
			// Never the sample written now: at or past it, it is read before it is written.
			const uint16* Add = At(I + Radius);
			const uint16* Sub = I - Radius - 1 < 0 ? First : Ring + (int64)((I - Radius - 1) % Slots) * Lanes;
			uint16* Kept = Ring + (int64)(I % Slots) * Lanes;
			uint16* O = Data + (int64)I * Stride;
			if (LanesUsed == Lanes)
			{
				for (int32 L = 0; L < Lanes; ++L)
				{
					Sum[L] += (uint32)Add[L] - (uint32)Sub[L];
					Kept[L] = O[L];
					O[L] = (uint16)((Sum[L] * Reciprocal + 32768u) >> 16);
				}
			}
			else
			{
				for (int32 L = 0; L < LanesUsed; ++L)
				{
					Sum[L] += (uint32)Add[L] - (uint32)Sub[L];
					Kept[L] = O[L];
					O[L] = (uint16)((Sum[L] * Reciprocal + 32768u) >> 16);
				}
			}
		}
	}

#if SLATE_WIDE_KERNELS
	// The means of BoxPassRow's four samples from At, each at most 65535, Carry holding the sum
	// before them and then the sum of the last of them: each window's sum is the sum before it plus
	// what entered less what left, and four such changes side by side are summed up the vector, the
	// first taking the sum before the four.
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE __m512i BoxPassRowStepWide(const uint16* In, int32 At, int32 Radius, const __m512i& Scale, __m512i& Carry)
	{
		const __m512i Zero = _mm512_setzero_si512();
		const __m512i Entering = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(In + (int64)(At + Radius) * 4)));
		const __m512i Leaving = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(In + (int64)(At - Radius - 1) * 4)));
		__m512i Change = _mm512_sub_epi32(Entering, Leaving);
		// Each sample's change plus those of the samples before it in the vector.
		Change = _mm512_add_epi32(Change, _mm512_alignr_epi32(Change, Zero, 12));
		Change = _mm512_add_epi32(Change, _mm512_alignr_epi32(Change, Zero, 8));
		const __m512i Sums = _mm512_add_epi32(Change, Carry);
		// The four changes' total, taken from them rather than from the sums: the next step waits
		// on one addition only.
		Carry = _mm512_add_epi32(Carry, _mm512_shuffle_i32x4(Change, Change, _MM_SHUFFLE(3, 3, 3, 3)));
		return _mm512_srli_epi32(_mm512_add_epi32(_mm512_mullo_epi32(Sums, Scale), _mm512_set1_epi32(32768)), 16);
	}

	// The middle of BoxPassRow four samples a step, from sample I while all of [I, I + 4) lies in
	// [I, End): the same sums as the plain loop's. Returns the first sample it left to the caller.
	__attribute__((target("avx2,avx512f,avx512bw"))) int32 BoxPassRowMiddleWide(const uint16* In, uint16* Out, int32 I, int32 End, int32 Radius, uint32 Reciprocal, FChannels& Sum)
	{
		if (I + 4 > End)
		{
			return I;
		}
		const __m512i Scale = _mm512_set1_epi32((int)Reciprocal);
		__m128i Before;
		__builtin_memcpy(&Before, &Sum, sizeof(Before));
		__m512i Carry = _mm512_broadcast_i32x4(Before);
		// Eight samples a step, widened by unpacking each 128 bits: the even samples' changes in one
		// vector, the odd ones' in another. Each pair's total summed up the vector gives the sum
		// through its odd sample, less that sample's change the sum through its even one; and packing
		// the two vectors' means a 128-bit lane at a time puts the samples back in order.
		const __m512i Zero = _mm512_setzero_si512();
		const __m512i Round = _mm512_set1_epi32(32768);
		for (; I + 8 <= End; I += 8)
		{
			const __m512i Entering = _mm512_loadu_si512(In + (int64)(I + Radius) * 4);
			const __m512i Leaving = _mm512_loadu_si512(In + (int64)(I - Radius - 1) * 4);
			const __m512i Even = _mm512_sub_epi32(_mm512_unpacklo_epi16(Entering, Zero), _mm512_unpacklo_epi16(Leaving, Zero));
			const __m512i Odd = _mm512_sub_epi32(_mm512_unpackhi_epi16(Entering, Zero), _mm512_unpackhi_epi16(Leaving, Zero));
			__m512i Pairs = _mm512_add_epi32(Even, Odd);
			Pairs = _mm512_add_epi32(Pairs, _mm512_alignr_epi32(Pairs, Zero, 12));
			Pairs = _mm512_add_epi32(Pairs, _mm512_alignr_epi32(Pairs, Zero, 8));
			const __m512i OddSums = _mm512_add_epi32(Carry, Pairs);
			const __m512i EvenSums = _mm512_sub_epi32(OddSums, Odd);
			Carry = _mm512_add_epi32(Carry, _mm512_shuffle_i32x4(Pairs, Pairs, _MM_SHUFFLE(3, 3, 3, 3)));
			const __m512i EvenMeans = _mm512_srli_epi32(_mm512_add_epi32(_mm512_mullo_epi32(EvenSums, Scale), Round), 16);
			const __m512i OddMeans = _mm512_srli_epi32(_mm512_add_epi32(_mm512_mullo_epi32(OddSums, Scale), Round), 16);
			_mm512_storeu_si512(Out + (int64)I * 4, _mm512_packus_epi32(EvenMeans, OddMeans));
		}
		for (; I + 4 <= End; I += 4)
		{
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + (int64)I * 4), _mm512_cvtepi32_epi16(BoxPassRowStepWide(In, I, Radius, Scale, Carry)));
		}
		const __m128i After = _mm512_castsi512_si128(Carry);
		__builtin_memcpy(&Sum, &After, sizeof(Sum));
		return I;
	}
#endif

#if SLATE_WIDE_KERNELS
	// BoxPassRowMiddleWide where vectors are 256 bits: four samples a step, the even ones' changes
	// in one vector and the odd ones' in another (samples 0 and 2, 1 and 3, a 128-bit lane each),
	// their pairs' totals summed across the two lanes. Returns the first sample it left to the
	// caller.
	SLATE_WIDE_KERNEL int32 BoxPassRowMiddleFour(const uint16* In, uint16* Out, int32 I, int32 End, int32 Radius, uint32 Reciprocal, FChannels& Sum)
	{
		if (I + 4 > End)
		{
			return I;
		}
		const __m256i Scale = _mm256_set1_epi32((int)Reciprocal);
		const __m256i Zero = _mm256_setzero_si256();
		const __m256i Round = _mm256_set1_epi32(32768);
		__m128i Before;
		__builtin_memcpy(&Before, &Sum, sizeof(Before));
		__m256i Carry = _mm256_broadcastsi128_si256(Before);
		for (; I + 4 <= End; I += 4)
		{
			const __m256i Entering = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(In + (int64)(I + Radius) * 4));
			const __m256i Leaving = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(In + (int64)(I - Radius - 1) * 4));
			const __m256i Even = _mm256_sub_epi32(_mm256_unpacklo_epi16(Entering, Zero), _mm256_unpacklo_epi16(Leaving, Zero));
			const __m256i Odd = _mm256_sub_epi32(_mm256_unpackhi_epi16(Entering, Zero), _mm256_unpackhi_epi16(Leaving, Zero));
			__m256i Pairs = _mm256_add_epi32(Even, Odd);
			// The first pair's total into the second lane too: the totals through samples 1 and 3.
			Pairs = _mm256_add_epi32(Pairs, _mm256_permute2x128_si256(Pairs, Pairs, 0x08));
			const __m256i OddSums = _mm256_add_epi32(Carry, Pairs);
			const __m256i EvenSums = _mm256_sub_epi32(OddSums, Odd);
			Carry = _mm256_add_epi32(Carry, _mm256_permute2x128_si256(Pairs, Pairs, 0x11));
			const __m256i EvenMeans = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(EvenSums, Scale), Round), 16);
			const __m256i OddMeans = _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(OddSums, Scale), Round), 16);
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + (int64)I * 4), _mm256_packus_epi32(EvenMeans, OddMeans));
		}
		const __m128i After = _mm256_castsi256_si128(Carry);
		__builtin_memcpy(&Sum, &After, sizeof(Sum));
		return I;
	}
#endif

	// Which loops take the middle of a row's box pass.
	enum class ERowKernel : uint8
	{
		Plain,
		Wide,
		Widest,
	};

	// One box pass along a row of four-channel samples, the four channels in one vector. Only the
	// ends clamp; the middle of the row reads straight through.
	FORCEINLINE void BoxPassRow(const uint16* In, uint16* Out, int32 Count, int32 Radius, ERowKernel Kernel)
	{
		const uint32 Window = (uint32)(2 * Radius + 1);
		const uint32 Reciprocal = 65536u / Window;
		FChannels Sum = {0u, 0u, 0u, 0u};
		auto At = [In, Count](int32 I)
		{ return LoadTexel(In + (int64)FMath::Clamp(I, 0, Count - 1) * 4); };
		for (int32 I = -Radius - 1; I < Radius; ++I)
		{
			Sum += At(I);
		}
		auto Store = [Out, Reciprocal](int32 I, const FChannels& Value)
		{
			const FTexel16 Packed = __builtin_convertvector((Value * Reciprocal + 32768u) >> 16, FTexel16);
			__builtin_memcpy(Out + (int64)I * 4, &Packed, sizeof(Packed));
		};
		// Samples whose window stays inside the row: I - Radius - 1 >= 0 and I + Radius < Count.
		const int32 MiddleBegin = FMath::Min(Radius + 1, Count);
		const int32 MiddleEnd = FMath::Max(MiddleBegin, Count - Radius);
		int32 I = 0;
		for (; I < MiddleBegin; ++I)
		{
			Sum += At(I + Radius) - At(I - Radius - 1);
			Store(I, Sum);
		}
#if SLATE_WIDE_KERNELS
		if (Kernel == ERowKernel::Widest)
		{
			I = BoxPassRowMiddleWide(In, Out, I, MiddleEnd, Radius, Reciprocal, Sum);
		}
		else if (Kernel == ERowKernel::Wide)
		{
			I = BoxPassRowMiddleFour(In, Out, I, MiddleEnd, Radius, Reciprocal, Sum);
		}
#else
		(void)Kernel;
#endif
		for (; I < MiddleEnd; ++I)
		{
			Sum += LoadTexel(In + (int64)(I + Radius) * 4) - LoadTexel(In + (int64)(I - Radius - 1) * 4);
			Store(I, Sum);
		}
		for (; I < Count; ++I)
		{
			Sum += At(I + Radius) - At(I - Radius - 1);
			Store(I, Sum);
		}
	}

	typedef uint32 FChannelPair __attribute__((vector_size(32)));
	typedef uint16 FTexelPair16 __attribute__((vector_size(16)));

	// BoxPassRow along two rows at once, a sample of each side by side in one vector: the same
	// sums, half the steps.
	FORCEINLINE void BoxPassRowPair(const uint16* In0, const uint16* In1, uint16* Out0, uint16* Out1, int32 Count, int32 Radius)
	{
		const uint32 Window = (uint32)(2 * Radius + 1);
		const uint32 Reciprocal = 65536u / Window;
		// Sums taken in place: a 32-byte vector handed back from a lambda differs between the
		// plain and the wide copies of this loop.
		auto Take = [In0, In1](FChannelPair& Sum, int64 I, bool bAdd)
		{
			FTexel16 A;
			FTexel16 B;
			__builtin_memcpy(&A, In0 + I * 4, sizeof(A));
			__builtin_memcpy(&B, In1 + I * 4, sizeof(B));
			const FChannelPair Both = __builtin_convertvector(__builtin_shufflevector(A, B, 0, 1, 2, 3, 4, 5, 6, 7), FChannelPair);
			Sum = bAdd ? Sum + Both : Sum - Both;
		};
		auto Clamped = [Count](int32 I)
		{ return (int64)FMath::Clamp(I, 0, Count - 1); };
		FChannelPair Sum = {0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u};
		for (int32 I = -Radius - 1; I < Radius; ++I)
		{
			Take(Sum, Clamped(I), true);
		}
		auto Store = [Out0, Out1, Reciprocal](int32 I, const FChannelPair& Value)
		{
			const FTexelPair16 Packed = __builtin_convertvector((Value * Reciprocal + 32768u) >> 16, FTexelPair16);
			__builtin_memcpy(Out0 + (int64)I * 4, &Packed, sizeof(uint16) * 4);
			__builtin_memcpy(Out1 + (int64)I * 4, reinterpret_cast<const uint16*>(&Packed) + 4, sizeof(uint16) * 4);
		};
		const int32 MiddleBegin = FMath::Min(Radius + 1, Count);
		const int32 MiddleEnd = FMath::Max(MiddleBegin, Count - Radius);
		int32 I = 0;
		for (; I < MiddleBegin; ++I)
		{
			Take(Sum, Clamped(I + Radius), true);
			Take(Sum, Clamped(I - Radius - 1), false);
			Store(I, Sum);
		}
		for (; I < MiddleEnd; ++I)
		{
			Take(Sum, I + Radius, true);
			Take(Sum, I - Radius - 1, false);
			Store(I, Sum);
		}
		for (; I < Count; ++I)
		{
			Take(Sum, Clamped(I + Radius), true);
			Take(Sum, Clamped(I - Radius - 1), false);
			Store(I, Sum);
		}
	}

	// The three box passes along rows [Y0, Y1) of Image, the result in their place: a row's passes
	// read that row only, so each row goes through four rows of Scratch and back, and the image
	// needs no second copy of itself.
	SLATE_WIDE_PATH void BoxPassRowsThree(uint16* Image, uint16* Scratch, int32 Width, int32 Y0, int32 Y1, const int32 Radii[3])
	{
		const int64 RowLanes = (int64)Width * 4;
		uint16* T0 = Scratch;
		uint16* T1 = Scratch + RowLanes;
		uint16* T2 = Scratch + 2 * RowLanes;
		uint16* T3 = Scratch + 3 * RowLanes;
		int32 Y = Y0;
#if SLATE_WIDE_KERNELS
		// A row at a time, several samples a step, where the processor takes them.
		const ERowKernel Kernel = BlurWidestKernels() && HasWordShuffles() ? ERowKernel::Widest : (BlurWideKernels() && HasWideKernels() ? ERowKernel::Wide : ERowKernel::Plain);
		for (; Kernel != ERowKernel::Plain && Y < Y1; ++Y)
		{
			uint16* Row = Image + Y * RowLanes;
			BoxPassRow(Row, T0, Width, Radii[0], Kernel);
			BoxPassRow(T0, T1, Width, Radii[1], Kernel);
			BoxPassRow(T1, Row, Width, Radii[2], Kernel);
		}
#else
		const ERowKernel Kernel = ERowKernel::Plain;
#endif
		for (; Y + 1 < Y1; Y += 2)
		{
			uint16* Row0 = Image + Y * RowLanes;
			uint16* Row1 = Row0 + RowLanes;
			BoxPassRowPair(Row0, Row1, T0, T1, Width, Radii[0]);
			BoxPassRowPair(T0, T1, T2, T3, Width, Radii[1]);
			BoxPassRowPair(T2, T3, Row0, Row1, Width, Radii[2]);
		}
		for (; Y < Y1; ++Y)
		{
			uint16* Row = Image + Y * RowLanes;
			BoxPassRow(Row, T0, Width, Radii[0], Kernel);
			BoxPassRow(T0, T1, Width, Radii[1], Kernel);
			BoxPassRow(T1, Row, Width, Radii[2], Kernel);
		}
	}

#if SLATE_WIDE_KERNELS
	// The Q-th sixteen lanes of a row of a block, widened. The block's passes hold its lanes in the
	// order the unpacks within each 128 bits give (words 0-3 of each 128 bits of the first 32 lanes
	// for Q 0, words 4-7 for Q 1, the same of the last 32 for Q 2 and 3), and so do their rings: a
	// pass sums each lane on its own, and the packs that narrow the last one's means put them back.
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE __m512i BlockLanes(const uint16* P, int32 Q)
	{
		const __m512i Words = _mm512_loadu_si512(P + (Q / 2) * 32);
		return Q % 2 == 0 ? _mm512_unpacklo_epi16(Words, _mm512_setzero_si512()) : _mm512_unpackhi_epi16(Words, _mm512_setzero_si512());
	}
#endif

#if SLATE_WIDE_KERNELS
	// Rows of a block the fused passes below keep of each pass's result: enough for windows of a
	// radius up to BlurRingRows / 2 - 1. Kept as the 32-bit means the sums give, so the next pass
	// adds them as they are; only as many rows go round as the widest window needs, so what the
	// passes use of both rings stays in the nearest cache.
	constexpr int32 BlurRingRows = 128;

	// One pass's running sums over a block's 64 lanes.
	struct FBlockSums
	{
		__m512i Sum[4];
	};

	// The Q-th sixteen lanes of a ring's row, means already widened.
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE __m512i BlockLanes(const uint32* P, int32 Q)
	{
		return _mm512_load_si512(P + Q * 16);
	}

	// A row of a block's means (each at most 65535), in the order BlockLanes takes them.
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE void StoreMeans(uint16* Out, const __m512i Means[4])
	{
		_mm512_storeu_si512(Out, _mm512_packus_epi32(Means[0], Means[1]));
		_mm512_storeu_si512(Out + 32, _mm512_packus_epi32(Means[2], Means[3]));
	}

	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE void StoreMeans(uint32* Out, const __m512i Means[4])
	{
		for (int32 Q = 0; Q < 4; ++Q)
		{
			_mm512_store_si512(Out + Q * 16, Means[Q]);
		}
	}

	// A window's sums over its width, rounded to the nearest.
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE __m512i BlockMeans(const __m512i& Sum, const __m512i& Scale, const __m512i& Round)
	{
		return _mm512_srli_epi32(_mm512_add_epi32(_mm512_mullo_epi32(Sum, Scale), Round), 16);
	}

	template <typename TRow>
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE void BlockSumsStart(FBlockSums& S, const TRow* const* Rows, int32 Count)
	{
		for (int32 Q = 0; Q < 4; ++Q)
		{
			S.Sum[Q] = _mm512_setzero_si512();
		}
		for (int32 I = 0; I < Count; ++I)
		{
			for (int32 Q = 0; Q < 4; ++Q)
			{
				S.Sum[Q] = _mm512_add_epi32(S.Sum[Q], BlockLanes(Rows[I], Q));
			}
		}
	}

	template <typename TIn, typename TOut>
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE void BlockSumsStep(FBlockSums& S, const TIn* Add, const TIn* Sub, const __m512i& Scale, TOut* Out)
	{
		const __m512i Round = _mm512_set1_epi32(32768);
		__m512i Means[4];
		for (int32 Q = 0; Q < 4; ++Q)
		{
			S.Sum[Q] = _mm512_add_epi32(S.Sum[Q], _mm512_sub_epi32(BlockLanes(Add, Q), BlockLanes(Sub, Q)));
			Means[Q] = BlockMeans(S.Sum[Q], Scale, Round);
		}
		StoreMeans(Out, Means);
	}

	// The steps of BoxPassBlockThree from Step to End, where all three passes are under way and
	// none reads past the ends: the twelve sums held in registers throughout. Returns End.
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE int32 BoxPassBlockSteady(const uint16* In, uint16* Out, int64 Stride, uint32* Ring0, uint32* Ring1,
																						  const int32 Radii[3], const __m512i Scale[3], FBlockSums Sums[3], int32 Step, int32 End, int32 Mask)
	{
		constexpr int64 RingStride = BlurColumnBlock * 4;
		const __m512i Round = _mm512_set1_epi32(32768);
		const int32 R0 = Radii[0];
		const int32 R1 = Radii[1];
		const int32 R2 = Radii[2];
		const __m512i Scale0 = Scale[0];
		const __m512i Scale1 = Scale[1];
		const __m512i Scale2 = Scale[2];
		__m512i S0[4], S1[4], S2[4];
		for (int32 Q = 0; Q < 4; ++Q)
		{
			S0[Q] = Sums[0].Sum[Q];
			S1[Q] = Sums[1].Sum[Q];
			S2[Q] = Sums[2].Sum[Q];
		}
		for (; Step < End; ++Step)
		{
			const int32 I1 = Step - R1;
			const int32 I2 = I1 - R2;
			const uint16* Add0 = In + (int64)(Step + R0) * Stride;
			const uint16* Sub0 = In + (int64)(Step - R0 - 1) * Stride;
			uint32* Out0 = Ring0 + (int64)(Step & Mask) * RingStride;
			const uint32* Sub1 = Ring0 + (int64)((I1 - R1 - 1) & Mask) * RingStride;
			uint32* Out1 = Ring1 + (int64)(I1 & Mask) * RingStride;
			const uint32* Sub2 = Ring1 + (int64)((I2 - R2 - 1) & Mask) * RingStride;
			uint16* Out2 = Out + (int64)I2 * Stride;
			// The row each later pass takes in is the one the pass before it makes in this very step
			// (I1 + R1 is Step, I2 + R2 is I1): taken from the registers, not read back from its ring.
			__m512i Made0[4];
			__m512i Made1[4];
			__m512i Made2[4];
			for (int32 Q = 0; Q < 4; ++Q)
			{
				S0[Q] = _mm512_add_epi32(S0[Q], _mm512_sub_epi32(BlockLanes(Add0, Q), BlockLanes(Sub0, Q)));
				Made0[Q] = BlockMeans(S0[Q], Scale0, Round);
			}
			StoreMeans(Out0, Made0);
			for (int32 Q = 0; Q < 4; ++Q)
			{
				S1[Q] = _mm512_add_epi32(S1[Q], _mm512_sub_epi32(Made0[Q], BlockLanes(Sub1, Q)));
				Made1[Q] = BlockMeans(S1[Q], Scale1, Round);
			}
			StoreMeans(Out1, Made1);
			for (int32 Q = 0; Q < 4; ++Q)
			{
				S2[Q] = _mm512_add_epi32(S2[Q], _mm512_sub_epi32(Made1[Q], BlockLanes(Sub2, Q)));
				Made2[Q] = BlockMeans(S2[Q], Scale2, Round);
			}
			StoreMeans(Out2, Made2);
		}
		for (int32 Q = 0; Q < 4; ++Q)
		{
			Sums[0].Sum[Q] = S0[Q];
			Sums[1].Sum[Q] = S1[Q];
			Sums[2].Sum[Q] = S2[Q];
		}
		return End;
	}

	// The three passes of BoxPassLanesInPlace down one block at once, each a few rows behind the one
	// before it, whose rows it reads from a ring small enough to stay in the nearest cache: the block
	// crosses the far caches once, not three times each way. The same sums as the passes one after
	// another. Out may be In: the last pass writes row I at step I + R1 + R2, and the first reads it
	// for the last time at step I + R0 + 1, before that step writes; radii never fall from one pass
	// to the next (BoxesForGauss), so R1 + R2 > R0 unless all three are 0, and a pass of radius 0
	// writes back what it read.
	__attribute__((target("avx2,avx512f,avx512bw"))) void BoxPassBlockThree(const uint16* In, uint16* Out, int32 Count, int64 Stride, const int32 Radii[3])
	{
		constexpr int64 RingStride = BlurColumnBlock * 4;
		alignas(64) uint32 Rings[2][BlurRingRows * RingStride];
		// A pass reads the 2 R + 2 rows around the one it makes while the pass before it writes.
		int32 RingRows = 16;
		while (RingRows < 2 * FMath::Max(Radii[1], Radii[2]) + 2)
		{
			RingRows *= 2;
		}
		const int32 Mask = RingRows - 1;
		auto Clamp = [Count](int32 I)
		{ return FMath::Clamp(I, 0, Count - 1); };
		auto Ring = [&](int32 R, int32 I) -> uint32*
		{ return Rings[R] + (int64)(I & Mask) * RingStride; };
		__m512i Scale[3];
		FBlockSums Sums[3];
		for (int32 P = 0; P < 3; ++P)
		{
			Scale[P] = _mm512_set1_epi32((int)(65536u / (uint32)(2 * Radii[P] + 1)));
		}
		// Pass P takes row I once the pass before has made row I + Radii[P] (or its last row).
		const int32 Lag[3] = {0, Radii[1], Radii[1] + Radii[2]};
		// While all three passes are under way and none reads past the ends, each step is the same.
		const int32 SteadyBegin = FMath::Max(Radii[0] + 1, FMath::Max(Lag[1] + Radii[1] + 1, Lag[2] + Radii[2] + 1));
		const int32 SteadyEnd = Count - Radii[0];
		for (int32 Step = 0; Step < Count + Lag[2]; ++Step)
		{
			if (Step == SteadyBegin && Step < SteadyEnd)
			{
				Step = BoxPassBlockSteady(In, Out, Stride, Rings[0], Rings[1], Radii, Scale, Sums, Step, SteadyEnd, Mask) - 1;
				continue;
			}
			// Near the ends each pass reads its source's rows clamped: the block itself for the first
			// pass, the ring before it for the others.
			if (Step < Count)
			{
				const int32 R = Radii[0];
				if (Step == 0)
				{
					const uint16* Window[BlurRingRows];
					for (int32 J = 0; J < 2 * R + 1; ++J)
					{
						Window[J] = In + (int64)Clamp(J - R - 1) * Stride;
					}
					BlockSumsStart(Sums[0], Window, 2 * R + 1);
				}
				BlockSumsStep(Sums[0], In + (int64)Clamp(Step + R) * Stride, In + (int64)Clamp(Step - R - 1) * Stride, Scale[0], Ring(0, Step));
			}
			for (int32 P = 1; P < 3; ++P)
			{
				const int32 I = Step - Lag[P];
				if (I < 0 || I >= Count)
				{
					continue;
				}
				const int32 R = Radii[P];
				if (I == 0)
				{
					const uint32* Window[BlurRingRows];
					for (int32 J = 0; J < 2 * R + 1; ++J)
					{
						Window[J] = Ring(P - 1, Clamp(J - R - 1));
					}
					BlockSumsStart(Sums[P], Window, 2 * R + 1);
				}
				const uint32* Add = Ring(P - 1, Clamp(I + R));
				const uint32* Sub = Ring(P - 1, Clamp(I - R - 1));
				if (P == 2)
				{
					BlockSumsStep(Sums[P], Add, Sub, Scale[P], Out + (int64)I * Stride);
				}
				else
				{
					BlockSumsStep(Sums[P], Add, Sub, Scale[P], Ring(P, I));
				}
			}
		}
	}
#endif

#if SLATE_WIDE_KERNELS
	// BoxPassBlockThree where vectors are 256 bits: half a block (eight columns, 32 lanes) at a
	// time, so that the three passes' twelve sums still stay in registers. Lanes are held in the
	// order the unpacks within each 128 bits give, as the full block's are.
	constexpr int32 HalfBlockLanes = BlurColumnBlock * 2;

	SLATE_WIDE_KERNEL FORCEINLINE __m256i HalfBlockLanesOf(const uint16* P, int32 Q)
	{
		const __m256i Words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(P + (Q / 2) * 16));
		return Q % 2 == 0 ? _mm256_unpacklo_epi16(Words, _mm256_setzero_si256()) : _mm256_unpackhi_epi16(Words, _mm256_setzero_si256());
	}

	SLATE_WIDE_KERNEL FORCEINLINE __m256i HalfBlockLanesOf(const uint32* P, int32 Q)
	{
		return _mm256_load_si256(reinterpret_cast<const __m256i*>(P + Q * 8));
	}

	SLATE_WIDE_KERNEL FORCEINLINE void StoreHalfMeans(uint16* Out, const __m256i Means[4])
	{
		_mm256_storeu_si256(reinterpret_cast<__m256i*>(Out), _mm256_packus_epi32(Means[0], Means[1]));
		_mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + 16), _mm256_packus_epi32(Means[2], Means[3]));
	}

	SLATE_WIDE_KERNEL FORCEINLINE void StoreHalfMeans(uint32* Out, const __m256i Means[4])
	{
		for (int32 Q = 0; Q < 4; ++Q)
		{
			_mm256_store_si256(reinterpret_cast<__m256i*>(Out + Q * 8), Means[Q]);
		}
	}

	SLATE_WIDE_KERNEL FORCEINLINE __m256i HalfBlockMeans(const __m256i& Sum, const __m256i& Scale, const __m256i& Round)
	{
		return _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(Sum, Scale), Round), 16);
	}

	struct FHalfBlockSums
	{
		__m256i Sum[4];
	};

	template <typename TRow>
	SLATE_WIDE_KERNEL FORCEINLINE void HalfBlockSumsStart(FHalfBlockSums& S, const TRow* const* Rows, int32 Count)
	{
		for (int32 Q = 0; Q < 4; ++Q)
		{
			S.Sum[Q] = _mm256_setzero_si256();
		}
		for (int32 I = 0; I < Count; ++I)
		{
			for (int32 Q = 0; Q < 4; ++Q)
			{
				S.Sum[Q] = _mm256_add_epi32(S.Sum[Q], HalfBlockLanesOf(Rows[I], Q));
			}
		}
	}

	template <typename TIn, typename TOut>
	SLATE_WIDE_KERNEL FORCEINLINE void HalfBlockSumsStep(FHalfBlockSums& S, const TIn* Add, const TIn* Sub, const __m256i& Scale, TOut* Out)
	{
		const __m256i Round = _mm256_set1_epi32(32768);
		__m256i Means[4];
		for (int32 Q = 0; Q < 4; ++Q)
		{
			S.Sum[Q] = _mm256_add_epi32(S.Sum[Q], _mm256_sub_epi32(HalfBlockLanesOf(Add, Q), HalfBlockLanesOf(Sub, Q)));
			Means[Q] = HalfBlockMeans(S.Sum[Q], Scale, Round);
		}
		StoreHalfMeans(Out, Means);
	}

	// BoxPassBlockSteady for half a block.
	SLATE_WIDE_KERNEL FORCEINLINE int32 BoxPassHalfBlockSteady(const uint16* In, uint16* Out, int64 Stride, uint32* Ring0, uint32* Ring1, const int32 Radii[3],
															   const __m256i Scale[3], FHalfBlockSums Sums[3], int32 Step, int32 End, int32 Mask)
	{
		const __m256i Round = _mm256_set1_epi32(32768);
		const int32 R0 = Radii[0];
		const int32 R1 = Radii[1];
		const int32 R2 = Radii[2];
		const __m256i Scale0 = Scale[0];
		const __m256i Scale1 = Scale[1];
		const __m256i Scale2 = Scale[2];
		__m256i S0[4], S1[4], S2[4];
		for (int32 Q = 0; Q < 4; ++Q)
		{
			S0[Q] = Sums[0].Sum[Q];
			S1[Q] = Sums[1].Sum[Q];
			S2[Q] = Sums[2].Sum[Q];
		}
		for (; Step < End; ++Step)
		{
			const int32 I1 = Step - R1;
			const int32 I2 = I1 - R2;
			const uint16* Add0 = In + (int64)(Step + R0) * Stride;
			const uint16* Sub0 = In + (int64)(Step - R0 - 1) * Stride;
			uint32* Out0 = Ring0 + (int64)(Step & Mask) * HalfBlockLanes;
			const uint32* Sub1 = Ring0 + (int64)((I1 - R1 - 1) & Mask) * HalfBlockLanes;
			uint32* Out1 = Ring1 + (int64)(I1 & Mask) * HalfBlockLanes;
			const uint32* Sub2 = Ring1 + (int64)((I2 - R2 - 1) & Mask) * HalfBlockLanes;
			uint16* Out2 = Out + (int64)I2 * Stride;
			// As in the full block, what each later pass takes in was made by the pass before it in
			// this very step.
			__m256i Made0[4];
			__m256i Made1[4];
			__m256i Made2[4];
			for (int32 Q = 0; Q < 4; ++Q)
			{
				S0[Q] = _mm256_add_epi32(S0[Q], _mm256_sub_epi32(HalfBlockLanesOf(Add0, Q), HalfBlockLanesOf(Sub0, Q)));
				Made0[Q] = HalfBlockMeans(S0[Q], Scale0, Round);
			}
			StoreHalfMeans(Out0, Made0);
			for (int32 Q = 0; Q < 4; ++Q)
			{
				S1[Q] = _mm256_add_epi32(S1[Q], _mm256_sub_epi32(Made0[Q], HalfBlockLanesOf(Sub1, Q)));
				Made1[Q] = HalfBlockMeans(S1[Q], Scale1, Round);
			}
			StoreHalfMeans(Out1, Made1);
			for (int32 Q = 0; Q < 4; ++Q)
			{
				S2[Q] = _mm256_add_epi32(S2[Q], _mm256_sub_epi32(Made1[Q], HalfBlockLanesOf(Sub2, Q)));
				Made2[Q] = HalfBlockMeans(S2[Q], Scale2, Round);
			}
			StoreHalfMeans(Out2, Made2);
		}
		for (int32 Q = 0; Q < 4; ++Q)
		{
			Sums[0].Sum[Q] = S0[Q];
			Sums[1].Sum[Q] = S1[Q];
			Sums[2].Sum[Q] = S2[Q];
		}
		return End;
	}

	// BoxPassBlockThree for half a block, on the same terms (Out may be In).
	SLATE_WIDE_KERNEL void BoxPassHalfBlockThree(const uint16* In, uint16* Out, int32 Count, int64 Stride, const int32 Radii[3])
	{
		alignas(32) uint32 Rings[2][BlurRingRows * HalfBlockLanes];
		int32 RingRows = 16;
		while (RingRows < 2 * FMath::Max(Radii[1], Radii[2]) + 2)
		{
			RingRows *= 2;
		}
		const int32 Mask = RingRows - 1;
		auto Clamp = [Count](int32 I)
		{ return FMath::Clamp(I, 0, Count - 1); };
		auto Ring = [&](int32 R, int32 I) -> uint32*
		{ return Rings[R] + (int64)(I & Mask) * HalfBlockLanes; };
		__m256i Scale[3];
		FHalfBlockSums Sums[3];
		for (int32 P = 0; P < 3; ++P)
		{
			Scale[P] = _mm256_set1_epi32((int)(65536u / (uint32)(2 * Radii[P] + 1)));
		}
		const int32 Lag[3] = {0, Radii[1], Radii[1] + Radii[2]};
		const int32 SteadyBegin = FMath::Max(Radii[0] + 1, FMath::Max(Lag[1] + Radii[1] + 1, Lag[2] + Radii[2] + 1));
		const int32 SteadyEnd = Count - Radii[0];
		for (int32 Step = 0; Step < Count + Lag[2]; ++Step)
		{
			if (Step == SteadyBegin && Step < SteadyEnd)
			{
				Step = BoxPassHalfBlockSteady(In, Out, Stride, Rings[0], Rings[1], Radii, Scale, Sums, Step, SteadyEnd, Mask) - 1;
				continue;
			}
			if (Step < Count)
			{
				const int32 R = Radii[0];
				if (Step == 0)
				{
					const uint16* Window[BlurRingRows];
					for (int32 J = 0; J < 2 * R + 1; ++J)
					{
						Window[J] = In + (int64)Clamp(J - R - 1) * Stride;
					}
					HalfBlockSumsStart(Sums[0], Window, 2 * R + 1);
				}
				HalfBlockSumsStep(Sums[0], In + (int64)Clamp(Step + R) * Stride, In + (int64)Clamp(Step - R - 1) * Stride, Scale[0], Ring(0, Step));
			}
			for (int32 P = 1; P < 3; ++P)
			{
				const int32 I = Step - Lag[P];
				if (I < 0 || I >= Count)
				{
					continue;
				}
				const int32 R = Radii[P];
				if (I == 0)
				{
					const uint32* Window[BlurRingRows];
					for (int32 J = 0; J < 2 * R + 1; ++J)
					{
						Window[J] = Ring(P - 1, Clamp(J - R - 1));
					}
					HalfBlockSumsStart(Sums[P], Window, 2 * R + 1);
				}
				const uint32* Add = Ring(P - 1, Clamp(I + R));
				const uint32* Sub = Ring(P - 1, Clamp(I - R - 1));
				if (P == 2)
				{
					HalfBlockSumsStep(Sums[P], Add, Sub, Scale[P], Out + (int64)I * Stride);
				}
				else
				{
					HalfBlockSumsStep(Sums[P], Add, Sub, Scale[P], Ring(P, I));
				}
			}
		}
	}
#endif

	// Whether the column passes of every whole block go through BoxPassBlockThree.
	bool FusedColumnPasses(const int32 Radii[3])
	{
#if SLATE_WIDE_KERNELS
		const bool bFits = Radii[0] < BlurRingRows / 2 && Radii[1] < BlurRingRows / 2 && Radii[2] < BlurRingRows / 2;
		return bFits && BlurWideKernels() && HasWideKernels();
#else
		(void)Radii;
		return false;
#endif
	}

	// The three box passes of BlurImage down the columns of blocks [Block0, Block1) of Image, the
	// result in their place, with Ring for the plain loops (BoxPassLanesInPlace, for the widest of
	// the radii).
	SLATE_WIDE_PATH void BoxPassColumnBlocksThree(uint16* Image, uint16* Ring, int32 Width, int32 Height, int32 Block0, int32 Block1, const int32 Radii[3], bool bFused)
	{
		const int64 RowLanes = (int64)Width * 4;
		for (int32 Block = Block0; Block < Block1; ++Block)
		{
			const int32 X = Block * BlurColumnBlock;
			const int32 Columns = FMath::Min(BlurColumnBlock, Width - X);
			uint16* Column = Image + X * 4;
#if SLATE_WIDE_KERNELS
			if (Columns == BlurColumnBlock && bFused)
			{
				if (BlurWidestKernels() && HasWordShuffles())
				{
					BoxPassBlockThree(Column, Column, Height, RowLanes, Radii);
				}
				else
				{
					BoxPassHalfBlockThree(Column, Column, Height, RowLanes, Radii);
					BoxPassHalfBlockThree(Column + HalfBlockLanes, Column + HalfBlockLanes, Height, RowLanes, Radii);
				}
				continue;
			}
#else
			(void)bFused;
#endif
			for (int32 P = 0; P < 3; ++P)
			{
				BoxPassLanesInPlace<BlurColumnBlock * 4>(Column, Height, RowLanes, Radii[P], Columns * 4, Ring);
			}
		}
	}

	// What BlurImage needs beside the image it blurs: four rows for each band of the row passes,
	// and a ring for each band of the column passes that take the plain loops (every band when no
	// block is fused, else the one with the narrower last block).
	struct FBlurScratch
	{
		int64 RowCost = 0;
		int64 ColumnCost = 0;
		int64 BandLanes = 0;
		int32 RowBands = 1;
		int64 RingLanes = 0;
		int32 Rings = 0;
		bool bFused = false;

		int64 Lanes() const { return BandLanes * RowBands + RingLanes * Rings; }
	};

	// A sample costs four channels a pass, so bands are counted by twelve times the samples.
	FBlurScratch PlanBlurScratch(int32 Width, int32 Height, const int32 Radii[3], int64 FillCost)
	{
		FBlurScratch Plan;
		Plan.RowCost = (int64)Width * 12 + FillCost;
		Plan.ColumnCost = (int64)BlurColumnBlock * Height * 12;
		Plan.BandLanes = (int64)Width * 4 * 4;
		Plan.RowBands = NumRowBands(Height, Plan.RowCost);
		Plan.RingLanes = (int64)(FMath::Max(Radii[0], FMath::Max(Radii[1], Radii[2])) + 3) * BlurColumnBlock * 4;
		Plan.bFused = FusedColumnPasses(Radii);
		const int32 Blocks = (Width + BlurColumnBlock - 1) / BlurColumnBlock;
		Plan.Rings = !Plan.bFused ? NumRowBands(Blocks, Plan.ColumnCost) : (Width % BlurColumnBlock != 0 ? 1 : 0);
		return Plan;
	}

	// Three box passes along each row, then three down blocks of columns: a Gaussian of the radii's
	// sigma over a Width x Height image of four 16-bit channels in A, blurred in place, with Scratch
	// (Plan's lanes, for the same image and radii) beside it. A row's passes read that row only, and
	// a block's passes that block only, so each band of rows (then of blocks) takes its three passes
	// at once; and the image itself is put into A band by band (FillRows(First, End) writes rows
	// [First, End), at FillCost a row), each band passed while its rows are still in the cache, with
	// no wait for the whole image.
	template <typename TFill>
	void BlurImage(uint16* A, uint16* Scratch, const FBlurScratch& Plan, int32 Width, int32 Height, const int32 Radii[3], TFill&& FillRows)
	{
		ForRowBands(0, Height, Plan.RowCost, [&](int32 First, int32 End, int32 Band)
					{
						FillRows(First, End);
						BoxPassRowsThree(A, Scratch + Plan.BandLanes * Band, Width, First, End, Radii); });
		uint16* Rings = Scratch + Plan.BandLanes * Plan.RowBands;
		const int32 Blocks = (Width + BlurColumnBlock - 1) / BlurColumnBlock;
		ForRowBands(0, Blocks, Plan.ColumnCost, [&](int32 First, int32 End, int32 Band)
					{ BoxPassColumnBlocksThree(A, Rings + (Plan.bFused ? 0 : Plan.RingLanes * Band), Width, Height, First, End, Radii, Plan.bFused); });
	}

#if SLATE_WIDE_KERNELS
	// Three parts of the near row and one of the far, columns J and J + 1 (R, G, B, A each).
	SLATE_WIDE_KERNEL FORCEINLINE __m256i UpsampleColumnsWide(const uint16* RowNear, const uint16* RowFar, int32 J)
	{
		const __m256i Near = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(RowNear + (int64)J * 4)));
		const __m256i Far = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(RowFar + (int64)J * 4)));
		return _mm256_add_epi32(_mm256_add_epi32(Near, _mm256_slli_epi32(Near, 1)), Far);
	}

	// UpsampleRow's Encode for two pixels of sums (lanes R, G, B, A), the table read for the
	// colours only, into the frame's byte order (B, G, R, A) in each lane.
	SLATE_WIDE_KERNEL FORCEINLINE __m256i UpsampleEncodeWide(const int* Table, __m256i Sum)
	{
		const __m256i Rounded = _mm256_add_epi32(Sum, _mm256_set1_epi32(8));
		const __m256i C = _mm256_srli_epi32(Rounded, 4);
		const __m256i A = _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(C, 8), C), _mm256_set1_epi32(32767));
		const __m256i Alpha = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(A, _mm256_srli_epi32(A, 16)), _mm256_set1_epi32(1)), 16);
		// The alpha lanes keep Alpha: no lookup for them.
		const __m256i Colours = _mm256_mask_i32gather_epi32(Alpha, Table, _mm256_srli_epi32(Rounded, 8), _mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0), 4);
		return _mm256_shuffle_epi32(Colours, _MM_SHUFFLE(3, 0, 1, 2));
	}

	// UpsampleRow for pixels 2K to 2K + 3 at a time, from columns K - 1 to K + 2 all inside the
	// row. Starts at column First and returns the first column it left to the caller.
	SLATE_WIDE_KERNEL int32 UpsampleRowWide(const FTables& T, const uint16* RowNear, const uint16* RowFar, int32 BW, int32 RW, int32 First, FColor* Out)
	{
		const int* Table = reinterpret_cast<const int*>(T.ToSrgb32);
		int32 K = First;
		if (!(K + 2 < BW && 2 * K + 3 < RW))
		{
			return K;
		}
		// Columns K + 1 and K + 2 of one step are K - 1 and K of the next.
		__m256i Before = UpsampleColumnsWide(RowNear, RowFar, K - 1);
		for (; K + 2 < BW && 2 * K + 3 < RW; K += 2)
		{
			const __m256i Middle = UpsampleColumnsWide(RowNear, RowFar, K);
			const __m256i After = UpsampleColumnsWide(RowNear, RowFar, K + 1);
			const __m256i Centre = _mm256_add_epi32(Middle, _mm256_slli_epi32(Middle, 1));
			// Pixels 2K and 2K + 2 (low and high halves), then 2K + 1 and 2K + 3.
			const __m256i Left = UpsampleEncodeWide(Table, _mm256_add_epi32(Centre, Before));
			const __m256i Right = UpsampleEncodeWide(Table, _mm256_add_epi32(Centre, After));
			Before = After;
			const __m256i Words = _mm256_packus_epi32(Left, Right);
			const __m256i Bytes = _mm256_packus_epi16(Words, Words);
			const __m256i Ordered = _mm256_permute4x64_epi64(Bytes, _MM_SHUFFLE(3, 1, 2, 0));
			_mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 2 * K), _mm256_castsi256_si128(Ordered));
		}
		return K;
	}

	// UpsampleRow's Encode up to the lookup for two pixels of sums (lanes R, G, B, A): the table's
	// index in each lane, and in OutAlpha the alpha the encode gives.
	SLATE_WIDE_KERNEL FORCEINLINE __m256i UpsampleIndexWide(const __m256i& Sum, __m256i& OutAlpha)
	{
		const __m256i Rounded = _mm256_add_epi32(Sum, _mm256_set1_epi32(8));
		const __m256i C = _mm256_srli_epi32(Rounded, 4);
		const __m256i A = _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(C, 8), C), _mm256_set1_epi32(32767));
		OutAlpha = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(A, _mm256_srli_epi32(A, 16)), _mm256_set1_epi32(1)), 16);
		return _mm256_srli_epi32(Rounded, 8);
	}

	// Two pixels' looked-up colours with their alpha, into the frame's byte order in each lane.
	SLATE_WIDE_KERNEL FORCEINLINE __m256i UpsampleFrameOrder(const __m256i& Colours, const __m256i& Alpha)
	{
		return _mm256_shuffle_epi32(_mm256_blend_epi32(Colours, Alpha, 0x88), _MM_SHUFFLE(3, 0, 1, 2));
	}

	// UpsampleRow for pixels 2K to 2K + 7 at a time, from columns K - 1 to K + 4 all inside the
	// row: four vectors of two pixels' indices, the fourth's three colours carried in the alpha
	// lanes of the other three, so that three lookups of eight serve eight pixels. Starts at column
	// First and returns the first column it left to the caller.
	SLATE_WIDE_KERNEL int32 UpsampleRowEight(const FTables& T, const uint16* RowNear, const uint16* RowFar, int32 BW, int32 RW, int32 First, FColor* Out)
	{
		const int* Table = reinterpret_cast<const int*>(T.ToSrgb32);
		int32 K = First;
		if (!(K >= 1 && K + 4 < BW && 2 * K + 7 < RW))
		{
			return K;
		}
		// Columns K + 3 and K + 4 of one step are K - 1 and K of the next.
		__m256i Before = UpsampleColumnsWide(RowNear, RowFar, K - 1);
		for (; K + 4 < BW && 2 * K + 7 < RW; K += 4)
		{
			const __m256i Own01 = UpsampleColumnsWide(RowNear, RowFar, K);
			const __m256i Between = UpsampleColumnsWide(RowNear, RowFar, K + 1);
			const __m256i Own23 = UpsampleColumnsWide(RowNear, RowFar, K + 2);
			const __m256i After = UpsampleColumnsWide(RowNear, RowFar, K + 3);
			const __m256i Centre01 = _mm256_add_epi32(Own01, _mm256_slli_epi32(Own01, 1));
			const __m256i Centre23 = _mm256_add_epi32(Own23, _mm256_slli_epi32(Own23, 1));
			// Pixels 2K and 2K + 2, 2K + 1 and 2K + 3, then the same four on.
			__m256i Alpha[4];
			const __m256i Index[4] = {UpsampleIndexWide(_mm256_add_epi32(Centre01, Before), Alpha[0]), UpsampleIndexWide(_mm256_add_epi32(Centre01, Between), Alpha[1]),
									  UpsampleIndexWide(_mm256_add_epi32(Centre23, Between), Alpha[2]), UpsampleIndexWide(_mm256_add_epi32(Centre23, After), Alpha[3])};
			Before = After;
			const __m256i Looked0 = _mm256_i32gather_epi32(Table, _mm256_blend_epi32(Index[0], _mm256_shuffle_epi32(Index[3], _MM_SHUFFLE(0, 0, 0, 0)), 0x88), 4);
			const __m256i Looked1 = _mm256_i32gather_epi32(Table, _mm256_blend_epi32(Index[1], _mm256_shuffle_epi32(Index[3], _MM_SHUFFLE(1, 1, 1, 1)), 0x88), 4);
			const __m256i Looked2 = _mm256_i32gather_epi32(Table, _mm256_blend_epi32(Index[2], _mm256_shuffle_epi32(Index[3], _MM_SHUFFLE(2, 2, 2, 2)), 0x88), 4);
			// The fourth's colours back from the alpha lanes (its own alpha lane is set after).
			const __m256i Looked3 = _mm256_blend_epi32(_mm256_blend_epi32(_mm256_shuffle_epi32(Looked0, _MM_SHUFFLE(3, 3, 3, 3)), _mm256_shuffle_epi32(Looked1, _MM_SHUFFLE(3, 3, 3, 3)), 0x22),
													   _mm256_shuffle_epi32(Looked2, _MM_SHUFFLE(3, 3, 3, 3)), 0x44);
			const __m256i Words01 = _mm256_packus_epi32(UpsampleFrameOrder(Looked0, Alpha[0]), UpsampleFrameOrder(Looked1, Alpha[1]));
			const __m256i Words23 = _mm256_packus_epi32(UpsampleFrameOrder(Looked2, Alpha[2]), UpsampleFrameOrder(Looked3, Alpha[3]));
			// Packed a 128-bit lane at a time: pixel pairs 0, 2, 1, 3, put in order.
			const __m256i Bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(Words01, Words23), _MM_SHUFFLE(3, 1, 2, 0));
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + 2 * K), Bytes);
		}
		return K;
	}
#endif

#if SLATE_WIDE_KERNELS
	// Columns J to J + 3, each three parts of the near row and one of the far (R, G, B, A each).
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE __m512i UpsampleFourColumns(const uint16* RowNear, const uint16* RowFar, int32 J)
	{
		const __m512i Near = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(RowNear + (int64)J * 4)));
		const __m512i Far = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(RowFar + (int64)J * 4)));
		return _mm512_add_epi32(_mm512_add_epi32(Near, _mm512_slli_epi32(Near, 1)), Far);
	}

	// UpsampleRow's Encode up to the table for four pixels of sums: the rounded linear channels,
	// and in OutAlpha the alpha the encode gives.
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE __m512i UpsampleChannels(const __m512i& Sum, __m512i& OutAlpha)
	{
		const __m512i C = _mm512_srli_epi32(_mm512_add_epi32(Sum, _mm512_set1_epi32(8)), 4);
		const __m512i A = _mm512_add_epi32(_mm512_sub_epi32(_mm512_slli_epi32(C, 8), C), _mm512_set1_epi32(32767));
		OutAlpha = _mm512_srli_epi32(_mm512_add_epi32(_mm512_add_epi32(A, _mm512_srli_epi32(A, 16)), _mm512_set1_epi32(1)), 16);
		return C;
	}

	// UpsampleRow for pixels 2K to 2K + 7 at a time, from columns K - 1 to K + 4 all inside the
	// row, encoded by the search of the sRGB steps. Starts at column First and returns the first
	// column it left to the caller.
	__attribute__((target("avx2,avx512f,avx512bw"))) int32 UpsampleRowSearched(const uint16* RowNear, const uint16* RowFar, int32 BW, int32 RW, int32 First, FColor* Out)
	{
		FSrgbSearch Search;
		LoadSrgbSearch(GetSrgbSteps(), Search);
		// Samples are R, G, B, A; the frame's pixels B, G, R, A.
		const __m512i ToFrame = _mm512_set_epi16(31, 28, 29, 30, 27, 24, 25, 26, 23, 20, 21, 22, 19, 16, 17, 18, 15, 12, 13, 14, 11, 8, 9, 10, 7, 4, 5, 6, 3, 0, 1, 2);
		int32 K = First;
		for (; K >= 1 && K + 4 < BW && 2 * K + 7 < RW; K += 4)
		{
			const __m512i Middle = UpsampleFourColumns(RowNear, RowFar, K);
			const __m512i Centre = _mm512_add_epi32(Middle, _mm512_slli_epi32(Middle, 1));
			__m512i AlphaLeft;
			__m512i AlphaRight;
			// Pixel 2(K + J) in the J-th 128-bit lane of the left, 2(K + J) + 1 of the right: packed a
			// lane at a time, they come out in order.
			const __m512i Left = UpsampleChannels(_mm512_add_epi32(Centre, UpsampleFourColumns(RowNear, RowFar, K - 1)), AlphaLeft);
			const __m512i Right = UpsampleChannels(_mm512_add_epi32(Centre, UpsampleFourColumns(RowNear, RowFar, K + 1)), AlphaRight);
			const __m512i Linear = _mm512_packus_epi32(Left, Right);
			const __m512i Bytes = _mm512_mask_mov_epi16(SrgbSearch(Search, _mm512_srli_epi16(Linear, 4)), (__mmask32)0x88888888u, _mm512_packus_epi32(AlphaLeft, AlphaRight));
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + 2 * K), _mm512_cvtepi16_epi8(_mm512_permutexvar_epi16(ToFrame, Bytes)));
		}
		return K;
	}

	// Where each byte of a row of sixteen pixels (B, G, R, A each, as the frame holds them) lies
	// among the bytes UpsampleRowBytes packs: the words of the eight even pixels, then of the eight
	// odd ones (R, G, B, A each), packed a 128-bit lane at a time, each lane two even pixels, then
	// the two odd ones beside them.
	struct FUpsampleByteOrder
	{
		alignas(64) uint8 From[64];
		constexpr FUpsampleByteOrder()
			: From()
		{
			constexpr int32 Channel[4] = {2, 1, 0, 3};
			for (int32 Pixel = 0; Pixel < 16; ++Pixel)
			{
				const int32 Column = Pixel / 2;
				for (int32 F = 0; F < 4; ++F)
				{
					From[Pixel * 4 + F] = (uint8)(16 * (Column / 2) + 8 * (Pixel % 2) + 4 * (Column % 2) + Channel[F]);
				}
			}
		}
	};
	constexpr FUpsampleByteOrder UpsampleByteOrder;

	// Three parts of the near row and one of the far for eight columns, in 16-bit lanes: the high
	// bytes' sums and the low bytes' apart, each at most 1020, so that no lane needs widening and
	// the sums stay exact.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) FORCEINLINE void UpsampleColumnBytes(const __m512i& Near, const __m512i& Far, __m512i& OutHigh, __m512i& OutLow)
	{
		const __m512i LowByte = _mm512_set1_epi16(0xFF);
		const __m512i NearHigh = _mm512_srli_epi16(Near, 8);
		const __m512i NearLow = _mm512_and_si512(Near, LowByte);
		OutHigh = _mm512_add_epi16(_mm512_add_epi16(NearHigh, _mm512_slli_epi16(NearHigh, 1)), _mm512_srli_epi16(Far, 8));
		OutLow = _mm512_add_epi16(_mm512_add_epi16(NearLow, _mm512_slli_epi16(NearLow, 1)), _mm512_and_si512(Far, LowByte));
	}

	// A pixel's linear value from its columns' sums, each three parts of its own column and one of
	// its neighbour's: (256 High + Low + 8) >> 4 without leaving 16 bits, as 256 High is a multiple
	// of 16. RoundedCentreLow holds the 8 already: both pixels of a column share it.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) FORCEINLINE __m512i UpsampleLinear(const __m512i& CentreHigh, const __m512i& RoundedCentreLow, const __m512i& SideHigh,
																								   const __m512i& SideLow)
	{
		const __m512i High = _mm512_add_epi16(CentreHigh, SideHigh);
		const __m512i Low = _mm512_add_epi16(RoundedCentreLow, SideLow);
		return _mm512_add_epi16(_mm512_slli_epi16(High, 4), _mm512_srli_epi16(Low, 4));
	}

	// The sums of eight columns (see UpsampleColumnBytes) in 16-bit lanes, high bytes' and low bytes'.
	struct FUpsampleColumns
	{
		__m512i High;
		__m512i Low;
	};

	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) FORCEINLINE FUpsampleColumns UpsampleColumnsAt(const __m512i& Near, const __m512i& Far)
	{
		FUpsampleColumns Made;
		UpsampleColumnBytes(Near, Far, Made.High, Made.Low);
		return Made;
	}

	// Column At of both rows summed in every 64 bits: what stands beside the first or the last of
	// eight columns.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) FORCEINLINE FUpsampleColumns UpsampleColumn(const uint16* RowNear, const uint16* RowFar, int32 At)
	{
		int64 Near;
		int64 Far;
		__builtin_memcpy(&Near, RowNear + (int64)At * 4, sizeof(Near));
		__builtin_memcpy(&Far, RowFar + (int64)At * 4, sizeof(Far));
		return UpsampleColumnsAt(_mm512_set1_epi64(Near), _mm512_set1_epi64(Far));
	}

	// Columns At to At + 7 of both rows summed.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) FORCEINLINE FUpsampleColumns UpsampleEightColumns(const uint16* RowNear, const uint16* RowFar, int32 At)
	{
		return UpsampleColumnsAt(_mm512_loadu_si512(RowNear + (int64)At * 4), _mm512_loadu_si512(RowFar + (int64)At * 4));
	}

	// Pixels 2K to 2K + 15 from the sums of columns K to K + 7 (Own), with column K - 1 in the last
	// 64 bits of Before and column K + 8 in the first 64 bits of After, encoded through the byte
	// shuffles of the table, in the frame's order.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) FORCEINLINE __m512i UpsampleSixteen(const FSrgbByteTables& Tables, const __m512i& ToFrame, const FUpsampleColumns& Before,
																									const FUpsampleColumns& Own, const FUpsampleColumns& After)
	{
		const __m512i CentreHigh = _mm512_add_epi16(Own.High, _mm512_slli_epi16(Own.High, 1));
		const __m512i CentreLow = _mm512_add_epi16(_mm512_add_epi16(Own.Low, _mm512_slli_epi16(Own.Low, 1)), _mm512_set1_epi16(8));
		// Pixel 2(K + J) takes column K + J - 1 beside its own, pixel 2(K + J) + 1 column K + J + 1.
		const __m512i Linear[2] = {UpsampleLinear(CentreHigh, CentreLow, _mm512_alignr_epi64(Own.High, Before.High, 7), _mm512_alignr_epi64(Own.Low, Before.Low, 7)),
								   UpsampleLinear(CentreHigh, CentreLow, _mm512_alignr_epi64(After.High, Own.High, 1), _mm512_alignr_epi64(After.Low, Own.Low, 1))};
		const __m512i Colours = SrgbBytes(Tables, _mm512_srli_epi16(Linear[0], 4), _mm512_srli_epi16(Linear[1], 4));
		constexpr __mmask64 AlphaBytes = 0x8888888888888888ull;
		// A blur of an opaque picture is opaque: its alpha encodes to 255 from 65407 up.
		const __m512i Opaque = _mm512_set1_epi16((short)65407);
		if ((_mm512_mask_cmplt_epu16_mask((__mmask32)0x88888888u, Linear[0], Opaque) | _mm512_mask_cmplt_epu16_mask((__mmask32)0x88888888u, Linear[1], Opaque)) == 0)
		{
			return _mm512_permutexvar_epi8(ToFrame, _mm512_mask_mov_epi8(Colours, AlphaBytes, _mm512_set1_epi8((char)0xff)));
		}
		__m512i Alphas[2];
		for (int32 Half = 0; Half < 2; ++Half)
		{
			// The encode's alpha, Linear / 257 rounded, in 16-bit lanes: the sum saturates only
			// where the result is 255 either way.
			const __m512i Raised = _mm512_adds_epu16(Linear[Half], _mm512_set1_epi16(128));
			Alphas[Half] = _mm512_srli_epi16(_mm512_sub_epi16(Raised, _mm512_srli_epi16(Raised, 8)), 8);
		}
		return _mm512_permutexvar_epi8(ToFrame, _mm512_mask_mov_epi8(Colours, AlphaBytes, _mm512_packus_epi16(Alphas[0], Alphas[1])));
	}

	// UpsampleRow for pixels 2K to 2K + 15 at a time, from columns K - 1 to K + 8, encoded through
	// the byte shuffles of the table, from column First to the end of the row: the last sixteen
	// pixels take the last column for the one past it, as the row's edge does. Returns the first
	// column it left to the caller, the row's end where it had columns enough.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) int32 UpsampleRowBytes(const uint16* RowNear, const uint16* RowFar, int32 BW, int32 RW, int32 First, FColor* Out)
	{
		FSrgbByteTables Tables;
		LoadSrgbBytes(GetSrgbBytes(), Tables);
		const __m512i ToFrame = _mm512_load_si512(UpsampleByteOrder.From);
		int32 K = First;
		if (!(K >= 1 && K + 15 < BW && 2 * K + 15 < RW))
		{
			return K;
		}
		// Eight columns' sums at a time, each step's next the step after's own: Before holds column
		// K - 1 in its last 64 bits.
		FUpsampleColumns Before = UpsampleColumn(RowNear, RowFar, K - 1);
		FUpsampleColumns Own = UpsampleEightColumns(RowNear, RowFar, K);
		for (; K + 15 < BW && 2 * K + 15 < RW; K += 8)
		{
			const FUpsampleColumns After = UpsampleEightColumns(RowNear, RowFar, K + 8);
			_mm512_storeu_si512(Out + 2 * K, UpsampleSixteen(Tables, ToFrame, Before, Own, After));
			Before = Own;
			Own = After;
		}
		// The row's last sixteen columns or fewer: eight that end where the next eight begin, made
		// again where they lie over the ones just made, and the last eight, past whose end the last
		// column stands for the next, with the pixel past an odd width left out.
		if (RW < 2 * BW - 1)
		{
			return K;
		}
		if (K < BW - 8)
		{
			K = BW - 16;
			_mm512_storeu_si512(Out + 2 * K, UpsampleSixteen(Tables, ToFrame, UpsampleColumn(RowNear, RowFar, K - 1), UpsampleEightColumns(RowNear, RowFar, K), UpsampleEightColumns(RowNear, RowFar, K + 8)));
		}
		K = BW - 8;
		const __mmask16 InRow = (__mmask16)(RW == 2 * BW ? 0xffffu : 0x7fffu);
		_mm512_mask_storeu_epi32(Out + 2 * K, InRow, UpsampleSixteen(Tables, ToFrame, UpsampleColumn(RowNear, RowFar, K - 1), UpsampleEightColumns(RowNear, RowFar, K), UpsampleColumn(RowNear, RowFar, BW - 1)));
		return BW;
	}

	// Two pixels of a row in linear light (lanes B, G, R, A as in the frame), alpha widened.
	SLATE_WIDE_KERNEL FORCEINLINE __m256i DecodePairWide(const int* Table, const FColor* Pair)
	{
		const __m256i Bytes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Pair)));
		// The alpha lanes keep the widened alpha: no lookup for them.
		const __m256i Alpha = _mm256_add_epi32(_mm256_slli_epi32(Bytes, 8), Bytes);
		return _mm256_mask_i32gather_epi32(Alpha, Table, Bytes, _mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0), 4);
	}

	// Eight pixels' bytes in linear light, a 16-bit lane each in the frame's order, looked up 32 at
	// once from the decode table in eight vectors (alpha widened, not looked up).
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE __m512i DecodeEightShuffled(const __m512i Linear[8], const FColor* Pixels)
	{
		const __m512i Index = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Pixels)));
		const __mmask32 Bit6 = _mm512_test_epi16_mask(Index, _mm512_set1_epi16(64));
		const __m512i Low = _mm512_mask_blend_epi16(Bit6, _mm512_permutex2var_epi16(Linear[0], Index, Linear[1]), _mm512_permutex2var_epi16(Linear[2], Index, Linear[3]));
		const __m512i High = _mm512_mask_blend_epi16(Bit6, _mm512_permutex2var_epi16(Linear[4], Index, Linear[5]), _mm512_permutex2var_epi16(Linear[6], Index, Linear[7]));
		const __m512i Colours = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(Index, _mm512_set1_epi16(128)), Low, High);
		return _mm512_mask_mov_epi16(Colours, (__mmask32)0x88888888u, _mm512_or_si512(_mm512_slli_epi16(Index, 8), Index));
	}

	// Of eight decoded pixels, each two side by side summed channel by channel (less 65536, the
	// sum of the two biases that let the signed pair sums take them): four samples' R, G, B, A.
	__attribute__((target("avx2,avx512f,avx512bw"))) FORCEINLINE __m512i SumPairsShuffled(const __m512i& Decoded)
	{
		// Words of two pixels (B, G, R, A each) to R0 R1 G0 G1 B0 B1 A0 A1 in each 128-bit lane.
		const __m512i Pairs = _mm512_shuffle_epi8(Decoded, _mm512_setr_epi64(0x0B0A03020D0C0504ll, 0x0F0E070609080100ll, 0x0B0A03020D0C0504ll, 0x0F0E070609080100ll, 0x0B0A03020D0C0504ll, 0x0F0E070609080100ll, 0x0B0A03020D0C0504ll, 0x0F0E070609080100ll));
		return _mm512_madd_epi16(_mm512_xor_si512(Pairs, _mm512_set1_epi16((short)0x8000)), _mm512_set1_epi16(1));
	}

	// HalfRow for eight samples at a time, while all sixteen pixels of both rows lie inside them.
	// Returns the first sample it left to the caller.
	__attribute__((target("avx2,avx512f,avx512bw"))) int32 HalfRowShuffled(const FTables& T, const FColor* Row0, const FColor* Row1, int32 RW, uint16* Out)
	{
		__m512i Linear[8];
		for (int32 V = 0; V < 8; ++V)
		{
			Linear[V] = _mm512_loadu_si512(T.ToLinear + V * 32);
		}
		// Four biased pixels' worth back, and the rounding of the mean.
		const __m512i Unbias = _mm512_set1_epi32(4 * 32768 + 2);
		const __m512i Order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
		int32 X = 0;
		for (; 2 * X + 16 <= RW; X += 8)
		{
			const __m512i First = _mm512_add_epi32(SumPairsShuffled(DecodeEightShuffled(Linear, Row0 + 2 * X)), SumPairsShuffled(DecodeEightShuffled(Linear, Row1 + 2 * X)));
			const __m512i Second = _mm512_add_epi32(SumPairsShuffled(DecodeEightShuffled(Linear, Row0 + 2 * X + 8)), SumPairsShuffled(DecodeEightShuffled(Linear, Row1 + 2 * X + 8)));
			const __m512i MeansFirst = _mm512_srli_epi32(_mm512_add_epi32(First, Unbias), 2);
			const __m512i MeansSecond = _mm512_srli_epi32(_mm512_add_epi32(Second, Unbias), 2);
			// Packing takes the two a 128-bit lane at a time: samples 0 4 1 5 2 6 3 7, put in order.
			_mm512_storeu_si512(Out + (int64)X * 4, _mm512_permutexvar_epi64(Order, _mm512_packus_epi32(MeansFirst, MeansSecond)));
		}
		return X;
	}

	// Sixteen pixels' bytes in linear light looked up 64 at once from the decode table's low and high
	// bytes: the low bytes in OutLows, the high ones in OutHighs, each where its pixel's byte lies
	// (alpha widened, not looked up: its byte in both).
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) FORCEINLINE void DecodeSixteenByteHalves(const __m512i Low[4], const __m512i High[4], const FColor* Pixels, __m512i& OutLows,
																										 __m512i& OutHighs)
	{
		const __m512i Bytes = _mm512_loadu_si512(Pixels);
		const __mmask64 Upper = _mm512_movepi8_mask(Bytes);
		constexpr __mmask64 Alpha = 0x8888888888888888ull;
		OutLows = _mm512_mask_mov_epi8(_mm512_mask_blend_epi8(Upper, _mm512_permutex2var_epi8(Low[0], Bytes, Low[1]), _mm512_permutex2var_epi8(Low[2], Bytes, Low[3])), Alpha, Bytes);
		OutHighs = _mm512_mask_mov_epi8(_mm512_mask_blend_epi8(Upper, _mm512_permutex2var_epi8(High[0], Bytes, High[1]), _mm512_permutex2var_epi8(High[2], Bytes, High[3])), Alpha, Bytes);
	}

	// Sixteen pixels' bytes in linear light, each a 16-bit lane in the frame's order. Pixels 0, 1, 4,
	// 5, 8, 9, 12 and 13 come back in OutEven, the others in OutOdd, two to a 128-bit lane.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) FORCEINLINE void DecodeSixteenBytes(const __m512i Low[4], const __m512i High[4], const FColor* Pixels, __m512i& OutEven,
																									__m512i& OutOdd)
	{
		__m512i Lows;
		__m512i Highs;
		DecodeSixteenByteHalves(Low, High, Pixels, Lows, Highs);
		OutEven = _mm512_unpacklo_epi8(Lows, Highs);
		OutOdd = _mm512_unpackhi_epi8(Lows, Highs);
	}

	// The decode table's low and high bytes in registers, for DecodeSixteenBytes.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) FORCEINLINE void LoadDecodeBytes(__m512i Low[4], __m512i High[4])
	{
		const FLinearBytes& Tables = GetLinearBytes();
		for (int32 V = 0; V < 4; ++V)
		{
			Low[V] = _mm512_load_si512(Tables.Low + V * 64);
			High[V] = _mm512_load_si512(Tables.High + V * 64);
		}
	}

	// Of sixteen pixels' decoded low (or high) bytes, each two side by side summed channel by
	// channel, at most 510 each: eight samples' R, G, B, A in 16-bit lanes, in order.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) FORCEINLINE __m512i SumBytePairs(const __m512i& Bytes)
	{
		// Bytes of two pixels (B, G, R, A each) to R0 R1 G0 G1 B0 B1 A0 A1, two samples a 128-bit lane.
		const __m512i Pairs = _mm512_shuffle_epi8(Bytes, _mm512_set4_epi32(0x0F0B0C08, 0x0D090E0A, 0x07030400, 0x05010602));
		return _mm512_maddubs_epi16(Pairs, _mm512_set1_epi8(1));
	}

	// HalfRowShuffled with the decode looked up through byte shuffles, sixteen pixels of a row at
	// once. The four decoded words of a sample are summed as their high bytes' sum and their low
	// bytes' sum, at most 1020 each, so no lane is widened: (256 High + Low + 2) >> 2 is 64 High +
	// ((Low + 2) >> 2), as 256 High is a multiple of 4, and at most 65535. Returns the first sample
	// it left to the caller.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) int32 HalfRowBytes(const FColor* Row0, const FColor* Row1, int32 RW, uint16* Out)
	{
		__m512i Low[4];
		__m512i High[4];
		LoadDecodeBytes(Low, High);
		const __m512i Two = _mm512_set1_epi16(2);
		int32 X = 0;
		for (; 2 * X + 16 <= RW; X += 8)
		{
			__m512i Lows0, Highs0, Lows1, Highs1;
			// The frame's rows are read once and far from the cache by now: ask for them ahead.
			_mm_prefetch(reinterpret_cast<const char*>(Row0 + 2 * X) + 1024, _MM_HINT_T0);
			_mm_prefetch(reinterpret_cast<const char*>(Row1 + 2 * X) + 1024, _MM_HINT_T0);
			DecodeSixteenByteHalves(Low, High, Row0 + 2 * X, Lows0, Highs0);
			DecodeSixteenByteHalves(Low, High, Row1 + 2 * X, Lows1, Highs1);
			const __m512i LowSums = _mm512_add_epi16(SumBytePairs(Lows0), SumBytePairs(Lows1));
			const __m512i HighSums = _mm512_add_epi16(SumBytePairs(Highs0), SumBytePairs(Highs1));
			_mm512_storeu_si512(Out + (int64)X * 4, _mm512_add_epi16(_mm512_slli_epi16(HighSums, 6), _mm512_srli_epi16(_mm512_add_epi16(LowSums, Two), 2)));
		}
		return X;
	}

	// Channel Shift of the eight pixels of two rows in linear light, summed down.
	SLATE_WIDE_KERNEL FORCEINLINE __m256i DecodeChannelEight(const int* Table, const __m256i& P0, const __m256i& P1, int32 Shift)
	{
		const __m256i Byte = _mm256_set1_epi32(0xFF);
		const __m256i I0 = _mm256_and_si256(_mm256_srli_epi32(P0, Shift), Byte);
		const __m256i I1 = _mm256_and_si256(_mm256_srli_epi32(P1, Shift), Byte);
		return _mm256_add_epi32(_mm256_i32gather_epi32(Table, I0, 4), _mm256_i32gather_epi32(Table, I1, 4));
	}

	// HalfRow for samples X to X + 3 at a time, while all eight pixels of both rows lie inside
	// the row, from sample First: each channel of eight pixels in one lookup, every lane of it
	// used, the pairs beside each other summed across the channels' vectors. Returns the first
	// sample it left to the caller.
	SLATE_WIDE_KERNEL int32 HalfRowFour(const FTables& T, const FColor* Row0, const FColor* Row1, int32 RW, int32 First, uint16* Out)
	{
		const int* Table = reinterpret_cast<const int*>(T.ToLinear32);
		const __m256i Two = _mm256_set1_epi32(2);
		int32 X = First;
		for (; 2 * X + 7 < RW; X += 4)
		{
			const __m256i P0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Row0 + 2 * X));
			const __m256i P1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Row1 + 2 * X));
			const __m256i B = DecodeChannelEight(Table, P0, P1, 0);
			const __m256i G = DecodeChannelEight(Table, P0, P1, 8);
			const __m256i R = DecodeChannelEight(Table, P0, P1, 16);
			const __m256i Alphas = _mm256_add_epi32(_mm256_srli_epi32(P0, 24), _mm256_srli_epi32(P1, 24));
			const __m256i A = _mm256_add_epi32(_mm256_slli_epi32(Alphas, 8), Alphas);
			// Sums of samples X and X + 1 in the low 128 bits, X + 2 and X + 3 in the high:
			// R R G G and B B A A, then each sample's R G B A.
			const __m256i RG = _mm256_hadd_epi32(R, G);
			const __m256i BA = _mm256_hadd_epi32(B, A);
			const __m256i RB = _mm256_unpacklo_epi32(RG, BA);
			const __m256i GA = _mm256_unpackhi_epi32(RG, BA);
			const __m256i Even = _mm256_srli_epi32(_mm256_add_epi32(_mm256_unpacklo_epi32(RB, GA), Two), 2);
			const __m256i Odd = _mm256_srli_epi32(_mm256_add_epi32(_mm256_unpackhi_epi32(RB, GA), Two), 2);
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + (int64)X * 4), _mm256_packus_epi32(Even, Odd));
		}
		return X;
	}

	// HalfRow for samples X and X + 1 at a time, while all four pixels of both lie inside the
	// row, from sample First. Returns the first sample it left to the caller.
	SLATE_WIDE_KERNEL int32 HalfRowWide(const FTables& T, const FColor* Row0, const FColor* Row1, int32 RW, int32 First, uint16* Out)
	{
		const int* Table = reinterpret_cast<const int*>(T.ToLinear32);
		int32 X = First;
		for (; 2 * X + 3 < RW; X += 2)
		{
			// Low halves pixel 2X of both rows, high halves 2X + 1; then 2X + 2 and 2X + 3.
			const __m256i First = _mm256_add_epi32(DecodePairWide(Table, Row0 + 2 * X), DecodePairWide(Table, Row1 + 2 * X));
			const __m256i Second = _mm256_add_epi32(DecodePairWide(Table, Row0 + 2 * X + 2), DecodePairWide(Table, Row1 + 2 * X + 2));
			const __m256i Sums = _mm256_add_epi32(_mm256_permute2x128_si256(First, Second, 0x20), _mm256_permute2x128_si256(First, Second, 0x31));
			const __m256i Means = _mm256_srli_epi32(_mm256_add_epi32(Sums, _mm256_set1_epi32(2)), 2);
			// Samples are R, G, B, A.
			const __m256i Ordered = _mm256_shuffle_epi32(Means, _MM_SHUFFLE(3, 0, 1, 2));
			const __m256i Words = _mm256_permute4x64_epi64(_mm256_packus_epi32(Ordered, Ordered), _MM_SHUFFLE(3, 1, 2, 0));
			_mm_storeu_si128(reinterpret_cast<__m128i*>(Out + (int64)X * 4), _mm256_castsi256_si128(Words));
		}
		return X;
	}
#endif

	// A row of half-size samples in linear light, each the mean of a 2 x 2 block of the two rows
	// (the last column repeated at odd widths).
	void HalfRow(const FTables& T, const FColor* Row0, const FColor* Row1, int32 RW, int32 BW, uint16* O)
	{
		int32 X = 0;
#if SLATE_WIDE_KERNELS
		if (BlurWideKernels() && HasWideKernels())
		{
			X = BlurWidestKernels() && HasByteShuffles() ? HalfRowBytes(Row0, Row1, RW, O) : 0;
			X = BlurWidestKernels() && HasWordShuffles() ? X + HalfRowShuffled(T, Row0 + 2 * X, Row1 + 2 * X, RW - 2 * X, O + (int64)X * 4) : X;
			X = HalfRowFour(T, Row0, Row1, RW, X, O);
			X = HalfRowWide(T, Row0, Row1, RW, X, O);
		}
#endif
		for (; X < BW; ++X)
		{
			const int32 XA = 2 * X;
			const int32 XB = FMath::Min(2 * X + 1, RW - 1);
			const FColor P[4] = {Row0[XA], Row0[XB], Row1[XA], Row1[XB]};
			uint32 R = 0, G = 0, Bl = 0, Al = 0;
			for (const FColor& C : P)
			{
				R += T.ToLinear[C.R];
				G += T.ToLinear[C.G];
				Bl += T.ToLinear[C.B];
				Al += C.A * 257u;
			}
			O[X * 4 + 0] = (uint16)((R + 2) >> 2);
			O[X * 4 + 1] = (uint16)((G + 2) >> 2);
			O[X * 4 + 2] = (uint16)((Bl + 2) >> 2);
			O[X * 4 + 3] = (uint16)((Al + 2) >> 2);
		}
	}

	// One full-size row from the two half-size rows nearest it (3/4 and 1/4), each pixel a quarter
	// of a sample from its nearest one on each axis, encoded to the frame's format. Column K of
	// the half-size rows makes pixels 2K (with K - 1) and 2K + 1 (with K + 1).
	void UpsampleRow(const FTables& T, const uint16* RowNear, const uint16* RowFar, int32 BW, int32 RW, FColor* Out)
	{
		auto Column = [RowNear, RowFar, BW](int32 K)
		{
			const int32 C = FMath::Clamp(K, 0, BW - 1) * 4;
			return LoadTexel(RowNear + C) * 3u + LoadTexel(RowFar + C);
		};
		auto Encode = [&T](const FChannels& Sum)
		{
			const FChannels C = (Sum + 8u) >> 4;
			const uint32 A = C[3] * 255u + 32767u;
			return (uint32)T.ToSrgb[C[2] >> 4] | ((uint32)T.ToSrgb[C[1] >> 4] << 8) | ((uint32)T.ToSrgb[C[0] >> 4] << 16) | (((A + (A >> 16) + 1u) >> 16) << 24);
		};
		auto Pixels = [&](int32 From, int32 To)
		{
			FChannels Previous = Column(From - 1);
			FChannels Current = Column(From);
			for (int32 K = From; K < To; ++K)
			{
				const FChannels Next = Column(K + 1);
				const FChannels Centre = Current * 3u;
				const int32 X = 2 * K;
				const uint32 Left = Encode(Centre + Previous);
				__builtin_memcpy(reinterpret_cast<uint8*>(Out + X), &Left, sizeof(Left));
				if (X + 1 < RW)
				{
					const uint32 Right = Encode(Centre + Next);
					__builtin_memcpy(reinterpret_cast<uint8*>(Out + X + 1), &Right, sizeof(Right));
				}
				Previous = Current;
				Current = Next;
			}
		};
		int32 K = 0;
#if SLATE_WIDE_KERNELS
		if (BW > 1 && BlurWideKernels() && HasWideKernels())
		{
			Pixels(0, 1);
			K = BlurWidestKernels() && HasByteShuffles() && GetSrgbBytes().bValid ? UpsampleRowBytes(RowNear, RowFar, BW, RW, 1, Out) : 1;
			// The byte kernel mostly leaves nothing: the search's tables are not worth loading then.
			K = K < BW && BlurWidestKernels() && HasWordShuffles() && GetSrgbSteps().bValid ? UpsampleRowSearched(RowNear, RowFar, BW, RW, K, Out) : K;
			K = UpsampleRowEight(T, RowNear, RowFar, BW, RW, K, Out);
			K = UpsampleRowWide(T, RowNear, RowFar, BW, RW, K, Out);
		}
#endif
		Pixels(K, BW);
	}

	typedef uint16 FPairLanes __attribute__((vector_size(16)));
	typedef uint8 FPairBytes __attribute__((vector_size(8)));
	typedef uint16 FQuadLanes __attribute__((vector_size(32)));
	typedef uint8 FQuadBytes __attribute__((vector_size(16)));

	// Columns K and K + 1 of two rows of encoded samples, each three parts of the near row and one
	// of the far.
	FORCEINLINE FPairLanes EncodedColumns(const FColor* RowNear, const FColor* RowFar, int32 K)
	{
		FPairBytes Near;
		FPairBytes Far;
		__builtin_memcpy(&Near, RowNear + K, sizeof(Near));
		__builtin_memcpy(&Far, RowFar + K, sizeof(Far));
		return __builtin_convertvector(Near, FPairLanes) * (uint16)3 + __builtin_convertvector(Far, FPairLanes);
	}

	// UpsampleRow's weights over encoded samples (bytes in the frame's order): sums of at most
	// sixteen bytes, four pixels at a time, no lookups.
	SLATE_WIDE_PATH void UpsampleEncodedRow(const FColor* RowNear, const FColor* RowFar, int32 BW, int32 RW, FColor* Out)
	{
		auto Pixel = [RowNear, RowFar, BW](int32 K, int32 Side)
		{
			uint32 Word = 0;
			for (int32 C = 0; C < 4; ++C)
			{
				auto Column = [&](int32 I)
				{
					const int32 At = FMath::Clamp(I, 0, BW - 1);
					return 3u * reinterpret_cast<const uint8*>(RowNear + At)[C] + reinterpret_cast<const uint8*>(RowFar + At)[C];
				};
				Word |= ((3u * Column(K) + Column(K + Side) + 8u) >> 4) << (8 * C);
			}
			return Word;
		};
		auto Store = [Out, RW](int32 X, uint32 Word)
		{
			if (X < RW)
			{
				__builtin_memcpy(reinterpret_cast<uint8*>(Out + X), &Word, sizeof(Word));
			}
		};
		int32 K = 0;
		if (BW > 3)
		{
			Store(0, Pixel(0, -1));
			Store(1, Pixel(0, 1));
			// Pixels 2K to 2K + 3 from columns K - 1 to K + 2, all inside the row.
			for (K = 1; K + 2 < BW; K += 2)
			{
				const FPairLanes Centre = EncodedColumns(RowNear, RowFar, K) * (uint16)3;
				const FPairLanes Left = Centre + EncodedColumns(RowNear, RowFar, K - 1);
				const FPairLanes Right = Centre + EncodedColumns(RowNear, RowFar, K + 1);
				const FQuadLanes Sums = __builtin_shufflevector(Left, Right, 0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15);
				const FQuadBytes Bytes = __builtin_convertvector((Sums + (uint16)8) >> 4, FQuadBytes);
				__builtin_memcpy(reinterpret_cast<uint8*>(Out + 2 * K), &Bytes, sizeof(Bytes));
			}
		}
		for (; K < BW; ++K)
		{
			Store(2 * K, Pixel(K, -1));
			Store(2 * K + 1, Pixel(K, 1));
		}
	}

#if SLATE_WIDE_KERNELS
	// QuarterRow for four samples at a time, while all sixteen pixels of each of the four rows lie
	// inside them, decoded through byte shuffles. Returns the first sample it left to the caller.
	__attribute__((target("avx2,avx512f,avx512bw,avx512vbmi"))) int32 QuarterRowBytes(const FColor* const Rows[4], int32 RW, uint16* Out)
	{
		__m512i Low[4];
		__m512i High[4];
		LoadDecodeBytes(Low, High);
		// Eight pairs' biases back, and the rounding of the mean.
		const __m512i Unbias = _mm512_set1_epi32(8 * 65536 + 8);
		int32 K = 0;
		for (; 4 * K + 16 <= RW; K += 4)
		{
			// Block J of the four lies in the J-th 128-bit lane: two of its pixels in the even
			// vector, two in the odd.
			__m512i Sum = Unbias;
			for (int32 DY = 0; DY < 4; ++DY)
			{
				__m512i Even, Odd;
				DecodeSixteenBytes(Low, High, Rows[DY] + 4 * K, Even, Odd);
				Sum = _mm512_add_epi32(Sum, _mm512_add_epi32(SumPairsShuffled(Even), SumPairsShuffled(Odd)));
			}
			_mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + (int64)K * 4), _mm512_cvtepi32_epi16(_mm512_srli_epi32(Sum, 4)));
		}
		return K;
	}
#endif

	// One sample per 4 x 4 block of the four rows, the last column repeated where the row ends.
	SLATE_WIDE_PATH void QuarterRow(const FTables& T, const FColor* const Rows[4], int32 RW, int32 BW, uint16* Out)
	{
		int32 First = 0;
#if SLATE_WIDE_KERNELS
		if (BlurWidestKernels() && HasByteShuffles())
		{
			First = QuarterRowBytes(Rows, RW, Out);
		}
#endif
		for (int32 K = First; K < BW; ++K)
		{
			FChannels Sum = {0u, 0u, 0u, 0u};
			for (int32 DX = 0; DX < 4; ++DX)
			{
				const int32 X = FMath::Min(K * 4 + DX, RW - 1);
				for (int32 DY = 0; DY < 4; ++DY)
				{
					const FColor P = Rows[DY][X];
					const FChannels C = {T.ToLinear32[P.R], T.ToLinear32[P.G], T.ToLinear32[P.B], (uint32)P.A * 257u};
					Sum += C;
				}
			}
			const FTexel16 Packed = __builtin_convertvector((Sum + 8u) >> 4, FTexel16);
			__builtin_memcpy(Out + K * 4, &Packed, sizeof(Packed));
		}
	}

#if SLATE_WIDE_KERNELS
	// The four pixels between each two samples of a lerped row, whole groups only, all four at once:
	// the same sums as QuarterUpsampleRow. Returns the first sample it left to the caller.
	SLATE_WIDE_KERNEL int32 QuarterUpsampleWide(const uint16* Lerped, int32 RW, int32 BW, uint8* Out)
	{
		const __m256i LeftWeights = _mm256_setr_epi16(7, 7, 7, 7, 5, 5, 5, 5, 3, 3, 3, 3, 1, 1, 1, 1);
		const __m256i RightWeights = _mm256_setr_epi16(1, 1, 1, 1, 3, 3, 3, 3, 5, 5, 5, 5, 7, 7, 7, 7);
		const __m256i Round = _mm256_set1_epi16(32);
		int32 K = 0;
		for (; 4 * K + 5 < RW && K + 1 < BW; ++K)
		{
			int64 L, R;
			__builtin_memcpy(&L, Lerped + K * 4, sizeof(L));
			__builtin_memcpy(&R, Lerped + (K + 1) * 4, sizeof(R));
			const __m256i Sum = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_set1_epi64x(L), LeftWeights), _mm256_mullo_epi16(_mm256_set1_epi64x(R), RightWeights));
			const __m256i Bytes16 = _mm256_srli_epi16(_mm256_add_epi16(Sum, Round), 6);
			const __m128i Packed = _mm_packus_epi16(_mm256_castsi256_si128(Bytes16), _mm256_extracti128_si256(Bytes16, 1));
			_mm_storeu_si128(reinterpret_cast<__m128i*>(Out + (int64)(4 * K + 2) * 4), Packed);
		}
		return K;
	}
#endif

	// A full-size row from two rows of encoded samples (bytes in the frame's order, each in a
	// 16-bit lane), WY the second's weight in eighths. Pixel X lies at sample (X + 0.5) / 4 - 0.5:
	// pixels 4K + 2 to 4K + 5 between samples K and K + 1, a quarter apart, and the first two on
	// sample 0.
	SLATE_WIDE_PATH void QuarterUpsampleRow(const uint16* RowTop, const uint16* RowBottom, uint32 WY, int32 RW, uint16* Lerped, int32 BW, FColor* Out)
	{
		// In eighths of a byte: at most 2040.
		for (int32 I = 0; I < BW * 4; ++I)
		{
			Lerped[I] = (uint16)((uint32)RowTop[I] * (8u - WY) + (uint32)RowBottom[I] * WY);
		}
		uint8* Bytes = reinterpret_cast<uint8*>(Out);
		// Sixty-fourths of a byte.
		auto Store = [Bytes](int32 X, const FChannels& Value)
		{
			const FChannels C = (Value + 32u) >> 6;
			const uint32 Word = C[0] | (C[1] << 8) | (C[2] << 16) | (C[3] << 24);
			__builtin_memcpy(Bytes + (int64)X * 4, &Word, sizeof(Word));
		};
		const FChannels First = LoadTexel(Lerped) * 8u;
		for (int32 X = 0; X < FMath::Min(2, RW); ++X)
		{
			Store(X, First);
		}
		int32 K = 0;
#if SLATE_WIDE_KERNELS
		if (BlurWideKernels() && HasWideKernels())
		{
			K = QuarterUpsampleWide(Lerped, RW, BW, Bytes);
		}
#endif
		for (; 4 * K + 2 < RW; ++K)
		{
			const FChannels L = LoadTexel(Lerped + FMath::Min(K, BW - 1) * 4);
			const FChannels R = LoadTexel(Lerped + FMath::Min(K + 1, BW - 1) * 4);
			const int32 X = 4 * K + 2;
			Store(X, L * 7u + R);
			if (X + 3 < RW)
			{
				Store(X + 1, L * 5u + R * 3u);
				Store(X + 2, L * 3u + R * 5u);
				Store(X + 3, L + R * 7u);
			}
			else
			{
				for (int32 J = 1; X + J < RW; ++J)
				{
					const uint32 W = 2u * (uint32)J + 1u;
					Store(X + J, L * (8u - W) + R * W);
				}
			}
		}
	}

	// Pixel P of an axis lies at sample (P + 0.5) / 4 - 0.5: its two samples and the second's weight
	// in eighths.
	FORCEINLINE void QuarterPosition(int32 P, int32 Size, int32& OutNear, int32& OutFar, uint32& OutWeight)
	{
		const int32 Eighths = 2 * P + 1 - 4;
		const int32 Floor = Eighths >= 0 ? Eighths / 8 : -((-Eighths + 7) / 8);
		OutNear = FMath::Clamp(Floor, 0, Size - 1);
		OutFar = FMath::Clamp(Floor + 1, 0, Size - 1);
		OutWeight = (uint32)(Eighths - Floor * 8);
	}
}

bool FSlateRasterizer::IsOneColour(int32 X0, int32 Y0, int32 RW, int32 RH, FColor& OutColor) const
{
	const FColor* Source = Pixels + (int64)Y0 * FrameWidth + X0;
	uint32 Word;
	__builtin_memcpy(&Word, static_cast<const void*>(Source), sizeof(Word));
	__builtin_memcpy(static_cast<void*>(&OutColor), &Word, sizeof(Word));
	// The first and last rows alone settle most backdrops, before any thread is woken.
	if (!AllPixelsAre(Source, Word, RW) || !AllPixelsAre(Source + (int64)(RH - 1) * FrameWidth, Word, RW))
	{
		return false;
	}
	bool bSame[MaxRowBands];
	const int32 Bands = NumRowBands(RH, RW);
	ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32 Band)
				{
		bool bBandSame = true;
		for (int32 Y = First; Y < End && bBandSame; ++Y)
		{
			bBandSame = AllPixelsAre(Source + (int64)Y * FrameWidth, Word, RW);
		}
		bSame[Band] = bBandSame; });
	for (int32 Band = 0; Band < Bands; ++Band)
	{
		if (!bSame[Band])
		{
			return false;
		}
	}
	return true;
}

void FSlateRasterizer::BlendTowards(const FColor* Sharp, const FColor* Blurred, FColor* Out, int32 Count, uint32 Weight)
{
	const uint8* S = reinterpret_cast<const uint8*>(Sharp);
	const uint8* B = reinterpret_cast<const uint8*>(Blurred);
	uint8* O = reinterpret_cast<uint8*>(Out);
	const uint16 Keep = (uint16)(256u - Weight);
	const uint16 Take = (uint16)Weight;
	for (int32 I = 0; I < Count * 4; ++I)
	{
		O[I] = (uint8)(((uint16)(S[I] * Keep) + (uint16)(B[I] * Take) + 128u) >> 8);
	}
}

void FSlateRasterizer::KeptBlurRow(const FBlurEntry& Entry, int32 Y, FColor* Out) const
{
	if (Entry.Samples.Num() == 0)
	{
		std::memcpy(Out, Entry.Pixels.GetData() + (int64)Y * Entry.Width, (size_t)Entry.Width * sizeof(FColor));
		return;
	}
	// As MakeBlur makes a half-resolution blur full size.
	const int32 BW = (Entry.Width + 1) / 2;
	const int32 BH = (Entry.Height + 1) / 2;
	const int32 Near = Y / 2;
	const int32 Far = FMath::Clamp((Y % 2 == 0) ? Near - 1 : Near + 1, 0, BH - 1);
	const uint16* A = Entry.Samples.GetData();
	UpsampleRow(Tables, A + (int64)Near * BW * 4, A + (int64)Far * BW * 4, BW, Entry.Width, Out);
}

void FSlateRasterizer::EncodeFadeSamples(FBlurEntry& Entry) const
{
	const int32 Count = ((Entry.Width + 1) / 2) * ((Entry.Height + 1) / 2);
	Entry.FadeSamples.SetNumUninitialized(Count);
	const uint16* In = Entry.Samples.GetData();
	FColor* Out = Entry.FadeSamples.GetData();
	ForRowBands(0, Count, 1, [&](int32 First, int32 End, int32)
				{
		for (int32 I = First; I < End; ++I)
		{
			const uint16* Linear = In + (int64)I * 4;
			const uint32 A = Linear[3] * 255u + 32767u;
			Out[I] = FColor(Tables.ToSrgb[Linear[0] >> 4], Tables.ToSrgb[Linear[1] >> 4], Tables.ToSrgb[Linear[2] >> 4], (uint8)((A + (A >> 16) + 1u) >> 16));
		} });
}

void FSlateRasterizer::FadeBlurRow(const FBlurEntry& Entry, int32 Y, FColor* Out)
{
	const int32 BW = (Entry.Width + 1) / 2;
	const int32 BH = (Entry.Height + 1) / 2;
	const int32 Near = Y / 2;
	const int32 Far = FMath::Clamp((Y % 2 == 0) ? Near - 1 : Near + 1, 0, BH - 1);
	const FColor* S = Entry.FadeSamples.GetData();
	UpsampleEncodedRow(S + (int64)Near * BW, S + (int64)Far * BW, BW, Entry.Width, Out);
}

void FSlateRasterizer::MakeBlur(int32 X0, int32 Y0, int32 RW, int32 RH, float Sigma, bool bReduced, FColor* Result, int64 Stride, uint32 Opacity,
								TArray<uint16>* OutSamples)
{
	// A blur of one colour is that colour: a screen over an empty backdrop costs a fill.
	FColor Flat;
	if (IsOneColour(X0, Y0, RW, RH, Flat))
	{
		++BlursFilledThisDraw;
		if (Opacity < 256)
		{
			// Over one colour, the blend is of that colour with itself.
			return;
		}
		ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32)
					{
			for (int32 Y = First; Y < End; ++Y)
			{
				SlateColorTables::FillPixels(Result + (int64)Y * Stride, RW, Flat);
			} });
		return;
	}
	// One seen for a frame only is made at a quarter of the resolution, unless it is weaker than
	// the 4 x 4 block means and the way back are on their own (about 1.9 px).
	if (bReduced && CanBlendCoarse(RW, RH, Sigma))
	{
		MakeQuarterBlur(X0, Y0, RW, RH, Sigma, Result, Stride, Opacity, OutSamples);
		return;
	}
	// A wide blur loses nothing worth seeing at half resolution, and costs a quarter; one seen for
	// a frame only may be narrower.
	const bool bHalf = (bReduced || Sigma >= 4.f) && RW >= 4 && RH >= 4;
	const int32 BW = bHalf ? (RW + 1) / 2 : RW;
	const int32 BH = bHalf ? (RH + 1) / 2 : RH;
	const int32 Count = BW * BH * 4;
	int32 Radii[3];
	// The 2 x 2 mean and the bilinear way back blur by about 0.9 px^2 of variance themselves.
	// A weak blur seen for a frame only comes out a little stronger than asked.
	BoxesForGauss(bHalf ? std::sqrt(FMath::Max(Sigma * Sigma - 0.9f, 0.05f)) * 0.5f : Sigma, Radii);
	const FBlurScratch Plan = PlanBlurScratch(BW, BH, Radii, bHalf ? (int64)BW * 4 : RW);
	SizeBlurScratch(Count, Plan.Lanes());
	uint16* A = BlurA.GetData();
	uint16* B = BlurB.GetData();
	const FColor* Source = Pixels + (int64)Y0 * FrameWidth + X0;
	if (!bHalf)
	{
		BlurImage(A, B, Plan, BW, BH, Radii, [&](int32 First, int32 End)
				  {
			for (int32 Y = First; Y < End; ++Y)
			{
				const FColor* Row = Source + (int64)Y * FrameWidth;
				uint16* O = A + (int64)Y * RW * 4;
				for (int32 X = 0; X < RW; ++X)
				{
					O[X * 4 + 0] = Tables.ToLinear[Row[X].R];
					O[X * 4 + 1] = Tables.ToLinear[Row[X].G];
					O[X * 4 + 2] = Tables.ToLinear[Row[X].B];
					O[X * 4 + 3] = (uint16)(Row[X].A * 257u);
				}
			} });
	}
	else
	{
		// Each sample the mean of a 2 x 2 block (the last row or column repeated at odd sizes).
		BlurImage(A, B, Plan, BW, BH, Radii, [&](int32 First, int32 End)
				  {
			for (int32 Y = First; Y < End; ++Y)
			{
				const FColor* Row0 = Source + (int64)(2 * Y) * FrameWidth;
				const FColor* Row1 = Source + (int64)FMath::Min(2 * Y + 1, RH - 1) * FrameWidth;
				HalfRow(Tables, Row0, Row1, RW, BW, A + (int64)Y * BW * 4);
			} });
	}
	if (bHalf && OutSamples)
	{
		// The samples are kept as they are; the scratch gets what the caller held.
		std::swap(*OutSamples, BlurA);
		return;
	}

	auto Encode = [this](uint32 R, uint32 G, uint32 Bl, uint32 Al)
	{
		const uint32 X = Al * 255u + 32767u;
		return FColor(Tables.ToSrgb[R >> 4], Tables.ToSrgb[G >> 4], Tables.ToSrgb[Bl >> 4], (uint8)((X + (X >> 16) + 1u) >> 16));
	};
	if (!bHalf)
	{
		ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32)
					{
						for (int32 Y = First; Y < End; ++Y)
						{
							FColor* Row = Result + (int64)Y * Stride;
							const uint16* In = A + (int64)Y * RW * 4;
							for (int32 X = 0; X < RW; ++X)
							{
								Row[X] = Encode(In[X * 4 + 0], In[X * 4 + 1], In[X * 4 + 2], In[X * 4 + 3]);
							}
						} });
		return;
	}
	// Back to full size bilinearly: each pixel sits a quarter of a sample from its nearest one, so
	// the weights are 3/4 and 1/4 on each axis.
	ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32)
				{
					for (int32 Y = First; Y < End; ++Y)
					{
						const int32 Near = Y / 2;
						const int32 Far = FMath::Clamp((Y % 2 == 0) ? Near - 1 : Near + 1, 0, BH - 1);
						const uint16* RowNear = A + (int64)Near * BW * 4;
						const uint16* RowFar = A + (int64)Far * BW * 4;
						UpsampleRow(Tables, RowNear, RowFar, BW, RW, Result + (int64)Y * Stride);
					} });
}

void FSlateRasterizer::MakeQuarterBlur(int32 X0, int32 Y0, int32 RW, int32 RH, float Sigma, FColor* Result, int64 Stride, uint32 Opacity, TArray<uint16>* OutEncoded)
{
	constexpr int32 Factor = 4;
	const int32 BW = (RW + Factor - 1) / Factor;
	const int32 BH = (RH + Factor - 1) / Factor;
	const int32 Count = BW * BH * 4;
	int32 Radii[3];
	// The block mean and the bilinear way back blur by about 3.75 px^2 of variance themselves.
	BoxesForGauss(std::sqrt(Sigma * Sigma - 3.75f) / (float)Factor, Radii);
	const FBlurScratch Plan = PlanBlurScratch(BW, BH, Radii, (int64)RW * Factor);
	SizeBlurScratch(Count, Plan.Lanes());
	uint16* A = BlurA.GetData();
	uint16* B = BlurB.GetData();
	const FColor* Source = Pixels + (int64)Y0 * FrameWidth + X0;
	// Each sample the mean of a 4 x 4 block, the last row or column repeated at the edges.
	BlurImage(A, B, Plan, BW, BH, Radii, [&](int32 First, int32 End)
			  {
		for (int32 Y = First; Y < End; ++Y)
		{
			const FColor* Rows[Factor];
			for (int32 DY = 0; DY < Factor; ++DY)
			{
				Rows[DY] = Source + (int64)FMath::Min(Y * Factor + DY, RH - 1) * FrameWidth;
			}
			QuarterRow(Tables, Rows, RW, BW, A + (int64)Y * BW * 4);
		} });

	// The samples are encoded once, and the frame-sized result made between encoded colours: a
	// blur seen for one frame is smooth enough for that to be off by a step or two at most, and no
	// pixel of it needs a lookup of its own. Each sample is encoded in its own place.
	uint16* Encoded = A;
	for (int32 I = 0; I < BW * BH; ++I)
	{
		uint16* Sample = A + (int64)I * 4;
		const uint32 R = Sample[0];
		const uint32 G = Sample[1];
		const uint32 Bl = Sample[2];
		const uint32 Alpha = Sample[3] * 255u + 32767u;
		Sample[0] = Tables.ToSrgb[Bl >> 4];
		Sample[1] = Tables.ToSrgb[G >> 4];
		Sample[2] = Tables.ToSrgb[R >> 4];
		Sample[3] = (uint16)((Alpha + (Alpha >> 16) + 1u) >> 16);
	}
	BlendQuarterBlur(Encoded, RW, RH, Result, Stride, Opacity);
	if (OutEncoded)
	{
		OutEncoded->SetNumUninitialized(BW * BH * 4);
		std::memcpy(OutEncoded->GetData(), Encoded, (size_t)BW * BH * 4 * sizeof(uint16));
	}
}

void FSlateRasterizer::BlendQuarterBlur(const uint16* Encoded, int32 RW, int32 RH, FColor* Result, int64 Stride, uint32 Opacity)
{
	constexpr int32 Factor = 4;
	const int32 BW = (RW + Factor - 1) / Factor;
	const int32 BH = (RH + Factor - 1) / Factor;
	const int32 Bands = NumRowBands(RH, RW);
	for (int32 Band = 0; Band < Bands; ++Band)
	{
		BandSpans[Band].SetNumUninitialized(FMath::Max(BW * 4, BandSpans[Band].Num()), false);
		if (Opacity < 256)
		{
			BandRows[Band].SetNumUninitialized(FMath::Max(RW, BandRows[Band].Num()), false);
		}
	}
	// Every pixel under it was read before, so a blend may write over them.
	ForRowBands(0, RH, RW, [&](int32 First, int32 End, int32 Band)
				{
					for (int32 Y = First; Y < End; ++Y)
					{
						int32 Top, Bottom;
						uint32 Weight;
						QuarterPosition(Y, BH, Top, Bottom, Weight);
						FColor* Out = Result + (int64)Y * Stride;
						FColor* Row = Opacity < 256 ? BandRows[Band].GetData() : Out;
						QuarterUpsampleRow(Encoded + (int64)Top * BW * 4, Encoded + (int64)Bottom * BW * 4, Weight, RW, BandSpans[Band].GetData(), BW, Row);
						if (Row != Out)
						{
							BlendTowards(Out, Row, Out, RW, Opacity);
						}
					} });
}

void FSlateSoftwareRenderer::SetWideBlurKernels(bool bWide)
{
	SetBlurKernels(bWide ? EKernels::Widest : EKernels::Plain);
}

void FSlateSoftwareRenderer::SetBlurKernels(EKernels Kernels)
{
	BlurKernels.store(Kernels, std::memory_order_relaxed);
}
