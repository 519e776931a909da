// Hostile JPEG bytes, as a downloaded picture would be imported: told apart by their bytes, the
// declared size checked first, then decoded. Must decode or fail cleanly, never crash, hang on
// endless scans or take memory beyond the limits.
#include "JpegCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (!FJpegCodec::IsJpeg(Data, (int64)Size))
	{
		return 0;
	}
	// Small limits keep each run fast; the size checks are what is under test.
	FJpegDecodeLimits Limits;
	Limits.MaxDimension = 1024;
	Limits.MaxPixelBytes = 4 * 1024 * 1024;

	FJpegInfo Info;
	const bool bHeader = FJpegCodec::ReadInfo(Data, (int64)Size, Info, Limits);
	TArray<uint8> Pixels;
	int32 Width = 0;
	int32 Height = 0;
	const ERGBFormat Format = (Size & 1) ? ERGBFormat::RGBA : ERGBFormat::BGRA;
	if (FJpegCodec::Decode(Data, (int64)Size, Format, Pixels, Width, Height, Limits))
	{
		if (!bHeader || Width != Info.Width || Height != Info.Height || (int64)Pixels.Num() != (int64)Width * Height * 4 ||
			(int64)Pixels.Num() > Limits.MaxPixelBytes)
		{
			__builtin_trap();
		}
	}
	else if (!Pixels.IsEmpty())
	{
		__builtin_trap();
	}
	return 0;
}
