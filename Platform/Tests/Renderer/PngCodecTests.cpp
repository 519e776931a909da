/*
 * Checks PNG encoding and decoding, through FPngCodec directly and through the image wrapper
 * module, on small computed images and hand-built files. MakeTestPixels supplies pixels that are
 * encoded, decoded and compared byte for byte. The chunk helpers let MakeHugeHeaderPng declare an
 * absurd or zero size under correct checksums, so a refusal can't be put down to a bad checksum.
 * Other tests tighten the limits or damage real output and expect decoding to fail.
 */
#include "IImageWrapperModule.h"
#include "Modules/ModuleManager.h"
#include "PngCodec.h"

#include <gtest/gtest.h>

#include <cstring>

TALMER_LINK_MODULE(ImageWrapper)

namespace
{
	// Four bytes a pixel, row by row, each channel with its own formula so that swapped channels
	// or axes show. Pixel (1, 0) is 37, 0, 7, 235. The casts wrap larger values: X = 7 gives 259,
	// stored as 3.
	TArray<uint8> MakeTestPixels(int32 Width, int32 Height)
	{
		TArray<uint8> Pixels;
		for (int32 Y = 0; Y < Height; ++Y)
		{
			for (int32 X = 0; X < Width; ++X)
			{
				Pixels.Add((uint8)(X * 37));
				Pixels.Add((uint8)(Y * 51));
				Pixels.Add((uint8)(X * Y * 13 + 7));
				Pixels.Add((uint8)(255 - X * 20));
			}
		}
		return Pixels;
	}

	uint32 Crc32(const uint8* Data, size_t Size)
	{
		uint32 Crc = 0xFFFFFFFFu;
		for (size_t I = 0; I < Size; ++I)
		{
			Crc ^= Data[I];
			for (int32 Bit = 0; Bit < 8; ++Bit)
			{
				// The subtraction makes a mask of all ones when the low bit is set and zero
				// otherwise, so the polynomial is applied without a branch.
				Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
			}
		}
		return ~Crc;
	}

	// PNG stores its integers with the highest byte first: 60000 becomes 00 00 EA 60.
	void AppendBigEndian(TArray<uint8>& Out, uint32 Value)
	{
		Out.Add((uint8)(Value >> 24));
		Out.Add((uint8)(Value >> 16));
		Out.Add((uint8)(Value >> 8));
		Out.Add((uint8)Value);
	}

	void AppendChunk(TArray<uint8>& Out, const char* Type, const TArray<uint8>& Data)
	{
		AppendBigEndian(Out, (uint32)Data.Num());
		// Taken after the length is written, because the checksum covers the type and data but not
		// the length. An empty chunk still has its four type bytes summed.
		const int32 TypeStart = Out.Num();
		Out.Append(reinterpret_cast<const uint8*>(Type), 4);
		Out.Append(Data);
		AppendBigEndian(Out, Crc32(Out.GetData() + TypeStart, (size_t)(Out.Num() - TypeStart)));
	}

	// A well-formed header (correct checksums) that claims an image far beyond any sane size.
	TArray<uint8> MakeHugeHeaderPng(uint32 Width, uint32 Height)
	{
		TArray<uint8> Png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
		TArray<uint8> Header;
		AppendBigEndian(Header, Width);
		AppendBigEndian(Header, Height);
		// Eight bits a channel, colour with alpha, then the default compression and filter methods
		// and no interlacing.
		Header.Append({8, 6, 0, 0, 0});
		AppendChunk(Png, "IHDR", Header);
		AppendChunk(Png, "IDAT", TArray<uint8>({0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01}));
		AppendChunk(Png, "IEND", TArray<uint8>());
		return Png;
	}
}

