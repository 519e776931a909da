// The encode and decode tables as the byte shuffles of SlateRasterSrgbBytes.h read them, made (and
// the encode checked) once.
#include "SlateRasterSrgbBytes.h"

namespace SlateRaster
{
	namespace
	{
		// Scalar twin of the shuffled encode, used to check the tables bucket by bucket. Bucket
		// 300, for example, is group 9, place 12: its byte is Base[9] plus one for each of that
		// group's steps that is 12 or less.
		uint32 EncodeOne(const FSrgbBytes& Tables, uint32 Bucket)
		{
			if (Bucket < 256u)
			{
				return Tables.Direct[Bucket];
			}
			const uint32 Group = Bucket >> 5;
			uint32 Byte = Tables.Base[Group];
			for (int32 J = 0; J < SrgbByteLevels; ++J)
			{
				Byte += (Bucket & 31u) >= Tables.Steps[J][Group] ? 1u : 0u;
			}
			return Byte;
		}
	}

	const FSrgbBytes& GetSrgbBytes()
	{
		static const FSrgbBytes Made = []
		{
			const FTables& T = SlateColorTables::Get();
			FSrgbBytes Tables;
			for (int32 I = 0; I < 256; ++I)
			{
				Tables.Direct[I] = T.ToSrgb[I];
			}
			bool bFits = true;
			for (int32 Group = 0; Group < 128; ++Group)
			{
				const int32 First = Group * 32;
				Tables.Base[Group] = T.ToSrgb[First];
				int32 Level = 0;
				for (int32 J = 0; J < SrgbByteLevels; ++J)
				{
					// Places run only to 31, so a step left at 255 is never passed and adds
					// nothing.
					Tables.Steps[J][Group] = 255;
				}
				// Groups of the first 256 buckets are looked up outright: their steps do not count.
				for (int32 Place = 1; Place < 32 && First >= 256; ++Place)
				{
					const int32 Rise = (int32)T.ToSrgb[First + Place] - (int32)T.ToSrgb[First + Place - 1];
					// A fall, or more than four rises in a group, does not fit the steps. The loop
					// below still stops at the last level, so nothing is written past the array.
					bFits = bFits && Rise >= 0 && Level + Rise <= SrgbByteLevels;
					// A rise of two at one place stores that place twice, so both count.
					for (int32 R = 0; R < Rise && Level < SrgbByteLevels; ++R)
					{
						Tables.Steps[Level++][Group] = (uint8)Place;
					}
				}
			}
			Tables.bValid = bFits;
			for (uint32 I = 0; I < 4096u && Tables.bValid; ++I)
			{
				Tables.bValid = EncodeOne(Tables, I) == T.ToSrgb[I];
			}
			return Tables;
		}();
		return Made;
	}

	const FLinearBytes& GetLinearBytes()
	{
		static const FLinearBytes Made = []
		{
			const FTables& T = SlateColorTables::Get();
			FLinearBytes Bytes;
			for (int32 I = 0; I < 256; ++I)
			{
				Bytes.Low[I] = (uint8)(T.ToLinear[I] & 0xFFu);
				Bytes.High[I] = (uint8)(T.ToLinear[I] >> 8);
			}
			return Bytes;
		}();
		return Made;
	}

#if SLATE_WIDE_KERNELS
	bool HasByteShuffles()
	{
		static const bool bHas = []
		{
			__builtin_cpu_init();
			// Byte lookups across whole 512-bit registers need VBMI as well as BW.
			return HasWideKernels() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
		}();
		return bHas;
	}
#endif
}
