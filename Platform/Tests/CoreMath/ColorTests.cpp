/*
 * Checks colour conversions: sRGB bytes to linear floats and back, hex text, the byte order in
 * memory, and hue, saturation and value. Most tests compare against fixed values and also convert
 * back, so that two errors cancelling each other out would still be noticed. Byte colours and
 * float colours are separate types, and the expected rounding when going from float to byte
 * differs between curved and uncurved channels.
 */
#include "Math/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

TEST(MathColor, SRGBCurveMatchesTheStandardBothWays)
{
	struct FCase
	{
		uint8 Encoded;
		double Linear;
	};
	// Values of the piecewise sRGB formula, computed independently in double precision.
	const FCase Cases[] = {
		{0, 0.0},
		{1, 0.0003035269835488375},
		{10, 0.003035269835488375},
		{128, 0.21586050011389926},
		{188, 0.5028864580325687},
		{255, 1.0},
	};
	for (const FCase& Case : Cases)
	{
		const FLinearColor Linear = FLinearColor::FromSRGBColor(FColor(Case.Encoded, Case.Encoded, Case.Encoded, Case.Encoded));
		EXPECT_NEAR(Linear.R, Case.Linear, 1e-7) << int(Case.Encoded);
		EXPECT_NEAR(Linear.B, Case.Linear, 1e-7) << int(Case.Encoded);
		// Alpha is never curved.
		EXPECT_FLOAT_EQ(Linear.A, Case.Encoded / 255.f);
	}

	// Linear 0.5 encodes to about 0.7354, and times 255 that is 187.5 and a little more, which
	// gives 188. Alpha skips the curve: 0.5 times 255 is 127.5, which drops to 127.
	EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 0.5f).ToFColor(true), FColor(188, 188, 188, 127));
	EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 0.5f).ToFColor(false), FColor(127, 127, 127, 127));
	// Blue sits at the point where the straight part ends: 0.0031308 times 12.92 times 255 is
	// about 10.3, so 10.
	EXPECT_EQ(FLinearColor(0.f, 1.f, 0.0031308f, 1.f).ToFColor(true), FColor(0, 255, 10, 255));
	// Out-of-range and HDR values clamp.
	EXPECT_EQ(FLinearColor(-1.f, 4.f, 1.f, 2.f).ToFColor(true), FColor(0, 255, 255, 255));

	// Decoding then encoding gives every byte back.
	for (int32 Byte = 0; Byte < 256; ++Byte)
	{
		// Green counts down while the others count up. As 255 is odd the two never meet, so green
		// mixed up with another channel would show for every byte.
		const FColor Original((uint8)Byte, (uint8)(255 - Byte), (uint8)Byte, (uint8)Byte);
		ASSERT_EQ(FLinearColor(Original).ToFColor(true), Original) << Byte;
	}
}

TEST(MathColor, FromHexAcceptsSixOrEightDigitsAndRejectsTheRest)
{
	struct FCase
	{
		const TCHAR* Text;
		bool bValid;
		FColor Expected;
	};
	// Six digits leave alpha at 255; eight give it in the last pair, so 80 becomes 128. One
	// leading # is allowed, and other lengths, spaces or non-hex characters are refused.
	const FCase Cases[] = {
		{TEXT("FF0000"), true, FColor(255, 0, 0, 255)},
		{TEXT("#00FF0080"), true, FColor(0, 255, 0, 128)},
		{TEXT("abcdef"), true, FColor(0xAB, 0xCD, 0xEF, 255)},
		{TEXT("#12345678"), true, FColor(0x12, 0x34, 0x56, 0x78)},
		{TEXT(""), false, FColor(0, 0, 0, 0)},
		{TEXT("#"), false, FColor(0, 0, 0, 0)},
		{TEXT("12345"), false, FColor(0, 0, 0, 0)},
		{TEXT("#FF00001"), false, FColor(0, 0, 0, 0)},
		{TEXT("GG0000"), false, FColor(0, 0, 0, 0)},
		{TEXT("FF 000"), false, FColor(0, 0, 0, 0)},
		{TEXT("##FF0000"), false, FColor(0, 0, 0, 0)},
		{TEXT("FF0000FF00"), false, FColor(0, 0, 0, 0)},
	};
	for (const FCase& Case : Cases)
	{
		// The starting colour is neither valid output nor zero, so a refused text must actively
		// set the result to all zeros, including alpha.
		FColor Parsed(1, 2, 3, 4);
		EXPECT_EQ(FColor::FromHex(FString(Case.Text), Parsed), Case.bValid) << FString(Case.Text).ToUtf8();
		EXPECT_EQ(Parsed, Case.Expected) << FString(Case.Text).ToUtf8();
		// This overload has no success flag, so bad text can be noticed only by its all-zero
		// colour, which the valid text 00000000 would also describe.
		EXPECT_EQ(FColor::FromHex(FString(Case.Text)), Case.Expected);
	}
	EXPECT_EQ(FColor(0xFF, 0x80, 0x00, 0xC0).ToHex().ToUtf8(), "FF8000C0");
	EXPECT_EQ(FColor::FromHex(FColor(1, 2, 254, 9).ToHex()), FColor(1, 2, 254, 9));
}

