/*
 * Reads and writes JPEG through libjpeg, with pixels as rows of 4-byte RGBA or BGRA. The public
 * methods check arguments and own the arrays, while stage functions make the libjpeg calls; an
 * error in the library jumps back to the stage, which destroys its state and returns false.
 * Decoding reads the header twice: first to check the size against the limits and allocate, then
 * again in the stage that fills the pixels. Outputs are cleared first and filled only on success.
 */
#include "JpegCodec.h"

#include "Templates/UnrealTemplate.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>

namespace
{
	// libjpeg reports errors by calling error_exit, which must not return: it jumps back to the
	// setjmp of the stage that called in. Only plain data lives in those stages' frames, so the
	// jump skips no destructor.
	struct FJpegError
	{
		// Must stay the first member: the callbacks receive a pointer to it and cast that to the
		// whole FJpegError.
		jpeg_error_mgr Manager;
		jmp_buf Jump;
		// The data ran out before the picture did; the library pads the rest with grey.
		bool bTruncated = false;
	};

	void ErrorExit(j_common_ptr Info)
	{
		FJpegError* Error = reinterpret_cast<FJpegError*>(Info->err);
		std::longjmp(Error->Jump, 1);
	}

	void OutputMessage(j_common_ptr Info)
	{
	}

	void EmitMessage(j_common_ptr Info, int Level)
	{
		FJpegError* Error = reinterpret_cast<FJpegError*>(Info->err);
		// Warnings have a negative level and do not stop decoding. Only the one for running out of
		// data is recorded; other warnings and trace messages are dropped.
		if (Level < 0 && Info->err->msg_code == JWRN_JPEG_EOF)
		{
			Error->bTruncated = true;
		}
	}

	// Limits the number of scans, since a small progressive file can hold many and each may cost a
	// pass over the whole picture. Manager comes first for the same cast as in FJpegError.
	struct FScanGuard
	{
		jpeg_progress_mgr Manager;
		int32 MaxScans = 0;
	};

	void CheckProgress(j_common_ptr Info)
	{
		const FScanGuard* Guard = reinterpret_cast<const FScanGuard*>(Info->progress);
		// Exactly MaxScans scans still pass: with a limit of 100, the 101st jumps out through
		// ErrorExit.
		if (Info->is_decompressor && reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number > Guard->MaxScans)
		{
			ErrorExit(Info);
		}
	}

	bool WithinLimits(JDIMENSION Width, JDIMENSION Height, const FJpegDecodeLimits& Limits)
	{
		if (Width == 0 || Height == 0 || Width > (JDIMENSION)Limits.MaxDimension || Height > (JDIMENSION)Limits.MaxDimension)
		{
			return false;
		}
		// Widened before multiplying: 65500 by 65500 pixels at 4 bytes each is 17,161,000,000, too
		// much for 32 bits.
		return (int64)Width * (int64)Height * 4 <= Limits.MaxPixelBytes;
	}

	bool ReadHeaderStage(const uint8* Data, int64 Size, const FJpegDecodeLimits& Limits, FJpegInfo& OutInfo)
	{
		jpeg_decompress_struct Info;
		FJpegError Error;
		// The handlers and the jump target are set before the create call, because that call can
		// already report an error.
		Info.err = jpeg_std_error(&Error.Manager);
		Error.Manager.error_exit = &ErrorExit;
		Error.Manager.output_message = &OutputMessage;
		if (setjmp(Error.Jump))
		{
			jpeg_destroy_decompress(&Info);
			return false;
		}
		jpeg_create_decompress(&Info);
		jpeg_mem_src(&Info, Data, (unsigned long)Size);
		if (jpeg_read_header(&Info, TRUE) != JPEG_HEADER_OK || !WithinLimits(Info.image_width, Info.image_height, Limits))
		{
			jpeg_destroy_decompress(&Info);
			return false;
		}
		OutInfo.Width = (int32)Info.image_width;
		OutInfo.Height = (int32)Info.image_height;
		OutInfo.Channels = Info.num_components;
		jpeg_destroy_decompress(&Info);
		return true;
	}

	// Decodes into Out, which holds Width * Height * 4 bytes for the size the header declared.
	bool DecodeStage(const uint8* Data, int64 Size, bool bBGRA, int32 MaxScans, uint8* Out, int32 Width, int32 Height)
	{
		jpeg_decompress_struct Info;
		FJpegError Error;
		FScanGuard Guard;
		Info.err = jpeg_std_error(&Error.Manager);
		Error.Manager.error_exit = &ErrorExit;
		Error.Manager.output_message = &OutputMessage;
		Error.Manager.emit_message = &EmitMessage;
		if (setjmp(Error.Jump))
		{
			jpeg_destroy_decompress(&Info);
			return false;
		}
		jpeg_create_decompress(&Info);
		Guard.Manager.progress_monitor = &CheckProgress;
		Guard.MaxScans = MaxScans;
		// Attached after the create call, which clears the struct but for a few fields such as
		// err.
		Info.progress = &Guard.Manager;
		jpeg_mem_src(&Info, Data, (unsigned long)Size);
		// Out was sized from the earlier header read, so a different size here would write rows
		// outside it.
		if (jpeg_read_header(&Info, TRUE) != JPEG_HEADER_OK || (int32)Info.image_width != Width || (int32)Info.image_height != Height)
		{
			jpeg_destroy_decompress(&Info);
			return false;
		}
		// Only greyscale and YCbCr/RGB convert to RGB; the library refuses the rest in start.
		Info.out_color_space = bBGRA ? JCS_EXT_BGRA : JCS_EXT_RGBA;
		// For a file with several scans this call takes them all in, running CheckProgress along
		// the way.
		jpeg_start_decompress(&Info);
		if ((int32)Info.output_width != Width || (int32)Info.output_height != Height || Info.output_components != 4)
		{
			jpeg_destroy_decompress(&Info);
			return false;
		}
		while (Info.output_scanline < Info.output_height)
		{
			JSAMPROW Row = Out + (size_t)Info.output_scanline * (size_t)Width * 4;
			if (jpeg_read_scanlines(&Info, &Row, 1) != 1)
			{
				// Out of data: the source supplies an end marker, so this only happens on a broken file.
				jpeg_destroy_decompress(&Info);
				return false;
			}
		}
		// A file whose data ran out early is a broken picture, not a partly grey one.
		const bool bComplete = !Error.bTruncated;
		// bComplete is taken before this call, so a warning raised while it reads on to the end
		// marker does not count.
		jpeg_finish_decompress(&Info);
		jpeg_destroy_decompress(&Info);
		return bComplete;
	}

