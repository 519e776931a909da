#pragma once

#include "CoreMinimal.h"
#include "Settings/Applier/TalmerDisplayState.h"

// The display and quality settings the engine keeps in its own game user settings, seen from the
// settings' edit cycle: what they are now, back to an earlier state, and the resolution or window
// mode change that an apply left awaiting the player's answer. Without the engine's user settings
// every call does nothing.
class FTalmerDisplaySettings
{
public:
	// The engine's settings now; empty without them.
	FTalmerDisplayState Capture() const;

	// The engine's own settings that need no new resolution, at start.
	void ApplyAtStart();

	// Everything chosen on screen, resolution and window mode included, without confirming it.
	void Apply();
	// Apply without the engine writing its user settings out; they are written with the next save.
	void ApplyUnsaved();

	// Every setting of State chosen again; with the live graphics preview also put in force.
	void Restore(const FTalmerDisplayState& State);

	// Synchronisation, frame rate limit, resolution scale and quality back to their defaults;
	// resolution and window mode stay.
	void Reset();

	// Lets the engine measure the machine and choose quality levels (not applied). False without the
	// engine's settings.
	bool RunAutoDetect();

	// The state an apply started from, and whether it changed resolution or window mode.
	void SetPreviousDisplay(const FTalmerDisplayState& State) { PreviousDisplay = State; }
	void SetChangeAwaiting(bool bAwaiting) { bChangeAwaiting = bAwaiting; }

	// Keeps the resolution and window mode in force and saves the engine's settings.
	void Confirm();

	// Back to the resolution and window mode of before the last apply, when that apply changed them
	// and they were neither kept nor reverted since; false (and nothing done) otherwise.
	bool Revert();

private:
	// What the last apply replaced; a revert returns to it.
	FTalmerDisplayState PreviousDisplay;
	// An applied resolution or window-mode change that is neither kept nor reverted yet.
	bool bChangeAwaiting = false;
};
