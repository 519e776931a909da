#include "SDL/X11FramePresenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The conversion of the renderer's frame into the X server's pixels, and the stretch of a frame
// that is not the window's size, without a display.
namespace
{
	struct FConvertCase
	{
		EFramePixelFormat Format;
		uint8_t Bytes[4];
		// What the server reads: 0xXXRRGGBB with an opaque top byte.
		uint32_t Expected;
	};
}

TEST(X11FramePixels, ConvertsBothByteOrdersToOpaqueServerPixels)
{
	const FConvertCase Cases[] = {
		{EFramePixelFormat::BGRA8, {0x10, 0x20, 0x30, 0xFF}, 0xFF302010u},
		{EFramePixelFormat::BGRA8, {0x10, 0x20, 0x30, 0x00}, 0xFF302010u},
		{EFramePixelFormat::RGBA8, {0x10, 0x20, 0x30, 0x80}, 0xFF102030u},
		{EFramePixelFormat::RGBA8, {0xFF, 0x00, 0x01, 0x00}, 0xFFFF0001u},
	};
	for (const FConvertCase& Case : Cases)
	{
		// A run long enough for the wide loop and its tail, each pixel the case's.
		std::vector<uint8_t> Source;
		for (int Index = 0; Index < 37; ++Index)
		{
			Source.insert(Source.end(), Case.Bytes, Case.Bytes + 4);
		}
		std::vector<uint32_t> Converted(38, 0xDEADBEEFu);
		X11FramePixels::Convert(Source.data(), Converted.data(), 37, Case.Format);
		for (int Index = 0; Index < 37; ++Index)
		{
			ASSERT_EQ(Converted[Index], Case.Expected) << "pixel " << Index << " of format " << (int)Case.Format;
		}
		EXPECT_EQ(Converted[37], 0xDEADBEEFu) << "written past the run";
	}
}

TEST(X11FramePixels, StretchTakesTheNearestPixelAndKeepsToBothStrides)
{
	constexpr uint32_t Padding = 0x12345678u;
	// 2x2 in rows three pixels apart, grown to 4x4 in rows five apart.
	const std::vector<uint32_t> Small = {0xFF000001u, 0xFF000002u, Padding, 0xFF000003u, 0xFF000004u, Padding};
	std::vector<uint32_t> Grown(4 * 5, Padding);
	X11FramePixels::Stretch(Small.data(), 2, 2, 3 * 4, EFramePixelFormat::BGRA8, Grown.data(), 4, 4, 5 * 4);
	for (int Y = 0; Y < 4; ++Y)
	{
		for (int X = 0; X < 4; ++X)
		{
			EXPECT_EQ(Grown[Y * 5 + X], 0xFF000001u + (uint32_t)((Y / 2) * 2 + X / 2)) << X << "," << Y;
		}
		EXPECT_EQ(Grown[Y * 5 + 4], Padding) << "row " << Y << " written past its width";
	}

	// Shrunk, each destination pixel takes the source pixel under its centre.
	std::vector<uint32_t> Large(4 * 4);
	for (uint32_t Index = 0; Index < 16; ++Index)
	{
		Large[Index] = 0xFF000000u | Index;
	}
	std::vector<uint32_t> Shrunk(2 * 2, Padding);
	X11FramePixels::Stretch(Large.data(), 4, 4, 4 * 4, EFramePixelFormat::BGRA8, Shrunk.data(), 2, 2, 2 * 4);
	EXPECT_EQ(Shrunk, (std::vector<uint32_t>{0xFF000005u, 0xFF000007u, 0xFF00000Du, 0xFF00000Fu}));

	// Nothing to stretch from or into: nothing written.
	std::vector<uint32_t> Untouched(4, Padding);
	X11FramePixels::Stretch(Large.data(), 0, 4, 16, EFramePixelFormat::BGRA8, Untouched.data(), 2, 2, 8);
	X11FramePixels::Stretch(nullptr, 4, 4, 16, EFramePixelFormat::BGRA8, Untouched.data(), 2, 2, 8);
	X11FramePixels::Stretch(Large.data(), 4, 4, 16, EFramePixelFormat::BGRA8, Untouched.data(), 2, -1, 8);
	EXPECT_EQ(Untouched, std::vector<uint32_t>(4, Padding));
}
