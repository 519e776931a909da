/*
 * Holds a fixed colour palette and wraps any index into it.
 */
#include "Style/TalmerColorPalette.h"

namespace TalmerUI
{
	const FLinearColor ColorPalette[ColorPaletteSize] = {
		FLinearColor(0.95f, 0.62f, 0.18f, 1.f),
		FLinearColor(0.25f, 0.62f, 0.98f, 1.f),
		FLinearColor(0.38f, 0.85f, 0.45f, 1.f),
		FLinearColor(0.92f, 0.32f, 0.36f, 1.f),
		FLinearColor(0.72f, 0.45f, 0.95f, 1.f),
		FLinearColor(0.2f, 0.85f, 0.85f, 1.f),
		FLinearColor(0.98f, 0.85f, 0.25f, 1.f),
		FLinearColor(0.9f, 0.9f, 0.92f, 1.f),
	};

	FLinearColor GetPaletteColor(int32 Index)
	{
		// The remainder of a negative index is negative, hence the second wrap: with 8 entries, -1
		// becomes 7 and 8 becomes 0.
		return ColorPalette[((Index % ColorPaletteSize) + ColorPaletteSize) % ColorPaletteSize];
	}
}
