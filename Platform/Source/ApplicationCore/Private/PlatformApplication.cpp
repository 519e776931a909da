/*
 * Picks the SDL application when windows are allowed and a display is available, and otherwise the
 * null application.
 */
#include "HAL/PlatformApplication.h"

#include "Null/NullApplication.h"
#include "SDL/SDLApplication.h"

TSharedRef<GenericApplication> FPlatformApplication::Create(bool bAllowWindow)
{
	if (bAllowWindow)
	{
		if (TSharedPtr<FSDLApplication> Windowed = FSDLApplication::CreateIfDisplayAvailable())
		{
			return Windowed.ToSharedRef();
		}
	}
	return MakeShared<FNullApplication>();
}
