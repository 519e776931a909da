#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"

namespace TalmerUI
{
	inline constexpr int32 ColorPaletteSize = 8;

	// The eight colours that tell things apart by hue alone: built-in profile pictures, local
	// players and pictureless news items all draw from it, so a player's colour means the same
	// everywhere.
	TALMER_API extern const FLinearColor ColorPalette[ColorPaletteSize];

	// The palette repeats in both directions, so any index (negative ones too) has a colour.
	TALMER_API FLinearColor GetPaletteColor(int32 Index);
}
