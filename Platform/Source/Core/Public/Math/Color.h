#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"
#include "Templates/TypeHash.h"

struct FColor;

// A colour in linear space, one float per channel; values above 1 are allowed (HDR).
struct FLinearColor
{
	float R = 0.f;
	float G = 0.f;
	float B = 0.f;
	float A = 0.f;

	static const FLinearColor White;
	static const FLinearColor Gray;
	static const FLinearColor Black;
	static const FLinearColor Transparent;
	static const FLinearColor Red;
	static const FLinearColor Green;
	static const FLinearColor Blue;
	static const FLinearColor Yellow;

	constexpr FLinearColor() = default;
	constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.f)
		: R(InR), G(InG), B(InB), A(InA) {}
	explicit constexpr FLinearColor(EForceInit) {}
	explicit constexpr FLinearColor(const FVector& V)
		: R(V.X), G(V.Y), B(V.Z), A(1.f) {}
	// Treats the bytes as sRGB-encoded, as colours picked in an editor are.
	FLinearColor(const FColor& Color);

	// sRGB-encoded bytes to linear (exact table of the standard curve); alpha is linear.
	static FLinearColor FromSRGBColor(const FColor& Color);
	// Hue, saturation and value as bytes (hue 0..255 spans the full circle).
	static FLinearColor MakeFromHSV8(uint8 H, uint8 S, uint8 V);
	static float GetSRGBChannel(uint8 Encoded);
	static float LinearToSRGBChannel(float Linear);

	// Clamps to [0, 1] and quantises to bytes, through the sRGB curve when bSRGB is true.
	FColor ToFColor(bool bSRGB) const;
	FColor Quantize() const;
	FColor QuantizeRound() const;

	// As an HSV triple: R = hue in degrees [0, 360), G = saturation, B = value; alpha kept.
	FLinearColor LinearRGBToHSV() const;
	// The inverse: reads R as hue in degrees, G as saturation, B as value.
	FLinearColor HSVToLinearRGB() const;
	// Moves towards grey of the same luminance; 0 keeps the colour, 1 is fully grey.
	FLinearColor Desaturate(float Desaturation) const;
	float ComputeLuminance() const { return R * 0.3f + G * 0.59f + B * 0.11f; }
	float GetLuminance() const { return R * 0.3f + G * 0.59f + B * 0.11f; }
	float GetMax() const { return FMath::Max(FMath::Max(FMath::Max(R, G), B), A); }
	float GetMin() const { return FMath::Min(FMath::Min(FMath::Min(R, G), B), A); }
	bool IsAlmostBlack() const { return FMath::Square(R) < DELTA && FMath::Square(G) < DELTA && FMath::Square(B) < DELTA; }

	constexpr FLinearColor CopyWithNewOpacity(float NewOpacity) const { return FLinearColor(R, G, B, NewOpacity); }
	FLinearColor GetClamped(float InMin = 0.f, float InMax = 1.f) const
	{
		return FLinearColor(FMath::Clamp(R, InMin, InMax), FMath::Clamp(G, InMin, InMax), FMath::Clamp(B, InMin, InMax), FMath::Clamp(A, InMin, InMax));
	}

	constexpr FLinearColor operator+(const FLinearColor& C) const { return FLinearColor(R + C.R, G + C.G, B + C.B, A + C.A); }
	constexpr FLinearColor operator-(const FLinearColor& C) const { return FLinearColor(R - C.R, G - C.G, B - C.B, A - C.A); }
	constexpr FLinearColor operator*(const FLinearColor& C) const { return FLinearColor(R * C.R, G * C.G, B * C.B, A * C.A); }
	constexpr FLinearColor operator/(const FLinearColor& C) const { return FLinearColor(R / C.R, G / C.G, B / C.B, A / C.A); }
	constexpr FLinearColor operator*(float Scalar) const { return FLinearColor(R * Scalar, G * Scalar, B * Scalar, A * Scalar); }
	FLinearColor operator/(float Scalar) const
	{
		const float Inv = 1.f / Scalar;
		return FLinearColor(R * Inv, G * Inv, B * Inv, A * Inv);
	}
	FLinearColor& operator+=(const FLinearColor& C) { return *this = *this + C; }
	FLinearColor& operator-=(const FLinearColor& C) { return *this = *this - C; }
	FLinearColor& operator*=(const FLinearColor& C) { return *this = *this * C; }
	FLinearColor& operator*=(float Scalar) { return *this = *this * Scalar; }
	FLinearColor& operator/=(float Scalar) { return *this = *this / Scalar; }
	constexpr bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	constexpr bool operator!=(const FLinearColor& C) const { return !(*this == C); }
	bool Equals(const FLinearColor& C, float Tolerance = KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(R - C.R) < Tolerance && FMath::Abs(G - C.G) < Tolerance && FMath::Abs(B - C.B) < Tolerance && FMath::Abs(A - C.A) < Tolerance;
	}

	// "(R=1.000000,G=0.000000,B=0.000000,A=1.000000)"
	FString ToString() const;
};

