#pragma once

#include "CoreTypes.h"
#include "Fonts/SlateFontInfo.h"
#include "UObject/NameTypes.h"

class FCoreStyle
{
public:
	// The engine font (Roboto) in the given typeface ("Regular", "Bold", "Light", ...) and size in points.
	static FSlateFontInfo GetDefaultFontStyle(FName TypefaceFontName, float Size, const FFontOutlineSettings& OutlineSettings = FFontOutlineSettings());
};
