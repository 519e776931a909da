/*
 * Converts colours between linear floats, sRGB bytes, HSV and hex text. Bytes are decoded through
 * a table built on first use, while encoding works out the curve for each channel and then
 * quantizes it. HSV colours travel in the same struct as RGB, with hue in degrees in R, saturation
 * in G and value in B, so the caller must know which form it holds. Alpha stays linear throughout.
 */
#include "Math/Color.h"

#include <array>
#include <cmath>

namespace
{
	// The sRGB decoding curve for every byte value, built once in double precision from the
	// standard's piecewise formula so byte-to-linear conversion is exact and cheap.
	const std::array<float, 256>& GetSRGBToLinearTable()
	{
		// A function-local static is ready even when a colour is built during the static
		// initialisation of another file.
		static const std::array<float, 256> Table = []
		{
			std::array<float, 256> Result{};
			for (int32 Index = 0; Index < 256; ++Index)
			{
				const double C = Index / 255.0;
				Result[(SIZE_T)Index] = (float)(C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4));
			}
			return Result;
		}();
		return Table;
	}

	// Floor of value * 255.999: every byte gets an equal share of [0, 1] and 1.0 maps to 255.
	uint8 QuantizeChannel(float Value)
	{
		return (uint8)FMath::FloorToInt(FMath::Clamp(Value, 0.f, 1.f) * 255.999f);
	}

	int32 HexDigitValue(TCHAR Char)
	{
		if (Char >= u'0' && Char <= u'9')
		{
			return Char - u'0';
		}
		if (Char >= u'a' && Char <= u'f')
		{
			return Char - u'a' + 10;
		}
		if (Char >= u'A' && Char <= u'F')
		{
			return Char - u'A' + 10;
		}
		// No digit has a negative value, so callers can test for less than 0.
		return -1;
	}
}

float FLinearColor::GetSRGBChannel(uint8 Encoded)
{
	return GetSRGBToLinearTable()[Encoded];
}

float FLinearColor::LinearToSRGBChannel(float Linear)
{
	// Values above 1 are cut here, so brightness beyond white is lost. As an example, 0.5 encodes
	// to about 0.735, which ToFColor stores as 188.
	const float C = FMath::Clamp(Linear, 0.f, 1.f);
	return C <= 0.0031308f ? C * 12.92f : (float)(1.055 * std::pow((double)C, 1.0 / 2.4) - 0.055);
}

FLinearColor::FLinearColor(const FColor& Color)
	: R(GetSRGBChannel(Color.R)), G(GetSRGBChannel(Color.G)), B(GetSRGBChannel(Color.B)), A(Color.A / 255.f)
{
}

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
	return FLinearColor(Color);
}

FLinearColor FLinearColor::MakeFromHSV8(uint8 H, uint8 S, uint8 V)
{
	// Hue is divided by 256, not 255, because it wraps: 128 is 180 degrees, and 255 stops short of
	// 360 instead of repeating 0. Saturation and value do not wrap and must reach 1.
	return FLinearColor(H * 360.f / 256.f, S / 255.f, V / 255.f, 1.f).HSVToLinearRGB();
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
	float FloatR = FMath::Clamp(R, 0.f, 1.f);
	float FloatG = FMath::Clamp(G, 0.f, 1.f);
	float FloatB = FMath::Clamp(B, 0.f, 1.f);
	const float FloatA = FMath::Clamp(A, 0.f, 1.f);
	if (bSRGB)
	{
		FloatR = LinearToSRGBChannel(FloatR);
		FloatG = LinearToSRGBChannel(FloatG);
		FloatB = LinearToSRGBChannel(FloatB);
	}
	return FColor(QuantizeChannel(FloatR), QuantizeChannel(FloatG), QuantizeChannel(FloatB), QuantizeChannel(FloatA));
}

FColor FLinearColor::Quantize() const
{
	return ToFColor(false);
}

// Rounds to the nearest byte where Quantize takes the floor: 0.003 gives 1 here (0.765 rounded)
// and 0 there (0.768 floored).
FColor FLinearColor::QuantizeRound() const
{
	auto Round = [](float Value)
	{ return (uint8)FMath::RoundToInt(FMath::Clamp(Value, 0.f, 1.f) * 255.f); };
	return FColor(Round(R), Round(G), Round(B), Round(A));
}