TEST(PngCodec, RoundTripKeepsEveryByteInBothChannelOrders)
{
	const TArray<uint8> Source = MakeTestPixels(7, 5);
	TArray<uint8> Png;
	ASSERT_TRUE(FPngCodec::Encode(Source.GetData(), 7, 5, ERGBFormat::BGRA, Png));

	FPngInfo Info;
	ASSERT_TRUE(FPngCodec::ReadInfo(Png.GetData(), Png.Num(), Info));
	EXPECT_EQ(Info.Width, 7);
	EXPECT_EQ(Info.Height, 5);

	TArray<uint8> Decoded;
	int32 W = 0;
	int32 H = 0;
	ASSERT_TRUE(FPngCodec::Decode(Png.GetData(), Png.Num(), ERGBFormat::BGRA, Decoded, W, H));
	EXPECT_EQ(W, 7);
	EXPECT_EQ(H, 5);
	EXPECT_EQ(Decoded, Source);

	ASSERT_TRUE(FPngCodec::Decode(Png.GetData(), Png.Num(), ERGBFormat::RGBA, Decoded, W, H));
	ASSERT_EQ(Decoded.Num(), Source.Num());
	for (int32 I = 0; I < Source.Num(); I += 4)
	{
		// Encoded as BGRA and read as RGBA, the first and third bytes trade places: 37, 0, 7, 235
		// comes back as 7, 0, 37, 235.
		EXPECT_EQ(Decoded[I], Source[I + 2]);
		EXPECT_EQ(Decoded[I + 1], Source[I + 1]);
		EXPECT_EQ(Decoded[I + 2], Source[I]);
		EXPECT_EQ(Decoded[I + 3], Source[I + 3]);
	}
}

TEST(PngCodec, ImageWrapperModuleEncodesAndDecodes)
{
	IImageWrapperModule& Module = FModuleManager::LoadModuleChecked<IImageWrapperModule>(FName(TEXT("ImageWrapper")));
	TSharedPtr<IImageWrapper> Writer = Module.CreateImageWrapper(EImageFormat::PNG);
	ASSERT_TRUE(Writer.IsValid());
	const TArray<uint8> Source = MakeTestPixels(4, 3);
	// 4 x 3 pixels need 48 bytes, so 47 are refused; the same writer must still accept the full
	// buffer next.
	EXPECT_FALSE(Writer->SetRaw(Source.GetData(), Source.Num() - 1, 4, 3, ERGBFormat::RGBA, 8));
	ASSERT_TRUE(Writer->SetRaw(Source.GetData(), Source.Num(), 4, 3, ERGBFormat::RGBA, 8));
	const TArray<uint8> Png = Writer->GetCompressed();
	ASSERT_FALSE(Png.IsEmpty());
	EXPECT_EQ(Module.DetectImageFormat(Png.GetData(), Png.Num()), EImageFormat::PNG);

	TSharedPtr<IImageWrapper> Reader = Module.CreateImageWrapper(EImageFormat::PNG);
	ASSERT_TRUE(Reader->SetCompressed(Png.GetData(), Png.Num()));
	EXPECT_EQ(Reader->GetWidth(), 4);
	EXPECT_EQ(Reader->GetHeight(), 3);
	TArray<uint8> Raw;
	ASSERT_TRUE(Reader->GetRaw(ERGBFormat::RGBA, 8, Raw));
	EXPECT_EQ(Raw, Source);
	EXPECT_FALSE(Reader->SetCompressed("not a png", 9));
}

TEST(PngCodec, HugeDeclaredSizeIsRefusedBeforeAnyLargeAllocation)
{
	// 60000 x 60000 is 3.6 billion pixels, already past a signed 32-bit integer before the four
	// bytes of each are counted.
	const TArray<uint8> Png = MakeHugeHeaderPng(60000, 60000);
	FPngDecodeStats Stats;
	FPngDecodeLimits Limits;
	Limits.Stats = &Stats;

	FPngInfo Info;
	EXPECT_FALSE(FPngCodec::ReadInfo(Png.GetData(), Png.Num(), Info, Limits));
	// The declared width is reported even though the call refuses the image.
	EXPECT_EQ(Info.Width, 60000);
	EXPECT_TRUE(Stats.bRefusedBySize);

	// Cleared in place, so Limits still points at it and the flag checked below can only come from
	// Decode.
	Stats = FPngDecodeStats();
	TArray<uint8> Pixels;
	// Starts at -1 so that the 0 expected later proves Decode wrote it.
	int32 W = -1;
	int32 H = -1;
	EXPECT_FALSE(FPngCodec::Decode(Png.GetData(), Png.Num(), ERGBFormat::BGRA, Pixels, W, H, Limits));
	EXPECT_TRUE(Stats.bRefusedBySize);
	EXPECT_TRUE(Pixels.IsEmpty());
	EXPECT_EQ(W, 0);
	// libpng's own bookkeeping only: nowhere near the 14 GB the header asks for.
	EXPECT_LT(Stats.LargestAllocation, 1 << 20);
}

