#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerMenuEntry.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerEntryMenu.generated.h"

// The base of the main and pause menus: a screen of menu entries.
UCLASS(Abstract)
class TALMER_API UTalmerEntryMenu : public UTalmerScreen
{
	GENERATED_BODY()

public:
	// Rebuilds the entry buttons, each with its lock state from GetEntryLockState; the menu
	// subsystem calls it when a script locks or unlocks an entry.
	virtual void RefreshEntries() {}

	// The lock the entry shows: a lock a script set on its player's menu wins over the entry's
	// own, and so does its reason when it has one; a locked entry without any reason shows
	// "Menu.ComingSoon".
	void GetEntryLockState(const FTalmerMenuEntry& Entry, bool& bOutLocked, FText& OutReason) const;
};
