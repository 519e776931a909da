/*
 * Builds expected colours from hex codes and compares linear colours, for the style tests.
 */
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"

#include <gtest/gtest.h>

namespace TalmerStyleTest
{
	inline FLinearColor Hex(const TCHAR* Code, float Alpha)
	{
		/* Constructing FLinearColor from an FColor converts sRGB to linear; the alpha is then
		   replaced by the one given. */
		FLinearColor Color(FColor::FromHex(FString(Code)));
		Color.A = Alpha;
		return Color;
	}

	inline ::testing::AssertionResult ColorsMatch(const FLinearColor& Actual, const FLinearColor& Expected)
	{
		/* Small enough that only float rounding passes; alpha is held to it too. */
		const float Tolerance = 1e-5f;
		if (FMath::Abs(Actual.R - Expected.R) <= Tolerance && FMath::Abs(Actual.G - Expected.G) <= Tolerance &&
			FMath::Abs(Actual.B - Expected.B) <= Tolerance && FMath::Abs(Actual.A - Expected.A) <= Tolerance)
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "(" << Actual.R << ", " << Actual.G << ", " << Actual.B << ", " << Actual.A << ") is not ("
											 << Expected.R << ", " << Expected.G << ", " << Expected.B << ", " << Expected.A << ")";
	}
}
