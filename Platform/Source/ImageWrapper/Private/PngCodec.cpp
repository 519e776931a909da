#include "PngCodec.h"

#include "Math/UnrealMathUtility.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
	// Ancillary chunks (text, colour profiles) never need more than this; a file that claims more
	// is refused by libpng instead of being buffered.
	constexpr png_alloc_size_t MaxChunkBytes = 8u * 1024u * 1024u;

	struct FReadCursor
	{
		const uint8* Data = nullptr;
		int64 Size = 0;
		int64 Offset = 0;
	};

	// Every allocation of libpng goes through here so that none can exceed what the limits allow,
	// whatever a header manages to smuggle past the checks.
	struct FAllocState
	{
		int64 MaxSingleAllocation = 0;
		int64 LargestAllocation = 0;
	};

	png_voidp PngMalloc(png_structp Png, png_alloc_size_t Size)
	{
		FAllocState* State = static_cast<FAllocState*>(png_get_mem_ptr(Png));
		if (State && (int64)Size > State->MaxSingleAllocation)
		{
			return nullptr;
		}
		if (State && (int64)Size > State->LargestAllocation)
		{
			State->LargestAllocation = (int64)Size;
		}
		return std::malloc(Size);
	}

	void PngFree(png_structp Png, png_voidp Ptr)
	{
		std::free(Ptr);
	}

	// Errors unwind to the setjmp of the calling stage; nothing is printed.
	void PngError(png_structp Png, png_const_charp Message)
	{
		png_longjmp(Png, 1);
	}

	void PngWarning(png_structp Png, png_const_charp Message)
	{
	}

	void PngRead(png_structp Png, png_bytep Out, png_size_t Count)
	{
		FReadCursor* Cursor = static_cast<FReadCursor*>(png_get_io_ptr(Png));
		if (!Cursor || (int64)Count > Cursor->Size - Cursor->Offset)
		{
			png_error(Png, "truncated");
		}
		std::memcpy(Out, Cursor->Data + Cursor->Offset, Count);
		Cursor->Offset += (int64)Count;
	}

	void PngWrite(png_structp Png, png_bytep Data, png_size_t Count)
	{
		TArray<uint8>* Out = static_cast<TArray<uint8>*>(png_get_io_ptr(Png));
		const int32 Old = Out->AddUninitialized((int32)Count);
		std::memcpy(Out->GetData() + Old, Data, Count);
	}

	void PngFlush(png_structp Png)
	{
	}

	bool WithinLimits(png_uint_32 Width, png_uint_32 Height, const FPngDecodeLimits& Limits)
	{
		if (Width == 0 || Height == 0 || Width > (png_uint_32)Limits.MaxDimension || Height > (png_uint_32)Limits.MaxDimension)
		{
			return false;
		}
		return (int64)Width * (int64)Height * 4 <= Limits.MaxPixelBytes;
	}

	// The stages that can longjmp hold no C++ objects of their own: everything they touch lives in
	// the caller, so an unwind skips no destructor and leaks nothing.
	bool ReadHeaderStage(png_structp Png, png_infop Info, const FPngDecodeLimits& Limits, FPngInfo& OutInfo)
	{
		if (setjmp(png_jmpbuf(Png)))
		{
			return false;
		}
		// Reading the header allocates nothing in proportion to the declared size (row buffers come
		// with the first row), so the size is checked here, below, before anything else.
		png_set_chunk_malloc_max(Png, MaxChunkBytes);
		png_read_info(Png, Info);
		OutInfo.Width = (int32)png_get_image_width(Png, Info);
		OutInfo.Height = (int32)png_get_image_height(Png, Info);
		OutInfo.BitDepth = (int32)png_get_bit_depth(Png, Info);
		OutInfo.Channels = (int32)png_get_channels(Png, Info);
		const bool bWithin = WithinLimits(png_get_image_width(Png, Info), png_get_image_height(Png, Info), Limits);
		if (!bWithin && Limits.Stats)
		{
			Limits.Stats->bRefusedBySize = true;
		}
		return bWithin;
	}

	bool ConfigureStage(png_structp Png, png_infop Info, ERGBFormat Format)
	{
		if (setjmp(png_jmpbuf(Png)))
		{
			return false;
		}
		const int ColorType = png_get_color_type(Png, Info);
		png_set_expand(Png);
		png_set_strip_16(Png);
		if (ColorType == PNG_COLOR_TYPE_GRAY || ColorType == PNG_COLOR_TYPE_GRAY_ALPHA)
		{
			png_set_gray_to_rgb(Png);
		}
		if (!(ColorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(Png, Info, PNG_INFO_tRNS))
		{
			png_set_add_alpha(Png, 0xff, PNG_FILLER_AFTER);
		}
		if (Format == ERGBFormat::BGRA)
		{
			png_set_bgr(Png);
		}
		png_set_interlace_handling(Png);
		png_read_update_info(Png, Info);
		return png_get_rowbytes(Png, Info) == (png_size_t)png_get_image_width(Png, Info) * 4;
	}

	bool ReadPixelsStage(png_structp Png, png_infop Info, png_bytep* Rows)
	{
		if (setjmp(png_jmpbuf(Png)))
		{
			return false;
		}
		png_read_image(Png, Rows);
		png_read_end(Png, nullptr);
		return true;
	}

	bool WriteStage(png_structp Png, png_infop Info, const uint8* Pixels, int32 Width, int32 Height, ERGBFormat Format, png_bytep* Rows)
	{
		if (setjmp(png_jmpbuf(Png)))
		{
			return false;
		}
		png_set_IHDR(Png, Info, (png_uint_32)Width, (png_uint_32)Height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
					 PNG_FILTER_TYPE_DEFAULT);
		// Screenshots and save thumbnails are written often: favour speed over the last few percent.
		// One cheap row filter instead of trying all five on every row, which also keeps decoding
		// cheap for lists that show many thumbnails.
		png_set_compression_level(Png, 3);
		png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
		png_write_info(Png, Info);
		if (Format == ERGBFormat::BGRA)
		{
			png_set_bgr(Png);
		}
		png_write_image(Png, Rows);
		png_write_end(Png, nullptr);
		return true;
	}

	struct FPngReader
	{
		png_structp Png = nullptr;
		png_infop Info = nullptr;
		FReadCursor Cursor;
		FAllocState Alloc;
		FPngDecodeStats* Stats = nullptr;

		FPngReader(const uint8* Data, int64 Size, const FPngDecodeLimits& Limits)
			: Stats(Limits.Stats)
		{
			Cursor.Data = Data;
			Cursor.Size = Size;
			// Row buffers and zlib windows are far below one image; anything near the whole image
			// size is the decoder being asked for more than the header check allowed.
			Alloc.MaxSingleAllocation = FMath::Max<int64>(Limits.MaxPixelBytes / 4, 1 << 20);
			Png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning, &Alloc, &PngMalloc, &PngFree);
			if (Png)
			{
				Info = png_create_info_struct(Png);
				png_set_read_fn(Png, &Cursor, &PngRead);
			}
		}
		~FPngReader()
		{
			if (Stats)
			{
				Stats->LargestAllocation = FMath::Max(Stats->LargestAllocation, Alloc.LargestAllocation);
			}
			if (Png)
			{
				png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr);
			}
		}
		bool IsValid() const { return Png && Info; }
	};
}

