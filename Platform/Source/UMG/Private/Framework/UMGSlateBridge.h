#pragma once

#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"

class SWidget;

// The few things UMG asks of the Slate application, in one place.
namespace UMGSlateBridge
{
	// False when no application runs.
	bool SetUserFocus(int32 UserIndex, const TSharedPtr<SWidget>& Widget, EFocusCause Cause);
	// Slate units to pixels (1 without an application).
	float GetApplicationScale();
}
