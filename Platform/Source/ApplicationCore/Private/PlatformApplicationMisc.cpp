/*
 * Offers clipboard and display-scale helpers that call SDL only while an SDL application is
 * active. Without one, the clipboard is a string inside the process and the scale is 1.
 */
#include "HAL/PlatformApplicationMisc.h"

#include "Containers/StringConv.h"
#include "Math/UnrealMathUtility.h"
#include "SDL/SDLApplication.h"

#include <SDL.h>

namespace
{
	FString& ProcessClipboard()
	{
		static FString Clipboard;
		return Clipboard;
	}
}

void FPlatformApplicationMisc::ClipboardCopy(const TCHAR* Str)
{
	const FString Text = Str ? FString(Str) : FString();
	if (FSDLApplication::IsActive() && SDL_SetClipboardText(TCHAR_TO_UTF8(*Text)) == 0)
	{
		return;
	}
	ProcessClipboard() = Text;
}

void FPlatformApplicationMisc::ClipboardPaste(FString& Dest)
{
	if (FSDLApplication::IsActive())
	{
		if (char* Text = SDL_GetClipboardText())
		{
			Dest = FString(UTF8_TO_TCHAR(Text));
			// SDL allocates the returned text, so it is handed back to SDL once Dest has been
			// filled.
			SDL_free(Text);
			return;
		}
	}
	Dest = ProcessClipboard();
}

// The scale is relative to 96 DPI: 144 gives 1.5, 72 is raised to 1, and 480 is cut from 5 to 4. A
// point on no display, or a DPI that is missing or not positive, gives 1.
float FPlatformApplicationMisc::GetDPIScaleFactorAtPoint(float X, float Y)
{
	if (!FSDLApplication::IsActive())
	{
		return 1.0f;
	}
	const SDL_Point Point = {(int)X, (int)Y};
	int Display = SDL_GetPointDisplayIndex(&Point);
	float HorizontalDPI = 0.0f;
	if (Display < 0 || SDL_GetDisplayDPI(Display, nullptr, &HorizontalDPI, nullptr) != 0 || !(HorizontalDPI > 0.0f))
	{
		return 1.0f;
	}
	// Desktops report odd values for plain screens; below 96 DPI the UI is never made smaller.
	return FMath::Clamp(HorizontalDPI / 96.0f, 1.0f, 4.0f);
}