bool FPngCodec::IsPng(const uint8* Data, int64 Size)
{
	return Data && Size >= 8 && png_sig_cmp(Data, 0, 8) == 0;
}

bool FPngCodec::ReadInfo(const uint8* Data, int64 Size, FPngInfo& OutInfo, const FPngDecodeLimits& Limits)
{
	OutInfo = FPngInfo();
	if (!IsPng(Data, Size))
	{
		return false;
	}
	FPngReader Reader(Data, Size, Limits);
	return Reader.IsValid() && ReadHeaderStage(Reader.Png, Reader.Info, Limits, OutInfo);
}

bool FPngCodec::Decode(const uint8* Data, int64 Size, ERGBFormat Format, TArray<uint8>& OutPixels, int32& OutWidth, int32& OutHeight,
					   const FPngDecodeLimits& Limits)
{
	OutPixels.Reset();
	OutWidth = 0;
	OutHeight = 0;
	if (!IsPng(Data, Size) || (Format != ERGBFormat::RGBA && Format != ERGBFormat::BGRA))
	{
		return false;
	}
	FPngReader Reader(Data, Size, Limits);
	FPngInfo Info;
	if (!Reader.IsValid() || !ReadHeaderStage(Reader.Png, Reader.Info, Limits, Info) || !ConfigureStage(Reader.Png, Reader.Info, Format))
	{
		return false;
	}

	// The header passed the limits, so this allocation is bounded by them.
	TArray<uint8> Pixels;
	if (Limits.Stats)
	{
		Limits.Stats->LargestAllocation = FMath::Max(Limits.Stats->LargestAllocation, (int64)Info.Width * Info.Height * 4);
	}
	Pixels.SetNumUninitialized((int32)((int64)Info.Width * Info.Height * 4));
	TArray<png_bytep> Rows;
	Rows.SetNumUninitialized(Info.Height);
	for (int32 Y = 0; Y < Info.Height; ++Y)
	{
		Rows[Y] = Pixels.GetData() + (int64)Y * Info.Width * 4;
	}
	if (!ReadPixelsStage(Reader.Png, Reader.Info, Rows.GetData()))
	{
		return false;
	}
	OutPixels = std::move(Pixels);
	OutWidth = Info.Width;
	OutHeight = Info.Height;
	return true;
}

bool FPngCodec::Encode(const uint8* Pixels, int32 Width, int32 Height, ERGBFormat Format, TArray<uint8>& OutPng)
{
	OutPng.Reset();
	if (!Pixels || Width <= 0 || Height <= 0 || Width > 65535 || Height > 65535 || (Format != ERGBFormat::RGBA && Format != ERGBFormat::BGRA))
	{
		return false;
	}
	png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngError, &PngWarning);
	if (!Png)
	{
		return false;
	}
	png_infop Info = png_create_info_struct(Png);
	TArray<png_bytep> Rows;
	Rows.SetNumUninitialized(Height);
	for (int32 Y = 0; Y < Height; ++Y)
	{
		Rows[Y] = const_cast<png_bytep>(Pixels + (int64)Y * Width * 4);
	}
	png_set_write_fn(Png, &OutPng, &PngWrite, &PngFlush);
	const bool bOk = Info && WriteStage(Png, Info, Pixels, Width, Height, Format, Rows.GetData());
	png_destroy_write_struct(&Png, Info ? &Info : nullptr);
	if (!bOk)
	{
		OutPng.Reset();
	}
	return bOk;
}
