// The encode table's steps for the search that stands in for it, made and checked once.
#include "SlateRasterSrgbSearch.h"

namespace SlateRaster
{
	namespace
	{
		// Settles the byte from its top bit down, the bits already set choosing the next step to
		// test. A bucket that reaches the first step makes Byte 128, so level 6 reads entry 128 >>
		// 7 = 1, the first bucket of byte 192.
		uint32 SearchOne(const FSrgbSteps& Steps, uint32 Bucket)
		{
			uint32 Byte = 0;
			for (int32 J = 7; J >= 0; --J)
			{
				if (Bucket >= Steps.Levels[J][Byte >> (J + 1)])
				{
					Byte += 1u << J;
				}
			}
			return Byte;
		}
	}

	const FSrgbSteps& GetSrgbSteps()
	{
		static const FSrgbSteps Steps = []
		{
			const FTables& T = SlateColorTables::Get();
			FSrgbSteps Made;
			uint32 First[256];
			First[0] = 0;
			uint32 Bucket = 0;
			for (uint32 Byte = 1; Byte < 256u; ++Byte)
			{
				// Bucket carries on from byte to byte, so the table is walked once. A byte the
				// table never reaches gets 4096, which no bucket can meet.
				while (Bucket < 4096u && T.ToSrgb[Bucket] < Byte)
				{
					++Bucket;
				}
				First[Byte] = Bucket;
			}
			for (int32 J = 0; J < 8; ++J)
			{
				for (int32 M = 0; M < (128 >> J); ++M)
				{
					Made.Levels[J][M] = (uint16)First[M * (2 << J) + (1 << J)];
				}
			}
			Made.bValid = true;
			for (uint32 I = 0; I < 4096u && Made.bValid; ++I)
			{
				Made.bValid = SearchOne(Made, I) == T.ToSrgb[I];
			}
			return Made;
		}();
		return Steps;
	}

#if SLATE_WIDE_KERNELS
	bool HasWordShuffles()
	{
		static const bool bHas = []
		{
			__builtin_cpu_init();
			return HasWideKernels() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
		}();
		return bHas;
	}
#endif
}