inline constexpr FLinearColor FLinearColor::White(1.f, 1.f, 1.f, 1.f);
inline constexpr FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f, 1.f);
inline constexpr FLinearColor FLinearColor::Black(0.f, 0.f, 0.f, 1.f);
inline constexpr FLinearColor FLinearColor::Transparent(0.f, 0.f, 0.f, 0.f);
inline constexpr FLinearColor FLinearColor::Red(1.f, 0.f, 0.f, 1.f);
inline constexpr FLinearColor FLinearColor::Green(0.f, 1.f, 0.f, 1.f);
inline constexpr FLinearColor FLinearColor::Blue(0.f, 0.f, 1.f, 1.f);
inline constexpr FLinearColor FLinearColor::Yellow(1.f, 1.f, 0.f, 1.f);

inline constexpr FLinearColor operator*(float Scalar, const FLinearColor& Color)
{
	return Color * Scalar;
}

// An 8-bit-per-channel colour, usually sRGB-encoded. The bytes lie in memory as B, G, R, A
// (B8G8R8A8), the layout of the software renderer's pixels, so a pixel buffer can be viewed as
// an array of FColor.
struct FColor
{
	uint8 B = 0;
	uint8 G = 0;
	uint8 R = 0;
	uint8 A = 0;

	static const FColor White;
	static const FColor Black;
	static const FColor Transparent;
	static const FColor Red;
	static const FColor Green;
	static const FColor Blue;
	static const FColor Yellow;
	static const FColor Cyan;
	static const FColor Magenta;
	static const FColor Orange;
	static const FColor Purple;
	static const FColor Turquoise;
	static const FColor Silver;
	static const FColor Emerald;

	constexpr FColor() = default;
	constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255)
		: B(InB), G(InG), R(InR), A(InA) {}
	explicit constexpr FColor(EForceInit) {}
	// From 0xAARRGGBB.
	explicit constexpr FColor(uint32 InColor)
		: B((uint8)(InColor & 0xff)), G((uint8)((InColor >> 8) & 0xff)), R((uint8)((InColor >> 16) & 0xff)), A((uint8)((InColor >> 24) & 0xff)) {}

	// As 0xAARRGGBB, which is also the little-endian word of the B, G, R, A bytes.
	constexpr uint32 ToPackedARGB() const { return ((uint32)A << 24) | ((uint32)R << 16) | ((uint32)G << 8) | (uint32)B; }
	constexpr uint32 DWColor() const { return ToPackedARGB(); }

	// "RRGGBB" (opaque) or "RRGGBBAA", with or without a leading '#', either case. Anything else
	// gives transparent black.
	static FColor FromHex(const FString& HexString);
	// The same parse, reporting whether the text was a valid colour.
	static bool FromHex(const FString& HexString, FColor& OutColor);
	// "RRGGBBAA" in upper case.
	FString ToHex() const;
	// Bytes divided by 255, no curve.
	FLinearColor ReinterpretAsLinear() const { return FLinearColor(R / 255.f, G / 255.f, B / 255.f, A / 255.f); }
	constexpr FColor WithAlpha(uint8 Alpha) const { return FColor(R, G, B, Alpha); }

	constexpr bool operator==(const FColor& C) const { return ToPackedARGB() == C.ToPackedARGB(); }
	constexpr bool operator!=(const FColor& C) const { return !(*this == C); }
	// Saturating per-channel add.
	FColor& operator+=(const FColor& C)
	{
		R = (uint8)FMath::Min((int32)R + (int32)C.R, 255);
		G = (uint8)FMath::Min((int32)G + (int32)C.G, 255);
		B = (uint8)FMath::Min((int32)B + (int32)C.B, 255);
		A = (uint8)FMath::Min((int32)A + (int32)C.A, 255);
		return *this;
	}

	// "(R=255,G=0,B=0,A=255)"
	FString ToString() const;
};
static_assert(sizeof(FColor) == 4, "FColor must stay one packed 32-bit pixel");

inline constexpr FColor FColor::White(255, 255, 255);
inline constexpr FColor FColor::Black(0, 0, 0);
inline constexpr FColor FColor::Transparent(0, 0, 0, 0);
inline constexpr FColor FColor::Red(255, 0, 0);
inline constexpr FColor FColor::Green(0, 255, 0);
inline constexpr FColor FColor::Blue(0, 0, 255);
inline constexpr FColor FColor::Yellow(255, 255, 0);
inline constexpr FColor FColor::Cyan(0, 255, 255);
inline constexpr FColor FColor::Magenta(255, 0, 255);
inline constexpr FColor FColor::Orange(243, 156, 18);
inline constexpr FColor FColor::Purple(169, 7, 228);
inline constexpr FColor FColor::Turquoise(26, 188, 156);
inline constexpr FColor FColor::Silver(189, 195, 199);
inline constexpr FColor FColor::Emerald(46, 204, 113);

inline uint32 GetTypeHash(const FColor& Color)
{
	return Color.ToPackedARGB();
}
inline uint32 GetTypeHash(const FLinearColor& Color)
{
	return HashCombine(HashCombine(GetTypeHash(Color.R), GetTypeHash(Color.G)), HashCombine(GetTypeHash(Color.B), GetTypeHash(Color.A)));
}
