#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"

enum class EImageFormat : int8
{
	Invalid = -1,
	PNG = 0,
	JPEG,
};

enum class ERGBFormat : int8
{
	Invalid = -1,
	RGBA = 0,
	BGRA = 1,
	Gray = 2,
};

// One image in one file format: give it raw pixels and read back the compressed bytes, or give it
// compressed bytes and read back raw pixels. Every failure is a false or empty result.
class IImageWrapper
{
public:
	virtual ~IImageWrapper() = default;

	// Copies the pixels. Only 8 bits per channel RGBA/BGRA are accepted; false otherwise or when the
	// size does not match Width * Height * 4.
	virtual bool SetRaw(const void* InRawData, int64 InRawSize, int32 InWidth, int32 InHeight, ERGBFormat InFormat, int32 InBitDepth) = 0;
	// Copies the bytes and reads the header; false when they are not a readable image of this
	// format or declare a size beyond the decoder's limit. Pixels are decoded by GetRaw.
	virtual bool SetCompressed(const void* InCompressedData, int64 InCompressedSize) = 0;
	// Encodes the raw pixels; empty when there are none or encoding failed.
	virtual TArray<uint8> GetCompressed(int32 Quality = 0) = 0;
	// Decodes (or converts) to the requested layout; false on corrupt or truncated data.
	virtual bool GetRaw(ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData) = 0;

	virtual int32 GetWidth() const = 0;
	virtual int32 GetHeight() const = 0;
	virtual int32 GetBitDepth() const = 0;
	virtual ERGBFormat GetFormat() const = 0;
};
