/*
 * Converts pictures between raw 8-bit RGBA or BGRA pixels and PNG or JPEG bytes, and tells the two
 * formats apart by signature. One template serves both formats, with a small struct per format
 * that forwards to its codec. A wrapper has a raw and a compressed buffer: setting one clears the
 * other, and asking for the missing one fills it from the one that was set. A width of 0 means
 * that it holds nothing.
 */
#include "IImageWrapperModule.h"
#include "JpegCodec.h"
#include "Modules/ModuleManager.h"
#include "PngCodec.h"

#include <cstring>

namespace
{
	// What the wrapper needs of a format: its size limits, its header reader, its decoder and
	// its encoder (PNG has no quality setting).
	struct FPngFormat
	{
		using FLimits = FPngDecodeLimits;
		using FInfo = FPngInfo;
		static bool ReadInfo(const uint8* Data, int64 Size, FInfo& OutInfo) { return FPngCodec::ReadInfo(Data, Size, OutInfo); }
		static bool Decode(const uint8* Data, int64 Size, ERGBFormat Format, TArray<uint8>& Out, int32& W, int32& H) { return FPngCodec::Decode(Data, Size, Format, Out, W, H); }
		// The codec's result is dropped, since a failed encode leaves Out empty and the wrapper
		// goes by that.
		static void Encode(const uint8* Pixels, int32 W, int32 H, ERGBFormat Format, int32 Quality, TArray<uint8>& Out) { FPngCodec::Encode(Pixels, W, H, Format, Out); }
	};

	// Quality 0 means 85.
	struct FJpegFormat
	{
		using FLimits = FJpegDecodeLimits;
		using FInfo = FJpegInfo;
		static bool ReadInfo(const uint8* Data, int64 Size, FInfo& OutInfo) { return FJpegCodec::ReadInfo(Data, Size, OutInfo); }
		static bool Decode(const uint8* Data, int64 Size, ERGBFormat Format, TArray<uint8>& Out, int32& W, int32& H) { return FJpegCodec::Decode(Data, Size, Format, Out, W, H); }
		static void Encode(const uint8* Pixels, int32 W, int32 H, ERGBFormat Format, int32 Quality, TArray<uint8>& Out) { FJpegCodec::Encode(Pixels, W, H, Format, Quality, Out); }
	};

	// Pixels to a compressed picture and back, 8 bits a channel in RGBA or BGRA order. The other
	// side is made when first asked for and kept.
	template <typename TFormat>
	class TImageWrapper : public IImageWrapper
	{
	public:
		// IImageWrapper
		bool SetRaw(const void* InRawData, int64 InRawSize, int32 InWidth, int32 InHeight, ERGBFormat InFormat, int32 InBitDepth) override
		{
			// Cleared before the checks, so a refused call does not leave the previous picture in
			// place.
			Reset();
			const typename TFormat::FLimits Limits;
			// The size must match exactly, with no row padding: 2 by 3 pixels need 24 bytes.
			if (!InRawData || InWidth <= 0 || InHeight <= 0 || InBitDepth != 8 || (InFormat != ERGBFormat::RGBA && InFormat != ERGBFormat::BGRA) ||
				InWidth > Limits.MaxDimension || InHeight > Limits.MaxDimension || InRawSize != (int64)InWidth * InHeight * 4)
			{
				return false;
			}
			Raw.SetNumUninitialized((int32)InRawSize);
			std::memcpy(Raw.GetData(), InRawData, (size_t)InRawSize);
			Width = InWidth;
			Height = InHeight;
			RawFormat = InFormat;
			return true;
		}

		bool SetCompressed(const void* InCompressedData, int64 InCompressedSize) override
		{
			Reset();
			typename TFormat::FInfo Info;
			// Only the header is read, so damage further on shows up when GetRaw decodes.
			if (!TFormat::ReadInfo(static_cast<const uint8*>(InCompressedData), InCompressedSize, Info))
			{
				return false;
			}
			Compressed.SetNumUninitialized((int32)InCompressedSize);
			std::memcpy(Compressed.GetData(), InCompressedData, (size_t)InCompressedSize);
			Width = Info.Width;
			Height = Info.Height;
			return true;
		}

