#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "IImageWrapper.h"

// What one decode took, for callers (and tests) that must know a hostile header cost nothing.
struct FPngDecodeStats
{
	// The largest single block requested, by libpng or for the pixels.
	int64 LargestAllocation = 0;
	// The header declared a size beyond the limits.
	bool bRefusedBySize = false;
};

// The decoder's refusal limits, checked against the header before any pixel memory is taken.
struct FPngDecodeLimits
{
	int32 MaxDimension = 16384;
	int64 MaxPixelBytes = 256ll * 1024 * 1024;
	// Filled in when set.
	FPngDecodeStats* Stats = nullptr;
};

// What a PNG header declares.
struct FPngInfo
{
	int32 Width = 0;
	int32 Height = 0;
	int32 BitDepth = 0;
	int32 Channels = 0;
};

// PNG in and out of 8-bit four-channel pixels, for the rest of the platform.
namespace FPngCodec
{
	// Width * Height * 4 bytes in Format (RGBA or BGRA) to a PNG file image; false on bad sizes.
	bool Encode(const uint8* Pixels, int32 Width, int32 Height, ERGBFormat Format, TArray<uint8>& OutPng);
	// Reads only the header. False for anything that is not a PNG or declares a size over Limits.
	bool ReadInfo(const uint8* Data, int64 Size, FPngInfo& OutInfo, const FPngDecodeLimits& Limits = FPngDecodeLimits());
	// Any PNG colour type and depth to 8-bit four channels in Format. The declared size is checked
	// against Limits before allocating; corrupt or truncated data gives false and leaves OutPixels empty.
	bool Decode(const uint8* Data, int64 Size, ERGBFormat Format, TArray<uint8>& OutPixels, int32& OutWidth, int32& OutHeight,
				const FPngDecodeLimits& Limits = FPngDecodeLimits());
	bool IsPng(const uint8* Data, int64 Size);
}
