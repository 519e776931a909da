/*
 * Checks the JPEG and PNG codecs, the image wrapper module and the texture import on pictures
 * built in memory. A four-colour picture is encoded, then decoded or imported, and compared at the
 * centre of each quadrant. Most of the malformed inputs start from the same encoded files, cut
 * short, overwritten or given another size in the header. The codec tests are plain tests, while
 * the import tests use a fixture that sets up the object system first.
 */
#include "Engine/Texture2D.h"
#include "IImageWrapperModule.h"
#include "ImageUtils.h"
#include "JpegCodec.h"
#include "Modules/ModuleManager.h"
#include "PngCodec.h"
#include "TestEngine.h"
#include "UObject/UObjectGlobals.h"

#include <cstdlib>
#include <gtest/gtest.h>

TALMER_LINK_MODULE(ImageWrapper)

namespace
{
	struct FRgb
	{
		uint8 R, G, B;
	};

	// Four solid quadrants, so lossy compression leaves each centre close to its colour.
	const FRgb Quadrants[4] = {{220, 30, 30}, {30, 200, 40}, {20, 40, 210}, {240, 240, 240}};

	// Picks the colour by adding 2 for the lower half and 1 for the right half. In a 32x16
	// picture, pixel (20, 3) gets index 1 and is written at byte (3 * 32 + 20) * 4 = 464. A side
	// of 1 has its half at 0, so its pixels count as lower or right.
	TArray<uint8> MakeQuadrantsRgba(int32 Width, int32 Height)
	{
		TArray<uint8> Pixels;
		// The bytes start out undefined, so the loops have to write all four channels of each
		// pixel.
		Pixels.SetNumUninitialized(Width * Height * 4);
		for (int32 Y = 0; Y < Height; ++Y)
		{
			for (int32 X = 0; X < Width; ++X)
			{
				const FRgb& C = Quadrants[(Y >= Height / 2 ? 2 : 0) + (X >= Width / 2 ? 1 : 0)];
				uint8* P = Pixels.GetData() + (Y * Width + X) * 4;
				P[0] = C.R;
				P[1] = C.G;
				P[2] = C.B;
				P[3] = 255;
			}
		}
		return Pixels;
	}

	TArray<uint8> MakeJpeg(int32 Width, int32 Height)
	{
		TArray<uint8> Jpeg;
		// The temporary pixel array lives until the whole statement ends, so its pointer stays
		// valid during Encode. The loss at this quality has to fit the tolerance in
		// ExpectQuadrants.
		EXPECT_TRUE(FJpegCodec::Encode(MakeQuadrantsRgba(Width, Height).GetData(), Width, Height, ERGBFormat::RGBA, 95, Jpeg));
		return Jpeg;
	}

	TArray<uint8> MakePng(int32 Width, int32 Height)
	{
		TArray<uint8> Png;
		EXPECT_TRUE(FPngCodec::Encode(MakeQuadrantsRgba(Width, Height).GetData(), Width, Height, ERGBFormat::RGBA, Png));
		return Png;
	}

	// Bit-by-bit CRC-32 as PNG chunks use it: low bit first, starting from all ones and
	// complemented at the end.
	uint32 Crc32(const uint8* Data, size_t Size)
	{
		uint32 Crc = 0xFFFFFFFFu;
		for (size_t Index = 0; Index < Size; ++Index)
		{
			Crc ^= Data[Index];
			for (int32 Bit = 0; Bit < 8; ++Bit)
			{
				// 0u - (Crc & 1u) is all ones for a set low bit and zero otherwise, so the
				// polynomial is mixed in just for set bits, without a branch.
				Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
			}
		}
		return ~Crc;
	}

	// Writes the low Bytes bytes of Value, highest first: 60000 (0xEA60) becomes EA 60 in two
	// bytes and 00 00 EA 60 in four.
	void PutBigEndian(uint8* At, uint32 Value, int32 Bytes)
	{
		for (int32 Index = 0; Index < Bytes; ++Index)
		{
			At[Index] = (uint8)(Value >> (8 * (Bytes - 1 - Index)));
		}
	}