		TArray<uint8> GetCompressed(int32 Quality) override
		{
			// Quality counts only for the call that encodes; later calls return the kept bytes.
			// Bytes given to SetCompressed come back unchanged. After a failed encode the buffer
			// is still empty, so the next call tries again.
			if (Compressed.IsEmpty() && !Raw.IsEmpty())
			{
				TFormat::Encode(Raw.GetData(), Width, Height, RawFormat, Quality, Compressed);
			}
			return Compressed;
		}

		bool GetRaw(ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData) override
		{
			OutRawData.Reset();
			if (InBitDepth != 8 || (InFormat != ERGBFormat::RGBA && InFormat != ERGBFormat::BGRA))
			{
				return false;
			}
			if (Raw.IsEmpty() && !Compressed.IsEmpty())
			{
				int32 W = 0;
				int32 H = 0;
				// Decoded as BGRA whatever was asked for, so that one kept copy serves both
				// orders.
				if (!TFormat::Decode(Compressed.GetData(), Compressed.Num(), ERGBFormat::BGRA, Raw, W, H))
				{
					return false;
				}
				RawFormat = ERGBFormat::BGRA;
			}
			if (Raw.IsEmpty())
			{
				return false;
			}
			OutRawData = Raw;
			if (InFormat != RawFormat)
			{
				uint8* P = OutRawData.GetData();
				// Swaps the first and third byte of each pixel, which turns either order into the
				// other: 10 20 30 255 becomes 30 20 10 255. This works on the caller's copy; Raw
				// keeps its order.
				for (int32 I = 0; I + 3 < OutRawData.Num(); I += 4)
				{
					const uint8 T = P[I];
					P[I] = P[I + 2];
					P[I + 2] = T;
				}
			}
			return true;
		}

		int32 GetWidth() const override { return Width; }
		int32 GetHeight() const override { return Height; }
		int32 GetBitDepth() const override { return (Width > 0) ? 8 : 0; }
		// After SetCompressed this is BGRA even before decoding, because Reset puts it back to
		// that.
		ERGBFormat GetFormat() const override { return (Width > 0) ? RawFormat : ERGBFormat::Invalid; }

	private:
		void Reset()
		{
			Raw.Reset();
			Compressed.Reset();
			Width = 0;
			Height = 0;
			RawFormat = ERGBFormat::BGRA;
		}

		TArray<uint8> Raw;
		TArray<uint8> Compressed;
		int32 Width = 0;
		int32 Height = 0;
		ERGBFormat RawFormat = ERGBFormat::BGRA;
	};

	class FImageWrapperModule : public IImageWrapperModule
	{
	public:
		// IImageWrapperModule
		TSharedPtr<IImageWrapper> CreateImageWrapper(EImageFormat InFormat) override
		{
			if (InFormat == EImageFormat::PNG)
			{
				return MakeShared<TImageWrapper<FPngFormat>>();
			}
			if (InFormat == EImageFormat::JPEG)
			{
				return MakeShared<TImageWrapper<FJpegFormat>>();
			}
			return nullptr;
		}

		EImageFormat DetectImageFormat(const void* InCompressedData, int64 InCompressedSize) override
		{
			const uint8* Bytes = static_cast<const uint8*>(InCompressedData);
			// Checks the leading bytes only, so a match does not promise that SetCompressed will
			// accept the data. Null data gives Invalid.
			if (FPngCodec::IsPng(Bytes, InCompressedSize))
			{
				return EImageFormat::PNG;
			}
			if (FJpegCodec::IsJpeg(Bytes, InCompressedSize))
			{
				return EImageFormat::JPEG;
			}
			return EImageFormat::Invalid;
		}
	};
}

IMPLEMENT_MODULE(FImageWrapperModule, ImageWrapper)
