// Hostile PNG bytes must decode or fail cleanly, never crash, leak or allocate past the limits.
#include "PngCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FPngDecodeStats Stats;
	FPngDecodeLimits Limits;
	// Small limits keep each run fast; the size checks are what is under test.
	Limits.MaxDimension = 1024;
	Limits.MaxPixelBytes = 4 * 1024 * 1024;
	Limits.Stats = &Stats;

	FPngInfo Info;
	FPngCodec::ReadInfo(Data, (int64)Size, Info, Limits);
	TArray<uint8> Pixels;
	int32 Width = 0;
	int32 Height = 0;
	if (FPngCodec::Decode(Data, (int64)Size, ERGBFormat::RGBA, Pixels, Width, Height, Limits))
	{
		if ((int64)Pixels.Num() != (int64)Width * Height * 4)
		{
			__builtin_trap();
		}
		TArray<uint8> Encoded;
		FPngCodec::Encode(Pixels.GetData(), Width, Height, ERGBFormat::RGBA, Encoded);
	}
	if (Stats.LargestAllocation > Limits.MaxPixelBytes)
	{
		__builtin_trap();
	}
	return 0;
}
