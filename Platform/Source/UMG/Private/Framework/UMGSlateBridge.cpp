#include "Framework/UMGSlateBridge.h"

#include "Application/SlateApplicationBase.h"

#if __has_include("Framework/Application/SlateApplication.h")
#include "Framework/Application/SlateApplication.h"
#define UMG_HAS_SLATE_APPLICATION 1
#else
#define UMG_HAS_SLATE_APPLICATION 0
#endif

namespace UMGSlateBridge
{
	bool SetUserFocus(int32 UserIndex, const TSharedPtr<SWidget>& Widget, EFocusCause Cause)
	{
#if UMG_HAS_SLATE_APPLICATION
		if (!FSlateApplication::IsInitialized() || !Widget.IsValid())
		{
			return false;
		}
		return FSlateApplication::Get().SetUserFocus(UserIndex, Widget, Cause);
#else
		return false;
#endif
	}

	float GetApplicationScale()
	{
		return FSlateApplicationBase::IsInitialized() ? FSlateApplicationBase::Get().GetApplicationScale() : 1.f;
	}
}
