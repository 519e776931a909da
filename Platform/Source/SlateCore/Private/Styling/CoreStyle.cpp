/*
 * Builds a font info from the registry's default font plus the caller's typeface, size and
 * outline.
 */
#include "Styling/CoreStyle.h"

#include "Fonts/FontRegistry.h"

FSlateFontInfo FCoreStyle::GetDefaultFontStyle(FName TypefaceFontName, float Size, const FFontOutlineSettings& OutlineSettings)
{
	return FSlateFontInfo(FSlateFontRegistry::Get().GetDefaultFont(), Size, TypefaceFontName, OutlineSettings);
}