FLinearColor FLinearColor::LinearRGBToHSV() const
{
	const float RGBMin = FMath::Min3(R, G, B);
	const float RGBMax = FMath::Max3(R, G, B);
	const float RGBRange = RGBMax - RGBMin;

	float Hue = 0.f;
	// Greys have no hue and keep 0; this also avoids dividing by zero.
	if (RGBRange > 0.f)
	{
		if (RGBMax == R)
		{
			// G - B can be negative, so a full turn is added and wrapped. Magenta (1, 0, 1) gives
			// -60 + 360 = 300.
			Hue = std::fmod(((G - B) / RGBRange) * 60.f + 360.f, 360.f);
		}
		else if (RGBMax == G)
		{
			Hue = ((B - R) / RGBRange) * 60.f + 120.f;
		}
		else
		{
			Hue = ((R - G) / RGBRange) * 60.f + 240.f;
		}
	}
	const float Saturation = RGBMax == 0.f ? 0.f : RGBRange / RGBMax;
	return FLinearColor(Hue, Saturation, RGBMax, A);
}

FLinearColor FLinearColor::HSVToLinearRGB() const
{
	// Hue wraps, so -60 and 300 degrees are the same colour.
	float Hue = FMath::IsFinite(R) ? std::fmod(R, 360.f) : 0.f;
	// std::fmod keeps the sign of its input, and a negative hue would not convert to a valid
	// sector below.
	if (Hue < 0.f)
	{
		Hue += 360.f;
	}
	const float Saturation = G;
	const float Value = B;

	const float HDiv60 = Hue / 60.f;
	const float HDiv60Floor = std::floor(HDiv60);
	const float HDiv60Fraction = HDiv60 - HDiv60Floor;

	// At hue 90 with full saturation and value, the fraction is 0.5 and these are 1, 0, 0.5 and
	// 0.5. Sector 1 picks entries 2, 0 and 1, giving (0.5, 1, 0).
	const float RGBValues[4] = {
		Value,
		Value * (1.f - Saturation),
		Value * (1.f - HDiv60Fraction * Saturation),
		Value * (1.f - (1.f - HDiv60Fraction) * Saturation),
	};
	// For each sixth of the hue circle, which of the four values feeds R, G and B.
	static const uint32 RGBSwizzle[6][3] = {
		{0, 3, 1},
		{2, 0, 1},
		{1, 0, 3},
		{1, 2, 0},
		{3, 1, 0},
		{0, 1, 2},
	};
	// A tiny negative hue plus 360 can round to exactly 360, which is sector 6; the remainder
	// brings it back to 0.
	const uint32 SwizzleIndex = ((uint32)HDiv60Floor) % 6;
	return FLinearColor(RGBValues[RGBSwizzle[SwizzleIndex][0]], RGBValues[RGBSwizzle[SwizzleIndex][1]], RGBValues[RGBSwizzle[SwizzleIndex][2]], A);
}

FLinearColor FLinearColor::Desaturate(float Desaturation) const
{
	const float Lum = ComputeLuminance();
	// The grey has alpha 0 and alpha is blended too, so 0.25 turns an alpha of 1 into 0.75.
	return FMath::Lerp(*this, FLinearColor(Lum, Lum, Lum, 0.f), Desaturation);
}

FString FLinearColor::ToString() const
{
	return FString::Printf(TEXT("(R=%f,G=%f,B=%f,A=%f)"), R, G, B, A);
}

bool FColor::FromHex(const FString& HexString, FColor& OutColor)
{
	// Set first, so each failure below leaves transparent black.
	OutColor = FColor(0, 0, 0, 0);
	const int32 Start = (HexString.Len() > 0 && HexString[0] == u'#') ? 1 : 0;
	const int32 Digits = HexString.Len() - Start;
	if (Digits != 6 && Digits != 8)
	{
		return false;
	}
	// Alpha starts at 255 for the six-digit form: "#FF8000" gives (255, 128, 0, 255). Collecting
	// the bytes here keeps a half-read colour out of OutColor.
	uint8 Bytes[4] = {0, 0, 0, 255};
	for (int32 ByteIndex = 0; ByteIndex < Digits / 2; ++ByteIndex)
	{
		const int32 High = HexDigitValue(HexString[Start + ByteIndex * 2]);
		const int32 Low = HexDigitValue(HexString[Start + ByteIndex * 2 + 1]);
		if (High < 0 || Low < 0)
		{
			return false;
		}
		Bytes[ByteIndex] = (uint8)(High * 16 + Low);
	}
	OutColor = FColor(Bytes[0], Bytes[1], Bytes[2], Bytes[3]);
	return true;
}

// Bad input cannot be told apart from a valid "00000000"; use the other overload where that
// matters.
FColor FColor::FromHex(const FString& HexString)
{
	FColor Result;
	FromHex(HexString, Result);
	return Result;
}

FString FColor::ToHex() const
{
	// Writes alpha last and no "#", a form FromHex reads back to the same colour.
	return FString::Printf(TEXT("%02X%02X%02X%02X"), R, G, B, A);
}

FString FColor::ToString() const
{
	return FString::Printf(TEXT("(R=%i,G=%i,B=%i,A=%i)"), R, G, B, A);
}
