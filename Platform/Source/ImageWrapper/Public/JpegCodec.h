#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "IImageWrapper.h"

// The decoder's refusal limits, checked against the header before any pixel memory is taken.
struct FJpegDecodeLimits
{
	int32 MaxDimension = 16384;
	int64 MaxPixelBytes = 256ll * 1024 * 1024;
	// Progressive files can ask for any number of passes over the whole picture; real ones use
	// about ten.
	int32 MaxScans = 256;
};

// What a JPEG header declares.
struct FJpegInfo
{
	int32 Width = 0;
	int32 Height = 0;
	int32 Channels = 0;
};

// JPEG in and out of 8-bit four-channel pixels, for the rest of the platform.
namespace FJpegCodec
{
	bool IsJpeg(const uint8* Data, int64 Size);
	// Reads only the header. False for anything that is not a JPEG or declares a size over Limits.
	bool ReadInfo(const uint8* Data, int64 Size, FJpegInfo& OutInfo, const FJpegDecodeLimits& Limits = FJpegDecodeLimits());
	// Greyscale and colour JPEGs to 8-bit four channels in Format (RGBA or BGRA, alpha opaque).
	// The declared size is checked against Limits first; corrupt or truncated data, or a colour
	// model this decoder does not turn into RGB (CMYK), gives false and leaves OutPixels empty.
	bool Decode(const uint8* Data, int64 Size, ERGBFormat Format, TArray<uint8>& OutPixels, int32& OutWidth, int32& OutHeight,
				const FJpegDecodeLimits& Limits = FJpegDecodeLimits());
	// Width * Height * 4 bytes in Format to a baseline JPEG of the given quality (1-100, 0 for 85).
	bool Encode(const uint8* Pixels, int32 Width, int32 Height, ERGBFormat Format, int32 Quality, TArray<uint8>& OutJpeg);
}