TEST(PngCodec, LimitsApplyToRealImagesToo)
{
	const TArray<uint8> Source = MakeTestPixels(40, 30);
	TArray<uint8> Png;
	ASSERT_TRUE(FPngCodec::Encode(Source.GetData(), 40, 30, ERGBFormat::RGBA, Png));
	FPngDecodeStats Stats;
	FPngDecodeLimits Tight;
	// One byte less than the 4800 the decoded image needs.
	Tight.MaxPixelBytes = 40 * 30 * 4 - 1;
	Tight.Stats = &Stats;
	TArray<uint8> Pixels;
	int32 W = 0;
	int32 H = 0;
	EXPECT_FALSE(FPngCodec::Decode(Png.GetData(), Png.Num(), ERGBFormat::RGBA, Pixels, W, H, Tight));
	EXPECT_TRUE(Stats.bRefusedBySize);

	FPngDecodeLimits Narrow;
	// Only the width of 40 breaks this limit; the height of 30 fits.
	Narrow.MaxDimension = 39;
	EXPECT_FALSE(FPngCodec::Decode(Png.GetData(), Png.Num(), ERGBFormat::RGBA, Pixels, W, H, Narrow));
	// The same bytes decode under the default limits, so the limits alone caused the refusals.
	EXPECT_TRUE(FPngCodec::Decode(Png.GetData(), Png.Num(), ERGBFormat::RGBA, Pixels, W, H));
}

TEST(PngCodec, CorruptOrTruncatedDataFailsCleanly)
{
	const TArray<uint8> Source = MakeTestPixels(16, 16);
	TArray<uint8> Png;
	ASSERT_TRUE(FPngCodec::Encode(Source.GetData(), 16, 16, ERGBFormat::BGRA, Png));

	struct FCase
	{
		const char* Name;
		TArray<uint8> Bytes;
	};
	TArray<FCase> Cases;
	// Cuts fall inside the 8-byte signature, right after it, inside the header chunk and at its
	// end (8 + 25 = 33). The last drops the 12-byte end chunk and one byte before it.
	for (const int32 Cut : {0, 7, 8, 20, 33, 40, Png.Num() / 2, Png.Num() - 13})
	{
		Cases.Add({"truncated", TArray<uint8>(Png.GetData(), Cut)});
	}
	{
		// A flipped bit inside the image data breaks its checksum.
		TArray<uint8> Flipped = Png;
		Flipped[Png.Num() / 2] ^= 0x10;
		Cases.Add({"flipped IDAT byte", Flipped});
	}
	{
		// Width zero in the header, checksum left stale.
		TArray<uint8> ZeroWidth = Png;
		// The width follows 8 signature bytes, 4 of length and 4 of type, hence bytes 16 to 19.
		ZeroWidth[16] = ZeroWidth[17] = ZeroWidth[18] = ZeroWidth[19] = 0;
		Cases.Add({"zero width", ZeroWidth});
	}
	// With the checksum correct, the zero width itself has to be what is refused.
	Cases.Add({"zero width, valid checksum", MakeHugeHeaderPng(0, 10)});
	Cases.Add({"header only, no pixels", MakeHugeHeaderPng(4, 4)});
	{
		TArray<uint8> NotPng = Png;
		NotPng[1] = 'Q';
		Cases.Add({"bad signature", NotPng});
	}

	for (const FCase& Case : Cases)
	{
		TArray<uint8> Pixels;
		int32 W = 0;
		int32 H = 0;
		// The byte count is printed too, since the truncated cases share one name.
		EXPECT_FALSE(FPngCodec::Decode(Case.Bytes.GetData(), Case.Bytes.Num(), ERGBFormat::BGRA, Pixels, W, H)) << Case.Name << " " << Case.Bytes.Num();
		EXPECT_TRUE(Pixels.IsEmpty()) << Case.Name;
	}
	TArray<uint8> Pixels;
	int32 W = 0;
	int32 H = 0;
	EXPECT_FALSE(FPngCodec::Decode(nullptr, 100, ERGBFormat::BGRA, Pixels, W, H));
	EXPECT_FALSE(FPngCodec::Encode(Source.GetData(), 0, 16, ERGBFormat::BGRA, Png));
}