	bool EncodeStage(const uint8* Pixels, int32 Width, int32 Height, bool bBGRA, int32 Quality, unsigned char** OutBuffer, unsigned long* OutSize)
	{
		jpeg_compress_struct Info;
		FJpegError Error;
		Info.err = jpeg_std_error(&Error.Manager);
		Error.Manager.error_exit = &ErrorExit;
		Error.Manager.output_message = &OutputMessage;
		if (setjmp(Error.Jump))
		{
			jpeg_destroy_compress(&Info);
			return false;
		}
		jpeg_create_compress(&Info);
		jpeg_mem_dest(&Info, OutBuffer, OutSize);
		Info.image_width = (JDIMENSION)Width;
		Info.image_height = (JDIMENSION)Height;
		Info.input_components = 4;
		Info.in_color_space = bBGRA ? JCS_EXT_BGRA : JCS_EXT_RGBA;
		// The defaults depend on in_color_space, so that is set first; they also choose a quality,
		// so the caller's is set afterwards. Alpha is not stored in the file.
		jpeg_set_defaults(&Info);
		jpeg_set_quality(&Info, Quality, TRUE);
		jpeg_start_compress(&Info, TRUE);
		while (Info.next_scanline < Info.image_height)
		{
			JSAMPROW Row = const_cast<uint8*>(Pixels) + (size_t)Info.next_scanline * (size_t)Width * 4;
			jpeg_write_scanlines(&Info, &Row, 1);
		}
		jpeg_finish_compress(&Info);
		jpeg_destroy_compress(&Info);
		return true;
	}
}

bool FJpegCodec::IsJpeg(const uint8* Data, int64 Size)
{
	return Data && Size >= 3 && Data[0] == 0xFF && Data[1] == 0xD8 && Data[2] == 0xFF;
}

bool FJpegCodec::ReadInfo(const uint8* Data, int64 Size, FJpegInfo& OutInfo, const FJpegDecodeLimits& Limits)
{
	OutInfo = FJpegInfo();
	// The cap keeps the size within unsigned long, which is 32 bits on some platforms.
	if (!IsJpeg(Data, Size) || Size > (int64)0x7fffffff)
	{
		return false;
	}
	return ReadHeaderStage(Data, Size, Limits, OutInfo);
}

bool FJpegCodec::Decode(const uint8* Data, int64 Size, ERGBFormat Format, TArray<uint8>& OutPixels, int32& OutWidth, int32& OutHeight,
						const FJpegDecodeLimits& Limits)
{
	OutPixels.Reset();
	OutWidth = 0;
	OutHeight = 0;
	FJpegInfo Info;
	if ((Format != ERGBFormat::RGBA && Format != ERGBFormat::BGRA) || !ReadInfo(Data, Size, Info, Limits))
	{
		return false;
	}
	TArray<uint8> Pixels;
	// The limits must keep this product within int32, the type of the array's count.
	Pixels.SetNumUninitialized((int32)((int64)Info.Width * Info.Height * 4));
	if (!DecodeStage(Data, Size, Format == ERGBFormat::BGRA, Limits.MaxScans, Pixels.GetData(), Info.Width, Info.Height))
	{
		return false;
	}
	OutPixels = MoveTemp(Pixels);
	OutWidth = Info.Width;
	OutHeight = Info.Height;
	return true;
}

bool FJpegCodec::Encode(const uint8* Pixels, int32 Width, int32 Height, ERGBFormat Format, int32 Quality, TArray<uint8>& OutJpeg)
{
	OutJpeg.Reset();
	if (!Pixels || Width <= 0 || Height <= 0 || Width > 65500 || Height > 65500 || (Format != ERGBFormat::RGBA && Format != ERGBFormat::BGRA))
	{
		return false;
	}
	// For example, -5 becomes 85, 1 stays 1 and 150 becomes 100.
	const int32 Clamped = Quality <= 0 ? 85 : (Quality > 100 ? 100 : Quality);
	// Null and 0 ask jpeg_mem_dest to allocate the buffer itself with malloc, hence free and not
	// delete below.
	unsigned char* Buffer = nullptr;
	unsigned long Size = 0;
	const bool bEncoded = EncodeStage(Pixels, Width, Height, Format == ERGBFormat::BGRA, Clamped, &Buffer, &Size);
	if (bEncoded && Buffer && Size > 0 && Size <= 0x7fffffff)
	{
		OutJpeg.SetNumUninitialized((int32)Size);
		std::memcpy(OutJpeg.GetData(), Buffer, Size);
	}
	std::free(Buffer);
	return !OutJpeg.IsEmpty();
}