	// The same file with its header claiming another size (and a valid checksum, so only the
	// size can be the reason for a refusal).
	TArray<uint8> PngDeclaring(uint32 Width, uint32 Height)
	{
		TArray<uint8> Png = MakePng(2, 2);
		// Signature (8), IHDR length (4), "IHDR" (4), width, height, ...; the CRC covers type and data.
		PutBigEndian(Png.GetData() + 16, Width, 4);
		PutBigEndian(Png.GetData() + 20, Height, 4);
		// Comes after both sizes are written, because the sum covers them: 4 type bytes and 13
		// data bytes from offset 12, so it lands at 12 + 17 = 29.
		PutBigEndian(Png.GetData() + 29, Crc32(Png.GetData() + 12, 17), 4);
		return Png;
	}

	TArray<uint8> JpegDeclaring(uint16 Width, uint16 Height)
	{
		TArray<uint8> Jpeg = MakeJpeg(16, 16);
		// Starts behind the two-byte start marker and ends early enough that the size bytes, up to
		// Index + 8, stay inside the array.
		for (int32 Index = 2; Index + 9 < Jpeg.Num(); ++Index)
		{
			// FF C0 opens a baseline frame header. If the encoder wrote none, the loop runs out
			// and the test is marked failed.
			if (Jpeg[Index] == 0xFF && Jpeg[Index + 1] == 0xC0)
			{
				// Marker, length (2), precision (1), height (2), width (2).
				PutBigEndian(Jpeg.GetData() + Index + 5, Height, 2);
				PutBigEndian(Jpeg.GetData() + Index + 7, Width, 2);
				return Jpeg;
			}
		}
		ADD_FAILURE() << "no frame header";
		return Jpeg;
	}

	// Samples the middle of each quadrant, away from the edges where compression mixes colours.
	// For 32x16, quadrant 3 is read at (24, 12). Alpha has to be exactly 255, which for a JPEG the
	// decoder must fill in, as the file stores none.
	void ExpectQuadrants(const uint8* Pixels, int32 Width, int32 Height, bool bBgra)
	{
		for (int32 Quadrant = 0; Quadrant < 4; ++Quadrant)
		{
			const int32 X = (Quadrant & 1) ? Width * 3 / 4 : Width / 4;
			const int32 Y = (Quadrant & 2) ? Height * 3 / 4 : Height / 4;
			const uint8* P = Pixels + (Y * Width + X) * 4;
			const FRgb& C = Quadrants[Quadrant];
			SCOPED_TRACE(testing::Message() << "quadrant " << Quadrant);
			EXPECT_NEAR(P[bBgra ? 2 : 0], C.R, 8);
			EXPECT_NEAR(P[1], C.G, 8);
			EXPECT_NEAR(P[bBgra ? 0 : 2], C.B, 8);
			EXPECT_EQ(P[3], 255);
		}
	}

	class PictureTest : public FTalmerTestBase
	{
	protected:
		void SetUp() override
		{
			FTalmerTestBase::SetUp();
			// The import tests create UTexture2D objects, so the object system has to be up before
			// their bodies run.
			InitCoreUObject();
		}
	};
}

TEST(JpegCodec, RoundTripsColoursInEitherChannelOrder)
{
	// Width and height differ, so swapping them would show.
	const TArray<uint8> Jpeg = MakeJpeg(32, 16);
	ASSERT_FALSE(Jpeg.IsEmpty());
	EXPECT_TRUE(FJpegCodec::IsJpeg(Jpeg.GetData(), Jpeg.Num()));

	FJpegInfo Info;
	ASSERT_TRUE(FJpegCodec::ReadInfo(Jpeg.GetData(), Jpeg.Num(), Info));
	EXPECT_EQ(Info.Width, 32);
	EXPECT_EQ(Info.Height, 16);
	EXPECT_EQ(Info.Channels, 3);

	for (const ERGBFormat Format : {ERGBFormat::RGBA, ERGBFormat::BGRA})
	{
		TArray<uint8> Pixels;
		int32 Width = 0;
		int32 Height = 0;
		ASSERT_TRUE(FJpegCodec::Decode(Jpeg.GetData(), Jpeg.Num(), Format, Pixels, Width, Height));
		ASSERT_EQ(Width, 32);
		ASSERT_EQ(Height, 16);
		ASSERT_EQ(Pixels.Num(), 32 * 16 * 4);
		ExpectQuadrants(Pixels.GetData(), Width, Height, Format == ERGBFormat::BGRA);
	}
}

