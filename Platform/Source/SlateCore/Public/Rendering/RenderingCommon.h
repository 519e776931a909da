#pragma once

#include "CoreTypes.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"

enum class ESlateDrawEffect : uint8
{
	None = 0,
	// Draw at the exact (fractional) position with soft edges instead of on whole pixels.
	NoPixelSnapping = 1 << 0,
	// Greyed and faded, for disabled widgets: colours move 80% of the way to their luminance and
	// opacity is multiplied by 0.45.
	DisabledEffect = 1 << 1,
};

constexpr ESlateDrawEffect operator|(ESlateDrawEffect A, ESlateDrawEffect B)
{
	return (ESlateDrawEffect)((uint8)A | (uint8)B);
}
constexpr ESlateDrawEffect operator&(ESlateDrawEffect A, ESlateDrawEffect B)
{
	return (ESlateDrawEffect)((uint8)A & (uint8)B);
}
constexpr ESlateDrawEffect operator~(ESlateDrawEffect A)
{
	return (ESlateDrawEffect)(~(uint8)A);
}
inline ESlateDrawEffect& operator|=(ESlateDrawEffect& A, ESlateDrawEffect B)
{
	return A = A | B;
}
inline ESlateDrawEffect& operator&=(ESlateDrawEffect& A, ESlateDrawEffect B)
{
	return A = A & B;
}
constexpr bool HasDrawEffect(ESlateDrawEffect Effects, ESlateDrawEffect Flag)
{
	return ((uint8)Effects & (uint8)Flag) != 0;
}

// The colour-vision deficiencies the renderer can simulate or correct for.
enum class EColorVisionDeficiency : uint8
{
	NormalVision,
	Deuteranope,
	Protanope,
	Tritanope,
};

// A colour at a point along a gradient; Position is in the element's local space.
struct FSlateGradientStop
{
	FVector2D Position = FVector2D::ZeroVector;
	FLinearColor Color = FLinearColor::White;

	FSlateGradientStop() = default;
	FSlateGradientStop(const FVector2D& InPosition, const FLinearColor& InColor)
		: Position(InPosition), Color(InColor) {}
};
