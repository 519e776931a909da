#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"

#include <gtest/gtest.h>

// Checks of rendered pixels: the renderer blends in linear light and writes sRGB, so expected
// pixels are worked out the same way.
namespace TalmerPixelChecks
{
	inline ::testing::AssertionResult PixelNear(const FColor& Actual, const FColor& Expected, int32 Tolerance = 3)
	{
		if (FMath::Abs(Actual.R - Expected.R) <= Tolerance && FMath::Abs(Actual.G - Expected.G) <= Tolerance && FMath::Abs(Actual.B - Expected.B) <= Tolerance)
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "pixel (" << (int)Actual.R << ", " << (int)Actual.G << ", " << (int)Actual.B << ") is not (" << (int)Expected.R << ", "
											 << (int)Expected.G << ", " << (int)Expected.B << ")";
	}

	// What a colour with alpha drawn over a pixel gives.
	inline FColor Over(const FColor& Under, const FLinearColor& Color)
	{
		FLinearColor Out = FLinearColor::FromSRGBColor(Under) * (1.f - Color.A) + Color * Color.A;
		Out.A = 1.f;
		return Out.ToFColor(true);
	}
}