TEST(JpegCodec, BrokenFilesFailWithoutPixels)
{
	const TArray<uint8> Jpeg = MakeJpeg(64, 64);
	struct FCase
	{
		const char* Name;
		TArray<uint8> Bytes;
	};
	// The first 20 bytes and the last two are left alone, so the file still begins as a JPEG and
	// the failure has to come from what lies between.
	TArray<uint8> Corrupt = Jpeg;
	// Scribble over the entropy-coded data and the tables before it.
	for (int32 Index = 20; Index < Corrupt.Num() - 2; Index += 7)
	{
		Corrupt[Index] = 0xFF;
	}
	const FCase Cases[] = {
		{"empty", TArray<uint8>()},
		{"magic only", TArray<uint8>{0xFF, 0xD8, 0xFF}},
		{"header only", TArray<uint8>(Jpeg.GetData(), 200)},
		{"cut in half", TArray<uint8>(Jpeg.GetData(), Jpeg.Num() / 2)},
		{"one byte short", TArray<uint8>(Jpeg.GetData(), Jpeg.Num() - 3)},
		{"scribbled", Corrupt},
		{"png", MakePng(4, 4)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Filled with junk, like the -1 sizes below, so the test can tell that a failed Decode
		// clears its outputs rather than leaving them as they were.
		TArray<uint8> Pixels{1, 2, 3};
		int32 Width = -1;
		int32 Height = -1;
		EXPECT_FALSE(FJpegCodec::Decode(Case.Bytes.GetData(), Case.Bytes.Num(), ERGBFormat::BGRA, Pixels, Width, Height));
		EXPECT_TRUE(Pixels.IsEmpty());
		EXPECT_EQ(Width, 0);
		EXPECT_EQ(Height, 0);
	}
}

TEST(JpegCodec, TheModuleMakesJpegWrappers)
{
	IImageWrapperModule& Module = FModuleManager::LoadModuleChecked<IImageWrapperModule>(FName(TEXT("ImageWrapper")));
	const TArray<uint8> Jpeg = MakeJpeg(8, 8);
	EXPECT_EQ(Module.DetectImageFormat(Jpeg.GetData(), Jpeg.Num()), EImageFormat::JPEG);
	const TSharedPtr<IImageWrapper> Wrapper = Module.CreateImageWrapper(EImageFormat::JPEG);
	ASSERT_TRUE(Wrapper.IsValid());
	ASSERT_TRUE(Wrapper->SetCompressed(Jpeg.GetData(), Jpeg.Num()));
	EXPECT_EQ(Wrapper->GetWidth(), 8);
	TArray<uint8> Raw;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBA, 8, Raw));
	ExpectQuadrants(Raw.GetData(), 8, 8, false);
	// A refused buffer must not spoil the wrapper, which is used again below for the other
	// direction.
	EXPECT_FALSE(Wrapper->SetCompressed("not a jpeg", 10));

	// Pixels in, a JPEG out that reads back to them.
	const TArray<uint8> Pixels = MakeQuadrantsRgba(16, 16);
	ASSERT_TRUE(Wrapper->SetRaw(Pixels.GetData(), Pixels.Num(), 16, 16, ERGBFormat::RGBA, 8));
	const TArray<uint8> Encoded = Wrapper->GetCompressed(90);
	ASSERT_TRUE(FJpegCodec::IsJpeg(Encoded.GetData(), Encoded.Num()));
	int32 Width = 0;
	int32 Height = 0;
	ASSERT_TRUE(FJpegCodec::Decode(Encoded.GetData(), Encoded.Num(), ERGBFormat::RGBA, Raw, Width, Height));
	ExpectQuadrants(Raw.GetData(), Width, Height, false);
}

