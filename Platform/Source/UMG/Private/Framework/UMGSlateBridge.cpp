/*
 * Passes focus and scale requests on to the Slate application, with a fixed answer of false or 1
 * when none is running.
 */
#include "Framework/UMGSlateBridge.h"

#include "Framework/Application/SlateApplication.h"

namespace UMGSlateBridge
{
	bool SetUserFocus(int32 UserIndex, const TSharedPtr<SWidget>& Widget, EFocusCause Cause)
	{
		if (!FSlateApplication::IsInitialized() || !Widget.IsValid())
		{
			return false;
		}
		return FSlateApplication::Get().SetUserFocus(UserIndex, Widget, Cause);
	}

	float GetApplicationScale()
	{
		return FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetApplicationScale() : 1.f;
	}
}