TEST(MathColor, FColorLayoutIsBGRA)
{
	// Four different bytes, so each position in memory can be traced to one channel.
	const FColor Color(0x11, 0x22, 0x33, 0x44);
	uint8 Bytes[4];
	std::memcpy(Bytes, &Color, 4);
	EXPECT_EQ(Bytes[0], 0x33);
	EXPECT_EQ(Bytes[1], 0x22);
	EXPECT_EQ(Bytes[2], 0x11);
	EXPECT_EQ(Bytes[3], 0x44);
	// Read as a little-endian integer, the bytes 33 22 11 44 make 0x44112233, with alpha in the
	// highest byte.
	EXPECT_EQ(Color.DWColor(), 0x44112233u);
	EXPECT_EQ(FColor(0x44112233u), Color);
	EXPECT_EQ(Color.ToString().ToUtf8(), "(R=17,G=34,B=51,A=68)");

	// Divides by 255 without the sRGB curve, so 51 becomes 0.2.
	const FLinearColor Raw = FColor(255, 0, 51, 255).ReinterpretAsLinear();
	EXPECT_TRUE(Raw.Equals(FLinearColor(1.f, 0.f, 0.2f, 1.f)));
}

TEST(MathColor, HSVConversionRoundTrips)
{
	struct FCase
	{
		FLinearColor RGB;
		FLinearColor HSV;
	};
	// HSV is carried in a linear colour: hue in degrees in R, saturation in G, value in B, and
	// alpha unchanged. For (0.4, 0.6, 0.2) the largest channel is 0.6 and the spread 0.4, so
	// saturation is 2/3 and hue is 60 * (2 + (0.2 - 0.4) / 0.4) = 90. Greys have no spread and
	// report hue 0.
	const FCase Cases[] = {
		{FLinearColor::Red, FLinearColor(0.f, 1.f, 1.f, 1.f)},
		{FLinearColor::Green, FLinearColor(120.f, 1.f, 1.f, 1.f)},
		{FLinearColor::Blue, FLinearColor(240.f, 1.f, 1.f, 1.f)},
		{FLinearColor::Yellow, FLinearColor(60.f, 1.f, 1.f, 1.f)},
		{FLinearColor(1.f, 0.5f, 0.f, 1.f), FLinearColor(30.f, 1.f, 1.f, 1.f)},
		{FLinearColor(0.4f, 0.6f, 0.2f, 1.f), FLinearColor(90.f, 2.f / 3.f, 0.6f, 1.f)},
		{FLinearColor(0.f, 0.25f, 0.5f, 1.f), FLinearColor(210.f, 1.f, 0.5f, 1.f)},
		{FLinearColor(0.5f, 0.f, 1.f, 1.f), FLinearColor(270.f, 1.f, 1.f, 1.f)},
		{FLinearColor(1.f, 0.f, 0.5f, 0.25f), FLinearColor(330.f, 1.f, 1.f, 0.25f)},
		{FLinearColor(0.2f, 0.4f, 0.4f, 1.f), FLinearColor(180.f, 0.5f, 0.4f, 1.f)},
		{FLinearColor::Gray, FLinearColor(0.f, 0.f, 0.5f, 1.f)},
		{FLinearColor::Black, FLinearColor(0.f, 0.f, 0.f, 1.f)},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_TRUE(Case.RGB.LinearRGBToHSV().Equals(Case.HSV)) << Case.RGB.ToString().ToUtf8() << " -> " << Case.RGB.LinearRGBToHSV().ToString().ToUtf8();
		EXPECT_TRUE(Case.HSV.HSVToLinearRGB().Equals(Case.RGB)) << Case.HSV.ToString().ToUtf8();
	}
	// Hue wraps around the circle.
	EXPECT_TRUE(FLinearColor(-120.f, 1.f, 1.f).HSVToLinearRGB().Equals(FLinearColor::Blue));
	// 480 less a full turn of 360 is 120, which is green; in the same way -120 plus 360 is 240,
	// which is blue.
	EXPECT_TRUE(FLinearColor(480.f, 1.f, 1.f).HSVToLinearRGB().Equals(FLinearColor::Green));

	// Full desaturation replaces the three channels with the weighted brightness, and red
	// contributes with a weight of 0.3. An amount of 0 leaves the colour as it was.
	const FLinearColor Grey = FLinearColor(1.f, 0.f, 0.f, 1.f).Desaturate(1.f);
	EXPECT_FLOAT_EQ(Grey.R, 0.3f);
	EXPECT_FLOAT_EQ(Grey.G, 0.3f);
	EXPECT_FLOAT_EQ(Grey.B, 0.3f);
	EXPECT_EQ(FLinearColor::Red.Desaturate(0.f), FLinearColor::Red);
	EXPECT_EQ(FLinearColor::White.CopyWithNewOpacity(0.5f), FLinearColor(1.f, 1.f, 1.f, 0.5f));
	EXPECT_EQ(FLinearColor(0.5f, 1.f, 0.f, 1.f).ToString().ToUtf8(), "(R=0.500000,G=1.000000,B=0.000000,A=1.000000)");
}