TEST_F(PictureTest, ImportRecognisesPngAndJpegFromTheirBytes)
{
	struct FCase
	{
		const char* Name;
		TArray<uint8> Bytes;
		int32 Width;
		int32 Height;
	};
	const FCase Cases[] = {
		{"png", MakePng(20, 10), 20, 10},
		{"jpeg", MakeJpeg(24, 16), 24, 16},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UTexture2D* Texture = FImageUtils::ImportBufferAsTexture2D(Case.Bytes);
		ASSERT_NE(Texture, nullptr);
		EXPECT_EQ(Texture->GetSizeX(), Case.Width);
		EXPECT_EQ(Texture->GetSizeY(), Case.Height);
		// The import stores blue first, which is why ExpectQuadrants is called with bBgra set.
		EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
		const TArray<uint8>& Pixels = Texture->GetResourceData().Pixels;
		ASSERT_EQ(Pixels.Num(), Case.Width * Case.Height * 4);
		ExpectQuadrants(Pixels.GetData(), Case.Width, Case.Height, true);
	}
}

TEST_F(PictureTest, ImportRefusesGarbageAndOversizedPicturesBeforeDecoding)
{
	auto Bytes = [](const char* Text)
	{
		return TArray<uint8>((const uint8*)Text, (int32)std::strlen(Text));
	};
	struct FCase
	{
		const char* Name;
		TArray<uint8> Bytes;
	};
	// The limit is 4096 for each side. The 4097x1 and 1x4097 rows break it on one side with few
	// pixels, so a check of the area alone would let them pass. The 4100 wide JPEG is a real
	// picture, not an edited header.
	const FCase Cases[] = {
		{"empty", TArray<uint8>()},
		{"text", Bytes("{\"news\": []}")},
		{"gif", Bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00")},
		{"bmp", Bytes("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00")},
		{"jpeg magic only", TArray<uint8>{0xFF, 0xD8, 0xFF}},
		{"png cut short", TArray<uint8>(MakePng(32, 32).GetData(), 60)},
		{"png declaring 60000x60000", PngDeclaring(60000, 60000)},
		{"png declaring 4097x1", PngDeclaring(4097, 1)},
		{"png declaring 1x4097", PngDeclaring(1, 4097)},
		{"jpeg declaring 60000x60000", JpegDeclaring(60000, 60000)},
		{"jpeg 4100 wide", MakeJpeg(4100, 8)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_EQ(FImageUtils::ImportBufferAsTexture2D(Case.Bytes), nullptr);
	}

	// The PNG refusal is the size alone: the same header with the largest allowed size reads.
	FPngInfo Info;
	// Without limits passed in, ReadInfo takes the size from the header, although the data behind
	// it was made for 2x2 pixels.
	EXPECT_TRUE(FPngCodec::ReadInfo(PngDeclaring(4096, 4096).GetData(), PngDeclaring(4096, 4096).Num(), Info));
	EXPECT_EQ(Info.Width, 4096);
	FPngDecodeStats Stats;
	FPngDecodeLimits Limits;
	Limits.MaxDimension = 4096;
	// Limits keeps a pointer to Stats, so Stats has to outlive the ReadInfo call that fills it.
	Limits.Stats = &Stats;
	const TArray<uint8> Huge = PngDeclaring(60000, 60000);
	EXPECT_FALSE(FPngCodec::ReadInfo(Huge.GetData(), Huge.Num(), Info, Limits));
	EXPECT_TRUE(Stats.bRefusedBySize);

	// Pictures at the limit still import.
	UTexture2D* Wide = FImageUtils::ImportBufferAsTexture2D(MakeJpeg(4096, 8));
	ASSERT_NE(Wide, nullptr);
	EXPECT_EQ(Wide->GetSizeX(), 4096);
	EXPECT_NE(FImageUtils::ImportBufferAsTexture2D(MakePng(1, 4096)), nullptr);
}
