#pragma once

#include "Containers/Map.h"
#include "CoreTypes.h"
#include "Input/Events.h"
#include "Types/SlateEnums.h"

// Which inputs move focus: arrow keys, the d-pad and the left stick's direction keys by key, Tab
// and Shift+Tab to the next and previous widget, and the analog left stick once it passes a
// threshold, repeating while it is held.
class FNavigationConfig
{
public:
	FNavigationConfig();
	virtual ~FNavigationConfig() = default;

	virtual EUINavigation GetNavigationDirectionFromKey(const FKeyEvent& InKeyEvent) const;
	// Tracks the stick per user: a direction when the stick first passes the threshold, then again
	// after RepeatDelay and every RepeatInterval while it stays past it. CurrentTime is the
	// application's clock.
	virtual EUINavigation GetNavigationDirectionFromAnalog(const FAnalogInputEvent& InAnalogEvent, double CurrentTime);
	// Forgets held sticks (a user went away, focus was reset).
	void ResetAnalogState() { AnalogStates.Reset(); }

	bool bTabNavigation = true;
	bool bKeyNavigation = true;
	bool bAnalogNavigation = true;
	float AnalogNavigationThreshold = 0.5f;
	float AnalogRepeatDelay = 0.5f;
	float AnalogRepeatInterval = 0.1f;
	TMap<FKey, EUINavigation> KeyEventRules;

private:
	struct FAnalogAxisState
	{
		EUINavigation HeldDirection = EUINavigation::Invalid;
		double NextRepeatTime = 0.0;
	};
	struct FAnalogUserState
	{
		FAnalogAxisState Horizontal;
		FAnalogAxisState Vertical;
	};
	TMap<uint32, FAnalogUserState> AnalogStates;
};
